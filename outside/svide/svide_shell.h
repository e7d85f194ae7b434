// The program SvIDE's common parts: messages, paths, plug-in modules, the opened project, the
// shell's frame window and the build project made from the project manager's folders.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/cu_ini_file.h"
#include "base/messages.h"
#include "interfaces/harvel.h"
#include "interfaces/svide.h"
#include "outside/svide/host_build_project.h"
#include "outside/svide/host_ice_manager.h"
#include "outside/svide/host_ide_host.h"
#include "outside/svide/host_project_settings.h"
#include "outside/svide/host_tool_settings.h"
#include "outside/svide/host_workspace_view.h"
#include "platform/core/wintypes.h"

namespace svide_shell {

// Exit statuses of the program.
constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;
// The speech format the shell gives a sound it adds (the chips' PCM, "20P"); every channel of a
// project plays it, so the resource editor's check and its own adds agree with `add`.
constexpr int kShellSpeechFormat = 44;

// "SvIDE: text" on standard error.
void Message(const std::string& text);

std::string Folder(const std::string& path);  // without its separator; "." for a bare name
std::string Leaf(const std::string& path);
std::string Stem(const std::string& path);       // the leaf without its extension
std::string Extension(const std::string& path);  // with its dot, as written; empty when none
std::string Absolute(const std::string& path);
// A project file list entry: relative names are taken from the project folder.
std::string InProject(const std::string& folder, const std::string& name);
// The entry a file gets in the project: its name relative to the project folder when it lies
// there, else its full path.
std::string ProjectEntry(const std::string& folder, const std::string& path);

// A person answers the windows when they are shown for real and no UI script answers them.
bool PersonAnswers();

// The window becomes the program's main window (the framework's, which the plug-ins read) while
// the object lives.
class AppMainWindow {
 public:
  explicit AppMainWindow(HWND window);
  ~AppMainWindow();
  AppMainWindow(const AppMainWindow&) = delete;
  AppMainWindow& operator=(const AppMainWindow&) = delete;

 private:
  void* m_wnd;  // the framework's window object over the handle
  void* m_previous;
};

// A plug-in module of the program folder; freed when the object goes.
class Module {
 public:
  explicit Module(const char* name);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  void* FindEntry(const char* entry);
  template <class F>
  F Find(const char* entry) {
    return reinterpret_cast<F>(FindEntry(entry));
  }

 private:
  const char* m_name;
  HMODULE m_module;
};

// The project opened through the project wrapper; closed and released when it goes.
class OpenedProject {
 public:
  OpenedProject(Module& wrapper, const std::string& path, HWND owner);
  ~OpenedProject();
  OpenedProject(const OpenedProject&) = delete;
  OpenedProject& operator=(const OpenedProject&) = delete;
  I_SvProject* operator->() const { return m_project; }
  explicit operator bool() const { return m_project != nullptr; }
  I_SvProject* get() const { return m_project; }
  I_ProjectManager* Manager() const { return m_project ? m_project->GetProjectManager() : nullptr; }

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
bool Describe(I_SvProject* project, const std::string& projectPath, HWND window, BuildSetup& s);

// The include files a source names ("INCLUDE "name"" lines), found beside it or in the include
// folders, and theirs in turn.
std::vector<std::string> IncludedFiles(const std::string& source, const std::vector<std::string>& includeFolders);

// The project information the shell keeps in the project file (script information, synthesis
// library, pin map and extended information), read into and written from the host's owner.
void LoadProjectInfo(C_HostIDEHost& host, I_CUIniFile* store);
bool SaveProjectInfo(C_HostIDEHost& host, I_CUIniFile* store);

// The manager's folder whose extensions hold the file's (case ignored); null when none does.
I_ProjectFolder* FolderForFile(I_ProjectManager* manager, const std::string& path);

std::string RecordLine(const tagOutputRecord& r);

// The rows of the memory-use table a program build sends (message 1124, wParam 22): the texts of its
// text and bar cells, row by row, left to right.
std::vector<std::string> MemoryRows(const unsigned char* table);

// Lets timers run for a while of real time, as they do while the shell waits for the user.
void Settle(int ms);

// The chips the chip information offers: the parts of the project manager's chip groups.
std::vector<std::string> OfferedChips(I_ProjectManager* manager);

}  // namespace svide_shell
