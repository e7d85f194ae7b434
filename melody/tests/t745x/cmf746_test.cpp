// KCM2 binaries: header and paired deltas, durations, drum controls, controller records, variants, clips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "melody/t745x/cmf746.h"
#include "melody/tests/support/writer_fixture.h"

using namespace melody_test;

namespace {

// Reader's view of one delta at the front of the bytes: pairs (low, code) then a last byte.
uint64_t DecodeDelta(const MelodyBytes& b, size_t* used) {
  uint64_t units = 0;
  size_t i = 0;
  // A code byte has bit 7 and its low three bits set (0x87, 0x8F up to 0xFF). The record codes
  // that follow a delta, such as 0x83 or 0xF8, fail this test, so the loop stops at the last byte
  // and does not run into the record.
  while (i + 1 < b.size() && (b[i + 1] & 0x87) == 0x87) {
    // The code steps by 8 for each further 256 units and starts at one: 0x87 adds 256, 0xFF adds
    // 4096. With a low byte of 0xFF a pair carries at most 4351 units.
    units += static_cast<uint64_t>(((b[i + 1] - 0x87) / 8) + 1) * 256 + b[i];
    i += 2;
  }
  units += b[i];
  *used = i + 1;
  // The caller finds the next record at index used, just past the last byte.
  return units;
}

TEST(Cmf746Test, K7469HeaderAndDeltas) {
  TrackBytes t;
  // The first argument is a delta. One tick is 500000 / 480 x 6310100 / 8192000000 = 0.802 units,
  // so 480 ticks give 385 units (0x81 0x87 0x00 = 129 + 256 + 0) and 4800 ticks give 3851 (0x0B
  // 0xF7 0x00 = 11 + 15 x 256 + 0).
  t.Program(0, 0, 1).Program(480, 0, 2).Program(4800, 0, 3).End();
  auto s = WriterSettings("K7469", 0);
  WriterRun run = RunWriter<C_CMF7469>(Smf(0, 480, {t}), s);
  // Unary plus gives gtest a temporary value instead of a reference to the member itself.
  EXPECT_EQ(+s.SystemClock, 6310100);  // the variant's clock stays in the caller's record
  const MelodyBytes expected = {'K',  'C',  'M', '2', 0x00, 0x18, 0x00, 0x83, 1,    0x81, 0x87, 0x00,
                                0x83, 2,    0x0B, 0xF7, 0x00, 0x83, 3,    0x00, 0xF8};
  EXPECT_EQ(run.binary, expected);
}

TEST(Cmf746Test, GapOfExactly5000Units) {
  TrackBytes t;
  t.Program(0, 0, 1).Program(5000, 0, 2).End();
  auto s = WriterSettings("K745D", 8192000);  // one unit per tick at division 500
  MelodyBytes body = Body(RunWriter<C_CMF746>(Smf(0, 500, {t}), s));
  // The first three bytes are the zero delta and the program record. Then 0xFF 0xFF is a full pair
  // of 4351 units, 0x89 0x8F adds 137 + 512 = 649, and the last byte adds 0, which makes 5000.
  EXPECT_EQ(MelodyBytes(body.begin() + 3, body.begin() + 8), (MelodyBytes{0xFF, 0xFF, 0x89, 0x8F, 0x00}));
}

TEST(Cmf746Test, VeryLongGapsAreWrittenWhole) {
  TrackBytes t;
  t.Program(0, 0, 1).Program(30000000, 0, 2).End();
  auto s = WriterSettings("K745D", 8192000);
  MelodyBytes body = Body(RunWriter<C_CMF746>(Smf(0, 500, {t}), s));
  MelodyBytes delta(body.begin() + 3, body.end());
  size_t used = 0;
  EXPECT_EQ(DecodeDelta(delta, &used), 30000000u);
  // At 4351 units a pair, 30000000 units need at least 6895 pairs and a last byte, 13791 bytes in
  // all, so the gap cannot have been cut at 10224 bytes.
  EXPECT_GT(used, 10224u);
  // The second program record must start right behind the delta; a wrong length would leave
  // another byte here.
  EXPECT_EQ(delta[used], 0x83);
}

TEST(Cmf746Test, AGapAcrossATempoChangePassesEachStretchAtItsOwnTempo) {
  // One unit per tick until the change to 1000000 us (two units per tick): 300 + 2 x 300 units.
  TrackBytes t;
  // Using one tempo for the whole 600 ticks would give 600 or 1200 units, so 900 shows that the
  // gap is split at the tempo change even though the change writes no record of its own.
  t.Tempo(0, 500000).Program(0, 0, 1).Tempo(300, 1000000).Program(300, 0, 2).End();
  auto s = WriterSettings("K745D", 8192000);
  MelodyBytes body = Body(RunWriter<C_CMF746>(Smf(0, 500, {t}), s));
  MelodyBytes delta(body.begin() + 3, body.end());
  size_t used = 0;
  EXPECT_EQ(DecodeDelta(delta, &used), 900u);
  EXPECT_EQ(delta[used], 0x83);
}

TEST(Cmf746Test, NoteDurationAndDrumControls) {
  TrackBytes t;
  t.On(0, 0, 60, 100).Off(120, 0, 60).On(0, 9, 94, 100).Off(10, 9, 94).On(0, 9, 91, 100).Off(5, 9, 91).End();
  auto s = WriterSettings("K7469", 0);
  MelodyBytes body = Body(RunWriter<C_CMF7469>(Smf(0, 480, {t}), s));
  // A 64th is 480 / 16 = 30 ticks, hence 120 / 30 = 4. The note-off of pitch 60 writes no record;
  // its 120 ticks become the delta of the next one, 96.3 units cut to 0x60. The drum controls do
  // write their note-offs, with a last byte of zero, after 10 ticks (8 units) and 5 ticks (4
  // units).
  const MelodyBytes expected = {0x00, 0x03, 0xCC, 4,    // note of 120 ticks at division 480: 4 64ths
                                0x60, 0x4D, 0xE0, 100,  // drum control 94: velocity as duration
                                0x08, 0x4D, 0xE0, 0x00,  // its note-off
                                0x00, 0x4D, 0xB0, 200,   // drum control 91: twice the velocity
                                0x04, 0x4D, 0xB0, 0x00, 0x00, 0xF8};
  EXPECT_EQ(body, expected);
}

TEST(Cmf746Test, PitchBendBackToCentreIsFiveBytes) {
  TrackBytes t;
  t.Ev(0, {0xE2, 0x00, 0x50}).Ev(0, {0xE2, 0x00, 0x40}).End();
  auto s = WriterSettings("K745D", 6310100);
  // The first bend is a single record with value 0x20. The bend to 0x2000 becomes two records,
  // 0x01 and then 0x00, which with the zero delta between them make the five bytes.
  const MelodyBytes expected = {0x00, 0x91, 0x20, 0x00, 0x91, 0x01, 0x00, 0x91, 0x00, 0x00, 0xF8};
  EXPECT_EQ(Body(RunWriter<C_CMF746>(Smf(0, 96, {t}), s)), expected);
}

TEST(Cmf746Test, ControllerRecords) {
  TrackBytes t;
  t.Cc(0, 1, 7, 90).Program(0, 1, 4).Cc(0, 1, 120, 0).Cc(0, 1, 123, 0).Cc(0, 1, 10, 64);
  t.Cc(0, 1, 99, 0x05).Cc(0, 1, 98, 6).Cc(0, 1, 121, 0).Cc(0, 1, 1, 30).Cc(0, 1, 64, 127).End();
  auto s = WriterSettings("K745D", 6310100);
  // Controller 99 alone writes nothing; 98 completes the pair and both values go out in one
  // record, 0x8C 0x04 0x05 6. Controllers 120, 123 and 121 have no value byte, while 10 carries
  // its value after the 0x03.
  const MelodyBytes expected = {0x00, 0x8A, 90,   0x00, 0x8B, 4,    0x00, 0x8C, 0x01, 0x00, 0x8C, 0x02,
                                0x00, 0x8C, 0x03, 64,   0x00, 0x8C, 0x04, 0x05, 6,    0x00, 0x8C, 0x09,
                                0x00, 0x8D, 30,   0x00, 0x8E, 127,  0x00, 0xF8};
  EXPECT_EQ(Body(RunWriter<C_CMF746>(Smf(0, 96, {t}), s)), expected);
}

TEST(Cmf746Test, MasterVolumeReadFromAFileIsWritten) {
  TrackBytes t;
  t.Ev(0, {0xF0, 0x07, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x50, 0xF7}).End();
  auto s = WriterSettings("K745D", 6310100);
  // ((0x00 x 256 + 0x50 + 1) >> 9) - 1 = -1: the low 8 bits.
  const MelodyBytes expected = {0x00, 0xFC, 0x00, 0xFF, 0x00, 0xF8};
  EXPECT_EQ(Body(RunWriter<C_CMF746>(Smf(0, 96, {t}), s)), expected);
  TrackBytes loud;
  loud.Ev(0, {0xF0, 0x07, 0x7F, 0x7F, 0x04, 0x01, 0x7F, 0x7F, 0xF7}).End();
  // Index 3 is the volume byte, after the delta, 0xFC and 0x00. Here (0x7F x 256 + 0x7F + 1) >> 9
  // is 63, less one gives 62 = 0x3E.
  EXPECT_EQ(Body(RunWriter<C_CMF746>(Smf(0, 96, {loud}), s))[3], 0x3E);
}

TEST(Cmf746Test, VariantsWithoutNrpnPassItsTicksOn) {
  TrackBytes t;
  t.Program(0, 0, 1).Cc(100, 0, 99, 1).Cc(0, 0, 98, 2).Program(100, 0, 2).End();
  for (const char* chip : {"K74681", "K74603"}) {
    auto s = WriterSettings(chip, 0);
    // The fifth character tells the two apart: '8' in K74681, '0' in K74603. The writer is a
    // template argument, so the choice has to be made here and not by the chip name.
    MelodyBytes body = chip[4] == '8' ? Body(RunWriter<C_CMF74681>(Smf(0, 480, {t}), s))
                                      : Body(RunWriter<C_CMF74603>(Smf(0, 480, {t}), s));
    EXPECT_EQ(+s.SystemClock, 10240000);
    // 200 ticks: 500000 / 480 x 10240000 / 8192000000 x factor units per tick.
    double factor = chip[4] == '8' ? 0.5 : 0.25;
    // This gives 130 units for K74681 and 65 for K74603, both small enough for a single delta
    // byte. If the 100 ticks in front of the unwritten controllers were lost, half of that would
    // come out.
    int units = static_cast<int>(200 * 500000.0 / 480 * 10240000 / 8192000000.0 * factor);
    const MelodyBytes expected = {0x00, 0x83, 1, static_cast<uint8_t>(units), 0x83, 2, 0x00, 0xF8};
    EXPECT_EQ(body, expected) << chip;
  }
}

// GetEntry does not check its index, so the reader has to compare it with GetCount first. The
// third entry has an empty name to stand for a clip that cannot be written.
class ThreeClips : public I_MelodyAudioStream {
 public:
  int GetCount() override { return 3; }
  const tagAudioStreamEntry* GetEntry(int index) override { return &entries[index]; }
  tagAudioStreamEntry entries[3] = {{"a.wav", 1, 0}, {"b.wav", 1, 0}, {"", 1, 0}};
};

TEST(Cmf746Test, AudioClipRecordsOfTheK746Stream) {
  TrackBytes t;
  // Notes 96 to 99 address entries 0 to 3, so 97 is clip 1, 98 the unnamed entry and 99 lies past
  // the list. The 10 ticks before the ignored notes are still written, as the 0x08 in front of
  // 0xF8.
  t.On(0, 9, 97, 127).Off(10, 9, 97).On(0, 9, 96, 7).On(0, 9, 98, 127).On(0, 9, 99, 127).End();
  auto s = WriterSettings("K746", 0);
  ThreeClips stream;
  MelodyBytes body = Body(RunWriter<C_CBN7469>(Smf(0, 480, {t}), s, &stream));
  // Clip 1 at level 15; velocity 7, an unnamed entry and an index past the list write nothing.
  const MelodyBytes expected = {0x00, 0xCC, 0x07, 0x01, 0xF0, 0x00, 0x00, 0x08, 0xF8};
  EXPECT_EQ(body, expected);
}

}  // namespace
