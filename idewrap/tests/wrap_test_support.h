// Test helpers of the wrapper suite: a private folder removed afterwards, file writing, a module
// folder laid out like the shell's (the project manager stand-in linked in beside its configuration).
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/fs/fs.h"

class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/idewrap_test_XXXXXX";
    const char* made = mkdtemp(name);
    path = made ? made : "";
  }
  ~TempFolder() {
    if (!path.empty()) pfs::RemoveTree(path);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string p = path + "/" + name;
    pfs::CreateFolderTree(p.substr(0, p.find_last_of('/')));
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static std::string Read(const std::string& p) {
    std::string bytes;
    pfs::ReadFileBytes(p, bytes);
    return bytes;
  }
  // A folder "<path>/<name>/" holding links to the built stand-in and its configuration.
  std::string ModuleFolder(const std::string& name = "bin") const {
    std::string folder = path + "/" + name;
    pfs::CreateFolderTree(folder);
    for (const char* f : {"Harvel.so", "Harvel.cfg"})
      if (symlink((std::string(TOOLSET_BIN_DIR) + "/" + f).c_str(), (folder + "/" + f).c_str()) != 0) return "";
    return folder + "/";
  }

  std::string path;
};
