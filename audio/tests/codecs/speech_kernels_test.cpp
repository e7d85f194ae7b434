// Tests of the speech analysis kernels: window, autocorrelation, Levinson and the weighting filters.
#include "audio/codecs/speech_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Checks the speech analysis kernels against worked sums, a plain reference loop and a signal with
// a known predictor, and the two weighting filters against each other. The analysis calls receive
// a status of 1, which falls to 0 when the recursion stops early. The filters carry state from
// sample to sample, so a comparison is fair only if both start fresh and see the same input in the
// same order.
TEST(SpeechKernels, HammingWindowIsSymmetricWithItsPeakInTheMiddle) {
  for (float twoPi : {kTwoPiShort, kTwoPiPrecise}) {
    float w[kHammingLength];
    MakeHammingWindow(w, twoPi);
    EXPECT_NEAR(w[0], 0.08f, 1e-6);
    EXPECT_NEAR(w[159], 0.08f, 1e-5);
    for (int i = 0; i < 80; ++i) EXPECT_NEAR(w[i], w[159 - i], 1e-5) << i;
    // With 160 points, an even number, the peak falls between 79 and 80, so the rise is checked
    // only up to 79 and those two must be equal.
    for (int i = 0; i < 79; ++i) EXPECT_LT(w[i], w[79]);
    EXPECT_NEAR(w[79], w[80], 1e-5);
  }
}

TEST(SpeechKernels, AutocorrelationIsNormalisedOnlyAboveTheFloor) {
  const float x[4] = {1, 2, 3, 4};
  float r[3];
  Autocorrelate(x, 4, 2, r);
  EXPECT_FLOAT_EQ(r[0], 1.0f);
  EXPECT_FLOAT_EQ(r[1], 20.0f / 30.0f);  // 2 + 6 + 12
  EXPECT_FLOAT_EQ(r[2], 11.0f / 30.0f);  // 3 + 8
  const float quiet[4] = {0.1f, 0.1f, 0.1f, 0.1f};  // r[0] = 0.04: not divided
  Autocorrelate(quiet, 4, 1, r);
  // The first lag is reported as 1 although nothing was divided. The second keeps its raw sum of 3
  // x 0.01 = 0.03, where division would have given 0.75.
  EXPECT_FLOAT_EQ(r[0], 1.0f);
  EXPECT_NEAR(r[1], 0.03f, 1e-6);
}

// The coders' orders sum every lag in one pass; each lag must still come out as its own sum in ascending j,
// bit for bit, also where the block is shorter than the order.
TEST(SpeechKernels, AutocorrelationOfTheCodersOrdersIsTheLagByLagSum) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> sample(-30000.0f, 30000.0f);
  for (int order : {10, 12}) {
    // Counts of 1 and 5 leave the higher lags without a single product, so those must come out as
    // 0. With 11 samples and order 10, the last lag has exactly one.
    for (int count : {1, 5, 11, 13, 160}) {
      std::vector<float> x(static_cast<size_t>(count));
      for (float& v : x) v = sample(rng);
      float r[13];
      Autocorrelate(x.data(), count, order, r);
      float expected[13];
      for (int k = 0; k <= order; ++k) {
        // The sum is kept in double and rounded to float once at the end. Adding in float, or in
        // another order, could change the last bits that the exact comparison looks at.
        double sum = 0.0;
        for (int j = 0; j + k < count; ++j)
          sum += static_cast<double>(x[static_cast<size_t>(j + k)]) * x[static_cast<size_t>(j)];
        expected[k] = static_cast<float>(sum);
      }
      for (int k = 1; k <= order; ++k) expected[k] /= expected[0];  // r[0] is far above the floor here
      expected[0] = 1.0f;
      for (int k = 0; k <= order; ++k)
        EXPECT_EQ(r[k], expected[k]) << "order " << order << " count " << count << " lag " << k;
    }
  }
}

TEST(SpeechKernels, LevinsonRecoversASecondOrderPredictor) {
  // x[n] = 1.2 x[n-1] - 0.5 x[n-2] + white excitation.
  std::vector<float> x(40000, 0.0f);
  std::mt19937 rng(3);
  std::normal_distribution<float> excitation(0.0f, 100.0f);
  // The recursion is stable, with poles of magnitude about 0.71. Over 40000 samples the estimate
  // scatters by well under 0.01, so the tolerance of 0.05 leaves ample room.
  for (size_t n = 2; n < x.size(); ++n) x[n] = 1.2f * x[n - 1] - 0.5f * x[n - 2] + excitation(rng);
  float c[3] = {};
  int status = 1;
  AnalyzeLpc(x.data(), c, static_cast<int>(x.size()), 2, status);
  ASSERT_EQ(status, 1);
  // c holds the prediction-error filter A(z) = 1 + c1 z^-1 + c2 z^-2.
  EXPECT_NEAR(c[1], -1.2f, 0.05f);
  EXPECT_NEAR(c[2], 0.5f, 0.05f);
}

