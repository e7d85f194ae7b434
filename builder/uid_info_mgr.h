// C_UIDInfoMgrK720: the project's binding of the outside UID reader module "Mabrel.Dll" in the
// builder's folder, with a resource systematizer for the project's chip and statistics.
#pragma once

#include <memory>
#include <string>

#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"

class I_ModuleStatInfoMgr;
class I_UIDReader;
class I_ResSystematizer;
namespace svide {
class I_ProjectSettings;
}

class C_UIDInfoMgrK720 {
 public:
  // A missing module or export shows "UID Assembler not found !!..." and leaves the reader empty.
  C_UIDInfoMgrK720(I_ModuleStatInfoMgr* manager, svide::I_ProjectSettings* project, HWND window);
  virtual ~C_UIDInfoMgrK720();
  C_UIDInfoMgrK720(const C_UIDInfoMgrK720&) = delete;
  C_UIDInfoMgrK720& operator=(const C_UIDInfoMgrK720&) = delete;

  // Replaces the list with the UID files the reader finds for a resource-information file.
  int ReadUidFiles(const char* uidPath);
  // Copies the list into the given one; returns the count.
  int GetList(I_CUStringList* out);
  bool HasReader() const { return m_pReader != nullptr; }
  const std::string& GetModulePath() const { return m_modulePath; }

 private:
  HWND m_hOwner;
  I_ModuleStatInfoMgr* m_pManager;
  svide::I_ProjectSettings* m_pProject;
  C_CUStringList m_list;
  std::string m_modulePath;
  HMODULE m_hModule = nullptr;
  I_UIDReader* m_pReader = nullptr;
  std::unique_ptr<I_ResSystematizer> m_pSystematizer;
};
