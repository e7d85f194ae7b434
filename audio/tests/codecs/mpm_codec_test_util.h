// Helpers of the block-codec tests: a speech-like signal and the signal-to-noise ratio of a reconstruction.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/wintypes.h"

namespace codec_test {

// Two partials with a slow swell and a little noise, on the 12-bit unsigned scale.
inline std::vector<WORD> Speechy(int n, int seed = 1) {
  std::vector<WORD> v(static_cast<size_t>(n));
  uint32_t r = static_cast<uint32_t>(seed) * 2654435761u;
  for (int i = 0; i < n; ++i) {
    r = r * 1664525u + 1013904223u;
    const double noise = static_cast<double>((r >> 16) & 0xFF) - 128.0;
    const double env = 0.5 + 0.5 * std::sin(i * 0.0021);
    const double s = env * (900.0 * std::sin(i * 0.071) + 400.0 * std::sin(i * 0.23 + 1.0)) + noise;
    v[static_cast<size_t>(i)] = static_cast<WORD>(std::clamp(static_cast<int>(2048 + s), 0, 4095));
  }
  return v;
}

inline double SnrDb(const std::vector<WORD>& reference, const std::vector<WORD>& decoded, size_t count) {
  double signal = 0.0, noise = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double s = static_cast<double>(reference[i]) - 2048.0;
    const double e = static_cast<double>(decoded[i]) - static_cast<double>(reference[i]);
    signal += s * s;
    noise += e * e;
  }
  return noise == 0.0 ? 200.0 : 10.0 * std::log10(signal / noise);
}

}  // namespace codec_test
