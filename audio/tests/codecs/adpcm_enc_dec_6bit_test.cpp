// Tests of the 6-bit ADPCM codec: tables, sizes, preamble, one byte per code, the marker rule, failures
// and a speech round trip.
#include "audio/codecs/adpcm_enc_dec_6bit.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/tests/codecs/speech_sample.h"
#include "audio/tests/codecs/adpcm_inside.h"

namespace {

std::vector<BYTE> EncodeAll(C_ADPCMEncDec6Bit& codec, const std::vector<WORD>& samples, DWORD flags) {
  const DWORD size = codec.GetEncodedSize(static_cast<DWORD>(samples.size()), flags);
  std::vector<BYTE> out(size);
  out.resize(codec.Encode(static_cast<DWORD>(samples.size()), samples.data(), out.data(), size, flags, nullptr));
  return out;
}

TEST(Adpcm6Bit, StepTableAndSizes) {
  C_ADPCMEncDec6Bit codec;
  EXPECT_EQ(AdpcmInside::Step(codec, 0), 16);
  EXPECT_EQ(AdpcmInside::Step(codec, 1), 17);
  EXPECT_EQ(AdpcmInside::Step(codec, 8), 24);
  EXPECT_EQ(AdpcmInside::Step(codec, 9), 26);
  EXPECT_EQ(AdpcmInside::Step(codec, 63), 1928);
  EXPECT_EQ(codec.GetEncodedSize(1000, 0), 1264u);
  EXPECT_EQ(codec.GetEncodedSize(1000, 1), 1270u);
  EXPECT_EQ(codec.GetEncodedSize(1000, 2), 1008u);
  EXPECT_EQ(codec.GetDecodedSize(1000, 0), 2528u);
}

TEST(Adpcm6Bit, QuantizerUsesFiveMagnitudeBits) {
  C_ADPCMEncDec6Bit codec;
  EXPECT_EQ(codec.Quantize(2047, 0), 31);
  EXPECT_EQ(codec.Quantize(-2047, 0), 63);
  EXPECT_EQ(codec.Quantize(16, 0), 15);  // strictly greater: equal to the step leaves the top bit clear
  EXPECT_EQ(codec.Quantize(17, 0), 16);
  int16_t index = 0;
  EXPECT_EQ(codec.Dequantize(0, 31, index), 31);  // 16 + 8 + 4 + 2 + 1 + (16 >> 5)
  EXPECT_EQ(index, 10);
  index = 10;
  EXPECT_EQ(codec.Dequantize(100, 32, index), 100);  // sign alone: 28 >> 5 is 0
  EXPECT_EQ(index, 8);
}

TEST(Adpcm6Bit, PreambleAndOneByteAPerCode) {
  C_ADPCMEncDec6Bit codec;
  std::vector<WORD> samples(100, 2048);
  const std::vector<BYTE> stream = EncodeAll(codec, samples, 3);
  ASSERT_GE(stream.size(), 106u);
  const std::vector<BYTE> preamble(stream.begin(), stream.begin() + 6);
  EXPECT_EQ(preamble, (std::vector<BYTE>{31, 31, 31, 31, 31, 27}));
  for (BYTE b : stream) EXPECT_LT(b, 64);
  // Padding only: the code count is a multiple of four.
  EXPECT_EQ(stream.size() % 4, 0u);
  std::vector<WORD> decoded(stream.size());
  EXPECT_EQ(codec.Decode(stream.data(), static_cast<DWORD>(stream.size()), decoded.data(),
                         static_cast<DWORD>(2 * decoded.size()), nullptr),
            2 * stream.size());
}

TEST(Adpcm6Bit, MarkerPatternIsNeverCompleted) {
  C_ADPCMEncDec6Bit codec;
  // Full swings produce 63 and 0 codes; after 63, 0, 63 a 0 must not follow.
  std::vector<WORD> samples;
  for (int r = 0; r < 400; ++r)
    for (WORD v : {WORD{0}, WORD{2048}, WORD{0}, WORD{2048}, WORD{4095}, WORD{2048}}) samples.push_back(v);
  const std::vector<BYTE> stream = EncodeAll(codec, samples, 2);
  ASSERT_FALSE(stream.empty());
  for (size_t i = 3; i < stream.size(); ++i)
    EXPECT_FALSE(stream[i - 3] == 63 && stream[i - 2] == 0 && stream[i - 1] == 63 && stream[i] == 0) << i;
}

TEST(Adpcm6Bit, FullOutputFailsTheWholeEncoding) {
  C_ADPCMEncDec6Bit codec;
  std::vector<WORD> samples(100, 3000);
  std::vector<BYTE> out(50);
  EXPECT_EQ(codec.Encode(100, samples.data(), out.data(), 50, 0, nullptr), 0u);
  std::vector<BYTE> in = {1, 2, 3};
  std::vector<WORD> decoded(10, 0xEEEE);
  EXPECT_EQ(codec.Decode(in.data(), 3, decoded.data(), 20, nullptr), 6u);
  EXPECT_EQ(decoded[3], 0xEEEE);
}

TEST(Adpcm6Bit, SpeechRoundTrip) {
  const std::vector<WORD>& speech = speech_sample::Speech8k();
  if (speech.empty()) GTEST_SKIP() << "espeak-ng or sox not available";
  C_ADPCMEncDec6Bit codec;
  const std::vector<BYTE> stream = EncodeAll(codec, speech, 0);
  ASSERT_FALSE(stream.empty());
  std::vector<WORD> decoded(stream.size());
  const DWORD got = codec.Decode(stream.data(), static_cast<DWORD>(stream.size()), decoded.data(),
                                 static_cast<DWORD>(2 * decoded.size()), nullptr);
  ASSERT_EQ(got, 2 * stream.size());
  // Bound for the 6-bit coder: 24 dB (it measures about 25.6 dB; its smallest step is twice the 4-bit one's).
  EXPECT_GE(speech_sample::SnrDb(speech, decoded.data(), decoded.size()), 24.0);
}

}  // namespace
