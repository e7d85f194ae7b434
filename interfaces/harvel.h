// Interfaces of the outside project manager Harvel.dll: the manager (I_ProjectManager) and its
// settings objects (I_ProjectSettings). Operations sit at fixed slots because callers reach them by
// position; slots nobody uses yet are reserved and answer 0 (name them when a caller needs them).
#pragma once

#include "interfaces/reserved_slot.h"
#include "platform/core/wintypes.h"

class C_CUStringList;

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

// The project's objects as the project wrapper walks them (folders, files, target, library settings).
class I_ProjectFileList {
 public:
  virtual int GetCount() = 0;                   // 0
  virtual const char* GetAt(int index) = 0;     // 1: null past the end
  virtual void Reset() = 0;                     // 2
  virtual const char* Next() = 0;               // 3: null at the end
  virtual int Add(const char* path) = 0;        // 4: nonzero when added
 protected:
  virtual ~I_ProjectFileList() = default;
};

class I_ProjectFolder {
 public:
  virtual const char* GetName() = 0;                        // 0
  virtual int IsShown() = 0;                                // 1: nonzero: the folder gets a node
  virtual int IsOfKind(int kind) = 0;                       // 2
  virtual int HasSubFolders() = 0;                          // 3: sub-folders instead of files
  virtual int GetSubFolderCount() = 0;                      // 4
  virtual const char* GetSubFolderName(int index) = 0;      // 5
  virtual I_ProjectFileList* GetSubFolderFiles(int index) = 0;  // 6
  virtual int GetActiveSubFolder() = 0;                     // 7
  virtual int DropSubFolder(const char* name) = 0;          // 8
  virtual I_ProjectFileList* GetFiles() = 0;                // 9
  virtual int GetFileCount() = 0;                           // 10
  virtual I_ProjectFileList* GetExtensions() = 0;           // 11: extensions with their dot
  virtual int CanCompile() = 0;                             // 12
 protected:
  virtual ~I_ProjectFolder() = default;
};

class I_ProjectFolderList {
 public:
  virtual int GetCount() = 0;                       // 0
  virtual I_ProjectFolder* GetAt(int index) = 0;    // 1
  virtual void Reset() = 0;                         // 2
  virtual I_ProjectFolder* Next() = 0;              // 3: null at the end
  virtual I_ProjectFileList* GetRootFiles() = 0;    // 4: the project's files outside every folder
 protected:
  virtual ~I_ProjectFolderList() = default;
};

class I_ProjectTarget {
 public:
  virtual const char* GetBodyName() = 0;    // 0
  virtual int GetTargetValue() = 0;         // 1
  virtual int GetKind() = 0;                // 2: 2 marks a script-language project
  virtual const char* GetTargetText() = 0;  // 3
 protected:
  virtual ~I_ProjectTarget() = default;
};

