// The emulator module's interfaces as the editor uses them: the emulator manager, the pin
// property-setting object and its pin-setting accessor (kind 8), with the pin setting record.
#pragma once

#include <cstddef>
#include <cstdint>
#include "platform/core/wintypes.h"

#define LMT_EMULATOR_MODULE "Mimerun.dll"
#define LMT_EMULATOR_SERVICE_EXPORT "CreateServiceInstance"
// QueryPinSettings id of the pin-setting accessor.
#define LMT_PIN_SETTINGS_ID 8
#define LMT_EMULATOR_PIN_COUNT 32

// One entry of a pin's setting: a value and its output level (5 bytes, passed as such between modules).
#pragma pack(push, 1)
struct S_PinSettingItem {
  DWORD value;
  BYTE level;
};
#pragma pack(pop)
static_assert(sizeof(S_PinSettingItem) == 5, "pin setting items are 5 bytes");

// A pin's setting record (14 bytes with a 32-bit item pointer; native pointer in memory).
struct S_PinSettingRecord {
  BYTE mode;        // 0: not configured; 1: configured by the wizard; other values: configured otherwise
  BYTE eventCode;   // 253 - pin
  WORD value;
  BYTE steps;       // number of output steps
  BYTE level;       // a level (255 by default)
  DWORD itemCount;
  S_PinSettingItem* items;
};

// Timer names of the global setting.
#define LMT_TIMER_TM0 "TM0"
#define LMT_TIMER_TM1 "TM1"
#define LMT_TIMER_TMG0 "TMG0"
#define LMT_TIMER_TMG1 "TMG1"
#define LMT_TIMER_FXF10 "FXF10"

// Output modes reported for a pin.
enum { LMT_PIN_OUTPUT_ONOFF = 0, LMT_PIN_OUTPUT_LEVEL = 1, LMT_PIN_OUTPUT_STEPPED = 2 };

// The pin-setting accessor. Pins outside 0..31 give null records and are refused by the setters.
// Per pin it keeps: a u16 value; bytes a, output mode, default-high flag, b and c; the two u32 values
// of the pin map; the per-pin byte; and the setting record with its items.
class I_PinSettingAccessor {
 public:
  // The record; outs: u16 value, byte a, output mode, default-high flag, byte b, pin-map pair.
  virtual const S_PinSettingRecord* GetPinSetting(int pin, WORD* value, BYTE* a, BYTE* outputMode, BYTE* defaultHigh,
                                                  BYTE* b, DWORD* mapLow, DWORD* mapHigh) = 0;
  // The record; outs: u16 value and the five bytes a, output mode, default-high flag, b, c.
  virtual const S_PinSettingRecord* GetPinSettingItems(int pin, WORD* value, BYTE* a, BYTE* outputMode,
                                                       BYTE* defaultHigh, BYTE* b, BYTE* c) = 0;
  // The 32 records in pin order.
  virtual const S_PinSettingRecord* GetPinSettingRecords() = 0;
  // Replace a pin's setting (the record's items are copied). Nonzero on success.
  virtual int SetPinSetting(int pin, WORD value, BYTE a, BYTE outputMode, BYTE defaultHigh, BYTE b, DWORD mapLow,
                            DWORD mapHigh, const S_PinSettingRecord* record) = 0;
  virtual int SetPinSettingItems(int pin, WORD value, BYTE a, BYTE outputMode, BYTE defaultHigh, BYTE b, BYTE c,
                                 const S_PinSettingRecord* record) = 0;
  virtual const char* GetTimerName() = 0;
  virtual void SetTimerName(const char* name) = 0;
  virtual void GetGlobalSetting(DWORD* a, WORD* b, WORD* c) = 0;
  virtual void SetGlobalSetting(DWORD a, WORD b, WORD c) = 0;
  virtual BYTE GetPinByte(int pin) = 0;
  virtual void SetPinByte(int pin, BYTE value) = 0;
  virtual void GetTrailerSetting(BYTE* flag, BYTE* a, BYTE* b, DWORD* c, BYTE d[4]) = 0;
  virtual void SetTrailerSetting(BYTE flag, BYTE a, BYTE b, DWORD c, const BYTE d[4]) = 0;
  // Back to the module's initial settings.
  virtual void ResetSettings() = 0;
  // What the synthesis library is set up with: loop option, format id (33: none), audio output, clock in Hz.
  virtual void SetLoopOption(int value) = 0;
  virtual int GetLoopOption() = 0;
  virtual void SetFormatId(int value) = 0;
  virtual int GetFormatId() = 0;
  virtual void SetAudioOutput(int value) = 0;
  virtual int GetAudioOutput() = 0;
  virtual void SetSystemClock(int hz) = 0;
  virtual int GetSystemClock() = 0;
  // What the simulation keeps with the document: each pin's LED colour mode (0 red .. 5 sky blue),
  // the change-all-LEDs flag and the 0-based pins that drive red, green and blue of the colour flyer.
  virtual int GetLedColor(int pin) = 0;
  virtual void SetLedColor(int pin, int mode) = 0;
  virtual int GetChangeAllLeds() = 0;
  virtual void SetChangeAllLeds(int flag) = 0;
  virtual int GetRedPin() = 0;
  virtual void SetRedPin(int pin) = 0;
  virtual int GetGreenPin() = 0;
  virtual void SetGreenPin(int pin) = 0;
  virtual int GetBluePin() = 0;
  virtual void SetBluePin(int pin) = 0;

