// The family's project options: loading and saving, the new-project defaults and the option pages.
#pragma once

#include <memory>
#include <string>

#include "builder/build_base.h"

class C_BuildK720;
class C_BuildOptionDlgMgr;

class C_K720Options {
 public:
  explicit C_K720Options(C_BuildK720& owner);
  ~C_K720Options();
  C_K720Options(const C_K720Options&) = delete;
  C_K720Options& operator=(const C_K720Options&) = delete;

  int m_optionDialogConfirmed = 0;  // what the last option-setting dialog answered
  // New program projects through the option-tab module: -1 not run (no module, or wizard mode not 0),
  // 0 refused, 1 set up.
  int RunOptionTabSetting();
  // The common end of the new-project defaults: the snapshot into the new project, the synthesis
  // library, the resource file; "UserSettings.cfg" goes.
  int FinishNewProjectDefaults(bool snapshotTaken);

  // Project options of the family.
  int ApplyNewProjectDefaults(svide::I_OptionStore* store);
  int SaveProjectOptions(svide::I_OptionStore* store);
  // The build option pages in the shell's project options dialog, and taking their values back.
  int CreateOptionPages(intptr_t parent, intptr_t pages, intptr_t titles);
  void ApplyOptionPages(intptr_t project);
  // The file becomes the active resource file; the resource manager searches beside it.
  void ActivateResourceFile(const char* file);
  std::unique_ptr<C_BuildOptionDlgMgr> m_pOptionPages;
  int m_chipChanged = 0;
  // Saving the project under a new name: the EVP files, the active file and "UserSettings.cfg" go along.
  int DuplicateProject(svide::I_OptionStore* store, intptr_t a, intptr_t copyEvp, intptr_t c);
  int LoadFamilyOptions(svide::I_OptionStore* store);
  void LoadMemorySummary(svide::I_OptionStore* store);
  int LoadSynthLibrary();
  // "K720A050", "K720A060", "K720B050", "K720B060": 4096000 and OSC/1 (bit 6 of the first mask byte clear).
  void ApplyFixedClockRule();
  void ApplyIrAndSilenceDefaults(bool speechDb);
  void SetSystemClock(int clock);
  bool IsK720CChip();
  C_CUString m_targetName;  // the project settings' target name, kept by the new-project settings

 private:
  C_BuildK720& m_builder;
};
