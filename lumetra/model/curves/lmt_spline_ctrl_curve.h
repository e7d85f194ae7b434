// C_LMTSplineCtrlCurve (kind 5): a Catmull-Rom spline through control points.
#pragma once

#include <vector>

#include "base/unique_id_generator.h"
#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"

// A control point: sample position and level.
struct tagLMTCurveCtrlPoint {
  uint32_t position;
  uint8_t level;
};

#pragma pack(push, 1)
// A control point as the control-point list keeps it, with its id.
struct tagLMTCurveCtrlPointItem {
  int32_t id;
  uint32_t position;
  uint8_t level;
};
#pragma pack(pop)
static_assert(sizeof(tagLMTCurveCtrlPointItem) == 9, "control-point item is 9 bytes");

class C_LMTSplineCtrlCurve : public C_LMTUnitCtrlCurve {
 public:
  C_LMTSplineCtrlCurve(uint32_t start, uint32_t end, uint32_t phase) : C_LMTUnitCtrlCurve(start, end, phase) {}
  // Adds the points in order; keeps no phase.
  C_LMTSplineCtrlCurve(uint32_t start, uint32_t end, const tagLMTCurveCtrlPoint* points, int count);

  int GetKind() const override { return LMT_CURVE_SPLINE; }
  void Generate(uint16_t* out) override;
  void Clone(C_LMTUnitCtrlCurve** out) const override;
  void Scale(double f) override;
  void MoveTo(uint32_t newStart, uint32_t limit) override;

  // Empties the list, resets its ids and adds the points in order; 1.
  int SetPoints(const tagLMTCurveCtrlPoint* points, int count);
  // Maps the points from one span onto another; 0 when either span has fewer than two samples.
  int RescalePoints(uint32_t oldFirst, uint32_t oldLast, uint32_t newFirst, uint32_t newLast);

  int GetCount() const { return static_cast<int>(m_points.size()); }
  bool GetAt(int index, tagLMTCurveCtrlPoint* out, int* id = nullptr) const;
  bool Add(const tagLMTCurveCtrlPoint& point, int* id = nullptr);
  bool RemoveAt(int index);
  // The point editors' operations on the list itself: insert before an index (appended past the end),
  // change a point in place, and move a point to stand before another index.
  bool InsertAt(int index, const tagLMTCurveCtrlPoint& point);
  bool SetAt(int index, const tagLMTCurveCtrlPoint& point);
  bool MoveBefore(int from, int before);
  // Appends a point; its index.
  int AddCtrlPoint(uint32_t position, uint8_t level);
  std::vector<tagLMTCurveCtrlPoint> GetPoints() const;

  // The spline through points (at least two) over their own span: levels[k] for position points[0] + k,
  // inverted when asked. Empty when the points do not span forward.
  static std::vector<uint8_t> RenderSpline(const std::vector<tagLMTCurveCtrlPoint>& points, bool inverted);

 protected:
  // Copies the levels of positions start..end from a table over first..; positions outside stay unwritten.
  void CopyOut(const std::vector<uint8_t>& table, uint32_t first, uint16_t* out) const;
  void CopySplineTo(C_LMTSplineCtrlCurve& other) const;

  std::vector<tagLMTCurveCtrlPointItem> m_points;
  C_UniqueIDGenerator m_pointIDs;
};
