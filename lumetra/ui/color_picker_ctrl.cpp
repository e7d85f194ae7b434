// The colour spectrum: the classic HLS formulas on the 240 scale, the spectrum image made once, the
// luminosity bar, the key markers, and the mouse and keys that move the colour.
#include "lumetra/ui/color_picker_ctrl.h"

#include "platform/ui/tooltip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Draws and runs a colour spectrum control that keeps its current colour as a COLORREF and as hue,
// saturation and luminosity. Mouse and key handlers change the HSL values, Recompute() derives the
// COLORREF and asks for a repaint, and Notify() tells the parent through registered messages.
// Painting composes a stored spectrum image, the luminosity bar, the key markers and an arrow in
// memory, then reports the colour once more. Layout() fixes the two rectangles that drawing and
// hit testing share, so their margins must stay in step. The key list is read under its own lock.
double Component(double m1, double m2, double t) {
  // LMTHslToRgb() passes the hue plus or minus a third of a turn, so one correction is enough to
  // bring t back into 0..1.
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (6 * t < 1) return m1 + (m2 - m1) * 6 * t;
  if (2 * t < 1) return m2;
  if (3 * t < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - t) * 6;
  return m1;
}

// A key's numbered box around its point, kept inside the spectrum so that a key at an edge shows whole.
RECT MarkerBox(POINT pt, const RECT& spectrum) {
  // The upper bound is never below the lower one, as std::clamp requires, even for a tiny
  // spectrum. With left 0 and right 200 the centre stays in 8..191, so the box spans at most
  // 0..199.
  const int x = std::clamp<int>(pt.x, spectrum.left + 8, std::max<int>(spectrum.left + 8, spectrum.right - 9));
  const int y = std::clamp<int>(pt.y, spectrum.top + 10, std::max<int>(spectrum.top + 10, spectrum.bottom - 11));
  return RECT{x - 8, y - 10, x + 8, y + 10};
}

}  // namespace

// Windows gives the same number for the same string, so a parent can register these names itself
// and match them. The numbers are known only at run time and cannot be case labels.
UINT WM_XCOLORPICKER_SELCHANGE = ::RegisterWindowMessage("WM_XCOLORPICKER_SELCHANGE");
UINT WM_XCOLORPICKER_SELENDOK = ::RegisterWindowMessage("WM_XCOLORPICKER_SELENDOK");
UINT WM_XCOLORPICKER_FOCUSCHANGE = ::RegisterWindowMessage("WM_XCOLORPICKER_FOCUSCHANGE");

// Hue comes from which channel is largest and how the other two differ, counted in sixths of a
// turn: pure green gives 2/6, which is 80. Each result is rounded to the nearest step.
void LMTRgbToHsl(COLORREF colour, BYTE* hue, BYTE* saturation, BYTE* luminosity) {
  const double r = GetRValue(colour) / 255.0, g = GetGValue(colour) / 255.0, b = GetBValue(colour) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  double h = 0, s = 0;
  // Greys keep hue and saturation 0; without this test they would divide by zero.
  if (mx != mn) {
    const double d = mx - mn;
    // Neither divisor can be zero here: the channels differ, so their sum is above 0 and also
    // below 2.
    s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (mx == r)
      h = (g - b) / d;
    else if (mx == g)
      h = (b - r) / d + 2;
    else
      h = (r - g) / d + 4;
    h /= 6;
    // Only a red maximum with more blue than green gives a negative hue. RGB(255,0,1) ends at
    // about 239.8, which rounds to 240, hence the cap at 239 below.
    if (h < 0) h += 1;
  }
  *hue = static_cast<BYTE>(std::min(239, static_cast<int>(h * 240 + 0.5)));
  *saturation = static_cast<BYTE>(std::min(240, static_cast<int>(s * 240 + 0.5)));
  *luminosity = static_cast<BYTE>(std::min(240, static_cast<int>(l * 240 + 0.5)));
}

