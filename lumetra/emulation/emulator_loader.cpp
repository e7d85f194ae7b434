// Binding of the emulator module for the view.
#include "lumetra/emulation/emulator_loader.h"

#include "base/cu_ini_file.h"
#include "base/file_helpers.h"
#include "base/path_text.h"
#include "lumetra/emulation/fw_lib_config.h"
#include "lumetra/emulation/m0_emulation_player.h"
#include "lumetra/emulation/tf_emulation_player.h"
#include "lumetra/emulation/view_host.h"
#include "platform/fs/fs.h"
#include "platform/fw/fw.h"
#include "platform/module/module.h"

namespace {

// Loads an emulator module, obtains a manager from its factory function and wraps both in one of
// two loaders. CreateEmulatorLoader picks C_TFEmuLoader when a demo project folder lies beside the
// module and the factory supplies that kind of manager, otherwise C_M0EmuLoader. The loader then
// owns the manager, the module handle, the library settings and a temporary work folder.
// Initialize prepares the manager, and RunEmulation makes a fresh player for each showing.
// Destruction runs from the player down to the module, because each part still uses the ones
// released after it.
constexpr const char* kDemoFolder = "/EmulateLMT/Demo";
constexpr const char* kIdeConfig = "/Qide.cfg";


HWND FrameHandle(I_LumetraView* view) {
  CFrameWnd* frame = view ? view->GetTopLevelFrame() : nullptr;
  return frame ? frame->m_hWnd : nullptr;
}

}  // namespace

// The derived destructors have already released the player while their managers were alive; the
// pointer is null by then, so this call does nothing more.
C_EmuLoader::~C_EmuLoader() { ReleasePlayer(); }

void C_EmuLoader::ReleasePlayer() {
  if (m_pPlayer) m_pPlayer->Destroy();
  m_pPlayer = nullptr;
}

int C_EmuLoader::RunEmulation(const std::function<void(I_EmulationPlayer*, CFrameWnd*)>& show) {
  ReleasePlayer();
  m_pPlayer = MakePlayer();
  // The player is destroyed as soon as show returns, so show must last as long as the emulation
  // window and must not keep the pointer.
  show(m_pPlayer, m_pView ? m_pView->GetTopLevelFrame() : nullptr);
  ReleasePlayer();
  return 1;
}

int C_EmuLoader::ShowLibSettings() {
  I_FWLibConfig* config = GetLibConfig();
  return config ? config->ShowSettingDialog() : 0;
}

C_M0EmuLoader::C_M0EmuLoader(I_EmulatorMgr* mgr, I_LumetraView* view, HMODULE module, const std::string& modulePath)
    : C_EmuLoader(view), m_hModule(module), m_pMgr(mgr) {
  // With an empty path the folder stays empty, and GetProgramFolder falls back to the running
  // program's own folder.
  if (!modulePath.empty()) m_strModuleFolder = cu_path::FolderOf(modulePath);
}

const std::string& C_M0EmuLoader::GetWorkFolder() const {
  // Made at the first request. If that fails the name stays empty, and the next call tries again.
  if (m_strWorkFolder.empty()) {
    std::string folder;
    if (pfs::MakePrivateTempFolder("lmt", folder)) m_strWorkFolder = folder;
  }
  return m_strWorkFolder;
}

C_M0EmuLoader::~C_M0EmuLoader() {
  // The player ends its session through the manager: it goes first.
  ReleasePlayer();
  delete m_pLibConfig;
  // The manager's code lives in the module, so it must be released before the library is unloaded.
  if (m_pMgr) m_pMgr->Release();
  if (m_hModule) FreeLibrary(m_hModule);
  if (!m_strWorkFolder.empty()) pfs::RemoveTree(m_strWorkFolder);
}

int C_M0EmuLoader::Initialize(const char* chipItem) {
  // Stored before anything else because GetLibConfig gives null for an empty chip name; a null or
  // empty chipItem therefore makes Initialize end with 0.
  m_strChipItem = chipItem ? chipItem : "";
  if (!m_pView || !m_pMgr) return 0;
  if (!m_pMgr->Initialize(FrameHandle(m_pView), chipItem)) return 0;
  I_FWLibConfig* config = GetLibConfig();
  if (config) config->ApplyDefaults();
  return config ? 1 : 0;
}

I_FWLibConfig* C_M0EmuLoader::GetLibConfig() {
  if (m_strChipItem.empty()) return nullptr;
  // Created once and kept; a later SetChipItemName does not build new settings.
  if (!m_pLibConfig)
    m_pLibConfig = new C_M0FWLibCfg(m_pMgr, m_pView, GetWorkFolder(), m_strChipItem, m_strModuleFolder);
  return m_pLibConfig;
}

const char* C_M0EmuLoader::GetChipItemName() {
  // A manager with the extended interface has the last word: if its name is empty the result is
  // null, without falling back to the stored name.
  if (I_EmulatorMgrEx* ex = EmulatorMgrEx(m_pMgr)) {
    const char* name = ex->GetChipItemName();
    return name && *name ? name : nullptr;
  }
  return m_strChipItem.empty() ? nullptr : m_strChipItem.c_str();
}

int C_M0EmuLoader::SetChipItemName(const char* name) {
  m_strChipItem = name ? name : "";
  if (I_EmulatorMgrEx* ex = EmulatorMgrEx(m_pMgr)) ex->SetChipItemName(m_strChipItem.c_str());
  return 1;
}

std::string C_M0EmuLoader::GetProgramFolder() const {
  return m_strModuleFolder.empty() ? sys::ProgramFolder() : m_strModuleFolder;
}

I_EmulationPlayer* C_M0EmuLoader::MakePlayer() { return new C_M0EmulationPlayer(this, GetWorkFolder()); }

