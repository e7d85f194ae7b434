// C_LMTPwmPinCtrlCurve: adding, moving and rendering a pin's curves into its value buffer.
#include "lumetra/model/curves/lmt_pwm_pin_ctrl_curve.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "lumetra/model/curves/lmt_color_envelop_ctrl_curve.h"
#include "lumetra/model/curves/lmt_color_flyer_ctrl_curve.h"
#include "lumetra/model/curves/lmt_energy_ctrl_curve.h"
#include "lumetra/model/curves/lmt_flash_ctrl_curve.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/curves/lmt_new_image_ctrl_curve.h"
#include "lumetra/model/curves/lmt_polyline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_ramp_ctrl_curve.h"
#include "lumetra/model/curves/lmt_sine_ctrl_curve.h"
#include "lumetra/model/curves/lmt_triangle_ctrl_curve.h"

uint32_t C_LMTPwmPinCtrlCurve::GetSampleCount() const {
  auto* self = const_cast<C_WavData*>(&m_values);
  if (!self->GetData()) return 0;
  return self->GetWavInfo()->GetSampleCount();
}

const uint16_t* C_LMTPwmPinCtrlCurve::GetValues() const {
  return reinterpret_cast<const uint16_t*>(const_cast<C_WavData*>(&m_values)->GetData());
}

bool C_LMTPwmPinCtrlCurve::InRange(uint32_t start, uint32_t end) const {
  uint32_t n = GetSampleCount();
  return start < n && end < n;
}

template <class T>
T* C_LMTPwmPinCtrlCurve::Append(T* curve, uint8_t invert) {
  if (!curve) return nullptr;
  curve->SetInvert(invert);
  return AddCurve(curve) == 0 ? curve : nullptr;
}

C_LMTLevelCtrlCurve* C_LMTPwmPinCtrlCurve::AddLevel(uint32_t start, uint32_t end, uint8_t level, uint8_t invert) {
  if (!InRange(start, end)) return nullptr;
  return Append(new (std::nothrow) C_LMTLevelCtrlCurve(start, end, level), invert);
}

C_LMTRampCtrlCurve* C_LMTPwmPinCtrlCurve::AddRamp(uint32_t start, uint32_t end, uint32_t minimumLength,
                                                  uint8_t initialLevel, uint8_t finalLevel, uint8_t invert) {
  if (!InRange(start, end)) return nullptr;
  if (static_cast<int64_t>(end) - start < static_cast<int64_t>(minimumLength)) return nullptr;
  return Append(new (std::nothrow) C_LMTRampCtrlCurve(start, end, 0, initialLevel, finalLevel), invert);
}

C_LMTFlashCtrlCurve* C_LMTPwmPinCtrlCurve::AddFlash(uint32_t start, uint32_t end, uint32_t phase, uint32_t sampleRate,
                                                    uint16_t frequencyInteger, uint8_t dutyPercent, uint8_t highLevel,
                                                    uint8_t lowLevel, uint16_t frequencyFraction,
                                                    uint8_t fractionDigits, uint8_t invert) {
  if (!InRange(start, end) || dutyPercent > 100) return nullptr;
  return Append(new (std::nothrow) C_LMTFlashCtrlCurve(start, end, phase, sampleRate, frequencyInteger, dutyPercent,
                                                       highLevel, lowLevel, frequencyFraction, fractionDigits),
                invert);
}

C_LMTSineCtrlCurve* C_LMTPwmPinCtrlCurve::AddSine(uint32_t start, uint32_t end, uint32_t phase, uint32_t sampleRate,
                                                  uint8_t highLevel, uint8_t lowLevel, uint16_t frequencyInteger,
                                                  uint16_t frequencyFraction, uint8_t fractionDigits, uint8_t invert) {
  if (!InRange(start, end)) return nullptr;
  return Append(new (std::nothrow) C_LMTSineCtrlCurve(start, end, phase, sampleRate, highLevel, lowLevel,
                                                      frequencyInteger, frequencyFraction, fractionDigits),
                invert);
}

C_LMTTriangleCtrlCurve* C_LMTPwmPinCtrlCurve::AddTriangle(uint32_t start, uint32_t end, uint32_t phase, uint32_t peak,
                                                          uint32_t sampleRate, uint8_t highLevel, uint8_t lowLevel,
                                                          uint16_t frequencyInteger, uint16_t frequencyFraction,
                                                          uint8_t fractionDigits, uint8_t invert) {
  if (!InRange(start, end)) return nullptr;
  return Append(new (std::nothrow) C_LMTTriangleCtrlCurve(start, end, phase, peak, sampleRate, highLevel, lowLevel,
                                                          frequencyInteger, frequencyFraction, fractionDigits),
                invert);
}

