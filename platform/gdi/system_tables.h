// Overrides of the fixed system tables (screen size, metrics, colours) for tests and headless runs.
#pragma once

namespace gdi {

void SetSystemMetric(int index, int value);
void SetScreenSize(int width, int height);
// Back to the built-in colours and metrics (SetSysColors changes are undone too).
void ResetSystemTables();

}  // namespace gdi
