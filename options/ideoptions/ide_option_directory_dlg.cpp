// C_IDEOptionDirectoryDlg: folder checks (create, drop, cancel), the lists kept per kind, store on apply.
#include "options/ideoptions/ide_option_directory_dlg.h"

#include <string>

#include "base/file_helpers.h"
#include "options/ideoptions/dir_dialog.h"
#include "options/ideoptions/ide_option_dlg.h"
#include "options/ideoptions/ide_option_resources.h"

// Edits the output folder and three folder lists that take turns in a single list box.
// SwitchFolderList checks the list on show, saves it to m_lists and fills the box with another,
// while m_shown remembers which one is in the box. ApplyPage uses the same function without a
// target, because the latest edits to the shown list exist only in the box until then.
BEGIN_MESSAGE_MAP(C_IDEOptionDirectoryDlg, C_IDEOptionTabDlg)
  ON_CBN_SELCHANGE(IDC_DIR_LIST_KIND, OnListKindChanged)
  ON_BN_CLICKED(IDC_OUTPUT_FOLDER_BROWSE, OnBrowseOutputFolder)
  ON_LBN_DBLCLK(IDC_DIR_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

namespace {

// Accepts either slash as an ending: "C:\out" gains a backslash, "C:/out/" stays as it is.
std::string WithBackslash(std::string s) {
  if (s.empty() || (s.back() != '\\' && s.back() != '/')) s += '\\';
  return s;
}

std::string WithoutTrailingBackslashes(std::string s) {
  while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  return s;
}

}  // namespace

C_IDEOptionDirectoryDlg::C_IDEOptionDirectoryDlg(C_IDEOptionDlg* dialog, I_ProjectManager* manager,
                                                 I_ProjectSettings* settings)
    : C_IDEOptionTabDlg(&DirectoryPageTemplate(), dialog, manager, settings) {
  m_outputFolder = settings->GetOutputFolder();
  // The indexes 0, 1 and 2 must match the order in which OnInitDialog adds the kinds, since the
  // combo's selection is used directly as an index into m_lists.
  settings->GetIncludeFolders(&m_lists[0]);
  settings->GetLibraryFolders(&m_lists[1]);
  settings->GetResourceFolders(&m_lists[2]);
}

void C_IDEOptionDirectoryDlg::DoDataExchange(CDataExchange* pDX) {
  C_IDEOptionTabDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DIR_LIST_KIND, m_kind);
  DDX_Control(pDX, IDC_DIR_LIST, m_list);
  DDX_Text(pDX, IDC_OUTPUT_FOLDER, m_outputFolder);
}

BOOL C_IDEOptionDirectoryDlg::OnInitDialog() {
  C_IDEOptionTabDlg::OnInitDialog();
  SendDlgItemMessage(IDC_OUTPUT_FOLDER, EM_LIMITTEXT, 256);
  m_editor.Initialize(&m_list, 3902, "Directories:");
  for (const char* kind : {"Include files", "Library files", "Resource files"}) m_kind.AddString(kind);
  m_kind.SetCurSel(0);
  // Nothing is in the box yet, so there is no list to save; this call also moves m_shown from -1
  // to 0.
  SwitchFolderList(-1, 0);
  return TRUE;
}

