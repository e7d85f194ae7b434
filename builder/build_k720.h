// C_BuildK720: the builder of the K720 and Q720 chip families: the build sequence, the family's
// tool parameters (option symbols, link additions), the active resource file with its
// configuration folder and output names, and the generated sources.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/chip_info_loader.h"
#include "builder/build_base.h"
#include "builder/build_host_adapter.h"
#include "builder/build_program_lmt.h"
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
  void FillLinkParam(tagLinkParam* record, I_CUStringList* folders, I_CUStringList* libraries,
                     I_CUStringList* objects, const char* output, const char* libraryExtension) override;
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
  int CheckIncludeFileShadowed(const char* systemFile);

  // Bit 23 of the script information's option word: the play equations are built.
  bool IsOptionFlag23Set();
  // The UID file of the active resource file.
  void GetUidFilePath(C_CUString& out);
  // A new UID information manager for the statistics owner, the project settings and the output window.
  void ReplaceUidInfoMgr();
  // The UID files of the resource information to the shell, each as a file of the code node.
  void ReportUidFiles(const char* uidPath);
  std::unique_ptr<C_UIDInfoMgrK720> m_pUidInfo;
  // The project option manager (interface id 3) and the builder as it sees it.
  std::unique_ptr<C_BuildHostAdapter> m_pBuildHost;
  std::unique_ptr<C_SvOptionMgr> m_pOptionMgr;
  int m_optionDialogConfirmed = 0;  // what the last option-setting dialog answered
  // New program projects through the option-tab module: -1 not run (no module, or wizard mode not 0),
  // 0 refused, 1 set up.
  int RunOptionTabSetting();
  // The common end of the new-project defaults: the snapshot into the new project, the synthesis
  // library, the resource file; "UserSettings.cfg" goes.
  int FinishNewProjectDefaults(bool snapshotTaken);

  // Generated sources.
  void GetKernelSourcePath(C_CUString& out);
  void GetKeyScanSourcePath(C_CUString& out);
  void GetLightIOSourcePath(C_CUString& out);
  void GetGeneratedObjectPath(const char* source, C_CUString& out);
  void GetPlayIndexFileName(C_CUString& out, int kind);

  // Resource steps of the build.
  bool ActiveResourceFileOpen();
  int GenerateResourceInfo(int value, int* generated);
  void SyncResourceManager();
  void MarkUsedResources();
  // Every statistics record of the silence kind (type 11) takes part in the link.
  void FlagSilenceResources();
  int CompileResources(int rebuild);
  int WritePlayEquationTables();
  // 1 when every speech sound plays at a rate the PWM output makes from the clock (or no check was made).
  int CheckSpeechSampleRates();
  // The resource words of the statistics into the resource manager and the memory summary.
  void TotalResourceWords(int result);
  void GetSentenceObjectPaths(C_CUString& sentenceList, C_CUString& evpTable);
  int CollectOutdatedSources(int force, svide::I_ProjectNode* node, C_CUStringList* list) override;
  // Converts the named resources for the resource manager's memory figures (sizes and ROM share).
  void LoadResourcesToManager(intptr_t fileNames) override;
  // Clean: the EVP files' binaries and objects, the sentence objects and the family's request forms too.
  int CollectOutputFiles(int kind) override;
  int IsLinkNeeded(int force, svide::I_ProjectNode* node, C_CUStringList* objects, const char* output,
                   I_CUStringList* libraries) override;

  // "ICEIOMap.ini" in the output folder, written by the chip family's RAM-variable generator.
  void GenerateIceIoMap();
  // Tells the resource manager the chip and fills its parameter block.
  void SetResourceManagerChip();

  // Program projects: the memory-use table to the output window and the chip check list.
  void ReportMemoryUsage();
  // The memory table again; the wizard's RAM query comes with the format-wizard interplay.
  // The synthesizer page checked through the wizard, then the memory table again.
  void RefreshMemoryReport() override { RefreshMemoryUsage(); }
  int RefreshMemoryUsage();
  void SetMemoryFiguresStale(int stale) override {
    m_summary.stale = stale;
    ReportMemoryUsage();
  }
  std::string GetCheckListPath();
  void CopyCheckList(const char* linked);
  // After the resources are converted: their power figures to the resource manager, then the check.
  void PassPowerFiguresToResourceManager();
  void CheckPowerSaving();
  std::vector<unsigned char> m_memoryTable;  // sent by reference, kept for the builder's life
  C_BuildLMTAgent m_lmtAgent;

  // Packing through the chip's packer module, the request forms and the options file.
  int PackAndWriteRequestForms(int force, const char* linked, const char* packed, int errorsAllowed,
                               int warningsAllowed, int value);
  int WriteOptionsFile(const char* output);
  // Writes the options file as "prjsetting.bin" in the temp folder; *(const char**)value gets its path.
  int ExportProjectSettings(intptr_t value) override;
  // The first four mask-option bytes, little-endian, unmasked.
  uint32_t MaskOptionWord();
  HMODULE LoadPacker();
  std::string m_exportedSettings;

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
  std::unique_ptr<C_BuildOptionDlgMgr> m_pOptionPages;
  int m_chipChanged = 0;
  // Saving the project under a new name: the EVP files, the active file and "UserSettings.cfg" go along.
  int DuplicateProject(svide::I_OptionStore* store, intptr_t a, intptr_t copyEvp, intptr_t c) override;
  int LoadFamilyOptions(svide::I_OptionStore* store);
  void LoadMemorySummary(svide::I_OptionStore* store);
  int LoadSynthLibrary();
  // "K720A050", "K720A060", "K720B050", "K720B060": 4096000 and OSC/1 (bit 6 of the first mask byte clear).
  void ApplyFixedClockRule();
  void ApplyIrAndSilenceDefaults(bool speechDb);
  void SetSystemClock(int clock);
  bool IsK720CChip();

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
  int RunFormatWizard() override;
  int RunFormatWizardForChip(intptr_t parent, intptr_t pages, intptr_t titles) override;
  int ApplyWizardPages(intptr_t mode, intptr_t pageName, intptr_t text) override;
  void CloseFormatWizard() override;
  void ApplyWizardPage(const char* page) override;
  int SetWizardMode(int request) override {
    m_regenerateRequest = request;
    return request;
  }
  int m_regenerateRequest = 0;
  // The wizard's result object handed to the shell's statistics owner (taken back at the end).
  void* m_pHandedPart10 = nullptr;
  // This build's code generators wrote the code-generator includes: no template replaces them.
  bool m_codeGeneratorsApplied = false;

  // File rules of the project and the regeneration after a change of the light/IO script.
  void OnFileAdded(const char* file, int event, intptr_t a, intptr_t b) override;
  void OnFileRemoved(const char* file, int node, intptr_t a, intptr_t b) override;
  int SetActiveFile(intptr_t unused, intptr_t name, intptr_t pointer) override;
  int RegenerateFiles(intptr_t code, intptr_t, intptr_t) override;
  int OnFileSaved(intptr_t file, intptr_t, intptr_t mode, intptr_t) override;
  int RegenerateLightIOFiles();
  void AddNewProjectResourceFile();

  // New-project files from the chip's templates, then RamVar, the wizard's files and keyword colours.
  int GenerateNewProjectFiles();
  int ApplyNewProjectLibrary();
  C_CUString m_libraryFile;
  C_CUString m_targetName;  // the project settings' target name, kept by the new-project settings
  int m_fullMode = 0;  // the argument of the last RefreshScriptInfo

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
  struct LiveParts {
    I_SynthLibConfigInfoMgr* synth = nullptr;
    I_KestrulInfoMgr2* info3 = nullptr;
    I_KestrulInfoMgr2* info6 = nullptr;
    I_LumetraPinMapInfoMgr* pins = nullptr;
    I_KestrulExtendInfoMgr* extend = nullptr;
  };
  LiveParts QueryLiveParts();
  void SyncLiveParts(const LiveParts& live);
  void UpdateResourceManagerFolders();
  void CopyLiveToSnapshot(const LiveParts& live);
  void CopySnapshotToLive(const LiveParts& live);
  void GenerateSnapshotTemplates(bool withMainScript);
  void RegenerateFromSnapshot(bool announce);
  // The chip's library from the configuration into the build options, the script information and
  // (when its name changed) the synthesis configuration.
  void UpdateSynthLibrary(bool markChanged);
  // The library the link uses: the configured library's path without extension, "_PCR" with the
  // play-backwards function on, "_MFP" with the light/IO conversion method 2, then ".lic".
  int ReadSynthLibInfo(const char* chip, C_CUString& out);

  // The keyword-colour file of a script project (nothing when "Qide.cfg" names no keyword files for the chip).
  void GenerateWordColorFile();
  bool FindKeywordFile(C_CUString& out, const char* section);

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
  C_CUString m_kernelSource, m_kernelObject, m_keyScanSource, m_keyScanObject, m_lightIOSource, m_lightIOObject;
  C_ChipInfoLoader* m_pChipLoader = nullptr;
  void* m_pWizard = nullptr;
  C_ModuleStatInfoMgr m_ownStats;
  C_KestrulExtendInfoMgr m_extendInfo2;
  C_CUString m_activeFile;
  C_CUStringList m_extraIncludeFolders;
  C_CUString m_lastLinked;  // the linked file of the last build that linked
  int m_pendingChange = 0;
  HWND m_hMainWnd = nullptr;
  I_ResourceMgr* m_pResourceMgr = nullptr;
  HMODULE m_hResourceMgr = nullptr;
  C_CUString m_resourceMgrText;
  struct {
    unsigned usedMemory = 0;
    unsigned resourceWords = 0;
    unsigned programWords = 0;
    int stale = 0;
  } m_summary;

  // Moves "symalias.ini" of a script project from the project folder into the output folder.
  void MoveSymbolAliases(const std::string& outputFolder);

 private:
  std::string OutputFolderText();
  void Warn(const std::string& text);
  // The project folder, the project settings' two include lists and the tool settings' include folders.
  void SearchFoldersBase(C_CUStringList& out);
  void NotifyFilesChanged();
  bool AssembleGenerated(const C_CUString& source, int rebuildAll);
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
