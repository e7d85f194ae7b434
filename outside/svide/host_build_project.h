// C_HostBuildProject, C_HostProjectNode, C_HostToolLocator: the shell's build project as a test or
// the shell program fills it: nodes with their files, extensions and tool locators, the project's
// file list, dependencies and included resources; every add, remove and count report is kept.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/cu_string_list.h"
#include "interfaces/svide.h"

class C_HostToolLocator final : public svide::I_ToolLocator {
 public:
  C_HostToolLocator() = default;
  explicit C_HostToolLocator(std::string path) : modulePath(std::move(path)) {}
  const char* GetModulePath(const char* chip) override;
  int Serves(const char* chip) override;

  std::string modulePath;
  std::set<std::string> chips;  // empty: every chip (compared without regard to case)
};

class C_HostProjectNode final : public svide::I_ProjectNode {
 public:
  explicit C_HostProjectNode(std::string nodeName);

  int IsValid() override { return 1; }
  svide::I_ToolLocator* GetAssemblerLocator() override { return hasAssembler ? &assembler : nullptr; }
  svide::I_ToolLocator* GetLinkerLocator() override { return hasLinker ? &linker : nullptr; }
  const char* GetName() override { return name.c_str(); }
  const char* GetSourceExtension() override { return sourceExtension.c_str(); }
  const char* GetOutputExtension() override { return outputExtension.c_str(); }
  const char* GetProgramExtension() override { return programExtension.c_str(); }
  const char* GetLibraryExtension() override { return libraryExtension.c_str(); }
  const char* GetSettings() override;
  const char* GetLibraryFolders() override;
  I_CUStringList* GetFileList() override { return &files; }
  int AssemblesFor(const char* chip) override;
  int LinksFor(const char* chip) override;
  int HasFiles() override { return files.GetCount() > 0; }
  const char* GetUidPath() override { return uidPath.c_str(); }
  I_CUStringList* GetFurtherFiles() override { return &furtherFiles; }
  int HoldsFile(const char* path) override;
  int IsGrouped() override { return 0; }
  int GetStopValue() override { return 0; }
  int GetCurrentGroup() override { return 0; }
  int GetGroupOption(int) override { return 0; }
  I_CUStringList* GetGroupFiles(int) override { return &files; }
  int GetGroupExtensions(int group, I_CUStringList* list) override;
  // Adds a path the node does not hold yet (compared without regard to case); every call is kept.
  int AddFile(const char* path, int position) override;
  int RemoveFile(const char* path, int position) override;

  // A multi-string from texts ("a\0b\0\0"); empty for none.
  static std::string MultiString(const std::vector<std::string>& texts);

  std::string name;
  std::string sourceExtension = ".asm";
  std::string outputExtension = ".obj";
  std::string programExtension = ".bin";
  std::string libraryExtension = ".lib";
  std::map<int, std::vector<std::string>> groupExtensions;  // group 0: the kinds the node builds
  std::vector<std::string> settings;                        // node settings (multi-string)
  std::vector<std::string> libraryFolders;
  C_CUStringList files;
  C_CUStringList furtherFiles;
  std::vector<std::string> nodeAdded, nodeRemoved;  // the node's own add-file and remove-file calls
  std::string uidPath;
  bool hasAssembler = false;
  bool hasLinker = false;
  C_HostToolLocator assembler;
  C_HostToolLocator linker;
  bool assembles = true;
  bool links = true;

 private:
  std::string m_settingsBlock;
  std::string m_foldersBlock;
};

class C_HostBuildProject final : public svide::I_BuildProject, public svide::I_ProjectFileList {
 public:
  C_HostBuildProject() = default;

  // I_BuildProject
  void RestartNodeWalk() override { m_walk = 0; }
  svide::I_ProjectNode* NextNode() override;
  svide::I_ProjectNode* GetNode(int index) override;
  svide::I_ProjectFileList* GetFileList() override { return this; }
  const char* GetTargetExtension(int targetType) override;
  int IsPackingConfigured() override { return packing ? 1 : 0; }
  svide::I_ToolLocator* GetPackerLocator() override { return &packerLocator; }
  svide::I_ToolLocator* GetMaskOptionLocator() override { return &maskOptionLocator; }
  int GetRequestForms(char* buffer) override;
  int NeedsBuild(const char* source, const char* output) override;
  void RecordCounts(const char* source, int errors, int warnings) override;
  int GetDependencies(const char* source, I_CUStringList* list) override;
  int GetIncludedResources(const char* source, I_CUStringList* list) override;
  int RemoveFile(const char* path, int a, int b) override;
  int AddFile(const char* path, int a, int b) override;

  // I_ProjectFileList
  int GetCount() override { return static_cast<int>(projectFiles.size()); }
  const char* GetPath(int index) override;

  // Adds a node (index 0 the code node, 1 the resource-file node) and returns it.
  C_HostProjectNode& AddNode(const std::string& name);

  struct Counts {
    std::string source;
    int errors;
    int warnings;
  };

  std::vector<std::unique_ptr<C_HostProjectNode>> nodes;
  std::vector<std::string> projectFiles;
  std::vector<std::string> removed;
  std::vector<std::string> added;
  std::vector<Counts> counts;
  std::map<std::string, std::vector<std::string>> dependencies;
  std::map<std::string, std::vector<std::string>> includedResources;
  std::map<int, std::string> targetExtensions{{0, ".bin"}, {1, ".bin"}};
  std::vector<std::string> requestForms;
  bool packing = false;
  C_HostToolLocator maskOptionLocator{"MaskOptionK720.dll"};
  C_HostToolLocator packerLocator{"pack.dll"};

 private:
  size_t m_walk = 0;
};
