// Deterministic test signals for the speech coders: voiced speech-like sound, white noise and silence.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/wintypes.h"

namespace speech_test {

// Voiced sound: a pitch pulse train through two resonances, with a syllable envelope; unsigned samples of
// the given width around the mid level, amplitude as a fraction of full scale.
inline std::vector<WORD> Voiced(size_t n, int bits = 12, double rate = 8000, double pitch = 120,
                                double amplitude = 0.6) {
  std::vector<WORD> out(n);
  const double mid = std::ldexp(1.0, bits - 1);
  double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
  const double r1 = 0.97, f1 = 700, r2 = 0.95, f2 = 1200;
  const double a1 = 2 * r1 * std::cos(2 * M_PI * f1 / rate), b1 = -r1 * r1;
  const double a2 = 2 * r2 * std::cos(2 * M_PI * f2 / rate), b2 = -r2 * r2;
  const double period = rate / pitch;
  double phase = period - 1, peak = 1e-9;
  std::vector<double> raw(n);
  for (size_t i = 0; i < n; ++i) {
    double e = 0;
    phase += 1;
    if (phase >= period) {
      phase -= period;
      e = 1;
    }
    const double y = e + a1 * y1 + b1 * y2;
    y2 = y1;
    y1 = y;
    const double z = y + a2 * z1 + b2 * z2;
    z2 = z1;
    z1 = z;
    const double env = 0.55 - 0.45 * std::cos(2 * M_PI * static_cast<double>(i) / 4000.0);
    raw[i] = z * env;
    peak = std::max(peak, std::fabs(raw[i]));
  }
  for (size_t i = 0; i < n; ++i) {
    const double v = mid + raw[i] / peak * amplitude * (mid - 1);
    out[i] = static_cast<WORD>(std::lround(std::clamp(v, 0.0, 2 * mid - 1)));
  }
  return out;
}

inline std::vector<WORD> Noise(size_t n, int bits = 12, double amplitude = 0.9, unsigned seed = 7) {
  std::mt19937 gen(seed);
  const double mid = std::ldexp(1.0, bits - 1);
  std::uniform_real_distribution<double> d(-amplitude * (mid - 1), amplitude * (mid - 1));
  std::vector<WORD> out(n);
  for (auto& v : out) v = static_cast<WORD>(std::lround(mid + d(gen)));
  return out;
}

inline std::vector<WORD> Silence(size_t n, int bits = 12) {
  return std::vector<WORD>(n, static_cast<WORD>(1u << (bits - 1)));
}

inline double SnrDb(const std::vector<WORD>& ref, const WORD* got, size_t n, int bits = 12) {
  const double mid = std::ldexp(1.0, bits - 1);
  double sig = 0, err = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = ref[i] - mid, g = got[i] - mid;
    sig += r * r;
    err += (r - g) * (r - g);
  }
  return 10 * std::log10(std::max(sig, 1e-9) / std::max(err, 1e-9));
}

}  // namespace speech_test
