// Tests of the E2A decoder: predictor terms, silence, event, short and full blocks, the stored starting step
// index, 16-bit offset output.
#include "audio/codecs/e2a_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/codecs/adpcm_enc_dec.h"
#include "audio/tests/codecs/rbf_decoder_test_util.h"
#include "audio/tests/codecs/adpcm_inside.h"

namespace {

using rbf_test::DecodeAll;

TEST(E2aDecoder, PredictorTermsAreSixteenths) {
  EXPECT_EQ(C_E2ADecoder::Term(8, 4160), 2080);      // 1/2
  EXPECT_EQ(C_E2ADecoder::Term(22, 1600), 2200);     // 1 + 1/4 + 1/8
  EXPECT_EQ(C_E2ADecoder::Term(136, 1000), -500);    // minus 1/2
  EXPECT_EQ(C_E2ADecoder::Term(6, 1600), 400 + 200); // 1/4 + 1/8
  EXPECT_EQ(C_E2ADecoder::Term(0, 12345), 0);
}

TEST(E2aDecoder, DecodesSilenceEventAndShortBlock) {
  const std::vector<BYTE> stream = {0x14, 0x00,                          // silence of 5
                                    0x0E, 0x07, 0x34, 0x12,              // event A 7, B 3, sample 0x1234
                                    0x09, 0x41, 0x90, 0xFC, 0x20, 0x40,  // short block of 2 codes, index 1
                                    0x00, 0x00};
  C_E2ADecoder decoder;
  auto d = DecodeAll(decoder, stream);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.samples, (std::vector<WORD>{0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x1234, 0x9040, 0x88C2, 0x8477}));
  ASSERT_EQ(decoder.GetEvents().size(), 1u);
  EXPECT_EQ(decoder.GetEvents()[0].position, 6u);
  EXPECT_EQ(decoder.GetEvents()[0].a, 7u);
  EXPECT_EQ(decoder.GetEvents()[0].b, 3u);
}

TEST(E2aDecoder, FullBlockOfTwoGroups) {
  std::vector<BYTE> stream = {0x07, 0x00, 0x80};  // g = 2, start 0x8000, index 0
  for (int g = 0; g < 2; ++g) {
    stream.push_back(0x08);  // table 0, largest index 2
    stream.push_back(0x20);  // coefficients 1/2 and 0
    stream.insert(stream.end(), 32, 0x77);
  }
  stream.insert(stream.end(), {0x00, 0x00});
  C_E2ADecoder decoder;
  auto d = DecodeAll(decoder, stream);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.samples.size(), 129u);
  EXPECT_EQ(d.samples[0], 0x8000);
  // Positive codes with the index held at 2 (step 160) settle where p + d = x: x/2 + 300 = x.
  EXPECT_NEAR(static_cast<int>(d.samples.back()) - 0x8000, 600, 2);
  DWORD bytes = 0;
  WORD bits = 0;
  ASSERT_TRUE(decoder.Measure(stream.data(), static_cast<DWORD>(stream.size()), &bytes, nullptr, &bits, nullptr, nullptr));
  EXPECT_EQ(bytes, 2 * 129u);
  EXPECT_EQ(bits, 16);
}

// The low six bits of a block's second byte are its starting step index; bits 6-7 belong to the first sample.
TEST(E2aDecoder, BlocksStartAtTheStoredStepIndex) {
  struct Row {
    BYTE second;
    int index;
  };
  C_ADPCMEncDec steps(16, 64);
  for (const Row& r : {Row{0x00, 0}, Row{0x01, 1}, Row{0x40, 0}, Row{0x05, 5}, Row{0xC5, 5}, Row{0x3F, 63}}) {
    // One code 4 (+step) with no prediction and the index left where it is (largest index 63, table 0 moves
    // it by +2 only after the sample).
    const std::vector<BYTE> stream = {0x05, r.second, 0x80, 0xFC, 0x20, 0x40, 0x00, 0x00};
    C_E2ADecoder decoder;
    auto d = DecodeAll(decoder, stream);
    ASSERT_TRUE(d.ok) << int(r.second);
    ASSERT_EQ(d.samples.size(), 2u);
    EXPECT_EQ(d.samples[0], 0x8000 | (r.second & 0xC0));
    const int step = AdpcmInside::Step(steps, r.index);  // the 16-bit table: 16 x the chip decoder's steps
    const int first = static_cast<int>(d.samples[0]) - 0x8000;
    const int p = first / 2;  // coefficient 1/2 on the last sample, 0 on the one before (0x8000 at the start)
    EXPECT_EQ(static_cast<int>(d.samples[1]) - 0x8000, std::clamp(p + (step >> 3) + step, -32768, 32767))
        << int(r.second);
  }
}

TEST(E2aDecoder, TruncatedStreamsFail) {
  for (const std::vector<BYTE>& bad : std::vector<std::vector<BYTE>>{
           {0x07, 0x00, 0x80, 0x08}, {0x09, 0x40, 0x90, 0xFC}, {0x14, 0x00}, {0x0E}}) {
    C_E2ADecoder decoder;
    EXPECT_FALSE(DecodeAll(decoder, bad).ok);
  }
}

}  // namespace
