// A K720 key-scan template (8 x 8 keys, 20 triggers) with the K720 list blocks, the per-row load
// sequences and the dispatch code, expanded by the K720-family template values. Every list block
// makes a sub-generator with its own pin model, so the figure is mostly the cost per block.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "project/module_stat_info_mgr.h"
#include "wizard/service/tf_template_generator_720.h"

namespace {

// Times the expansion of one key-scan template by the K720 generator. Files writes the template to
// a temporary folder when first used and removes it, the output and the folder at exit;
// BM_ExpandK720KeyScan sets the key matrix, trigger count and clock before the timed loop, then
// builds a fresh generator for each pass. If mkdtemp fails, the files go straight into /tmp. The
// "wb" mode keeps the line ends exactly as they are spelled in the strings.
struct Files {
  std::string folder, tpl, out;
  Files() {
    char templ[] = "/tmp/wizard_k720_bench_XXXXXX";
    char* dir = mkdtemp(templ);
    folder = dir ? dir : "/tmp";
    tpl = folder + "/KeyScan.tpl";
    out = folder + "/KeyScan.asm";
    FILE* f = std::fopen(tpl.c_str(), "wb");
    std::fputs("%%Initial_Config%%\r\n%%KY_PORT_IN_NAME%%\r\n%%KY_PIN_MASK_IN%%\r\n%%iKY_PORT_START_PIN%%\r\n", f);
    std::fputs("%%RamDefineKYRisingEnable%%\r\n%%RamDefineKYFallingEnable%%\r\n", f);
    std::fputs("%<ExternKEYHandlerList_Start>%\r\n\tEXTERN KEY%%KSCount%%R, KEY%%KSCount%%F\r\n"
               "%<ExternKEYHandlerList_End>%\r\n", f);
    std::fputs("%<ExternTGHandlerList_Start>%\r\n\tEXTERN TG%%KSCount%%R, TG%%KSCount%%F\r\n"
               "%<ExternTGHandlerList_End>%\r\n", f);
    std::fputs("%<Init_wKY_PORT_IN_VAL_Start>%\r\n%%SetKYPortInValFromInputPin%%\r\n%%SetKYRisingEnableValue%%\r\n"
               "%<Init_wKY_PORT_IN_VAL_End>%\r\n", f);
    std::fputs("%<ConstDef_KY_PORT_OUT_Start>%\r\nrKY_PORT_OUT_%%Count%% equ %%KY_PORT_OUT_NAME%%\r\n"
               "iKY_PORT_OUT_PIN_%%Count%% equ %%KY_PORT_OUT_PIN%%\r\n%<ConstDef_KY_PORT_OUT_End>%\r\n", f);
    std::fputs("%%CheckKYRisingHandler_CodeGen%%\r\n%%CheckKYFallingHandler_CodeGen%%\r\n", f);
    std::fputs("%%CheckTGRisingHandler_CodeGen%%\r\n%%CheckTGFallingHandler_CodeGen%%\r\n", f);
    std::fputs("%%CheckKYChangePort_CodeGen%%\r\n%%DefineInLabel_F%%\r\n%%DefineInLabel_R%%\r\n", f);
    std::fclose(f);
  }
  ~Files() {
    std::remove(tpl.c_str());
    std::remove(out.c_str());
    rmdir(folder.c_str());
  }
};

void BM_ExpandK720KeyScan(benchmark::State& state) {
  // Static, so the template is written once although the library may call this function several
  // times while it settles on an iteration count.
  static Files files;
  C_ModuleStatInfoMgr project;
  C_KestrulInfoMgr& info = project.KestrulInfo();
  info.SetKeyMatrixInputPinNum(8);
  info.SetKeyMatrixOutputPinNum(8);
  info.SetDirectTriggerNum(20);
  info.SetSystemClockFrequency(4096000);
  int ok = 1;
  for (auto _ : state) {
    // RamOffset() is reached through the class and not an object, so its value outlives a
    // generator; zeroing it starts each pass from the same offset.
    C_TFTemplateGenerator720::RamOffset() = 0;
    C_TFTemplateGenerator720 g("K720W064", &project, 0, -1);
    // The &= makes one failed pass stick: the counter then ends at 0.
    ok &= g.GenerateFile(files.tpl.c_str(), files.out.c_str(), false);
  }
  state.counters["succeeded"] = ok;
}
BENCHMARK(BM_ExpandK720KeyScan)->Unit(benchmark::kMillisecond);

}  // namespace
