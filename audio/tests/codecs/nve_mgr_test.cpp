// Tests of the NVE level processor: rate classes, filter set-up, limiter and the two passes.
#include "audio/codecs/nve_mgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Runs sine tones, a 12-bit wave and silence through the level processor, and calls its static
// steps directly with worked values. Process changes the sample buffer in place and returns three
// results through int pointers, so the tests copy the input first where they compare it
// afterwards. Its last argument is 2 for signed samples around 0 and 1 for samples of 0 to 4095.
// Tone starts at phase zero, and its amplitude must stay within 32767 to fit a short.
std::vector<short> Tone(int n, double amplitude, double freq, double rate) {
  std::vector<short> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<short>(std::lround(amplitude * std::sin(2 * M_PI * freq * i / rate)));
  return s;
}

// The class boundaries 7200, 9000, 11000 and 14000 each belong to the lower class, so 7201 is the
// first rate of class 1. Rates up to and including 3200 have no class and give -1, while 44100
// still falls in the top class.
TEST(NveMgr, RateClassIsTheNearestRateWithTiesToTheLower) {
  struct Row {
    int rate, cls;
  } rows[] = {{3200, -1}, {0, -1}, {3201, 0}, {6400, 0}, {7200, 0}, {7201, 1}, {8000, 1},
              {9000, 1},  {11000, 2}, {11001, 3}, {12000, 3}, {14000, 3}, {14001, 4}, {44100, 4}};
  for (const Row& r : rows) EXPECT_EQ(C_NVEMgr::NveRateClass(r.rate), r.cls) << r.rate;
}

TEST(NveMgr, FilterSetRefusesUnknownClassOrType) {
  S_NveFilterSet set;
  EXPECT_FALSE(C_NVEMgr::InitNveFilters(-1, 0, set));
  EXPECT_FALSE(C_NVEMgr::InitNveFilters(5, 0, set));
  EXPECT_FALSE(C_NVEMgr::InitNveFilters(1, 4, set));
  ASSERT_TRUE(C_NVEMgr::InitNveFilters(1, 0, set));
  // Type 0 makes the first filter a pass-through.
  for (double x : {1.0, -20000.0, 3.5}) EXPECT_DOUBLE_EQ(C_NVEMgr::FilterNveSample(x, set.filter[0]), x);
  // The same set is filled again, so the second call must replace the pass-through coefficients
  // left by type 0.
  ASSERT_TRUE(C_NVEMgr::InitNveFilters(1, 2, set));
  EXPECT_DOUBLE_EQ(set.filter[0].a[1], -2.1281 * 0.85);
  EXPECT_DOUBLE_EQ(set.filter[1].gain, 0.500989);
}

// Beyond the knee the result is half the value plus 8191.5 with the sign kept: 20000 gives 10000 +
// 8191.5 = 18191.5. At 16383 both branches agree (8191.5 + 8191.5), so the curve has no jump
// there. Type 0 does not limit at all.
TEST(NveMgr, LimiterHalvesBeyondTheKnee) {
  double v = 20000;
  C_NVEMgr::LimitNveSample(v, 1);
  EXPECT_DOUBLE_EQ(v, 18191.5);
  v = -16383;
  C_NVEMgr::LimitNveSample(v, 3);
  EXPECT_DOUBLE_EQ(v, -16383.0 / 2 - 8191.5);
  v = 16382;
  C_NVEMgr::LimitNveSample(v, 2);
  EXPECT_DOUBLE_EQ(v, 16382);
  v = 30000;
  C_NVEMgr::LimitNveSample(v, 0);
  EXPECT_DOUBLE_EQ(v, 30000);
}

TEST(NveMgr, UnusableRateLeavesTheSoundAndTheResults) {
  std::vector<short> s = Tone(4000, 20000, 300, 3200);
  const std::vector<short> before = s;
  int a = 0, b = 0, c = 0;
  C_NVEMgr().Process(s.data(), 4000, 3200, 2, &a, &b, &c, 2);
  EXPECT_EQ(s, before);
  // The results are written even when the rate has no class: all three become 100, not the 0 they
  // started with.
  EXPECT_EQ(a, 100);
  EXPECT_EQ(b, 100);
  EXPECT_EQ(c, 100);
}

TEST(NveMgr, TypeZeroOnlyKeepsPeaksAndLeavesANormalSoundAlone) {
  std::vector<short> s = Tone(5000, 30000, 440, 8000);
  const std::vector<short> before = s;
  int a = 0, b = 0, c = 0;
  C_NVEMgr().Process(s.data(), 5000, 8000, 0, &a, &b, &c, 2);
  EXPECT_EQ(b, 100);
  EXPECT_EQ(a, 100);
  EXPECT_EQ(s, before);
}

TEST(NveMgr, LimitingTypeReshapesALoudSound) {
  std::vector<short> s = Tone(8000, 32000, 500, 16000);
  const std::vector<short> before = s;
  int a = 0, b = 0, c = 0;
  C_NVEMgr().Process(s.data(), 8000, 16000, 3, &a, &b, &c, 2);
  EXPECT_LT(b, 100);
  EXPECT_GT(b, 0);
  EXPECT_NE(s, before);
  // The bound also rules out -32768, whose magnitude as an int is 32768.
  for (short v : s) EXPECT_LE(std::abs(static_cast<int>(v)), 32767);
  EXPECT_GT(a, 0);
}

TEST(NveMgr, TwelveBitSamplesStayInRange) {
  std::vector<short> s(6000);
  for (int i = 0; i < 6000; ++i) s[static_cast<size_t>(i)] = static_cast<short>(2048 + std::lround(2000 * std::sin(i * 0.2)));
  int a = 0, b = 0, c = 0;
  C_NVEMgr().Process(s.data(), 6000, 8000, 3, &a, &b, &c, 1);
  for (short v : s) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 4095);
  }
}

TEST(NveMgr, SilenceDoesNotDivideByZero) {
  std::vector<short> s(3000, 0);
  // Starting from -1 lets the checks below show that each result was really written.
  int a = -1, b = -1, c = -1;
  C_NVEMgr().Process(s.data(), 3000, 8000, 1, &a, &b, &c, 2);
  for (short v : s) EXPECT_EQ(v, 0);
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  EXPECT_GE(c, 0);
}

}  // namespace
