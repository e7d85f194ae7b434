// An instrument (.ins) file as the instrument module stand-in reads it and the resource converter takes
// its information over (chip, kind, public names, equate lines, blocks), then both conversions of it.
#include <string>

#include "base/cu_string_list.h"
#include "fuzz/fuzz_file.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "interfaces/cins744x.h"
#include "resources/res_bin_file_converter.h"

namespace {

using PFN_Convert = int (*)(HWND, const char*, const char*, const char*, void*);

struct Module {
  PFN_Convert toBinary = nullptr, toText = nullptr;
};

// The lookup runs once, on the first call, and later inputs reuse the result. A pointer stays null
// when the library or its export is not found, so callers test each one before use.
const Module& Conversions() {
  static const Module module = [] {
    Module m;
    if (HMODULE h = LoadLibrary("CIns744x.dll")) {
      m.toBinary = reinterpret_cast<PFN_Convert>(GetProcAddress(h, "ConvertResourceToBinaryByChipItem"));
      m.toText = reinterpret_cast<PFN_Convert>(GetProcAddress(h, "ConvertResourceByChipItem"));
    }
    return m;
  }();
  return module;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = FuzzFolder() + "/";
  const std::string path = folder + "fuzz.ins";
  // The agent and both conversions take a path, not bytes, so the input has to be on disk first. A
  // failed write ends the run quietly and is not a finding.
  if (!pfs::WriteFileAtomic(path, std::string(reinterpret_cast<const char*>(data), size), pfs::NameRule::CaseBlind,
                            pfs::Durability::Regenerable))
    return 0;
  C_InsInfoAgent agent(nullptr);
  if (agent.LoadInsInfo(path.c_str())) {
    C_CUStringList names, equates;
    agent.CollectPublicNames(names);
    agent.CollectEquateLines(equates);
    if (I_InsInfo* info = agent.Info()) {
      char label[kInsTextBufferSize];
      int value = 0, bytes = 0;
      // The cap of 64 keeps a file with a huge block count from using up the run's time.
      for (int i = 0; i < info->GetBlockCount() && i < 64; ++i) info->GetBlock(i, label, &value, &bytes);
      // Index -1 lies just below the first block and tries the lower bound of the lookup.
      info->GetBlock(-1, label, &value, &bytes);
    }
  }
  // The conversions open the path themselves, so they run even when the agent refused the file.
  const Module& m = Conversions();
  if (m.toBinary) m.toBinary(nullptr, "K744A", path.c_str(), (folder + "fuzz.rbf").c_str(), nullptr);
  if (m.toText) m.toText(nullptr, "K744A", path.c_str(), (folder + "fuzz.asm").c_str(), nullptr);
  return 0;
}
