// Whether the texts of a window's controls fit their rectangles, measured with the font each one paints with.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace ui {

// One line per text that does not fit: the control (class, id), its text and what it needs against
// what it has. Looks at the window, shown or not, and every descendant that shows with it (WS_VISIBLE
// up to the window): statics, push buttons, check boxes, radio buttons, group-box titles, tab titles,
// list-view column titles and property-grid names.
std::vector<std::string> text_fit_faults(HWND top);

}  // namespace ui
