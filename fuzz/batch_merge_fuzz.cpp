// The batch-merge stand-in's run: its list file (the output wave, then one sound a line) and the sounds it
// names. The input is both a sound (named twice, so a second sound of the same rate is appended) and,
// after its first NUL, more list lines; lines naming other folders are left out, so a run reads and
// writes only in its own folder.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "fuzz/fuzz_file.h"
#include "lumetra/model/batch_merge_wizard.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

namespace {

I_LMTBatchMergeWizard* Wizard() {
  static I_LMTBatchMergeWizard* wizard = [] {
    I_LMTBatchMergeWizard* w = nullptr;
    if (HMODULE m = LoadLibrary(LMT_BATCH_MERGE_MODULE)) {
      auto create = reinterpret_cast<T_CreateLMTBatchMergeWizard>(GetProcAddress(m, LMT_BATCH_MERGE_EXPORT));
      void* out = nullptr;
      if (create && create(&out)) w = static_cast<I_LMTBatchMergeWizard*>(out);
    }
    return w;
  }();
  return wizard;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  I_LMTBatchMergeWizard* wizard = Wizard();
  if (!wizard) return 0;
  const std::string folder = FuzzFolder() + "/";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!pfs::WriteFileAtomic(folder + "sound.wav", bytes, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable))
    return 0;
  std::string list = folder + "merged.wav\n" + folder + "sound.wav\n" + folder + "sound.wav\n";
  const size_t nul = bytes.find('\0');
  if (nul != std::string::npos) {
    std::istringstream lines(bytes.substr(nul + 1));
    for (std::string line; std::getline(lines, line);)
      if (line.find_first_of("/\\") == std::string::npos && line.find('\0') == std::string::npos)
        list += folder + line + "\n";
  }
  const std::string listPath = folder + "list.txt";
  if (!pfs::WriteFileAtomic(listPath, list, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable)) return 0;
  setenv("LMTBATCHMERGE_LIST", listPath.c_str(), 1);
  wizard->Run();
  return 0;
}
