// Test folders and file helpers of the melody suite.
#include "melody/tests/support/smf_builder.h"

#include "platform/fs/fs.h"

namespace melody_test {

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
