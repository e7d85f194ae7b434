// The editor's batch import beside sox decoding the same IMA ADPCM speech (1, 4, 10 and 16 minutes at
// 8 kHz), and a 10-minute document opened and drawn without a window: wall time and peak memory.
// Goals: batch import within 1.5 x sox's time and 4 x the decoded sound's memory, both growing linearly;
// the editor's save is durable (written, synced, renamed, its folder synced), so sox's output is made
// durable the same way, right after sox ends and timed with it; the ratio to plain sox is printed too.
// the opened document within that memory plus the drawn columns. The editor runs on a registry of its
// own holding four recent files, as a user's does, never on the user's registry.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lumetra/model/lmt_content_mgr.h"
#include "platform/fs/fs.h"
#include "platform/registry/registry.h"

extern char** environ;

namespace {

const int kRate = 8000;
const int kWidth = 1920;  // columns drawn for the first screen
const char* const kSpeech =
    "The quick brown fox jumps over the lazy dog. Sound effects follow the voice of the speaker, and the "
    "lights blink in time with every word that is spoken here. Seven pins drive the lamps of the toy.";

struct Run {
  bool ok = false;
  double seconds = 0;
  double peakMB = 0;
};

// Runs a program from an argument vector and waits for it: its wall time and peak resident memory.
Run RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return r;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

// Makes a written file durable as the editor's save does: syncs the file, then its folder.
bool SyncFileAndFolder(const std::string& path) {
  const int f = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f < 0) return false;
  const bool fileSynced = fsync(f) == 0;
  close(f);
  const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
  const int d = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return false;
  const bool folderSynced = fsync(d) == 0;
  close(d);
  return fileSynced && folderSynced;
}

std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = 0;
  std::string s(path);
  return s.substr(0, s.rfind('/'));
}

// Seconds of sound in a PCM WAVE file (the first data chunk).
double WaveSeconds(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 44) return 0;
  uint32_t rate = 0, align = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size = 0;
    std::memcpy(&size, b.data() + at + 4, 4);
    if (b.compare(at, 4, "fmt ") == 0) {
      std::memcpy(&rate, b.data() + at + 12, 4);
      uint16_t a = 0;
      std::memcpy(&a, b.data() + at + 20, 2);
      align = a;
    } else if (b.compare(at, 4, "data") == 0 && rate && align) {
      return static_cast<double>(size) / align / rate;
    }
    at += 8 + size + (size & 1);
  }
  return 0;
}

// The files of the runs, made once: speech from espeak-ng, repeated and coded by sox.
struct Fixture {
  std::string folder, lumetra, target, error;
  std::map<int, std::string> inputs;  // minutes -> IMA ADPCM file

  Fixture() {
    if (!pfs::MakePrivateTempFolder("importbench", folder)) {
      error = "no temporary folder";
      return;
    }
    lumetra = ProgramFolder() + "/Lumetra";
    // The programs started from here inherit the private registry.
    setenv("SARVEK_REGISTRY_FILE", (folder + "/registry.ini").c_str(), 1);
    // The editor's key (LMT_APP_REGISTRY_KEY, lumetra/app/lumetra_doc.h) and its profile name.
    const std::string recent = "Software\\Lumetra Applications V1.0\\Lumetra\\Recent File List";
    for (int i = 1; i <= 4; ++i)
      if (!preg::WriteString(HKEY_CURRENT_USER, recent, "File" + std::to_string(i),
                             folder + "/recent" + std::to_string(i) + ".wio")) {
        error = "no private registry";
        return;
      }
    target = folder + "/target.wio";
    const std::string sample = std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio";
    std::ifstream in(sample, std::ios::binary);
    std::ofstream(target, std::ios::binary) << in.rdbuf();
    const std::string speech = folder + "/speech.wav";
    if (!RunProgram({"espeak-ng", "-w", speech, kSpeech}).ok) {
      error = "espeak-ng failed";
      return;
    }
    const double seconds = WaveSeconds(speech);
    if (seconds <= 0) {
      error = "no speech made";
      return;
    }
    for (int minutes : {1, 4, 10, 16}) {
      const std::string out = folder + "/speech_" + std::to_string(minutes) + "min.wav";
      const int repeats = static_cast<int>(60.0 * minutes / seconds) + 1;
      if (!RunProgram({"sox", speech, "-r", std::to_string(kRate), "-c", "1", "-e", "ima-adpcm", out, "repeat",
                       std::to_string(repeats), "trim", "0", std::to_string(60 * minutes)})
               .ok) {
        error = "sox could not make the input";
        return;
      }
      inputs[minutes] = out;
    }
  }
  ~Fixture() {
    if (!folder.empty()) pfs::RemoveTree(folder);
  }
};

Fixture& Files() {
  static Fixture f;
  return f;
}

