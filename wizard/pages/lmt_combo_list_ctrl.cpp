// The combo list: cell hit tests, editor rectangles, the module's in-place combo and edit, and the
// end of an edit reported to the parent.
#include "wizard/pages/lmt_combo_list_ctrl.h"

#include <algorithm>

#include "platform/shm/clipboard.h"
#include "platform/ui/scrollbar.h"
#include "wizard/pages/list_cells.h"
#include "wizard/pages/sv_list_ctrl.h"

namespace {

// One combo and one edit serve all the lists of this class. They are built on first use and
// deleted when any of these lists is destroyed, so no pointer to them may be kept beyond that.
C_LMTInPlaceCombo* g_pCombo = nullptr;
C_LMTInPlaceEdit* g_pEdit = nullptr;

// Imitates the list view's own end-of-edit notification, but sends it to the list itself, with the
// list as sender, so that C_LMTComboListCtrl::OnNotify recognises it.
void SendEndEdit(CWnd* editor, CWnd* list, int row, int column, const std::string& text) {
  if (!list || !::IsWindow(list->m_hWnd)) return;
  NMLVDISPINFO info{};
  info.hdr.hwndFrom = list->m_hWnd;
  info.hdr.idFrom = static_cast<UINT_PTR>(editor->GetDlgCtrlID());
  info.hdr.code = LVN_ENDLABELEDIT;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = row;
  info.item.iSubItem = column;
  // The structure wants a writable pointer. The copy lives until SendMessage returns, so receivers
  // must not keep pszText.
  std::string copy = text;
  info.item.pszText = copy.data();
  info.item.cchTextMax = static_cast<int>(copy.size());
  list->SendMessage(WM_NOTIFY, static_cast<WPARAM>(editor->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
}

using listcells::ColumnCount;
using listcells::Contains;
using listcells::SetMember;

}  // namespace

C_LMTInPlaceCombo* GetInPlaceCombo() {
  if (!g_pCombo) g_pCombo = new C_LMTInPlaceCombo;
  return g_pCombo;
}

C_LMTInPlaceEdit* GetInPlaceEdit() {
  if (!g_pEdit) g_pEdit = new C_LMTInPlaceEdit;
  return g_pEdit;
}

// ---- combo ---------------------------------------------------------------------------------------

BOOL C_LMTInPlaceCombo::Open(DWORD style, const RECT& rect, CWnd* parent, UINT id, int row, int column,
                             const std::vector<std::string>& choices, const char* text, int selection) {
  // These members are set before Create because OnCreated reads the choices and the list from
  // them.
  m_nRow = row;
  m_nColumn = column;
  m_bCancel = 0;
  m_choices = choices;
  m_pList = parent;
  m_strInitial.clear();
  // A valid selection decides the text restored on cancel; otherwise, as with -1, the passed text
  // does.
  if (selection >= 0 && selection < static_cast<int>(choices.size())) m_strInitial = choices[static_cast<size_t>(selection)];
  else m_strInitial = text ? text : "";
  if (!m_hWnd || !::IsWindow(m_hWnd)) {
    if (!Create(style, rect, parent, id)) return FALSE;
    OnCreated();
  }
  // Must follow OnCreated, which fills the items; -1 leaves nothing selected.
  SetCurSel(selection);
  return TRUE;
}

void C_LMTInPlaceCombo::OnCreated() {
  if (m_pList) SendMessage(WM_SETFONT, m_pList->SendMessage(WM_GETFONT), FALSE);
  // The editor needs the focus, since losing it is what ends the edit.
  SetFocus();
  ResetContent();
  for (const std::string& c : m_choices) AddString(c.c_str());
}

void C_LMTInPlaceCombo::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE) {
    // The flag has to be set before the focus moves: SetFocus runs OnKillFocus at once, and that
    // reads it. Return moves the focus without the flag and so commits.
    m_bCancel = 1;
    if (m_pList) m_pList->SetFocus();
    return;
  }
  if (nChar == VK_RETURN) {
    if (m_pList) m_pList->SetFocus();
    return;
  }
  CComboBox::OnChar(nChar, nRepCnt, nFlags);
}

