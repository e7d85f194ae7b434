// The import options dialog.
#include "reseditor/dlg_import_param.h"

#include "platform/ui/dialog_resource.h"

namespace {

// Lets the user choose what an import takes and whether it replaces or appends. OnInitDialog loads
// the three members from the profile and sets the controls from them; OnOK reads the controls
// back, saves the members and ends the dialog. Cancel saves nothing, but the members then still
// hold the loaded values, so a caller has to look at the dialog's result as well.
constexpr char kSection[] = "Settings";

const ui::DialogTemplate& ImportOptionsTemplate() {
  static const ui::DialogTemplate t{
      IDD_IMPORT_OPTIONS, "Import Options", "MS Shell Dlg", 8, 0, 0, 156, 99,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
      {
          {0, WC_BUTTON, "Options", 7, 7, 142, 65, BS_GROUPBOX},
          {0, WC_BUTTON, "Resource", 14, 18, 62, 48, BS_GROUPBOX},
          {IDC_IO_INTERNAL, WC_BUTTON, "Interanal", 17, 31, 58, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
          {IDC_IO_EXTERNAL, WC_BUTTON, "External", 17, 48, 58, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
          {0, WC_BUTTON, "Method", 81, 18, 62, 48, BS_GROUPBOX},
          {IDC_IO_REPLACE, WC_BUTTON, "Replace", 87, 31, 52, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {IDC_IO_APPEND, WC_BUTTON, "Append", 87, 48, 52, 10, BS_AUTORADIOBUTTON},
          {IDOK, WC_BUTTON, "OK", 43, 78, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
          {IDCANCEL, WC_BUTTON, "Cancel", 99, 78, 50, 14, WS_TABSTOP},
      }};
  return t;
}

}  // namespace

C_DlgImportParam::C_DlgImportParam(CWnd* parent) : CDialog(&ImportOptionsTemplate(), parent) {}

// Values put into the members before the dialog opens are overwritten here.
BOOL C_DlgImportParam::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWinApp* app = AfxGetApp()) {
    // An entry not yet in the profile counts as 1, so the first use shows both resource kinds
    // checked and Replace chosen.
    m_internal = static_cast<int>(app->GetProfileInt(kSection, "ImportInternal", 1));
    m_external = static_cast<int>(app->GetProfileInt(kSection, "ImportExternal", 1));
    // Below, just the value 1 selects Replace and any other selects Append, while the two check
    // boxes take any nonzero value as checked.
    m_replace = static_cast<int>(app->GetProfileInt(kSection, "ImportReplace", 1));
  } else {
    m_internal = m_external = m_replace = 1;
  }
  ::CheckRadioButton(m_hWnd, IDC_IO_REPLACE, IDC_IO_APPEND, m_replace == 1 ? IDC_IO_REPLACE : IDC_IO_APPEND);
  ::CheckDlgButton(m_hWnd, IDC_IO_INTERNAL, m_internal ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_IO_EXTERNAL, m_external ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void C_DlgImportParam::OnOK() {
  m_internal = ::IsDlgButtonChecked(m_hWnd, IDC_IO_INTERNAL) == BST_CHECKED ? 1 : 0;
  m_external = ::IsDlgButtonChecked(m_hWnd, IDC_IO_EXTERNAL) == BST_CHECKED ? 1 : 0;
  // The radio buttons exclude each other, so testing one is enough: 0 means Append.
  m_replace = ::IsDlgButtonChecked(m_hWnd, IDC_IO_REPLACE) == BST_CHECKED ? 1 : 0;
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt(kSection, "ImportInternal", m_internal);
    app->WriteProfileInt(kSection, "ImportExternal", m_external);
    app->WriteProfileInt(kSection, "ImportReplace", m_replace);
  }
  EndDialog(IDOK);
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(ImportOptionsTemplate())};
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
