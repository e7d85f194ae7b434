// C_BuildK720: construction, initialisation and the build sequence of the K720 and Q720 families.
#include "builder/build_k720.h"

#include <strings.h>
#include <cstring>
#include <vector>

#include "base/chip_prop_loader.h"
#include "base/file_helpers.h"
#include "base/messages.h"
#include "base/module_helpers.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "builder/build_strings.h"
#include "platform/fs/fs.h"
#include "platform/fw/win_app.h"
#include "platform/fw/wnd.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "project/build_option_dlg_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/prj_stat_info_report.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/service/tessform_wizard.h"

namespace {

// Runs the K720 and Q720 builds: sources and resources are generated, assembled, linked, packed
// into the target and reported. Build fixes the order, and the work is done by step objects such
// as m_resources, m_sources, m_wizard and m_pack, to which the short methods at the end forward.
// The constructor loads the helper modules, Initialize adds the shell's objects, and
// LoadProjectOptions settles the active resource file. That file, m_activeFile, is shared state:
// it decides the configuration folder, a define for the assembler and the names of the outputs.
C_BuildK720* g_currentBuilder = nullptr;

// These types describe functions looked up by name at run time. Nothing checks them against the
// modules, so a wrong parameter list would only show as a failing call.
typedef int (*PFN_MemoryAccessCheck)(const char* target, int, HWND, int, int);
typedef int (*PFN_GenerateIceIOFile)(I_ModuleStatInfoMgr*, const char*, const char*, int);

}  // namespace

