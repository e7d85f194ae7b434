// C_LMTEnergyCtrlCurve (kind 12): two levels chosen by a windowed vote on the sound's loudness.
#pragma once

#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"

class C_LMTEnergyCtrlCurve final : public C_LMTUnitCtrlCurve {
 public:
  C_LMTEnergyCtrlCurve(uint32_t start, uint32_t end, uint16_t windowSize, uint8_t lowLevel, uint8_t highLevel,
                       uint16_t threshold, const int16_t* samples)
      : C_LMTUnitCtrlCurve(start, end, 0),
        m_windowSize(windowSize),
        m_lowLevel(lowLevel),
        m_highLevel(highLevel),
        m_threshold(threshold),
        m_samples(samples) {}
  int GetKind() const override { return LMT_CURVE_ENERGY; }
  // Reads the sound's samples start..end: the owner keeps the curve inside the sound.
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;
  void SetSoundInfo(uint32_t, const int16_t* samples) override { m_samples = samples; }

  uint16_t GetWindowSize() const { return m_windowSize; }
  uint8_t GetLowLevel() const { return m_lowLevel; }
  uint8_t GetHighLevel() const { return m_highLevel; }
  uint16_t GetThreshold() const { return m_threshold; }
  const int16_t* GetSamples() const { return m_samples; }

 private:
  uint16_t m_windowSize;
  uint8_t m_lowLevel;
  uint8_t m_highLevel;
  uint16_t m_threshold;
  const int16_t* m_samples;
};
