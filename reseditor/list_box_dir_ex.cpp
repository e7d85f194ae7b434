// The directory list editor of the resource window.
#include "reseditor/list_box_dir_ex.h"

#include "base/cu_string.h"
#include "platform/fs/fs.h"
#include "reseditor/res_editor_ids.h"
#include "reseditor/res_path_rules.h"

// Turns an existing list box into an editor of folder rows, with a strip of buttons at its top
// edge and an edit box and "..." button laid over the row being edited. Buttons, keys and double
// clicks lead to BeginEdit or straight to the row operations; EndEdit turns the typed text into an
// add, a change or a delete. An operation that succeeds posts a change message to the owner. The
// last row is kept as the empty one for new entries, so the operations refuse to change, delete or
// move it.
BOOL C_ListBoxDirEx::Initialize(CWnd* owner, UINT listBoxId, DWORD options, UINT toolId) {
  m_owner = owner;
  m_options = options;
  m_list.m_editor = this;
  m_edit.m_editor = this;
  CWnd* box = owner ? owner->GetDlgItem(static_cast<int>(listBoxId)) : nullptr;
  if (!box || !m_list.SubclassWindow(box->m_hWnd)) return FALSE;
  CRect r;
  m_list.GetWindowRect(&r);
  owner->ScreenToClient(&r);
  m_tool.m_editor = this;
  if (!m_tool.Create(WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(r.left, r.top, r.right, r.top + kToolHeight),
                     owner, toolId))
    return FALSE;
  m_tool.CreateButtons();
  return TRUE;
}

void C_ListBoxDirEx::SetCaption(const char* text) {
  if (m_tool.m_hWnd) m_tool.SetWindowText(text);
}

void C_ListBoxDirEx::SetColours(COLORREF background, COLORREF text) {
  m_background = background;
  m_text = text;
  m_customColours = 1;
}

void C_ListBoxDirEx::Changed() {
  // Posted and not sent, so the owner reacts after the current operation has finished.
  if (m_owner && m_owner->m_hWnd) m_owner->PostMessage(WM_RES_DIRECTORY_CHANGED, 0, 0);
}

int C_ListBoxDirEx::AddEntry(const char* folder) {
  if (!m_list.m_hWnd || !folder) return 0;
  int last = m_list.GetCount() - 1;  // the empty entry row stays last
  m_list.InsertString(last < 0 ? 0 : last, folder);
  Changed();
  return 1;
}

int C_ListBoxDirEx::EditEntry(int row, const char* folder) {
  // With two folders GetCount() is 3, so rows 0 and 1 are accepted and the empty row 2 is refused.
  if (!m_list.m_hWnd || !folder || row < 0 || row >= m_list.GetCount() - 1) return 0;
  // A list box has no message that replaces a row's text, so the row is deleted and inserted again
  // at the same index.
  m_list.DeleteString(static_cast<UINT>(row));
  m_list.InsertString(row, folder);
  Changed();
  return 1;
}

int C_ListBoxDirEx::DeleteEntry(int row) {
  if (!m_list.m_hWnd || row < 0 || row >= m_list.GetCount() - 1) return 0;
  m_list.DeleteString(static_cast<UINT>(row));
  Changed();
  return 1;
}

int C_ListBoxDirEx::MoveEntry(int row, int up) {
  int to = up ? row - 1 : row + 1;
  if (!m_list.m_hWnd || row < 0 || to < 0 || row >= m_list.GetCount() - 1 || to >= m_list.GetCount() - 1) return 0;
  CString text;
  m_list.GetText(row, text);
  m_list.DeleteString(static_cast<UINT>(row));
  // The target index holds for both directions although the row is already gone: moving A down in
  // A, B, C leaves B, C, and inserting at 1 gives B, A, C.
  m_list.InsertString(to, text);
  Changed();
  return 1;
}

