// svide::I_ProjectSettings: the shell's project settings as the builder reads them (chip, target,
// limits, folders, memory check). Not the project manager's settings object of Harvel.dll.
#pragma once

#include "base/chip_info_interfaces.h"  // CU_RESERVED_SLOT
#include "base/cu_string_list.h"

namespace svide {

class I_ProjectSettings {
 public:
  CU_RESERVED_SLOT(00)
  virtual int IsMaskOptionSet() = 0;                // 1
  virtual void SetMaskOptionSet(int flag) = 0;      // 2
  CU_RESERVED_SLOT(03)
  CU_RESERVED_SLOT(04)
  CU_RESERVED_SLOT(05)
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  CU_RESERVED_SLOT(08)
  virtual const char* GetChipName() = 0;            // 9
  virtual const char* GetTargetName() = 0;          // 10
  virtual const char* GetFolderText() = 0;          // 11: the project's output root, ending with a separator
  virtual int GetTargetKind() = 0;                  // 12: 1 program
  virtual int GetTargetType() = 0;                  // 13: 0 release
  virtual int GetMaxErrors() = 0;                   // 14
  virtual int GetMaxWarnings() = 0;                 // 15
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  CU_RESERVED_SLOT(21)
  CU_RESERVED_SLOT(22)
  virtual int AddIncludeFolders(I_CUStringList* list) = 0;   // 23
  virtual int AddLibraryFolders(I_CUStringList* list) = 0;   // 24
  virtual int AddIncludeFolders2(I_CUStringList* list) = 0;  // 25
  CU_RESERVED_SLOT(26)
  CU_RESERVED_SLOT(27)
  CU_RESERVED_SLOT(28)
  CU_RESERVED_SLOT(29)
  CU_RESERVED_SLOT(30)
  CU_RESERVED_SLOT(31)
  virtual int GetProjectType() = 0;                 // 32: 2 script
  virtual int GetMaskEditorFlag(int which) = 0;     // 33
  CU_RESERVED_SLOT(34)
  CU_RESERVED_SLOT(35)
  CU_RESERVED_SLOT(36)
  virtual int GetMemoryCheckValue(int which) = 0;   // 37
  CU_RESERVED_SLOT(38)
  virtual int IsMemoryCheckOn(int which) = 0;       // 39
  virtual void SetProperty(int id, int value) = 0;  // 40
  CU_RESERVED_SLOT(41)
  virtual const char* GetBodyName() = 0;            // 42
  // 43..46: what the project option pages change in the shell's project.
  virtual void SetChipName(const char* chip) = 0;   // 43
  virtual void SetMaxErrors(int count) = 0;         // 44
  virtual void SetMaxWarnings(int count) = 0;       // 45
  virtual int SetIncludeFolders(I_CUStringList* list) = 0;  // 46: replaces the first include list
  virtual ~I_ProjectSettings() = default;
};

}  // namespace svide
