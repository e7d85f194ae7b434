// The family's part of the project options: new-project defaults, load and save, and the clock rule
// of the chips whose system clock is fixed.
#include <strings.h>

#include <cstdio>
#include <string>

#include "base/chip_prop_loader.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "base/messages.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "builder/build_k720.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "platform/fs/fs.h"
#include "platform/fw/fw.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/profile/profile.h"
#include "project/build_option_dlg_mgr.h"
#include "project/build_option_pages.h"
#include "project/kestrul_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/service/tessform_wizard.h"

namespace {

constexpr int kFixedClock = 4096000;
// Message 1128 to the shell's main window; code 6: the chip change may invalidate the build.
constexpr UINT kNoticeMessage = 0x0400 + 104;
constexpr int kChipChangeNotice = 6;
constexpr const char* kFixedClockChips[] = {"K720A050", "K720A060", "K720B050", "K720B060"};

bool HasFixedClock(const char* chip) {
  for (const char* c : kFixedClockChips)
    if (chip && strcasecmp(chip, c) == 0) return true;
  return false;
}

// "a.b.c" into three numbers.
bool ParseVersion(const char* text, int out[3]) {
  return text && std::sscanf(text, "%d.%d.%d", &out[0], &out[1], &out[2]) == 3;
}

// The resource-file node's active file in the store: its first file when none was chosen, no key when
// the node has no file.
void StoreActiveFile(svide::I_ProjectNode* node, C_CUString* active, svide::I_OptionStore* store) {
  I_CUStringList* files = node->GetFileList();
  const char* section = node->GetName();
  if (files && files->GetCount() > 0) {
    if (active->IsEmpty()) *active = files->GetAt(0);
    store->SetString(section, "Active_File", FileNameAndExtOf(active->GetString()).c_str(), 1, 1);
  } else {
    store->DeleteKey(section, "Active_File");
  }
}

typedef int (*PFN_DoOptionSetting)(I_SvOptionMgr* manager);

}  // namespace

C_K720Options::C_K720Options(C_BuildK720& owner) : m_builder(owner) {}
C_K720Options::~C_K720Options() = default;

bool C_K720Options::IsK720CChip() { return strncasecmp(m_builder.m_chipName.GetString(), "K720C", 5) == 0; }

void C_K720Options::SetSystemClock(int clock) {
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings)) info->SetSystemClockFrequency(clock);
  m_builder.m_buildOptions.m_nSysClockFreq = clock;
}

void C_K720Options::ApplyFixedClockRule() {
  if (!HasFixedClock(m_builder.m_chipName.GetString())) return;
  unsigned char* mask = m_builder.m_maskOption.GetBuffer();
  auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings);
  bool oscDivided = mask && (mask[0] & 0x40);
  bool otherClock = info && info->GetSystemClockFrequency() != kFixedClock;
  if (!oscDivided && !otherClock) return;
  SetSystemClock(kFixedClock);
  if (mask) mask[0] &= static_cast<unsigned char>(~0x40);
  std::string text = std::string(m_builder.m_chipName.GetString()) + " system clock is fixed to 4MHz and OSC/1!";
  MessageBox(m_builder.m_hOutputWnd, text.c_str(), "Warning: System clock is changed:", MB_OK | MB_ICONWARNING);
}

void C_K720Options::ApplyIrAndSilenceDefaults(bool speechDb) {
  const unsigned char* mask = m_builder.m_maskOption.GetBuffer();
  int irOut = mask && !(mask[0] & 0x10) ? 1 : 0;
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings)) info->SetMaskFlag(irOut);
  if (auto* synth = static_cast<I_SynthLibConfigInfoMgr*>(m_builder.m_pSynthLib)) {
    synth->SetSilenceConditionFlag(1);
    synth->SetSilencePCMRange(0);
    synth->SetSilenceLimitLength(10);
    if (speechDb) {
      synth->SetEnableSpeechDBAdjustment(0);
      synth->SetSpeechDBAdjustmentValue(0.0);
    }
  }
}

