// Interfaces of the outside project manager Harvel.dll: the manager (I_ProjectManager) and its
// settings objects (I_ProjectSettings). Operations sit at fixed slots because callers reach them by
// position; slots nobody uses yet are reserved and answer 0 (name them when a caller needs them).
#pragma once

#include "base/chip_info_interfaces.h"  // CU_RESERVED_SLOT
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"

// A settings object of a project: the shell's project settings and the copies the options dialog edits.
class I_ProjectSettings {
 public:
  virtual I_ProjectSettings* Clone() = 0;                 // 0: a separate copy (released by its 31)
  virtual int IsMaskOptionSet() = 0;                      // 1
  virtual void SetMaskOptionSet(int set) = 0;             // 2
  virtual int GetAutoSave() = 0;                          // 3
  virtual int GetAutoOpenReport() = 0;                    // 4
  virtual int GetManualModuleSelect() = 0;                // 5
  virtual void SetAutoSave(int value) = 0;                // 6
  virtual void SetAutoOpenReport(int value) = 0;          // 7
  virtual void SetManualModuleSelect(int value) = 0;      // 8
  virtual const char* GetBodyName() = 0;                  // 9: the chip body name
  virtual const char* GetOutputName() = 0;                // 10: output target file name
  virtual const char* GetOutputFolder() = 0;              // 11
  virtual int GetTargetKind() = 0;                        // 12: 1 program
  virtual int GetBuildTargetIndex() = 0;                  // 13
  virtual int GetMaxErrors() = 0;                         // 14
  virtual int GetMaxWarnings() = 0;                       // 15
  virtual void SetBodyName(const char* body) = 0;         // 16
  virtual void SetOutputName(const char* name) = 0;       // 17
  virtual void SetOutputFolder(const char* folder) = 0;   // 18
  CU_RESERVED_SLOT(19)
  virtual void SetBuildTargetIndex(int index) = 0;        // 20
  virtual void SetMaxErrors(int value) = 0;               // 21
  virtual void SetMaxWarnings(int value) = 0;             // 22
  virtual void GetIncludeFolders(C_CUStringList* list) = 0;   // 23: appends to the list
  virtual void GetLibraryFolders(C_CUStringList* list) = 0;   // 24
  virtual void GetResourceFolders(C_CUStringList* list) = 0;  // 25
  virtual void SetIncludeFolders(C_CUStringList* list) = 0;   // 26
  virtual void SetLibraryFolders(C_CUStringList* list) = 0;   // 27
  virtual void SetResourceFolders(C_CUStringList* list) = 0;  // 28
  virtual int GetAutoCheckModification() = 0;             // 29
  virtual void SetAutoCheckModification(int value) = 0;   // 30
  virtual void Release() = 0;                             // 31
  virtual int GetProjectType() = 0;                       // 32: 2 script project
  CU_RESERVED_SLOT(33)
  CU_RESERVED_SLOT(34)
  CU_RESERVED_SLOT(35)
  CU_RESERVED_SLOT(36)
  virtual int GetFlagWord(int index, int* flags, int unused) = 0;  // 37: nonzero when read
  virtual int SetFlagWord(int index, int flags, int unused) = 0;   // 38
  virtual int HasFlagWord(int index) = 0;                          // 39
  virtual int SetProperty(int id, int value) = 0;                  // 40
  virtual void SetPartNumber(const char* part) = 0;                // 41
  virtual const char* GetPartNumber() = 0;                         // 42
 protected:
  virtual ~I_ProjectSettings() = default;
};

// The project manager object of CreateProjectMgrInstance (and its managed project).
class I_ProjectManager {
 public:
  virtual void Release() = 0;                                          // 0
  virtual I_ProjectSettings* GetSettings() = 0;                        // 1: the current settings
  virtual int QueryObject(int kind, void** out) = 0;                   // 2: kind 2 the managed project
  virtual int Initialize(int mode) = 0;                                // 3
  virtual int OpenProjectFile(const char* path) = 0;                   // 4
  virtual void CloseProject(int save) = 0;                             // 5
  virtual int GetLastError() = 0;                                      // 6
  CU_RESERVED_SLOT(07)
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  virtual int GetChipGroups(C_CUStringList* groups) = 0;               // 21: appends the group names
  CU_RESERVED_SLOT(22)
  CU_RESERVED_SLOT(23)
  // 24: with a null buffer the bytes needed; else NUL-separated, double-NUL-terminated module lines.
  virtual int GetBodyModules(const char* body, char* buffer) = 0;
  CU_RESERVED_SLOT(25)
  CU_RESERVED_SLOT(26)
  CU_RESERVED_SLOT(27)
  // 28: with a null buffer the bytes needed (0: none); else the build-target names, ',' or ';' separated.
  virtual int GetBuildTargets(char* buffer) = 0;
  CU_RESERVED_SLOT(29)
  CU_RESERVED_SLOT(30)
  CU_RESERVED_SLOT(31)
  CU_RESERVED_SLOT(32)
  virtual int WriteOptionFile(const char* projectName, const char* extension, int kind) = 0;  // 33
  CU_RESERVED_SLOT(34)
  CU_RESERVED_SLOT(35)
  CU_RESERVED_SLOT(36)
  CU_RESERVED_SLOT(37)
  CU_RESERVED_SLOT(38)
  CU_RESERVED_SLOT(39)
  CU_RESERVED_SLOT(40)
  CU_RESERVED_SLOT(41)
  CU_RESERVED_SLOT(42)
  CU_RESERVED_SLOT(43)
  CU_RESERVED_SLOT(44)
  CU_RESERVED_SLOT(45)
  virtual int EditMaskOptions(const char* partNumber) = 0;             // 46
  virtual int HasMaskOptions(const char* partNumber) = 0;              // 47
  CU_RESERVED_SLOT(48)
  virtual int GetExtraPageCount() = 0;                                 // 49
  // 50: makes that many child pages of the dialog; titles in names (20 bytes a page), ',' or ';' separated.
  virtual int CreateExtraPages(HWND dialog, HWND* pages, char* names) = 0;
  virtual int ApplySettings(I_ProjectSettings* edited) = 0;            // 51: takes the edited settings over
 protected:
  virtual ~I_ProjectManager() = default;
};

// Export of Harvel.dll (C calling convention).
typedef int (*PFN_CreateProjectMgrInstance)(HWND owner, I_ProjectManager** out);
constexpr const char kProjectManagerModuleName[] = "Harvel.dll";
