// C_LMTNewImageCtrlCurve (kind 11): the point list, holding each point's level until the next point.
#pragma once

#include <vector>

#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"

class C_LMTNewImageCtrlCurve final : public C_LMTUnitCtrlCurve {
 public:
  C_LMTNewImageCtrlCurve(uint32_t start, uint32_t end) : C_LMTUnitCtrlCurve(start, end, 0) {}

  int GetKind() const override { return LMT_CURVE_NEW_IMAGE; }
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;
  void Scale(double f) override;
  void MoveTo(uint32_t newStart, uint32_t limit) override;

  // Appends a point at the tail; null when memory runs out.
  tagLMTCurveCtrlPoint* AddPoint(uint32_t position, uint8_t level);
  int GetPointCount() const { return static_cast<int>(m_points.size()); }
  const tagLMTCurveCtrlPoint* GetPoint(int index) const {
    return index >= 0 && index < GetPointCount() ? &m_points[static_cast<size_t>(index)] : nullptr;
  }
  const std::vector<tagLMTCurveCtrlPoint>& GetPoints() const { return m_points; }

  void ShiftPoints(int64_t delta);
  void InsertGap(uint32_t position, uint32_t lastGapSample);
  void DeleteRange(uint32_t first, uint32_t last);

 private:
  std::vector<tagLMTCurveCtrlPoint> m_points;
};
