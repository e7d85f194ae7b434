// Filters, pitch and pulse search of the vocoder.
#include "audio/vocoder/pitch_search.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "audio/vocoder/fixed_point.h"
#include "audio/vocoder/vocoder_tables.h"

namespace vocoder {

// The running power g is rounded at every step, so a[2] is scaled by the rounded square of factor
// and a[3] by a rounding of that again; taking exact powers would change low bits.
void WeightCoefficients(const int16_t* a, int16_t* out, int16_t factor) {
  out[0] = a[0];
  int16_t g = factor;
  for (int i = 1; i <= kOrder; ++i) {
    out[i] = MulRound16(a[i], g);
    g = MulRound16(g, factor);
  }
}

namespace {

// High16(Add32(ScaleValue(acc, N), 32768)) in one step: the rounded upper half of acc x 2^N, clamped, with
// the overflow either step would raise collected in flag.
template <int N>
inline int16_t RoundedHigh(int64_t acc, bool& flag) {
  // With N = 4 an acc of 4096 gives 65536 + 32768, whose upper half is 1, so the result is acc /
  // 4096 rounded.
  const int64_t v = acc * (int64_t{1} << N) + 32768;
  // The second test is the lower limit with the rounding term put back: acc x 2^N at or below
  // -2^31 counts as overflow, even the value -2^31 that would still fit.
  flag |= (v >= (int64_t{1} << 31)) | (v <= -(int64_t{1} << 31) + 32768);
  return static_cast<int16_t>(std::clamp<int64_t>(v >> 16, -32768, 32767));
}

// ScaleValue(acc, 1) for the plain dot products.
inline int32_t Doubled(int64_t acc, bool& flag) {
  flag |= (acc >= (int64_t{1} << 30)) | (acc <= -(int64_t{1} << 30));
  // Clamping comes before the doubling, so the largest result is 2^31 - 2 and the smallest is
  // -2^31.
  return static_cast<int32_t>(std::clamp<int64_t>(acc, -(int64_t{1} << 30), (int64_t{1} << 30) - 1) * 2);
}

// Whether any of n values is -32768: only a pair of such products overflows a 32-bit pair sum.
inline bool HasMin16(const int16_t* x, int n = 64) {
  bool any = false;
  for (int i = 0; i < n; ++i) any |= x[i] == -32768;
  return any;
}

// c[i] = v[0] h[i] + v[1] h[i - 1] + ... + v[i] h[0] for i < 64: the filtered subframe.
inline void Convolve64Plain(const int16_t* v, const int16_t* h, int64_t* c) {
  for (int i = 0; i < 64; ++i) {
    int64_t s0 = 0, s1 = 0;
    int j = 0;
    for (; j + 1 <= i; j += 2) {
      s0 += int32_t(v[j]) * h[i - j];
      s1 += int32_t(v[j + 1]) * h[i - j - 1];
    }
    // For even i the pair loop stops one term short: at i = 2 it takes j = 0 and 1 and leaves v[2]
    // h[0].
    if (j == i) s0 += int32_t(v[j]) * h[0];
    c[i] = s0 + s1;
  }
}

#if defined(__SSE2__)
// Adds the four 32-bit pair sums of p to the 64-bit lanes lo, hi.
inline void AddWide(__m128i p, __m128i& lo, __m128i& hi) {
  // Interleaving each sum with its own sign mask widens it to a signed 64-bit value, since SSE2
  // has no instruction for that.
  const __m128i sign = _mm_srai_epi32(p, 31);
  lo = _mm_add_epi64(lo, _mm_unpacklo_epi32(p, sign));
  hi = _mm_add_epi64(hi, _mm_unpackhi_epi32(p, sign));
}

inline int64_t SumWide(__m128i lo, __m128i hi) {
  const __m128i s = _mm_add_epi64(lo, hi);
  return _mm_cvtsi128_si64(s) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s));
}

