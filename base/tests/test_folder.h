// A private scratch folder per test, removed afterwards.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

// Makes a uniquely named folder under /tmp and deletes it with its contents when the object goes,
// writing and reading files in binary so that bytes come back unchanged.
class TestFolder {
 public:
  TestFolder() {
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char templ[] = "/tmp/base_test_XXXXXX";
    char* p = mkdtemp(templ);
    m_path = p ? p : "/tmp";
  }
  ~TestFolder() {
    std::string cmd = "rm -rf '" + m_path + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
  }
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::string p = file(name);
    // The temporary stream closes at the end of this statement, so the file is written out before
    // its path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::string m_path;
};
