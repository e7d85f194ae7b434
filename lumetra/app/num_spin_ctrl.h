// C_NumSpinCtrl: a spin button that steps a real number in its buddy edit between a minimum and a
// maximum, writing it back in a chosen format; its own position only mirrors where the value stands.
#pragma once

#include <string>

#include "platform/fw/fw.h"

class C_NumSpinCtrl : public CSpinButtonCtrl {
 public:
  C_NumSpinCtrl();

  void SetValueRange(double minimum, double maximum, double step);
  double GetValue();
  void SetValue(double value);
  void SetValueAndPosition(double value);
  void SyncPosition(double value);
  void SetDecimals(int count) { m_nDecimals = count; }
  void SetFormat(const char* text) { m_strFormat = text ? text : ""; }
  std::string FormatValue(double value) const;
  int GetPositionCount() const { return m_nPositionCount; }

  void PreSubclassWindow() override;

  double m_dMinimum = 0.0;
  double m_dMaximum = 100.0;
  double m_dStep = 1.0;
  int m_nPositionCount = 100;
  int m_nDecimals = -1;
  std::string m_strFormat;
  int m_bTrimZeros = 1;
  char m_cDecimalPoint = '.';

 protected:
  void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};
