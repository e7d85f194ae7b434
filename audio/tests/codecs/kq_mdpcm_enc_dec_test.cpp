// Tests of the KQ MDPCM codecs: block layout, absolute first samples, decoding and coding quality.
#include "audio/codecs/kq_mdpcm_enc_dec.h"

#include <gtest/gtest.h>

#include "audio/tests/codecs/mpm_codec_test_util.h"

namespace {

using codec_test::SnrDb;
using codec_test::Speechy;

// One parsed block. The first sample is stored outright in 16-bit scale, so codes holds one entry
// fewer than the block has samples.
struct Block {
  bool isLong;
  int index;
  int16_t first;
  std::vector<int8_t> codes;
};

// Splits a stream into blocks of n + 2 bytes: a header, two bytes of first sample (low byte first)
// and n - 1 codes. The stream must hold whole blocks, since the reads inside a block are not
// checked against its size. ended becomes true only if the end byte is also the last byte.
std::vector<Block> Blocks(const std::vector<BYTE>& s, int longLength, int shortLength, BYTE end, bool* ended) {
  std::vector<Block> blocks;
  size_t at = 0;
  *ended = false;
  while (at < s.size()) {
    // The end byte has to be tested before the header is split, because 255 would otherwise read
    // as a long block with index 127.
    if (s[at] == end) {
      *ended = at + 1 == s.size();
      break;
    }
    Block b;
    b.isLong = s[at] & 1;
    b.index = s[at] >> 1;
    const int n = b.isLong ? longLength : shortLength;
    b.first = static_cast<int16_t>(s[at + 1] | (s[at + 2] << 8));
    for (int k = 1; k < n; ++k) b.codes.push_back(static_cast<int8_t>(s[at + 2 + static_cast<size_t>(k)]));
    blocks.push_back(b);
    at += static_cast<size_t>(n) + 2;
  }
  return blocks;
}

// Sizes the buffer with GetEncodedSize, then trims it to the byte count Encode returns. The input
// must not be empty, as its last sample is read.
std::vector<BYTE> EncodeKq(C_KQMDPCMEncDec& codec, const std::vector<WORD>& s, int L, int S, int initial = 2047) {
  const DWORD size = codec.GetEncodedSize(L, S, static_cast<DWORD>(s.size()), s.back(), 2);
  std::vector<BYTE> out(size);
  const DWORD n = codec.Encode(L, S, static_cast<DWORD>(s.size()), s.data(), out.data(), size, 2, initial, nullptr);
  out.resize(n);
  return out;
}

TEST(KQMDPCMEncDec, BlocksFollowTheInputOrderAndStartOnTheNineBitGrid) {
  C_KQMDPCMEncDec codec(9, 255);
  const std::vector<WORD> s = Speechy(65 * 5 + 17 * 2);
  const std::vector<BYTE> stream = EncodeKq(codec, s, 65, 17);
  bool ended = false;
  const std::vector<Block> blocks = Blocks(stream, 65, 17, 255, &ended);
  ASSERT_TRUE(ended);
  ASSERT_EQ(blocks.size(), 7u);
  for (size_t b = 0; b < blocks.size(); ++b) {
    EXPECT_EQ(blocks[b].isLong, b < 5) << b;
    // Nine bits of precision leave the low seven bits of the 16-bit first sample zero, so it is a
    // multiple of 128.
    EXPECT_EQ(blocks[b].first & 127, 0) << b;
    EXPECT_LT(blocks[b].index, 16);
    for (int8_t c : blocks[b].codes) EXPECT_LE(std::abs(c), 15);
  }
  // Two extra bytes per block and one end byte: 359 + 14 + 1 = 374.
  EXPECT_EQ(stream.size(), s.size() + 2 * blocks.size() + 1);
}

TEST(KQMDPCMEncDec, DecodesToTheSignalItCoded) {
  C_KQMDPCMEncDec codec(9, 255);
  const std::vector<WORD> s = Speechy(8000);
  const std::vector<BYTE> stream = EncodeKq(codec, s, 65, 17);
  // 123 * 65 = 7995 leaves 5 samples, which take a whole short block: 7995 + 17 = 8012. The
  // quality check below therefore covers the 8000 input samples only.
  EXPECT_EQ(codec.CountSamples(65, 17, stream.data(), static_cast<DWORD>(stream.size())), 8012u);  // 123 long blocks, one short
  std::vector<WORD> decoded(8100);
  const DWORD n = codec.Decode(65, 17, stream.data(), static_cast<DWORD>(stream.size()), decoded.data(), 8100, 0,
                               nullptr);
  EXPECT_EQ(n, 8012u);
  EXPECT_TRUE(codec.DecodedToEnd());
  EXPECT_GT(SnrDb(s, decoded, s.size()), 18.0);
  // The decoder's rule, replayed by hand on the first block: absolute start, then code x step.
  bool ended = false;
  // The block is copied because the vector it comes from is gone after this statement; a pointer
  // into it would dangle.
  const Block b = Blocks(stream, 65, 17, 255, &ended).front();
  // Dividing by 16 goes from 16-bit to 12-bit scale. It is exact here, as the first sample is a
  // multiple of 128.
  int value = b.first / 16 + 2048;
  EXPECT_EQ(decoded[0], value);
  for (size_t k = 0; k < b.codes.size(); ++k) {
    // The step is 128 * (index + 1) in 16-bit scale, hence 8 * (index + 1) here: index 2 with code
    // -3 moves the value by -72. The clamp acts on the running value, so it also affects the
    // samples that follow.
    value = std::clamp(value + b.codes[k] * 8 * (b.index + 1), 0, 4095);
    EXPECT_EQ(decoded[k + 1], value);
  }
}

// The input is shorter than a long block, so it is coded in short ones only: 3 * 17 = 51 samples,
// and an output of exactly that size is enough.
TEST(KQMDPCMEncDec, ShortSoundsAreCodedWhileDraining) {
  C_KQMDPCMEncDec codec(9, 255);
  const std::vector<WORD> s = Speechy(40);
  const std::vector<BYTE> stream = EncodeKq(codec, s, 65, 17);
  bool ended = false;
  const std::vector<Block> blocks = Blocks(stream, 65, 17, 255, &ended);
  EXPECT_TRUE(ended);
  EXPECT_EQ(blocks.size(), 3u);  // 40 samples in three short blocks
  std::vector<WORD> decoded(51);
  EXPECT_EQ(codec.Decode(65, 17, stream.data(), static_cast<DWORD>(stream.size()), decoded.data(), 51, 0, nullptr),
            51u);
}

TEST(KQMDPCMEncDec, FullScaleSquareWaveStaysInsideTheRange) {
  C_KQMDPCMEncDec codec(9, 255);
  std::vector<WORD> s(650);
  // Half periods of 13 samples put several full-range jumps into each 65-sample block.
  for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 13) % 2 ? 4095 : 0;
  const std::vector<BYTE> stream = EncodeKq(codec, s, 65, 17);
  bool ended = false;
  for (const Block& b : Blocks(stream, 65, 17, 255, &ended)) {
    EXPECT_GT(b.first, -32767);
    EXPECT_LT(b.first, 32767);
    int v = b.first;
    for (int8_t c : b.codes) {
      // This replay adds up the codes in 16-bit scale with no clamp, so it passes only if the
      // encoder picked codes that stay in range by themselves.
      v += c * 128 * (b.index + 1);
      EXPECT_GE(v, -32766);
      EXPECT_LE(v, 32766);
    }
  }
  EXPECT_TRUE(ended);
}

