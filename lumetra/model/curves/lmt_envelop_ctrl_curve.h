// C_LMTEnvelopCtrlCurve (kind 4): the sound's loudness through a gamma curve, smoothed by a spline.
#pragma once

#include <vector>

#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"

// A gamma point: input level (0..255) to output level.
struct tagLMTGammaPoint {
  uint32_t input;
  uint8_t output;
};

class C_LMTEnvelopCtrlCurve final : public C_LMTUnitCtrlCurve {
 public:
  // Without points the gamma table is the line (0, 0)-(255, 255).
  C_LMTEnvelopCtrlCurve(uint32_t start, uint32_t end, uint16_t groupSize, const int16_t* samples,
                        const tagLMTGammaPoint* points, int count);

  int GetKind() const override { return LMT_CURVE_ENVELOP; }
  // Reads the sound's samples start..end: the owner keeps the curve inside the sound.
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;
  void SetSoundInfo(uint32_t, const int16_t* samples) override { m_samples = samples; }

  // The gamma table and its count (null and 0 when empty).
  const tagLMTGammaPoint* GetGammaPoints(int* count) const;
  int SetGammaPoints(const tagLMTGammaPoint* points, int count);
  uint16_t GetGroupSize() const { return m_groupSize; }
  void SetGroupSize(uint16_t value) { m_groupSize = value; }
  const int16_t* GetSamples() const { return m_samples; }

  // The 256 levels the gamma table maps loudness levels to.
  std::vector<uint8_t> BuildGammaMap() const;
  // The spline points the curve is drawn through (exposed for the views and tests).
  std::vector<tagLMTCurveCtrlPoint> BuildEnvelopePoints() const;

 private:
  const int16_t* m_samples;
  uint16_t m_groupSize;
  std::vector<tagLMTGammaPoint> m_gamma;
};

// The magnitude of a sample; that of -32768 is 32768.
inline int SampleMagnitude(int16_t s) { return s < 0 ? -static_cast<int>(s) : s; }
