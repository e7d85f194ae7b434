// Load time and peak memory of the ini store on a file of 10,000 sections of 50 keys each.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/cu_ini_file.h"

namespace {
constexpr int kSections = 10000;
constexpr int kKeys = 50;

// The file is written on the first call and the same path is handed to both benchmarks, so its
// cost falls before their timed loops.
const std::string& IniPath() {
  static const std::string path = [] {
    char templ[] = "/tmp/ini_bench_XXXXXX";
    char* dir = mkdtemp(templ);
    // Static because the exit handler is a lambda without captures. It stays empty when mkdtemp
    // fails; the file then goes to /tmp/big.ini and the handler leaves it there.
    static std::string folder = dir ? dir : "";
    std::string p = (folder.empty() ? std::string("/tmp") : folder) + "/big.ini";
    std::atexit([] {
      if (folder.empty()) return;
      std::remove((folder + "/big.ini").c_str());
      // rmdir takes an empty folder only, so the file has to go first.
      rmdir(folder.c_str());
    });
    std::ofstream out(p, std::ios::binary);
    for (int s = 0; s < kSections; ++s) {
      out << "[Section" << s << "]\r\n";
      for (int k = 0; k < kKeys; ++k) out << "Key" << k << " = value " << s << "," << k << "\r\n";
      out << "\r\n";
    }
    return p;
  }();
  return path;
}

// The peak covers the whole process and never falls, so a growth of 0 means that an earlier peak
// was not passed.
long PeakRssKb() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

void BM_IniLoad(benchmark::State& state) {
  const std::string& path = IniPath();
  long before = PeakRssKb();
  size_t keys = 0;
  for (auto _ : state) {
    C_CUIniFile ini(path.c_str());
    if (!ini.Load()) state.SkipWithError("load failed");
    // Reset on each pass, so the counter shows one load: 10,000 x 50 = 500,000 when all keys are
    // found.
    keys = 0;
    for (int s = 0; s < ini.GetSectionCount(); ++s) keys += static_cast<size_t>(ini.GetKeyCount(ini.GetSectionName(s)));
    benchmark::DoNotOptimize(keys);
  }
  state.counters["keys"] = static_cast<double>(keys);
  state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb()) / 1024.0;
  state.counters["peak_growth_MB"] = static_cast<double>(PeakRssKb() - before) / 1024.0;
}
BENCHMARK(BM_IniLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IniLookup(benchmark::State& state) {
  C_CUIniFile ini(IniPath().c_str());
  ini.Load();
  int i = 0;
  for (auto _ : state) {
    char section[32], key[16];
    // The file holds Section7 and Key7 while this asks for section7 and KEY7, so a hit depends on
    // matching without case. At i = 10,007 the pair is section7 and KEY7 again.
    std::snprintf(section, sizeof(section), "section%d", i % kSections);
    std::snprintf(key, sizeof(key), "KEY%d", i % kKeys);
    benchmark::DoNotOptimize(ini.GetString(section, key, 0, 0));
    ++i;
  }
}
BENCHMARK(BM_IniLookup);
}  // namespace
