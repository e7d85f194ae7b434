// Step tables (threshold, step) of the MDPCM block coders, built at compile time from their rules.
#pragma once

#include <array>
#include <cstdint>

struct S_MdpcmStep {
  int16_t threshold;  // the largest sample-to-sample difference this entry covers
  int16_t step;
};

namespace mdpcm_tables {

// The 12-bit MDPCM coder: step k = 8(k + 1), threshold k = 124(k + 1) - 1.
constexpr std::array<S_MdpcmStep, 16> MakeMdpcm() {
  std::array<S_MdpcmStep, 16> t{};
  for (int k = 0; k < 16; ++k) t[k] = {static_cast<int16_t>(124 * (k + 1) - 1), static_cast<int16_t>(8 * (k + 1))};
  return t;
}

// The 6-bit MDPCM coder: step k = 2(k + 1), threshold k = 62(k + 1) - 1.
constexpr std::array<S_MdpcmStep, 32> MakeMdpcm6Bit() {
  std::array<S_MdpcmStep, 32> t{};
  for (int k = 0; k < 32; ++k) t[k] = {static_cast<int16_t>(62 * (k + 1) - 1), static_cast<int16_t>(2 * (k + 1))};
  return t;
}

// The enhanced MDPCM coder: fine steps 2, 4, 8, then steps of 4 up to 124.
constexpr std::array<S_MdpcmStep, 32> kEnhanced = {{
    {31, 2},     {62, 4},     {123, 8},    {186, 12},   {248, 16},   {310, 20},   {372, 24},   {434, 28},
    {496, 32},   {558, 36},   {620, 40},   {682, 44},   {744, 48},   {806, 52},   {868, 56},   {930, 60},
    {992, 64},   {1054, 68},  {1116, 72},  {1178, 76},  {1240, 80},  {1302, 84},  {1364, 88},  {1426, 92},
    {1488, 96},  {1550, 100}, {1612, 104}, {1674, 108}, {1736, 112}, {1798, 116}, {1860, 120}, {1922, 124},
}};

// The free-frame coder: steps 16 ... 128 in eights with threshold 15.5 x step - 1, then (3967, 256).
constexpr std::array<S_MdpcmStep, 16> MakeFreeFrame() {
  std::array<S_MdpcmStep, 16> t{};
  for (int k = 0; k < 15; ++k) {
    const int step = 16 + 8 * k;
    t[k] = {static_cast<int16_t>(step * 31 / 2 - 1), static_cast<int16_t>(step)};
  }
  t[15] = {3967, 256};
  return t;
}

constexpr std::array<S_MdpcmStep, 16> kMdpcm = MakeMdpcm();
constexpr std::array<S_MdpcmStep, 32> kMdpcm6Bit = MakeMdpcm6Bit();
constexpr std::array<S_MdpcmStep, 16> kFreeFrame = MakeFreeFrame();

static_assert(kMdpcm[0].threshold == 123 && kMdpcm[15].threshold == 1983 && kMdpcm[15].step == 128);
static_assert(kMdpcm6Bit[0].threshold == 61 && kMdpcm6Bit[31].threshold == 1983 && kMdpcm6Bit[31].step == 64);
static_assert(kFreeFrame[0].threshold == 247 && kFreeFrame[1].threshold == 371 && kFreeFrame[14].threshold == 1983);

}  // namespace mdpcm_tables
