// SvIDE: the shell stand-in as a program a user or a script drives. It loads the plug-ins by name
// from its own folder (SvIDEWrap, Build720, SvIDEOptionDlg, SVKResEditor), hands them the host
// objects of svide_host and writes what they report: results on stdout, messages on stderr.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/cu_ini_file.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "wizard/service/tessform_wizard.h"
#include "base/messages.h"
#include "builder/build_interface.h"
#include "builder/build_program_report.h"
#include "outside/harvel/harvel_interfaces.h"
#include "outside/svide/host_build_project.h"
#include "outside/svide/host_ice_manager.h"
#include "outside/svide/host_ide_host.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_project_settings.h"
#include "outside/svide/host_res_edit_project.h"
#include "outside/svide/host_tool_settings.h"
#include "outside/svide/host_workspace_view.h"
#include "outside/svide/sv_page_node.h"
#include "outside/svide/sv_project.h"
#include "outside/svresmgr/resource_mgr.h"
#include "platform/display/display.h"
#include "platform/display/person.h"
#include "platform/fs/fs.h"
#include "platform/fw/wnd.h"
#include "platform/fw/string_class.h"
#include "platform/gdi/capture.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/treeview.h"
#include "platform/ui/window.h"
#include "reseditor/ide_resource_wnd.h"

namespace {

constexpr const char kUsage[] =
    "Usage: SvIDE <command> [arguments]\n"
    "\n"
    "Commands:\n"
    "  new <folder> --chip <chip>     create a project <folder>/<name>.sprj for the chip (K720A050, ...)\n"
    "  build <project> [--rebuild]    build the project; prints every output record as\n"
    "                                 \"kind source: text\" (1 information, 2 warning, 3 error)\n"
    "  clean <project>                remove the outputs of the project's configuration folder\n"
    "  options <project> [--png FILE] show the project's option dialog (headless: captured to FILE\n"
    "                                 and cancelled; on a display or under a UI script it waits\n"
    "                                 for its answer, and OK saves the project)\n"
    "  resources <project> [--png FILE]\n"
    "                                 show the project's resource window (captured to FILE; on a\n"
    "                                 display it stays until its window is closed)\n"
    "  pages <project> [--page NAME] [--png FILE]\n"
    "                                 show the project's option page tree with one page (default\n"
    "                                 \"ToolChain\"; captured to FILE; on a display it stays until\n"
    "                                 its window is closed)\n"
    "  wizard <project> [--page NAME] [--png FILE]\n"
    "                                 make the format wizard's pages (TFWizard720) on the project,\n"
    "                                 capture the page NAME (default \"IO Settings\") to FILE (on a\n"
    "                                 display the pages stay until their window is closed), then\n"
    "                                 check and apply them; prints the pages and the results\n"
    "  --help                         this text\n"
    "\n"
    "Exit status: 0 on success, 1 when the command failed (a build with errors), 2 on bad usage.\n";

using PFN_CreateNewProj = int (*)(HWND, CString, CString, CString, int);
using PFN_OpenProject = int (*)(const char*, HWND, I_IceManager*, I_SvProject**);
using PFN_ShowOptionDlg = int (*)(I_SvProject*, HWND);

// A script project of the speech chips: the wrapper hands it to the project manager as kind 2.
constexpr int kScriptProject = 2;

void Message(const std::string& text) {
  std::fprintf(stderr, "SvIDE: %s\n", text.c_str());
  std::fflush(stderr);
}

std::string Folder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string Leaf(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096] = {};
  std::string cwd = GetCurrentDirectory(sizeof(buffer), buffer) ? buffer : ".";
  return cwd + (cwd.empty() || cwd.back() == '/' ? "" : "/") + path;
}

// A project file list entry: relative names are taken from the project folder.
std::string InProject(const std::string& folder, const std::string& name) {
  std::string n = name;
  for (char& c : n)
    if (c == '\\') c = '/';
  if (!n.empty() && n[0] == '/') return n;
  return folder + "/" + n;
}

// A person answers the windows when they are shown for real and no UI script answers them.
bool PersonAnswers() { return display::Shown() && !uihost::installed(); }

