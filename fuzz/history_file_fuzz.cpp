// Any bytes as a project history file (".info"): reading stays inside the data, and whatever was read
// writes out and reads back the same.
#include <cstdlib>
#include <string>

#include "idewrap/project_history_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  C_ProjectHistoryFile file;
  file.FromBytes(std::string(reinterpret_cast<const char*>(data), size));
  std::string bytes = file.ToBytes();
  C_ProjectHistoryFile back;
  if (back.FromBytes(bytes) != 1) std::abort();
  if (back.ToBytes() != bytes) std::abort();
  file.FindFirst("Comment");
  return 0;
}
