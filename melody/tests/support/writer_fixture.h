// Melody writers run on a file made in the test, without touching the disk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "melody/t745x/cmf746.h"
#include "melody/tests/support/smf_builder.h"

namespace melody_test {

struct WriterRun {
  MelodyBytes binary;
  std::vector<uint32_t> side128, side129;
};

inline tagMidiFilterSettings WriterSettings(const char* chip, int clock, int channels = 16) {
  tagMidiFilterSettings s{};
  std::snprintf(s.chipName, sizeof s.chipName, "%s", chip);
  s.SystemClock = clock;
  s.ChannelNo = static_cast<uint16_t>(channels);
  s.CompressedFormat = 1;
  return s;
}

template <class Writer, class... Extra>
WriterRun RunWriter(const std::vector<uint8_t>& midi, tagMidiFilterSettings& settings, Extra... extra) {
  C_MidiFileEx file;
  WriterRun run;
  if (!file.LoadFromBuffer(midi.data(), midi.size())) return run;
  Writer writer(&file, &settings, nullptr, extra...);
  writer.Encode(run.binary, run.side128, run.side129);
  return run;
}

// The records after the 6-byte header.
inline MelodyBytes Body(const WriterRun& run) {
  return run.binary.size() > 6 ? MelodyBytes(run.binary.begin() + 6, run.binary.end()) : MelodyBytes();
}

}  // namespace melody_test
