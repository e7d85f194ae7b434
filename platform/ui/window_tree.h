// What the window tree's own files share: the input state and a few walks of the tree.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "platform/ui/window_impl.h"

namespace ui::wtree {

struct InputState {
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  POINT cursor{0, 0};
  HCURSOR cursor_shape = nullptr;
  std::map<int, bool> keys;
  std::vector<std::pair<const void*, MessageFilter>> filters;
  int modal = 0;
};

// The focus, capture and active window, the cursor, key states, message filters and modal depth.
InputState& input();
// A window's children at this moment (the list may change while they are sent messages).
std::vector<HWND> children_copy(HWND h);
// A window's rectangle in screen coordinates.
RECT screen_rect(HWND h);
// WM_SIZE with the current client size.
void send_size(HWND h);
// For WM_PAINT in the default procedure: a window whose update is still pending painted nothing of
// its own; said once per class on the debugger output, so a blank capture can be traced.
void note_unpainted(HWND h);

}  // namespace ui::wtree
