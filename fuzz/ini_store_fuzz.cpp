// The ini store loads any text (plain or carrying the cipher's tag) without a crash or a hang.
#include "base/cu_ini_file.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  C_CUIniFile ini;
  ini.Load(file.path());
  return 0;
}
