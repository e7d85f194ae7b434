// C_BuildK720: the builder of the K720 and Q720 chip families: the build sequence, the family's
// tool parameters (option symbols, link additions), the active resource file with its
// configuration folder and output names. The steps (generated sources, resources, report, packing,
// options, the format wizard, the snapshot, file rules, keywords) are its collaborators.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/chip_info_loader.h"
#include "builder/build_base.h"
#include "builder/build_host_adapter.h"
#include "builder/build_k720_sources.h"
#include "builder/build_program_keywords.h"
#include "builder/build_program_lmt.h"
#include "builder/build_program_options.h"
#include "builder/build_program_pack.h"
#include "builder/build_program_report.h"
#include "builder/build_program_script.h"
#include "builder/build_program_snapshot.h"
#include "builder/build_program_wizard.h"
#include "builder/build_resources.h"
#include "builder/build_util.h"
#include "builder/uid_info_mgr.h"
#include "interfaces/svresmgr.h"
#include "project/build_options_k720.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "project/sv_option_mgr.h"
#include "project/synth_lib_config_info_mgr.h"

class C_BuildOptionDlgMgr;

class C_BuildK720 final : public C_BuildBase {
 public:
  explicit C_BuildK720(svide::I_BuildProject* project);
  ~C_BuildK720() override;

  // I_Build
  void Initialize(svide::I_IDEHost* host, svide::I_ProjectFile* project) override;
  int LoadProjectOptions(svide::I_OptionStore* store) override;
  int CompileFile(const char* nodeName, const char* source) override;
  int IsBuildNeeded() override;
  int Build(int rebuildAll, int packOption) override;
  int GetInterfaceVersion() override { return 3; }
  void GetTargetFileName(char* buffer) override;
  int GetTargetTypeOf(int) override { return -1; }
  int Reserved27() override { return 0; }
  int ResolveSourcePath(svide::I_ProjectNode* node, const char* file, const char* extension, char* out) override;
  int UpdateDuplicatedProject(svide::I_OptionStore* store) override;

  // I_Build2
  int GetInterface(int id, void** out) override;
  int SupportsOperation(int code) override { return code == 4 || code == 5 ? 1 : 0; }
  int ClearPendingChange() override {
    m_pendingChange = 0;
    return 1;
  }
  int IsActiveFile(const char* file, const char* nodeName, intptr_t value) override;
  svide::I_ProjectNode* GetResourceFileNode() override { return m_pNode1; }
  const char* GetActiveFile() override { return m_activeFile.GetString(); }
  void* GetResourceManager() override { return m_pResourceMgr; }
  int TakePendingValue() override {
    int v = m_pendingValue;
    m_pendingValue = 0;
    return v;
  }

  // I_Build3
  void GetConfigurations(C_CUStringList* list, intptr_t reader) override;
  I_BuildOptions* GetBuildOptions() override { return &m_buildOptions; }
  C_CUString* GetExtraOptionName(C_CUString* out, svide::I_ProjectNode*) override {
    if (out) out->Clear();
    return out;
  }
  void FillAsmParam(tagToolParam* record, const char* source, const char* output, int errorsAllowed,
                    int warningsAllowed) override;
  void FillLinkParam(tagLinkParam* record, I_CUStringList* folders, I_CUStringList* libraries, I_CUStringList* objects,
                     const char* output, const char* libraryExtension) override;
  int GetBuildMode() override { return 1; }
  int GetOutputFileName(svide::I_ProjectNode* node, C_CUString* out, const char* name) override;
  int GetSynthLibVersion(C_CUString* major, C_CUString* minor, C_CUString* build, C_CUString* path) override;
  void FillPackParam(tagPackParam* record, const char* linked, const char* target, int version, int errorsAllowed,
                     int warningsAllowed, int unused) override;

  // Chip-family rules.
  bool IsK720Family();
  bool IsQ720Family();
  bool IsMidiSupported();
  void ApplyMidiOptions();
  void AddOptionSymbolDefines(C_CUStringList* list, const unsigned char* mask);
  void AddQ720OptionSymbolDefines(C_CUStringList* list, const unsigned char* mask);

  // Active resource file, configuration folder and names.
  void ChangeActiveFile(const char* file);
  void LoadActiveFile(I_CUIniFile* reader);
  bool IsPrimaryResourceFile(const char* path);
  // "Code_Release", or "Code_Release\" and the active file's name.
  std::string GetConfigurationFolder();
  int CheckSystemIncludeConflicts();

