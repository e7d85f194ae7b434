// C_LMTNewImageCtrlCurve: step levels from a point list and the edits that follow inserted or deleted samples.
#include "lumetra/model/curves/lmt_new_image_ctrl_curve.h"

#include <algorithm>
#include <new>
#include <numeric>

namespace {
// Renders a point list as steps and keeps the points and the range in line when samples are moved,
// inserted or deleted. Points hold absolute positions and stay in list order, which need not be
// position order, and that order decides which level wins. The edits compute in 64-bit signed
// numbers, test for results below 0, and store through this clamp.
inline uint32_t ToPosition(int64_t v) {
  return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 0xFFFFFFFFLL));
}
}  // namespace

// The pointer holds only until the list next changes, since growth may move the points.
tagLMTCurveCtrlPoint* C_LMTNewImageCtrlCurve::AddPoint(uint32_t position, uint8_t level) {
  try {
    m_points.push_back(tagLMTCurveCtrlPoint{position, level});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &m_points.back();
}

void C_LMTNewImageCtrlCurve::Generate(uint16_t* out) {
  if (m_points.empty() || end < start) return;
  // The level at p is that of the last point in list order at or before p: sweep the points by
  // position, keeping the highest list index seen so far.
  std::vector<size_t> order(m_points.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return m_points[a].position < m_points[b].position; });
  size_t next = 0;
  bool have = false;
  size_t best = 0;
  for (int64_t p = start; p <= static_cast<int64_t>(end); ++p) {
    while (next < order.size() && static_cast<int64_t>(m_points[order[next]].position) <= p) {
      // With points at 0, 50 and 30 in list order, the third takes over at 30 and the second,
      // having a lower index, has no effect at 50.
      if (!have || order[next] > best) best = order[next];
      have = true;
      ++next;
    }
    // Samples before the first point are not written and keep what the buffer held.
    if (have) out[p - start] = Out(m_points[best].level);
  }
}

void C_LMTNewImageCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  C_LMTNewImageCtrlCurve* c = nullptr;
  try {
    c = new C_LMTNewImageCtrlCurve(start, end);
    c->m_points = m_points;
    CopyBaseTo(*c);
  } catch (const std::bad_alloc&) {
    // Reached with c null when the allocation failed, or with a curve to free when copying the
    // points failed.
    delete c;
    c = nullptr;
  }
  *out = c;
}

void C_LMTNewImageCtrlCurve::Scale(double f) {
  // The base call replaces the range that ScalePointIndex needs, so it is saved first.
  const uint32_t first = start, last = end;
  C_LMTUnitCtrlCurve::Scale(f);
  for (auto& p : m_points) p.position = ScalePointIndex(p.position, first, last, f);
}

void C_LMTNewImageCtrlCurve::ShiftPoints(int64_t delta) {
  start = ToPosition(static_cast<int64_t>(start) + delta);
  end = ToPosition(static_cast<int64_t>(end) + delta);
  for (auto& p : m_points) {
    int64_t moved = static_cast<int64_t>(p.position) + delta;
    if (moved >= 0) p.position = ToPosition(moved);
  }
}

void C_LMTNewImageCtrlCurve::MoveTo(uint32_t newStart, uint32_t limit) {
  if (newStart >= limit) return;
  // Saved before the base call changes start, as the points move by the difference.
  int64_t oldStart = start;
  C_LMTUnitCtrlCurve::MoveTo(newStart, limit);
  for (size_t i = 0; i < m_points.size(); ++i) {
    int64_t moved = static_cast<int64_t>(newStart) + m_points[i].position - oldStart;
    // A point landing on the limit is cut too, with all that follow it in the list. Moving from
    // 100 to 150 with limit 200 takes a point at 180 to 230, so the list ends before it.
    if (moved >= static_cast<int64_t>(limit)) {
      m_points.resize(i);
      break;
    }
    if (moved >= 0) m_points[i].position = ToPosition(moved);
  }
}

// Points that would land before sample 0 are dropped; a point on sample 0 is kept, so a curve that
// begins the sound keeps its first level.
void C_LMTNewImageCtrlCurve::InsertGap(uint32_t position, uint32_t lastGapSample) {
  if (!(start <= position && position < end) || lastGapSample < position) return;
  // Both ends of the gap count: 100 to 149 inserts 50 samples, and a point at 120 goes to 170.
  int64_t gap = static_cast<int64_t>(lastGapSample) - position + 1;
  end = ToPosition(static_cast<int64_t>(end) + gap);
  std::vector<tagLMTCurveCtrlPoint> rebuilt;
  rebuilt.reserve(m_points.size() + 1);
  bool gapPointAdded = false;
  for (const auto& p : m_points) {
    int64_t x = p.position;
    if (x >= position) {
      // One point of level 0 opens the gap, placed before the first listed point at or after it.
      // If no such point exists, none is added.
      if (!gapPointAdded) {
        rebuilt.push_back(tagLMTCurveCtrlPoint{position, 0});
        gapPointAdded = true;
      }
      x += gap;
    }
    if (x >= 0) rebuilt.push_back(tagLMTCurveCtrlPoint{ToPosition(x), p.level});
  }
  m_points.swap(rebuilt);
}

void C_LMTNewImageCtrlCurve::DeleteRange(uint32_t first, uint32_t last) {
  if (!(first < end && start < last)) return;
  // Counts only the deleted samples inside the curve. For a curve at 100..199 and a deletion of
  // 50..149 this is 50, and the new range is 50..99.
  int64_t removed = static_cast<int64_t>(std::min(last, end)) - std::max(first, start) + 1;
  int64_t oldStart = start;
  int64_t oldLength = GetLength();
  int64_t newStart = std::min(first, start);
  // At least one sample remains, even when the deletion covers the whole curve.
  int64_t newLength = std::max<int64_t>(oldLength - removed, 1);
  start = ToPosition(newStart);
  end = ToPosition(newStart + newLength - 1);
  std::vector<tagLMTCurveCtrlPoint> kept;
  kept.reserve(m_points.size());
  for (const auto& p : m_points) {
    int64_t x = p.position;
    if (x >= first && x <= last) continue;
    if (x > last) x -= removed;
    // Accounts for the samples deleted before the old start. In the example above, a point at 180
    // first drops to 130 and then to 80.
    x += newStart - oldStart;
    if (x >= 0) kept.push_back(tagLMTCurveCtrlPoint{ToPosition(x), p.level});
  }
  m_points.swap(kept);
}
