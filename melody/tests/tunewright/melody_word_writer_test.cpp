// 16-bit melody words: note, note-off, program and user-event words with their gaps, range and dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "melody/tests/support/mido_reference.h"
#include "melody/tests/support/smf_builder.h"
#include "melody/tunewright/melody_word_writer.h"

using namespace melody_test;

namespace {

// Stands in for the project's note range. -1 means that no note has been stored yet, and tests
// read low and high back after a conversion.
struct Range : I_MelodyNoteRange {
  int middleC = 2, low = -1, high = -1;
  int GetMiddleCOctave() override { return middleC; }
  int GetMinNote() override { return low; }
  void SetMinNote(int n) override { low = n; }
  int GetMaxNote() override { return high; }
  void SetMaxNote(int n) override { high = n; }
};

// Records instruments and user events in the order in which the writer reports them.
struct Stats : I_MelodyWordStats {
  std::vector<int> instruments;
  std::vector<std::pair<int, int>> events;
  void AddInstrument(int id) override { instruments.push_back(id); }
  void AddUserEvent(int m, int l) override { events.emplace_back(m, l); }
};

// 500000 us per quarter at division 100 and clock 3276800: one unit of 16384 cycles per tick.
constexpr uint32_t kClock = 3276800;

// Loads a single-track file from memory and converts it with kClock, so tests at division 100 can
// read ticks as units. The dropped flag is fetched after Convert, which determines it.
std::vector<uint16_t> Words(const std::vector<uint8_t>& midi, Range& range, Stats& stats, bool* dropped = nullptr) {
  C_MidiFile file;
  EXPECT_TRUE(file.LoadFromBuffer(midi.data(), midi.size()));
  C_MelodyWordWriter w(&file, kClock, &range, &stats);
  auto words = w.Convert();
  if (dropped) *dropped = w.Dropped();
  return words;
}

TEST(MelodyWordWriterTest, NotesOfMiddleCOctaveTwoAndTheRangeWarning) {
  Range range;
  Stats stats;
  TrackBytes t;
  // A note-on word has bit 7 set, the octave in the next three bits and the tone in the low four.
  // 60 = 5 * 12 + 0 gives 0xD0 and 95 = 7 * 12 + 11 gives 0xFB. 96 would need octave 8, so it is
  // dropped and its one tick joins the note-off before it as 0x0101.
  t.On(0, 0, 60).Off(1, 0, 60).On(0, 0, 95).Off(1, 0, 95).On(0, 0, 96).Off(1, 0, 96).End();
  bool dropped = false;
  auto words = Words(Smf(0, 100, {t}), range, stats, &dropped);
  const std::vector<uint16_t> expected = {0x00D0, 0x0001, 0x0100, 0x00FB, 0x0001, 0x0101, 0x0300};
  EXPECT_EQ(words, expected);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(range.low, 60);
  // The dropped 96 does not widen the range.
  EXPECT_EQ(range.high, 95);
}

TEST(MelodyWordWriterTest, MiddleCOctaveOneDropsPitchesBelowTwelve) {
  Range range;
  range.middleC = 1;
  Stats stats;
  TrackBytes t;
  // Here pitches lie one octave lower in the words: 12 becomes octave 0, tone 0, or 0x80, and 11
  // would fall below it. The dropped note leaves its one tick as a pause.
  t.On(0, 0, 11).Off(1, 0, 11).On(0, 0, 12).Off(1, 0, 12).End();
  bool dropped = false;
  auto words = Words(Smf(0, 100, {t}), range, stats, &dropped);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(words, (std::vector<uint16_t>{0x0001, 0x0080, 0x0001, 0x0100, 0x0300}));
}

TEST(MelodyWordWriterTest, NoteOffGapBitsThenNops) {
  Range range;
  Stats stats;
  TrackBytes t;
  // The channel sits in bit 8 of a note-on, 0x01D0, but in bit 6 of a note-off, 0x0140, whose low
  // six bits are the gap.
  t.On(0, 0, 60).Off(0, 0, 60).On(100, 1, 60).Off(0, 1, 60).End();
  auto words = Words(Smf(0, 100, {t}), range, stats);
  // After the note-off 100 units pass: 63 in the word, 37 as one NOP.
  const std::vector<uint16_t> expected = {0x00D0, 0x013F, 0x0025, 0x01D0, 0x0140, 0x0300};
  EXPECT_EQ(words, expected);
}

TEST(MelodyWordWriterTest, ProgramChangeAndUserEvent) {
  Range range;
  Stats stats;
  TrackBytes t;
  // Program 20 is 0x14 and keeps its low four bits as patch 4; bit 6 marks channel 1, giving
  // 0x0244. The 15 ticks before the note fit into the low four bits of the event's first word,
  // 0x031F.
  t.Program(0, 1, 20).Cc(0, 0, 99, 4).Cc(0, 0, 98, 9).On(15, 0, 60).Off(1, 0, 60).End();
  auto words = Words(Smf(0, 100, {t}), range, stats);
  const std::vector<uint16_t> expected = {0x0244, 0x031F, 0x0311, 0x0309, 0x00D0, 0x0001, 0x0100, 0x0300};
  EXPECT_EQ(words, expected);
  // The statistics get the patch as written, 4, and not the program number 20.
  EXPECT_EQ(stats.instruments, std::vector<int>{4});
  EXPECT_EQ(stats.events, (std::vector<std::pair<int, int>>{{4, 9}}));
}

TEST(MelodyWordWriterTest, OperandTable) {
  // With high digit h and low digit l, m = (h + l)(h + l + 1) / 2 + h. For 4 this is h = 1, l = 1:
  // 3 + 1. For 35 it is h = 7, l = 0: 28 + 7.
  const std::vector<std::pair<int, int>> cases = {{0, 0x00}, {1, 0x01}, {2, 0x10}, {3, 0x02}, {4, 0x11},
                                                  {5, 0x20}, {6, 0x03}, {35, 0x70}};
  for (auto [m, byte] : cases) EXPECT_EQ(C_MelodyWordWriter::OperandByte(m), byte) << m;
}

TEST(MelodyWordWriterTest, ASecondNoteOnTheSameChannelIsSkippedWithItsNoteOff) {
  Range range;
  Stats stats;
  TrackBytes t;
  // Each channel sounds one note at a time. 64 comes while 60 sounds, so its on and off add
  // nothing but time, and the two single ticks merge into one pause of 2.
  t.On(0, 0, 60).On(0, 0, 64).Off(1, 0, 64).Off(1, 0, 60).End();
  auto words = Words(Smf(0, 100, {t}), range, stats);
  const std::vector<uint16_t> expected = {0x00D0, 0x0002, 0x0100, 0x0300};
  EXPECT_EQ(words, expected);
}

TEST(MelodyWordWriterTest, NotesOnOtherChannelsGiveOnlyPauses) {
  Range range;
  Stats stats;
  TrackBytes t;
  // The ticks add up across the ignored notes: 300 + 1 + 1 = 302 = 127 + 127 + 48, and 48 is 0x30.
  t.On(300, 2, 60).Off(1, 2, 60).On(0, 15, 62).Off(1, 15, 62).End();
  auto words = Words(Smf(0, 100, {t}), range, stats);
  const std::vector<uint16_t> expected = {0x007F, 0x007F, 0x0030, 0x0300};
  EXPECT_EQ(words, expected);
  EXPECT_EQ(range.low, -1);
}

TEST(MelodyWordWriterTest, TheStoredRangeOnlyGrows) {
  Range range;
  range.low = 10;
  range.high = 100;
  Stats stats;
  TrackBytes t;
  t.On(0, 0, 60).Off(1, 0, 60).End();
  Words(Smf(0, 100, {t}), range, stats);
  EXPECT_EQ(range.low, 10);
  EXPECT_EQ(range.high, 100);
}

// The note events a player of the words meets, at seconds from the start (units of 16384 cycles).
std::vector<NoteTime> PlayWords(const std::vector<uint16_t>& words, uint32_t clock) {
  std::vector<NoteTime> out;
  uint64_t units = 0;
  // Note-off words carry no pitch, so the last one started on each channel is remembered.
  uint8_t sounding[2] = {0, 0};
  auto at = [&] { return static_cast<double>(units) * C_MelodyWordWriter::kCyclesPerUnit / clock; };
  for (size_t i = 0; i < words.size(); ++i) {
    const uint16_t w = words[i];
    // Bit 7 is tested first because a channel 0 note-on and a pause both have a zero high byte.
    if (w & 0x80) {
      const int ch = (w >> 8) & 1;
      sounding[ch] = static_cast<uint8_t>(w & 0x7F);
      out.push_back({true, ch, sounding[ch], at()});
    } else if ((w >> 8) == 0) {
      units += w & 0x7F;
    } else if ((w >> 8) == 1) {
      const int ch = (w >> 6) & 1;
      // The event is stamped before its own gap is added, as the gap follows the note-off.
      out.push_back({false, ch, sounding[ch], at()});
      units += w & 0x3F;
    } else if ((w >> 8) == 2) {
      units += (w >> 4) & 3;
    } else if (((w >> 4) & 7) == 1) {
      units += w & 0x0F;
      // The two operand words are skipped; one such as 0x0311 would otherwise be taken for the
      // start of another event.
      i += 2;
    }
  }
  return out;
}

TEST(MelodyWordWriterTest, TimesAcrossTempoChangesAreMidosTimes) {
  if (MidoPython().empty()) GTEST_SKIP() << "python3-mido is not installed";
  TempFolder folder;
  ASSERT_TRUE(RunMido({"make", folder.Path()}));
  const std::string path = folder.File("tempo_changes.mid");
  const std::vector<NoteTime> expected = MidoNoteTimes(path);
  // Fixes the number of events, so an empty answer from mido cannot pass as a match.
  ASSERT_EQ(expected.size(), 20u);
  C_MidiFile file(path.c_str());
  ASSERT_TRUE(file.LoadFile());
  // The tracks are merged into one before the writer sees the file; the Words helper needs no such
  // step for its format 0 data.
  ASSERT_TRUE(file.ConvertFormat(0));
  Range range;
  Stats stats;
  C_MelodyWordWriter writer(&file, kClock, &range, &stats);
  const std::vector<NoteTime> played = PlayWords(writer.Convert(), kClock);
  ASSERT_EQ(played.size(), expected.size());
  // The words count whole units of 5 ms; what is left over waits for the next gap and is never lost.
  const double unit = static_cast<double>(C_MelodyWordWriter::kCyclesPerUnit) / kClock;
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(played[i].on, expected[i].on) << i;
    // The allowed span runs from one unit before the expected time up to that time, with 2 us for
    // rounding. An event may be early by the part of a unit still waiting, but not late.
    EXPECT_NEAR(played[i].seconds, expected[i].seconds - unit / 2, unit / 2 + 2e-6) << "event " << i;
  }
}

