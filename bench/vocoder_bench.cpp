// Encode and decode speed of the LPC vocoder in modes 1, 2 and 3 on 60 s of speech-like sound at 8 kHz;
// the counters give frames per second and the multiple of real time (goal: encoding at least 10x).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/vocoder/vcd_decoder.h"
#include "audio/vocoder/vcd_encoder.h"

namespace {

// Synthesizes one minute of speech-like sound and times the vocoder on it in both directions. The
// sound is built on first use and then shared by all benchmarks. Encoding collects the frames
// through a callback into one byte vector, which the decoding benchmark prepares before its timed
// loop, and both report their speed through the same counters.
constexpr int kRate = 8000;
constexpr int kSeconds = 60;

// Voiced stretches with a gliding pitch through two moving resonances, noise bursts and pauses.
const std::vector<int16_t>& Speech() {
  static const std::vector<int16_t> samples = [] {
    std::vector<int16_t> out(kRate * kSeconds);
    double y1 = 0, y2 = 0, z1 = 0, z2 = 0, phase = 0;
    uint32_t seed = 1;
    for (size_t n = 0; n < out.size(); ++n) {
      double t = double(n) / kRate;
      // The pattern repeats every 2 s: parts 0 to 4 are voiced, 5 is noise, 6 and 7 are pauses. At
      // t = 1.3 s, 5.2 is cut to 5, a noise burst.
      int part = static_cast<int>(t * 4) % 8;  // 250 ms stretches
      seed = seed * 1664525u + 1013904223u;
      double noise = double(int32_t(seed >> 8) % 2000) - 1000.0;
      double pitch = 100 + 40 * std::sin(2 * M_PI * 0.7 * t);
      phase += pitch / kRate;
      double source = 0;
      if (part < 5) {
        if (phase >= 1) {
          phase -= 1;
          source = 6000;
        }
        source += noise * 0.05;
      } else if (part == 5) {
        source = noise;
      }
      double f1 = 500 + 300 * std::sin(2 * M_PI * 1.3 * t), f2 = 1500 + 600 * std::sin(2 * M_PI * 0.9 * t);
      double r = 0.95;
      // Two-pole resonator whose output feeds a second one. The pole radius of 0.95 must stay
      // below 1, or the output would grow without bound.
      double y = source + 2 * r * std::cos(2 * M_PI * f1 / kRate) * y1 - r * r * y2;
      // The older value is saved first; the other order would lose it.
      y2 = y1;
      y1 = y;
      double z = y + 2 * r * std::cos(2 * M_PI * f2 / kRate) * z1 - r * r * z2;
      z2 = z1;
      z1 = z;
      // Clamped before the cast, because converting a double outside the range of int16_t is
      // undefined.
      out[n] = static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, z * 0.05)));
    }
    return out;
  }();
  return samples;
}

std::vector<uint8_t> EncodeAll(int mode) {
  const std::vector<int16_t>& s = Speech();
  std::vector<uint8_t> frames;
  // Room for 480,000 / 192 = 2,500 frames of 26 bytes, 65,000 in all; the vector still grows if
  // more arrive.
  frames.reserve(s.size() / 192 * 26);
  vocoder::VcdEncode(s.data(), static_cast<uint32_t>(s.size()), mode, [&](const uint8_t* b, size_t n) {
    frames.insert(frames.end(), b, b + n);
    return true;
  });
  return frames;
}

void SetCounters(benchmark::State& state) {
  // An iteration stands for 2,500 frames and 60 s of sound. If it takes half a second, the
  // counters show 5,000 frames per second and 120 times real time.
  double frames = double(Speech().size() / 192) * double(state.iterations());
  state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["x_real_time"] =
      benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VcdEncode(benchmark::State& state) {
  int mode = static_cast<int>(state.range(0));
  // Builds the sound now, so that the first timed pass does not pay for it.
  Speech();
  for (auto _ : state) {
    std::vector<uint8_t> frames = EncodeAll(mode);
    benchmark::DoNotOptimize(frames.data());
  }
  SetCounters(state);
}

void BM_VcdDecode(benchmark::State& state) {
  int mode = static_cast<int>(state.range(0));
  std::vector<uint8_t> frames = EncodeAll(mode);
  for (auto _ : state) {
    std::vector<int16_t> out = vocoder::VcdDecode(frames.data(), frames.size(), mode);
    benchmark::DoNotOptimize(out.data());
  }
  SetCounters(state);
}

}  // namespace

BENCHMARK(BM_VcdEncode)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VcdDecode)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
