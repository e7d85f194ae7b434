// The hot-key map file (LMTHotKey.ini) the editor hands to the key-map program: any bytes give a text of
// sections and key lines, one line a key entry.
#include <cstdlib>
#include <string>

#include "outside/glimmet/key_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int entries = -1;
  const std::string text = glimmet::KeyMapText(std::string(reinterpret_cast<const char*>(data), size), &entries);
  if (entries < 0 || text.size() > 32 + size * 2 + static_cast<size_t>(entries) * 24) std::abort();
  return 0;
}
