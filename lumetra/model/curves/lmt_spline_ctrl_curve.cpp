// C_LMTSplineCtrlCurve: Catmull-Rom segments sampled in 50 steps, point list editing and rescaling.
#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// Draws a smooth curve through an ordered list of control points and keeps that list in step with
// the curve's span. Generate has RenderSpline build a byte table running from the first point's
// position to the last one's, then CopyOut writes the part that overlaps the span. Points hold
// absolute sample positions, not offsets from start, so Scale and MoveTo must change them along
// with the span. The blend below gives b at t = 0 and c at t = 1, which is why the curve meets its
// points.
inline long double CatmullRom(long double a, long double b, long double c, long double d, long double t) {
  return 0.5L * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t * t + (3 * b - a - 3 * c + d) * t * t * t);
}

// Halves go up for positive values, so 2.5 gives 3. Truncation is toward 0, so -1.7 gives -1; for
// levels this makes no difference, as ClampByte turns negatives into 0.
inline long long RoundHalfUp(long double v) { return static_cast<long long>(std::trunc(v + 0.5L)); }

inline uint8_t ClampByte(long long v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

C_LMTSplineCtrlCurve::C_LMTSplineCtrlCurve(uint32_t start, uint32_t end, const tagLMTCurveCtrlPoint* points, int count)
    : C_LMTUnitCtrlCurve(start, end, 0) {
  SetPoints(points, count);
}

// Replaces the whole list and restarts the IDs, so IDs handed out earlier no longer identify a
// point. A null list just empties the curve, which CopySplineTo relies on.
int C_LMTSplineCtrlCurve::SetPoints(const tagLMTCurveCtrlPoint* points, int count) {
  m_points.clear();
  m_pointIDs.Reset();
  if (points)
    for (int i = 0; i < count; ++i) Add(points[i]);
  return 1;
}

bool C_LMTSplineCtrlCurve::GetAt(int index, tagLMTCurveCtrlPoint* out, int* id) const {
  if (!out || index < 0 || index >= GetCount()) return false;
  const tagLMTCurveCtrlPointItem& item = m_points[static_cast<size_t>(index)];
  out->position = item.position;
  out->level = item.level;
  if (id) *id = item.id;
  return true;
}

bool C_LMTSplineCtrlCurve::Add(const tagLMTCurveCtrlPoint& point, int* id) {
  tagLMTCurveCtrlPointItem item{m_pointIDs.NewID(), point.position, point.level};
  m_points.push_back(item);
  if (id) *id = item.id;
  return true;
}

bool C_LMTSplineCtrlCurve::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  m_pointIDs.ReleaseID(m_points[static_cast<size_t>(index)].id);
  m_points.erase(m_points.begin() + index);
  return true;
}

// An index past the end appends; only a negative one is refused.
bool C_LMTSplineCtrlCurve::InsertAt(int index, const tagLMTCurveCtrlPoint& point) {
  if (index < 0) return false;
  const size_t at = std::min(static_cast<size_t>(index), m_points.size());
  m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(at),
                  tagLMTCurveCtrlPointItem{m_pointIDs.NewID(), point.position, point.level});
  return true;
}

// The point keeps its ID, unlike a removal followed by an insert.
bool C_LMTSplineCtrlCurve::SetAt(int index, const tagLMTCurveCtrlPoint& point) {
  if (index < 0 || index >= GetCount()) return false;
  m_points[static_cast<size_t>(index)].position = point.position;
  m_points[static_cast<size_t>(index)].level = point.level;
  return true;
}

bool C_LMTSplineCtrlCurve::MoveBefore(int from, int before) {
  if (from < 0 || from >= GetCount() || before < 0 || before > GetCount()) return false;
  const tagLMTCurveCtrlPointItem item = m_points[static_cast<size_t>(from)];
  m_points.erase(m_points.begin() + from);
  // The target index refers to the list before the removal, so it drops by one when the point came
  // from in front of it. Moving index 0 before 3 in A B C D gives B C A D.
  if (before > from) --before;
  m_points.insert(m_points.begin() + before, item);
  return true;
}

int C_LMTSplineCtrlCurve::AddCtrlPoint(uint32_t position, uint8_t level) {
  Add(tagLMTCurveCtrlPoint{position, level});
  return GetCount() - 1;
}