namespace {

// Ties one mask-option bit to the define it switches on. `bit` counts from the lowest bit of
// mask[byte].
struct OptionSymbol {
  int byte;
  int bit;
  const char* name;
};

// Defines are added in table order, not in bit order. The entry {0, 7} stands for mask[0] & 0x80.
constexpr OptionSymbol kK720Symbols[] = {
    {0, 0, "K720_WTON"}, {0, 2, "K720_DAMA"}, {0, 1, "K720_IR38"}, {0, 3, "K720_IRHL"}, {0, 4, "K720_PIRO"},
    {0, 7, "K720_P0MI"}, {1, 0, "K720_P0MO"}, {1, 1, "K720_P1MI"}, {1, 2, "K720_P1MO"}, {1, 3, "K720_P2MI"},
    {1, 4, "K720_P2MO"}, {1, 5, "K720_P3MI"}, {1, 6, "K720_P3MO"}, {2, 0, "K720_P4MI"}, {2, 1, "K720_P4MO"},
};

// This table reaches into byte 3, while the K720 table stops at byte 2. With a three-byte mask the
// byte 3 entries are skipped.
constexpr OptionSymbol kQ720Symbols[] = {
    {0, 0, "Q720_WTON"},   {0, 1, "Q720_IR38"},   {0, 3, "Q720_IRHL"},   {2, 7, "Q720_LVR"},    {3, 6, "Q720_PWMCK"},
    {0, 7, "Q720_P0MI"},   {1, 0, "Q720_P0UL"},   {3, 2, "Q720_P0ULWS"}, {1, 1, "Q720_P1MI"},   {1, 2, "Q720_P1UL"},
    {3, 3, "Q720_P1ULWS"}, {1, 3, "Q720_P2MI"},   {1, 4, "Q720_P2UL"},   {3, 4, "Q720_P2ULWS"}, {1, 5, "Q720_P3MI"},
    {1, 6, "Q720_P3UL"},   {3, 5, "Q720_P3ULWS"},
};

// Compared with strcmp, so the whole name and its case must match.
constexpr const char* kMidiOctaveFlagChips[] = {"Q720L081", "Q720L121", "Q720L031", "Q720L041", "Q720L061"};

// ParseUsedMemoryLine starts looking for the bracket at index 20, which lies within these 25
// characters. A different text here means checking that index too.
constexpr const char kUsedMemoryKey[] = "Total size of used memory";

// The table size is deduced from the array, so adding a row needs no other change.
template <size_t N>
void AddSymbols(const OptionSymbol (&table)[N], C_CUStringList* list, const unsigned char* mask, size_t size) {
  // The size test stands before the read and keeps a short mask from being read past its end. With
  // mask[1] = 0x05, bits 0 and 2 are set, so the K720 table gives K720_P0MO and K720_P1MO but not
  // K720_P1MI.
  for (const OptionSymbol& s : table)
    if (static_cast<size_t>(s.byte) < size && (mask[s.byte] >> s.bit) & 1) list->Add(s.name);
}

// Works on a copy, so the caller's text keeps its backslashes.
std::string SlashPath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

// The builder most recently constructed or initialised. It is null before the first one and after
// that builder is destroyed, so callers must test it.
C_BuildK720* GetCurrentBuilder() { return g_currentBuilder; }

// Appends to `out` without clearing it. A null mask adds nothing, which lets callers pass
// GetBuffer() without a test of their own.
void AppendOptionSymbols(bool q720, const unsigned char* mask, size_t size, C_CUStringList* out) {
  if (!mask || !out) return;
  if (q720)
    AddSymbols(kQ720Symbols, out, mask, size);
  else
    AddSymbols(kK720Symbols, out, mask, size);
}

C_BuildK720::C_BuildK720(svide::I_BuildProject* project) : C_BuildBase(project), m_config(BuilderModule()) {
  // Without a project both nodes keep their initial values, which is why later methods test them
  // before use.
  if (project) {
    m_pNode0 = project->GetNode(0);
    m_pNode1 = project->GetNode(1);
  }
  m_pChipLoader = new C_ChipInfoLoader();
  m_pChipLoader->LoadFromModuleDirectory(nullptr);
  m_wizard.m_pWizard = m_util.CreateService("TFWizard720.dll", "K720 Builder");
  m_snapshot.m_ownStats.SetExtendInfoAgent(&m_snapshot.m_extendInfo2);
  // The adapter must exist before the option manager, which is given its raw pointer in the next
  // step.
  m_pBuildHost = std::make_unique<C_BuildHostAdapter>(this);
  m_pOptionMgr = std::make_unique<C_SvOptionMgr>(m_pBuildHost.get());
  // The shell's main window, told when the build changes the project's files.
  CWnd* main = AfxGetMainWnd();
  m_hMainWnd = main ? main->GetSafeHwnd() : nullptr;
  // A missing resource manager only switches its steps off, without a message.
  std::string resMgr = BuilderFolder() + "/SvResMgrDll.dll";
  m_resources.m_hResourceMgr = LoadLibrary(resMgr.c_str());
  if (m_resources.m_hResourceMgr) {
    // The module may load and still lack the function. m_pResourceMgr is then not set here, and
    // the steps that need it test for that.
    auto create = reinterpret_cast<PFN_CreateSvResMgr>(GetProcAddress(m_resources.m_hResourceMgr, "CreateSvResMgr"));
    if (create) {
      create(&m_pResourceMgr);
      m_resources.m_resourceMgrText = "0,3,6";
    }
  }
  g_currentBuilder = this;
}

// Tears down in an order that matters: objects go before whatever they use, and the resource
// manager's module is unloaded only after its object.
C_BuildK720::~C_BuildK720() {
  delete m_pChipLoader;
  // The wizard's result object dies with the wizard: the shell's statistics must not keep it.
  void* hub = nullptr;
  if (m_wizard.m_pHandedPart10 && m_pStatOwner && m_pStatOwner->QueryPart(kPartHub2, &hub) && hub) {
    auto* owner = static_cast<I_ModuleStatInfoMgr2*>(hub);
    // Taking is the only way used here to see which object is attached. If it is another one than
    // ours, the next line puts it back; if it is ours, it stays detached.
    void* held = owner->TakeAttachedPart10();
    if (held != m_wizard.m_pHandedPart10) owner->SetAttachedPart10(held);
  }
  if (m_wizard.m_pWizard) static_cast<I_TessformWizard*>(m_wizard.m_pWizard)->Release();  // its first operation
  m_resources.m_pUidInfo.reset();
  m_pOptionMgr.reset();
  // Must come before FreeLibrary, since the code of Release lies in that module.
  if (m_pResourceMgr) m_pResourceMgr->Release();
  if (m_resources.m_hResourceMgr) FreeLibrary(m_resources.m_hResourceMgr);
  // A newer builder may have taken the place already; then its pointer is left alone.
  if (g_currentBuilder == this) g_currentBuilder = nullptr;
}

void C_BuildK720::Initialize(svide::I_IDEHost* host, svide::I_ProjectFile* project) {
  // The base class goes first, because the lines below use members such as m_pStatOwner and
  // m_hOutputWnd that are not set in this method.
  C_BuildBase::Initialize(host, project);
  g_currentBuilder = this;
  m_pSettings = host ? host->GetProjectSettings() : nullptr;
  m_chipName = ChipName();
  // The memory check runs only where its module is installed.
  std::string bestrom = BuilderFolder() + "/Bestrom.dll";
  // Loaded only to learn whether the module is there and released at once. Build loads it again
  // when it runs the check.
  HMODULE probe = LoadLibrary(bestrom.c_str());
  if (probe) FreeLibrary(probe);
  if (m_pSettings) m_pSettings->SetProperty(1, probe ? 1 : 0);
  // Matches the first five characters in either case, so each chip name beginning with K720C
  // starts with a clock of 4096000. Options loaded later may still change the value.
  if (strncasecmp(m_chipName.GetString(), "K720C", 5) == 0) m_buildOptions.m_nSysClockFreq = 4096000;
  m_projectFolder = ProjectFolder();
  m_lmtAgent.Bind(host, m_pNode0);
  // Cleared before the queries, so a second Initialize that finds no such part does not keep
  // pointers from the first.
  m_pIOSettings = nullptr;
  m_pSynthLib = nullptr;
  if (m_pStatOwner) {
    m_pStatOwner->QueryPart(kPartKestrulInfo, &m_pIOSettings);
    m_pStatOwner->QueryPart(kPartSynthLibConfig, &m_pSynthLib);
    // The shell's extended script information fills the first one.
    void* hub = nullptr;
    void* extend = nullptr;
    // Two steps: the hub is asked for first, and only the hub is asked for the extended
    // information. If either is absent, m_extendInfo1 stays as it is.
    if (m_pStatOwner->QueryPart(kPartHub2, &hub) && hub &&
        static_cast<I_ModuleStatInfoMgr2*>(hub)->QueryPart(kPartKestrulExtendInfo, &extend) && extend)
      CopyExtendInfo(m_chipName.GetString(), static_cast<I_KestrulExtendInfoMgr*>(extend), &m_extendInfo1);
  }
  if (m_pResourceMgr) m_pResourceMgr->SetHostWindow(m_hOutputWnd);
}

// The family comes from the chip's property item and not from the spelling of its name. A chip
// without an item belongs to neither family, so callers must allow for both tests being false.
bool C_BuildK720::IsK720Family() {
  I_ItemProperty* item = GetChipItemProperty(m_chipName.GetString());
  return item && item->IsA("K720");
}

bool C_BuildK720::IsQ720Family() {
  I_ItemProperty* item = GetChipItemProperty(m_chipName.GetString());
  return item && item->IsA("Q720");
}

bool C_BuildK720::IsMidiSupported() {
  auto* synth = static_cast<I_SynthLibConfigInfoMgr*>(m_pSynthLib);
  I_ItemProperty* item = GetChipItemProperty(m_chipName.GetString());
  return synth && synth->GetMultiMidiNums() == 0 && item && item->GetBool("IsSupportMIDI");
}

// Rewrites two fields in mask byte 2: the highest octave in bits 2 to 4 and a chip flag in bit 6.
// Build calls it after the scripts are assembled and before packing, so that the highest note is
// known and the changed mask can still reach the target.
void C_BuildK720::ApplyMidiOptions() {
  unsigned char* mask = m_maskOption.GetBuffer();
  // Byte 2 is the one changed, so a mask of fewer than three bytes is left untouched.
  if (!mask || m_maskOption.GetSize() < 3) return;
  auto* synth = static_cast<I_SynthLibConfigInfoMgr*>(m_pSynthLib);
  I_ItemProperty* item = GetChipItemProperty(m_chipName.GetString());
  bool midi = synth && synth->GetMultiMidiNums() != 1 && item && item->GetBool("IsSupportMIDI");
  // Bits 2 to 5 are cleared whether or not MIDI applies, so an octave from an earlier build cannot
  // remain.
  mask[2] &= static_cast<unsigned char>(~0x3C);
  if (midi) {
    int maxNote = 0;
    void* part = nullptr;
    if (m_pStatOwner && m_pStatOwner->QueryPart(kPartKestrulExtendInfo, &part) && part)
      maxNote = static_cast<I_KestrulExtendInfoMgr*>(part)->GetMaxNote();
    // Twelve notes make an octave. Note 64 gives 5, stored as 5 << 2 = 0x14; note 100 gives 8, is
    // limited to 7 and stored as 0x1C. The unset value -1 divides to 0 and sets no bit.
    int octave = maxNote / 12;
    if (octave > 7) octave = 7;
    if (octave >= 0) mask[2] |= static_cast<unsigned char>((octave & 7) << 2);
  }
  bool flag = false;
  for (const char* chip : kMidiOctaveFlagChips)
    if (std::strcmp(chip, m_chipName.GetString()) == 0) flag = true;
  // Written in both directions, so the bit also goes off after a change to a chip outside the
  // list.
  if (flag)
    mask[2] |= 0x40;
  else
    mask[2] &= static_cast<unsigned char>(~0x40);
}

// The length is that of the builder's own mask buffer, so a mask from elsewhere must be at least
// as long.
void C_BuildK720::AddOptionSymbolDefines(C_CUStringList* list, const unsigned char* mask) {
  AppendOptionSymbols(false, mask, m_maskOption.GetSize(), list);
}

void C_BuildK720::AddQ720OptionSymbolDefines(C_CUStringList* list, const unsigned char* mask) {
  AppendOptionSymbols(true, mask, m_maskOption.GetSize(), list);
}

// Extends the base class's record with the resource manager's include folders and the defines for
// the chip family. The folder text changes only if there are extra folders and the base class
// supplied some.
void C_BuildK720::FillAsmParam(tagToolParam* record, const char* source, const char* output, int errorsAllowed,
                               int warningsAllowed) {
  C_BuildBase::FillAsmParam(record, source, output, errorsAllowed, warningsAllowed);
  if (m_resources.m_extraIncludeFolders.GetCount() > 0 && record->includeFolders) {
    C_CUStringList own;
    SplitToStringList(record->includeFolders, own);
    C_CUStringList folders;
    // The project's own folders come first and win when a header exists twice, unless the resource
    // manager works with a single folder; then the extra folders lead.
    bool ownFirst = !(m_pResourceMgr && m_pResourceMgr->IsSingleFolder());
    folders.Append(ownFirst ? &own : &m_resources.m_extraIncludeFolders);
    folders.Append(ownFirst ? &m_resources.m_extraIncludeFolders : &own);
    // The old text has been split into `own` already, so it can be freed here before its
    // replacement is allocated.
    std::free(record->includeFolders);
    // The first call has no buffer and only measures; the second one writes. The list must not
    // change between them.
    int n = JoinStringList(&folders, nullptr);
    record->includeFolders = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
    JoinStringList(&folders, record->includeFolders);
  }
  bool k720 = IsK720Family();
  bool q720 = !k720 && IsQ720Family();
  C_CUStringList defines;
  const unsigned char* mask = m_maskOption.GetBuffer();
  if (k720) AddOptionSymbolDefines(&defines, mask);
  if (q720) AddQ720OptionSymbolDefines(&defines, mask);
  // Lets sources test which resource file is active: the title voice1 gives RES_VOICE1. Chips of
  // other families do not get this define.
  if ((k720 || q720) && !m_activeFile.IsEmpty()) {
    C_CUString define(std::string("RES_") + FileTitleOf(m_activeFile.GetString()));
    define.MakeUpper();
    defines.Add(define.GetString());
  }
  if (q720) {
    auto* info = static_cast<I_KestrulInfoMgr2*>(m_pIOSettings);
    // The clock comes from the statistics' IO settings when there are any, otherwise from the
    // build options. A value other than 4096000 adds the 8M define.
    int clock = info ? info->GetSystemClockFrequency() : m_buildOptions.m_nSysClockFreq;
    if (clock != 4096000) defines.Add("Q720_CLK_8M");
    I_ItemProperty* item = GetChipItemProperty(m_chipName.GetString());
    int ports = item ? item->GetInt("PortNumber") : 0;
    // The defines are cumulative: a chip with three ports gets GE2 and GE3 but not GE4. An unknown
    // chip counts as 0 ports and gets none.
    if (ports > 1) defines.Add("Q720_PORT_NUM_GE2");
    if (ports > 2) defines.Add("Q720_PORT_NUM_GE3");
    if (ports > 3) defines.Add("Q720_PORT_NUM_GE4");
    if (item && item->GetBool("IsSupportMIDI")) defines.Add("Q720_SUPPORT_DT");
  }
  m_buildOptions.SetPendingDefines(&defines);
  // The block belongs to the build options and is only pointed to by the record, so it is not to
  // be freed with it.
  tagAsmSettings* block = m_buildOptions.GetAsmSettings();
  block->statInfo = m_pStatOwner;
  record->extension = block;
}

void C_BuildK720::FillLinkParam(tagLinkParam* record, I_CUStringList* folders, I_CUStringList* libraries,
                                I_CUStringList* objects, const char* output, const char* libraryExtension) {
  C_BuildBase::FillLinkParam(record, folders, libraries, objects, output, libraryExtension);
  // A program project takes its map choice from the link options. Other projects use the
  // assembler's list option in its place and have target type 0.
  if (IsProgramProject()) {
    record->family.mapFile = m_buildOptions.m_bLnkMapFile;
    record->family.targetType = m_pSettings ? m_pSettings->GetTargetType() : 0;
  } else {
    record->family.mapFile = m_buildOptions.m_bAsmListFile;
    record->family.targetType = 0;
  }
  tagLinkSettings* settings = m_buildOptions.GetLinkSettings();
  settings->statInfo = m_pStatOwner;
  record->family.linkSettings = settings;
  std::string outputFolder = cu_path::FolderWithSeparatorOf(output ? output : "");
  C_CUStringList list;
  // The output folder goes before the folders already in the record, so a library in both places
  // is taken from the output folder.
  if (!outputFolder.empty()) list.Add(outputFolder.c_str());
  if (record->libraryFolders) {
    C_CUStringList old;
    SplitToStringList(record->libraryFolders, old);
    list.Append(&old);
    // The pointer dangles from here until it is set to null below; the text lives on in `list`.
    std::free(record->libraryFolders);
  }
  int n = JoinStringList(&list, nullptr);
  record->libraryFolders = nullptr;
  // The measured size includes the terminator, so 1 means an empty list. The record then keeps a
  // null pointer and no empty text.
  if (n > 1) {
    record->libraryFolders = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
    JoinStringList(&list, record->libraryFolders);
  }
}

int C_BuildK720::LoadProjectOptions(svide::I_OptionStore* store) {
  int result = C_BuildBase::LoadProjectOptions(store);
  // The family's options are read only after the base class has succeeded; either failure makes
  // the result 0.
  if (result && !m_options.LoadFamilyOptions(store)) result = 0;
  // The steps from here to the chip selection run even after a failure, so the builder still has
  // an active file and a chip to work with.
  m_chipCfgMgr.Bind(this);
  m_resources.ReplaceUidInfoMgr();
  // Needs the store, since the active file is recorded there. The resource manager's chip is set
  // after it.
  LoadActiveFile(store);
  m_resources.SetResourceManagerChip();
  if (result) m_options.LoadMemorySummary(store);
  return result;
}

int C_BuildK720::CompileFile(const char* nodeName, const char* source) {
  // Counts are reset even with nothing to compile, so no figures of an earlier run remain.
  if (!source || !*source) {
    ResetCounts();
    return 0;
  }
  m_cancel = 0;
  if (m_pNode1 && m_pNode1->HoldsFile(source)) {
    ResetCounts();
    // A resource file compiles into its resource information only.
    return m_resources.GenerateResourceInfo(0, nullptr);
  }
  ResetCounts();
  // For an ordinary source the outcome is not tested; the step only refreshes the information
  // before the compile.
  m_resources.GenerateResourceInfo(0, nullptr);
  // The program's generated sources must be ready before the compile, and if they cannot be
  // prepared nothing is compiled.
  if (IsProgramProject() && !m_wizard.PrepareProgramSources(true)) return 0;
  m_resources.SyncResourceManager();
  return C_BuildBase::CompileFile(nodeName, source);
}

int C_BuildK720::IsBuildNeeded() {
  // Tests run from cheap to costly: flags of the view first, file times next, and the resource
  // manager's changed flag last.
  if (m_pView && (m_pView->IsBuildPending() || m_pView->IsRebuildPending())) return 1;
  m_askFileTime = 1;
  C_CUStringList list;
  if (m_resources.CollectOutdatedSources(0, m_pNode0, &list)) return 1;
  C_CUString output;
  char target[MAX_PATH + 1] = {};
  GetTargetFileName(target);
  // The target counts as old if it is missing or the linked output is newer. This finds a build
  // that linked but did not get as far as packing.
  if (GetOutputFileName(m_pNode0, &output, nullptr) && pfs::IsRegularFile(output.GetString()) &&
      (!pfs::IsRegularFile(target) || IsFileNewer(output.GetString(), target)))
    return 1;
  return m_pResourceMgr ? m_pResourceMgr->IsModified() : 0;
}

int C_BuildK720::UpdateDuplicatedProject(svide::I_OptionStore* store) {
  // Acts only on a store that carries the duplicate flag, so an ordinary project returns 0 and is
  // left unchanged.
  if (!store || !store->GetString("OtherOption", "DuplicateFlag", 0, 0)) return 0;
  // Both information objects are loaded from the store before saving, so that the copy is written
  // with the store's values.
  m_extendInfo1.Load(store);
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_pIOSettings)) info->Load(store);
  return m_options.SaveProjectOptions(store);
}

