// The enhanced list: the process's in-place combo and edit, opened by clicks, reporting to the parent.
#include "wizard/pages/sv_enh_list_ctrl.h"

#include <algorithm>

#include "platform/ui/scrollbar.h"
#include "wizard/pages/list_cells.h"
#include "wizard/pages/sv_list_ctrl.h"

namespace {

constexpr UINT kNumpadPlus = 0x6B;  // VK_ADD
// One combo and one edit serve the whole process, so at most one of each is open at a time,
// whichever list asks. The objects are kept between uses; only their windows come and go.
C_SvInPlaceCombo* g_pEnhCombo = nullptr;
C_SvInPlaceEdit* g_pEnhEdit = nullptr;
// The list whose destructor destroys both editors. Creating the combo sets it; creating the edit
// sets it only when there is no owner yet.
C_SvEnhListCtrl* g_pEditorsOwner = nullptr;

using listcells::ColumnCount;
using listcells::Contains;
using listcells::SetMember;

// Enter and Escape key-downs go to the editor at once.
BOOL DispatchNow(MSG* pMsg) {
  ::TranslateMessage(pMsg);
  ::DispatchMessage(pMsg);
  // TRUE marks the message as handled, so the message loop does not dispatch it again and the
  // dialog does not treat it as OK or Cancel.
  return TRUE;
}

}  // namespace

// ---- combo ---------------------------------------------------------------------------------------

void C_SvInPlaceCombo::Prepare(C_SvEnhListCtrl* list, int row, int column, const std::vector<std::string>& choices,
                               const std::string& text) {
  // Only stores the cell and its data; Make needs them, as it uses the list as parent window. An
  // empty cell text falls back to what was last chosen in this cell.
  m_pList = list;
  m_nRow = row;
  m_nColumn = column;
  m_choices = choices;
  m_strText = text.empty() ? list->RememberedText(row, column) : text;
}

bool C_SvInPlaceCombo::Make(DWORD style, const RECT& rect) {
  // A window that is still open keeps its place and its items; only the selection below is set
  // again.
  if (!m_hWnd || !::IsWindow(m_hWnd)) {
    if (!Create(style, rect, m_pList, 0)) return false;
    SendMessage(WM_SETFONT, m_pList->SendMessage(WM_GETFONT), FALSE);
    SetFocus();
    ResetContent();
    for (const std::string& c : m_choices) AddString(c.c_str());
  }
  int selected = 0;
  // The first choice that begins with the text is selected. With "Off", "On" and "Once", the text
  // "On" gives index 1; a text that matches nothing gives -1, which clears the selection. An empty
  // text takes the first choice, index 0.
  if (!m_strText.empty()) {
    selected = -1;
    for (size_t i = 0; i < m_choices.size() && selected < 0; ++i)
      if (m_choices[i].rfind(m_strText, 0) == 0) selected = static_cast<int>(i);
  } else if (!m_choices.empty()) {
    m_strText = m_choices.front();
  }
  SetCurSel(selected);
  return true;
}

BOOL C_SvInPlaceCombo::PreTranslateMessage(MSG* pMsg) {
  // Dispatching the key here also translates it, so a WM_CHAR follows and OnChar ends the editing.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return DispatchNow(pMsg);
  return CComboBox::PreTranslateMessage(pMsg);
}

void C_SvInPlaceCombo::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
    // Moving the focus to the list is how editing ends: OnKillFocus then stores the text and
    // closes the window. Enter and Escape take the same path.
    m_pList->SetFocus();
    return;
  }
  CComboBox::OnChar(nChar, nRepCnt, nFlags);
}