std::vector<tagLMTCurveCtrlPoint> C_LMTSplineCtrlCurve::GetPoints() const {
  std::vector<tagLMTCurveCtrlPoint> out;
  out.reserve(m_points.size());
  for (const auto& p : m_points) out.push_back(tagLMTCurveCtrlPoint{p.position, p.level});
  return out;
}

// Returns an empty table for fewer than two points or when the last point lies before the first.
// Otherwise entry 0 belongs to the first point's position and both end positions are included.
std::vector<uint8_t> C_LMTSplineCtrlCurve::RenderSpline(const std::vector<tagLMTCurveCtrlPoint>& points,
                                                         bool inverted) {
  std::vector<uint8_t> table;
  size_t m = points.size();
  if (m < 2) return table;
  const int64_t x0 = points.front().position, xl = points.back().position;
  if (xl < x0) return table;
  table.assign(static_cast<size_t>(xl - x0 + 1), 0);
  const int64_t size = static_cast<int64_t>(table.size());
  // Points between the two ends may lie outside their range; writes for such positions are dropped
  // here.
  auto put = [&](int64_t position, long long v) {
    int64_t i = position - x0;
    if (i >= 0 && i < size) table[static_cast<size_t>(i)] = ClampByte(v);
  };

  if (m == 2) {
    long double v = points[0].level;
    // Levels 0 and 100 at positions 10 and 14 give a step of 25 and the values 0, 25, 50, 75, 100.
    // Two points at one position get step 0 instead of a division by zero.
    long double step = xl > x0 ? (static_cast<long double>(points[1].level) - points[0].level) / (xl - x0) : 0;
    for (int64_t i = 0; i < size; ++i) {
      table[static_cast<size_t>(i)] = ClampByte(RoundHalfUp(v));
      v += step;
    }
  } else {
    for (size_t k = 0; k + 1 < m; ++k) {
      // The first and last segments have no outer neighbour, so the end point itself stands in for
      // it.
      const tagLMTCurveCtrlPoint& A = points[k == 0 ? 0 : k - 1];
      const tagLMTCurveCtrlPoint& B = points[k];
      const tagLMTCurveCtrlPoint& C = points[k + 1];
      const tagLMTCurveCtrlPoint& D = points[k + 2 < m ? k + 2 : m - 1];
      // Each segment begins on its B, over the C the previous segment ended on.
      put(B.position, B.level);
      int64_t prevX = B.position;
      long long prevY = B.level;
      double t = 0.0;
      for (int s = 0; s < 50; ++s) {
        t += 0.02;
        int64_t X = RoundHalfUp(CatmullRom(A.position, B.position, C.position, D.position, t));
        if (X > static_cast<int64_t>(C.position)) X = C.position;
        // A step that does not advance is skipped, so positions only move forward within a segment
        // and the count divided by below is at least 1.
        if (X <= prevX) continue;
        long long Yr = RoundHalfUp(CatmullRom(A.level, B.level, C.level, D.level, t));
        int64_t count = X - prevX;
        long double step = static_cast<long double>(Yr - prevY) / count;
        // Fills the gap between two sampled positions with a straight line: from level 40 at 10 to
        // level 60 at 14 it writes 45, 50, 55, 60.
        for (int64_t j = 1; j <= count; ++j) put(prevX + j, RoundHalfUp(prevY + j * step));
        prevY = Yr;
        prevX = X;
      }
    }
  }
  // The ends take their points' exact levels whatever the segments wrote there. This has to come
  // before the inversion, so that the ends are inverted too.
  table.front() = points.front().level;
  table.back() = points.back().level;
  if (inverted)
    for (uint8_t& v : table) v = static_cast<uint8_t>(255 - v);
  return table;
}

// The output is indexed from start and the table from first. With start 100 and first 110, out[10]
// gets table[0] and out[0] to out[9] are left as they were.
void C_LMTSplineCtrlCurve::CopyOut(const std::vector<uint8_t>& table, uint32_t first, uint16_t* out) const {
  if (table.empty() || end < start) return;
  const int64_t size = static_cast<int64_t>(table.size());
  // The 64-bit counter lets the loop finish even when end is the largest 32-bit value.
  for (int64_t p = start; p <= static_cast<int64_t>(end); ++p) {
    int64_t i = p - first;
    if (i >= 0 && i < size) out[p - start] = table[static_cast<size_t>(i)];
  }
}

