// Any file given to the enciphered-file reader (tagged layout, or the older one behind ".kif") is refused or read, never a crash.
#include <string>
#include <vector>

#include "base/encrypt_new_pc1.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool kif = size > 0 && (data[size - 1] & 1);
  FuzzFile file(data, size, kif ? ".kif" : ".bin");
  if (!file.ok()) return 0;
  C_EncryptNewPC1 cipher;
  WORD count = 0;
  int namesSize = 0;
  if (cipher.IsEncryptedFile(file.path(), &count, &namesSize) && namesSize > 0 && namesSize < (1 << 20)) {
    std::vector<char> names(static_cast<size_t>(namesSize), 0);
    cipher.GetNames(file.path(), names.data());
  }
  std::string plain;
  cipher.DecryptToMemory(file.path(), "fuzz", plain);
  C_EncryptNewPC1 other;
  other.DecryptToMemory(file.path(), "", plain);
  return 0;
}
