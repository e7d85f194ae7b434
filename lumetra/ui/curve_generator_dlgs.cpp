// The level, ramp, flashing and sine generator dialogs: their values, spin ranges and checks.
#include "lumetra/ui/curve_generator_dlgs.h"

// ---- level -------------------------------------------------------------------------------------------
void C_LevelCtrlCurveDlg::DoDataExchange(CDataExchange* pDX) {
  C_CtrlCurveDlgBase::DoDataExchange(pDX);
  // DDX_Text works in both directions: the direction in pDX decides whether the field fills the
  // control or the control's text is read into the field.
  DDX_Text(pDX, IDC_LEVEL_VALUE, m_nLevel);
}

BOOL C_LevelCtrlCurveDlg::OnInitDialog() {
  C_CtrlCurveDlgBase::OnInitDialog();
  SetSpinRange(IDC_LEVEL_SPIN, 0, 255);
  return TRUE;
}

void C_LevelCtrlCurveDlg::CheckValues(std::string& errors) {
  // The field is unsigned, so only the upper bound needs a test: 255 passes, 256 adds a line.
  if (m_nLevel > 255) LMTAppendFormat(errors, "Level Control Value out of range (%d,%d)\n", 0, 255);
}

// ---- ramp --------------------------------------------------------------------------------------------
void C_RampCtrlCurveDlg::DoDataExchange(CDataExchange* pDX) {
  C_CtrlCurveDlgBase::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_RAMP_INITIAL, m_nInitialLevel);
  DDX_Text(pDX, IDC_RAMP_FINAL, m_nFinalLevel);
}

BOOL C_RampCtrlCurveDlg::OnInitDialog() {
  C_CtrlCurveDlgBase::OnInitDialog();
  SetSpinRange(IDC_RAMP_INITIAL_SPIN, 0, 255);
  SetSpinRange(IDC_RAMP_FINAL_SPIN, 0, 255);
  // Only a falling ramp replaces the template's caption, so the caller has to set m_bRampUp before
  // the dialog opens.
  if (!m_bRampUp) SetWindowText("Ramp Down Control Curve Dialog");
  return TRUE;
}

void C_RampCtrlCurveDlg::CheckValues(std::string& errors) {
  if (m_nInitialLevel > 255) LMTAppendFormat(errors, "Initial Control Value out of range (%d,%d)\n", 0, 255);
  if (m_nFinalLevel > 255) LMTAppendFormat(errors, "Final Control Value out of range (%d,%d)\n", 0, 255);
  // Equal levels fail in either direction. The tests are independent and append, so a rising ramp
  // from 300 to 20 reports both the range and the order.
  if (m_bRampUp && m_nInitialLevel >= m_nFinalLevel)
    errors += "Final Control Value must be larger than Initial Control Value\n";
  if (!m_bRampUp && m_nFinalLevel >= m_nInitialLevel)
    errors += "Final Control Value must be less than Initial Control Value\n";
}

// ---- flashing and sine -------------------------------------------------------------------------------
void C_PeriodicCtrlCurveDlg::DoDataExchange(CDataExchange* pDX) {
  C_CtrlCurveDlgBase::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FREQ_INTEGER, m_nFreqInteger);
  // Counted in hundredths: 2 and 5 mean 2.05, not 2.5.
  DDX_Text(pDX, IDC_FREQ_FRACTION, m_nFreqFraction);
  // A virtual step that lets a derived dialog exchange its own fields here; the sine dialog keeps
  // the empty default.
  ExchangeMiddle(pDX);
  DDX_Text(pDX, IDC_HIGH_LEVEL, m_nHighLevel);
  DDX_Text(pDX, IDC_LOW_LEVEL, m_nLowLevel);
}

BOOL C_PeriodicCtrlCurveDlg::OnInitDialog() {
  C_CtrlCurveDlgBase::OnInitDialog();
  // The two templates use different ids for this spin, so the constructor supplies it; the other
  // ids are shared.
  SetSpinRange(m_freqIntegerSpin, 0, 100);
  SetSpinRange(IDC_FREQ_FRACTION_SPIN, 0, kCurveFractionMax);
  InitMiddle();
  SetSpinRange(IDC_HIGH_LEVEL_SPIN, 0, 255);
  SetSpinRange(IDC_LOW_LEVEL_SPIN, 0, 255);
  return TRUE;
}

void C_PeriodicCtrlCurveDlg::CheckValues(std::string& errors) {
  LMTCheckFrequency(errors, m_nFreqInteger, m_nFreqFraction);
  // Runs between the other two checks, so a duty message follows any frequency message and
  // precedes those on the levels.
  CheckMiddle(errors);
  LMTCheckHighLow(errors, m_nHighLevel, m_nLowLevel);
}

void C_FlashingCtrlCurveDlg::ExchangeMiddle(CDataExchange* pDX) { DDX_Text(pDX, IDC_FLASH_DUTY, m_nDuty); }

void C_FlashingCtrlCurveDlg::InitMiddle() { SetSpinRange(IDC_FLASH_DUTY_SPIN, 0, 100); }

void C_FlashingCtrlCurveDlg::CheckMiddle(std::string& errors) {
  // Both ends are allowed: 0 and 100 pass, 101 is refused.
  if (m_nDuty > 100) errors += "Duty Cycle value out of range (0 ~ 100)\n";
}
