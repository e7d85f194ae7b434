// The builder's resource tables without a build: the play-equation text, the sentence entry words
// (rate divider, tempo ratio byte) and the EVP table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/build_k720.h"
#include "builder/build_res_mgr.h"
#include "builder/gen_sentence_list.h"

namespace {

// Checks the pure calculations behind the resource tables by calling them directly with fixed
// inputs, with no project, host or files. The generated play-equation text is split into lines so
// that a mismatch shows the line concerned. The other tests compare numbers: rate dividers, tempo
// bytes, suggested sample rates and the passes in which resources are placed. No state is shared,
// so the tests can run in any order.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Names are upper-cased and appear once in each of the extern, low and high lists, in the order
// given. The wait-table lines are copied in as passed, so the caller supplies their tab and
// newline.
TEST(PlayEquationText, TwoEquationsGiveTheTwentyThreeLines) {
  std::string text = PlayEquationText({"Hello", "Tune"}, {"\tDW 01H\n", "\tDW 02H\n"}, true);
  std::vector<std::string> expected = {"\tCODE: SECTION",
                                       "\tEXTERN HELLO",
                                       "\tEXTERN TUNE",
                                       "",
                                       "",
                                       "\tPUBLIC PLAYEQU_ADDR_L_TABLE",
                                       "\tPUBLIC PLAYEQU_ADDR_H_TABLE",
                                       "\tPUBLIC PLAYEQU_TOTAL_NUMBER",
                                       "\tPUBLIC PLAYEQU_WAIT_IF_BUSY_TABLE",
                                       "PLAYEQU_TOTAL_NUMBER\tEQU\t2",
                                       "",
                                       "PLAYEQU_ADDR_L_TABLE:",
                                       "\tDW .LOW.HELLO",
                                       "\tDW .LOW.TUNE",
                                       "",
                                       "",
                                       "PLAYEQU_ADDR_H_TABLE:",
                                       "\tDW .HIGH.HELLO",
                                       "\tDW .HIGH.TUNE",
                                       "PLAYEQU_WAIT_IF_BUSY_TABLE:",
                                       "\tDW 01H",
                                       "\tDW 02H",
                                       "\tENDS"};
  EXPECT_EQ(SplitLines(text), expected);
  // Splitting removes the newlines, so the one after ENDS needs a check of its own.
  EXPECT_EQ(text.back(), '\n');
}

// Each equation adds four lines, one extern and one in each of the three tables, so the 23 lines
// for two equations shrink to 15 for none.
TEST(PlayEquationText, NoEquationKeepsEveryHeaderAndACountOfZero) {
  std::vector<std::string> lines = SplitLines(PlayEquationText({}, {}, true));
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[7], "PLAYEQU_TOTAL_NUMBER\tEQU\t0");
  EXPECT_EQ(lines.back(), "\tENDS");
  // A failed check leaves the text without its closing line.
  EXPECT_EQ(SplitLines(PlayEquationText({"A"}, {}, false)).back(), "PLAYEQU_WAIT_IF_BUSY_TABLE:");
}

// The divider is the clock over four times the rate, rounded down: 4096000 / (4 * 8000) = 128, and
// a rate of 2005 gives 510.7, stored as 510. Anything above 511 becomes 511, and a rate of 0 gives
// 0 instead of a division by zero.
TEST(SentenceEntry, RateDividerIsCappedAndNeedsARate) {
  struct Case {
    unsigned clock, rate, divider;
  } cases[] = {
      {4096000, 8000, 128}, {4096000, 16000, 64}, {4096000, 4000, 256}, {4096000, 1000, 511},  // not 1024
      {8192000, 8000, 256}, {4096000, 0, 0},     {4096000, 2005, 510},
  };
  for (const Case& c : cases)
    EXPECT_EQ(C_GenSentenceListK720::RateDivider(c.clock, c.rate), c.divider) << c.clock << " " << c.rate;
}

