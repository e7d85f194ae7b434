// I_ResourceMgr: the resource manager of the outside module SvResMgrDll, shared by the builder and
// the resource editor. Callers reach the operations by position, so every slot keeps its number;
// the list, resource and equation objects behind slots 22 and 23 are declared by their users.
#pragma once

#include <cstdint>

#include "base/chip_info_interfaces.h"  // CU_RESERVED_SLOT
#include "platform/core/wintypes.h"

// The manager's capability and status record (slot 41), writable by the caller: the builder fills
// its parameters in (chip permissions, the project file, the boost levels) and reads the counts.
// Field order as the manager keeps it; the project file and the boost levels are native pointers.
struct tagResMgrCapabilities {
  int32_t nscAllowed;       // noise shaping (NSC)
  int32_t melodyAllowed;    // MIDI resources; the builder writes whether the project supports MIDI
  int32_t externalAllowed;  // external location
  uint8_t format45Allowed;  // these four bytes read 0xF0100 as the builder's parameter version:
  uint8_t repeatLimited;    //   format 45 not allowed, a repeat limit of 15
  uint16_t repeatMax;
  const char* projectFile;  // written by the builder
  int32_t velAllowed;       // velocity levels (the editor's SPC permission)
  int32_t warnings;         // reported so far (word 6 of the record)
  int32_t errors;           // word 7
  int32_t resampling;       // offered
  int32_t volumeBoost;      // offered
  const char* boostLevels;  // the levels of the volume boost, "0,3,6"
};

// What an import or export tells the manager about the chip (the editor fills it; field order as
// laid out for the manager, native pointers).
struct tagImportParams {
  int32_t defaultSpeechFormat;
  int32_t melodyFormat;  // 9
  int32_t defaultVolume;
  int32_t volumeMin;
  int32_t volumeMax;
  int32_t channelCount;
  int32_t externalAllowed;
  int32_t importInternal;
  int32_t importExternal;
  int32_t replace;  // 1 replace, 0 append
  int32_t nscAllowed;
  uint8_t format45Allowed;
  uint8_t repeatLimited;
  uint16_t repeatMax;
  const char* chip;
  int32_t velAllowed;
  int32_t resampling;
  int32_t volumeBoost;
  uint16_t zero;
  const char* boostLevels;
  void* options;  // the project's options object
  uint8_t reserved[216];
};

class I_ResourceMgr {
 public:
  virtual void Release() = 0;                           // 0
  CU_RESERVED_SLOT(01)
  virtual int New() = 0;                                // 2
  virtual int Open(const char* path) = 0;               // 3: nonzero when opened
  virtual int Save(const char* path) = 0;               // 4
  virtual void Close() = 0;                             // 5
  virtual const char* GetFileName() = 0;                // 6: empty when none
  CU_RESERVED_SLOT(07)
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  virtual void SetChipName(const char* chip) = 0;       // 12
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  virtual int GetDirectoryCount() = 0;                  // 17
  virtual const char* GetDirectory(int index) = 0;      // 18
  virtual int RemoveDirectory(int index) = 0;           // 19
  virtual int InsertDirectory(int index, const char* folder) = 0;  // 20
  CU_RESERVED_SLOT(21)
  virtual void* GetResources() = 0;                     // 22: never null
  virtual void* GetEquations() = 0;                     // 23: never null
  virtual int ExportUid(const char* path, int* count) = 0;                  // 24
  virtual int ImportFile(const char* path, const tagImportParams* params) = 0;  // 25
  CU_RESERVED_SLOT(26)
  virtual int PollChange() = 0;                         // 27: nonzero once per change
  virtual void SetResourceShare(int percent) = 0;       // 28
  virtual int GetUsedPercent() = 0;                     // 29
  CU_RESERVED_SLOT(30)
  virtual int IsSingleFolder() = 0;                     // 31
  virtual void EndEditing() = 0;                        // 32
  virtual void BeginEditing() = 0;                      // 33
  virtual const char* GetSingleFolder() = 0;            // 34
  virtual HWND GetHostWindow() = 0;                     // 35
  virtual void SetHostWindow(HWND window) = 0;          // 36: it gets output records
  virtual HWND GetReportWindow() = 0;                   // 37
  virtual void SetOwnerWindow(HWND window) = 0;         // 38
  virtual int IsModified() = 0;                         // 39
  virtual int SetModified(int modified) = 0;            // 40: the state it had
  virtual tagResMgrCapabilities* GetCapabilities() = 0;  // 41
  virtual const char* GetDefiningFile(const char* equation) = 0;  // 42
  virtual int Query(int code, void* in, void* out) = 0;  // 43
  virtual int SaveAs(const char* path) = 0;             // 44: the path becomes current
  virtual int GetTotalSize() = 0;                       // 45
  virtual int GetUsedSize() = 0;                        // 46
  virtual int GetAddedSize() = 0;                       // 47
  virtual int ImportText(const char* path, const tagImportParams* params) = 0;         // 48
  virtual int ImportSpreadsheet(const char* path, const tagImportParams* params) = 0;  // 49
  virtual int ExportSpreadsheet(const char* path, const char* reference, const tagImportParams* params) = 0;  // 50
  virtual ~I_ResourceMgr() = default;
};

typedef int (*PFN_CreateSvResMgr)(I_ResourceMgr** out);