// The library settings object (QueryObject kind 3); owned by the manager.
class I_LibrarySettings {
 public:
  virtual int GetPageCount(int unused) = 0;                                          // 0
  virtual int CreatePages(int unused, HWND host, HWND* pages, C_CUStringList* titles) = 0;  // 1
  CU_RESERVED_SLOT(02)
  virtual int Command3(int value) = 0;      // 3
  virtual int Command4() = 0;               // 4
  virtual int Command5(int value) = 0;      // 5
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  virtual int Command8(int value) = 0;      // 8
 protected:
  virtual ~I_LibrarySettings() = default;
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
  // 7..35: the project wrapper's operations; a manager without them answers 0 (null).
  virtual int CreateProject(const char* text1, const char* stem, const char* text3, int number) {  // 7
    return (void)text1, (void)stem, (void)text3, (void)number, 0;
  }
  // 8: block: texts each ended by a NUL, the block by a further NUL; or null.
  virtual void Shutdown(int save, const char* block) { (void)save, (void)block; }
  virtual I_ProjectTarget* GetTarget() { return nullptr; }                        // 9
  virtual I_ProjectFolderList* GetFolders() { return nullptr; }                   // 10
  virtual I_ProjectFolderList* GetIncludeFolders() { return nullptr; }            // 11
  virtual I_ProjectFolder* GetResourceFolder() { return nullptr; }                // 12
  virtual int AddRootFiles(C_CUStringList* files, int a, int b) { return (void)files, (void)a, (void)b, 0; }  // 13
  virtual int AddFiles(C_CUStringList* files, const char* folder, const char* sub) {        // 14
    return (void)files, (void)folder, (void)sub, 0;
  }
  virtual int RemoveFiles(C_CUStringList* files, const char* folder, const char* sub) {     // 15
    return (void)files, (void)folder, (void)sub, 0;
  }
  virtual int AddSubFolder(const char* folder, const char* sub) { return (void)folder, (void)sub, 0; }        // 16
  virtual int RemoveSubFolder(const char* folder, const char* sub) { return (void)folder, (void)sub, 0; }     // 17
  virtual int SetActiveSubFolder(const char* folder, const char* sub) { return (void)folder, (void)sub, 0; }  // 18
  virtual int GetFileState(const char* path, const char* folder, int zero) {                 // 19
    return (void)path, (void)folder, (void)zero, 0;
  }
  virtual void SetActiveResourceFile(const char* path) { (void)path; }                       // 20
  virtual int GetChipGroups(C_CUStringList* groups) = 0;               // 21: appends the group names
  virtual int Build(int mode, int* value) { return (void)mode, (void)value, 0; }            // 22: 0 build, 1 rebuild
  virtual int NeedsIceValue() { return 0; }                                                  // 23
  // 24: with a null buffer the bytes needed; else NUL-separated, double-NUL-terminated module lines.
  virtual int GetBodyModules(const char* body, char* buffer) = 0;
  virtual void StopBuild() {}                                                                // 25
  virtual void Clean(int what) { (void)what; }                                               // 26
  // 27 and 29: nonzero with the buffer (of size characters) filled.
  virtual int GetFirstOutputText(char* buffer, int size) { return (void)buffer, (void)size, 0; }
  // 28: with a null buffer the bytes needed (0: none); else the build-target names, ',' or ';' separated.
  virtual int GetBuildTargets(char* buffer) = 0;
  virtual int GetSecondOutputText(char* buffer, int size) { return (void)buffer, (void)size, 0; }  // 29
  // 30: nonzero: go on; the manager may change *value.
  virtual int CheckBuildValue(int* value, int current) { return (void)value, (void)current, 0; }
  // 31: two buffers of size characters each; the second receives the external tools' text.
  virtual int GetToolTexts(char* first, char* second, int size) { return (void)first, (void)second, (void)size, 0; }
  virtual int SelectItem(const char* name, int kind) { return (void)name, (void)kind, 0; }  // 32
  virtual int WriteOptionFile(const char* projectName, const char* extension, int kind) = 0;  // 33
  virtual void SetHelpInfoManager(void* helpInfo) { (void)helpInfo; }                        // 34
  virtual int Command35(int value) { return (void)value, 0; }                                // 35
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
  CU_RESERVED_SLOT(52)
  CU_RESERVED_SLOT(53)
  CU_RESERVED_SLOT(54)
  CU_RESERVED_SLOT(55)
  CU_RESERVED_SLOT(56)
  CU_RESERVED_SLOT(57)
  CU_RESERVED_SLOT(58)
  CU_RESERVED_SLOT(59)
  CU_RESERVED_SLOT(60)
  CU_RESERVED_SLOT(61)
  CU_RESERVED_SLOT(62)
  CU_RESERVED_SLOT(63)
  CU_RESERVED_SLOT(64)
  CU_RESERVED_SLOT(65)
  CU_RESERVED_SLOT(66)
  CU_RESERVED_SLOT(67)
  CU_RESERVED_SLOT(68)
  CU_RESERVED_SLOT(69)
  CU_RESERVED_SLOT(70)
  CU_RESERVED_SLOT(71)
  CU_RESERVED_SLOT(72)
  CU_RESERVED_SLOT(73)
  CU_RESERVED_SLOT(74)
  CU_RESERVED_SLOT(75)
  CU_RESERVED_SLOT(76)
  CU_RESERVED_SLOT(77)
  CU_RESERVED_SLOT(78)
  CU_RESERVED_SLOT(79)
  CU_RESERVED_SLOT(80)
  CU_RESERVED_SLOT(81)
  CU_RESERVED_SLOT(82)
  virtual int Command83(int value) { return (void)value, 0; }  // 83
  CU_RESERVED_SLOT(84)
  virtual int Command85(int value) { return (void)value, 0; }  // 85
  virtual int Command86(int value) { return (void)value, 0; }  // 86
  virtual int Command87(int value) { return (void)value, 0; }  // 87
 protected:
  virtual ~I_ProjectManager() = default;
};

// Export of Harvel.dll (C calling convention).
typedef int (*PFN_CreateProjectMgrInstance)(HWND owner, I_ProjectManager** out);
constexpr const char kProjectManagerModuleName[] = "Harvel.dll";
