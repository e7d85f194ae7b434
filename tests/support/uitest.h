// Test driver: user input as a person would give it (keys, typing, clicks, choices) through the same paths as the loop.
#pragma once

#include <string>

#include "platform/ui/dialog.h"

namespace ui::test {

// Runs a message the way the loops do (filters, the innermost modal dialog's keys, dispatch),
// then dispatches what that posted.
void deliver(MSG m);
// Key down and up on the focus window; shift/ctrl held while it runs when asked.
void key(UINT vk, bool shift = false, bool ctrl = false);
// Focuses the window and types the text character by character.
void type(HWND hwnd, const std::string& text);
// Replaces an edit's text as a user would: select all, then type.
void retype(HWND edit, const std::string& text);
// Left click at a client point (the centre when none is given).
void click(HWND hwnd);
void click_at(HWND hwnd, POINT client);
void double_click_at(HWND hwnd, POINT client);
void right_click_at(HWND hwnd, POINT client);
// Presses the dialog's button with that id (a click; refused when disabled or missing: false).
bool press(HWND dlg, int id);
// Chooses an entry of a combo box from its drop list / of a list box by clicking it.
void choose(HWND combo_or_list, int index);
// Chooses a text from a property-grid row's drop-down as a person does: the row's value clicked, the
// entry picked in the drop-down that opens. Answers the row's value afterwards ("" without such a row
// or drop-down).
std::string choose_grid_option(HWND grid, const std::string& row, const std::string& text);
// Moves the mouse over a client point without buttons (WM_MOUSEMOVE).
void hover(HWND hwnd, POINT client);
// Presses the left button at from, moves to to (in steps of at most 4 pixels) and releases there.
void drag(HWND hwnd, POINT from, POINT to);
// Works a window's own scroll bar (SB_HORZ / SB_VERT) as a user would: the window gets
// WM_HSCROLL / WM_VSCROLL with the code (thumb codes carry pos, which GetScrollInfo also gives as
// the track position), then SB_ENDSCROLL.
void scroll(HWND hwnd, int bar, UINT code, int pos = 0);
// Clicks a window's own scroll bar (SB_HORZ / SB_VERT) `along` pixels from its start (the top or
// left arrow begins at 0), through WM_NCHITTEST and WM_NCLBUTTONDOWN as a person's click goes.
void click_bar(HWND hwnd, int bar, int along);
// Presses a window's own bar at `from` pixels along it, moves to `to` (steps of at most 4 pixels)
// and lets go there: a drag of the thumb when `from` lies on it.
void drag_bar(HWND hwnd, int bar, int from, int to);
// Clicks a box of a window's caption (HTCLOSE, HTMAXBUTTON, HTMINBUTTON) at its centre, through
// WM_NCHITTEST, WM_NCLBUTTONDOWN and WM_NCLBUTTONUP as a person's click goes; false when the
// caption has no such box.
bool click_caption_box(HWND hwnd, LRESULT box);
// Clicks the upper (steps > 0) or lower arrow of an up-down control |steps| times.
void spin(HWND updown, int steps);

// What a person reads on a tool tip: the text it shows now (empty when hidden) and its title.
std::string tip_text(HWND tooltip);
std::string tip_title(HWND tooltip);

}  // namespace ui::test
