// C_IDEOptionTabDlg: an own page of the options dialog, with the dialog, its project manager and settings copy.
#pragma once

#include "interfaces/harvel.h"
#include "options/ideoptions/ide_base_tab_dlg.h"

class C_IDEOptionDlg;

class C_IDEOptionTabDlg : public ide_options::C_IDEBaseTabDlg {
 public:
  C_IDEOptionTabDlg(const ui::DialogTemplate* pTemplate, C_IDEOptionDlg* dialog, I_ProjectManager* manager,
                    I_ProjectSettings* settings);

 protected:
  C_IDEOptionDlg* m_pOptionDlg;
  I_ProjectManager* m_pManager;
  I_ProjectSettings* m_pSettings;
};
