// The events-by-condition and silence region dialogs: their lists, range statics and collected checks.
#include "lumetra/ui/event_condition_dlgs.h"

#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "lumetra/ui/event_setting_dlgs.h"

namespace {
const char* UnitWord(int unit) { return unit == 1 ? "msec" : "Sample"; }
}  // namespace

C_UserEventsConditionDlg::C_UserEventsConditionDlg(CWnd* parent) : CDialog(IDD_EVENTS_BY_CONDITION, parent) {
  LMTRegisterCurveDlgResources();
}

void C_UserEventsConditionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_REPEAT_ALL, m_nWhere);
  DDX_Text(pDX, IDC_EVENT_MAIN_INDEX, m_nMainIndex);
  DDX_Text(pDX, IDC_EVENT_SUB_INDEX, m_nSubIndex);
  DDX_Control(pDX, IDC_CONDITION_LIST, m_conditionList);
  DDX_CBIndex(pDX, IDC_CONDITION_LIST, m_nCondition);
}

BOOL C_UserEventsConditionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const char* text : {"All crest position", "All trough position", "All crest and trough position"})
    m_conditionList.AddString(text);
  m_conditionList.SetCurSel(0);
  if (CWnd* mark = GetDlgItem(IDC_REPEAT_MARK)) mark->EnableWindow(m_nWhere == 1 ? TRUE : FALSE);
  return TRUE;
}

std::string C_UserEventsConditionDlg::CollectErrors() const {
  std::string errors;
  if (m_nMainIndex < 0 || m_nMainIndex > 127) errors += "Index Value out of range (0,127)\n";
  if (m_nSubIndex < 0 || m_nSubIndex > 63) errors += "Sub Index Value out of range (0,63)\n";
  return errors;
}

void C_UserEventsConditionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const std::string errors = CollectErrors();
  if (!errors.empty()) {
    ::MessageBox(m_hWnd, errors.c_str(), LMT_CHECK_RANGE_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  EndDialog(IDOK);
}

C_UserSilenceRegionDlg::C_UserSilenceRegionDlg(CWnd* parent) : CDialog(IDD_SILENCE_REGION, parent) {
  LMTRegisterCurveDlgResources();
}

void C_UserSilenceRegionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CURVE_START, m_nStartPos);
  DDX_Text(pDX, IDC_CURVE_END, m_nEndPos);
}

BOOL C_UserSilenceRegionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::string range;
  LMTAppendFormat(range, "(%d ~ %d) %s\n", m_nLowestPos, m_nHighestPos, UnitWord(m_nUnit));
  SetDlgItemText(IDC_CURVE_START_RANGE, range.c_str());
  SetDlgItemText(IDC_CURVE_END_RANGE, range.c_str());
  return TRUE;
}

std::string C_UserSilenceRegionDlg::CollectErrors() const {
  std::string errors;
  if (m_nStartPos < m_nLowestPos || m_nStartPos > m_nHighestPos)
    LMTAppendFormat(errors, "Start Position out of range (%d,%d) %s\n", m_nLowestPos, m_nHighestPos, UnitWord(m_nUnit));
  if (m_nEndPos < m_nLowestPos || m_nEndPos > m_nHighestPos)
    LMTAppendFormat(errors, "End Position out of range (%d,%d) %s\n", m_nLowestPos, m_nHighestPos, UnitWord(m_nUnit));
  if (m_nStartPos >= m_nEndPos) errors += "End Position must be larger than Start Position\n";
  return errors;
}

void C_UserSilenceRegionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const std::string errors = CollectErrors();
  if (!errors.empty()) {
    ::MessageBox(m_hWnd, errors.c_str(), LMT_CHECK_RANGE_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  EndDialog(IDOK);
}