double DecodedMB(int minutes) { return 60.0 * minutes * kRate * 2 / 1e6; }

// One step of each, alternately, so that both see the same machine.
void BM_BatchImportVsSox(benchmark::State& state) {
  Fixture& f = Files();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  const int minutes = static_cast<int>(state.range(0));
  const std::string& input = f.inputs[minutes];
  const std::string out = f.folder + "/out.wio", ref = f.folder + "/ref.wav";
  double ours = 0, sox = 0, soxUnsynced = 0, oursPeak = 0, soxPeak = 0;
  for (auto _ : state) {
    Run a = RunProgram({f.lumetra, "-t", f.target, "-i", input, "-o", out});
    const auto t0 = std::chrono::steady_clock::now();
    Run b = RunProgram({"sox", input, "-e", "signed", "-b", "16", ref});
    const bool synced = b.ok && SyncFileAndFolder(ref);
    const double soxDurable = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!a.ok || !b.ok || !synced) {
      state.SkipWithError(!a.ok ? "Lumetra failed" : !b.ok ? "sox failed" : "sox's output could not be synced");
      return;
    }
    state.SetIterationTime(a.seconds);
    ours += a.seconds;
    sox += soxDurable;
    soxUnsynced += b.seconds;
    oursPeak = std::max(oursPeak, a.peakMB);
    soxPeak = std::max(soxPeak, b.peakMB);
  }
  // The program's own memory, for the growth with the sound's length: a run on the bundled half second.
  const Run small = RunProgram({f.lumetra, "-t", f.target, "-i", std::string(TOOLSET_SOURCE_DIR) + "/samples/voice.wav",
                                "-o", out});
  const double n = static_cast<double>(state.iterations());
  state.counters["sox_s"] = sox / n;
  state.counters["base_MB"] = small.peakMB;
  state.counters["growth_per_decoded"] = (oursPeak - small.peakMB) / DecodedMB(minutes);
  state.counters["sox_unsynced_s"] = soxUnsynced / n;
  state.counters["time_ratio"] = ours / sox;  // goal <= 1.5
  state.counters["time_ratio_unsynced"] = ours / soxUnsynced;
  state.counters["peak_MB"] = oursPeak;
  state.counters["sox_peak_MB"] = soxPeak;
  state.counters["decoded_MB"] = DecodedMB(minutes);
  state.counters["peak_per_decoded"] = oursPeak / DecodedMB(minutes);  // goal <= 4
  state.counters["ms_per_minute"] = 1000.0 * ours / n / minutes;
  state.counters["peak_MB_per_minute"] = oursPeak / minutes;
}
BENCHMARK(BM_BatchImportVsSox)
    ->Arg(1)
    ->Arg(4)
    ->Arg(10)
    ->Arg(16)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A 10-minute document (the batch output) opened as the editor opens one, its undo list started,
// and its first screen drawn: the sound's columns and every pin's.
int OpenAndPaint(const char* path) {
  C_LMTContentMgr mgr;
  if (mgr.Open(path, {}, nullptr) != 0) return 2;
  mgr.ResetUndo();
  if (mgr.SetViewWidth(kWidth) != 0 || mgr.ZoomFull() != 0) return 3;
  if (!mgr.GetPresentation()->GetVisibleColumns(0)) return 4;
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin)
    if (!mgr.GetPinColumns(pin, 0)) return 5;
  return 0;
}

void BM_OpenAndPaint10Minutes(benchmark::State& state) {
  Fixture& f = Files();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  const std::string doc = f.folder + "/ten_minutes.wio";
  if (!RunProgram({f.lumetra, "-t", f.target, "-i", f.inputs[10], "-o", doc}).ok) {
    state.SkipWithError("the 10-minute document could not be made");
    return;
  }
  const std::string self = ProgramFolder() + "/import_bench";
  double peak = 0;
  for (auto _ : state) {
    Run r = RunProgram({self, "--open-and-paint", doc});
    if (!r.ok) {
      state.SkipWithError("open and paint failed");
      return;
    }
    state.SetIterationTime(r.seconds);
    peak = std::max(peak, r.peakMB);
  }
  const double columnsMB = static_cast<double>(kWidth) * sizeof(tagLMTWaveColumn) * (1 + LMT_PIN_COUNT) / 1e6;
  state.counters["peak_MB"] = peak;
  state.counters["bound_MB"] = 4 * DecodedMB(10) + columnsMB;  // goal: peak_MB <= bound_MB
  state.counters["peak_per_decoded"] = peak / DecodedMB(10);
}
BENCHMARK(BM_OpenAndPaint10Minutes)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The child of BM_OpenAndPaint10Minutes: a process of its own, so that its peak memory is its own.
  if (argc == 3 && std::strcmp(argv[1], "--open-and-paint") == 0) return OpenAndPaint(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
