// The about box.
#include "lumetra/app/about_dlg.h"

#include "lumetra/app/lumetra_resource.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/profile/profile.h"

// Shows the about box and, as it opens, puts the version from the INI file in the program folder
// into its text.
CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
  BOOL r = CDialog::OnInitDialog();
  const std::string ini = pfs::JoinPath(sys::ProgramFolder(), LMT_INI_FILE);
  char version[32] = "";
  GetPrivateProfileString("Main", "Version", "????", version, sizeof(version), ini.c_str());
  // An empty value keeps the resource text.
  if (version[0]) {
    CString text;
    text.Format("Lumetra Version %s", version);
    SetDlgItemText(IDC_VERSION, text);
  }
  return r;
}
