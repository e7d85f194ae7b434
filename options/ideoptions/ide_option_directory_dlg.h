// C_IDEOptionDirectoryDlg: the "Directories" page: output folder and the include, library and resource folder lists.
#pragma once

#include "base/cu_string_list.h"
#include "options/ideoptions/ide_list_box_dir_editor.h"
#include "options/ideoptions/ide_option_tab_dlg.h"

class C_IDEOptionDirectoryDlg : public C_IDEOptionTabDlg {
 public:
  C_IDEOptionDirectoryDlg(C_IDEOptionDlg* dialog, I_ProjectManager* manager, I_ProjectSettings* settings);
  int ApplyPage() override;
  // Checks and keeps the shown list (from >= 0) and shows another (to >= 0); -1 means none.
  bool SwitchFolderList(int from, int to);
  C_IDEListBoxDirEditor& Editor() { return m_editor; }
  int ShownList() const { return m_shown; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnListKindChanged();
  afx_msg void OnBrowseOutputFolder();
  afx_msg void OnListDoubleClick();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_outputFolder;
  CComboBox m_kind;
  CListBox m_list;
  C_IDEListBoxDirEditor m_editor;
  C_CUStringList m_lists[3];
  int m_shown = -1;
};
