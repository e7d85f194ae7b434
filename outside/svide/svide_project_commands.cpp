// SvIDE's project commands: new, add, remove, build and clean, through the project wrapper, the
// project manager, the resource manager and the builder.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "base/ini_layout.h"
#include "builder/build_interface.h"
#include "builder/build_program_report.h"
#include "interfaces/svresmgr.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/svide_commands.h"
#include "outside/svide/svide_shell.h"
#include "platform/fs/fs.h"
#include "platform/fw/string_class.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "project/sv_option_mgr.h"

namespace svide_shell {

namespace {

using PFN_CreateNewProj = int (*)(HWND, CString, CString, CString, int);

// Kinds of project the wrapper hands the project manager.
constexpr int kScriptProject = 2, kProgramProject = 0;

// Message 1124 with this wParam: the builder changed the project's files.
constexpr WPARAM kProjectFilesChangedNotice = 16;

// The list of files a build made outside its output folder, kept in that folder.
constexpr char kMadeList[] = "SvIDE.made";

// The builder made for a project's build setup; released when it goes.
class Builder {
 public:
  explicit Builder(BuildSetup& setup) : m_module("Build720.dll") {
    auto create = m_module.Find<PFN_CreateBuildInstance>("CreateBuildInstance");
    if (!create) return;
    I_Build* made = nullptr;
    if (create(&setup.project, &made) != 1 || !made) {
      Message("Build720 made no builder");
      return;
    }
    m_build = static_cast<I_Build3*>(made);
    m_build->Initialize(&setup.host, &setup.projectFile);
  }
  ~Builder() {
    if (m_build) m_build->Release();
  }
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  I_Build3* operator->() const { return m_build; }
  explicit operator bool() const { return m_build != nullptr; }
  I_Build3* get() const { return m_build; }

