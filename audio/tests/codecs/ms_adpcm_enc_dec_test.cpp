// Known-answer and edge-case tests of the WAVE MS ADPCM and IMA ADPCM block decoders.
#include "audio/codecs/ms_adpcm_enc_dec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/codecs/dvi_adpcm_codec.h"
#include "audio/codecs/wav_file_codec_info.h"
#include "audio/codecs/wave_adpcm_tables.h"

namespace {

// Checks the MS and IMA ADPCM block decoders against expected samples, then the size calculation
// and the reading of the format record. A decoding test first fills a C_WavFileCodecInfo, for MS
// ADPCM with the coefficient pairs that StandardPairs flattens from the table. Decode takes this
// record and the block bytes, sizes its buffer with GetDecodedSize and returns 16-bit samples. The
// IMA decoder goes through the same helper, as a C_DVIADPCMCodec can be passed as a
// C_MSADPCMEncDec.
std::vector<int16_t> StandardPairs() {
  std::vector<int16_t> v;
  for (const auto& p : kMsAdpcmStandardCoefficients) {
    v.push_back(p[0]);
    v.push_back(p[1]);
  }
  return v;
}

std::vector<int16_t> Decode(C_MSADPCMEncDec& decoder, const C_WavFileCodecInfo& record, const std::vector<BYTE>& data) {
  const DWORD size = C_MSADPCMEncDec::GetDecodedSize(record, static_cast<DWORD>(data.size()));
  std::vector<BYTE> out(size, 0xEE);
  EXPECT_EQ(decoder.DecodeBlocks(record, data.data(), static_cast<DWORD>(data.size()), out.data(), size), 1);
  std::vector<int16_t> samples(size / 2);
  if (size) std::memcpy(samples.data(), out.data(), size);
  return samples;
}

// Mono block: predictor 0 (256, 0), delta 16, sample 1 = 100, sample 2 = 50, codes +1 and -1.
std::vector<BYTE> MsBlock(BYTE predictor, int16_t delta) {
  return {predictor, static_cast<BYTE>(delta), static_cast<BYTE>(delta >> 8), 100, 0, 50, 0, 0x1F};
}

TEST(MsAdpcm, BlockStartsWithSampleTwoThenSampleOne) {
  C_WavFileCodecInfo record;
  record.Set(kWaveFormatMsAdpcm, 1, 8000, 8, 4, StandardPairs());
  C_MSADPCMEncDec decoder;
  // The prediction is 100 * 256 / 256 = 100, and code +1 adds 16: 116. The delta then adapts to
  // 230 * 16 / 256 = 14 and is raised to 16, so code -1 gives 116 - 16 = 100.
  EXPECT_EQ(Decode(decoder, record, MsBlock(0, 16)), (std::vector<int16_t>{50, 100, 116, 100}));
}

TEST(MsAdpcm, DeltaNeverFallsBelowSixteen) {
  C_WavFileCodecInfo record;
  record.Set(kWaveFormatMsAdpcm, 1, 8000, 8, 4, StandardPairs());
  C_MSADPCMEncDec decoder;
  // Delta 0: the first code adds nothing, then the delta is raised to 16.
  EXPECT_EQ(Decode(decoder, record, MsBlock(0, 0)), (std::vector<int16_t>{50, 100, 100, 84}));
}

TEST(MsAdpcm, PredictorBeyondThePairsUsesTheFirstPair) {
  C_WavFileCodecInfo record;
  record.Set(kWaveFormatMsAdpcm, 1, 8000, 8, 4, StandardPairs());
  C_MSADPCMEncDec decoder;
  EXPECT_EQ(Decode(decoder, record, MsBlock(200, 16)), Decode(decoder, record, MsBlock(0, 16)));
}

TEST(MsAdpcm, SamplesClampAtTheSixteenBitRange) {
  C_WavFileCodecInfo record;
  record.Set(kWaveFormatMsAdpcm, 1, 8000, 8, 4, StandardPairs());
  C_MSADPCMEncDec decoder;
  // The prediction is (32767 * 512 - 32767 * 256) / 256 = 32767; code +7 adds 7 * 16384 = 114688,
  // far past the 16-bit range, so the sample must stop at 32767.
  std::vector<BYTE> block = {1, 0x00, 0x40, 0xFF, 0x7F, 0xFF, 0x7F, 0x77};  // pair (512, -256), delta 16384
  const std::vector<int16_t> out = Decode(decoder, record, block);
  EXPECT_EQ(out[2], 32767);
  EXPECT_EQ(out[3], 32767);
}

// Codes -8 and +7 in turn keep raising the delta to its cap; the step adaptation must not wrap there.
TEST(MsAdpcm, DeltaAtItsCapKeepsSwingingFullRange) {
  C_WavFileCodecInfo record;
  std::vector<BYTE> block = {0, 0xFF, 0x7F, 0, 0, 0, 0};  // pair (256, 0), delta 32767
  block.insert(block.end(), 40, 0x87);
  // Seven header bytes give 2 samples and 40 code bytes give 80 more, hence 82 per block.
  record.Set(kWaveFormatMsAdpcm, 1, 8000, static_cast<WORD>(block.size()), 82, StandardPairs());
  C_MSADPCMEncDec decoder;
  const std::vector<int16_t> out = Decode(decoder, record, block);
  ASSERT_EQ(out.size(), 82u);
  // Even positions hold code -8 and odd ones +7, because the two header samples come first and the
  // high nibble is decoded before the low one.
  for (size_t i = 60; i < out.size(); i += 2) {
    EXPECT_EQ(out[i], -32768) << i;
    EXPECT_EQ(out[i + 1], 32767) << i;
  }
}

TEST(ImaAdpcm, KnownBlock) {
  C_WavFileCodecInfo record;
  record.Set(kWaveFormatImaAdpcm, 1, 8000, 8, 9);
  C_DVIADPCMCodec decoder;
  const std::vector<BYTE> block = {0, 0, 0, 0, 0x07, 0x00, 0x00, 0x00};
  // Code 7 comes first, from the low nibble, at step 7: 0 + 7 + 3 + 1 = 11. The index rises by 8
  // to step 16, so code 0 adds 16 / 8 = 2; the later zeros lower the index one by one and add 1
  // each.
  EXPECT_EQ(Decode(decoder, record, block), (std::vector<int16_t>{0, 11, 13, 14, 15, 16, 17, 18, 19}));
  // A header step index beyond 88 is taken as 0.
  std::vector<BYTE> bad = block;
  bad[2] = 200;
  EXPECT_EQ(Decode(decoder, record, bad), Decode(decoder, record, block));
}

TEST(ImaAdpcm, StereoGroupsInterleaveTheChannels) {
  C_WavFileCodecInfo record;
  record.Set(kWaveFormatImaAdpcm, 2, 8000, 16, 9);
  C_DVIADPCMCodec decoder;
  const std::vector<BYTE> block = {0x10, 0, 0, 0, 0x20, 0, 0, 0,  // headers 16 and 32
                                   0x07, 0, 0, 0, 0x0F, 0, 0, 0};
  const std::vector<int16_t> out = Decode(decoder, record, block);
  ASSERT_EQ(out.size(), 18u);
  EXPECT_EQ(out[0], 16);
  EXPECT_EQ(out[1], 32);
  EXPECT_EQ(out[2], 16 + 11);
  // 0x0F is code 7 with the sign bit set, so the second channel moves down by the same 11.
  EXPECT_EQ(out[3], 32 - 11);
  EXPECT_EQ(out[4], 16 + 13);
}

TEST(WaveAdpcmSizes, DecodedSizeCountsWholeAndPartialBlocks) {
  // Sizes are in bytes. MS: 23 bytes are two blocks of 4 samples plus a 7-byte header worth 2
  // samples, (8 + 2) * 2 = 20. IMA: 22 bytes are two blocks of 9 samples plus 6 bytes, of which
  // only the header sample counts, (18 + 1) * 2 = 38. Records whose fields cannot describe a block
  // give 0.
  struct Row {
    const char* name;
    WORD tag, channels, blockAlign, perBlock;
    DWORD bytes, expected;
  } rows[] = {
      {"ms whole blocks", kWaveFormatMsAdpcm, 1, 8, 4, 16, 16},
      {"ms partial block of 7 bytes", kWaveFormatMsAdpcm, 1, 8, 4, 23, 20},
      {"ms partial block below a header", kWaveFormatMsAdpcm, 1, 8, 4, 22, 16},
      {"ms stereo", kWaveFormatMsAdpcm, 2, 512, 500, 1024, 4000},
      {"ima whole blocks", kWaveFormatImaAdpcm, 1, 8, 9, 16, 36},
      {"ima partial with its header", kWaveFormatImaAdpcm, 1, 8, 9, 22, 38},
      {"ima partial without a header", kWaveFormatImaAdpcm, 1, 8, 9, 19, 36},
      {"block align 0", kWaveFormatImaAdpcm, 1, 0, 9, 16, 0},
      {"no samples per block", kWaveFormatMsAdpcm, 1, 8, 0, 16, 0},
      {"more samples than a block holds", kWaveFormatMsAdpcm, 1, 8, 10, 16, 0},
      {"ima more samples than a block holds", kWaveFormatImaAdpcm, 1, 8, 17, 16, 0},
      {"no channels", kWaveFormatImaAdpcm, 0, 8, 9, 16, 0},
  };
  for (const Row& r : rows) {
    C_WavFileCodecInfo record;
    record.Set(r.tag, r.channels, 8000, r.blockAlign, r.perBlock, StandardPairs());
    EXPECT_EQ(C_MSADPCMEncDec::GetDecodedSize(record, r.bytes), r.expected) << r.name;
  }
}

TEST(WavFileCodecInfo, ReadsTheRecordOfEachTag) {
  // 22 fixed bytes and seven pairs of two 16-bit values make 50 bytes, low byte first; the tag is
  // passed as an argument, and bytes 0 and 1 stay 0.
  std::vector<BYTE> ms(22 + 4 * 7, 0);
  ms[2] = 2;            // channels
  ms[12] = 0;
  ms[13] = 2;           // block align 512
  ms[18] = 0xF4;
  ms[19] = 0x01;        // 500 samples per block
  ms[20] = 7;           // coefficient count
  ms[22 + 4] = 0;
  ms[22 + 5] = 2;       // pair 1: 512 ...
  ms[22 + 6] = 0x00;
  ms[22 + 7] = 0xFF;    // ... -256
  C_WavFileCodecInfo info;
  ASSERT_TRUE(info.LoadFromMemory(kWaveFormatMsAdpcm, ms.data(), static_cast<DWORD>(ms.size())));
  EXPECT_EQ(info.GetChannels(), 2);
  EXPECT_EQ(info.GetBlockAlign(), 512);
  EXPECT_EQ(info.GetSamplesPerBlock(), 500);
  EXPECT_EQ(info.GetCoefficientCount(), 7);
  EXPECT_EQ(info.GetCoefficient1(1), 512);
  EXPECT_EQ(info.GetCoefficient2(1), -256);
  EXPECT_FALSE(info.LoadFromMemory(kWaveFormatMsAdpcm, ms.data(), 40)) << "coefficients cut short";
  EXPECT_TRUE(info.LoadFromMemory(kWaveFormatImaAdpcm, ms.data(), 20));
  EXPECT_FALSE(info.LoadFromMemory(kWaveFormatImaAdpcm, ms.data(), 19));
  EXPECT_FALSE(info.LoadFromMemory(kWaveFormatPcm, ms.data(), 20));
}

}  // namespace
