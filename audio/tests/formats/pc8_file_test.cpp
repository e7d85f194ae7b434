// Tests of the raw PCM formats in the MPM container: byte rules, companding, 10-bit packing, stereo streams.
#include "audio/formats/pc8_file.h"

#include <gtest/gtest.h>

#include "audio/tests/formats/mpm_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using namespace mpm_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using format_test::FilePtr;
using format_test::OpenThroughFactory;
using format_test::SoundPtr;

// The checks in here are non-fatal, so a failed export or parse still returns a Container; the
// ASSERT on the stream size in each caller is what stops a test before it indexes into a short
// stream.
Container Save(C_WavData* sound, DWORD type, const ScratchDir& dir, const std::string& name = "a.raw") {
  const std::string path = dir.File(name);
  EXPECT_EQ(sound->ExportAs(type, path.c_str()), 1);
  Container c = Parse(ReadBytes(path));
  EXPECT_TRUE(c.ok);
  return c;
}

TEST(Pc8File, BytesTruncateTowardsZeroAndAvoidTheMarkerByte) {
  struct Row {
    int sample;
    BYTE byte;
  };
  // Dividing by 256 with truncation turns -255 into 0, where an arithmetic shift would give -1
  // (0xFF). -32768 gives -128, which is 0x80, the byte that opens a marker, so it is moved to 0x81
  // and shares that byte with -32767.
  const std::vector<Row> rows = {{-32768, 0x81}, {-32767, 0x81}, {255, 0x00},  {-255, 0x00},
                                 {256, 0x01},    {-256, 0xFF},   {32767, 0x7F}, {0, 0x00}};
  std::vector<int> samples;
  for (const Row& r : rows) samples.push_back(r.sample);
  ScratchDir dir;
  SoundPtr sound(MakeSound16(samples));
  const Container c = Save(sound.get(), PC8_TYPE_ID, dir);
  // One byte per sample plus the three-byte end marker. This has to be fatal because the loop
  // indexes the stream by row.
  ASSERT_EQ(c.stream.size(), rows.size() + 3);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(c.stream[i], rows[i].byte) << rows[i].sample;
    // The reconstruction is what the stored byte plays as, not the input: -32768 comes back as
    // -127 * 256 = -32512.
    EXPECT_EQ(static_cast<int16_t>(c.recon[i]), static_cast<int8_t>(rows[i].byte) * 256);
  }
  EXPECT_EQ(std::vector<BYTE>(c.stream.end() - 3, c.stream.end()), (std::vector<BYTE>{0x80, 0, 0}));
  EXPECT_EQ(c.magic, "KPC8");
  EXPECT_EQ(c.codingWidth, 8);
  EXPECT_EQ(c.reconBits, 16);
  EXPECT_EQ(c.preparedBits, 16);
  EXPECT_EQ(c.variant, 5);
}

// The code is a sign and a magnitude up to 127. Since -32768 gives -127 and not -128, the byte
// 0x80 stays free for markers.
TEST(Lp8File, CompanderCodesAndTheirExpansion) {
  struct Row {
    int sample;
    int code;
  };
  const std::vector<Row> rows = {{16, 0},     {32, 1},       {-32, -1},     {32767, 127}, {-32768, -127},
                                 {-4000, -47}, {2016, 32},   {4048, 48},    {16320, 96},  {0, 0}};
  for (const Row& r : rows) EXPECT_EQ(C_Lp8File::Compand(static_cast<int16_t>(r.sample)), r.code) << r.sample;
  // The expansion is piecewise linear with slopes 1, 2, 4 and 8 in units of 64, and these four
  // checks touch one segment each: 127 gives 507 * 64 = 32448, -47 gives -62 * 64 = -3968, 50
  // gives 73 * 64 = 4672 and 7 gives 448.
  EXPECT_EQ(C_Lp8File::Expand(127), (8 * 127 - 509) * 64);
  EXPECT_EQ(C_Lp8File::Expand(-47), -(2 * 47 - 32) * 64);
  EXPECT_EQ(C_Lp8File::Expand(50), (4 * 50 - 127) * 64);
  EXPECT_EQ(C_Lp8File::Expand(7), 7 * 64);

  ScratchDir dir;
  std::vector<int> samples;
  for (const Row& r : rows) samples.push_back(r.sample);
  SoundPtr sound(MakeSound16(samples));
  const Container c = Save(sound.get(), LP8_TYPE_ID, dir);
  ASSERT_EQ(c.stream.size(), rows.size() + 3);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(static_cast<int8_t>(c.stream[i]), rows[i].code);
    // The same static functions serve as the reference for the file, so the stream and the
    // reconstruction must agree with the table checked above.
    EXPECT_EQ(static_cast<int16_t>(c.recon[i]), C_Lp8File::Expand(static_cast<int8_t>(rows[i].code)));
  }
}