I_EmulationPlayer* C_TFEmuLoader::MakePlayer() {
  return new C_TFEmulationPlayer(m_strProjectFile, m_strWorkFolder, this);
}

C_TFEmuLoader::C_TFEmuLoader(I_EmulatorMgr* mgr, I_LumetraView* view, HMODULE module, const std::string& programFolder)
    : C_EmuLoader(view), m_hModule(module), m_pMgr(mgr), m_strProgramFolder(programFolder) {
  // Made atomically under an unguessable name and owner-only, so nobody can slip a link in its place.
  std::string folder;
  // If no folder can be made the name stays empty, CopyDemoProject then refuses, and Initialize
  // fails.
  if (pfs::MakePrivateTempFolder("lmtemu", folder)) m_strWorkFolder = folder;
}

C_TFEmuLoader::~C_TFEmuLoader() {
  ReleasePlayer();
  delete m_pLibConfig;
  if (m_pMgr) m_pMgr->Release();
  if (m_hModule) FreeLibrary(m_hModule);
  // Links below the folder are removed, never followed.
  if (!m_strWorkFolder.empty()) pfs::RemoveTree(m_strWorkFolder);
}

int C_TFEmuLoader::CopyDemoProject() {
  if (m_strWorkFolder.empty()) return 0;
  const std::string from = m_strProgramFolder + kDemoFolder;
  const std::string to = m_strWorkFolder + kDemoFolder;
  if (!EnsureDirectoryExists(from.c_str()) || !EnsureDirectoryExists(to.c_str())) return 0;
  for (const pfs::FindEntry& e : pfs::ListFolder(from)) {
    // Just the files directly in the demo folder are copied; its subfolders are left out.
    if (e.isDirectory) continue;
    const std::string target = to + "/" + e.name;
    // A read-only copy from an earlier attempt would otherwise block the overwriting.
    pfs::SetReadOnly(target, false);
    if (!CopyFile((from + "/" + e.name).c_str(), target.c_str(), FALSE)) return 0;
    // The copy may take over the read-only mark of its source, but the project file has to be
    // writable for StampProject.
    pfs::SetReadOnly(target, false);
  }
  return 1;
}

int C_TFEmuLoader::StampProject() {
  C_CUIniFile ide((m_strProgramFolder + kIdeConfig).c_str());
  C_CUIniFile project(m_strProjectFile.c_str());
  if (!ide.Load() || !project.Load()) return 0;
  const std::string version = cu_text::Trimmed(ide.GetString("IDESystem", "OVXVersion", 0, 0));
  // Without a version in the IDE's configuration the project keeps its own entry and is not saved.
  if (!version.empty()) {
    pfs::SetReadOnly(m_strProjectFile, false);
    project.SetString("Project", "OVXVersion", version.c_str(), 1, 0);
    if (!project.Save()) return 0;
  }
  const std::string body = cu_text::Trimmed(project.GetString("Project", "BodyName", 0, 0));
  // A project without a body name leaves the earlier chip name in place.
  if (!body.empty()) m_strChipName = body;
  return 1;
}

int C_TFEmuLoader::Initialize(const char*) {
  // After a success further calls do nothing; after a failure the flag is still 0 and the next
  // call goes through all the steps again.
  if (m_bInitialized) return 1;
  if (!m_pView || !m_pMgr) return 0;
  // No chip name is passed, since here the name is taken from the project file later on.
  if (!m_pMgr->Initialize(FrameHandle(m_pView), nullptr)) return 0;
  int result = CopyDemoProject();
  if (result) {
    m_strProjectFile = m_strWorkFolder + kDemoFolder + "/Demo.kbp";
    // The stamp must be saved before OpenProject, so that the manager reads the project with the
    // new version.
    result = StampProject();
  }
  if (result) result = m_pMgr->OpenProject(m_strProjectFile.c_str()) ? 1 : 0;
  m_bInitialized = result;
  return result;
}

I_FWLibConfig* C_TFEmuLoader::GetLibConfig() {
  if (!m_pMgr) return nullptr;
  // The project path is handed over at the first call and is empty until Initialize has copied the
  // demo, so the settings should be asked for after that.
  if (!m_pLibConfig) m_pLibConfig = new C_TFFWLibCfg(m_strProjectFile, m_pMgr, m_pView, m_strProgramFolder);
  return m_pLibConfig;
}

C_EmuLoader* CreateEmulatorLoader(const char* modulePath, I_LumetraView* view) {
  if (!modulePath || !*modulePath) return nullptr;
  const std::string folder = cu_path::FolderOf(modulePath);
  const bool demo = pfs::IsDirectory(folder + kDemoFolder);
  HMODULE module = LoadLibraryEx(modulePath, nullptr, 0);
  if (!module) return nullptr;
  auto create = reinterpret_cast<T_CreateEmulatorService>(GetProcAddress(module, LMT_EMULATOR_SERVICE_EXPORT));
  if (!create) {
    FreeLibrary(module);
    return nullptr;
  }
  void* out = nullptr;
  if (demo) {
    create(1, &out);
    // From here the loader owns both the manager and the module, so neither is released on this
    // path.
    if (out) return new C_TFEmuLoader(static_cast<I_EmulatorMgr*>(out), view, module, folder);
  }
  // Reached without a demo folder, or when the factory gave no manager of the first kind; the
  // second kind is tried in both cases.
  out = nullptr;
  create(2, &out);
  if (out) return new C_M0EmuLoader(static_cast<I_EmulatorMgr*>(out), view, module, modulePath);
  // No loader took over the module, so it is unloaded here.
  FreeLibrary(module);
  return nullptr;
}
