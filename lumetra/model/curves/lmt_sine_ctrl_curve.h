// C_LMTSineCtrlCurve (kind 9): a sine wave between two levels.
#pragma once

#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"

// Holds the levels, frequency parts and sample rate a sine is rendered from. Generate works out
// the period from them each time it runs, so a changed value shows only at the next render.
class C_LMTSineCtrlCurve final : public C_LMTUnitCtrlCurve {
 public:
  C_LMTSineCtrlCurve(uint32_t start, uint32_t end, uint32_t phase, uint32_t sampleRate, uint8_t highLevel,
                     uint8_t lowLevel, uint16_t frequencyInteger, uint16_t frequencyFraction, uint8_t fractionDigits)
      : C_LMTUnitCtrlCurve(start, end, phase),
        m_sampleRate(sampleRate),
        m_highLevel(highLevel),
        m_lowLevel(lowLevel),
        m_frequencyInteger(frequencyInteger),
        m_frequencyFraction(frequencyFraction),
        m_fractionDigits(fractionDigits) {}
  int GetKind() const override { return LMT_CURVE_SINE; }
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;
  // The period is counted in samples, so a new rate must reach the curve before it is rendered
  // again. The sound's samples play no part in a sine.
  void SetSoundInfo(uint32_t sampleRate, const int16_t*) override { m_sampleRate = sampleRate; }

  uint32_t GetSampleRate() const { return m_sampleRate; }
  uint8_t GetHighLevel() const { return m_highLevel; }
  uint8_t GetLowLevel() const { return m_lowLevel; }
  uint16_t GetFrequencyInteger() const { return m_frequencyInteger; }
  uint16_t GetFrequencyFraction() const { return m_frequencyFraction; }
  uint8_t GetFractionDigits() const { return m_fractionDigits; }
  // The phase is left alone here; the next Generate reduces it to the new period.
  void SetParameters(uint16_t frequencyInteger, uint16_t frequencyFraction, uint8_t fractionDigits, uint8_t highLevel,
                     uint8_t lowLevel) {
    m_frequencyInteger = frequencyInteger;
    m_frequencyFraction = frequencyFraction;
    m_fractionDigits = fractionDigits;
    m_highLevel = highLevel;
    m_lowLevel = lowLevel;
  }

 private:
  uint32_t m_sampleRate;
  uint8_t m_highLevel;
  uint8_t m_lowLevel;
  uint16_t m_frequencyInteger;
  uint16_t m_frequencyFraction;
  // Goes to CurvePeriod together with the two frequency values, so the three have to be changed as
  // a set.
  uint8_t m_fractionDigits;
};
