// C_IDEOptionDlg: the modal "Project Options" dialog: own pages and the project manager's pages in a tab control.
#pragma once

#include <memory>
#include <vector>

#include "base/item_property.h"
#include "interfaces/svide.h"
#include "options/ideoptions/ide_option_tab_wnd.h"
#include "platform/fw/fw.h"

class C_IDEOptionProjectDlg;
class C_IDEOptionBodyDlg;
class C_IDEOptionDirectoryDlg;

class C_IDEOptionDlg : public CDialog {
 public:
  C_IDEOptionDlg(I_SvProject* project, CWnd* pParent);
  ~C_IDEOptionDlg() override;

  // Asks every page whether the part number may change; false at the first that refuses.
  bool AskPagesPartChange(const char* partNumber);
  I_SvProject* GetProject() const { return m_pProject; }
  I_ProjectManager* GetManager() const { return m_pManager; }
  I_ProjectSettings* GetSettingsCopy() const { return m_pSettings; }
  C_IDEOptionTabWnd& TabWnd() { return m_tab; }
  C_ItemProperty* GetChipProperty() const { return m_chipProperty.get(); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnChipInformation();
  void AddManagerPages();
  DECLARE_MESSAGE_MAP()

 private:
  I_SvProject* m_pProject;
  I_ProjectManager* m_pManager = nullptr;
  I_ProjectSettings* m_pSettings = nullptr;
  C_IDEOptionTabWnd m_tab;
  std::unique_ptr<C_IDEOptionProjectDlg> m_projectPage;
  std::unique_ptr<C_IDEOptionBodyDlg> m_bodyPage;
  std::unique_ptr<C_IDEOptionDirectoryDlg> m_directoryPage;
  std::vector<std::unique_ptr<CWnd>> m_managerPages;
  std::unique_ptr<C_ItemProperty> m_chipProperty;
  void* m_pChipSelectInfo = nullptr;  // no such object can be obtained: "Chip Information" stays hidden
};
