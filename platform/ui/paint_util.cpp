// Drawing helpers for the controls that paint themselves.
#include "platform/ui/paint_util.h"

#include "platform/gdi/gdi.h"
#include "platform/msg/msg.h"

namespace ui::paint {

// Wraps GDI drawing for controls that paint themselves; the drawing helpers accept a null device
// context and then draw nothing, so a paint handler needs no checks of its own. A paint goes
// begin, drawing calls, end, with the same PAINTSTRUCT at both ends. Brushes made here live for a
// single call, and the text helper puts back the colour and background mode it changes.
bool available() { return true; }

HDC begin(HWND h, PAINTSTRUCT* ps) {
  *ps = PAINTSTRUCT{};
  if (!available()) {
    ValidateRect(h, nullptr);
    return nullptr;
  }
  return BeginPaint(h, ps);
}

void end(HWND h, PAINTSTRUCT* ps) {
  // A null hdc means begin got no context, so there is no paint to close.
  if (available() && ps->hdc) EndPaint(h, ps);
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  if (!dc || !available()) return;
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void frame(HDC dc, const RECT& r, COLORREF colour) {
  if (!dc) return;
  HBRUSH b = CreateSolidBrush(colour);
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

void text(HDC dc, const RECT& r, const std::string& s, COLORREF colour, UINT format) {
  if (!dc || s.empty()) return;
  COLORREF old = SetTextColor(dc, colour);
  int mode = SetBkMode(dc, TRANSPARENT);
  // DrawText takes a writable rectangle and may change it, so it works on a copy.
  RECT rc = r;
  DrawText(dc, s.c_str(), static_cast<int>(s.size()), &rc, format);
  SetBkMode(dc, mode);
  SetTextColor(dc, old);
}

void check_mark(HDC dc, int x, int y, COLORREF colour) {
  // Each column's first row: down three columns, then up four.
  static const int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  // Each column is one pixel wide and three high: column 2 covers y+4 to y+6, the lowest point of
  // the tick.
  for (int i = 0; i < 7; ++i) fill(dc, RECT{x + i, y + kTop[i], x + i + 1, y + kTop[i] + 3}, colour);
}

void flat_check_box(HDC dc, int left, const RECT& row, bool checked) {
  constexpr int kBox = 13;
  // Halving the spare height centres the box: a row 17 high leaves 4, so the box starts 2 below
  // its top.
  RECT box{left, row.top + (row.bottom - row.top - kBox) / 2, left + kBox, 0};
  box.bottom = box.top + kBox;
  fill(dc, box, RGB(255, 255, 255));
  frame(dc, box, RGB(0, 0, 0));
  if (checked) check_mark(dc, box.left + 3, box.top + 3, RGB(0, 0, 0));
}

int text_width(HDC dc, const std::string& s) {
  SIZE sz{};
  if (!dc || s.empty() || !GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &sz)) return 0;
  return sz.cx;
}

std::vector<int> text_widths_in_font(HWND h, const std::vector<std::string>& texts) {
  std::vector<int> out;
  out.reserve(texts.size());
  HDC dc = GetDC(h);
  if (!dc) {
    for (const std::string& t : texts) out.push_back(static_cast<int>(t.size()) * 6);
    return out;
  }
  HGDIOBJ old = nullptr;
  // Without the window's font selected, the widths would be measured in the DC's current font and
  // might not match what is painted.
  if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) old = SelectObject(dc, f);
  for (const std::string& t : texts) out.push_back(text_width(dc, t));
  if (old) SelectObject(dc, old);
  ReleaseDC(h, dc);
  return out;
}

int line_height(HDC dc) {
  SIZE sz{};
  if (!dc || !GetTextExtentPoint32(dc, "Ay", 2, &sz)) return 0;
  return sz.cy;
}

COLORREF sys_colour(int index, COLORREF) { return GetSysColor(index); }

HGDIOBJ select(HDC dc, HGDIOBJ obj) { return dc ? SelectObject(dc, obj) : nullptr; }

void fill_with(HDC dc, const RECT& r, HBRUSH brush) {
  if (dc && brush && available()) FillRect(dc, &r, brush);
}

COLORREF text_colour(HDC dc, COLORREF fallback) { return dc ? GetTextColor(dc) : fallback; }

}  // namespace ui::paint