int C_BuildK720::GetInterface(int id, void** out) {
  if (id == 3 && out) {
    *out = m_pOptionMgr.get();
    return *out ? 1 : 0;
  }
  return C_BuildBase::GetInterface(id, out);
}

// Answers 1 only if the node name is that of the resource node and the path is that of the active
// file, both compared without regard to case.
int C_BuildK720::IsActiveFile(const char* file, const char* nodeName, intptr_t) {
  if (!m_pNode1 || !m_pNode1->HasFiles() || !file || !nodeName) return 0;
  const char* name = m_pNode1->GetName();
  if (!name || strcasecmp(name, nodeName) != 0) return 0;
  return !m_activeFile.IsEmpty() && pfs::SamePathNoCase(m_activeFile.str(), file) ? 1 : 0;
}

// A resource file is primary when its title equals the project's: demo.evp belongs to a project
// file with the title demo. Null and empty paths are not primary.
bool C_BuildK720::IsPrimaryResourceFile(const char* path) {
  return path && *path && strcasecmp(FileTitleOf(path).c_str(), FileTitleOf(m_projectFile.GetString()).c_str()) == 0;
}

std::string C_BuildK720::GetConfigurationFolder() {
  // The primary file, or none, uses the default configuration itself. Any other gets a subfolder,
  // so the title voice1 gives the default name followed by \voice1.
  if (m_activeFile.IsEmpty() || IsPrimaryResourceFile(m_activeFile.GetString())) return kDefaultConfiguration;
  return std::string(kDefaultConfiguration) + "\\" + FileTitleOf(m_activeFile.GetString());
}

