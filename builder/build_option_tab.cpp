// The option-tab module's part of the new-program defaults: "SvOptionTabMgr.dll" beside the builder,
// when installed and the wizard mode is 0, sets the new project up through the project option
// manager; the builder then makes the project's files from what it set.
#include <string>

#include "builder/build_k720.h"
#include "platform/fw/fw.h"
#include "platform/module/module.h"
#include "project/kestrul_info_mgr.h"
#include "wizard/service/tessform_wizard.h"

namespace {

typedef int (*PFN_DoOptionSetting)(I_SvOptionMgr* manager);

}  // namespace

int C_BuildK720::RunOptionTabSetting() {
  CWinApp* app = AfxGetApp();
  if ((app ? static_cast<int>(app->GetProfileInt("Settings", "WizardMode", 0)) : 0) != 0) return -1;
  // Looked for beside the builder only, never along a search path.
  std::string path = BuilderFolder() + "/SvOptionTabMgr.dll";
  HMODULE module = LoadLibrary(path.c_str());
  if (!module) return -1;
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_pIOSettings)) {
    info->SetOptionalFunctionFlag(0);
    info->SetUserDefinedPinInfo(1);
  }
  auto doSetting = reinterpret_cast<PFN_DoOptionSetting>(GetProcAddress(module, "DoOptionSetting"));
  auto* wizard = static_cast<I_TessformWizard*>(m_pWizard);
  if (doSetting && wizard && wizard->Initialize(m_hOutputWnd, m_chipName.GetString())) {
    wizard->SetFullMode(IsScriptProject() ? 1 : 0);
    m_pendingChange = doSetting(m_pOptionMgr.get());
    m_optionDialogConfirmed = m_pendingChange != 0;
  }
  FreeLibrary(module);
  if (m_pOptionMgr) m_pOptionMgr->SetNotifyWindow(nullptr);
  if (!m_pendingChange) return 0;
  GenerateNewProjectFiles();
  CommitMaskOption(1);
  RunWizardGeneration();
  if (m_pSettings && m_pSettings->GetProjectType() == 0) CopyTemplateFiles(m_projectFile.GetString());
  return 1;
}
