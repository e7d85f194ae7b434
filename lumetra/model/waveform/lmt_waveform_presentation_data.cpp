// C_LMTWaveformPresentationData: column summaries by exact integer spreading, per sample, or interpolated.
#include "lumetra/model/waveform/lmt_waveform_presentation_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "audio/wav_data.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The sum of two 16-bit values fits an int. Division truncates towards zero, so neighbouring
// values give one of the two back: Mid(4, 5) is 4 and Mid(-5, -4) is -4. Callers adjust for that.
inline int Mid(int a, int b) { return (a + b) / 2; }

// Column counts are worked out in 64 bits but kept in an int, so a huge zoom stops at INT_MAX
// instead of wrapping.
inline int ClampColumns(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)); }

// Lowest and highest of n samples, folded into mn and mx. The column's first value starts both, so
// "lower than the minimum, else higher than the maximum" is the same as a plain minimum and maximum.
void FoldMinMax(const int16_t* p, int64_t n, int& mn, int& mx) {
  int64_t k = 0;
#if defined(__SSE2__)
  // Two accumulator pairs take 16 samples per round. mn and mx must fit 16 bits on entry, which
  // holds for samples and for midpoints between them. Loads are unaligned because a column may
  // start at any sample.
  if (n >= 32) {
    __m128i vmn = _mm_set1_epi16(static_cast<short>(mn));
    __m128i vmx = _mm_set1_epi16(static_cast<short>(mx));
    __m128i vmn2 = vmn, vmx2 = vmx;
    for (; k + 16 <= n; k += 16) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 8));
      vmn = _mm_min_epi16(vmn, a);
      vmx = _mm_max_epi16(vmx, a);
      vmn2 = _mm_min_epi16(vmn2, b);
      vmx2 = _mm_max_epi16(vmx2, b);
    }
    vmn = _mm_min_epi16(vmn, vmn2);
    vmx = _mm_max_epi16(vmx, vmx2);
    alignas(16) int16_t lo[8], hi[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lo), vmn);
    _mm_store_si128(reinterpret_cast<__m128i*>(hi), vmx);
    for (int i = 0; i < 8; ++i) {
      mn = std::min<int>(mn, lo[i]);
      mx = std::max<int>(mx, hi[i]);
    }
  }
#endif
  // Takes what the blocks of 16 left over, or everything for short columns and builds without
  // SSE2. With n = 37 the vector part covers 32 samples and this loop 5.
  for (; k < n; ++k) {
    int v = p[k];
    if (v < mn)
      mn = v;
    else if (v > mx)
      mx = v;
  }
}

}  // namespace

int64_t C_LMTWaveformPresentationData::GetSampleCount() const {
  if (!m_sound) return 0;
  return static_cast<int64_t>(m_sound->GetWavInfo()->GetSampleCount());
}

