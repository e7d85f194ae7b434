// Encode and decode speed of the MDPCM, 6-bit ADPCM and new ADPCM coders on 60 s of 8 kHz speech
// (espeak-ng through sox, looped; a synthetic vowel stream when the tools are missing). Reports samples
// per second and the multiple of real time; the goal is every encoder at 20x real time or more.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/codecs/adpcm_enc_dec.h"
#include "audio/codecs/adpcm_enc_dec_6bit.h"
#include "audio/codecs/mdpcm_codec_free_frame_size.h"
#include "audio/codecs/mdpcm_enc_dec.h"
#include "audio/codecs/new_adpcm_enc_dec.h"

// Handed to posix_spawnp so that the tools get this process's environment, PATH included.
extern char** environ;

namespace {

constexpr int kRate = 8000;
constexpr size_t kSeconds = 60;

// Starts a program without a shell, so arguments with spaces need no quoting, and waits for it to
// end. True means that it started, exited by itself and returned 0; a missing tool or one killed
// by a signal gives false.
bool Run(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output and error text of the tools go to /dev/null, which keeps them out of the benchmark's
  // report.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // These pointers refer to the strings in argv, which outlive the call. The list must end with a
  // null pointer, since no count is passed.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // posix_spawnp returns an error number instead of setting errno. The test of rc comes first, so
  // waitpid is never called with a pid that was not filled in.
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Speaks a sentence into a WAV file, has sox turn it into headerless 16-bit mono at 8 kHz, and
// converts that to 12-bit samples. An empty result tells Speech() to build its synthetic sound.
std::vector<WORD> MadeSpeech() {
  std::vector<WORD> out;
  char folder[] = "/tmp/kam_bench_XXXXXX";
  if (!mkdtemp(folder)) return out;
  const std::string wav = std::string(folder) + "/s.wav", raw = std::string(folder) + "/s.raw";
  if (Run({"espeak-ng", "-w", wav,
           "Seven silver spoons sit on the shelf while the quick brown fox jumps over the lazy dog."}) &&
      Run({"sox", wav, "-r", "8000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw", raw})) {
    std::ifstream f(raw, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Two bytes make a sample, low byte first. The bytes pass through uint8_t so that a negative
    // char cannot spread its sign into the high half; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const int16_t s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
      // Signed 16 bits become unsigned 12 bits around 2048: -32768 gives 0, 0 gives 2048 and 32767
      // gives 4095.
      out.push_back(static_cast<WORD>((s >> 4) + 2048));
    }
  }
  // Reached when a tool failed too; remove then merely fails for a file that was not written. Both
  // must be gone before rmdir can succeed.
  std::remove(wav.c_str());
  std::remove(raw.c_str());
  rmdir(folder);
  return out;
}

// 60 s of speech: the made sentence looped, or vowel-like pulses through two resonances.
const std::vector<WORD>& Speech() {
  // Built once and shared by all the benchmarks here, so each coder gets the same samples and the
  // tools run one time per process.
  static const std::vector<WORD> samples = [] {
    std::vector<WORD> seed = MadeSpeech();
    if (seed.empty()) {
      // One second of sound, 8,000 samples, which is looped below.
      seed.resize(kRate);
      double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
      for (size_t i = 0; i < seed.size(); ++i) {
        // A pulse every 64 samples is 125 Hz at 8 kHz. As 8,000 is a multiple of 64, the pulses
        // keep their spacing across the loop point.
        const double pulse = (i % 64) == 0 ? 3000.0 : 0.0;
        // Each resonance feeds back its last two outputs. The factors 0.9 and 0.8 on the older
        // output are below 1, so the ringing dies away between pulses instead of growing.
        const double y = pulse + 1.6 * y1 - 0.9 * y2;
        const double z = y + 0.5 * z1 - 0.8 * z2;
        // The older value is overwritten first; the other order would lose it and leave both
        // equal.
        y2 = y1, y1 = y, z2 = z1, z1 = z;
        // Centred on 2048 and clamped to 0..4095 before the cast, as a negative value would not
        // fit a WORD.
        seed[i] = static_cast<WORD>(std::lround(std::fmax(0.0, std::fmin(4095.0, 2048.0 + z / 8.0))));
      }
    }
    std::vector<WORD> all(kSeconds * kRate);
    // 480,000 samples; the modulo restarts the seed whenever it runs out, so its length need not
    // divide the total.
    for (size_t i = 0; i < all.size(); ++i) all[i] = seed[i % seed.size()];
    return all;
  }();
  return samples;
}

// Call this after the timed loop, when the iteration count is final. One iteration stands for n /
// kRate = 60 s of sound, and kIsRate divides by the measured time: 10 iterations in 5 s give 600 /
// 5 = 120 times real time.
void Report(benchmark::State& state) {
  const double n = static_cast<double>(Speech().size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
  state.counters["x_real_time"] =
      benchmark::Counter(n / kRate * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

template <class Codec>
void BM_AdpcmEncode(benchmark::State& state) {
  // Samples, codec and output buffer are set up ahead of the loop, which leaves the Encode call as
  // the timed work.
  const std::vector<WORD>& s = Speech();
  Codec codec;
  const DWORD count = static_cast<DWORD>(s.size());
  std::vector<BYTE> out(codec.GetEncodedSize(count, 0));
  for (auto _ : state) {
    const DWORD n = codec.Encode(count, s.data(), out.data(), static_cast<DWORD>(out.size()), 0, nullptr);
    if (n == 0) state.SkipWithError("encoding failed");
    benchmark::DoNotOptimize(n);
  }
  Report(state);
}

template <class Codec>
void BM_AdpcmDecode(benchmark::State& state) {
  const std::vector<WORD>& s = Speech();
  Codec codec;
  const DWORD count = static_cast<DWORD>(s.size());
  std::vector<BYTE> codes(codec.GetEncodedSize(count, 0));
  // Encoding happens once, untimed. The buffer is then cut to the length that Encode returned, so
  // the decoder is not fed unused bytes from its end.
  codes.resize(codec.Encode(count, s.data(), codes.data(), static_cast<DWORD>(codes.size()), 0, nullptr));
  // Two words for each code byte, enough for codes of 4 bits or more. Decode is told 2 *
  // out.size(), the size in bytes, while the MDPCM benchmarks pass the number of words.
  std::vector<WORD> out(2 * codes.size());
  for (auto _ : state) {
    const DWORD n = codec.Decode(codes.data(), static_cast<DWORD>(codes.size()), out.data(),
                                 static_cast<DWORD>(2 * out.size()), nullptr);
    benchmark::DoNotOptimize(n);
  }
  Report(state);
}

// The benchmark templates create their codec without arguments, so this wrapper supplies the
// constructor's values.
struct FourBit : C_ADPCMEncDec {
  FourBit() : C_ADPCMEncDec(12, 64) {}
};

template <class Codec>
void BM_MdpcmEncode(benchmark::State& state) {
  const std::vector<WORD>& s = Speech();
  Codec codec;
  const DWORD count = static_cast<DWORD>(s.size());
  // The 63 and 15 are repeated in Encode, and in the decode benchmark in Decode; change them
  // together, as the buffer is sized from them.
  std::vector<BYTE> out(codec.GetEncodedSize(63, 15, count, s.back(), 0));
  for (auto _ : state) {
    const DWORD n = codec.Encode(63, 15, count, s.data(), out.data(), static_cast<DWORD>(out.size()), 0, 2047, nullptr);
    if (n == 0) state.SkipWithError("encoding failed");
    benchmark::DoNotOptimize(n);
  }
  Report(state);
}

template <class Codec>
void BM_MdpcmDecode(benchmark::State& state) {
  const std::vector<WORD>& s = Speech();
  Codec codec;
  const DWORD count = static_cast<DWORD>(s.size());
  std::vector<BYTE> stream(codec.GetEncodedSize(63, 15, count, s.back(), 0));
  stream.resize(codec.Encode(63, 15, count, s.data(), stream.data(), static_cast<DWORD>(stream.size()), 0, 2047, nullptr));
  // Leaves 1,024 words of room in case the decoded stream runs longer than the sound that went in.
  std::vector<WORD> out(count + 1024);
  for (auto _ : state) {
    const DWORD n = codec.Decode(63, 15, stream.data(), static_cast<DWORD>(stream.size()), out.data(),
                                 static_cast<DWORD>(out.size()), 2047, nullptr);
    benchmark::DoNotOptimize(n);
  }
  Report(state);
}

// Supplies constructor arguments for the templates, as FourBit does.
struct Enhanced : C_EnhancedMDPCMCodec {
  Enhanced() : C_EnhancedMDPCMCodec(1, 16) {}
};

void BM_FreeFrameEncode(benchmark::State& state) {
  const std::vector<WORD>& s = Speech();
  C_MdpcmCodecFreeFrameSize codec;
  const DWORD count = static_cast<DWORD>(s.size());
  // GetEncodedSize belongs to the class here and needs the sample count alone, so this codec does
  // not fit the MDPCM templates.
  std::vector<BYTE> out(C_MdpcmCodecFreeFrameSize::GetEncodedSize(count));
  for (auto _ : state) {
    const DWORD n = codec.Encode(count, s.data(), out.data(), static_cast<DWORD>(out.size()), 2048, 1, nullptr);
    if (n == 0) state.SkipWithError("encoding failed");
    benchmark::DoNotOptimize(n);
  }
  Report(state);
}

void BM_FreeFrameDecode(benchmark::State& state) {
  const std::vector<WORD>& s = Speech();
  C_MdpcmCodecFreeFrameSize codec;
  const DWORD count = static_cast<DWORD>(s.size());
  std::vector<BYTE> pairs(C_MdpcmCodecFreeFrameSize::GetEncodedSize(count));
  pairs.resize(codec.Encode(count, s.data(), pairs.data(), static_cast<DWORD>(pairs.size()), 2048, 1, nullptr));
  // One output word for every two encoded bytes. The 2048 given to Decode is the same value that
  // Encode received.
  std::vector<WORD> out(pairs.size() / 2);
  for (auto _ : state) {
    const DWORD n = codec.Decode(pairs.data(), static_cast<DWORD>(pairs.size()), out.data(),
                                 static_cast<DWORD>(out.size()), 2048, nullptr);
    benchmark::DoNotOptimize(n);
  }
  Report(state);
}

}  // namespace

// The template argument picks the codec, so a new one with the same calls needs just two lines
// here, plus a wrapper if its constructor takes arguments.
BENCHMARK_TEMPLATE(BM_AdpcmEncode, C_NewADPCMEncDec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AdpcmDecode, C_NewADPCMEncDec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AdpcmEncode, C_ADPCMEncDec6Bit)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AdpcmDecode, C_ADPCMEncDec6Bit)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AdpcmEncode, FourBit)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AdpcmDecode, FourBit)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MdpcmEncode, C_MDPCMEncDec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MdpcmDecode, C_MDPCMEncDec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MdpcmEncode, C_MDPCMEncDec6Bit)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MdpcmDecode, C_MDPCMEncDec6Bit)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MdpcmEncode, Enhanced)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MdpcmDecode, Enhanced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeFrameEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeFrameDecode)->Unit(benchmark::kMillisecond);
