// The call log of the project manager stand-in.
#include "outside/harvel/harvel_log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace harvel {
namespace {
// Entries go into one in-memory list under a mutex and, when HARVEL_LOG names a file, onto its
// end. The file is closed after every line, so earlier entries survive a later crash.
std::mutex g_mutex;
std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

void Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Lines().push_back(line);
  const char* path = std::getenv("HARVEL_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

std::vector<std::string> CallLog() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The copy is made under the lock, so callers can walk it while others log.
  return Lines();
}

void ClearCallLog() {
  std::lock_guard<std::mutex> lock(g_mutex);
  Lines().clear();
}

}  // namespace harvel
