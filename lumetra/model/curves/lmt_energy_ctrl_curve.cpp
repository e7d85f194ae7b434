// C_LMTEnergyCtrlCurve: a running vote of loud against quiet samples around every position.
#include "lumetra/model/curves/lmt_energy_ctrl_curve.h"

#include <algorithm>
#include <new>

namespace {
inline int Magnitude(int16_t s) { return s < 0 ? -static_cast<int>(s) : s; }
}  // namespace

void C_LMTEnergyCtrlCurve::Generate(uint16_t* out) {
  if (!m_samples || end < start) return;
  const int64_t h = m_windowSize / 2;
  const int64_t s0 = start, s1 = end;
  auto vote = [&](int64_t p) { return Magnitude(m_samples[p]) >= m_threshold ? 1 : -1; };
  // The vote is kept in full width: a window of more than 32,767 samples must not wrap.
  int64_t sum = 0;
  for (int64_t k = s0; k <= std::min(s1, s0 + h); ++k) sum += vote(k);
  uint16_t hi = Out(m_highLevel), lo = Out(m_lowLevel);
  for (int64_t p = s0; p <= s1; ++p) {
    out[p - s0] = sum > 0 ? hi : lo;
    int64_t leaving = p - h;
    if (leaving >= s0) sum -= vote(leaving);
    int64_t entering = p + 1 + h;
    if (entering <= s1) sum += vote(entering);
  }
}

void C_LMTEnergyCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow)
      C_LMTEnergyCtrlCurve(start, end, m_windowSize, m_lowLevel, m_highLevel, m_threshold, m_samples);
  if (c) CopyBaseTo(*c);
  *out = c;
}
