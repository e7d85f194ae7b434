// C_BuildBase: the chip-independent builder: host objects, message counting, the tool-module driver
// (out-of-date selection, assembling, linking, parameter records) and the one-line operations.
#pragma once

#include <set>
#include <string>

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "builder/build_config.h"
#include "builder/build_interface.h"
#include "builder/mask_option.h"
#include "builder/tool_records.h"
#include "interfaces/svide.h"

class I_ModuleStatInfoMgr;

class C_BuildBase : public I_Build3 {
 public:
  explicit C_BuildBase(svide::I_BuildProject* project);
  ~C_BuildBase() override;
  C_BuildBase(const C_BuildBase&) = delete;
  C_BuildBase& operator=(const C_BuildBase&) = delete;

  // I_Build
  void Release() override;
  void Initialize(svide::I_IDEHost* host, svide::I_ProjectFile* project) override;
  int ApplyNewProjectDefaults(svide::I_OptionStore*) override { return 1; }
  int LoadProjectOptions(svide::I_OptionStore* store) override;
  int SaveProjectOptions(svide::I_OptionStore* store) override;
  int CompileFile(const char* nodeName, const char* source) override;
  int Reserved8() override { return 0; }
  void Stop() override;
  int GetGeneratedFiles(char* buffer) override;
  int GetInterfaceVersion() override { return 0; }
  int CreateOptionPages(intptr_t, intptr_t, intptr_t) override { return 1; }
  int Reserved14(intptr_t) override { return 1; }
  void ApplyOptionPages(intptr_t) override {}
  int SetActiveFile(intptr_t, intptr_t, intptr_t) override { return 1; }
  void GetTargetFileName(char* buffer) override;
  void GetExtraText(char* buffer) override;
  int GetBuildResultFlags() override { return m_builtFlags; }
  int GetTargetTypeOf(int) override { return m_builtFlags; }
  void ListTargetTypes(I_TargetTypeList* list, int selected) override;
  int CheckTargetItem(I_TargetItem* item) override;
  int NeedSetMask(const char* chip) override;
  int IsMaskOptionDone() override;
  int EditMaskOption(const char* chip) override;
  void CommitMaskOption(int keep) override;
  int Reserved27() override { return 1; }
  void OnFileAdded(const char* file, int node, intptr_t a, intptr_t b) override;
  void OnFileRemoved(const char* file, int node, intptr_t a, intptr_t b) override;
  int CollectOutputFiles(int kind) override;
  int CountMessage(int* kind) override;
  int GetConfigurationNames(char* buffer, int value) override;
  int UpdateDuplicatedProject(svide::I_OptionStore*) override { return 1; }
  void Reserved34(intptr_t, intptr_t, intptr_t) override {}
  void Reserved35(intptr_t, intptr_t, intptr_t) override {}
  void Reserved36(intptr_t, intptr_t, intptr_t) override {}
  int ResolveSourcePath(svide::I_ProjectNode* node, const char* file, const char* extension, char* out) override;
  int OnFileSaved(intptr_t, intptr_t, intptr_t, intptr_t) override { return 1; }

  // I_Build2
  int BuildResourceInfo() override;
  int GetInterface(int id, void** out) override;
  int Reserved41() override { return 0; }
  int Reserved42() override { return 0; }
  int Reserved43() override { return 0; }
  int SupportsOperation(int) override { return 0; }
  int RegenerateFiles(intptr_t, intptr_t, intptr_t) override { return 0; }
  int Reserved46(intptr_t) override { return 1; }
  int RunFormatWizard() override { return 0; }
  int RunFormatWizardForChip(intptr_t, intptr_t, intptr_t) override { return 1; }
  int RefreshScriptInfo(intptr_t) override { return 1; }
  int PrepareScriptProject() override { return 1; }
  int ClearPendingChange() override { return 1; }
  int ChangeChipItem(intptr_t, intptr_t) override { return 1; }
  int IsActiveFile(const char*, const char*, intptr_t) override { return 0; }
  svide::I_ProjectNode* GetResourceFileNode() override { return nullptr; }
  const char* GetActiveFile() override { return nullptr; }
  void ActivateResourceFile(const char*) override {}
  void* GetResourceManager() override { return nullptr; }
  int ExportProjectSettings(intptr_t) override { return 0; }
  void** GetChipSettings(void** out) override;
  int DuplicateProject(svide::I_OptionStore* store, intptr_t, intptr_t, intptr_t) override {
    return SaveProjectOptions(store);
  }
  int ApplyWizardPages(intptr_t, intptr_t, intptr_t) override { return 1; }
  int TakePendingValue() override { return m_pendingValue; }
  void CloseFormatWizard() override {}
  void ApplyWizardPage(const char*) override {}
  void Reserved65() override {}
  int TakeOptionsChanged(int clear) override;
  int SetWizardMode(int mode) override {
    m_wizardMode = mode;
    return mode;
  }
  void RefreshMemoryReport() override {}
  void LoadResourcesToManager(intptr_t) override {}
  int QueryResourceIndex(intptr_t) override { return 0; }
  void SetMemoryFiguresStale(int) override {}
  int TakeProjectFilesChanged(int clear) override;
  void Reserved73(intptr_t) override {}

