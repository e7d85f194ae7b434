// C_HostToolSettings: the shell's tool settings: system include and library folders and the value
// passed on to the tool modules.
#pragma once

#include <string>
#include <vector>

#include "outside/svide/host_build_project.h"
#include "outside/svide/ide_host.h"

class C_HostToolSettings final : public svide::I_ToolSettings {
 public:
  const char* GetIncludeFolders() override {
    m_include = C_HostProjectNode::MultiString(includeFolders);
    return m_include.empty() ? nullptr : m_include.data();
  }
  const char* GetLibraryFolders() override {
    m_library = C_HostProjectNode::MultiString(libraryFolders);
    return m_library.empty() ? nullptr : m_library.data();
  }
  int GetToolValue() override { return toolValue; }

  std::vector<std::string> includeFolders;  // the system include folders
  std::vector<std::string> libraryFolders;
  int toolValue = 0;

 private:
  std::string m_include;
  std::string m_library;
};
