// 16-bit melody words: note, note-off, program and user-event words with their gaps, range and dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "melody/tests/support/smf_builder.h"
#include "melody/tunewright/melody_word_writer.h"

using namespace melody_test;

namespace {

struct Range : I_MelodyNoteRange {
  int middleC = 2, low = -1, high = -1;
  int GetMiddleCOctave() override { return middleC; }
  int GetMinNote() override { return low; }
  void SetMinNote(int n) override { low = n; }
  int GetMaxNote() override { return high; }
  void SetMaxNote(int n) override { high = n; }
};

struct Stats : I_MelodyWordStats {
  std::vector<int> instruments;
  std::vector<std::pair<int, int>> events;
  void AddInstrument(int id) override { instruments.push_back(id); }
  void AddUserEvent(int m, int l) override { events.emplace_back(m, l); }
};

// 500000 us per quarter at division 100 and clock 3276800: one unit of 16384 cycles per tick.
constexpr uint32_t kClock = 3276800;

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
  t.On(0, 0, 60).Off(1, 0, 60).On(0, 0, 95).Off(1, 0, 95).On(0, 0, 96).Off(1, 0, 96).End();
  bool dropped = false;
  auto words = Words(Smf(0, 100, {t}), range, stats, &dropped);
  const std::vector<uint16_t> expected = {0x00D0, 0x0001, 0x0100, 0x00FB, 0x0001, 0x0101, 0x0300};
  EXPECT_EQ(words, expected);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(range.low, 60);
  EXPECT_EQ(range.high, 95);
}

TEST(MelodyWordWriterTest, MiddleCOctaveOneDropsPitchesBelowTwelve) {
  Range range;
  range.middleC = 1;
  Stats stats;
  TrackBytes t;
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
  t.Program(0, 1, 20).Cc(0, 0, 99, 4).Cc(0, 0, 98, 9).On(15, 0, 60).Off(1, 0, 60).End();
  auto words = Words(Smf(0, 100, {t}), range, stats);
  const std::vector<uint16_t> expected = {0x0244, 0x031F, 0x0311, 0x0309, 0x00D0, 0x0001, 0x0100, 0x0300};
  EXPECT_EQ(words, expected);
  EXPECT_EQ(stats.instruments, std::vector<int>{4});
  EXPECT_EQ(stats.events, (std::vector<std::pair<int, int>>{{4, 9}}));
}

TEST(MelodyWordWriterTest, OperandTable) {
  const std::vector<std::pair<int, int>> cases = {{0, 0x00}, {1, 0x01}, {2, 0x10}, {3, 0x02}, {4, 0x11},
                                                  {5, 0x20}, {6, 0x03}, {35, 0x70}};
  for (auto [m, byte] : cases) EXPECT_EQ(C_MelodyWordWriter::OperandByte(m), byte) << m;
}

TEST(MelodyWordWriterTest, ASecondNoteOnTheSameChannelIsSkippedWithItsNoteOff) {
  Range range;
  Stats stats;
  TrackBytes t;
  t.On(0, 0, 60).On(0, 0, 64).Off(1, 0, 64).Off(1, 0, 60).End();
  auto words = Words(Smf(0, 100, {t}), range, stats);
  const std::vector<uint16_t> expected = {0x00D0, 0x0002, 0x0100, 0x0300};
  EXPECT_EQ(words, expected);
}

TEST(MelodyWordWriterTest, NotesOnOtherChannelsGiveOnlyPauses) {
  Range range;
  Stats stats;
  TrackBytes t;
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

TEST(MelodyWordDumpTest, DescribesEveryWordKind) {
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
  const std::vector<uint8_t> cut = {0x1F, 0x03, 0x11, 0x03, 0xFF};
  EXPECT_EQ(DescribeMelodyWords(cut.data(), cut.size()), "");
  const std::vector<uint8_t> tone = {0x8F, 0x01};
  EXPECT_EQ(DescribeMelodyWords(tone.data(), tone.size()), "018F\tNOTE ON ?1 (ch=1, octave=0, tone=15)\n");
}

}  // namespace
