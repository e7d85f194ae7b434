// Scratch folders made with mkdtemp and removed through std::filesystem (no shell).
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

// Gives each object a uniquely named scratch folder and removes it with its contents at the end,
// with helpers that read and write whole files as raw bytes. When mkdtemp fails, the running test
// is marked failed and m_path stays empty, which the destructor checks before it removes anything.
TempFolder::TempFolder(const std::string& prefix) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()))
    m_path = pattern;
  else
    ADD_FAILURE() << "cannot make a scratch folder " << pattern;
}

TempFolder::~TempFolder() {
  if (m_path.empty()) return;
  std::error_code ec;
  // The error_code form reports a failed removal in ec, where an exception leaving a destructor
  // would end the program.
  fs::remove_all(m_path, ec);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = Path(name);
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  EXPECT_TRUE(WriteFile(path, bytes)) << "cannot write " << path;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing here brings out errors of buffered bytes, such as a full disk, while they can still
  // be returned.
  return static_cast<bool>(out.flush());
}

}  // namespace testsupport
