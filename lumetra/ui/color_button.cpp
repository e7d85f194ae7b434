// The colour toggle button of the pin rows.
#include "lumetra/ui/color_button.h"

#include <cstdlib>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(C_ColorButton, CButton)

BEGIN_MESSAGE_MAP(C_ColorButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {

// A frame line includes its start and excludes its end.
void Line(CDC* dc, int x0, int y0, int x1, int y1, COLORREF c) {
  CPen pen(PS_SOLID, 1, c);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  // The pen must be out of the device context before it is destroyed at the end of the scope.
  dc->SelectObject(old);
}

void TopLeft(CDC* dc, const RECT& r, COLORREF c) {
  Line(dc, r.left, r.top, r.right, r.top, c);
  Line(dc, r.left, r.top, r.left, r.bottom, c);
}

void BottomRight(CDC* dc, const RECT& r, COLORREF c) {
  // The right and bottom of a RECT lie outside it, hence the minus 1: a 10 by 5 box at the origin
  // uses row 4 and column 9. Drawn after TopLeft, these lines take the two shared corners.
  Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, c);
  Line(dc, r.right - 1, r.top, r.right - 1, r.bottom, c);
}

void Outline(CDC* dc, const RECT& r, COLORREF c) {
  TopLeft(dc, r, c);
  BottomRight(dc, r, c);
}

// The weights add up to 1000, so the result stays within 0..255. Yellow gives 225, only 30 below
// white.
int Brightness(COLORREF c) { return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000; }

// The caption colour, unless it is too close in brightness to the face to be read (white on the light
// grey, cyan, yellow or green of a pressed pin button): then black or white, whichever stands out.
COLORREF CaptionColor(COLORREF text, COLORREF face) {
  constexpr int kReadable = 120;
  const int f = Brightness(face);
  if (std::abs(Brightness(text) - f) >= kReadable) return text;
  // Black against 128 or more, or white against less, differs by at least 128, so the replacement
  // always passes kReadable. White on a grey of 192 differs by 63 and becomes black.
  return f >= 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

void Shrink(RECT& r) {
  ++r.left;
  ++r.top;
  --r.right;
  --r.bottom;
}

}  // namespace

// The checked face starts equal to the normal one, and SetColors does not change it; the owner
// sets m_crChecked for the state to show by colour.
C_ColorButton::C_ColorButton()
    : m_crText(GetSysColor(COLOR_BTNTEXT)),
      m_crFace(GetSysColor(COLOR_BTNFACE)),
      m_crChecked(GetSysColor(COLOR_BTNFACE)),
      m_crDisabled(GetSysColor(COLOR_BTNFACE)),
      m_crLight(GetSysColor(COLOR_3DLIGHT)),
      m_crHighlight(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_crShadow(GetSysColor(COLOR_BTNSHADOW)),
      m_crDarkShadow(GetSysColor(COLOR_3DDKSHADOW)) {}

void C_ColorButton::SetCheck(int state) {
  m_nChecked = state;
  // The state may be set before the window exists; the first paint then picks it up.
  if (m_hWnd) Invalidate(TRUE);
}

void C_ColorButton::SetColors(COLORREF text, COLORREF face) {
  m_crText = text;
  m_crFace = face;
  if (m_hWnd) Invalidate(TRUE);
}

BOOL C_ColorButton::OnClicked() {
  // The state flips before the parent's handler runs, so GetCheck there returns the new value. It
  // flips whatever m_bToggle holds; that member only decides whether the state is drawn.
  m_nChecked = m_nChecked ? 0 : 1;
  Invalidate(TRUE);
  return FALSE;  // the parent's command handler runs too
}

void C_ColorButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (!lpDIS) return;
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  const RECT item = lpDIS->rcItem;
  const UINT state = lpDIS->itemState;
  const bool disabled = (state & ODS_DISABLED) != 0;
  const bool on = m_bToggle && m_nChecked > 0;
  // Fills the whole item first, since frame and caption are drawn over it. Disabled wins over
  // checked.
  dc->FillSolidRect(&item, disabled ? m_crDisabled : on ? m_crChecked : m_crFace);

  RECT r = item;
  // Pressed and checked share the sunken frame, and the black focus ring is drawn only for a
  // raised button.
  if ((state & ODS_SELECTED) || on) {
    Outline(dc, r, m_crDarkShadow);
    Shrink(r);
    Outline(dc, r, m_crShadow);
  } else {
    if (state & (ODS_FOCUS | ODS_DEFAULT)) {
      Outline(dc, r, RGB(0, 0, 0));
      // Moves the raised frame inside the black ring instead of over it.
      Shrink(r);
    }
    TopLeft(dc, r, m_crHighlight);
    BottomRight(dc, r, m_crDarkShadow);
    Shrink(r);
    TopLeft(dc, r, m_crLight);
    BottomRight(dc, r, m_crShadow);
  }

  CString caption;
  GetWindowText(caption);
  if (caption.IsEmpty()) return;
  const DWORD style = GetStyle();
  std::vector<std::string> lines;
  const std::string text = caption.str();
  if (style & BS_MULTILINE) {
    size_t from = 0;
    // Cuts at each line feed; the rest after the last one is always added, so a caption ending in
    // a line feed gets an empty last line.
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
  } else {
    lines.push_back(text);
  }
  // One height serves all lines, so the caption block is n * cy high.
  const int cy = dc->GetTextExtent(lines.back()).cy;
  const int n = static_cast<int>(lines.size());
  // BS_CENTER and BS_VCENTER are the left and right, or top and bottom, bits combined. They serve
  // as masks here, and the result is compared as a whole value.
  const DWORD vertical = style & BS_VCENTER, horizontal = style & BS_CENTER;
  int y;
  if (vertical == BS_TOP)
    y = item.top + 2;
  else if (vertical == BS_BOTTOM)
    y = item.bottom - n * cy - 2;
  else
    y = (item.bottom - n * cy - item.top) / 2 - 1;
  UINT format;
  if (horizontal == BS_CENTER)
    format = DT_CENTER;
  else if (horizontal == BS_LEFT)
    format = DT_LEFT;
  else if (horizontal == BS_RIGHT)
    format = DT_RIGHT;
  else
    format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // Contrast is judged against the same face colour that was filled in above; the disabled grey is
  // used as it is.
  dc->SetTextColor(disabled ? RGB(0x80, 0x80, 0x80) : CaptionColor(m_crText, on ? m_crChecked : m_crFace));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  for (const std::string& line : lines) {
    RECT box{item.left + 4, y + 2, item.right - 2, y + cy + 2};
    dc->DrawText(line, &box, format);
    y += cy;
  }
  // The device context belongs to the caller, so its background mode is put back.
  dc->SetBkMode(oldMode);
}
