// Tests of the MDM and MDR decoders on hand-made block streams.
#include "audio/codecs/mdm_decoder.h"

#include <gtest/gtest.h>

#include "audio/tests/codecs/rbf_decoder_test_util.h"

namespace {

using rbf_test::Concat;
using rbf_test::DecodeAll;

// Short coded block (step 16, start 2048), silence of 3 with an event, raw block of 2, end.
const std::vector<BYTE> kStream = {
    0x0A, 0x80,                          // coded, short, step code 1, start 2048
    0x02, 0x21, 0x00, 0x00, 0xF0,        // group 1: sample 1 negative
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,        // group 2: all -15
    0x05, 0x0D, 0x03, 0x03, 0x00,        // silence with event E0 = 0x0D, E1 = 3, count 3
    0x06, 0x10, 0x02, 0x20, 0x30,        // raw: first 0x10, two samples
    0xFF};

// In group 1 the first byte holds the signs and the other four hold magnitudes, low half first.
// 0x21 with sign bit 1 set gives +1 and -2 steps of 16: 2048, 2064, 2032. The closing 0xF0 gives 0
// and +15, hence 2272. Group 2 then falls by 240 a sample down to 352. Raw bytes are multiplied by
// 16, and the raw count leaves out the first sample, so a count of 2 yields three.
TEST(MdmDecoder, DecodesCodedSilenceAndRawBlocks) {
  C_MDMDecoder decoder;
  auto d = DecodeAll(decoder, kStream);
  ASSERT_TRUE(d.ok);
  const std::vector<WORD> expected = Concat({{2048, 2064, 2032, 2032, 2032, 2032, 2032, 2032, 2272},
                                             {2032, 1792, 1552, 1312, 1072, 832, 592, 352},
                                             {2048, 2048, 2048},
                                             {256, 512, 768}});
  EXPECT_EQ(d.samples, expected);
  ASSERT_EQ(decoder.GetEvents().size(), 1u);
  // The event belongs to the silence, which starts after the 17 coded samples.
  EXPECT_EQ(decoder.GetEvents()[0].position, 17u);
  EXPECT_EQ(decoder.GetEvents()[0].a, 3u);
  EXPECT_EQ(decoder.GetEvents()[0].b, 0x43u);  // 0x0D rotated right by 2
  EXPECT_EQ(decoder.GetPosition(), 23u);
}

TEST(MdmDecoder, MeasureCountsTwoBytesPerSample) {
  C_MDMDecoder decoder;
  DWORD bytes = 0;
  WORD ch = 0, bits = 0, container = 0;
  // Starts at a non-zero value, so the 0 expected below proves that Measure writes it.
  DWORD flag = 7;
  ASSERT_TRUE(decoder.Measure(kStream.data(), static_cast<DWORD>(kStream.size()), &bytes, &ch, &bits, &container, &flag));
  // The stream decodes to 23 samples, each in a 16-bit container although 12 bits are significant.
  EXPECT_EQ(bytes, 46u);
  EXPECT_EQ(ch, 1);
  EXPECT_EQ(bits, 12);
  EXPECT_EQ(container, 16);
  EXPECT_EQ(flag, 0u);
}

// Bit 0 of the block code announces the two event bytes: 0x0B is the coded block 0x0A with an
// event, as 0x05 is the silence 0x04 with one. Here they follow the start byte 0x80, and 0x08
// rotated right by 2 gives 2. The two groups of zeros repeat 2048 after the start sample, 17
// samples in all.
TEST(MdmDecoder, EventInACodedBlockTakesTheBlockStart) {
  const std::vector<BYTE> stream = {0x04, 0x00, 0x00, 0x0B, 0x80, 0x08, 0x05,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
  C_MDMDecoder decoder;
  auto d = DecodeAll(decoder, stream);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.samples.size(), 17u);
  ASSERT_EQ(decoder.GetEvents().size(), 1u);
  EXPECT_EQ(decoder.GetEvents()[0].position, 0u);  // the silence of count 0 wrote nothing
  EXPECT_EQ(decoder.GetEvents()[0].a, 5u);
  EXPECT_EQ(decoder.GetEvents()[0].b, 2u);
}

// A stream is good only if its blocks lead to the end marker, so a whole silence block with
// nothing after it fails too. The raw row asks for 9 samples with two bytes left.
TEST(MdmDecoder, DamagedStreamsFail) {
  struct Row {
    const char* name;
    std::vector<BYTE> data;
  } rows[] = {
      {"no end marker", {0x04, 0x01, 0x00}},
      {"block past the data", {0x0A, 0x80, 0x02, 0x21}},
      {"raw count past the data", {0x06, 0x10, 0x09, 0x20, 0xFF}},
      {"empty", {}},
  };
  for (const Row& r : rows) {
    C_MDMDecoder decoder;
    EXPECT_FALSE(DecodeAll(decoder, r.data).ok) << r.name;
    // Measure must refuse the same streams, here with null for each of its results.
    EXPECT_FALSE(decoder.Measure(r.data.data(), static_cast<DWORD>(r.data.size()), nullptr, nullptr, nullptr, nullptr, nullptr))
        << r.name;
  }
}

// Unlike empty data, a lone end marker is a valid stream with no samples.
TEST(MdmDecoder, EndMarkerAloneDecodesToNothing) {
  C_MDMDecoder decoder;
  auto d = DecodeAll(decoder, {0xFF});
  EXPECT_TRUE(d.ok);
  EXPECT_TRUE(d.samples.empty());
}

// FindEnd returns the last block boundary that is not past the limit. The first block fills bytes
// 0 to 11, so limits 12 and 13 both give 12, while 11 cuts into it and gives 0. A large limit
// gives 22, the offset of the end marker. The 0xFF bytes inside group 2 must not be taken for that
// marker, so the blocks have to be walked and not searched.
TEST(MdmDecoder, FindEndAndWriteEnd) {
  C_MDMDecoder decoder;
  const DWORD size = static_cast<DWORD>(kStream.size());
  EXPECT_EQ(decoder.FindEnd(kStream.data(), size, 1000), size - 1);
  EXPECT_EQ(decoder.FindEnd(kStream.data(), size, 12), 12u);
  EXPECT_EQ(decoder.FindEnd(kStream.data(), size, 13), 12u);
  EXPECT_EQ(decoder.FindEnd(kStream.data(), size, 11), 0u);
  char* buffer = nullptr;
  size_t n = 0;
  FILE* f = open_memstream(&buffer, &n);
  EXPECT_TRUE(decoder.WriteEnd(f));
  // The memory stream sets buffer and n reliably only once it is flushed or closed, so they are
  // read after this; the caller then frees the buffer.
  std::fclose(f);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(static_cast<BYTE>(buffer[0]), 255);
  std::free(buffer);
}

// The same bytes must give the same samples in both decoders, while the magic tells their files
// apart.
TEST(MdrDecoder, SharesTheCodingUnderItsOwnMagic) {
  C_MDRDecoder mdr;
  C_MDMDecoder mdm;
  EXPECT_EQ(mdr.GetMagic(), RbfMagic('Q', 'M', 'D', 'R'));
  EXPECT_EQ(mdm.GetMagic(), RbfMagic('K', 'M', 'd', 'M'));
  EXPECT_EQ(DecodeAll(mdr, kStream).samples, DecodeAll(mdm, kStream).samples);
  EXPECT_EQ(mdr.GetKind(), 1);
}

}  // namespace
