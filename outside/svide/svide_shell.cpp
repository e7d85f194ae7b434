// SvIDE's common parts: messages, paths, modules, the opened project and the build project.
#include "outside/svide/svide_shell.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "builder/build_program_report.h"
#include "interfaces/partlore.h"
#include "platform/display/display.h"
#include "platform/fs/fs.h"
#include "platform/fw/win_app.h"
#include "platform/fw/wnd.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace svide_shell {

using PFN_OpenProject = int (*)(const char*, HWND, I_IceManager*, I_SvProject**);

void Message(const std::string& text) {
  std::fprintf(stderr, "SvIDE: %s\n", text.c_str());
  std::fflush(stderr);
}

std::string Folder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // Only '/' separates here, while Leaf also accepts '\'. A slash at index 0 is kept, so "/a.prj"
  // gives "/" and "/p/a.prj" gives "/p".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string Leaf(const std::string& path) {
  // Trailing slashes go first, so "/a/b/" gives "b" rather than an empty name.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.find_last_of("/\\");
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string Stem(const std::string& path) {
  std::string leaf = Leaf(path);
  size_t dot = leaf.rfind('.');
  // A dot at index 0 belongs to the name: ".cfg" is all stem and has no extension. Only the last
  // dot splits, so "a.b.c" gives "a.b" here and ".c" from Extension.
  return dot == std::string::npos || dot == 0 ? leaf : leaf.substr(0, dot);
}

std::string Extension(const std::string& path) {
  std::string leaf = Leaf(path);
  size_t dot = leaf.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : leaf.substr(dot);
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096] = {};
  std::string cwd = GetCurrentDirectory(sizeof(buffer), buffer) ? buffer : ".";
  // The separator is left out when the current folder already ends in one, so "x" in "/" becomes
  // "/x".
  return cwd + (cwd.empty() || cwd.back() == '/' ? "" : "/") + path;
}

std::string InProject(const std::string& folder, const std::string& name) {
  std::string n = name;
  // Backslashes are turned before the test for a full path, so an entry written "\res\a" is taken
  // as "/res/a" and not placed under the folder.
  for (char& c : n)
    if (c == '\\') c = '/';
  if (!n.empty() && n[0] == '/') return n;
  return folder + "/" + n;
}

std::string ProjectEntry(const std::string& folder, const std::string& path) {
  const std::string prefix = folder + "/";
  // The prefix includes the slash, so folder "/p/a" does not claim "/p/ab/x". The comparison is
  // purely textual: both sides must be spelled the same way.
  if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
  return path;
}

bool PersonAnswers() { return display::Shown() && !uihost::installed(); }

// Without an application object both pointers stay null and the destructor does nothing. The
// handle is only borrowed; the CWnd around it is owned here.
AppMainWindow::AppMainWindow(HWND window) : m_wnd(nullptr), m_previous(nullptr) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  auto* wnd = new CWnd;
  wnd->Attach(window);
  m_wnd = wnd;
  m_previous = app->m_pMainWnd;
  app->m_pMainWnd = wnd;
}

AppMainWindow::~AppMainWindow() {
  auto* wnd = static_cast<CWnd*>(m_wnd);
  if (!wnd) return;
  if (CWinApp* app = AfxGetApp())
    if (app->m_pMainWnd == wnd) app->m_pMainWnd = static_cast<CWnd*>(m_previous);
  // The handle belongs to the caller, so it is taken out of the CWnd before that object is
  // deleted.
  wnd->Detach();
  delete wnd;
}

// The name is kept as a pointer, not copied, so it must outlive the object, as a string literal
// does. A failed load is not reported here but at the first FindEntry.
Module::Module(const char* name) : m_name(name), m_module(LoadLibrary(name)) {}

Module::~Module() {
  if (m_module) FreeLibrary(m_module);
}

void* Module::FindEntry(const char* entry) {
  if (!m_module) {
    Message(std::string("cannot load the module ") + m_name + " from " + sys::ProgramFolder());
    return nullptr;
  }
  void* f = reinterpret_cast<void*>(GetProcAddress(m_module, entry));
  if (!f) Message(std::string("the module ") + m_name + " has no export " + entry);
  return f;
}

