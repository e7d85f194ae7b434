// Any file goes through the ROM-file identifier: layout, data region within the file, header fields, file sum.
#include <cstring>

#include "backend/packer/binary_file_identifier.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".pck");
  if (!file.ok()) return 0;
  C_BinaryFileIdentifier id;
  const int layout = id.Identify(file.path());
  if (layout < 0) return 0;
  if (id.GetDataOffset() < 0 || id.GetDataLength() < 0 ||
      static_cast<int64_t>(id.GetDataOffset()) + id.GetDataLength() > id.GetFileSize())
    __builtin_trap();
  if (const uint8_t* d = id.GetData()) {
    volatile uint8_t sink = 0;
    for (int i = 0; i < id.GetDataLength(); ++i) sink = sink + d[i];
  }
  uint16_t sum = 0;
  id.VerifyFileSum(sum);
  (void)id.GetPartName();
  (void)id.GetCustomerCode();
  return 0;
}
