// Shared helpers of the audio tests: scratch folders, byte files, and running outside tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace audio_test {

// A private scratch folder removed with everything in it when the object dies.
class ScratchDir : public testsupport::TempFolder {
 public:
  ScratchDir() : TempFolder("audio_test") {}
  std::string File(const std::string& name) const { return Path(name); }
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

// The outside programs the tests compare with (sox, python3): found on PATH and run without a shell.
inline std::string FindTool(const std::string& name) { return testsupport::FindProgram(name); }
inline int RunTool(const std::vector<std::string>& argv, std::string* output) {
  return testsupport::RunProgram(argv, output);
}

}  // namespace audio_test
