// Tabbed option page base: Enter/Esc to the parent, apply and chip-change requests, forwarded notices.
#include "project/ide_base_tab_dlg.h"

#include "project/build_option_templates.h"

// Gives option pages their shared window behaviour: the shell drives a page through command
// messages that end in the virtual Apply and OnChipChanged. Notices either travel up to the parent
// or go to OnPageNotify, and Enter and Escape are passed to the parent.
BEGIN_MESSAGE_MAP(C_IDEBaseTabDlg, CDialog)
  ON_MESSAGE(kPageCommandMessage, OnPageCommand)
  ON_MESSAGE(kPageNoticeMessage, OnPageNotice)
END_MESSAGE_MAP()

C_IDEBaseTabDlg::C_IDEBaseTabDlg(const ui::DialogTemplate* tmpl, HWND parent) : CDialog(tmpl), m_hParent(parent) {}

C_IDEBaseTabDlg::~C_IDEBaseTabDlg() {
  // The window may already be gone with its parent, so the handle is tested before it is
  // destroyed.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL C_IDEBaseTabDlg::CreatePage() {
  return CreateIndirect(GetTemplate(), m_hParent ? CWnd::FromHandle(m_hParent) : nullptr);
}

int C_IDEBaseTabDlg::OnChipChanged(const char* chipName) {
  (void)chipName;
  return 1;
}

int C_IDEBaseTabDlg::OnPageNotify(int code) {
  (void)code;
  return 1;
}

void C_IDEBaseTabDlg::OnOK() {
  if (m_hParent) ::SendMessage(m_hParent, WM_COMMAND, IDOK, 0);
}

void C_IDEBaseTabDlg::OnCancel() {
  if (m_hParent) ::SendMessage(m_hParent, WM_COMMAND, IDCANCEL, 0);
}

// For command 1, lParam carries a string pointer, which must stay valid until the handler returns.
LRESULT C_IDEBaseTabDlg::OnPageCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0) return Apply();
  if (wParam == 1) return OnChipChanged(reinterpret_cast<const char*>(lParam));
  return 0;
}

// Notices 1, 2, 3 and 7 are posted, so the parent handles them after this returns; 8 stays with
// the page.
LRESULT C_IDEBaseTabDlg::OnPageNotice(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case 1:
    case 2:
    case 3:
    case 7:
      ::PostMessage(::GetParent(m_hWnd), kPageNoticeMessage, wParam, lParam);
      return 0;
    case 8:
      return OnPageNotify(8);
    default:
      return 0;
  }
}
