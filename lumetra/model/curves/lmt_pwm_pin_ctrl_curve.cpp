// C_LMTPwmPinCtrlCurve: adding, moving and rendering a pin's curves into its value buffer.
#include "lumetra/model/curves/lmt_pwm_pin_ctrl_curve.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "lumetra/model/curves/lmt_color_envelop_ctrl_curve.h"
#include "lumetra/model/curves/lmt_color_flyer_ctrl_curve.h"
#include "lumetra/model/curves/lmt_curve_record.h"
#include "lumetra/model/curves/lmt_energy_ctrl_curve.h"
#include "lumetra/model/curves/lmt_flash_ctrl_curve.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/curves/lmt_new_image_ctrl_curve.h"
#include "lumetra/model/curves/lmt_polyline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_ramp_ctrl_curve.h"
#include "lumetra/model/curves/lmt_sine_ctrl_curve.h"
#include "lumetra/model/curves/lmt_triangle_ctrl_curve.h"

namespace {
// A level curve of 0, not inverted (the base curve is one): it only clears what others wrote.
bool WritesZeros(const C_LMTUnitCtrlCurve* c) {
  // The kind is tested first because the cast holds only for a level curve.
  return c->GetKind() == LMT_CURVE_LEVEL && static_cast<const C_LMTLevelCtrlCurve*>(c)->GetLevel() == 0 &&
         c->GetInvert() == 0;
}

// Kinds whose values depend on the sound's samples. The render key holds just the address of those
// samples, so an equal key does not prove such curves unchanged.
bool ReadsSound(int kind) {
  return kind == LMT_CURVE_ENVELOP || kind == LMT_CURVE_ENERGY || kind == LMT_CURVE_COLOR_ENVELOP;
}
}  // namespace

uint32_t C_LMTPwmPinCtrlCurve::GetSampleCount() const { return m_count; }

// Reading may trigger the render that is due, hence the const_cast. The buffer is brought to the
// full sound length first; the result is null with no samples or no memory.
const uint16_t* C_LMTPwmPinCtrlCurve::GetValues() const {
  return const_cast<C_LMTPwmPinCtrlCurve*>(this)->EnsureValues(true);
}

// The stored part is enough here, because BindValues tells the presentation how many values are
// kept.
C_LMTWaveformPresentationData* C_LMTPwmPinCtrlCurve::GetPresentation() {
  EnsureValues(false);
  return &m_presentation;
}

C_WavData* C_LMTPwmPinCtrlCurve::GetValueBuffer() {
  // The caller may write into the values, so they no longer match a render.
  if (EnsureValues(true)) {
    // Marks the whole buffer as written, so the next ClearValues also zeroes whatever the caller
    // puts there.
    m_written.clear();
    MarkWritten(0, static_cast<int64_t>(m_count) - 1);
  }
  // An empty key makes the next RerenderIfChanged draw again instead of keeping the caller's
  // values.
  m_renderedKey.clear();
  return &m_values;
}

int C_LMTPwmPinCtrlCurve::SetViewWidth(int width) {
  if (m_count < 1) return 7;
  m_viewWidth = width;
  // A new width replaces an earlier column count, which BindValues would otherwise apply again
  // over it.
  m_viewColumnsSet = false;
  // Without a buffer the width is only remembered, and BindValues passes it on when one is made.
  return m_block.Data() ? m_presentation.SetViewWidth(width) : 0;
}

void C_LMTPwmPinCtrlCurve::SetColumnCount(int columns) {
  m_viewColumns = columns;
  m_viewColumnsSet = true;
  if (m_block.Data() || m_count < 1) m_presentation.SetColumnCount(columns);
}

// Makes room for at least the given number of samples, held between 1 and m_count; capacity never
// shrinks here. Growing may move the block, so a pointer taken from m_block before this call must
// be read again after it.
bool C_LMTPwmPinCtrlCurve::Reserve(uint32_t samples) {
  samples = std::max<uint32_t>(1, std::min(samples, m_count));
  if (m_block.Data() && m_capacity >= samples) return true;
  if (!m_block.Grow(static_cast<size_t>(samples) * 2)) return false;
  m_capacity = samples;
  BindValues();
  return true;
}