TEST(MelodyWordWriterTest, AGapTooLongForTheRomEndsWithoutWords) {
  // A valid file whose one gap lasts about 159 days at 4.9 s a quarter note.
  TrackBytes t;
  t.Tempo(0, 0x4B0020).On(0, 0, 60).Off(0x0FFFFFFF, 0, 60).End();
  C_MidiFile file;
  auto midi = Smf(0, 96, {t});
  ASSERT_TRUE(file.LoadFromBuffer(midi.data(), midi.size()));
  Range range;
  Stats stats;
  // The last argument limits the number of words. The gap is about 2.7 billion units, or over 21
  // million pauses of 127, against 4096.
  C_MelodyWordWriter writer(&file, kClock, &range, &stats, 4096);
  EXPECT_TRUE(writer.Convert().empty());
  EXPECT_TRUE(writer.TooLong());
  EXPECT_EQ(range.low, -1) << "a melody that is not written widens no range";
  // A melody that fits to the last word is written whole.
  TrackBytes s;
  // 381 ticks are three full pauses of 127. With note-on, note-off and the end word that makes
  // six, so a limit of 6 fits and 5 does not.
  s.On(0, 0, 60).Off(127 * 3, 0, 60).End();
  auto fits = Smf(0, 100, {s});
  C_MidiFile small;
  ASSERT_TRUE(small.LoadFromBuffer(fits.data(), fits.size()));
  C_MelodyWordWriter exact(&small, kClock, &range, &stats, 6);
  EXPECT_EQ(exact.Convert(), (std::vector<uint16_t>{0x00D0, 127, 127, 127, 0x0100, 0x0300}));
  EXPECT_FALSE(exact.TooLong());
  C_MelodyWordWriter shorter(&small, kClock, &range, &stats, 5);
  EXPECT_TRUE(shorter.Convert().empty());
}

