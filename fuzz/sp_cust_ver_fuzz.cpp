// The customer version file "spcust.ver" from any bytes.
#include "fuzz/fuzz_file.h"
#include "resources/sp_cust_ver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".ver");
  int rc = 0;
  C_SpCustVer v = C_SpCustVer::Read(file.path(), &rc);
  // Every text field ends inside its field.
  if (v.name[24] || v.code[8] || v.text[16] || v.magic[4]) __builtin_trap();
  return 0;
}
