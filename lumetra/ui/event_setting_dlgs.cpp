// The user event, repeat events, silence condition and pin enable dialogs: fields, checks and defaults.
#include "lumetra/ui/event_setting_dlgs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "lumetra/ui/ctrl_curve_dlg_base.h"

namespace {

// Runs four modal dialogs that share one path: OnInitDialog shows the caller's values, OnOK reads
// the controls back, and the dialog ends with IDOK after its checks pass or the user accepts a
// fallback. The two event dialogs and the silence dialog move fields through DoDataExchange and
// let CollectErrors build one text with a line per failed check; an empty text means valid. The
// pin dialog works on 32 check boxes and a bit mask instead. For new events with free indices, the
// user event dialog also keeps its index pair in the application profile.
const char* UnitWord(int unit) { return unit == 1 ? "msec" : "Sample"; }

void ShowErrors(CWnd* dlg, const std::string& errors) {
  ::MessageBox(dlg->m_hWnd, errors.c_str(), LMT_CHECK_RANGE_CAPTION, MB_OK | MB_ICONERROR);
}

// Both indices are tested, so one call can add two lines. With segmentAllowed a main index of 207
// passes as well: the user event dialog accepts 207, while the repeat dialog passes false and
// reports it.
void IndexChecks(std::string& errors, int main, int sub, bool segmentAllowed) {
  if ((main < 0 || main > 127) && !(segmentAllowed && main == kSegmentEventIndex))
    errors += "Index Value out of range (0,127)\n";
  if (sub < 0 || sub > 63) errors += "Sub Index Value out of range (0,63)\n";
}

}  // namespace

// ---- user event ------------------------------------------------------------------------------------------
C_UserEventDlg::C_UserEventDlg(CWnd* parent) : CDialog(IDD_USER_EVENT, parent) { LMTRegisterCurveDlgResources(); }

void C_UserEventDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_EVENT_MAIN_INDEX, m_nMainIndex);
  DDX_Text(pDX, IDC_EVENT_SUB_INDEX, m_nSubIndex);
  DDX_Text(pDX, IDC_EVENT_POSITION, m_nPosition);
}

BOOL C_UserEventDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::string range;
  LMTAppendFormat(range, "(%d ~ %d) %s\n", m_nLowestPos, m_nHighestPos, UnitWord(m_nUnit));
  SetDlgItemText(IDC_EVENT_POSITION_RANGE, range.c_str());
  for (int id : {IDC_EVENT_MAIN_INDEX, IDC_EVENT_SUB_INDEX})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_bIndexFixed ? FALSE : TRUE);
  for (int id : {IDC_EVENT_MAIN_RANGE, IDC_EVENT_SUB_RANGE})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(m_bIndexFixed ? SW_HIDE : SW_SHOW);
  // An event being edited, or one with fixed indices, must show its own values, so the stored pair
  // is loaded only when neither flag is set.
  if (KeepsDefaults())
    if (CWinApp* app = AfxGetApp()) {
      // The defaults are kept as decimal text.
      const CString main = app->GetProfileString(LMT_DEFAULT_EVENT_SECTION, LMT_DEFAULT_MAIN_INDEX_KEY, "0");
      const CString sub = app->GetProfileString(LMT_DEFAULT_EVENT_SECTION, LMT_DEFAULT_SUB_INDEX_KEY, "0");
      // This replaces the text the base OnInitDialog wrote from the fields. Only the control
      // changes here; m_nMainIndex follows at the next UpdateData(TRUE). A missing key reads as
      // "0", and TRUE shows the number as signed.
      SetDlgItemInt(IDC_EVENT_MAIN_INDEX, static_cast<UINT>(std::atoi(main.str().c_str())), TRUE);
      SetDlgItemInt(IDC_EVENT_SUB_INDEX, static_cast<UINT>(std::atoi(sub.str().c_str())), TRUE);
    }
  return TRUE;
}