BOOL C_SvInPlaceCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Closing the drop-down list also ends the editing. The notification reaches the combo by
  // reflection, and TRUE keeps it from being handled further.
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP) {
    m_pList->SetFocus();
    return TRUE;
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

void C_SvInPlaceCombo::OnKillFocus(CWnd* pNewWnd) {
  CComboBox::OnKillFocus(pNewWnd);
  CString window;
  GetWindowText(window);
  const std::string text = static_cast<const char*>(window);
  // The cell takes the text before the parent is told, so the parent already finds it in the list.
  // The parent gets a copy, and changes it makes to that copy do not come back to the cell.
  m_pList->SetItemText(m_nRow, m_nColumn, text.c_str());
  int cell[2] = {m_nRow, m_nColumn};
  std::string copy = text;
  if (CWnd* parent = m_pList->GetParent())
    parent->SendMessage(WM_ENHLIST_CELL_EDITED, reinterpret_cast<WPARAM>(cell), reinterpret_cast<LPARAM>(&copy));
  m_pList->Remember(m_nRow, m_nColumn, text);
  // The window is closed by a posted message, not destroyed inside its own focus handler. The C++
  // object stays for the next Prepare and Make.
  PostMessage(WM_CLOSE);
}

// ---- edit ----------------------------------------------------------------------------------------

void C_SvInPlaceEdit::Prepare(C_SvEnhListCtrl* list, int row, int column, const std::string& text) {
  m_pList = list;
  m_nRow = row;
  m_nColumn = column;
  m_strInitial = text;
}

bool C_SvInPlaceEdit::Make(DWORD style, const RECT& rect) {
  // An edit that is still open is left as it is, with its text and place; the text given to
  // Prepare is used only for a new window.
  if (m_hWnd && ::IsWindow(m_hWnd)) return true;
  if (!Create(style | WS_CHILD, rect, m_pList, 0)) return false;
  SendMessage(WM_SETFONT, m_pList->SendMessage(WM_GETFONT), FALSE);
  ShowWindow(SW_SHOW);
  SetWindowText(m_strInitial.c_str());
  // The whole text is selected, so typing replaces it.
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
  SetFocus();
  return true;
}

BOOL C_SvInPlaceEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    // The key goes no further: the focus change alone makes OnKillFocus store the text, for Escape
    // as for Enter.
    m_pList->SetFocus();
    return TRUE;
  }
  return CEdit::PreTranslateMessage(pMsg);
}

void C_SvInPlaceEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  CString window;
  GetWindowText(window);
  std::string text = static_cast<const char*>(window);
  int cell[2] = {m_nRow, m_nColumn};
  // Here the parent is told before the cell is written, the reverse of the combo. It gets a
  // pointer to the text itself, so it can correct the text, and SetItemText then shows the
  // corrected version. SendMessage returns only after the parent is done, so pointers to locals
  // are valid.
  if (CWnd* parent = m_pList->GetParent())
    parent->SendMessage(WM_ENHLIST_CELL_EDITED, reinterpret_cast<WPARAM>(cell), reinterpret_cast<LPARAM>(&text));
  m_pList->SetItemText(m_nRow, m_nColumn, text.c_str());
  PostMessage(WM_CLOSE);
}

// ---- list ----------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C_SvEnhListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT_EX(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
  ON_NOTIFY_REFLECT_EX(LVN_ENDLABELEDIT, OnEndLabelEdit)
END_MESSAGE_MAP()

C_SvEnhListCtrl::~C_SvEnhListCtrl() {
  // Only the owner takes the shared editors down. Their windows are destroyed before the objects,
  // and the globals are reset so that a later list can create new ones.
  if (g_pEditorsOwner == this) {
    for (CWnd* editor : {static_cast<CWnd*>(g_pEnhCombo), static_cast<CWnd*>(g_pEnhEdit)})
      if (editor && editor->m_hWnd && ::IsWindow(editor->m_hWnd)) editor->DestroyWindow();
    delete g_pEnhCombo;
    delete g_pEnhEdit;
    g_pEnhCombo = nullptr;
    g_pEnhEdit = nullptr;
    g_pEditorsOwner = nullptr;
  }
  for (auto& kv : m_remembered) kv.second->Release();
  m_remembered.clear();
}

