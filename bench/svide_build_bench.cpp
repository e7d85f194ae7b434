// The shell's full build of the bundled sample project: SvIDE started as the main job starts it,
// every module it loads (builder, tool stand-ins, resource modules) included. The figure is the CPU
// time of the program (user and system, one core), counted from the child's usage.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <string>
#include <vector>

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

}  // namespace

static void BM_SampleProjectFullBuild(benchmark::State& state) {
  const std::string bin = TOOLSET_BIN_DIR;
  std::string dir;
  if (!pfs::MakePrivateTempFolder("svide_bench_", dir)) {
    state.SkipWithError("no temp folder");
    return;
  }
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
