// C_HostProjectSettings: the shell's project settings that the builder reads (svide::I_ProjectSettings).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/cu_string_list.h"
#include "interfaces/svide.h"

// Keeps the settings as public members and answers the builder's interface straight from them, so
// assigning a field directly and calling its setter have the same effect. Text getters hand out
// pointers into the member strings, which hold only until that string is changed or the object is
// destroyed. Folder lists leave through Add, which appends to the caller's list, while
// SetIncludeFolders replaces the stored list.
class C_HostProjectSettings final : public svide::I_ProjectSettings {
 public:
  int IsMaskOptionSet() override { return maskOptionSet; }
  void SetMaskOptionSet(int flag) override { maskOptionSet = flag; }
  const char* GetChipName() override { return chip.c_str(); }
  const char* GetTargetName() override { return targetName.c_str(); }
  const char* GetFolderText() override { return folderText.c_str(); }
  int GetTargetKind() override { return targetKind; }
  int GetTargetType() override { return targetType; }
  int GetMaxErrors() override { return maxErrors; }
  int GetMaxWarnings() override { return maxWarnings; }
  int AddIncludeFolders(I_CUStringList* list) override { return Add(includeFolders, list); }
  int AddLibraryFolders(I_CUStringList* list) override { return Add(libraryFolders, list); }
  int AddIncludeFolders2(I_CUStringList* list) override { return Add(includeFolders2, list); }
  int GetProjectType() override { return projectType; }
  // The argument is ignored here and in the two memory-check getters, so one stored value answers
  // for every argument.
  int GetMaskEditorFlag(int) override { return maskEditorFlag; }
  int GetMemoryCheckValue(int) override { return memoryCheckValue; }
  int IsMemoryCheckOn(int) override { return memoryCheck; }
  // A second write to the same id overwrites the first; no getter reads the map, so callers look
  // into properties themselves.
  void SetProperty(int id, int value) override { properties[id] = value; }
  const char* GetBodyName() override { return bodyName.empty() ? chip.c_str() : bodyName.c_str(); }
  void SetChipName(const char* c) override { chip = c ? c : ""; }
  void SetMaxErrors(int count) override { maxErrors = count; }
  void SetMaxWarnings(int count) override { maxWarnings = count; }
  // A null list still clears the stored folders and returns 1. A null entry is kept as an empty
  // string, so the positions match those of the source list.
  int SetIncludeFolders(I_CUStringList* list) override {
    includeFolders.clear();
    for (int i = 0; list && i < list->GetCount(); ++i) includeFolders.emplace_back(list->GetAt(i) ? list->GetAt(i) : "");
    return 1;
  }

  std::string chip = "K720A050";
  std::string targetName;
  std::string folderText;  // the project's output root, ending with "/"
  int targetKind = 1;      // 1 program, 2 or 3 library
  int targetType = 0;
  int maxErrors = 100;
  int maxWarnings = 100;
  int projectType = 1;     // 2: a script project
  int maskOptionSet = 0;
  int maskEditorFlag = 0;
  int memoryCheck = 0;
  int memoryCheckValue = 0;
  std::string bodyName;
  std::vector<std::string> includeFolders;
  std::vector<std::string> includeFolders2;
  std::vector<std::string> libraryFolders;
  std::map<int, int> properties;

 private:
  // Returns how many folders were offered, not the size of the list: two folders added to a list
  // already holding three give 2.
  static int Add(const std::vector<std::string>& from, I_CUStringList* list) {
    if (!list) return 0;
    for (const std::string& f : from) list->Add(f.c_str());
    return static_cast<int>(from.size());
  }
};