int C_K720Options::LoadFamilyOptions(svide::I_OptionStore* store) {
  if (!store || !store->SetInt("OtherOption", "DuplicateFlag", 1, 1)) return 0;
  m_builder.m_chipName = m_builder.ChipName();
  if (!m_builder.m_extendInfo1.Load(store)) return 0;
  if (!LoadSynthLibrary()) return 0;
  // The development system's version against the one the project was saved with.
  int system[3] = {}, project[3] = {};
  std::string cfg = BuilderFolder() + "/Qide.cfg";
  char text[64] = {};
  GetPrivateProfileString("IDESystem", "OVXVersion", "", text, sizeof text, cfg.c_str());
  bool haveSystem = ParseVersion(text, system);
  bool haveProject = ParseVersion(store->GetString("Project", "OVXVersion", 0, 0), project);
  bool same =
      haveSystem && haveProject && system[0] == project[0] && system[1] == project[1] && system[2] == project[2];
  bool q720 = m_builder.IsQ720Family();
  if (same) {
    ApplyFixedClockRule();
  } else if (!q720 && !IsK720CChip()) {
    if (haveSystem && haveProject && project[0] < 2 && project[1] <= 17) {
      if (auto* synth = static_cast<I_SynthLibConfigInfoMgr*>(m_builder.m_pSynthLib)) synth->SetMultiMidiNums(0);
      SetSystemClock(kFixedClock);
      // The check list names what was just changed; the load goes on only when it ends with OK.
      C_ProjectCheckItemsK720Dlg checkList;
      if (checkList.DoModal() != IDOK) return 0;
    }
    if (!m_builder.IsMaskOptionDone()) {
      int confirmed = m_builder.EditMaskOption(m_builder.m_chipName.GetString());
      m_builder.CommitMaskOption(confirmed ? 1 : 0);
    }
    if (m_builder.IsProgramProject()) {
      ApplyFixedClockRule();
      ApplyIrAndSilenceDefaults(false);
      m_builder.m_wizard.RunWizardGeneration();
    }
  }
  const unsigned char* mask = m_builder.m_maskOption.GetBuffer();
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings))
    info->SetMaskFlag(mask && !(mask[0] & 0x10) ? 1 : 0);
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings))
    if (m_builder.m_pStatOwner) m_builder.m_pStatOwner->SetSysClockFreq(info->GetSystemClockFrequency());
  if (m_builder.IsScriptProject()) m_builder.m_keywords.GenerateWordColorFile();
  return 1;
}

// The chip's synthesis library. A configuration that names no library for the chip means the chip
// has none (its lookups answer false for a missing file, section or key): the project keeps the
// library it was saved with. A library named for a chip the chip information cannot describe fails.
int C_K720Options::LoadSynthLibrary() {
  C_CUString configured;
  if (!m_builder.m_config.GetLibraryFile(m_builder.m_chipName.GetString(), configured) || configured.IsEmpty())
    return 1;
  C_CUString path;
  if (!m_builder.m_snapshot.ReadSynthLibInfo(m_builder.m_chipName.GetString(), path)) return 0;
  m_builder.m_buildOptions.m_lnkSynthLibFile = path;
  std::string name = FileNameAndExtOf(path.GetString());
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings)) info->SetSynthesisLibrary(name.c_str());
  m_builder.m_util.FillSynthConfigFromChip(static_cast<I_SynthLibConfigInfoMgr*>(m_builder.m_pSynthLib), name.c_str());
  return 1;
}

