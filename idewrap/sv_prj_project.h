// C_SvPrjProject: the root of the project tree the shell shows: the project's label (with "*" while
// it is modified) and its state. When the shell ends the tree, the project forgets it, so it never
// touches a destroyed node.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

class C_SvProject;

class C_SvPrjProject {
 public:
  C_SvPrjProject(C_SvProject* project, HWND owner);
  virtual ~C_SvPrjProject();
  C_SvPrjProject(const C_SvPrjProject&) = delete;
  C_SvPrjProject& operator=(const C_SvPrjProject&) = delete;

  virtual void Release() { delete this; }
  void SetState(int state) { m_state = state; }
  int GetState() const { return m_state; }
  const std::string& GetLabel() const { return m_label; }
  void SetLabel(const std::string& label) { m_label = label; }
  // Marks or unmarks the label with "*" (once).
  void SetModifiedMark(bool modified);
  void SetTreeFlag(int* flag) { m_treeFlag = flag; }
  void DeleteChildren() {}
  void Fill() {}
  // The project is going away: the node no longer reports to it.
  void Detach() {
    m_project = nullptr;
    m_treeFlag = nullptr;
  }

 private:
  C_SvProject* m_project;
  HWND m_owner;
  std::string m_label;
  int m_state = 0;
  int* m_treeFlag = nullptr;
};