// Failure shows only as a null m_project, so callers test the object before using it. The wrapper
// must be declared before this object: it is then freed after it, and its code is still loaded for
// Close and Release.
OpenedProject::OpenedProject(Module& wrapper, const std::string& path, HWND owner) {
  auto open = wrapper.Find<PFN_OpenProject>("OpenProject");
  if (!open) return;
  if (!pfs::IsRegularFile(path)) {
    Message("no project file " + path);
    return;
  }
  // As the shell does, the project's folder becomes the current folder: names in the project and
  // its resource files are taken from there.
  SetCurrentDirectory(Folder(path).c_str());
  // The current folder has already moved, so path has to be absolute; a relative "sub/a.prj" would
  // now be looked for below "sub". The commands get theirs from Absolute.
  if (!open(path.c_str(), owner, &m_ice, &m_project) || !m_project) {
    Message("the project wrapper could not open " + path);
    // Null also covers a call that reported failure yet set the pointer, so the destructor does
    // not close a project that never opened.
    m_project = nullptr;
  }
}

OpenedProject::~OpenedProject() {
  if (m_project) {
    // Close comes before Release, while the reference still holds the project. m_ice, which was
    // handed to the wrapper on opening, is destroyed only after this body ends.
    m_project->Close();
    m_project->Release(nullptr);
  }
}

namespace {

// "Code_Release\" as the project writes it: the configuration folder without its separators.
std::string ConfigurationFolder(const char* text) {
  // Null counts as empty. ".\Out\" becomes "./Out/", then "./Out", then "Out"; a leading '/'
  // survives, and Describe uses it to recognize a full path.
  std::string f = text ? text : "";
  for (char& c : f)
    if (c == '\\') c = '/';
  while (!f.empty() && f.back() == '/') f.pop_back();
  while (f.rfind("./", 0) == 0) f.erase(0, 2);
  return f;
}

}  // namespace

