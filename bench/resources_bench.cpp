// Resource objects: a 16 MB .rbf cut into 1, 64 and 4096 ranges and assembled into an object, its assembler
// text, and the chained hash table of the symbols beside std::unordered_map (short names: the ELF hash puts
// the last characters into the low bits, so names sharing a long suffix crowd into few buckets).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fs/fs.h"
#include "project/prj_stat_res_info.h"
#include "base/cu_err_handler.h"
#include "resources/convert_to_file.h"
#include "resources/equation_mgr.h"
#include "resources/res_bin_file_converter.h"

namespace {

// Measures three separate paths: binary data converted through a resource record into an object
// image or assembler text, symbols inserted and looked up in two kinds of hash table, and
// equations parsed through the manager. The conversions share a repeatable byte pattern and a
// helper that cuts it into equal ranges. They build the record, stream and writer anew in each
// iteration, so that setup is part of the measured time, while the input bytes are made once
// beforehand.
std::vector<uint8_t> Rbf(size_t bytes) {
  std::vector<uint8_t> data(bytes);
  for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
  return data;
}

// Each range starts at offset 0 and ends at its last byte, inclusive; only the name tells them
// apart. 16 MB in 4096 ranges gives 0 to 4095 for each. The division drops a remainder, so the
// count should divide the size evenly, as 1, 64 and 4096 do.
void AddRanges(C_PrjStatResInfo& record, size_t bytes, int ranges) {
  int per = static_cast<int>(bytes / static_cast<size_t>(ranges));
  for (int i = 0; i < ranges; ++i) record.AddAddrRange(("R" + std::to_string(i)).c_str(), 0, 0, 0, per - 1);
}

}  // namespace

static void BM_RbfToObject(benchmark::State& state) {
  const size_t bytes = 16u << 20;
  const int ranges = static_cast<int>(state.range(0));
  std::vector<uint8_t> rbf = Rbf(bytes);
  size_t objectSize = 0;
  for (auto _ : state) {
    C_PrjStatResInfo record("/bench/big.bin", nullptr);
    AddRanges(record, bytes, ranges);
    // The stream reads the vector's own memory, which keeps the disk out of the input side.
    // Opening it again in each iteration puts the read position back at byte 0; the vector must
    // outlive the stream.
    FILE* fp = fmemopen(rbf.data(), rbf.size(), "rb");
    C_ConvertToObjFile writer("/bench/big.bin.oc", 0);
    C_ResBinFileConverter conv(nullptr);
    conv.WriteResource(&record, fp, &writer, "K722D");
    std::fclose(fp);
    std::string image = writer.Assembler().BuildObjectImage("/bench/big.bin.oc", "/bench/big.bin.app", 0);
    objectSize = image.size();
    benchmark::DoNotOptimize(image.data());
  }
  // Throughput counts the input bytes, not the size of the object, which has its own counter.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["object_MB"] = static_cast<double>(objectSize) / (1 << 20);
}
BENCHMARK(BM_RbfToObject)->Arg(1)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

static void BM_RbfToAsmText(benchmark::State& state) {
  const size_t bytes = 1u << 20;
  std::vector<uint8_t> rbf = Rbf(bytes);
  std::string dir;
  // The text goes to a real file, so this figure includes output to the temporary folder; the
  // whole folder is removed after the loop.
  pfs::MakePrivateTempFolder("resbench", dir);
  const std::string out = dir + "/big.bin.app";
  for (auto _ : state) {
    C_PrjStatResInfo record("/bench/big.bin", nullptr);
    AddRanges(record, bytes, 64);
    FILE* fp = fmemopen(rbf.data(), rbf.size(), "rb");
    C_ConvertToAsmFile writer(out.c_str());
    C_ResBinFileConverter conv(nullptr);
    conv.WriteResource(&record, fp, &writer, "K722D");
    std::fclose(fp);
    benchmark::DoNotOptimize(writer.Finish());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  pfs::RemoveTree(dir);
}
BENCHMARK(BM_RbfToAsmText)->Unit(benchmark::kMillisecond);

static void BM_SymbolTableInsertFind(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("S" + std::to_string(i * 7919));
  for (auto _ : state) {
    C_SymbolTable table;
    for (const std::string& s : names) table.AddSymbol(s.c_str(), kSymPublicLabel, 0, nullptr);
    int found = 0;
    C_Symbol* sym = nullptr;
    // A return of 0 counts as a find. Building and destroying the table are timed too, as they are
    // for the map below.
    for (const std::string& s : names) found += table.FindSymbol(s.c_str(), &sym) == 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_SymbolTableInsertFind)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_UnorderedMapInsertFind(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("S" + std::to_string(i * 7919));
  for (auto _ : state) {
    std::unordered_map<std::string, C_Symbol> table;
    // The name is copied twice, as the key and inside the symbol. Nothing is reserved, so the map
    // also pays for rehashing while it grows.
    for (const std::string& s : names) table.emplace(s, C_Symbol{s, kSymPublicLabel, 0, 0, 0});
    int found = 0;
    for (const std::string& s : names) found += table.count(s) != 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_UnorderedMapInsertFind)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Module churn: every parse loads the chip's parser module and frees it at the next parse.
static void BM_ParseEquationThroughModule(benchmark::State& state) {
  // Declared before the manager, so it is destroyed after it and the pointer handed over stays
  // valid for the manager's whole life.
  C_CUErrHandler errors;
  C_EquationMgr mgr(nullptr);
  mgr.SetErrorHandler(&errors);
  int items = 0;
  for (auto _ : state) {
    I_EquationItemList* list = mgr.Parse(nullptr, "K722D", "2*Hello<SP1,8000>+Bye<SP2>+([250msec])+Tune<MI1>");
    // Parse may give no list; such a pass adds nothing to the count. The count is read before
    // Release, after which the list must not be touched.
    if (list) {
      items += list->GetCount();
      list->Release();
    }
  }
  benchmark::DoNotOptimize(items);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseEquationThroughModule)->Unit(benchmark::kMicrosecond);
