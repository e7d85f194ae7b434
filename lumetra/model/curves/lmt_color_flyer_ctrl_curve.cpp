// C_LMTColorFlyerCtrlCurve: one channel stepping or ramping through the group's colour entries.
#include "lumetra/model/curves/lmt_color_flyer_ctrl_curve.h"

#include <algorithm>
#include <cmath>
#include <new>

bool C_LMTColorCtrlCurve::IsValid() const { return C_LMTUnitCtrlCurve::IsValid() && GetGroup() != nullptr; }

// The group is looked up by index at each call, so a curve holds no pointer to a group that may be
// deleted. An index outside the list gives null, which also makes IsValid fail.
C_LMTGroupUnitCtrlCurve* C_LMTColorCtrlCurve::GetGroup() const {
  if (!m_groups || m_groupIndex < 0 || m_groupIndex >= m_groups->GetCount()) return nullptr;
  return m_groups->At(m_groupIndex);
}

// Entry 0 of the table belongs to sample position first, while out[0] belongs to the curve's
// start. Positions the table does not cover leave out untouched: with first 100 and start 90,
// out[0] to out[9] keep their values and out[10] takes table[0].
void C_LMTColorCtrlCurve::CopyOut(const std::vector<uint8_t>& table, int64_t first, bool inverted,
                                  uint16_t* out) const {
  if (end < start) return;
  const int64_t size = static_cast<int64_t>(table.size());
  for (int64_t p = start; p <= static_cast<int64_t>(end); ++p) {
    int64_t i = p - first;
    if (i < 0 || i >= size) continue;
    uint8_t v = table[static_cast<size_t>(i)];
    out[p - start] = inverted ? static_cast<uint16_t>(255 - v) : v;
  }
}

void C_LMTColorFlyerCtrlCurve::Generate(uint16_t* out) {
  auto* group = dynamic_cast<C_LMTGroupColorCtrlCurve*>(GetGroup());
  if (!group || group->Colors().empty()) return;
  const std::vector<tagLMTColorEntry>& e = group->Colors();
  const int c = group->GetPinIndex(m_pin);
  auto ch = [&](size_t k) { return ColorChannel(e[k].color, c == LMT_NO_PIN_INDEX ? -1 : c); };
  const int64_t first = e.front().position;
  const int64_t lastPos = e.back().position;
  // The table reaches to the later of the last entry and the curve's end, so both the entries and
  // the wrap-around stretch fit.
  const int64_t stop = std::max<int64_t>(lastPos, end);
  if (stop < first) return;
  std::vector<uint8_t> table(static_cast<size_t>(stop - first + 1), 0);
  // Rounds to the nearest level, limits it to 0..255 and ignores positions outside the table.
  auto put = [&](int64_t position, long double v) {
    int64_t i = position - first;
    if (i >= 0 && i < static_cast<int64_t>(table.size()))
      table[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp<long double>(std::trunc(v + 0.5L), 0, 255));
  };

  for (size_t k = 0; k + 1 < e.size(); ++k) {
    int64_t a = e[k].position, b = e[k + 1].position;
    // Entries at the same position or out of order span no samples, and skipping them also keeps
    // the division by b - a away from zero.
    if (a >= b) continue;
    long double v = ch(k);
    // Going from 0 to 100 over 10 samples gives a step of 10. Position b is left to the next
    // segment, so it gets that entry's own colour.
    long double step = e[k].ramp ? static_cast<long double>(ch(k + 1) - ch(k)) / (b - a) : 0;
    for (int64_t p = a; p < b; ++p) {
      put(p, v);
      v += step;
    }
  }
  const size_t last = e.size() - 1;
  if (static_cast<int64_t>(end) > lastPos) {
    // Past the last entry a ramp runs back toward the first colour: the flyer wraps around.
    long double v = ch(last);
    // With the last entry at 100, end at 200 and channel values 255 and 0, the step is -2.55 and
    // the first colour is reached exactly at the end.
    long double step = e[last].ramp ? static_cast<long double>(ch(0) - ch(last)) / (static_cast<int64_t>(end) - lastPos) : 0;
    for (int64_t p = lastPos; p <= static_cast<int64_t>(end); ++p) {
      put(p, v);
      v += step;
    }
  } else {
    // The curve stops at or before the last entry here. Without a ramp the previous colour is held
    // through that position; with one, the ramp's target is written.
    int value = last > 0 && !e[last - 1].ramp ? ch(last - 1) : ch(last);
    put(lastPos, value);
  }
  CopyOut(table, first, group->GetInvert() != 0, out);
}

void C_LMTColorFlyerCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow) C_LMTColorFlyerCtrlCurve(start, end, m_pin, m_groupIndex, m_groups);
  if (c) CopyBaseTo(*c);
  *out = c;
}