  // I_Build3
  int ReportNodeOutputFiles(int kind, svide::I_ProjectNode* node) override;
  void GetConfigurations(C_CUStringList* list, intptr_t reader) override;
  svide::I_ToolLocator* GetMaskOptionStore() override;
  int Reserved80(tagToolParam*) override { return 1; }
  int AssembleFile(svide::I_ProjectNode* node, tagToolParam* record, const char* source, const char* output,
                   int report) override;
  void FillAsmParam(tagToolParam* record, const char* source, const char* output, int errorsAllowed,
                    int warningsAllowed) override;
  void FillLinkParam(tagLinkParam* record, I_CUStringList* folders, I_CUStringList* libraries,
                     I_CUStringList* objects, const char* output, const char* libraryExtension) override;
  int CollectOutdatedSources(int force, svide::I_ProjectNode* node, C_CUStringList* list) override;
  int IsLinkNeeded(int force, svide::I_ProjectNode* node, C_CUStringList* objects, const char* output,
                   I_CUStringList* libraries) override;
  int GetBuildMode() override { return 2; }
  int GetOutputFileName(svide::I_ProjectNode* node, C_CUString* out, const char* name) override;
  int CollectNodeFiles(svide::I_ProjectNode* node, C_CUStringList* list) override;
  int GetNodeOption(svide::I_ProjectNode* node) override;
  int GetSynthLibVersion(C_CUString*, C_CUString*, C_CUString*, C_CUString*) override { return 0; }
  void FillPackParam(tagPackParam* record, const char* linked, const char* target, int version, int errorsAllowed,
                     int warningsAllowed, int unused) override;

  // Driver steps.
  int AssembleOutdatedSources(int force, svide::I_ProjectNode* node, int flags);
  int AssembleFileList(svide::I_ProjectNode* node, I_CUStringList* files, int flags, const char* name, int* result);
  int LinkAll(int force, svide::I_ProjectNode* node, C_CUString* linked, int a, int b, const char* targetName,
              I_CUStringList* libraries, int c);
  int LinkProject(svide::I_ProjectNode* node, tagLinkParam* record, const char* linked, I_CUStringList* objects,
                  I_CUStringList* libraries, int fillOnly);
  int AddHeadTail(const char* linked, svide::I_ToolLocator* locator);
  int SelectFilesToBuild(int force, svide::I_ProjectNode* node, I_CUStringList* files, I_CUStringList* extensions,
                         C_CUStringList* result, int addMode, int messageKind, int checkOutput);
  int CheckSourceFileTime(const char* path, int messageKind);
  // The global symbols of the code node's ".dbi" files: each defined once, each reference defined;
  // 1 when they are and the summary file was written. The summary path is set in every case.
  int CheckGlobalSymbols(svide::I_ProjectNode* node, C_CUString* summaryPath);
  // Removes from the project every file of the given extensions (a list of ".map" and the like).
  void RemoveProjectFilesByExtension(const char* const* extensions, int count);
  // The include and library texts of the records are joined with ','; freed with FreeLinkParam.
  static void FreeLinkParam(tagLinkParam* record);

  // Counters and flags.
  void ResetCounts();
  int MaxErrors() const;
  int MaxWarnings() const;
  const char* ChipName() const;
  bool IsProgramProject() const;
  bool IsScriptProject() const;
  // The kinds a node builds: the tokens of its source extension.
  static void GetNodeExtensions(svide::I_ProjectNode* node, C_CUStringList& out);

  // Messages to the output window.
  void Info(UINT id, ...);
  void Error(UINT id, ...);
  void PostText(int kind, const char* text);
  void EmptyLine() { PostText(1, ""); }
  // The builder's own error records count like the tools' ones, so the summary tells them and they stop
  // the build before linking and packing.
  void CountOwnError();

  HWND m_hOutputWnd = nullptr;
  svide::I_IDEHost* m_pHost = nullptr;
  svide::I_ToolSettings* m_pToolSettings = nullptr;
  svide::I_ProjectSettings* m_pSettings = nullptr;
  svide::I_WorkspaceView* m_pView = nullptr;
  I_ModuleStatInfoMgr* m_pStatOwner = nullptr;
  svide::I_BuildProject* m_pProject = nullptr;
  C_CUString m_projectFile;
  int m_builtFlags = 0;
  int m_cancel = 0;
  int m_tooManyMessages = 0;
  int m_askFileTime = 1;
  int m_warnings = 0;
  int m_errors = 0;
  // Missing files already reported in this build: each is reported and counted once.
  std::set<std::string> m_missingReported;
  HMODULE m_hToolModule = nullptr;
  C_CUStringList m_generatedFiles;
  I_BuildOptions* m_pBuildOptions = nullptr;
  C_MaskOption m_maskOption;
  C_ChipCfgMgr m_chipCfgMgr;
  int m_pendingValue = 0;
  int m_optionsChanged = 0;
  int m_wizardMode = 0;
  int m_projectFilesChanged = 0;
  int m_resourceInfoMode = 0;

  // The folder part of the project file path, with its separator.
  std::string ProjectFolder() const;

 protected:
  // The build project's node with a name (without regard to case), null when none.
  svide::I_ProjectNode* FindNode(const char* name);
};

// Text helpers of the builder.
std::string FileTitleOf(const char* path);       // no folder, no extension
std::string FileNameAndExtOf(const char* path);  // no folder
std::string ExtensionOf(const char* path);       // with its dot; empty when none
std::string ReplaceExtension(const char* path, const char* extension);
// Copies at most limit characters and terminates.
void CopyText(char* field, size_t fieldSize, const char* text, size_t limit);