// Fills s step by step and returns false with a message as soon as the settings, the chip, the
// tool file or the chip's tools are missing. s is then only partly filled and must not be used.
// Lists are appended to, so s should be fresh.
bool Describe(I_SvProject* project, const std::string& projectPath, HWND window, BuildSetup& s) {
  I_ProjectManager* manager = project->GetProjectManager();
  I_ProjectSettings* ps = manager ? manager->GetSettings() : nullptr;
  if (!ps) {
    Message("the project manager gives no settings for " + projectPath);
    return false;
  }
  std::string folder = Folder(projectPath);
  s.projectFile.path = projectPath;
  s.settings.chip = ps->GetBodyName() ? ps->GetBodyName() : "";
  if (s.settings.chip.empty()) {
    Message("the project names no chip body (BodyName)");
    return false;
  }
  std::string output = ps->GetOutputName() ? ps->GetOutputName() : "";
  // Without an output name the project's own is used: "/p/demo.prj" builds "demo".
  if (output.empty()) output = Stem(projectPath);
  s.settings.targetName = output;
  s.settings.folderText = folder + "/";
  // A kind of 0 counts as not set and becomes 1. The limits below likewise keep the settings
  // object's defaults unless the project gives a positive number.
  s.settings.targetKind = ps->GetTargetKind() ? ps->GetTargetKind() : 1;
  if (ps->GetMaxErrors() > 0) s.settings.maxErrors = ps->GetMaxErrors();
  if (ps->GetMaxWarnings() > 0) s.settings.maxWarnings = ps->GetMaxWarnings();
  s.settings.projectType = ps->GetProjectType();
  // Whether the project's mask options were confirmed is the project's own record.
  s.settings.maskOptionSet = ps->IsMaskOptionSet();
  C_CUStringList include, library;
  ps->GetIncludeFolders(&include);
  ps->GetLibraryFolders(&library);
  // The order of the folders is kept because it is the search order: IncludedFiles takes the first
  // folder that has the file.
  for (int i = 0; i < include.GetCount(); ++i) s.settings.includeFolders.push_back(InProject(folder, include.GetAt(i)));
  for (int i = 0; i < library.GetCount(); ++i) s.settings.libraryFolders.push_back(InProject(folder, library.GetAt(i)));

  // The packed ROM file is the target; the linked image beside it keeps the program extension (".bin"),
  // the packer's ".bin" sibling.
  s.project.targetExtensions = {{0, ".obj"}, {1, ".obj"}};
  // The code node's assembler and linker are the tool settings' modules for the chip.
  std::string tools = sys::ProgramFolder() + "/" + C_HostToolSettings::kToolFile;
  if (!s.tools.LoadToolModules(tools)) {
    Message("cannot read the tool configuration " + tools);
    return false;
  }
  const C_HostToolSettings::ToolModules* modules = s.tools.ModulesFor(s.settings.chip);
  if (!modules) {
    Message("the tool configuration " + tools + " names no assembler and linker for " + s.settings.chip);
    return false;
  }
  s.project.packerLocator.modulePath = modules->packer;
  // The code node must be added before the resource node: the wizard command takes nodes[0] as the
  // code node and the resources command nodes[1] as the resource node.
  C_HostProjectNode& code = s.project.AddNode("Code");
  code.hasAssembler = code.hasLinker = true;
  code.assembler.modulePath = modules->assembler;
  code.linker.modulePath = modules->linker;
  // The shell's object suffix, which the resource pipeline's objects share.
  code.outputExtension = ".oc";
  // The resource-file node always exists: a new project's resource file is added to it.
  C_HostProjectNode& resources = s.project.AddNode("Resource");
  // The resource information's output, named after the resource file, keeps clear of the packed
  // target's name.
  resources.outputExtension = ".uo";
  std::vector<std::string> includeFolders = s.settings.includeFolders;
  if (I_ProjectFolderList* folders = manager->GetFolders()) {
    for (int i = 0; i < folders->GetCount(); ++i) {
      I_ProjectFolder* f = folders->GetAt(i);
      if (!f) continue;
      // The resource folder is recognized by pointer identity and is kept even if it cannot be
      // compiled. Of the others only compilable folders pass, and they all feed the one code node.
      bool resource = f == manager->GetResourceFolder();
      if (!resource && !f->CanCompile()) continue;
      C_HostProjectNode& node = resource ? resources : code;
      // The compiled folder's extensions are the kinds its sources are assembled from.
      I_ProjectFileList* extensions = f->GetExtensions();
      // Extensions ".asm" and ".s" are joined as ".asm;.s". With several compiled folders the last
      // one that lists extensions decides; with none the node keeps its default.
      if (!resource && extensions && extensions->GetCount() > 0) {
        std::string kinds;
        for (int k = 0; k < extensions->GetCount(); ++k)
          if (const char* e = extensions->GetAt(k)) kinds += (kinds.empty() ? "" : ";") + std::string(e);
        if (!kinds.empty()) node.sourceExtension = kinds;
      }
      if (I_ProjectFileList* files = f->GetFiles()) {
        for (int k = 0; k < files->GetCount(); ++k) {
          const char* name = files->GetAt(k);
          if (!name || !*name) continue;
          std::string path = InProject(folder, name);
          node.files.Add(path.c_str());
          // Sources and resource files both go into the project's file list, but only sources get
          // a dependency entry, under this same path string.
          s.project.projectFiles.push_back(path);
          // The shell follows a source's includes: an edited include rebuilds what includes it.
          if (!resource) s.project.dependencies[path] = IncludedFiles(path, includeFolders);
        }
      }
    }
  }
  s.host.outputRoot = folder + "/";
  // The project's own output folder (its "OutputFolder"), relative to the project folder.
  std::string configuration = ConfigurationFolder(ps->GetOutputFolder());
  // A full output path brings its own root, so the project folder must not stand before it: "Out"
  // keeps the root "/p/", while "/tmp/out" gets an empty one.
  if (!configuration.empty() && configuration[0] == '/') {
    s.host.outputRoot.clear();
  }
  s.host.configuration = configuration.empty() ? "Code_Release" : configuration;
  s.host.outputWindow = window;
  // The host gets plain pointers into s, so s must stay where it is, neither moved nor destroyed,
  // for as long as the host is used.
  s.host.projectSettings = &s.settings;
  s.host.toolSettings = &s.tools;
  s.host.workspaceView = &s.view;
  return true;
}

