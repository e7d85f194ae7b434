// Control wrappers: item texts, hit tests, list-view items, and owner-draw messages reflected to the control object.
#include "platform/fw/control_wrappers.h"

#include <vector>

// Implements the wrapper methods that need a filled structure, a buffer or a choice by message.
// Calls go down to the control as window messages, and the control holds the items, texts and
// selection; the wrapper classes add no data members of their own. Owner-draw messages come the
// other way: the parent reflects them to OnChildNotify, which hands the structure to the virtual
// DrawItem or MeasureItem and reports the message as handled.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {
// Shared by list and combo boxes, whose messages differ only in number: first the length, then the
// text into a buffer of that size. A negative length is the control's error reply, for instance
// for a bad index, and gives an empty text.
std::string text_by(const CWnd* w, UINT lenMsg, UINT textMsg, int i) {
  LRESULT n = w->SendMessage(lenMsg, static_cast<WPARAM>(i));
  if (n < 0) return std::string();
  // The length leaves out the terminator: a text of 5 characters needs 6 bytes.
  std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
  w->SendMessage(textMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
  return std::string(buf.data());
}
}  // namespace

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *pResult = TRUE;
    // TRUE with *pResult set ends the handling here; other messages go on to the base class.
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

void CListBox::GetText(int i, CString& s) const { s = text_by(this, LB_GETTEXTLEN, LB_GETTEXT, i); }

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    // The override writes the item size into the sender's structure, which the control reads after
    // the message returns.
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

void CComboBox::GetLBText(int i, CString& s) const { s = text_by(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, i); }

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- list view ----------------------------------------------------------------------------------------
int CListCtrl::InsertColumn(int col, LPCSTR heading, int fmt, int width, int subItem) {
  // The mask tells the control which fields count. A negative width or subItem leaves its bit out,
  // so the control uses its own default instead of a value of -1.
  LVCOLUMN c{};
  c.mask = LVCF_FMT | LVCF_TEXT;
  c.fmt = fmt;
  // The structure wants a writable pointer, but inserting only reads the text.
  c.pszText = const_cast<LPSTR>(heading ? heading : "");
  if (width >= 0) {
    c.mask |= LVCF_WIDTH;
    c.cx = width;
  }
  if (subItem >= 0) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = subItem;
  }
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&c)));
}

int CListCtrl::InsertItem(int item, LPCSTR text) {
  LVITEM it{};
  it.mask = LVIF_TEXT;
  it.iItem = item;
  it.pszText = const_cast<LPSTR>(text ? text : "");
  // Returns the index the item really got, which in a sorted list can differ from the one asked
  // for; use it for later calls on the item.
  return InsertItem(&it);
}

int CListCtrl::GetItemText(int item, int sub, LPSTR buf, int len) const {
  LVITEM it{};
  it.iSubItem = sub;
  it.pszText = buf;
  it.cchTextMax = len;
  return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

CString CListCtrl::GetItemText(int item, int sub) const {
  // Grows the buffer until the text fits.
  for (int size = 256;; size *= 4) {
    std::vector<char> buf(static_cast<size_t>(size), '\0');
    int n = GetItemText(item, sub, buf.data(), size);
    if (n < size - 1 || size > (1 << 22)) return CString(buf.data());
  }
}

BOOL CListCtrl::SetItemText(int item, int sub, LPCSTR text) {
  LVITEM it{};
  it.iSubItem = sub;
  it.pszText = const_cast<LPSTR>(text ? text : "");
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = item;
  // A failed read gives 0, the same as an item whose data is 0.
  return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = item;
  it.lParam = static_cast<LPARAM>(data);
  return SetItem(&it);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEM it{};
  // Only the bits in mask change; bits of state outside it are ignored.
  it.stateMask = mask;
  it.state = state;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int i = GetNextItem(-1, LVNI_SELECTED);
  // A position is the index plus one, so item 0 becomes 1 and stays distinct from the null that
  // means no selection.
  return i < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(i + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  // Returns the item at pos and moves pos to the next selected one: with items 0 and 4 selected,
  // pos 1 returns 0 and becomes 5, then returns 4 and becomes null. Test pos for null before
  // calling, since null gives -1.
  int i = static_cast<int>(reinterpret_cast<uintptr_t>(pos)) - 1;
  int next = GetNextItem(i, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(next + 1));
  return i;
}

int CListCtrl::HitTest(CPoint pt, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = pt;
  int r = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (flags) *flags = info.flags;
  return r;
}

BOOL CListCtrl::GetItemRect(int item, LPRECT r, UINT code) const {
  if (!r) return FALSE;
  // The message reads the wanted part of the item from left, then overwrites the whole rectangle
  // with the answer.
  r->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(r)));
}

BOOL CListCtrl::GetSubItemRect(int item, int sub, int area, CRect& r) const {
  // Here top carries the column and left the wanted area on the way in; both are replaced by
  // coordinates on the way out.
  r.top = sub;
  r.left = area;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)));
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
