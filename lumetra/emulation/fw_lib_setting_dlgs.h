// The synthesis-library setting dialogs: target format, audio output and system clock (kHz) of the
// demo-project way, and the codec of the direct way.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/fw/fw.h"

// Each dialog class hands one of these four template ids to CDialog, so FWLibRegisterDialogs has
// to have run before a dialog is opened.
constexpr UINT IDD_FWLIB_SETTING = 303;
constexpr UINT IDD_FWLIB_SETTING_K720 = 305;
constexpr UINT IDD_FWLIB_SETTING_K720C = 309;
constexpr UINT IDD_FWLIB_SETTING_M0 = 312;
constexpr int IDC_FWLIB_CLOCK = 1231;
constexpr int IDC_FWLIB_FORMAT = 1232;
constexpr int IDC_FWLIB_OUTPUT = 1233;
constexpr int IDC_FWLIB_CLOCK_LIST = 1271;
constexpr int IDC_FWLIB_CODEC = 1305;

// Registers the four templates with the program's resources (once).
void FWLibRegisterDialogs();

// What the three demo-project dialogs share: the format and output lists, the clock and its range check.
class C_FWLibSettingDlgBase : public CDialog {
 public:
  int m_nFormat = 0;
  int m_nAudioOutput = 0;
  int m_nClockKHz = 0;
  // The limits are in kHz and match kMinClock and MaxClock, which count Hz: 12000 here is 12000000
  // there. Change both together, or a clock accepted by a dialog may fail IsValidClock, and
  // EffectiveClock then puts the default in its place.
  int m_nMinKHz = 1000;
  int m_nMaxKHz = 12000;

 protected:
  C_FWLibSettingDlgBase(UINT id, CWnd* parent) : CDialog(id, parent) {}
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  virtual void FillLists() = 0;
  virtual void OnFormatChanged(int index) = 0;
  virtual void OnOutputChanged(int index) = 0;
  // Does nothing unless the dialog has a clock list; of the three demo-project dialogs, K720C
  // alone overrides it.
  virtual void OnClockChanged(int) {}
  // The clock the user set, in kHz.
  virtual int ReadClock();
  void Fill(int id, const std::vector<const char*>& names, int selected);

  CComboBox m_formatList;
  CComboBox m_outputList;
};

class C_FWLibSettingDlg : public C_FWLibSettingDlgBase {
 public:
  explicit C_FWLibSettingDlg(CWnd* parent = nullptr) : C_FWLibSettingDlgBase(IDD_FWLIB_SETTING, parent) {}
  std::string m_strChipName = "K722D400";

 protected:
  void FillLists() override;
  void OnFormatChanged(int index) override;
  void OnOutputChanged(int index) override;
  bool IsK728C() const;
};

class C_FWLibSettingDlgK720 : public C_FWLibSettingDlgBase {
 public:
  explicit C_FWLibSettingDlgK720(CWnd* parent = nullptr) : C_FWLibSettingDlgBase(IDD_FWLIB_SETTING_K720, parent) {
    m_nMaxKHz = 10000;
  }

 protected:
  void FillLists() override;
  // Index 1 is format 18. Each other index, including the -1 of an empty selection, gives 17,
  // which IsValidFormat accepts for k720 chips.
  void OnFormatChanged(int index) override { m_nFormat = index == 1 ? 18 : 17; }
  // Outputs count from 1, so index 0 is output 1. An empty selection, -1, gives 0, which
  // IsValidAudioOutput refuses.
  void OnOutputChanged(int index) override { m_nAudioOutput = index + 1; }
};

class C_FWLibSettingDlgK720C : public C_FWLibSettingDlgBase {
 public:
  explicit C_FWLibSettingDlgK720C(CWnd* parent = nullptr) : C_FWLibSettingDlgBase(IDD_FWLIB_SETTING_K720C, parent) {
    m_nMaxKHz = 10000;
  }

 protected:
  void FillLists() override;
  // Both handlers leave m_nFormat and m_nAudioOutput as they were set before; 17 is the one format
  // IsValidFormat takes for K720C.
  void OnFormatChanged(int) override {}
  void OnOutputChanged(int) override {}
  void OnClockChanged(int index) override;
  // Returns the member itself, so the clock picked in m_clockList has to be in m_nClockKHz before
  // this is called.
  int ReadClock() override { return m_nClockKHz; }
  void DoDataExchange(CDataExchange* pDX) override;
  CComboBox m_clockList;
};

class C_FWLibSettingDlgM0 : public CDialog {
 public:
  explicit C_FWLibSettingDlgM0(CWnd* parent = nullptr) : CDialog(IDD_FWLIB_SETTING_M0, parent) {}
  int m_nCodecId = 0;
  std::vector<std::pair<std::string, int>> m_codecs;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  CComboBox m_codecList;
};
