// C_LMTUnitCtrlCurve: the common base of every control curve, its kind codes and the index scaling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/cu_list.h"
#include "lumetra/model/waveform/lmt_waveform_column.h"

enum {
  LMT_CURVE_LEVEL = 1,
  LMT_CURVE_FLASH = 2,
  LMT_CURVE_RAMP = 3,
  LMT_CURVE_ENVELOP = 4,
  LMT_CURVE_SPLINE = 5,
  LMT_CURVE_POLYLINE = 6,
  LMT_CURVE_IMAGE = 8,
  LMT_CURVE_SINE = 9,
  LMT_CURVE_TRIANGLE = 10,
  LMT_CURVE_NEW_IMAGE = 11,
  LMT_CURVE_ENERGY = 12,
  LMT_CURVE_COLOR_FLYER = 129,
  LMT_CURVE_COLOR_ENVELOP = 130,
};

// Maps a sample index to the one covering the same share of a sound whose length changed by f.
uint32_t ScaleSampleIndex(uint32_t v, double f);
// The first sample of the scaled range: round(v x f), so a start lands on its exact scaled sample.
uint32_t ScaleStartIndex(uint32_t v, double f);
// A point of a range [first, last]: at or before first it scales as a start, at or after last as an
// end (ScaleSampleIndex), inside as round(x x f).
uint32_t ScalePointIndex(uint32_t x, uint32_t first, uint32_t last, double f);

// Levels are trunc(x + 0.5) of values that are never negative.
inline int RoundLevel(long double x) { return static_cast<int>(x + 0.5L); }
inline uint16_t ClampLevel(long double x) {
  if (x <= 0) return 0;
  if (x >= 255) return 255;
  return static_cast<uint16_t>(x);
}

class C_LMTUnitCtrlCurve {
 public:
  C_LMTUnitCtrlCurve(uint32_t startSample, uint32_t endSample, uint32_t phaseValue)
      : start(startSample), end(endSample), phase(phaseValue) {}
  C_LMTUnitCtrlCurve(const C_LMTUnitCtrlCurve&) = delete;
  C_LMTUnitCtrlCurve& operator=(const C_LMTUnitCtrlCurve&) = delete;

  virtual ~C_LMTUnitCtrlCurve() = default;
  virtual int GetKind() const = 0;
  // Writes GetLength() levels: out[i] for sample start + i.
  virtual void Generate(uint16_t* out) = 0;
  // A new curve of the same kind, range, phase, parameters and invert; id 0, not selected.
  virtual void Clone(C_LMTUnitCtrlCurve** out) const = 0;
  virtual bool IsValid() const;
  virtual void TrimStart(uint32_t newStart) { start = newStart; }
  virtual void TrimEnd(uint32_t newEnd) { end = newEnd; }
  virtual void Scale(double f);
  virtual void SetSoundInfo(uint32_t /*sampleRate*/, const int16_t* /*samples*/) {}
  virtual void SetStart(uint32_t value) { start = value; }
  virtual void SetEnd(uint32_t value) { end = value; }
  virtual void SetPhase(uint32_t value) { phase = value; }
  virtual void MoveTo(uint32_t newStart, uint32_t limit);
  virtual void SetInvert(uint8_t value) { invert = value ? 1 : 0; }

  uint32_t GetLength() const { return end > start ? end - start + 1 : 1; }
  uint32_t GetStart() const { return start; }
  uint32_t GetEnd() const { return end; }
  uint32_t GetPhase() const { return phase; }
  uint8_t GetInvert() const { return invert; }
  int GetID() const { return id; }
  void SetID(int value) { id = value; }
  int IsSelected() const { return selected; }
  void SetSelected(int value) { selected = value; }

  // Keeps a copy of the presentation columns first..last (either order) for the curve windows.
  int CacheColumns(const tagLMTWaveColumn* columns, int first, int last);
  int GetCachedFirst() const { return m_cacheFirst; }
  int GetCachedLast() const { return m_cacheLast; }
  const tagLMTWaveColumn* GetCachedColumns() const { return m_cache.empty() ? nullptr : m_cache.data(); }

  int32_t id = 0;
  int32_t selected = 0;

 protected:
  // Copies range, phase and invert into a clone.
  void CopyBaseTo(C_LMTUnitCtrlCurve& other) const;
  // Applies invert to one generated level.
  uint16_t Out(int v) const {
    uint16_t level = ClampLevel(v);
    return invert ? static_cast<uint16_t>(255 - level) : level;
  }

  int m_cacheFirst = 0;
  int m_cacheLast = 0;
  std::vector<tagLMTWaveColumn> m_cache;

  uint32_t start;
  uint32_t end;
  uint32_t phase;
  uint8_t invert = 0;
};

// Lists find a curve's ID in its `id` field.
template <>
struct CU_ListIDTraits<C_LMTUnitCtrlCurve> {
  static int Get(const C_LMTUnitCtrlCurve* c) { return c->id; }
  static void Set(C_LMTUnitCtrlCurve* c, int value) { c->id = value; }
};

// The period in samples of a frequency given as integer, fraction and fraction digits; 0 when F <= 0.
// Large periods are held at 2^40 so that counters never overflow.
uint64_t CurvePeriod(uint32_t sampleRate, uint32_t frequencyInteger, uint16_t frequencyFraction, uint8_t fractionDigits,
                     long double* frequencyOut = nullptr);
