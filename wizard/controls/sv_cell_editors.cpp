// The in-cell text editor and drop-down list.
#include "wizard/controls/sv_cell_editors.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/gdi/gdi.h"

namespace {

// Sends the end-of-edit notice of an editor to the list's parent.
void SendEndEdit(CWnd* editor, int row, int column, const char* text, bool withData, LPARAM data) {
  // The notice is made to look like the list's own label edit, so the parent handles it as it
  // would a list view's LVN_ENDLABELEDIT.
  HWND list = ::GetParent(editor->m_hWnd);
  if (!list) return;
  NMLVDISPINFO info{};
  info.hdr.hwndFrom = list;
  // The header carries the editor's control id, while wParam of WM_NOTIFY carries the list's.
  info.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(editor->m_hWnd));
  info.hdr.code = LVN_ENDLABELEDIT;
  info.item.mask = LVIF_TEXT | (withData ? LVIF_PARAM : 0);
  info.item.iItem = row;
  info.item.iSubItem = column;
  // pszText wants a writable buffer; this copy lives until SendMessage returns, so a receiver that
  // keeps the text must copy it.
  std::string copy = text ? text : "";
  // Null text is the list view's sign for a cancelled edit; an emptied cell sends "" instead.
  info.item.pszText = text ? copy.data() : nullptr;
  info.item.cchTextMax = static_cast<int>(copy.size());
  info.item.lParam = data;
  ::SendMessage(::GetParent(list), WM_NOTIFY, static_cast<WPARAM>(::GetDlgCtrlID(list)), reinterpret_cast<LPARAM>(&info));
}

// Translated and dispatched at once, not given to the dialog.
BOOL DispatchNow(MSG* pMsg) {
  ::TranslateMessage(pMsg);
  ::DispatchMessage(pMsg);
  return TRUE;
}

// Leads from a drop list's window to its combo cell, because SeparatorListProc is a plain function
// without an object. The map is made on first use and never freed, so it outlasts static
// destruction.
std::map<HWND, CSvComboBoxCell*>& ListOwners() {
  static auto* owners = new std::map<HWND, CSvComboBoxCell*>;
  return *owners;
}

}  // namespace

// ---- text editor ---------------------------------------------------------------------------------

BOOL CSvEditCell::Create(DWORD style, const RECT& rect, CWnd* list, UINT id) {
  if (!CEdit::Create(style, rect, list, id)) return FALSE;
  HWND list_window = ::GetParent(m_hWnd);
  SendMessage(WM_SETFONT, ::SendMessage(list_window, WM_GETFONT, 0, 0), FALSE);
  // The text goes in before FitWidth, which measures what the window holds.
  SetWindowText(m_strInitial.c_str());
  FitWidth();
  // From here on, losing the focus ends the edit.
  SetFocus();
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
  return TRUE;
}

UINT CSvEditCell::OnGetDlgCode() { return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }

// Enter, Escape, Delete and any key pressed with Ctrl skip the dialog's own key handling.
// Translating them here is what produces the WM_CHAR that OnChar acts on. A negative GetKeyState
// means the key is down.
BOOL CSvEditCell::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN &&
      (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_DELETE || ::GetKeyState(VK_CONTROL) < 0))
    return DispatchNow(pMsg);
  return CEdit::PreTranslateMessage(pMsg);
}

void CSvEditCell::FitWidth() {
  CString text;
  GetWindowText(text);
  HWND list = ::GetParent(m_hWnd);
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = nullptr;
  if (HFONT font = reinterpret_cast<HFONT>(::SendMessage(list, WM_GETFONT, 0, 0))) old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  // Five pixels are spare beyond the text. A 175 pixel text wants 180: an editor at left 100 and
  // 80 wide in a list 250 wide is cut at 250 and becomes 150 wide.
  const int wanted = size.cx + 5;
  CRect r;
  GetWindowRect(&r);
  ::MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&r), 2);
  if (wanted <= r.Width()) return;  // never shrinks
  RECT client{};
  ::GetClientRect(list, &client);
  const int right = std::min<int>(r.left + wanted, client.right);
  MoveWindow(r.left, r.top, right - r.left, r.Height(), TRUE);
}

