// The wizard service's inner state for the tests that check what an operation left there:
// its pages, the project copy it edits and the register map it read.
#pragma once

#include <map>
#include <string>

#include "wizard/service/tessform_wizard_720.h"

struct WizardInside {
  explicit WizardInside(C_TessformWizard720* w) : wizard(w) {}
  const std::map<std::string, int>& RegisterMap() const { return wizard->m_registerMap; }
  C_TFWPinSelPropertyPage720* SynthPage() const { return wizard->m_pSynthPage; }
  C_TFWIOSetting720* IOPage() const { return wizard->m_pIOPage; }
  C_InputActionDlg* InputActionPage() const { return wizard->m_pInputPage; }
  C_OutputStateDlg* OutputStatePage() const { return wizard->m_pOutputPage; }
  I_AppWizard* GetAppWizard() const { return wizard->m_pAppWizard; }
  C_ModuleStatInfoMgr& ProjectInfoCopy() const { return wizard->m_info; }
  tfwizard::C_KestrulExtendInfoMgr& ExtendInfo() const { return wizard->m_extend; }
  bool IsProjectLoaded() const { return wizard->m_loaded; }
  C_TessformWizard720* wizard;
};

inline WizardInside Inside(C_TessformWizard720* wizard) { return WizardInside(wizard); }
inline WizardInside Inside(C_TessformWizard720& wizard) { return WizardInside(&wizard); }
