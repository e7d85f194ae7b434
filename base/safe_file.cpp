// Output files that appear complete or not at all, and small path-splitting helpers.
#include "base/safe_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "base/path_text.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"

namespace cu_file {

static bool IsSep(char c) { return c == '/' || c == '\\'; }

std::string BaseNameOf(const std::string& path) {
  size_t i = path.find_last_of("/\\");
  std::string b = (i == std::string::npos) ? path : path.substr(i + 1);
  if (i == std::string::npos && b.size() >= 2 && b[1] == ':') b = b.substr(2);
  return b;
}

std::string ExtensionOf(const std::string& path) {
  std::string b = BaseNameOf(path);
  size_t d = b.find_last_of('.');
  return d == std::string::npos ? "" : b.substr(d);
}

bool EndsWithSeparator(const std::string& path) { return !path.empty() && IsSep(path.back()); }

C_AtomicOutput::~C_AtomicOutput() { Abort(); }

bool C_AtomicOutput::Open(const std::string& target, const char* mode, pfs::Durability durability) {
  Abort();
  m_durability = durability;
  m_target = pfs::SaveTarget(target, pfs::NameRule::CaseBlind);
  if (m_target.empty() || !pfs::ReplaceableMode(m_target, m_mode)) return false;
  std::string folder = cu_path::FolderOrEmptyOf(m_target);
  if (folder.empty()) folder = ".";
  std::string temp;
  if (!pfs::MakePrivateTempFile(folder, "." + BaseNameOf(m_target) + ".", ".part", temp)) return false;
  m_temp = temp;
  m_fp = pfs::OpenFile(m_temp, mode);
  if (!m_fp) {
    std::remove(m_temp.c_str());
    m_temp.clear();
    return false;
  }
  pfs::HoldTemp(fileno(m_fp));
  // Text streams come unbuffered: an output written line by line is gathered into few writes.
  std::setvbuf(m_fp, nullptr, _IOFBF, 1 << 16);
  return true;
}

bool C_AtomicOutput::Commit() {
  if (!m_fp) return false;
  // Synced before and after the rename (unless regenerable), so even a power loss leaves the old file or the new one.
  const bool ok = pfs::CommitTempFile(m_fp, m_temp, m_target, m_mode, m_durability);
  m_fp = nullptr;
  m_temp.clear();
  return ok;
}

void C_AtomicOutput::Abort() {
  if (m_fp) {
    std::fclose(m_fp);
    m_fp = nullptr;
  }
  if (!m_temp.empty()) {
    std::remove(m_temp.c_str());
    m_temp.clear();
  }
}

}  // namespace cu_file