BOOL C_LMTInPlaceCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Closing the drop-down ends the edit, by giving the focus back to the list.
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP) {
    if (m_pList) m_pList->SetFocus();
    return TRUE;
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

void C_LMTInPlaceCombo::OnKillFocus(CWnd* pNewWnd) {
  CComboBox::OnKillFocus(pNewWnd);
  CString text;
  GetWindowText(text);
  // A cancel is reported too, with the initial text, so the list writes the old value back and the
  // parent still hears of it.
  SendEndEdit(this, m_pList, m_nRow, m_nColumn, m_bCancel ? m_strInitial : std::string(static_cast<const char*>(text)));
  // The close is posted, not done here, so that the window is not destroyed inside its own focus
  // handler.
  PostMessage(WM_CLOSE);
}

// ---- edit ----------------------------------------------------------------------------------------

BOOL C_LMTInPlaceEdit::Open(DWORD style, const RECT& rect, CWnd* parent, UINT id, int row, int column,
                            const char* allowed, const char* text) {
  m_nRow = row;
  m_nColumn = column;
  // A null or empty set of allowed characters switches off filtering, both for typing and for
  // pasting.
  m_strAllowed = allowed ? allowed : "";
  m_strInitial = text ? text : "";
  m_bCancel = 0;
  m_pList = parent;
  if (!m_hWnd || !::IsWindow(m_hWnd)) {
    if (!Create(style | WS_CHILD, rect, parent, id)) return FALSE;
    OnCreated();
  }
  return TRUE;
}

void C_LMTInPlaceEdit::OnCreated() {
  if (m_pList) SendMessage(WM_SETFONT, m_pList->SendMessage(WM_GETFONT), FALSE);
  ShowWindow(SW_SHOW);
  SetWindowText(m_strInitial.c_str());
  // Selects the whole text, so the first key typed replaces it.
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
  SetFocus();
}

void C_LMTInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const bool control = nChar == 3 || nChar == VK_BACK || nChar == 22 || nChar == 24;  // Ctrl+C, Backspace, Ctrl+V, Ctrl+X
  // With "0123456789" allowed, "7" passes while "a" beeps and is dropped. The comparison is
  // case-sensitive.
  if (!m_strAllowed.empty() && !control && m_strAllowed.find(static_cast<char>(nChar)) == std::string::npos) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT C_LMTInPlaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Pasted text does not pass through OnChar, so it is checked here as a whole: with digits
  // allowed, pasting "12a" inserts nothing rather than "12". An unreadable clipboard also drops
  // the paste.
  if (message == WM_PASTE && !m_strAllowed.empty()) {
    std::string text;
    if (!sys::GetClipboardText(&text)) return 0;
    for (char c : text)
      if (m_strAllowed.find(c) == std::string::npos) return 0;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

void C_LMTInPlaceEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  CString text;
  GetWindowText(text);
  SendEndEdit(this, m_pList, m_nRow, m_nColumn, m_bCancel ? m_strInitial : std::string(static_cast<const char*>(text)));
  PostMessage(WM_CLOSE);
}

// ---- list ----------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C_LMTComboListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT_EX(LVN_ENDLABELEDIT, OnEndLabelEdit)
  ON_NOTIFY_REFLECT_EX(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
END_MESSAGE_MAP()

C_LMTComboListCtrl::~C_LMTComboListCtrl() {
  // Destroying any list ends both module editors.
  for (CWnd* editor : {static_cast<CWnd*>(g_pCombo), static_cast<CWnd*>(g_pEdit)})
    if (editor && editor->m_hWnd && ::IsWindow(editor->m_hWnd)) editor->DestroyWindow();
  // The windows are destroyed before their objects go. Null pointers then let the getters build
  // new editors for lists that remain.
  delete g_pCombo;
  delete g_pEdit;
  g_pCombo = nullptr;
  g_pEdit = nullptr;
}

void C_LMTComboListCtrl::SetComboColumn(int column, BOOL flag) { SetMember(m_comboColumns, column, flag); }
void C_LMTComboListCtrl::SetReadOnlyColumn(int column, BOOL flag) { SetMember(m_readOnlyColumns, column, flag); }
BOOL C_LMTComboListCtrl::IsComboColumn(int column) const { return Contains(m_comboColumns, column); }
BOOL C_LMTComboListCtrl::IsReadOnlyColumn(int column) const { return Contains(m_readOnlyColumns, column); }

// The style is used when a combo window is created, so a change does not affect one already open.
void C_LMTComboListCtrl::SetComboScrollBar(BOOL flag) {
  if (flag) m_dwComboStyle |= WS_VSCROLL;
  else m_dwComboStyle &= ~static_cast<DWORD>(WS_VSCROLL);
}

bool C_LMTComboListCtrl::HitTestCell(POINT point, int* row, int* column) const {
  return listcells::HitTestCell(*const_cast<C_LMTComboListCtrl*>(this), point, row, column);
}

int C_LMTComboListCtrl::ScrollColumnIntoView(int column, int x) {
  return listcells::ScrollColumnIntoView(*this, column, x);
}

// The order here is column, row, while the helper takes row, column. The call may also scroll the
// list sideways.
void C_LMTComboListCtrl::GetCellEditRect(int column, int row, CRect* rect) {
  listcells::CellEditRect(*this, row, column, rect);
}

C_LMTInPlaceCombo* C_LMTComboListCtrl::OpenInPlaceCombo(int row, int column, const std::vector<std::string>& choices,
                                                        const char* text) {
  if (!EnsureVisible(row, TRUE)) return nullptr;
  if (column < 0 || column >= ColumnCount(m_hWnd) || GetColumnWidth(column) < 10) return nullptr;
  CRect r;
  GetCellEditRect(column, row, &r);
  const int height = r.Height();
  const int n = static_cast<int>(choices.size());
  // A drop-down combo's creation height includes its list, so the cell is extended downwards: with
  // 16 pixel rows and 20 choices, by 11 * 16 = 176 pixels.
  r.bottom += height * (n < 10 ? n + 10 : 11);
  C_LMTInPlaceCombo* combo = GetInPlaceCombo();
  if (!combo->Open(m_dwComboStyle, r, this, 0, row, column, choices, text, -1)) return nullptr;
  return combo;
}

C_LMTInPlaceEdit* C_LMTComboListCtrl::OpenInPlaceEdit(int row, int column, const char* text) {
  CRect r;
  GetCellEditRect(column, row, &r);
  C_LMTInPlaceEdit* edit = GetInPlaceEdit();
  if (!edit->Open(m_dwEditStyle, r, this, 0, row, column, m_strAllowed.c_str(), text)) return nullptr;
  return edit;
}

void C_LMTComboListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  int row = -1, column = -1;
  // A click outside the cells ends here, before the base class can change the selection.
  if (!HitTestCell(point, &row, &column)) return;
  CListCtrl::OnLButtonDown(nFlags, point);
  // Clicks with Shift or Ctrl extend the selection and must not open an editor. The focus test
  // below relies on the base call having already moved the focus to the clicked row.
  if ((nFlags & (MK_SHIFT | MK_CONTROL)) || ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0) return;
  const CString text = GetItemText(row, column);
  if (row >= GetItemCount() || !(GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) || !(GetStyle() & LVS_EDITLABELS)) return;
  // The combo test comes first, so a column in both sets still opens a combo. The parent fills the
  // choices during SendMessage, before the combo is opened.
  if (IsComboColumn(column)) {
    std::vector<std::string> choices;
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMBOLIST_GET_CHOICES, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&choices));
    if (C_LMTInPlaceCombo* combo = OpenInPlaceCombo(row, column, choices, text)) {
      // Selects the first choice that begins with the cell's text, so an empty cell selects the
      // first one. The text restored on cancel remains the cell's own.
      for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].rfind(static_cast<const char*>(text), 0) == 0) {
          combo->SetCurSel(static_cast<int>(i));
          break;
        }
    }
  } else if (!IsReadOnlyColumn(column)) {
    OpenInPlaceEdit(row, column, text);
  }
}

