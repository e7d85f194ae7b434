// The builder's side of the option manager in tests: it owns the project model (build options,
// statistics hub with its stores, extended script information, mask-option bytes) as the builder
// does, and reaches the shell through the shell stand-in's host objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "outside/svide/host_main_window.h"
#include "outside/svide/host_option_project.h"
#include "outside/svide/host_option_service.h"
#include "outside/svide/host_option_window.h"
#include "project/build_host.h"
#include "project/build_options_k720.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "project/sv_option_mgr.h"

class C_OptionTestBuilder final : public I_BuildHost {
 public:
  C_OptionTestBuilder();
  ~C_OptionTestBuilder() override;

  // The shell stand-in.
  C_HostMainWindow host;
  C_HostOptionWindow optionWindow;
  C_HostOptionProject project;
  C_HostOptionService service;
  bool withHostWindow = true;

  // The builder's parts.
  C_BuildOptionsK720 options;
  C_ModuleStatInfoMgr hub;
  C_KestrulExtendInfoMgr extend;
  unsigned char mask[9] = {};
  bool withMask = true;
  int commitAnswer = 1;
  int midiOverride = -1;  // -1: from the chip item's "IsSupportMIDI"
  bool buildNeeded = false;
  std::vector<std::string> optionDefines{"D1", "D2"};
  std::vector<std::string> calls;  // builder operations run, in order
  std::unique_ptr<C_SvOptionMgr> manager;

  I_KestrulInfoMgr2* Script();
  I_SynthLibConfigInfoMgr* Synth();
  // The output records the host window got, as "kind: text", after pumping the posted messages.
  std::vector<std::string> Records();
  // wParam values of the posted 1124 notices that reached the host window.
  std::vector<WPARAM> HostNotices();
  void ClearMessages();
  void OpenDialog() { manager->SetNotifyWindow(optionWindow.GetSafeHwnd()); }

  // Item helpers: what GetItemInfo answers for (page, item, column).
  struct Item {
    int active = 0;
    int style = 0;
    std::string label, value, error, note;
    int errorFlag = 0, noteFlag = 0, colourFlag = 0, colour = 0, browseKind = 0;
  };
  Item Get(int page, int item, int column = 0);
  std::vector<std::string> Choices(int page, int item, int column = 0, int* result = nullptr);
  int Set(int page, int item, const char* text, int column = 0);
  int Command(int command, int parameter, int page = 0, int item = 0, int column = 0);

  // I_BuildHost
  HWND GetHostWindow() override { return withHostWindow ? host.GetSafeHwnd() : nullptr; }
  bool GetChipItemName(C_CUString* out) override;
  bool SetChipItemName(const char* chip) override;
  int GetProjectType() override { return project.projectType; }
  int GetMaxErrorCount() override { return project.maxErrors; }
  void SetMaxErrorCount(int n) override { project.maxErrors = n; }
  int GetMaxWarningCount() override { return project.maxWarnings; }
  void SetMaxWarningCount(int n) override { project.maxWarnings = n; }
  bool GetIncludeFolders(C_CUStringList* out) override;
  bool SetIncludeFolders(I_CUStringList* folders) override;
  bool GetProjectFilePath(C_CUString* out) override;
  int GetMaskOptionRequired() override { return project.maskOptionRequired; }
  void SetMaskOptionRequired(int required) override { project.maskOptionRequired = required; }
  void SetProjectNodeModified() override { ++project.modifiedMarks; }
  C_BuildOptionsK720* GetBuildOptions() override { return &options; }
  I_ModuleStatInfoMgr* GetStatInfoMgr() override { return &hub; }
  I_ExtendInterface* GetKestrulExtendInfo() override { return &extend; }
  BYTE* GetMaskOptionBuffer() override { return withMask ? mask : nullptr; }
  int CommitMaskOption(int keep, const char* chip) override;
  bool IsOptionDialogConfirmed() override { return true; }
  bool IsMidiSupported() override;
  bool ReadSynthLibInfo(const char* chip, C_CUString* path) override;
  void AddOptionSymbolDefines(C_CUStringList* defines, const BYTE* maskBuffer) override;
  void SetResourceManagerChip() override { calls.push_back("SetResourceManagerChip"); }
  void RunWizardGeneration() override { calls.push_back("RunWizardGeneration"); }
  void GenerateWordColorFile() override { calls.push_back("GenerateWordColorFile"); }
  int RegenerateFiles(int code) override;
  bool IsBuildNeeded() override { return buildNeeded; }
  bool GetTargetFileName(C_CUString* out) override;
  bool LookupBuildConfig(const char*, C_CUString* out) override;
  bool GetLibVersionTexts(const char*, C_CUString*, C_CUString*, C_CUString*) override { return false; }
};

// Sets a clock on both the build options and the script information.
void SetClock(C_OptionTestBuilder& b, int hz);