std::string C_UserEventDlg::CollectErrors() const {
  std::string errors;
  // Both ends belong to the range: with limits 0 and 100, position 100 passes and 101 adds a line.
  if (m_nPosition < static_cast<uint32_t>(m_nLowestPos) || m_nPosition > static_cast<uint32_t>(m_nHighestPos))
    LMTAppendFormat(errors, "Position out of range (%d,%d) %s\n", m_nLowestPos, m_nHighestPos, UnitWord(m_nUnit));
  IndexChecks(errors, m_nMainIndex, m_nSubIndex, true);
  return errors;
}

void C_UserEventDlg::StoreDefaults() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d", m_nMainIndex);
  app->WriteProfileString(LMT_DEFAULT_EVENT_SECTION, LMT_DEFAULT_MAIN_INDEX_KEY, text);
  std::snprintf(text, sizeof text, "%d", m_nSubIndex);
  app->WriteProfileString(LMT_DEFAULT_EVENT_SECTION, LMT_DEFAULT_SUB_INDEX_KEY, text);
}

void C_UserEventDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const std::string errors = CollectErrors();
  if (!errors.empty()) {
    ShowErrors(this, errors);
    return;
  }
  // Reached after the checks, so OK stores a pair that has passed IndexChecks.
  if (KeepsDefaults()) StoreDefaults();
  EndDialog(IDOK);
}

void C_UserEventDlg::OnCancel() {
  // Cancelling also remembers the typed pair; if the text cannot be read as numbers, UpdateData
  // fails and the stored defaults stay as they were.
  if (KeepsDefaults() && UpdateData(TRUE)) StoreDefaults();
  EndDialog(IDCANCEL);
}

// ---- repeat events ---------------------------------------------------------------------------------------
C_RepeatUserEventsDlg::C_RepeatUserEventsDlg(CWnd* parent) : CDialog(IDD_REPEAT_EVENTS, parent) {
  LMTRegisterCurveDlgResources();
}

void C_RepeatUserEventsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // The radio group starts at IDC_REPEAT_ALL, so 0 is that button and 1 the next one,
  // IDC_REPEAT_MARK.
  DDX_Radio(pDX, IDC_REPEAT_ALL, m_nWhere);
  DDX_Text(pDX, IDC_REPEAT_INTERVAL, m_nInterval);
  DDX_Text(pDX, IDC_EVENT_MAIN_INDEX, m_nMainIndex);
  DDX_Text(pDX, IDC_EVENT_SUB_INDEX, m_nSubIndex);
}

BOOL C_RepeatUserEventsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* mark = GetDlgItem(IDC_REPEAT_MARK)) mark->EnableWindow(m_nWhere == 1 ? TRUE : FALSE);
  for (int id : {IDC_EVENT_MAIN_INDEX, IDC_EVENT_SUB_INDEX})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_bIndexFixed ? FALSE : TRUE);
  return TRUE;
}

std::string C_RepeatUserEventsDlg::CollectErrors() const {
  std::string errors;
  // Fixed indices come from the caller and their edits are disabled, so they are not checked; a
  // fixed 207 would fail here.
  if (!m_bIndexFixed) IndexChecks(errors, m_nMainIndex, m_nSubIndex, false);
  // An interval of 0 or less would repeat at one place for ever, whatever floor the caller gives.
  const int64_t low = std::max<int64_t>(static_cast<int64_t>(m_nIntervalFloor) + 1, 1);
  // The subtraction runs in 64 bits so that distant region ends cannot overflow. A mark region
  // 1000 to 5000 with floor 0 allows intervals 1 to 4000.
  const int64_t high = m_nWhere == 1 ? static_cast<int64_t>(m_nRegionEnd) - m_nRegionStart : m_nWholeLength;
  if (m_nInterval < low || m_nInterval > high)
    LMTAppendFormat(errors, "Interval out of range (%d,%d)\n", static_cast<int>(low), static_cast<int>(high));
  return errors;
}

std::string C_RepeatUserEventsDlg::RepeatCountError() const {
  std::string errors;
  // Counts the event at the region start plus one per whole interval: a length of 990 at interval
  // 10 gives 100 and passes, 1000 gives 101 and fails. The test for a positive interval keeps the
  // division from zero.
  if (m_nInterval > 0 && (static_cast<int64_t>(m_nRegionEnd) - m_nRegionStart) / m_nInterval + 1 > 100)
    LMTAppendFormat(errors, "Repeat User Events out of range (1,%d), please Update Interval value\n", 100);
  return errors;
}

