// C_HostIDEHost and C_HostProjectFile: the shell's IDE host that the builder is initialised with.
// It hands out the output window, the project settings, the tool settings, the workspace view and a
// real module-statistics owner, makes output paths in its configuration folder and keeps every
// notice it is given.
#pragma once

#include <string>
#include <vector>

#include "interfaces/svide.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/module_stat_info_mgr.h"

class C_HostProjectFile final : public svide::I_ProjectFile {
 public:
  explicit C_HostProjectFile(std::string p = "") : path(std::move(p)) {}
  const char* GetPath() override { return path.c_str(); }
  std::string path;
};

class C_HostIDEHost final : public svide::I_IDEHost {
 public:
  C_HostIDEHost() { statOwner.SetExtendInfoAgent(&extendInfo); }

  HWND GetOutputWindow() override { return outputWindow; }
  svide::I_ProjectSettings* GetProjectSettings() override { return projectSettings; }
  svide::I_ToolSettings* GetToolSettings() override { return toolSettings; }
  svide::I_WorkspaceView* GetWorkspaceView() override { return workspaceView; }
  int GetOutputFolder(char* buffer, int option) override;
  int MakeOutputPath(const char* name, const char* extension, char* buffer, int option) override;
  int OutputFilesNotice(const char* outputs, const char* settings, int kind, int option) override;
  int FileListNotice(const char* file, const char* settings, int kind, int option) override;
  int CollectFile(const char* path, const char* suffix, int kind, int option) override;
  I_ModuleStatInfoMgr* GetModuleStatOwner() override { return &statOwner; }
  void SetConfigurationFolder(const char* folder) override { configuration = folder ? folder : ""; }

  // The output folder: the output root, the configuration folder and a separator.
  std::string OutputFolder() const;

  struct Notice {
    int slot;  // 7 output files, 8 file list
    std::string file;
    std::string settings;  // multi-string, "\0" kept
    int kind;
    int option;
  };

  HWND outputWindow = nullptr;
  svide::I_ProjectSettings* projectSettings = nullptr;
  svide::I_ToolSettings* toolSettings = nullptr;
  svide::I_WorkspaceView* workspaceView = nullptr;
  std::string outputRoot;                    // the project folder, ending with "/"
  std::string configuration = "Code_Release";
  C_KestrulExtendInfoMgr extendInfo;  // part 256 of the statistics owner
  C_ModuleStatInfoMgr statOwner;
  std::vector<Notice> notices;
  std::vector<std::string> collected;
  struct Collected {
    std::string path;
    std::string suffix;
    int kind;
    int option;
  };
  std::vector<Collected> collectedFiles;  // every CollectFile call with its arguments
  int refuseNotices = 0;  // answer -1 to the notices
};
