// The screen size the fixed system tables give (a headless run sets its own).
#pragma once

namespace gdi {

void SetScreenSize(int width, int height);

}  // namespace gdi
