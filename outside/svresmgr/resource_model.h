// The objects behind I_ResourceMgr's slots 22 and 23: the resource list, its resources with their
// settings, file and silence parts, the equation list and its equations. Callers reach them by
// position, so each slot keeps its number; unused positions answer 0.
#pragma once

#include <cstdint>

#include "base/chip_info_interfaces.h"  // CU_RESERVED_SLOT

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
