// The 73-byte filter settings record that callers keep per melody resource.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct tagMidiFilterSettings {
  int32_t loaded;
  uint8_t kindMask;
  uint16_t systemMask;
  uint32_t metaMask;
  uint32_t controllerMask;
  uint16_t LowPitch;
  uint16_t UpPitch;
  uint16_t TempoLowBound;
  uint16_t TempoUpBound;
  uint16_t TempoResolution;
  uint16_t ChannelNo;
  int32_t PolyphonyNo;
  uint8_t RetainDrum;
  uint8_t MapDrumToLastChannel;
  char chipName[32];
  uint8_t CompressedFormat;
  int32_t SystemClock;
  uint8_t GenerateLogFile;
  uint8_t createOutput;
  uint8_t RemoveSilence;
};
#pragma pack(pop)
static_assert(sizeof(tagMidiFilterSettings) == 73, "the filter settings record is 73 packed bytes");
static_assert(offsetof(tagMidiFilterSettings, ChannelNo) == 25);
static_assert(offsetof(tagMidiFilterSettings, chipName) == 33);
static_assert(offsetof(tagMidiFilterSettings, CompressedFormat) == 65);
static_assert(offsetof(tagMidiFilterSettings, SystemClock) == 66);
static_assert(offsetof(tagMidiFilterSettings, RemoveSilence) == 72);

// The chip name of a record, never read past its 32 bytes (the field may lack its terminator).
inline std::string ChipNameOf(const tagMidiFilterSettings& s) {
  size_t n = 0;
  while (n < sizeof s.chipName && s.chipName[n] != '\0') ++n;
  return std::string(s.chipName, n);
}

// Case-blind prefix test of a chip name.
bool ChipHasPrefix(const std::string& chip, const char* prefix);

constexpr const char kMidiFilterConfigName[] = "MidiFilter.cfg";
constexpr const char kMidiFilterMark[] = "Oltrane Midi Filter";
