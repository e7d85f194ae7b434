// The editable list box: caption buttons, in-place editing with the browse button, moving entries.
#include "platform/fw/vs_list_box.h"

#include "platform/ui/controls.h"
#include "platform/ui/label_edit.h"
#include "platform/ui/listview.h"

// Builds a small list editor out of a static window holding a one-column list view, four caption
// buttons and a browse button. Clicks arrive in OnCommand and the list's editing messages in
// OnNotify; both lead to the methods that add, move, remove or edit entries and call the hooks.
// m_editing, m_newItem, m_browseFor and m_browsing carry the editing state between those messages,
// with -1 for none. Init must have made the children before the entries can be used, and until
// then the counting and adding methods answer with 0 or -1.
IMPLEMENT_DYNAMIC(CVSListBox, CWnd)

namespace {

constexpr int kCaption = 22;  // caption strip height
constexpr int kButton = 20;   // caption buttons and the browse button are square
// Captions, flags and m_buttons share one index: new, delete, up, down.
const char* const kCaptions[4] = {"+", "X", "^", "v"};
const UINT kButtonFlags[4] = {AFX_VSLISTBOX_BTN_NEW, AFX_VSLISTBOX_BTN_DELETE, AFX_VSLISTBOX_BTN_UP,
                              AFX_VSLISTBOX_BTN_DOWN};

}  // namespace

BOOL CVSListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create(WC_STATIC, "", style | WS_CHILD, rect, parent, id)) return FALSE;
  Init();
  return TRUE;
}

void CVSListBox::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  // Covers a box attached to an existing window, where Create is not called; m_ready keeps a
  // second Init from making the children twice.
  Init();
}

void CVSListBox::Init() {
  if (m_ready || !m_hWnd) return;
  m_ready = true;
  ModifyStyle(0, WS_CLIPCHILDREN | SS_NOTIFY);
  CRect none(0, 0, 0, 0);
  m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                    LVS_SHOWSELALWAYS,
                none, this, AFX_VSLISTBOX_ID_LIST);
  m_list.InsertColumn(0, "", LVCFMT_LEFT, 100);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  // The ids are counted up from the first, so the four button ids must be consecutive and in the
  // order of kCaptions.
  for (int i = 0; i < 4; ++i)
    m_buttons[i].Create(kCaptions[i], WS_CHILD | BS_PUSHBUTTON, none, this, AFX_VSLISTBOX_ID_NEW + i);
  m_browseButton.Create("...", WS_CHILD | BS_PUSHBUTTON, none, this, AFX_VSLISTBOX_ID_BROWSE);
  if (CWnd* parent = GetParent())
    if (CFont* font = parent->GetFont()) {
      m_list.SetFont(font, FALSE);
      for (CButton& b : m_buttons) b.SetFont(font, FALSE);
      m_browseButton.SetFont(font, FALSE);
    }
  Layout();
}

void CVSListBox::SetStandardButtons(UINT buttons) {
  m_standard = buttons;
  Layout();
}

// Only stores the choice; PlaceBrowseButton reads it when an editor opens or the layout changes.
void CVSListBox::EnableBrowseButton(BOOL enable) { m_browse = enable; }

void CVSListBox::Layout() {
  if (!m_ready) return;
  CRect r;
  GetClientRect(&r);
  int x = r.right;
  // Runs from the right edge leftwards, so the last button ends up rightmost. In a width of 250
  // the four stand at 230, 210, 190 and 170; a hidden one uses no width.
  for (int i = 3; i >= 0; --i) {
    const bool shown = (m_standard & kButtonFlags[i]) != 0;
    if (shown) {
      x -= kButton;
      m_buttons[i].MoveWindow(x, 1, kButton, kButton);
    }
    m_buttons[i].ShowWindow(shown ? SW_SHOW : SW_HIDE);
  }
  // Keeps the list's height from going negative in a box lower than the caption strip.
  const int height = r.Height() > kCaption ? r.Height() - kCaption : 0;
  m_list.MoveWindow(0, kCaption, r.Width(), height);
  CRect inner;
  m_list.GetClientRect(&inner);
  m_list.SetColumnWidth(0, inner.Width());
  // An open editor's browse button has to follow the new width.
  if (m_editing >= 0) PlaceBrowseButton(m_editing);
}