void C_BuildK720::NotifyFilesChanged() {
  // SendMessage returns only after the window has handled the message, so the project's file view
  // is up to date when this method ends.
  if (m_hMainWnd) SendMessage(m_hMainWnd, kOutputRecordMessage, 16, 0);
}

// Switches to another resource file and swaps the listed outputs for its own. Null and "" both
// mean no file. Nothing happens if the file stays the same, so the workspace is not marked as
// changed without cause.
void C_BuildK720::ChangeActiveFile(const char* file) {
  if (!m_pNode1) return;
  const char* next = file ? file : "";
  if (m_activeFile.IsEmpty() && !*next) return;
  if (!m_activeFile.IsEmpty() && *next && pfs::SamePathNoCase(m_activeFile.str(), next)) return;
  static const char* const kOutputs[] = {".map", ".rpt", ".frm"};
  // Takes the old file's outputs out of the project before the new file's are added below.
  RemoveProjectFilesByExtension(kOutputs, 3);
  m_activeFile = next;
  // Computed after the assignment, because the folder name depends on m_activeFile.
  std::string configuration = GetConfigurationFolder();
  if (m_pHost) m_pHost->SetConfigurationFolder(configuration.c_str());
  if (m_pView) m_pView->MarkWorkspace(1);
  if (m_pSettings) {
    std::string folder =
        SlashPath(std::string(m_pSettings->GetFolderText() ? m_pSettings->GetFolderText() : "") + configuration);
    pfs::CreateFolderTree(folder);
  }
  char target[MAX_PATH + 1] = {};
  // Also depends on the new active file, so the stem below already carries its name.
  GetTargetFileName(target);
  std::string stem = ReplaceExtension(target, "");
  // Possible outputs of an earlier build with this resource file. Only those that exist on disk
  // join the project.
  std::vector<std::string> candidates = {stem + ".frm", stem + "_AP065.frm", stem + "_AP017.frm", stem + ".rpt"};
  if (m_buildOptions.m_bLnkMapFile) candidates.push_back(stem + ".map");
  for (const std::string& c : candidates)
    if (m_pProject && pfs::IsRegularFile(c)) m_pProject->AddFile(c.c_str(), -1, -1);
  NotifyFilesChanged();
}