// The window a plug-in's window lives in: headless a bare popup (its capture is the plug-in's
// window alone), for a person a captioned window that stays until its close box is pressed.
class HostFrame {
 public:
  HostFrame(const std::string& title, int width, int height, DWORD extra) {
    if (!PersonAnswers()) {
      m_frame = ui::create_window("Static", "", WS_POPUP | WS_VISIBLE | extra, RECT{0, 0, width, height}, nullptr, 0);
      return;
    }
    static const bool registered = ui::register_class(kClass, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // Closing only hides it: the plug-in's window inside is taken down by its own calls.
      if (m == WM_CLOSE) {
        ShowWindow(h, SW_HIDE);
        return 0;
      }
      // The plug-in's windows fill the frame as the person sizes it (a page larger than that scrolls).
      if (m == WM_SIZE && w != SIZE_MINIMIZED) {
        for (HWND child : ui::children_bottom_up(h))
          if (GetParent(child) == h) MoveWindow(child, 0, 0, LOWORD(l), HIWORD(l), TRUE);
        return 0;
      }
      return DefWindowProc(h, m, w, l);
    });
    (void)registered;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | extra;
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, style, FALSE);
    m_frame = ui::create_window(kClass, title.c_str(), style,
                                RECT{40, 40, 40 + r.right - r.left, 40 + r.bottom - r.top}, nullptr, 0);
  }
  ~HostFrame() {
    if (IsWindow(m_frame)) DestroyWindow(m_frame);
  }
  HostFrame(const HostFrame&) = delete;
  HostFrame& operator=(const HostFrame&) = delete;
  HWND get() const { return m_frame; }
  // For a person: shows the window once its content is in (made hidden, as the display makes the
  // real window when it is shown).
  void Show() const {
    if (PersonAnswers() && IsWindow(m_frame) && !IsWindowVisible(m_frame)) ShowWindow(m_frame, SW_SHOW);
  }
  // For a person: runs the program until the window is closed.
  void Wait() const {
    Show();
    if (PersonAnswers() && IsWindow(m_frame)) display::RunWhileShown(m_frame);
  }

 private:
  static constexpr const char* kClass = "SvIDEHostFrame";
  HWND m_frame = nullptr;
};

// A plug-in module of the program folder; freed when the object goes.
class Module {
 public:
  explicit Module(const char* name) : m_name(name), m_module(LoadLibrary(name)) {}
  ~Module() {
    if (m_module) FreeLibrary(m_module);
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  template <class F>
  F Find(const char* entry) {
    if (!m_module) {
      Message(std::string("cannot load the module ") + m_name + " from " + sys::ProgramFolder());
      return nullptr;
    }
    auto f = reinterpret_cast<F>(GetProcAddress(m_module, entry));
    if (!f) Message(std::string("the module ") + m_name + " has no export " + entry);
    return f;
  }

 private:
  const char* m_name;
  HMODULE m_module;
};

// The project opened through the project wrapper; closed and released when it goes.
class OpenedProject {
 public:
  OpenedProject(Module& wrapper, const std::string& path, HWND owner) {
    auto open = wrapper.Find<PFN_OpenProject>("OpenProject");
    if (!open) return;
    if (!pfs::IsRegularFile(path)) {
      Message("no project file " + path);
      return;
    }
    // As the shell does, the project's folder becomes the current folder: names in the project and
    // its resource files are taken from there.
    SetCurrentDirectory(Folder(path).c_str());
    if (!open(path.c_str(), owner, &m_ice, &m_project) || !m_project) {
      Message("the project wrapper could not open " + path);
      m_project = nullptr;
    }
  }
  ~OpenedProject() {
    if (m_project) {
      m_project->Close();
      m_project->Release(nullptr);
    }
  }
  OpenedProject(const OpenedProject&) = delete;
  OpenedProject& operator=(const OpenedProject&) = delete;
  I_SvProject* operator->() const { return m_project; }
  explicit operator bool() const { return m_project != nullptr; }
  I_SvProject* get() const { return m_project; }