inline __m128i Load8(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

// x . y over N samples (a multiple of 8); exact is false when x or y may hold -32768 (pair sums of two
// (-32768)^2 products would wrap).
template <int N>
inline int64_t DotN(const int16_t* x, const int16_t* y, bool exact) {
  static_assert(N % 8 == 0);
#if defined(__SSE2__)
  // The flag selects only the speed: both routes form the same full 64-bit sum, so a caller
  // passing false gets an identical result.
  if (exact) {
    __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
    for (int i = 0; i < N; i += 8) AddWide(_mm_madd_epi16(Load8(x + i), Load8(y + i)), lo, hi);
    return SumWide(lo, hi);
  }
#endif
  (void)exact;
  int64_t s0 = 0, s1 = 0;
  for (int i = 0; i < N; i += 2) {
    s0 += int32_t(x[i]) * y[i];
    s1 += int32_t(x[i + 1]) * y[i + 1];
  }
  return s0 + s1;
}

inline int64_t Dot64(const int16_t* x, const int16_t* y, bool exact) { return DotN<64>(x, y, exact); }

inline void Convolve64(const int16_t* v, const int16_t* h, int64_t* c) {
#if defined(__SSE2__)
  // Testing h alone is enough, because a pair sum wraps only when all four factors are -32768; v
  // may hold any value.
  if (!HasMin16(h)) {
    // h reversed and followed by zeros: row i is v[0..] against r[63 - i ..], rounded up to whole blocks.
    int16_t r[72];
    for (int k = 0; k < 64; ++k) r[k] = h[63 - k];
    for (int k = 64; k < 72; ++k) r[k] = 0;
    for (int i = 0; i < 64; ++i) {
      // Row i = 2 starts at r[61], so v[0], v[1], v[2] meet h[2], h[1], h[0] and the rest of the
      // block meets zeros. The furthest read is r[70], which is why r is longer than 64.
      const int16_t* base = r + 63 - i;
      __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
      for (int j = 0; j <= i; j += 8) AddWide(_mm_madd_epi16(Load8(v + j), Load8(base + j)), lo, hi);
      c[i] = SumWide(lo, hi);
    }
    return;
  }
#endif
  Convolve64Plain(v, h, c);
}

// The shared overflow state is only ever raised here: a false flag leaves what earlier code put
// there, so one that must start clean has to be cleared beforehand.
inline void RaiseOverflow(bool flag) {
  if (flag) SetOverflow(true);
}

}  // namespace

// y must not overlap x, since later outputs still read up to ten earlier inputs.
void ResidualFilter(const int16_t* a, const int16_t* x, int16_t* y, int n) {
  bool flag = false;
  int64_t acc = 0;
  int k = 0;
#if defined(__SSE2__)
  // Eight outputs at a time in 32-bit sums, which cannot wrap (nor can the rounding add) while
  // sum |a[i]| x max |x| stays below 2^31 - 2048; otherwise the 64-bit loop below does all of them.
  int64_t taps = 0;
  for (int i = 0; i <= kOrder; ++i) taps += std::abs(int32_t(a[i]));
  int32_t largest = 0;
  for (int j = -kOrder; j < n; ++j) largest = std::max(largest, std::abs(int32_t(x[j])));
  if (n >= 8 && taps * largest < (int64_t{1} << 31) - 2048) {
    // These are the limits of RoundedHigh<4> moved to the unscaled sum: acc x 16 + 32768 reaches
    // 2^31 when acc reaches 2^27 - 2048, and the lower limit is acc = -2^27. Both must change
    // together with the scalar loop.
    const __m128i high = _mm_set1_epi32((1 << 27) - 2049), low = _mm_set1_epi32(-(1 << 27) + 1);
    const __m128i half = _mm_set1_epi32(2048);
    __m128i flags = _mm_setzero_si128(), last = _mm_setzero_si128();
    for (; k + 8 <= n; k += 8) {
      __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
      for (int i = 0; i <= kOrder; ++i) {
        const __m128i xv = Load8(x + k - i), av = _mm_set1_epi16(a[i]);
        // The low and high halves of each product are interleaved below into full 32-bit products,
        // four in lo and four in hi.
        const __m128i pl = _mm_mullo_epi16(xv, av), ph = _mm_mulhi_epi16(xv, av);
        lo = _mm_add_epi32(lo, _mm_unpacklo_epi16(pl, ph));
        hi = _mm_add_epi32(hi, _mm_unpackhi_epi16(pl, ph));
      }
      flags = _mm_or_si128(flags, _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(lo, high), _mm_cmplt_epi32(lo, low)),
                                               _mm_or_si128(_mm_cmpgt_epi32(hi, high), _mm_cmplt_epi32(hi, low))));
      // Adding 2048 and shifting by 12 equals the scaling and rounding of RoundedHigh<4>, and the
      // saturating pack does its clamp.
      const __m128i out = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lo, half), 12),
                                          _mm_srai_epi32(_mm_add_epi32(hi, half), 12));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(y + k), out);
      last = hi;
    }
    flag = _mm_movemask_epi8(flags) != 0;
    // The top lane belongs to the newest output, so the accumulator ends up as the scalar loop
    // would leave it when no tail follows.
    acc = _mm_cvtsi128_si32(_mm_shuffle_epi32(last, 3));
  }
