// Frame files from any bytes: the systematizer reads them through the frame-reader stand-in and looks up
// every frame it names.
#include "base/cu_string_list.h"
#include "fuzz/fuzz_file.h"
#include "project/module_stat_info_mgr.h"
#include "resources/audio_equ_checker.h"
#include "resources/res_systematizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".lfm");
  C_ModuleStatInfoMgr mgr;
  C_ResSystematizer sys(nullptr, "K722D", &mgr);
  C_CUStringList dirs;
  dirs.Add((FuzzFolder() + "/").c_str());
  C_ResInfo info = MakeResInfo();
  info.SetValue5(129);
  for (int kind : {kUseSynthLib, kUseSource, kUseSourceFixed}) sys.AddResource(file.path(), "f.ksf", 1, &info, kind, &dirs, nullptr);
  return 0;
}