 private:
  C_HostIceManager m_ice;
  I_SvProject* m_project = nullptr;
};

// The project's folders as the shell's build project: the compiled folder becomes the code node
// (assembled through K720Asm, linked through K720Link), the resource folder the resource-file node.
struct BuildSetup {
  C_HostBuildProject project;
  C_HostProjectSettings settings;
  C_HostToolSettings tools;
  C_HostWorkspaceView view;
  C_HostIDEHost host;
  C_HostProjectFile projectFile;
};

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
  if (output.empty()) {
    output = Leaf(projectPath);
    size_t dot = output.rfind('.');
    if (dot != std::string::npos) output.erase(dot);
  }
  s.settings.targetName = output;
  s.settings.folderText = folder + "/";
  s.settings.targetKind = ps->GetTargetKind() ? ps->GetTargetKind() : 1;
  if (ps->GetMaxErrors() > 0) s.settings.maxErrors = ps->GetMaxErrors();
  if (ps->GetMaxWarnings() > 0) s.settings.maxWarnings = ps->GetMaxWarnings();
  s.settings.projectType = ps->GetProjectType();
  // Whether the project's mask options were confirmed is the project's own record.
  s.settings.maskOptionSet = ps->IsMaskOptionSet();
  C_CUStringList include, library;
  ps->GetIncludeFolders(&include);
  ps->GetLibraryFolders(&library);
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
  C_HostProjectNode& code = s.project.AddNode("Code");
  code.hasAssembler = code.hasLinker = true;
  code.assembler.modulePath = modules->assembler;
  code.linker.modulePath = modules->linker;
  // The shell's object suffix, which the resource pipeline's objects share.
  code.outputExtension = ".oc";
  C_HostProjectNode* resources = nullptr;
  if (I_ProjectFolderList* folders = manager->GetFolders()) {
    for (int i = 0; i < folders->GetCount(); ++i) {
      I_ProjectFolder* f = folders->GetAt(i);
      if (!f) continue;
      bool resource = f == manager->GetResourceFolder();
      if (!resource && !f->CanCompile()) continue;
      if (resource && !resources) {
        resources = &s.project.AddNode("Resource");
        // The resource information's output, named after the resource file, keeps clear of the
        // packed target's name.
        resources->outputExtension = ".uo";
      }
      C_HostProjectNode& node = resource ? *resources : code;
      // The compiled folder's extensions are the kinds its sources are assembled from.
      I_ProjectFileList* extensions = f->GetExtensions();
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
          s.project.projectFiles.push_back(path);
        }
      }
    }
  }
  s.host.outputRoot = folder + "/";
  s.host.outputWindow = window;
  s.host.projectSettings = &s.settings;
  s.host.toolSettings = &s.tools;
  s.host.workspaceView = &s.view;
  return true;
}

std::string RecordLine(const tagOutputRecord& r) {
  std::string source(r.source, strnlen(r.source, sizeof(r.source)));
  std::string text(r.text, strnlen(r.text, sizeof(r.text)));
  return std::to_string(r.kind) + " " + source + ": " + text;
}