// Null until a combo was first opened and again after the owner is gone. A pointer that is not
// null does not mean that a window is open.
C_SvInPlaceCombo* C_SvEnhListCtrl::InPlaceCombo() { return g_pEnhCombo; }
C_SvInPlaceEdit* C_SvEnhListCtrl::InPlaceEdit() { return g_pEnhEdit; }

void C_SvEnhListCtrl::SetComboColumn(int column, BOOL flag) { SetMember(m_comboColumns, column, flag); }
void C_SvEnhListCtrl::SetReadOnlyColumn(int column, BOOL flag) { SetMember(m_readOnlyColumns, column, flag); }
BOOL C_SvEnhListCtrl::IsComboColumn(int column) const { return Contains(m_comboColumns, column); }
BOOL C_SvEnhListCtrl::IsReadOnlyColumn(int column) const { return Contains(m_readOnlyColumns, column); }

// The style is read when a combo window is created, so a window already open does not change.
void C_SvEnhListCtrl::SetComboScrollBar(BOOL flag) {
  if (flag) m_dwComboStyle |= WS_VSCROLL;
  else m_dwComboStyle &= ~static_cast<DWORD>(WS_VSCROLL);
}

std::string C_SvEnhListCtrl::RememberedText(int row, int column) const {
  auto it = m_remembered.find(Key(row, column));
  if (it == m_remembered.end()) return std::string();
  // A slot can hold another kind of releasable object; it then counts as no remembered text.
  auto* text = dynamic_cast<C_StringRel*>(it->second);
  return text ? text->m_text : std::string();
}

void C_SvEnhListCtrl::Remember(int row, int column, const std::string& text) {
  // For a new cell the map creates a null slot. The cast of null fails, nothing is released and a
  // new string object is stored. An existing string object is reused, and an object of another
  // kind is released before it is replaced.
  I_Releaseable*& slot = m_remembered[Key(row, column)];
  if (auto* existing = dynamic_cast<C_StringRel*>(slot)) {
    existing->m_text = text;
    return;
  }
  if (slot) slot->Release();
  slot = new C_StringRel(text);
}

bool C_SvEnhListCtrl::HitTestCell(POINT point, int* row, int* column) const {
  return listcells::HitTestCell(*const_cast<C_SvEnhListCtrl*>(this), point, row, column);
}

void C_SvEnhListCtrl::GetCellEditRect(int row, int column, CRect* rect) {
  listcells::CellEditRect(*this, row, column, rect);
}

C_SvInPlaceCombo* C_SvEnhListCtrl::OpenInPlaceCombo(int row, int column, const std::vector<std::string>& choices,
                                                    const std::string& text) {
  // The row is scrolled into view before its rectangle is measured, since scrolling moves it. A
  // row that cannot be shown opens nothing.
  if (!EnsureVisible(row, TRUE)) return nullptr;
  // A column narrower than 10 pixels gets no combo.
  if (column < 0 || column >= ColumnCount(m_hWnd) || GetColumnWidth(column) < 10) return nullptr;
  CRect r;
  GetCellEditRect(row, column, &r);
  const int n = static_cast<int>(choices.size());
  // The height given to a combo at creation includes its drop-down list, so the cell rectangle is
  // extended downwards. With 12 choices and a cell 18 pixels high, 11 times 18, or 198 pixels, are
  // added.
  r.bottom += r.Height() * (n < 10 ? n + 10 : 11);
  if (!g_pEnhCombo) {
    g_pEnhCombo = new C_SvInPlaceCombo;
    g_pEditorsOwner = this;
  }
  g_pEnhCombo->Prepare(this, row, column, choices, text);
  return g_pEnhCombo->Make(m_dwComboStyle, r) ? g_pEnhCombo : nullptr;
}