int C_ListBoxDirEx::Browse() {
  auto trimmed = [](std::string s) {
    while (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
  };
  std::string start = trimmed(m_editText);
  // The dialog starts at the text being edited if that is a folder, else at the current directory.
  if (start.empty() || !pfs::IsDirectory(start)) {
    char cwd[MAX_PATH] = {};
    GetCurrentDirectory(MAX_PATH, cwd);
    start = trimmed(cwd);
    if (!pfs::IsDirectory(start)) start.clear();
  }
  C_CUString text(start);
  int chosen = BrowseForFolder(text, m_tool.m_hWnd);
  if (chosen) {
    m_editText = text.GetString();
    // This changes the current directory of the whole process; a later Browse without a usable
    // text starts there.
    SetCurrentDirectory(m_editText.c_str());
  }
  return chosen;
}

// ---- in-place editing ------------------------------------------------------------------------------

int C_ListBoxDirEx::BeginEdit(int row) {
  if (!m_list.m_hWnd || row < 0 || row >= m_list.GetCount()) return 0;
  // There is one edit box for all rows, so an edit still open is kept and closed first.
  if (m_editRow >= 0) EndEdit(1);
  CRect r;
  if (m_list.GetItemRect(row, &r) == LB_ERR) return 0;
  // The two controls are made at the first edit and afterwards only moved, shown and hidden. As
  // children of the list they use its client coordinates, as GetItemRect does, and the button's
  // click arrives in C_DirListBox::WindowProc.
  if (!m_edit.m_hWnd) {
    m_edit.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r, &m_list, kEditId);
    m_edit.SetFont(m_list.GetFont());
    m_browse.Create("...", WS_CHILD | BS_PUSHBUTTON, r, &m_list, kBrowseId);
    m_browse.SetFont(m_list.GetFont());
  }
  CString text;
  m_list.GetText(row, text);
  m_editRow = row;
  m_editText = static_cast<const char*>(text);
  m_edit.SetWindowText(text);
  m_edit.MoveWindow(r.left, r.top, r.Width() - kBrowseWidth, r.Height() + 4);
  m_browse.MoveWindow(r.right - kBrowseWidth, r.top, kBrowseWidth, r.Height() + 4);
  m_edit.ShowWindow(SW_SHOW);
  m_browse.ShowWindow(SW_SHOW);
  m_edit.SetFocus();
  m_edit.SetSel(0, -1);
  return 1;
}

void C_ListBoxDirEx::EndEdit(int keep) {
  // Hiding the edit box or moving the focus makes it lose the focus, and its WM_KILLFOCUS handler
  // calls EndEdit(1) again. m_ending and the early reset of m_editRow stop that inner call, which
  // would otherwise keep a text given up with Esc.
  if (m_editRow < 0 || m_ending) return;
  m_ending = true;
  int row = m_editRow;
  m_editRow = -1;
  CString typed;
  m_edit.GetWindowText(typed);
  m_edit.ShowWindow(SW_HIDE);
  m_browse.ShowWindow(SW_HIDE);
  m_list.SetFocus();
  if (keep) {
    C_CUString text(static_cast<const char*>(typed));
    text.TrimLeft(" ");
    text.TrimRight(" ");
    CString before;
    m_list.GetText(row, before);
    bool last = row == m_list.GetCount() - 1;
    // Text typed in the empty row is inserted before it: with rows A and empty, typing B in row 1
    // gives A, B and empty. Nothing typed adds nothing.
    if (last) {
      if (!text.IsEmpty()) AddEntry(text.GetString());
    } else if (text.IsEmpty()) {
      DeleteEntry(row);  // an entry emptied is no folder any more
    } else if (std::string(text.GetString()) != static_cast<const char*>(before)) {
      EditEntry(row, text.GetString());
    }
  }
  m_ending = false;
}

void C_ListBoxDirEx::OnBrowseButton() {
  if (m_editRow < 0) return;
  CString typed;
  m_edit.GetWindowText(typed);
  // The text as typed so far becomes the starting folder; if the user cancels, the edit box keeps
  // it.
  m_editText = static_cast<const char*>(typed);
  if (Browse()) {
    m_edit.SetWindowText(m_editText.c_str());
    m_edit.SetSel(0, -1);
    m_edit.SendMessage(EM_SCROLLCARET);
  }
  // With the focus back in the edit box, leaving it ends the edit as usual.
  m_edit.SetFocus();
}