// The rows of the memory-use table a program build sends (message 1124, wParam 22): the texts of its
// text and bar cells, row by row, left to right.
std::vector<std::string> MemoryRows(const unsigned char* table) {
  auto get = [](const unsigned char* at) {
    int32_t v = 0;
    std::memcpy(&v, at, sizeof(v));
    return v;
  };
  int count = get(table);
  if (count < 0 || count > kMemoryCellCount) count = kMemoryCellCount;
  std::map<int, std::map<int, std::string>> rows;
  for (int k = 0; k < count; ++k) {
    const unsigned char* cell = table + kMemoryCellsOffset + kMemoryCellSize * k;
    int kind = get(cell);
    std::string text(reinterpret_cast<const char*>(cell + 4), strnlen(reinterpret_cast<const char*>(cell + 4), 64));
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

int CommandNew(const std::vector<std::string>& args) {
  std::string folder, chip;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--chip" && i + 1 < args.size()) {
      chip = args[++i];
    } else if (folder.empty() && args[i].rfind("--", 0) != 0) {
      folder = args[i];
    } else {
      Message("new: unexpected argument " + args[i]);
      return 2;
    }
  }
  if (folder.empty() || chip.empty()) {
    Message("new: a folder and --chip <chip> are needed");
    return 2;
  }
  folder = Absolute(folder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string stem = Leaf(folder);
  std::string project = folder + "/" + stem + ".sprj";
  if (pfs::FileExists(project)) {
    Message("a project is already there: " + project);
    return 1;
  }
  if (!pfs::CreateFolderTree(folder)) {
    Message("cannot create the folder " + folder);
    return 1;
  }
  Module wrapper("SvIDEWrap.dll");
  auto create = wrapper.Find<PFN_CreateNewProj>("CreateNewProj");
  if (!create) return 1;
  C_HostMainWindow window;
  if (!create(window.GetSafeHwnd(), CString(folder.c_str()), CString((stem + ".sprj").c_str()), CString(chip.c_str()),
              kScriptProject) ||
      !pfs::IsRegularFile(project)) {
    Message("the project manager did not create " + project);
    return 1;
  }
  std::printf("%s\n", project.c_str());
  return 0;
}

int CommandBuild(const std::vector<std::string>& args) {
  std::string path;
  int rebuild = 0;
  for (const std::string& a : args) {
    if (a == "--rebuild") {
      rebuild = 1;
    } else if (path.empty() && a.rfind("--", 0) != 0) {
      path = a;
    } else {
      Message("build: unexpected argument " + a);
      return 2;
    }
  }
  if (path.empty()) {
    Message("build: a project file is needed");
    return 2;
  }
  path = Absolute(path);
  C_HostMainWindow window;
  Module wrapper("SvIDEWrap.dll");
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return 1;
  BuildSetup setup;
  if (!Describe(project.get(), path, window.GetSafeHwnd(), setup)) return 1;
  pfs::CreateFolderTree(setup.host.OutputFolder());

  Module builderModule("Build720.dll");
  auto create = builderModule.Find<PFN_CreateBuildInstance>("CreateBuildInstance");
  if (!create) return 1;
  I_Build* made = nullptr;
  if (create(&setup.project, &made) != 1 || !made) {
    Message("Build720 made no builder");
    return 1;
  }
  auto* build = static_cast<I_Build3*>(made);
  int errors = 0;
  window.onRecord = [&errors](const tagOutputRecord& r) {
    if (r.kind == kOutputError) ++errors;
    std::printf("%s\n", RecordLine(r).c_str());
    std::fflush(stdout);
  };
  // The last memory-use table: the ROM and RAM use printed after the build.
  std::vector<std::string> memory;
  window.onNotice = [&memory](WPARAM w, LPARAM l) {
    if (w == kMemoryTableNotice && l) memory = MemoryRows(reinterpret_cast<const unsigned char*>(l));
  };
  build->Initialize(&setup.host, &setup.projectFile);
  window.messageCounter = [build](int* kind) { return build->CountMessage(kind); };
  C_CUIniFile store(path.c_str());
  store.Load();
  build->LoadProjectOptions(&store);
  int built = build->Build(rebuild, 0);
  msg::pump_messages();
  build->Release();
  window.onRecord = nullptr;
  window.onNotice = nullptr;
  window.messageCounter = nullptr;
  for (const std::string& row : memory) std::printf("Memory: %s\n", row.c_str());
  std::fflush(stdout);
  if (built != 1 || errors) {
    Message("the build of " + path + " failed");
    return 1;
  }
  return 0;
}

int CommandClean(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    Message("clean: one project file is needed");
    return 2;
  }
  std::string path = Absolute(args[0]);
  C_HostMainWindow window;
  Module wrapper("SvIDEWrap.dll");
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return 1;
  project->CleanProject();
  BuildSetup setup;
  if (!Describe(project.get(), path, window.GetSafeHwnd(), setup)) return 1;
  std::string outputs = setup.host.OutputFolder();
  if (pfs::IsDirectory(outputs) && !pfs::RemoveTree(outputs)) {
    Message("cannot remove " + outputs);
    return 1;
  }
  std::printf("Removed %s\n", outputs.c_str());
  return 0;
}

