// C_LMTFlashCtrlCurve: high for the duty share of each period, low for the rest.
#include "lumetra/model/curves/lmt_flash_ctrl_curve.h"

#include <new>

uint64_t C_LMTFlashCtrlCurve::GetPeriod() const {
  return CurvePeriod(m_sampleRate, GetFrequencyInteger(), m_frequencyFraction, m_fractionDigits);
}

void C_LMTFlashCtrlCurve::Generate(uint16_t* out) {
  long double frequency = 0;
  uint64_t period = CurvePeriod(m_sampleRate, GetFrequencyInteger(), m_frequencyFraction, m_fractionDigits, &frequency);
  if (!(frequency > 0)) return;
  uint64_t high = static_cast<uint64_t>(m_dutyPercent) * period / 100;
  uint64_t c = 0;
  // A period of 0 samples leaves the phase as it is and writes the low level throughout.
  if (phase != 0 && period > 0) {
    c = phase % period;
    if (c != phase) SetPhase(static_cast<uint32_t>(c));
  }
  uint32_t n = GetLength();
  uint16_t hi = Out(m_highLevel), lo = Out(m_lowLevel);
  for (uint32_t i = 0; i < n; ++i) {
    out[i] = c < high ? hi : lo;
    if (++c == period) c = 0;
  }
}

void C_LMTFlashCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow) C_LMTFlashCtrlCurve(start, end, phase, m_sampleRate, m_frequencyInteger, m_dutyPercent,
                                                   m_highLevel, m_lowLevel, m_frequencyFraction, m_fractionDigits);
  if (c) CopyBaseTo(*c);
  *out = c;
}
