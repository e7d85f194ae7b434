// C_SvPrjFile (a file of the project) and C_SvPrjQres (a resource file): label, image by extension,
// menus, open, compile, remove and rename.
#pragma once

#include <string>

#include "idewrap/sv_base_node.h"
#include "interfaces/harvel.h"

class C_SvPrjFile : public C_SvBaseNode {
 public:
  // folder: the manager's folder of a sub-folder's file; null for the others.
  C_SvPrjFile(const std::string& path, I_ProjectFolder* folder) : m_path(path), m_folder(folder) {}

  const char* GetPath() override { return m_path.c_str(); }
  const char* GetFilePath() override { return m_path.c_str(); }
  int GetImageIndex() override { return m_image; }
  int BuildMenu(HMENU menu) override;
  int OnCommand(UINT id, HWND tree) override;
  int Open(int how) override;
  int GetState() override;
  int IsInFolder() override;
  int Reserved16() override { return 0; }
  int CanAccept(I_SvTreeNode* node) override;
  int Rename(const char* newName) override;
  int SetParent(C_SvBaseNode* parent) override;

  const std::string& Path() const { return m_path; }
  const std::string& PreviousPath() const { return m_previousPath; }

 protected:
  // The folder name of the node: that of the top folder it sits in; empty otherwise.
  std::string FolderName();
  // The manager's folder for the menu: its own, else its top folder's.
  I_ProjectFolder* MenuFolder();

  std::string m_path;
  int m_image = 7;
  std::string m_previousPath, m_newPath;
  I_ProjectFolder* m_folder;
};

class C_SvPrjQres : public C_SvPrjFile {
 public:
  explicit C_SvPrjQres(const std::string& path) : C_SvPrjFile(path, nullptr) {}

  int GetImageIndex() override { return 6; }
  int BuildMenu(HMENU menu) override;
  int OnCommand(UINT id, HWND tree) override;
  int Open(int how) override;
  int IsInFolder() override { return 0; }
};