  // The project option manager (interface id 3) and the builder as it sees it.
  std::unique_ptr<C_BuildHostAdapter> m_pBuildHost;
  std::unique_ptr<C_SvOptionMgr> m_pOptionMgr;

  // Generated sources.
  void GetKernelSourcePath(C_CUString& out);
  void GetPlayIndexFileName(C_CUString& out, int kind);

  int CollectOutdatedSources(int force, svide::I_ProjectNode* node, C_CUStringList* list) override;
  // Converts the named resources for the resource manager's memory figures (sizes and ROM share).
  void LoadResourcesToManager(intptr_t fileNames) override;
  // Clean: the EVP files' binaries and objects, the sentence objects and the family's request forms too.
  int CollectOutputFiles(int kind) override;
  int IsLinkNeeded(int force, svide::I_ProjectNode* node, C_CUStringList* objects, const char* output,
                   I_CUStringList* libraries) override;

  // "ICEIOMap.ini" in the output folder, written by the chip family's RAM-variable generator.
  void GenerateIceIoMap();

  // The memory table again; the wizard's RAM query comes with the format-wizard interplay.
  // The synthesizer page checked through the wizard, then the memory table again.
  void RefreshMemoryReport() override { m_wizard.RefreshMemoryUsage(); }
  int RefreshMemoryUsage();
  void SetMemoryFiguresStale(int stale) override {
    m_report.m_summary.stale = stale;
    m_report.ReportMemoryUsage();
  }
  C_BuildLMTAgent m_lmtAgent;

  // Writes the options file as "prjsetting.bin" in the temp folder; *(const char**)value gets its path.
  int ExportProjectSettings(intptr_t value) override;

  // Project options of the family.
  int ApplyNewProjectDefaults(svide::I_OptionStore* store) override;
  int SaveProjectOptions(svide::I_OptionStore* store) override;
  // The build option pages in the shell's project options dialog, and taking their values back.
  int CreateOptionPages(intptr_t parent, intptr_t pages, intptr_t titles) override;
  void ApplyOptionPages(intptr_t project) override;
  // The user picked another chip item: the shell's main window hears of a change that may alter the
  // build (message 1128, code 6), then the generated files follow the new chip.
  int ChangeChipItem(intptr_t oldChip, intptr_t newChip) override;
  void AnnounceChipChange(int code);
  bool GetTouchKeyLibraryPath(C_CUString& out);
  // The file becomes the active resource file; the resource manager searches beside it.
  void ActivateResourceFile(const char* file) override;
  // Saving the project under a new name: the EVP files, the active file and "UserSettings.cfg" go along.
  int DuplicateProject(svide::I_OptionStore* store, intptr_t a, intptr_t copyEvp, intptr_t c) override;

  // The shell's operations on the format wizard's pages (the builder's own wizard service).
  int RunFormatWizard() override;
  int RunFormatWizardForChip(intptr_t parent, intptr_t pages, intptr_t titles) override;
  int ApplyWizardPages(intptr_t mode, intptr_t pageName, intptr_t text) override;
  void CloseFormatWizard() override;
  void ApplyWizardPage(const char* page) override;
  int SetWizardMode(int request) override {
    m_wizard.m_regenerateRequest = request;
    return request;
  }

  // File rules of the project and the regeneration after a change of the light/IO script.
  void OnFileAdded(const char* file, int event, intptr_t a, intptr_t b) override;
  void OnFileRemoved(const char* file, int node, intptr_t a, intptr_t b) override;
  int SetActiveFile(intptr_t unused, intptr_t name, intptr_t pointer) override;
  int RegenerateFiles(intptr_t code, intptr_t, intptr_t) override;
  int OnFileSaved(intptr_t file, intptr_t, intptr_t mode, intptr_t) override;

  // New-project files from the chip's templates, then RamVar, the wizard's files and keyword colours.
  int GenerateNewProjectFiles();

