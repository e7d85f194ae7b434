// C_LMTEnvelopCtrlCurve: window peaks through the gamma map become spline points over the curve.
#include "lumetra/model/curves/lmt_envelop_ctrl_curve.h"

#include <algorithm>
#include <new>

namespace {
const tagLMTGammaPoint kDefaultGamma[] = {{0, 0}, {255, 255}};

// The divisor is 32768, not 32767, because the magnitude of -32768 is 32768 and lands exactly on
// 255; 16384 gives 127.5 before rounding.
inline int LoudnessLevel(int magnitude) { return RoundLevel(static_cast<long double>(magnitude) * 255 / 32768); }
}  // namespace

C_LMTEnvelopCtrlCurve::C_LMTEnvelopCtrlCurve(uint32_t start, uint32_t end, uint16_t groupSize, const int16_t* samples,
                                             const tagLMTGammaPoint* points, int count)
    : C_LMTUnitCtrlCurve(start, end, 0), m_samples(samples), m_groupSize(groupSize) {
  SetGammaPoints(points, count);
}

const tagLMTGammaPoint* C_LMTEnvelopCtrlCurve::GetGammaPoints(int* count) const {
  if (count) *count = static_cast<int>(m_gamma.size());
  return m_gamma.empty() ? nullptr : m_gamma.data();
}

// A null pointer or a count of 0 or less restores the default line, so the table is not empty
// after the constructor. A pointer got from GetGammaPoints earlier must not be used after this
// call, as assign may move the storage.
int C_LMTEnvelopCtrlCurve::SetGammaPoints(const tagLMTGammaPoint* points, int count) {
  if (points && count > 0)
    m_gamma.assign(points, points + count);
  else
    m_gamma.assign(std::begin(kDefaultGamma), std::end(kDefaultGamma));
  return 1;
}

std::vector<uint8_t> C_LMTEnvelopCtrlCurve::BuildGammaMap() const {
  // Inputs the table does not cover map to themselves.
  std::vector<uint8_t> map(256);
  for (int i = 0; i < 256; ++i) map[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  std::vector<tagLMTCurveCtrlPoint> points;
  for (const auto& g : m_gamma) points.push_back(tagLMTCurveCtrlPoint{g.input, g.output});
  std::vector<uint8_t> table = C_LMTSplineCtrlCurve::RenderSpline(points, false);
  if (table.empty()) return map;
  // Entry i of the table belongs to input x0 + i: with a first point at input 10, table[0] sets
  // map[10]. Inputs are 32 bits wide, so the range test drops those past 255.
  int64_t x0 = points.front().position;
  for (int64_t i = 0; i < static_cast<int64_t>(table.size()); ++i) {
    int64_t input = x0 + i;
    if (input >= 0 && input < 256) map[static_cast<size_t>(input)] = table[static_cast<size_t>(i)];
  }
  return map;
}

std::vector<tagLMTCurveCtrlPoint> C_LMTEnvelopCtrlCurve::BuildEnvelopePoints() const {
  std::vector<tagLMTCurveCtrlPoint> points;
  if (!m_samples || end <= start) return points;
  std::vector<uint8_t> g = BuildGammaMap();
  auto level = [&](int magnitude) { return g[static_cast<size_t>(std::clamp(LoudnessLevel(magnitude), 0, 255))]; };
  auto peak = [&](int64_t a, int64_t b) {
    int m = 0;
    for (int64_t k = a; k <= b; ++k) m = std::max(m, SampleMagnitude(m_samples[k]));
    return m;
  };
  // Example with start 0, end 12 and size 4: windows 1..4 and 5..8 give points at 3 and 7, the
  // tail 9..12 gives one at 9, and the two end samples give points at 0 and 12.
  const int64_t s = start, e = end, size = m_groupSize;
  points.push_back(tagLMTCurveCtrlPoint{start, level(SampleMagnitude(m_samples[s]))});
  // Signed arithmetic: a group larger than the curve places no window instead of reading past the sound,
  // and a group size of 0 places none at all.
  int64_t b = s + 1;
  // With a size of 0, b would not advance and the loop would not end; the tail step below then
  // covers the whole curve with one window.
  if (size > 0) {
    while (b <= e - size - 1) {
      points.push_back(tagLMTCurveCtrlPoint{static_cast<uint32_t>(b + size / 2), level(peak(b, b + size - 1))});
      b += size;
    }
  }
  // A tail of one or two samples gets no point of its own, since the end point follows directly.
  if (b < e - 1) {
    int64_t n = e - b + 1;
    points.push_back(tagLMTCurveCtrlPoint{static_cast<uint32_t>(e - n / 2 - 1), level(peak(b, e))});
  }
  points.push_back(tagLMTCurveCtrlPoint{end, level(SampleMagnitude(m_samples[e]))});
  return points;
}

void C_LMTEnvelopCtrlCurve::Generate(uint16_t* out) {
  std::vector<tagLMTCurveCtrlPoint> points = BuildEnvelopePoints();
  // No samples or a curve of one sample yields no points, and out is then left untouched.
  if (points.size() < 2) return;
  // Inversion is applied here only; the gamma map is rendered without it.
  std::vector<uint8_t> table = C_LMTSplineCtrlCurve::RenderSpline(points, invert != 0);
  for (size_t i = 0; i < table.size() && i < GetLength(); ++i) out[i] = table[i];
}

void C_LMTEnvelopCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  C_LMTEnvelopCtrlCurve* c = nullptr;
  try {
    c = new C_LMTEnvelopCtrlCurve(start, end, m_groupSize, m_samples, m_gamma.data(),
                                  static_cast<int>(m_gamma.size()));
    CopyBaseTo(*c);
  } catch (const std::bad_alloc&) {
    // If the constructor throws, c is still null and the delete does nothing; if CopyBaseTo
    // throws, it frees the copy. The caller gets null either way.
    delete c;
    c = nullptr;
  }
  *out = c;
}
