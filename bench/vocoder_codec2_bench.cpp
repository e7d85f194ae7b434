// The LPC vocoder against codec2 on the same 10 minutes of speech-like sound at 8 kHz: our encoder in mode 1
// beside c2enc 1200, our decoder beside c2dec 1200 (Debian's codec2 package). The codec2 rows report the
// ratio of its wall time to ours (> 1: ours is faster).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/vocoder/vcd_decoder.h"
#include "audio/vocoder/vcd_encoder.h"

// Measures in-process encoding and decoding of ten minutes of generated sound against the
// command-line codec2 programs. Speech() builds the samples once, and TheFixture() writes them to
// a temporary file and codes that file with c2enc, so the c2dec row has something to decode. Our
// two rows leave their mean seconds in OurSeconds(), and the codec2 rows divide by them, so the
// registration order at the end matters. The codec2 times include process start and file access,
// while ours run from memory to memory.
extern char** environ;

namespace {

constexpr int kRate = 8000;
constexpr int kSeconds = 600;
constexpr int kMode = 1;

std::string FindProgram(const char* name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string p = std::string(dir) + "/" + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return "";
}

// argv[0] must be a full path, because posix_spawn does not search PATH. The call blocks until the
// program ends, so a clock around it covers the whole run.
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
  // The && order matters: when the spawn fails there is no child, so pid must not reach waitpid.
  // Death by signal counts as failure as well as a non-zero exit code.
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Voiced stretches with a gliding pitch through two moving resonances, noise bursts and pauses.
const std::vector<int16_t>& Speech() {
  static const std::vector<int16_t> samples = [] {
    std::vector<int16_t> out(static_cast<size_t>(kRate) * kSeconds);
    double y1 = 0, y2 = 0, z1 = 0, z2 = 0, phase = 0;
    uint32_t seed = 1;
    for (size_t n = 0; n < out.size(); ++n) {
      const double t = double(n) / kRate;
      // Quarter-second parts repeat every two seconds: 0 to 4 are voiced, 5 is noise, 6 and 7 are
      // silent. At t = 1.3, 1.3 * 4 = 5.2 gives part 5.
      const int part = static_cast<int>(t * 4) % 8;
      seed = seed * 1664525u + 1013904223u;
      // The shift leaves 24 bits, so the cast stays non-negative and the result lies in
      // -1000..999.
      const double noise = double(int32_t(seed >> 8) % 2000) - 1000.0;
      // Phase counts pitch cycles; the pitch glides between 60 and 140 Hz. At 100 Hz the step is
      // 0.0125, so a cycle takes 80 samples.
      phase += (100 + 40 * std::sin(2 * M_PI * 0.7 * t)) / kRate;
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
      const double f1 = 500 + 300 * std::sin(2 * M_PI * 1.3 * t), f2 = 1500 + 600 * std::sin(2 * M_PI * 0.9 * t);
      const double r = 0.95;
      // Two-pole resonator centred on f1 (200..800 Hz) and fed into a second one at f2 (900..2100
      // Hz). Radius 0.95 is below 1, so the ringing dies away instead of growing.
      const double y = source + 2 * r * std::cos(2 * M_PI * f1 / kRate) * y1 - r * r * y2;
      y2 = y1;
      y1 = y;
      const double z = y + 2 * r * std::cos(2 * M_PI * f2 / kRate) * z1 - r * r * z2;
      z2 = z1;
      z1 = z;
      // Clamped before the cast, since converting an out-of-range double to int16_t is undefined.
      out[n] = static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, z * 0.05)));
    }
    return out;
  }();
  return samples;
}

// The raw sound and codec2's coded file, made once in a private folder removed at exit.
struct Fixture {
  std::string c2enc, c2dec, folder, raw, bits;
  bool ok = false;
  Fixture() {
    c2enc = FindProgram("c2enc");
    c2dec = FindProgram("c2dec");
    std::string tmpl = (std::filesystem::temp_directory_path() / "vocoder_codec2_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    folder = tmpl;
    raw = folder + "/speech.raw";
    bits = folder + "/speech.c2";
    FILE* f = std::fopen(raw.c_str(), "wb");
    if (!f) return;
    const std::vector<int16_t>& s = Speech();
    ok = std::fwrite(s.data(), 2, s.size(), f) == s.size();
    // fclose stands first so the file is closed even after a short write, and a failed flush also
    // clears ok.
    ok = std::fclose(f) == 0 && ok;
    if (ok && !c2enc.empty()) ok = Run({c2enc, "1200", raw, bits});
  }
  ~Fixture() {
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};
Fixture& TheFixture() {
  static Fixture f;
  return f;
}

std::map<std::string, double>& OurSeconds() {
  static std::map<std::string, double> m;
  return m;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::vector<uint8_t> EncodeAll() {
  const std::vector<int16_t>& s = Speech();
  std::vector<uint8_t> frames;
  // 4,800,000 / 192 * 26 = 650,000 bytes set aside, so appending need not reallocate while the
  // output stays within that.
  frames.reserve(s.size() / 192 * 26);
  vocoder::VcdEncode(s.data(), static_cast<uint32_t>(s.size()), kMode, [&](const uint8_t* b, size_t n) {
    frames.insert(frames.end(), b, b + n);
    return true;
  });
  return frames;
}

void RealTime(benchmark::State& state) {
  state.counters["x_real_time"] =
      benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OurEncoderMode1(benchmark::State& state) {
  Speech();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> frames = EncodeAll();
    total += Seconds(std::chrono::steady_clock::now() - t0);
    benchmark::DoNotOptimize(frames.data());
  }
  OurSeconds()["encode"] = total / double(state.iterations());
  RealTime(state);
}

void BM_C2enc1200(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (!f.ok || f.c2enc.empty()) {
    state.SkipWithError("c2enc (Debian package codec2) is needed");
    return;
  }
  // A separate output name, so the coded file that the c2dec row reads is not overwritten.
  const std::string out = f.folder + "/again.c2";
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!Run({f.c2enc, "1200", f.raw, out})) state.SkipWithError("c2enc failed");
    total += Seconds(std::chrono::steady_clock::now() - t0);
  }
  const double theirs = total / double(state.iterations());
  // count() comes first because operator[] would insert a zero and the division would give
  // infinity when our row was filtered out.
  if (OurSeconds().count("encode")) state.counters["c2enc_time_over_ours"] = theirs / OurSeconds()["encode"];
}

void BM_OurDecoderMode1(benchmark::State& state) {
  const std::vector<uint8_t> frames = EncodeAll();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<int16_t> out = vocoder::VcdDecode(frames.data(), frames.size(), kMode);
    total += Seconds(std::chrono::steady_clock::now() - t0);
    benchmark::DoNotOptimize(out.data());
  }
  OurSeconds()["decode"] = total / double(state.iterations());
  RealTime(state);
}

void BM_C2dec1200(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (!f.ok || f.c2dec.empty()) {
    state.SkipWithError("c2dec (Debian package codec2) is needed");
    return;
  }
  const std::string out = f.folder + "/decoded.raw";
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!Run({f.c2dec, "1200", f.bits, out})) state.SkipWithError("c2dec failed");
    total += Seconds(std::chrono::steady_clock::now() - t0);
  }
  const double theirs = total / double(state.iterations());
  if (OurSeconds().count("decode")) state.counters["c2dec_time_over_ours"] = theirs / OurSeconds()["decode"];
}

}  // namespace

// Each pair runs ours first, so the codec2 row can report the ratio of the two wall times.
BENCHMARK(BM_OurEncoderMode1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_C2enc1200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OurDecoderMode1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_C2dec1200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
