// Placing top-level windows (dialogs, menus) inside the screen's work area.
#pragma once

#include "platform/core/wintypes.h"

namespace ui {

// The screen's work area (empty without a screen).
RECT work_area();

// A window of w x h at *x, *y moved inside the screen's work area (as far as it fits); `flip`: a
// window opened at a point (a menu) that does not fit below or right of it opens above or left of it.
void fit_in_work_area(int* x, int* y, int w, int h, bool flip = false);

}  // namespace ui