void C_LMTPwmPinCtrlCurve::BindValues() {
  // The buffer speaks for the whole sound; only its first Stored() values are kept, the rest are 0,
  // and the presentation is told so. Readers of the whole buffer get it at full length first.
  const uint32_t stored = Stored();
  m_values.AttachData(m_block.Data(), static_cast<DWORD>(static_cast<size_t>(std::max<uint32_t>(stored, 1)) * 2));
  m_values.SetFormat(m_rate, m_count * 2, 1, 16, 16, 1);
  m_presentation.Attach(&m_values);
  // The count is passed only when part of the sound is stored; -1 stands for a buffer that holds
  // all of it.
  m_presentation.SetStoredCount(stored < m_count ? static_cast<int64_t>(stored) : -1);
  if (m_viewWidth >= 0) m_presentation.SetViewWidth(m_viewWidth);
  // Set after the width so that an explicit column count has the last word.
  if (m_viewColumnsSet) m_presentation.SetColumnCount(m_viewColumns);
}

// Rendering is put off until somebody needs values: this makes room, runs the render that is due
// and returns the block. With wholeSound false, only the first Stored() values may be read through
// the result.
uint16_t* C_LMTPwmPinCtrlCurve::EnsureValues(bool wholeSound) {
  if (m_count < 1) return nullptr;
  if (!Reserve(wholeSound ? m_count : 1)) return nullptr;
  if (m_renderDue) {
    m_renderDue = false;
    std::vector<uint8_t> key;
    bool readsSound = false;
    const bool keyed = RenderKey(key, &readsSound);
    RenderAll();
    // Stored after RenderAll, since the ClearValues in there empties m_renderedKey.
    if (keyed) m_renderedKey.swap(key);
    m_presentation.Recompute();
  }
  // Read only now, because rendering may have moved the block.
  return reinterpret_cast<uint16_t*>(m_block.Data());
}

void C_LMTPwmPinCtrlCurve::ReleaseValues() {
  if (m_block.Data()) {
    // The wave object lets go of the block before it is freed, so it does not keep a dangling
    // pointer.
    m_values.DetachData();
    m_block.Free();
  }
  m_capacity = 0;
  m_written.clear();
  m_renderedKey.clear();
}

// Collects as bytes what a render depends on: the length, the sound, and each curve in drawing
// order. Two equal keys mean the same picture, apart from sound samples changed in place. On
// failure the key is empty and the caller renders without one.
bool C_LMTPwmPinCtrlCurve::RenderKey(std::vector<uint8_t>& key, bool* readsSound) const {
  *readsSound = false;
  try {
    LeWriter out(64 + 32 * m_elements.size());
    out.U32(m_count);
    out.U32(m_soundRate);
    // Writes the pointer itself, not the samples it points to.
    out.Bytes(&m_soundSamples, sizeof m_soundSamples);
    for (const C_LMTUnitCtrlCurve* c : m_elements) {
      WriteCurveRecord(*c, out);
      const int kind = c->GetKind();
      if (ReadsSound(kind)) *readsSound = true;
      if (kind == LMT_CURVE_COLOR_FLYER || kind == LMT_CURVE_COLOR_ENVELOP) {
        // A colour curve draws from its group's colours.
        const C_LMTGroupUnitCtrlCurve* group = static_cast<const C_LMTColorCtrlCurve*>(c)->GetGroup();
        // The flag byte keeps a curve without a group distinct from one whose group record
        // follows.
        out.U8(group ? 1 : 0);
        if (group) WriteGroupRecord(*group, out);
      }
    }
    key.swap(out.Data());
    return true;
  } catch (const std::exception&) {
    key.clear();
    return false;
  }
}

