// C_LMTLevelCtrlCurve (kind 1): one constant level.
#pragma once

#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"

// Adds a single level byte to the base curve's range. SetLevel only stores the byte, so values
// already rendered stay as they are until Generate runs again.
class C_LMTLevelCtrlCurve final : public C_LMTUnitCtrlCurve {
 public:
  C_LMTLevelCtrlCurve(uint32_t start, uint32_t end, uint8_t level) : C_LMTUnitCtrlCurve(start, end, 0), m_level(level) {}
  int GetKind() const override { return LMT_CURVE_LEVEL; }
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;

  uint8_t GetLevel() const { return m_level; }
  void SetLevel(uint8_t value) { m_level = value; }

 private:
  uint8_t m_level;
};
