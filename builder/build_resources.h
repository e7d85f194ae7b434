// The resource steps of a build: resource information, conversion, play-equation tables and the resource manager.
#pragma once

#include <memory>
#include <string>

#include "builder/build_base.h"
#include "builder/uid_info_mgr.h"

class C_BuildK720;

class C_K720Resources {
 public:
  explicit C_K720Resources(C_BuildK720& owner) : m_builder(owner) {}
  C_K720Resources(const C_K720Resources&) = delete;
  C_K720Resources& operator=(const C_K720Resources&) = delete;

  // Bit 23 of the script information's option word: the play equations are built.
  bool IsOptionFlag23Set();
  // The UID file of the active resource file.
  void GetUidFilePath(C_CUString& out);
  // A new UID information manager for the statistics owner, the project settings and the output window.
  void ReplaceUidInfoMgr();
  // The UID files of the resource information to the shell, each as a file of the code node.
  void ReportUidFiles(const char* uidPath);
  std::unique_ptr<C_UIDInfoMgrK720> m_pUidInfo;

  // Resource steps of the build.
  bool ActiveResourceFileOpen();
  int GenerateResourceInfo(int value, int* generated);
  void SyncResourceManager();
  void MarkUsedResources();
  // Every statistics record of the silence kind (type 11) takes part in the link.
  void FlagSilenceResources();
  int CompileResources(int rebuild);
  int WritePlayEquationTables();
  // 1 when every speech sound plays at a rate the PWM output makes from the clock (or no check was made).
  int CheckSpeechSampleRates();
  // The resource words of the statistics into the resource manager and the memory summary.
  void TotalResourceWords(int result);
  void GetSentenceObjectPaths(C_CUString& sentenceList, C_CUString& evpTable);
  int CollectOutdatedSources(int force, svide::I_ProjectNode* node, C_CUStringList* list);
  // Converts the named resources for the resource manager's memory figures (sizes and ROM share).
  void LoadResourcesToManager(intptr_t fileNames);
  // Clean: the EVP files' binaries and objects, the sentence objects and the family's request forms too.
  int CollectOutputFiles(int kind);
  int IsLinkNeeded(int force, svide::I_ProjectNode* node, C_CUStringList* objects, const char* output,
                   I_CUStringList* libraries);
  // Tells the resource manager the chip and fills its parameter block.
  void SetResourceManagerChip();
  C_CUStringList m_extraIncludeFolders;
  HMODULE m_hResourceMgr = nullptr;
  C_CUString m_resourceMgrText;
  std::string OutputFolderText();
  void Warn(const std::string& text);
  // The project folder, the project settings' two include lists and the tool settings' include folders.
  void SearchFoldersBase(C_CUStringList& out);

 private:
  C_BuildK720& m_builder;
};
