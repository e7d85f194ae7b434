// Encode speed of the speech formats on 60 s of 8 kHz audio: PAM (speech and white noise, its worst case),
// AD4, M4S and 20D (speech and noise each), and a 10-minute M4S export; the "realtime" counter is audio seconds
// encoded per second (anchors in bench/anchors.txt).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/formats/e2a_file.h"
#include "audio/formats/md4s_file.h"
#include "audio/formats/pam_file.h"
#include "audio/formats/q720_md4_file.h"
#include "audio/tests/codecs/speech_signal.h"
#include "audio/wav_data.h"

namespace {

constexpr DWORD kRate = 8000;
constexpr size_t kSamples = 60 * kRate;

C_WavData* MakeSound(const std::vector<WORD>& samples) {
  C_WavData* d = new C_WavData();
  d->SetData(samples.data(), static_cast<DWORD>(samples.size() * 2));
  d->SetFormat(kRate, static_cast<DWORD>(samples.size() * 2), 1, 12, 16, FALSE);
  return d;
}

template <class T>
void EncodeFormat(benchmark::State& state, const std::vector<WORD>& samples) {
  C_WavData* sound = MakeSound(samples);
  size_t bytes = 0;
  for (auto _ : state) {
    T file;
    file.AttachData(sound);
    std::vector<BYTE> out;
    if (!file.BuildFile(out)) state.SkipWithError("encoding failed");
    bytes = out.size();
    file.DetachData();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(samples.size()) / kRate,
                                                  benchmark::Counter::kIsIterationInvariantRate);
  state.counters["samples/s"] =
      benchmark::Counter(static_cast<double>(samples.size()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] = static_cast<double>(bytes);
  sound->Release();
}

const std::vector<WORD>& Speech() {
  static const std::vector<WORD> s = speech_test::Voiced(kSamples);
  return s;
}
const std::vector<WORD>& Noise() {
  static const std::vector<WORD> s = speech_test::Noise(kSamples);
  return s;
}

void BM_PamSpeech(benchmark::State& s) { EncodeFormat<C_PamFile>(s, Speech()); }
void BM_PamNoise(benchmark::State& s) { EncodeFormat<C_PamFile>(s, Noise()); }
void BM_Ad4Speech(benchmark::State& s) { EncodeFormat<C_E2aFile>(s, Speech()); }
void BM_M4sSpeech(benchmark::State& s) { EncodeFormat<C_MD4SFile>(s, Speech()); }
void BM_M4sNoise(benchmark::State& s) { EncodeFormat<C_MD4SFile>(s, Noise()); }
void BM_20dSpeech(benchmark::State& s) { EncodeFormat<C_Q720Md4File>(s, Speech()); }
void BM_20dNoise(benchmark::State& s) { EncodeFormat<C_Q720Md4File>(s, Noise()); }

// A 10-minute M4S export through the writer switch: the sound is longer than the 32,760 coder calls an MD4S
// encoding once had; "succeeded" is 1 when the file was written.
void BM_M4sExport10Minutes(benchmark::State& state) {
  static const std::vector<WORD> s = speech_test::Voiced(10 * 60 * kRate);
  C_WavData* sound = MakeSound(s);
  char folder[] = "/tmp/speech_bench_XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    sound->Release();
    return;
  }
  const std::string path = std::string(folder) + "/ten.m4s";
  int ok = 0;
  for (auto _ : state) ok = sound->ExportAs(51, path.c_str());
  state.counters["succeeded"] = ok ? 1 : 0;
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(s.size()) / kRate, benchmark::Counter::kIsIterationInvariantRate);
  std::remove(path.c_str());
  rmdir(folder);
  sound->Release();
}

BENCHMARK(BM_PamSpeech)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PamNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ad4Speech)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_M4sSpeech)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_M4sNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_20dSpeech)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_20dNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_M4sExport10Minutes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
