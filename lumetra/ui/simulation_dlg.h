// C_SimulationDlg (template 304, "Simulation Dialog"): plays the chip's version of the sound with its
// own wave player while 32 LED windows follow the pins' levels and a colour flyer mixes three pins.
#pragma once

#include "lumetra/ui/simulation_wnd.h"
#include "lumetra/ui/wav_player.h"
#include "platform/fw/fw.h"

class CLumetraView;
class I_FWLibConfig;

constexpr UINT IDD_SIMULATION = 304;
constexpr int IDC_SIM_PLAY = 1064;
constexpr int IDC_SIM_PAUSE = 1065;
constexpr int IDC_SIM_STOP = 1066;
constexpr int IDC_SIM_LED_FIRST = 1234;  // .. 1265, pins 1..32
constexpr int IDC_SIM_FLYER = 1266;
constexpr int IDC_SIM_LOOP = 1270;
constexpr int IDC_SIM_PROPERTY = 1273;
constexpr int IDC_SIM_PROGRESS = 1274;
constexpr int IDC_SIM_RED = 1276;
constexpr int IDC_SIM_GREEN = 1277;
constexpr int IDC_SIM_BLUE = 1278;
constexpr int IDC_SIM_CHANGE_ALL = 1279;
constexpr UINT LMT_SIMULATION_TIMER = 4352;
constexpr int kSimulationLeds = 33;

class C_SimulationDlg : public CDialog {
 public:
  C_SimulationDlg(I_FWLibConfig* config, CWnd* parent = nullptr);

  void SetPinEnabled(int pin, int flag);
  int IsPinEnabled(int pin);
  void SetLedColor(int pin, int mode);
  int GetLedColor(int pin);
  void SetPinLevel(int pin, int level);
  int GetPinLevel(int pin);
  // With change-all checked, every enabled pin's LED takes the mode.
  void SetAllLedColors(int mode);
  void SelectFlyerPins();
  void UpdateFlyer();
  int IsCommandEnabled(int id);
  void UpdateControls();
  // The library configuration's PCM data; 1 with a new source in *out.
  int ConvertSource(I_PCMData** out);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnOK() override;
  void OnCancel() override;

  void OnPlay();
  void OnPause();
  void OnStop();
  void OnPropertySetting();

  int m_bLoop = 0;
  int m_bChangeAll = 0;
  HWND m_hProgress = nullptr;
  CComboBox m_lists[3];
  C_SimulationWnd m_wndLed[kSimulationLeds];
  C_WavPlayer m_player;
  CBitmapButton m_btnPlay, m_btnPause, m_btnStop;
  I_FWLibConfig* m_pLibConfig;
  CLumetraView* m_pView = nullptr;
  int m_bBusy = 0;
  int m_bNeedsConvert = 1;
  int m_nRedPin = 0, m_nGreenPin = 0, m_nBluePin = 0;

 private:
  void ReadChecks();
  void OnPinLevel(WPARAM pin, LPARAM level, bool start);
  void OnPlayEnd();
  void OnListChanged(int id);
  void ShowProgress(const char* text);
  void HideProgress();
  bool RefuseWhileBusy();
  int& FlyerPin(int list);
  UINT_PTR m_nTimer = 0;
};

// Registers template 304 (once).
void LMTRegisterSimulationDlg();
