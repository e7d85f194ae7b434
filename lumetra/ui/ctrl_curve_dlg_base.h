// C_CtrlCurveDlgBase: what every curve generator dialog shares: the position block (start, end, unit,
// bounds, invert), the range statics, and OK that collects every failed check into one message box.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fw/fw.h"

// Control ids of the position block and the curve dialogs' values.
constexpr int IDC_CURVE_START = 1214;
constexpr int IDC_CURVE_END = 1215;
constexpr int IDC_CURVE_INVERT = 1225;
constexpr int IDC_CURVE_START_RANGE = 1297;
constexpr int IDC_CURVE_END_RANGE = 1298;
constexpr int IDC_LEVEL_VALUE = 1090;
constexpr int IDC_LEVEL_SPIN = 1091;
constexpr int IDC_RAMP_INITIAL = 1092;
constexpr int IDC_RAMP_FINAL = 1093;
constexpr int IDC_RAMP_INITIAL_SPIN = 1094;
constexpr int IDC_RAMP_FINAL_SPIN = 1095;
constexpr int IDC_FREQ_INTEGER = 1096;
constexpr int IDC_FLASH_FREQ_INTEGER_SPIN = 1097;
constexpr int IDC_SINE_FREQ_INTEGER_SPIN = 1203;
constexpr int IDC_FREQ_FRACTION = 1194;
constexpr int IDC_FREQ_FRACTION_SPIN = 1195;
constexpr int IDC_FLASH_DUTY = 1098;
constexpr int IDC_FLASH_DUTY_SPIN = 1100;
constexpr int IDC_HIGH_LEVEL = 1102;
constexpr int IDC_HIGH_LEVEL_SPIN = 1105;
constexpr int IDC_LOW_LEVEL = 1107;
constexpr int IDC_LOW_LEVEL_SPIN = 1109;

constexpr unsigned IDD_LEVEL_CURVE = 270;
constexpr unsigned IDD_RAMP_CURVE = 271;
constexpr unsigned IDD_FLASHING_CURVE = 272;
constexpr unsigned IDD_SINE_CURVE = 294;

#define LMT_CHECK_RANGE_CAPTION "Check Value Range"

// Decimal places of the dialogs' frequency fraction (hundredths) and its largest value.
constexpr int kCurveFractionDigits = 2;
constexpr unsigned kCurveFractionMax = 99;

class C_CtrlCurveDlgBase : public CDialog {
 public:
  C_CtrlCurveDlgBase(UINT templateId, CWnd* parent);

  // Position block: positions in the unit (1 milliseconds, otherwise samples), bounds inclusive.
  int32_t m_nStartPos = 0;
  int32_t m_nEndPos = 0;
  int32_t m_nUnit = 0;
  int32_t m_nLowestPos = 0;
  int32_t m_nHighestPos = 0;
  int m_bInvert = 0;

  const char* UnitWord() const { return m_nUnit == 1 ? "msec" : "Sample"; }
  // The checks OK runs, joined: empty when the entries are accepted.
  std::string CollectErrors();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // The dialog's own value checks, each failure appending its line.
  virtual void CheckValues(std::string& errors) { (void)errors; }
  void SetSpinRange(int id, int lower, int upper);
};

// printf-style text appended to a string.
void LMTAppendFormat(std::string& out, const char* format, ...);
// The frequency checks of the flashing and sine dialogs (integer part, fraction in hundredths).
void LMTCheckFrequency(std::string& errors, uint32_t integer, uint32_t fraction);
void LMTCheckHighLow(std::string& errors, uint32_t high, uint32_t low);
void LMTRegisterCurveDlgResources();