#endif
  // Takes the last n mod 8 outputs after the vector loop, or all of them when the bound above was
  // not met. Widening the first product of each pair keeps the additions in 64 bits.
  for (; k < n; ++k) {
    const int16_t* c = x + k;
    acc = ((int64_t(int32_t(a[0]) * c[0]) + int32_t(a[1]) * c[-1]) + (int64_t(int32_t(a[2]) * c[-2]) + int32_t(a[3]) * c[-3])) +
          ((int64_t(int32_t(a[4]) * c[-4]) + int32_t(a[5]) * c[-5]) + (int64_t(int32_t(a[6]) * c[-6]) + int32_t(a[7]) * c[-7])) +
          ((int64_t(int32_t(a[8]) * c[-8]) + int32_t(a[9]) * c[-9]) + int32_t(a[10]) * c[-10]);
    y[k] = RoundedHigh<4>(acc, flag);
  }
  // The accumulator keeps the unscaled sum of the last output and is left alone when n is 0.
  if (n > 0) g_accumulator = static_cast<double>(acc);
  RaiseOverflow(flag);
}

void SynthesisFilter(const int16_t* a, const int16_t* x, int16_t* y, int16_t* memory, int n, bool save) {
  int16_t half[kOrder + kFrameSamples];
  // Bounds n by the size of half, which holds ten past outputs and at most one frame.
  n = std::clamp(n, 0, kFrameSamples);
  // The recursion runs on halved samples, which leaves a bit of headroom; the outputs are doubled
  // again only after the loop.
  for (int i = 0; i < kOrder; ++i) half[i] = static_cast<int16_t>(memory[i] >> 1);
  // The ten past outputs stay in registers (m0 the newest); the newest one is added last so that the sum
  // of the older terms does not wait for it.
  static_assert(kOrder == 10);
  int64_t m0 = half[9], m1 = half[8], m2 = half[7], m3 = half[6], m4 = half[5], m5 = half[4], m6 = half[3],
          m7 = half[2], m8 = half[1], m9 = half[0];
  const int64_t c0 = a[0], c1 = a[1], c2 = a[2], c3 = a[3], c4 = a[4], c5 = a[5], c6 = a[6], c7 = a[7], c8 = a[8],
                c9 = a[9], c10 = a[10];
  // t = acc + 2048, acc being the MsuDot sum: the output is t >> 12 clamped (RoundedHigh<4>), and the
  // overflow comes from the extremes of t, checked once after the loop.
  int64_t t = 2048, highest = 0, lowest = 2048;
  int k = 0;
#if defined(__SSE2__)
  // The eight middle taps (a[2..9]) as one pair-sum product over the outputs two to nine back, held in
  // one register; pair sums cannot wrap while no coefficient is -32768 (outputs are 16-bit).
  bool pairs = true;
  for (int i = 2; i <= 9; ++i) pairs &= a[i] != -32768;
  if (pairs) {
    // The lanes of taps and past correspond: a[2] stands against m1, the output two back, and a[9]
    // against m8, nine back.
    const __m128i taps = _mm_setr_epi16(a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    __m128i past = _mm_setr_epi16(static_cast<int16_t>(m1), static_cast<int16_t>(m2), static_cast<int16_t>(m3),
                                  static_cast<int16_t>(m4), static_cast<int16_t>(m5), static_cast<int16_t>(m6),
                                  static_cast<int16_t>(m7), static_cast<int16_t>(m8));
    for (; k < n; ++k) {
      // Negating in 32 bits keeps -32768 valid (it becomes 16384 after the shift). The term is
      // subtracted again below, so halves round upwards: with a[0] = 4096, no other taps and empty
      // memory, x = 3 gives in = -2, a stored 2 and an output of 4.
      const int64_t in = static_cast<int16_t>((-int32_t(x[k])) >> 1);
      const __m128i p = _mm_madd_epi16(past, taps);
      const __m128i sign = _mm_srai_epi32(p, 31);
      __m128i sum = _mm_add_epi64(_mm_unpacklo_epi32(p, sign), _mm_unpackhi_epi32(p, sign));
      sum = _mm_add_epi64(sum, _mm_unpackhi_epi64(sum, sum));
      const int64_t older = _mm_cvtsi128_si64(sum) + (c10 * m9 + c0 * in);
      t = (2048 - older) - c1 * m0;
      highest = std::max(highest, t);
      lowest = std::min(lowest, t);
      const int16_t out = static_cast<int16_t>(std::clamp<int64_t>(t >> 12, -32768, 32767));
      half[kOrder + k] = out;
      // The oldest lane has to be saved to m9 before the shift drops it; then m0 enters at lane 0
      // as the output two back, and the new output becomes m0.
      m9 = static_cast<int16_t>(_mm_extract_epi16(past, 7));
      past = _mm_insert_epi16(_mm_slli_si128(past, 2), static_cast<int16_t>(m0), 0);
      m0 = out;
    }
  }
#endif
  // Runs from the start when a middle coefficient is -32768 or without SSE2; after the vector loop
  // k already equals n and nothing is left.
  for (; k < n; ++k) {
    const int64_t in = static_cast<int16_t>((-int32_t(x[k])) >> 1);
    const int64_t older = ((c10 * m9 + c9 * m8) + (c8 * m7 + c7 * m6)) + ((c6 * m5 + c5 * m4) + (c4 * m3 + c3 * m2)) +
                          (c2 * m1 + c0 * in);
    t = (2048 - older) - c1 * m0;
    highest = std::max(highest, t);
    lowest = std::min(lowest, t);
    const int16_t out = static_cast<int16_t>(std::clamp<int64_t>(t >> 12, -32768, 32767));
    half[kOrder + k] = out;
    m9 = m8;
    m8 = m7;
    m7 = m6;
    m6 = m5;
    m5 = m4;
    m4 = m3;
    m3 = m2;
    m2 = m1;
    m1 = m0;
    m0 = out;
  }
  if (n > 0) g_accumulator = static_cast<double>(t - 2048);
  // t already includes the rounding 2048, so these limits are those of RoundedHigh<4> divided by
  // 16.
  bool flag = highest >= (int64_t{1} << 27) || lowest <= -(int64_t{1} << 27) + 2048;
  // Shift16(value, 1): doubled with saturation.
  k = 0;
#if defined(__SSE2__)
  __m128i wrapped = _mm_setzero_si128();
  for (; k + 8 <= n; k += 8) {
    const __m128i v = Load8(half + kOrder + k);
    const __m128i doubled = _mm_adds_epi16(v, v);
    // The saturated and the wrapped double differ exactly in the lanes where doubling overflowed.
    wrapped = _mm_or_si128(wrapped, _mm_xor_si128(_mm_cmpeq_epi16(doubled, _mm_add_epi16(v, v)), _mm_set1_epi16(-1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + k), doubled);
  }
  flag |= _mm_movemask_epi8(wrapped) != 0;
#endif
  RaiseOverflow(flag);
  for (; k < n; ++k) y[k] = Shift16(half[kOrder + k], 1);
  // half[n] onwards holds the ten newest outputs. For n = 4 these are six old memory values, which
  // lost their lowest bit in the halving, followed by the four new ones.
  if (save)
    for (int i = 0; i < kOrder; ++i) memory[i] = Shift16(half[n + i], 1);
}

int OpenLoopPitch(int16_t* W) {
  constexpr int kLength = 334;
  // The branch below must react to this energy sum alone, so an overflow left from earlier work is
  // cleared first.
  SetOverflow(false);
  int16_t energy = High16(Add32(MacDot(W, 1, W, 1, kLength, 0, 0), 32768));
  if (Overflow()) {
    for (int i = 0; i < kLength; ++i) W[i] = Shift16(W[i], -1);
  } else {
    // Energy grows with the square of the samples, so only half of the free bits may be used: a
    // Norm16 of 7 gives shift 3, samples x 8 and energy x 64. A Norm16 of 0 gives -1 and halves
    // them.
    int shift = (Norm16(energy) - 1) >> 1;
    for (int i = 0; i < kLength; ++i) W[i] = Shift16(W[i], shift);
  }
  // The 192 samples of the frame follow 142 past ones, so index 126 (lag 142) reads back exactly
  // to W[0].
  const int16_t* current = W + 142;
  int16_t C[127];
  const bool exact = !HasMin16(current, 192);
  bool flag = false;
  int64_t acc = 0;
  auto corr = [&](int index) {
    acc = DotN<192>(current, current - (16 + index), exact);
    C[index] = RoundedHigh<1>(acc, flag);
  };
  // Only even indices are correlated up front; odd ones are filled in beside a peak when a round
  // needs them.
  for (int j = 0; j < 64; ++j) corr(2 * j);

  int candidate = 127;
  int count = 63;
  int16_t previousMax = 0;
  int recorded = candidate;
  for (;;) {
    // recorded trails candidate by one round, so a candidate that fails the test below is dropped
    // and the last accepted one is returned. If the first round already fails, the answer is 127 +
    // 16 = 143.
    recorded = candidate;
    int i = 0;
    MaxIndex16(C, count, 2, &i);
    int best = i;
    if (i > 0) {
      corr(i - 1);
      best = i - 1;
      // Strict comparisons let the shorter lag win between equal correlations.
      if (C[i] > C[best]) best = i;
    }
    // Index 127 would be lag 143, which reads one sample before the buffer and has no place in C.
    if (i < 126) {
      corr(i + 1);
      if (C[i + 1] > C[best]) best = i + 1;
    }
    candidate = best;
    int16_t v = C[best];
    // The next round looks only at short lags, to find a submultiple. From best = 60 (lag 76)
    // count becomes 16, the even indices up to 30 or lag 46, which includes half the lag, 38.
    count = (best + 4) >> 2;
    // A shorter lag replaces the accepted one only when its correlation exceeds the scaled
    // previous maximum; this also ends the loop once fewer than two entries remain.
    if (!(v > MulRound16(previousMax, kSubMultipleThreshold) && count > 1)) break;
    previousMax = v;
  }
  g_accumulator = static_cast<double>(acc);
  RaiseOverflow(flag);
  return recorded + 16;
}

// Convolves the excitation once for the lowest lag and derives the response of each further lag
// from the one before. Lags below 64 read into the current subframe, up to excitation[47] at lag
// 16, so the caller must have filled that part.
S_ClosedLoopResult ClosedLoopPitch(const int16_t* exc, const int16_t* h, const int16_t* x, int T) {
  int low = std::max(16, T - 3);
  int high = std::min(142, T + 3);
  bool flag = false;
  int64_t c[64];
  Convolve64(exc - low, h, c);
  // The vector step writes next[1..64], one past the subframe, so the buffers need more than 64
  // entries.
  int16_t buffers[2][72];
  int16_t* y = buffers[0];
#if defined(__SSE2__)
  int16_t shifted[64];
  std::copy(h + 1, h + 64, shifted);
  shifted[63] = 0;
  const __m128i lastMask = _mm_set_epi16(0, -1, -1, -1, -1, -1, -1, -1);
#endif
  for (int i = 0; i < 64; ++i) y[i] = RoundedHigh<2>(c[i], flag);
  int32_t corr[143] = {};
  S_ClosedLoopResult result;
  result.lag = low;
  int32_t best = 0;
  int64_t acc = 0;
  const bool exact = !HasMin16(x);
  for (int L = low; L <= high; ++L) {
    acc = Dot64(y, x, exact);
    corr[L] = Doubled(acc, flag);
    // The first lag seeds the maximum, so a range with only negative correlations still yields its
    // best lag; ties keep the shorter lag.
    if (L == low || corr[L] > best) {
      best = corr[L];
      result.lag = L;
    }
    if (L == high) break;
    // The response one lag further: the new sample's share added, everything moved on by one.
    const int32_t e = exc[-(L + 1)];
    // next[j + 1] is built from y[j], so writing into the same buffer would overwrite values still
    // to be read.
    int16_t* next = y == buffers[0] ? buffers[1] : buffers[0];
    int j = 0;
#if defined(__SSE2__)
    {
      // Eight at a time over h[1..63] and a zero; the ninth-to-last lane's sum lands past the end
      // (next[64]) and keeps out of the flag.
      const __m128i ev = _mm_set1_epi16(static_cast<int16_t>(e));
      const __m128i round = _mm_set1_epi32(8192);
      // Products from 2^29 - 8192 upwards round to 32768 or more and those below -2^29 lie under
      // the 16-bit range; the scalar loop tests the same limits.
      const __m128i high = _mm_set1_epi32((1 << 29) - 8193), low = _mm_set1_epi32(-(1 << 29));
      const __m128i lowest = _mm_set1_epi16(-32768), ones = _mm_set1_epi16(-1);
      __m128i wrapped = _mm_setzero_si128();
      for (; j < 64; j += 8) {
        const __m128i hv = Load8(shifted + j);
        const __m128i pl = _mm_mullo_epi16(ev, hv), ph = _mm_mulhi_epi16(ev, hv);
        const __m128i t0 = _mm_unpacklo_epi16(pl, ph), t1 = _mm_unpackhi_epi16(pl, ph);
        wrapped = _mm_or_si128(wrapped, _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(t0, high), _mm_cmplt_epi32(t0, low)),
                                                     _mm_or_si128(_mm_cmpgt_epi32(t1, high), _mm_cmplt_epi32(t1, low))));
        const __m128i u = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(t0, round), 14),
                                          _mm_srai_epi32(_mm_add_epi32(t1, round), 14));
        const __m128i yv = Load8(y + j);
        const __m128i sum = _mm_adds_epi16(yv, u);
        // A sum of exactly -32768 is flagged although it fits, matching the scalar test against
        // -32767.
        __m128i bad = _mm_or_si128(_mm_xor_si128(_mm_cmpeq_epi16(sum, _mm_add_epi16(yv, u)), ones),
                                   _mm_cmpeq_epi16(sum, lowest));
        // The last lane carries y[63] plus zero; a -32768 there would otherwise raise the flag for
        // a sample outside the subframe.
        if (j == 56) bad = _mm_and_si128(bad, lastMask);
        wrapped = _mm_or_si128(wrapped, bad);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(next + 1 + j), sum);
      }
      flag |= _mm_movemask_epi8(wrapped) != 0;
    }
