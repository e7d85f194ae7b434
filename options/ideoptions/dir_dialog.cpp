// Folder pickers of the Directories page, over the framework's folder dialogs (answered by the UI host).
#include "options/ideoptions/dir_dialog.h"

// Wraps two folder pickers, one as a class that remembers its folder and one as a plain function;
// both leave the caller's folder unchanged on cancel. The start name adds a backslash only where
// needed: "C:\Work" gives "C:\Work\*..*" and "C:\" gives "C:\*..*".
C_DirDialog::C_DirDialog(const char* initialFolder, CWnd* pParent)
    : m_folder(initialFolder ? initialFolder : ""), m_pParent(pParent) {
  m_fileName = m_folder + (!m_folder.empty() && m_folder.back() == '\\' ? "*..*" : "\\*..*");
}

INT_PTR C_DirDialog::DoModal() {
  CFolderPickerDialog picker(m_folder.empty() ? nullptr : m_folder.c_str(), 0, m_pParent);
  picker.m_strTitle = kCaption;
  if (picker.DoModal() != IDOK) return IDCANCEL;
  m_folder = static_cast<LPCSTR>(picker.GetFolderPath());
  return IDOK;
}

int BrowseForFolder(HWND owner, std::string& result, const char* initial) {
  CString chosen = AfxBrowseForFolder(owner, "Select folder", initial && *initial ? initial : nullptr,
                                      BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS);
  // An empty path is how a cancelled browse shows itself.
  if (chosen.IsEmpty()) return 0;
  result = static_cast<LPCSTR>(chosen);
  return 1;
}