// Four 10-bit values make 40 bits: the first byte of a group collects the low two bits of each,
// first sample on top, and the next four bytes hold the upper eight bits of each.
TEST(P10File, FourSamplesPackIntoFiveBytes) {
  ScratchDir dir;
  // Values (s / 64): 130 = 0b10'0000'10, -1, 0, 3 ; then 2, 0, 0, 0 whose low bits would read 0x80.
  SoundPtr sound(MakeSound16({130 * 64, -64, 0, 3 * 64 + 63, 2 * 64, 0, 0, 0}));
  const Container c = Save(sound.get(), P10_TYPE_ID, dir);
  ASSERT_EQ(c.stream.size(), 10u + 3u);
  EXPECT_EQ(c.stream[0], 0b10110011);  // low bits 10, 11, 00, 11
  EXPECT_EQ(c.stream[1], 130 >> 2);
  EXPECT_EQ(c.stream[2], 0xFF);
  EXPECT_EQ(c.stream[3], 0x00);
  EXPECT_EQ(c.stream[4], 0x00);
  // Setting the next bit turns the low bits of the group's first sample from 10 to 11, so 2 is
  // stored as 3, an error of one 10-bit step.
  EXPECT_EQ(c.stream[5], 0xC0);  // 0x80 would be taken for a marker
  EXPECT_EQ(c.stream[6], 0x00);
  ASSERT_EQ(c.recon.size(), 8u);
  EXPECT_EQ(static_cast<int16_t>(c.recon[0]), 130 * 64);
  // The input was 3 * 64 + 63; the six bits below the 10-bit value are dropped, not rounded.
  EXPECT_EQ(static_cast<int16_t>(c.recon[3]), 3 * 64);
}

TEST(P10File, EventMarkersFollowTheGroupOfTheRoundedPosition) {
  ScratchDir dir;
  std::vector<int> s(14, 64 * 5);
  SoundPtr sound(MakeSound16(s));
  // Position 5 is not on a group boundary and goes up to 8, so the marker comes after two groups,
  // at byte 10.
  sound->GetEventMgr()->AddEventAtSample(0x85, 5, "", 0x7A);
  const Container c = Save(sound.get(), P10_TYPE_ID, dir);
  // Groups 0-3 and 4-7, the marker, groups 8-11 and 12-15 (the last repeating), the end marker.
  ASSERT_EQ(c.stream.size(), 10u + 3u + 10u + 3u);
  // The marker bytes work out to 0x80, 0xBA and 0x05. The top bit of the second byte tells an
  // event from the end marker, whose second byte is zero.
  EXPECT_EQ(std::vector<BYTE>(c.stream.begin() + 10, c.stream.begin() + 13),
            (std::vector<BYTE>{0x80, (0x7A & 0x3F) | 0x80, 0x85 & 0x7F}));
  EXPECT_EQ(std::vector<BYTE>(c.stream.end() - 3, c.stream.end()), (std::vector<BYTE>{0x80, 0, 0}));
  EXPECT_EQ(c.recon.size(), 16u);
}