#endif
    for (; j < 63; ++j) {
      const int32_t t = e * h[j + 1];
      flag |= (t >= (1 << 29) - 8192) | (t < -(1 << 29));
      const int32_t u = std::clamp((t + 8192) >> 14, -32768, 32767);
      const int32_t sum = y[j] + u;
      flag |= (sum > 32767) | (sum < -32767);
      next[j + 1] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
    }
    // Storing the sample unscaled takes h[0] as 16384, which is 1.0 in Q14; another h[0] would
    // make this differ from the full convolution.
    next[0] = static_cast<int16_t>(e);
    y = next;
  }
  g_accumulator = static_cast<double>(acc);
  RaiseOverflow(flag);
  int L = result.lag;
  // Interpolation needs a correlation on both sides, so a lag at either end of the range keeps
  // fraction 0.
  if (L > low && L < high) {
    int32_t minus[3] = {corr[L - 1], corr[L], corr[L + 1]};
    // Mirroring the three values lets the same taps evaluate the point on the other side of the
    // peak.
    int32_t plus[3] = {corr[L + 1], corr[L], corr[L - 1]};
    int32_t cm = MacDot32x16(minus, 1, kFractionTaps.data(), 1, 3, 0, 0);
    if (cm >= corr[L]) result.fraction = -1;
    int32_t cp = MacDot32x16(plus, 1, kFractionTaps.data(), 1, 3, 0, 0);
    // Both sides are compared with the centre and not with each other, so when both pass, +1
    // overrides -1.
    if (cp > corr[L]) result.fraction = 1;
  }
  return result;
}

