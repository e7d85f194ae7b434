// CSvMFCButton: an image button that draws its image (a help glyph) and its caption itself.
#include "options/maskoption/sv_mfc_button.h"

#include "platform/gdi/gdi.h"

void CSvMFCButton::SetImage(UINT nNormalBitmap, UINT nHotBitmap) {
  m_normal = nNormalBitmap;
  m_hot = nHotBitmap;
  if (m_hWnd) Invalidate();
}

void CSvMFCButton::SetTooltip(LPCSTR text) { m_tooltip = text ? text : ""; }

void CSvMFCButton::PreSubclassWindow() {
  // The button paints itself, as the image button of the framework's feature pack does.
  ModifyStyle(0x000F, BS_OWNERDRAW);
  CButton::PreSubclassWindow();
}

void CSvMFCButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || !item->hDC) return;
  HDC dc = item->hDC;
  RECT rc = item->rcItem;
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &rc, face);
  DeleteObject(face);
  bool pressed = (item->itemState & ODS_SELECTED) != 0;
  bool disabled = (item->itemState & ODS_DISABLED) != 0;
  if (pressed) {
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, &rc, frame);
    DeleteObject(frame);
  }
  // The image: a round help mark, left in the button when there is a caption beside it.
  RECT image = rc;
  CString caption;
  GetWindowText(caption);
  int size = std::min(rc.right - rc.left, rc.bottom - rc.top) - 2;
  if (size < 4) size = 4;
  image.left = caption.IsEmpty() ? rc.left + (rc.right - rc.left - size) / 2 : rc.left + 2;
  image.top = rc.top + (rc.bottom - rc.top - size) / 2;
  image.right = image.left + size;
  image.bottom = image.top + size;
  if (m_normal) {
    COLORREF ink = disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 84, 166);
    HBRUSH fill = CreateSolidBrush(ink);
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, image.left, image.top, image.right, image.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    DeleteObject(pen);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawText(dc, "?", 1, &image, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (!caption.IsEmpty()) {
    RECT text = rc;
    text.left = m_normal ? image.right + 3 : rc.left;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawText(dc, caption, caption.GetLength(), &text, (m_normal ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE);
  }
}
