// C_SvPrjProject: the root of the project tree: the project's label (with "*" while modified), its
// folders and root files, the project's context menu and commands. When the shell ends the tree the
// project forgets it, so it never touches a destroyed node.
#pragma once

#include <string>

#include "idewrap/sv_base_node.h"
#include "interfaces/harvel.h"

class C_SvProject;

class C_SvPrjProject : public C_SvBaseNode {
 public:
  C_SvPrjProject(C_SvProject* project, HWND owner);
  ~C_SvPrjProject() override;

  // The shell ends a tree through its root.
  virtual void Release() { delete this; }

  const char* GetPath() override;
  int GetImageIndex() override { return 10; }
  int BuildMenu(HMENU menu) override;
  int OnCommand(UINT id, HWND tree) override;
  int GetState() override { return 0; }
  I_SvProject* GetProject() override;
  HWND GetOwnerWindow() override { return m_owner; }
  int SetState(int state) override { return C_SvBaseNode::SetState(state); }
  int StoredState() const { return m_state; }

  // Fills the root from the managed project: shown folders, then the root files. 0 without one.
  int Fill();
  // Marks or unmarks the label with "*" (once); a change tells the owner.
  void SetModifiedMark(bool modified);
  void SetTreeFlag(int* flag) { m_treeFlag = flag; }
  // The project is going away: the nodes no longer reach it.
  void Detach() {
    m_project = nullptr;
    m_treeFlag = nullptr;
  }

 private:
  int AddFiles();

  C_SvProject* m_project;
  HWND m_owner;
  int* m_treeFlag = nullptr;
  I_ProjectManager* m_managed = nullptr;
  std::string m_path;
};
