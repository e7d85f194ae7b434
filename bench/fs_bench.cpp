// Cost of case-blind path resolution on a deep folder tree, against a path that exists as written.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/fs/fs.h"

namespace {

// A tree 12 folders deep with 20 siblings at every level, made once.
struct Tree {
  std::string root;
  std::string exact;
  std::string otherCase;
  Tree() {
    char tmpl[] = "/tmp/fs_bench_XXXXXX";
    root = mkdtemp(tmpl);
    std::string dir = root, upper = root;
    for (int depth = 0; depth < 12; ++depth) {
      for (int s = 0; s < 20; ++s) pfs::CreateFolderTree(dir + "/Sibling" + std::to_string(s));
      std::string name = "Level" + std::to_string(depth);
      dir += "/" + name;
      upper += "\\LEVEL" + std::to_string(depth);
      pfs::CreateFolderTree(dir);
    }
    std::ofstream(dir + "/Data.Wav") << "x";
    exact = dir + "/Data.Wav";
    otherCase = upper + "\\data.WAV";
    // Folders changed a moment ago are scanned every time; let the tree settle.
    usleep(200000);
  }
  ~Tree() { pfs::RemoveTree(root); }
};

Tree& SharedTree() {
  static Tree t;
  return t;
}

void BM_ResolveExact(benchmark::State& state) {
  const std::string& p = SharedTree().exact;
  for (auto _ : state) benchmark::DoNotOptimize(pfs::ResolvePath(p));
}
BENCHMARK(BM_ResolveExact);

void BM_ResolveCaseBlindDeep(benchmark::State& state) {
  const std::string& p = SharedTree().otherCase;
  for (auto _ : state) benchmark::DoNotOptimize(pfs::ResolvePath(p));
}
BENCHMARK(BM_ResolveCaseBlindDeep);

// The same lookup on a tree that was just changed, so folder listings are not reused.
void BM_ResolveCaseBlindFreshTree(benchmark::State& state) {
  Tree& t = SharedTree();
  const std::string& p = t.otherCase;
  for (auto _ : state) {
    state.PauseTiming();
    std::string touched = t.exact.substr(0, t.exact.find_last_of('/')) + "/touch";
    pfs::CreateFolderTree(touched);
    pfs::RemoveTree(touched);
    state.ResumeTiming();
    benchmark::DoNotOptimize(pfs::ResolvePath(p));
  }
}
BENCHMARK(BM_ResolveCaseBlindFreshTree);

void BM_ResolveMissingTail(benchmark::State& state) {
  const std::string p = SharedTree().otherCase + "\\New\\Deeper\\file.txt";
  for (auto _ : state) benchmark::DoNotOptimize(pfs::ResolvePath(p));
}
BENCHMARK(BM_ResolveMissingTail);

// Reading a 64 KB CR LF text file line by line through a text-mode stream.
void BM_TextReadLines(benchmark::State& state) {
  const std::string path = SharedTree().root + "/lines.txt";
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 2048; ++i) out << "Key" << i << "=some value text\r\n";
  }
  char line[256];
  for (auto _ : state) {
    FILE* f = pfs::OpenFile(path, "r");
    size_t n = 0;
    while (std::fgets(line, sizeof line, f)) ++n;
    std::fclose(f);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_TextReadLines);

}  // namespace
