// Any byte string as a MIDI file gives a length or a reason, never a crash or a hang.
#include <string>

#include "platform/audio/sequencer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t ms = 0;
  std::string error;
  audio::MidiDataLengthMs(data, size, &ms, &error);
  return 0;
}
