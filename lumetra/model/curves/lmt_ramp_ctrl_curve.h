// C_LMTRampCtrlCurve (kind 3): a straight ramp between two levels.
#pragma once

#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"

// Keeps the two end levels of a ramp and overrides the base curve's operations that read or change
// them.
class C_LMTRampCtrlCurve final : public C_LMTUnitCtrlCurve {
 public:
  // The ramp keeps no phase: the value passed is ignored.
  C_LMTRampCtrlCurve(uint32_t start, uint32_t end, uint32_t /*phase*/, uint8_t initialLevel, uint8_t finalLevel)
      : C_LMTUnitCtrlCurve(start, end, 0), m_initialLevel(initialLevel), m_finalLevel(finalLevel) {}
  int GetKind() const override { return LMT_CURVE_RAMP; }
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;
  void TrimStart(uint32_t newStart) override;
  void TrimEnd(uint32_t newEnd) override;
  // Unlike the trims, a move cut at the limit changes the final level to keep the slope.
  void MoveTo(uint32_t newStart, uint32_t limit) override;

  uint8_t GetInitialLevel() const { return m_initialLevel; }
  // Values already rendered stay as they are until Generate runs again.
  void SetLevels(uint8_t initialLevel, uint8_t finalLevel) {
    m_initialLevel = initialLevel;
    m_finalLevel = finalLevel;
  }
  uint8_t GetFinalLevel() const { return m_finalLevel; }

 private:
  uint8_t m_initialLevel;
  uint8_t m_finalLevel;
};
