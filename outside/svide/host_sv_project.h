// C_HostSvProject: the shell stand-in's project object (I_SvProject) over a project file and its
// project manager: the Harvel module loaded by name from the module folder, or a manager handed in.
#pragma once

#include <string>
#include <vector>

#include "base/cu_string_list.h"
#include "interfaces/svide.h"

class C_HostSvProject final : public I_SvProject {
 public:
  // moduleFolder: the shell's folder (plug-ins, "Harvel.dll", "ChipProperty.cfg"); empty: the program folder.
  C_HostSvProject(const std::string& projectPath, const std::string& moduleFolder, I_IceManager* iceManager,
                  HWND owner);
  ~C_HostSvProject() override;
  C_HostSvProject(const C_HostSvProject&) = delete;
  C_HostSvProject& operator=(const C_HostSvProject&) = delete;

  // Uses this manager (owned from now on, released with the project) instead of loading Harvel.dll.
  void SetProjectManager(I_ProjectManager* manager) { m_manager = manager; }
  // The files of the project as the shell lists them (paths as given).
  void SetProjectFiles(std::vector<std::string> files) { m_files = std::move(files); }

  void Release(void* shellTexts) override;
  const char* GetProjectName() override { return m_name.c_str(); }
  const char* GetProjectPath() override { return m_path.c_str(); }
  const char* GetBodyName() override;
  const char* GetProjectFolder() override { return m_folder.c_str(); }
  const char* GetModuleFolder() override { return m_moduleFolder.c_str(); }
  I_IceManager* GetIceManager() override { return m_ice; }
  I_ProjectManager* GetProjectManager() override { return m_manager; }
  // Adds every project file to an I_CUStringList; the number added, -2 without a list.
  int EnumProjectFiles(void* textList) override;
  // Binds the project manager (Harvel.dll unless one was handed in) and opens the project file; 1 or 0.
  int Open() override;

 private:
  std::string m_path, m_name, m_folder, m_moduleFolder;
  I_IceManager* m_ice;
  HWND m_owner;
  I_ProjectManager* m_manager = nullptr;
  HMODULE m_module = nullptr;
  std::vector<std::string> m_files;
};
