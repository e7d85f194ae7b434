// C_InputMsgDialog: title, prompt and the one edit box.
#include "idewrap/input_msg_dialog.h"

#include "platform/ui/controls.h"
#include "platform/ui/dialog_resource.h"

// Builds the template of a small dialog with a prompt, an edit box, OK and Cancel, and carries
// text in and out of it. The constructor stores title and prompt, OnInitDialog puts them on the
// window once it exists, and OnOK copies the edit text to m_text while the control is still there.
// After Cancel on a fresh object GetText is empty.
const ui::DialogTemplate& InputMsgTemplate() {
  static const ui::DialogTemplate t{
      IDD_INPUT_MSG, "Input Dialog", "MS Shell Dlg", 8, 0, 0, 223, 54,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
      {
          {IDC_INPUT_PROMPT, WC_STATIC, "", 7, 7, 150, 18},
          {IDC_INPUT_EDIT, WC_EDIT, "", 7, 30, 150, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
          {IDOK, WC_BUTTON, "OK", 166, 7, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
          {IDCANCEL, WC_BUTTON, "Cancel", 166, 26, 50, 14, WS_TABSTOP},
      }};
  return t;
}

C_InputMsgDialog::C_InputMsgDialog(const CString& title, const CString& prompt, CWnd* parent)
    : CDialog(&InputMsgTemplate(), parent), m_title(title), m_prompt(prompt) {}

BOOL C_InputMsgDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // An empty title keeps the caption from the template.
  if (!m_title.IsEmpty()) SetWindowText(m_title);
  SetDlgItemText(IDC_INPUT_PROMPT, m_prompt);
  if (CWnd* edit = GetDlgItem(IDC_INPUT_EDIT)) edit->SetFocus();
  // FALSE tells the dialog manager that the focus has been set already.
  return FALSE;
}

void C_InputMsgDialog::OnOK() {
  GetDlgItemText(IDC_INPUT_EDIT, m_text);
  CDialog::OnOK();
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(InputMsgTemplate())};
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
