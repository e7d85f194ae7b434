// The four plain curve generator dialogs: level, ramp, flashing and sine. Their callers fill the
// public fields, run them modally and read the fields back after OK.
#pragma once

#include <cstdint>

#include "lumetra/ui/ctrl_curve_dlg_base.h"

class C_LevelCtrlCurveDlg : public C_CtrlCurveDlgBase {
 public:
  explicit C_LevelCtrlCurveDlg(CWnd* parent = nullptr) : C_CtrlCurveDlgBase(IDD_LEVEL_CURVE, parent) {}
  uint32_t m_nLevel = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void CheckValues(std::string& errors) override;
};

class C_RampCtrlCurveDlg : public C_CtrlCurveDlgBase {
 public:
  explicit C_RampCtrlCurveDlg(CWnd* parent = nullptr) : C_CtrlCurveDlgBase(IDD_RAMP_CURVE, parent) {}
  uint32_t m_nInitialLevel = 0;
  uint32_t m_nFinalLevel = 0;
  // 1 rising, 0 falling.
  int m_bRampUp = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void CheckValues(std::string& errors) override;
};

class C_FlashingCtrlCurveDlg : public C_CtrlCurveDlgBase {
 public:
  explicit C_FlashingCtrlCurveDlg(CWnd* parent = nullptr) : C_CtrlCurveDlgBase(IDD_FLASHING_CURVE, parent) {}
  uint32_t m_nFreqInteger = 0;
  uint32_t m_nFreqFraction = 0;  // hundredths
  uint32_t m_nDuty = 0;
  uint32_t m_nHighLevel = 0;
  uint32_t m_nLowLevel = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void CheckValues(std::string& errors) override;
};

class C_SineCtrlCurveDlg : public C_CtrlCurveDlgBase {
 public:
  explicit C_SineCtrlCurveDlg(CWnd* parent = nullptr) : C_CtrlCurveDlgBase(IDD_SINE_CURVE, parent) {}
  uint32_t m_nFreqInteger = 0;
  uint32_t m_nFreqFraction = 0;  // hundredths
  uint32_t m_nHighLevel = 0;
  uint32_t m_nLowLevel = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void CheckValues(std::string& errors) override;
};