// The upper four bits hold the whole part and the lower four the rounded sixteenths: 1.5 is 1 and
// 8, so 0x18. Rounding up to sixteen does not carry into the whole part, so 15.97 gives 0xF0 and
// 0.99 gives 0x00.
TEST(SentenceEntry, TempoRatioByteInSixteenths) {
  struct Case {
    double ratio;
    unsigned byte;
  } cases[] = {{1.0, 0x10}, {0.75, 0x0C}, {1.5, 0x18}, {2.0, 0x20}, {1.0 / 3, 0x05}, {0.99, 0x00}, {15.97, 0xF0}};
  // 120 beats per minute with the item's 120 and 90: 1.0 and 0.75. A fraction that rounds to sixteen
  // sixteenths keeps only its low four bits, as the chip's byte holds them.
  for (const Case& c : cases) EXPECT_EQ(C_GenSentenceListK720::TempoRatioByte(c.ratio), c.byte) << c.ratio;
}

TEST(SpeechSampleRates, SuggestedRatesByChipAndClock) {
  using V = std::vector<unsigned>;
  // The base is the clock over 128, here 32000, divided by 2, 3 and so on while the result is at
  // least 4000. Fractions are dropped, so 32000 / 3 gives 10666.
  EXPECT_EQ(SuggestedPlayRates(4096000, "K720A050"), (V{16000, 10666, 8000, 6400, 5333, 4571, 4000}));
  // Q720 chips always count from 8192000: base 64000, rows down to 64000 / 16.
  V q = SuggestedPlayRates(4096000, "Q720H001");
  // 64000 divided by 2 through 16 makes fifteen rates.
  ASSERT_EQ(q.size(), 15u);
  EXPECT_EQ(q.front(), 32000u);
  EXPECT_EQ(q.back(), 4000u);
  EXPECT_EQ(SuggestedPlayRates(8192000, "Q720H001"), q);
  // Below 1024000 Hz no rate reaches 4000 Hz, so no sound can be aligned.
  EXPECT_TRUE(SuggestedPlayRates(1000000, "K720A050").empty());
  // The lowest clock with a result: the base is 8000, and its half is exactly 4000, which still
  // counts.
  EXPECT_EQ(SuggestedPlayRates(1024000, "K720A050"), (V{4000}));
}

// 65535 and 65536 are the two sides of the limit. Above it, the equations move from the first pass
// to the last, which is confined to the first bank. The small first mask 0x7000000 is split
// accordingly: 0x1000000 stays in pass one and 0x6000000 goes to pass three.
TEST(ResourcePlacement, TwoPassesWithin64KWordsThreeAbove) {
  std::vector<tagPlacementPass> small = PlacementPasses(65535);
  ASSERT_EQ(small.size(), 2u);
  EXPECT_EQ(small[0].top, tagPlacementPass::kRomTop);
  EXPECT_EQ(small[0].mask, 0x7000000ul);
  EXPECT_TRUE(small[0].equations);
  EXPECT_EQ(small[1].top, tagPlacementPass::kBelowNext);
  EXPECT_EQ(small[1].mask, 11ul);
  EXPECT_FALSE(small[1].equations);
  std::vector<tagPlacementPass> large = PlacementPasses(65536);
  ASSERT_EQ(large.size(), 3u);
  EXPECT_EQ(large[0].mask, 0x1000000ul);
  EXPECT_FALSE(large[0].equations);
  // 59 is 0x3B, the low bits of the third pass's mask, so what the first pass leaves out is picked
  // up later. The second pass's 11 (0x0B) is part of the same bits.
  EXPECT_EQ(large[0].excluded, 59);
  EXPECT_EQ(large[1].mask, 11ul);
  EXPECT_EQ(large[2].top, tagPlacementPass::kBelowNextInFirstBank);
  EXPECT_EQ(large[2].mask, 0x600003Bul);
  EXPECT_TRUE(large[2].equations);
}

}  // namespace
