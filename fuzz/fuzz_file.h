// Writes a fuzz input to a private file, since the readers take paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

class FuzzFile {
 public:
  FuzzFile(const uint8_t* data, size_t size) {
    char name[] = "/tmp/fuzz-input-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return;
    m_path = name;
    size_t done = 0;
    while (done < size) {
      ssize_t n = write(fd, data + done, size - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  }
  ~FuzzFile() {
    if (!m_path.empty()) std::remove(m_path.c_str());
  }
  const char* path() const { return m_path.c_str(); }
  bool ok() const { return !m_path.empty(); }

 private:
  std::string m_path;
};