void C_K720Options::LoadMemorySummary(svide::I_OptionStore* store) {
  // The memory figures of the last build: its used words, the resource words of the active file.
  m_builder.m_report.m_summary.usedMemory =
      store ? static_cast<unsigned>(store->GetInt("ProgramInfo", "UsedROM", 0)) : 0;
  unsigned words = 0;
  if (m_builder.m_pResourceMgr) {
    auto* list = static_cast<I_ResList*>(m_builder.m_pResourceMgr->GetResources());
    if (list) list->Reset();
    while (I_Resource* r = list ? list->Next() : nullptr) {
      if (r->GetKind() == kResSilence || !(r->GetFlag(1) || r->IsEnabled())) continue;
      int n = r->GetEncodedSize();
      if (n > 0) words += static_cast<unsigned>(n);
    }
  }
  m_builder.m_report.m_summary.resourceWords = words;
  // A used figure below the resources' is not a program size.
  m_builder.m_report.m_summary.programWords =
      m_builder.m_report.m_summary.usedMemory > words ? m_builder.m_report.m_summary.usedMemory - words : 0;
}

int C_K720Options::SaveProjectOptions(svide::I_OptionStore* store) {
  if (!m_builder.C_BuildBase::SaveProjectOptions(store)) return 0;
  if (store->GetInt("OtherOption", "DuplicateFlag", 0) == 0) {
    // The EVP files move into the project's resource folder.
    std::string folder = m_builder.ProjectFolder();
    for (int i = 0; i < 16; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "EvpFile%02d", i);
      const char* value = store->GetString("KestrulInfo", key, 2, 0);
      if (!value || !*value) continue;
      std::string source = value;
      std::string name = FileNameAndExtOf(source.c_str());
      std::string target = folder + "Resource/" + name;
      // The entry names the copy only once the copy is there; a failed copy keeps the old entry.
      if (pfs::SamePathNoCase(pfs::ResolvePath(source), pfs::ResolvePath(target))) continue;
      pfs::CreateFolderTree(folder + "Resource");
      if (!CopyFile(source.c_str(), target.c_str(), FALSE)) continue;
      store->SetString("KestrulInfo", key, ("Resource\\" + name).c_str(), 1, 2);
    }
  }
  if (m_builder.m_pNode1) {
    StoreActiveFile(m_builder.m_pNode1, &m_builder.m_activeFile, store);
  }
  store->SetInt("ProgramInfo", "UsedROM", static_cast<int>(m_builder.m_report.m_summary.usedMemory), 1);
  return 1;
}

int C_K720Options::DuplicateProject(svide::I_OptionStore* store, intptr_t a, intptr_t copyEvp, intptr_t c) {
  if (!store || !m_builder.C_BuildBase::DuplicateProject(store, a, copyEvp, c)) return 0;
  const std::string from = m_builder.ProjectFolder();
  const char* file = store->GetFileName();
  const std::string to = cu_path::FolderWithSeparatorOf(file ? file : "");
  if (copyEvp == 1) {
    for (int i = 0; i < 16; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "EvpFile%02d", i);
      const char* stored = store->GetString("KestrulInfo", key, 0, 0);
      if (!stored || !*stored) continue;
      // A stored path is the relative form, then the absolute one; a relative one lies in this project.
      std::string source = GetToken(stored, 1).GetString();
      const std::string name = FileNameAndExtOf(source.c_str());
      if (!pfs::IsRegularFile(source) && pfs::IsRegularFile(from + source)) source = from + source;
      if (!pfs::IsRegularFile(source)) source = GetToken(stored, 2).GetString();
      store->SetString("KestrulInfo", key, ("Resource\\" + name).c_str(), 1, 2);
      // The new entry names the copy: the folder is made so that the entry does not name a missing file.
      pfs::CreateFolderTree(to + "Resource");
      CopyFile(source.c_str(), (to + "Resource/" + name).c_str(), FALSE);
    }
  }
  if (m_builder.m_pNode1) {
    StoreActiveFile(m_builder.m_pNode1, &m_builder.m_activeFile, store);
    // The manager writes its model to the active file only when that is the file it holds.
    const char* held = m_builder.m_pResourceMgr ? m_builder.m_pResourceMgr->GetFileName() : nullptr;
    if (held && *held && !m_builder.m_activeFile.IsEmpty() && pfs::SamePathNoCase(held, m_builder.m_activeFile.str()))
      m_builder.m_pResourceMgr->Save(m_builder.m_activeFile.GetString());
  }
  const std::string settings = from + "UserSettings.cfg";
  if (pfs::IsRegularFile(settings)) CopyFile(settings.c_str(), (to + "UserSettings.cfg").c_str(), FALSE);
  const std::string line = "Copy [" + settings + "] to [" + to + "UserSettings.cfg]";
  PostToMessageWindow(m_builder.m_hOutputWnd, kOutputInfo, line.c_str(), "", 0);
  return 1;
}

