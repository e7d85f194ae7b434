// Colour groups: pins, scaling, and the two ways a group's entries follow a move.
#include "lumetra/model/curves/lmt_group_unit_ctrl_curve.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"

namespace {
// Keeps what the pins of a group share: a range of samples, the pin numbers and, for colour
// groups, entries at absolute sample positions. Every change to the range has to carry the entries
// along, so Scale, RescaleColors and MoveTo each map them from the old range to the new one. A
// flyer group that runs past the limit loses its tail, while an envelope group is compressed.
// Moves are summed in 64-bit signed numbers and brought back to 32 bits by this clamp, so a
// negative sum becomes 0 instead of wrapping.
inline uint32_t ToPosition(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 0xFFFFFFFFLL)); }
}  // namespace

void C_LMTGroupUnitCtrlCurve::Scale(double f) {
  start = ScaleStartIndex(start, f);
  // The new start is the lower bound, so rounding or a small factor cannot put the end before it.
  end = std::max(start, ScaleSampleIndex(end, f));
}

int C_LMTGroupUnitCtrlCurve::GetPinIndex(uint8_t pin) const {
  // Only the first three pins are searched, even when pinCount is larger. A pin listed twice gives
  // its lower index.
  for (int i = 0; i < 3 && i < pinCount; ++i)
    if (pins[i] == pin) return i;
  return LMT_NO_PIN_INDEX;
}

void C_LMTGroupUnitCtrlCurve::SetPins(int count, const uint8_t* pinNumbers) {
  count = std::clamp(count, 0, 16);
  pinCount = static_cast<uint8_t>(count);
  // Unused slots are zeroed so that no pins of an earlier, longer list remain. A null list keeps
  // the count but makes all pins 0.
  for (int i = 0; i < 16; ++i) pins[i] = pinNumbers && i < count ? pinNumbers[i] : 0;
}

// Leaves id and the colour entries alone; the Clone methods of the colour groups copy the entries
// themselves.
void C_LMTGroupUnitCtrlCurve::CopyGroupTo(C_LMTGroupUnitCtrlCurve& other) const {
  other.pinCount = pinCount;
  std::copy(std::begin(pins), std::end(pins), other.pins);
  other.start = start;
  other.end = end;
  other.invert = invert;
}

void C_LMTGroupColorCtrlCurve::Scale(double f) {
  // The old range is saved first because the base call overwrites it and ScalePointIndex needs it.
  const uint32_t first = start, last = end;
  C_LMTGroupUnitCtrlCurve::Scale(f);
  for (auto& e : m_colors) e.position = ScalePointIndex(e.position, first, last, f);
}

void C_LMTGroupColorCtrlCurve::SetColors(int count, const tagLMTColorEntry* entries) {
  if (entries && count > 0)
    m_colors.assign(entries, entries + count);
  else
    m_colors.clear();
}

// Maps by inclusive lengths and leaves start and end to the caller. From 100..199 to 0..49, a
// middle entry at 150 lies 50 in, and 50 / 100 * 50 + 0 gives 25.
int C_LMTGroupColorCtrlCurve::RescaleColors(uint32_t oldFirst, uint32_t oldLast, uint32_t newFirst, uint32_t newLast) {
  int64_t e = static_cast<int64_t>(oldLast) - oldFirst + 1;
  int64_t f = static_cast<int64_t>(newLast) - newFirst + 1;
  if (e < 2 || f < 2) return 0;
  size_t n = m_colors.size();
  for (size_t i = 0; i < n; ++i) {
    tagLMTColorEntry& c = m_colors[i];
    // The outer entries are set exactly, so rounding cannot pull them off the ends of the new
    // span.
    if (i == 0) {
      c.position = newFirst;
    } else if (i + 1 == n) {
      c.position = newLast;
    } else {
      long double d = std::fabs(static_cast<long double>(c.position) - oldFirst);
      int64_t x = static_cast<int64_t>(d / e * f + newFirst);
      // A middle entry stays at least one sample after the first one.
      if (x <= static_cast<int64_t>(newFirst)) x = static_cast<int64_t>(newFirst) + 1;
      c.position = ToPosition(x);
    }
  }
  return 1;
}

void C_LMTGroupColorFlyerCtrlCurve::Clone(C_LMTGroupUnitCtrlCurve** out) const {
  if (!out) return;
  *out = nullptr;
  if (m_colors.size() < 2) return;
  try {
    auto* g = new C_LMTGroupColorFlyerCtrlCurve(start, end);
    CopyGroupTo(*g);
    g->m_colors = m_colors;
    *out = g;
  } catch (const std::bad_alloc&) {
  }
}

