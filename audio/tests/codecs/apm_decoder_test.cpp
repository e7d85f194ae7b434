// Tests of the APM decoder: step table, silence, short, full and event blocks.
#include "audio/codecs/apm_decoder.h"

#include <gtest/gtest.h>

#include "audio/tests/codecs/rbf_decoder_test_util.h"

namespace {

using rbf_test::DecodeAll;

// Decodes small hand-made APM streams and compares samples, events and measured sizes with values
// worked out by hand. A stream is a row of blocks, each introduced by its first byte, and a zero
// word ends it. DecodeAll runs a whole stream through a decoder and hands back success and
// samples; events are then read from the decoder itself.
TEST(ApmDecoder, StepTableMatchesTheChipAdpcm) {
  C_APMDecoder decoder;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(decoder.GetStep(i), 8 + i);
  EXPECT_EQ(decoder.GetStep(8), 16);
  EXPECT_EQ(decoder.GetStep(9), 18);
  EXPECT_EQ(decoder.GetStep(63), 1920);
}

TEST(ApmDecoder, DecodesSilenceShortBlockAndEvent) {
  const std::vector<BYTE> stream = {0x04, 0x00,                    // silence 1 x 16
                                    0x01, 0x01, 0x00, 0x80, 0x70,  // short block b = 1, first 2048
                                    0x16, 0x09, 0x30, 0x12,        // event A 9, B 5, sample 0x123
                                    0x00, 0x00};
  C_APMDecoder decoder;
  auto d = DecodeAll(decoder, stream);
  ASSERT_TRUE(d.ok);
  std::vector<WORD> expected(16, 2048);
  // The word 0x8000 gives the first sample, 2048. Code 7 at step 8 adds 15, and code 0 at the
  // raised step 16 adds 16 >> 3 = 2.
  expected.insert(expected.end(), {2048, 2063, 2065, 0x123});
  EXPECT_EQ(d.samples, expected);
  ASSERT_EQ(decoder.GetEvents().size(), 1u);
  // The event's own sample is part of the output, so its position is its index there: 16 + 3 = 19.
  EXPECT_EQ(decoder.GetEvents()[0].position, 19u);
  EXPECT_EQ(decoder.GetEvents()[0].a, 9u);
  EXPECT_EQ(decoder.GetEvents()[0].b, 5u);
}

TEST(ApmDecoder, FullBlockHoldsFiveHundredThirteenSamples) {
  std::vector<BYTE> stream = {0x03, 0x00, 0x80};
  stream.resize(3 + 256, 0x8F);  // codes 8 and 15 alternate
  stream.insert(stream.end(), {0x00, 0x00});
  C_APMDecoder decoder;
  auto d = DecodeAll(decoder, stream);
  ASSERT_TRUE(d.ok);
  // One stored first sample plus two codes from each of the 256 bytes makes 513.
  EXPECT_EQ(d.samples.size(), 513u);
  EXPECT_EQ(d.samples[0], 2048);
  for (WORD s : d.samples) EXPECT_LE(s, 4095);
  EXPECT_EQ(d.samples.back(), 0);  // driven down and clamped at 0
  DWORD bytes = 0;
  ASSERT_TRUE(decoder.Measure(stream.data(), static_cast<DWORD>(stream.size()), &bytes, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(bytes, 2 * 513u);
}

TEST(ApmDecoder, TruncatedBlocksOrMissingEndFail) {
  // In order: a full block with one data byte, a short block that announces more bytes than
  // follow, a silence with no end word, and an event cut before its sample.
  for (const std::vector<BYTE>& bad : std::vector<std::vector<BYTE>>{
           {0x03, 0x00, 0x80, 0x00}, {0x01, 0x05, 0x00, 0x80, 0x70}, {0x04, 0x00}, {0x16, 0x09}}) {
    C_APMDecoder decoder;
    EXPECT_FALSE(DecodeAll(decoder, bad).ok);
  }
}

TEST(ApmDecoder, FindEndAnswersZeroAndWriteEndIsAZeroWord) {
  C_APMDecoder decoder;
  const BYTE data[2] = {0, 0};
  EXPECT_EQ(decoder.FindEnd(data, 2, 2), 0u);
  char* buffer = nullptr;
  size_t n = 0;
  FILE* f = open_memstream(&buffer, &n);
  EXPECT_TRUE(decoder.WriteEnd(f));
  // The stream's buffer and length are only valid once it is flushed or closed; the caller then
  // frees the buffer.
  std::fclose(f);
  EXPECT_EQ(n, 2u);
  std::free(buffer);
}

}  // namespace
