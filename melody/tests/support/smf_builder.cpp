// Test folders and file helpers of the melody suite.
#include "melody/tests/support/smf_builder.h"

#include <stdexcept>

#include "platform/fs/fs.h"

namespace melody_test {

TempFolder::TempFolder() {
  if (!pfs::MakePrivateTempFolder("melody_test", m_path)) throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() { pfs::RemoveTree(m_path); }

std::string TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::string path = File(name);
  pfs::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

std::string ReadAll(const std::string& path) {
  std::string out;
  pfs::ReadFileBytes(path, out);
  return out;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::string s = ReadAll(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace melody_test
