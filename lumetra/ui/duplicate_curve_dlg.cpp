// The duplicate dialog: repeat times limited by the room after the curves, and the gap that still fits.
#include "lumetra/ui/duplicate_curve_dlg.h"

#include <algorithm>

#include "lumetra/model/lmt_util.h"
#include "lumetra/ui/ctrl_curve_dlg_base.h"

C_DuplicateCurveDlg::C_DuplicateCurveDlg(CWnd* parent) : CDialog(IDD_DUPLICATE_CURVE, parent) {
  LMTRegisterCurveDlgResources();
}

void C_DuplicateCurveDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DUPLICATE_TIMES, m_nRepeatTimes);
  DDX_Text(pDX, IDC_DUPLICATE_INTERVAL, m_nInterval);
}

std::string C_DuplicateCurveDlg::CollectErrors() const {
  std::string errors;
  const int limit = std::min(m_nMaxRepeat, 99);
  if (m_nRepeatTimes <= 0 || m_nRepeatTimes > limit) {
    LMTAppendFormat(errors, "Repeat Times out of range (1,%d)\n", limit);
    return errors;
  }
  int64_t largest = (static_cast<int64_t>(m_nFreeLength) - static_cast<int64_t>(m_nRepeatTimes) * m_nCurveLength) /
                    m_nRepeatTimes;
  largest = std::max<int64_t>(largest, 0);
  if (m_nUnit == 1) largest = SamplesToMsec(largest, m_nSampleRate, true);
  if (m_nInterval < 0 || m_nInterval > largest)
    LMTAppendFormat(errors, "Interval out of range (0,%d)\n", static_cast<int>(largest));
  return errors;
}

void C_DuplicateCurveDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const std::string errors = CollectErrors();
  if (!errors.empty()) {
    ::MessageBox(m_hWnd, errors.c_str(), LMT_CHECK_RANGE_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  EndDialog(IDOK);
}
