// C_LMTTriangleCtrlCurve (kind 10): a triangle wave whose rising share is set by the peak's place.
#pragma once

#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"

// Holds the parameters of a triangle wave: the range and phase sit in the base class, the levels,
// frequency, sample rate and peak here. Setters store values without rendering, so a change shows
// after the next Generate. The peak is an absolute sample position, so MoveTo is overridden to
// carry it along with the range.
class C_LMTTriangleCtrlCurve final : public C_LMTUnitCtrlCurve {
 public:
  // Stores the peak as given; clamping to the range happens in SetPeak and MoveTo.
  C_LMTTriangleCtrlCurve(uint32_t start, uint32_t end, uint32_t phase, uint32_t peakPosition, uint32_t sampleRate,
                         uint8_t highLevel, uint8_t lowLevel, uint16_t frequencyInteger, uint16_t frequencyFraction,
                         uint8_t fractionDigits)
      : C_LMTUnitCtrlCurve(start, end, phase),
        m_peakPosition(peakPosition),
        m_sampleRate(sampleRate),
        m_highLevel(highLevel),
        m_lowLevel(lowLevel),
        m_frequencyInteger(frequencyInteger),
        m_frequencyFraction(frequencyFraction),
        m_fractionDigits(fractionDigits) {}
  int GetKind() const override { return LMT_CURVE_TRIANGLE; }
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;
  // Takes the rate alone, since the wave depends on no samples.
  void SetSoundInfo(uint32_t sampleRate, const int16_t*) override { m_sampleRate = sampleRate; }
  void MoveTo(uint32_t newStart, uint32_t limit) override;

  // Sets the peak, clamped to the curve's range.
  void SetPeak(uint32_t position);
  uint32_t GetPeakPosition() const { return m_peakPosition; }
  void SetParameters(uint16_t frequencyInteger, uint16_t frequencyFraction, uint8_t fractionDigits, uint8_t highLevel,
                     uint8_t lowLevel) {
    m_frequencyInteger = frequencyInteger;
    m_frequencyFraction = frequencyFraction;
    m_fractionDigits = fractionDigits;
    m_highLevel = highLevel;
    m_lowLevel = lowLevel;
  }
  uint32_t GetSampleRate() const { return m_sampleRate; }
  uint8_t GetHighLevel() const { return m_highLevel; }
  uint8_t GetLowLevel() const { return m_lowLevel; }
  uint16_t GetFrequencyInteger() const { return m_frequencyInteger; }
  uint16_t GetFrequencyFraction() const { return m_frequencyFraction; }
  uint8_t GetFractionDigits() const { return m_fractionDigits; }

 private:
  uint32_t m_peakPosition;
  uint32_t m_sampleRate;
  uint8_t m_highLevel;
  uint8_t m_lowLevel;
  uint16_t m_frequencyInteger;
  uint16_t m_frequencyFraction;
  // Number of decimal places in the fraction: integer 1 and fraction 5 mean 1.5 with one digit and
  // 1.05 with two.
  uint8_t m_fractionDigits;
};
