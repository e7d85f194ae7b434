// Filters, pitch search and pulse excitation of the vocoder.
#include "audio/vocoder/pitch_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/vocoder/fixed_point.h"
#include "audio/vocoder/vocoder_tables.h"

using namespace vocoder;

namespace {

// The poles of 1 / A(z) have a radius of sqrt(0.8), about 0.89, so synthesis with this filter is
// stable and rounding errors die away.
const int16_t kFilter[11] = {4096, -5324, 3277, 0, 0, 0, 0, 0, 0, 0, 0};  // 1 - 1.3 z^-1 + 0.8 z^-2

}  // namespace

// The filter has order 10, so ten samples precede the 64 that are filtered. Synthesis gets the
// same ten as its memory; with another start the output would differ from x at first. Rounding in
// the residual is fed back through the filter, hence the tolerance of 8. With saving on, the
// memory ends up holding the last ten outputs, ready for the next subframe.
TEST(VocoderFilters, SynthesisUndoesTheResidualFilter) {
  std::vector<int16_t> x(10 + 64);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int16_t>(3000 * std::sin(0.3 * i) + 500 * std::cos(1.7 * i));
  int16_t residual[64], back[64];
  ResidualFilter(kFilter, x.data() + 10, residual, 64);
  int16_t memory[10];
  std::copy(x.begin(), x.begin() + 10, memory);
  SynthesisFilter(kFilter, residual, back, memory, 64, true);
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(back[i], x[10 + i], 8) << i;
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(memory[i], x[64 + i], 8) << "saved memory " << i;
}