// Draws one curve over what is already there. A curve reaching past the sound, or with its start
// after its end, is skipped.
void C_LMTPwmPinCtrlCurve::RenderOne(C_LMTUnitCtrlCurve* c) {
  const int64_t s = c->GetStart(), e = c->GetEnd();
  if (!m_block.Data() || e >= m_count || s > e) return;
  // A curve of zeros needs no room: it only clears values that exist, so a base curve over a long
  // sound does not force a full buffer.
  if (!WritesZeros(c) && !Reserve(static_cast<uint32_t>(e) + 1)) return;
  uint16_t* values = reinterpret_cast<uint16_t*>(m_block.Data());
  if (WritesZeros(c)) {
    ZeroWritten(s, e);
    return;
  }
  // Generate counts from the curve's own start, so its first value goes to out[0].
  c->Generate(values + s);
  // Recording the span is what lets ClearValues find these values later.
  MarkWritten(s, e);
}

// m_written maps the first sample of a span to its last, both included, with spans kept apart by
// at least one sample. Given 0..9 and 20..29, marking 10..19 joins all three into 0..29.
void C_LMTPwmPinCtrlCurve::MarkWritten(int64_t first, int64_t last) {
  if (last < first) return;
  // Merge with every span that overlaps or touches the new one.
  auto it = m_written.upper_bound(first);
  if (it != m_written.begin()) {
    auto prev = std::prev(it);
    // Only the span starting at or before the new one needs this look back, as earlier ones end
    // before it. The + 1 also takes in a span that merely touches.
    if (prev->second + 1 >= first) it = prev;
  }
  while (it != m_written.end() && it->first <= last + 1) {
    first = std::min(first, it->first);
    last = std::max(last, it->second);
    it = m_written.erase(it);
  }
  m_written.emplace(first, last);
}

// Zeroes only the parts that were written and takes them out of the map. With 0..29 written,
// clearing 10..19 leaves 0..9 and 20..29.
void C_LMTPwmPinCtrlCurve::ZeroWritten(int64_t first, int64_t last) {
  uint16_t* values = reinterpret_cast<uint16_t*>(m_block.Data());
  if (last < first) return;
  auto it = m_written.upper_bound(first);
  if (it != m_written.begin() && std::prev(it)->second >= first) it = std::prev(it);
  while (it != m_written.end() && it->first <= last) {
    const int64_t s = it->first, e = it->second;
    const int64_t a = std::max(s, first), b = std::min(e, last);
    if (values) std::memset(values + a, 0, static_cast<size_t>(b - a + 1) * 2);
    it = m_written.erase(it);
    // What lies outside the zeroed part keeps its values.
    if (s < a) m_written.emplace(s, a - 1);
    // The rest begins right after the cleared part, so the loop ends on it.
    if (e > b) it = m_written.emplace(b + 1, e).first;
  }
}

// Zeroes just the recorded spans, so code that writes values must call MarkWritten or its values
// survive. It also drops the key and any render that is due; a caller that still wants one has to
// ask again.
void C_LMTPwmPinCtrlCurve::ClearValues() {
  uint16_t* values = reinterpret_cast<uint16_t*>(m_block.Data());
  if (values)
    for (const auto& [first, last] : m_written)
      std::memset(values + first, 0, static_cast<size_t>(last - first + 1) * 2);
  m_written.clear();
  m_renderedKey.clear();
  m_renderDue = false;
}

void C_LMTPwmPinCtrlCurve::RenderAll() {
  if (!m_block.Data()) return;
  ClearValues();
  // Values are kept up to the last one a curve can make other than 0.
  uint32_t needed = 0;
  // With zeros over 0..99999 and a ramp ending at 4999, needed is 5000. The range tests match
  // those in RenderOne, so a curve that will be skipped asks for no room.
  for (const C_LMTUnitCtrlCurve* c : m_elements)
    if (c->GetEnd() < m_count && c->GetStart() <= c->GetEnd() && !WritesZeros(c))
      needed = std::max(needed, c->GetEnd() + 1);
  if (!Reserve(needed)) return;
  // List order is drawing order: later curves overwrite earlier ones.
  for (C_LMTUnitCtrlCurve* c : m_elements) RenderOne(c);
}

