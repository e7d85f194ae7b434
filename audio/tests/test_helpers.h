// Shared helpers of the audio tests: scratch folders, byte files, and running outside tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

// A private scratch folder removed with everything in it when the object dies.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// A temp folder of the test's own (TMPDIR points there while the object lives), where the coders'
// temporary files land, so that files of other programs running beside the test are not counted.
class ScopedTempFolder {
 public:
  ScopedTempFolder();
  ~ScopedTempFolder();
  // The coders' temporary files (coded file, frame file, WAVE file, frame table) left in the folder,
  // each reported as a test failure.
  size_t Files() const;

 private:
  ScratchDir m_dir;
  std::string m_old;
  bool m_had = false;
};

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);

// The full path of a program found on PATH, or "" when it is not installed.
std::string FindTool(const std::string& name);
// Runs a program with an argument vector (no shell); collects standard output and error.
// Returns the exit code, or -1 when it could not be started.
int RunTool(const std::vector<std::string>& argv, std::string* output);

}  // namespace audio_test
