// NVE level processing: a rate-dependent sixth-order filter, a peak-keeping gain and a soft limiter.
#pragma once

#include <array>

#include "platform/core/wintypes.h"

// Sample formats the level processors accept.
constexpr int kLevelFormat12BitUnsigned = 1;
constexpr int kLevelFormat16BitSigned = 2;

struct S_NveFilter {
  double gain = 1.0;
  std::array<double, 7> b{};  // b[1..6]
  std::array<double, 7> a{};  // a[1..6]
  std::array<double, 7> w{};  // w[1] the newest delay value
  std::array<double, 7> saved{};
};

struct S_NveFilterSet {
  S_NveFilter filter[3];
  int limiterType = 0;
};

class C_NVEMgr {
 public:
  C_NVEMgr() = default;
  virtual ~C_NVEMgr() = default;

  // format 1: 12-bit unsigned samples, anything else: 16-bit signed. The three outputs start at 100.
  virtual void Process(short* samples, int count, int sampleRate, int type, int* afterPercent, int* beforePercent,
                       int* secondPercent, int format);

  static int NveRateClass(int sampleRate);
  static bool InitNveFilters(int rateClass, int type, S_NveFilterSet& set);
  static double FilterNveSample(double x, S_NveFilter& filter);
  static void LimitNveSample(double& value, int type);
};
