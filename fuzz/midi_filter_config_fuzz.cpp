// Any text as "MidiFilter.cfg": every chip's filter takes its defaults from it and filters a small tune.
#include <memory>
#include <string>

#include "fuzz/fuzz_file.h"
#include "melody/t745x/midi_filter_variants.h"
#include "melody/tests/support/midi_filter_test_access.h"
#include "platform/fs/fs.h"

namespace {

// A format-0 tune: tempo, two notes, end of track.
std::string Tune() {
  // Each note lasts 0x60 = 96 ticks. With the header's division of 96 that is one quarter note, or
  // half a second at the tempo of 0x07A120 = 500000 microseconds.
  static const unsigned char track[] = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90,
                                        0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0x90, 0x3E,
                                        0x40, 0x60, 0x80, 0x3E, 0x40, 0x00, 0xFF, 0x2F, 0x00};
  // The length is given because the literal holds zero bytes: 14 for the header chunk, 4 for the
  // track tag and 3 for the high bytes of the track length. The low byte, 27, is appended next, so
  // the track must stay under 256 bytes.
  std::string m("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0", 21);
  m += static_cast<char>(sizeof track);
  m.append(reinterpret_cast<const char*>(track), sizeof track);
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = FuzzFolder() + "/midifilter";
  // Done once per process; a failure is remembered, and every later input then returns at once.
  static const bool made = pfs::CreateFolderTree(folder) && pfs::WriteFileAtomic(folder + "/in.mid", Tune());
  if (!made) return 0;
  if (!pfs::WriteFileAtomic(folder + "/MidiFilter.cfg", std::string(reinterpret_cast<const char*>(data), size)))
    return 0;
  MidiFilterTestAccess::SetConfigFolder(folder);
  for (const char* chip : {"K745", "K746", "K745D", "K786", "K722", "K744"}) {
    std::unique_ptr<C_MidiFilter> filter(CreateMidiFilterFor(chip, nullptr));
    if (!filter) continue;
    filter->Run((folder + "/in.mid").c_str(), nullptr);
  }
  return 0;
}
