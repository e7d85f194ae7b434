// C_LMTSineCtrlCurve: a sine around the middle of the two levels; each cycle spans P + 1 samples.
#include "lumetra/model/curves/lmt_sine_ctrl_curve.h"

#include <cmath>
#include <cstdlib>
#include <new>

// Renders the sine from a counter that is advanced before each value is taken and runs from 0 to
// the period inclusive. With period 4 and phase 0 the counter goes 1, 2, 3, 4, 0, 1. A frequency
// that is not positive, or a zero period, leaves the output untouched.
void C_LMTSineCtrlCurve::Generate(uint16_t* out) {
  long double frequency = 0;
  uint64_t period = CurvePeriod(m_sampleRate, m_frequencyInteger, m_frequencyFraction, m_fractionDigits, &frequency);
  if (!(frequency > 0) || period == 0) return;
  long double amplitude = std::abs(static_cast<int>(m_highLevel) - static_cast<int>(m_lowLevel)) / 2.0L;
  long double centre = m_lowLevel + amplitude;
  uint64_t c = 0;
  if (phase != 0) {
    // A phase of 10 with period 4 is stored back as 2, so rendering can change the curve's own
    // phase.
    c = phase % period;
    if (c != phase) SetPhase(static_cast<uint32_t>(c));
  }
  uint32_t n = GetLength();
  for (uint32_t i = 0; i < n; ++i) {
    if (c < period)
      ++c;
    else
      c = 0;
    long double v = centre + amplitude * std::sin(6.2831852L * static_cast<long double>(c) / period);
    out[i] = Out(static_cast<int>(std::trunc(v)));
  }
}

void C_LMTSineCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow) C_LMTSineCtrlCurve(start, end, phase, m_sampleRate, m_highLevel, m_lowLevel,
                                                  m_frequencyInteger, m_frequencyFraction, m_fractionDigits);
  if (c) CopyBaseTo(*c);
  *out = c;
}