void CSvEditCell::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  HWND list = ::GetParent(m_hWnd);
  if (nChar == VK_ESCAPE) {
    // Must be set before the focus moves, since OnKillFocus runs inside SetFocus and reads it.
    m_bCancelled = 1;
    ::SetFocus(list);
    // SetFocus has already run OnKillFocus, which destroys the window and deletes this object, so
    // no member may be touched after it.
    return;
  }
  if (nChar == VK_RETURN) {
    ::SetFocus(list);
    return;
  }
  // Letters, digits, underscore, dot and Backspace pass. The test against 128 comes first so that
  // isalnum gets only values it accepts.
  const bool allowed = (nChar < 128 && std::isalnum(static_cast<int>(nChar))) || nChar == '_' || nChar == '.' ||
                       nChar == VK_BACK;
  if (!allowed) {
    MessageBeep(MB_ICONHAND);
    return;
  }
  // The base class inserts the character first, so FitWidth measures the new text.
  CEdit::OnChar(nChar, nRepCnt, nFlags);
  FitWidth();
}

void CSvEditCell::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  CString text;
  GetWindowText(text);
  // Sent while the window still exists, because the list and the control id are read from it.
  SendEndEdit(this, m_nRow, m_nColumn, m_bCancelled ? nullptr : static_cast<const char*>(text), false, 0);
  // Ends in PostNcDestroy, which deletes this object; it has to stay the last statement.
  DestroyWindow();
}

// ---- drop-down list ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSvComboBoxCell, CComboBox)
  ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnDropDown)
  ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, OnCloseUp)
END_MESSAGE_MAP()

uint64_t CSvComboBoxCell::ValueOf(int index) const {
  // Mode 1 numbers the entries from 1: index 2 gives 3, and no selection (-1) wraps to 0.
  if (m_nValueMode == 1) return static_cast<uint64_t>(index) + 1;
  // Otherwise each entry is one bit: index 2 gives 4. An index outside 0 to 63 gives 0, as a wider
  // shift would be undefined.
  return index >= 0 && index < 64 ? uint64_t{1} << index : 0;
}

BOOL CSvComboBoxCell::Create(DWORD style, const RECT& rect, CWnd* list, UINT id) {
  if (!CComboBox::Create(style, rect, list, id)) return FALSE;
  SendMessage(WM_SETFONT, ::SendMessage(list->m_hWnd, WM_GETFONT, 0, 0), FALSE);
  for (const std::string& choice : m_choices) {
    if (m_bSeparator && choice == "-") {
      // The entries are made 3 pixels taller once, at the first separator, to leave room for the
      // lines.
      if (m_separators.empty()) SetItemHeight(0, static_cast<UINT>(GetItemHeight(0) + 3));
      // Separators take no entry of their own, so they don't shift the values. For A, B, "-", C
      // the stored index is 1 (B), and C is entry 2.
      m_separators.push_back(GetCount() - 1);
      continue;
    }
    AddString(choice.c_str());
  }
  SetFocus();
  return TRUE;
}

BOOL CSvComboBoxCell::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return DispatchNow(pMsg);
  return CComboBox::PreTranslateMessage(pMsg);
}