// Channels are cut down, not rounded, so a round trip can lose a step: grey 128 becomes luminosity
// 120 and comes back as 127.
COLORREF LMTHslToRgb(int hue, int saturation, int luminosity) {
  const double s = saturation / 240.0, l = luminosity / 240.0;
  if (s == 0) {
    const BYTE v = static_cast<BYTE>(l * 255);
    return RGB(v, v, v);
  }
  // m2 is the highest channel level and m1 the lowest, with the luminosity halfway between.
  // Saturation 120 and luminosity 120 give 0.75 and 0.25.
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  const double h = hue / 240.0;
  // Red is read a third of a turn ahead of the hue and blue a third behind. At hue 80 green sits
  // at 1/3 and takes m2, while red and blue fall to m1.
  return RGB(static_cast<BYTE>(Component(m1, m2, h + 1.0 / 3) * 255), static_cast<BYTE>(Component(m1, m2, h) * 255),
             static_cast<BYTE>(Component(m1, m2, h - 1.0 / 3) * 255));
}

CXColorSpectrumCtrl::CXColorSpectrumCtrl() = default;

CXColorSpectrumCtrl::~CXColorSpectrumCtrl() {
  // The tooltip is a popup owned by this window, and Windows destroys it with its owner, so the
  // handle may already be dead.
  if (m_hTooltip && ::IsWindow(m_hTooltip)) ::DestroyWindow(m_hTooltip);
  // GDI does not delete a bitmap that is still selected, and m_bmSpectrum is destroyed before
  // m_dcSpectrum.
  if (m_pOldSpectrum) m_dcSpectrum.SelectObject(m_pOldSpectrum);
}

// The window must exist before Layout() can read its client size. A tooltip format of 0 means no
// tooltip, and a failed tooltip still lets the control succeed.
BOOL CXColorSpectrumCtrl::Create(HINSTANCE, DWORD style, const RECT& rect, CWnd* parent, UINT id, COLORREF initial,
                                 int tooltipFormat) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    // Without this style Windows sends no double-click messages and OnLButtonDblClk() would not
    // run.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "XColorSpectrumCtrl";
    wc.hInstance = AfxGetInstanceHandle();
    ::RegisterClass(&wc);  // an existing class is accepted
    registered = true;
  }
  if (!CWnd::Create("XColorSpectrumCtrl", "", style | WS_CHILD, rect, parent, id)) return FALSE;
  Layout();
  SetColor(initial);
  m_nTooltipFormat = tooltipFormat;
  if (tooltipFormat != 0) {
    m_hTooltip = ::CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hWnd,
                                  nullptr, AfxGetInstanceHandle(), nullptr);
    if (m_hTooltip) {
      ::SendMessage(m_hTooltip, TTM_SETMAXTIPWIDTH, 0, 40);
      TTTOOLINFO ti{};
      ti.cbSize = sizeof ti;
      // The tooltip watches this window's mouse messages itself. The callback text makes it ask
      // for its text through TTN_GETDISPINFO, which WindowProc() answers.
      ti.uFlags = TTF_SUBCLASS;
      ti.hwnd = m_hWnd;
      ti.uId = id;
      GetClientRect(&ti.rect);
      ti.lpszText = LPSTR_TEXTCALLBACK;
      ::SendMessage(m_hTooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }
  return TRUE;
}

std::string CXColorSpectrumCtrl::TooltipText(POINT p) {
  COLORREF c = 0;
  // The stored image exists only after the first paint; before that a point in the spectrum gives
  // an empty text.
  if (::PtInRect(&m_rcSpectrum, p) && m_dcSpectrum.m_hDC) {
    // OnPaint() copies the image one pixel down, so client row y is image row y - 1.
    c = m_dcSpectrum.GetPixel(p.x, p.y - 1);
  } else if (::PtInRect(&m_rcLuminosity, p)) {
    // The bar shows the current hue and saturation from full luminosity at the top to black.
    const int h = m_rcLuminosity.bottom - m_rcLuminosity.top;
    const int y = p.y - m_rcLuminosity.top;
    // Same scale as the bar in OnPaint(): with 241 rows, row 0 gives 240, row 120 gives 120 and
    // row 240 gives 0.
    c = LMTHslToRgb(m_nHue, m_nSaturation, h > 1 ? 240 - y * 240 / (h - 1) : 120);
  } else {
    return "";
  }
  char text[80] = "";
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  switch (m_nTooltipFormat) {
    case 1: std::snprintf(text, sizeof text, "RGB(%d,%d,%d)", r, g, b); break;
    case 2: std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b); break;
    // Blue comes first here, the digit order of a COLORREF written as a hex number.
    case 3: std::snprintf(text, sizeof text, "%02X%02X%02X", b, g, r); break;
    case 4: {
      BYTE hh = 0, ss = 0, ll = 0;
      LMTRgbToHsl(c, &hh, &ss, &ll);
      std::snprintf(text, sizeof text, "HSL(%d,%d,%d)", hh, ss, ll);
      break;
    }
    default: break;
  }
  return text;
}

