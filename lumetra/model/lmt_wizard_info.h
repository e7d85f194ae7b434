// C_LMTWizardInfo: the wizard information of a .wio file ("LMTI"): per-pin lists, LED descriptions,
// colour lists, LED-to-colour tables and 256 palettes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#define LMT_WIZINFO_HEADER_SIZE 38
#define LMT_WIZINFO_PALETTES 256
#define LMT_WIZINFO_MAX_LEDS 10000

enum {
  LMT_WIZINFO_OK = 0,
  LMT_WIZINFO_BAD_BUFFER = 2,
  LMT_WIZINFO_TAG_MISSING = 13,
};

class C_LMTWizardInfo {
 public:
  struct PinValue {
    uint8_t pin = 0;
    uint32_t value = 0;
  };
  struct PinTriple {
    uint8_t pin = 0;
    uint32_t values[3] = {0, 0, 0};
  };
  using LedDescription = std::array<uint8_t, 36>;
  using ColourEntry = std::array<uint8_t, 12>;
  struct ColourList {
    uint32_t id = 0;
    std::vector<ColourEntry> entries;
  };
  struct TableItem {
    uint8_t first = 0;
    uint8_t second = 0;
    uint8_t value = 0;
    uint32_t a = 0;
    uint32_t b = 0;
  };
  struct Table {
    uint32_t key = 0;
    uint32_t sort = 0;
    uint8_t value8 = 0;
    uint32_t value32 = 0;
    std::vector<TableItem> colours;
    std::vector<TableItem> leds;
  };

  C_LMTWizardInfo() { Reset(); }
  virtual ~C_LMTWizardInfo() = default;

  // Pins 0..31 in lists A (0xFFFFFF), B (zeros) and C (0); everything else empty, flags 0.
  void Reset();
  void SetPinListA(uint8_t pin, uint32_t value);
  void SetPinListB(uint8_t pin, const uint32_t values[3]);
  void SetPinListC(uint8_t pin, uint32_t value);
  void SetLedDescription(const uint8_t description[36]);
  // 0, or 13 when the pin has no entry.
  int GetPinListC(int pin, uint8_t* outPin, uint32_t* outValue) const;
  // The "LMTI" content length; normalizes the LED-to-colour tables first.
  uint32_t GetSize();
  // Zero-fills and writes the content (length at least GetSize()); 0, or 2 for a short buffer.
  int Write(uint8_t* buffer, uint32_t length);
  // 0 (also for a content shorter than one header, or damaged records that stop the parse), or 13
  // when the first record is not "WIZINFO".
  int Parse(const uint8_t* content, uint32_t length);
  void Normalize();

  // Presence flags.
  int m_listARead = 0;
  int m_listBRead = 0;
  int m_ledRead = 0;
  int m_ledFlagRead = 0;
  int m_paletteRead = 0;

  std::array<std::vector<uint32_t>, LMT_WIZINFO_PALETTES> m_palettes;
  std::vector<PinValue> m_listA;
  std::vector<PinTriple> m_listB;
  std::vector<PinValue> m_listC;
  std::vector<LedDescription> m_leds;
  std::vector<ColourList> m_colourLists;
  std::vector<Table> m_tables;
};
