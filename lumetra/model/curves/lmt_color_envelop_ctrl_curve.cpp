// C_LMTColorEnvelopCtrlCurve: 255-sample loudness averages looked up in the colour map, smoothed by a spline.
#include "lumetra/model/curves/lmt_color_envelop_ctrl_curve.h"

#include <algorithm>
#include <new>

#include "lumetra/model/curves/color_map_gen.h"
#include "lumetra/model/curves/lmt_envelop_ctrl_curve.h"

// Builds the loudness points that Generate draws its spline through: one at the start sample, one
// for each full 255-sample window, one for a shorter remainder, and one at the end sample. No
// group of the right type, no samples, or end not above start gives an empty list, which Generate
// takes as nothing to draw.
std::vector<tagLMTCurveCtrlPoint> C_LMTColorEnvelopCtrlCurve::BuildEnvelopePoints() const {
  std::vector<tagLMTCurveCtrlPoint> points;
  auto* group = dynamic_cast<C_LMTGroupColorEnvelopCtrlCurve*>(GetGroup());
  if (!group || !m_samples || end <= start) return points;
  const std::vector<tagLMTColorEntry>& entries = group->Colors();
  int c = group->GetPinIndex(m_pin);
  uint8_t map[255];
  C_ColorMapGen gen(entries.data(), static_cast<int>(entries.size()));
  // A pin that is not one of the group's pins asks for channel -1, which ColorChannel answers with
  // 0, so its map is all zeros and not an error.
  if (!gen.Generate(c == LMT_NO_PIN_INDEX ? -1 : c, 0, map, 255)) return points;
  // Scales a magnitude of 0..32768 to a map index: 16384 gives 127, while 32768 would give 255,
  // one past the map, hence the limit of 254.
  auto M = [&](int64_t m) { return map[std::min<int64_t>(254, m * 255 / 32768)]; };
  auto sum = [&](int64_t a, int64_t b) {
    int64_t s = 0;
    for (int64_t k = a; k <= b; ++k) s += SampleMagnitude(m_samples[k]);
    return s;
  };
  const int64_t s0 = start, e = end;
  points.push_back(tagLMTCurveCtrlPoint{start, M(SampleMagnitude(m_samples[s0]))});
  // Signed bounds: a curve shorter than one window places none instead of reading past the sound.
  int64_t i = s0 + 1;
  // A window covers i..i+254 and its average sits on the middle sample, i+127. With start 0 and
  // end 1000 the windows begin at 1, 256 and 511, so their points fall on 128, 383 and 638.
  while (i <= e - 256) {
    points.push_back(tagLMTCurveCtrlPoint{static_cast<uint32_t>(i + 127), M(sum(i, i + 254) / 255)});
    i += 255;
  }
  // Averages what is left up to and including the end sample. In the same example i is 766 and n
  // is 235, so the point lands on 1000 - 117 - 1 = 882, still before the end point.
  if (i < e - 1) {
    int64_t n = e - i + 1;
    points.push_back(tagLMTCurveCtrlPoint{static_cast<uint32_t>(e - n / 2 - 1), M(sum(i, e) / n)});
  }
  points.push_back(tagLMTCurveCtrlPoint{end, M(SampleMagnitude(m_samples[e]))});
  return points;
}

void C_LMTColorEnvelopCtrlCurve::Generate(uint16_t* out) {
  auto* group = GetGroup();
  std::vector<tagLMTCurveCtrlPoint> points = BuildEnvelopePoints();
  if (!group || points.size() < 2) return;
  std::vector<uint8_t> table = C_LMTSplineCtrlCurve::RenderSpline(points, group->GetInvert() != 0);
  // Stops at the shorter of table and curve, as the caller's buffer is counted from the curve's
  // start.
  for (size_t k = 0; k < table.size() && k < GetLength(); ++k) out[k] = table[k];
}

void C_LMTColorEnvelopCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow) C_LMTColorEnvelopCtrlCurve(start, end, m_pin, m_groupIndex, m_groups, m_samples);
  if (c) CopyBaseTo(*c);
  *out = c;
}
