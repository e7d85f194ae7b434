// Writes a fuzz input to a private file, since the readers take paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

// A private folder for a run's fixed files; left behind on purpose (the process ends). On a memory file
// system where there is one: the readers' own saves sync, and on a disk that caps a run at a few inputs a second.
inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    char shm[] = "/dev/shm/fuzz-run-XXXXXX";
    if (const char* made = mkdtemp(shm)) return std::string(made);
    char name[] = "/tmp/fuzz-run-XXXXXX";
    const char* made = mkdtemp(name);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

class FuzzFile {
 public:
  // suffix (e.g. ".kif") lets readers that look at the extension take their other path.
  FuzzFile(const uint8_t* data, size_t size, const char* suffix = "") {
    std::string name = std::string("/tmp/fuzz-input-XXXXXX") + suffix;
    int fd = mkstemps(name.data(), static_cast<int>(std::char_traits<char>::length(suffix)));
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