bool C_IDEOptionDirectoryDlg::SwitchFolderList(int from, int to) {
  if (from >= 0 && from < 3) {
    // The index moves on only past entries that stay. If B of A, B, C is deleted at index 1, C
    // slides to index 1 and is checked next.
    for (int i = 0; i < m_list.GetCount();) {
      CString entry;
      m_list.GetText(i, entry);
      // The empty entry is the editor's line for new folders: it passes the check but is left out
      // when the list is saved.
      if (entry.IsEmpty() || DirectoryExists(entry)) {
        ++i;
        continue;
      }
      int answer = ShowOptionMessage(m_hWnd, IDS_CAPTION_QUESTION, IDS_CREATE_LISTED_FOLDER, MB_YESNOCANCEL | MB_ICONQUESTION,
                                     entry);
      // Leaves before m_lists[from] is touched and before another list is shown, so the user stays
      // on the list in question.
      if (answer == IDCANCEL) return false;
      if (answer == IDNO) {
        m_list.DeleteString(static_cast<UINT>(i));
        continue;
      }
      if (!CreateDirectoryPath(entry)) {
        ShowOptionMessage(m_hWnd, IDS_CAPTION_ERROR, IDS_CREATE_FOLDER_FAILED, MB_OK, entry);
        return false;
      }
      ++i;
    }
    // Reached only when no entry was left unresolved; the saved list is then rebuilt from the box,
    // with closing slashes added.
    m_lists[from].RemoveAll();
    for (int i = 0; i < m_list.GetCount(); ++i) {
      CString entry;
      m_list.GetText(i, entry);
      if (!entry.IsEmpty()) m_lists[from].Add(WithBackslash(static_cast<LPCSTR>(entry)).c_str());
    }
  }
  if (to >= 0 && to < 3) {
    m_list.ResetContent();
    for (int i = 0; i < m_lists[to].GetCount(); ++i) m_list.AddString(m_lists[to].GetAt(i));
    m_list.AddString("");  // the editor's new-entry line
    m_shown = to;
  }
  return true;
}

void C_IDEOptionDirectoryDlg::OnListKindChanged() {
  int chosen = m_kind.GetCurSel();
  // Choosing the same kind again must not trigger the folder questions.
  if (chosen == m_shown) return;
  // On a refusal the box still holds the old list, so the combo goes back to it. SetCurSel sends
  // no selection message, so this handler does not run again.
  if (!SwitchFolderList(m_shown, chosen)) m_kind.SetCurSel(m_shown);
}

void C_IDEOptionDirectoryDlg::OnBrowseOutputFolder() {
  UpdateData(TRUE);
  std::string folder = WithoutTrailingBackslashes(static_cast<LPCSTR>(m_outputFolder));
  // A folder that does not exist is not offered as the starting point; the dialog then gets an
  // empty one.
  std::string start = DirectoryExists(folder.c_str()) ? folder : "";
  C_DirDialog dlg(start.c_str(), this);
  if (dlg.DoModal() != IDOK) return;
  m_outputFolder = dlg.GetFolder().c_str();
  SetDlgItemText(IDC_OUTPUT_FOLDER, m_outputFolder);
}

void C_IDEOptionDirectoryDlg::OnListDoubleClick() { m_editor.Browse(); }

int C_IDEOptionDirectoryDlg::ApplyPage() {
  if (!UpdateData(TRUE)) return 0;
  std::string folder = static_cast<LPCSTR>(m_outputFolder);
  if (!DirectoryExists(folder.c_str())) {
    int answer = ShowOptionMessage(m_hWnd, IDS_CAPTION_QUESTION, IDS_CREATE_OUTPUT_FOLDER, MB_OKCANCEL | MB_ICONQUESTION,
                                   folder.c_str());
    // Returning 0 refuses the page, which keeps the options dialog open.
    if (answer == IDCANCEL) return 0;
    if (!CreateDirectoryPath(folder.c_str())) {
      ShowOptionMessage(m_hWnd, IDS_CAPTION_ERROR, IDS_CREATE_FOLDER_FAILED, MB_OK, folder.c_str());
      return 0;
    }
  }
  m_pSettings->SetOutputFolder(WithBackslash(folder).c_str());
  // Saves the list still in the box. If this fails, the output folder is already in the settings
  // copy, but the manager gets that copy only once the pages have accepted.
  if (!SwitchFolderList(m_shown, -1)) return 0;
  m_pSettings->SetIncludeFolders(&m_lists[0]);
  m_pSettings->SetLibraryFolders(&m_lists[1]);
  m_pSettings->SetResourceFolders(&m_lists[2]);
  return 1;
}