  // The project-information snapshot (the builder's own statistics manager) the wizard's pages edit.
  int RefreshScriptInfo(intptr_t fullMode) override;
  int PrepareScriptProject() override;
  // The family rule of the option bits: a Q720 chip takes bytes 0 to 3 whole; other chips bytes 0
  // and 1 whole, bits 0, 1 and 6 of byte 2 and bits 0 and 1 of byte 3.
  static void CopyOptionBits(const char* chip, unsigned char* dest, const unsigned char* source);
  static void CopySynthConfig(const char* chip, I_SynthLibConfigInfoMgr* source, I_SynthLibConfigInfoMgr* dest);
  static void CopyScriptInfo(const char* chip, I_KestrulInfoMgr2* source3, I_KestrulInfoMgr2* source6,
                             I_KestrulInfoMgr2* target3, I_KestrulInfoMgr2* target6, int withPinLists);
  static void CopyPinMap(const char* chip, I_LumetraPinMapInfoMgr* source, I_LumetraPinMapInfoMgr* dest);
  static void CopyExtendInfo(const char* chip, I_KestrulExtendInfoMgr* source, I_KestrulExtendInfoMgr* dest);
  // 1 when any compared value of the project differs from the snapshot's.
  static int HasProjectInfoChanged(const char* chip, I_SynthLibConfigInfoMgr* synth, I_SynthLibConfigInfoMgr* synthSnap,
                                   I_KestrulInfoMgr2* info3, I_KestrulInfoMgr2* info6, I_KestrulInfoMgr2* snap3,
                                   I_KestrulInfoMgr2* snap6, I_LumetraPinMapInfoMgr* pins,
                                   I_LumetraPinMapInfoMgr* pinsSnap, I_KestrulExtendInfoMgr* extend,
                                   I_KestrulExtendInfoMgr* extendSnap, I_SvExtendInfoAgent* agent,
                                   I_SvExtendInfoAgent* agentSnap, int clock, int clockSnap);

  // The used-memory figure of a map file (unchanged when the file or its line is missing).
  static bool ReadUsedMemory(const char* mapPath, unsigned* used);
  static bool ParseUsedMemoryLine(const std::string& line, unsigned* used);

  C_BuildConfig m_config;
  C_BuildUtil m_util;
  svide::I_ProjectNode* m_pNode0 = nullptr;
  svide::I_ProjectNode* m_pNode1 = nullptr;
  C_BuildOptionsK720 m_buildOptions;
  void* m_pIOSettings = nullptr;  // part 3 of the statistics owner
  void* m_pSynthLib = nullptr;    // part 7
  C_KestrulExtendInfoMgr m_extendInfo1;
  C_CUString m_chipName;
  C_CUString m_projectFolder;
  C_ChipInfoLoader* m_pChipLoader = nullptr;
  C_CUString m_activeFile;
  C_CUString m_lastLinked;  // the linked file of the last build that linked
  int m_pendingChange = 0;
  HWND m_hMainWnd = nullptr;
  I_ResourceMgr* m_pResourceMgr = nullptr;

  // Moves "symalias.ini" of a script project from the project folder into the output folder.
  void MoveSymbolAliases(const std::string& outputFolder);

  // The steps the builder delegates to; they work through its public operations and state.
  C_K720Sources m_sources{*this};
  C_K720Resources m_resources{*this};
  C_K720Report m_report{*this};
  C_K720Pack m_pack{*this};
  C_K720Options m_options{*this};
  C_K720Wizard m_wizard{*this};
  C_K720Snapshot m_snapshot{*this};
  C_K720FileRules m_fileRules{*this};
  C_K720Keywords m_keywords{*this};

 private:
  void NotifyFilesChanged();
};

// True when two Q720 option words differ in a bit the family compares (mask 0x7C807FBB).
bool IsQ720OptionDifferent(uint32_t a, uint32_t b);

// The option symbols of the set bits of a mask-option buffer, in table order (K720 or Q720 table).
void AppendOptionSymbols(bool q720, const unsigned char* mask, size_t size, C_CUStringList* out);

// The play rates the PWM speaker output makes exactly from the system clock, highest first.
std::vector<unsigned> SuggestedPlayRates(unsigned clock, const char* chip);

// The play-equation tables as assembler text: externs, the count, the two address tables and the wait
// codes; "ENDS" closes a complete text.
std::string PlayEquationText(const std::vector<std::string>& names, const std::vector<std::string>& waits,
                             bool complete);

// The keyword file of the first "KeyWordIni<n>" value of the section that lists the chip.
bool FindKeywordFileIn(const char* cfgPath, const char* section, const char* chip, std::string& out);

// The builder the format wizard's change callback reaches (the last one made or initialised).
C_BuildK720* GetCurrentBuilder();
