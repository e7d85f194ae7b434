// C_SystemClockDlgK720: the modal "System Clock Setting" dialog of the K720 family: the oscillator
// frequency from fixed choices or free, the suggested Rosc, the divider and the sample-rate table.
#pragma once

#include <string>

#include "platform/fw/fw.h"
#include "project/color_static_st.h"
#include "wizard/controls/grid_list_ctrl.h"
#include "wizard/controls/sv_mfc_button.h"

enum : int {
  IDD_SYSTEM_CLOCK = 3012,
  IDC_CLOCK_CHOICE0 = 3116,  // 3116 to 3122
  IDC_CLOCK_OTHERS = 3133,
  IDC_CLOCK_CAPTION0 = 3150,  // 3150 to 3152
  IDC_CLOCK_GROUP = 3149,
  IDC_CLOCK_FREQ_LABEL = 3139,
  IDC_CLOCK_EDIT = 3130,
  IDC_CLOCK_SPIN = 3131,
  IDC_CLOCK_KHZ = 3140,
  IDC_CLOCK_SLIDER = 3132,
  IDC_CLOCK_MIN = 3135,
  IDC_CLOCK_MAX = 3134,
  IDC_CLOCK_FSYS_LABEL = 3141,
  IDC_CLOCK_DIVIDER = 3129,
  IDC_CLOCK_MASK = 3142,
  IDC_CLOCK_ROSC_LABEL = 3143,
  IDC_CLOCK_ROSC = 3123,
  IDC_CLOCK_TOLERANCE = 3144,
  IDC_CLOCK_SR_LABEL = 3165,
  IDC_CLOCK_RATES = 3115,
  IDC_CLOCK_NOTE = 3136,
  IDC_CLOCK_NOTE2 = 3137,
  IDC_CLOCK_DESCRIPTION = 3166,
  IDC_CLOCK_HELP = 3164,
};

class C_SystemClockDlgK720 : public CDialog {
 public:
  explicit C_SystemClockDlgK720(const char* chipName, CWnd* parent = nullptr);

  int m_nFixedClock = 0;   // set by the caller: an 8192 kHz oscillator runs at OSC/2
  unsigned m_nFosc = 0;    // Hz; set before the run, read after OK
  int m_nChoice = -1;      // checked oscillator button, 0 to 7

  void UpdateClock(unsigned long long hz);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetUpForChip();
  void ApplyFixedClock();
  void OnChoice();
  void ReadChoice();
  void PutChoice();
  void Show(int id, bool show);
  void Enable(int id, bool enable);

  std::string m_chipName;
  CColorStaticST m_note, m_note2, m_group, m_rateLabel;
  C_GridListCtrl m_rates;
  CSvMFCButton m_help;
  int m_lastDescribed = -1;
};
