// The shell's full build of the bundled sample project: SvIDE started as the main job starts it,
// every module it loads (builder, tool stand-ins, resource modules) included. The figure is the CPU
// time of the program (user and system, one core), counted from the child's usage.
// Beside it, full builds of generated projects of 100, 400 and 1,600 resources (one assembly source
// for every four), made in turns so that all see the same machine: the cost per resource of the
// largest over the smallest shows whether a build grows faster than its project.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "outside/svresmgr/res_model.h"
#include "platform/fs/fs.h"

extern char** environ;

namespace {

// Runs the program quietly; the exit status, or -1.
int Start(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    waitpid(pid, &status, 0);
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

double ChildCpuMs() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

constexpr int kRate = 8000;
constexpr int kChipSpeechFormat = 44;  // the K720 speech coding of the sample project

void Put16(std::string& b, uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 16-bit mono tone of a few samples, so that each resource has its own sound and 1,600 fit the ROM.
std::string ToneWave(int samples, double hz) {
  std::string data;
  for (int i = 0; i < samples; ++i) {
    double fade = std::fmin(1.0, std::fmin(i, samples - 1 - i) / 4.0);
    Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(9000.0 * fade * std::sin(2.0 * M_PI * hz * i / kRate)))));
  }
  std::string w = "RIFF";
  Put32(w, static_cast<uint32_t>(36 + data.size()));
  w += "WAVEfmt ";
  Put32(w, 16);
  Put16(w, 1);
  Put16(w, 1);
  Put32(w, kRate);
  Put32(w, kRate * 2);
  Put16(w, 2);
  Put16(w, 16);
  w += "data";
  Put32(w, static_cast<uint32_t>(data.size()));
  return w + data;
}

// A script project of n speech resources in the form of the sample project: a main script and one
// assembly source for every four resources, each playing its four.
bool MakeProject(const std::string& dir, int n) {
  if (!pfs::CreateFolderTree(dir)) return false;
  svresmgr::ModelData d;
  d.chip = "K720A050";
  std::string files;
  for (int i = 0; i < n; ++i) {
    const std::string name = "v" + std::to_string(i) + ".wav";
    svresmgr::ResourceData r;
    r.id = i + 1;
    r.kind = kResSpeech;
    r.format = kChipSpeechFormat;
    r.sampleRate = r.fileRate = kRate;
    r.playLength = 0.001f;
    r.path = name;
    d.resources.push_back(r);
    if (!pfs::WriteFileAtomic(pfs::JoinPath(dir, name), ToneWave(8, 300.0 + 7.0 * i))) return false;
  }
  for (int s = 0; s * 4 < n; ++s) {
    std::string text = "; Plays four of the project's sounds.\nTable" + std::to_string(s) + ":\n";
    for (int i = s * 4; i < n && i < s * 4 + 4; ++i) text += "    PLAY _V" + std::to_string(i) + ".WAV\n";
    text += "    NOP\n";
    const std::string name = "s" + std::to_string(s) + ".asm";
    if (!pfs::WriteFileAtomic(pfs::JoinPath(dir, name), text)) return false;
    files += "," + name;
  }
  const std::string project =
      "[Settings]\nOutputName = Big\nOutputFolder = Code_Release\\\nBodyName = K720A050\nProjectType = 2\n"
      "MaxErrors = 100\nMaxWarnings = 100\nMaskOptionSet = 1\n\n"
      "[Folder1]\nName = Source Files\nKind = 1\nCompile = 1\nFiles = main.ksf" + files +
      "\nExtensions = .ksf,.asm\n\n"
      "[Folder2]\nName = Include Files\nKind = 2\nFiles = big.inc\nExtensions = .inc\n\n"
      "[Folder3]\nName = Resource Files\nKind = 3\nResource = 1\nFiles = Big.qres\nExtensions = .qres\n";
  const std::string main = "; The main script: waits.\nMain:\nIdle: NOP\n    DW   .HIGH.Idle, .LOW.Idle\n";
  return pfs::WriteFileAtomic(pfs::JoinPath(dir, "Big.sprj"), project) &&
         pfs::WriteFileAtomic(pfs::JoinPath(dir, "main.ksf"), main) &&
         pfs::WriteFileAtomic(pfs::JoinPath(dir, "big.inc"), "; The constants of the project.\nVOLUME EQU 0x200\n") &&
         pfs::WriteFileAtomic(pfs::JoinPath(dir, "Big.qres"), svresmgr::WriteQres(d));
}

}  // namespace

static void BM_ProjectBuildScaling(benchmark::State& state) {
  const std::string bin = TOOLSET_BIN_DIR;
  std::string root;
  if (!pfs::MakePrivateTempFolder("svide_scale_", root)) {
    state.SkipWithError("no temp folder");
    return;
  }
  setenv("SARVEK_REGISTRY_FILE", (root + "/registry.ini").c_str(), 1);  // never the user's registry
  const int sizes[] = {100, 400, 1600};
  for (int n : sizes)
    if (!MakeProject(root + "/p" + std::to_string(n), n)) {
      state.SkipWithError("the project could not be written");
      pfs::RemoveTree(root);
      return;
    }
  std::map<int, double> cpu;
  int succeeded = 1;
  for (auto _ : state)
    for (int n : sizes) {
      double before = ChildCpuMs();
      succeeded &= Start({bin + "/SvIDE", "build", root + "/p" + std::to_string(n) + "/Big.sprj", "--rebuild"}) == 0;
      cpu[n] += ChildCpuMs() - before;
    }
  const double iterations = static_cast<double>(state.iterations());
  for (int n : sizes) state.counters["ms_per_resource_" + std::to_string(n)] = cpu[n] / iterations / n;
  state.counters["per_resource_ratio"] = (cpu[1600] / 1600) / (cpu[100] / 100);  // goal <= 1.3
  state.counters["succeeded"] = succeeded;
  pfs::RemoveTree(root);
}
BENCHMARK(BM_ProjectBuildScaling)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_SampleProjectFullBuild(benchmark::State& state) {
  const std::string bin = TOOLSET_BIN_DIR;
  std::string dir;
  if (!pfs::MakePrivateTempFolder("svide_bench_", dir)) {
    state.SkipWithError("no temp folder");
    return;
  }
  setenv("SARVEK_REGISTRY_FILE", (dir + "/registry.ini").c_str(), 1);  // never the user's registry
  if (Start({bin + "/svide_make_sample", dir}) != 0) {
    state.SkipWithError("svide_make_sample failed");
    return;
  }
  double cpu = 0;
  int succeeded = 1;
  for (auto _ : state) {
    double before = ChildCpuMs();
    succeeded &= Start({bin + "/SvIDE", "build", dir + "/Sample.sprj", "--rebuild"}) == 0 ? 1 : 0;
    cpu += ChildCpuMs() - before;
  }
  state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
  state.counters["succeeded"] = succeeded;
  pfs::RemoveTree(dir);
}
BENCHMARK(BM_SampleProjectFullBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// "svide_build_bench --make-project <folder> <resources>" writes one generated project, to build or
// profile by hand.
int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--make-project") return MakeProject(argv[2], std::atoi(argv[3])) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
