// Decoding 10 minutes of 44.1 kHz stereo IMA and MS ADPCM WAVE through the factory, timed against sox.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/codecs/dvi_adpcm_codec.h"
#include "audio/codecs/ms_adpcm_enc_dec.h"
#include "audio/codecs/wav_file_codec_info.h"
#include "audio/formats/wav_file_format.h"
#include "audio/riff_file.h"
#include "audio/wav_info.h"
#include "audio/formats/wav_file.h"

extern char** environ;

namespace {

std::string FindSox() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string p = std::string(dir) + "/sox";
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return "";
}

// Runs a program with an argument vector, its output discarded; true on exit code 0.
bool Run(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The coded files, made once per run in a private folder that is removed at exit.
struct Fixture {
  std::string sox, folder, ima, ms;
  bool ok = false;

  Fixture() {
    sox = FindSox();
    if (sox.empty()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "adpcm_bench_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    folder = tmpl;
    const std::string src = folder + "/src.wav";
    ima = folder + "/ima.wav";
    ms = folder + "/ms.wav";
    ok = Run({sox, "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", src, "synth", "600", "sine", "200-3000",
              "brownnoise", "remix", "-", "-", "vol", "0.7"}) &&
         Run({sox, src, "-e", "ima-adpcm", ima}) && Run({sox, src, "-e", "ms-adpcm", ms});
    std::filesystem::remove(src);
  }
  ~Fixture() {
    if (!folder.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  }
};

Fixture& Files() {
  static Fixture f;
  return f;
}

std::map<std::string, double>& OurSeconds() {
  static std::map<std::string, double> m;
  return m;
}

void DecodeOurs(benchmark::State& state, const std::string& which) {
  Fixture& f = Files();
  if (!f.ok) {
    state.SkipWithError("sox is needed to make the files");
    return;
  }
  const std::string& path = which == "ima" ? f.ima : f.ms;
  double total = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    C_WavFileFormat factory;
    I_WavFile* file = factory.Open(path.c_str(), 1, 1);
    if (!file) {
      state.SkipWithError("the factory did not open the file");
      return;
    }
    bytes += file->GetWavInfo()->GetDataSize();
    benchmark::DoNotOptimize(file->GetSampleBuffer());
    file->Release();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  OurSeconds()[which] = total / static_cast<double>(state.iterations());
  state.SetBytesProcessed(bytes);
}

void DecodeSox(benchmark::State& state, const std::string& which) {
  Fixture& f = Files();
  if (!f.ok) {
    state.SkipWithError("sox is needed to make the files");
    return;
  }
  const std::string& path = which == "ima" ? f.ima : f.ms;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // sox decodes to 16-bit samples and discards them (its null output).
    if (!Run({f.sox, path, "-t", "raw", "-e", "signed", "-b", "16", "-n"}) && !Run({f.sox, path, "-n"})) {
      state.SkipWithError("sox failed");
      return;
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double soxSeconds = total / static_cast<double>(state.iterations());
  auto ours = OurSeconds().find(which);
  if (ours != OurSeconds().end() && ours->second > 0) state.counters["sox_time_over_ours"] = soxSeconds / ours->second;
}

// The decoder alone, over the data chunk in memory into an output buffer that is reused: the decoding work
// without reading the file or making the sound's sample block.
void DecodeOnly(benchmark::State& state, const std::string& which) {
  Fixture& f = Files();
  if (!f.ok) {
    state.SkipWithError("sox is needed to make the files");
    return;
  }
  const std::string& path = which == "ima" ? f.ima : f.ms;
  const WORD tag = which == "ima" ? kWaveFormatImaAdpcm : kWaveFormatMsAdpcm;
  C_RiffFile riff;
  C_RiffChunk* fmt = nullptr;
  C_RiffChunk* data = nullptr;
  if (riff.Open(path.c_str(), FourCC('W', 'A', 'V', 'E'))) {
    fmt = riff.FindChunk(FourCC('f', 'm', 't', ' '));
    data = riff.FindChunk(FourCC('d', 'a', 't', 'a'));
  }
  std::vector<BYTE> fmtBody, coded;
  C_WavFileCodecInfo record;
  if (fmt && data) {
    fmtBody.resize(fmt->GetSize());
    coded.resize(data->GetSize());
  }
  if (!fmt || !data || !fmt->Read(fmtBody.data(), fmt->GetSize(), 0) || !data->Read(coded.data(), data->GetSize(), 0) ||
      !record.LoadFromMemory(tag, fmtBody.data(), fmt->GetSize())) {
    state.SkipWithError("cannot read the coded file");
    return;
  }
  std::vector<BYTE> out(C_MSADPCMEncDec::GetDecodedSize(record, static_cast<DWORD>(coded.size())));
  C_MSADPCMEncDec ms;
  C_DVIADPCMCodec ima;
  C_MSADPCMEncDec& decoder = which == "ima" ? static_cast<C_MSADPCMEncDec&>(ima) : ms;
  for (auto _ : state) {
    decoder.DecodeBlocks(record, coded.data(), static_cast<DWORD>(coded.size()), out.data(), static_cast<DWORD>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(out.size()) * state.iterations());
}

void BM_ImaAdpcm_DecodeOnly(benchmark::State& state) { DecodeOnly(state, "ima"); }
void BM_MsAdpcm_DecodeOnly(benchmark::State& state) { DecodeOnly(state, "ms"); }

void BM_ImaAdpcm_Ours(benchmark::State& state) { DecodeOurs(state, "ima"); }
void BM_ImaAdpcm_Sox(benchmark::State& state) { DecodeSox(state, "ima"); }
void BM_MsAdpcm_Ours(benchmark::State& state) { DecodeOurs(state, "ms"); }
void BM_MsAdpcm_Sox(benchmark::State& state) { DecodeSox(state, "ms"); }

}  // namespace

// The factory rows include making the 10-minute sound's sample block (about 106 MB); with 4 KB pages its
// first touch dominates them, so compare also with GLIBC_TUNABLES=glibc.malloc.hugetlb=1 and the decode-only rows.
// Each pair runs ours first, so the sox row can report the ratio of the two wall times (> 1: ours is faster).
BENCHMARK(BM_ImaAdpcm_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ImaAdpcm_Sox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MsAdpcm_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MsAdpcm_Sox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ImaAdpcm_DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MsAdpcm_DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
