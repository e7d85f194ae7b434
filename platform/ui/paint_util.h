// Drawing helpers of the controls that paint: they draw through the drawing layer when it is linked, and do nothing otherwise.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/dc.h"

typedef void* HGDIOBJ;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;

namespace ui::paint {

bool available();
// BeginPaint / EndPaint when the drawing layer is there; otherwise the update is just validated.
HDC begin(HWND h, PAINTSTRUCT* ps);
void end(HWND h, PAINTSTRUCT* ps);
void fill(HDC dc, const RECT& r, COLORREF colour);
void frame(HDC dc, const RECT& r, COLORREF colour);
// Single-line text in r with the DT_* format (transparent background).
void text(HDC dc, const RECT& r, const std::string& s, COLORREF colour, UINT format);
COLORREF sys_colour(int index, COLORREF fallback);
// Width of the text in the DC's font (0 without the drawing layer).
int text_width(HDC dc, const std::string& s);
// Widths of the texts in the font the window was given (WM_SETFONT), as it paints them; without a
// window DC a guessed 6 pixels per character.
std::vector<int> text_widths_in_font(HWND h, const std::vector<std::string>& texts);
// Height of a line in the DC's font (0 without the drawing layer).
int line_height(HDC dc);
HGDIOBJ select(HDC dc, HGDIOBJ obj);
// The system's check mark: a 7x7 tick of three-pixel strokes with its top-left corner at (x, y).
void check_mark(HDC dc, int x, int y, COLORREF colour);
// A list's flat check box (list and tree views): a 13-pixel white box framed in black, the mark
// inside when checked; `left` is its left edge, vertically centred in `row`.
void flat_check_box(HDC dc, int left, const RECT& row, bool checked);
// A fill with a brush a parent gave (a null brush fills nothing), and the DC's text colour.
void fill_with(HDC dc, const RECT& r, HBRUSH brush);
COLORREF text_colour(HDC dc, COLORREF fallback);

}  // namespace ui::paint
