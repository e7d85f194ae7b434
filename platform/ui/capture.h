// Capture of a window with its children into a raster or a PNG file (tests and people look at them).
#pragma once

#include <string>

#include "platform/core/wintypes.h"
#include "platform/gdi/surface.h"

namespace ui {

// Repaints the window and its visible children (parents first, children bottom-up) into the
// backing surface of its top-level window, then copies the window rectangle out.
bool CaptureWindow(HWND hwnd, gdi::Surface* out, std::string* error = nullptr);
bool CaptureWindowToPng(HWND hwnd, const std::string& path, std::string* error = nullptr);

// The backing surface a top-level window paints into (null for a dead window), resized to the
// window; the surfaces of windows that went away are dropped on the next call.
gdi::Surface* WindowSurface(HWND topLevel);

}  // namespace ui
