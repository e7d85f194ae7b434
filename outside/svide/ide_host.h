// The shell's IDE host and the small objects the builder takes from it: the project file, the tool
// settings, the workspace view and the option store. Slots keep their numbers.
#pragma once

#include "base/chip_info_interfaces.h"  // CU_RESERVED_SLOT
#include "base/cu_ini_file.h"
#include "platform/core/wintypes.h"

class I_ModuleStatInfoMgr;

namespace svide {

class I_ProjectSettings;

// The project's option store: an ini store of the project file (read 1, write 5, delete a key 13).
using I_OptionStore = I_CUIniFile;

class I_ProjectFile {
 public:
  virtual const char* GetPath() = 0;  // 0
  virtual ~I_ProjectFile() = default;
};

class I_ToolSettings {
 public:
  virtual const char* GetIncludeFolders() = 0;  // 0: multi-string, null when none
  virtual const char* GetLibraryFolders() = 0;  // 1: multi-string, null when none
  virtual int GetToolValue() = 0;               // 2: passed on to the tool modules
  virtual ~I_ToolSettings() = default;
};

class I_WorkspaceView {
 public:
  virtual void Notice0(int value) = 0;  // 0
  virtual void Notice1(int value) = 0;  // 1: 1 marks the workspace
  CU_RESERVED_SLOT(02)
  CU_RESERVED_SLOT(03)
  CU_RESERVED_SLOT(04)
  virtual void Notice5(int value) = 0;  // 5: linked without errors
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  virtual int IsBuildPending() = 0;  // 13
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  virtual int IsRebuildPending() = 0;  // 17
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  virtual void Notice21(int value) = 0;  // 21: play-equation tables written
  CU_RESERVED_SLOT(22)
  virtual int JoinsGroup1() = 0;  // 23
  virtual int JoinsGroup2() = 0;  // 24
  virtual ~I_WorkspaceView() = default;
};

class I_IDEHost {
 public:
  virtual HWND GetOutputWindow() = 0;                    // 0
  virtual I_ProjectSettings* GetProjectSettings() = 0;   // 1
  virtual I_ToolSettings* GetToolSettings() = 0;         // 2
  virtual I_WorkspaceView* GetWorkspaceView() = 0;       // 3
  // 4: the output folder ending with a separator; returns its length (0 when none).
  virtual int GetOutputFolder(char* buffer, int option) = 0;
  // 5: the path of name + extension in the output (configuration) folder; returns its length.
  virtual int MakeOutputPath(const char* name, const char* extension, char* buffer, int option) = 0;
  CU_RESERVED_SLOT(06)
  // 7, 8: output and file-list notices; -1 when refused.
  virtual int OutputFilesNotice(const char* outputs, const char* settings, int kind, int option) = 0;
  virtual int FileListNotice(const char* file, const char* settings, int kind, int option) = 0;
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  // 12: a file the build brings in, with its node's object suffix, a kind (5) and an option.
  virtual int CollectFile(const char* path, const char* suffix, int kind, int option) = 0;
  virtual I_ModuleStatInfoMgr* GetModuleStatOwner() = 0;          // 13
  virtual void SetConfigurationFolder(const char* folder) = 0;    // 14
  virtual ~I_IDEHost() = default;
};

// Buffer size the builder gives the host's path operations.
constexpr int kHostPathSize = 260;

}  // namespace svide