void C_LMTSplineCtrlCurve::Generate(uint16_t* out) {
  if (m_points.size() < 2) return;
  // Inversion is done inside the table, so CopyOut stores the values as they are.
  std::vector<uint8_t> table = RenderSpline(GetPoints(), invert != 0);
  CopyOut(table, m_points.front().position, out);
}

// Points are added anew, so the copy numbers them from its own ID source instead of taking over
// these IDs.
void C_LMTSplineCtrlCurve::CopySplineTo(C_LMTSplineCtrlCurve& other) const {
  CopyBaseTo(other);
  other.SetPoints(nullptr, 0);
  for (const auto& p : m_points) other.Add(tagLMTCurveCtrlPoint{p.position, p.level});
}

void C_LMTSplineCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow) C_LMTSplineCtrlCurve(start, end, phase);
  if (c) CopySplineTo(*c);
  *out = c;
}

void C_LMTSplineCtrlCurve::Scale(double f) {
  // The old span is kept because the points still refer to it after the base class has scaled the
  // curve.
  const uint32_t first = start, last = end;
  C_LMTUnitCtrlCurve::Scale(f);
  for (auto& p : m_points) p.position = ScalePointIndex(p.position, first, last, f);
}

void C_LMTSplineCtrlCurve::MoveTo(uint32_t newStart, uint32_t limit) {
  if (newStart >= limit) return;
  // Taken before the base class moves the span, and signed so that a move to the left gives a
  // negative shift.
  int64_t delta = static_cast<int64_t>(newStart) - static_cast<int64_t>(start);
  C_LMTUnitCtrlCurve::MoveTo(newStart, limit);
  bool havePrev = false;
  int64_t prevX = 0, prevY = 0;
  for (size_t i = 0; i < m_points.size(); ++i) {
    tagLMTCurveCtrlPointItem& p = m_points[i];
    int64_t moved = static_cast<int64_t>(p.position) + delta;
    if (moved < 0) moved = 0;
    if (moved <= static_cast<int64_t>(limit)) {
      p.position = static_cast<uint32_t>(moved);
      prevX = moved;
      prevY = p.level;
      havePrev = true;
      continue;
    }
    // The line from the previous point is cut at the limit.
    if (havePrev && moved != prevX)
      p.level = ClampByte(static_cast<long long>((static_cast<long double>(p.level) - prevY) * (limit - prevX) /
                                                     (moved - prevX) +
                                                 prevY));
    // With the limit at 100, a point of level 100 moved to 120 after one of level 0 at 80 becomes
    // level 50 at 100. Points behind it are removed.
    p.position = limit;
    while (m_points.size() > i + 1) RemoveAt(static_cast<int>(m_points.size()) - 1);
    break;
  }
}

// Maps the points from one inclusive span to another, pinning the first and last to the new ends.
// From 0..99 to 0..199, an inner point at 50 goes to 50 / 100 * 200 = 100. Returns 0 and changes
// nothing if either span has fewer than two samples.
int C_LMTSplineCtrlCurve::RescalePoints(uint32_t oldFirst, uint32_t oldLast, uint32_t newFirst, uint32_t newLast) {
  int64_t e = static_cast<int64_t>(oldLast) - oldFirst + 1;
  int64_t f = static_cast<int64_t>(newLast) - newFirst + 1;
  if (e < 2 || f < 2) return 0;
  size_t n = m_points.size();
  for (size_t i = 0; i < n; ++i) {
    tagLMTCurveCtrlPointItem& p = m_points[i];
    if (i == 0) {
      p.position = newFirst;
    } else if (i + 1 == n) {
      p.position = newLast;
    } else {
      long double d = std::fabs(static_cast<long double>(p.position) - oldFirst);
      int64_t x = static_cast<int64_t>(d / e * f + newFirst);
      // Keeps an inner point at least one sample after the first, so rounding down cannot put both
      // on the same position.
      if (x <= static_cast<int64_t>(newFirst)) x = static_cast<int64_t>(newFirst) + 1;
      p.position = static_cast<uint32_t>(std::min<int64_t>(x, 0xFFFFFFFFLL));
    }
  }
  return 1;
}