// Works upwards in place: for lags below 64 later samples repeat ones just built, as exc[40]
// copies exc[0] at lag 40. The 31 taps reach 15 samples either side of i - lag, so a lag of at
// least 16 reads only finished samples and a lag of 143 needs all 158 past ones.
void AdaptiveVector(int16_t* exc, int lag, int fraction) {
  for (int i = 0; i < kSubframeSamples; ++i) exc[i] = 0;
  for (int i = 0; i < kSubframeSamples; ++i) {
    if (fraction == 0) {
      exc[i] = exc[i - lag];
    } else {
      // A negative fraction walks the same 31 taps from the last to the first, which mirrors the
      // delay.
      const int16_t* taps = fraction > 0 ? kInterpolationFilter.data() : kInterpolationFilter.data() + 30;
      int step = fraction > 0 ? 1 : -1;
      exc[i] = High16(Add32(MacDot(exc + i - lag - 15, 1, taps, step, 31, 0, 0), 32768));
    }
  }
}

int AdaptiveGainIndex(const int16_t* v, const int16_t* h, const int16_t* x) {
  bool flag = false;
  int64_t c[64];
  Convolve64(v, h, c);
  int16_t y[64];
  for (int i = 0; i < 64; ++i) {
    // High16(ScaleValue(c, 1)).
    flag |= (c[i] >= (int64_t{1} << 30)) | (c[i] <= -(int64_t{1} << 30));
    // This step truncates, unlike the rounded response in ClosedLoopPitch.
    y[i] = static_cast<int16_t>(std::clamp<int64_t>(c[i] >> 15, -32768, 32767));
  }
  const bool exact = !HasMin16(y);
  int64_t acc = Dot64(y, x, exact);
  int32_t xy = Doubled(acc, flag);
  if (xy > 0) acc = Dot64(y, y, exact);
  g_accumulator = static_cast<double>(acc);
  const int32_t yyValue = xy > 0 ? Doubled(acc, flag) : 0;
  RaiseOverflow(flag);
  int16_t gain = 0;
  // A correlation of zero or less leaves gain 0. A positive one means y is not all zero, so yy is
  // at least 2 and the divisor cannot vanish: 2 << 15 is 65536, whose upper half is 1.
  if (xy > 0) {
    int32_t yy = yyValue;
    int e1 = 0, e2 = 0;
    if (High16(yy) == 0) {
      yy = static_cast<int32_t>(static_cast<uint32_t>(yy) << 15);
      e1 = 15;
    }
    int s1 = Norm16(High16(yy)) - 1;
    yy = Shift32(yy, s1);
    if (High16(xy) == 0) {
      xy = static_cast<int32_t>(static_cast<uint32_t>(xy) << 15);
      e2 = 15;
    }
    // One bit less than for yy, so that the dividend stays below the divisor in Div16.
    int s2 = Norm16(High16(xy)) - 2;
    xy = Shift32(xy, s2);
    // Undoes the normalisation of both values; equal xy and yy give s = -1 whatever their size.
    // Above 1 the quotient is not shifted at all but replaced by the largest gain.
    int s = s1 + e1 - 2 - s2 - e2;
    gain = s > 1 ? kLargestGain : Shift16(Div16(xy, High16(yy)), s);
  }
  int index = 0;
  int16_t bestDistance = 0;
  for (int i = 0; i < 32; ++i) {
    int16_t distance = Abs16(Sub16(gain, kAdaptiveGain[i]));
    if (i == 0 || distance < bestDistance) {
      bestDistance = distance;
      index = i;
    }
  }
  return index;
}

