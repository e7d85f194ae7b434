// Stand-in of the emulator module Mimerun.dll: CreateServiceInstance (kinds 1 and 2) gives an emulator
// manager whose property-setting object hands out a pin-setting accessor with a fixed initial set-up.
// Every call is appended to the file named by $MIMERUN_LOG when it is set; $MIMERUN_KINDS (a list of
// digits, e.g. "2") limits the service kinds that give a manager. Tests steer the rest:
// $MIMERUN_FAIL lists operations that fail (e.g. "ConvertFile,Download"); $MIMERUN_MISMATCH makes the
// property check report a mismatch and $MIMERUN_PROPERTY_CHANGE the property dialog a change;
// $MIMERUN_BIND_CHIP is the chip item CanBindChipItem binds; $MIMERUN_DELAY_MS slows conversion,
// build and download; $MIMERUN_NO_EX hides the extended interface; $MIMERUN_NO_RECORD lists pins
// (e.g. "3,5") whose settings query gives no record.
#include <array>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/mimerun.h"

namespace {

// Keeps lines from different threads from mixing, since each call of Log opens, writes and closes
// the file by itself.
std::mutex g_logMutex;

// The variable is read on every call, so a test can switch the log on or to another file while the
// module is loaded. The file is closed after each line, which makes the line readable at once by
// another process. A file that can't be opened just drops the line.
void Log(const char* format, ...) {
  const char* path = std::getenv("MIMERUN_LOG");
  if (!path || !*path) return;
  std::lock_guard<std::mutex> lock(g_logMutex);
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

bool Fails(const char* operation) {
  const char* list = std::getenv("MIMERUN_FAIL");
  if (!list || !*list) return false;
  // Commas around both the list and the name make the match cover a whole entry: "ClearDownload"
  // in the list does not make "Download" fail. Blanks are not trimmed, so a name written after ",
  // " is not found.
  const std::string all = std::string(",") + list + ",";
  return all.find(std::string(",") + operation + ",") != std::string::npos;
}

// A setting's value that is there and not "0".
bool Set(const char* v) { return v && *v && std::strcmp(v, "0") != 0; }

// The target's work takes a while when a test asks for it.
void Work() {
  const char* v = std::getenv("MIMERUN_DELAY_MS");
  // Text that is not a number reads as 0 and, like a negative value, gives no delay.
  const int ms = v ? std::atoi(v) : 0;
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The part of a pin's settings that S_PinSettingRecord does not carry, plus the storage of its
// items. The record of the same pin only points into this vector, so a change to the vector must
// be followed by Accessor::Bind.
struct Pin {
  WORD value = 0;
  BYTE a = 0, outputMode = 0, defaultHigh = 0, b = 0, c = 0;
  DWORD mapLow = 0, mapHigh = 0;
  BYTE pinByte = 0;
  std::vector<S_PinSettingItem> items;
};

// Keeps all settings in memory and hands back what was set, without acting on it. Each pin is
// split over m_pins and m_records under the same index. Returned record pointers refer to this
// object's own storage, so later setter calls or ResetSettings change what they show.
class Accessor final : public I_PinSettingAccessor {
 public:
  // Sharing the reset code means a new accessor and a reset one hold the same values; it also
  // means that creating one writes a "ResetSettings" line to the log.
  Accessor() { ResetSettings(); }

  // The initial set-up: pins 0..7 set by the wizard (mode 1) with items, pins 8..11 configured
  // otherwise (mode 2), the rest not configured.
  void ResetSettings() override {
    Log("ResetSettings");
    for (int p = 0; p < LMT_EMULATOR_PIN_COUNT; ++p) {
      Pin& pin = m_pins[static_cast<size_t>(p)];
      // Starting from a fresh Pin drops the old items, which the push_back calls below would
      // otherwise add to.
      pin = Pin();
      S_PinSettingRecord& r = m_records[static_cast<size_t>(p)];
      r = S_PinSettingRecord{};
      // Counts down as the pin goes up, so each pin's record can be told apart: pin 0 gets 253,
      // pin 11 gets 242.
      r.eventCode = static_cast<BYTE>(253 - p);
      r.level = 255;
      r.value = 30;
      pin.mapLow = 0x100u + static_cast<DWORD>(p);
      pin.mapHigh = 0x200u + static_cast<DWORD>(p);
      // Values are derived from the pin number so that a mixed-up pin or field shows. Pin 5 gets
      // mode 1, steps 9, value 505, output mode 2, default high 1, b 45, c 85 and pin byte 15.
      if (p < 12) {
        r.mode = p < 8 ? 1 : 2;
        r.steps = static_cast<BYTE>(4 + p);
        pin.value = static_cast<WORD>(500 + p);
        pin.a = static_cast<BYTE>(p);
        pin.outputMode = static_cast<BYTE>(p % 3);
        pin.defaultHigh = static_cast<BYTE>(p % 2);
        pin.b = static_cast<BYTE>(40 + p);
        pin.c = static_cast<BYTE>(80 + p);
        pin.pinByte = static_cast<BYTE>(3 * p);
        // Gives one to four items, p % 4 + 1 of them. Pin 5 has two: 1005 with 0 and 2005 with 30.
        for (int i = 0; i <= p % 4; ++i)
          pin.items.push_back(S_PinSettingItem{static_cast<DWORD>(1000 * (i + 1) + p), static_cast<BYTE>(30 * i)});
      }
      // Must come after the last push_back, which may move the items to another address. Pins
      // without items are bound too and get a null pointer and a count of 0.
      Bind(p);
    }
    m_timer = LMT_TIMER_TMG1;
    m_global32 = 0x12345678u;
    m_globalA = 0x1111;
    m_globalB = 0x2222;
    m_trailerFlag = 1;
    m_trailerA = 2;
    m_trailerB = 3;
    m_trailer32 = 0xCAFEBABEu;
    const BYTE d[4] = {4, 5, 6, 7};
    std::memcpy(m_trailerBytes, d, 4);
    m_loop = 0;
    m_format = 33;
    m_output = 0;
    m_clock = 0;
    m_leds.fill(0);
    m_changeAll = 0;
    m_red = 0;
    m_green = 1;
    m_blue = 2;
  }

  int GetLedColor(int pin) override { return Valid(pin) ? m_leds[static_cast<size_t>(pin)] : 0; }
  // A pin out of range is dropped before the log line, so the log shows only calls that took
  // effect.
  void SetLedColor(int pin, int mode) override {
    if (!Valid(pin)) return;
    Log("SetLedColor %d %d", pin, mode);
    m_leds[static_cast<size_t>(pin)] = mode;
  }
  int GetChangeAllLeds() override { return m_changeAll; }
  void SetChangeAllLeds(int flag) override {
    Log("SetChangeAllLeds %d", flag);
    m_changeAll = flag;
  }
  int GetRedPin() override { return m_red; }
  void SetRedPin(int pin) override {
    Log("SetRedPin %d", pin);
    m_red = pin;
  }
  int GetGreenPin() override { return m_green; }
  void SetGreenPin(int pin) override {
    Log("SetGreenPin %d", pin);
    m_green = pin;
  }
  int GetBluePin() override { return m_blue; }
  void SetBluePin(int pin) override {
    Log("SetBluePin %d", pin);
    m_blue = pin;
  }

  // This setter and the ones for format, output and clock only log and store the value for their
  // getters; none of them checks a range.
  void SetLoopOption(int value) override {
    Log("SetLoopOption %d", value);
    m_loop = value;
  }
  int GetLoopOption() override { return m_loop; }
  void SetFormatId(int value) override {
    Log("SetFormatId %d", value);
    m_format = value;
  }
  int GetFormatId() override { return m_format; }
  void SetAudioOutput(int value) override {
    Log("SetAudioOutput %d", value);
    m_output = value;
  }
  int GetAudioOutput() override { return m_output; }
  void SetSystemClock(int hz) override {
    Log("SetSystemClock %d", hz);
    m_clock = hz;
  }
  int GetSystemClock() override { return m_clock; }

  // Returns null, with the outputs untouched, for a pin out of range or one listed in
  // MIMERUN_NO_RECORD. Each output may be null if the caller doesn't want it. This form reports
  // the two map values but not c; GetPinSettingItems does the reverse.
  const S_PinSettingRecord* GetPinSetting(int pin, WORD* value, BYTE* a, BYTE* outputMode, BYTE* defaultHigh, BYTE* b,
                                          DWORD* mapLow, DWORD* mapHigh) override {
    if (!Valid(pin) || NoRecord(pin)) return nullptr;
    const Pin& p = m_pins[static_cast<size_t>(pin)];
    if (value) *value = p.value;
    if (a) *a = p.a;
    if (outputMode) *outputMode = p.outputMode;
    if (defaultHigh) *defaultHigh = p.defaultHigh;
    if (b) *b = p.b;
    if (mapLow) *mapLow = p.mapLow;
    if (mapHigh) *mapHigh = p.mapHigh;
    return &m_records[static_cast<size_t>(pin)];
  }

  const S_PinSettingRecord* GetPinSettingItems(int pin, WORD* value, BYTE* a, BYTE* outputMode, BYTE* defaultHigh,
                                               BYTE* b, BYTE* c) override {
    // MIMERUN_NO_RECORD is not looked at here, so a pin hidden from GetPinSetting still gives its
    // record through this call.
    if (!Valid(pin)) return nullptr;
    const Pin& p = m_pins[static_cast<size_t>(pin)];
    if (value) *value = p.value;
    if (a) *a = p.a;
    if (outputMode) *outputMode = p.outputMode;
    if (defaultHigh) *defaultHigh = p.defaultHigh;
    if (b) *b = p.b;
    if (c) *c = p.c;
    return &m_records[static_cast<size_t>(pin)];
  }

  // Gives the first of LMT_EMULATOR_PIN_COUNT records lying one after another, indexed by pin;
  // this is why the records sit in an array of their own and not inside Pin.
  const S_PinSettingRecord* GetPinSettingRecords() override { return m_records.data(); }

  int SetPinSetting(int pin, WORD value, BYTE a, BYTE outputMode, BYTE defaultHigh, BYTE b, DWORD mapLow,
                    DWORD mapHigh, const S_PinSettingRecord* record) override {
    // A refused call changes nothing and leaves no log line.
    if (!Valid(pin) || !record) return 0;
    Log("SetPinSetting %d %u %u", pin, mapLow, mapHigh);
    // Field c is not part of this call and keeps its earlier value.
    Pin& p = m_pins[static_cast<size_t>(pin)];
    p.value = value;
    p.a = a;
    p.outputMode = outputMode;
    p.defaultHigh = defaultHigh;
    p.b = b;
    p.mapLow = mapLow;
    p.mapHigh = mapHigh;
    Store(pin, *record);
    return 1;
  }

  int SetPinSettingItems(int pin, WORD value, BYTE a, BYTE outputMode, BYTE defaultHigh, BYTE b, BYTE c,
                         const S_PinSettingRecord* record) override {
    if (!Valid(pin) || !record) return 0;
    Log("SetPinSettingItems %d mode %u items %u", pin, record->mode, record->itemCount);
    // The map values are not part of this call and keep what SetPinSetting or the reset gave them.
    Pin& p = m_pins[static_cast<size_t>(pin)];
    p.value = value;
    p.a = a;
    p.outputMode = outputMode;
    p.defaultHigh = defaultHigh;
    p.b = b;
    p.c = c;
    Store(pin, *record);
    return 1;
  }

  const char* GetTimerName() override { return m_timer.c_str(); }
  void SetTimerName(const char* name) override {
    Log("SetTimerName %s", name ? name : "");
    // A null name is stored as an empty one, so GetTimerName never returns null.
    m_timer = name ? name : "";
  }
  void GetGlobalSetting(DWORD* a, WORD* b, WORD* c) override {
    if (a) *a = m_global32;
    if (b) *b = m_globalA;
    if (c) *c = m_globalB;
  }
  void SetGlobalSetting(DWORD a, WORD b, WORD c) override {
    Log("SetGlobalSetting %u %u %u", a, b, c);
    m_global32 = a;
    m_globalA = b;
    m_globalB = c;
  }
  BYTE GetPinByte(int pin) override { return Valid(pin) ? m_pins[static_cast<size_t>(pin)].pinByte : 0; }
  void SetPinByte(int pin, BYTE value) override {
    if (Valid(pin)) m_pins[static_cast<size_t>(pin)].pinByte = value;
  }
  void GetTrailerSetting(BYTE* flag, BYTE* a, BYTE* b, DWORD* c, BYTE d[4]) override {
    if (flag) *flag = m_trailerFlag;
    if (a) *a = m_trailerA;
    if (b) *b = m_trailerB;
    if (c) *c = m_trailer32;
    if (d) std::memcpy(d, m_trailerBytes, 4);
  }
  void SetTrailerSetting(BYTE flag, BYTE a, BYTE b, DWORD c, const BYTE d[4]) override {
    Log("SetTrailerSetting %u %u %u %u", flag, a, b, c);
    m_trailerFlag = flag;
    m_trailerA = a;
    m_trailerB = b;
    m_trailer32 = c;
    // A null array leaves the four stored bytes as they were while the other trailer fields are
    // still replaced.
    if (d) std::memcpy(m_trailerBytes, d, 4);
  }

 private:
  // Has to be asked before a pin is cast to size_t, where a negative number would become a huge
  // index.
  static bool Valid(int pin) { return pin >= 0 && pin < LMT_EMULATOR_PIN_COUNT; }
  static bool NoRecord(int pin) {
    const char* list = std::getenv("MIMERUN_NO_RECORD");
    if (!list || !*list) return false;
    // Wrapped in commas as in Fails, so that the entry "13" does not match pin 3.
    const std::string all = std::string(",") + list + ",";
    return all.find("," + std::to_string(pin) + ",") != std::string::npos;
  }
  // Makes the record's count and pointer agree with the pin's vector again. Callers get the record
  // itself, so a pointer left from before a change would lead them to freed memory.
  void Bind(int pin) {
    S_PinSettingRecord& r = m_records[static_cast<size_t>(pin)];
    std::vector<S_PinSettingItem>& items = m_pins[static_cast<size_t>(pin)].items;
    r.itemCount = static_cast<DWORD>(items.size());
    r.items = items.empty() ? nullptr : items.data();
  }
  // The record may point into this object's own items: copy them before replacing.
  void Store(int pin, const S_PinSettingRecord& record) {
    // A caller may take the record from GetPinSetting and pass it straight back, even for another
    // pin. The copy gives the target pin its own items, so no two pins share storage and the
    // caller's array may go away after the call.
    std::vector<S_PinSettingItem> items;
    if (record.items && record.itemCount) items.assign(record.items, record.items + record.itemCount);
    S_PinSettingRecord& r = m_records[static_cast<size_t>(pin)];
    r = record;
    // The old items move into the local vector and live until the function returns. The assignment
    // above left the caller's pointer in the record, and Bind then replaces it with the address of
    // the stored copy.
    m_pins[static_cast<size_t>(pin)].items.swap(items);
    Bind(pin);
  }

  std::array<Pin, LMT_EMULATOR_PIN_COUNT> m_pins;
  std::array<S_PinSettingRecord, LMT_EMULATOR_PIN_COUNT> m_records{};
  std::string m_timer;
  DWORD m_global32 = 0;
  WORD m_globalA = 0, m_globalB = 0;
  BYTE m_trailerFlag = 0, m_trailerA = 0, m_trailerB = 0;
  DWORD m_trailer32 = 0;
  BYTE m_trailerBytes[4] = {0, 0, 0, 0};
  int m_loop = 0, m_format = 33, m_output = 0, m_clock = 0;
  std::array<int, LMT_EMULATOR_PIN_COUNT> m_leds{};
  int m_changeAll = 0, m_red = 0, m_green = 1, m_blue = 2;
};

// Remembers only the number of entries; the entries themselves go to the log and are not kept.
class PinMap final : public I_EmulatorPinMap {
 public:
  void SetEntryCount(int count) override {
    Log("PinMap SetEntryCount %d", count);
    m_count = count < 0 ? 0 : count;
  }
  // SetEntryCount must come first, as it fixes how many elements are read from both arrays; until
  // then the count is 0 and no pair is listed. With a count of 2, ports {1, 2} and bits {0, 5} log
  // "PinMap SetEntries 1:0 2:5".
  void SetEntries(const int* ports, const int* bits) override {
    std::string line = "PinMap SetEntries";
    for (int i = 0; ports && bits && i < m_count; ++i)
      line += " " + std::to_string(ports[i]) + ":" + std::to_string(bits[i]);
    Log("%s", line.c_str());
  }

 private:
  int m_count = 0;
};

// Logs under its own prefix, so the log tells a clock set through this object from one set on the
// chip directly. Neither call changes the clock value held by the accessor.
class Clock final : public I_EmulatorClock {
 public:
  void SetClock(int hz) override { Log("Clock SetClock %d", hz); }
};

// Hands out the settings, pin map and clock by id. The settings are borrowed from the manager's
// property-setting object, while the other two are members; a caller owns none of them.
class Chip final : public I_EmulatorChip {
 public:
  explicit Chip(I_PinSettingAccessor* settings) : m_settings(settings) {}
  int QuerySubObject(int id, void** out) override {
    Log("Chip QuerySubObject %d", id);
    if (!out) return 0;
    // The result leaves as void*, so each pointer is first converted to the interface type the
    // caller will cast it back to. Storing the address as the concrete class could be wrong if the
    // interface did not lie at its start.
    switch (id) {
      case LMT_CHIP_PIN_SETTINGS_ID: *out = m_settings; break;
      case LMT_CHIP_PIN_MAP_ID: *out = static_cast<I_EmulatorPinMap*>(&m_pinMap); break;
      case LMT_CHIP_CLOCK_ID: *out = static_cast<I_EmulatorClock*>(&m_clock); break;
      default: *out = nullptr;
    }
    return *out != nullptr;
  }
  void SetClock(int hz) override { Log("Chip SetClock %d", hz); }

 private:
  I_PinSettingAccessor* m_settings;
  PinMap m_pinMap;
  Clock m_clock;
};

class PropertySetting final : public I_PinPropertySetting {
 public:
  int QueryPinSettings(int id, void** out) override {
    Log("QueryPinSettings %d", id);
    if (!out) return 0;
    *out = id == LMT_PIN_SETTINGS_ID ? static_cast<I_PinSettingAccessor*>(&m_accessor) : nullptr;
    return *out != nullptr;
  }
  // Public so that Manager can pass the same accessor to its Chip: settings changed through one
  // route are seen through the other.
  Accessor m_accessor;
};

// The whole emulator behind one service instance: calls are logged, and results come from the
// environment instead of a target. It holds the property setting, accessor and chip as members, so
// pointers got from it die with Release.
class Manager final : public I_EmulatorMgrEx {
 public:
  explicit Manager(int kind) : m_kind(kind) {}
  void Release() override {
    Log("Release");
    delete this;
  }
  int Initialize(HWND, const char* chipItemName) override {
    Log("Initialize %s", chipItemName ? chipItemName : "(null)");
    if (Fails("Initialize")) return 0;
    // A null name still succeeds and keeps the earlier chip item, whereas SetChipItemName clears
    // it on null. A failing call leaves the name alone too.
    if (chipItemName) m_chip = chipItemName;
    return 1;
  }
  void FinishSession() override { Log("FinishSession"); }
  int ConvertFile(const char* wioPath, int a, int b) override {
    Log("ConvertFile %s %d %d", wioPath ? wioPath : "", a, b);
    // The delay comes before the result is decided, so a failing conversion takes as long as a
    // good one.
    Work();
    return wioPath != nullptr && !Fails("ConvertFile");
  }
  int ClearDownload() override {
    Log("ClearDownload");
    return Fails("ClearDownload") ? 0 : 1;
  }
  int OpenProject(const char* projectPath) override {
    Log("OpenProject %s", projectPath ? projectPath : "");
    return projectPath != nullptr && !Fails("OpenProject");
  }
  void BeginProjectUpdate() override { Log("BeginProjectUpdate"); }
  int BuildProject() override {
    Log("BuildProject");
    Work();
    return Fails("BuildProject") ? 0 : 1;
  }
  int Download(const char* connection) override {
    Log("Download %s", connection ? connection : "");
    Work();
    return Fails("Download") ? 0 : 1;
  }
  int CheckPropertySetting(int mode, int* mismatch) override {
    Log("CheckPropertySetting %d", mode);
    // The two modes answer separately: mode 0 can report a mismatch through the pointer and
    // returns 0, mode 1 can return 1 for a change and sets the mismatch to 0. Any other mode gives
    // 0 for both.
    if (mismatch) *mismatch = mode == 0 && Set(std::getenv("MIMERUN_MISMATCH")) ? 1 : 0;
    return mode == 1 && Set(std::getenv("MIMERUN_PROPERTY_CHANGE")) ? 1 : 0;
  }
  void GetChipObject(void** out) override {
    Log("GetChipObject");
    if (out) *out = static_cast<I_EmulatorChip*>(&m_chipObject);
  }
  void ResumeTarget() override { Log("ResumeTarget"); }
  void PauseTarget() override { Log("PauseTarget"); }
  int StopTarget() override {
    Log("StopTarget");
    return Fails("StopTarget") ? 0 : 1;
  }
  void PlayTarget() override { Log("PlayTarget"); }
  void Reset(int mode, void* argument) override { Log("Reset %d %s", mode, argument ? "arg" : "none"); }
  I_PinPropertySetting* GetPropertySetting() override { return &m_setting; }
  // The extended interface is this same object, so it needs no release of its own.
  I_EmulatorMgrEx* QueryEmulatorMgrEx() override { return Set(std::getenv("MIMERUN_NO_EX")) ? nullptr : this; }

  const char* GetChipItemName() override { return m_chip.c_str(); }
  void SetChipItemName(const char* name) override {
    Log("SetChipItemName %s", name ? name : "(null)");
    m_chip = name ? name : "";
  }
  // Where the module would let the user pick a chip item: the test names it.
  int CanBindChipItem() override {
    Log("CanBindChipItem");
    if (Fails("CanBindChipItem")) return 0;
    const char* chip = std::getenv("MIMERUN_BIND_CHIP");
    // Without a named chip the current item stays and the call still succeeds.
    if (chip && *chip) m_chip = chip;
    return 1;
  }

 private:
  // Private, so a manager can't be deleted through this class from outside; Release does it from
  // within.
  ~Manager() override = default;
  int m_kind;
  std::string m_chip;
  // Must stay declared before m_chipObject: members are built in this order, and the chip is given
  // the address of the accessor inside this one.
  PropertySetting m_setting;
  Chip m_chipObject{&m_setting.m_accessor};
};

}  // namespace

// Gives a new manager that the caller ends with Release. On any failure the result is 0 and the
// output, if there is one, is null.
TOOLSET_EXPORT int CreateServiceInstance(int kind, void** out) {
  Log("CreateServiceInstance %d", kind);
  if (!out) return 0;
  *out = nullptr;
  if (kind != 1 && kind != 2) return 0;
  const char* kinds = std::getenv("MIMERUN_KINDS");
  // The check above leaves only 1 and 2, so adding the kind to '0' gives a single digit to look
  // for. With "2" set, kind 1 is refused; with the variable unset both are served.
  if (kinds && !std::strchr(kinds, '0' + kind)) return 0;
  try {
    *out = static_cast<I_EmulatorMgr*>(new Manager(kind));
  } catch (...) {
    // Building a manager allocates memory for its items and may throw; the exception is turned
    // into a 0 here so that it doesn't cross the module's boundary.
    return 0;
  }
  return 1;
}
