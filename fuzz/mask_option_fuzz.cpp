// The mask-option section of any project store loads into a buffer with only option bits set and saves back the same bits.
#include <cstdlib>
#include <cstring>

#include "base/cu_ini_file.h"
#include "fuzz/fuzz_file.h"
#include "options/maskoption/mask_option_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  C_CUIniFile ini;
  ini.Load(file.path());
  unsigned char buffer[mask_option::kBufferSize];
  std::memset(buffer, 0xFF, sizeof(buffer));
  mask_option::Load(&ini, buffer);
  if (mask_option::GetBits(buffer) & ~mask_option::kUsedBits) std::abort();
  if (mask_option::GetInitialisedWord(buffer) != 1 || buffer[8] != 0xFF) std::abort();
  C_CUIniFile copy;
  if (!mask_option::Save(&copy, buffer)) std::abort();
  unsigned char again[mask_option::kBufferSize] = {};
  mask_option::Load(&copy, again);
  if (std::memcmp(buffer, again, 4) != 0) std::abort();
  return 0;
}
