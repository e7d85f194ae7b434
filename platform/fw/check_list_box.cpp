// The check-list box: per-entry check and enabled state, and its drawing.
#include "platform/fw/check_list_box.h"

#include "platform/gdi/gdi.h"

// Keeps a check value and an enabled flag per list entry in m_states, beside the list's own
// strings, and draws each entry from both. At guards the states: it rejects a bad index or a
// missing window and grows the vector to the entry count on demand, so new entries start unchecked
// and enabled.
CCheckListBox::State* CCheckListBox::At(int index) {
  if (index < 0 || !m_hWnd || index >= GetCount()) return nullptr;
  if (m_states.size() < static_cast<size_t>(GetCount())) m_states.resize(static_cast<size_t>(GetCount()));
  return &m_states[static_cast<size_t>(index)];
}

const CCheckListBox::State* CCheckListBox::At(int index) const {
  // Even a read may have to grow m_states, hence the cast.
  return const_cast<CCheckListBox*>(this)->At(index);
}

void CCheckListBox::SetCheck(int index, int check) {
  if (State* s = At(index)) {
    s->check = check;
    InvalidateRect(nullptr, FALSE);
  }
}

int CCheckListBox::GetCheck(int index) const {
  const State* s = At(index);
  return s ? s->check : 0;
}

void CCheckListBox::Enable(int index, BOOL enabled) {
  if (State* s = At(index)) {
    s->enabled = enabled != FALSE;
    InvalidateRect(nullptr, FALSE);
  }
}

BOOL CCheckListBox::IsEnabled(int index) const {
  const State* s = At(index);
  // A bad index reads as disabled, although a fresh entry is enabled.
  return s ? (s->enabled ? TRUE : FALSE) : FALSE;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT item) {
  // An empty list sends itemID as -1, with no entry to draw.
  if (static_cast<int>(item->itemID) < 0) return;
  const int index = static_cast<int>(item->itemID);
  RECT r = item->rcItem;
  const int side = r.bottom - r.top;
  ::FillRect(item->hDC, &r, ::GetSysColorBrush(COLOR_WINDOW));
  // In a 16-pixel row starting at 0 the box spans 1 to 15 and the text starts at 18.
  RECT box{r.left + 1, r.top + 1, r.left + side - 1, r.bottom - 1};
  UINT state = DFCS_BUTTONCHECK | (GetCheck(index) ? DFCS_CHECKED : 0) | (IsEnabled(index) ? 0 : DFCS_INACTIVE);
  ::DrawFrameControl(item->hDC, &box, DFC_BUTTON, state);
  RECT text{r.left + side + 2, r.top, r.right, r.bottom};
  CString s;
  GetText(index, s);
  int mode = ::SetBkMode(item->hDC, TRANSPARENT);
  COLORREF ink = ::SetTextColor(item->hDC, ::GetSysColor(IsEnabled(index) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  ::DrawText(item->hDC, s, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  ::SetTextColor(item->hDC, ink);
  ::SetBkMode(item->hDC, mode);
}