 protected:
  virtual ~I_PinSettingAccessor() = default;
};

// The pin property-setting object of the emulator manager.
class I_PinPropertySetting {
 public:
  // Id 8 gives the I_PinSettingAccessor; any other id leaves *out null. Nonzero on success.
  virtual int QueryPinSettings(int id, void** out) = 0;

 protected:
  virtual ~I_PinPropertySetting() = default;
};

class I_EmulatorMgrEx;

// The emulator manager (made by the module's CreateServiceInstance with kind 1 or 2).
class I_EmulatorMgr {
 public:
  virtual void Release() = 0;
  virtual int Initialize(HWND owner, const char* chipItemName) = 0;
  virtual void FinishSession() = 0;
  virtual int ConvertFile(const char* wioPath, int a, int b) = 0;
  virtual int ClearDownload() = 0;
  virtual int OpenProject(const char* projectPath) = 0;
  virtual void BeginProjectUpdate() = 0;
  virtual int BuildProject() = 0;
  virtual int Download(const char* connection) = 0;
  virtual int CheckPropertySetting(int mode, int* mismatch) = 0;
  virtual void GetChipObject(void** out) = 0;
  virtual void ResumeTarget() = 0;
  virtual void PauseTarget() = 0;
  virtual int StopTarget() = 0;
  virtual void PlayTarget() = 0;
  // Called by the document after every successful load with (0, none).
  virtual void Reset(int mode, void* argument) = 0;
  // The pin property-setting object, or null (then no "LMTW" or "MIOW" chunk is written or read).
  virtual I_PinPropertySetting* GetPropertySetting() = 0;
  // The extended interface, or null: an explicit query, since a type check across modules is not reliable.
  virtual I_EmulatorMgrEx* QueryEmulatorMgrEx() { return nullptr; }

 protected:
  virtual ~I_EmulatorMgr() = default;
};

// The manager's chip item binding.
class I_EmulatorMgrEx : public I_EmulatorMgr {
 public:
  // The bound chip item name (empty when none; never null).
  virtual const char* GetChipItemName() = 0;
  virtual void SetChipItemName(const char* name) = 0;
  // Asked before a chip item is bound while the name is empty; 0 stops the binding.
  virtual int CanBindChipItem() = 0;

 protected:
  ~I_EmulatorMgrEx() override = default;
};

inline I_EmulatorMgrEx* EmulatorMgrEx(I_EmulatorMgr* mgr) { return mgr ? mgr->QueryEmulatorMgrEx() : nullptr; }

// Sub-objects of the emulator's chip object.
#define LMT_CHIP_PIN_SETTINGS_ID 8
#define LMT_CHIP_PIN_MAP_ID 6
#define LMT_CHIP_CLOCK_ID 3

class I_EmulatorClock {
 public:
  virtual void SetClock(int hz) = 0;

 protected:
  virtual ~I_EmulatorClock() = default;
};

// Which port bit drives each of the chip's IO pins.
class I_EmulatorPinMap {
 public:
  virtual void SetEntryCount(int count) = 0;
  // Lists of the entry count's length.
  virtual void SetEntries(const int* ports, const int* bits) = 0;

 protected:
  virtual ~I_EmulatorPinMap() = default;
};

// The chip object of I_EmulatorMgr::GetChipObject; its sub-objects belong to it. Id 8 gives the
// I_PinSettingAccessor, 6 the I_EmulatorPinMap, 3 the I_EmulatorClock.
class I_EmulatorChip {
 public:
  virtual int QuerySubObject(int id, void** out) = 0;
  virtual void SetClock(int hz) = 0;

 protected:
  virtual ~I_EmulatorChip() = default;
};

// CreateServiceInstance(kind, out): the module's only export.
typedef int (*T_CreateEmulatorService)(int kind, void** out);

// The accessor behind a property-setting object, or null.
inline I_PinSettingAccessor* QueryPinSettingAccessor(I_PinPropertySetting* setting) {
  if (!setting) return nullptr;
  void* out = nullptr;
  setting->QueryPinSettings(LMT_PIN_SETTINGS_ID, &out);
  return static_cast<I_PinSettingAccessor*>(out);
}
