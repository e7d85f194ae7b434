// Expansion of a 5,000-line template (plain lines, value markers, pattern markers and key-matrix list
// blocks) by the template values on the K720 stand-in chip, written to a file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "project/module_stat_info_mgr.h"
#include "wizard/model/tf_template_generator.h"

namespace {

// Times the expansion of a generated template file into an output file. A helper object writes the
// template once and deletes both files at the end, while the benchmark fills a project with pin
// counts and a clock frequency and runs a new generator over the template in each iteration. The
// generator subclass supplies nested generators of its own type.
class C_BenchGenerator final : public C_TFTemplateGenerator {
 public:
  using C_TFTemplateGenerator::C_TFTemplateGenerator;
  // The nested generator gets this one's chip name and project; only the id and argument differ.
  // It comes from new, so the receiver has to free it.
  C_TemplateGenerator* CreateSubGenerator(int id, int argument) override {
    return new C_BenchGenerator(m_chipName.GetString(), m_pProject, id, argument);
  }
};

struct Files {
  std::string folder, tpl, out;
  Files() {
    char templ[] = "/tmp/template_bench_XXXXXX";
    char* dir = mkdtemp(templ);
    folder = dir ? dir : "/tmp";
    tpl = folder + "/big.tpl";
    out = folder + "/big.asm";
    FILE* f = std::fopen(tpl.c_str(), "wb");
    int lines = 0;
    for (int block = 0; lines < 5000; ++block) {
      // Every 25th block is a list block, so 25 blocks make 24 * 8 + 6 = 198 lines. The loop ends
      // after a whole block, at 5,006 lines.
      if (block % 25 == 24) {
        // 6 lines, the 4 body lines expanded once per key.
        std::fputs("%<KeyMatrixList_Start>%\r\n", f);
        std::fputs("%%PinName%%:\r\n\tLD A, #%%Count%%\r\n\tCALL KEY_SCAN ; %%T_DBCKM%%\r\n\tRET\r\n", f);
        std::fputs("%<KeyMatrixList_End>%\r\n", f);
        lines += 6;
        continue;
      }
      std::fputs("; generated code of the key scan and the trigger pins\r\n", f);
      std::fputs("\tLD A, #%%KeyMatrixInputPinNum%%\t; inputs\r\n", f);
      std::fputs("\tLD B, #%%ModePinBitPattern(0)%%\r\n", f);
      std::fputs("\tOR A, B\r\n", f);
      std::fputs("; chip %%ChipItemName%% with %%DirectTriggerNum%% triggers\r\n", f);
      std::fputs("\tST [PORT_DIR], A\r\n", f);
      std::fputs("%#UserTimer,\tCALL USER_TIMER,\t; no user timer#%\r\n", f);
      std::fputs("\tNOP\r\n", f);
      lines += 8;
    }
    std::fclose(f);
  }
  ~Files() {
    std::remove(tpl.c_str());
    std::remove(out.c_str());
    rmdir(folder.c_str());
  }
};

void BM_ExpandTemplate5000Lines(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the template is written only on the first call.
  static Files files;
  C_ModuleStatInfoMgr project;
  C_KestrulInfoMgr& info = project.KestrulInfo();
  info.SetKeyMatrixInputPinNum(2);
  info.SetKeyMatrixOutputPinNum(2);
  info.SetModePinNum(1);
  info.SetDirectTriggerNum(2);
  info.SetSystemClockFrequency(4096000);
  int ok = 1;
  for (auto _ : state) {
    C_BenchGenerator g("K720W064", &project, 0, -1);
    // A single failed run clears the flag for good, so the counter shows 1 only if all runs
    // succeeded.
    ok &= g.GenerateFile(files.tpl.c_str(), files.out.c_str(), false);
  }
  state.counters["succeeded"] = ok;
}
BENCHMARK(BM_ExpandTemplate5000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
