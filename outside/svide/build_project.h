// The shell's build-side project objects as the builder reaches them: the build project handed to
// CreateBuildInstance, its tree nodes, their tool locators and the project's file list. Callers
// reach the operations by their position in the table, so the slots keep their numbers.
#pragma once

#include "base/chip_info_interfaces.h"  // CU_RESERVED_SLOT
#include "base/cu_string_list.h"

namespace svide {

// Names the tool module (assembler, linker, packer, mask-option module) that serves a chip.
class I_ToolLocator {
 public:
  CU_RESERVED_SLOT(00)
  virtual const char* GetModulePath(const char* chip) = 0;  // 1: null when none
  virtual int Serves(const char* chip) = 0;                 // 2: nonzero when it serves the chip
  virtual ~I_ToolLocator() = default;
};

// The project's whole file list.
class I_ProjectFileList {
 public:
  virtual int GetCount() = 0;  // 0
  CU_RESERVED_SLOT(01)
  CU_RESERVED_SLOT(02)
  CU_RESERVED_SLOT(03)
  CU_RESERVED_SLOT(04)
  virtual const char* GetPath(int index) = 0;  // 5: null outside the list
  virtual ~I_ProjectFileList() = default;
};

// A node of the project tree: the code node (assembled and linked) or the resource-file node.
class I_ProjectNode {
 public:
  virtual int IsValid() = 0;                           // 0
  virtual I_ToolLocator* GetAssemblerLocator() = 0;    // 1: null when none
  virtual I_ToolLocator* GetLinkerLocator() = 0;       // 2: null when none
  virtual const char* GetName() = 0;                   // 3
  virtual const char* GetSourceExtension() = 0;        // 4: ".asm"
  virtual const char* GetOutputExtension() = 0;        // 5: ".obj"
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  virtual const char* GetProgramExtension() = 0;       // 8
  CU_RESERVED_SLOT(09)
  virtual const char* GetLibraryExtension() = 0;       // 10
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  virtual const char* GetSettings() = 0;               // 16: multi-string, null when none
  virtual const char* GetLibraryFolders() = 0;         // 17: multi-string, null when none
  virtual I_CUStringList* GetFileList() = 0;           // 18: full paths
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  CU_RESERVED_SLOT(21)
  virtual int AssemblesFor(const char* chip) = 0;      // 22
  virtual int LinksFor(const char* chip) = 0;          // 23
  CU_RESERVED_SLOT(24)
  CU_RESERVED_SLOT(25)
  CU_RESERVED_SLOT(26)
  virtual int HasFiles() = 0;                          // 27
  CU_RESERVED_SLOT(28)
  CU_RESERVED_SLOT(29)
  virtual const char* GetUidPath() = 0;                // 30
  CU_RESERVED_SLOT(31)
  CU_RESERVED_SLOT(32)
  virtual I_CUStringList* GetFurtherFiles() = 0;       // 33
  virtual int HoldsFile(const char* path) = 0;         // 34
  CU_RESERVED_SLOT(35)
  virtual int IsGrouped() = 0;                         // 36
  CU_RESERVED_SLOT(37)
  virtual int GetStopValue() = 0;                      // 38
  CU_RESERVED_SLOT(39)
  CU_RESERVED_SLOT(40)
  CU_RESERVED_SLOT(41)
  virtual int GetCurrentGroup() = 0;                   // 42
  CU_RESERVED_SLOT(43)
  CU_RESERVED_SLOT(44)
  CU_RESERVED_SLOT(45)
  virtual int GetGroupOption(int group) = 0;           // 46
  CU_RESERVED_SLOT(47)
  CU_RESERVED_SLOT(48)
  CU_RESERVED_SLOT(49)
  CU_RESERVED_SLOT(50)
  virtual I_CUStringList* GetGroupFiles(int group) = 0;                      // 51
  CU_RESERVED_SLOT(52)
  CU_RESERVED_SLOT(53)
  virtual int GetGroupExtensions(int group, I_CUStringList* list) = 0;       // 54: group 0 is the node's own kinds
  // The node's own add-file and remove-file operations ((path, -1)); nonzero when done.
  virtual int AddFile(const char* path, int position) = 0;                   // 55
  virtual int RemoveFile(const char* path, int position) = 0;                // 56
  virtual ~I_ProjectNode() = default;
};

// The build project: the argument of CreateBuildInstance.
class I_BuildProject {
 public:
  virtual void RestartNodeWalk() = 0;                  // 0
  virtual I_ProjectNode* NextNode() = 0;               // 1: null at the end
  virtual I_ProjectNode* GetNode(int index) = 0;       // 2: 0 code node, 1 resource-file node
  CU_RESERVED_SLOT(03)
  virtual I_ProjectFileList* GetFileList() = 0;        // 4
  virtual const char* GetTargetExtension(int targetType) = 0;  // 5
  virtual int IsPackingConfigured() = 0;               // 6
  virtual I_ToolLocator* GetPackerLocator() = 0;       // 7: chip -> packer module
  virtual I_ToolLocator* GetMaskOptionLocator() = 0;   // 8: chip -> mask-option module
  virtual int GetRequestForms(char* buffer) = 0;       // 9: multi-string; the size with a null buffer
  CU_RESERVED_SLOT(10)
  virtual int NeedsBuild(const char* source, const char* output) = 0;              // 11
  virtual void RecordCounts(const char* source, int errors, int warnings) = 0;    // 12
  virtual int GetDependencies(const char* source, I_CUStringList* list) = 0;       // 13
  virtual int GetIncludedResources(const char* source, I_CUStringList* list) = 0;  // 14
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  virtual int RemoveFile(const char* path, int a, int b) = 0;  // 19: (path, -1, -1)
  virtual int AddFile(const char* path, int a, int b) = 0;     // 20: (path, -1, -1)
  virtual ~I_BuildProject() = default;
};

}  // namespace svide
