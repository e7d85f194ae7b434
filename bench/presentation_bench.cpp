// Repaint cost of the waveform presentation: 1,920 columns over 26 million samples (goal: under 16 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "audio/wav_data.h"
#include "lumetra/model/waveform/lmt_waveform_presentation_data.h"

namespace {

const int64_t kSamples = 26000000;
const int kWidth = 1920;

C_WavData* Sound() {
  static std::unique_ptr<C_WavData> sound = [] {
    std::vector<int16_t> x(static_cast<size_t>(kSamples));
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-2000, 2000);
    for (int64_t i = 0; i < kSamples; ++i)
      x[static_cast<size_t>(i)] = static_cast<int16_t>(((i * 37) % 20000) - 10000 + noise(rng));
    auto s = std::make_unique<C_WavData>();
    s->SetFormat(44100, 0, 1, 16, 16, 1);
    s->SetData(x.data(), static_cast<DWORD>(x.size() * 2));
    return s;
  }();
  return sound.get();
}

// The whole sound in view, computed for the visible window on every repaint.
void BM_RepaintWholeSound(benchmark::State& state) {
  C_LMTWaveformPresentationData p;
  p.Attach(Sound());
  p.SetViewWidth(kWidth);
  for (auto _ : state) benchmark::DoNotOptimize(p.GetVisibleColumns(0));
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_RepaintWholeSound)->Unit(benchmark::kMillisecond);

// A zoom change with precomputation: all T columns at once, then repaints are slices.
void BM_PrecomputeZoomChange(benchmark::State& state) {
  C_LMTWaveformPresentationData p;
  p.Attach(Sound());
  p.SetViewWidth(kWidth);
  p.SetPrecompute(1);
  int total = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.SetColumnCount(total);
    benchmark::DoNotOptimize(p.GetVisibleColumns(total / 2));
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_PrecomputeZoomChange)->Arg(kWidth)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Zoomed in past one column per sample: interpolation of the visible window.
void BM_RepaintInterpolated(benchmark::State& state) {
  C_LMTWaveformPresentationData p;
  p.Attach(Sound());
  p.SetViewWidth(kWidth);
  p.SetColumnCount(static_cast<int>(kSamples * 16 > 0x7FFFFFFF ? 0x7FFFFFFF : kSamples * 16));
  int first = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.GetVisibleColumns(first));
    first += 997;
  }
}
BENCHMARK(BM_RepaintInterpolated)->Unit(benchmark::kMicrosecond);

}  // namespace
