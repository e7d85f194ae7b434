// Running a chip filter on a MIDI file made in the test, with the configuration of a private folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "melody/t745x/midi_filter_variants.h"
#include "melody/tests/support/midi_filter_test_access.h"
#include "melody/tests/support/smf_builder.h"

namespace melody_test {

class FilterFixture {
 public:
  FilterFixture() { MidiFilterTestAccess::SetConfigFolder(folder.Path()); }
  ~FilterFixture() { MidiFilterTestAccess::SetConfigFolder(""); }

  // The record a caller would keep: the chip's defaults, then the test's changes.
  tagMidiFilterSettings Defaults(const char* chip) {
    std::unique_ptr<C_MidiFilter> f(CreateMidiFilterFor(chip, nullptr));
    std::snprintf(f->Settings().chipName, sizeof f->Settings().chipName, "%s", chip);
    f->LoadDefaults();
    return f->Settings();
  }
  // Runs the filter of the record's chip; the filtered file stays in the returned filter.
  std::unique_ptr<C_MidiFilter> Run(const tagMidiFilterSettings& record, const std::vector<uint8_t>& midi,
                                    int* code = nullptr) {
    std::string path = folder.Write("in.mid", midi);
    std::unique_ptr<C_MidiFilter> f(CreateMidiFilterFor(record.chipName, &reporter));
    f->SetLogPath(folder.File("in.log").c_str());
    int c = f->Run(path.c_str(), &record);
    if (code) *code = c;
    return f;
  }
  void WriteConfig(const std::string& text) { folder.Write("MidiFilter.cfg", std::vector<uint8_t>(text.begin(), text.end())); }

  TempFolder folder;
  C_MelodyReporter reporter;
};

}  // namespace melody_test
