// MIDI conversion speed: a 10,000-event four-track file parsed and saved, and filtered into KCM1 and KCM2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "melody/midi/midi_file.h"
#include "melody/t745x/cmf745.h"
#include "melody/t745x/cmf746.h"
#include "melody/t745x/midi_filter_variants.h"
#include "platform/fs/fs.h"

namespace {

// Appends a MIDI variable-length number: 7 bits per byte, highest group first, with the top bit
// set on all bytes but the last. The groups are collected lowest first and written backwards: 480
// gives 0x60 and 3, written as 0x83 0x60. Zero still yields one byte, and five groups hold any
// 32-bit value.
void Vlq(std::string& out, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  do {
    tmp[n++] = v & 0x7F;
    v >>= 7;
  } while (v);
  while (n--) out.push_back(static_cast<char>(tmp[n] | (n ? 0x80 : 0)));
}

// Four tracks of 2,500 events: notes with running status, controllers, programs, a tempo track.
std::string TenThousandEvents() {
  std::string file = "MThd";
  // The length is given because the text contains zero bytes, at which a plain literal would end.
  // It reads: 6 header bytes, format 1, 4 tracks, 480 ticks per quarter note.
  file += std::string("\0\0\0\x06\0\x01\0\x04\x01\xE0", 10);
  for (int t = 0; t < 4; ++t) {
    std::string track;
    // The end-of-track event below is the 2,500th.
    for (int i = 0; i < 2500 - 1; ++i) {
      // The fourth track uses channel 9 counted from zero, the drum channel of General MIDI.
      uint8_t ch = static_cast<uint8_t>(t == 3 ? 9 : t);
      switch (i % 5) {
        case 0: Vlq(track, 60); track += {char(0x90 | ch), char(48 + i % 36), 100}; break;
        // No status byte: this relies on the note-on just before it. Velocity 0 ends that note,
        // and i - 1 finds its pitch again: i = 5 starts 53 and i = 6 stops 53.
        case 1: Vlq(track, 60); track += {char(48 + (i - 1) % 36), 0}; break;
        case 2: Vlq(track, 0); track += {char(0xB0 | ch), 7, char(i % 128)}; break;
        case 3: Vlq(track, 0); track += {char(0xC0 | ch), char(i % 128)}; break;
        default:
          Vlq(track, 0);
          // Track 0 carries the tempo, 0x07A120 = 500,000 microseconds per quarter note or 120
          // beats per minute; the other tracks get pitch bends instead.
          if (t == 0)
            track += {char(0xFF), 0x51, 0x03, 0x07, char(0xA1), 0x20};
          else
            track += {char(0xE0 | ch), 0, char(64 + i % 10)};
          break;
      }
    }
    Vlq(track, 0);
    track += {char(0xFF), 0x2F, 0};
    file += "MTrk";
    // Taken after the end-of-track event, which counts towards the length, and stored high byte
    // first.
    uint32_t n = static_cast<uint32_t>(track.size());
    file += {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    file += track;
  }
  return file;
}

const std::string& Fixture() {
  static const std::string bytes = TenThousandEvents();
  return bytes;
}

std::string FixturePath() {
  static const std::string path = [] {
    std::string folder;
    pfs::MakePrivateTempFolder("melody_bench", folder);
    // A static copy, since the exit handler cannot capture the local folder name.
    static const std::string made = folder;
    std::atexit([] { pfs::RemoveTree(made); });
    std::string p = folder + "/ten_thousand.mid";
    pfs::WriteFileAtomic(p, Fixture());
    return p;
  }();
  return path;
}

void BM_ParseAndSave(benchmark::State& state) {
  const std::string& bytes = Fixture();
  for (auto _ : state) {
    // A new object on each pass, so no events carry over from the last one.
    C_MidiFileEx file;
    file.LoadFromBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::string out;
    file.ToBytes(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ParseAndSave)->Unit(benchmark::kMillisecond);

// Times the whole chain from creating the filter to the encoded bytes. Writer and chip name are
// separate arguments, so each caller has to pair them itself.
template <class Writer>
void Convert(benchmark::State& state, const char* chip) {
  const std::string path = FixturePath();
  for (auto _ : state) {
    std::unique_ptr<C_MidiFilter> filter(CreateMidiFilterFor(chip, nullptr));
    std::snprintf(filter->Settings().chipName, sizeof filter->Settings().chipName, "%s", chip);
    filter->LoadDefaults();
    // Copied after LoadDefaults to include what that call set. The polyphony of 4 changes this
    // copy alone, which then goes to both Run and the writer.
    tagMidiFilterSettings s = filter->Settings();
    s.PolyphonyNo = 4;
    filter->Run(path.c_str(), &s);
    filter->ConvertFile(0);
    Writer writer(filter->File(), &s, nullptr);
    MelodyBytes binary;
    std::vector<uint32_t> a, b;
    writer.Encode(binary, a, b);
    benchmark::DoNotOptimize(binary.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_FilterToKcm1(benchmark::State& state) { Convert<C_CMF722_16Ch>(state, "K722D"); }
BENCHMARK(BM_FilterToKcm1)->Unit(benchmark::kMillisecond);

void BM_FilterToKcm2(benchmark::State& state) { Convert<C_CMF746>(state, "K745D"); }
BENCHMARK(BM_FilterToKcm2)->Unit(benchmark::kMillisecond);

}  // namespace
