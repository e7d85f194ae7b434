// Standard MIDI files of any bytes: load, save and reload, merge, filter with its log, every melody writer and the word converter.
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "melody/midi/midi_file.h"
#include "melody/t745x/cmf745.h"
#include "melody/t745x/cmf746.h"
#include "melody/t745x/midi_filter_variants.h"
#include "melody/tunewright/melody_word_writer.h"

namespace {

// Fixed answers for the word converter; the setters drop their values, so a conversion cannot
// change the range.
struct Range : I_MelodyNoteRange {
  int GetMiddleCOctave() override { return 2; }
  int GetMinNote() override { return -1; }
  void SetMinNote(int) override {}
  int GetMaxNote() override { return -1; }
  void SetMaxNote(int) override {}
};

// Builds a new writer for each call over the shared file. The encoded bytes and both lists are
// thrown away, as only finishing without a crash matters here.
template <class Writer>
void Encode(C_MidiFileEx& file, const char* chip, int channels) {
  tagMidiFilterSettings s{};
  std::snprintf(s.chipName, sizeof s.chipName, "%s", chip);
  s.SystemClock = 6310100;
  s.ChannelNo = static_cast<uint16_t>(channels);
  Writer w(&file, &s, nullptr);
  MelodyBytes out;
  std::vector<uint32_t> a, b;
  w.Encode(out, a, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    C_MidiFileEx file;
    if (file.LoadFromBuffer(data, size)) {
      std::string bytes;
      if (file.ToBytes(bytes)) {
        C_MidiFileEx again;
        // What the class saves it must also load, so a refusal here is a finding, while a refusal
        // of the raw input is not.
        if (!again.LoadFromBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) __builtin_trap();
      }
      // The writers and the word converter below all work on the file after its change to format
      // 0, and are skipped if that change fails.
      if (file.ConvertFormat(0)) {
        Encode<C_CMF745>(file, "K745", 16);
        Encode<C_CMF722>(file, "K722D", 8);
        Encode<C_CMF722_16Ch>(file, "K722D", 16);
        Encode<C_CMF746>(file, "K745D", 16);
        Range range;
        C_MelodyWordWriter words(&file, 4096000, &range, nullptr);
        std::vector<uint16_t> w = words.Convert();
        // The length is in bytes, two for each 16-bit word.
        DescribeMelodyWords(reinterpret_cast<const uint8_t*>(w.data()), w.size() * 2);
      }
    }
  }
  // The raw input goes in as well, so the description also meets odd lengths and words no
  // converter made.
  DescribeMelodyWords(data, size);
  FuzzFile input(data, size, ".mid");
  if (!input.ok()) return 0;
  for (const char* chip : {"K722D", "K744", "K745D"}) {
    std::unique_ptr<C_MidiFilter> filter(CreateMidiFilterFor(chip, nullptr));
    tagMidiFilterSettings s{};
    std::snprintf(s.chipName, sizeof s.chipName, "%s", chip);
    filter->Settings() = s;
    filter->LoadDefaults();
    // The settings are copied back after the defaults are loaded, so the log and polyphony values
    // set next go on top of those defaults.
    s = filter->Settings();
    s.GenerateLogFile = 1;
    s.PolyphonyNo = 2;
    filter->SetLogPath((FuzzFolder() + "/filter.log").c_str());
    // Run gives 0 on success. The chain stops at the first failure, so the silence is removed only
    // from a file that was filtered and converted.
    if (filter->Run(input.path(), &s) == 0 && filter->ConvertFile(0)) filter->File()->RemoveLeadingSilence();
  }
  return 0;
}
