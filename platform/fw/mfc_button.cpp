// The feature pack's image push button.
#include "platform/fw/mfc_button.h"

#include <algorithm>

#include "platform/fw/win_app.h"

// Paints an owner-drawn push button from bitmaps, system colours and the window text, and keeps
// its tool tip. DrawItem runs the painting in a fixed order: background, border, content, focus;
// the border step narrows the rectangle that the later steps receive. The setters store their
// state and ask for a repaint if the window exists, so they can also be called before it is
// created. Mouse messages drive the highlighted state, which the border and the choice of image
// read.
IMPLEMENT_DYNAMIC(CMFCButton, CButton)

// ---- CMFCToolBarImages --------------------------------------------------------------------------

void CMFCToolBarImages::SetImage(HBITMAP bitmap, bool autoDestroy) {
  // The old bitmap goes first, so a null or unreadable new one leaves the set empty.
  Clear();
  if (!bitmap) return;
  BITMAP bm{};
  // When the size cannot be read the handle is not taken over, whatever autoDestroy says.
  if (!::GetObject(bitmap, sizeof bm, &bm)) return;
  m_bitmap = bitmap;
  m_owned = autoDestroy;
  m_size = SIZE{bm.bmWidth, bm.bmHeight};
}

void CMFCToolBarImages::Clear() {
  if (m_bitmap && m_owned) ::DeleteObject(m_bitmap);
  m_bitmap = nullptr;
  m_owned = false;
  m_size = SIZE{0, 0};
}

