// Packing a full-size ROM image (128 K words): checksum, trailer, .bin sibling and the packed file.
#include <benchmark/benchmark.h>

#include <string>

#include "backend/packer/packer_base.h"
#include "platform/fs/fs.h"

static void BM_PackFullRom(benchmark::State& state) {
  std::string dir;
  pfs::MakePrivateTempFolder("packbench", dir);
  std::string image(256 * 1024, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 13);
  const std::string rom = dir + "/Full.rom";
  pfs::WriteFileAtomic(rom, image);
  pfs::WriteFileAtomic(dir + "/Full.bin", image);
  tagPackExtra extra{};
  C_CUStringList in, out;
  C_PackerK720 packer("K720A050", 0, &in, &out, &extra, 0);
  const std::string output = dir + "/Full.pck";
  for (auto _ : state) benchmark::DoNotOptimize(packer.PackImage(rom.c_str(), output.c_str(), 0x1400));
  pfs::RemoveTree(dir);
}
BENCHMARK(BM_PackFullRom)->Unit(benchmark::kMillisecond);

// The same after every link: the image and its sibling are new, so both are patched and written again.
static void BM_PackFreshlyLinkedRom(benchmark::State& state) {
  std::string dir;
  pfs::MakePrivateTempFolder("packbench", dir);
  std::string image(256 * 1024, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 13);
  const std::string rom = dir + "/Full.rom", output = dir + "/Full.pck";
  tagPackExtra extra{};
  C_CUStringList in, out;
  C_PackerK720 packer("K720A050", 0, &in, &out, &extra, 0);
  for (auto _ : state) {
    state.PauseTiming();
    pfs::WriteFileAtomic(rom, image);
    pfs::WriteFileAtomic(dir + "/Full.bin", image);
    state.ResumeTiming();
    benchmark::DoNotOptimize(packer.PackImage(rom.c_str(), output.c_str(), 0x1400));
  }
  pfs::RemoveTree(dir);
}
BENCHMARK(BM_PackFreshlyLinkedRom)->Unit(benchmark::kMillisecond);
