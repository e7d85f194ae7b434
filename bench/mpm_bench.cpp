// Encode speed of the MD4 and MDM (KQ MDPCM) coders and of their file export on 60 s of 8 kHz speech-like sound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/codecs/kq_mdpcm_enc_dec.h"
#include "audio/codecs/md4_enc_dec.h"
#include "audio/formats/md4_file.h"
#include "audio/formats/mdm_file.h"
#include "audio/wav_data.h"
#include "platform/fs/fs.h"

namespace {

constexpr int kRate = 8000;
constexpr int kSeconds = 60;

// Voiced stretches (a 120 Hz pulse train through two resonances), unvoiced noise and pauses, 12-bit unsigned.
const std::vector<WORD>& Speech() {
  // Computed once from fixed starting values, so all benchmarks here encode the same 480,000
  // samples.
  static const std::vector<WORD> samples = [] {
    std::vector<WORD> v(static_cast<size_t>(kRate) * kSeconds);
    uint32_t r = 12345;
    double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // Position in a 1.7 s cycle: pulses until 1.1 s, noise until 1.4 s, then no input while the
      // resonances ring out.
      const double phrase = std::fmod(t, 1.7);
      // Unsigned arithmetic wraps at 32 bits, which this generator relies on.
      r = r * 1664525u + 1013904223u;
      // The upper 24 bits divided by 2^24 and shifted give -0.5 up to just under 0.5, so the noise
      // input stays within 300 either way.
      const double noise = (static_cast<double>(r >> 8) / 16777216.0 - 0.5);
      double x = 0.0;
      // kRate / 120 is a whole-number division: 66 samples between pulses, about 121 Hz.
      if (phrase < 1.1)
        x = (i % (kRate / 120) == 0) ? 3000.0 : 0.0;
      else if (phrase < 1.4)
        x = 600.0 * noise;
      const double y = x + 1.6 * y1 - 0.9 * y2;  // resonance near 500 Hz
      // Shift the older output first, or both would hold the newest value.
      y2 = y1;
      y1 = y;
      const double z = y + 0.6 * z1 - 0.7 * z2;  // and a brighter one
      z2 = z1;
      z1 = z;
      // Clamped while still an int; a negative value cast straight to WORD would wrap to a large
      // one.
      v[i] = static_cast<WORD>(std::clamp(static_cast<int>(2048 + 0.08 * z), 0, 4095));
    }
    return v;
  }();
  return samples;
}

// The codec comes in by reference because its constructor needs arguments that differ between the
// callers. The 65, 17 and 2 appear in both GetEncodedSize and Encode and must stay equal, since
// the first sizes the buffer for the second.
template <class Codec>
void EncodeSpeech(benchmark::State& state, Codec& codec) {
  const std::vector<WORD>& s = Speech();
  const DWORD count = static_cast<DWORD>(s.size());
  std::vector<BYTE> out(codec.GetEncodedSize(65, 17, count, s.back(), 2));
  for (auto _ : state) {
    const DWORD n = codec.Encode(65, 17, count, s.data(), out.data(), static_cast<DWORD>(out.size()), 2, 2047,
                                 nullptr);
    benchmark::DoNotOptimize(n);
  }
  // Seconds of sound per second of work: the factor over real time.
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(kSeconds) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

void BM_Md4Encode(benchmark::State& state) {
  // Built before the timed loop, so constructing it is not measured.
  C_MD4EncDec codec(8, MDM_END_BYTE);
  EncodeSpeech(state, codec);
}

void BM_MdmEncode(benchmark::State& state) {
  C_KQMDPCMEncDec codec(9, MDM_END_BYTE);
  EncodeSpeech(state, codec);
}

// Measures ExportAs as a whole on one sound object, with the same path on each pass. Creating the
// sound and the temporary folder, and removing them, stay outside the loop.
void ExportSpeech(benchmark::State& state, DWORD type) {
  const std::vector<WORD>& s = Speech();
  C_WavData* sound = new C_WavData();
  // Sizes are in bytes: 480,000 samples of 2 bytes are 960,000.
  sound->SetData(s.data(), static_cast<DWORD>(2 * s.size()));
  sound->SetFormat(kRate, static_cast<DWORD>(2 * s.size()), 1, 12, 16, FALSE);
  std::string folder;
  pfs::MakePrivateTempFolder("mpmbench", folder);
  const std::string path = folder + "/speech.out";
  for (auto _ : state) benchmark::DoNotOptimize(sound->ExportAs(type, path.c_str()));
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(kSeconds) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
  pfs::RemoveTree(folder);
  // The object is given up through Release, not delete.
  sound->Release();
}

void BM_Md4Export(benchmark::State& state) { ExportSpeech(state, MD4_TYPE_ID); }
void BM_MdmExport(benchmark::State& state) { ExportSpeech(state, MDM_TYPE_ID); }

}  // namespace

BENCHMARK(BM_Md4Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MdmEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md4Export)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MdmExport)->Unit(benchmark::kMillisecond);