LRESULT CXColorSpectrumCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The point is kept before the message is passed on, because the tooltip request and
  // OnSetCursor() carry no client position of their own.
  if (message == WM_MOUSEMOVE) m_ptMouse = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (message == WM_NOTIFY && m_hTooltip) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    if (info && info->hdr.hwndFrom == m_hTooltip && info->hdr.code == TTN_GETDISPINFO) {
      const std::string text = TooltipText(m_ptMouse);
      std::snprintf(info->szText, sizeof info->szText, "%s", text.c_str());
      // The text must lie in the notification's own buffer, since the local string is gone when
      // the tooltip reads it.
      info->lpszText = info->szText;
      return 0;
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CXColorSpectrumCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (MarkerAt(CPoint(m_ptMouse.x, m_ptMouse.y)) >= 0) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CXColorSpectrumCtrl::Layout() {
  RECT c;
  GetClientRect(&c);
  // The 11 pixel top margin is repeated as a number in SetLuminosityFromY() and
  // SetHueSaturationFromPoint(), and MakeSpectrum() relies on the 35 and 22 taken off here. A 235
  // by 262 client area gives a spectrum of 200 by 240.
  m_rcSpectrum = RECT{c.left, c.top + 11, c.right - 35, c.bottom - 11};
  m_rcLuminosity = RECT{c.right - 29, c.top + 3, c.right - 2, c.bottom - 3};
}

void CXColorSpectrumCtrl::SetColor(COLORREF colour) {
  // A parent that answers a notification by setting the colour is ignored. Otherwise the rounding
  // would shift the HSL values under the user's drag, and OnPaint()'s notification would cause
  // another repaint without end.
  if (m_bSending) return;
  m_crCurrent = colour;
  LMTRgbToHsl(colour, &m_nHue, &m_nSaturation, &m_nLuminosity);
  if (m_hWnd) Invalidate(FALSE);
}

// Out-of-range values are clamped, not refused. The parent is told when the repaint runs, not from
// here.
void CXColorSpectrumCtrl::SetHSL(int hue, int saturation, int luminosity) {
  m_nHue = static_cast<BYTE>(std::clamp(hue, 0, 239));
  m_nSaturation = static_cast<BYTE>(std::clamp(saturation, 0, 240));
  m_nLuminosity = static_cast<BYTE>(std::clamp(luminosity, 0, 240));
  m_crCurrent = LMTHslToRgb(m_nHue, m_nSaturation, m_nLuminosity);
  if (m_hWnd) Invalidate(FALSE);
}

void CXColorSpectrumCtrl::RedrawSpectrum() {
  if (m_hWnd) InvalidateRect(&m_rcSpectrum, FALSE);
}

void CXColorSpectrumCtrl::RedrawLuminosity() {
  if (!m_hWnd) return;
  RECT c;
  GetClientRect(&c);
  // 41 pixels also take in the arrow, whose tip lies 36 pixels from the right edge.
  c.left = c.right - 41;
  InvalidateRect(&c, FALSE);
}

void CXColorSpectrumCtrl::Notify(UINT message, WPARAM wParam) {
  CWnd* parent = GetParent();
  if (!parent) return;
  // SendMessage returns only after the parent has handled the message, so the flag covers the
  // whole handler and SetColor() can see it.
  m_bSending = 1;
  parent->SendMessage(message, wParam, static_cast<LPARAM>(GetDlgCtrlID()));
  m_bSending = 0;
}

CXDC::CXDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr) {
  if (m_hWnd && m_dc.Attach(::GetDC(m_hWnd))) m_bRelease = true;
}

CXDC::CXDC(CDC* compatible) {
  if (m_dc.CreateCompatibleDC(compatible)) m_bDelete = true;
}