// Picks the active file when a project is opened: the stored one if the node still holds it,
// otherwise the node's first file.
void C_BuildK720::LoadActiveFile(I_CUIniFile* reader) {
  if (!m_pNode1) return;
  I_CUStringList* files = m_pNode1->GetFileList();
  const char* first = files && files->GetCount() > 0 ? files->GetAt(0) : nullptr;
  const char* stored = reader ? reader->GetString(m_pNode1->GetName(), "Active_File", 0, 0) : nullptr;
  if (stored) {
    // Only the name with its extension is compared, so a stored path still matches after the
    // project has been moved. If two files share a name, the last one in the node is taken.
    std::string name = FileNameAndExtOf(GetToken(stored, 1).GetString());
    const char* match = nullptr;
    for (int i = 0; files && i < files->GetCount(); ++i)
      if (strcasecmp(FileNameAndExtOf(files->GetAt(i)).c_str(), name.c_str()) == 0) match = files->GetAt(i);
    // A match is assigned directly. ChangeActiveFile would remove outputs and mark the workspace,
    // which merely opening a project must not do.
    if (match)
      m_activeFile = match;
    else
      ChangeActiveFile(first);
  } else if (first) {
    ChangeActiveFile(first);
  }
  if (!m_activeFile.IsEmpty() && m_pResourceMgr) m_pResourceMgr->Open(m_activeFile.GetString());
}

void C_BuildK720::GetConfigurations(C_CUStringList* list, intptr_t reader) {
  if (!list) return;
  // Adds the active file's configuration to the list of the base class.
  C_BuildBase::GetConfigurations(list, reader);
  // With the project file given, its stored active file is the node's "File" entry of that name.
  auto* ini = reinterpret_cast<I_CUIniFile*>(reader);
  const char* section = m_pNode1 ? m_pNode1->GetName() : nullptr;
  const char* stored = ini && section ? ini->GetString(section, "Active_File", 0, 0) : nullptr;
  if (stored) {
    const std::string name = FileNameAndExtOf(GetToken(stored, 1).GetString());
    // Copied into a list of its own, which the loop then reads. In each entry token 1 is the path
    // and token 2 the name that is compared.
    C_CUStringList entries(ini->GetStringList(section, "File", 0, 0));
    for (int i = 0; i < entries.GetCount(); ++i) {
      if (strcasecmp(GetToken(entries.GetAt(i), 2).GetString(), name.c_str()) != 0) continue;
      std::string path = GetToken(entries.GetAt(i), 1).GetString();
      const std::string resolved = SlashPath(m_projectFolder.str() + path);
      // A path relative to the project folder is replaced by the full one only if that file
      // exists; otherwise the stored text is kept.
      if (pfs::IsRegularFile(resolved)) path = resolved;
      m_activeFile = path.c_str();
      break;
    }
  }
  // Read after the loop, because the loop may have changed the active file on which the folder
  // name depends.
  std::string folder = GetConfigurationFolder();
  for (int i = 0; i < list->GetCount(); ++i)
    if (strcasecmp(list->GetAt(i), folder.c_str()) == 0) return;
  list->Add(folder.c_str());
}

int C_BuildK720::ResolveSourcePath(svide::I_ProjectNode* node, const char* file, const char* extension, char* out) {
  if (m_pNode0 && out && file) {
    C_CUStringList kinds;
    m_pNode0->GetGroupExtensions(0, &kinds);
    // A file of the node's first group is a source already and needs no search, so its name is
    // returned as given. Everything else is left to the base class.
    if (IsInStringList(ExtensionOf(file).c_str(), &kinds)) {
      CopyText(out, MAX_PATH, file, MAX_PATH - 1);
      return 1;
    }
  }
  return C_BuildBase::ResolveSourcePath(node, file, extension, out);
}

// Outputs of a resource file other than the main one carry its name.
void C_BuildK720::GetTargetFileName(char* buffer) {
  C_BuildBase::GetTargetFileName(buffer);
  // The name of the base class stands unless there is a resource manager and an active file.
  if (!buffer || !*buffer || !m_pResourceMgr || m_activeFile.IsEmpty()) return;
  if (IsPrimaryResourceFile(m_activeFile.GetString())) return;
  std::string active = FileTitleOf(m_activeFile.GetString());
  // A target already titled like the resource file is not given the name a second time.
  if (strcasecmp(FileTitleOf(buffer).c_str(), active.c_str()) == 0) return;
  // With the active title voice1, demo.bin becomes demo_voice1.bin. CopyText then limits the
  // result to the caller's MAX_PATH buffer.
  std::string name = ReplaceExtension(buffer, "") + "_" + active + ExtensionOf(buffer);
  CopyText(buffer, MAX_PATH, name.c_str(), MAX_PATH - 1);
}

int C_BuildK720::GetOutputFileName(svide::I_ProjectNode* node, C_CUString* out, const char* name) {
  int result = C_BuildBase::GetOutputFileName(node, out, name);
  // Only the first node's output is renamed, by the same rule as the target. IsBuildNeeded
  // compares the two files, so both methods must keep to one rule.
  if (!result || node != m_pNode0 || !m_pResourceMgr || m_activeFile.IsEmpty()) return result;
  if (IsPrimaryResourceFile(m_activeFile.GetString())) return result;
  std::string active = FileTitleOf(m_activeFile.GetString());
  if (strcasecmp(FileTitleOf(out->GetString()).c_str(), active.c_str()) == 0) return result;
  *out = ReplaceExtension(out->GetString(), "") + "_" + active + ExtensionOf(out->GetString());
  return result;
}

int C_BuildK720::GetSynthLibVersion(C_CUString* major, C_CUString* minor, C_CUString* build, C_CUString* path) {
  const std::string& lib = m_buildOptions.m_lnkSynthLibFile.str();
  // The path is reported even when it is empty, while the version is then 0.
  if (path) *path = lib.c_str();
  if (lib.empty()) return 0;
  C_LibFileInfo info(lib.c_str());
  int version = info.GetVersion();
  if (version && major && minor && build) info.GetVersionTexts(*major, *minor, *build);
  return version;
}

// The family block is shared by the process until the next fill, as the packer expects.
void C_BuildK720::FillPackParam(tagPackParam* record, const char* linked, const char* target, int version,
                                int errorsAllowed, int warningsAllowed, int unused) {
  // Static because the record only points to it. Two records filled one after the other share the
  // values of the second.
  static int32_t s_block[4];
  C_BuildBase::FillPackParam(record, linked, target, version, errorsAllowed, warningsAllowed, unused);
  uint32_t word = m_pack.MaskOptionWord();
  // For this family only the bits set in the constant pass; bits 2 and 6, for example, are always
  // cleared.
  if (IsQ720Family()) word &= 0x7c807fbbu;
  auto* info = static_cast<I_KestrulInfoMgr2*>(m_pIOSettings);
  s_block[0] = static_cast<int32_t>(word);
  s_block[1] = info ? info->GetSystemClockFrequency() : m_buildOptions.m_nSysClockFreq;
  s_block[2] = version;
  s_block[3] = 0;
  record->familyBlock = s_block;
}

