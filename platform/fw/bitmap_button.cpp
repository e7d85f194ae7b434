// The four-image owner-drawn button.
#include "platform/fw/bitmap_button.h"

// Holds up to four bitmaps for an owner-drawn button and copies the one that fits the button's
// state into its rectangle. LoadBitmaps fills the images, SizeToContent fits the window to the up
// image, and DrawItem chooses on each draw request.
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

void LoadOne(CBitmap& target, LPCSTR name) {
  // Frees the earlier image first, so loading again does not leak it; a null name leaves the slot
  // empty.
  target.DeleteObject();
  if (name) target.Attach(::LoadBitmap(nullptr, name));
}

}  // namespace

BOOL CBitmapButton::LoadBitmaps(LPCSTR up, LPCSTR down, LPCSTR focus, LPCSTR disabled) {
  LoadOne(m_bitmap, up);
  LoadOne(m_bitmapSel, down);
  LoadOne(m_bitmapFocus, focus);
  LoadOne(m_bitmapDisabled, disabled);
  return m_bitmap.m_hObject != nullptr;
}

void CBitmapButton::SizeToContent() {
  BITMAP bm{};
  // Without an up image the button keeps its present size.
  if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&bm)) return;
  SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (!lpDIS) return;
  // Pressed wins over focused; a missing image falls back to the up image.
  CBitmap* shown = &m_bitmap;
  const UINT state = lpDIS->itemState;
  if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject)
    shown = &m_bitmapSel;
  else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject)
    shown = &m_bitmapFocus;
  else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
    shown = &m_bitmapDisabled;
  if (!shown->m_hObject) return;
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(shown);
  const RECT& r = lpDIS->rcItem;
  dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
  // The bitmap must be out of the memory DC before that DC goes away.
  memory.SelectObject(old);
}
