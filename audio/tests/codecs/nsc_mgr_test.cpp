// Tests of the NSC level processor: filter coefficient choice, constant gain and block-wise gains.
#include "audio/codecs/nsc_mgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Runs generated signals through Process, which changes the samples in place, so some tests keep a
// copy to compare with. Its arguments are the format (1 for 12-bit samples around 2048, 2 for
// signed 16-bit), buffer, count, level and mode. A filter chosen by level and mode comes first,
// then a gain: one for the whole of a long sound, one per block for a short one.
std::vector<short> Tone(int n, double amplitude) {
  std::vector<short> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<short>(std::lround(amplitude * std::sin(i * 0.05)));
  return s;
}

int Peak(const std::vector<short>& s) {
  int p = 0;
  for (short v : s) p = std::max(p, std::abs(static_cast<int>(v)));
  return p;
}

TEST(NscMgr, LongQuietSoundIsScaledAsAWhole) {
  // Mode 0 filters by 0.4; a filtered peak of 12000 (<= 13106) gives the capped gain 2.5: 0.4 x 2.5 = 1.
  std::vector<short> s = Tone(70000, 30000);
  const std::vector<short> before = s;
  C_NSCMgr().Process(2, s.data(), 70000, 0, 0);
  // The first truncation loses less than 1, which the gain of 2.5 stretches to less than 2.5; the
  // second loses less than 1 more, so whole samples differ by at most 3.
  for (size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(s[i], before[i], 3) << i;  // two truncations
}

TEST(NscMgr, ShortSoundIsNormalisedBlockByBlock) {
  std::vector<short> s = Tone(6400, 10000);
  C_NSCMgr().Process(2, s.data(), 6400, 0, 0);
  // Filtered peak 4000, block gain capped at 2.35: about 9400.
  EXPECT_NEAR(Peak(s), 9400, 60);
}

TEST(NscMgr, LoudBlocksAreBroughtToFullScaleWithoutOverflow) {
  std::vector<short> s = Tone(6400, 32000);
  C_NSCMgr().Process(2, s.data(), 6400, 0, 0);
  // The filtered peak of 0.4 * 32000 = 12800 times the block cap of 2.35 is 30080, just above this
  // bound.
  EXPECT_GE(Peak(s), 30000);
  // Peak widens to int before taking the magnitude, so a sample of -32768 would count as 32768 and
  // fail here.
  EXPECT_LE(Peak(s), 32767);
}

TEST(NscMgr, LevelPicksTheFilterCoefficient) {
  // Levels 0 and 1 share index 0; 9..15 share index 6; the low four bits count.
  auto run = [](int level, int mode) {
    std::vector<short> s = Tone(3000, 8000);
    C_NSCMgr().Process(2, s.data(), 3000, level, mode);
    return s;
  };
  EXPECT_EQ(run(0, 1), run(1, 1));
  EXPECT_EQ(run(9, 1), run(15, 1));
  EXPECT_EQ(run(9, 3), run(0x19, 3));
  EXPECT_NE(run(2, 1), run(3, 1));
  EXPECT_NE(run(4, 1), run(4, 3));
}

TEST(NscMgr, TwelveBitSamplesComeBackInRange) {
  std::vector<short> s(5000);
  for (int i = 0; i < 5000; ++i) s[static_cast<size_t>(i)] = static_cast<short>(2048 + std::lround(1500 * std::sin(i * 0.07)));
  C_NSCMgr().Process(1, s.data(), 5000, 3, 2);
  for (short v : s) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 4095);
  }
}

TEST(NscMgr, UnknownFormatOrEmptySoundDoesNothing) {
  std::vector<short> s = Tone(1000, 5000);
  const std::vector<short> before = s;
  C_NSCMgr().Process(3, s.data(), 1000, 0, 1);
  EXPECT_EQ(s, before);
  // A count of 0 and a null buffer must both return before a sample is touched.
  C_NSCMgr().Process(2, s.data(), 0, 0, 1);
  C_NSCMgr().Process(2, nullptr, 1000, 0, 1);
  EXPECT_EQ(s, before);
}

TEST(NscMgr, SilenceStaysSilent) {
  std::vector<short> s(200, 0);
  C_NSCMgr().Process(2, s.data(), 200, 0, 1);
  for (short v : s) EXPECT_EQ(v, 0);
}

}  // namespace
