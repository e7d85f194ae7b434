// Painting of the standard controls (static text, buttons, edits, list boxes, combo fields) in the system's colours.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

namespace ui::control_paint {

// Each paints the whole client area of its control inside WM_PAINT (nothing without the drawing layer).
void paint_static(HWND h);
void paint_button(HWND h, DWORD type, WPARAM check, bool pushed, bool focused);
// A multi-line edit shows its lines from `first_line`.
void paint_edit(HWND h, const std::string& text, int first_line = 0);
// Rows of a list: text of row i, whether it is selected; rows from `top`, `height` pixels each.
void paint_list(HWND h, int count, int top, int height, const std::function<std::string(int)>& text,
                const std::function<bool(int)>& selected);
// The background of an owner-drawn list before its items are drawn: the parent's brush for
// WM_CTLCOLORLISTBOX, else the window colour (the face colour when disabled).
void paint_list_background(HWND h);
// The field of a drop-down combo without an edit child (the edit paints itself) and its button.
void paint_combo(HWND h, const std::string& text, int field_height, bool has_edit);

// A header's columns as raised buttons with their texts (fmt 0 left, 1 right, 2 centre), shifted by
// the list's horizontal scroll; the font is the list's.
struct HeaderColumn {
  std::string text;
  int width = 0;
  int fmt = 0;
};
void paint_header(HWND h, const std::vector<HeaderColumn>& columns, int scroll_x, HFONT font);
// The two arrow buttons of an up-down control, side by side when horizontal.
void paint_updown(HWND h, bool horizontal);

// A tool tip: an optional title line above the text's lines (split at line ends), inside a one-pixel
// frame in the text colour, `margin` added to the usual padding. tooltip_size gives the window size
// that holds them in the window's font.
struct TipLook {
  std::string title, text;
  COLORREF background = 0, ink = 0;
  RECT margin{};
};
SIZE tooltip_size(HWND h, const TipLook& look);
void paint_tooltip(HWND h, const TipLook& look);

}  // namespace ui::control_paint
