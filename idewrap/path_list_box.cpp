// The path list box's browse choices and the path list edit dialog.
#include "idewrap/path_list_box.h"

#include "idewrap/path_property.h"
#include "platform/fw/data_exchange.h"
#include "platform/fw/file_dialog.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_resource.h"
#include "platform/ui/menu.h"

// Lets the user build a list of paths row by row. A row's browse button opens a small menu, whose
// command leads to the path edit dialog, a file dialog or the folder browser, and the result
// replaces the row. The list dialog wraps such a list around one string: it splits the string at
// semicolons when it opens and joins the rows again on OK.
const ui::DialogTemplate& PathListEditTemplate() {
  static const ui::DialogTemplate t{
      IDD_PATH_LIST_EDIT, "Path List Edit", "MS Shell Dlg", 8, 0, 0, 201, 171,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
      {
          {IDC_PATH_LIST, WC_STATIC, "", 7, 7, 187, 133, WS_TABSTOP},
          {IDOK, WC_BUTTON, "OK", 37, 150, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
          {IDCANCEL, WC_BUTTON, "Cancel", 106, 150, 50, 14, WS_TABSTOP},
      }};
  return t;
}

bool BrowseForFolder(CString& folder) {
  BROWSEINFO info{};
  info.lpszTitle = "Select Folder";
  // BIF_BROWSEINCLUDEFILES lists files as well, so the path returned can name a file.
  info.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_UAHINT | BIF_BROWSEINCLUDEFILES;
  LPITEMIDLIST item = SHBrowseForFolder(&info);
  if (!item) return false;
  char path[MAX_PATH] = {};
  // An item outside the file system has no path: the call fails and folder keeps its old text. The
  // item list is the caller's to free either way.
  const bool ok = SHGetPathFromIDList(item, path) != 0;
  ILFree(item);
  if (ok) folder = path;
  return ok;
}

C_SvPathListBox::~C_SvPathListBox() { m_menu.DestroyMenu(); }

void C_SvPathListBox::PreSubclassWindow() {
  CVSListBox::PreSubclassWindow();
  SetStandardButtons();
  EnableBrowseButton();
}

void C_SvPathListBox::OnBrowse() {
  // Remembered before the menu opens, because Choose runs later, when a new empty row may already
  // be gone.
  m_selected = GetSelItem();
  m_menu.DestroyMenu();
  if (!m_menu.CreatePopupMenu()) return;
  m_menu.AppendMenu(MF_STRING, ID_PATH_LIST_EDIT, kEditOption);
  m_menu.AppendMenu(MF_STRING, ID_PATH_LIST_BROWSE, kBrowseOption);
  POINT at{};
  ::GetCursorPos(&at);
  m_menu.TrackPopupMenu(TPM_LEFTBUTTON, at.x, at.y, this);
}

BOOL C_SvPathListBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // Menu commands carry a zero lParam, while control notifications carry the control's window, so
  // a child with id 1001 or 1002 is not taken for a menu choice.
  if (lParam == 0 && (id == ID_PATH_LIST_EDIT || id == ID_PATH_LIST_BROWSE)) {
    Choose(id);
    return TRUE;
  }
  return CVSListBox::OnCommand(wParam, lParam);
}

void C_SvPathListBox::Choose(UINT command) {
  const int index = m_selected;
  if (index < 0) return;
  const CString text = GetItemText(index);
  // A new entry still empty went away when the menu took the focus: it comes back for the choice.
  if (text.IsEmpty() && index == GetCount()) AddItem("");
  // With two entries and a dropped new one, index and count are both 2, so AddItem brings row 2
  // back; an index still past the end has no row to change.
  if (index >= GetCount()) return;
  CString result;
  bool chosen = false;
  if (command == ID_PATH_LIST_EDIT) {
    C_PathEditDlg dialog(text, this);
    if (dialog.DoModal() == IDOK) {
      result = dialog.GetText();
      chosen = true;
    }
  } else if (m_mode == 1) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING,
                       m_filter, this);
    if (dialog.DoModal() == IDOK) {
      result = dialog.GetPathName();
      chosen = true;
    }
  } else {
    chosen = BrowseForFolder(result);
  }
  // A cancelled choice removes a row that was blank, while a row with text keeps it.
  if (chosen) SetItemText(index, result);
  else if (text.IsEmpty()) RemoveItem(index);
}

C_PathListEditDlg::C_PathListEditDlg(const CString& value, int mode, const CString& filter, CWnd* parent)
    : CDialog(&PathListEditTemplate(), parent), m_result(value), m_list(mode, filter) {}

void C_PathListEditDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PATH_LIST, m_list);
}

BOOL C_PathListEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The list opens with the entries of the value, so confirming without change keeps it.
  const std::string value = static_cast<LPCSTR>(m_result);
  // For "a;;b;" this adds a and b: empty pieces are skipped, and the last pass starts at the
  // string's size and moves start past it, which ends the loop.
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    if (end > start) m_list.AddItem(value.substr(start, end - start).c_str());
    start = end + 1;
  }
  return TRUE;
}

void C_PathListEditDlg::OnOK() {
  CString result;
  // Rows a and b give "a;b;" and an empty list gives an empty string; on Cancel m_result stays the
  // value passed in.
  for (int i = 0; i < m_list.GetCount(); ++i) {
    result += m_list.GetItemText(i);
    result += ";";
  }
  m_result = result;
  CDialog::OnOK();
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(PathListEditTemplate())};
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
