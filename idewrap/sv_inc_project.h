// The include tree (read-only): C_SvIncProject (root), C_SvIncDirectory (an include folder or one of
// its sub-folders) and C_SvIncFile (opened in an editor with the assembly lexer).
#pragma once

#include <string>

#include "idewrap/sv_base_node.h"
#include "interfaces/harvel.h"

class C_SvProject;

class C_SvIncProject : public C_SvBaseNode {
 public:
  C_SvIncProject(C_SvProject* project, HWND owner);
  ~C_SvIncProject() override;
  virtual void Release() { delete this; }

  const char* GetPath() override { return m_path.c_str(); }
  int GetImageIndex() override { return 12; }
  I_SvProject* GetProject() override;
  HWND GetOwnerWindow() override { return m_owner; }

  // The include folders, then the root files: the number of root files, 0 without any.
  int Fill();
  void Detach() { m_project = nullptr; }

 private:
  C_SvProject* m_project;
  HWND m_owner;
  std::string m_path;
};

class C_SvIncDirectory : public C_SvBaseNode {
 public:
  explicit C_SvIncDirectory(I_ProjectFolder* folder) : m_folder(folder) {}
  C_SvIncDirectory(const std::string& name, I_ProjectFileList* files) : m_files(files) { m_label = name; }

  int GetImageIndex() override { return 8; }
  int SetParent(C_SvBaseNode* parent) override;

 private:
  I_ProjectFolder* m_folder = nullptr;
  I_ProjectFileList* m_files = nullptr;
};

class C_SvIncFile : public C_SvBaseNode {
 public:
  explicit C_SvIncFile(const std::string& path) : m_path(path) {}

  const char* GetPath() override { return m_path.c_str(); }
  int GetImageIndex() override { return m_image; }
  int BuildMenu(HMENU) override { return 1; }
  int Open(int how) override;
  int SetParent(C_SvBaseNode* parent) override;

 private:
  std::string m_path;
  int m_image = 7;
};
