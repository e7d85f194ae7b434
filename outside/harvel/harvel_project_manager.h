// C_HarvelProjectManager: the project manager stand-in. It opens a project file (an ini store with
// [Settings] and an optional [Harvel] section of test knobs), answers the option dialog's queries from
// "Harvel.cfg" beside it, takes edited settings over and writes them back to the project file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/cu_ini_file.h"
#include "outside/harvel/harvel_interfaces.h"
#include "outside/harvel/harvel_settings.h"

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

  const std::string& ProjectPath() const { return m_projectPath; }

 private:
  std::string ConfigText(const char* section, const char* key) const;
  std::vector<std::string> ConfigList(const char* section, const char* key) const;

  HWND m_owner;
  std::unique_ptr<C_CUIniFile> m_config;
  std::unique_ptr<C_CUIniFile> m_project;
  std::string m_projectPath;
  C_HarvelSettings m_settings;
  int m_lastError = 0;
  bool m_initialised = false;
};
