// Any text as the event list written back by the outside MIDI tools gives events or per-line messages, never a crash.
#include "fuzz/doc_fuzz_support.h"
#include "fuzz/fuzz_file.h"
#include "lumetra/app/lmt_midi_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdoc::QuietUi();
  FuzzFile file(data, size, ".txt");
  if (!file.ok()) return 0;
  C_LMTMidiConverter converter("fuzz.mid", nullptr, "", 0);
  converter.ParseEventList(file.path());
  for (const auto& channel : converter.GetEvents())
    for (const S_LMTMidiEvent& e : channel.second) (void)e;
  return 0;
}
