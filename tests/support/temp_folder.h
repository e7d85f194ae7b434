// A private scratch folder for a test, removed with everything in it when the object goes.
#pragma once

#include <string>

namespace testsupport {

class TempFolder {
 public:
  // Made under $TMPDIR (or /tmp) as <prefix>-XXXXXX, readable by this user only.
  explicit TempFolder(const std::string& prefix = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Empty when the folder could not be made (the test has failed already).
  const std::string& Path() const { return m_path; }
  // The path of name (which may hold folders) inside the folder.
  std::string Path(const std::string& name) const { return m_path + "/" + name; }
  // Writes bytes to name inside the folder, making its folders; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string m_path;
};

// A whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes the whole file; false when it cannot be written.
bool WriteFile(const std::string& path, const std::string& bytes);

}  // namespace testsupport
