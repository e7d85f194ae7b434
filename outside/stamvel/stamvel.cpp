// Stand-in of the file-times module Stamvel.dll: file times and lengths through the file layer.
// Every call is appended to the file named by $STAMVEL_LOG when it is set.
#include <cstdio>
#include <cstdlib>

#include "platform/core/wintypes.h"
#include "platform/fs/fs.h"

namespace {
void Log(const char* what, const char* path) {
  const char* log = std::getenv("STAMVEL_LOG");
  if (!log || !*log) return;
  if (FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "%s %s\n", what, path ? path : "(null)");
    std::fclose(f);
  }
}
}  // namespace

TOOLSET_EXPORT int GetFileTimes(const char* path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  try {
    Log("GetFileTimes", path);
    if (!path || !pfs::IsRegularFile(path)) return 0;
    return pfs::GetFileTimes(path, creation, lastAccess, lastWrite) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

TOOLSET_EXPORT DWORD GetFileLen(const char* path) {
  try {
    Log("GetFileLen", path);
    if (!path || !pfs::IsRegularFile(path)) return 0xFFFFFFFFu;
    return pfs::GetFileLength(path);
  } catch (...) {
    return 0xFFFFFFFFu;
  }
}