BOOL C_LMTComboListCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  // A null text changes nothing in the list, yet the parent is told either way. The cell is
  // written first, so the parent already finds the new value there.
  if (info->item.pszText) SetItemText(info->item.iItem, info->item.iSubItem, info->item.pszText);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMBOLIST_CELL_EDITED, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(info));
  *pResult = 0;
  return TRUE;
}

// Catches what SendEndEdit sends straight to the list, which does not arrive by reflection through
// the parent. Other senders, such as the header, go on to the base class.
BOOL C_LMTComboListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  if (nm && nm->hwndFrom == m_hWnd && nm->code == LVN_ENDLABELEDIT) {
    LRESULT ignored = 0;
    return OnEndLabelEdit(nm, pResult ? pResult : &ignored);
  }
  return CListCtrl::OnNotify(wParam, lParam, pResult);
}

// A result of 1 makes the list view refuse its own label edit.
BOOL C_LMTComboListCtrl::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  *pResult = IsReadOnlyColumn(info->item.iSubItem) ? 1 : 0;
  return TRUE;
}

void C_LMTComboListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Taking the focus first ends an open editor before the cells move away beneath it. OnVScroll
  // does the same.
  if (::GetFocus() != m_hWnd) SetFocus();
  CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}

void C_LMTComboListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (::GetFocus() != m_hWnd) SetFocus();
  CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

void C_LMTComboListCtrl::OnPaint() {
  // Runs at every paint, so the call has to bear repetition for the same list.
  HookListHeader(m_hWnd);
  CListCtrl::OnPaint();
}
