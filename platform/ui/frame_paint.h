// Painting of what lies outside the client area (frames, edges, captions, the menu bar) and the popup menu window.
#pragma once

#include <vector>

#include "platform/core/wintypes.h"

namespace ui {

// Draws the window's frame, client edge, caption and menu bar into its backing surface.
void PaintNonClient(HWND hwnd);
// The menu bar's items in window coordinates (empty without a menu bar).
std::vector<RECT> MenuBarItemRects(HWND hwnd);
// The menu bar item shown open (-1 for none); repaints the bar.
void SetMenuBarHot(HWND hwnd, int index);
int MenuBarHot(HWND hwnd);

// The window of an open popup menu ("#32768"): a top-level popup at (x, y) on the screen, sized
// to its items; the hot item is highlighted. Destroying the window leaves the menu as it is.
HWND CreatePopupMenuWindow(HMENU menu, int x, int y, HWND owner);
void SetPopupMenuHot(HWND popup, int index);
int PopupMenuHot(HWND popup);
// The item under a point of the popup's client area (-1 for none or a separator).
int PopupMenuItemAt(HWND popup, POINT client);
RECT PopupMenuItemRect(HWND popup, int index);
HMENU PopupMenuOf(HWND popup);

}  // namespace ui
