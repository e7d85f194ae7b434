// Oscillator choices and the suggested sample-rate table.
#include <gtest/gtest.h>

#include "wizard/pages/system_clock.h"

using namespace sysclock;

TEST(SystemClock, SuggestedSampleRateRows) {
  struct Row {
    unsigned fosc;
    int fixed;
    std::vector<int> rates;
  } rows[] = {
      {8192000, 1, {32000, 16000, 10666, 8000, 6400, 5333, 4571, 4000}},
      {8192000, 0, {32000, 21333, 16000, 12800, 10666, 9142, 8000, 7111, 6400, 5818, 5333, 4923, 4571, 4266}},
      {4096000, 0, {16000, 10666, 8000, 6400, 5333, 4571, 4000}},
      {4096000, 1, {16000, 10666, 8000, 6400, 5333, 4571, 4000}},
      {1000000, 0, {7812}},
      {3584000, 0, {14000, 9333, 7000, 5600, 4666, 4000}},
  };
  // The streamed clock and flag identify the failing row.
  for (const Row& r : rows) EXPECT_EQ(SuggestedSampleRates(r.fosc, r.fixed), r.rates) << r.fosc << " " << r.fixed;
}

TEST(SystemClock, ClockClampsToWholeKilohertz) {
  // Values outside 1 to 10 MHz move to the nearer limit; inside it, the part below a kilohertz is
  // dropped, not rounded, so 4096999 gives 4096000.
  EXPECT_EQ(ClampClock(20000000ull), 10000000u);
  EXPECT_EQ(ClampClock(999999ull), 1000000u);
  EXPECT_EQ(ClampClock(4096999ull), 4096000u);
  EXPECT_EQ(SystemClock(8192000, 1), 4096000u);
  EXPECT_EQ(SystemClock(8192000, 0), 8192000u);
  // The flag alone does not halve the clock: 9216000 passes through unchanged.
  EXPECT_EQ(SystemClock(9216000, 1), 9216000u);
}

TEST(SystemClock, ChoicesAndRosc) {
  // Clock in kHz times Rosc in K stays near 1228800: 4096 * 300 is exact, and 1228800 / 4608 =
  // 266.7 is shown as 267K.
  struct Row {
    int choice;
    unsigned hz;
    const char* rosc;
  } rows[] = {{0, 3072000, "400K"}, {1, 4096000, "300K"}, {2, 4608000, "267K"}, {3, 6144000, "200K"},
              {4, 7680000, "160K"}, {5, 8192000, "150K"}, {6, 9216000, "133K"}, {7, 0, "Others"}};
  for (const Row& r : rows) {
    EXPECT_EQ(ChoiceClock("K720R224", r.choice), r.hz) << r.choice;
    EXPECT_EQ(RoscText(r.choice), r.rosc);
    // "Others" has no frequency of its own, so its 0 cannot be mapped back.
    if (r.hz) { EXPECT_EQ(ChoiceOfClock(r.hz), r.choice); }
  }
  EXPECT_EQ(ChoiceOfClock(5000000), kOthers);
  EXPECT_TRUE(IsK720C("k720c001"));
  EXPECT_FALSE(IsK720C("K720R224"));
  EXPECT_EQ(ChoiceClock("K720C001", 0), 3584000u);
  EXPECT_EQ(ChoiceClock("K720C001", 1), 4096000u);
  EXPECT_EQ(ChoiceClock("K720C001", 2), 8192000u);
  // An index past this chip's three choices falls back to the first.
  EXPECT_EQ(ChoiceClock("K720C001", 5), 3584000u);
}
