// The resource manager module SvResMgrDll.
#pragma once

#include <cstdint>
#include "interfaces/reserved_slot.h"
#include "platform/core/wintypes.h"

// I_ResourceMgr: the resource manager of the outside module SvResMgrDll, shared by the builder and
// the resource editor. Callers reach the operations by position, so every slot keeps its number;
// the list, resource and equation objects behind slots 22 and 23 are declared by their users.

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

// The objects behind I_ResourceMgr's slots 22 and 23: the resource list, its resources with their
// settings, file and silence parts, the equation list and its equations. Callers reach them by
// position, so each slot keeps its number; unused positions answer 0.

class I_CUStringList;

enum : int { kResSpeech = 2, kResMelody = 3, kResSilence = 4, kResLcdImage = 5 };
enum : int { kResLocationInternal = 0, kResLocationExternal = 1 };
enum : int { kResLevelNsc = 1, kResLevelSpc = 2 };

class I_ResSettings {
 public:
  CU_RESERVED_SLOT(00)
  CU_RESERVED_SLOT(01)
  virtual int GetResampleRate() = 0;              // 2
  virtual void SetResampleRate(int rate) = 0;     // 3
  virtual int IsNscOn() = 0;                      // 4
  virtual void SetNscOn(int on) = 0;              // 5
  virtual int GetLevel(int kind) = 0;             // 6: 1 NSC, 2 SPC
  virtual void SetLevel(int kind, int level) = 0;  // 7
  virtual void SetPlayLength(float seconds) = 0;  // 8
  virtual float GetPlayLength() = 0;              // 9
  virtual int GetSampleRate() = 0;                // 10
  virtual void SetSampleRate(int rate) = 0;       // 11
  virtual float GetVolumeBoost() = 0;             // 12
  virtual void SetVolumeBoost(float db) = 0;      // 13
  virtual void SetFileRate(int rate) = 0;         // 14
  virtual int GetFileRate() = 0;                  // 15
  virtual ~I_ResSettings() = default;
};

class I_ResFile {
 public:
  virtual int GetFormat() = 0;                 // 0
  virtual void SetFormat(int format) = 0;      // 1
  virtual const char* GetPath() = 0;           // 2
  virtual void SetPath(const char* path) = 0;  // 3
  CU_RESERVED_SLOT(04)
  CU_RESERVED_SLOT(05)
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  virtual int QueryLevelsLocked(int* locked) = 0;  // 10: nonzero when the file's levels are locked
  virtual ~I_ResFile() = default;
};

class I_ResSilence {
 public:
  virtual int GetLength() = 0;  // 0: milliseconds
  virtual void SetLength(int ms) = 0;  // 1
  virtual ~I_ResSilence() = default;
};

class I_Resource {
 public:
  virtual int GetKind() = 0;                     // 0
  CU_RESERVED_SLOT(01)
  virtual int GetId() = 0;                       // 2
  CU_RESERVED_SLOT(03)
  virtual int GetLocation() = 0;                 // 4: 1 external
  virtual void SetLocation(int location) = 0;    // 5
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  virtual I_ResSettings* GetSettings() = 0;      // 8
  virtual I_ResSilence* GetSilence() = 0;        // 9
  virtual I_ResFile* GetFile() = 0;              // 10
  virtual int FileExists() = 0;                  // 11
  CU_RESERVED_SLOT(12)
  virtual int GetReservedSize() = 0;             // 13
  virtual void SetReservedSize(int size) = 0;    // 14
  virtual int IsEnabled() = 0;                   // 15
  virtual void SetEnabled(int enabled) = 0;      // 16
  virtual int GetFlag(int k) = 0;                // 17
  virtual void SetFlag(int k, int value) = 0;    // 18
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  virtual int GetEncodedSize() = 0;              // 21: size in words
  virtual void SetEncodedSize(int words) = 0;    // 22
  virtual uint32_t GetFileTime() = 0;            // 23: remembered modification time (32-bit seconds)
  virtual void SetFileTime(uint32_t seconds) = 0;  // 24
  virtual ~I_Resource() = default;
};

// Optional first argument of the resource list's add (slot 3).
struct tagResAddParams {
  int32_t kind;
  int32_t format;
};

class I_ResList {
 public:
  CU_RESERVED_SLOT(00)
  virtual I_Resource* Find(const char* pathOrName) = 0;     // 1: full path, or file name without folder
  virtual I_Resource* FindById(int id) = 0;                 // 2
  virtual I_Resource* Add(const void* params, const char* path) = 0;  // 3: null when refused
  virtual int Swap(int firstId, int secondId) = 0;          // 4: the two resources change places
  virtual I_Resource* AddWithId(int id, const void* params, const char* path) = 0;  // 5: null when the id is taken
  virtual int Remove(int id) = 0;                           // 6
  virtual I_Resource* Next() = 0;                           // 7: null at the end
  virtual void Reset() = 0;                                 // 8
  // 9: the chip's extensions (with their dot) per kind; the lists are copied.
  virtual void SetExtensions(I_CUStringList* sound, I_CUStringList* melody, I_CUStringList* lcd) = 0;
  virtual int GetFormatOfExtension(const char* extension) = 0;  // 10: 0 when unknown
  virtual int GetCount() = 0;                               // 11
  virtual const char* GetFormatName(int format) = 0;        // 12: null when the format has no name
  virtual ~I_ResList() = default;
};

struct tagEquEntry {
  int32_t resourceId;
  int32_t repeat;
  int32_t volume;
  int32_t channel;
  int32_t rate;  // play rate or tempo; 0 not set
};

class I_Equation {
 public:
  CU_RESERVED_SLOT(00)
  virtual int GetEntry(int index, tagEquEntry* out) = 0;  // 1: 0 outside the entries
  virtual int AddEntry(const tagEquEntry* entry) = 0;     // 2
  virtual int GetEntryCount() = 0;                        // 3
  virtual void ClearEntries() = 0;                        // 4
  virtual int RemoveEntry(int index) = 0;                 // 5: 0 outside the entries
  virtual int SetEntry(int index, const tagEquEntry* entry) = 0;  // 6: 0 outside the entries
  virtual int GetId() = 0;                                // 7
  CU_RESERVED_SLOT(08)
  virtual void SetName(const char* name) = 0;             // 9
  virtual const char* GetName() = 0;                      // 10
  virtual int IsExternal() = 0;                           // 11
  virtual void SetExternal(int external) = 0;             // 12
  virtual int IsEnabled() = 0;                            // 13
  virtual void SetEnabled(int enabled) = 0;               // 14
  virtual ~I_Equation() = default;
};

class I_EquList {
 public:
  CU_RESERVED_SLOT(00)
  virtual I_Equation* FindByName(const char* name) = 0;  // 1: case-blind
  virtual I_Equation* FindById(int id) = 0;              // 2
  virtual I_Equation* Add(const char* name) = 0;         // 3
  CU_RESERVED_SLOT(04)
  virtual int Remove(int id) = 0;                        // 5
  virtual I_Equation* Next() = 0;                        // 6: null at the end
  virtual void Reset() = 0;                              // 7
  virtual int GetCount() = 0;                            // 8
  virtual int MoveTo(int id, int position) = 0;          // 9: the equation goes to the position (0 first)
  virtual int CountUsers(int resourceId) = 0;            // 10
  CU_RESERVED_SLOT(11)
  virtual I_Equation* FindUser(int resourceId) = 0;      // 12: the first equation using the resource
  virtual ~I_EquList() = default;
};
