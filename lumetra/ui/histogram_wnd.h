// C_HistogramWnd: a bar chart of integer bins under the title "Energy Distribution"; the colour
// envelope dialog fills it with the magnitude counts of the selected samples.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fw/fw.h"

class C_HistogramWnd : public CWnd {
 public:
  C_HistogramWnd();
  virtual BOOL Create(int left, int top, int right, int bottom, UINT id, CWnd* parent);
  // count <= 0 empties the bins; the window does not repaint by itself.
  void SetBins(const int32_t* bins, int count);
  const std::vector<int32_t>& GetBins() const { return m_bins; }

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;

 private:
  std::vector<int32_t> m_bins;
};

// The 255 magnitude bins of samples first..last (inclusive, kept within the buffer): bin
// |trunc(v * 255 / 32768)|, at most 254.
std::vector<int32_t> LMTMagnitudeHistogram(const int16_t* samples, int64_t count, int64_t first, int64_t last);
