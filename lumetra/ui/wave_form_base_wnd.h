// C_WaveFormBaseWnd: the colour dialog's wave of the chosen range, with the current key's marker and
// a status label with its sample and time.
#pragma once

#include <cstdint>

#include "lumetra/model/waveform/lmt_waveform_column.h"
#include "lumetra/ui/color_flyer_bar_wnd.h"
#include "lumetra/ui/time_line_common.h"

class C_WaveFormBaseWnd : public CWnd, public I_ColorKeyMarkerTarget {
 public:
  C_WaveFormBaseWnd();

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The red marker at client x, standing for the sample given.
  void SetMarker(int x, int sample) override;
  void SetScale(uint32_t columns, int samples);
  double GetScale();
  // The status label's text (" S: %d, T: %d msec"); empty without a sample rate.
  std::string StatusText();

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;

  const tagLMTWaveColumn* m_pColumns = nullptr;  // not owned
  int m_nColumnCount = 0;                        // how many records m_pColumns holds
  int m_nGreenX = 0;
  int m_nRedX = -1;
  double m_dColumnsPerSample = 1.0;
  uint32_t m_nColumns = 0;
  int m_nFirstColumn = 0;
  int m_nSampleRate = 8000;
  int m_bHasData = 0;
  int m_bShowGreen = 1;
  int m_bRedSampleGiven = 0;
  int m_nRedSample = 0;

 private:
  CFont m_labelFont;  // "Arial" 7 points, made at the first paint
};
