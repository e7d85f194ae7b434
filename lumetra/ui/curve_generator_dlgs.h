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

// The flashing and the sine curves: a frequency and a high and a low level, with the flashing
// curve's duty between them.
class C_PeriodicCtrlCurveDlg : public C_CtrlCurveDlgBase {
 public:
  uint32_t m_nFreqInteger = 0;
  uint32_t m_nFreqFraction = 0;  // hundredths
  uint32_t m_nHighLevel = 0;
  uint32_t m_nLowLevel = 0;

 protected:
  C_PeriodicCtrlCurveDlg(UINT templateId, int freqIntegerSpin, CWnd* parent)
      : C_CtrlCurveDlgBase(templateId, parent), m_freqIntegerSpin(freqIntegerSpin) {}
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void CheckValues(std::string& errors) override;
  // What a dialog has between the frequency and the levels.
  virtual void ExchangeMiddle(CDataExchange*) {}
  virtual void InitMiddle() {}
  virtual void CheckMiddle(std::string&) {}

 private:
  int m_freqIntegerSpin;
};

class C_FlashingCtrlCurveDlg : public C_PeriodicCtrlCurveDlg {
 public:
  explicit C_FlashingCtrlCurveDlg(CWnd* parent = nullptr)
      : C_PeriodicCtrlCurveDlg(IDD_FLASHING_CURVE, IDC_FLASH_FREQ_INTEGER_SPIN, parent) {}
  uint32_t m_nDuty = 0;

 protected:
  void ExchangeMiddle(CDataExchange* pDX) override;
  void InitMiddle() override;
  void CheckMiddle(std::string& errors) override;
};

class C_SineCtrlCurveDlg : public C_PeriodicCtrlCurveDlg {
 public:
  explicit C_SineCtrlCurveDlg(CWnd* parent = nullptr)
      : C_PeriodicCtrlCurveDlg(IDD_SINE_CURVE, IDC_SINE_FREQ_INTEGER_SPIN, parent) {}
};