void AddPulseExcitation(int16_t* exc, unsigned signs, const uint8_t* positions, int16_t amplitude, int16_t gain,
                        int lag) {
  int16_t c[64] = {};
  for (int i = 0; i < 4; ++i) {
    int p = positions[i] & 63;
    // Pulses sharing a position add up, or cancel when their signs differ.
    c[p] = static_cast<int16_t>((signs >> i) & 1 ? c[p] - amplitude : c[p] + amplitude);
  }
  // The index j % lag stays in the first period, which this loop never changes, so every repeat is
  // scaled by gain once. At lag 20 both c[25] and c[45] receive gain x c[5].
  if (lag > 0 && lag < 64)
    for (int j = lag; j < 64; ++j) c[j] = Add16(c[j], High16(Shift32(Mul32(gain, c[j % lag]), 1)));
  for (int i = 0; i < 64; ++i) exc[i] = Add16(exc[i], c[i]);
}

void ImpulseCorrelations(const int16_t* h, int16_t* R) {
  int32_t c[10];
  for (int m = 0; m < 10; ++m) c[m] = MacDot(h, 1, h + m, 1, 10 - m, 0, 0);
  // One shift taken from c[0] serves all ten values and keeps their ratios; no c[m] exceeds c[0]
  // in magnitude, so none needs a smaller shift.
  int n = Norm16(High16(c[0])) - 1;
  for (int m = 0; m < 10; ++m) R[m] = High16(Shift32(c[m], n));
}

