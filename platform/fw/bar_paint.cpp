// Painting of the tool bar and the status bar in the system's colours, and the tool bar's mouse clicks.
#include <algorithm>
#include <string>

#include "platform/fw/frame_wnd.h"

namespace {

// Paints the tool bar and the status bar with plain GDI calls and turns tool bar clicks into
// commands. Button positions are not stored: GetItemRect adds up widths from the left on each
// call, and painting and hit testing both use it, so the drawn and the clickable areas agree. A
// button shows its own text, else a built-in picture, else a label from Tip, and sizing and
// painting must keep to that same order. Mouse down records m_nPressed and takes the capture;
// mouse up clears both and sends the command if the pointer is still inside.
constexpr int kButton = 23, kButtonHeight = 22, kSeparator = 8, kLeft = 4, kTop = 2;

void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Leaves the text colour and background mode changed in the DC; the caller selects the font
// beforehand.
void Text(HDC dc, RECT r, const std::string& s, COLORREF c, UINT format) {
  if (s.empty()) return;
  SetTextColor(dc, c);
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r, format);
}

HFONT BarFont() {
  // Created on first use and shared by measuring and painting, so widths match what is drawn.
  // Callers must not delete it. The negative height asks for character height, not cell height.
  static HFONT f = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
  return f;
}

// The label of a button without an image: the command's tip from the string table ("prompt\ntip"),
// else its item in the frame's menu without the marker and the dots.
std::string Tip(HWND bar, UINT id) {
  CString s;
  if (s.LoadString(id)) {
    std::string t = static_cast<LPCSTR>(s);
    size_t nl = t.rfind('\n');
    // "Open a file\nOpen" gives "Open"; a string without a line break is used whole.
    return nl == std::string::npos ? t : t.substr(nl + 1);
  }
  HMENU menu = bar ? ::GetMenu(::GetParent(bar)) : nullptr;
  char buf[128] = {0};
  if (!menu || GetMenuString(menu, id, buf, sizeof buf, MF_BYCOMMAND) <= 0) return std::string();
  std::string t;
  // "&Open...\tCtrl+O" becomes "Open": the tab ends the label, so the shortcut is left out.
  for (const char* c = buf; *c && *c != '\t'; ++c)
    if (*c != '&' && *c != '.') t += *c;
  return t;
}

}  // namespace

// Measures on the screen DC, so no window is needed. The old font goes back before the DC is
// released.
int fw::BarTextWidth(const std::string& s) {
  if (s.empty()) return 0;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, BarFont());
  SIZE sz{};
  GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &sz);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return sz.cx;
}

namespace {

// Small pictures of the standard commands, drawn in the button's ink.
bool Glyph(HDC dc, UINT id, int x, int y, COLORREF ink, bool enabled) {
  // A disabled picture is filled with the bar's own colour, leaving just its grey lines visible.
  COLORREF paper = enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE);
  // Offsets count from the top left of a 16 by 16 cell; right and bottom are exclusive.
  auto box = [&](int l, int t, int r, int b) {
    RECT rc{x + l, y + t, x + r, y + b};
    Fill(dc, rc, paper);
    HBRUSH br = CreateSolidBrush(ink);
    FrameRect(dc, &rc, br);
    DeleteObject(br);
  };
  switch (id) {
    case ID_FILE_NEW:  // a page with its corner folded
      box(3, 1, 13, 15);
      // Wipes the page's upper right corner before the two fold lines are drawn over it.
      Fill(dc, RECT{x + 9, y + 1, x + 13, y + 5}, GetSysColor(COLOR_BTNFACE));
      Fill(dc, RECT{x + 9, y + 1, x + 10, y + 5}, ink);
      Fill(dc, RECT{x + 9, y + 4, x + 13, y + 5}, ink);
      return true;
    case ID_FILE_OPEN:  // a folder
      box(1, 4, 15, 14);
      Fill(dc, RECT{x + 2, y + 2, x + 7, y + 4}, ink);
      Fill(dc, RECT{x + 2, y + 7, x + 14, y + 8}, ink);
      return true;
    case ID_FILE_SAVE:  // a disk with its label and shutter
      box(1, 1, 15, 15);
      Fill(dc, RECT{x + 4, y + 2, x + 12, y + 7}, ink);
      Fill(dc, RECT{x + 5, y + 10, x + 11, y + 14}, ink);
      return true;
    case ID_APP_ABOUT:  // a question mark
      Text(dc, RECT{x, y, x + 16, y + 16}, "?", ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      return true;
    // Nothing has been drawn at this point, so OnPaint can put a label there instead.
    default: return false;
  }
}

// Must list the same ids as the switch in Glyph, since GetItemRect sizes by this and OnPaint draws
// by that.
bool HasGlyph(UINT id) { return id == ID_FILE_NEW || id == ID_FILE_OPEN || id == ID_FILE_SAVE || id == ID_APP_ABOUT; }

}  // namespace

// An index outside the list yields an empty rectangle, which no point can hit.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect) return;
  *lpRect = RECT{0, 0, 0, 0};
  // A picture button, a separator and another picture button span 4 to 27, 27 to 35 and 35 to 58.
  int x = kLeft;
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[static_cast<size_t>(i)];
    int w = kSeparator;
    if (!(b.style & TBBS_SEPARATOR)) {
      std::string label = b.text.IsEmpty() ? std::string() : std::string(static_cast<LPCSTR>(b.text));
      if (label.empty() && !HasGlyph(b.id)) label = Tip(m_hWnd, b.id);
      // Five pixels of margin on either side: a 30-pixel label gives 40, an 8-pixel one stays at
      // the minimum of 23.
      w = label.empty() ? kButton : std::max(kButton, fw::BarTextWidth(label) + 10);
    }
    if (i == nIndex) {
      *lpRect = RECT{x, kTop, x + w, kTop + kButtonHeight};
      return;
    }
    x += w;
  }
}

