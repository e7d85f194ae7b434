// C_DirDialog (a folder picker in the form of the file-open dialog) and BrowseForFolder (the folder browser).
#pragma once

#include <string>

#include "platform/fw/fw.h"

class C_DirDialog {
 public:
  explicit C_DirDialog(const char* initialFolder, CWnd* pParent = nullptr);
  // IDOK with the chosen folder in GetFolder, IDCANCEL with the folder left as it was.
  INT_PTR DoModal();
  const std::string& GetFolder() const { return m_folder; }
  // The file name the picker starts on: the folder with "\*..*" (or "*..*" after a backslash).
  const std::string& GetFileName() const { return m_fileName; }

  static constexpr const char kCaption[] = "Select Directory";

 private:
  std::string m_folder, m_fileName;
  CWnd* m_pParent;
};

// The folder browser titled "Select folder", starting on `initial` when given; 1 with the path, 0 when cancelled.
int BrowseForFolder(HWND owner, std::string& result, const char* initial);