void PulseCorrelations(const int16_t* r, const int16_t* R, int32_t* d) {
  // d[n]: the correlation with R ahead of n (saturated on its own), then the part behind n added to it.
  // Nine zeros on either side of r give every n the same ten and nine terms.
  int16_t padded[9 + 64 + 9] = {};
  std::copy(r, r + 64, padded + 9);
  const int32_t R0 = R[0], R1 = R[1], R2 = R[2], R3 = R[3], R4 = R[4], R5 = R[5], R6 = R[6], R7 = R[7], R8 = R[8],
                R9 = R[9];
  bool flag = false;
  int64_t acc = 0;
  for (int n = 0; n < 64; ++n) {
    const int16_t* p = padded + 9 + n;
    const int64_t forward = (int64_t(p[0] * R0) + p[1] * R1) + (int64_t(p[2] * R2) + p[3] * R3) +
                            (int64_t(p[4] * R4) + p[5] * R5) + (int64_t(p[6] * R6) + p[7] * R7) +
                            (int64_t(p[8] * R8) + p[9] * R9);
    const int64_t backward = (int64_t(p[-1] * R1) + p[-2] * R2) + (int64_t(p[-3] * R3) + p[-4] * R4) +
                             (int64_t(p[-5] * R5) + p[-6] * R6) + (int64_t(p[-7] * R7) + p[-8] * R8) +
                             int64_t(p[-9] * R9);
    // Doubling and halving leaves forward clamped to -2^30 .. 2^30 - 1 before backward is added.
    // Merging both sums into one would change the result wherever forward saturates.
    acc = (Doubled(forward, flag) >> 1) + backward;
    d[n] = Doubled(acc, flag);
  }
  g_accumulator = static_cast<double>(acc);
  RaiseOverflow(flag);
}

