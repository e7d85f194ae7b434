// The find-and-replace dialog of resource names.
#include "reseditor/dlg_find_replace.h"

#include "platform/ui/dialog_resource.h"

namespace {

// Keeps the search texts and options of a modeless dialog and tells its owner window which button
// was pressed; the searching itself happens in the owner. Reopen makes the window when there is
// none and fills it from the profile while it is hidden. A button click copies the controls into
// the members and then posts a request, so the owner finds current values when the message
// arrives. Close writes the members to the profile and hides the window, while Esc only hides it.
constexpr char kSection[] = "FindReplace";

// A function-local static is built at its first call, so the constructor, Create and the registrar
// at the end share one template whichever runs first.
const ui::DialogTemplate& FindReplaceTemplate() {
  static const ui::DialogTemplate t{
      IDD_FIND_REPLACE, "Find & Replace Resource Name", "MS Shell Dlg", 8, 0, 0, 210, 85,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
      {
          {0, WC_STATIC, "Find What:", 5, 9, 67, 8},
          {IDC_FR_FIND, WC_EDIT, "", 73, 7, 75, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {0, WC_STATIC, "Replace With:", 5, 26, 67, 8},
          {IDC_FR_REPLACE, WC_EDIT, "", 73, 24, 75, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
          {0, WC_BUTTON, "Options", 5, 42, 143, 36, BS_GROUPBOX},
          {IDC_FR_MATCH_CASE, WC_BUTTON, "Match Case", 12, 53, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
          {IDC_FR_WHOLE_WORD, WC_BUTTON, "Match Whole Word Only", 12, 65, 132, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
          {IDC_FR_FIND_NEXT, WC_BUTTON, "Find Next", 152, 7, 54, 14, WS_TABSTOP},
          {IDC_FR_REPLACE_ONE, WC_BUTTON, "Replace", 152, 24, 54, 14, WS_TABSTOP},
          {IDC_FR_REPLACE_ALL, WC_BUTTON, "Replace All", 152, 41, 54, 14, WS_TABSTOP},
          {IDOK, WC_BUTTON, "Close", 152, 64, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      }};
  return t;
}

}  // namespace

C_DlgFindReplace::C_DlgFindReplace() : CDialog(&FindReplaceTemplate(), nullptr) {}

BOOL C_DlgFindReplace::Create(CWnd* parent) { return CreateIndirect(&FindReplaceTemplate(), parent); }

BOOL C_DlgFindReplace::OnInitDialog() {
  CDialog::OnInitDialog();
  m_findEdit.SubclassDlgItem(IDC_FR_FIND, this);
  m_replaceEdit.SubclassDlgItem(IDC_FR_REPLACE, this);
  m_findEdit.m_labelMode = 0;
  m_replaceEdit.m_labelMode = 0;
  LoadProfile();
  return TRUE;
}

void C_DlgFindReplace::LoadProfile() {
  if (CWinApp* app = AfxGetApp()) {
    m_matchCase = app->GetProfileInt(kSection, "Case", 0);
    m_wholeWord = app->GetProfileInt(kSection, "Word", 0);
    m_find = app->GetProfileString(kSection, "Find", "");
    m_replace = app->GetProfileString(kSection, "Replace", "");
  }
  ::SetDlgItemText(m_hWnd, IDC_FR_FIND, m_find);
  ::SetDlgItemText(m_hWnd, IDC_FR_REPLACE, m_replace);
  ::CheckDlgButton(m_hWnd, IDC_FR_MATCH_CASE, m_matchCase ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_FR_WHOLE_WORD, m_wholeWord ? BST_CHECKED : BST_UNCHECKED);
}

void C_DlgFindReplace::Reopen(CWnd* parent) {
  if (!m_hWnd && !Create(parent)) return;
  // A hidden dialog is refilled from the profile, which drops texts left behind by Esc; a visible
  // one keeps what the user is typing.
  if (!IsWindowVisible()) LoadProfile();
  ShowWindow(SW_SHOW);
  SetFocus();
}

void C_DlgFindReplace::ReadControls() {
  // Each text is cut to 511 characters plus the NUL.
  char text[512] = {};
  ::GetDlgItemText(m_hWnd, IDC_FR_FIND, text, sizeof text);
  m_find = text;
  ::GetDlgItemText(m_hWnd, IDC_FR_REPLACE, text, sizeof text);
  m_replace = text;
  m_matchCase = ::IsDlgButtonChecked(m_hWnd, IDC_FR_MATCH_CASE) == BST_CHECKED ? 1 : 0;
  m_wholeWord = ::IsDlgButtonChecked(m_hWnd, IDC_FR_WHOLE_WORD) == BST_CHECKED ? 1 : 0;
}

BOOL C_DlgFindReplace::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  // The range test needs the three button ids to be consecutive; Replace gives 1040 - 1039 = 1 in
  // wParam.
  if (HIWORD(wParam) == BN_CLICKED && id >= IDC_FR_FIND_NEXT && id <= IDC_FR_REPLACE_ALL) {
    ReadControls();
    // Create does not set m_owner from its parent, so it has to be set separately; while it is
    // null a click only updates the members.
    if (m_owner) ::PostMessage(m_owner, WM_FIND_REPLACE_REQUEST, static_cast<WPARAM>(id - IDC_FR_FIND_NEXT), 0);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void C_DlgFindReplace::OnOK() {
  ReadControls();
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt(kSection, "Case", m_matchCase);
    app->WriteProfileInt(kSection, "Word", m_wholeWord);
    app->WriteProfileString(kSection, "Find", m_find);
    app->WriteProfileString(kSection, "Replace", m_replace);
  }
  // The window is hidden and not ended, so Reopen can show the same one again.
  ShowWindow(SW_HIDE);
}

// Esc closes without keeping the texts for the next time.
void C_DlgFindReplace::OnCancel() { ShowWindow(SW_HIDE); }

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(FindReplaceTemplate())};
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
