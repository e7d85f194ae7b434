// C_BuildHostAdapter: the builder as the project option manager sees it (I_BuildHost): the shell's
// project settings, the builder's build options, statistics, mask-option buffer and its operations.
#pragma once

#include "project/build_host.h"

// Declares the link through which the option manager reaches the builder without knowing its
// class. The builder creates the adapter in its constructor and passes it to the option manager,
// whose calls then arrive here as I_BuildHost calls and go on to the builder.
class C_BuildK720;

class C_BuildHostAdapter final : public I_BuildHost {
 public:
  // Stores the pointer and calls nothing on it, which lets the builder pass `this` while its own
  // constructor is still running.
  explicit C_BuildHostAdapter(C_BuildK720* builder) : m_pBuilder(builder) {}

  HWND GetHostWindow() override;
  bool GetChipItemName(C_CUString* out) override;
  bool SetChipItemName(const char* chip) override;
  int GetProjectType() override;
  int GetMaxErrorCount() override;
  void SetMaxErrorCount(int n) override;
  int GetMaxWarningCount() override;
  void SetMaxWarningCount(int n) override;
  bool GetIncludeFolders(C_CUStringList* out) override;
  bool SetIncludeFolders(I_CUStringList* folders) override;
  bool GetProjectFilePath(C_CUString* out) override;
  int GetMaskOptionRequired() override;
  void SetMaskOptionRequired(int required) override;
  void SetProjectNodeModified() override;
  C_BuildOptionsK720* GetBuildOptions() override;
  I_ModuleStatInfoMgr* GetStatInfoMgr() override;
  I_ExtendInterface* GetKestrulExtendInfo() override;
  BYTE* GetMaskOptionBuffer() override;
  int CommitMaskOption(int keep, const char* chip) override;
  bool IsOptionDialogConfirmed() override;
  bool IsMidiSupported() override;
  bool ReadSynthLibInfo(const char* chip, C_CUString* path) override;
  void AddOptionSymbolDefines(C_CUStringList* defines, const BYTE* maskBuffer) override;
  void SetResourceManagerChip() override;
  void RunWizardGeneration() override;
  void GenerateWordColorFile() override;
  int RegenerateFiles(int code) override;
  bool IsBuildNeeded() override;
  bool GetTargetFileName(C_CUString* out) override;
  bool LookupBuildConfig(const char* chip, C_CUString* out) override;
  bool GetLibVersionTexts(const char* path, C_CUString* a, C_CUString* b, C_CUString* c) override;

 private:
  // Not owned: the builder holds this adapter in a smart pointer and so outlives it. It must not
  // be null, as the methods use it without a test.
  C_BuildK720* m_pBuilder;
};
