// C_HostIDEHost: output paths and notices of the shell's IDE host.
#include "outside/svide/host_ide_host.h"

#include <cstring>

namespace {

// Builds output paths from the root and the configuration folder, and keeps copies of the notices
// and collected files it is handed. Both path calls go through OutputFolder and then CopyOut, so
// they share its truncation and return value. Multi-strings are copied whole, ending zeros
// included: "a\0b\0\0" is kept as 5 characters, and a null block becomes an empty string.
std::string MultiStringText(const char* block) {
  if (!block) return "";
  const char* p = block;
  while (*p) p += std::strlen(p) + 1;
  return std::string(block, static_cast<size_t>(p - block) + 1);
}

int CopyOut(const std::string& text, char* buffer) {
  if (buffer) {
    // No buffer size is passed in, so a caller's buffer needs room for kHostPathSize bytes; the
    // result is the uncut length, which reveals a cut.
    size_t n = text.size() < static_cast<size_t>(svide::kHostPathSize) - 1 ? text.size() : svide::kHostPathSize - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(text.size());
}

}  // namespace

std::string C_HostIDEHost::OutputFolder() const {
  std::string folder = outputRoot;
  if (!configuration.empty()) {
    folder += configuration;
    for (char& c : folder)
      if (c == '\\') c = '/';
    folder += "/";
  }
  return folder;
}

int C_HostIDEHost::GetOutputFolder(char* buffer, int) { return CopyOut(OutputFolder(), buffer); }

// The file's title (no folder, no extension) with the extension, in the output folder.
int C_HostIDEHost::MakeOutputPath(const char* name, const char* extension, char* buffer, int) {
  std::string title = name ? name : "";
  size_t slash = title.find_last_of("/\\");
  // The folder goes first, so a dot in it cannot be taken for the extension: "a.b/main" gives
  // "main".
  if (slash != std::string::npos) title.erase(0, slash + 1);
  size_t dot = title.rfind('.');
  if (dot != std::string::npos) title.erase(dot);
  if (title.empty()) {
    if (buffer) *buffer = '\0';
    return 0;
  }
  return CopyOut(OutputFolder() + title + (extension ? extension : ""), buffer);
}

int C_HostIDEHost::OutputFilesNotice(const char* outputs, const char* settings, int kind, int option) {
  notices.push_back({7, MultiStringText(outputs), MultiStringText(settings), kind, option});
  // A refused notice is still kept here, whereas FileListNotice drops it.
  return refuseNotices ? -1 : 1;
}

int C_HostIDEHost::FileListNotice(const char* file, const char* settings, int kind, int option) {
  if (refuseNotices) return -1;
  notices.push_back({8, file ? file : "", MultiStringText(settings), kind, option});
  return 1;
}

int C_HostIDEHost::CollectFile(const char* path, const char* suffix, int kind, int option) {
  if (!path) return 0;
  collected.push_back(path);
  collectedFiles.push_back({path, suffix ? suffix : "", kind, option});
  return 1;
}
