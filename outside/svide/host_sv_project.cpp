// C_HostSvProject: project path parts, the project manager binding and release.
#include "outside/svide/host_sv_project.h"

#include "base/cu_path.h"
#include "base/cu_string_list.h"
#include "platform/module/module.h"

namespace {
// Splits a project path into name and folder, then binds a project manager in Open, which must
// succeed in that before GetBodyName can answer unless a manager was handed in. Folders are stored
// with a trailing separator, so file names can be appended directly: "a/b" becomes "a/b/", while
// an empty folder stays empty.
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}
}  // namespace

C_HostSvProject::C_HostSvProject(const std::string& projectPath, const std::string& moduleFolder,
                                 I_IceManager* iceManager, HWND owner)
    : m_path(projectPath), m_ice(iceManager), m_owner(owner) {
  C_CUPath p;
  p.SetPath(projectPath.c_str());
  m_name = p.GetFileName().GetString();
  m_folder = WithSeparator(p.GetFolder().GetString());
  m_moduleFolder = WithSeparator(moduleFolder.empty() ? sys::ProgramFolder() : moduleFolder);
}

C_HostSvProject::~C_HostSvProject() {
  // The manager's code may live in the module, so it is released before FreeLibrary.
  if (m_manager) m_manager->Release();
  m_manager = nullptr;
  if (m_module) FreeLibrary(m_module);
}

// Requires an object made with new, which must not be used after this call.
void C_HostSvProject::Release(void*) { delete this; }

int C_HostSvProject::EnumProjectFiles(void* textList) {
  auto* list = static_cast<I_CUStringList*>(textList);
  if (!list) return -2;
  for (const std::string& f : m_files) list->Add(f.c_str());
  return static_cast<int>(m_files.size());
}

const char* C_HostSvProject::GetBodyName() {
  return m_manager && m_manager->GetSettings() ? m_manager->GetSettings()->GetBodyName() : nullptr;
}

int C_HostSvProject::Open() {
  // A manager handed in or bound by an earlier Open is reused, and only the initialisation and
  // file opening below run again.
  if (!m_manager) {
    m_module = LoadLibrary((m_moduleFolder + kProjectManagerModuleName).c_str());
    if (!m_module) return 0;
    auto create = reinterpret_cast<PFN_CreateProjectMgrInstance>(GetProcAddress(m_module, "CreateProjectMgrInstance"));
    I_ProjectManager* made = nullptr;
    if (!create || !create(m_owner, &made) || !made) {
      FreeLibrary(m_module);
      m_module = nullptr;
      return 0;
    }
    void* managed = nullptr;
    // The pointer kept is the one QueryObject answers with, not the created object itself.
    if (!made->QueryObject(2, &managed) || !managed) {
      made->Release();
      return 0;
    }
    m_manager = static_cast<I_ProjectManager*>(managed);
  }
  if (!m_manager->Initialize(1)) return 0;
  return m_manager->OpenProjectFile(m_path.c_str()) ? 1 : 0;
}