void C_BuildK720::GenerateIceIoMap() {
  char folder[MAX_PATH + 1] = {};
  if (m_pHost) m_pHost->GetOutputFolder(folder, 0);
  // Joined without a separator, so the output folder has to end with one.
  std::string path = std::string(folder) + "ICEIOMap.ini";
  int script = IsScriptProject() ? 1 : 0;
  std::string name;
  if (IsQ720Family())
    name = "GenRamVarQ720H.dll";
  else if (IsK720Family())
    name = "GenRamVar720.dll";
  std::string modulePath = BuilderFolder() + "/" + name;
  // A chip of neither family leaves the name empty. No module is loaded then, and the message
  // below is shown as for a failed load.
  HMODULE module = name.empty() ? nullptr : LoadLibrary(modulePath.c_str());
  if (!module) {
    std::string text = "load " + name + " fail";
    MessageBox(m_hOutputWnd, text.c_str(), name.c_str(), MB_OK);
    return;
  }
  auto generate = reinterpret_cast<PFN_GenerateIceIOFile>(GetProcAddress(module, "GenerateIceIOFile"));
  if (!generate) {
    MessageBox(m_hOutputWnd, "get procedure fail", name.c_str(), MB_OK);
    FreeLibrary(module);
    return;
  }
  // The path's text must stay alive during the call, as only its pointer is passed. A failure is
  // posted to the output window and does not change the build's result.
  if (!generate(m_pStatOwner, m_chipName.GetString(), path.c_str(), script)) {
    std::string text = "Can't generate ICE mapping file " + path;
    PostToMessageWindow(m_hOutputWnd, kOutputInfo, text.c_str(), "", 0);
  }
  FreeLibrary(module);
}

// Reads the decimal number in brackets from the map's total line. In "Total size of used memory =
// 1F40h ( 8000 )" it drops everything through the bracket and the blank after it, cuts at the
// closing bracket and reads 8000.
bool C_BuildK720::ParseUsedMemoryLine(const std::string& line, unsigned* used) {
  if (line.find(kUsedMemoryKey) == std::string::npos) return false;
  std::string rest = line;
  size_t open = rest.find('(', 20);
  // Skips the bracket and one character after it. The limit keeps the erase within the text when
  // the bracket is the last character.
  if (open != std::string::npos) rest.erase(0, open + 2 < rest.size() ? open + 2 : rest.size());
  size_t close = rest.find(')');
  if (close != std::string::npos) rest.erase(close);
  size_t start = rest.find_first_not_of(" \t\r");
  rest = start == std::string::npos ? std::string() : rest.substr(start);
  unsigned value = 0;
  // Stops at the first character that is no digit. A line without a number in the expected place
  // gives 0 and still counts as found.
  for (char c : rest) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  *used = value;
  return true;
}

