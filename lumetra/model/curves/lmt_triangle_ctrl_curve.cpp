// C_LMTTriangleCtrlCurve: rises over E samples of each period and falls over the rest.
#include "lumetra/model/curves/lmt_triangle_ctrl_curve.h"

#include <algorithm>
#include <cmath>
#include <new>

// Renders a triangle wave between two levels and keeps its peak in place when the curve moves.
// Generate turns the peak's share of the range into the rising share of one period, then steps a
// counter through that period. SetPeak and MoveTo change the stored peak, which the next Generate
// reads.
void C_LMTTriangleCtrlCurve::Generate(uint16_t* out) {
  long double frequency = 0;
  uint64_t period = CurvePeriod(m_sampleRate, m_frequencyInteger, m_frequencyFraction, m_fractionDigits, &frequency);
  if (!(frequency > 0)) return;
  uint32_t n = GetLength();
  int64_t r = static_cast<int64_t>(m_peakPosition) - static_cast<int64_t>(start) + 1;
  if (r < 0) r = 0;
  // A range 0..99 with its peak at 24 gives 25/100; with a period of 4000 samples the wave rises
  // for 1000 and falls for 3000.
  long double rising = std::trunc(static_cast<long double>(r) / n * static_cast<long double>(period));
  // Both parts are divisors below, so each needs at least one sample; otherwise out is left
  // unwritten.
  if (rising < 1 || static_cast<long double>(period) - rising < 1) return;
  uint64_t e = static_cast<uint64_t>(rising);
  long double d = static_cast<int>(m_highLevel) - static_cast<int>(m_lowLevel);
  uint64_t c = 0;
  if (phase != 0) {
    c = phase % period;
    // The reduced phase is stored back: 9000 with a period of 4000 becomes 1000.
    if (c != phase) SetPhase(static_cast<uint32_t>(c));
  }
  long double up = d / static_cast<long double>(e);
  long double down = d / static_cast<long double>(period - e);
  for (uint32_t i = 0; i < n; ++i) {
    long double v;
    if (c < e)
      v = up * static_cast<long double>(c) + m_lowLevel;
    else
      v = m_highLevel - down * static_cast<long double>(c - e);
    out[i] = Out(RoundLevel(v));
    if (++c == period) c = 0;
  }
}

void C_LMTTriangleCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow) C_LMTTriangleCtrlCurve(start, end, phase, m_peakPosition, m_sampleRate, m_highLevel,
                                                      m_lowLevel, m_frequencyInteger, m_frequencyFraction,
                                                      m_fractionDigits);
  if (c) CopyBaseTo(*c);
  *out = c;
}

void C_LMTTriangleCtrlCurve::SetPeak(uint32_t position) {
  m_peakPosition = std::clamp(position, start, std::max(start, end));
}

void C_LMTTriangleCtrlCurve::MoveTo(uint32_t newStart, uint32_t limit) {
  if (newStart >= limit) return;
  uint32_t oldStart = start;
  uint32_t oldLength = GetLength();
  // Offset and old length are taken before the base call overwrites start and end. Moving 100..199
  // to 950 with limit 1000 leaves 51 samples, so a peak offset of 49 shrinks to 24.
  int64_t offset = static_cast<int64_t>(m_peakPosition) - static_cast<int64_t>(oldStart);
  C_LMTUnitCtrlCurve::MoveTo(newStart, limit);
  int64_t peak;
  if (end == limit)
    peak = static_cast<int64_t>(static_cast<long double>(GetLength()) * offset / oldLength + newStart);
  else
    peak = static_cast<int64_t>(newStart) + offset;
  peak = std::clamp<int64_t>(peak, start, std::max(start, end));
  m_peakPosition = static_cast<uint32_t>(peak);
}
