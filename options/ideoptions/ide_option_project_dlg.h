// C_IDEOptionProjectDlg: the "Project" page: output name, build target, stop limits and switches.
#pragma once

#include "options/ideoptions/ide_option_tab_dlg.h"

// Keeps the page's values between the settings copy and the controls. ApplyPage writes them back
// only after its checks have passed.
class C_IDEOptionProjectDlg : public C_IDEOptionTabDlg {
 public:
  C_IDEOptionProjectDlg(C_IDEOptionDlg* dialog, I_ProjectManager* manager, I_ProjectSettings* settings);
  int ApplyPage() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnNameChanged();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_outputName;
  // Held as text, so an empty edit reaches the checks in ApplyPage.
  CString m_maxWarnings, m_maxErrors;
  int m_autoSave = 0, m_autoOpenReport = 0, m_manualModules = 0, m_autoCheck = 0;
  CComboBox m_targets;
  CSpinButtonCtrl m_errorSpin, m_warningSpin;
  std::string m_previousName;
  // True while code, not the user, sets the name edit.
  bool m_restoring = false;
};
