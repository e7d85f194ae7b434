// The emulation player's interfaces and their shared base: a player prepares the target once (on a
// worker thread while the window thread pumps), then plays, pauses and stops it through the emulator
// manager; its view (the emulation dialog) shows progress and the buttons' states.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

class C_EmuLoader;
class C_ItemProperty;
class I_EmulatorMgr;
class I_PinSettingAccessor;

// The colours the players show their progress in (COLORREF).
constexpr COLORREF LMT_PROGRESS_BAR_COLOR = 0x800000;
constexpr COLORREF LMT_PROGRESS_TEXT_COLOR = 0xFFFFFF;
// The format id of a pin property setting without a format.
constexpr int LMT_NO_FORMAT_ID = 33;

class I_EmulationPlayerView {
 public:
  // Also called from the player's worker thread.
  virtual void ShowProgress(const char* text, COLORREF barColor, COLORREF textColor) = 0;
  virtual void HideProgress() = 0;
  virtual void UpdateControls() = 0;

 protected:
  virtual ~I_EmulationPlayerView() = default;
};

// One codec of the chip: its name and id.
struct S_EmulationCodec {
  const char* name;
  int32_t id;
};

class I_EmulationPlayer {
 public:
  virtual void Destroy() = 0;
  virtual void SetView(I_EmulationPlayerView* view) = 0;
  virtual void StopPlaying() = 0;
  // After a download: finish the session and stop; a stop and a cleared download forget the image.
  virtual void EndEmulation() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual int NeedsPrepare() = 0;
  virtual int IsBusy() = 0;
  virtual int IsPlaying() = 0;
  virtual int IsPaused() = 0;
  virtual int IsDownloaded() = 0;
  // The chip's codecs in the configuration's order; null with count 0 when there are none.
  virtual const S_EmulationCodec* GetCodecList(int* count) = 0;
  virtual int GetCodecID() = 0;
  // 0 without a pin property setting; another id is stored and makes the next Play prepare again.
  virtual int SetCodecID(int id) = 0;
  // Null when there is no error.
  virtual const char* GetErrorText() = 0;
  virtual I_PinSettingAccessor* GetPinSettings() = 0;

 protected:
  virtual ~I_EmulationPlayer() = default;
};

class C_EmulationPlayerBase : public I_EmulationPlayer {
 public:
  explicit C_EmulationPlayerBase(C_EmuLoader* loader);
  ~C_EmulationPlayerBase() override;
  C_EmulationPlayerBase(const C_EmulationPlayerBase&) = delete;
  C_EmulationPlayerBase& operator=(const C_EmulationPlayerBase&) = delete;

  void Destroy() override { delete this; }
  void SetView(I_EmulationPlayerView* view) override { m_pView = view; }
  void StopPlaying() override { Stop(); }
  void EndEmulation() override;
  void Pause() override;
  void Stop() override;
  int NeedsPrepare() override { return m_bNeedsPrepare; }
  int IsBusy() override { return m_bBusy; }
  int IsPlaying() override { return m_bPlaying; }
  int IsPaused() override { return m_bPaused; }
  int IsDownloaded() override { return m_bDownloaded.load(); }
  const S_EmulationCodec* GetCodecList(int* count) override;
  int GetCodecID() override;
  int SetCodecID(int id) override;
  const char* GetErrorText() override;
  I_PinSettingAccessor* GetPinSettings() override;

 protected:
  I_EmulatorMgr* Manager();
  // The worker's part of the preparation; its result is the thread's exit code (1: done).
  virtual DWORD RunWorker() = 0;
  // Steps b to d of a preparation: busy while the worker runs and the window thread pumps; 0 on failure.
  int Prepare();
  // Plays the downloaded image (resuming when paused), or asks for a new preparation.
  void StartTarget(bool announceFirst);
  void SetErrorText(const char* text);
  void Progress(const char* text);

  std::vector<std::string> m_codecNames;
  std::vector<S_EmulationCodec> m_codecs;
  bool m_bCodecsRead = false;
  C_ItemProperty* m_pProperties = nullptr;
  C_EmuLoader* m_pLoader;
  I_EmulationPlayerView* m_pView = nullptr;
  int m_bNeedsPrepare = 1;
  int m_bBusy = 0;
  int m_bPlaying = 0;
  int m_bPaused = 0;
  // Set by the worker.
  std::atomic<int> m_bDownloaded{0};
  std::mutex m_errorLock;
  std::string m_strError;
  std::string m_strErrorShown;
};

#define LMT_CHIP_PROPERTY_FILE "ChipProperty.cfg"
