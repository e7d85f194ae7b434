// CFileDialog: the framework's open and save dialogs over the window layer's common file dialogs.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/dialog.h"
#include "platform/ui/commdlg.h"

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // lpszFilter is the framework's "name|patterns|...||" text.
  CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK with the choice in m_ofn.lpstrFile, IDCANCEL otherwise.
  INT_PTR DoModal() override;
  CString GetPathName() const;
  // Several chosen files (OFN_ALLOWMULTISELECT): folder "\0" name "\0" name ... or one path.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  // The caller may change these before DoModal (a bigger lpstrFile buffer, a title, a folder).
  OPENFILENAME m_ofn{};
  BOOL m_bOpenFileDialog;

 protected:
  std::vector<std::string> Chosen() const;
  char m_szFileName[MAX_PATH * 2]{};
  char m_szFileTitle[MAX_PATH]{};
  std::string m_strFilter;  // with "\0" separators
  std::string m_strDefExt;
};
