// Any file gives a resource type by its magic or none, and any text read as "Qide.cfg" a version stamp or none.
#include "audio/resource_type.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".cfg");
  if (!file.ok()) return 0;
  GetResourceTypeByMagic(file.path());
  DWORD a = 0, b = 0, c = 0;
  ReadVersionStamp(file.path(), "IDESystem", "OVXVersion", &a, &b, &c);
  return 0;
}
