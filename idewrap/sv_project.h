// C_SvProject: the project object the shell holds for an open project (I_SvProject): binds the
// outside project manager, forwards to it, keeps the history comment, answers the help and document
// questions from the wrapper's XML file and the document index.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "idewrap/document_index.h"
#include "idewrap/event_sender_imp.h"
#include "idewrap/sv_config.h"
#include "interfaces/svide.h"

class C_SvPrjProject;
class C_SvIncProject;
class CWnd;
class I_HelpInfoManager;
class I_ExternalToolsInfo;

class C_SvProject final : public I_SvProject {
 public:
  // From OpenProject: the project path, "Harvel.dll" in the module folder, the shell's ICE manager
  // (not owned; may be null) and the owner window. Reads "SvIDEWrap.xml" of the module folder.
  C_SvProject(const char* projectPath, const char* managerModulePath, I_IceManager* iceManager, HWND owner);
  ~C_SvProject() override;
  C_SvProject(const C_SvProject&) = delete;
  C_SvProject& operator=(const C_SvProject&) = delete;

  int Close() override;
  int GetBuildOutputs(void* holderA, void* holderB, int* value, int flag) override;
  int Build() override;
  int Rebuild() override;
  int StopBuild() override;
  int CleanProject() override;
  void Release(void* shellTexts) override;
  int GetChipKind() override;
  int GetChipValue12() override;
  const char* GetProjectName() override;
  const char* GetProjectPath() override { return m_projectPath.c_str(); }
  const char* GetBodyName() override;
  const char* GetProjectFolder() override { return m_projectFolder.c_str(); }
  const char* GetModuleFolder() override { return m_moduleFolder.c_str(); }
  int GetConfigCount() override { return static_cast<int>(m_configs.size()); }
  void* CreateOptionPageTree() override;
  void* CreateLibraryPageNode() override;
  void* CreateProjectTree() override;
  void* CreateIncludeTree() override;
  int Reserved19() override { return 0; }
  void* GetConfig(int index) override;
  void* GetMainConfig() override { return GetConfig(0); }
  void* GetHelpInfoManager() override;
  void SetUserData(int value) override { m_userData = value; }
  int GetUserData() override { return m_userData; }
  int IsModified() override { return m_modified; }
  int SetModified(int modified) override;
  I_IceManager* GetIceManager() override { return m_ice; }
  void* GetLexer(const char* path) override;
  int SetActive(int active) override;
  int IsActive() override { return m_active; }
  int AddEventListener(void* listener) override;
  int ManagerCommand35(int value) override;
  const char* GetComment() override;
  int EnumProjectFiles(void* textList) override;
  int SetItemByKind(int kind, const char* name) override;
  int ResetLexer() override;
  I_ProjectManager* GetProjectManager() override { return m_managed; }
  void* GetExternalToolsInfo() override;
  int EnumHelpFiles(void* textList) override;
  int SetDescription(const char* text) override;
  const char* GetDescription() override { return m_description.c_str(); }
  const char* GetHelpDocumentPath() override;
  int LibraryCommand3(int value) override;
  int GetManagerError() override { return m_managed ? m_managed->GetLastError() : 0; }
  int ManagerCommand83(int value) override { return m_managed ? m_managed->Command83(value) : 0; }
  int ManagerCommand85(int value) override { return m_managed ? m_managed->Command85(value) : 0; }
  int LibraryCommand5(int value) override;
  int ManagerCommand86(int value) override { return m_managed ? m_managed->Command86(value) : 0; }
  int LibraryCommand4() override;
  int ManagerCommand87(int value) override { return m_managed ? m_managed->Command87(value) : 0; }
  int LibraryCommand8(int value) override;
  void SetXmlFlag(int value) override { m_xmlFlag = value; }
  int GetXmlFlag() override { return m_xmlFlag; }
  int Reserved54(int, int, int, int, int) override { return 0; }
  int GetInfo(unsigned kind, const void* in, unsigned long sizeOrOut) override;
  int Open() override;

  // The ".info" history file beside the project file.
  std::string HistoryFilePath() const;
  bool XmlLoaded() const { return m_xmlLoaded != 0; }
  C_SvPrjProject* ProjectTreeRoot() const { return m_prjRoot; }
  // The tree roots tell the project they are gone.
  void ForgetProjectTree(C_SvPrjProject* root);
  void ForgetIncludeTree(C_SvIncProject* root);
  // Both trees filled anew (after builds, cleaning and folder commands), each change told to the owner.
  void RefreshTrees();

 private:
  I_ProjectTarget* Target() const { return m_managed ? m_managed->GetTarget() : nullptr; }
  I_LibrarySettings* LibrarySettings();
  std::string XmlPath(const char* expression) const;
  const std::string& IndexerFolder();
  void LoadIndexOnce();
  // The running program's folder, or a message naming the module when its path is too long.
  bool ProgramFolderFor(const char* moduleName, std::string& folder);

  std::string m_projectPath;
  std::string m_moduleFolder;
  std::string m_managerModulePath;
  std::string m_comment;
  std::string m_projectFolder;
  std::string m_helpDocumentPath;
  std::vector<std::unique_ptr<C_SvConfig>> m_configs;
  std::string m_projectName;
  HWND m_owner;
  I_ProjectManager* m_managed = nullptr;
  I_LibrarySettings* m_librarySettings = nullptr;
  CWnd* m_libraryHost = nullptr;
  I_IceManager* m_ice;
  I_HelpInfoManager* m_helpInfo = nullptr;
  HMODULE m_managerModule = nullptr;
  HMODULE m_toolsModule = nullptr;
  HMODULE m_lexerModule = nullptr;
  HMODULE m_helpModule = nullptr;
  int m_userData = 0;
  C_EventSenderImp m_events;
  C_SvPrjProject* m_prjRoot = nullptr;
  C_SvIncProject* m_incRoot = nullptr;
  I_ExternalToolsInfo* m_toolsInfo = nullptr;
  int m_treeExists = 0;
  int m_active = 0;
  int m_modified = 0;
  std::string m_description;
  TiXmlDocument m_xml;
  int m_xmlLoaded = 0;
  int m_xmlFlag = 0;
  C_DocumentIndex m_index;
  std::string m_indexerFolder;
  bool m_indexerFolderKnown = false;
  bool m_lexerTried = false;
};
