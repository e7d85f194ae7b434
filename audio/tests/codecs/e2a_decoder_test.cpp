// Tests of the E2A decoder: predictor terms, silence, event, short and full blocks, 16-bit offset output.
#include "audio/codecs/e2a_decoder.h"

#include <gtest/gtest.h>

#include "audio/tests/codecs/rbf_decoder_test_util.h"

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
                                    0x09, 0x40, 0x90, 0xFC, 0x20, 0x40,  // short block of 2 codes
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

TEST(E2aDecoder, TruncatedStreamsFail) {
  for (const std::vector<BYTE>& bad : std::vector<std::vector<BYTE>>{
           {0x07, 0x00, 0x80, 0x08}, {0x09, 0x40, 0x90, 0xFC}, {0x14, 0x00}, {0x0E}}) {
    C_E2ADecoder decoder;
    EXPECT_FALSE(DecodeAll(decoder, bad).ok);
  }
}

}  // namespace
