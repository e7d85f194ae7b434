// Stand-in of the memory-check module Bestrom.dll: "MemoryAccessCheck" checks a built target
// against the project's check value, the number of ROM words the image may take (0 or less: no
// limit), and answers 0 when the target is to be deleted: it is missing, empty, not a whole number
// of words, or larger than allowed. It leaves "<target>.bestromlog" (entry, target, value, words,
// result, and the reason of a rejection).
#include <cstdint>
#include <string>

#include "platform/core/wintypes.h"
#include "platform/fs/fs.h"

TOOLSET_EXPORT int MemoryAccessCheck(const char* target, int, HWND, int, int value) {
  if (!target || !*target) return 0;
  std::string path = target;
  bool exists = pfs::IsRegularFile(path);
  uint32_t bytes = exists ? pfs::GetFileLength(path) : 0;
  uint32_t words = bytes / 2;
  int result = 1;
  std::string reason;
  if (!exists || bytes == 0) {
    result = 0;
    reason = "no image";
  } else if (bytes % 2) {
    result = 0;
    reason = "the image is not a whole number of words";
  } else if (value > 0 && words > static_cast<uint32_t>(value)) {
    result = 0;
    reason = "the image takes " + std::to_string(words) + " words, " + std::to_string(value) + " allowed";
  }
  std::string log = "entry=MemoryAccessCheck\ntarget=" + path + "\nvalue=" + std::to_string(value) +
                    "\nwords=" + std::to_string(words) + "\nresult=" + std::to_string(result) + "\n";
  if (!reason.empty()) log += "reason=" + reason + "\n";
  pfs::WriteTextFileAtomic(path + ".bestromlog", log);
  return result;
}
