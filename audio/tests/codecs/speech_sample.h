// Real speech for the chip-codec tests: espeak-ng output resampled by sox to 8 kHz, as 12-bit unsigned
// samples, and the signal-to-noise measure the tests bound.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "tests/support/sound_fixture.h"

namespace speech_sample {

constexpr const char* kSentence =
    "The quick brown fox jumps over the lazy dog. Seven silver spoons sit on the shelf, "
    "and a sharp voice counts one, two, three, four, five.";

// Made once per test program; empty when espeak-ng or sox is missing or fails.
inline const std::vector<WORD>& Speech8k() {
  static const std::vector<WORD> samples = [] {
    std::vector<WORD> out;
    for (const int16_t s : testsupport::Speech(kSentence)) out.push_back(static_cast<WORD>((s >> 4) + 2048));
    return out;
  }();
  return samples;
}

// 10 log10(signal energy / error energy) over 12-bit unsigned samples around 2048; decoded[offset + i]
// is compared with original[i].
inline double SnrDb(const std::vector<WORD>& original, const WORD* decoded, size_t decodedCount, size_t offset = 0) {
  double signal = 0.0, noise = 0.0;
  for (size_t i = 0; i < original.size() && offset + i < decodedCount; ++i) {
    const double x = static_cast<double>(original[i]) - 2048.0;
    const double e = x - (static_cast<double>(decoded[offset + i]) - 2048.0);
    signal += x * x;
    noise += e * e;
  }
  if (noise <= 0.0) return 200.0;
  return 10.0 * std::log10(signal / noise);
}

}  // namespace speech_sample