// The page named by the first "--page NAME" (taken out of the arguments), else the fallback.
std::string TakePageArg(std::vector<std::string>& args, const char* fallback) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--page") {
      std::string page = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      return page;
    }
  return fallback;
}

// The PNG a headless window is captured to: --png FILE, or beside the project.
bool ShowArgs(const std::vector<std::string>& args, const char* command, const char* suffix, std::string* path,
              std::string* png) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--png" && i + 1 < args.size()) {
      *png = Absolute(args[++i]);
    } else if (path->empty() && args[i].rfind("--", 0) != 0) {
      *path = Absolute(args[i]);
    } else {
      Message(std::string(command) + ": unexpected argument " + args[i]);
      return false;
    }
  }
  if (path->empty()) {
    Message(std::string(command) + ": a project file is needed");
    return false;
  }
  if (png->empty()) {
    std::string stem = *path;
    size_t dot = stem.rfind('.');
    if (dot != std::string::npos && stem.find('/', dot) == std::string::npos) stem.erase(dot);
    *png = stem + suffix;
  }
  return true;
}

int CommandOptions(const std::vector<std::string>& args) {
  std::string path, png;
  if (!ShowArgs(args, "options", "_options.png", &path, &png)) return 2;
  C_HostMainWindow window;
  Module wrapper("SvIDEWrap.dll");
  Module dialogs("SvIDEOptionDlg.dll");
  auto show = dialogs.Find<PFN_ShowOptionDlg>("ShowOptionDlg");
  if (!show) return 1;
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return 1;
  // A person or a UI script answers the dialog, and its OK saves the project.
  if (display::Shown() || uihost::installed()) {
    show(project.get(), window.GetSafeHwnd());
    for (const std::string& e : uihost::errors()) Message(e);
    return 0;
  }
  // Headless: the dialog is captured while it is up and cancelled, so nothing of the project changes.
  std::string captured, error;
  uihost::ScopedScript script;
  uihost::answer_dialog([&](HWND dialog) {
    msg::pump_messages();
    if (gdi::CaptureWindowToPng(dialog, png, &error)) captured = png;
    return IDCANCEL;
  });
  show(project.get(), window.GetSafeHwnd());
  for (const std::string& e : uihost::errors()) Message(e);
  if (captured.empty()) {
    Message("the option dialog was not shown" + (error.empty() ? std::string() : ": " + error));
    return 1;
  }
  std::printf("%s\n", captured.c_str());
  return 0;
}

