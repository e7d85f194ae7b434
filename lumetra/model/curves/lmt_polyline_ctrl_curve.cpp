// C_LMTPolylineCtrlCurve: each pair of increasing points joined by a rounded straight line.
#include "lumetra/model/curves/lmt_polyline_ctrl_curve.h"

#include <new>

void C_LMTPolylineCtrlCurve::Generate(uint16_t* out) {
  size_t m = m_points.size();
  if (m < 2) return;
  const int64_t x0 = m_points.front().position, xl = m_points.back().position;
  if (xl < x0) return;
  std::vector<uint8_t> table(static_cast<size_t>(xl - x0 + 1), 0);
  const int64_t size = static_cast<int64_t>(table.size());
  auto level = [&](long double v) {
    uint8_t b = static_cast<uint8_t>(ClampLevel(static_cast<long double>(RoundLevel(v))));
    return invert ? static_cast<uint8_t>(255 - b) : b;
  };
  for (size_t k = 0; k + 1 < m; ++k) {
    int64_t xa = m_points[k].position, xb = m_points[k + 1].position;
    if (xa >= xb) continue;
    long double v = m_points[k].level;
    long double step = (static_cast<long double>(m_points[k + 1].level) - m_points[k].level) / (xb - xa);
    for (int64_t p = xa; p < xb; ++p) {
      int64_t i = p - x0;
      if (i >= 0 && i < size) table[static_cast<size_t>(i)] = level(v);
      v += step;
    }
  }
  table.back() = level(m_points.back().level);
  CopyOut(table, static_cast<uint32_t>(x0), out);
}

void C_LMTPolylineCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow) C_LMTPolylineCtrlCurve(start, end, phase);
  if (c) CopySplineTo(*c);
  *out = c;
}
