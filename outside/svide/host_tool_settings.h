// C_HostToolSettings: the shell's tool settings: system include and library folders, the value
// passed on to the tool modules, and the tool modules (assembler, linker) the shell names per chip
// family, read from the shell's tool configuration "SvIDETools.ini".
#pragma once

#include <string>
#include <vector>

#include "interfaces/svide.h"
#include "outside/svide/host_build_project.h"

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

  // The tool modules of the chips whose name begins with the family (without regard to case).
  struct ToolModules {
    std::string family, assembler, linker;
    std::string packer;  // "Packer"; "pack.dll" when the section names none
  };
  // The first family the chip belongs to; null when none.
  const ToolModules* ModulesFor(const std::string& chip) const;
  // One section a family ("[K720]") with the keys "Assembler" and "Linker" (module names or paths)
  // and "Packer";
  // a section without both is left out. False when the file cannot be read.
  bool LoadToolModules(const std::string& path);

  std::vector<std::string> includeFolders;  // the system include folders
  std::vector<std::string> libraryFolders;
  int toolValue = 0;
  std::vector<ToolModules> toolModules;

  // The shell's tool configuration, beside the program.
  static constexpr const char kToolFile[] = "SvIDETools.ini";

 private:
  std::string m_include;
  std::string m_library;
};
