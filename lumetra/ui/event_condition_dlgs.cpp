// The events-by-condition and silence region dialogs: their lists, range statics and collected checks.
#include "lumetra/ui/event_condition_dlgs.h"

#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "lumetra/ui/event_setting_dlgs.h"
#include "lumetra/ui/lumetra_view.h"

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

// ---- edit events by condition ----------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(C_EditUserEventsConditionDlg, CDialog)
  ON_COMMAND_RANGE(IDC_FIND_MAIN, IDC_FIND_SUB, OnFindIndex)
  ON_BN_CLICKED(IDC_FIND_ALL, OnFindAll)
  ON_COMMAND_RANGE(IDC_REPLACE_MAIN, IDC_REPLACE_SUB, OnReplaceBox)
  ON_BN_CLICKED(IDC_CONDITION_SELECT, OnSelectEvents)
  ON_BN_CLICKED(IDC_CONDITION_DELETE, OnDeleteEvents)
  ON_BN_CLICKED(IDC_CONDITION_REPLACE, OnReplaceEvents)
END_MESSAGE_MAP()

C_EditUserEventsConditionDlg::C_EditUserEventsConditionDlg(CLumetraView* view)
    : CDialog(IDD_EDIT_EVENTS_BY_CONDITION, static_cast<CWnd*>(view)), m_pView(view) {
  LMTRegisterCurveDlgResources();
}

void C_EditUserEventsConditionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_REPEAT_ALL, m_nWhere);
  DDX_Check(pDX, IDC_FIND_MAIN, m_bFindMain);
  DDX_Check(pDX, IDC_FIND_SUB, m_bFindSub);
  DDX_Check(pDX, IDC_FIND_ALL, m_bFindAll);
  DDX_Check(pDX, IDC_REPLACE_MAIN, m_bReplaceMain);
  DDX_Check(pDX, IDC_REPLACE_SUB, m_bReplaceSub);
  DDX_Text(pDX, IDC_FIND_MAIN_VALUE, m_nFindMain);
  DDX_Text(pDX, IDC_FIND_SUB_VALUE, m_nFindSub);
  DDX_Text(pDX, IDC_REPLACE_MAIN_VALUE, m_nReplaceMain);
  DDX_Text(pDX, IDC_REPLACE_SUB_VALUE, m_nReplaceSub);
}

BOOL C_EditUserEventsConditionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* mark = GetDlgItem(IDC_REPEAT_MARK)) mark->EnableWindow(m_nWhere == 1 ? TRUE : FALSE);
  return TRUE;
}

// Exactly "all" or at least one index is always chosen to find.
void C_EditUserEventsConditionDlg::OnFindIndex(UINT id) {
  if (Checked(IDC_FIND_MAIN) || Checked(IDC_FIND_SUB)) CheckDlgButton(IDC_FIND_ALL, BST_UNCHECKED);
  if (!Checked(IDC_FIND_MAIN) && !Checked(IDC_FIND_SUB) && !Checked(IDC_FIND_ALL))
    CheckDlgButton(static_cast<int>(id), BST_CHECKED);
}

void C_EditUserEventsConditionDlg::OnFindAll() {
  if (Checked(IDC_FIND_ALL)) {
    CheckDlgButton(IDC_FIND_MAIN, BST_UNCHECKED);
    CheckDlgButton(IDC_FIND_SUB, BST_UNCHECKED);
  }
  if (!Checked(IDC_FIND_MAIN) && !Checked(IDC_FIND_SUB) && !Checked(IDC_FIND_ALL)) CheckDlgButton(IDC_FIND_ALL, BST_CHECKED);
}

void C_EditUserEventsConditionDlg::OnReplaceBox(UINT id) {
  if (!Checked(IDC_REPLACE_MAIN) && !Checked(IDC_REPLACE_SUB)) CheckDlgButton(static_cast<int>(id), BST_CHECKED);
}

std::string C_EditUserEventsConditionDlg::CollectErrors(bool replace) const {
  std::string errors;
  if (!m_bFindAll && m_bFindMain && (m_nFindMain < 0 || m_nFindMain > 127))
    errors += "Main Index Value in [Find What] is out of range (0,127)\n";
  if (!m_bFindAll && m_bFindSub && (m_nFindSub < 0 || m_nFindSub > 63))
    errors += "Sub Index Value in [Find What] is out of range (0,63)\n";
  if (replace && m_bReplaceMain && (m_nReplaceMain < 0 || m_nReplaceMain > 127))
    errors += "Main Index Value in [Replace With] is out of range (0,127)\n";
  if (replace && m_bReplaceSub && (m_nReplaceSub < 0 || m_nReplaceSub > 63))
    errors += "Sub Index Value in [Replace With] is out of range (0,63)\n";
  return errors;
}

bool C_EditUserEventsConditionDlg::Ready(bool replace) {
  if (!UpdateData(TRUE) || !m_pView) return false;
  const std::string errors = CollectErrors(replace);
  if (errors.empty()) return true;
  ::MessageBox(m_hWnd, errors.c_str(), LMT_CHECK_RANGE_CAPTION, MB_OK | MB_ICONERROR);
  return false;
}

void C_EditUserEventsConditionDlg::OnSelectEvents() {
  if (!Ready(false)) return;
  m_pView->SelectEventsWhere(m_nWhere, !m_bFindAll && m_bFindMain, !m_bFindAll && m_bFindSub, m_nFindMain, m_nFindSub);
}

void C_EditUserEventsConditionDlg::OnDeleteEvents() {
  if (!Ready(false)) return;
  m_pView->DeleteEventsWhere(m_nWhere, !m_bFindAll && m_bFindMain, !m_bFindAll && m_bFindSub, m_nFindMain, m_nFindSub);
}

void C_EditUserEventsConditionDlg::OnReplaceEvents() {
  if (!Ready(true)) return;
  m_pView->ModifyEventsWhere(m_nWhere, !m_bFindAll && m_bFindMain, !m_bFindAll && m_bFindSub, m_nFindMain, m_nFindSub,
                             m_bReplaceMain, m_bReplaceSub, m_nReplaceMain, m_nReplaceSub);
}