int C_K720Options::CreateOptionPages(intptr_t parent, intptr_t pages, intptr_t titles) {
  if (!m_pOptionPages) m_pOptionPages = std::make_unique<C_BuildOptionDlgMgr>();
  // The shell's title buffer holds the three titles joined with ','.
  return m_pOptionPages->CreatePages(reinterpret_cast<HWND>(parent), reinterpret_cast<HWND*>(pages),
                                     reinterpret_cast<char*>(titles), sizeof "Assembler,Linker,Builder",
                                     m_builder.m_buildOptions, m_builder.m_chipName.GetString(),
                                     m_builder.m_pBuildHost.get());
}

void C_K720Options::ApplyOptionPages(intptr_t project) {
  // Only pages that were made hold values to take back.
  if (m_pOptionPages) m_pOptionPages->DetectChanges(m_builder.m_buildOptions, nullptr);
  auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings);
  auto* synth = static_cast<I_SynthLibConfigInfoMgr*>(m_builder.m_pSynthLib);
  const std::string library = FileNameAndExtOf(m_builder.m_buildOptions.m_lnkSynthLibFile.GetString());
  const char* held = info ? info->GetSynthesisLibrary() : nullptr;
  if (strcasecmp(library.c_str(), held ? held : "") != 0 && synth &&
      m_builder.m_util.FillSynthConfigFromChip(synth, library.c_str()) && m_builder.m_pView)
    m_builder.m_pView->MarkWorkspace(1);
  if (info) {
    info->SetSystemClockFrequency(m_builder.m_buildOptions.m_nSysClockFreq);
    info->SetSynthesisLibrary(library.c_str());
  }
  auto* settings = project ? reinterpret_cast<svide::I_ProjectSettings*>(project) : m_builder.m_pSettings;
  const char* chip = settings && settings->GetChipName() ? settings->GetChipName() : "";
  if (strcasecmp(m_builder.m_chipName.GetString(), chip) != 0) {
    m_chipChanged = 1;
    m_builder.m_report.m_summary.stale = 1;
  } else {
    m_chipChanged = 0;
  }
  m_builder.m_chipName = chip;
  m_builder.m_resources.SetResourceManagerChip();
  m_builder.m_snapshot.UpdateResourceManagerFolders();
  if (m_builder.m_report.m_summary.stale) {
    m_builder.m_wizard.RefreshMemoryUsage();
    if (m_builder.m_pResourceMgr) {
      unsigned words = 0;
      auto* list = static_cast<I_ResList*>(m_builder.m_pResourceMgr->GetResources());
      if (list) list->Reset();
      while (I_Resource* r = list ? list->Next() : nullptr)
        if ((r->GetFlag(1) || r->IsEnabled()) && r->GetEncodedSize() > 0)
          words += static_cast<unsigned>(r->GetEncodedSize());
      C_ChipInfoLoader loader;
      loader.LoadFromModuleDirectory(m_builder.m_hOutputWnd);
      if (I_ChipObject* object =
              loader.GetService() ? loader.GetService()->GetChip(m_builder.m_chipName.GetString()) : nullptr) {
        int bank = 0, offset = 0;
        object->GetProgramStart(&bank, &offset);
        long long total =
            static_cast<long long>(object->GetRomSize()) - (static_cast<long long>(bank) * 65536 + offset);
        object->Release();
        if (total > 0) m_builder.m_pResourceMgr->SetResourceShare(static_cast<int>(words * 100LL / total));
      }
    }
  }
  // A chip without touch keys switches every key off and keeps its threshold.
  I_ItemProperty* item = GetChipItemProperty(m_builder.m_chipName.GetString());
  int found = 0;
  if (item) item->GetInt("TouchKeyMask", &found);
  if (synth && !found)
    for (int k = 0; k < 24; ++k) {
      int threshold = synth->GetTouchKeyThreshold(k, 0);
      if (threshold > 0) synth->SetTouchKeyThreshold(k, -threshold, 0);
    }
}

