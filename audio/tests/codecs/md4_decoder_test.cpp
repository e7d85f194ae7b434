// Tests of the MD4 decoder: coded blocks follow the MD4 codec's reconstruction, silence, raw, events.
#include "audio/codecs/md4_decoder.h"

#include <gtest/gtest.h>

#include "audio/tests/codecs/rbf_decoder_test_util.h"

namespace {

using rbf_test::DecodeAll;

// Code 1 and the codes from 7 up all give -3, so each of the 16 nibble values has a defined
// coefficient.
TEST(Md4Decoder, CoefficientCodesMapAsTheCodecWritesThem) {
  const int expected[16] = {0, -3, 2, -2, 1, -1, 3, -3, -3, -3, -3, -3, -3, -3, -3, -3};
  for (int code = 0; code < 16; ++code) EXPECT_EQ(C_MD4Decoder::CoefficientOfCode(code), expected[code]) << code;
}

TEST(Md4Decoder, ShortCodedBlockStartsFromTheScaledStartByte) {
  // Step 64, y[n-1] coefficient 1, start +10: first sample 10 * 16 + 2048.
  std::vector<BYTE> stream = {0x05, 0x04, 10, 0x20, 0, 0, 0, 0, 0, 0, 0, 0x00};
  C_MD4Decoder decoder;
  auto d = DecodeAll(decoder, stream);
  ASSERT_TRUE(d.ok);
  std::vector<WORD> expected = {2208, 2132, 2096, 2080};
  // History counts in units of 256 and coefficient 1 means one half, rounded away from zero. Start
  // 10 predicts 5, so 5 * 256 + 64 = 1344, or 2132. That counts as 5 and predicts 3 (2096), then 2
  // (2080), then 1 (2064). Half of 1 rounds back to 1, so the tail stays at 2064.
  expected.resize(17, 2064);
  EXPECT_EQ(d.samples, expected);
  EXPECT_EQ(decoder.GetPosition(), 17u);
}

TEST(Md4Decoder, NegativeStartAndLongBlockWithEvent) {
  // The start byte is sign and magnitude: 130 is 128 + 2, hence -2. Two event bytes follow it;
  // 0x0C gives b = 3, a quarter of the byte, and 0x07 is a.
  std::vector<BYTE> stream = {0x18, 0x00, 130, 0x0C, 0x07};
  stream.resize(stream.size() + 32, 0);
  // The codes begin at byte 5, after three header and two event bytes, with the high nibble first.
  stream[5] = 0x30;  // first code 3: r = -1, step 128
  stream.push_back(0x00);
  C_MD4Decoder decoder;
  auto d = DecodeAll(decoder, stream);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.samples.size(), 65u);
  EXPECT_EQ(d.samples[0], 2048 - 32);    // start byte 130: -2
  EXPECT_EQ(d.samples[1], 2048 - 8);     // -128 >> 4
  for (size_t i = 2; i < 65; ++i) EXPECT_EQ(d.samples[i], 2048) << i;  // coefficients 0
  ASSERT_EQ(decoder.GetEvents().size(), 1u);
  EXPECT_EQ(decoder.GetEvents()[0].a, 7u);
  EXPECT_EQ(decoder.GetEvents()[0].b, 3u);
}

TEST(Md4Decoder, SilenceAndRawBlocks) {
  std::vector<BYTE> stream = {0x02, 0x04, 0x01, 0x02, 0x00,  // silence 2 with event
                              0x03, 0x80, 0x01, 0x81,        // raw: first 0x80, one sample
                              0x00};
  C_MD4Decoder decoder;
  auto d = DecodeAll(decoder, stream);
  ASSERT_TRUE(d.ok);
  // Two samples of silence, then the raw bytes times 16: 0x80 gives 2048 and 0x81 gives 0x810.
  EXPECT_EQ(d.samples, (std::vector<WORD>{2048, 2048, 2048, 0x810}));
  ASSERT_EQ(decoder.GetEvents().size(), 1u);
  EXPECT_EQ(decoder.GetEvents()[0].position, 0u);
  EXPECT_EQ(decoder.GetEvents()[0].a, 1u);
  EXPECT_EQ(decoder.GetEvents()[0].b, 1u);
}

TEST(Md4Decoder, MeasureReportsFormatFlagOne) {
  std::vector<BYTE> stream = {0x01, 0x05, 0x00, 0x00};
  C_MD4Decoder decoder;
  DWORD bytes = 0, flag = 0;
  ASSERT_TRUE(decoder.Measure(stream.data(), 4, &bytes, nullptr, nullptr, nullptr, &flag));
  // Five samples of silence at two bytes each.
  EXPECT_EQ(bytes, 10u);
  EXPECT_EQ(flag, 1u);
}

TEST(Md4Decoder, UnknownTypesAndTruncationFail) {
  // Two unknown types, a block with one of its eight code bytes, and a complete silence with no
  // end byte.
  for (const std::vector<BYTE>& bad : std::vector<std::vector<BYTE>>{
           {0x09, 0, 0, 0}, {0x0F, 0x00}, {0x05, 0x04, 10, 0x20}, {0x01, 0x05, 0x00}}) {
    C_MD4Decoder decoder;
    EXPECT_FALSE(DecodeAll(decoder, bad).ok);
  }
}

// The block bodies are zeros, the same value as the end byte, so a plain search for 0x00 would
// stop at byte 1. With limit 20 the second block, ending at 24, does not fit, and the answer is
// the boundary before it.
TEST(Md4Decoder, FindEndUsesTheBlockLengths) {
  std::vector<BYTE> stream = {0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 11 bytes
                              0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 13 bytes
                              0x00};
  C_MD4Decoder decoder;
  EXPECT_EQ(decoder.FindEnd(stream.data(), static_cast<DWORD>(stream.size()), 100), 24u);
  EXPECT_EQ(decoder.FindEnd(stream.data(), static_cast<DWORD>(stream.size()), 20), 11u);
}

}  // namespace