// The first matching line ends the search. When the file cannot be read or has no such line,
// `used` keeps its old value.
bool C_BuildK720::ReadUsedMemory(const char* mapPath, unsigned* used) {
  std::string text;
  if (!mapPath || !pfs::ReadTextFile(mapPath, text)) return false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (ParseUsedMemoryLine(line, used)) return true;
    // A last line without a line break has been examined by now, so nothing is left.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

// Runs the whole build and returns nonzero on success. Early checks return at once, but from the
// light/IO step on a failure mostly just sets `result` to 0: later steps still run, so that one
// build reports as much as it can and the summary and figures are still produced.
int C_BuildK720::Build(int rebuildAll, int packOption) {
  // Outputs of the last build leave the project.
  static const char* const kOldOutputs[] = {".map", ".rpt", ".frm", ".txt"};
  RemoveProjectFilesByExtension(kOldOutputs, 4);
  NotifyFilesChanged();
  // System include files shadowed by project files: the user may stop here.
  if (m_sources.CheckSystemIncludeConflicts()) {
    std::string text = std::string("Please refer the warning message.\n") + "Suggestion:\n" +
                       "\tTo remove system files from the include folder of project.\n\n" + "Continue Building...";
    // The second button, No, is the default, so pressing Enter cancels the build.
    if (MessageBox(m_hOutputWnd, text.c_str(), "System Include Files Conflict",
                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
      PostText(kOutputError, kBuildCanceled);
      return 0;
    }
  }
  // Counts start from what the resource manager has reported.
  m_cancel = 0;
  m_tooManyMessages = 0;
  m_askFileTime = 1;
  m_warnings = 0;
  m_errors = 0;
  // Cleared for each build, so that a missing file is reported again if it is still missing.
  m_missingReported.clear();
  if (m_pResourceMgr) {
    // Taken after the reset above; in the other order the resource manager's counts would be lost.
    if (tagResMgrCapabilities* status = m_pResourceMgr->GetCapabilities()) {
      m_warnings = status->warnings;
      m_errors = status->errors;
    }
  }
  bool program = IsProgramProject();
  bool script = IsScriptProject();
  // A script project builds from exactly one script file.
  if (script && C_BuildUtil::CountKsfFiles(m_pNode0) == 0) {
    MessageBox(m_hOutputWnd, "In Kestrul project, must have one *.ksf file.", kBuilderCaption, MB_OK | MB_ICONERROR);
    return 0;
  }
  // A full rebuild forgets the note range the last build found.
  if (rebuildAll && m_pStatOwner) {
    void* part = nullptr;
    if (m_pStatOwner->QueryPart(kPartKestrulExtendInfo, &part) && part) {
      auto* extend = static_cast<I_KestrulExtendInfoMgr*>(part);
      // -1 means no note seen yet. Without the reset, a note deleted from the script would keep
      // the range too wide.
      extend->SetMinNote(-1);
      extend->SetMaxNote(-1);
    }
  }
  if (script) m_resources.SetResourceManagerChip();
  // Templates, the light/IO files, "RamVar.ini" and the wizard's files of a program project.
  if (program && !m_wizard.PrepareProgramSources(false)) return 0;
  // The output folder exists; this build's generated files are listed afresh.
  char outputFolder[MAX_PATH + 1] = {};
  if (m_pHost) m_pHost->GetOutputFolder(outputFolder, 0);
  // With no host the folder stays empty and no directory is made.
  if (*outputFolder) EnsureDirectoryExists(outputFolder);
  m_generatedFiles.RemoveAll();
  m_builtFlags = 0;
  // Resource information of the resource-file node.
  if (m_pNode1) {
    int ok = m_resources.GenerateResourceInfo(0, nullptr);
    // One error is enough to stop here, but warnings stop the build only when they reach the
    // limit: with a limit of 100, 99 warnings pass.
    if (!ok || m_cancel || m_errors != 0 || m_warnings >= MaxWarnings()) return 0;
  }
  // The light/IO source exists or is made by the light/IO agent.
  int result = m_lmtAgent.EnsureSource(m_projectFolder.GetString(), m_buildOptions.m_nSysClockFreq);
  // The IO settings take the system clock the options name.
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_pIOSettings))
    info->SetSystemClockFrequency(m_buildOptions.m_nSysClockFreq);
  // Sources newer than their objects.
  if (!AssembleOutdatedSources(rebuildAll, m_pNode0, 1)) result = 0;
  // The statistics' resources and the resource manager's list agree.
  m_resources.SyncResourceManager();
  // A script project's symbol aliases go to the output folder.
  if (script) m_sources.MoveSymbolAliases(outputFolder);
  // Generated sources: a script project may be a program project too, and then has all three.
  bool lightIOFailed = false;
  m_sources.m_kernelSource.Clear();
  if (script) {
    m_sources.GetKernelSourcePath(m_sources.m_kernelSource);
    if (!m_sources.AssembleGenerated(m_sources.m_kernelSource, rebuildAll)) result = 0;
  }
  if (program) {
    m_sources.GetKeyScanSourcePath(m_sources.m_keyScanSource);
    if (!m_sources.AssembleGenerated(m_sources.m_keyScanSource, rebuildAll)) result = 0;
    m_sources.GetLightIOSourcePath(m_sources.m_lightIOSource);
    if (!m_sources.AssembleGenerated(m_sources.m_lightIOSource, rebuildAll)) {
      result = 0;
      lightIOFailed = true;
    }
  }
  // The play-equation tables, once every generated source assembled.
  if (result && !lightIOFailed) {
    result = m_resources.WritePlayEquationTables();
    // The view is told only if no error has been counted, which is stricter than `result` alone.
    if (result && m_errors == 0 && m_pView) m_pView->NoticePlayTablesWritten(0);
  }
  // Silence resources take part in the link.
  m_resources.FlagSilenceResources();
  // Resources converted and compiled.
  if (result && !m_resources.CompileResources(rebuildAll)) result = 0;
  // The converted resources' power figures, then the power-saving check.
  m_report.PassPowerFiguresToResourceManager();
  m_report.CheckPowerSaving();
  // Link.
  C_CUString linked;
  // In resource information mode nothing is linked or packed.
  if (result && !m_resourceInfoMode) {
    // A copy, so whatever the link step does to the list leaves the stored options unchanged.
    C_CUStringList libraries(&m_buildOptions.m_lnkLibraries);
    const char* target = m_pSettings ? m_pSettings->GetTargetName() : nullptr;
    C_CUString summary;
    // Checked before the link but judged after it, so linking goes ahead and its messages appear
    // together with those about symbols.
    int symbols = CheckGlobalSymbols(m_pNode0, &summary);
    if (!LinkAll(rebuildAll, m_pNode0, &linked, 1, 0, target, &libraries, 0)) {
      result = 0;
    } else if (symbols && m_errors == 0 && m_pView) {
      m_pView->NoticeLinked(0);
    }
    // The build succeeds only when the symbols check out as well.
    if (!symbols) result = 0;
    // Kept from an earlier build when this one links nothing, so the steps below can still find
    // that file.
    if (!linked.IsEmpty()) m_lastLinked = linked;
  }
  // Speech sounds at rates the chip's output can make.
  if (result) m_resources.CheckSpeechSampleRates();
  // User command numbers start afresh for the next build.
  if (m_pStatOwner) m_pStatOwner->ResetUserCmdIndex();
  // Program projects: report, MIDI options, target, memory check.
  char target[MAX_PATH + 1] = {};
  if (program) {
    char report[MAX_PATH + 1] = {};
    if (m_pHost && !m_lastLinked.IsEmpty()) m_pHost->MakeOutputPath(m_lastLinked.GetString(), ".rpt", report, 0);
    if (*report) {
      C_PrjStatInfoReport writer(1);
      writer.WriteReport(m_hOutputWnd, m_chipName.GetString(), m_projectFile.GetString(), report, m_pStatOwner, 1);
      // The report is written even for a failed build, but only a good one lists it among the
      // project's files.
      if (result) {
        m_generatedFiles.Add(report);
        if (m_pProject) m_pProject->AddFile(report, -1, -1);
      }
    }
    // Changes the mask bytes, so it has to stay before the pack step.
    ApplyMidiOptions();
    GetTargetFileName(target);
    bool packed = false;
    if (result && !m_resourceInfoMode) {
      // Packing gets what remains of the limits: with 100 errors allowed and 3 counted, it may
      // report 97 more.
      int errorsLeft = MaxErrors() - m_errors;
      int warningsLeft = MaxWarnings() - m_warnings;
      packed = m_pack.PackAndWriteRequestForms(rebuildAll, m_lastLinked.GetString(), target, errorsLeft, warningsLeft,
                                               packOption) != 0;
      if (!packed) result = 0;
    }
    // Without a packed image the shell is told the request forms it knows.
    if (!packed && m_pProject && m_pProject->IsPackingConfigured() && m_pHost) {
      // Called without a buffer to learn the length. The two extra zero bytes keep the list
      // terminated, even when it is empty.
      int n = m_pProject->GetRequestForms(nullptr);
      std::vector<char> forms(static_cast<size_t>(n > 0 ? n : 0) + 2, '\0');
      if (n > 0) m_pProject->GetRequestForms(forms.data());
      m_pHost->FileListNotice(target, forms.data(), 5, 0);
    }
    EmptyLine();
    // A cancel noticed here ends the build without the summary and the memory figures.
    if (m_cancel) {
      PostText(kOutputError, kBuildCanceled);
      return 0;
    }
    if (pfs::IsRegularFile(target) && m_pSettings && m_pSettings->IsMemoryCheckOn(1)) {
      int value = m_pSettings->GetMemoryCheckValue(1);
      std::string bestrom = BuilderFolder() + "/Bestrom.dll";
      if (HMODULE module = LoadLibrary(bestrom.c_str())) {
        auto check = reinterpret_cast<PFN_MemoryAccessCheck>(GetProcAddress(module, "MemoryAccessCheck"));
        // A check that returns 0 rejects the image, and the target is deleted. The test below then
        // reports it as not generated.
        if (check && check(target, 0, m_hOutputWnd, 0, value) == 0) DeleteFile(target);
        FreeLibrary(module);
      }
    }
    if (!pfs::IsRegularFile(target)) Error(IDS_BUILD_NOT_GENERATED, FileNameAndExtOf(target).c_str());
  }
  // A good build is marked and gets its ICE IO map.
  if (result) {
    // Marked before the map is made, so a failure there does not take the mark away.
    m_builtFlags |= 1;
    GenerateIceIoMap();
  }
  // Summary. A build that linked nothing names the file it would have linked.
  if (m_lastLinked.IsEmpty())
    GetOutputFileName(m_pNode0, &m_lastLinked, m_pSettings ? m_pSettings->GetTargetName() : nullptr);
  // A program project is named by its packed target, others by the linked file.
  std::string named = program ? FileNameAndExtOf(target) : FileNameAndExtOf(m_lastLinked.GetString());
  Info(IDS_BUILD_SUMMARY, named.c_str(), m_errors, m_warnings);
  // The workspace view is told of a build without errors.
  if (result && m_errors == 0 && m_pView) {
    m_pView->MarkWorkspace(0);
    m_pView->NoticeBuildDone(0);
  }
  // The link map joins the project when the options make one.
  std::string map = ReplaceExtension(m_lastLinked.GetString(), ".map");
  // Added by name without looking for it on disk, unlike the candidates in ChangeActiveFile.
  if (result && m_buildOptions.m_bLnkMapFile && !m_lastLinked.IsEmpty() && m_pProject)
    m_pProject->AddFile(map.c_str(), -1, -1);
  // The resource manager no longer counts as changed.
  if (m_pResourceMgr) m_pResourceMgr->SetModified(0);
  // The chip check list beside the linked file.
  m_report.CopyCheckList(m_lastLinked.GetString());
  // The memory figures: stale after a failed build, the used memory from the link map.
  m_report.m_summary.stale = result == 0;
  // If the map cannot be read, the used memory of the last build stays in the summary.
  if (!m_lastLinked.IsEmpty()) ReadUsedMemory(map.c_str(), &m_report.m_summary.usedMemory);
  // The resource words into the resource manager and the memory summary.
  m_resources.TotalResourceWords(result);
  // The memory-use table to the output window.
  m_report.ReportMemoryUsage();
  return result;
}