void C_BuildK720::AnnounceChipChange(int code) {
  if (m_hMainWnd) SendMessage(m_hMainWnd, kNoticeMessage, static_cast<WPARAM>(code), 0);
}

int C_BuildK720::ChangeChipItem(intptr_t oldChip, intptr_t newChip) {
  const char* from = reinterpret_cast<const char*>(oldChip);
  const char* to = reinterpret_cast<const char*>(newChip);
  if (!from) from = "";
  if (!to) to = "";
  if (m_pendingChange) {
    AnnounceChipChange(kChipChangeNotice);
  } else if (strcasecmp(from, to) != 0) {
    C_CUStringList compatible;
    if (I_ChipInfoService* service = m_pChipLoader ? m_pChipLoader->GetService() : nullptr) {
      service->GetCompatibleChips(from, 1, &compatible);
      service->GetCompatibleChips(from, 2, &compatible);
    }
    // The chips of the fixed-clock group lay the build out alike; a move into or out of it does not.
    const bool listed = FindInStringList(to, &compatible) >= 0;
    if (compatible.GetCount() == 0 || !listed || HasFixedClock(from) != HasFixedClock(to))
      AnnounceChipChange(kChipChangeNotice);
  }
  m_pendingChange = 0;
  if (IsScriptProject()) m_keywords.GenerateWordColorFile();
  m_wizard.RunWizardGeneration();
  return 1;
}

void C_K720Options::ActivateResourceFile(const char* file) {
  m_builder.m_fileRules.SetActiveFile(0, reinterpret_cast<intptr_t>(file), 0);
  m_builder.m_snapshot.UpdateResourceManagerFolders();
}

int C_K720Options::ApplyNewProjectDefaults(svide::I_OptionStore* store) {
  m_builder.m_chipName = m_builder.ChipName();
  if (!store || !store->SetInt("OtherOption", "DuplicateFlag", 1, 1) || !m_builder.m_snapshot.ApplyNewProjectLibrary())
    return 0;
  bool settled = false;
  if (m_builder.IsProgramProject()) {
    if (!m_builder.IsQ720Family() && !IsK720CChip())
      MessageBox(m_builder.m_hOutputWnd,
                 "This version New Project default setting is:\n\tDisable MIDI, Oscillator Freq(Fosc)=4096KHz, "
                 "OSC/1;\nIf use IR or enable MIDI, default setting is:\n\tOscillator Freq(Fosc)=4096KHz, OSC/1.\n\n"
                 "Please select same Fosc and JP1 of ICE and JP3 of Demo board.",
                 "Project Default Setting", MB_OK | MB_ICONWARNING);
    // With the option-tab module the new project is set up through it; without it the defaults below apply.
    int tab = RunOptionTabSetting();
    if (tab == 0) return 0;
    if (tab < 0) {
      const unsigned char* mask = m_builder.m_maskOption.GetBuffer();
      if (!IsK720CChip() && mask && !(mask[0] & 0x10)) SetSystemClock(kFixedClock);
      ApplyIrAndSilenceDefaults(true);
      m_builder.m_snapshot.RefreshScriptInfo(1);
      if (m_builder.m_pSettings) m_builder.m_pSettings->SetMaskOptionSet(1);
      m_builder.m_wizard.SettleWizardPages();
      if (m_builder.m_pSettings && m_builder.m_pSettings->GetProjectType() == 0)
        m_builder.m_wizard.CopyTemplateFiles(m_builder.m_projectFile.GetString());
      settled = true;
    }
  }
  if (!settled) {
    m_builder.m_resources.ReplaceUidInfoMgr();
    if (m_builder.IsScriptProject()) m_builder.m_keywords.GenerateWordColorFile();
  }
  return FinishNewProjectDefaults(settled);
}

