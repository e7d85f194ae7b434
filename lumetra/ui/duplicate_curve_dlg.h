// C_DuplicateCurveDlg: how often and with which gap the selected curves are repeated.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fw/fw.h"

constexpr unsigned IDD_DUPLICATE_CURVE = 293;
constexpr int IDC_DUPLICATE_TIMES = 1196;
constexpr int IDC_DUPLICATE_INTERVAL = 1199;

class C_DuplicateCurveDlg : public CDialog {
 public:
  explicit C_DuplicateCurveDlg(CWnd* parent = nullptr);
  int32_t m_nRepeatTimes = 0;
  int32_t m_nInterval = 0;  // in the unit
  int32_t m_nMaxRepeat = 0;
  int32_t m_nCurveLength = 0;
  int32_t m_nFreeLength = 0;
  int32_t m_nSampleRate = 8000;
  int32_t m_nUnit = 0;  // 1 milliseconds, otherwise samples

  std::string CollectErrors() const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
};
