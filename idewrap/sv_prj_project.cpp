// C_SvPrjProject: label, modified mark and the project's notice when the tree ends.
#include "idewrap/sv_prj_project.h"

#include "idewrap/sv_project.h"

C_SvPrjProject::C_SvPrjProject(C_SvProject* project, HWND owner) : m_project(project), m_owner(owner) {
  if (project) m_label = project->GetProjectName();
}

C_SvPrjProject::~C_SvPrjProject() {
  if (m_treeFlag) *m_treeFlag = 0;
  if (m_project) m_project->ForgetProjectTree(this);
}

void C_SvPrjProject::SetModifiedMark(bool modified) {
  bool marked = !m_label.empty() && m_label.back() == '*';
  if (modified && !marked) m_label += '*';
  if (!modified && marked) m_label.pop_back();
}
