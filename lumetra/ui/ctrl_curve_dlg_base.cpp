// The curve generator dialogs' common ground: position block exchange, range statics and the collected checks.
#include "lumetra/ui/ctrl_curve_dlg_base.h"

#include <cstdarg>
#include <cstdio>

// Gives the curve dialogs their shared start, end and invert exchange, and an OK that closes only
// when the checks pass. Constructing a dialog registers the templates. The unit and the position
// bounds must be set before the dialog opens, since OnInitDialog() prints them. OnOK() reads the
// controls into the members, and CollectErrors() then tests only the members.
C_CtrlCurveDlgBase::C_CtrlCurveDlgBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  LMTRegisterCurveDlgResources();
}

void LMTAppendFormat(std::string& out, const char* format, ...) {
  // One call appends at most 511 characters; longer text is cut off.
  char buffer[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  out += buffer;
}

void LMTCheckFrequency(std::string& errors, uint32_t integer, uint32_t fraction) {
  if (integer > 100) errors += "Frequency integer value out of range (0,100)\n";
  if (fraction > kCurveFractionMax) LMTAppendFormat(errors, "Frequency decimal value out of range (0 ~ %d)\n", kCurveFractionMax);
  // Tests the pair together: 100 with 0 passes, 100 with 50 fails, and so does 0 with 0.
  if ((integer >= 100 && fraction != 0) || (integer == 0 && fraction == 0))
    errors += "Frequency value out of range (0.01 ~ 100.00)\n";
}

void LMTCheckHighLow(std::string& errors, uint32_t high, uint32_t low) {
  if (high > 255) LMTAppendFormat(errors, "High Level Value out of range (%d,%d)\n", 0, 255);
  if (low > 255) LMTAppendFormat(errors, "Low Level Value out of range (%d,%d)\n", 0, 255);
  if (high < low) errors += "Low Level Value can't be great than High Level Value\n";
}

void C_CtrlCurveDlgBase::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CURVE_START, m_nStartPos);
  DDX_Text(pDX, IDC_CURVE_END, m_nEndPos);
  DDX_Check(pDX, IDC_CURVE_INVERT, m_bInvert);
}

BOOL C_CtrlCurveDlgBase::OnInitDialog() {
  CDialog::OnInitDialog();
  std::string range;
  LMTAppendFormat(range, "(%d ~ %d) %s\n", m_nLowestPos, m_nHighestPos, UnitWord());
  SetDlgItemText(IDC_CURVE_START_RANGE, range.c_str());
  SetDlgItemText(IDC_CURVE_END_RANGE, range.c_str());
  return TRUE;
}

void C_CtrlCurveDlgBase::SetSpinRange(int id, int lower, int upper) {
  // A template without this spin button is quietly accepted.
  if (HWND spin = ::GetDlgItem(m_hWnd, id)) ::SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

std::string C_CtrlCurveDlgBase::CollectErrors() {
  std::string errors;
  // The dialog's own failures come first in the message, the position failures after them.
  CheckValues(errors);
  if (m_nStartPos < m_nLowestPos || m_nStartPos > m_nHighestPos)
    LMTAppendFormat(errors, "Start Position out of range (%d,%d) %s\n", m_nLowestPos, m_nHighestPos, UnitWord());
  if (m_nEndPos < m_nLowestPos || m_nEndPos > m_nHighestPos)
    LMTAppendFormat(errors, "End Position out of range (%d,%d) %s\n", m_nLowestPos, m_nHighestPos, UnitWord());
  // Equal positions fail too, so an accepted span is never empty.
  if (m_nStartPos >= m_nEndPos) errors += "End Position must be larger than Start Position\n";
  return errors;
}

void C_CtrlCurveDlgBase::OnOK() {
  // Must run before the checks, which would otherwise test the old values.
  if (!UpdateData(TRUE)) return;
  const std::string errors = CollectErrors();
  if (!errors.empty()) {
    ::MessageBox(m_hWnd, errors.c_str(), LMT_CHECK_RANGE_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  EndDialog(IDOK);
}
