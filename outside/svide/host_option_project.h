// C_HostOptionProject: the shell's project object as the builder reads and writes it for the
// project options: chip item, project type, error and warning limits, include folders, project
// file, mask-option flag and the modified mark.
#pragma once

#include <string>
#include <vector>

class C_HostOptionProject {
 public:
  std::string chipItem = "K720A050";
  int projectType = 2;  // 2: a script project
  int maxErrors = 100;
  int maxWarnings = 100;
  std::vector<std::string> includeFolders;
  std::string projectFile;
  int maskOptionRequired = 0;
  int modifiedMarks = 0;  // how often the project node was marked modified
};