namespace {
bool PointsCover(uint32_t start, uint32_t end, const tagLMTCurveCtrlPoint* points, int count, int minimum) {
  if (!points || count < minimum) return false;
  return points[0].position <= start && points[count - 1].position >= end;
}
}  // namespace

C_LMTSplineCtrlCurve* C_LMTPwmPinCtrlCurve::AddSpline(uint32_t start, uint32_t end, uint32_t phase,
                                                      const tagLMTCurveCtrlPoint* points, int count, uint8_t invert) {
  if (!InRange(start, end) || !PointsCover(start, end, points, count, 2)) return nullptr;
  C_LMTSplineCtrlCurve* c = nullptr;
  try {
    c = new C_LMTSplineCtrlCurve(start, end, points, count);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  c->SetPhase(phase);
  return Append(c, invert);
}

C_LMTPolylineCtrlCurve* C_LMTPwmPinCtrlCurve::AddPolyline(uint32_t start, uint32_t end, uint32_t phase,
                                                          const tagLMTCurveCtrlPoint* points, int count,
                                                          uint8_t invert) {
  if (!InRange(start, end) || !PointsCover(start, end, points, count, 2)) return nullptr;
  C_LMTPolylineCtrlCurve* c = nullptr;
  try {
    c = new C_LMTPolylineCtrlCurve(start, end, points, count);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  c->SetPhase(phase);
  return Append(c, invert);
}

C_LMTNewImageCtrlCurve* C_LMTPwmPinCtrlCurve::AddPointList(uint32_t start, uint32_t end,
                                                           const tagLMTCurveCtrlPoint* points, int count) {
  if (!InRange(start, end) || !PointsCover(start, end, points, count, 1)) return nullptr;
  auto* c = new (std::nothrow) C_LMTNewImageCtrlCurve(start, end);
  if (!c) return nullptr;
  for (int i = 0; i < count; ++i)
    if (!c->AddPoint(points[i].position, points[i].level)) {
      delete c;
      return nullptr;
    }
  return AddCurve(c) == 0 ? c : nullptr;
}

C_LMTEnvelopCtrlCurve* C_LMTPwmPinCtrlCurve::AddEnvelop(uint32_t start, uint32_t end, uint32_t phase,
                                                        uint16_t groupSize, const int16_t* samples, uint8_t invert,
                                                        int count, const tagLMTGammaPoint* gammaPoints) {
  if (!InRange(start, end)) return nullptr;
  C_LMTEnvelopCtrlCurve* c = nullptr;
  try {
    c = new C_LMTEnvelopCtrlCurve(start, end, groupSize, samples, gammaPoints, count);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  c->SetPhase(phase);
  return Append(c, invert);
}

C_LMTColorFlyerCtrlCurve* C_LMTPwmPinCtrlCurve::AddColorFlyer(uint32_t start, uint32_t end, uint32_t phase,
                                                              uint8_t pin, int32_t groupIndex,
                                                              C_LMTGroupPinCtrlCurve* groups) {
  if (!InRange(start, end)) return nullptr;
  auto* c = new (std::nothrow) C_LMTColorFlyerCtrlCurve(start, end, pin, groupIndex, groups);
  if (!c) return nullptr;
  c->SetPhase(phase);
  return AddCurve(c) == 0 ? c : nullptr;
}

C_LMTColorEnvelopCtrlCurve* C_LMTPwmPinCtrlCurve::AddColorEnvelop(uint32_t start, uint32_t end, uint32_t phase,
                                                                  uint8_t pin, int32_t groupIndex,
                                                                  C_LMTGroupPinCtrlCurve* groups,
                                                                  const int16_t* samples) {
  if (!InRange(start, end)) return nullptr;
  auto* c = new (std::nothrow) C_LMTColorEnvelopCtrlCurve(start, end, pin, groupIndex, groups, samples);
  if (!c) return nullptr;
  c->SetPhase(phase);
  return AddCurve(c) == 0 ? c : nullptr;
}

C_LMTEnergyCtrlCurve* C_LMTPwmPinCtrlCurve::AddEnergy(uint32_t start, uint32_t end, uint16_t windowSize,
                                                      uint8_t lowLevel, uint8_t highLevel, uint16_t threshold,
                                                      uint8_t invert, const int16_t* samples) {
  if (!InRange(start, end)) return nullptr;
  return Append(new (std::nothrow)
                    C_LMTEnergyCtrlCurve(start, end, windowSize, lowLevel, highLevel, threshold, samples),
                invert);
}

int C_LMTPwmPinCtrlCurve::AddCurve(C_LMTUnitCtrlCurve* curve) {
  if (!curve) return 2;
  if (!curve->IsValid()) {
    delete curve;
    return 2;
  }
  try {
    Add(curve);
  } catch (const std::bad_alloc&) {
    delete curve;
    return 2;
  }
  return 0;
}

int C_LMTPwmPinCtrlCurve::IndexOf(const C_LMTUnitCtrlCurve* curve) const {
  for (size_t i = 0; i < m_elements.size(); ++i)
    if (m_elements[i] == curve) return static_cast<int>(i);
  return -1;
}

void C_LMTPwmPinCtrlCurve::RemoveCurve(C_LMTUnitCtrlCurve* curve) {
  int i = IndexOf(curve);
  if (i >= 0) delete RemoveAt(i);
}

void C_LMTPwmPinCtrlCurve::BringCurveToTop(C_LMTUnitCtrlCurve* curve) {
  int i = IndexOf(curve);
  if (i < 0) return;
  RemoveAt(i);
  Add(curve);
}

void C_LMTPwmPinCtrlCurve::RenderCurve(C_LMTUnitCtrlCurve* curve, bool refresh) {
  uint16_t* values = reinterpret_cast<uint16_t*>(m_values.GetData());
  if (!curve || !values) return;
  uint32_t n = GetSampleCount();
  // A curve reaching past the buffer is not rendered.
  if (curve->GetEnd() >= n || curve->GetStart() > curve->GetEnd()) return;
  curve->Generate(values + curve->GetStart());
  if (refresh) m_presentation.Recompute();
}

void C_LMTPwmPinCtrlCurve::Rerender() {
  uint16_t* values = reinterpret_cast<uint16_t*>(m_values.GetData());
  if (values) std::memset(values, 0, static_cast<size_t>(GetSampleCount()) * 2);
  for (C_LMTUnitCtrlCurve* c : m_elements) RenderCurve(c, false);
  m_presentation.Recompute();
}

int C_LMTPwmPinCtrlCurve::GetValue(uint32_t sample, uint16_t* out) {
  const uint16_t* values = GetValues();
  if (!out || !values || sample >= GetSampleCount()) return 2;
  *out = values[sample];
  return 0;
}

int C_LMTPwmPinCtrlCurve::MoveCurve(C_LMTUnitCtrlCurve* curve, int64_t newStart, int64_t newEnd) {
  int64_t n = GetSampleCount();
  if (!curve || newStart < 0 || newEnd < 0 || newStart >= n || newEnd >= n) return 2;
  int64_t oldStart = curve->GetStart(), oldEnd = curve->GetEnd();
  if (newStart == oldStart && newEnd == oldEnd) return 0;
  if (curve->GetKind() == LMT_CURVE_NEW_IMAGE) {
    static_cast<C_LMTNewImageCtrlCurve*>(curve)->ShiftPoints(newStart - oldStart);
    return 0;
  }
  uint32_t oldLength = curve->GetLength();
  curve->SetStart(static_cast<uint32_t>(newStart));
  curve->SetEnd(static_cast<uint32_t>(newEnd));
  int kind = curve->GetKind();
  if (kind == LMT_CURVE_SPLINE || kind == LMT_CURVE_POLYLINE) {
    static_cast<C_LMTSplineCtrlCurve*>(curve)->RescalePoints(static_cast<uint32_t>(oldStart),
                                                             static_cast<uint32_t>(oldEnd),
                                                             static_cast<uint32_t>(newStart),
                                                             static_cast<uint32_t>(newEnd));
  } else if (kind == LMT_CURVE_TRIANGLE) {
    auto* tri = static_cast<C_LMTTriangleCtrlCurve*>(curve);
    int64_t r = std::max<int64_t>(static_cast<int64_t>(tri->GetPeakPosition()) - oldStart + 1, 0);
    long double peak = static_cast<long double>(r) / oldLength * curve->GetLength() + newStart;
    tri->SetPeak(static_cast<uint32_t>(std::max<long double>(peak, 0)));
  }
  return 0;
}

int C_LMTPwmPinCtrlCurve::ResizeCurve(int64_t startDelta, int64_t endDelta, C_LMTUnitCtrlCurve* curve) {
  if (!curve) return 2;
  int64_t s = 0, e = 0;
  if (!ResizedRange(curve->GetStart(), curve->GetEnd(), startDelta, endDelta,
                    static_cast<int64_t>(GetSampleCount()) - 1, &s, &e))
    return 0;
  return MoveCurve(curve, s, e);
}

int C_LMTPwmPinCtrlCurve::PlaceCurveAt(C_LMTUnitCtrlCurve* curve, int64_t position) {
  uint32_t n = GetSampleCount();
  if (!curve || position >= static_cast<int64_t>(n)) return 2;
  if (position < 0) position = 0;
  if (position != curve->GetStart()) curve->MoveTo(static_cast<uint32_t>(position), n - 1);
  return 0;
}

C_LMTUnitCtrlCurve* C_LMTPwmPinCtrlCurve::FindColorCurve(int32_t groupIndex) {
  for (C_LMTUnitCtrlCurve* c : m_elements) {
    int kind = c->GetKind();
    if ((kind == LMT_CURVE_COLOR_FLYER || kind == LMT_CURVE_COLOR_ENVELOP) &&
        static_cast<C_LMTColorCtrlCurve*>(c)->GetGroupIndex() == groupIndex)
      return c;
  }
  return nullptr;
}

bool C_LMTPwmPinCtrlCurve::HasSelectedCurve() {
  for (C_LMTUnitCtrlCurve* c : m_elements)
    if (c->IsSelected()) return true;
  return false;
}

bool C_LMTPwmPinCtrlCurve::IsCurveHidden(int index) {
  if (index < 0 || index + 1 >= GetCount()) return false;
  const C_LMTUnitCtrlCurve* curve = m_elements[static_cast<size_t>(index)];
  int64_t s = curve->GetStart(), e = curve->GetEnd();
  if (s >= e) return false;
  std::vector<std::pair<int64_t, int64_t>> cover;
  for (size_t j = static_cast<size_t>(index) + 1; j < m_elements.size(); ++j) {
    int64_t a = std::max<int64_t>(s, m_elements[j]->GetStart());
    int64_t b = std::min<int64_t>(e, m_elements[j]->GetEnd());
    if (a < b) cover.emplace_back(a, b);
  }
  std::sort(cover.begin(), cover.end());
  int64_t reached = s - 1;  // every sample up to here is covered
  for (const auto& [a, b] : cover) {
    if (a > reached + 1) return false;
    reached = std::max(reached, b);
    if (reached >= e) return true;
  }
  return reached >= e;
}

void C_LMTPwmPinCtrlCurve::RenumberColorCurves(const std::vector<int>& map) {
  for (C_LMTUnitCtrlCurve* c : m_elements) {
    int kind = c->GetKind();
    if (kind != LMT_CURVE_COLOR_FLYER && kind != LMT_CURVE_COLOR_ENVELOP) continue;
    auto* cc = static_cast<C_LMTColorCtrlCurve*>(c);
    int i = cc->GetGroupIndex();
    if (i >= 0 && static_cast<size_t>(i) < map.size()) cc->SetGroupIndex(map[static_cast<size_t>(i)]);
  }
}

bool C_LMTPwmPinCtrlCurve::SizeBuffer(uint32_t count, uint32_t sampleRate) {
  uint64_t bytes = static_cast<uint64_t>(count) * 2;
  if (bytes > 0xFFFFFFFFull) return false;
  m_values.SetFormat(sampleRate, 0, 1, 16, 16, 1);
  if (count == 0) {
    m_values.SetData(nullptr, 0);
    return true;
  }
  BYTE* block = m_values.SetSize(static_cast<DWORD>(bytes));
  if (!block) return false;
  std::memset(block, 0, static_cast<size_t>(bytes));
  m_presentation.Attach(&m_values);
  return true;
}

int C_LMTPwmPinCtrlCurve::AttachSound(C_WavData* sound, bool addBaseCurve) {
  DeleteAll();
  enabled = 0;
  pinSelected = 0;
  viewFlag = 0;
  wizardPinValue = 0;
  if (!sound || !sound->GetData()) return 7;
  uint32_t n = sound->GetWavInfo()->GetSampleCount();
  if (n < 1) return 7;
  if (!SizeBuffer(n, sound->GetWavInfo()->GetSampleRate())) return 1;
  if (addBaseCurve && !AddLevel(0, n - 1, 0, 0)) return 1;
  return 0;
}

void C_LMTPwmPinCtrlCurve::SetSampleCount(uint32_t count, uint32_t sampleRate, const int16_t* samples) {
  SizeBuffer(count, 8000);
  for (int i = GetCount() - 1; i >= 0; --i) {
    C_LMTUnitCtrlCurve* c = At(i);
    if (c->GetStart() >= count) {
      delete RemoveAt(i);
      continue;
    }
    if (c->GetEnd() >= count) c->TrimEnd(count - 1);
    c->SetSoundInfo(sampleRate, samples);
  }
  Rerender();
}

void C_LMTPwmPinCtrlCurve::ScaleCurves(double f) {
  for (C_LMTUnitCtrlCurve* c : m_elements) c->Scale(f);
}