void CMFCToolBarImages::Draw(HDC dc, int x, int y, bool greyed) const {
  if (!m_bitmap) return;
  HDC memory = ::CreateCompatibleDC(dc);
  // The previous object must go back before the memory DC is deleted, so that the image bitmap is
  // not left selected.
  HGDIOBJ old = ::SelectObject(memory, m_bitmap);
  if (!greyed) {
    ::BitBlt(dc, x, y, m_size.cx, m_size.cy, memory, 0, 0, SRCCOPY);
  } else {
    const COLORREF background = ::GetPixel(memory, 0, 0);
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    // Background pixels are painted in the button-face colour, not skipped, so the greyed image
    // covers its full rectangle.
    for (int j = 0; j < m_size.cy; ++j)
      for (int i = 0; i < m_size.cx; ++i)
        ::SetPixelV(dc, x + i, y + j, ::GetPixel(memory, i, j) == background ? ::GetSysColor(COLOR_BTNFACE) : grey);
  }
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

// ---- CMFCButton ---------------------------------------------------------------------------------

CMFCButton::~CMFCButton() {
  // ApplyTooltip creates the tip window on demand, so there may be none to destroy.
  if (m_toolTipCtrl.m_hWnd) m_toolTipCtrl.DestroyWindow();
}

// Replaces the three looks together: leaving out hot or disabled clears the earlier image. One
// autoDestroy flag covers all three handles.
void CMFCButton::SetImage(HBITMAP normal, BOOL autoDestroy, HBITMAP hot, HBITMAP disabled) {
  m_Image.SetImage(normal, autoDestroy != FALSE);
  m_ImageHot.SetImage(hot, autoDestroy != FALSE);
  m_ImageDisabled.SetImage(disabled, autoDestroy != FALSE);
  if (m_hWnd) Invalidate();
}

void CMFCButton::SetImage(UINT normalId, UINT hotId, UINT disabledId) {
  HINSTANCE module = AfxGetResourceHandle();
  // An id of 0 becomes a null handle, which clears that look. The loaded bitmaps belong to this
  // button, hence the TRUE below.
  auto load = [&](UINT id) { return id ? ::LoadBitmap(module, MAKEINTRESOURCE(id)) : nullptr; };
  SetImage(load(normalId), TRUE, load(hotId), load(disabledId));
}

void CMFCButton::SetCheckedImage(HBITMAP checked, BOOL autoDestroy, HBITMAP hot, HBITMAP disabled) {
  m_ImageChecked.SetImage(checked, autoDestroy != FALSE);
  m_ImageCheckedHot.SetImage(hot, autoDestroy != FALSE);
  m_ImageCheckedDisabled.SetImage(disabled, autoDestroy != FALSE);
  if (m_hWnd) Invalidate();
}

void CMFCButton::SetTextColor(COLORREF color) {
  m_clrRegular = color;
  if (m_hWnd) Invalidate();
}

// The text is kept even without a window; PreSubclassWindow applies it later. Null counts as no
// tip.
void CMFCButton::SetTooltip(LPCSTR text) {
  m_tooltip = text ? text : "";
  ApplyTooltip();
}

void CMFCButton::EnableFullTextTooltip(BOOL on) {
  m_bFullTextTooltip = on;
  m_bDelayFullTextTooltipSet = on;
  if (m_hWnd) Invalidate();
}

// Brings the tip control in line with m_tooltip. An empty text removes the tool but keeps the tip
// window for later use.
void CMFCButton::ApplyTooltip() {
  if (!m_hWnd) return;
  if (m_tooltip.IsEmpty()) {
    if (m_toolTipCtrl.m_hWnd) m_toolTipCtrl.DelTool(this);
    return;
  }
  if (!m_toolTipCtrl.m_hWnd && !m_toolTipCtrl.Create(this)) return;
  // Removing the tool before adding it keeps repeated calls from registering the button twice.
  m_toolTipCtrl.DelTool(this);
  m_toolTipCtrl.AddTool(this, m_tooltip);
}

// Tries the checked image if the button is checked, then the normal one, then a 9 by 9 box for a
// standard glyph. A zero width tells OnDraw to leave the whole rectangle to the text.
SIZE CMFCButton::GetImageSize() const {
  const CMFCToolBarImages& shown = m_bChecked && !m_ImageChecked.IsEmpty() ? m_ImageChecked : m_Image;
  if (!shown.IsEmpty()) return shown.GetImageSize();
  if (m_nStdImageId >= 0) return SIZE{9, 9};
  return SIZE{0, 0};
}

void CMFCButton::SetChecked(BOOL checked) {
  m_bChecked = checked;
  if (m_hWnd) Invalidate();
}

void CMFCButton::SetHighlighted(BOOL on) {
  // Stops a repaint when nothing changes.
  if (m_bHighlighted == on) return;
  m_bHighlighted = on;
  if (m_hWnd) Invalidate();
}

void CMFCButton::PreSubclassWindow() {
  // The button draws itself; its push-button kind is kept in the style bits the drawing reads.
  ModifyStyle(0x000F, BS_OWNERDRAW);
  CButton::PreSubclassWindow();
  // Attaches a tip text that was set before the window existed.
  ApplyTooltip();
}

void CMFCButton::OnFillBackground(CDC* dc, const CRect& client) {
  RECT r = client;
  ::FillRect(dc->m_hDC, &r, ::GetSysColorBrush(COLOR_BTNFACE));
}

// A checked button gets the same sunken edge as a pressed one. The edge is drawn on a copy, so
// client changes only through the deflation at the end.
void CMFCButton::OnDrawBorder(CDC* dc, CRect& client, UINT state) {
  RECT r = client;
  const bool pushed = (state & ODS_SELECTED) != 0 || m_bChecked;
  switch (m_nFlatStyle) {
    case BUTTONSTYLE_NOBORDERS:
      break;
    case BUTTONSTYLE_FLAT:
      // Pushed wins over highlighted when both hold.
      if (pushed || m_bHighlighted) ::DrawEdge(dc->m_hDC, &r, pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      break;
    case BUTTONSTYLE_SEMIFLAT:
      ::DrawEdge(dc->m_hDC, &r, pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      break;
    default:
      ::DrawEdge(dc->m_hDC, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
      break;
  }
  // The caller's rectangle is changed, so content and focus follow it: (0, 0, 100, 30) becomes (2,
  // 2, 98, 28).
  client.DeflateRect(2, 2);  // the content keeps its place whatever the frame
}

void CMFCButton::OnDrawFocusRect(CDC* dc, const CRect& client) {
  RECT r = client;
  ::InflateRect(&r, -1, -1);
  ::DrawFocusRect(dc->m_hDC, &r);
}

void CMFCButton::DrawStdImage(HDC dc, int id, const RECT& rect, int state) {
  // Small glyphs in the button-text colour (grey in a disabled state).
  const COLORREF ink = ::GetSysColor(state ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  HBRUSH brush = ::CreateSolidBrush(ink);
  HPEN pen = ::CreatePen(PS_SOLID, 1, ink);
  // The old brush and pen are put back before the new ones are deleted, since a selected object
  // must not be deleted.
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // The glyphs are laid out around this centre. In a (0, 0, 9, 9) box it is (4, 4), and the right
  // arrow runs through (2, 0), (6, 4) and (2, 8).
  const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  if (id == kMenuImageArrowRight) {
    POINT p[3] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
    ::Polygon(dc, p, 3);
  } else if (id == kMenuImageCheck) {
    ::MoveToEx(dc, cx - 3, cy, nullptr);
    ::LineTo(dc, cx - 1, cy + 2);
    ::LineTo(dc, cx + 4, cy - 3);
  } else {
    // Any other id ends up here as a down arrow.
    POINT p[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    ::Polygon(dc, p, 3);
  }
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(brush);
  ::DeleteObject(pen);
}

void CMFCButton::OnDraw(CDC* dc, const CRect& rect, UINT state) {
  // The plain look: the image at the left, the text beside it by the alignment.
  HDC h = dc->m_hDC;
  CString text;
  GetWindowText(text);
  RECT textRect = rect;
  const SIZE image = GetImageSize();
  if (image.cx > 0) {
    const bool disabled = (state & ODS_DISABLED) != 0;
    // The disabled image comes first, then the hot one, then the normal one. A disabled button
    // without its own image can therefore show the hot image while highlighted.
    const CMFCToolBarImages& set = disabled && !m_ImageDisabled.IsEmpty() ? m_ImageDisabled
                                   : m_bHighlighted && !m_ImageHot.IsEmpty() ? m_ImageHot
                                                                             : m_Image;
    // With text, the image sits 5 pixels in from the left; without, it is centred. For edges 2 and
    // 98 and a 16-pixel image, x is 7 and the text starts at 28, or x is 42 with no text.
    const int x = text.IsEmpty() ? (rect.left + rect.right - image.cx) / 2 : rect.left + kImageHorzMargin / 2;
    const int y = (rect.top + rect.bottom - image.cy) / 2;
    // Greying is for disabled buttons that have no disabled image; a supplied one is drawn as it
    // is.
    set.Draw(h, x, y, disabled && m_ImageDisabled.IsEmpty() && m_bGrayDisabled);
    textRect.left = x + image.cx + kImageHorzMargin / 2;
  }
  ::SetBkMode(h, TRANSPARENT);
  ::SetTextColor(h, ::GetSysColor((state & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  ::DrawText(h, text, text.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
}

void CMFCButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || !item->hDC) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect client(item->rcItem);
  OnFillBackground(dc, client);
  OnDrawBorder(dc, client, item->itemState);
  // With no font set on the window, the DC keeps its own and there is nothing to restore.
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  HGDIOBJ oldFont = font ? ::SelectObject(item->hDC, font) : nullptr;
  OnDraw(dc, client, item->itemState);
  if (oldFont) ::SelectObject(item->hDC, oldFont);
  // Focus comes last so that the content does not paint over it.
  if (m_bDrawFocus && (item->itemState & ODS_FOCUS)) OnDrawFocusRect(dc, client);
}

LRESULT CMFCButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      // Leave tracking ends once WM_MOUSELEAVE is delivered, so it is requested again on the first
      // move after the highlight was cleared, not on later moves.
      if (!m_bHighlighted) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&track);
        SetHighlighted(TRUE);
      }
      break;
    case WM_MOUSELEAVE:
      SetHighlighted(FALSE);
      break;
    default:
      break;
  }
  // The base still sees the mouse messages; the highlight is an addition to its handling.
  return CButton::WindowProc(message, wParam, lParam);
}
