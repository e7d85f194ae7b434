// KCMF and KCM1 binaries: headers, deltas and carries, durations, records, side files, dispatch.
#include <gtest/gtest.h>

#include "melody/t745x/cmf745.h"
#include "melody/tests/support/writer_fixture.h"

using namespace melody_test;

namespace {

// Encodes small tunes with the melody writers and compares the result byte by byte, then checks
// which writer class a chip name selects. RunWriter loads the built file and returns the binary
// with its two side lists; Body drops the 6-byte header so that a test can look at the records
// alone. In the plain KCMF case the note record carries its duration and the note-off has no
// record, while the KCM1 cases write note-offs as records of their own.
TEST(Cmf745Test, KcmfHeaderDeltasDurationsAndEnd) {
  TrackBytes t;
  t.On(0, 0, 60).Off(480, 0, 60).On(0, 0, 62).Off(480, 0, 62).End();
  auto s = WriterSettings("K745", 6310100);
  WriterRun run = RunWriter<C_CMF745>(Smf(0, 480, {t}), s);
  const MelodyBytes expected = {'K', 'C', 'M', 'F', 0x00, 0x06, 0x00, 0x03, 0xCC, 0x10,
                                0x60, 0x03, 0xEC, 0x10, 0x60, 0xB8};
  EXPECT_EQ(run.binary, expected);
}

TEST(Cmf745Test, KcmfTempoPitchBendVolumeProgramSustain) {
  TrackBytes t;
  t.Tempo(0, 500000).Ev(0, {0xE1, 0x00, 0x40}).Cc(0, 1, 7, 90).Program(0, 1, 5).Cc(0, 1, 64, 127).End();
  auto s = WriterSettings("K745", 6310100);
  // The control bytes are 0x80 + 8 * channel + a kind. For channel 1 this gives 0x89 for bend,
  // 0x8A for volume, 0x8B for program and 0x8E for sustain.
  const MelodyBytes expected = {0x00, 0xBC, 126, 0x00, 0x89, 0x00, 0x00, 0x8A, 90,
                                0x00, 0x8B, 5,   0x00, 0x8E, 127,  0x00, 0xB8};
  EXPECT_EQ(Body(RunWriter<C_CMF745>(Smf(0, 96, {t}), s)), expected);
}

TEST(Cmf745Test, BendBytes) {
  auto bend = [](uint8_t lsb, uint8_t msb) {
    C_MidiEvent e;
    const uint8_t d[3] = {0xE0, lsb, msb};
    e.SetData(d, 3);
    return MelodyBendByte(e);
  };
  // The centre, 0x40 in the high byte, gives 0. The other values fit a sign bit with the distance
  // from the centre in steps of 64: 0x3F is 128 below, hence 0x80 + 2, and the lowest bend is 128
  // steps away but is held at 127, hence 0xFF.
  EXPECT_EQ(bend(0x00, 0x40), 0x00);
  EXPECT_EQ(bend(0x00, 0x00), 0xFF);
  EXPECT_EQ(bend(0x7F, 0x7F), 0x7F);
  EXPECT_EQ(bend(0x00, 0x3F), 0x82);
}

TEST(Cmf745Test, DurationsInSixtyFourthsWithoutWrapping) {
  auto duration = [](uint32_t ticks) {
    TrackBytes t;
    t.On(0, 0, 60).Off(ticks, 0, 60).End();
    auto s = WriterSettings("K745", 6310100);
    // Index 3 is the duration, after the delta and the two note bytes. At division 96 a quarter
    // note has 16 sixty-fourths of 6 ticks each, so 96 ticks give 16, and a single tick is raised
    // to 1 instead of becoming 0.
    return Body(RunWriter<C_CMF745>(Smf(0, 96, {t}), s)).at(3);
  };
  EXPECT_EQ(duration(96), 16);
  EXPECT_EQ(duration(1), 1);
  EXPECT_EQ(duration(6 * 255), 255);
  // 256 64ths and more keep the longest duration instead of wrapping to 0 -> 1.
  EXPECT_EQ(duration(6 * 256), 255);
  EXPECT_EQ(duration(6 * 400), 255);
}

TEST(Cmf745Test, NrpnPairRecordAndItsSideFilePosition) {
  TrackBytes t;
  t.Cc(0, 2, 99, 1).Cc(0, 2, 98, 5).Cc(0, 2, 99, 2).Cc(0, 2, 98, 3).End();
  auto s = WriterSettings("K745", 6310100);
  WriterRun run = RunWriter<C_CMF745>(Smf(0, 96, {t}), s);
  const MelodyBytes expected = {0x00, 0x50, 0x01, 0x05, 0x00, 0x50, 0x02, 0x03, 0x00, 0xB8};
  EXPECT_EQ(Body(run), expected);
  // Positions count from the start of the binary, header included, and point just past the record:
  // 6 + 4 = 10 for the first pair and 6 + 8 = 14 for the second. The value of controller 99
  // selects the list, 1 for side128 and 2 for side129.
  EXPECT_EQ(run.side128, std::vector<uint32_t>{10});
  EXPECT_EQ(run.side129, std::vector<uint32_t>{14});
}

TEST(Cmf745Test, NrpnWithoutPartnerIsLeftOutAndItsTicksPassOn) {
  TrackBytes t;
  // The two halves are on different channels, so they do not form a pair.
  t.Cc(0, 2, 99, 1).Cc(0, 3, 98, 5).On(0, 0, 60).End();
  auto s = WriterSettings("K745", 6310100);
  MelodyBytes body = Body(RunWriter<C_CMF745>(Smf(0, 96, {t}), s));
  ASSERT_GE(body.size(), 2u);
  EXPECT_EQ(body[1], 0x03);  // the note is the first record
}

TEST(Cmf722Test, Kcm1HeaderAndTwoByteDelta) {
  TrackBytes t;
  t.On(0, 0, 60).Off(480, 0, 60).End();
  auto s = WriterSettings("K722D", 8000000, 8);
  WriterRun run = RunWriter<C_CMF722>(Smf(0, 480, {t}), s);
  // Half a second at 8000000 / 8192 units per second is 488 units, or 0x1E8. The low eight bits
  // come first as 0xE8, then the high six bits with 0xC0 added, giving 0xC1.
  const MelodyBytes expected = {'K', 'C', 'M', '1', 0x00, 0x1E, 0x00, 0x03, 0xCC, 0xE8, 0xC1, 0x85, 0x00, 0xB8};
  EXPECT_EQ(run.binary, expected);
}

TEST(Cmf722Test, EightChannelsWriteTheChannelModuloEight) {
  TrackBytes t;
  t.On(0, 10, 60).Cc(0, 10, 7, 80).Program(0, 10, 3).End();
  auto s = WriterSettings("K722D", 8000000, 8);
  // Channel 10 becomes 2. The first note byte is 2 * 8 + 60 / 16 = 0x13, and the volume byte is
  // 0x80 + 2 * 8 + 2 = 0x92.
  const MelodyBytes expected = {0x00, 0x13, 0xCC, 0x00, 0x92, 80, 0x00, 0x93, 3, 0x00, 0xB8};
  EXPECT_EQ(Body(RunWriter<C_CMF722>(Smf(0, 96, {t}), s)), expected);
}

TEST(Cmf722Test, TempoChangesTheTimeBaseWithoutARecord) {
  // 500000 us at division 500 and 8192000 Hz is one unit per tick; 1000000 us is two.
  TrackBytes t;
  t.On(0, 0, 60).Tempo(0, 1000000).Off(100, 0, 60).End();
  auto s = WriterSettings("K722D", 8192000, 8);
  const MelodyBytes expected = {0x00, 0x03, 0xCC, 200, 0x85, 0x00, 0xB8};
  EXPECT_EQ(Body(RunWriter<C_CMF722>(Smf(0, 500, {t}), s)), expected);
}

TEST(Cmf722Test, AGapAcrossATempoChangePassesEachStretchAtItsOwnTempo) {
  // 50 ticks at one unit each, the change to two units per tick, then 50 ticks more: 150 units.
  TrackBytes t;
  t.On(0, 0, 60).Off(100, 0, 60).Tempo(50, 1000000).On(50, 0, 62).End();
  auto s = WriterSettings("K722D", 8192000, 8);
  const MelodyBytes expected = {0x00, 0x03, 0xCC, 100, 0x85, 150, 0x03, 0xEC, 0x00, 0xB8};
  EXPECT_EQ(Body(RunWriter<C_CMF722>(Smf(0, 500, {t}), s)), expected);
}

TEST(Cmf722Test, EightChannelGapsBeyondTwoBytesCarryTheRest) {
  TrackBytes t;
  t.On(0, 0, 60).On(20000, 0, 62).On(10, 0, 64).End();
  auto s = WriterSettings("K722D", 8192000, 8);
  MelodyBytes body = Body(RunWriter<C_CMF722>(Smf(0, 500, {t}), s));
  // 20000 units: the largest two-byte delta (16383), then the remaining 3617 + 10 before the next.
  const MelodyBytes expected = {0x00, 0x03, 0xCC, 0xFF, 0xFF, 0x03, 0xEC, 43, 0xCE, 0x04, 0x0C, 0x00, 0xB8};
  // The carried 3627 units are 0x0E2B: first 0x2B, which is 43, then 0xC0 + 0x0E = 0xCE.
  EXPECT_EQ(body, expected);
}

TEST(Cmf722Test, SixteenChannelPairedDeltas) {
  auto gap = [](uint32_t units) {
    TrackBytes t;
    t.Program(0, 0, 1).Program(units, 0, 2).End();
    auto s = WriterSettings("K722D", 8192000, 16);
    MelodyBytes body = Body(RunWriter<C_CMF722_16Ch>(Smf(0, 500, {t}), s));
    // The first three bytes are the first program record with its delta. The last four are the
    // second record's two bytes, the final delta and the end byte.
    return MelodyBytes(body.begin() + 3, body.end() - 4);  // the second record's delta
  };
  EXPECT_EQ(gap(600), (MelodyBytes{0x58, 0x8F, 0x00}));
  EXPECT_EQ(gap(5000), (MelodyBytes{0xFF, 0xFF, 0x89, 0x8F, 0x00}));
  EXPECT_EQ(gap(100), (MelodyBytes{100}));
}

TEST(Cmf722Test, SixteenChannelRecords) {
  TrackBytes t;
  t.On(0, 10, 60).Cc(0, 10, 99, 4).Cc(0, 10, 98, 9).Off(0, 10, 60).End();
  auto s = WriterSettings("K722D", 8000000, 16);
  // Channel 10 is kept here, so the note starts with 10 * 8 + 3 = 0x53. Controllers 99 and 98
  // merge into one record with both values, and the end byte is 0xF8, not the 0xB8 of the
  // eight-channel form.
  const MelodyBytes expected = {0x00, 0x53, 0xCC, 0x00, 0xD6, 4, 9, 0x00, 0xD5, 0x00, 0xF8};
  EXPECT_EQ(Body(RunWriter<C_CMF722_16Ch>(Smf(0, 96, {t}), s)), expected);
}

struct DispatchCase {
  const char* chip;
  int channels;
  bool stream;
  const char* kind;
};

class WriterDispatch : public ::testing::TestWithParam<DispatchCase> {};

// An empty stream is enough, because the K7469 cases differ only in whether a stream is passed at
// all.
class NoStream : public I_MelodyAudioStream {
 public:
  int GetCount() override { return 0; }
  const tagAudioStreamEntry* GetEntry(int) override { return nullptr; }
};

TEST_P(WriterDispatch, PicksTheChipsWriter) {
  const DispatchCase& c = GetParam();
  C_MidiFileEx file;
  auto s = WriterSettings(c.chip, 8000000, c.channels);
  NoStream stream;
  std::unique_ptr<C_CompressedMidi> w(CreateMelodyWriterFor(c.chip, &file, &s, nullptr, c.stream ? &stream : nullptr));
  // A dynamic_cast also succeeds on a derived object, so a class has to be tried before any of its
  // bases. A new writer must be placed with that in mind, or it is reported under its base's name.
  std::string kind = !w                                             ? "none"
                     : dynamic_cast<C_CBN7469*>(w.get())            ? "CBN7469"
                     : dynamic_cast<C_CMF7469*>(w.get())            ? "CMF7469"
                     : dynamic_cast<C_CMF74681*>(w.get())           ? "CMF74681"
                     : dynamic_cast<C_CMF74603*>(w.get())           ? "CMF74603"
                     : dynamic_cast<C_CMF74640*>(w.get())           ? "CMF74640"
                     : dynamic_cast<C_CMF746*>(w.get())             ? "CMF746"
                     : dynamic_cast<C_CMF722_16Ch*>(w.get())        ? "CMF722_16Ch"
                     : dynamic_cast<C_CMF722*>(w.get())             ? "CMF722"
                     : dynamic_cast<C_CMF745*>(w.get())             ? "CMF745"
                                                                    : "other";
  EXPECT_EQ(kind, c.kind);
}

// Channels and stream are part of the test name because K7469 and K722D each appear twice and
// names must be unique. "none" stands for a null writer, and "k745j" shows that a lower-case name
// is accepted.
INSTANTIATE_TEST_SUITE_P(
    Chips, WriterDispatch,
    ::testing::Values(DispatchCase{"K745A020", 16, false, "CMF745"}, DispatchCase{"K745D", 16, false, "CMF746"},
                      DispatchCase{"k745j", 16, false, "CMF746"}, DispatchCase{"Q722L", 16, false, "CMF746"},
                      DispatchCase{"K786P", 16, false, "CMF746"}, DispatchCase{"K7469", 16, true, "CBN7469"},
                      DispatchCase{"K7469", 16, false, "CMF7469"}, DispatchCase{"K74681", 16, false, "CMF74681"},
                      DispatchCase{"K74603", 16, false, "CMF74603"}, DispatchCase{"K74640", 16, false, "CMF74640"},
                      DispatchCase{"K7461", 16, false, "none"}, DispatchCase{"K722D", 16, false, "CMF722_16Ch"},
                      DispatchCase{"K722D", 8, false, "CMF722"}, DispatchCase{"Q789", 8, false, "CMF722"},
                      DispatchCase{"Q785", 16, false, "none"}, DispatchCase{"K744", 16, false, "none"}),
    [](const auto& info) {
      return std::string(info.param.chip) + "_" + std::to_string(info.param.channels) +
             (info.param.stream ? "_stream" : "");
    });

}  // namespace

namespace {

TEST(Cmf745Test, TempoOfZeroWritesARecordWithoutDividingByZero) {
  TrackBytes t;
  t.Tempo(0, 0).End();
  auto s = WriterSettings("K745", 6310100);
  MelodyBytes body = Body(RunWriter<C_CMF745>(Smf(0, 96, {t}), s));
  // The five bytes are the tempo record with its delta and value, then the end record. The value
  // written for a zero tempo is left unchecked.
  ASSERT_EQ(body.size(), 5u);
  EXPECT_EQ(body[1], 0xBC);
}

}  // namespace