C_SvInPlaceEdit* C_SvEnhListCtrl::OpenInPlaceEdit(int row, int column, const std::string& text) {
  CRect r;
  GetCellEditRect(row, column, &r);
  if (!g_pEnhEdit) {
    g_pEnhEdit = new C_SvInPlaceEdit;
    if (!g_pEditorsOwner) g_pEditorsOwner = this;
  }
  g_pEnhEdit->Prepare(this, row, column, text);
  return g_pEnhEdit->Make(m_dwEditStyle, r) ? g_pEnhEdit : nullptr;
}

// The result says whether the point was on a cell, not whether an editor opened: it is also true
// when a check below stops the opening.
bool C_SvEnhListCtrl::OpenAt(UINT nFlags, CPoint point, bool edit) {
  int row = -1, column = -1;
  if (!HitTestCell(point, &row, &column)) return false;
  // A negative key state means that the key is down. Clicks with Shift or Control are left to the
  // list's own selection.
  if ((nFlags & (MK_SHIFT | MK_CONTROL)) || ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0) return true;
  // Only the focused row of a list with LVS_EDITLABELS is edited. This is why the mouse handlers
  // call the base class first: it moves the focus to the clicked row.
  if (row >= GetItemCount() || !(GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) || !(GetStyle() & LVS_EDITLABELS))
    return true;
  const std::string text = static_cast<const char*>(GetItemText(row, column));
  // A single click opens combo columns and a double click opens the plain edit. The read-only flag
  // is checked for the edit alone.
  if (!edit && IsComboColumn(column)) {
    std::vector<std::string> choices;
    int cell[2] = {row, column};
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_ENHLIST_GET_CHOICES, reinterpret_cast<WPARAM>(cell), reinterpret_cast<LPARAM>(&choices));
    OpenInPlaceCombo(row, column, choices, text);
  } else if (edit && !IsComboColumn(column) && !IsReadOnlyColumn(column)) {
    OpenInPlaceEdit(row, column, text);
  }
  return true;
}

void C_SvEnhListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  int row = -1, column = -1;
  // A click beside the cells is swallowed: no selection or focus change.
  if (!HitTestCell(point, &row, &column)) return;
  CListCtrl::OnLButtonDown(nFlags, point);
  OpenAt(nFlags, point, false);
}

void C_SvEnhListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  int row = -1, column = -1;
  // As with the single click, a double click beside the cells does not reach the base class.
  if (!HitTestCell(point, &row, &column)) return;
  CListCtrl::OnLButtonDblClk(nFlags, point);
  OpenAt(nFlags, point, true);
}

void C_SvEnhListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == kNumpadPlus && ::GetKeyState(VK_CONTROL) < 0) {
    // Each column gets the wider of its content and its header: 80 pixels of content under a
    // header that needs 55 gives 80. For the last column the header size is the width that fills
    // the rest of the list.
    for (int c = 0, n = ColumnCount(m_hWnd); c < n; ++c) {
      SetColumnWidth(c, LVSCW_AUTOSIZE);
      const int content = GetColumnWidth(c);
      SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
      SetColumnWidth(c, std::max(content, GetColumnWidth(c)));
    }
    // The base class is skipped because the list view handles this key itself and would fit the
    // columns to their content alone.
    return;
  }
  CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void C_SvEnhListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Taking the focus makes an open editor store its text and close, so it does not stay behind
  // over a cell that has scrolled away.
  if (::GetFocus() != m_hWnd) SetFocus();
  CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}

void C_SvEnhListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (::GetFocus() != m_hWnd) SetFocus();
  CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL C_SvEnhListCtrl::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  *pResult = IsReadOnlyColumn(info->item.iSubItem) ? 1 : 0;
  // A result of 1 cancels the label edit for a read-only column. TRUE ends the handling here, so
  // the parent does not get the notification.
  return TRUE;
}

BOOL C_SvEnhListCtrl::OnEndLabelEdit(NMHDR*, LRESULT* pResult) {
  *pResult = 0;  // the text of a native label edit is discarded
  return TRUE;
}

void C_SvEnhListCtrl::OnPaint() {
  HookListHeader(m_hWnd);
  CListCtrl::OnPaint();
}
