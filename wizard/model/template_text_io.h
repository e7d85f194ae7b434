// Text of generated files kept in memory: text-mode line ends and an anonymous in-memory file, so
// that the plain text of an enciphered template or output never reaches a disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace template_text {

// Text mode on disk: CR LF reads as a line end; a line end writes as CR LF.
inline std::string FromDiskText(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out.push_back(bytes[i]);
  }
  return out;
}

inline std::string ToDiskText(const char* text, size_t size) {
  std::string out;
  out.reserve(size + size / 16);
  for (size_t i = 0; i < size; ++i) {
    if (text[i] == '\n') out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

// An anonymous in-memory file: the plain output is enciphered from it and never reaches a disk.
class C_MemoryFile {
 public:
  C_MemoryFile() : m_fd(memfd_create("template-output", MFD_CLOEXEC)) {}
  ~C_MemoryFile() {
    if (m_fd >= 0) close(m_fd);
  }
  bool Write(const std::string& bytes) {
    if (m_fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

 private:
  int m_fd;
};

}  // namespace template_text
