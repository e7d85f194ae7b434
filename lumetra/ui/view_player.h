// The view's player box: play, pause and stop of the sound or the selection (optionally with its
// silence regions muted), the progress line and slider, the decoder module that makes the play
// source, and the live keys that lay curves and events while the sound plays.
#pragma once

#include <cstdint>

#include "lumetra/ui/wav_player.h"
#include "platform/fw/fw.h"

class CLumetraView;
class C_LMTUnitCtrlCurve;
class C_WavData;
namespace lmtui {
struct ViewInside;
}

class C_LMTViewPlayer {
 public:
  explicit C_LMTViewPlayer(CLumetraView& view) : m_view(view) {}
  // The player stops before the source it plays and the module that made it go.
  ~C_LMTViewPlayer();
  C_LMTViewPlayer(const C_LMTViewPlayer&) = delete;
  C_LMTViewPlayer& operator=(const C_LMTViewPlayer&) = delete;

  // After the program's resources are registered.
  void LoadButtonImages();
  C_WavPlayer& Player() { return m_player; }
  CSliderCtrl& Slider() { return m_playSlider; }
  // The preview curve of the live keys, drawn by the curve edit window; null when none.
  C_LMTUnitCtrlCurve* LiveCurve() { return m_pLiveCurve; }

  int IsPlaying(bool warn);
  int IsPlayerButtonEnabled(int id);
  void UpdatePlayerButtons();
  void StopPlaying();
  void OnPlay();
  void OnPause();
  void OnStop();
  LRESULT OnPlayProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnPlayFinished(WPARAM wParam, LPARAM lParam);
  void OnPlaySlider(UINT code);
  void CreatePlaySource(I_PCMData** out);
  void StartPlaying(int withSilence);
  int MapLiveKey(UINT key);
  void UpdateLiveCurve(bool commit);
  void AddLiveEvent();
  void ResetLiveKey();
  // Space plays or pauses; the live keys while the sound plays. True when the key was taken.
  bool PreTranslateKey(const MSG* pMsg);

 private:
  // The view lays out and exchanges the box's controls with its other controls.
  friend class CLumetraView;
  friend struct lmtui::ViewInside;

  CLumetraView& m_view;
  CBitmapButton m_btnStop, m_btnPause, m_btnPlay;
  CSliderCtrl m_playSlider;
  int m_bWithSilence = 0;
  C_WavPlayer m_player;
  // The copy of the sound being played (owned).
  C_WavData* m_pPlayData = nullptr;
  HMODULE m_hDecoderModule = nullptr;
  // The preview curve of the live keys (owned).
  C_LMTUnitCtrlCurve* m_pLiveCurve = nullptr;
  int64_t m_nLiveStart = 0;
  int64_t m_nLiveEnd = 0;
  int m_nLiveKey = 0;
  int m_bLiveEventDone = 0;
};