// Checks each end against the sound only, not the two against each other.
bool C_LMTPwmPinCtrlCurve::InRange(uint32_t start, uint32_t end) const {
  uint32_t n = GetSampleCount();
  return start < n && end < n;
}

// Shared end of the Add methods that take an invert flag. A null curve from a failed allocation
// passes through as null, and AddCurve has already deleted a curve it refuses.
template <class T>
T* C_LMTPwmPinCtrlCurve::Append(T* curve, uint8_t invert) {
  if (!curve) return nullptr;
  curve->SetInvert(invert);
  return AddCurve(curve) == 0 ? curve : nullptr;
}

// Like the other Add methods, this only puts the curve in the list; the values follow with
// RenderCurve or Rerender.
C_LMTLevelCtrlCurve* C_LMTPwmPinCtrlCurve::AddLevel(uint32_t start, uint32_t end, uint8_t level, uint8_t invert) {
  if (!InRange(start, end)) return nullptr;
  return Append(new (std::nothrow) C_LMTLevelCtrlCurve(start, end, level), invert);
}

C_LMTRampCtrlCurve* C_LMTPwmPinCtrlCurve::AddRamp(uint32_t start, uint32_t end, uint32_t minimumLength,
                                                  uint8_t initialLevel, uint8_t finalLevel, uint8_t invert) {
  if (!InRange(start, end)) return nullptr;
  // Compares the distance between the ends, one less than the number of samples: 100..149 has
  // distance 49 and fails a minimum of 50. Signed arithmetic makes an end before the start fail as
  // well when the minimum is 0.
  if (static_cast<int64_t>(end) - start < static_cast<int64_t>(minimumLength)) return nullptr;
  return Append(new (std::nothrow) C_LMTRampCtrlCurve(start, end, 0, initialLevel, finalLevel), invert);
}

C_LMTFlashCtrlCurve* C_LMTPwmPinCtrlCurve::AddFlash(uint32_t start, uint32_t end, uint32_t phase, uint32_t sampleRate,
                                                    uint16_t frequencyInteger, uint8_t dutyPercent, uint8_t highLevel,
                                                    uint8_t lowLevel, uint16_t frequencyFraction,
                                                    uint8_t fractionDigits, uint8_t invert) {
  // A duty above 100 percent is refused before anything is allocated.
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
// Looks only at the first and last point, so the caller's list is expected in position order. For
// 100..199, points ending at 199 pass and points ending at 198 do not.
bool PointsCover(uint32_t start, uint32_t end, const tagLMTCurveCtrlPoint* points, int count, int minimum) {
  if (!points || count < minimum) return false;
  return points[0].position <= start && points[count - 1].position >= end;
}
}  // namespace