// A context from GetDC must go back through ReleaseDC, so it is detached first; a created one is
// deleted. If neither flag is set there is nothing to give back.
CXDC::~CXDC() {
  if (m_bRelease)
    ::ReleaseDC(m_hWnd, m_dc.Detach());
  else if (m_bDelete)
    m_dc.DeleteDC();
}

// Built on the first paint, which supplies a context to be compatible with, and kept from then on.
// The image is always at luminosity 120, so changing the luminosity does not rebuild it.
void CXColorSpectrumCtrl::MakeSpectrum(CDC* dc) {
  if (m_dcSpectrum.m_hDC) return;
  RECT c;
  GetClientRect(&c);
  const int width = c.right - c.left - 35, height = c.bottom - c.top - 22;
  m_dcSpectrum.CreateCompatibleDC(dc);
  m_bmSpectrum.CreateCompatibleBitmap(dc, std::max(width, 1), std::max(height + 10, 1));
  m_pOldSpectrum = m_dcSpectrum.SelectObject(&m_bmSpectrum);
  // Without a background colour of its own the margin takes the dialog's face.
  m_dcSpectrum.FillSolidRect(0, 0, width, height + 10,
                             m_crBackground != static_cast<COLORREF>(-1) ? m_crBackground : GetSysColor(COLOR_BTNFACE));
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) {
      // The last column works out to 240, one past the hue range, so it is cut to 239 when the
      // pixel is set.
      const int hue = width > 1 ? x * 240 / (width - 1) : 0;
      const int sat = height > 1 ? r * 240 / (height - 1) : 0;
      // Saturation 0 is the bottom row. Ten margin rows above plus the one pixel offset of the
      // copy in OnPaint() put the top row at y 11, the spectrum's top.
      m_dcSpectrum.SetPixelV(x, 10 + height - 1 - r, LMTHslToRgb(std::min(hue, 239), sat, 120));
    }
}

// Luminosity plays no part, so keys that differ only in it share a point, and all greys land in
// the bottom left corner. Pure green in a 200 wide spectrum lands at x 80 * 199 / 239 = 66 on the
// top row.
POINT CXColorSpectrumCtrl::SpectrumPoint(COLORREF colour) const {
  BYTE h = 0, s = 0, l = 0;
  LMTRgbToHsl(colour, &h, &s, &l);
  const int w = m_rcSpectrum.right - m_rcSpectrum.left, hgt = m_rcSpectrum.bottom - m_rcSpectrum.top;
  return POINT{m_rcSpectrum.left + h * std::max(w - 1, 0) / 239, m_rcSpectrum.top + (240 - s) * std::max(hgt - 1, 0) / 240};
}

