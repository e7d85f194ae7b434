// Step tables of the MD4S and Q720 MD4 coders (31 thresholds and steps each, in the 16-bit domain).
#pragma once

#include <array>
#include <cstdint>

namespace md4s_tables {

constexpr int kEntries = 31;

// MD4S: thresholds grow with the steps, 1.5 steps apart below 1024 and 7.5 steps apart above.
constexpr std::array<int16_t, kEntries> kMd4sThresholds = {
    480,   960,   1440,  1920,  2880,  3840,  4800,  5760,  6720,  7680,  8640,  9600,  10560, 11520, 12480, 13440,
    14400, 15360, 16320, 17280, 18240, 19200, 20160, 21120, 22080, 23040, 24480, 25920, 27360, 29280, 31200};
constexpr std::array<int16_t, kEntries> kMd4sSteps = {
    64,   128,  192,  256,  384,  512,  640,  768,  896,  1024, 1152, 1280, 1408, 1536, 1664, 1792,
    1920, 2048, 2176, 2304, 2432, 2560, 2688, 2816, 2944, 3072, 3264, 3456, 3648, 3904, 4160};

// Q720: thresholds about 6.9 steps of 128 apart; step k is 128 (k + 1).
constexpr std::array<int16_t, kEntries> kQ720Thresholds = {
    883,   1765,  2648,  3531,  4414,  5296,  6179,  7062,  7945,  8827,  9710,  10593, 11476, 12358, 13241, 14124,
    15007, 15889, 16772, 17655, 18538, 19420, 20303, 21186, 22068, 22951, 23834, 24717, 25599, 26482, 27365};

constexpr std::array<int16_t, kEntries> MakeQ720Steps() {
  std::array<int16_t, kEntries> s{};
  for (int k = 0; k < kEntries; ++k) s[static_cast<size_t>(k)] = static_cast<int16_t>(128 * (k + 1));
  return s;
}
constexpr std::array<int16_t, kEntries> kQ720Steps = MakeQ720Steps();

static_assert(kMd4sSteps[30] == 4160 && kMd4sThresholds[26] == 24480);
static_assert(kQ720Steps[0] == 128 && kQ720Steps[30] == 3968);

}  // namespace md4s_tables
