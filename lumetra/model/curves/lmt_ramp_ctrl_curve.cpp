// C_LMTRampCtrlCurve: levels stepped from the initial level toward the final one.
#include "lumetra/model/curves/lmt_ramp_ctrl_curve.h"

#include <new>

// Renders a ramp by adding a fixed step per sample, and adjusts its end levels when the span is
// trimmed or moved. The step is the level difference divided by the sample count, so the last
// sample falls one step short of the final level: 0 to 100 over 4 samples steps through 0, 25, 50,
// 75. Trimming to a shorter span keeps both levels while more than one sample remains, so the
// slope changes.
void C_LMTRampCtrlCurve::Generate(uint16_t* out) {
  uint32_t n = GetLength();
  long double step = (static_cast<long double>(m_finalLevel) - m_initialLevel) / n;
  long double x = m_initialLevel;
  for (uint32_t i = 0; i < n; ++i) {
    out[i] = Out(RoundLevel(x));
    x += step;
  }
}

void C_LMTRampCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow) C_LMTRampCtrlCurve(start, end, 0, m_initialLevel, m_finalLevel);
  if (c) CopyBaseTo(*c);
  *out = c;
}

void C_LMTRampCtrlCurve::TrimStart(uint32_t newStart) {
  start = newStart;
  if (start > end) m_initialLevel = 0;
}

void C_LMTRampCtrlCurve::TrimEnd(uint32_t newEnd) {
  end = newEnd;
  if (end == start)
    m_finalLevel = m_initialLevel;
  else if (end < start)
    m_finalLevel = 0;
}

void C_LMTRampCtrlCurve::MoveTo(uint32_t newStart, uint32_t limit) {
  if (newStart >= limit) return;
  uint32_t oldLength = GetLength();
  C_LMTUnitCtrlCurve::MoveTo(newStart, limit);
  if (end == limit) {
    // Cut at the limit: the ramp keeps its slope up to the cut.
    long double v = static_cast<long double>(GetLength()) * (static_cast<int>(m_finalLevel) - m_initialLevel) /
                        oldLength +
                    m_initialLevel;
    // A ramp from 0 to 200 cut from 100 samples to 50 now ends at 50 * 200 / 100 + 0 = 100.
    m_finalLevel = static_cast<uint8_t>(ClampLevel(static_cast<long double>(static_cast<long long>(v))));
  }
}
