// Test helpers of the wrapper suite: a private folder removed afterwards, file writing, a module
// folder laid out like the shell's (the project manager stand-in linked in beside its configuration).
#pragma once

#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"

// The shared scratch folder with the wrapper suite's path member and module folder.
class TempFolder : public testsupport::TempFolder {
 public:
  TempFolder() : testsupport::TempFolder("idewrap_test") {}

  static std::string Read(const std::string& p) { return testsupport::ReadFile(p); }
  // A folder "<path>/<name>/" holding links to the built stand-in and its configuration.
  std::string ModuleFolder(const std::string& name = "bin") const {
    std::string folder = path + "/" + name;
    pfs::CreateFolderTree(folder);
    for (const char* f : {"Harvel.so", "Harvel.cfg"})
      if (symlink((std::string(TOOLSET_BIN_DIR) + "/" + f).c_str(), (folder + "/" + f).c_str()) != 0) return "";
    return folder + "/";
  }

  const std::string path = Path();
};
