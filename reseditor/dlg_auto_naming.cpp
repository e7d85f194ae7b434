// The auto-naming dialog.
#include "reseditor/dlg_auto_naming.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/dialog_resource.h"
#include "reseditor/res_path_rules.h"

namespace {

// Edits the naming rule and shows its first three names as a live preview. Opening loads the
// stored rule into the controls; an edit or a direction click reads the controls back into m_rule
// and recomputes the preview through NextName; OK reads them once more, this time with messages,
// then stores the rule and closes. m_ready holds previews back while code fills the controls,
// because setting an edit's text raises the same change notification as typing. m_counter is
// shared by the preview and by callers of NextName, so a run of names that must begin at the start
// value needs it at 0.
const ui::DialogTemplate& AutoNamingTemplate() {
  static const ui::DialogTemplate t{
      IDD_AUTO_NAMING, "Auto Naming", "MS Shell Dlg", 8, 0, 0, 273, 170,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
      {
          {0, WC_BUTTON, "Naming Rule", 7, 7, 259, 46, BS_GROUPBOX},
          {0, WC_STATIC, "Prefix chars:", 14, 20, 70, 8},
          {IDC_AN_PREFIX, WC_EDIT, "", 14, 31, 80, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {0, WC_STATIC, "Auto Index", 104, 34, 60, 8},
          {0, WC_STATIC, "Postfix chars:", 172, 20, 70, 8},
          {IDC_AN_POSTFIX, WC_EDIT, "", 172, 31, 80, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {0, WC_BUTTON, "Result Preview", 7, 56, 259, 26, BS_GROUPBOX},
          {IDC_AN_PREVIEW, WC_STATIC, "EQU000 , EQU0001 , EQU0002 , ...", 14, 67, 245, 10},
          {0, WC_BUTTON, "Index Options", 7, 85, 160, 58, BS_GROUPBOX},
          {IDC_AN_ASCENDING, WC_BUTTON, "Ascending", 14, 97, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {IDC_AN_DESCENDING, WC_BUTTON, "Descending", 82, 97, 78, 10, BS_AUTORADIOBUTTON},
          {0, WC_STATIC, "Start From:", 14, 112, 62, 8},
          {IDC_AN_START, WC_EDIT, "", 82, 110, 60, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {0, WC_STATIC, "Char Count:", 14, 127, 62, 8},
          {IDC_AN_DIGITS, WC_EDIT, "", 82, 125, 60, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {0, WC_BUTTON, "Options", 172, 85, 94, 58, BS_GROUPBOX},
          {IDC_AN_ALL_ITEMS, WC_BUTTON, "All Items", 179, 100, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {IDC_AN_SELECTED_ITEMS, WC_BUTTON, "Selected Items", 179, 118, 80, 10, BS_AUTORADIOBUTTON},
          {IDOK, WC_BUTTON, "OK", 160, 149, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
          {IDCANCEL, WC_BUTTON, "Cancel", 216, 149, 50, 14, WS_TABSTOP},
      }};
  return t;
}

// A control that does not exist reads as an empty text.
std::string Text(CWnd* dlg, int id) {
  CString s;
  if (CWnd* w = dlg->GetDlgItem(id)) w->GetWindowText(s);
  return static_cast<const char*>(s);
}

// The leading number of a text, read as a floating-point value and truncated.
int LeadingNumber(const std::string& s) { return static_cast<int>(std::strtod(s.c_str(), nullptr)); }

}  // namespace

C_DlgAutoNaming::C_DlgAutoNaming(CWnd* parent) : CDialog(&AutoNamingTemplate(), parent) {}

// The index is the start value plus or minus the names given so far: descending from 5000 gives
// 5000, 4999, 4998. Nothing stops the count at zero, so descending from 1 reaches -1 at the third
// name.
std::string C_DlgAutoNaming::NextName() {
  int index = m_rule.ascending ? m_rule.startIndex + m_counter : m_rule.startIndex - m_counter;
  ++m_counter;
  return FormatAutoName(m_rule.prefix, m_rule.postfix, m_rule.indexChars, index);
}

BOOL C_DlgAutoNaming::OnInitDialog() {
  CDialog::OnInitDialog();
  m_rule = ReadAutoNaming();
  ::SetDlgItemText(m_hWnd, IDC_AN_PREFIX, m_rule.prefix.c_str());
  ::SetDlgItemText(m_hWnd, IDC_AN_POSTFIX, m_rule.postfix.c_str());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", m_rule.startIndex);
  ::SetDlgItemText(m_hWnd, IDC_AN_START, buf);
  std::snprintf(buf, sizeof buf, "%d", m_rule.indexChars);
  ::SetDlgItemText(m_hWnd, IDC_AN_DIGITS, buf);
  ::CheckRadioButton(m_hWnd, IDC_AN_ASCENDING, IDC_AN_DESCENDING, m_rule.ascending == 1 ? IDC_AN_ASCENDING : IDC_AN_DESCENDING);
  ::CheckRadioButton(m_hWnd, IDC_AN_ALL_ITEMS, IDC_AN_SELECTED_ITEMS, m_allItems == 1 ? IDC_AN_ALL_ITEMS : IDC_AN_SELECTED_ITEMS);
  // With m_ready false, the change notifications of the calls above are ignored. Otherwise setting
  // the prefix would read a start field that is still empty and put 0 into m_rule before its start
  // value had been shown.
  m_ready = true;
  UpdatePreview();
  return TRUE;
}

// The prefix is checked before anything is stored, so a refused one leaves the whole rule as it
// was. The numbers are taken leniently: an empty start value reads as 0 and "12abc" as 12.
bool C_DlgAutoNaming::ReadControls(bool withMessages) {
  std::string prefix = Text(this, IDC_AN_PREFIX);
  const char* problem = nullptr;
  if (prefix.empty()) problem = "Prefix chars cannot be empty!";
  else if (!IsValidResourceName(prefix.c_str(), 0)) problem = "Prefix chars cannot be digit!";
  if (problem) {
    if (withMessages) ::MessageBox(m_hWnd, problem, "Auto Naming", MB_OK | MB_ICONEXCLAMATION);
    // This also happens on the silent reads of the preview: the focus goes to the prefix with its
    // whole text selected, so the next key typed replaces it.
    if (CWnd* edit = GetDlgItem(IDC_AN_PREFIX)) {
      edit->SetFocus();
      edit->SendMessage(EM_SETSEL, 0, -1);
    }
    return false;
  }
  m_rule.prefix = prefix;
  m_rule.postfix = Text(this, IDC_AN_POSTFIX);
  m_rule.startIndex = LeadingNumber(Text(this, IDC_AN_START));
  m_rule.ascending = ::IsDlgButtonChecked(m_hWnd, IDC_AN_ASCENDING) == BST_CHECKED ? 1 : 0;
  m_rule.indexChars = LeadingNumber(Text(this, IDC_AN_DIGITS));
  return true;
}

void C_DlgAutoNaming::UpdatePreview() {
  // After a refused read the last preview stays on screen.
  if (!m_ready || !ReadControls(false)) return;
  m_counter = 0;
  // The three declarations run from left to right, so a, b and c get counter values 0, 1 and 2. As
  // arguments of one call their order would not be fixed.
  std::string a = NextName(), b = NextName(), c = NextName();
  std::string preview = a + " , " + b + " , " + c + " , ...";
  ::SetDlgItemText(m_hWnd, IDC_AN_PREVIEW, preview.c_str());
}

BOOL C_DlgAutoNaming::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_CHANGE && (id == IDC_AN_PREFIX || id == IDC_AN_POSTFIX || id == IDC_AN_START || id == IDC_AN_DIGITS)) {
    UpdatePreview();
    return TRUE;
  }
  // A click on a direction replaces whatever start value was typed. Without the m_ready guard the
  // new start would first be previewed with the old direction, for example 5000, 5001, 5002 on a
  // change to descending.
  if (code == BN_CLICKED && (id == IDC_AN_ASCENDING || id == IDC_AN_DESCENDING)) {
    m_ready = false;  // the start value changes first, then one preview
    ::SetDlgItemText(m_hWnd, IDC_AN_START, id == IDC_AN_ASCENDING ? "0" : "5000");
    ::CheckRadioButton(m_hWnd, IDC_AN_ASCENDING, IDC_AN_DESCENDING, id);
    m_ready = true;
    UpdatePreview();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// m_allItems is taken over only here, while m_rule has been following the edits all along. After
// Cancel m_rule can therefore hold values that were not stored, and a caller has to look at the
// dialog's result before using it.
void C_DlgAutoNaming::OnOK() {
  if (!ReadControls(true)) return;
  m_allItems = ::IsDlgButtonChecked(m_hWnd, IDC_AN_ALL_ITEMS) == BST_CHECKED ? 1 : 0;
  WriteAutoNaming(m_rule);
  EndDialog(IDOK);
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(AutoNamingTemplate())};
// The template is a function-local static built on first use, so this registration and the
// dialog's constructor share one object, whichever comes first.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
