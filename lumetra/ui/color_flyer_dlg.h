// C_ColorFlyerCtrlCurveDlg: the colour flyer (274) and colour envelope (315) dialog: the key band over
// a span of the sound, the current key's colour in the colour dialog's edits, the red, green and blue
// channels on the three pins, a random colour walk and the position block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/wav_data.h"
#include "lumetra/model/waveform/lmt_waveform_presentation_data.h"
#include "lumetra/ui/color_flyer_bar_wnd.h"
#include "lumetra/ui/color_picker_ctrl.h"
#include "lumetra/ui/ctrl_point_mgr.h"
#include "lumetra/ui/histogram_wnd.h"
#include "lumetra/ui/ruler_base_wnd.h"
#include "lumetra/ui/wave_form_base_wnd.h"
#include "platform/fw/common_dialogs.h"

constexpr unsigned IDD_COLOR_FLYER = 274;
constexpr unsigned IDD_COLOR_ENVELOP = 315;
constexpr int IDC_COLOR_RULER = 1129;
constexpr int IDC_COLOR_MORPHING = 1130;
constexpr int IDC_COLOR_BAR = 1131;
constexpr int IDC_COLOR_WAVE = 1132;
constexpr int IDC_COLOR_SET_ALL = 1133;
constexpr int IDC_COLOR_RED_PIN1 = 1134;
constexpr int IDC_COLOR_PIN_LABEL1 = 1137;
constexpr int IDC_COLOR_GREEN_PIN1 = 1140;
constexpr int IDC_COLOR_BLUE_PIN1 = 1143;
constexpr int IDC_COLOR_GENERATE = 1146;
constexpr int IDC_COLOR_RESET = 1147;
constexpr int IDC_COLOR_SPEED = 1149;
constexpr int IDC_COLOR_AVERAGING = 1322;
constexpr int IDC_COLOR_START_UNIT = 1325;
constexpr int IDC_COLOR_END_UNIT = 1326;
constexpr int IDC_COLOR_SPECTRUM_PLACE = 1327;
constexpr int IDC_COLOR_HISTOGRAM = 1331;
constexpr UINT IDC_COLOR_HISTOGRAM_WND = 70403;
constexpr UINT IDC_COLOR_SPECTRUM = 9001;

class C_ColorFlyerCtrlCurveDlg : public CColorDialog {
 public:
  // Random integers 0..32767 from a generator of our own, seeded with the time unless seeded again.
  class C_RandomValueGenerator {
   public:
    C_RandomValueGenerator();
    virtual ~C_RandomValueGenerator() = default;
    void Seed(uint32_t seed) { m_state = seed; }
    virtual int Next();

   private:
    uint32_t m_state;
  };

  C_ColorFlyerCtrlCurveDlg(const char* soundPath, int rangeStart, int rangeEnd, int pin1, int pin2, int pin3,
                           COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  C_ColorFlyerCtrlCurveDlg(const C_ColorFlyerCtrlCurveDlg&) = delete;
  C_ColorFlyerCtrlCurveDlg& operator=(const C_ColorFlyerCtrlCurveDlg&) = delete;

  void SetMode(int mode);
  void SetColorKeys(const tagCtrlPoint* keys, int count);
  void GetRGBPins(int* red, int* green, int* blue) const;
  // The document's samples in memory (whole sound); the histogram and the wave picture read them.
  void SetSamples(const int16_t* samples, int64_t count) {
    m_pSamples = samples;
    m_nSampleCount = count;
  }
  // The keys of the random colour walk over the range at the speed index (0 for "1" .. 99 for "100").
  std::vector<tagCtrlPoint> RandomWalk(int speedIndex);
  std::string CollectErrors() const;

  CComboBox m_cbSpeed;
  int m_bInvert = 0;
  int32_t m_nStartPos = 0;
  int32_t m_nEndPos = 0;
  C_CtrlPointMgr m_keys;
  C_HistogramWnd m_wndHistogram;
  C_RulerBaseWnd m_wndRuler;
  C_WaveFormBaseWnd m_wndWave;
  // The range's samples and their columns at the wave window's width.
  C_WavData m_waveSound;
  C_LMTWaveformPresentationData m_wavePresentation;
  C_ColorFlyerBarWnd m_wndBar;
  C_RandomValueGenerator m_random;
  std::string m_strSoundPath;
  int32_t m_nRangeStart;
  int32_t m_nRangeEnd;
  uint8_t m_pins[3];
  uint8_t m_channels[3] = {0, 1, 2};
  int32_t m_nUnit = 0;
  int m_bInitialized = 0;
  int32_t m_nSampleRate = 8000;
  int32_t m_nLowestPos = 0;
  int32_t m_nHighestPos = 0;
  CXColorSpectrumCtrl m_wndSpectrum;
  int32_t m_nMode = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT OnKeyCurrent(WPARAM, LPARAM);
  LRESULT OnKeysChanged(WPARAM, LPARAM);
  LRESULT OnSpectrumSelChange(WPARAM, LPARAM);
  LRESULT OnSpectrumFocusChange(WPARAM, LPARAM);
  void OnColorEdit(UINT id);
  void OnMorphing();
  void OnSetToAll();
  void OnRedPin(UINT id);
  void OnGreenPin(UINT id);
  void OnReset();
  void OnGenerate();
  void OnAveraging();
  void ShowChannels();
  void ShowCurrentKey();
  void ShowRangeWave();
  DECLARE_MESSAGE_MAP()

 private:
  RECT PlaceOf(int id);
  // The colour of the red, green and blue edits (each taken as a byte).
  COLORREF EditsColor();
  const int16_t* m_pSamples = nullptr;
  int64_t m_nSampleCount = 0;
};

void LMTRegisterColorDlgResources();
