// The curve-points export dialog: unit list, file name and an interval kept above each unit's floor.
#include "lumetra/ui/curve_to_points_dlg.h"

#include <cstdlib>

#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "platform/fs/fs.h"

BEGIN_MESSAGE_MAP(C_CurveToPointsDlg, CDialog)
  ON_BN_CLICKED(IDC_POINTS_BROWSE, OnBrowse)
END_MESSAGE_MAP()

C_CurveToPointsDlg::C_CurveToPointsDlg(CWnd* parent) : CDialog(IDD_CURVE_TO_POINTS, parent) {
  LMTRegisterCurveDlgResources();
  m_strFileName = DefaultFileName();
}

// The system offered "C:\points.csv"; here the same name lies in the user's home folder.
std::string C_CurveToPointsDlg::DefaultFileName() {
  const char* home = std::getenv("HOME");
  return pfs::JoinPath(home && *home ? home : ".", "points.csv");
}

void C_CurveToPointsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_POINTS_UNIT, m_unitList);
  DDX_Text(pDX, IDC_POINTS_FILE, m_strFileName);
  DDX_Text(pDX, IDC_POINTS_INTERVAL, m_dInterval);
}

BOOL C_CurveToPointsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const char* names[] = {"Sample", "MSec", "Sec"};
  for (int i = 0; i < 3; ++i) m_unitList.SetItemData(m_unitList.AddString(names[i]), static_cast<DWORD_PTR>(i));
  m_unitList.SetCurSel(2);
  return TRUE;
}

void C_CurveToPointsDlg::OnBrowse() {
  CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "Curve points file(*.csv, *.txt)|*.csv;*.txt||", AfxGetMainWnd());
  if (dlg.DoModal() != IDOK) return;
  SetDlgItemText(IDC_POINTS_FILE, dlg.GetPathName().str().c_str());
  UpdateData(TRUE);
}

void C_CurveToPointsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const int sel = m_unitList.GetCurSel();
  if (sel >= 0) m_nUnit = static_cast<int32_t>(m_unitList.GetItemData(sel));
  if (m_strFileName.empty()) m_strFileName = DefaultFileName();
  const double floor = m_nUnit == 0 ? 80.0 : m_nUnit == 1 ? 10.0 : 0.01;
  if (!(m_dInterval >= floor)) m_dInterval = floor;
  UpdateData(FALSE);
  EndDialog(IDOK);
}