TEST(P10File, EventsRoundedPastTheEndKeepTheTailAndTheirMarkers) {
  ScratchDir dir;
  // Eleven samples fill three groups of four, the last one padded, which makes 15 bytes before the
  // first marker.
  SoundPtr sound(MakeSound16(std::vector<int>(11, 640)));
  sound->GetEventMgr()->AddEventAtSample(1, 10, "", 1);  // rounds up to 12, past the last sample
  sound->GetEventMgr()->AddEventAtSample(2, 40, "", 2);  // beyond the sound
  const Container c = Save(sound.get(), P10_TYPE_ID, dir);
  // All three groups, both markers, the end marker.
  ASSERT_EQ(c.stream.size(), 15u + 3u + 3u + 3u);
  EXPECT_EQ(c.stream[15], 0x80);
  EXPECT_EQ(c.stream[17], 1);
  EXPECT_EQ(c.stream[18], 0x80);
  EXPECT_EQ(c.stream[20], 2);
  EXPECT_EQ(c.recon.size(), 12u);
  EXPECT_EQ(c.events.size(), 2u);
}

TEST(P16File, SamplesAreStoredAsTheyAre) {
  ScratchDir dir;
  const std::vector<int> s = {-32768, -1, 0, 1, 32767, 1234};
  SoundPtr sound(MakeSound16(s));
  const Container c = Save(sound.get(), P16_TYPE_ID, dir);
  // Two bytes per sample and no end marker. With full 16-bit words no value is reserved, so -32768
  // goes through unchanged.
  ASSERT_EQ(c.stream.size(), 12u);
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(static_cast<int16_t>(LeReader::U16At(&c.stream[2 * i])), s[i]);
    EXPECT_EQ(static_cast<int16_t>(c.recon[i]), s[i]);
  }
  EXPECT_EQ(c.codingWidth, 16);
}

TEST(StereoRawFiles, MonoIsDuplicatedAndEveryPreparedSampleIsKept) {
  ScratchDir dir;
  const std::vector<int> mono = {256, -512, 768, 1024, -1280};
  {
    SoundPtr sound(MakeSound16(mono));
    const Container c = Save(sound.get(), S08_TYPE_ID, dir, "m.s08");
    ASSERT_EQ(c.stream.size(), 10u);  // every sample twice, no end marker
    for (size_t i = 0; i < mono.size(); ++i) {
      EXPECT_EQ(c.stream[2 * i], C_Pc8File::Pc8Byte(static_cast<int16_t>(mono[i])));
      EXPECT_EQ(c.stream[2 * i + 1], c.stream[2 * i]);
    }
    // The container still describes the mono sound, one channel and five samples; only the
    // prepared samples and the stream are doubled.
    EXPECT_EQ(c.channels, 1);
    EXPECT_EQ(c.sampleCount, 5u);
    EXPECT_EQ(c.prepared.size(), 10u);
  }
  const std::vector<int> stereo = {100, -100, 200, -200, 300, -300};
  SoundPtr sound(MakeSound16(stereo, 2));
  const Container c = Save(sound.get(), S16_TYPE_ID, dir, "s.s16");
  ASSERT_EQ(c.stream.size(), 12u);
  for (size_t i = 0; i < stereo.size(); ++i)
    EXPECT_EQ(static_cast<int16_t>(LeReader::U16At(&c.stream[2 * i])), stereo[i]);
  // The count is in frames: six interleaved values over two channels make three.
  EXPECT_EQ(c.sampleCount, 3u);
  ASSERT_EQ(c.prepared.size(), 6u);
  // Reopening through the factory shows that the file is recognised by its content and that the
  // interleaved order survives the way back.
  FilePtr f = OpenThroughFactory(dir.File("s.s16"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), S16_TYPE_ID);
  EXPECT_EQ(f->GetCodecKind(), WAV_CODEC_PCM);
  EXPECT_EQ(f->GetWavInfo()->GetChannels(), 2);
  EXPECT_TRUE(f->GetWavInfo()->IsSigned());
  const auto back = format_test::AsInt16(f->GetData()->GetData(), f->GetData()->GetDataSize());
  EXPECT_EQ(std::vector<int>(back.begin(), back.end()), stereo);
}

}  // namespace