// The shell's operations on the builder, carried out by its steps.
void C_BuildK720::GetKernelSourcePath(C_CUString& out) { return m_sources.GetKernelSourcePath(out); }
// This and the methods below hold no logic of their own: they give the shell's fixed operations a
// body and pass the arguments on unchanged. A change in behaviour belongs in the step object.
void C_BuildK720::GetPlayIndexFileName(C_CUString& out, int kind) { return m_sources.GetPlayIndexFileName(out, kind); }
int C_BuildK720::CheckSystemIncludeConflicts() { return m_sources.CheckSystemIncludeConflicts(); }
void C_BuildK720::MoveSymbolAliases(const std::string& outputFolder) {
  return m_sources.MoveSymbolAliases(outputFolder);
}
int C_BuildK720::CollectOutdatedSources(int force, svide::I_ProjectNode* node, C_CUStringList* list) {
  return m_resources.CollectOutdatedSources(force, node, list);
}
void C_BuildK720::LoadResourcesToManager(intptr_t fileNames) { return m_resources.LoadResourcesToManager(fileNames); }
int C_BuildK720::CollectOutputFiles(int kind) { return m_resources.CollectOutputFiles(kind); }
int C_BuildK720::IsLinkNeeded(int force, svide::I_ProjectNode* node, C_CUStringList* objects, const char* output,
                              I_CUStringList* libraries) {
  return m_resources.IsLinkNeeded(force, node, objects, output, libraries);
}
int C_BuildK720::RefreshMemoryUsage() { return m_wizard.RefreshMemoryUsage(); }
int C_BuildK720::ExportProjectSettings(intptr_t value) { return m_pack.ExportProjectSettings(value); }
int C_BuildK720::ApplyNewProjectDefaults(svide::I_OptionStore* store) {
  return m_options.ApplyNewProjectDefaults(store);
}
int C_BuildK720::SaveProjectOptions(svide::I_OptionStore* store) { return m_options.SaveProjectOptions(store); }
int C_BuildK720::CreateOptionPages(intptr_t parent, intptr_t pages, intptr_t titles) {
  return m_options.CreateOptionPages(parent, pages, titles);
}
void C_BuildK720::ApplyOptionPages(intptr_t project) { return m_options.ApplyOptionPages(project); }
void C_BuildK720::ActivateResourceFile(const char* file) { return m_options.ActivateResourceFile(file); }
int C_BuildK720::DuplicateProject(svide::I_OptionStore* store, intptr_t a, intptr_t copyEvp, intptr_t c) {
  return m_options.DuplicateProject(store, a, copyEvp, c);
}
int C_BuildK720::RunFormatWizard() { return m_wizard.RunFormatWizard(); }
int C_BuildK720::RunFormatWizardForChip(intptr_t parent, intptr_t pages, intptr_t titles) {
  return m_wizard.RunFormatWizardForChip(parent, pages, titles);
}
int C_BuildK720::ApplyWizardPages(intptr_t mode, intptr_t pageName, intptr_t text) {
  return m_wizard.ApplyWizardPages(mode, pageName, text);
}
void C_BuildK720::CloseFormatWizard() { return m_wizard.CloseFormatWizard(); }
void C_BuildK720::ApplyWizardPage(const char* page) { return m_wizard.ApplyWizardPage(page); }
int C_BuildK720::GenerateNewProjectFiles() { return m_wizard.GenerateNewProjectFiles(); }
int C_BuildK720::RefreshScriptInfo(intptr_t fullMode) { return m_snapshot.RefreshScriptInfo(fullMode); }
int C_BuildK720::PrepareScriptProject() { return m_snapshot.PrepareScriptProject(); }
void C_BuildK720::OnFileAdded(const char* file, int event, intptr_t a, intptr_t b) {
  return m_fileRules.OnFileAdded(file, event, a, b);
}
void C_BuildK720::OnFileRemoved(const char* file, int node, intptr_t a, intptr_t b) {
  return m_fileRules.OnFileRemoved(file, node, a, b);
}
int C_BuildK720::SetActiveFile(intptr_t a0, intptr_t name, intptr_t pointer) {
  return m_fileRules.SetActiveFile(a0, name, pointer);
}
int C_BuildK720::RegenerateFiles(intptr_t code, intptr_t a1, intptr_t a2) {
  return m_fileRules.RegenerateFiles(code, a1, a2);
}
int C_BuildK720::OnFileSaved(intptr_t file, intptr_t a1, intptr_t mode, intptr_t a3) {
  return m_fileRules.OnFileSaved(file, a1, mode, a3);
}
