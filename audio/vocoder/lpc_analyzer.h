// Autocorrelation LPC analysis of the vocoder: windowing, lag window and the Levinson recursion in fixed point.
#pragma once

#include <array>
#include <cstdint>

namespace vocoder {

class C_LpcAnalyzer {
 public:
  // input (windowLength samples), window and lagWindow (order entries) are not owned.
  C_LpcAnalyzer(int16_t order, const int16_t* input, const int16_t* window, int16_t windowLength,
                const int16_t* lagWindow);

  // Coefficients a[0..order] in Q12 (a[0] = 4096). When the recursion stops early (a reflection magnitude
  // of one or more) the coefficients of the last completed analysis are kept.
  const int16_t* Analyze();
  const int16_t* Coefficients() const { return m_coefficients.data(); }
  // The upper halves of the normalised, lag-windowed correlations of the last analysis.
  const int16_t* Correlations() const { return m_high.data(); }

 private:
  static constexpr int kMaxOrder = 10;
  static constexpr int kMaxWindow = 240;
  int16_t m_order;
  int16_t m_windowLength;
  const int16_t* m_input;
  const int16_t* m_window;
  const int16_t* m_lagWindow;
  std::array<int16_t, kMaxWindow> m_windowed{};
  std::array<int32_t, kMaxOrder + 1> m_correlations{};
  std::array<int16_t, kMaxOrder + 1> m_high{};
  // Before the first completed analysis: the flat filter.
  std::array<int16_t, kMaxOrder + 1> m_coefficients{{4096}};
};

}  // namespace vocoder
