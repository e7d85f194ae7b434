// C_WavPlayer: plays a range of an I_PCMData through wave-out, one buffer per segment between pin-level
// events, fed by a 2 ms multimedia timer; it posts the pin levels and the progress to two windows.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "lumetra/emulation/pcm_data.h"
#include "platform/audio/mmsystem.h"

class CWnd;

// Posted to the pin window.
constexpr UINT LMT_MSG_PIN_LEVEL = 0x0900;  // wParam pin, lParam level: a segment ending at a pin event has played
constexpr UINT LMT_MSG_PIN_START = 0x0901;  // wParam pin, lParam the pin's level when play starts
constexpr UINT LMT_MSG_PIN_END = 0x0902;    // the last buffer has played
// Posted to the notify window.
constexpr UINT LMT_MSG_PLAY_PROGRESS = 0x0951;  // wParam percent, lParam sample position; every 20 ticks
constexpr UINT LMT_MSG_PLAY_FINISHED = 0x0952;  // right after LMT_MSG_PIN_END

constexpr int kPlayerPinCount = 32;
constexpr UINT kPlayerTimerPeriod = 2;
constexpr int kPlayerProgressTicks = 20;

// One segment of the played range: its bytes and the pin event that ends it.
class C_SimulationBuffer {
 public:
  explicit C_SimulationBuffer(int32_t bytes);
  virtual ~C_SimulationBuffer();
  C_SimulationBuffer(const C_SimulationBuffer&) = delete;
  C_SimulationBuffer& operator=(const C_SimulationBuffer&) = delete;

  int32_t length = 0;
  uint8_t* data = nullptr;
  int32_t pin = 0;
  int32_t level = 0;
};

class C_WavPlayer {
 public:
  C_WavPlayer();
  virtual ~C_WavPlayer();
  C_WavPlayer(const C_WavPlayer&) = delete;
  C_WavPlayer& operator=(const C_WavPlayer&) = delete;

  virtual void Open();
  virtual void Close();
  virtual void Play();
  virtual void Pause();
  virtual void Resume();
  virtual void Stop();
  virtual void OnWaveOpen() {}
  virtual void OnWaveClose() {}
  virtual void OnWaveDone();
  virtual void OnTimer();

  // 1 when the range was cut into buffers and every buffer is ready on an open device; 0 when
  // nothing can be played.
  int Prepare();
  int GetPlayPosition();
  int GetPinLevelAt(int pin, int position);
  int GetStartLevel(int pin);
  int GetEndLevel(int pin);
  int ReleaseBuffers();
  void ReleaseSource();

  void SetSource(I_PCMData* source) { m_pSource = source; }
  I_PCMData* GetSource() const { return m_pSource; }
  void SetPinWindow(CWnd* wnd) { m_pPinWnd = wnd; }
  CWnd* GetPinWindow() const { return m_pPinWnd; }
  void SetNotifyWindow(CWnd* wnd) { m_pNotifyWnd = wnd; }
  void SetSampleCount(int32_t count) { m_nSampleCount = count; }
  void SetRange(int32_t start, int32_t end) {
    m_nStartSample = start;
    m_nEndSample = end;
  }
  int32_t GetStartSample() const { return m_nStartSample; }
  int32_t GetEndSample() const { return m_nEndSample; }
  int IsPlaying() const { return m_bPlaying.load(); }
  int IsPaused() const { return m_bPaused.load(); }
  bool IsOpen() const { return m_hWaveOut != nullptr; }
  int GetHeaderCount() const { return m_nHeaderCount.load(); }
  int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
  const C_SimulationBuffer* GetSegment(int i) const {
    return i >= 0 && i < GetSegmentCount() ? m_segments[static_cast<size_t>(i)] : nullptr;
  }
  UINT GetTimerId() const { return m_nTimerId.load(); }

 protected:
  int BuildSegments(int start, int end);
  void Post(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
  void DeleteSegments();
  int BytesPerSample() const { return (m_nBitsPerSample + 7) / 8; }

  I_PCMData* m_pSource = nullptr;
  CWnd* m_pPinWnd = nullptr;
  CWnd* m_pNotifyWnd = nullptr;
  int32_t m_nSampleCount = 0;
  int32_t m_nStartSample = 0;
  int32_t m_nEndSample = 0;
  std::vector<C_SimulationBuffer*> m_segments;
  std::vector<uint8_t*> m_memoryBlocks;
  HWAVEOUT m_hWaveOut = nullptr;
  std::vector<WAVEHDR> m_headers;
  // Shared with the timer and the device's callback threads.
  std::atomic<UINT> m_nTimerId{0};
  std::atomic<int> m_nNextHeader{0};
  std::atomic<int> m_nDoneCount{0};
  std::atomic<int> m_nHeaderCount{0};
  int32_t m_nBitsPerSample = 16;
  std::atomic<int> m_bPlaying{0};
  std::atomic<int> m_bPaused{0};
  std::atomic<int> m_nTickCount{0};
};

#define LMT_SOUND_CARD_TEXT "Please confirm Sound Card is OK"
#define LMT_DEVICE_ERROR_CAPTION "Device Error"