LRESULT C_DirListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_editor) {
    if (message == WM_LBUTTONDBLCLK) {
      LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, lParam);
      int row = HIWORD(hit) ? GetCount() - 1 : LOWORD(hit);  // outside the rows: the empty row
      // The list handles the click before the edit opens; if it took the focus afterwards, the new
      // edit would end at once.
      LRESULT r = CListBox::WindowProc(message, wParam, lParam);
      m_editor->BeginEdit(row);
      return r;
    }
    if (message == WM_KEYDOWN) {
      int row = GetCurSel();
      if (wParam == VK_INSERT) return m_editor->BeginEdit(GetCount() - 1), 0;
      if ((wParam == VK_RETURN || wParam == VK_F2) && row >= 0) return m_editor->BeginEdit(row), 0;
      if (wParam == VK_DELETE && row >= 0) return m_editor->DeleteEntry(row), 0;
    }
    // Without this a dialog would take Enter for its default button and the list would not see it.
    if (message == WM_GETDLGCODE) return CListBox::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    if (message == WM_COMMAND && LOWORD(wParam) == C_ListBoxDirEx::kBrowseId && HIWORD(wParam) == BN_CLICKED) {
      m_editor->OnBrowseButton();
      return 0;
    }
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

LRESULT C_DirEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_editor) {
    if (message == WM_GETDLGCODE) return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
      m_editor->EndEdit(wParam == VK_RETURN ? 1 : 0);
      return 0;
    }
    // The key press also yields a character, which a single-line edit box would answer with a
    // beep.
    if (message == WM_CHAR && (wParam == '\r' || wParam == 27)) return 0;
    if (message == WM_KILLFOCUS) {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      CButton* browse = m_editor->GetBrowseButton();
      HWND to = reinterpret_cast<HWND>(wParam);
      // wParam is the window that gets the focus. Moving to the "..." button must not end the
      // edit, since OnBrowseButton still needs it; any other target, or none, keeps the text.
      if (!(browse && to == browse->m_hWnd)) m_editor->EndEdit(1);
      return r;
    }
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

void C_ListBoxDirEx::OnToolButton(int id) {
  if (!m_list.m_hWnd) return;
  int row = m_list.GetCurSel();
  switch (id) {
    case kNewButton: BeginEdit(m_list.GetCount() - 1); break;
    case kDeleteButton:
      if (row >= 0) DeleteEntry(row);
      break;
    case kUpButton:
    case kDownButton:
      // Moving deletes and inserts the row, which loses its selection, so it is selected again at
      // its new index and repeated clicks move the same folder on.
      if (row >= 0 && MoveEntry(row, id == kUpButton ? 1 : 0)) m_list.SetCurSel(id == kUpButton ? row - 1 : row + 1);
      break;
    default: break;
  }
}

void C_DirToolWnd::CreateButtons() {
  static const char* const texts[] = {"New", "Delete", "Up", "Down"};
  for (int i = 0; i < 4; ++i) {
    // The ids count up from kNewButton, so the order of the texts has to match the order of the
    // button ids. The size here is only a placeholder until OnSize.
    m_buttons[i].Create(texts[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 10, 10), this,
                        static_cast<UINT>(C_ListBoxDirEx::kNewButton + i));
    if (CWnd* parent = GetParent()) m_buttons[i].SetFont(parent->GetFont());
  }
  CRect r;
  GetClientRect(&r);
  // The strip got its size before the buttons existed, so they are laid out by a direct call.
  OnSize(0, r.Width(), r.Height());
}

void C_DirToolWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  constexpr int kWidth = 52, kGap = 2;
  // The buttons are aligned to the right: a width of 300 gives x = 300 - 4 * 54 = 84, and the last
  // button ends at 298.
  int x = cx - 4 * (kWidth + kGap);
  for (int i = 0; i < 4; ++i)
    if (m_buttons[i].m_hWnd) m_buttons[i].MoveWindow(x + i * (kWidth + kGap), 1, kWidth, cy - 2);
}

BOOL C_DirToolWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id >= C_ListBoxDirEx::kNewButton && id <= C_ListBoxDirEx::kDownButton && m_editor) {
    m_editor->OnToolButton(id);
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}