void CSvComboBoxCell::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  HWND list = ::GetParent(m_hWnd);
  if (nChar == VK_ESCAPE) {
    m_bCancelled = 1;
    ::SetFocus(list);
    return;
  }
  if (nChar == VK_RETURN) {
    ::SetFocus(list);
    return;
  }
  CComboBox::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CSvComboBoxCell::OnDropDown() {
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = nullptr;
  if (HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) old = ::SelectObject(dc, font);
  int widest = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CString entry;
    GetLBText(i, entry);
    SIZE size{};
    ::GetTextExtentPoint32(dc, entry, entry.GetLength(), &size);
    widest = std::max<int>(widest, size.cx);
  }
  SIZE zero{};
  ::GetTextExtentPoint32(dc, "0", 1, &zero);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  CRect r;
  GetWindowRect(&r);
  // Room for the widest entry, a scroll bar and one digit, but never narrower than the cell. With
  // 120, 17 and 7 the list is 144 wide over a 100 pixel cell and 200 over a 200 pixel one.
  SetDroppedWidth(static_cast<UINT>(std::max<int>(widest + ::GetSystemMetrics(SM_CXVSCROLL) + zero.cx, r.Width())));
  // The drop list is subclassed once, at the first opening, and only if there are lines to draw.
  if (!m_separators.empty() && !m_hList) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(&info) && info.hwndList) {
      m_hList = info.hwndList;
      // Registered before the procedure is swapped, as SeparatorListProc finds the cell through
      // this map.
      ListOwners()[m_hList] = this;
      m_pfnListProc = reinterpret_cast<WNDPROC>(
          ::SetWindowLongPtr(m_hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SeparatorListProc)));
    }
  }
  return FALSE;
}

BOOL CSvComboBoxCell::OnCloseUp() {
  int selected = GetCurSel();
  // The value is stored before the focus moves, so the cell store is up to date when the
  // end-of-edit notice reaches the parent.
  if (selected >= 0 && m_sink) m_sink(m_nRow, m_nColumn, ValueOf(selected));
  ::SetFocus(::GetParent(m_hWnd));
  return FALSE;
}

void CSvComboBoxCell::OnKillFocus(CWnd* pNewWnd) {
  const int selected = GetCurSel();
  CComboBox::OnKillFocus(pNewWnd);
  if (selected >= 0) {
    CString text;
    GetWindowText(text);
    SendEndEdit(this, m_nRow, m_nColumn, m_bCancelled ? nullptr : static_cast<const char*>(text), true,
                static_cast<LPARAM>(GetItemData(selected)));
  }
  // The window is closed by a posted message, not destroyed here: OnCloseUp and OnChar cause this
  // call through SetFocus and still have to return into the object.
  PostMessage(WM_CLOSE);
}

void CSvComboBoxCell::PostNcDestroy() {
  // The drop list gets its own procedure back and its map entry goes, or SeparatorListProc could
  // reach a deleted cell.
  if (m_hList) {
    if (::IsWindow(m_hList)) ::SetWindowLongPtr(m_hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnListProc));
    ListOwners().erase(m_hList);
  }
  delete this;
}

void CSvComboBoxCell::DrawSeparators(HWND list) {
  const int count = GetCount();
  HDC dc = ::GetDC(list);
  HPEN pen = ::CreatePen(PS_SOLID, m_nPenWidth, ::GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = ::SelectObject(dc, pen);
  for (int index : m_separators) {
    if (index < 0) index = index + count - 1;  // from the end
    // No line is drawn under the last entry: with 5 entries, -1 has become 3 and is drawn, while 4
    // is skipped.
    if (index < 0 || index >= count - 1) continue;
    RECT r{};
    ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    ::MoveToEx(dc, r.left + m_nMarginLeft, r.bottom - 1, nullptr);
    ::LineTo(dc, r.right - m_nMarginRight, r.bottom - 1);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  ::ReleaseDC(list, dc);
}

LRESULT SeparatorListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = ListOwners().find(hwnd);
  if (it == ListOwners().end()) return ::DefWindowProc(hwnd, message, wParam, lParam);
  CSvComboBoxCell* cell = it->second;
  // Fetched before the call, so the message is passed on without needing the cell again.
  WNDPROC own = cell->m_pfnListProc;
  LRESULT result = ::CallWindowProc(own, hwnd, message, wParam, lParam);
  // The lines are drawn after the list has painted itself, or its painting would cover them.
  if (message == WM_PAINT) cell->DrawSeparators(hwnd);
  // Drops the entry with the window, so a reused handle can't lead to this cell. PostNcDestroy may
  // erase it again, which does no harm.
  if (message == WM_NCDESTROY) ListOwners().erase(hwnd);
  return result;
}
