// The ini store loads any text (plain or carrying the cipher's tag) without a crash or a hang, and lists
// and finds every key it took.
#include <cstdlib>

#include "base/cu_ini_file.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  C_CUIniFile ini;
  ini.Load(file.path());
  for (int s = 0; s < ini.GetSectionCount(); ++s) {
    const char* section = ini.GetSectionName(s);
    const int keys = ini.GetKeyCount(section);
    for (int k = 0; k < keys; ++k) {
      const char* key = ini.GetKeyName(section, k);
      if (!key || !ini.FindKey(s, key)) std::abort();
    }
    if (ini.GetKeyName(section, keys)) std::abort();
  }
  ini.Load(file.path());  // again over the kept keys
  return 0;
}
