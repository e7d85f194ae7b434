// The energy histogram: bars normalised to the height under the title for the largest bin, and the title.
#include "lumetra/ui/histogram_wnd.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "lumetra/ui/time_line_common.h"

C_HistogramWnd::C_HistogramWnd() { LMTRegisterTimeLineClass("C_HistogramWnd"); }

BOOL C_HistogramWnd::Create(int left, int top, int right, int bottom, UINT id, CWnd* parent) {
  return CWnd::Create("C_HistogramWnd", "", WS_CHILD | WS_VISIBLE, CRect(left, top, right, bottom), parent, id) ? 1
                                                                                                                 : 0;
}

void C_HistogramWnd::SetBins(const int32_t* bins, int count) {
  if (count > 0 && bins)
    m_bins.assign(bins, bins + count);
  else
    m_bins.clear();
}

BOOL C_HistogramWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void C_HistogramWnd::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  if (m_bins.empty()) return;
  RECT r;
  GetWindowRect(&r);
  ScreenToClient(&r);
  const int w = r.right - r.left;
  const int n = static_cast<int>(m_bins.size());
  CFont font;
  font.CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  PROOF_QUALITY, DEFAULT_PITCH, "Arial");
  CFont* old = dc.SelectObject(&font);
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc.GetSafeHdc(), &tm);
  // The bars stand two rows under the title's line, so the title's descenders stay clear of the tallest bins.
  const int title = std::min<int>(tm.tmHeight + 2, r.bottom - r.top);
  const int h = r.bottom - r.top - title;
  double total = 0;
  for (int32_t b : m_bins) total += b;
  // All-zero bins or a window without height have no scale: nothing but the title.
  if (total > 0 && h > 0) {
    std::vector<int> scaled(static_cast<size_t>(n));
    int m = INT_MIN + 1;
    for (int k = 0; k < n; ++k) {
      scaled[static_cast<size_t>(k)] =
          static_cast<int>(std::trunc(m_bins[static_cast<size_t>(k)] * static_cast<double>(h) * n / total));
      m = std::max(m, scaled[static_cast<size_t>(k)]);
    }
    if (m > 0) {
      const double ky = static_cast<double>(h) / m;
      const float bar = static_cast<float>(w) / static_cast<float>(n);
      const int drawn = static_cast<int>(bar);
      for (int k = 0; k < n; ++k) {
        const int j = static_cast<int>(std::trunc(scaled[static_cast<size_t>(k)] * ky));
        if (drawn <= 0 || j <= 0) continue;
        dc.FillSolidRect(static_cast<int>(static_cast<float>(k) * bar) + r.left, title + h - j, drawn, j,
                         RGB(128, 0, 255));
      }
    }
  }
  dc.SetBkMode(TRANSPARENT);
  // Centred over the bars (a third of the width in from the left centres it only at one width).
  static const char kTitle[] = "Energy Distribution";
  const int titleWidth = dc.GetTextExtent(kTitle, static_cast<int>(sizeof kTitle - 1)).cx;
  dc.TextOut(r.left + std::max(0, (w - titleWidth) / 2), 0, kTitle);
  dc.SelectObject(old);
}

std::vector<int32_t> LMTMagnitudeHistogram(const int16_t* samples, int64_t count, int64_t first, int64_t last) {
  std::vector<int32_t> bins(255, 0);
  if (!samples || count <= 0) return bins;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, count - 1);
  for (int64_t i = first; i <= last; ++i) {
    const int v = samples[i];
    const int bin = std::min(std::abs(static_cast<int>(std::trunc(v * 255.0 / 32768.0))), 254);
    ++bins[static_cast<size_t>(bin)];
  }
  return bins;
}
