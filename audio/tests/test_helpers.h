// Shared helpers of the audio tests: scratch folders, byte files, and running outside tools.
#pragma once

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

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);

// The full path of a program found on PATH, or "" when it is not installed.
std::string FindTool(const std::string& name);
// Runs a program with an argument vector (no shell); collects standard output and error.
// Returns the exit code, or -1 when it could not be started.
int RunTool(const std::vector<std::string>& argv, std::string* output);

}  // namespace audio_test