void CToolBar::OnPaint() {
  CPaintDC pdc(m_hWnd);
  HDC dc = pdc.m_hDC;
  if (!dc) return;
  RECT c;
  ::GetClientRect(m_hWnd, &c);
  Fill(dc, c, GetSysColor(COLOR_BTNFACE));
  // An etched line along the top, where the bar meets the menu bar.
  Fill(dc, RECT{c.left, c.top, c.right, c.top + 1}, GetSysColor(COLOR_BTNSHADOW));
  Fill(dc, RECT{c.left, c.top + 1, c.right, c.top + 2}, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = SelectObject(dc, BarFont());
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[static_cast<size_t>(i)];
    RECT r;
    GetItemRect(i, &r);
    if (b.style & TBBS_SEPARATOR) {
      // For a separator from 27 to 35 the dark line is at 30 and the light one at 31.
      int x = (r.left + r.right) / 2 - 1;
      Fill(dc, RECT{x, r.top + 1, x + 1, r.bottom - 1}, GetSysColor(COLOR_BTNSHADOW));
      Fill(dc, RECT{x + 1, r.top + 1, x + 2, r.bottom - 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
      continue;
    }
    bool enabled = !(b.style & TBBS_DISABLED);
    bool down = (b.style & (TBBS_CHECKED | TBBS_PRESSED)) || i == m_nPressed;
    if (down) {
      if (b.style & TBBS_CHECKED) Fill(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, GetSysColor(COLOR_3DLIGHT));
      RECT e = r;
      DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
    COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    int shift = down ? 1 : 0;
    // Centres the 16-pixel cell: a button from 4 to 27 puts it at x = 7, or 8 while down.
    int gx = (r.left + r.right) / 2 - 8 + shift, gy = (r.top + r.bottom) / 2 - 8 + shift;
    std::string label = b.text.IsEmpty() ? std::string() : std::string(static_cast<LPCSTR>(b.text));
    // The test itself draws the picture; the body runs when the button has text or no picture
    // exists.
    if (!label.empty() || !Glyph(dc, b.id, gx, gy, ink, enabled)) {
      if (label.empty()) label = Tip(m_hWnd, b.id);
      RECT t = r;
      OffsetRect(&t, shift, shift);
      Text(dc, t, label, ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  // The shared font must be out of the DC before CPaintDC ends the painting.
  SelectObject(dc, old);
}

void CToolBar::OnLButtonDown(UINT, CPoint point) {
  for (int i = 0; i < GetCount(); ++i) {
    RECT r;
    GetItemRect(i, &r);
    const Button& b = m_buttons[static_cast<size_t>(i)];
    // PtInRect leaves out the right and bottom edges, so a point on a shared border belongs to one
    // button.
    if (PtInRect(&r, POINT{point.x, point.y}) && !(b.style & (TBBS_SEPARATOR | TBBS_DISABLED))) {
      m_nPressed = i;
      // With the capture, the button-up message comes here even when the mouse is released outside
      // the bar.
      SetCapture();
      Invalidate(FALSE);
      return;
    }
  }
}

void CToolBar::OnLButtonUp(UINT, CPoint point) {
  int i = m_nPressed;
  if (i < 0) return;
  // Cleared before the capture is released and the command runs, so a repaint during either shows
  // the button up.
  m_nPressed = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Invalidate(FALSE);
  RECT r;
  GetItemRect(i, &r);
  // Released over the button it went down on: the command goes out.
  if (PtInRect(&r, POINT{point.x, point.y})) PressButton(m_buttons[static_cast<size_t>(i)].id);
}

void CStatusBar::OnPaint() {
  CPaintDC pdc(m_hWnd);
  HDC dc = pdc.m_hDC;
  if (!dc) return;
  RECT c;
  ::GetClientRect(m_hWnd, &c);
  Fill(dc, c, GetSysColor(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, BarFont());
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& p = m_panes[static_cast<size_t>(i)];
    RECT r;
    GetItemRect(i, &r);
    // Panes without width are skipped.
    if (r.right <= r.left) continue;
    if (!(p.style & SBPS_NOBORDERS)) {
      RECT e = r;
      DrawEdge(dc, &e, (p.style & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    // Disabled indicators (a key that is off) show no text.
    if (p.style & SBPS_DISABLED) continue;
    std::string t = p.text.IsEmpty() ? std::string() : std::string(static_cast<LPCSTR>(p.text));
    Text(dc, RECT{r.left + 3, r.top, r.right - 2, r.bottom}, t, GetSysColor(COLOR_BTNTEXT),
         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The size grip in the corner: three diagonal ridges.
  DWORD style = static_cast<DWORD>(::GetWindowLongPtr(::GetParent(m_hWnd), GWL_STYLE));
  if (style & WS_THICKFRAME) {
    for (int k = 0; k < 3; ++k) {
      // The ridges are 3, 7 and 11 pixels long, each climbing from the bottom edge to the right
      // edge.
      int o = 4 * k + 3;
      for (int d = 0; d < o; ++d) {
        Fill(dc, RECT{c.right - o + d, c.bottom - 1 - d, c.right - o + d + 1, c.bottom - d}, GetSysColor(COLOR_BTNSHADOW));
        Fill(dc, RECT{c.right - o + d + 1, c.bottom - 1 - d, c.right - o + d + 2, c.bottom - d}, GetSysColor(COLOR_BTNHIGHLIGHT));
      }
    }
  }
  SelectObject(dc, old);
}
