// A project file (.sprj) as the project manager stand-in reads it: settings, the numbered folders with
// their files, sub-folders and extensions, the include folders and the root files. Any text opens or
// is refused, every list it gives can be walked, and the project can be changed and saved again.
#include <string>

#include "base/cu_string_list.h"
#include "fuzz/fuzz_file.h"
#include "outside/harvel/harvel_project_manager.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"

namespace {

void WalkFiles(I_ProjectFileList* files) {
  if (!files) return;
  for (int i = 0; i < files->GetCount(); ++i) files->GetAt(i);
  files->Reset();
  while (files->Next()) {
  }
}

void WalkFolders(I_ProjectFolderList* folders) {
  if (!folders) return;
  for (int i = 0; i < folders->GetCount(); ++i) {
    I_ProjectFolder* f = folders->GetAt(i);
    if (!f) continue;
    f->GetName();
    f->IsOfKind(1);
    WalkFiles(f->GetFiles());
    WalkFiles(f->GetExtensions());
    for (int s = 0; s < f->GetSubFolderCount(); ++s) {
      f->GetSubFolderName(s);
      WalkFiles(f->GetSubFolderFiles(s));
    }
    f->GetActiveSubFolder();
  }
  WalkFiles(folders->GetRootFiles());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = FuzzFolder() + "/";
  const std::string path = folder + "Fuzz.sprj";
  if (!pfs::WriteFileAtomic(path, std::string(reinterpret_cast<const char*>(data), size), pfs::NameRule::CaseBlind,
                            pfs::Durability::Regenerable))
    return 0;
  C_HarvelProjectManager manager(nullptr, folder);
  if (!manager.OpenProjectFile(path.c_str())) return 0;
  if (I_ProjectSettings* s = manager.GetSettings()) {
    s->GetBodyName();
    s->GetOutputFolder();
    C_CUStringList list;
    s->GetIncludeFolders(&list);
    s->GetLibraryFolders(&list);
    s->GetResourceFolders(&list);
  }
  WalkFolders(manager.GetFolders());
  WalkFolders(manager.GetIncludeFolders());
  if (I_ProjectFolder* res = manager.GetResourceFolder()) WalkFiles(res->GetFiles());
  char targets[256];
  if (manager.GetBuildTargets(nullptr) > 0 && manager.GetBuildTargets(nullptr) < static_cast<int>(sizeof targets))
    manager.GetBuildTargets(targets);
  C_CUStringList added;
  added.Add((folder + "added.asm").c_str());
  manager.AddRootFiles(&added, 0, 0);
  manager.CloseProject(1);
  return 0;
}
