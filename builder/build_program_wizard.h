// The format wizard's steps: template refresh, the wizard's generation and its pages.
#pragma once

#include <string>

#include "builder/build_base.h"

class C_BuildK720;

class C_K720Wizard {
 public:
  explicit C_K720Wizard(C_BuildK720& owner) : m_builder(owner) {}
  C_K720Wizard(const C_K720Wizard&) = delete;
  C_K720Wizard& operator=(const C_K720Wizard&) = delete;

  // Template refresh and the format wizard's steps (the wizard is reached through its service).
  int RefreshTemplateFiles(int withMainScript, int runDialog, int dialogArgument);
  int PrepareScriptBuild(int withMainScript, int runDialog, int dialogArgument);
  int RunWizardGeneration();
  // Step 6 of the build and the front of CompileFile; the wizard's own step fails only a compile.
  int PrepareProgramSources(bool wizardMustSucceed);
  void SettleWizardPages();
  // The wizard's code generators write their includes and "UserSettings.cfg" from the project's settings.
  void ApplyCodeGenerators();
  void CopyTemplateFiles(const char* projectFilePath);
  // The wizard's option bits (part 256) into the mask-option buffer.
  void CopyOptionBits();
  bool ReadTemplateGroup(C_CUString& folder, C_CUStringList* files, C_CUStringList* infos, C_CUStringList* codeGens);
  bool GenerateMainScriptFiles(void* wizard, const C_CUString& folder, I_CUStringList* names);
  // The shell's operations on the format wizard's pages (the builder's own wizard service).
  int RunFormatWizard();
  int RunFormatWizardForChip(intptr_t parent, intptr_t pages, intptr_t titles);
  int ApplyWizardPages(intptr_t mode, intptr_t pageName, intptr_t text);
  void CloseFormatWizard();
  // The synthesizer page checked through the wizard, then the memory table again.
  int RefreshMemoryUsage();
  void ApplyWizardPage(const char* page);
  int m_regenerateRequest = 0;
  // The wizard's result object handed to the shell's statistics owner (taken back at the end).
  void* m_pHandedPart10 = nullptr;
  // This build's code generators wrote the code-generator includes: no template replaces them.
  bool m_codeGeneratorsApplied = false;

  // New-project files from the chip's templates, then RamVar, the wizard's files and keyword colours.
  int GenerateNewProjectFiles();
  C_CUString m_libraryFile;
  void* m_pWizard = nullptr;

 private:
  C_BuildK720& m_builder;
};
