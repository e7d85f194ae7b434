// Tests of the K720 word-stream decoder: steps, delta pairs, silence, events and the event map.
#include "audio/codecs/k720_mpm_decoder.h"

#include <gtest/gtest.h>

#include "audio/tests/codecs/rbf_decoder_test_util.h"

namespace {

using rbf_test::DecodeAll;

// Packs each word low byte first, so 0x0212 becomes 0x12, 0x02 whatever the byte order of the
// machine.
std::vector<BYTE> Words(std::initializer_list<WORD> words) {
  std::vector<BYTE> b;
  for (WORD w : words) {
    b.push_back(static_cast<BYTE>(w));
    b.push_back(static_cast<BYTE>(w >> 8));
  }
  return b;
}

TEST(K720MpmDecoder, DecodesPairsSilenceAndEvents) {
  const WORD pair = 1 | (31 << 5);  // +1 then -1
  // A data word holds two signed five-bit deltas, low bits first. Word 513 takes a count of pairs,
  // so 3 gives six samples; 514 takes two words, b and then the event code.
  auto d0 = Words({0x0212, pair, 513, 3, 514, 0x2B, 19, 0x0211, 2, 520});
  C_K720MPMDecoder decoder;
  auto d = DecodeAll(decoder, d0);
  ASSERT_TRUE(d.ok);
  // Step 2: each delta moves by 16; step word 0x0211 selects 32.
  EXPECT_EQ(d.samples, (std::vector<WORD>{2064, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048 + 2 * 32 * 8, 2048 + 2 * 32 * 8}));
  ASSERT_EQ(decoder.GetEvents().size(), 1u);
  // Positions count samples: two from the pair and six of silence come before the event.
  EXPECT_EQ(decoder.GetEvents()[0].position, 8u);
  EXPECT_EQ(decoder.GetEvents()[0].a, 11u);  // code 0x13 is event 11, as the K720 writers store it
  EXPECT_EQ(decoder.GetEvents()[0].b, 0x2Bu);
}

// The codes run along diagonals of equal nibble sum: 0x04, 0x13, 0x22, 0x31, 0x40 are events 10 to
// 14. A code outside the table gives 0, the same answer as code 0x00.
TEST(K720MpmDecoder, EventMapIsThePairTableInverse) {
  const BYTE codes[16] = {0x00, 0x01, 0x10, 0x02, 0x11, 0x20, 0x03, 0x12,
                          0x21, 0x30, 0x04, 0x13, 0x22, 0x31, 0x40, 0x05};
  for (DWORD a = 0; a < 16; ++a) EXPECT_EQ(C_K720MPMDecoder::EventOfCode(codes[a]), a) << a;
  EXPECT_EQ(C_K720MPMDecoder::EventOfCode(35), 0u);
  EXPECT_EQ(C_K720MPMDecoder::EventOfCode(0xFF), 0u);
}

// Deltas 5 and 7 still yield two samples, but without a step word they move nothing.
TEST(K720MpmDecoder, DataBeforeAnyStepWordStaysAtMidLevel) {
  C_K720MPMDecoder decoder;
  auto d = DecodeAll(decoder, Words({5 | (7 << 5), 520}));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.samples, (std::vector<WORD>{2048, 2048}));
}

TEST(K720MpmDecoder, ValueWrapsWithinTwelveBits) {
  C_K720MPMDecoder decoder;
  auto d = DecodeAll(decoder, Words({0x0211, 15 | (15 << 5), 15 | (15 << 5), 15 | (15 << 5), 520}));
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.samples.size(), 6u);
  // 2048 + 3840 = 5888 wraps to 1792; a clamp would give 4095.
  EXPECT_EQ(d.samples[0], (2048 + 15 * 256) & 4095);
  for (WORD s : d.samples) EXPECT_LE(s, 4095);
}

TEST(K720MpmDecoder, MeasureEstimatesFourBytesPerDataWord) {
  auto data = Words({0x0212, 1, 2, 513, 3, 520});
  C_K720MPMDecoder decoder;
  DWORD bytes = 0;
  ASSERT_TRUE(decoder.Measure(data.data(), static_cast<DWORD>(data.size()), &bytes, nullptr, nullptr, nullptr, nullptr));
  // Three words at four bytes each. Decoding would give 20 bytes, as the silence alone makes six
  // samples.
  EXPECT_EQ(bytes, 12u);  // 1, 2 and the silence count 3 look like data words
}

TEST(K720MpmDecoder, MissingEndOrTruncatedCommandFails) {
  // In turn: no end word, no silence count, an event lacking its code, and half of word 520.
  for (auto data : {Words({0x0212, 1}), Words({513}), Words({514, 1}), std::vector<BYTE>{0x08}}) {
    C_K720MPMDecoder decoder;
    EXPECT_FALSE(DecodeAll(decoder, data).ok);
  }
  C_K720MPMDecoder decoder;
  auto only = DecodeAll(decoder, Words({520}));
  EXPECT_TRUE(only.ok);
  EXPECT_TRUE(only.samples.empty());
}

TEST(K720MpmDecoder, FindEndStopsPastTheLimit) {
  auto data = Words({1, 2, 3, 520});
  C_K720MPMDecoder decoder;
  EXPECT_EQ(decoder.FindEnd(data.data(), 8, 100), 6u);
  // The end word lies at byte 6, past the limit of 4, and 0 reports that.
  EXPECT_EQ(decoder.FindEnd(data.data(), 8, 4), 0u);
}

}  // namespace