C_LMTSplineCtrlCurve* C_LMTPwmPinCtrlCurve::AddSpline(uint32_t start, uint32_t end, uint32_t phase,
                                                      const tagLMTCurveCtrlPoint* points, int count, uint8_t invert) {
  if (!InRange(start, end) || !PointsCover(start, end, points, count, 2)) return nullptr;
  C_LMTSplineCtrlCurve* c = nullptr;
  // A throwing new is used here, since std::nothrow would not stop a bad_alloc raised inside the
  // constructor.
  try {
    c = new C_LMTSplineCtrlCurve(start, end, points, count);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // This constructor takes points instead of a phase, so the phase is set separately.
  c->SetPhase(phase);
  return Append(c, invert);
}

C_LMTPolylineCtrlCurve* C_LMTPwmPinCtrlCurve::AddPolyline(uint32_t start, uint32_t end, uint32_t phase,
                                                          const tagLMTCurveCtrlPoint* points, int count,
                                                          uint8_t invert) {
  // Two points are the least that make a line, and together they must span the whole range.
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
  // One point is enough for a step curve, but it passes the cover test alone only when the range
  // is a single sample.
  if (!InRange(start, end) || !PointsCover(start, end, points, count, 1)) return nullptr;
  auto* c = new (std::nothrow) C_LMTNewImageCtrlCurve(start, end);
  if (!c) return nullptr;
  for (int i = 0; i < count; ++i)
    if (!c->AddPoint(points[i].position, points[i].level)) {
      // The curve is not in the list yet, so it has to be freed here.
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
  // The constructor takes no phase, so it is set before the curve is handed over.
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
  // There is no invert argument, so the curve goes straight to AddCurve instead of through Append.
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

// Takes ownership whatever the result: on 0 the curve is in the list, on 2 it has been deleted and
// the caller must not use it again.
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
  // Taken out of the list before it is deleted; a curve this pin does not hold is left alone.
  if (i >= 0) delete RemoveAt(i);
}

// Changes the order only. The values still show the old order until the next render.
void C_LMTPwmPinCtrlCurve::BringCurveToTop(C_LMTUnitCtrlCurve* curve) {
  int i = IndexOf(curve);
  if (i < 0) return;
  RemoveAt(i);
  Add(curve);
}

void C_LMTPwmPinCtrlCurve::RenderCurve(C_LMTUnitCtrlCurve* curve, bool refresh) {
  if (!curve || m_count < 1) return;
  // A curve reaching past the buffer is not rendered.
  if (curve->GetEnd() >= m_count || curve->GetStart() > curve->GetEnd()) return;
  // Drawn over the full render that is due, as it would have been drawn over an eager one.
  if (!EnsureValues(false)) return;
  RenderOne(curve);
  // One curve drawn out of turn may cover later ones, so the buffer no longer answers to any key.
  m_renderedKey.clear();
  // A caller drawing several curves can pass false until the last and recompute the presentation
  // once.
  if (refresh) m_presentation.Recompute();
}

// Assumes the sound may have changed, so a pin with curves that read it is always drawn again.
void C_LMTPwmPinCtrlCurve::Rerender() { RerenderIfChanged(true); }

void C_LMTPwmPinCtrlCurve::RerenderIfChanged(bool soundMayHaveChanged) {
  if (!m_block.Data()) {
    // With no buffer nobody has read values yet, so the render is only noted and EnsureValues does
    // it on first use.
    m_renderDue = m_count > 0;
    return;
  }
  m_renderDue = false;
  std::vector<uint8_t> key;
  bool readsSound = false;
  const bool keyed = RenderKey(key, &readsSound);
  // Skips the work when nothing the render depends on has changed. Curves that read the sound need
  // the caller's word as well, because samples can change at the same address.
  if (keyed && !m_renderedKey.empty() && key == m_renderedKey && !(readsSound && soundMayHaveChanged)) return;
  RenderAll();
  // Without a key the buffer cannot be matched later, so an empty one forces the next render.
  if (keyed)
    m_renderedKey.swap(key);
  else
    m_renderedKey.clear();
  m_presentation.Recompute();
}

// Samples past the stored part read as 0, so asking for one value does not grow the buffer to full
// length.
int C_LMTPwmPinCtrlCurve::GetValue(uint32_t sample, uint16_t* out) {
  if (!out || sample >= m_count) return 2;
  const uint16_t* values = EnsureValues(false);
  if (!values) return 2;
  *out = sample < Stored() ? values[sample] : 0;
  return 0;
}

// Changes the curve's range and whatever it holds at absolute positions, but renders nothing. Both
// new ends must lie within the sound, otherwise it returns 2 and changes nothing.
int C_LMTPwmPinCtrlCurve::MoveCurve(C_LMTUnitCtrlCurve* curve, int64_t newStart, int64_t newEnd) {
  int64_t n = GetSampleCount();
  if (!curve || newStart < 0 || newEnd < 0 || newStart >= n || newEnd >= n) return 2;
  int64_t oldStart = curve->GetStart(), oldEnd = curve->GetEnd();
  if (newStart == oldStart && newEnd == oldEnd) return 0;
  if (curve->GetKind() == LMT_CURVE_NEW_IMAGE) {
    // A point list is shifted, not stretched: only the start's move counts and the length stays.
    static_cast<C_LMTNewImageCtrlCurve*>(curve)->ShiftPoints(newStart - oldStart);
    return 0;
  }
  // Taken before the range is replaced, since the triangle's peak below is scaled by it.
  uint32_t oldLength = curve->GetLength();
  curve->SetStart(static_cast<uint32_t>(newStart));
  curve->SetEnd(static_cast<uint32_t>(newEnd));
  int kind = curve->GetKind();
  if (kind == LMT_CURVE_SPLINE || kind == LMT_CURVE_POLYLINE) {
    // A polyline derives from the spline class, so one cast serves both kinds.
    static_cast<C_LMTSplineCtrlCurve*>(curve)->RescalePoints(static_cast<uint32_t>(oldStart),
                                                             static_cast<uint32_t>(oldEnd),
                                                             static_cast<uint32_t>(newStart),
                                                             static_cast<uint32_t>(newEnd));
  } else if (kind == LMT_CURVE_TRIANGLE) {
    auto* tri = static_cast<C_LMTTriangleCtrlCurve*>(curve);
    // Counts the peak from 1 within the old range. For 100..199 with its peak at 149 this is 50,
    // and on 0..199 the peak becomes 50 / 100 * 200 + 0 = 100.
    int64_t r = std::max<int64_t>(static_cast<int64_t>(tri->GetPeakPosition()) - oldStart + 1, 0);
    long double peak = static_cast<long double>(r) / oldLength * curve->GetLength() + newStart;
    tri->SetPeak(static_cast<uint32_t>(std::max<long double>(peak, 0)));
  }
  return 0;
}

int C_LMTPwmPinCtrlCurve::ResizeCurve(int64_t startDelta, int64_t endDelta, C_LMTUnitCtrlCurve* curve) {
  if (!curve) return 2;
  int64_t s = 0, e = 0;
  // When ResizedRange gives no new range the curve stays as it is, and that still counts as
  // success.
  if (!ResizedRange(curve->GetStart(), curve->GetEnd(), startDelta, endDelta,
                    static_cast<int64_t>(GetSampleCount()) - 1, &s, &e))
    return 0;
  return MoveCurve(curve, s, e);
}

int C_LMTPwmPinCtrlCurve::PlaceCurveAt(C_LMTUnitCtrlCurve* curve, int64_t position) {
  uint32_t n = GetSampleCount();
  if (!curve || position >= static_cast<int64_t>(n)) return 2;
  if (position < 0) position = 0;
  // Uses the curve's own MoveTo with the last sample as limit, so a curve may be cut to fit,
  // unlike in MoveCurve. One that refuses the move, as a point list does on the limit itself,
  // stays put and the result is still 0.
  if (position != curve->GetStart()) curve->MoveTo(static_cast<uint32_t>(position), n - 1);
  return 0;
}

// Gives the first match in list order; the kind is checked before the cast to the colour class.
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

// Tells whether later curves, which are drawn over this one, cover it completely between them.
// Their overlaps are clipped to its range, sorted and swept from left to right. The last curve has
// nothing above it and is never hidden.
bool C_LMTPwmPinCtrlCurve::IsCurveHidden(int index) {
  if (index < 0 || index + 1 >= GetCount()) return false;
  const C_LMTUnitCtrlCurve* curve = m_elements[static_cast<size_t>(index)];
  int64_t s = curve->GetStart(), e = curve->GetEnd();
  if (s >= e) return false;
  std::vector<std::pair<int64_t, int64_t>> cover;
  for (size_t j = static_cast<size_t>(index) + 1; j < m_elements.size(); ++j) {
    int64_t a = std::max<int64_t>(s, m_elements[j]->GetStart());
    int64_t b = std::min<int64_t>(e, m_elements[j]->GetEnd());
    // An overlap of a single sample is not counted as cover.
    if (a < b) cover.emplace_back(a, b);
  }
  std::sort(cover.begin(), cover.end());
  int64_t reached = s - 1;  // every sample up to here is covered
  for (const auto& [a, b] : cover) {
    // Neighbouring pieces may touch without overlapping: after 0..49 a piece from 50 goes on,
    // while one from 51 leaves sample 50 visible.
    if (a > reached + 1) return false;
    reached = std::max(reached, b);
    if (reached >= e) return true;
  }
  return reached >= e;
}

// The map is indexed by old group index and gives the new one. Each curve is looked up once, so a
// swap such as {1, 0} works; an index outside the map stays unchanged.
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
  // Multiplied in 64 bits so that the size test sees the true value. A count of 2147483648 or more
  // is refused before anything changes.
  uint64_t bytes = static_cast<uint64_t>(count) * 2;
  if (bytes > 0xFFFFFFFFull) return false;
  m_rate = sampleRate;
  // The buffer is kept whatever the length (a shorter sound uses part of it, a longer one grows it
  // when values are written) and only what was written is cleared.
  ClearValues();
  m_count = count;
  if (count == 0) {
    // With no samples the block is freed and the wave object is left with an empty format.
    ReleaseValues();
    m_values.SetFormat(sampleRate, 0, 1, 16, 16, 1);
    m_values.SetData(nullptr, 0);
  } else if (m_block.Data()) {
    // The block stays, but the length and rate the wave object and presentation report must follow
    // the new sound.
    BindValues();
  }
  return true;
}

// Starts the pin afresh: curves and flags are cleared even when the sound then proves unusable.
// Returns 7 for no sound or no samples, and 1 when sizing or the base curve fails.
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
  // No render is needed after this: SizeBuffer has cleared the values and the base curve writes
  // only zeros.
  if (addBaseCurve && !AddLevel(0, n - 1, 0, 0)) return 1;
  return 0;
}

