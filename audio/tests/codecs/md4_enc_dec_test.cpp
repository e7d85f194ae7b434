// Tests of the MD4 codec: block layout, coefficient codes, independent blocks and coding quality.
#include "audio/codecs/md4_enc_dec.h"

#include <gtest/gtest.h>

#include <set>

#include "audio/tests/codecs/mpm_codec_test_util.h"

namespace {

using codec_test::SnrDb;
using codec_test::Speechy;

std::vector<BYTE> EncodeMd4(C_MD4EncDec& codec, const std::vector<WORD>& s, int L, int S) {
  const DWORD size = codec.GetEncodedSize(L, S, static_cast<DWORD>(s.size()), s.back(), 2);
  std::vector<BYTE> out(size);
  const DWORD n = codec.Encode(L, S, static_cast<DWORD>(s.size()), s.data(), out.data(), size, 2, 2047, nullptr);
  out.resize(n);
  return out;
}

TEST(MD4EncDec, BlocksAreLengthPlusTwoBytesWithTheSevenCoefficientCodes) {
  C_MD4EncDec codec(8, 255);
  const std::vector<WORD> s = Speechy(65 * 20 + 17 * 3);
  const std::vector<BYTE> stream = EncodeMd4(codec, s, 65, 17);
  EXPECT_EQ(stream.size(), s.size() + 2 * 23 + 1);
  EXPECT_EQ(stream.back(), 255);
  std::set<int> codes;
  size_t at = 0;
  int blocks = 0;
  while (stream[at] != 255) {
    const int n = (stream[at] & 1) ? 65 : 17;
    EXPECT_EQ(stream[at] & 1, blocks < 20 ? 1 : 0);
    EXPECT_LT(stream[at] >> 1, 16);
    codes.insert(stream[at + 1] & 15);
    codes.insert(stream[at + 1] >> 4);
    for (int k = 3; k < n + 2; ++k) EXPECT_LE(stream[at + static_cast<size_t>(k)], 15);
    at += static_cast<size_t>(n) + 2;
    ++blocks;
  }
  EXPECT_EQ(blocks, 23);
  for (int c : codes) EXPECT_TRUE(c == 0 || (c >= 2 && c <= 7)) << c;
}

TEST(MD4EncDec, DecodesWithGoodQualityAndEachBlockStandsAlone) {
  C_MD4EncDec codec(8, 255);
  const std::vector<WORD> s = Speechy(8000);
  const std::vector<BYTE> stream = EncodeMd4(codec, s, 65, 17);
  std::vector<WORD> decoded(8100);
  const DWORD n = codec.Decode(65, 17, stream.data(), static_cast<DWORD>(stream.size()), decoded.data(), 8100, 0,
                               nullptr);
  EXPECT_EQ(n, codec.CountSamples(65, 17, stream.data(), static_cast<DWORD>(stream.size())));
  EXPECT_GE(n, 8000u);
  EXPECT_GT(SnrDb(s, decoded, s.size()), 15.0);
  // The third block decoded on its own gives the same samples.
  const size_t third = 2 * 67;
  std::vector<BYTE> alone(stream.begin() + static_cast<long>(third), stream.begin() + static_cast<long>(third) + 67);
  alone.push_back(255);
  std::vector<WORD> one(65);
  ASSERT_EQ(codec.Decode(65, 17, alone.data(), static_cast<DWORD>(alone.size()), one.data(), 65, 0, nullptr), 65u);
  EXPECT_EQ(one, std::vector<WORD>(decoded.begin() + 130, decoded.begin() + 195));
}

TEST(MD4EncDec, FirstSampleAndPredictionFollowTheStreamRule) {
  // One short block by hand: step index 2 (256), coefficients 1 (code 4) for y[n-1] and 0 (code 0) for y[n-2].
  C_MD4EncDec codec(8, 0);
  std::vector<BYTE> stream = {static_cast<BYTE>(2 << 1), 0x04, 0x85};  // first: -5 x 256
  for (int k = 0; k < 16; ++k) stream.push_back(k == 0 ? 2 : 0);       // +1 step, then hold
  stream.push_back(0);
  std::vector<WORD> out(17);
  ASSERT_EQ(codec.Decode(64, 17, stream.data(), static_cast<DWORD>(stream.size()), out.data(), 17, 0, nullptr), 17u);
  EXPECT_EQ(out[0], -5 * 16 + 2048);
  // u = 256 + round2(-5) x 256 = 256 - 768 = -512.
  EXPECT_EQ(out[1], (-512 >> 4) + 2048);
  // y1 = -2: u = round2(-2) x 256 = -256, then -1 -> round2(-1) = -1 -> -256 again.
  EXPECT_EQ(out[2], (-256 >> 4) + 2048);
  EXPECT_EQ(out[3], (-256 >> 4) + 2048);
}

TEST(MD4EncDec, CoefficientCodesMapBothWays) {
  const int expected[8] = {0, 7, 3, 5, 0, 4, 2, 6};
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(C_MD4EncDec::CoefficientCode(k), expected[k]);
    EXPECT_EQ(C_MD4EncDec::CoefficientIndex(expected[k]), k);
  }
  EXPECT_EQ(C_MD4EncDec::CoefficientIndex(1), 1);
  EXPECT_EQ(C_MD4EncDec::Round2(3), 2);
  EXPECT_EQ(C_MD4EncDec::Round2(-3), -2);
  EXPECT_EQ(C_MD4EncDec::Round2(-1), -1);
}

TEST(MD4EncDec, StopsAtAStepIndexBeyondTheTable) {
  C_MD4EncDec codec(8, 0);
  std::vector<BYTE> stream = {0x40, 0, 0};
  stream.resize(3 + 16, 0);
  stream.push_back(0);
  std::vector<WORD> out(17);
  EXPECT_EQ(codec.Decode(64, 17, stream.data(), static_cast<DWORD>(stream.size()), out.data(), 17, 0, nullptr), 0u);
}

}  // namespace
