// Any text found where the RAM-variable generator reads files of its own (the keyword ini it updates, the
// declarations it compares, "Develop.ini") and any pin text leave the generator whole: it writes its files
// or refuses, never more.
#include <string>

#include "backend/ramvars/gen_ram_var.h"
#include "backend/ramvars/text_files.h"
#include "fuzz/fuzz_file.h"
#include "platform/fs/fs.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/module_stat_info_mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string port;
  int bit = 0;
  ramvars::SplitPinText(text.c_str(), port, &bit);
  ramvars::TrailingNumber(text);
  ramvars::NormaliseLines(text);

  static const std::string folder = FuzzFolder() + "/ramvars/";
  pfs::CreateFolderTree(folder);
  for (const char* name : {"words.ini", "AppWizardRAMVar.ini", "KSFLibConfig.inc", "Develop.ini"})
    if (!pfs::WriteFileAtomic(folder + name, text)) return 0;
  C_ModuleStatInfoMgr hub;
  C_KestrulExtendInfoMgr ext;
  hub.SetExtendInfoAgent(&ext);
  hub.KestrulInfo().SetDirectTriggerNum(2);
  hub.KestrulInfo().SetOutputPinNum(1);
  {
    C_GenRamVarQ720H g("K720R128", &hub, 0);
    g.SetModuleFolder(folder);
    g.SetLogger(nullptr);
    g.GenerateWordColorFile(&hub, "K720R128", (folder + "words.ini").c_str());
  }
  {
    C_GenRamVarQ720H g("K720R128", &hub, 0);
    g.SetModuleFolder(folder);
    g.SetLogger(nullptr);
    g.GenerateFile(&hub, "K720R128", (folder + "RamVar.ini").c_str());
  }
  return 0;
}