namespace {

// The name of an "INCLUDE "name"" line (the keyword in any case, after blanks); empty otherwise.
std::string IncludeName(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line.size() - i < 7 || strncasecmp(line.c_str() + i, "INCLUDE", 7) != 0) return "";
  i += 7;
  // The keyword has to end here: INCLUDES is refused, while INCLUDE"a.inc" without a blank is
  // accepted. A line that ends right after the keyword fails at the next search.
  if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"') return "";
  i = line.find_first_not_of(" \t", i);
  if (i == std::string::npos || line[i] != '"') return "";
  size_t end = line.find('"', i + 1);
  return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

// Walks depth first: each file found is listed before the files it includes itself. A source that
// cannot be opened yields no lines and so adds nothing.
void FollowIncludes(const std::string& source, const std::vector<std::string>& folders, std::set<std::string>& seen,
                    std::vector<std::string>& out) {
  std::ifstream in(source, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::string name = IncludeName(line);
    if (name.empty()) continue;
    for (char& c : name)
      if (c == '\\') c = '/';
    std::vector<std::string> candidates;
    if (name[0] == '/') {
      candidates.push_back(name);
    } else {
      // The folder of the including file comes first, not that of the top source, so nested
      // includes resolve beside the file that names them.
      candidates.push_back(Folder(source) + "/" + name);
      for (const std::string& f : folders) candidates.push_back(f + "/" + name);
    }
    for (const std::string& c : candidates) {
      std::string found = pfs::ResolvePath(c);
      if (!pfs::IsRegularFile(found)) continue;
      // The set ends cycles: if a.inc includes b.inc and b.inc includes a.inc, the second meeting
      // with a.inc neither lists nor follows it.
      if (seen.insert(found).second) {
        out.push_back(found);
        FollowIncludes(found, folders, seen, out);
      }
      // The first existing candidate settles the name, even if it was seen before; a file of the
      // same name in a later folder is not considered.
      break;
    }
  }
}

}  // namespace

std::vector<std::string> IncludedFiles(const std::string& source, const std::vector<std::string>& includeFolders) {
  // The source itself starts in the set, so an include that resolves to this same path is not
  // listed as its own dependency.
  std::set<std::string> seen{source};
  std::vector<std::string> out;
  FollowIncludes(source, includeFolders, seen, out);
  return out;
}

// Reads the same four parts that SaveProjectInfo writes; a part added to one function belongs in
// the other too.
void LoadProjectInfo(C_HostIDEHost& host, I_CUIniFile* store) {
  host.statOwner.KestrulInfo().Load(store);
  host.statOwner.SynthLibConfig().Load(store);
  host.statOwner.PinMap().Load(store);
  host.extendInfo.Load(store);
}

bool SaveProjectInfo(C_HostIDEHost& host, I_CUIniFile* store) {
  // Saving stops at the first part that fails, so after false the store may hold some new parts
  // and some old ones.
  return host.statOwner.KestrulInfo().Save(store) && host.statOwner.SynthLibConfig().Save(store) &&
         host.statOwner.PinMap().Save(store) && host.extendInfo.Save(store);
}

