// Statistics model speed: 10,000 resources with 50,000 source references sorted into the hub, then the report written.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "project/module_stat_info_mgr.h"
#include "project/prj_stat_info_report.h"

namespace {

// Times the statistics hub as it takes in references to resources, once up to the sorted list and
// once up to the written report. Both benchmarks prepare names and source files before the timed
// loop, then fill a new hub in each iteration through the same helper, so no iteration starts with
// the records of the one before.
constexpr int kResources = 10000;
constexpr int kReferences = 50000;
constexpr int kSourceFiles = 200;

// Resource names in a scrambled order, so every insert searches its place.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  names.reserve(kResources);
  unsigned x = 12345;
  for (int i = 0; i < kResources; ++i) {
    // The fixed seed gives the same names in each run. The low bits of such a generator repeat
    // quickly, hence the shift by 8 below; the index at the end keeps names unique when the
    // scrambled number repeats.
    x = x * 1103515245u + 12345u;
    char buf[64];
    std::snprintf(buf, sizeof buf, "snd\\Voice_%05u_%04d.wav", (x >> 8) % 100000u, i);
    names.push_back(buf);
  }
  return names;
}

// The source files, named once so the timed loop spends its time in the model.
std::vector<std::string> SourceFiles() {
  std::vector<std::string> files;
  for (int i = 0; i < kSourceFiles; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "src\\part%03d.asm", i);
    files.push_back(buf);
  }
  return files;
}

void Fill(C_ModuleStatInfoMgr& hub, const std::vector<std::string>& names, const std::vector<std::string>& files) {
  for (int r = 0; r < kReferences; ++r) {
    int res = r % kResources;
    // The five references to a resource lie 10,000 apart, and 70,000 is a multiple of 200, so they
    // name the same file and differ in the last number: resource 0 gets 1, 11, 21, 31 and 41.
    const char* file = files[static_cast<size_t>((r * 7) % kSourceFiles)].c_str();
    I_PrjStatResInfo* rec = hub.AddResInfo(names[static_cast<size_t>(res)].c_str(), file, r / kResources + 1 + r % 97);
    // Only the first pass over the resources adds a range and an event. The ranges adjoin without
    // overlap: r = 3 covers 48 to 63.
    if (r < kResources) {
      void* p = nullptr;
      rec->QueryInfo(kStatInfo, &p);
      static_cast<I_PrjStatResUIDInfo*>(p)->AddAddrRange("r", 0, r * 16, 0, r * 16 + 15);
      rec->GetEventMgr()->AddEvent(r % 200, static_cast<DWORD>(r % 20000), "", 0);
    }
  }
}

std::string ReportPath() {
  char templ[] = "/tmp/stats_bench_XXXXXX";
  char* dir = mkdtemp(templ);
  return std::string(dir ? dir : "/tmp") + "/big.rpt";
}

void BM_FillSortedStatistics(benchmark::State& state) {
  std::vector<std::string> names = Names();
  std::vector<std::string> files = SourceFiles();
  for (auto _ : state) {
    C_ModuleStatInfoMgr hub;
    Fill(hub, names, files);
    // Looking at the list puts it in name order.
    benchmark::DoNotOptimize(hub.GetResInfoList()->GetAt(0));
  }
}
BENCHMARK(BM_FillSortedStatistics)->Unit(benchmark::kMillisecond);

void BM_FillAndWriteReport(benchmark::State& state) {
  std::vector<std::string> names = Names();
  std::vector<std::string> files = SourceFiles();
  std::string path = ReportPath();
  for (auto _ : state) {
    C_ModuleStatInfoMgr hub;
    Fill(hub, names, files);
    C_PrjStatInfoReport report(1);
    benchmark::DoNotOptimize(report.WriteReport(nullptr, "K720A050", "bench", path.c_str(), &hub, 3));
  }
  // The report has to go first, since rmdir removes only an empty folder.
  std::remove(path.c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
}
BENCHMARK(BM_FillAndWriteReport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
