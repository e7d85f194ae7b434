// Test speech for the vocoder suites: espeak-ng sentences at 8 kHz (made once per run), and quality measures.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/sound_fixture.h"

namespace vocoder_test {

// 16-bit mono speech at 8 kHz spoken by espeak-ng with the given voice (resampled without dither);
// empty when espeak-ng or sox is missing.
inline std::vector<int16_t> Speech(const std::string& text, const std::string& voice = "en") {
  return testsupport::Speech(text, {.rate = 8000, .voice = voice, .dither = false});
}

inline const std::vector<int16_t>& SharedSpeech() {
  static const std::vector<int16_t> speech =
      Speech("Speech coding keeps words clear. The yellow boat sailed past seven green islands.", "en+f3");
  return speech;
}

// The coder works 30 samples behind its input.
constexpr int kCoderDelay = 30;

// Segmental SNR (dB, each segment held to -10..35) over 256-sample segments whose input level is above
// a floor, comparing decoded[n + delay] with input[n].
inline double SegmentalSnr(const std::vector<int16_t>& input, const std::vector<int16_t>& decoded, int delay,
                           int* segments = nullptr) {
  double sum = 0;
  int count = 0;
  for (size_t st = 256; st + 256 + delay <= decoded.size() && st + 256 <= input.size(); st += 128) {
    double e = 0, ne = 0;
    for (int i = 0; i < 256; ++i) {
      double x = input[st + i], y = decoded[st + i + delay];
      e += x * x;
      ne += (x - y) * (x - y);
    }
    if (e / 256 < 200.0 * 200.0) continue;
    double snr = 10 * std::log10(e / std::max(ne, 1.0));
    sum += std::min(35.0, std::max(-10.0, snr));
    ++count;
  }
  if (segments) *segments = count;
  return count ? sum / count : -100;
}

inline std::vector<double> PowerSpectrum(const std::vector<int16_t>& x, size_t start) {
  const int N = 256;
  std::vector<double> out(N / 2);
  for (int k = 0; k < N / 2; ++k) {
    std::complex<double> acc = 0;
    for (int n = 0; n < N; ++n) {
      double w = 0.5 - 0.5 * std::cos(2 * M_PI * n / N);
      acc += w * x[start + n] * std::polar(1.0, -2 * M_PI * k * n / N);
    }
    out[k] = std::norm(acc) + 1e-3;
  }
  return out;
}

// Mean log-spectral distance (dB, 125..3800 Hz) between input[n] and other[n + delay] over voiced segments.
inline double SpectralDistance(const std::vector<int16_t>& input, const std::vector<int16_t>& other, int delay) {
  double sum = 0;
  int count = 0;
  for (size_t st = 256; st + 256 + delay <= other.size() && st + 256 <= input.size(); st += 256) {
    double e = 0;
    for (int i = 0; i < 256; ++i) e += double(input[st + i]) * input[st + i];
    if (e / 256 < 200.0 * 200.0) continue;
    auto X = PowerSpectrum(input, st), Y = PowerSpectrum(other, st + delay);
    double d = 0;
    int m = 0;
    for (int k = 4; k < 122; ++k, ++m) {
      double a = 10 * std::log10(X[k] / Y[k]);
      d += a * a;
    }
    sum += std::sqrt(d / m);
    ++count;
  }
  return count ? sum / count : 1e9;
}

}  // namespace vocoder_test
