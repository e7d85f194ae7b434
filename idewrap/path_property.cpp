// The path property's drop-down choices, the path edit dialog and its macro list.
#include "idewrap/path_property.h"

#include "idewrap/path_list_box.h"
#include "platform/fw/data_exchange.h"
#include "platform/fw/file_dialog.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_resource.h"
#include "platform/ui/listview.h"

// Edits a path held in a property grid cell. Picking an option from the cell's drop-down opens the
// matching dialog, and the cell then takes the dialog's result or returns to its former value. The
// single path dialog pairs a text field with a macro list: a double click on a macro sends its row
// to the dialog, which puts the macro's name into the text.
const ui::DialogTemplate& PathEditTemplate() {
  static const ui::DialogTemplate t{
      IDD_PATH_EDIT, "Path Editing", "MS Shell Dlg", 8, 0, 0, 246, 182,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
      {
          {IDC_PATH_EDIT_TEXT, WC_EDIT, "", 7, 7, 232, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
          {IDC_PATH_EDIT_MACROS, WC_LISTVIEW, "", 7, 28, 232, 129, WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL},
          {IDOK, WC_BUTTON, "OK", 119, 161, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
          {IDCANCEL, WC_BUTTON, "Cancel", 189, 161, 50, 14, WS_TABSTOP},
      }};
  return t;
}

C_SvPropertyGridPathProperty::C_SvPropertyGridPathProperty(const CString& name, const COleVariant& value, int fileFlag,
                                                           int listFlag, const CString& filter, LPCSTR description)
    : CMFCPropertyGridProperty(name, value, description), m_file(fileFlag), m_list(listFlag), m_filter(filter) {
  // A list value changes only through its dialog, so typing is off and the browse option is left
  // out; a single path allows both.
  AddOption(kEditOption);
  if (!m_list) AddOption(kBrowseOption);
  AllowEdit(m_list ? FALSE : TRUE);
}

void C_SvPropertyGridPathProperty::OnSelectCombo() {
  // Read before the base call, after which the value holds the picked option's text; result starts
  // from it, so a cancelled dialog restores it.
  const CString old = GetValue().GetString();
  CMFCPropertyGridProperty::OnSelectCombo();
  const CString chosen = GetValue().GetString();
  CString result = old;
  if (chosen == kEditOption) {
    if (!m_list) {
      C_PathEditDlg dialog(old);
      if (dialog.DoModal() == IDOK) result = dialog.GetText();
    } else {
      // m_file goes on as the list's mode: 1 opens the file dialog for its rows, other values the
      // folder browser.
      C_PathListEditDlg dialog(old, m_file, m_filter);
      if (dialog.DoModal() == IDOK) result = dialog.GetResult();
    }
  } else if (chosen == kBrowseOption) {
    if (m_file == 1) {
      CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING,
                         "All Files|*.*||");
      if (dialog.DoModal() == IDOK) result = dialog.GetPathName();
    } else {
      CString folder;
      if (BrowseForFolder(folder)) result = folder;
    }
  }
  // An option text never stays as the value.
  SetValue(COleVariant(result));
}

BEGIN_MESSAGE_MAP(C_MacroListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
END_MESSAGE_MAP()

void C_MacroListCtrl::OnDoubleClick(NMHDR* header, LRESULT* result) {
  if (result) *result = 0;
  auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
  LVHITTESTINFO hit{};
  hit.pt = activate ? activate->ptAction : POINT{-1, -1};
  // The hit test gives -1 for a point over no row, so a double click on empty space sends nothing.
  int row = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (row >= 0 && GetParent()) GetParent()->SendMessage(WM_MACRO_CHOSEN, 0, row);
}

BEGIN_MESSAGE_MAP(C_PathEditDlg, CDialog)
  ON_MESSAGE(WM_MACRO_CHOSEN, OnMacroChosen)
END_MESSAGE_MAP()

C_PathEditDlg::C_PathEditDlg(const CString& path, CWnd* parent) : CDialog(&PathEditTemplate(), parent), m_text(path) {}

void C_PathEditDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PATH_EDIT_TEXT, m_edit);
  DDX_Control(pDX, IDC_PATH_EDIT_MACROS, m_macros);
}

BOOL C_PathEditDlg::OnInitDialog() {
  // The base call runs the data exchange that attaches m_edit and m_macros, so it has to come
  // before they are used.
  CDialog::OnInitDialog();
  m_edit.SetWindowText(m_text);
  CRect r;
  m_macros.GetClientRect(&r);
  // Together the columns are wider than the list: at a client width of 300 they take 150 and 300,
  // so the rest is reached by scrolling.
  m_macros.InsertColumn(0, "Macro", LVCFMT_LEFT, r.Width() / 2);
  m_macros.InsertColumn(1, "Value", LVCFMT_LEFT, r.Width());
  m_macros.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Each row goes in at the top, so "$(OVX)" ends first.
  m_macros.InsertItem(0, "$(ToolChain)");
  m_macros.SetItemText(0, 1, "C:\\SvIDE\\ToolChain");
  m_macros.InsertItem(0, "$(OVX)");
  m_macros.SetItemText(0, 1, "C:\\SvIDE");
  return TRUE;
}

LRESULT C_PathEditDlg::OnMacroChosen(WPARAM, LPARAM row) {
  // Inserts the name from column 0, not the value: with "C:\SvIDE" selected in "C:\SvIDE\lib",
  // choosing "$(OVX)" gives "$(OVX)\lib"; with nothing selected it goes in at the caret.
  m_edit.ReplaceSel(m_macros.GetItemText(static_cast<int>(row), 0), TRUE);
  return 0;
}

void C_PathEditDlg::OnOK() {
  // Copied while the edit control still exists, so GetText works after DoModal returns; Cancel
  // leaves the text passed in.
  m_edit.GetWindowText(m_text);
  CDialog::OnOK();
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(PathEditTemplate())};
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
