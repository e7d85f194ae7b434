// The outside format-information module Korvath.dll ("CreateInstance") and the converter-module exports.
#pragma once

#include "platform/core/wintypes.h"

class I_ResFormatRecord {
 public:
  virtual int Reserved0() { return 0; }
  virtual int Reserved1() { return 0; }
  virtual int Reserved2() { return 0; }
  virtual int Reserved3() { return 0; }
  virtual int GetType() = 0;                 // 4: resource type id; 0 = not supported
  virtual const char* GetModuleName() = 0;  // 5: file name of the converter module

 protected:
  virtual ~I_ResFormatRecord() = default;
};

class I_ResFormatInfo {
 public:
  virtual void Release() = 0;                                   // 0
  virtual int Reserved1() { return 0; }
  virtual I_ResFormatRecord* FindByName(const char* name) = 0;  // 2: "MID"
  virtual I_ResFormatRecord* FindByExtension(const char* ext) = 0;  // 3: ".wav"
  virtual I_ResFormatRecord* FindByType(int typeId) = 0;       // 4

 protected:
  virtual ~I_ResFormatInfo() = default;
};

typedef I_ResFormatInfo* (*T_CreateFormatInfo)();

// Converter exports; the host window comes first, the last argument is a statistics record or the call block.
typedef int (*T_ConvertResource)(HWND host, const char* chip, const char* src, const char* dst, void* recordOrBlock);
typedef int (*T_IsFiltered)(HWND host, const char* path);
typedef int (*T_GetResourceEventInfo)(HWND host, const char* path, void* record);
// "GetMidiInfo" of the MIDI-information module: format, ticks per quarter note, microseconds per quarter note.
typedef int (*T_GetMidiInfo)(const char* path, int* info);

// Words of the converter call block (pointer-sized).
enum : int { kCallBlockRecord = 0, kCallBlockPinMap = 1, kCallBlockExtraWord = 7, kCallBlockSize = 8 };
