// The MIDI player behind the MCI "sequencer" device: a silent stand-in that keeps time on its clock.
#pragma once

#include <cstdint>
#include <string>

namespace audio {

// Playing length of a standard MIDI file in milliseconds, following its tempo changes. False
// with a reason for a file that is missing, truncated or not a MIDI file, or has division 0.
bool MidiFileLengthMs(const std::string& path, uint32_t* ms, std::string* error = nullptr);
bool MidiDataLengthMs(const uint8_t* data, size_t size, uint32_t* ms, std::string* error = nullptr);

}  // namespace audio