// The buffer grows but never shrinks. Growing may move it, so a record pointer handed out earlier
// must not be used after another call that computes columns.
bool C_LMTWaveformPresentationData::EnsureCapacity(size_t count) {
  if (m_columns.size() >= count) return true;
  try {
    m_columns.resize(count, tagLMTWaveColumn{0, 0, 0});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// On failure the earlier binding stays as it was. On success the stored count goes back to "all",
// so SetStoredCount has to be called after Attach, not before.
int C_LMTWaveformPresentationData::Attach(C_WavData* data) {
  if (!data || !data->GetData()) return LMT_PRESENT_BAD_ARGUMENT;
  int64_t n = static_cast<int64_t>(data->GetWavInfo()->GetSampleCount());
  if (n < 1) return LMT_PRESENT_BAD_ARGUMENT;
  m_sound = data;
  // The pointer is borrowed: the sound must outlive this object and keep its sample block in
  // place, or be attached again.
  m_samples = reinterpret_cast<const int16_t*>(data->GetData());
  m_stored = -1;
  m_dirty = true;
  // The column records are made when columns are first computed, for as many as are drawn.
  return LMT_PRESENT_OK;
}

void C_LMTWaveformPresentationData::SetStoredCount(int64_t count) {
  m_stored = count < 0 ? -1 : count;
  m_dirty = true;
}

// Setting the width also sets the column total to it, which returns the view to full zoom. Before
// Attach the width is not recorded at all.
int C_LMTWaveformPresentationData::SetViewWidth(int width) {
  if (!HasSamples()) return LMT_PRESENT_NO_SAMPLES;
  if (width < 0) width = 0;
  m_width = width;
  m_total = width;
  m_dirty = true;
  return LMT_PRESENT_OK;
}

void C_LMTWaveformPresentationData::SetColumnCount(int columns) {
  m_total = columns;
  Recompute();
}

void C_LMTWaveformPresentationData::SetPrecompute(int flag) {
  m_precompute = flag;
  // Passing the unchanged total through SetColumnCount marks the kept window stale when
  // precomputation applies.
  SetColumnCount(m_total);
}

void C_LMTWaveformPresentationData::Recompute() {
  // The visible window is computed when it is next drawn and kept until the zoom, the scroll
  // position or the samples change, so a zoom step costs one window, not all T columns.
  if (m_precompute && HasSamples() && m_total < GetSampleCount() && m_total > 0) m_dirty = true;
}

// Columns per sample: 800 columns over 1600 samples give 0.5.
double C_LMTWaveformPresentationData::GetScale() const {
  int64_t n = GetSampleCount();
  if (!m_samples || n < 1) return 1.0;
  return static_cast<double>(m_total) / static_cast<double>(n);
}

int C_LMTWaveformPresentationData::ZoomFull() {
  if (!HasSamples()) return LMT_PRESENT_NO_SAMPLES;
  SetColumnCount(m_width);
  return LMT_PRESENT_OK;
}

// Chooses the total at which first..last fills the view width; scrolling to first is left to the
// caller. An end past the sound is cut to the last sample, while a range with first equal to last
// is refused.
int C_LMTWaveformPresentationData::ZoomToRange(int64_t first, int64_t last) {
  if (!HasSamples()) return LMT_PRESENT_NO_SAMPLES;
  int64_t n = GetSampleCount();
  if (first >= n || first >= last) return LMT_PRESENT_BAD_ARGUMENT;
  int64_t d = std::min(last, n - 1) - first;
  if (d < 0) return LMT_PRESENT_BAD_ARGUMENT;
  // Both ends are included, hence d + 1. For width 800, 10000 samples and the range 100..299 this
  // is 800 / 200 = 4 columns per sample, so the total becomes 40000.
  double cps = static_cast<double>(m_width) / static_cast<double>(d + 1);
  int64_t total;
  if (m_limit && cps > 128)
    total = n * 128;
  else
    total = static_cast<int64_t>(std::trunc(cps * static_cast<double>(n) + 0.5));
  SetColumnCount(ClampColumns(total));
  return LMT_PRESENT_OK;
}

int C_LMTWaveformPresentationData::ZoomIn() {
  if (!HasSamples()) return LMT_PRESENT_NO_SAMPLES;
  int64_t n = GetSampleCount();
  int64_t w = m_width;
  int64_t t;
  // Away from full zoom each step doubles the total. From full zoom the first step picks a total
  // just above the width that is the sample count times or divided by a power of two, so that
  // later doublings reach one column per sample. Width 800 gives 1200 for 300 samples and 1250 for
  // 10000.
  if (m_total != m_width) {
    t = 2 * static_cast<int64_t>(m_total);
  } else if (n <= w) {
    t = 2 * n;
    while (t <= w) t *= 2;
  } else {
    t = n;
    while ((t >> 1) > w) t >>= 1;
  }
  double ratio = static_cast<double>(t) / static_cast<double>(n);
  // Halving odd counts loses remainders. 10007 samples halve to 1250, which doubles back to 10000,
  // and the 5 percent band turns that into exactly 10007, where each column is one sample.
  if (ratio > 0.95 && ratio < 1.05) t = n;
  if (m_limit && t / n > 128) t = n * 128;
  SetColumnCount(ClampColumns(t));
  return LMT_PRESENT_OK;
}

int C_LMTWaveformPresentationData::ZoomOut() {
  if (!HasSamples()) return LMT_PRESENT_NO_SAMPLES;
  int64_t n = GetSampleCount();
  // Halves the total, but not below the view width, which is full zoom.
  int64_t t = std::max<int64_t>(m_total >> 1, m_width);
  double ratio = static_cast<double>(t) / static_cast<double>(n);
  if (ratio > 0.95 && ratio < 1.05) t = n;
  SetColumnCount(ClampColumns(t));
  return LMT_PRESENT_OK;
}

// Above one column per sample the values are interpolated, otherwise summarised. The records live
// in the shared buffer and last until the next call that computes columns.
const tagLMTWaveColumn* C_LMTWaveformPresentationData::GetVisibleColumns(int firstColumn) {
  if (!HasSamples() || m_total < 2) return nullptr;
  int64_t n = GetSampleCount();
  int64_t t = m_total, w = std::max(m_width, 0);
  if (t > n) {
    if (!EnsureCapacity(static_cast<size_t>(w))) return nullptr;
    Interpolate(t, firstColumn, w);
    return m_columns.data();
  }
  // Limits scrolling so that the window ends at the last column: with 1000 columns and a width of
  // 800, first is at most 200.
  int64_t first = std::clamp<int64_t>(firstColumn, 0, std::max<int64_t>(0, t - w));
  int64_t count = std::min(w, t - first);
  const bool keep = t < n && m_precompute;
  // With precomputation a window's first column is a slice of all T columns, so it covers
  // b(F) + 1 .. b(F + 1) like its neighbours: the window is computed from the column before it.
  const int64_t lead = keep && first > 0 ? 1 : 0;
  // At least one record is reserved, so a zero width does not return the null pointer that signals
  // failure.
  if (!EnsureCapacity(static_cast<size_t>(std::max<int64_t>(count + lead, 1)))) return nullptr;
  // Other computations write to the same buffer and set m_keptTotal to -1, so this match cannot
  // succeed on records that were overwritten.
  if (keep && !m_dirty && m_keptTotal == t && m_keptFirst == first && m_keptCount == count)
    return m_columns.data() + lead;
  ComputeColumnsFor(t, first - lead, count + lead);
  if (keep) {
    // These must be set after ComputeColumnsFor, which clears m_keptTotal at its start.
    m_keptTotal = t;
    m_keptFirst = first;
    m_keptCount = count;
    m_dirty = false;
  }
  return m_columns.data() + lead;
}

const tagLMTWaveColumn* C_LMTWaveformPresentationData::GetColumnsForWidth(int totalColumns, int firstColumn,
                                                                          int count) {
  if (!HasSamples() || totalColumns < 2) return nullptr;
  int64_t n = GetSampleCount();
  int64_t k = std::max(count, 0);
  if (!EnsureCapacity(static_cast<size_t>(std::max<int64_t>(k, 1)))) return nullptr;
  // The layout asked for is used throughout, not the view's own column count.
  if (totalColumns > n)
    Interpolate(totalColumns, firstColumn, k);
  else
    ComputeColumnsFor(totalColumns, firstColumn, k);
  return m_columns.data();
}

void C_LMTWaveformPresentationData::ComputeColumns(int firstColumn, int count) {
  ComputeColumnsFor(m_total, firstColumn, count);
}

// Writes minimum and maximum but leaves the flag to the caller. The start s is excluded and e
// included; s = -1 means the column begins at sample 0.
void C_LMTWaveformPresentationData::ComputeColumn(int index, int64_t s, int64_t e) {
  int64_t n = GetSampleCount();
  if (!m_samples || n < 1 || index < 0 || !EnsureCapacity(static_cast<size_t>(index) + 1)) return;
  m_keptTotal = -1;
  // Keeps s + 1 a valid sample even when the caller's start is at or past the end.
  s = std::clamp<int64_t>(s, -1, n - 2);
  e = std::min(e, n - 1);
  int d = X(s + 1);
  int mn, mx;
  if (s >= 0) {
    int g = X(s);
    int h = Mid(g, d);
    if (g < d) {
      // The join starts half-way from the previous sample: 10 then 20 starts this column at 15.
      // When truncation gives back the previous value itself, as with 4 then 5, h moves one step
      // so that the value stays in the earlier column.
      if (h == g && h < d) ++h;
      mn = h;
      mx = d;
    } else {
      if (h == g && h > d) --h;
      mn = d;
      mx = h;
    }
  } else {
    mn = mx = d;
  }
  if (e >= s + 2) {
    // Samples past the stored ones are 0.
    const int64_t stored = StoredCount();
    const int64_t last = std::min(e, stored - 1);
    // Sample s + 1 is already in mn and mx, so the fold starts at s + 2. With 100 stored samples,
    // s = 97 and e = 103, only sample 99 is read from memory and 100..103 count as 0.
    if (last >= s + 2) FoldMinMax(m_samples + s + 2, last - s - 1, mn, mx);
    if (e > last) {
      mn = std::min(mn, 0);
      mx = std::max(mx, 0);
    }
  }
  int v = e > s + 1 ? X(e) : d;
  // Also covers e at or below s + 1, where the column holds the single sample s + 1.
  int64_t next = std::max(e, s + 1) + 1;
  if (next < n) {
    int y = X(next);
    // The same midpoint as the next column computes for its start, so the trace has no gap: 10
    // then 20 reaches 15 here and starts at 15 there.
    int h = Mid(v, y);
    if (v < y) {
      if (h == y && h > v) --h;
      if (h > mx) mx = h;
    } else {
      if (h == y && h < v) ++h;
      if (h < mn) mn = h;
    }
  }
  tagLMTWaveColumn& rec = m_columns[static_cast<size_t>(index)];
  rec.minimum = static_cast<int16_t>(mn);
  rec.maximum = static_cast<int16_t>(mx);
}

void C_LMTWaveformPresentationData::ComputeColumnsFor(int64_t t, int64_t first, int64_t count) {
  m_keptTotal = -1;
  int64_t n = GetSampleCount();
  if (!m_samples || n < 1 || t < 2 || count < 1) return;
  // Last indices rather than counts, so column 0 falls on the first sample and column T - 1 on the
  // last.
  const int64_t L = n - 1, c = t - 1;
  if (L < c) return;  // more columns than samples: interpolated elsewhere
  first = std::clamp<int64_t>(first, 0, t - 1);
  count = std::min(count, t - first);
  if (!EnsureCapacity(static_cast<size_t>(count))) return;

  // One column per sample: each value is stretched towards its neighbours. A rise from 10 to 20
  // meets at 15: the left column reaches up to 15, the right one starts at 16.
  if (L == c) {
    for (int64_t j = 0; j < count; ++j) {
      int64_t a = first + j;
      int v = X(a);
      int mn = v, mx = v;
      if (j > 0) {
        int h = Mid(X(a - 1), v);
        if (h - 1 > v)
          mx = h - 1;
        else if (h + 1 < v)
          mn = h + 1;
      }
      if (a < L) {
        int h = Mid(X(a + 1), v);
        if (h > mx)
          mx = h;
        else if (h < mn)
          mn = h + 1;
      }
      m_columns[static_cast<size_t>(j)] = tagLMTWaveColumn{static_cast<int16_t>(mn), static_cast<int16_t>(mx), 0};
    }
    return;
  }

  // Exact integer spreading: boundary b(k) = k*q + floor(k*r/c), kept incrementally.
  const int64_t q = L / c, r = L % c;
  // The remainder and position for the first column are computed directly, so a scrolled window
  // gets the same boundaries as a run from column 0.
  int64_t a = (first * r) % c;
  int64_t p = first * q + (first * r) / c;
  // One less than the boundary, so the first column of the window includes sample b(first); later
  // columns start one past their boundary.
  int64_t prev = p - 1;
  for (int64_t j = 0; j < count; ++j) {
    a += r;
    p += q;
    // r is below c, so a step carries at most once.
    if (a >= c) {
      ++p;
      a -= c;
    }
    // The step after the last column would pass the final sample.
    if (p > L) p = L;
    m_columns[static_cast<size_t>(j)].flag = LMT_COLUMN_PLAIN;
    ComputeColumn(static_cast<int>(j), prev, p);
    prev = p;
  }
  // The last column of the whole layout has no samples of its own after its boundary, so it shows
  // the final sample as a single value.
  if (first + count == t) {
    tagLMTWaveColumn& last = m_columns[static_cast<size_t>(count - 1)];
    last.minimum = last.maximum = static_cast<int16_t>(X(L));
  }
}

void C_LMTWaveformPresentationData::Interpolate(int64_t t, int64_t first, int64_t count) {
  m_keptTotal = -1;
  int64_t n = GetSampleCount();
  if (!m_samples || n < 1 || t < 2 || count < 1) return;
  if (!EnsureCapacity(static_cast<size_t>(count))) return;
  const int64_t L = n - 1, c = t - 1;
  first = std::clamp<int64_t>(first, 0, std::max<int64_t>(0, t - count));
  // Samples are marked only when more than four columns fall between neighbours: 3 samples over 13
  // columns give 12 > 8, over 9 columns 8 > 8 fails.
  const uint8_t mark = c > 4 * L ? LMT_COLUMN_ON_SAMPLE : LMT_COLUMN_PLAIN;

  // Column k lies at sample position k * L / c. In the loop i is the sample to the right and a / c
  // the way to it from sample i - 1; a starts at c when the column lies on a sample, so the loop
  // takes the sample branch at once.
  int64_t a = (first * L) % c;
  int64_t i = (first * L) / c;
  if (a == 0)
    a = c;  // exactly on sample i
  else
    ++i;
  int p = 0;
  for (int64_t j = 0; j < count; ++j) {
    int v;
    uint8_t flag;
    if (a >= c) {
      flag = mark;
      // The first column at or past a sample takes its exact value, so peaks are not flattened by
      // interpolation.
      v = X(std::min(i, L));
      ++i;
      a -= c;
    } else {
      flag = LMT_COLUMN_PLAIN;
      double frac = static_cast<double>(a) / static_cast<double>(c);
      if (i > L) {
        v = X(L);
      } else if (i >= 1) {
        // Adds a half and truncates: a quarter of the way from 10 to 20 is 12.5, which gives 13.
        v = static_cast<int>(std::trunc(X(i - 1) * (1.0 - frac) + X(i) * frac + 0.5));
      } else {
        a += L;
        continue;
      }
    }
    tagLMTWaveColumn& rec = m_columns[static_cast<size_t>(j)];
    // A column spans from just past the previous value to its own: 10 then 14 gives 11..14, and 14
    // then 10 gives 10..13. The first column of the window has no predecessor and is a single
    // point.
    if (j == 0 || v == p) {
      rec.minimum = rec.maximum = static_cast<int16_t>(v);
    } else if (p < v) {
      rec.minimum = static_cast<int16_t>(p + 1);
      rec.maximum = static_cast<int16_t>(v);
      if (flag == LMT_COLUMN_ON_SAMPLE) flag = LMT_COLUMN_ON_RISING_SAMPLE;
    } else {
      rec.minimum = static_cast<int16_t>(v);
      rec.maximum = static_cast<int16_t>(p - 1);
    }
    rec.flag = flag;
    a += L;
    p = v;
  }
}