// Subtracts the chosen pulses' share from d in place, so the next SearchPulses sees what remains
// without a new PulseCorrelations.
void RemovePulses(const S_PulseStage& previous, const int16_t* R, int32_t* d) {
  const uint8_t* positions = kPulseSet[previous.set & 63].data();
  int16_t amplitude = kPulseAmplitude[previous.amplitude & 63];
  for (int i = 0; i < 4; ++i) {
    int p = positions[i];
    int16_t value = (previous.signs >> i) & 1 ? static_cast<int16_t>(-amplitude) : amplitude;
    // R ends at distance 9, so each pulse touches at most 19 entries, fewer at the edges: a pulse
    // at 3 changes n = 0..12.
    for (int n = std::max(0, p - 9); n <= std::min(63, p + 9); ++n)
      d[n] = Add32(d[n], Shift32(Mul32(static_cast<int16_t>(-value), R[std::abs(n - p)]), 0));
  }
}

S_PulseStage SearchPulses(const int32_t* d, const int16_t* R) {
  int32_t a[64];
  for (int n = 0; n < 64; ++n) a[n] = Shift32(Abs32(d[n]), -1);
  S_PulseStage stage;
  int32_t bestSum = 0;
  for (int s = 0; s < 64; ++s) {
    const uint8_t* p = kPulseSet[s].data();
    uint32_t sum = uint32_t(a[p[0]]) + uint32_t(a[p[1]]) + uint32_t(a[p[2]]) + uint32_t(a[p[3]]);
    int32_t value = static_cast<int32_t>(sum);  // plain 32-bit sum
    // Equal sums go to the later set, so an all-zero d selects set 63.
    if (value >= bestSum) {
      bestSum = value;
      stage.set = s;
    }
  }
  const uint8_t* p = kPulseSet[stage.set].data();
  int16_t E = 0;
  for (int i = 0; i < 4; ++i) {
    E = static_cast<int16_t>(E + Shift16(R[0], -4));
    for (int j = 0; j < i; ++j) {
      // The positions of a set must be ascending; a negative gap would index before R.
      int gap = p[i] - p[j];
      if (gap >= 10) continue;
      bool same = (d[p[i]] < 0) == (d[p[j]] < 0);
      // Each pair counts twice in the energy, hence R / 8 here against R[0] / 16 per pulse. Pulses
      // take the sign of d at their position, so equal signs add and opposite ones subtract.
      E = static_cast<int16_t>(same ? E + (R[gap] >> 3) : E - (R[gap] >> 3));
    }
  }
  int32_t S = bestSum;
  int e = 0;
  if (High16(S) == 0) {
    S = static_cast<int32_t>(static_cast<uint32_t>(S) << 15);
    e = 15;
  }
  int s1 = Norm16(High16(S)) - 2;
  S = Shift32(S, s1);
  int s2 = Norm16(E) - 1;
  E = Shift16(E, s2);
  // The shift takes back the scaling of S and E, so g is comparable with the amplitude table.
  int16_t g = Shift16(Div16(S, E), s2 - s1 - e - 3);
  int16_t bestDistance = 0;
  for (int i = 0; i < 64; ++i) {
    int16_t distance = Abs16(static_cast<int16_t>(g - kPulseAmplitude[i]));
    if (i == 0 || distance < bestDistance) {
      bestDistance = distance;
      stage.amplitude = i;
    }
  }
  stage.signs = 0;
  // These must be the same signs the energy above assumed, or the amplitude would not fit the
  // pulses.
  for (int i = 0; i < 4; ++i)
    if (d[p[i]] < 0) stage.signs |= 1u << i;
  return stage;
}

}  // namespace vocoder