TEST(MelodyWordDumpTest, DescribesEveryWordKind) {
  // Words are stored low byte first: D0 00 is 0x00D0. In 0x0264, bit 6 gives channel 1, bits 4 and
  // 5 the gap 2, and the low four bits patch 4.
  const std::vector<uint8_t> bytes = {0xD0, 0x00, 0x25, 0x00, 0x3F, 0x01, 0x64, 0x02, 0x1F, 0x03, 0x11,
                                      0x03, 0x09, 0x03, 0x20, 0x03, 0x00, 0x03, 0x05, 0x03, 0x00, 0x03};
  EXPECT_EQ(DescribeMelodyWords(bytes.data(), bytes.size()),
            "00D0\tNOTE ON C6 (ch=0, octave=5, tone=0)\n"
            "0025\tNOP (deltaT=37)\n"
            "013F\tNOTE_OFF (ch=0, deltaT=63)\n"
            "0264\tPROG_CHANGE (ch=1, deltaT=2, patch=4)\n"
            "031F 0311 0309\tUser Event (deltaT=15, HiOp=1, LoOp=1, index=9)\n"
            "0320 0300 0305\tLumetra Event (deltaT=0, HiOp=0, LoOp=0, index=5)\n"
            "0300\tEND\n");
}

TEST(MelodyWordDumpTest, CutAndOddDataIsNotReadPast) {
  // Two words of a three-word event and one odd byte: nothing is printed for an event whose last
  // word is missing.
  const std::vector<uint8_t> cut = {0x1F, 0x03, 0x11, 0x03, 0xFF};
  EXPECT_EQ(DescribeMelodyWords(cut.data(), cut.size()), "");
  // Tone 15 has no note name and prints as '?'. The printed octave is one above the stored one, so
  // octave 0 gives 1.
  const std::vector<uint8_t> tone = {0x8F, 0x01};
  EXPECT_EQ(DescribeMelodyWords(tone.data(), tone.size()), "018F\tNOTE ON ?1 (ch=1, octave=0, tone=15)\n");
}

}  // namespace
