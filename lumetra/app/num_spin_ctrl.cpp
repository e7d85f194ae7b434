// The real-valued spin button: range and position count, the buddy's text, formatting and stepping.
#include "lumetra/app/num_spin_ctrl.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Steps a real number kept as text in the buddy edit: OnDeltaPos reads it with GetValue, adds the
// step, clamps or wraps it, and writes it back with SetValue. The control's integer position is
// derived from the value and never the source of it.
BEGIN_MESSAGE_MAP(C_NumSpinCtrl, CSpinButtonCtrl)
  ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
END_MESSAGE_MAP()

C_NumSpinCtrl::C_NumSpinCtrl() {
  // Read once, so the locale must be set before the control is constructed; snprintf follows the
  // same locale.
  const lconv* lc = std::localeconv();
  if (lc && lc->decimal_point && *lc->decimal_point) m_cDecimalPoint = *lc->decimal_point;
}

void C_NumSpinCtrl::PreSubclassWindow() {
  CSpinButtonCtrl::PreSubclassWindow();
  // A range set before the window existed was only stored, so it is applied again here.
  SetValueRange(m_dMinimum, m_dMaximum, m_dStep);
}

void C_NumSpinCtrl::SetValueRange(double minimum, double maximum, double step) {
  m_dMinimum = minimum;
  m_dMaximum = maximum;
  m_dStep = step;
  if (step == 0) return;
  const double count = std::trunc(std::fabs((maximum - minimum) / step));
  // From 0 to 100 by 0.001 would be 100000 positions and is capped at 32767; the value still moves
  // by the full step.
  m_nPositionCount = static_cast<int>(std::min(count, 32767.0));
  if (m_hWnd) {
    SetRange32(0, m_nPositionCount);
    SyncPosition(GetValue());
  }
}

double C_NumSpinCtrl::GetValue() {
  CWnd* buddy = m_hWnd ? GetBuddy() : nullptr;
  if (!buddy || !buddy->m_hWnd) return 0.0;
  CString text;
  buddy->GetWindowText(text);
  return std::strtod(text.str().c_str(), nullptr);
}

void C_NumSpinCtrl::SetValue(double value) {
  CWnd* buddy = m_hWnd ? GetBuddy() : nullptr;
  if (!buddy || !buddy->m_hWnd) return;
  std::string text;
  if (!m_strFormat.empty()) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, m_strFormat.c_str(), value);
    text = buffer;
  } else {
    text = FormatValue(value);
  }
  buddy->SetWindowText(text.c_str());
}

void C_NumSpinCtrl::SetValueAndPosition(double value) {
  SetValue(value);
  SyncPosition(value);
}

void C_NumSpinCtrl::SyncPosition(double value) {
  // Equal limits would divide by zero below. With 4000 to 44100 and 401 positions, 8000 lands on
  // 40.
  if (m_dMinimum == m_dMaximum || !m_hWnd) return;
  int position;
  if (value < m_dMinimum)
    position = 0;
  else if (value > m_dMaximum)
    position = m_nPositionCount;
  else
    position = static_cast<int>(std::floor((value - m_dMinimum) / (m_dMaximum - m_dMinimum) * m_nPositionCount + 0.5));
  SetPos32(position);
}

std::string C_NumSpinCtrl::FormatValue(double value) const {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  if (m_nDecimals == -1) return buffer;
  // %g picks the notation: 1234567 prints as 1.23457e+06, so the decimals then apply to the
  // exponent form.
  const bool exponent = std::string(buffer).find('e') != std::string::npos;
  char format[32];
  std::snprintf(format, sizeof format, exponent ? "%%.%de" : "%%.%df", std::max(m_nDecimals, 0));
  std::snprintf(buffer, sizeof buffer, format, value);
  std::string text = buffer;
  if (!m_bTrimZeros) return text;
  auto trim = [this](std::string part) {
    // Without a decimal point the zeros count: "100" stays, while "2.50" becomes "2.5" and "3.00"
    // becomes "3".
    if (part.find(m_cDecimalPoint) == std::string::npos) return part;
    while (!part.empty() && part.back() == '0') part.pop_back();
    while (!part.empty() && part.back() == m_cDecimalPoint) part.pop_back();
    return part;
  };
  if (exponent) {
    // Only the part before the exponent is trimmed, or "e+10" would be at risk.
    const size_t e = text.find('e');
    return e == std::string::npos ? trim(text) : trim(text.substr(0, e)) + text.substr(e);
  }
  return trim(text);
}

void C_NumSpinCtrl::OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
  double value = GetValue() + n->iDelta * m_dStep;
  const bool wrap = (GetStyle() & UDS_WRAP) != 0;
  // Keeps a rounding error from counting as overshoot; near 44100 the allowance is about 0.000044.
  auto tolerance = [](double a, double b) { return std::max(std::fabs(std::max(a, b)) * 1e-9, 1e-9); };
  if (n->iDelta < 0) {
    if (m_dMinimum - value > tolerance(value, m_dMinimum)) value = wrap ? m_dMaximum : m_dMinimum;
  } else if (value - m_dMaximum > tolerance(value, m_dMaximum)) {
    value = wrap ? m_dMinimum : m_dMaximum;
  }
  SetValue(value);
  if (pResult) *pResult = 0;
}
