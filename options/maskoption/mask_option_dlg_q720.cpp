// C_MaskOptionDlgQ720: template 1003, the grid laid out over the client area, the help button and OK.
#include "options/maskoption/mask_option_dlg_q720.h"

#include "platform/ui/dialog_resource.h"

// Shows the mask options in a property grid, using a dialog template built in code. The chip name,
// forced-floating mask and option bits have to be set before the window exists, because
// OnInitDialog builds the grid from them. Later edits arrive in OnPropertyChanged, which lets the
// grid adjust dependent rows, and OK turns the rows back into option bits before the dialog
// closes.
const ui::DialogTemplate& MaskOptionTemplate() {
  static const ui::DialogTemplate t{
      IDD_MASK_OPTION, "Mask Options", "MS Shell Dlg", 10, 0, 0, 203, 248,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
      {
          {IDC_MASK_OPTION_GRID, WC_PROPERTYGRID, "", 116, 7, 80, 220, WS_TABSTOP | WS_BORDER},
          {IDC_MASK_OPTION_CLOCK_LABEL, WC_STATIC, "System Clock:", 2, 0, 49, 8, 0, 0, true},
          {IDCANCEL, WC_BUTTON, "Cancel", 146, 229, 50, 12, WS_TABSTOP},
          {IDOK, WC_BUTTON, "OK", 91, 229, 50, 12, WS_TABSTOP | BS_DEFPUSHBUTTON},
          {IDC_MASK_OPTION_HELP, WC_BUTTON, "?", 7, 227, 12, 14, WS_TABSTOP | BS_FLAT},
      }};
  return t;
}

BEGIN_MESSAGE_MAP(C_MaskOptionDlgQ720, CDialog)
  ON_BN_CLICKED(IDC_MASK_OPTION_HELP, OnHelp)
  ON_REGISTERED_MESSAGE(AFX_WM_PROPERTY_CHANGED, OnPropertyChanged)
END_MESSAGE_MAP()

C_MaskOptionDlgQ720::C_MaskOptionDlgQ720(CWnd* pParent, const char* chipName)
    : CDialog(&MaskOptionTemplate(), pParent), m_chipName(chipName ? chipName : "") {}

BOOL C_MaskOptionDlgQ720::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  // Any other id is refused, since the template comes from memory and not from a lookup by number.
  if (nIDTemplate != IDD_MASK_OPTION) return FALSE;
  return CreateIndirect(&MaskOptionTemplate(), pParentWnd);
}

void C_MaskOptionDlgQ720::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MASK_OPTION_HELP, m_helpButton);
  DDX_Control(pDX, IDC_MASK_OPTION_GRID, m_grid);
}

BOOL C_MaskOptionDlgQ720::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_grid and m_helpButton to their windows;
  // the calls below need that.
  CDialog::OnInitDialog();
  // The template's initialisation data of the grid.
  m_grid.EnableHeaderCtrl(TRUE);
  m_grid.EnableDescriptionArea(TRUE);
  m_grid.SetDescriptionRows(5);
  m_grid.SetAlphabeticMode(FALSE);
  m_grid.MarkModifiedProperties(FALSE);
  m_grid.SetVSDotNetLook(TRUE);
  // Bit n stands for port n, so a mask of 0x05 marks ports 0 and 2. The marks must be in place
  // before BuildGrid, which applies them.
  for (int n = 0; n < 8; ++n)
    if (m_forcedFloatingMask & (1u << n)) m_grid.MarkForcedFloating(n);
  m_grid.BuildGrid(m_chipName.c_str());
  if (!m_cancelAllowed)
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
  m_helpButton.SetImage(IDB_MASK_OPTION_HELP, IDB_MASK_OPTION_HELP_HOT);
  m_helpButton.SetTooltip("Help");
  m_helpButton.EnableToolTips(TRUE);
  m_helpButton.SetWindowText("");
  LayoutControls();
  return TRUE;
}

void C_MaskOptionDlgQ720::LayoutControls() {
  // A size message can arrive before the grid is attached, when there is no window to move yet.
  if (!m_grid.m_hWnd) return;
  RECT rc;
  GetClientRect(&rc);
  if (CWnd* ok = GetDlgItem(IDOK)) {
    // Leaves room for the button row: a client area of 300 by 400 gives a grid from (7, 7) to
    // (293, 354). Without an OK button the grid fills the client area.
    InflateRect(&rc, -7, -7);
    rc.bottom -= 39;
    ok->ShowWindow(SW_SHOW);
  }
  m_grid.MoveWindow(&rc);
  // The column limit depends on the window's width, so the fit is repeated after each move.
  m_grid.FitNameColumn();
}

void C_MaskOptionDlgQ720::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  LayoutControls();
}

void C_MaskOptionDlgQ720::OnOK() {
  // The rows are read while the grid window still exists; the resulting word stays in m_grid for
  // GetOptionBits after the dialog has ended.
  m_grid.ReadOptionBits();
  CDialog::OnOK();
}

void C_MaskOptionDlgQ720::OnHelp() {
  HWND parent = ::GetParent(m_hWnd);
  // For this popup window GetParent gives the owner. Without one, the help button does nothing.
  if (parent) ::SendMessage(parent, kMaskOptionHelpMessage, kMaskOptionHelpCode, 0);
}

LRESULT C_MaskOptionDlgQ720::OnPropertyChanged(WPARAM, LPARAM lParam) {
  m_grid.ApplyDependencies(reinterpret_cast<CMFCPropertyGridProperty*>(lParam));
  return 0;
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(MaskOptionTemplate())};
// The template is obtained through its function, so it is constructed on first use and does not
// depend on the order of static initialisation.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