TEST(VocoderFilters, SynthesisWithoutSaveKeepsTheMemory) {
  int16_t memory[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  int16_t x[64] = {1000}, y[64];
  // With the last argument false the call filters from the given memory without advancing it.
  SynthesisFilter(kFilter, x, y, memory, 64, false);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(memory[i], i + 1);
}

TEST(VocoderFilters, WeightingScalesByPowersOfTheFactor) {
  int16_t a[11], w[11];
  std::fill(a, a + 11, int16_t(4096));
  // 16384 is 0.5 in Q15, so coefficient i is halved i times: 2048, 1024 and so on down to 4.
  WeightCoefficients(a, w, 16384);
  EXPECT_EQ(w[0], 4096);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(w[i], 4096 >> i) << i;
}

TEST(VocoderPitch, OpenLoopFindsThePeriodOfAPulseTrain) {
  // A train of period 20 also matches itself at 40, 60 and further multiples, so the search has to
  // prefer the shortest lag.
  for (int period : {20, 40, 57, 100, 137}) {
    std::vector<int16_t> W(334, 0);
    // Smooth glottal-like pulses, as weighted speech has them.
    for (int i = 333; i >= 2; i -= period) {
      W[i] = 8000;
      W[i - 1] = 5000;
      W[i - 2] = 2000;
      // The newest pulse sits on the last sample and has no room for its falling side.
      if (i < 333) W[i + 1] = 5000;
    }
    EXPECT_EQ(OpenLoopPitch(W.data()), period) << period;
  }
}

TEST(VocoderPitch, OpenLoopOfSilenceIs143) {
  std::vector<int16_t> W(334, 0);
  EXPECT_EQ(OpenLoopPitch(W.data()), 143);
}

TEST(VocoderPitch, ClosedLoopRangeEndsWithoutFractions) {
  // A target made from the excitation at lag 16 (resp. 142) through a short impulse response.
  struct Row {
    int T;
    int period;
    int low, high;
  };
  // The search covers T - 3 to T + 3, cut to 16 and 142: T = 16 leaves 16 to 19 and T = 142 leaves
  // 139 to 142. The third row has its best lag one above T.
  const Row rows[] = {{16, 16, 16, 19}, {142, 142, 139, 142}, {60, 61, 57, 63}};
  for (const Row& r : rows) {
    std::vector<int16_t> exc(222, 0);
    uint32_t seed = 3;
    for (int i = 0; i < 158; ++i) {
      seed = seed * 1664525u + 1013904223u;
      exc[i] = static_cast<int16_t>(int((seed >> 16) % 8000) - 4000);
    }
    // For lags below 64 this reads samples written earlier in the same loop, so it must run
    // forwards.
    for (int i = 0; i < 64; ++i) exc[158 + i] = exc[158 + i - r.period];
    int16_t h[64] = {16384, 8000, 2000};
    int16_t x[64];
    for (int n = 0; n < 64; ++n) {
      int32_t acc = 0;
      // The target is the lagged excitation convolved with h, where 16384 stands for 1.0. With
      // samples up to 4000 the sum stays near 1.1e8, well inside 32 bits.
      for (int j = 0; j <= n; ++j) acc += exc[158 + j - r.period] * h[n - j];
      x[n] = static_cast<int16_t>(std::clamp(acc / 16384, -32768, 32767));
    }
    S_ClosedLoopResult res = ClosedLoopPitch(exc.data() + 158, h, x, r.T);
    EXPECT_GE(res.lag, r.low) << r.T;
    EXPECT_LE(res.lag, r.high) << r.T;
    EXPECT_EQ(res.lag, r.period) << r.T;
    if (res.lag == r.low || res.lag == r.high) {
      EXPECT_EQ(res.fraction, 0) << r.T;
    }
  }
}

TEST(VocoderPitch, AdaptiveVectorCopiesOrRepeatsThePast) {
  std::vector<int16_t> exc(222);
  // A ramp gives each past sample a distinct value, so a copy from a wrong position shows.
  for (int i = 0; i < 158; ++i) exc[i] = static_cast<int16_t>(i + 1);
  AdaptiveVector(exc.data() + 158, 100, 0);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(exc[158 + i], exc[158 + i - 100]) << i;
  AdaptiveVector(exc.data() + 158, 20, 0);
  // A lag of 20 has just 20 past samples for 64 outputs, so the last period is repeated.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(exc[158 + i], exc[158 - 20 + (i % 20)]) << "repeats, " << i;
  // A fractional lag interpolates between neighbours of a smooth past.
  for (int i = 0; i < 158; ++i) exc[i] = static_cast<int16_t>(100 * i);
  AdaptiveVector(exc.data() + 158, 100, 1);
  // Fractions count thirds of a sample and lengthen the lag: 100 1/3 samples back on a ramp of 100
  // per sample is 5800 - 33. A fraction of -1 gives 5800 + 33.
  EXPECT_NEAR(exc[158], 100 * (158 - 100) - 33, 40);
  AdaptiveVector(exc.data() + 158, 100, -1);
  EXPECT_NEAR(exc[158], 100 * (158 - 100) + 33, 40);
}

TEST(VocoderPitch, GainIndexIsZeroForANonPositiveCorrelation) {
  int16_t v[64], h[64] = {16384}, x[64];
  for (int i = 0; i < 64; ++i) {
    v[i] = static_cast<int16_t>(1000 * std::sin(0.2 * i));
    // The inverted target makes the correlation negative. That gives index 0, as does the zero
    // correlation of the silent target below.
    x[i] = static_cast<int16_t>(-v[i]);
  }
  EXPECT_EQ(AdaptiveGainIndex(v, h, x), 0);
  for (int i = 0; i < 64; ++i) x[i] = 0;
  EXPECT_EQ(AdaptiveGainIndex(v, h, x), 0);
  // A target that is the filtered vector itself (y = v / 2 with this h) asks for a large gain.
  for (int i = 0; i < 64; ++i) x[i] = v[i];
  EXPECT_GE(AdaptiveGainIndex(v, h, x), 20);
}

TEST(VocoderPulses, PulsesAreAddedWithSignsAndRepeatedForShortLags) {
  std::vector<int16_t> exc(64, 0);
  // Bit i of the sign word makes pulse i negative, so 0x2 turns the one at position 5. The gain is
  // in Q14, where 16384 is 1.0, but has no effect at a lag of 100.
  AddPulseExcitation(exc.data(), 0x2, kPulseSet[0].data(), 500, 16384, 100);  // positions 0 5 31 57
  EXPECT_EQ(exc[0], 500);
  EXPECT_EQ(exc[5], -500);
  EXPECT_EQ(exc[31], 500);
  EXPECT_EQ(exc[57], 500);
  EXPECT_EQ(std::count(exc.begin(), exc.end(), 0), 60) << "no periodic copies for lags of 64 and more";

  std::vector<int16_t> periodic(64, 0);
  AddPulseExcitation(periodic.data(), 0, kPulseSet[0].data(), 400, 8192, 20);  // gain 0.5
  EXPECT_EQ(periodic[0], 400);
  EXPECT_EQ(periodic[20], 200);
  EXPECT_EQ(periodic[40], 200);  // taken from the first period, not from the copy
  EXPECT_EQ(periodic[25], 200);
  EXPECT_EQ(periodic[31], 400 + 0);  // 31 mod 20 = 11: nothing there
}

TEST(VocoderPulses, RepeatedPositionsAddOrCancel) {
  // Set 13 names position 63 twice. Equal signs give 2 x 300 = 600, while sign bit 3 turns the
  // fourth pulse and the two cancel.
  std::vector<int16_t> same(64, 0), opposite(64, 0);
  AddPulseExcitation(same.data(), 0, kPulseSet[13].data(), 300, 0, 100);  // 6 50 63 63
  EXPECT_EQ(same[63], 600);
  AddPulseExcitation(opposite.data(), 0x8, kPulseSet[13].data(), 300, 0, 100);
  EXPECT_EQ(opposite[63], 0);
}

TEST(VocoderPulses, SearchFindsThePulsesOfTheTarget) {
  int16_t h[64] = {16384, 6000, 1000};
  int16_t R[10];
  ImpulseCorrelations(h, R);
  EXPECT_GT(R[0], 16384);
  // A target with the pulses of set 37 (0 11 38 52), two of them negative.
  int16_t r[64] = {};
  r[0] = 2000;
  r[11] = -2000;
  r[38] = 2000;
  r[52] = -2000;
  int32_t d[64];
  PulseCorrelations(r, R, d);
  S_PulseStage stage = SearchPulses(d, R);
  EXPECT_EQ(stage.set, 37);
  // 0xA is binary 1010: pulses 1 and 3, at positions 11 and 52, are the negative ones.
  EXPECT_EQ(stage.signs, 0xAu);
  EXPECT_GT(stage.amplitude, 0);
  // Removing the found pulses leaves much less to find.
  int64_t before = 0, after = 0;
  for (int n = 0; n < 64; ++n) before += std::abs(int64_t(d[n]));
  // The found pulses are subtracted from d in place, using R for their spread to neighbouring
  // samples, so a further search on d works on what is left.
  RemovePulses(stage, R, d);
  for (int n = 0; n < 64; ++n) after += std::abs(int64_t(d[n]));
  EXPECT_LT(after, before);
  // The packed word holds the set in the low six bits, the amplitude index from bit 6 and the four
  // signs from bit 12.
  EXPECT_EQ(stage.Word(), 37 | (stage.amplitude << 6) | (0xA << 12));
}
