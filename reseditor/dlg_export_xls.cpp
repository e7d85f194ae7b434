// The spreadsheet export dialog.
#include "reseditor/dlg_export_xls.h"

#include "platform/fs/fs.h"
#include "platform/ui/dialog_resource.h"

namespace {

// Asks for two workbook paths, the file to write and an existing one to take the layout from. The
// paths sit in read-only edits, so they change only through the browse buttons, and OK copies them
// into m_output and m_reference for the caller. The dialog closes with OK only when the referenced
// file exists.
constexpr char kFilter[] = "Excel files (*.xls)|*.xls|All files (*.*)|*.*|";

const ui::DialogTemplate& ExportXlsTemplate() {
  static const ui::DialogTemplate t{
      IDD_EXPORT_XLS, "Dialog", "MS Shell Dlg", 8, 0, 0, 316, 119,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
      {
          {IDC_XLS_OUTPUT_GROUP, WC_BUTTON, "Output excel file", 7, 7, 302, 36, BS_GROUPBOX},
          {IDC_XLS_OUTPUT, WC_EDIT, "", 14, 21, 258, 14, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
          {IDC_XLS_OUTPUT_BROWSE, WC_BUTTON, "...", 278, 21, 24, 14, WS_TABSTOP},
          {IDC_XLS_REFERENCE_GROUP, WC_BUTTON, "Referenced excel file", 7, 49, 302, 36, BS_GROUPBOX},
          {IDC_XLS_REFERENCE, WC_EDIT, "", 14, 63, 258, 14, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY},
          {IDC_XLS_REFERENCE_BROWSE, WC_BUTTON, "...", 278, 63, 24, 14, WS_TABSTOP},
          {IDOK, WC_BUTTON, "OK", 203, 98, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
          {IDCANCEL, WC_BUTTON, "Cancel", 259, 98, 50, 14, WS_TABSTOP},
      }};
  return t;
}

}  // namespace

// A null path counts as empty.
CDlgExportXls::CDlgExportXls(const char* output, const char* reference, CWnd* parent)
    : CDialog(&ExportXlsTemplate(), parent), m_output(output ? output : ""), m_reference(reference ? reference : "") {}

BOOL CDlgExportXls::OnInitDialog() {
  CDialog::OnInitDialog();
  m_outputEdit.SubclassDlgItem(IDC_XLS_OUTPUT, this);
  m_referenceEdit.SubclassDlgItem(IDC_XLS_REFERENCE, this);
  m_outputEdit.SetPath(m_output);
  m_referenceEdit.SetPath(m_reference);
  return TRUE;
}

// Only the direction from controls to members is handled here, and only once the edits are
// attached. The first fill is left to OnInitDialog, which attaches them after the base class has
// run.
void CDlgExportXls::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate || !m_outputEdit.m_hWnd) return;
  m_output = m_outputEdit.GetPath();
  m_reference = m_referenceEdit.GetPath();
}

// The output gets a save dialog, so a new name can be entered and an existing file is asked about;
// the reference gets an open dialog. The current path is the starting point, and a cancelled
// choice leaves it as it was.
void CDlgExportXls::Browse(bool output) {
  CFilenameEdit& edit = output ? m_outputEdit : m_referenceEdit;
  CString start = edit.GetPath();
  CFileDialog dialog(output ? FALSE : TRUE, "xls", start, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
  if (dialog.DoModal() != IDOK) return;
  edit.SetPath(dialog.GetPathName());
}

BOOL CDlgExportXls::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDC_XLS_OUTPUT_BROWSE || LOWORD(wParam) == IDC_XLS_REFERENCE_BROWSE)) {
    Browse(LOWORD(wParam) == IDC_XLS_OUTPUT_BROWSE);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgExportXls::OnOK() {
  // Both members are updated before the check, so they hold the shown paths even when the dialog
  // stays open. Only the reference is tested; the output path may be empty or name a file that
  // does not exist yet.
  m_output = m_outputEdit.GetPath();
  m_reference = m_referenceEdit.GetPath();
  // The layout comes from the referenced file, so it must be there; the output is made.
  if (m_reference.IsEmpty() || !pfs::FileExists(static_cast<const char*>(m_reference))) return;
  EndDialog(IDOK);
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(ExportXlsTemplate())};
// Runs while the module loads, before a dialog object exists, which works because the template is
// built on first use.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
