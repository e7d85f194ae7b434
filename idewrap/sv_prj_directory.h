// C_SvPrjDirectory (a top folder of the project) and C_SvPrjSubDirectory (a sub-folder of one): their
// filling from the project manager's folder, menus, commands and removals with the manager's consent.
#pragma once

#include <string>

#include "idewrap/sv_base_node.h"
#include "interfaces/harvel.h"

class C_SvPrjDirectory : public C_SvBaseNode {
 public:
  explicit C_SvPrjDirectory(I_ProjectFolder* folder) : m_folder(folder) {}

  int GetImageIndex() override { return 8; }
  int BuildMenu(HMENU menu) override;
  int OnCommand(UINT id, HWND tree) override;
  int IsInFolder() override { return 0; }
  int Reserved16() override { return 0; }
  int CanAccept(I_SvTreeNode* node) override;
  int RemoveChild(C_SvBaseNode* node) override;
  int SetParent(C_SvBaseNode* parent) override;

  I_ProjectFolder* Folder() const { return m_folder; }
  std::string FolderName() const { return m_folder && m_folder->GetName() ? m_folder->GetName() : ""; }
  // Adds a file of the project to this folder (manager first, then the node); 1 when added.
  int AddFile(const std::string& path);

 private:
  int AddExistingFiles();
  int AddNewFile();
  int AddSubFolder();

  I_ProjectFolder* m_folder;
};

class C_SvPrjSubDirectory : public C_SvBaseNode {
 public:
  C_SvPrjSubDirectory(const std::string& name, I_ProjectFolder* folder) : m_folder(folder) { m_label = name; }

  int GetImageIndex() override { return 8; }
  int BuildMenu(HMENU menu) override;
  int OnCommand(UINT id, HWND tree) override;
  // Nonzero for the folder's active sub-folder.
  int GetState() override;
  int RemoveChild(C_SvBaseNode* node) override;
  int SetParent(C_SvBaseNode* parent) override;

 private:
  int Index() const;
  int AddFile(const std::string& path);
  int AddExistingFiles();
  int AddNewFile();
  int RemoveSelf();

  I_ProjectFolder* m_folder;
};
