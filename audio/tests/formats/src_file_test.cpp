// Tests of the source sound file and its scrambled variant: layout, recognition and byte-exact round trips.
#include "audio/formats/src_file.h"

#include <gtest/gtest.h>

#include "audio/byte_order.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using namespace format_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

// A step of 37 wrapped to 12 bits gives no two equal neighbours: sample 110 is 4070 and sample 111
// wraps to 11.
std::vector<int> Ramp12(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = (i * 37) & 4095;
  return v;
}

TEST(SrcScrambler, IsAnInvertibleAffineMap) {
  // A byte is multiplied by the first number and the second is added, modulo 256. Zero therefore
  // shows the offset alone, and 1 gives 0x9D + 0x5A = 0xF7.
  C_SrcScrambler s(0x9D, 0x5A);
  EXPECT_EQ(s.Scramble(0), 0x5A);
  EXPECT_EQ(s.Scramble(1), static_cast<BYTE>(0x9D + 0x5A));
  // There are just 256 inputs, so the inverse is checked on every one.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(s.Unscramble(s.Scramble(static_cast<BYTE>(b))), b);
  C_SrcScrambler even(0x10, 3);  // an even multiplier is not invertible: the default one is used
  EXPECT_EQ(even.GetMultiplier(), 0x9D);
}

TEST(SrcFile, WritesTheHeaderAndRoundTripsByteForByte) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Ramp12(1000))));
  const std::string a = dir.File("a.src"), b = dir.File("b.src");
  ASSERT_EQ(sound->ExportAs(1, a.c_str()), 1);
  const std::vector<BYTE> bytes = ReadBytes(a);
  // A 22-byte header and two bytes per 12-bit sample. The exact size also protects the fixed
  // offsets read below.
  ASSERT_EQ(bytes.size(), 22u + 2000u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KPCM");
  EXPECT_EQ(LeReader::U16At(&bytes[4]), 1);
  EXPECT_EQ(LeReader::U16At(&bytes[6]), 22);
  EXPECT_EQ(LeReader::U16At(&bytes[8]), 1);
  EXPECT_EQ(LeReader::U16At(&bytes[10]), 12);
  EXPECT_EQ(LeReader::U16At(&bytes[12]), 4);
  EXPECT_EQ(LeReader::U16At(&bytes[14]), 8000);
  EXPECT_EQ(LeReader::U16At(&bytes[16]), 3400);
  EXPECT_EQ(LeReader::U32At(&bytes[18]), 1000u);

  FilePtr f = OpenThroughFactory(a);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), 1u);
  EXPECT_EQ(f->GetDataOffset(), 22u);
  EXPECT_EQ(f->GetWavInfo()->GetBits(), 12);
  EXPECT_FALSE(f->GetWavInfo()->IsSigned());
  // Saving what was loaded must give the same bytes, so the reader has to keep each value that the
  // writer puts into the header.
  ASSERT_TRUE(f->Save(b.c_str()));
  EXPECT_EQ(ReadBytes(b), bytes);
}

TEST(SrcFile, ScrambledVariantRoundTripsAndReadsBackUnscrambled) {
  ScratchDir dir;
  const std::vector<int> samples = Ramp12(777);
  SoundPtr sound(MakeSound(16000, 1, 12, 16, FALSE, Words(samples)));
  const std::string plain = dir.File("p.src"), scrambled = dir.File("s.src"), again = dir.File("t.src");
  ASSERT_EQ(sound->ExportAs(1, plain.c_str()), 1);
  // Both files come from one sound, so the scrambled export must not disturb it.
  ASSERT_EQ(sound->ExportAs(13, scrambled.c_str()), 1);
  const std::vector<BYTE> s = ReadBytes(scrambled), p = ReadBytes(plain);
  ASSERT_EQ(s.size(), p.size());
  // The plain file has 4 in this field; the scrambled one differs by the top bit of the low byte.
  EXPECT_EQ(LeReader::U16At(&s[12]), 0x84);
  EXPECT_EQ(LeReader::U16At(&s[16]), 6800);
  // The comparison starts behind the header, because the header differs anyway and would hide
  // samples that were left plain.
  EXPECT_NE(std::vector<BYTE>(s.begin() + 22, s.end()), std::vector<BYTE>(p.begin() + 22, p.end()));
  // The sound's own samples are left as they were.
  EXPECT_EQ(AsInt16(sound->GetData(), sound->GetDataSize())[5], samples[5]);

  FilePtr f = OpenThroughFactory(scrambled);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), 13u);
  std::vector<int16_t> got = AsInt16(f->GetSampleBuffer(), f->GetWavInfo()->GetDataSize());
  ASSERT_EQ(got.size(), samples.size());
  // The reader has already undone the scrambling, so the buffer compares directly with the input.
  for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(got[i], samples[i]) << i;
  ASSERT_EQ(f->ExportAs(13, again.c_str()), 1);
  EXPECT_EQ(ReadBytes(again), s);
}

TEST(SrcFile, SixteenBitSoundIsConvertedToTwelveBits) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 16, 16, TRUE, Words({32767, -32768, -1, 0})));
  ASSERT_EQ(sound->ExportAs(1, dir.File("c.src").c_str()), 1);
  FilePtr f = OpenThroughFactory(dir.File("c.src"));
  ASSERT_TRUE(f);
  // Signed 16-bit samples are divided by 16 and moved up by 2048: 32767 gives 2047 + 2048 = 4095
  // and -32768 gives 0. -1 truncates to 0 and so lands on 2048, where a shift would give 2047.
  EXPECT_EQ(AsInt16(f->GetSampleBuffer(), 8), (std::vector<int16_t>{4095, 0, 2048, 2048}));
}

TEST(SrcFile, RecognitionIsExact) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Ramp12(10))));
  const std::string good = dir.File("g.src");
  ASSERT_EQ(sound->ExportAs(1, good.c_str()), 1);
  const std::vector<BYTE> bytes = ReadBytes(good);
  struct Row {
    const char* name;
    std::vector<BYTE> data;
  };
  // Each copy is changed in one place. The size must match the header exactly, here 22 + 2 * 10 =
  // 42 bytes, so one byte either way is refused.
  std::vector<BYTE> longer = bytes, shorter = bytes, lower = bytes, header = bytes;
  longer.push_back(0);
  shorter.pop_back();
  lower[0] = 'k';
  // This is the low byte of the header size field, normally 22.
  header[6] = 24;
  for (const Row& r : {Row{"one byte more", longer}, Row{"one byte less", shorter}, Row{"lower-case magic", lower},
                       Row{"header size 24", header}}) {
    ASSERT_TRUE(WriteBytes(dir.File("x.src"), r.data));
    C_SrcFile file;
    EXPECT_FALSE(file.Open(dir.File("x.src").c_str(), false, nullptr)) << r.name;
    // The factory must refuse as well, so no other format may claim the damaged file.
    EXPECT_FALSE(OpenThroughFactory(dir.File("x.src"))) << r.name;
  }
}

TEST(SrcFile, StereoSoundIsReadBackByItsOwnReader) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 2, 12, 16, FALSE, Words({1, 2, 3, 4, 5, 6})));
  ASSERT_EQ(sound->ExportAs(1, dir.File("st.src").c_str()), 1);
  FilePtr f = OpenThroughFactory(dir.File("st.src"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetWavInfo()->GetChannels(), 2);
  // Six interleaved values over two channels are three frames.
  EXPECT_EQ(f->GetWavInfo()->GetSampleCount(), 3u);
}

}  // namespace
