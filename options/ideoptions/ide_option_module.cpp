// The work behind ShowOptionDlg.
#include "options/ideoptions/ide_option_module.h"

#include "options/ideoptions/ide_option_dlg.h"

namespace ide_options {

// Checks project, manager and settings before constructing the dialog, which clones those settings
// and builds its own pages only if it has them.
int ShowOptionDlg(I_SvProject* project, HWND parent) {
  if (!project || !project->GetProjectManager() || !project->GetProjectManager()->GetSettings()) return 0;
  C_IDEOptionDlg dlg(project, parent ? CWnd::FromHandle(parent) : nullptr);
  dlg.DoModal();
  return 1;
}

}  // namespace ide_options
