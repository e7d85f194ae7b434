// Tab button drawing: the background bitmap stretched over the button, an optional icon and the caption.
#include "reseditor/tab_button.h"

#include "reseditor/res_editor_ids.h"

// Draws a tab button from two background bitmaps loaded here, an optional icon and the window's
// text. DrawItem works from the stored state at each paint, while SetIcon and SetSelected store
// values without asking for a repaint, so a visible button needs a redraw after them.
C_TabButton::C_TabButton() {
  m_normal.LoadBitmap(IDB_TAB_NORMAL);
  m_selectedBack.LoadBitmap(IDB_TAB_SELECTED);
}

C_TabButton::~C_TabButton() = default;

// A bitmap that cannot be loaded leaves the earlier icon in place. If the image list cannot be
// created, the button has no icon and DrawItem starts the caption 5 pixels from the left.
void C_TabButton::SetIcon(UINT bitmapId) {
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(bitmapId)) return;
  BITMAP info{};
  bitmap.GetBitmap(&info);
  m_icon.DeleteImageList();
  if (!m_icon.Create(info.bmWidth, info.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 1)) return;
  m_icon.Add(&bitmap, RGB(161, 185, 161));
  m_iconSize = SIZE{info.bmWidth, info.bmHeight};
}

void C_TabButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const RECT& r = item->rcItem;
  bool enabled = !(item->itemState & ODS_DISABLED);
  CBitmap& back = m_selected ? m_selectedBack : m_normal;
  BITMAP info{};
  if (back.GetSafeHandle() && back.GetBitmap(&info)) {
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&back);
    dc->StretchBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &mem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    mem.SelectObject(old);
  }
  COLORREF text = !enabled ? RGB(128, 128, 128) : m_selected ? RGB(160, 0, 0) : RGB(0, 0, 0);
  int x = 5, y = 0;
  if (m_icon.GetSafeHandle()) {
    int iconTop = r.top + (r.bottom - r.top - m_iconSize.cy) / 2;
    m_icon.Draw(dc, 0, POINT{r.left + 5, iconTop}, ILD_TRANSPARENT);
    // With an icon 16 pixels wide the caption starts at 5 + 16 + 15 = 36.
    x = 5 + m_iconSize.cx + 15;
    y = iconTop - r.top;
  }
  CString caption;
  GetWindowText(caption);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  COLORREF oldColour = dc->SetTextColor(text);
  dc->TextOut(r.left + x, r.top + y, caption, caption.GetLength());
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}