void CVSListBox::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Layout();
}

int CVSListBox::GetCount() const { return m_ready ? m_list.GetItemCount() : 0; }

int CVSListBox::AddItem(const CString& text, DWORD_PTR data, int index) {
  if (!m_ready) return -1;
  // A negative or too large index means append.
  if (index < 0 || index > GetCount()) index = GetCount();
  const int at = m_list.InsertItem(index, text);
  if (at >= 0) {
    m_list.SetItemData(at, data);
    OnAfterAddItem(at);
  }
  return at;
}

BOOL CVSListBox::RemoveItem(int index) {
  if (index < 0 || index >= GetCount()) return FALSE;
  return m_list.DeleteItem(index);
}

CString CVSListBox::GetItemText(int index) const {
  if (index < 0 || index >= GetCount()) return CString();
  return m_list.GetItemText(index, 0);
}

void CVSListBox::SetItemText(int index, const CString& text) {
  if (index >= 0 && index < GetCount()) m_list.SetItemText(index, 0, text);
}

DWORD_PTR CVSListBox::GetItemData(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_list.GetItemData(index);
}

int CVSListBox::GetSelItem() const {
  // During OnBrowse the entry that was edited wins, even if it no longer exists; next comes the
  // entry being edited, then the list's selection.
  if (m_browsing >= 0) return m_browsing;
  if (m_editing >= 0) return m_editing;
  return m_ready ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

BOOL CVSListBox::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return FALSE;
  m_list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(index, FALSE);
  return TRUE;
}

HWND CVSListBox::GetEditWindow() const {
  if (!m_ready) return nullptr;
  return reinterpret_cast<HWND>(m_list.SendMessage(LVM_GETEDITCONTROL));
}

BOOL CVSListBox::EditItem(int index) {
  if (index < 0 || index >= GetCount()) return FALSE;
  SelectItem(index);
  // Taking the focus can end an editor still open, and EndEditing resets m_editing, so the new
  // index is stored only afterwards.
  m_list.SetFocus();
  m_editing = index;
  if (!m_list.SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(index))) {
    m_editing = -1;
    return FALSE;
  }
  PlaceBrowseButton(index);
  return TRUE;
}

void CVSListBox::PlaceBrowseButton(int index) {
  HWND edit = GetEditWindow();
  if (!m_browse || !edit) {
    m_browseButton.ShowWindow(SW_HIDE);
    return;
  }
  CRect row;
  m_list.GetItemRect(index, &row, LVIR_BOUNDS);
  CRect inner;
  m_list.GetClientRect(&inner);
  // The editor leaves room at the row's right end for the button.
  RECT e{};
  ::GetWindowRect(edit, &e);
  ::MapWindowPoints(nullptr, m_list.GetSafeHwnd(), reinterpret_cast<POINT*>(&e), 2);
  // With an inner width of 248 the button starts at 228, and an editor reaching further is cut
  // back to that edge, never below zero width.
  const int right = inner.right - kButton;
  if (e.right > right) ::MoveWindow(edit, e.left, e.top, right - e.left > 0 ? right - e.left : 0, e.bottom - e.top, TRUE);
  // The row is measured in the list's coordinates, but the button is a child of the box, so the
  // point is converted.
  POINT at{right, row.top};
  ::MapWindowPoints(m_list.GetSafeHwnd(), m_hWnd, &at, 1);
  const int height = e.bottom - e.top > 0 ? static_cast<int>(e.bottom - e.top) : row.Height();
  ::SetWindowPos(m_browseButton.GetSafeHwnd(), HWND_TOP, at.x, at.y, kButton, height, SWP_SHOWWINDOW);
}

void CVSListBox::CreateNewItem() {
  const int at = AddItem("");
  if (at < 0) return;
  // Set before editing starts, so that EndEditing can tell a fresh entry from an existing one.
  m_newItem = at;
  if (!EditItem(at)) {
    RemoveItem(at);
    m_newItem = -1;
  }
}

