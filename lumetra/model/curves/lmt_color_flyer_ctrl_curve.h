// C_LMTColorFlyerCtrlCurve (kind 129): one channel of a colour-flyer group, and the link both colour curves share.
#pragma once

#include "lumetra/model/curves/lmt_group_pin_ctrl_curve.h"
#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"

// A colour curve: the pin that carries it and its group, by index in the agent's group list.
class C_LMTColorCtrlCurve : public C_LMTUnitCtrlCurve {
 public:
  C_LMTColorCtrlCurve(uint32_t start, uint32_t end, uint8_t pinNumber, int32_t group, C_LMTGroupPinCtrlCurve* groups)
      : C_LMTUnitCtrlCurve(start, end, 0), m_pin(pinNumber), m_groupIndex(group), m_groups(groups) {}
  // The base rule plus a group that exists.
  bool IsValid() const override;

  C_LMTGroupUnitCtrlCurve* GetGroup() const;
  uint8_t GetPin() const { return m_pin; }
  int32_t GetGroupIndex() const { return m_groupIndex; }
  void SetGroupIndex(int32_t value) { m_groupIndex = value; }
  C_LMTGroupPinCtrlCurve* GetGroupList() const { return m_groups; }
  void SetGroupList(C_LMTGroupPinCtrlCurve* groups) { m_groups = groups; }

 protected:
  // Copies the levels start..end out of a table over first..; the group's invert applies.
  void CopyOut(const std::vector<uint8_t>& table, int64_t first, bool inverted, uint16_t* out) const;

  uint8_t m_pin;
  int32_t m_groupIndex;
  C_LMTGroupPinCtrlCurve* m_groups;
};

class C_LMTColorFlyerCtrlCurve final : public C_LMTColorCtrlCurve {
 public:
  using C_LMTColorCtrlCurve::C_LMTColorCtrlCurve;
  int GetKind() const override { return LMT_CURVE_COLOR_FLYER; }
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;
};
