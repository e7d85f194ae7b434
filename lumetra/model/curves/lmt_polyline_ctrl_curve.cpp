// C_LMTPolylineCtrlCurve: each pair of increasing points joined by a rounded straight line.
#include "lumetra/model/curves/lmt_polyline_ctrl_curve.h"

#include <algorithm>
#include <new>

void C_LMTPolylineCtrlCurve::Generate(uint16_t* out) {
  size_t m = m_points.size();
  if (m < 2) return;
  const int64_t x0 = m_points.front().position, xl = m_points.back().position;
  if (xl < x0) return;
  // Only the curve's own range is written out, so the table covers no more of the points' span than that:
  // points read from a file may lie far outside it.
  const int64_t lo = std::max<int64_t>(x0, start), hi = std::min<int64_t>(xl, end);
  if (hi < lo) return;
  std::vector<uint8_t> table(static_cast<size_t>(hi - lo + 1), 0);
  auto level = [&](long double v) {
    uint8_t b = static_cast<uint8_t>(ClampLevel(static_cast<long double>(RoundLevel(v))));
    return invert ? static_cast<uint8_t>(255 - b) : b;
  };
  for (size_t k = 0; k + 1 < m; ++k) {
    int64_t xa = m_points[k].position, xb = m_points[k + 1].position;
    if (xa >= xb) continue;
    long double v = m_points[k].level;
    long double step = (static_cast<long double>(m_points[k + 1].level) - m_points[k].level) / (xb - xa);
    const int64_t first = std::max(xa, lo), stop = std::min(xb, hi + 1);
    if (first > xa) v += step * static_cast<long double>(first - xa);
    for (int64_t p = first; p < stop; ++p) {
      table[static_cast<size_t>(p - lo)] = level(v);
      v += step;
    }
  }
  if (xl == hi) table.back() = level(m_points.back().level);
  CopyOut(table, static_cast<uint32_t>(lo), out);
}

void C_LMTPolylineCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow) C_LMTPolylineCtrlCurve(start, end, phase);
  if (c) CopySplineTo(*c);
  *out = c;
}