void CVSListBox::MoveItem(int index, int by) {
  const int to = index + by;
  if (index < 0 || to < 0 || to >= GetCount()) return;
  const CString text = GetItemText(index);
  const DWORD_PTR data = GetItemData(index);
  m_list.DeleteItem(index);
  // The target index holds in both directions because the entry is already out of the list: moving
  // index 2 of one, two, three up deletes "three" and inserts it at 1. AddItem is bypassed, so its
  // hook does not run for a move.
  m_list.InsertItem(to, text);
  m_list.SetItemData(to, data);
  SelectItem(to);
  if (by < 0) OnAfterMoveItemUp(to);
  else OnAfterMoveItemDown(to);
}

// The editor ended: a new entry still empty is removed; otherwise the text is taken (text null:
// cancelled, the entry keeps its text).
void CVSListBox::EndEditing(int index, const char* text) {
  // Compared before m_newItem is reset below.
  const bool wasNew = index == m_newItem;
  m_editing = -1;
  m_newItem = -1;
  // Pressing the browse button takes the focus and so ends the editor before the click arrives.
  m_browseFor = index;
  m_browseButton.ShowWindow(SW_HIDE);
  if (index < 0 || index >= GetCount()) return;
  // For a cancelled edit the stored text decides, so a new entry abandoned with Escape is removed
  // too, while an existing one with text stays.
  const bool empty = text ? text[0] == 0 : GetItemText(index).IsEmpty();
  if (wasNew && empty) {
    m_list.DeleteItem(index);
    return;
  }
  if (text) OnAfterRenameItem(index);
}

BOOL CVSListBox::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->hwndFrom == m_list.GetSafeHwnd()) {
    if (header->code == LVN_BEGINLABELEDIT) {
      *pResult = 0;
      return TRUE;
    }
    if (header->code == LVN_ENDLABELEDIT) {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
      const int index = info->item.iItem;
      const bool wasNew = index == m_newItem;
      // Clearing an existing entry is accepted; only a new entry left empty is not written.
      const bool keep = info->item.pszText && !(wasNew && info->item.pszText[0] == 0);
      // The list sets the text itself on a nonzero answer; set it first so the hooks see it.
      if (keep) SetItemText(index, info->item.pszText);
      EndEditing(index, info->item.pszText);
      *pResult = 0;
      return TRUE;
    }
    if (header->code == NM_DBLCLK) {
      auto* act = reinterpret_cast<NMITEMACTIVATE*>(lParam);
      if (act->iItem >= 0) EditItem(act->iItem);
      *pResult = 0;
      return TRUE;
    }
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CVSListBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // BN_CLICKED is 0, the same high word a menu command carries, so the control handle in lParam
  // tells the two apart.
  if (HIWORD(wParam) == BN_CLICKED && lParam) {
    const int sel = GetSelItem();
    switch (id) {
      case AFX_VSLISTBOX_ID_NEW: CreateNewItem(); return TRUE;
      case AFX_VSLISTBOX_ID_DELETE:
        if (sel >= 0 && OnBeforeRemoveItem(sel)) {
          RemoveItem(sel);
          // The follower moves into the gap and is selected; after removing index 2 of three there
          // is none, so index 1 is taken. In an emptied list SelectItem refuses -1.
          SelectItem(sel < GetCount() ? sel : GetCount() - 1);
        }
        return TRUE;
      case AFX_VSLISTBOX_ID_UP: MoveItem(sel, -1); return TRUE;
      case AFX_VSLISTBOX_ID_DOWN: MoveItem(sel, 1); return TRUE;
      case AFX_VSLISTBOX_ID_BROWSE: {
        // The editor ends first (a new empty entry goes away); the hook learns which entry it was.
        int index = m_editing >= 0 ? m_editing : m_browseFor;
        if (HWND edit = GetEditWindow()) ui::finish_label_edit(edit, false);
        m_browseButton.ShowWindow(SW_HIDE);
        m_browseFor = -1;
        if (index < 0) index = sel;
        // Set only around the hook, so GetSelItem names this entry there; the index can equal the
        // count if the entry was removed.
        m_browsing = index;
        OnBrowse();
        m_browsing = -1;
        return TRUE;
      }
      default: break;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}
