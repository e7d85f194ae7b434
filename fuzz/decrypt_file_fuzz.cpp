// Any file given to either enciphered-file reader's DecryptFile is refused or deciphered to its output, never a crash.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/encrypt_new_pc1.h"
#include "base/encrypt_pc1.h"
#include "fuzz/fuzz_file.h"

namespace {

void Decrypt(I_Encrypt& cipher, const char* source, const char* name) {
  char output[MAX_PATH] = {};
  const std::string out = FuzzFolder() + "/plain.out";
  std::snprintf(output, sizeof output, "%s", out.c_str());
  cipher.DecryptFile(source, output, name, nullptr);
  std::remove(output);
  std::remove(out.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool kif = size > 0 && (data[size - 1] & 1);
  FuzzFile file(data, size, kif ? ".kif" : ".bin");
  if (!file.ok()) return 0;
  C_EncryptPC1 old;
  Decrypt(old, file.path(), "fuzz");
  C_EncryptNewPC1 tagged;
  Decrypt(tagged, file.path(), "fuzz");
  Decrypt(tagged, file.path(), "");
  return 0;
}
