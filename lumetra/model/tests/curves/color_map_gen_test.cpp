// Tests of the colour map generator: tables from two and three entries, the three refusals.
#include "lumetra/model/curves/color_map_gen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

tagLMTColorEntry Entry(uint32_t pos, int r, int g, int b) {
  return tagLMTColorEntry{pos, static_cast<uint32_t>(r | (g << 8) | (b << 16)), 0};
}

TEST(ColorMapGen, RedRisesOneLevelPerIndex) {
  tagLMTColorEntry e[] = {Entry(0, 0, 0, 0), Entry(254, 254, 0, 0)};
  C_ColorMapGen gen(e, 2);
  std::vector<uint8_t> out(255, 0xAA);
  ASSERT_EQ(gen.Generate(0, 0, out.data(), 255), 1);
  for (int i = 0; i < 255; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], i) << i;
}

TEST(ColorMapGen, GreenFallsWithStepTwo) {
  tagLMTColorEntry e[] = {Entry(0, 0, 255, 0), Entry(509, 0, 0, 0)};
  C_ColorMapGen gen(e, 2);
  std::vector<uint8_t> out(255);
  ASSERT_EQ(gen.Generate(1, 0, out.data(), 255), 1);
  for (int i = 0; i < 255; ++i)
    EXPECT_EQ(out[static_cast<size_t>(i)], static_cast<int>(255.0 - 2.0 * i * 255.0 / 509.0)) << i;
}

TEST(ColorMapGen, ThreeEntriesRiseAndFall) {
  tagLMTColorEntry e[] = {Entry(0, 0, 0, 0), Entry(100, 200, 0, 0), Entry(200, 0, 0, 0)};
  C_ColorMapGen gen(e, 3);
  std::vector<uint8_t> out(255);
  ASSERT_EQ(gen.Generate(0, 0, out.data(), 255), 1);
  // The span of 201 is shorter than the table: step 0, every index the first entry's value.
  for (uint8_t v : out) EXPECT_EQ(v, 0);

  tagLMTColorEntry wide[] = {Entry(0, 0, 0, 0), Entry(255, 200, 0, 0), Entry(510, 0, 0, 0)};
  C_ColorMapGen gen2(wide, 3);
  ASSERT_EQ(gen2.Generate(0, 0, out.data(), 255), 1);
  int peakAt = 0;
  for (int i = 0; i < 255; ++i)
    if (out[static_cast<size_t>(i)] > out[static_cast<size_t>(peakAt)]) peakAt = i;
  // Step 2 passes the middle entry at 254 and 256: the peak is just short of 200 near index 128.
  EXPECT_EQ(out[static_cast<size_t>(peakAt)], 199);
  EXPECT_NEAR(peakAt, 127.5, 1);
  EXPECT_LT(out[254], 10);
  EXPECT_EQ(out[0], 0);
}

TEST(ColorMapGen, BlueOfRedEntriesIsZero) {
  tagLMTColorEntry e[] = {Entry(0, 255, 0, 0), Entry(1000, 10, 0, 0)};
  C_ColorMapGen gen(e, 2);
  std::vector<uint8_t> out(255, 7);
  ASSERT_EQ(gen.Generate(2, 0, out.data(), 255), 1);
  for (uint8_t v : out) EXPECT_EQ(v, 0);
}

TEST(ColorMapGen, EqualPositionsDoNotDivideByZero) {
  // A zero-width middle segment: the table jumps to its right end.
  tagLMTColorEntry e[] = {Entry(0, 0, 0, 0), Entry(600, 100, 0, 0), Entry(600, 200, 0, 0), Entry(1000, 0, 0, 0)};
  C_ColorMapGen gen(e, 4);
  std::vector<uint8_t> out(255);
  ASSERT_EQ(gen.Generate(0, 0, out.data(), 255), 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[200], 200);  // d = 600 lands on the shared position
  tagLMTColorEntry same[] = {Entry(5, 10, 0, 0), Entry(5, 90, 0, 0)};
  C_ColorMapGen gen2(same, 2);
  ASSERT_EQ(gen2.Generate(0, 0, out.data(), 255), 1);
  EXPECT_EQ(out[0], 90);
}

TEST(ColorMapGen, RefusalsLeaveTheOutputAlone) {
  struct Row {
    const char* name;
    std::vector<tagLMTColorEntry> entries;
    int length;
  };
  const std::vector<Row> rows = {
      {"no entries", {}, 255},
      {"one entry", {Entry(0, 1, 2, 3)}, 255},
      {"no length", {Entry(0, 1, 2, 3), Entry(9, 1, 2, 3)}, 0},
      {"negative length", {Entry(0, 1, 2, 3), Entry(9, 1, 2, 3)}, -4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    C_ColorMapGen gen(row.entries.data(), static_cast<int>(row.entries.size()));
    std::vector<uint8_t> out(8, 0x5A);
    EXPECT_EQ(gen.Generate(0, 0, out.data(), row.length), 0);
    for (uint8_t v : out) EXPECT_EQ(v, 0x5A);
  }
}

}  // namespace
