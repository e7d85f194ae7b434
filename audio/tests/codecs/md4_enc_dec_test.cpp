// Tests of the MD4 codec: block layout, coefficient codes, independent blocks and coding quality.
#include "audio/codecs/md4_enc_dec.h"

#include <gtest/gtest.h>

#include <random>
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

TEST(MD4EncDec, TrialLanesChooseAsTheSingleTrials) {
  // Speech, full-scale noise (candidates at the 16-bit edges), a clipped square, silence (every trial ties), a
  // ramp and quiet blips, in long and short blocks: the lane search must write the stream the one-trial search writes.
  struct Case {
    std::vector<WORD> samples;
    int longLength, shortLength;
  };
  std::vector<WORD> noise(3000), square(2000), silence(900, 2048), ramp(1500);
  unsigned r = 99;
  for (WORD& v : noise) {
    r = r * 1103515245u + 12345u;
    v = static_cast<WORD>((r >> 16) & 4095);
  }
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 7) % 2 ? 4095 : 0;
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<WORD>((i * 11) % 4096);
  // Quiet blips of half the smallest step from a still filter: two candidates score the same, the lower wins.
  std::vector<WORD> blips(1200, 2048);
  for (size_t i = 1; i < blips.size(); i += 9) blips[i] = static_cast<WORD>(i % 2 ? 2050 : 2046);
  // Sparse quiet steps: trials of different coefficient and step reach the same smallest error, the first wins.
  std::vector<WORD> sparse(170);
  std::mt19937 gen(103);
  for (WORD& v : sparse) {
    const unsigned u = gen();
    v = static_cast<WORD>(u % 4 == 0 ? 2048 + 16 * static_cast<int>((u >> 8) % 9) - 64 : 2048);
  }
  const Case cases[] = {{Speechy(6000), 65, 17}, {noise, 65, 17},          {square, 33, 9}, {silence, 65, 17},
                        {ramp, 190, 190},        {Speechy(2500, 3), 1, 1}, {blips, 17, 17}, {sparse, 17, 17}};
  C_MD4EncDec probe(8, 255);
  if (!probe.LanesApply()) GTEST_SKIP() << "no trial lanes on this machine";
  for (const Case& c : cases) {
    C_MD4EncDec lanes(8, 255), single(8, 255);
    single.UseSingleTrials(true);
    ASSERT_FALSE(single.LanesApply());
    const std::vector<BYTE> a = EncodeMd4(lanes, c.samples, c.longLength, c.shortLength);
    const std::vector<BYTE> b = EncodeMd4(single, c.samples, c.longLength, c.shortLength);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a, b) << c.samples.size() << " samples in blocks of " << c.longLength;
  }
}

}  // namespace