void C_LMTPwmPinCtrlCurve::SetSampleCount(uint32_t count, uint32_t sampleRate, const int16_t* samples) {
  FitToSound(count, sampleRate, samples, true);
}

// Fits the curves to a new sound length, tells them about the sound and renders if needed. The
// value buffer itself is always given a rate of 8000, while sampleRate goes to the curves and the
// key.
void C_LMTPwmPinCtrlCurve::FitToSound(uint32_t count, uint32_t sampleRate, const int16_t* samples,
                                      bool soundMayHaveChanged) {
  if (count != m_count || !m_block.Data()) {
    SizeBuffer(count, 8000);
  } else if (m_rate != 8000) {
    m_rate = 8000;
    m_values.SetFormat(m_rate, count * 2, 1, 16, 16, 1);
  }
  // Runs backwards so that removing a curve does not shift the indices still to be visited.
  for (int i = GetCount() - 1; i >= 0; --i) {
    C_LMTUnitCtrlCurve* c = At(i);
    // With a count of 0 every curve is removed here, so count - 1 below cannot wrap.
    if (c->GetStart() >= count) {
      delete RemoveAt(i);
      continue;
    }
    if (c->GetEnd() >= count) c->TrimEnd(count - 1);
    c->SetSoundInfo(sampleRate, samples);
  }
  // Set before the render check, because the key includes both.
  m_soundRate = sampleRate;
  m_soundSamples = samples;
  RerenderIfChanged(soundMayHaveChanged);
}

// Scales the curves only; the buffer and its length stay. A curve that now ends past m_count is
// skipped by RenderOne until the pin is fitted to a longer sound.
void C_LMTPwmPinCtrlCurve::ScaleCurves(double f) {
  for (C_LMTUnitCtrlCurve* c : m_elements) c->Scale(f);
}