int C_K720Options::FinishNewProjectDefaults(bool snapshotTaken) {
  // The snapshot goes into the new project. One not taken by these defaults is taken first, so that
  // the copy keeps what the steps before set (clock, library, the option-tab module's settings)
  // instead of putting an empty snapshot over them.
  C_K720Snapshot::LiveParts live = m_builder.m_snapshot.QueryLiveParts();
  if (!snapshotTaken) {
    m_builder.m_snapshot.SyncLiveParts(live);
    m_builder.m_snapshot.CopyLiveToSnapshot(live);
  }
  m_builder.m_snapshot.CopySnapshotToLive(live);
  if (live.extend && m_builder.m_maskOption.GetSize() >= 4)
    C_BuildK720::CopyOptionBits(m_builder.m_chipName.GetString(), m_builder.m_maskOption.GetBuffer(),
                                live.extend->GetOptionBytes());
  if (live.info3) m_builder.m_buildOptions.m_nSysClockFreq = live.info3->GetSystemClockFrequency();
  m_builder.m_snapshot.UpdateSynthLibrary(true);
  m_builder.m_fileRules.AddNewProjectResourceFile();
  std::string settings = m_builder.ProjectFolder() + "UserSettings.cfg";
  if (pfs::IsRegularFile(settings)) DeleteFile(settings.c_str());
  return 1;
}

// The option-tab module's part of the new-program defaults: "SvOptionTabMgr.dll" beside the builder,
// when installed and the wizard mode is 0, sets the new project up through the project option
// manager; the builder then makes the project's files from what it set.
int C_K720Options::RunOptionTabSetting() {
  CWinApp* app = AfxGetApp();
  if ((app ? static_cast<int>(app->GetProfileInt("Settings", "WizardMode", 0)) : 0) != 0) return -1;
  // Looked for beside the builder only, never along a search path.
  std::string path = BuilderFolder() + "/SvOptionTabMgr.dll";
  HMODULE module = LoadLibrary(path.c_str());
  if (!module) return -1;
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings)) {
    info->SetOptionalFunctionFlag(0);
    info->SetUserDefinedPinInfo(1);
  }
  auto doSetting = reinterpret_cast<PFN_DoOptionSetting>(GetProcAddress(module, "DoOptionSetting"));
  auto* wizard = static_cast<I_TessformWizard*>(m_builder.m_wizard.m_pWizard);
  if (doSetting && wizard && wizard->Initialize(m_builder.m_hOutputWnd, m_builder.m_chipName.GetString())) {
    wizard->SetFullMode(m_builder.IsScriptProject() ? 1 : 0);
    m_builder.m_pendingChange = doSetting(m_builder.m_pOptionMgr.get());
    m_optionDialogConfirmed = m_builder.m_pendingChange != 0;
  }
  FreeLibrary(module);
  if (m_builder.m_pOptionMgr) m_builder.m_pOptionMgr->SetNotifyWindow(nullptr);
  if (!m_builder.m_pendingChange) return 0;
  m_builder.m_wizard.GenerateNewProjectFiles();
  m_builder.CommitMaskOption(1);
  m_builder.m_wizard.RunWizardGeneration();
  if (m_builder.m_pSettings && m_builder.m_pSettings->GetProjectType() == 0)
    m_builder.m_wizard.CopyTemplateFiles(m_builder.m_projectFile.GetString());
  return 1;
}
