// Chip filters: defaults, kinds and masks, tempo and pitch clamps, channels, drums, NRPN, polyphony, mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "melody/tests/support/filter_fixture.h"
#include "melody/tests/support/mido_reference.h"

using namespace melody_test;

namespace {

// The pointers belong to the filter's file, so the filter has to outlive the list. A track that
// does not exist gives an empty list.
std::vector<C_MidiEvent*> Events(const C_MidiFilter& f, int track = 0) {
  std::vector<C_MidiEvent*> out;
  I_MidiTrack* t = f.File()->GetTrack(track);
  for (int i = 0; t && i < t->GetEventCount(); ++i) out.push_back(static_cast<C_MidiEvent*>(t->GetEvent(i)));
  return out;
}

// Counts over the tracks that are left, since the filter can remove a track and shift the indexes.
// Channels are counted from 0, so the drum channel is 9.
int CountNotesOn(const C_MidiFilter& f, int channel) {
  int n = 0;
  for (int t = 0; t < f.File()->TrackCount(); ++t)
    for (C_MidiEvent* e : Events(f, t))
      if (e->IsNoteOn() && e->GetChannel() == channel) ++n;
  return n;
}

int CountNotesOff(const C_MidiFilter& f, int channel) {
  int n = 0;
  for (int t = 0; t < f.File()->TrackCount(); ++t)
    for (C_MidiEvent* e : Events(f, t))
      if (e->IsNoteOff() && e->GetChannel() == channel) ++n;
  return n;
}

// The values come track by track and in event order within a track, not sorted by time across
// tracks.
std::vector<uint32_t> Tempi(const C_MidiFilter& f) {
  std::vector<uint32_t> out;
  for (int t = 0; t < f.File()->TrackCount(); ++t)
    for (C_MidiEvent* e : Events(f, t))
      if (e->IsTempo()) out.push_back(e->GetTempoValue());
  return out;
}

// Microseconds per quarter note with the fraction dropped: 43 BPM gives 1395348.
uint32_t TempoOfBpm(int bpm) { return static_cast<uint32_t>(60000000.0 / bpm); }

// What one chip's filter is expected to put into an empty settings record; the values shared by
// the five chips are checked in the test body. A polyphony of -1 is the default of the chips that
// do not set a number of their own.
struct DefaultsCase {
  const char* chip;
  int compressed;
  int clock;
  int polyphony;
  uint8_t kindMask;
  uint32_t controllerMask;
};

class FilterDefaults : public ::testing::TestWithParam<DefaultsCase> {};

TEST_P(FilterDefaults, FillTheRecord) {
  FilterFixture fx;
  const DefaultsCase& c = GetParam();
  tagMidiFilterSettings s = fx.Defaults(c.chip);
  // The unary plus passes a copy of the value to gtest, which would otherwise bind a reference to
  // the member.
  EXPECT_EQ(+s.loaded, 1);
  EXPECT_EQ(+s.CompressedFormat, c.compressed);
  EXPECT_EQ(+s.SystemClock, c.clock);
  EXPECT_EQ(+s.PolyphonyNo, c.polyphony);
  EXPECT_EQ(+s.kindMask, c.kindMask);
  EXPECT_EQ(+s.controllerMask, c.controllerMask);
  // From here on the expected values do not depend on the chip.
  EXPECT_EQ(+s.createOutput, 1);
  EXPECT_EQ(+s.LowPitch, 12);
  EXPECT_EQ(+s.UpPitch, 108);
  EXPECT_EQ(+s.ChannelNo, 16);
  EXPECT_EQ(+s.metaMask, 0xFFFF2C00u);
  EXPECT_EQ(+s.systemMask, 0x8000);
}

// The controller masks are written as the K745 mask plus additions. Since the bits overlap, K745D
// comes to 0x03A002A2 and K786 to 0x03A00220. The lambda names each case after its chip, so a
// failure reads as FillTheRecord/K745D.
INSTANTIATE_TEST_SUITE_P(Chips, FilterDefaults,
                         ::testing::Values(DefaultsCase{"K722D", 1, 8000000, -1, 0x9B, 0x00200020},
                                           DefaultsCase{"K745", 0, 6310100, -1, 0xDB, 0x00200220},
                                           DefaultsCase{"K745D", 0, 6310100, -1, 0xDB, 0x00200220 | 0x03A002A2},
                                           DefaultsCase{"K786", 0, 6310100, -1, 0xDB, 0x00200220 | 0x03A00220},
                                           DefaultsCase{"K744", 0, 8000000, 128, 0x9B, 0x00200000}),
                         [](const auto& info) { return std::string(info.param.chip); });

TEST(MidiFilterTest, ConfigurationOverridesDefaultsAndLoadsOnce) {
  FilterFixture fx;
  // The file must exist before the defaults are asked for. Each chip reads its own section, and
  // K744 uses other key names: ToneNum ends up in PolyphonyNo and Channel in ChannelNo.
  fx.WriteConfig("[K745]\r\nLowPitch = 24\r\nSystemClock = 123\r\n[K744]\r\nToneNum = 4\r\nChannel = 6\r\n");
  tagMidiFilterSettings s = fx.Defaults("K745");
  EXPECT_EQ(+s.LowPitch, 24);
  EXPECT_EQ(+s.SystemClock, 123);
  tagMidiFilterSettings v = fx.Defaults("K744");
  EXPECT_EQ(+v.PolyphonyNo, 4);
  EXPECT_EQ(+v.ChannelNo, 6);
  C_MidiFilter f(nullptr);
  EXPECT_TRUE(f.LoadDefaults());
  // The second call reports false because the defaults are already loaded.
  EXPECT_FALSE(f.LoadDefaults());
}

TEST(MidiFilterTest, ChannelsAboveTheLimitGoAndDrumsMoveToTheLastChannel) {
  FilterFixture fx;
  TrackBytes t;
  // Channel 15 is the sixteenth, so the default limit of 16 keeps it. Its note has another pitch
  // than the drum note and competes for the same channel once drums are moved there.
  t.On(0, 15, 60).On(0, 9, 36).On(0, 3, 64).Off(10, 15, 60).Off(0, 9, 36).Off(0, 3, 64).End();
  auto midi = Smf(0, 96, {t});
  tagMidiFilterSettings s = fx.Defaults("K745");
  auto kept = fx.Run(s, midi);
  EXPECT_EQ(CountNotesOn(*kept, 15), 1);
  EXPECT_EQ(CountNotesOn(*kept, 9), 1);
  s.MapDrumToLastChannel = 1;
  auto mapped = fx.Run(s, midi);
  // A count of 1 also proves that channel 15's own note was removed; had it stayed next to the
  // moved drum note, there would be 2.
  EXPECT_EQ(CountNotesOn(*mapped, 15), 1);  // the drum note, moved
  EXPECT_EQ(CountNotesOn(*mapped, 9), 0);
  EXPECT_EQ(CountNotesOn(*mapped, 3), 1);
  // The note-off has to move along with the note-on, or the moved drum note would not end.
  EXPECT_EQ(CountNotesOff(*mapped, 15), 1);
}

TEST(MidiFilterTest, WithoutRetainDrumEveryDrumNoteGoesWithItsNoteOff) {
  FilterFixture fx;
  TrackBytes t;
  t.On(0, 9, 36).On(0, 0, 60).Off(10, 9, 36).Off(0, 0, 60).End();
  tagMidiFilterSettings s = fx.Defaults("K745");
  s.RetainDrum = 0;
  auto f = fx.Run(s, Smf(0, 96, {t}));
  // The sum catches a note-off left behind without its note-on as well as a drum note that
  // survived.
  EXPECT_EQ(CountNotesOn(*f, 9) + CountNotesOff(*f, 9), 0);
  EXPECT_EQ(CountNotesOn(*f, 0), 1);
}

// Tempi in microseconds per quarter note, so a larger number is a slower tempo and the bounds look
// reversed: 40 BPM is 1500000 and 240 BPM is 250000.
struct TempoCase {
  const char* name;
  uint32_t in;
  uint32_t out;
};

class TempoClamp : public ::testing::TestWithParam<TempoCase> {};

TEST_P(TempoClamp, BoundsAndResolution) {
  FilterFixture fx;
  TrackBytes t;
  t.Tempo(0, GetParam().in).On(0, 0, 60).Off(10, 0, 60).End();
  auto f = fx.Run(fx.Defaults("K745"), Smf(0, 96, {t}));
  EXPECT_EQ(Tempi(*f), std::vector<uint32_t>{GetParam().out});
}

// The resolution is 5 BPM, rounded to the nearest step: 42 goes down to 40 (1500000) and 43 goes
// up to 45 (60000000 / 45 = 1333333). 30 and 300 BPM are pulled to 40 and 240, and a tempo of 0 is
// treated as too fast.
INSTANTIATE_TEST_SUITE_P(Tempi, TempoClamp,
                         ::testing::Values(TempoCase{"unchanged_120", 500000, 500000},
                                           TempoCase{"below_bound_30", 2000000, 1500000},
                                           TempoCase{"rounded_down_42", TempoOfBpm(42), TempoOfBpm(40)},
                                           TempoCase{"rounded_up_43", TempoOfBpm(43), 1333333},
                                           TempoCase{"above_bound_300", 200000, 250000},
                                           TempoCase{"zero_takes_upper_bound", 0, 250000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MidiFilterTest, PitchesAreClampedExceptOnTheDrumChannel) {
  FilterFixture fx;
  TrackBytes t;
  t.On(0, 0, 120).On(0, 9, 120).On(0, 1, 5).Off(10, 0, 120).Off(0, 9, 120).Off(0, 1, 5).End();
  auto f = fx.Run(fx.Defaults("K745"), Smf(0, 96, {t}));
  std::vector<std::pair<int, int>> notes;
  // The first data byte of a note is its pitch. Note-offs are collected too, because they must be
  // clamped exactly like their note-ons; a note-off at 120 would not end a note now sounding at
  // 108.
  for (C_MidiEvent* e : Events(*f))
    if (e->IsNoteOn() || e->IsNoteOff()) notes.emplace_back(e->GetChannel(), e->At(1));
  const std::vector<std::pair<int, int>> expected = {{0, 108}, {9, 120}, {1, 12}, {0, 108}, {9, 120}, {1, 12}};
  EXPECT_EQ(notes, expected);
}

TEST(MidiFilterTest, NrpnHalvesAreMadeSimultaneous) {
  FilterFixture fx;
  TrackBytes t;
  // The halves are at ticks 0 and 5 and the note at tick 15. The second half is pulled back to the
  // first.
  t.Cc(0, 0, 99, 1).Cc(5, 0, 98, 2).On(10, 0, 60).Off(10, 0, 60).End();
  auto f = fx.Run(fx.Defaults("K745"), Smf(0, 96, {t}));
  auto ev = Events(*f);
  // The filter mark comes first.
  ASSERT_GE(ev.size(), 4u);
  EXPECT_TRUE(ev[1]->IsNrpnMsb());
  EXPECT_EQ(ev[1]->GetDelta(), 0u);
  EXPECT_TRUE(ev[2]->IsNrpnLsb());
  EXPECT_EQ(ev[2]->GetDelta(), 0u);
  EXPECT_TRUE(ev[3]->IsNoteOn());
  // The 5 ticks taken from the second half are added to the next event, 10 + 5 = 15, so the note
  // still starts at tick 15.
  EXPECT_EQ(ev[3]->GetDelta(), 15u);
}

TEST(MidiFilterTest, PolyphonyTwoDropsTheNoteOfTheThirdTrack) {
  FilterFixture fx;
  TrackBytes a, b, c;
  // The three notes start together at tick 0 on tracks 0, 1 and 2, so with two voices the note of
  // the last track finds none free.
  a.On(0, 0, 60).Off(10, 0, 60).End();
  b.On(0, 1, 62).Off(11, 1, 62).End();
  c.On(0, 2, 64).Off(12, 2, 64).End();
  tagMidiFilterSettings s = fx.Defaults("K722D");
  s.PolyphonyNo = 2;
  auto f = fx.Run(s, Smf(1, 96, {a, b, c}));
  EXPECT_EQ(CountNotesOn(*f, 0), 1);
  EXPECT_EQ(CountNotesOn(*f, 1), 1);
  EXPECT_EQ(CountNotesOn(*f, 2) + CountNotesOff(*f, 2), 0);
  // Without its note the third track holds nothing but its end, and the filter removes it.
  EXPECT_EQ(f->File()->TrackCount(), 2);  // the emptied track is gone
}

TEST(MidiFilterTest, PolyphonyNeverDropsANoteOffWhoseNoteOnIsKept) {
  // At 96 six events happen at once (three note-offs, three ends of track): the kept notes still end.
  FilterFixture fx;
  TrackBytes a, b, c;
  a.On(0, 0, 60).Off(96, 0, 60).End();
  b.On(0, 1, 62).Off(96, 1, 62).End();
  c.On(0, 2, 64).Off(96, 2, 64).End();
  tagMidiFilterSettings s = fx.Defaults("K722D");
  s.PolyphonyNo = 2;
  // Events at the same tick must not be counted as voices here: a limit of 2 applied to the six
  // events at 96 would cut note-offs and leave notes hanging.
  auto f = fx.Run(s, Smf(1, 96, {a, b, c}));
  for (int channel : {0, 1}) {
    EXPECT_EQ(CountNotesOn(*f, channel), 1) << channel;
    EXPECT_EQ(CountNotesOff(*f, channel), 1) << channel;
  }
  EXPECT_EQ(CountNotesOn(*f, 2) + CountNotesOff(*f, 2), 0);
  for (int t = 0; t < f->File()->TrackCount(); ++t) {
    std::vector<C_MidiEvent*> events = Events(*f, t);
    ASSERT_FALSE(events.empty());
    // The end of track also falls on tick 96 and must survive as the last event of each track that
    // is left.
    EXPECT_TRUE(events.back()->IsEndOfTrack()) << t;
  }
}

TEST(MidiFilterTest, ToneNumOneKeepsOnlyNotesThatDoNotOverlap) {
  FilterFixture fx;
  // For K744 the limit comes from ToneNum in the configuration, so the file is written before the
  // defaults are read.
  fx.WriteConfig("[K744]\r\nToneNum = 1\r\n");
  TrackBytes t;
  // 60 sounds 0-20; 62 starts at 10 (overlaps: removed); 64 starts at 20 as 60 ends (kept).
  t.On(0, 0, 60).On(10, 0, 62).Off(10, 0, 60).On(0, 0, 64).Off(5, 0, 62).Off(10, 0, 64).End();
  auto f = fx.Run(fx.Defaults("K744"), Smf(0, 96, {t}));
  std::vector<int> pitches;
  for (C_MidiEvent* e : Events(*f))
    if (e->IsNoteOn()) pitches.push_back(e->At(1));
  EXPECT_EQ(pitches, (std::vector<int>{60, 64}));
}

TEST(MidiFilterTest, FilteredFileCarriesTheMarkAlsoAfterSaving) {
  FilterFixture fx;
  TrackBytes t;
  t.On(0, 0, 60).Off(10, 0, 60).End();
  auto f = fx.Run(fx.Defaults("K745"), Smf(0, 96, {t}));
  EXPECT_TRUE(f->HasFilterMark());
  std::string saved = fx.folder.File("out.mid");
  ASSERT_TRUE(f->SaveMidi(saved.c_str()));
  // A fresh filter without a reporter sees nothing but the saved file, so the mark must be in the
  // file and not just in the memory of the first filter.
  C_MidiFilter again(nullptr);
  ASSERT_TRUE(again.LoadMidi(saved.c_str()));
  EXPECT_TRUE(again.HasFilterMark());
  C_MidiFilter plain(nullptr);
  // The source of the run has no mark, which shows that filtering neither finds one there nor
  // writes it back to the input.
  ASSERT_TRUE(plain.LoadMidi(fx.folder.File("in.mid").c_str()));
  EXPECT_FALSE(plain.HasFilterMark());
}

TEST(MidiFilterTest, K722WithoutCompressionKeepsOnlyTheFirstTempo) {
  FilterFixture fx;
  TrackBytes t;
  t.Tempo(0, 500000).On(0, 0, 60).Tempo(10, 600000).Off(0, 0, 60).Tempo(10, 400000).End();
  tagMidiFilterSettings s = fx.Defaults("K722D");
  // The default for this chip is 1. With 0 the tempi at ticks 10 and 20 are removed and 500000
  // holds for the whole piece; with 1 the three stay.
  s.CompressedFormat = 0;
  auto f = fx.Run(s, Smf(0, 96, {t}));
  EXPECT_EQ(Tempi(*f), std::vector<uint32_t>{500000});
  s.CompressedFormat = 1;
  auto all = fx.Run(s, Smf(0, 96, {t}));
  EXPECT_EQ(Tempi(*all).size(), 3u);
}

TEST(MidiFilterTest, MasterVolumeFromAFileIsKeptByThe745DFilterOnly) {
  FilterFixture fx;
  TrackBytes t;
  // Two system exclusive messages, of which the first alone is a master volume. The second shows
  // whether the 745D filter tells them apart or keeps system exclusives in general.
  t.Ev(0, {0xF0, 0x07, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x50, 0xF7})
      .Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})
      .On(0, 0, 60)
      .Off(10, 0, 60)
      .End();
  // A master volume raises both counters, so (1, 1) means that the one message left is the master
  // volume and the other is gone.
  auto count = [](const C_MidiFilter& f) {
    int mv = 0, sysex = 0;
    for (C_MidiEvent* e : Events(f)) {
      if (e->GetStatus() == 0xF0) ++sysex;
      if (e->IsMasterVolume()) ++mv;
    }
    return std::make_pair(mv, sysex);
  };
  auto d = fx.Run(fx.Defaults("K745D"), Smf(0, 96, {t}));
  EXPECT_EQ(count(*d), std::make_pair(1, 1));
  auto plain = fx.Run(fx.Defaults("K745"), Smf(0, 96, {t}));
  EXPECT_EQ(count(*plain), std::make_pair(0, 0));
}

TEST(MidiFilterTest, DroppedKindsAndControllersAreRemoved) {
  FilterFixture fx;
  TrackBytes t;
  // Two unwanted kinds (0xA0 and 0xD0) and two controllers, of which 7 is wanted and 6 is not, so
  // the kind mask and the controller mask are both exercised in one run.
  t.Ev(0, {0xA0, 60, 10}).Cc(0, 0, 6, 1).Cc(0, 0, 7, 100).Ev(0, {0xD0, 5}).On(0, 0, 60).Off(10, 0, 60).End();
  auto f = fx.Run(fx.Defaults("K745"), Smf(0, 96, {t}));
  std::vector<uint8_t> kinds;
  for (C_MidiEvent* e : Events(*f)) kinds.push_back(e->GetStatus());
  // Marker, volume (controller 7 kept), note on, note off, end of track; pressure and
  // controller 6 dropped.
  EXPECT_EQ(kinds, (std::vector<uint8_t>{0xFF, 0xB0, 0x90, 0x80, 0xFF}));
}

TEST(MidiFilterTest, UnreadableFileGivesCodeOne) {
  FilterFixture fx;
  // Starts at a value that is not the expected result, so a run that leaves the code untouched
  // fails the test.
  int code = -1;
  // The file opens with the right tag but ends there, before the length and the fields of the
  // header.
  fx.Run(fx.Defaults("K745"), {'M', 'T', 'h', 'd'}, &code);
  EXPECT_EQ(code, kMelodyCantOpen);
}

TEST(MidiFilterTest, MidoFilesRunThroughEveryFilter) {
  // The input files are made by a Python package that may be absent; the test is then skipped, not
  // failed.
  if (MidoPython().empty()) GTEST_SKIP() << "python3-mido is not installed";
  FilterFixture fx;
  ASSERT_TRUE(RunMido({"make", fx.folder.Path()}));
  for (const char* chip : {"K745", "K745D", "K746", "K786", "K722D", "K744"}) {
    for (const char* name : {"format1_tempo_map.mid", "sysex_meta.mid"}) {
      // The test owns the created filter, and a new one is made for each file so that no state
      // carries over from the previous run. The settings are fetched anew for the same reason.
      std::unique_ptr<C_MidiFilter> f(CreateMidiFilterFor(chip, &fx.reporter));
      tagMidiFilterSettings s = fx.Defaults(chip);
      EXPECT_EQ(f->Run(fx.folder.File(name).c_str(), &s), 0) << chip << " " << name;
      // ConvertFile works on the file that Run has loaded and filtered, so it has to come second.
      EXPECT_TRUE(f->ConvertFile(0)) << chip << " " << name;
      EXPECT_TRUE(f->HasFilterMark());
    }
  }
}

}  // namespace
