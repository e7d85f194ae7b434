// The MIDI player behind the MCI "sequencer" device: a silent stand-in that keeps time on a clock tests can inject.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace audio {

// Milliseconds, any origin. Null puts back the process clock (msg::clock::now_ms).
using SequencerClock = std::function<uint64_t()>;
void SetSequencerClock(SequencerClock clock);

// One line per device operation ("open <path>", "play from 30000", "close", ...), for tests.
std::vector<std::string> SequencerLog();
void ClearSequencerLog();

// Playing length of a standard MIDI file in milliseconds, following its tempo changes. False
// with a reason for a file that is missing, truncated or not a MIDI file, or has division 0.
bool MidiFileLengthMs(const std::string& path, uint32_t* ms, std::string* error = nullptr);
bool MidiDataLengthMs(const uint8_t* data, size_t size, uint32_t* ms, std::string* error = nullptr);

}  // namespace audio
