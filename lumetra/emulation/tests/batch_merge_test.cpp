// The batch-merge module stand-in loaded by name: its wizard joins the listed sounds into one wave.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumetra/model/batch_merge_wizard.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

namespace {

// Writes the value's bytes in host order, which fits the little-endian wave header only on a
// little-endian host.
template <class T>
void Put(FILE* f, T v) {
  std::fwrite(&v, sizeof v, 1, f);
}

void WriteWave(const std::string& path, uint32_t rate, const std::vector<int16_t>& s) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const uint32_t data = static_cast<uint32_t>(s.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36. Three samples
  // are 6 data bytes, so 42 is written.
  Put<uint32_t>(f, 36 + data);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Put<uint32_t>(f, 16);
  Put<uint16_t>(f, 1);
  Put<uint16_t>(f, 1);
  Put<uint32_t>(f, rate);
  Put<uint32_t>(f, rate * 2);
  Put<uint16_t>(f, 2);
  Put<uint16_t>(f, 16);
  std::fwrite("data", 1, 4, f);
  Put<uint32_t>(f, data);
  std::fwrite(s.data(), 2, s.size(), f);
  std::fclose(f);
}

TEST(BatchMergeModule, TheWizardJoinsSoundsOfTheFirstRate) {
  std::string dir;
  ASSERT_TRUE(pfs::MakePrivateTempFolder("merge", dir));
  WriteWave(dir + "/a.wav", 8000, {100, -200, 300});
  WriteWave(dir + "/b.wio", 8000, {-4000, 5000});
  WriteWave(dir + "/c.wav", 16000, {1, 2});
  {
    std::ofstream list(dir + "/list.txt");
    // The first line names the output, and the rest are inputs. The list mixes both line endings
    // and holds an empty line, a wave of another rate and a file that does not exist, so one run
    // covers them all.
    list << dir << "/out.wav\r\n" << dir << "/a.wav\n" << dir << "/c.wav\n\n" << dir << "/b.wio\n" << dir << "/none.wav\n";
  }
  // Set before the module is loaded, because the wizard is given no paths through its interface.
  setenv("LMTBATCHMERGE_LIST", (dir + "/list.txt").c_str(), 1);
  setenv("LMTBATCHMERGE_LOG", (dir + "/log.txt").c_str(), 1);

  HMODULE module = ::LoadLibrary(TOOLSET_BIN_DIR "/" LMT_BATCH_MERGE_MODULE);
  ASSERT_NE(module, nullptr);
  auto create = reinterpret_cast<T_CreateLMTBatchMergeWizard>(::GetProcAddress(module, LMT_BATCH_MERGE_EXPORT));
  ASSERT_NE(create, nullptr);
  void* out = nullptr;
  ASSERT_NE(create(&out), 0);
  ASSERT_NE(out, nullptr);
  static_cast<I_LMTBatchMergeWizard*>(out)->Run();
  // Without a place for the object the export has to report failure.
  EXPECT_EQ(create(nullptr), 0);
  ::FreeLibrary(module);

  std::string bytes;
  ASSERT_TRUE(pfs::ReadFileBytes(dir + "/out.wav", bytes));
  // A 44-byte header and five 16-bit samples: three from a.wav and two from b.wio, in list order.
  // The rate sits at byte 24.
  ASSERT_EQ(bytes.size(), 44u + 10u);
  uint32_t rate = 0;
  std::memcpy(&rate, bytes.data() + 24, 4);
  EXPECT_EQ(rate, 8000u);
  std::vector<int16_t> got(5);
  std::memcpy(got.data(), bytes.data() + 44, 10);
  EXPECT_EQ(got, (std::vector<int16_t>{100, -200, 300, -4000, 5000}));
  std::string log;
  ASSERT_TRUE(pfs::ReadFileBytes(dir + "/log.txt", log));
  EXPECT_NE(log.find("refused " + dir + "/c.wav"), std::string::npos);
  EXPECT_NE(log.find("refused " + dir + "/none.wav"), std::string::npos);
  // The environment belongs to the whole process, so later tests would otherwise inherit these
  // paths.
  unsetenv("LMTBATCHMERGE_LIST");
  unsetenv("LMTBATCHMERGE_LOG");
  pfs::RemoveTree(dir);
}

}  // namespace
