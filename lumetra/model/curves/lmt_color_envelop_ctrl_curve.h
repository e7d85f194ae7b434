// C_LMTColorEnvelopCtrlCurve (kind 130): one channel of the sound's loudness through a group's colour map.
#pragma once

#include "lumetra/model/curves/lmt_color_flyer_ctrl_curve.h"
#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"

class C_LMTColorEnvelopCtrlCurve final : public C_LMTColorCtrlCurve {
 public:
  C_LMTColorEnvelopCtrlCurve(uint32_t start, uint32_t end, uint8_t pinNumber, int32_t group,
                             C_LMTGroupPinCtrlCurve* groups, const int16_t* samples)
      : C_LMTColorCtrlCurve(start, end, pinNumber, group, groups), m_samples(samples) {}
  int GetKind() const override { return LMT_CURVE_COLOR_ENVELOP; }
  // Reads the sound's samples start..end: the owner keeps the curve inside the sound.
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;
  void SetSoundInfo(uint32_t, const int16_t* samples) override { m_samples = samples; }
  const int16_t* GetSamples() const { return m_samples; }

  // The spline points the channel is drawn through; empty when the group or its colour map is missing.
  std::vector<tagLMTCurveCtrlPoint> BuildEnvelopePoints() const;

 private:
  const int16_t* m_samples;
};