I_ProjectFolder* FolderForFile(I_ProjectManager* manager, const std::string& path) {
  I_ProjectFolderList* folders = manager ? manager->GetFolders() : nullptr;
  const std::string ext = Extension(path);
  if (!folders || ext.empty()) return nullptr;
  // The first match in the manager's order wins when two folders list the same extension.
  for (int i = 0; i < folders->GetCount(); ++i) {
    I_ProjectFolder* f = folders->GetAt(i);
    I_ProjectFileList* extensions = f ? f->GetExtensions() : nullptr;
    for (int k = 0; extensions && k < extensions->GetCount(); ++k) {
      const char* e = extensions->GetAt(k);
      // The file's extension carries its dot, so a folder's entry matches only when written with
      // one, as in ".asm".
      if (e && strcasecmp(e, ext.c_str()) == 0) return f;
    }
  }
  return nullptr;
}

std::string RecordLine(const tagOutputRecord& r) {
  // The fixed arrays may be filled to the last byte with no terminator, so the length is bounded
  // by the array size.
  std::string source(r.source, strnlen(r.source, sizeof(r.source)));
  std::string text(r.text, strnlen(r.text, sizeof(r.text)));
  return std::to_string(r.kind) + " " + source + ": " + text;
}

// The table starts with a cell count. Each cell holds its kind at byte 0, up to 64 bytes of text
// at 4, its place within the row at 68 and its row at 72.
std::vector<std::string> MemoryRows(const unsigned char* table) {
  auto get = [](const unsigned char* at) {
    int32_t v = 0;
    // Copied byte by byte because the table pointer need not be aligned for an int32_t.
    std::memcpy(&v, at, sizeof(v));
    return v;
  };
  int count = get(table);
  // A count outside the range is read as the full table, so the caller must supply room for
  // kMemoryCellCount cells.
  if (count < 0 || count > kMemoryCellCount) count = kMemoryCellCount;
  std::map<int, std::map<int, std::string>> rows;
  for (int k = 0; k < count; ++k) {
    const unsigned char* cell = table + kMemoryCellsOffset + kMemoryCellSize * k;
    int kind = get(cell);
    std::string text(reinterpret_cast<const char*>(cell + 4), strnlen(reinterpret_cast<const char*>(cell + 4), 64));
    // The sorted maps do the ordering. Cells 3 and 7 at place 2 get the keys 203 and 207, so equal
    // places keep cell order; the factor leaves room for cell numbers up to 99. Rows without such
    // text give no line, so an index in the result is not a row number.
    if ((kind == 2 || kind == 3) && !text.empty()) rows[get(cell + 72)][get(cell + 68) * 100 + k] = text;
  }
  std::vector<std::string> out;
  for (const auto& row : rows) {
    std::string line;
    for (const auto& cell : row.second) line += (line.empty() ? "" : " ") + cell.second;
    out.push_back(line);
  }
  return out;
}

void Settle(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    msg::pump_messages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Handles what arrived during the last sleep; with ms at 0 the loop is skipped and this is the
  // only pump.
  msg::pump_messages();
}

// Goes from groups to part numbers to body names. If the manager, the groups or the service cannot
// be had, the list is simply empty.
std::vector<std::string> OfferedChips(I_ProjectManager* manager) {
  std::vector<std::string> chips;
  C_CUStringList groups;
  if (!manager || !manager->GetChipGroups(&groups)) return chips;
  // The module is loaded for this call only, so the names are copied into strings before it is
  // freed on return.
  Module partlore("Partlore.dll");
  auto get = partlore.Find<PFN_GetServiceInstance>("GetServiceInstance");
  void* service = nullptr;
  if (!get || !get(kServiceChipSelect, nullptr, nullptr, &service) || !service) return chips;
  auto* select = static_cast<I_ChipSelectService*>(service);
  for (int g = 0; g < groups.GetCount(); ++g) {
    int count = 0;
    const char** parts = select->GetPartNumbers(groups.GetAt(g), &count);
    for (int i = 0; parts && i < count; ++i) {
      const char* body = select->GetBodyName(parts[i]);
      // A part without a body name stands for itself. Parts that share a body give one entry, at
      // the place of the first.
      std::string chip = body && *body ? body : parts[i];
      if (std::find(chips.begin(), chips.end(), chip) == chips.end()) chips.push_back(chip);
    }
  }
  return chips;
}

}  // namespace svide_shell
