// Constant tables of the LPC vocoder: windows, LSF quantiser, cosine and root grids, pitch and pulse tables.
#pragma once

#include <array>
#include <cstdint>

namespace vocoder {

constexpr int kOrder = 10;
constexpr int kWindowLength = 240;
constexpr int kFrameSamples = 192;
constexpr int kSubframeSamples = 64;
constexpr int kHistorySamples = 158;        // past excitation kept before the current subframe
constexpr int kCodebookSize = 256;

// Analysis window: 0.54 - 0.46 cos(2 pi n / 399) for n < 200, cos(2 pi (n - 200) / 159) after, x 32767, floored.
extern const std::array<int16_t, kWindowLength> kAnalysisWindow;
// Lag window applied to lags 1..10.
extern const std::array<int16_t, kOrder> kLagWindow;
extern const std::array<int16_t, kOrder> kMeanLsf;
extern const std::array<int16_t, kOrder> kLsfPredictionFactor;  // Q15
// round(32768 cos(i pi / 64)), entry 0 = 32767.
extern const std::array<int16_t, 65> kCosine;
// Inverse slopes of the cosine table segments, for LSP -> LSF.
extern const std::array<int16_t, 64> kSlope;
// 32768 cos(j pi / 60) truncated toward zero, ends 32760 and -32760.
extern const std::array<int16_t, 61> kRootGrid;
// Weight of the previous frame's LSF per subframe.
extern const std::array<int16_t, 3> kInterpolationWeight;

// The three split-vector codebooks, dimension-major: value of entry k in dimension d at [d x 256 + k].
// Codebook 1 covers LSF 0-2, codebook 2 LSF 3-5, codebook 3 LSF 6-9 (made by tools/lsf_codebooks).
extern const std::array<int16_t, 3 * kCodebookSize> kLsfCodebook1;
extern const std::array<int16_t, 3 * kCodebookSize> kLsfCodebook2;
extern const std::array<int16_t, 4 * kCodebookSize> kLsfCodebook3;

constexpr int16_t kWeightingFactor = 15500;  // Q15
extern const std::array<int16_t, 31> kInterpolationFilter;  // Q15
extern const std::array<int16_t, 3> kFractionTaps;
constexpr int16_t kSubMultipleThreshold = 26000;  // Q15
extern const std::array<int16_t, 32> kAdaptiveGain;  // Q14
constexpr int16_t kLargestGain = 22937;
extern const std::array<int16_t, 64> kPulseAmplitude;
extern const std::array<std::array<uint8_t, 4>, 64> kPulseSet;

}  // namespace vocoder
