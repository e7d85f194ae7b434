// The directory list editor of the resource window.
#include "reseditor/list_box_dir_ex.h"

#include "base/cu_string.h"
#include "platform/fs/fs.h"
#include "reseditor/res_editor_ids.h"
#include "reseditor/res_path_rules.h"

BOOL C_ListBoxDirEx::Initialize(CWnd* owner, UINT listBoxId, DWORD options, UINT toolId) {
  m_owner = owner;
  m_options = options;
  CWnd* box = owner ? owner->GetDlgItem(static_cast<int>(listBoxId)) : nullptr;
  if (!box || !m_list.SubclassWindow(box->m_hWnd)) return FALSE;
  CRect r;
  m_list.GetWindowRect(&r);
  owner->ScreenToClient(&r);
  return m_tool.Create(WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(r.left, r.top, r.right, r.top + kToolHeight),
                       owner, toolId);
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
  if (!m_list.m_hWnd || !folder || row < 0 || row >= m_list.GetCount() - 1) return 0;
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
    SetCurrentDirectory(m_editText.c_str());
  }
  return chosen;
}
