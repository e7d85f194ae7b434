// Drawing helpers over weak references to the drawing layer, which is linked above the window layer.
#include "platform/ui/paint_util.h"

#include "platform/gdi/gdi.h"

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) __attribute__((weak));
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) __attribute__((weak));
HBRUSH CreateSolidBrush(COLORREF color) __attribute__((weak));
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) __attribute__((weak));
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) __attribute__((weak));
BOOL DeleteObject(HGDIOBJ ho) __attribute__((weak));
COLORREF SetTextColor(HDC hdc, COLORREF color) __attribute__((weak));
int SetBkMode(HDC hdc, int mode) __attribute__((weak));
int DrawText(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) __attribute__((weak));
DWORD GetSysColor(int nIndex) __attribute__((weak));
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) __attribute__((weak));
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) __attribute__((weak));
COLORREF GetTextColor(HDC hdc) __attribute__((weak));

namespace ui::paint {

bool available() { return BeginPaint && EndPaint && CreateSolidBrush && FillRect && DeleteObject; }

HDC begin(HWND h, PAINTSTRUCT* ps) {
  *ps = PAINTSTRUCT{};
  if (!available()) {
    ValidateRect(h, nullptr);
    return nullptr;
  }
  return BeginPaint(h, ps);
}

void end(HWND h, PAINTSTRUCT* ps) {
  if (available() && ps->hdc) EndPaint(h, ps);
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  if (!dc || !available()) return;
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void frame(HDC dc, const RECT& r, COLORREF colour) {
  if (!dc || !available() || !FrameRect) return;
  HBRUSH b = CreateSolidBrush(colour);
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

void text(HDC dc, const RECT& r, const std::string& s, COLORREF colour, UINT format) {
  if (!dc || !DrawText || !SetTextColor || !SetBkMode || s.empty()) return;
  COLORREF old = SetTextColor(dc, colour);
  int mode = SetBkMode(dc, TRANSPARENT);
  RECT rc = r;
  DrawText(dc, s.c_str(), static_cast<int>(s.size()), &rc, format);
  SetBkMode(dc, mode);
  SetTextColor(dc, old);
}

int text_width(HDC dc, const std::string& s) {
  SIZE sz{};
  if (!dc || !GetTextExtentPoint32 || s.empty() || !GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &sz)) return 0;
  return sz.cx;
}

int line_height(HDC dc) {
  SIZE sz{};
  if (!dc || !GetTextExtentPoint32 || !GetTextExtentPoint32(dc, "Ay", 2, &sz)) return 0;
  return sz.cy;
}

COLORREF sys_colour(int index, COLORREF fallback) { return GetSysColor ? GetSysColor(index) : fallback; }

HGDIOBJ select(HDC dc, HGDIOBJ obj) { return dc && SelectObject ? SelectObject(dc, obj) : nullptr; }

void fill_with(HDC dc, const RECT& r, HBRUSH brush) {
  if (dc && brush && available()) FillRect(dc, &r, brush);
}

COLORREF text_colour(HDC dc, COLORREF fallback) { return dc && GetTextColor ? GetTextColor(dc) : fallback; }

}  // namespace ui::paint