int CommandResources(const std::vector<std::string>& args) {
  std::string path, png;
  if (!ShowArgs(args, "resources", "_resources.png", &path, &png)) return 2;
  C_HostMainWindow window;
  Module wrapper("SvIDEWrap.dll");
  Module editor("SVKResEditor.dll");
  auto create = editor.Find<PFN_CreateResWndEx>("CreateResWndEx");
  if (!create) return 1;
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return 1;
  BuildSetup setup;
  if (!Describe(project.get(), path, window.GetSafeHwnd(), setup)) return 1;
  C_HostResEditProject resProject;
  resProject.bodyName = setup.settings.chip;
  if (!resProject.LoadResourceManager("")) {
    Message("cannot load the resource manager SvResMgrDll from " + sys::ProgramFolder());
    return 1;
  }
  if (setup.project.nodes.size() > 1) {
    I_CUStringList& files = setup.project.nodes[1]->files;
    for (int i = 0; i < files.GetCount(); ++i) resProject.AddResourceFile(files.GetAt(i));
    if (files.GetCount() > 0) resProject.activeFile = files.GetAt(0);
  }
  if (I_ResourceMgr* manager = resProject.GetResourceManager()) manager->SetHostWindow(window.GetSafeHwnd());
  constexpr int kWidth = 360, kHeight = 420;
  HostFrame host("Resources - " + Leaf(path), kWidth, kHeight, 0);
  HWND frame = host.get();
  I_IDEResourceWndEx* face = nullptr;
  if (!create(window.GetSafeHwnd(), frame, &face) || !face) {
    Message("SVKResEditor made no resource window");
    return 1;
  }
  // The shell docks the window over its frame and shows it.
  if (CWnd* wnd = face->GetWnd())
    ::SetWindowPos(wnd->GetSafeHwnd(), nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
  face->SetProject(&resProject);
  msg::pump_messages();
  msg::pump_messages();
  std::string error;
  host.Show();
  bool ok = gdi::CaptureWindowToPng(frame, png, &error);
  host.Wait();
  face->SetProject(nullptr);
  face->Release();
  DestroyWindow(frame);
  msg::pump_messages();
  if (!ok) {
    Message("cannot capture the resource window: " + error);
    return 1;
  }
  std::printf("%s\n", png.c_str());
  return 0;
}

// The option page tree as the shell lists it: every node under its parent, expanded.
void FillPageTree(HWND tree, I_SvPageNode* node, HTREEITEM parent, const std::string& wanted, I_SvPageNode** found) {
  for (int i = 0; i < node->GetChildCount(); ++i) {
    I_SvPageNode* child = node->GetChild(static_cast<unsigned>(i));
    if (!child) continue;
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    std::string name = child->GetName() ? child->GetName() : "";
    insert.item.pszText = name.data();
    HTREEITEM item = TreeView_InsertItem(tree, &insert);
    if (!*found && name == wanted) {
      *found = child;
      SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    FillPageTree(tree, child, item, wanted, found);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  }
}

int CommandPages(std::vector<std::string> args) {
  const std::string page = TakePageArg(args, "ToolChain");
  std::string path, png;
  if (!ShowArgs(args, "pages", "_pages.png", &path, &png)) return 2;
  C_HostMainWindow window;
  Module wrapper("SvIDEWrap.dll");
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return 1;
  auto* root = static_cast<I_SvPageNode*>(project->CreateOptionPageTree());
  if (!root) {
    Message("the project wrapper made no option page tree");
    return 1;
  }
  constexpr int kTreeWidth = 200, kWidth = 200 + 480, kHeight = 300;
  HostFrame host("Option pages - " + Leaf(path), kWidth, kHeight, WS_CLIPCHILDREN);
  HWND frame = host.get();
  HWND tree = ui::create_window(WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS |
                                    TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                RECT{0, 0, kTreeWidth, kHeight}, frame, 1);
  HWND area = ui::create_window("Static", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                RECT{kTreeWidth, 0, kWidth, kHeight}, frame, 2);
  I_SvPageNode* shown = nullptr;
  FillPageTree(tree, root, nullptr, page, &shown);
  CWnd* pageWindow = nullptr;
  if (shown) {
    shown->AttachToHost(area);
    pageWindow = shown->ShowPage(CWnd::FromHandle(area));
    if (pageWindow) ::SetWindowPos(pageWindow->GetSafeHwnd(), nullptr, 0, 0, kWidth - kTreeWidth, kHeight, SWP_NOZORDER);
  }
  msg::pump_messages();
  std::string error;
  host.Show();
  bool ok = shown && gdi::CaptureWindowToPng(frame, png, &error);
  host.Wait();
  // Deleting the root deletes every node with its page window.
  delete root;
  DestroyWindow(frame);
  msg::pump_messages();
  if (!shown) {
    Message("no page " + page);
    return 1;
  }
  if (!ok) {
    Message("cannot capture the option pages: " + error);
    return 1;
  }
  std::printf("%s\n", png.c_str());
  return 0;
}

// Lets the pages' timers run for a while of real time, as they do while the shell waits for the user.
void Settle(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    msg::pump_messages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  msg::pump_messages();
}

int CommandWizard(std::vector<std::string> args) {
  const std::string page = TakePageArg(args, "IO Settings");
  std::string path, png;
  if (!ShowArgs(args, "wizard", "_wizard.png", &path, &png)) return 2;
  C_HostMainWindow window;
  Module wrapper("SvIDEWrap.dll");
  OpenedProject project(wrapper, path, window.GetSafeHwnd());
  if (!project) return 1;
  BuildSetup setup;
  if (!Describe(project.get(), path, window.GetSafeHwnd(), setup)) return 1;
  // The project's information as the shell hands it to the wizard: its script settings and
  // extended information from the project's option store.
  C_ModuleStatInfoMgr host;
  C_KestrulExtendInfoMgr extend;
  host.SetExtendInfoAgent(&extend);
  C_CUIniFile store(path.c_str());
  store.Load();
  host.KestrulInfo().Load(&store);
  extend.Load(&store);
  extend.SetChipName(setup.settings.chip.c_str());
  Module library("TFWizard720.dll");
  auto create = library.Find<PFN_CreateWizardServiceInstance>("CreateServiceInstance");
  I_TessformWizard* wizard = nullptr;
  if (!create || !create(1, &wizard) || !wizard) {
    host.TakeExtendInfoAgent();
    return 1;
  }
  wizard->SetFullMode(setup.settings.projectType == 2 ? 1 : 0);
  wizard->Initialize(window.GetSafeHwnd(), setup.settings.chip.c_str());
  constexpr int kWidth = 560, kHeight = 400;
  HostFrame pagesFrame("Wizard - " + Leaf(path), kWidth, kHeight, WS_CLIPCHILDREN);
  HWND frame = pagesFrame.get();
  HWND pages[4] = {};
  char titles[kWizardTitleBufferSize] = {};
  const int count = wizard->CreatePages(frame, pages, titles, &host, 0);
  std::printf("Pages: %s\n", titles);
  Settle(1500);
  // The shell's tabs show one page at a time.
  std::vector<std::string> names;
  for (const char* t = titles; *t;) {
    const char* comma = std::strchr(t, ',');
    names.emplace_back(t, comma ? static_cast<size_t>(comma - t) : std::strlen(t));
    t = comma ? comma + 1 : t + std::strlen(t);
  }
  int shown = -1;
  for (int i = 0; i < count && i < 4; ++i) {
    const bool show = i < static_cast<int>(names.size()) && names[static_cast<size_t>(i)] == page;
    if (show) shown = i;
    if (pages[i]) ::ShowWindow(pages[i], show ? SW_SHOW : SW_HIDE);
  }
  msg::pump_messages();
  std::string error;
  pagesFrame.Show();
  const bool captured = shown >= 0 && gdi::CaptureWindowToPng(frame, png, &error);
  pagesFrame.Wait();
  char buffer[kWizardMessageBufferSize] = {};
  char* message = buffer;
  int code = 0;
  const int checked = wizard->CheckPages(&code, &message);
  std::printf("Check: %d, code %d%s%s\n", checked, code, *buffer ? ": " : "", buffer);
  int step = 64;
  buffer[0] = '\0';
  const int applied = checked ? wizard->ApplyPages(&step, &message) : 0;
  if (checked) std::printf("Apply: %d, step %d%s%s\n", applied, step, *buffer ? ": " : "", buffer);
  wizard->DestroyPages(0);
  wizard->Release();
  DestroyWindow(frame);
  msg::pump_messages();
  host.TakeExtendInfoAgent();
  if (shown < 0) {
    Message("no page " + page);
    return 1;
  }
  if (!captured) {
    Message("cannot capture the wizard's pages: " + error);
    return 1;
  }
  std::printf("%s\n", png.c_str());
  return checked && applied ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "new") return CommandNew(args);
  if (command == "build") return CommandBuild(args);
  if (command == "clean") return CommandClean(args);
  // The commands with windows show them for real on a display; headless, without a UI script,
  // they answer their own windows.
  const bool windows = command == "options" || command == "resources" || command == "pages" || command == "wizard";
  std::string error;
  if (windows && !display::Start("SvIDE", &error)) {
    Message(error);
    return 1;
  }
  if (windows && !display::Shown() && !uihost::installed()) display::AnswersItself();
  if (command == "options") return CommandOptions(args);
  if (command == "resources") return CommandResources(args);
  if (command == "pages") return CommandPages(args);
  if (command == "wizard") return CommandWizard(args);
  Message("unknown command " + command);
  std::fputs(kUsage, stderr);
  return 2;
}