TEST(KQMDPCMEncDec, RefusesASmallOutputAndStopsAtACorruptHeader) {
  C_KQMDPCMEncDec codec(9, 255);
  const std::vector<WORD> s = Speechy(200);
  std::vector<BYTE> out(100);
  EXPECT_EQ(codec.Encode(65, 17, 200, s.data(), out.data(), 100, 2, 2047, nullptr), 0u);
  std::vector<BYTE> stream = EncodeKq(codec, s, 65, 17);
  // Bit 0 is clear, so this reads as a short block, with an index far above the 0 to 15 the
  // encoder writes. Decode stops before giving out a sample.
  stream[0] = 0x7E;  // table index 63
  std::vector<WORD> decoded(300);
  EXPECT_EQ(codec.Decode(65, 17, stream.data(), static_cast<DWORD>(stream.size()), decoded.data(), 300, 0, nullptr),
            0u);
  EXPECT_FALSE(codec.DecodedToEnd());
  // This is a buffer size, not the stream length: it gives 248, while three long blocks and one
  // short one with an end byte take 212 + 8 + 1 = 221.
  EXPECT_EQ(codec.GetEncodedSize(65, 17, 200, 0, 2), 200u + 3u * (12u + 1u + 3u));  // pad 12, 1 short, 3 long
}

// With 9 bits the unit is 128, and 64, exactly half, goes up. 32760 would round to 32768, which
// does not fit in 16 bits, so the result is the unit below, 255 * 128 = 32640. With 16 bits the
// unit is 1 and the value is unchanged.
TEST(KQMDPCMEncDec, RoundingToPrecision) {
  EXPECT_EQ(C_KQMDPCMEncDec::RoundToPrecision(63, 9), 0);
  EXPECT_EQ(C_KQMDPCMEncDec::RoundToPrecision(64, 9), 128);
  EXPECT_EQ(C_KQMDPCMEncDec::RoundToPrecision(-65, 9), -128);
  EXPECT_EQ(C_KQMDPCMEncDec::RoundToPrecision(32760, 9), 32640);
  EXPECT_EQ(C_KQMDPCMEncDec::RoundToPrecision(12345, 16), 12345);
}

TEST(KQMdpcmCodecFreeFrameSize, PairsDecodeWithTheUnscaledTable) {
  C_KQMdpcmCodecFreeFrameSize codec;
  const std::vector<WORD> s = Speechy(1001);
  std::vector<BYTE> out(C_MdpcmCodecFreeFrameSize::GetEncodedSize(1001));
  const DWORD n = codec.Encode(1001, s.data(), out.data(), static_cast<DWORD>(out.size()), 2048, 0, nullptr);
  // Each sample takes two bytes, a step index and a signed code, and the odd count 1001 is filled
  // up to 1002.
  ASSERT_EQ(n, 2u * 1002u);
  for (DWORD i = 0; i < n; i += 2) {
    EXPECT_LT(out[i], 16);
    EXPECT_LE(std::abs(static_cast<int8_t>(out[i + 1])), 15);
  }
  std::vector<WORD> decoded(1100);
  const DWORD got = codec.Decode(out.data(), n, decoded.data(), 1100, 2048, nullptr);
  EXPECT_EQ(got, 1002u);
  EXPECT_GT(SnrDb(s, decoded, s.size()), 15.0);
  // Index 15 is the highest an encoded pair carries. The block codec's rule, 128 * (index + 1),
  // would give 2048 there.
  EXPECT_EQ(C_KQMdpcmCodecFreeFrameSize::Steps()[15], 4096);
}

}  // namespace