 private:
  Module m_module;
  I_Build3* m_build = nullptr;
};

// The project manager of Harvel.dll without a project: its chip groups for the chip check.
std::vector<std::string> ChipsOffered() {
  Module harvel("Harvel.dll");
  auto create = harvel.Find<PFN_CreateProjectMgrInstance>("CreateProjectMgrInstance");
  I_ProjectManager* manager = nullptr;
  if (!create || !create(nullptr, &manager) || !manager) return {};
  void* object = nullptr;
  std::vector<std::string> chips;
  if (manager->QueryObject(2, &object) && object) {
    auto* managed = static_cast<I_ProjectManager*>(object);
    managed->Initialize(1);
    chips = OfferedChips(managed);
  }
  manager->Release();
  return chips;
}

// Whether the manager's folder lists the file (by its entry or its full path).
bool Lists(I_ProjectFolder* f, const std::string& folder, const std::string& path) {
  I_ProjectFileList* files = f ? f->GetFiles() : nullptr;
  for (int i = 0; files && i < files->GetCount(); ++i)
    if (const char* name = files->GetAt(i))
      if (pfs::SamePathNoCase(InProject(folder, name), path)) return true;
  return false;
}

// The manager's folder that lists the file; null when none does.
I_ProjectFolder* FolderListing(I_ProjectManager* manager, const std::string& folder, const std::string& path) {
  I_ProjectFolderList* folders = manager ? manager->GetFolders() : nullptr;
  for (int i = 0; folders && i < folders->GetCount(); ++i)
    if (Lists(folders->GetAt(i), folder, path)) return folders->GetAt(i);
  return nullptr;
}

// Adds one file to the manager's folder for its kind (the rules of the wrapper's project tree:
// one ".ksf" file a project, no two files of one name in a folder). Empty on success, else why not.
std::string AddToFolder(I_ProjectManager* manager, const std::string& folder, const std::string& path) {
  I_ProjectFolder* f = FolderForFile(manager, path);
  if (!f) return "no folder of the project takes " + Extension(path) + " files";
  I_ProjectFileList* files = f->GetFiles();
  for (int i = 0; files && i < files->GetCount(); ++i) {
    const char* name = files->GetAt(i);
    if (!name) continue;
    if (strcasecmp(Extension(path).c_str(), ".ksf") == 0 && strcasecmp(Extension(name).c_str(), ".ksf") == 0 &&
        !pfs::SamePathNoCase(InProject(folder, name), path))
      return "There can be only one .ksf file in the project";
    if (strcasecmp(Leaf(name).c_str(), Leaf(path).c_str()) == 0) {
      if (pfs::SamePathNoCase(InProject(folder, name), path)) return "";  // already there
      return "Cannot add file with same name [" + Leaf(path) + "] as file in project";
    }
  }
  C_CUStringList one;
  one.Add(path.c_str());
  if (!manager->AddFiles(&one, f->GetName(), nullptr)) return "the project manager refused the file";
  return "";
}

bool RemoveFromFolder(I_ProjectManager* manager, const std::string& folder, const std::string& path) {
  I_ProjectFolder* f = FolderListing(manager, folder, path);
  if (!f) return false;
  I_ProjectFileList* files = f->GetFiles();
  for (int i = 0; files && i < files->GetCount(); ++i) {
    const char* name = files->GetAt(i);
    if (!name || !pfs::SamePathNoCase(InProject(folder, name), path)) continue;
    C_CUStringList one;
    one.Add(name);
    return manager->RemoveFiles(&one, f->GetName(), nullptr) != 0;
  }
  return false;
}

// The project files a builder added to or removed from the build project, taken over by the
// project manager (the shell's answer to message 1124 wParam 16 and to the new-project steps).
void TakeOverFileChanges(BuildSetup& setup, I_ProjectManager* manager, const std::string& folder, size_t* added,
                         size_t* removed) {
  for (; *removed < setup.project.removed.size(); ++*removed) {
    const std::string path = InProject(folder, setup.project.removed[*removed]);
    if (FolderListing(manager, folder, path)) RemoveFromFolder(manager, folder, path);
  }
  std::vector<std::string> adds(setup.project.added.begin() + static_cast<std::ptrdiff_t>(*added),
                                setup.project.added.end());
  *added = setup.project.added.size();
  for (auto& node : setup.project.nodes)
    adds.insert(adds.end(), node->nodeAdded.begin(), node->nodeAdded.end()), node->nodeAdded.clear();
  for (const std::string& a : adds) {
    const std::string path = InProject(folder, a);
    if (!FolderListing(manager, folder, path) && FolderForFile(manager, path)) {
      std::string why = AddToFolder(manager, folder, path);
      if (!why.empty()) Message(why + ": " + path);
    }
  }
}

// Every file under the folder, relative to it.
void FilesUnder(const std::string& root, const std::string& relative, std::set<std::string>& out,
                std::set<std::string>& folders) {
  for (const pfs::FindEntry& e : pfs::ListFolder(root + "/" + relative)) {
    if (e.name == "." || e.name == "..") continue;
    std::string r = relative.empty() ? e.name : relative + "/" + e.name;
    if (e.isDirectory) {
      folders.insert(r);
      FilesUnder(root, r, out, folders);
    } else {
      out.insert(r);
    }
  }
}

struct Snapshot {
  std::set<std::string> files, folders;
};

Snapshot Take(const std::string& folder) {
  Snapshot s;
  FilesUnder(folder, "", s.files, s.folders);
  return s;
}

std::vector<std::string> ReadMadeList(const std::string& path) {
  std::vector<std::string> out;
  std::string text;
  if (!pfs::ReadTextFile(path, text)) return out;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// A relative entry of the made list that stays inside the project folder.
bool SafeEntry(const std::string& entry) {
  if (entry.empty() || entry[0] == '/' || entry.find('\\') != std::string::npos) return false;
  size_t start = 0;
  while (start <= entry.size()) {
    size_t slash = entry.find('/', start);
    std::string part = entry.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string MadeListPath(BuildSetup& setup) { return setup.host.OutputFolder() + kMadeList; }

// What the build made: the files and folders under the project folder that were not there before,
// added to the made list ("d " marks a folder).
void RecordMade(BuildSetup& setup, const std::string& folder, const Snapshot& before) {
  Snapshot after = Take(folder);
  const std::string list = MadeListPath(setup);
  std::vector<std::string> lines = ReadMadeList(list);
  std::set<std::string> known(lines.begin(), lines.end());
  const size_t had = lines.size();
  const std::string listEntry = ProjectEntry(folder, list);
  for (const std::string& d : after.folders)
    if (!before.folders.count(d) && known.insert("d " + d).second) lines.push_back("d " + d);
  for (const std::string& f : after.files)
    if (!before.files.count(f) && f != listEntry && known.insert("f " + f).second) lines.push_back("f " + f);
  if (lines.size() == had && pfs::IsRegularFile(list)) return;  // nothing new
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  if (pfs::IsDirectory(setup.host.OutputFolder()) && !pfs::WriteTextFileAtomic(list, text))
    Message("cannot write " + list);
}

// The resource manager of the project's resource file; without one, null.
class ResourceFile {
 public:
  ResourceFile(const std::string& chip, const std::string& path) : m_module("SvResMgrDll.dll"), m_path(path) {
    auto create = m_module.Find<PFN_CreateSvResMgr>("CreateSvResMgr");
    if (!create || !create(&m_manager) || !m_manager) return;
    m_manager->SetChipName(chip.c_str());
    if (pfs::IsRegularFile(path) ? !m_manager->Open(path.c_str()) : !m_manager->New()) {
      Message("cannot open the resource file " + path);
      m_manager->Release();
      m_manager = nullptr;
    }
  }
  ~ResourceFile() {
    if (m_manager) m_manager->Release();
  }
  ResourceFile(const ResourceFile&) = delete;
  ResourceFile& operator=(const ResourceFile&) = delete;
  I_ResourceMgr* get() const { return m_manager; }
  I_ResList* Resources() const { return m_manager ? static_cast<I_ResList*>(m_manager->GetResources()) : nullptr; }
  bool Save() { return m_manager && m_manager->Save(m_path.c_str()); }

 private:
  Module m_module;
  std::string m_path;
  I_ResourceMgr* m_manager = nullptr;
};

// The resource manager's query that takes the memory figures of a build.
constexpr int kSetMemoryFigures = 0x5F04;

// The figure of a memory row ("Total: 130816 Words"); 0 when missing.
int MemoryFigure(const std::vector<std::string>& rows, const char* name) {
  for (const std::string& r : rows)
    if (r.rfind(name, 0) == 0) return std::atoi(r.c_str() + std::strlen(name));
  return 0;
}

// Sounds, melodies and the effect editor's light files go into the resource file; everything else
// into a folder of the project.
enum class FileKind { Source, Speech, Melody, Light };

FileKind KindOf(const std::string& path) {
  const std::string ext = Extension(path);
  if (strcasecmp(ext.c_str(), ".mid") == 0) return FileKind::Melody;
  if (strcasecmp(ext.c_str(), ".wio") == 0) return FileKind::Light;
  for (const char* e : {".wav", ".kam", ".apm", ".mdm", ".20m", ".md4", ".20d", ".q20p", ".src"})
    if (strcasecmp(ext.c_str(), e) == 0) return FileKind::Speech;
  return FileKind::Source;
}

// The resource format a new resource of that kind gets: MIDI for melodies, the chip's PCM for
// sounds and for the effect editor's .wio files (its converter takes the sound they carry, as the
// bundled sample's voice.wio does).
int FormatOf(FileKind kind) { return kind == FileKind::Melody ? 9 : kShellSpeechFormat; }

// The project's active resource file: the first one of its resource folder.
std::string ResourceFilePath(I_ProjectManager* manager, const std::string& folder) {
  I_ProjectFolder* f = manager ? manager->GetResourceFolder() : nullptr;
  I_ProjectFileList* files = f ? f->GetFiles() : nullptr;
  for (int i = 0; files && i < files->GetCount(); ++i)
    if (const char* name = files->GetAt(i))
      if (*name) return InProject(folder, name);
  return "";
}

// "--help" anywhere, or the project and its files.
bool ProjectAndFiles(const Args& args, const char* command, std::string* project, std::vector<std::string>* files) {
  for (const std::string& a : args) {
    if (a.rfind("--", 0) == 0) {
      Message(std::string(command) + ": unexpected argument " + a);
      return false;
    }
    if (project->empty())
      *project = Absolute(a);
    else
      files->push_back(pfs::ResolvePath(Absolute(a)));
  }
  if (project->empty() || files->empty()) {
    Message(std::string(command) + ": a project file and at least one file are needed");
    return false;
  }
  return true;
}

// The shell's starter script and its constants, for chips without script templates.
constexpr char kStarterScript[] =
    "\n"
    "Main:\n"
    "    DW   LOOP_COUNT, .HIGH.Main, .LOW.Main\n"
    "Idle: NOP\n"
    "    DW   .HIGH.Idle, .LOW.Idle\n";
constexpr char kStarterInclude[] =
    "; Constants of the main script.\n"
    "LOOP_COUNT EQU 1\n";

// Whether a folder of the project holds a ".ksf" script.
bool HasScript(I_ProjectManager* manager, const std::string& folder) {
  I_ProjectFolderList* folders = manager ? manager->GetFolders() : nullptr;
  for (int i = 0; folders && i < folders->GetCount(); ++i) {
    I_ProjectFileList* files = folders->GetAt(i) ? folders->GetAt(i)->GetFiles() : nullptr;
    for (int k = 0; files && k < files->GetCount(); ++k)
      if (files->GetAt(k) && strcasecmp(Extension(files->GetAt(k)).c_str(), ".ksf") == 0) return true;
  }
  (void)folder;
  return false;
}

// What "add" and "remove" share over their files: the project's manager and folder, and its
// resource file, opened at the first file that needs it.
struct ProjectFiles {
  I_ProjectManager* manager = nullptr;
  std::string folder;
  std::string body;
  std::unique_ptr<ResourceFile> resources;
  bool resourcesChanged = false;
  ResourceFile& Resources(const std::string& qres) {
    if (!resources) resources = std::make_unique<ResourceFile>(body, qres);
    return *resources;
  }
};

// Opens the project the arguments name and hands it each file in turn (false when that one
// failed); the resource file is written once at the end when an entry changed.
int ForEachProjectFile(const Args& args, const char* verb,
                       const std::function<bool(ProjectFiles&, const std::string&)>& each) {
  std::string path;
  std::vector<std::string> files;
  if (!ProjectAndFiles(args, verb, &path, &files)) return kExitUsage;
  C_HostMainWindow window;
  Module wrapper("SvIDEWrap.dll");
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return kExitFailed;
  ProjectFiles p;
  p.folder = Folder(path);
  p.manager = project.Manager();
  const char* body = p.manager && p.manager->GetSettings() ? p.manager->GetSettings()->GetBodyName() : "";
  p.body = body ? body : "";
  int failed = 0;
  for (const std::string& file : files)
    if (!each(p, file)) ++failed;
  if (p.resourcesChanged && !p.resources->Save()) {
    Message("cannot write the resource file");
    return kExitFailed;
  }
  std::fflush(stdout);
  return failed ? kExitFailed : kExitOk;
}

}  // namespace

int CommandNew(const Args& args) {
  std::string folder, chip, kind = "script";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--chip" && i + 1 < args.size()) {
      chip = args[++i];
    } else if (args[i] == "--kind" && i + 1 < args.size()) {
      kind = args[++i];
    } else if (folder.empty() && args[i].rfind("--", 0) != 0) {
      folder = args[i];
    } else {
      Message("new: unexpected argument " + args[i]);
      return kExitUsage;
    }
  }
  if (folder.empty() || chip.empty()) {
    Message("new: a folder and --chip <chip> are needed");
    return kExitUsage;
  }
  if (kind != "script" && kind != "program") {
    Message("new: --kind is script or program, not " + kind);
    return kExitUsage;
  }
  folder = Absolute(folder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string stem = Leaf(folder);
  const std::string path = folder + "/" + stem + ".sprj";
  if (pfs::FileExists(path)) {
    Message("a project is already there: " + path);
    return kExitFailed;
  }
  Module wrapper("SvIDEWrap.dll");
  auto create = wrapper.Find<PFN_CreateNewProj>("CreateNewProj");
  if (!create) return kExitFailed;
  // Only a chip the chip information offers makes a project that builds.
  const std::vector<std::string> chips = ChipsOffered();
  auto known = std::find_if(chips.begin(), chips.end(),
                            [&](const std::string& c) { return strcasecmp(c.c_str(), chip.c_str()) == 0; });
  if (known == chips.end()) {
    std::string list;
    for (const std::string& c : chips) list += (list.empty() ? "" : ", ") + c;
    Message("new: unknown chip " + chip + "; the chip information offers " + (list.empty() ? "no chips" : list));
    return kExitUsage;
  }
  chip = *known;
  if (!pfs::CreateFolderTree(folder)) {
    Message("cannot create the folder " + folder);
    return kExitFailed;
  }
  C_HostMainWindow window;
  AppMainWindow main(window.GetSafeHwnd());
  if (!create(window.GetSafeHwnd(), CString(folder.c_str()), CString((stem + ".sprj").c_str()), CString(chip.c_str()),
              kind == "script" ? kScriptProject : kProgramProject) ||
      !pfs::IsRegularFile(path)) {
    Message("the project manager did not create " + path);
    return kExitFailed;
  }
  {
    // The builder's new-project steps: its defaults, the chip's template files, the main script and
    // the resource file, taken over into the project.
    OpenedProject project(wrapper, path, window.GetSafeHwnd());
    if (!project) return kExitFailed;
    BuildSetup setup;
    if (!Describe(project.get(), path, window.GetSafeHwnd(), setup)) return kExitFailed;
    Builder build(setup);
    if (!build) return kExitFailed;
    C_CUIniFile store(path.c_str());
    store.Load();
    if (!build->ApplyNewProjectDefaults(&store)) {
      Message("the builder refused the new project's defaults");
      return kExitFailed;
    }
    msg::pump_messages();
    size_t added = 0, removed = 0;
    TakeOverFileChanges(setup, project.Manager(), folder, &added, &removed);
    // Without script templates for the chip the shell's own starter is the main script: it
    // includes the project's constants, so both build at once.
    if (kind == "script" && !HasScript(project.Manager(), folder)) {
      const std::string script = folder + "/" + stem + ".ksf", include = folder + "/" + stem + ".inc";
      if (!pfs::FileExists(script) && !pfs::FileExists(include)) {
        if (!pfs::WriteTextFileAtomic(include, kStarterInclude) ||
            !pfs::WriteTextFileAtomic(
                script, "; Main script of " + stem + "\nINCLUDE \"" + stem + ".inc\"\n" + kStarterScript)) {
          Message("cannot write the starter script " + script);
          return kExitFailed;
        }
        for (const std::string& f : {script, include}) {
          std::string why = AddToFolder(project.Manager(), folder, f);
          if (!why.empty()) Message(why + ": " + f);
        }
      }
    }
    // The resource file the builder opened for the project is written out.
    const std::string qres = ResourceFilePath(project.Manager(), folder);
    if (auto* manager = static_cast<I_ResourceMgr*>(build->GetResourceManager()))
      if (!qres.empty() && !pfs::IsRegularFile(qres) && !manager->Save(qres.c_str()))
        Message("cannot write the resource file " + qres);
    if (!qres.empty() && !pfs::IsRegularFile(qres)) {
      ResourceFile file(chip, qres);
      if (!file.Save()) Message("cannot write the resource file " + qres);
    }
    // The options and the project information go into the project file after the manager's own
    // writes, from its content as they left it.
    C_CUIniFile saved(path.c_str());
    saved.Load();
    // The mask options the new-project steps confirmed stay confirmed.
    if (setup.settings.maskOptionSet) saved.SetInt("Settings", "MaskOptionSet", 1, 1);
    if (!build->SaveProjectOptions(&saved) || !SaveProjectInfo(setup.host, &saved) || !cu_ini::SaveKeepingLayout(saved)) {
      Message("cannot write the project's options into " + path);
      return kExitFailed;
    }
  }
  std::printf("%s\n", path.c_str());
  return kExitOk;
}

int CommandAdd(const Args& args) {
  return ForEachProjectFile(args, "add", [](ProjectFiles& p, const std::string& file) {
    if (!pfs::IsRegularFile(file)) {
      Message("no file " + file);
      return false;
    }
    const FileKind kind = KindOf(file);
    if (kind == FileKind::Source) {
      std::string why = AddToFolder(p.manager, p.folder, file);
      if (!why.empty()) {
        Message(why + ": " + file);
        return false;
      }
      std::printf("%s: %s\n", FolderListing(p.manager, p.folder, file)->GetName(), ProjectEntry(p.folder, file).c_str());
      return true;
    }
    const std::string qres = ResourceFilePath(p.manager, p.folder);
    if (qres.empty()) {
      Message("the project has no resource file for " + file);
      return false;
    }
    I_ResList* list = p.Resources(qres).Resources();
    if (!list) return false;
    const std::string entry = ProjectEntry(p.folder, file);
    if (list->Find(entry.c_str()) || list->Find(file.c_str())) {
      Message("the resource file already holds " + entry);
      return false;
    }
    tagResAddParams params{kind == FileKind::Melody ? kResMelody : kResSpeech, FormatOf(kind)};
    I_Resource* r = list->Add(&params, entry.c_str());
    if (!r) {
      Message("the resource manager refused " + file);
      return false;
    }
    pfs::FileStatus st;
    if (pfs::GetFileStatus(file, st)) r->SetFileTime(static_cast<uint32_t>(st.lastWriteUnix));
    p.resourcesChanged = true;
    std::printf("%s: %s\n", Leaf(qres).c_str(), entry.c_str());
    return true;
  });
}

int CommandRemove(const Args& args) {
  return ForEachProjectFile(args, "remove", [](ProjectFiles& p, const std::string& file) {
    if (I_ProjectFolder* f = FolderListing(p.manager, p.folder, file)) {
      std::string name = f->GetName();
      if (!RemoveFromFolder(p.manager, p.folder, file)) {
        Message("the project manager kept " + file);
        return false;
      }
      std::printf("%s: %s removed\n", name.c_str(), ProjectEntry(p.folder, file).c_str());
      return true;
    }
    const std::string qres = ResourceFilePath(p.manager, p.folder);
    I_ResList* list = !qres.empty() ? p.Resources(qres).Resources() : p.resources ? p.resources->Resources() : nullptr;
    const std::string entry = ProjectEntry(p.folder, file);
    I_Resource* r = list ? list->Find(entry.c_str()) : nullptr;
    if (!r && list) r = list->Find(file.c_str());
    if (!r || !list->Remove(r->GetId())) {
      Message("the project holds no " + entry);
      return false;
    }
    p.resourcesChanged = true;
    std::printf("%s: %s removed\n", Leaf(qres).c_str(), entry.c_str());
    return true;
  });
}

int CommandBuild(const Args& args) {
  std::string path;
  int rebuild = 0;
  for (const std::string& a : args) {
    if (a == "--rebuild") {
      rebuild = 1;
    } else if (path.empty() && a.rfind("--", 0) != 0) {
      path = a;
    } else {
      Message("build: unexpected argument " + a);
      return kExitUsage;
    }
  }
  if (path.empty()) {
    Message("build: a project file is needed");
    return kExitUsage;
  }
  path = Absolute(path);
  C_HostMainWindow window;
  AppMainWindow main(window.GetSafeHwnd());
  Module wrapper("SvIDEWrap.dll");
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return kExitFailed;
  const std::string folder = Folder(path);
  BuildSetup setup;
  if (!Describe(project.get(), path, window.GetSafeHwnd(), setup)) return kExitFailed;
  const Snapshot before = Take(folder);
  pfs::CreateFolderTree(setup.host.OutputFolder());
  Builder build(setup);
  if (!build) return kExitFailed;
  int errors = 0;
  window.onRecord = [&errors](const tagOutputRecord& r) {
    if (r.kind == kOutputError) ++errors;
    std::printf("%s\n", RecordLine(r).c_str());
    std::fflush(stdout);
  };
  // The last memory-use table: the ROM and RAM use printed after the build.
  std::vector<std::string> memory;
  size_t added = 0, removed = 0;
  I_ProjectManager* manager = project.Manager();
  window.onNotice = [&](WPARAM w, LPARAM l) {
    if (w == kMemoryTableNotice && l) memory = MemoryRows(reinterpret_cast<const unsigned char*>(l));
    // The project's files changed: the project manager takes the changes over.
    if (w == kProjectFilesChangedNotice) TakeOverFileChanges(setup, manager, folder, &added, &removed);
  };
  I_Build3* builder = build.get();
  window.messageCounter = [builder](int* kind) { return builder->CountMessage(kind); };
  C_CUIniFile store(path.c_str());
  store.Load();
  LoadProjectInfo(setup.host, &store);
  build->LoadProjectOptions(&store);
  // Before a build the shell has the project options checked; a finding stops the build.
  void* options = nullptr;
  if (build->GetInterface(3, &options) == 1 && options &&
      !static_cast<I_SvOptionMgr*>(static_cast<C_SvOptionMgr*>(options))->CheckOptions()) {
    window.onRecord = nullptr;
    window.onNotice = nullptr;
    window.messageCounter = nullptr;
    Message("the options of " + path + " do not pass their check");
    return kExitFailed;
  }
  int built = build->Build(rebuild, 0);
  msg::pump_messages();
  window.onRecord = nullptr;
  window.onNotice = nullptr;
  window.messageCounter = nullptr;
  for (const std::string& row : memory) std::printf("Memory: %s\n", row.c_str());
  std::fflush(stdout);
  // The figures of the last build stay with the project: the used memory for its options, the
  // resource sizes for its resource file.
  C_CUIniFile saved(path.c_str());
  if (saved.Load()) {
    saved.SetInt("ProgramInfo", "UsedROM", store.GetInt("ProgramInfo", "UsedROM", 0), 1);
    // Mask options the person confirmed in the build's editor stay confirmed; else every build asks again.
    if (setup.settings.maskOptionSet != saved.GetInt("Settings", "MaskOptionSet", 0))
      saved.SetInt("Settings", "MaskOptionSet", setup.settings.maskOptionSet ? 1 : 0, 1);
    build->SaveProjectOptions(&saved);
    if (!cu_ini::SaveKeepingLayout(saved)) Message("cannot write " + path);
  }
  // The resource file's memory figures are those of the build, for the resource window's bar.
  const int total = MemoryFigure(memory, "Total:"), used = MemoryFigure(memory, "Used:");
  const std::string qres = ResourceFilePath(manager, folder);
  if (total > 0 && !qres.empty() && pfs::IsRegularFile(qres)) {
    ResourceFile file(setup.settings.chip, qres);
    int32_t figures[4] = {total, used, 0, static_cast<int32_t>(static_cast<int64_t>(used) * 100 / total)};
    if (file.get() && file.get()->Query(kSetMemoryFigures, figures, nullptr) && file.get()->PollChange() &&
        !file.Save())
      Message("cannot write " + qres);
  }
  RecordMade(setup, folder, before);
  if (built != 1 || errors) {
    Message("the build of " + path + " failed");
    return kExitFailed;
  }
  return kExitOk;
}

int CommandClean(const Args& args) {
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) {
    Message("clean: one project file is needed");
    return kExitUsage;
  }
  const std::string path = Absolute(args[0]);
  C_HostMainWindow window;
  Module wrapper("SvIDEWrap.dll");
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return kExitFailed;
  project->CleanProject();
  BuildSetup setup;
  if (!Describe(project.get(), path, window.GetSafeHwnd(), setup)) return kExitFailed;
  const std::string folder = Folder(path);
  const std::string list = MadeListPath(setup);
  if (!pfs::IsRegularFile(list)) {
    std::printf("Nothing to clean in %s\n", folder.c_str());
    return kExitOk;
  }
  std::vector<std::string> lines = ReadMadeList(list);
  std::vector<std::string> folders;
  int kept = 0, removedCount = 0;
  for (const std::string& l : lines) {
    if (l.size() < 3 || (l[0] != 'f' && l[0] != 'd') || l[1] != ' ' || !SafeEntry(l.substr(2))) continue;
    const std::string target = folder + "/" + l.substr(2);
    if (l[0] == 'd') {
      folders.push_back(target);
    } else if (pfs::FileExists(target)) {
      if (::unlink(target.c_str()) == 0)
        ++removedCount;
      else
        ++kept, Message("cannot remove " + target);
    }
  }
  ::unlink(list.c_str());
  // The folders the builds made, deepest first, once they are empty.
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& f : folders)
    if (pfs::IsDirectory(f) && pfs::ListFolder(f).empty()) ::rmdir(f.c_str());
  std::printf("Removed %d file(s) the builds made\n", removedCount);
  return kept ? kExitFailed : kExitOk;
}

}  // namespace svide_shell