// OnPaint() covers the whole client area, so erasing first would only add flicker.
BOOL CXColorSpectrumCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CXColorSpectrumCtrl::OnPaint() {
  CPaintDC paint(this);
  RECT c;
  GetClientRect(&c);
  CXDC held(&paint);
  CDC& mem = *held.GetDC();
  CBitmap bm;
  bm.CreateCompatibleBitmap(&paint, std::max<int>(c.right, 1), std::max<int>(c.bottom, 1));
  CBitmap* old = mem.SelectObject(&bm);
  mem.FillSolidRect(&c, GetSysColor(COLOR_BTNFACE));
  MakeSpectrum(&paint);
  const int width = c.right - 35, height = c.bottom - 22;
  ::BitBlt(mem, 0, 1, width, height + 10, m_dcSpectrum, 0, 0, SRCCOPY);
  // Luminosity bar: full at the top, the pure colour in the middle, black at the bottom.
  const int barH = m_rcLuminosity.bottom - m_rcLuminosity.top;
  for (int y = 0; y < barH; ++y) {
    const int lum = barH > 1 ? 240 - y * 240 / (barH - 1) : 120;
    mem.FillSolidRect(m_rcLuminosity.left, m_rcLuminosity.top + y, m_rcLuminosity.right - m_rcLuminosity.left, 1,
                      LMTHslToRgb(m_nHue, m_nSaturation, lum));
  }
  // Markers, the current key last.
  if (m_pKeys) {
    // The lock is held from fetching the points until the last marker is drawn, so the count, the
    // current index and the colours belong together.
    Lock lock(m_pKeys->GetLock());
    int n = 0;
    tagCtrlPoint* p = m_pKeys->GetPoints(&n);
    const int current = m_pKeys->GetCurrentIndex();
    CPen dashed(PS_DASH, 2, RGB(0x37, 0x37, 0x37));
    CPen* oldPen = mem.SelectObject(&dashed);
    mem.SetBkMode(TRANSPARENT);
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < n; ++i) {
        // The first pass skips the current key and the second skips the others, so the current
        // marker lies on top.
        if ((i == current) != (pass == 1)) continue;
        RECT box = MarkerBox(SpectrumPoint(p[i].color), m_rcSpectrum);
        mem.FillSolidRect(&box, i == current ? RGB(255, 255, 0) : RGB(255, 255, 255));
        mem.MoveTo(box.left, box.top);
        mem.LineTo(box.right, box.top);
        mem.LineTo(box.right, box.bottom);
        mem.LineTo(box.left, box.bottom);
        mem.LineTo(box.left, box.top);
        char text[16];
        std::snprintf(text, sizeof text, "%d", i);
        mem.SetTextColor(RGB(0, 0, 0));
        mem.DrawText(text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
    // The pen must leave the context before it is destroyed at the end of this block.
    mem.SelectObject(oldPen);
  }
  // The arrow beside the bar at the luminosity.
  const int ay = m_rcSpectrum.top + (240 - m_nLuminosity) * std::max<int>(m_rcSpectrum.bottom - m_rcSpectrum.top - 1, 0) / 240;
  const int ax = m_rcLuminosity.right - 4;
  for (int i = 0; i < 5; ++i) {
    const COLORREF colour = i == 0 && !m_bBarFocus ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_WINDOWTEXT);
    // Five columns 1, 3, 5, 7 and 9 pixels high form a triangle with its tip to the left; only the
    // tip's shade shows the bar's focus.
    mem.FillSolidRect(ax - 30 + i, ay - i, 1, 2 * i + 1, colour);
  }
  ::BitBlt(paint, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the memory context, so it has to be deselected here.
  mem.SelectObject(old);
  if (m_crCurrent != static_cast<COLORREF>(-1)) Notify(WM_XCOLORPICKER_SELCHANGE, m_crCurrent);
}

int CXColorSpectrumCtrl::MarkerAt(CPoint p) {
  if (!m_pKeys) return -1;
  Lock lock(m_pKeys->GetLock());
  int n = 0;
  tagCtrlPoint* keys = m_pKeys->GetPoints(&n);
  // Higher indexes are tried first because OnPaint() draws them over lower ones.
  for (int i = n - 1; i >= 0; --i) {
    const RECT box = MarkerBox(SpectrumPoint(keys[i].color), m_rcSpectrum);
    if (p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom) return i;
  }
  return -1;
}

void CXColorSpectrumCtrl::Recompute() {
  m_crCurrent = LMTHslToRgb(m_nHue, m_nSaturation, m_nLuminosity);
  Invalidate(FALSE);
}

void CXColorSpectrumCtrl::SetLuminosityFromY(int y) {
  const int h = m_rcSpectrum.bottom - m_rcSpectrum.top;
  // Guards the division by h - 1 below.
  if (h < 2) return;
  const int ys = std::clamp(y - 11, 0, h - 1);
  m_nLuminosity = static_cast<BYTE>(std::min(240, (h - ys - 1) * 240 / (h - 1)));
  Recompute();
}

void CXColorSpectrumCtrl::SetHueSaturationFromPoint(CPoint p) {
  const int w = m_rcSpectrum.right - m_rcSpectrum.left, h = m_rcSpectrum.bottom - m_rcSpectrum.top;
  if (w < 2 || h < 2) return;
  const int x = std::clamp<int>(p.x - m_rcSpectrum.left, 0, w - 1);
  // Clamping lets a drag that leaves the spectrum go on along its edge.
  const int y = std::clamp<int>(p.y, m_rcSpectrum.top, m_rcSpectrum.bottom - 1);
  m_nHue = static_cast<BYTE>(std::min(239, x * 239 / (w - 1)));
  // The 10 matches the top margin of 11: y 11 gives h - 1 and so 240, and the bottom row, y h +
  // 10, gives 0.
  m_nSaturation = static_cast<BYTE>(std::clamp((h - y + 10) * 240 / (h - 1), 0, 240));
  Recompute();
}

void CXColorSpectrumCtrl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  // Markers lie inside the spectrum, so they are tested first; otherwise a click on one would
  // change the colour instead of choosing the key.
  const int marker = MarkerAt(point);
  if (marker >= 0 && m_pKeys) {
    {
      // The lock ends with this block, so the parent's handler does not run while it is held.
      Lock lock(m_pKeys->GetLock());
      m_pKeys->SetCurrentIndex(marker);
    }
    m_bSpectrumFocus = 1;
    m_bBarFocus = 0;
    Notify(WM_XCOLORPICKER_FOCUSCHANGE, static_cast<WPARAM>(marker));
    Invalidate(FALSE);
    return;
  }
  if (::PtInRect(&m_rcLuminosity, point)) {
    m_bBarFocus = 1;
    m_bSpectrumFocus = 0;
    m_bDraggingBar = 1;
    m_bCaptured = 1;
    // Capture keeps the moves coming when the pointer leaves the window during a drag.
    SetCapture();
    SetLuminosityFromY(point.y);
    Notify(WM_XCOLORPICKER_SELCHANGE, m_crCurrent);
    return;
  }
  if (::PtInRect(&m_rcSpectrum, point)) {
    m_bSpectrumFocus = 1;
    m_bBarFocus = 0;
    m_bCaptured = 1;
    SetCapture();
    SetHueSaturationFromPoint(point);
    Notify(WM_XCOLORPICKER_SELCHANGE, m_crCurrent);
  }
}

void CXColorSpectrumCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  // The button state is checked as well, so a capture flag left set cannot change the colour on a
  // plain move.
  if (!m_bCaptured || !(nFlags & MK_LBUTTON)) return;
  if (m_bDraggingBar)
    SetLuminosityFromY(point.y);
  else
    SetHueSaturationFromPoint(point);
  Notify(WM_XCOLORPICKER_SELCHANGE, m_crCurrent);
}

void CXColorSpectrumCtrl::OnLButtonUp(UINT, CPoint) {
  m_bCaptured = 0;
  m_bDraggingBar = 0;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CXColorSpectrumCtrl::OnLButtonDblClk(UINT, CPoint point) {
  // The first click of the pair has already set the colour, so only the confirmation is sent.
  if (::PtInRect(&m_rcSpectrum, point) || ::PtInRect(&m_rcLuminosity, point))
    Notify(WM_XCOLORPICKER_SELENDOK, m_crCurrent);
}

void CXColorSpectrumCtrl::OnKeyDown(UINT nChar, UINT, UINT) {
  // Tab steps from the spectrum to the bar and then out to the next control; Shift+Tab goes the
  // other way. The parent's focus change is posted, so it happens after this handler.
  if (nChar == VK_TAB) {
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    if (!back && m_bSpectrumFocus) {
      m_bSpectrumFocus = 0;
      m_bBarFocus = 1;
    } else if (back && m_bBarFocus) {
      m_bBarFocus = 0;
      m_bSpectrumFocus = 1;
    } else if (CWnd* parent = GetParent()) {
      parent->PostMessage(WM_NEXTDLGCTL, back ? 1 : 0, 0);
    }
    Invalidate(FALSE);
    return;
  }
  if (!m_bBarFocus) return;
  int l = m_nLuminosity;
  // Control wins over Shift when both are down: steps of 1, 10, or 5 with neither.
  const int step = ::GetKeyState(VK_CONTROL) < 0 ? 1 : ::GetKeyState(VK_SHIFT) < 0 ? 10 : 5;
  switch (nChar) {
    case VK_UP: l += step; break;
    case VK_DOWN: l -= step; break;
    case VK_PRIOR:
    case VK_HOME: l = 240; break;
    case VK_NEXT:
    case VK_END: l = 0; break;
    default: return;
  }
  // The sum is kept in an int until here, so 3 minus 5 becomes 0 and does not wrap round in a
  // byte.
  m_nLuminosity = static_cast<BYTE>(std::clamp(l, 0, 240));
  Recompute();
  Notify(WM_XCOLORPICKER_SELCHANGE, m_crCurrent);
}
