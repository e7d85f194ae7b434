// The work behind ShowOptionDlg of SvIDEOptionDlg.
#pragma once

#include "interfaces/svide.h"

namespace ide_options {

// Runs the "Project Options" dialog modally; 1 whatever the user chose, 0 without a project or manager.
int ShowOptionDlg(I_SvProject* project, HWND parent);

}  // namespace ide_options
