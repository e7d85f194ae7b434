// Shared helpers of the audio tests.
#include "audio/tests/test_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"

namespace audio_test {

// Byte-exact file access for the audio tests, and a guard that points TMPDIR at a private folder
// and later counts what coders left there.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string bytes = testsupport::ReadFile(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

ScopedTempFolder::ScopedTempFolder() {
  const char* old = std::getenv("TMPDIR");
  // Kept apart from the text so that the destructor can tell an unset variable from an empty one
  // and restore either exactly.
  m_had = old != nullptr;
  if (old) m_old = old;
  setenv("TMPDIR", m_dir.Path().c_str(), 1);
}

ScopedTempFolder::~ScopedTempFolder() {
  if (m_had)
    setenv("TMPDIR", m_old.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

size_t ScopedTempFolder::Files() const {
  size_t n = 0;
  for (const char* pattern : {"vcd*", "clp*", "raw*", "*.fpt"})
    for (const pfs::FindEntry& e : pfs::ListFolder(m_dir.Path(), pattern)) {
      // Naming each leftover here fails the calling test even if it ignores the count.
      ADD_FAILURE() << "left: " << e.name;
      ++n;
    }
  return n;
}

}  // namespace audio_test