TEST(SpeechKernels, SilentWindowGivesNearZeroCoefficients) {
  std::vector<float> x(160, 0.0f);
  float c[11] = {};
  int status = 1;
  AnalyzeLpc(x.data(), c, 160, 10, status);
  // Silence is not an error: the status stays 1, and no division by a zero energy reaches the
  // coefficients.
  EXPECT_EQ(status, 1);
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(c[k], 0.0f, 1e-6);
}

TEST(SpeechKernels, LevinsonStopsAtTheStabilityLimit) {
  // The first reflection coefficient has magnitude 0.9995, so close to 1 that the recursion gives
  // up and clears the status.
  const float r[3] = {1.0f, 0.9995f, 0.99f};
  float c[3] = {};
  int status = 1;
  Levinson(r, 2, status, c);
  EXPECT_EQ(status, 0);
}

TEST(SpeechKernels, QuantizeByThresholdsTakesTheFirstThresholdAtLeastTheValue) {
  int16_t thresholds[16], steps[16];
  for (int i = 0; i < 16; ++i) {
    thresholds[i] = static_cast<int16_t>(100 * (i + 1));
    steps[i] = static_cast<int16_t>(i * 10);
  }
  int step = -1;
  EXPECT_EQ(QuantizeByThresholds(100, thresholds, steps, step), 0);
  EXPECT_EQ(step, 0);
  EXPECT_EQ(QuantizeByThresholds(101, thresholds, steps, step), 1);
  EXPECT_EQ(step, 10);
  // A value above the last threshold, 1600, is held at the top index instead of running past the
  // table.
  EXPECT_EQ(QuantizeByThresholds(99999, thresholds, steps, step), 15);
}

TEST(SpeechKernels, WeightingFiltersPassTheInputWithZeroCoefficients) {
  // Thirteen entries, because a filter of order 12 uses indices up to 12. With all of them zero,
  // numerator and denominator are both 1.
  float c[13] = {};
  C_WeightingFilter shared(12);
  shared.SetCoefficients(c, 0.95f, 0.55f);
  C_IirWeightingFilter transposed;
  transposed.SetCoefficients(c, 0.9f, 0.5f);
  for (float x : {1.0f, -3.5f, 1000.0f, 0.0f}) {
    EXPECT_FLOAT_EQ(shared.WeightSample(x), x);
    EXPECT_FLOAT_EQ(transposed.IirFilterSample(x), x);
  }
}

TEST(SpeechKernels, BothWeightingFormsComputeTheSameFilter) {
  float c[11] = {0, -0.9f, 0.4f, -0.1f, 0.05f, 0, 0, 0.02f, 0, 0, -0.01f};
  C_WeightingFilter shared(10);
  shared.SetCoefficients(c, 0.9f, 0.5f);
  C_IirWeightingFilter transposed;
  transposed.SetCoefficients(c, 0.9f, 0.5f);
  for (int n = 0; n < 200; ++n) {
    const float x = static_cast<float>(std::sin(n * 0.3) * 1000);
    // The two forms round differently, so they agree to 0.05 on an input of amplitude 1000, not
    // bit for bit. Running 200 samples would expose errors that build up in the state.
    EXPECT_NEAR(shared.WeightSample(x), transposed.IirFilterSample(x), 0.05f) << n;
  }
}

TEST(SpeechKernels, RestoreReturnsTheFilterToItsSavedState) {
  float c[11] = {0, -0.9f, 0.4f};
  C_IirWeightingFilter f;
  f.SetCoefficients(c, 0.9f, 0.5f);
  f.IirFilterSample(500);
  f.Save();
  const float past = f.ZeroInputResponse();
  const float first = f.IirFilterSample(100);
  // A further large sample moves the state well away from the saved one, so the checks below fail
  // if Restore does nothing.
  f.IirFilterSample(-700);
  f.Restore();
  EXPECT_FLOAT_EQ(f.ZeroInputResponse(), past);
  EXPECT_FLOAT_EQ(f.IirFilterSample(100), first);
}

}  // namespace
