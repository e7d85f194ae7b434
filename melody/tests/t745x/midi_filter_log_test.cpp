// The filter log: header, bar positions, marks of removed and changed events, event descriptions.
#include <gtest/gtest.h>

#include <string>

#include "melody/t745x/midi_names.h"
#include "melody/tests/support/filter_fixture.h"

using namespace melody_test;

namespace {

// The settings are taken by value, so switching the log on does not reach the caller's copy. The
// log is read after Run has returned and comes from the folder of the fixture.
std::string LogOf(FilterFixture& fx, tagMidiFilterSettings s, const std::vector<uint8_t>& midi) {
  s.GenerateLogFile = 1;
  fx.Run(s, midi);
  return ReadAll(fx.folder.File("in.log"));
}

// The added CR LF pins the end of the line, so trailing text fails the match. The start is not
// pinned, which is why the expected strings carry the four-character mark column ("[D] ", "[C] "
// or blanks) themselves.
bool Has(const std::string& log, const std::string& line) { return log.find(line + "\r\n") != std::string::npos; }

TEST(MidiFilterLogTest, HeaderAndPositionsAtDivision96) {
  FilterFixture fx;
  TrackBytes t;
  // Without a time signature a bar is 4 x 96 = 384 ticks. Tick 400 is therefore bar 2, beat 1,
  // tick 16, and the note-off 8 ticks later is at tick 24.
  t.On(400, 0, 60, 90).Off(8, 0, 60).End();
  std::string log = LogOf(fx, fx.Defaults("K745"), Smf(0, 96, {t}));
  // A reverse search limited to position 0 can match at the very start, so this checks how the log
  // begins.
  EXPECT_EQ(log.rfind("Oltrane Midi Filter\r\nSource File: ", 0), 0u);
  EXPECT_TRUE(Has(log, "Filter Information:"));
  EXPECT_TRUE(Has(log, "  Pitch Range = 12 ~ 108"));
  EXPECT_TRUE(Has(log, "  Tempo Range = 40 ~ 240, Resolution = 5"));
  // The CR LF in the string and the one added by Has together require an empty line after this
  // one.
  EXPECT_TRUE(Has(log, "  Max Channel No = 16, Max Polyphony No = -1\r\n"));
  EXPECT_TRUE(Has(log, std::string(77, '-')));
  EXPECT_TRUE(Has(log, "Format = 0, Number of Track = 1, Division = 96\r\n"));
  EXPECT_TRUE(Has(log, "*****Track #0*****"));
  EXPECT_TRUE(Has(log, "    02:01:016  Note On, chan=1, pitch=60(C4), vol=90"));
  EXPECT_TRUE(Has(log, "    02:01:024  Note Off, chan=1, pitch=60(C4)"));
  EXPECT_TRUE(Has(log, "    02:01:024  End Of Track"));
  EXPECT_EQ(log.find("\n\n"), std::string::npos) << "every line ends with CR LF";
}

TEST(MidiFilterLogTest, RemovedAndChangedEventsAreMarked) {
  FilterFixture fx;
  TrackBytes t;
  t.On(0, 15, 60).On(0, 0, 120).Off(10, 15, 60).Off(0, 0, 120).End();
  tagMidiFilterSettings s = fx.Defaults("K745");
  // Channels are counted from 0 in the events and from 1 in the log: channel 15 is shown as 16 and
  // lies past the limit of 8. Pitch 120 on channel 0 stays but is lowered to 108, so it is marked
  // as changed.
  s.ChannelNo = 8;
  std::string log = LogOf(fx, s, Smf(0, 96, {t}));
  EXPECT_TRUE(Has(log, "[D] 01:01:000  Note On, chan=16, pitch=60(C4), vol=100"));
  EXPECT_TRUE(Has(log, "[C] 01:01:000  Note On, chan=1, pitch=108(C8), vol=100"));
  // The note-off goes with its note-on and is still logged at its own time, tick 10.
  EXPECT_TRUE(Has(log, "[D] 01:01:010  Note Off, chan=16, pitch=60(C4)"));
}

TEST(MidiFilterLogTest, DescriptionsOfProgramsControllersKeysAndTexts) {
  FilterFixture fx;
  TrackBytes t;
  std::string longText(200, 'x');
  t.Program(0, 0, 13).Cc(0, 0, 101, 0).Cc(0, 0, 120, 0).Ev(0, {0xFF, 0x59, 0x02, 0xFE, 0x01});
  t.Ev(0, {0xFF, 0x01, 0x05, 'I', 'n', 't', 'r', 'o'});
  // The length 0x81 0x48 is a variable-length number, 1 x 128 + 72 = 200. The text must be
  // appended directly behind it, because the next 200 bytes are read as the marker.
  t.Ev(0, {0xFF, 0x06, 0x81, 0x48});
  t.bytes.insert(t.bytes.end(), longText.begin(), longText.end());
  // The second byte of the time signature is a power of two, so 3, 3 reads as 3/8. The system
  // exclusive line in the log includes the length byte 0x03.
  t.Tempo(0, 500000).Ev(0, {0xFF, 0x58, 0x04, 3, 3, 24, 8}).Ev(0, {0xF0, 0x03, 0x43, 0x10, 0xF7}).End();
  std::string log = LogOf(fx, fx.Defaults("K745"), Smf(0, 96, {t}));
  EXPECT_TRUE(Has(log, "    01:01:000  Program Change, chan=1, prg#=13 (Sylopphone)"));
  EXPECT_TRUE(Has(log, "[D] 01:01:000  Control Change, chan=1, ctrl#=Registered Parameter Number MSB, value=0"));
  EXPECT_TRUE(Has(log, "[D] 01:01:000  Control Change, chan=1, ctrl#=All Sound Off, value=0"));
  EXPECT_TRUE(Has(log, "[D] 01:01:000  Key Signature=Bb Minor"));
  EXPECT_TRUE(Has(log, "[D] 01:01:000  Text=\"Intro\""));
  EXPECT_TRUE(Has(log, "[D] 01:01:000  Marker=\"" + longText + "\""));
  EXPECT_TRUE(Has(log, "    01:01:000  Tempo=500000 (BPM=120)"));
  EXPECT_TRUE(Has(log, "    01:01:000  Time Signature=3/8, MIDI clocks/click=24, 32nds/quarter=8"));
  EXPECT_TRUE(Has(log, "[D] 01:01:000  System Exclusive= 0x03 0x43 0x10 0xF7 "));
}

TEST(MidiFilterLogTest, ATempoOfZeroIsLoggedBeforeItIsClamped) {
  FilterFixture fx;
  TrackBytes t;
  t.Tempo(0, 0).On(0, 0, 60).Off(10, 0, 60).End();
  std::string log = LogOf(fx, fx.Defaults("K745"), Smf(0, 96, {t}));
  // The line shows the value after the clamp: a tempo of 0 takes the upper bound of 240 BPM,
  // 60000000 / 240 = 250000. No BPM could be worked out from 0 itself.
  EXPECT_TRUE(Has(log, "[C] 01:01:000  Tempo=250000 (BPM=240)"));
}

TEST(MidiFilterLogTest, NoLogUnlessAsked) {
  FilterFixture fx;
  TrackBytes t;
  t.On(0, 0, 60).Off(10, 0, 60).End();
  fx.Run(fx.Defaults("K745"), Smf(0, 96, {t}));
  // GenerateLogFile keeps its default here, unlike in LogOf, and nothing may turn up under the
  // log's name.
  EXPECT_TRUE(ReadAll(fx.folder.File("in.log")).empty());
}

// A log path past 259 characters was once cut and the log written over the file the cut path named.
TEST(MidiFilterLogTest, ALogPathThatDoesNotFitIsRefused) {
  FilterFixture fx;
  const std::string folder = fx.folder.Path();
  // The folder, the slash and the filler add up to exactly 259 characters. Adding ".log" later
  // makes 263, so a path cut at 259 would name precisely this file.
  const std::string cut = folder + "/" + std::string(259 - folder.size() - 1, 'a');
  ASSERT_EQ(cut.size(), 259u);
  fx.folder.Write(cut.substr(folder.size() + 1), std::vector<uint8_t>{'k', 'e', 'e', 'p'});
  TrackBytes t;
  t.On(0, 0, 60).Off(10, 0, 60).End();
  tagMidiFilterSettings s = fx.Defaults("K745");
  s.GenerateLogFile = 1;
  std::string midi = fx.folder.Write("in.mid", Smf(0, 96, {t}));
  std::unique_ptr<C_MidiFilter> f(CreateMidiFilterFor(s.chipName, &fx.reporter));
  // Run is given a log path it cannot use and still succeeds; the refusal shows up in WriteLog
  // alone.
  f->SetLogPath((cut + ".log").c_str());
  EXPECT_EQ(f->Run(midi.c_str(), &s), kMelodyOk);
  EXPECT_FALSE(f->WriteLog());
  // The content written before the run must be intact, which a false return value alone would not
  // prove.
  EXPECT_EQ(ReadAll(cut), "keep");
}

TEST(MidiNamesTest, Tables) {
  // The octave is the number / 12 - 1: 0 gives C-1, and 127 gives 10 - 1 = 9 with remainder 7, the
  // G.
  EXPECT_EQ(MidiNoteName(0), "C-1");
  EXPECT_EQ(MidiNoteName(127), "G9");
  EXPECT_STREQ(MidiProgramName(0), "Acoustic Grand Piano");
  EXPECT_STREQ(MidiProgramName(127), "Gunshot");
  EXPECT_STREQ(MidiControllerName(32), "LSB 0");
  EXPECT_STREQ(MidiControllerName(83), "General Purpose Controller 8");
  EXPECT_STREQ(MidiControllerName(127), "Poly Mode On (+ mono off +all notes off)");
  EXPECT_STREQ(MidiKeyName(7), "C#");
  EXPECT_STREQ(MidiKeyName(-7), "Cb");
  // Keys run from -7 flats to 7 sharps. Just outside that range the name is an empty string and
  // not null, so it can be printed directly.
  EXPECT_STREQ(MidiKeyName(8), "");
  EXPECT_STREQ(MidiKeyName(-8), "");
}

}  // namespace
