// Output files that appear complete or not at all, and small path-splitting helpers.
#pragma once

#include <cstdio>
#include <string>

#include "platform/fs/durability.h"

namespace cu_file {

// Last component of a path.
std::string BaseNameOf(const std::string& path);
// Extension of the last component with its dot, "" when none.
std::string ExtensionOf(const std::string& path);
// True when the last component is empty (path ends with a separator).
bool EndsWithSeparator(const std::string& path);

// Writes to a private temporary file in the target's folder; Commit renames it over the target, which keeps
// its mode. A read-only target is never replaced; a link is written through.
class C_AtomicOutput {
 public:
  C_AtomicOutput() = default;
  ~C_AtomicOutput();
  C_AtomicOutput(const C_AtomicOutput&) = delete;
  C_AtomicOutput& operator=(const C_AtomicOutput&) = delete;

  // mode "wb" or "w" (text, CR LF line ends). A build's outputs pass Regenerable (see pfs::Durability).
  bool Open(const std::string& target, const char* mode, pfs::Durability durability = pfs::Durability::Synced);
  FILE* File() const { return m_fp; }
  // Closes and renames over the target; false (target untouched) on any write error.
  bool Commit();
  // Closes and removes the temporary file.
  void Abort();

 private:
  std::string m_target;
  std::string m_temp;
  FILE* m_fp = nullptr;
  unsigned m_mode = 0;  // of the file replaced, or the usual mode of a new one
  pfs::Durability m_durability = pfs::Durability::Synced;
};

}  // namespace cu_file
