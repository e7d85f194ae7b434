// C_IDEBaseTabDlg: the page protocol of the options dialog.
#include "options/ideoptions/ide_base_tab_dlg.h"

#include "options/ideoptions/ide_option_resources.h"
#include "platform/gdi/gdi.h"

namespace ide_options {

// Turns messages from the options dialog into virtual calls on a page, and sends the page's own
// notices and its OK and Cancel up to the parent window. Derived pages must supply ApplyPage; the
// other hooks agree by default.
BEGIN_MESSAGE_MAP(C_IDEBaseTabDlg, CDialog)
  ON_WM_PAINT()
  ON_MESSAGE(kPageMessage, OnPageMessage)
  ON_MESSAGE(kPageNoticeMessage, OnPageNotice)
END_MESSAGE_MAP()

C_IDEBaseTabDlg::C_IDEBaseTabDlg(const ui::DialogTemplate* pTemplate, CWnd* pParent) : CDialog(pTemplate, pParent) {}

int C_IDEBaseTabDlg::QueryPartChange(const char*) { return 1; }

int C_IDEBaseTabDlg::OnPageNotify(int) { return 1; }

LRESULT C_IDEBaseTabDlg::OnPageMessage(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0) return ApplyPage();
  // Here lParam carries the part number as a string pointer.
  if (wParam == 1) return QueryPartChange(reinterpret_cast<const char*>(lParam));
  return 0;
}

LRESULT C_IDEBaseTabDlg::OnPageNotice(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    // These codes travel upwards and are posted, so the parent handles them after this call has
    // returned.
    case 1:
    case 2:
    case 3:
    case 7:
      ::PostMessage(::GetParent(m_hWnd), kPageNoticeMessage, wParam, lParam);
      return 0;
    // Code 8 travels the other way, from the owner down to the page.
    case 8: return OnPageNotify(8);
    default: return 0;
  }
}

void C_IDEBaseTabDlg::OnPaint() {
  // A page shows the face colour behind its controls, over the tab control's display area.
  CPaintDC dc(this);
  RECT c;
  GetClientRect(&c);
  dc.FillSolidRect(&c, GetSysColor(COLOR_BTNFACE));
}

// The base handler is not called, so Enter on a page acts on the whole dialog instead of closing
// the page.
void C_IDEBaseTabDlg::OnOK() { ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, IDOK, 0); }

void C_IDEBaseTabDlg::OnCancel() { ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, IDCANCEL, 0); }

}  // namespace ide_options