// When the whole range fits below the limit, the entries only shift. Otherwise the first entry
// past the limit becomes the last one, placed on the limit.
int C_LMTGroupColorFlyerCtrlCurve::MoveTo(uint32_t newStart, uint32_t limit) {
  if (newStart >= limit) return 0;
  int64_t delta = static_cast<int64_t>(newStart) - start;
  start = newStart;
  int64_t newEnd = static_cast<int64_t>(end) + delta;
  if (newEnd <= static_cast<int64_t>(limit)) {
    end = ToPosition(newEnd);
    for (auto& c : m_colors) c.position = ToPosition(static_cast<int64_t>(c.position) + delta);
    return 1;
  }
  end = limit;
  int64_t prevPos = 0;
  uint32_t prevColor = 0;
  for (size_t i = 0; i < m_colors.size(); ++i) {
    tagLMTColorEntry& c = m_colors[i];
    int64_t moved = static_cast<int64_t>(c.position) + delta;
    if (moved <= static_cast<int64_t>(limit)) {
      c.position = ToPosition(moved);
      prevPos = moved;
      prevColor = c.color;
      continue;
    }
    // The first entry has no predecessor to blend with, so it keeps its own colour.
    if (i > 0 && moved != prevPos) {
      // With the previous entry at 80, this one at 120 and the limit at 100, x is 20 / 40 = 0.5,
      // so a channel going from 0 to 200 becomes 100.
      long double x = static_cast<long double>(static_cast<int64_t>(limit) - prevPos) / (moved - prevPos);
      uint32_t color = 0;
      for (int ch = 0; ch < 3; ++ch) {
        int a = ColorChannel(prevColor, ch), b = ColorChannel(c.color, ch);
        int v = std::clamp(static_cast<int>(x * (b - a) + a), 0, 255);
        color |= static_cast<uint32_t>(v) << (8 * ch);
      }
      c.color = color;
    }
    c.position = limit;
    m_colors.resize(i + 1);
    break;
  }
  return 1;
}

void C_LMTGroupColorEnvelopCtrlCurve::Clone(C_LMTGroupUnitCtrlCurve** out) const {
  if (!out) return;
  *out = nullptr;
  if (m_colors.size() < 2) return;
  try {
    auto* g = new C_LMTGroupColorEnvelopCtrlCurve(start, end);
    CopyGroupTo(*g);
    g->m_colors = m_colors;
    *out = g;
  } catch (const std::bad_alloc&) {
  }
}

// Entries keep their order and number; their distances from the first entry shrink by newLength /
// oldLength. Moving 0..99 to 50 with limit 99 leaves 50 of 100 samples, so with the first entry at
// 0 one at 80 lands on 50 + 0.5 * 80 = 90.
int C_LMTGroupColorEnvelopCtrlCurve::MoveTo(uint32_t newStart, uint32_t limit) {
  if (newStart >= limit) return 0;
  int64_t oldStart = start;
  int64_t oldLength = end > start ? static_cast<int64_t>(end) - start + 1 : 1;
  int64_t delta = static_cast<int64_t>(newStart) - oldStart;
  start = newStart;
  end = ToPosition(std::min<int64_t>(static_cast<int64_t>(newStart) + oldLength - 1, limit));
  int64_t newLength = end > start ? static_cast<int64_t>(end) - start + 1 : 1;
  if (newLength == oldLength) {
    for (auto& c : m_colors) c.position = ToPosition(static_cast<int64_t>(c.position) + delta);
    return 1;
  }
  if (m_colors.empty()) return 1;
  // Read before the loop, which overwrites the first entry while the later ones still need its old
  // position.
  int64_t first = m_colors.front().position;
  for (auto& c : m_colors) {
    long double x = static_cast<long double>(newStart) + (first - oldStart) +
                    static_cast<long double>(newLength) / oldLength * (static_cast<int64_t>(c.position) - first);
    c.position = ToPosition(static_cast<int64_t>(x));
  }
  return 1;
}

void C_LMTGroupUnknownCtrlCurve::Clone(C_LMTGroupUnitCtrlCurve** out) const {
  if (!out) return;
  auto* g = new (std::nothrow) C_LMTGroupUnknownCtrlCurve(start, end);
  if (g) CopyGroupTo(*g);
  *out = g;
}
