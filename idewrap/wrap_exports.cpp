// The wrapper's exports: the configuration readers, project creation and opening.
#include "idewrap/wrap_exports.h"

#include <vector>

#include "base/cu_path.h"
#include "idewrap/sv_ini_file.h"
#include "idewrap/sv_project.h"
#include "idewrap/wrapper_texts.h"
#include "interfaces/harvel.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

namespace sv_wrap {

// These functions resolve their file names against the module folder passed in and keep nothing
// between calls. The two readers open the configuration afresh and answer 1 whatever they find.
// CreateNewProj loads the manager module for one creation and lets it go again, whereas
// OpenProject hands out an object that outlives the call.
int ReadDefaultChipBody(const std::string& moduleFolder, CString* out) {
  SvSharedLib::C_SvIniFile ini(ResolveRelativePath(moduleFolder, wrap_texts::kConfigFile).c_str());
  // A value that is empty once cut at its ";" empties the string; a missing one leaves it.
  if (out) ini.ReadString(wrap_texts::kBodySection, wrap_texts::kBodyKey, *out, 0);
  return 1;
}

int ReadLanguageType(const std::string& moduleFolder, I_SvTextList* list) {
  SvSharedLib::C_SvIniFile ini(ResolveRelativePath(moduleFolder, wrap_texts::kConfigFile).c_str());
  std::vector<CString> values;
  ini.ReadList(wrap_texts::kTargetSection, wrap_texts::kTargetKey, values);
  // With a null list the values are read and dropped, and the answer is still 1.
  if (list)
    for (const CString& v : values) list->AddText(v);
  return 1;
}

int CreateNewProj(const std::string& moduleFolder, HWND owner, const CString& first, const CString& fileName,
                  const CString& third, int number) {
  HMODULE module = LoadLibrary(ResolveRelativePath(moduleFolder, wrap_texts::kManagerModule).c_str());
  if (!module) return 0;
  auto create = reinterpret_cast<PFN_CreateProjectMgrInstance>(GetProcAddress(module, "CreateProjectMgrInstance"));
  if (!create) {
    FreeLibrary(module);
    return 0;
  }
  I_ProjectManager* manager = nullptr;
  create(owner, &manager);
  if (!manager) {
    FreeLibrary(module);
    return 0;
  }
  void* object = nullptr;
  // The object is only tested, not used: a zero answer or a null pointer ends the call before
  // anything is created.
  if (!manager->QueryObject(2, &object) || !object) {
    manager->Release();
    FreeLibrary(module);
    return 0;
  }
  std::string stem = fileName.str();
  size_t dot = stem.find_last_of('.');
  // Only the last extension goes: "a.b.sprj" gives "a.b", and ".sprj" gives an empty stem.
  if (dot != std::string::npos) stem.erase(dot);
  manager->Initialize(1);
  int created = manager->CreateProject(first, stem.c_str(), third, number);
  // Closing and shutting down also follow a failed creation, so the result is kept in a local
  // first. Release must precede FreeLibrary, because the manager's code is in that module.
  manager->CloseProject(0);
  manager->Shutdown(0, nullptr);
  manager->Release();
  FreeLibrary(module);
  return created ? 1 : 0;
}

int OpenProject(const std::string& moduleFolder, const char* path, HWND owner, I_IceManager* ice, I_SvProject** out) {
  if (!path || !*path || !out || !pfs::FileExists(path)) return 0;
  std::string managerPath = ResolveRelativePath(moduleFolder, wrap_texts::kManagerModule);
  auto* project = new C_SvProject(path, managerPath.c_str(), ice, owner);
  if (!project->Open()) {
    // Nothing was bound: the object goes without a shutdown of the shell's texts.
    project->Release(nullptr);
    return 0;
  }
  *out = project;
  // From here the caller owns the project and ends it with Release.
  return 1;
}

}  // namespace sv_wrap
