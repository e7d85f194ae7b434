// The wizard settings ("LMTW") and the pin map ("MIOW"): enciphered images of the emulator's pin settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/mimerun.h"

#define LMT_WIZARD_HEADER_SIZE 32
#define LMT_WIZARD_GLOBAL_SIZE 16
#define LMT_WIZARD_PIN_RECORD_SIZE 19
#define LMT_WIZARD_ITEM_SIZE 8
#define LMT_WIZARD_TRAILER_SIZE 13
#define LMT_PIN_MAP_SIZE 256

enum {
  LMT_WIZARD_OK = 0,
  LMT_WIZARD_NO_MEMORY = 1,
  LMT_WIZARD_BAD_BUFFER = 2,
  LMT_WIZARD_NO_ACCESSOR = 4,
  LMT_WIZARD_REJECTED = 6,
};

// Timer name <-> code of the global block (1 "TM0" .. 5 "FXF10", 0 for any other name).
uint32_t LMT_TimerCode(const char* name);
const char* LMT_TimerName(uint32_t code);

// The wizard settings as stored, independent of the accessor.
struct S_LMTWizardSettings {
  struct Pin {
    uint16_t size = LMT_WIZARD_PIN_RECORD_SIZE;
    uint8_t pin = 0;
    uint8_t mode = 1;
    uint16_t value = 0;
    uint8_t bytes[5] = {0, 0, 0, 0, 0};  // a, output mode, default-high flag, b, c
    uint16_t recordValue = 0;
    uint16_t steps = 0;
    uint8_t pinByte = 0;
    uint8_t level = 0;
    std::vector<S_PinSettingItem> items;
  };
  uint32_t timerCode = 0;
  uint32_t global32 = 0;
  uint16_t globalA = 0;
  uint16_t globalB = 0;
  std::vector<Pin> pins;
  uint16_t trailerSize = LMT_WIZARD_TRAILER_SIZE;
  uint8_t trailerFlag = 0;
  uint8_t trailerA = 0;
  uint8_t trailerB = 0;
  uint32_t trailer32 = 0;
  uint8_t trailerBytes[4] = {0, 0, 0, 0};
};

// The version-1 layout of the wizard settings.
class C_LMTWizardFileData {
 public:
  virtual ~C_LMTWizardFileData() = default;
  virtual uint32_t GetSize(const S_LMTWizardSettings& s) = 0;
  virtual void Write(const S_LMTWizardSettings& s, uint8_t* plain) = 0;
  // Reads a deciphered content; 0, or 6 when the header or a block does not fit the content.
  virtual int Read(const uint8_t* plain, uint32_t length, S_LMTWizardSettings* s) = 0;
};

class C_LMTWizardFileDataV1_00 final : public C_LMTWizardFileData {
 public:
  uint32_t GetSize(const S_LMTWizardSettings& s) override;
  void Write(const S_LMTWizardSettings& s, uint8_t* plain) override;
  int Read(const uint8_t* plain, uint32_t length, S_LMTWizardSettings* s) override;

  // Block offsets of the last layout.
  uint32_t m_globalOffset = 0;
  uint32_t m_pinOffset = 0;
  uint32_t m_itemOffset = 0;
  uint32_t m_trailerOffset = 0;

 private:
  void Layout(const S_LMTWizardSettings& s);
};

class C_LMTWizardFile {
 public:
  explicit C_LMTWizardFile(I_PinPropertySetting* setting) : m_setting(setting) {}
  // 32 + 16 + 19k + 8 x (items of the stored pins) + 13; 0 without an accessor.
  uint32_t GetSize();
  // 0, 6 without a property-setting object, 4 without an accessor, 2 for a short buffer.
  int Write(uint8_t* out, uint32_t length);
  // 0, 6 for a content that is not "LMT" version 1 or does not hold its blocks (nothing applied),
  // 4 without an accessor.
  int Read(const uint8_t* content, uint32_t length);

  // The accessor's settings as they would be stored.
  static bool Collect(I_PinSettingAccessor* accessor, S_LMTWizardSettings* out);
  // Puts stored settings into the accessor: configured pins are first reset to mode 0 without items.
  static void Apply(I_PinSettingAccessor* accessor, const S_LMTWizardSettings& s);

 private:
  I_PinPropertySetting* m_setting;
};

class C_LMTPinMapFile {
 public:
  explicit C_LMTPinMapFile(I_PinPropertySetting* setting) : m_setting(setting) {}
  // 0, 6 without a property-setting object, 4 without an accessor, 2 for a short buffer.
  int Write(uint8_t* out, uint32_t length);
  // 0 (nothing applied below 256 bytes), 4 without an accessor.
  int Read(const uint8_t* content, uint32_t length);

 private:
  I_PinPropertySetting* m_setting;
};
