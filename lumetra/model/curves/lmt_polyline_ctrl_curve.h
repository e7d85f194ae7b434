// C_LMTPolylineCtrlCurve (kind 6): straight lines through control points.
#pragma once

#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"

// Has no data of its own: points and phase live in the spline base, so code that rescales a
// spline's points can handle this curve through the same cast.
class C_LMTPolylineCtrlCurve final : public C_LMTSplineCtrlCurve {
 public:
  C_LMTPolylineCtrlCurve(uint32_t start, uint32_t end, uint32_t phase) : C_LMTSplineCtrlCurve(start, end, phase) {}
  C_LMTPolylineCtrlCurve(uint32_t start, uint32_t end, const tagLMTCurveCtrlPoint* points, int count)
      : C_LMTSplineCtrlCurve(start, end, points, count) {}

  int GetKind() const override { return LMT_CURVE_POLYLINE; }
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;
};