void C_RepeatUserEventsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  std::string errors = CollectErrors();
  if (errors.empty()) errors = RepeatCountError();
  if (!errors.empty()) {
    ShowErrors(this, errors);
    return;
  }
  EndDialog(IDOK);
}

// ---- silence condition -----------------------------------------------------------------------------------
C_SilenceConditionDlg::C_SilenceConditionDlg(CWnd* parent) : CDialog(IDD_SILENCE_CONDITION, parent) {
  LMTRegisterCurveDlgResources();
}

void C_SilenceConditionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SILENCE_PCM_RANGE, m_nPcmRange);
  DDX_Text(pDX, IDC_SILENCE_LIMIT, m_nLimitLength);
}

BOOL C_SilenceConditionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The spin range limits the arrows; typed numbers are held to the same limits by CollectErrors.
  if (HWND s = ::GetDlgItem(m_hWnd, IDC_SILENCE_PCM_SPIN)) ::SendMessage(s, UDM_SETRANGE32, 0, 32767);
  if (HWND s = ::GetDlgItem(m_hWnd, IDC_SILENCE_LIMIT_SPIN)) ::SendMessage(s, UDM_SETRANGE32, 1, 100);
  return TRUE;
}

std::string C_SilenceConditionDlg::CollectErrors() const {
  std::string errors;
  if (m_nPcmRange < 0 || m_nPcmRange > 32767) errors += "Silence PCM Range out of range (0 ~ 32767)\n";
  if (m_nLimitLength < 1 || m_nLimitLength > 100) errors += "Silence Limit Length out of range (1 ~ 100)\n";
  return errors;
}

void C_SilenceConditionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const std::string errors = CollectErrors();
  if (!errors.empty()) {
    ShowErrors(this, errors);
    return;
  }
  EndDialog(IDOK);
}

// ---- pin enable ------------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(C_OptionalDlg, CDialog)
  ON_BN_CLICKED(IDC_PIN_ENABLE_ALL, OnEnableAll)
  ON_BN_CLICKED(IDC_PIN_DISABLE_ALL, OnDisableAll)
END_MESSAGE_MAP()

C_OptionalDlg::C_OptionalDlg(CWnd* parent) : CDialog(IDD_PIN_ENABLE, parent) { LMTRegisterCurveDlgResources(); }

BOOL C_OptionalDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Bit i belongs to the box with id 1150 + i, so the 32 ids must stay consecutive; they end at
  // 1181, just before the Enable All button.
  for (int i = 0; i < 32; ++i) CheckDlgButton(IDC_PIN_ENABLE_FIRST + i, (m_nPinMask >> i) & 1u ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void C_OptionalDlg::CheckAll(bool on) {
  for (int i = 0; i < 32; ++i) CheckDlgButton(IDC_PIN_ENABLE_FIRST + i, on ? BST_CHECKED : BST_UNCHECKED);
  m_nPinMask = on ? 0xFFFFFFFFu : 0u;
}

void C_OptionalDlg::OnEnableAll() { CheckAll(true); }
void C_OptionalDlg::OnDisableAll() { CheckAll(false); }

void C_OptionalDlg::OnOK() {
  // Rebuilt from the boxes because clicking a single box changes no field. Boxes 0 and 3 give 1 +
  // 8 = 9.
  uint32_t mask = 0;
  for (int i = 0; i < 32; ++i)
    if (IsDlgButtonChecked(IDC_PIN_ENABLE_FIRST + i) == BST_CHECKED) mask |= 1u << i;
  if (mask == 0) {
    // With no box ticked, OK here goes on with bit 0 alone and Cancel returns to the dialog, so an
    // accepted mask has at least one bit set.
    if (::MessageBox(m_hWnd, "Please enable at least 1 Pin.", "Pin Enable Setting Error", MB_OKCANCEL) != IDOK) return;
    mask = 1;
  }
  m_nPinMask = mask;
  EndDialog(IDOK);
}
