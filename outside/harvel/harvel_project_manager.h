// C_HarvelProjectManager: the project manager stand-in. It opens a project file (an ini store with
// [Settings] and an optional [Harvel] section of test knobs), answers the option dialog's queries from
// "Harvel.cfg" beside it, takes edited settings over and writes them back to the project file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "interfaces/harvel.h"
#include "outside/harvel/harvel_project_objects.h"
#include "outside/harvel/harvel_settings.h"

// One object plays both the manager and its managed project, with settings, folders, target and
// library settings as members. Callers receive pointers to these members, so they must not delete
// them and must stop using them after Release. Initialize has to come before CreateProject, and
// OpenProjectFile must succeed before target and folders are handed out. Mask options confirmed in
// EditMaskOptions wait in the object until ApplySettings moves them into the project.
class C_HarvelProjectManager final : public I_ProjectManager {
 public:
  // configFolder: where "Harvel.cfg" lies (the module's folder when empty).
  C_HarvelProjectManager(HWND owner, const std::string& configFolder);
  ~C_HarvelProjectManager() override;

  void Release() override;
  I_ProjectSettings* GetSettings() override;
  int QueryObject(int kind, void** out) override;
  int Initialize(int mode) override;
  int OpenProjectFile(const char* path) override;
  void CloseProject(int save) override;
  // Set by OpenProjectFile alone: 0 after a success, 2 for a missing file, 3 for one that does not
  // load, or the code chosen by the OpenError knob.
  int GetLastError() override { return m_lastError; }
  int GetChipGroups(C_CUStringList* groups) override;
  int GetBodyModules(const char* body, char* buffer) override;
  int GetBuildTargets(char* buffer) override;
  int WriteOptionFile(const char* projectName, const char* extension, int kind) override;
  int EditMaskOptions(const char* partNumber) override;
  int HasMaskOptions(const char* partNumber) override;
  int GetExtraPageCount() override;
  int CreateExtraPages(HWND dialog, HWND* pages, char* names) override;
  int ApplySettings(I_ProjectSettings* edited) override;

  // The project wrapper's operations.
  int CreateProject(const char* folder, const char* stem, const char* body, int kind) override;
  void Shutdown(int save, const char* block) override;
  I_ProjectTarget* GetTarget() override;
  I_ProjectFolderList* GetFolders() override;
  I_ProjectFolderList* GetIncludeFolders() override;
  I_ProjectFolder* GetResourceFolder() override;
  int AddRootFiles(C_CUStringList* files, int a, int b) override;
  int AddFiles(C_CUStringList* files, const char* folder, const char* sub) override;
  int RemoveFiles(C_CUStringList* files, const char* folder, const char* sub) override;
  int AddSubFolder(const char* folder, const char* sub) override;
  int RemoveSubFolder(const char* folder, const char* sub) override;
  int SetActiveSubFolder(const char* folder, const char* sub) override;
  int GetFileState(const char* path, const char* folder, int zero) override;
  void SetActiveResourceFile(const char* path) override;
  int Build(int mode, int* value) override;
  int NeedsIceValue() override { return Knob("NeedsIceValue", 0); }
  void StopBuild() override;
  void Clean(int what) override;
  int GetFirstOutputText(char* buffer, int size) override;
  int GetSecondOutputText(char* buffer, int size) override;
  int CheckBuildValue(int* value, int current) override;
  int GetToolTexts(char* first, char* second, int size) override;
  int SelectItem(const char* name, int kind) override;
  void SetHelpInfoManager(void* helpInfo) override;
  // The numbered commands share Pass, which logs the name with the value and answers value + 1.
  int Command35(int value) override { return Pass("Command35", value); }
  int Command83(int value) override { return Pass("Command83", value); }
  int Command85(int value) override { return Pass("Command85", value); }
  int Command86(int value) override { return Pass("Command86", value); }
  int Command87(int value) override { return Pass("Command87", value); }

  // Empty until the first successful open; CloseProject does not clear it.
  const std::string& ProjectPath() const { return m_projectPath; }

 private:
  std::string ConfigText(const char* section, const char* key) const;
  int SaveFolders();
  std::string ProjectFolderPrefix() const;
  std::string KnobText(const char* key) const;
  int Knob(const char* key, int defaultValue) const;
  int Pass(const char* name, int value);
  static int CopyOut(const std::string& text, char* buffer, int size);
  std::vector<std::string> ConfigList(const char* section, const char* key) const;
  std::string CurrentPart();
  bool TakeOverMaskEdit();

  // Parent for the mask-option editor when the thread has no active window.
  HWND m_owner;
  // Set in the constructor and not replaced later, so it is never null in the methods.
  std::unique_ptr<C_CUIniFile> m_config;
  // Null means that no project is open, and methods test this pointer to find out.
  std::unique_ptr<C_CUIniFile> m_project;
  std::string m_projectPath;
  C_HarvelSettings m_settings;
  int m_lastError = 0;
  // Read from the sections Folder1, Folder2 and on, and IncludeFolder1, IncludeFolder2 and on.
  // SaveFolders writes back m_folders only.
  C_HarvelFolderList m_folders, m_includeFolders;
  C_HarvelTarget m_target;
  C_HarvelLibrarySettings m_library;
  bool m_initialised = false;
  // The mask options confirmed in the editor, kept until the settings are taken over.
  std::string m_maskEditPart;
  // Belongs to m_maskEditPart and changes together with it; an empty part name means that nothing
  // is waiting, whatever this holds.
  std::vector<unsigned char> m_maskEdit;
};
