// C_LMTUnitCtrlCurve: range handling, scaling, column cache and the shared period computation.
#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"

#include <algorithm>
#include <cmath>

// A sample count is 32-bit, so no last index lies above 2^32 - 2; held there, end - start + 1 never wraps.
uint32_t ScaleSampleIndex(uint32_t v, double f) {
  // Scales the count up to and including v, then steps back to an index: 99 at 0.5 gives 100 x 0.5
  // + 0.5 - 1 = 49.5, so 49.
  long double x = (static_cast<long double>(v) + 1.0L) * static_cast<long double>(f) + 0.5L - 1.0L;
  // Written as a negation so that NaN also ends at 0 instead of reaching the cast.
  if (!(x >= 0)) return 0;
  if (x >= 4294967294.0L) return 0xFFFFFFFEu;
  return static_cast<uint32_t>(x);
}

uint32_t ScaleStartIndex(uint32_t v, double f) {
  long double x = static_cast<long double>(v) * static_cast<long double>(f) + 0.5L;
  if (!(x >= 0)) return 0;
  if (x >= 4294967295.0L) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(x);
}

uint32_t ScalePointIndex(uint32_t x, uint32_t first, uint32_t last, double f) {
  // A one-sample range scales as a start, because last > first fails there.
  if (x >= last && last > first) return ScaleSampleIndex(x, f);
  return ScaleStartIndex(x, f);
}

uint64_t CurvePeriod(uint32_t sampleRate, uint32_t frequencyInteger, uint16_t frequencyFraction, uint8_t fractionDigits,
                     long double* frequencyOut) {
  long double frequency =
      static_cast<long double>(frequencyInteger) +
      static_cast<long double>(frequencyFraction) / std::pow(10.0L, static_cast<long double>(fractionDigits));
  if (frequencyOut) *frequencyOut = frequency;
  // Tested before the division below, which needs a frequency above zero.
  if (!(frequency > 0)) return 0;
  long double p = static_cast<long double>(sampleRate) / frequency;
  const long double cap = 1099511627776.0L;  // 2^40
  if (p >= cap) return static_cast<uint64_t>(cap);
  // Truncates: a rate of 8000 at frequency 3 gives 2666, and a frequency above the rate gives 0.
  return static_cast<uint64_t>(p);
}

bool C_LMTUnitCtrlCurve::IsValid() const { return end > start; }

void C_LMTUnitCtrlCurve::Scale(double f) {
  start = ScaleStartIndex(start, f);
  // Shrinking can push the end before the start: 7..8 at 0.1 gives start 1 and end 0, so the end
  // is held at 1.
  end = std::max(start, ScaleSampleIndex(end, f));
}

void C_LMTUnitCtrlCurve::MoveTo(uint32_t newStart, uint32_t limit) {
  if (newStart >= limit) return;
  uint64_t length = GetLength();
  uint64_t newEnd = static_cast<uint64_t>(newStart) + length - 1;
  start = newStart;
  // The end may equal limit; the 64-bit sum above cannot wrap before it is cut.
  end = static_cast<uint32_t>(std::min<uint64_t>(newEnd, limit));
}

int C_LMTUnitCtrlCurve::CacheColumns(const tagLMTWaveColumn* columns, int first, int last) {
  int lo = std::min(first, last), hi = std::max(first, last);
  // Returns 2 for bad arguments, 1 when memory runs out and 0 on success.
  if (!columns || lo < 0) return 2;
  size_t width = static_cast<size_t>(hi - lo) + 1;
  try {
    if (m_cache.size() != width) {
      std::vector<tagLMTWaveColumn> fresh(width);
      m_cache.swap(fresh);
    }
  } catch (const std::bad_alloc&) {
    m_cache.clear();
    return 1;
  }
  // columns is indexed from column 0, so it must hold at least hi + 1 entries.
  std::copy(columns + lo, columns + hi + 1, m_cache.begin());
  m_cacheFirst = lo;
  m_cacheLast = hi;
  return 0;
}

void C_LMTUnitCtrlCurve::CopyBaseTo(C_LMTUnitCtrlCurve& other) const {
  other.start = start;
  other.end = end;
  other.phase = phase;
  other.invert = invert;
}
