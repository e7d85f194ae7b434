// C_EmulationDlg (template 306, "Emulation"): play, pause and stop of the emulation player, the chip's
// sound formats, and the player's progress texts in a bar.
#pragma once

#include <string>

#include "lumetra/emulation/emulation_player.h"
#include "platform/fw/fw.h"

constexpr UINT IDD_EMULATION = 306;
constexpr int IDC_EMU_PLAY = 1064;
constexpr int IDC_EMU_PAUSE = 1065;
constexpr int IDC_EMU_STOP = 1066;
constexpr int IDC_EMU_PROGRESS = 1275;
constexpr int IDC_EMU_FORMAT_LIST = 1306;
constexpr int IDC_EMU_FORMAT_GROUP = 1308;
constexpr UINT LMT_EMULATION_TIMER = 4353;

class C_EmulationDlg : public CDialog, public I_EmulationPlayerView {
 public:
  C_EmulationDlg(I_EmulationPlayer* player, CWnd* parent = nullptr);

  // ---- I_EmulationPlayerView (also from the player's worker: done on the window's thread)
  void ShowProgress(const char* text, COLORREF barColor, COLORREF textColor) override;
  void HideProgress() override;
  void UpdateControls() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnOK() override;
  void OnCancel() override;

  void OnPlay();
  void OnPause();
  void OnStop();
  bool IsProgressShown() const { return m_bProgressShown; }
  const std::string& GetProgressText() const { return m_strProgress; }

  HWND m_hProgress = nullptr;
  CBitmapButton m_btnPlay, m_btnPause, m_btnStop;
  I_EmulationPlayer* m_pPlayer;
  CComboBox m_formatList;

 private:
  template <class F>
  void OnWindowThread(F fn);
  void DoShowProgress(const char* text, COLORREF barColor, COLORREF textColor);
  void DoHideProgress();
  bool HasCodecs();
  // The player works: the dialog may not end.
  bool RefuseWhileBusy();
  UINT_PTR m_nTimer = 0;
  bool m_bProgressShown = false;
  std::string m_strProgress;
};

// Registers template 306 (once).
void LMTRegisterEmulationDlg();
