// The trial loop of the MD4S and Q720 MD4 coders: every coefficient pair and nearby step coded through the filter.
#include "audio/codecs/md4s_block_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr float kGamma1 = 0.9f;
constexpr float kGamma2 = 0.5f;
constexpr int kHigh = 32766;  // reconstructions stay inside -32766..32766

// Round half away from zero.
inline int RoundAway(float q) {
  q = std::clamp(q, -1.0e6f, 1.0e6f);
  return static_cast<int>(q >= 0.0f ? q + 0.5f : q - 0.5f);
}

// RoundAway(q / step) without the divide on the sample chain: q times the reciprocal is within a few parts in
// 1e7 of the quotient, so it rounds the same unless it lies next to a half (then the quotient is formed as
// before). Beyond 9 only the sign counts: every caller clamps the code to -8..8 or forks on it.
// The sign picks the half through copysign rather than a branch (the sign of a trial's residual is a coin toss
// for the branch predictor); clamping to +/- 9 first gives the same +/- 9 and keeps the conversion in range.
inline int QuotientCode(float q, float step, float inverse) {
  float t = q * inverse;
  t = t > 9.0f ? 9.0f : t;  // minss / maxss, no branches
  t = t < -9.0f ? -9.0f : t;
  const float a = std::fabs(t);
  const float nearHalf = std::fabs(a - static_cast<float>(static_cast<int>(a)) - 0.5f);
  if (nearHalf < 1.0e-4f) [[unlikely]]
    return RoundAway(q / step);
  return static_cast<int>(t + std::copysign(0.5f, t));
}

// One step of the transposed filter's delay line, st[k] = num[k] in + st[k+1] - den[k] y: taps 1..8 four at a
// time (the same multiplies, adds and subtracts in the same order per tap, so the same bits), 9 and 10 alone.
inline void FilterStep(float* st, const float* num, const float* den, float in, float y) {
#if defined(__SSE2__)
  const __m128 vin = _mm_set1_ps(in), vy = _mm_set1_ps(y);
  const __m128 next1 = _mm_loadu_ps(st + 2), next2 = _mm_loadu_ps(st + 6);
  const float next9 = st[10];
  const __m128 a = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(num + 1), vin), next1),
                              _mm_mul_ps(_mm_loadu_ps(den + 1), vy));
  const __m128 b = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(num + 5), vin), next2),
                              _mm_mul_ps(_mm_loadu_ps(den + 5), vy));
  _mm_storeu_ps(st + 1, a);
  _mm_storeu_ps(st + 5, b);
  st[9] = num[9] * in + next9 - den[9] * y;
#else
  for (int k = 1; k < 10; ++k) st[k] = num[k] * in + st[k + 1] - den[k] * y;
#endif
  st[10] = num[10] * in - den[10] * y;
}

#if defined(__x86_64__) || defined(__i386__)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// One c1 row of PairBound's scan in two AVX2 registers, c2 -7..0 and 1..7 (7 twice): the same operations on
// each pair as the four SSE2 registers of the scan, so the same values; the worst values go to w[0..15].
__attribute__((target("avx2"))) void PairRowAvx2(const int* x, int from, int n, float p1, float p2, float c1,
                                                 float bound, float* w) {
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)), quarter = _mm256_set1_ps(0.25f);
  const __m256 c2v[2] = {_mm256_setr_ps(-7, -6, -5, -4, -3, -2, -1, 0), _mm256_setr_ps(1, 2, 3, 4, 5, 6, 7, 7)};
  const __m256 c1v = _mm256_set1_ps(c1), vb = _mm256_set1_ps(bound);
  __m256 worst[2] = {_mm256_setzero_ps(), _mm256_setzero_ps()};
  for (int m = from; m < n; ++m) {
    const float xm = static_cast<float>(x[m]);
    const __m256 a = _mm256_mul_ps(c1v, _mm256_set1_ps(p1)), vp2 = _mm256_set1_ps(p2), vx = _mm256_set1_ps(xm);
    int below = 0;
    for (int g = 0; g < 2; ++g) {
      const __m256 pred = _mm256_cvtepi32_ps(
          _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(a, _mm256_mul_ps(c2v[g], vp2)), quarter)));
      worst[g] = _mm256_max_ps(worst[g], _mm256_and_ps(_mm256_sub_ps(vx, pred), absMask));
      below |= _mm256_movemask_ps(_mm256_cmp_ps(worst[g], vb, _CMP_LT_OS));
    }
    p2 = p1;
    p1 = xm;
    if (!below) break;
  }
  _mm256_storeu_ps(w, worst[0]);
  _mm256_storeu_ps(w + 8, worst[1]);
}
#else
bool HasAvx2() { return false; }
#endif

// The trial rows of Search, pair by pair from entry 1: c1 and c2 as they are, and the step patterns (sixteen
// entries each, the next pair's overwriting the rest).
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void FillRowsAvx2(float* const* rows, const int8_t* pairC1, const int8_t* pairC2,
                                                  int pairs, int steps, const float* stepRow, const float* inverseRow,
                                                  const float* indexRow) {
  const __m256 step0 = _mm256_loadu_ps(stepRow), step1 = _mm256_loadu_ps(stepRow + 8);
  const __m256 inverse0 = _mm256_loadu_ps(inverseRow), inverse1 = _mm256_loadu_ps(inverseRow + 8);
  const __m256 index0 = _mm256_loadu_ps(indexRow), index1 = _mm256_loadu_ps(indexRow + 8);
  for (int p = 0; p < pairs; ++p) {
    const int at = 1 + p * steps;
    const __m256 c1 = _mm256_set1_ps(pairC1[p]), c2 = _mm256_set1_ps(pairC2[p]);
    _mm256_storeu_ps(rows[0] + at, c1);
    _mm256_storeu_ps(rows[0] + at + 8, c1);
    _mm256_storeu_ps(rows[1] + at, c2);
    _mm256_storeu_ps(rows[1] + at + 8, c2);
    _mm256_storeu_ps(rows[2] + at, step0);
    _mm256_storeu_ps(rows[2] + at + 8, step1);
    _mm256_storeu_ps(rows[3] + at, inverse0);
    _mm256_storeu_ps(rows[3] + at + 8, inverse1);
    _mm256_storeu_ps(rows[4] + at, index0);
    _mm256_storeu_ps(rows[4] + at + 8, index1);
  }
}
#else
void FillRowsAvx2(float* const*, const int8_t*, const int8_t*, int, int, const float*, const float*, const float*) {}
#endif

inline int Key(int c1, int c2, int stepIndex, int range) {
  return ((((c1 + 7) * 15 + (c2 + 7)) * 64 + stepIndex) << 1) | range;
}

}  // namespace

C_Md4sBlockSearch::C_Md4sBlockSearch(const int16_t* thresholds, const int16_t* steps, S_Md4sPrediction prediction)
    : m_thresholds(thresholds), m_steps(steps), m_prediction(prediction), m_pipeline(kTwoPiPrecise) {
  Reset();
}

void C_Md4sBlockSearch::Reset() {
  m_pipeline.Reset();
  m_filter = S_Md4sFilter{};
  m_g1Powers[0] = m_g2Powers[0] = 1.0f;
  for (size_t k = 1; k <= 10; ++k) {
    m_g1Powers[k] = m_g1Powers[k - 1] * kGamma1;
    m_g2Powers[k] = m_g2Powers[k - 1] * kGamma2;
  }
}

void C_Md4sBlockSearch::Analyze() {
  const float* c = m_pipeline.Analyze();
  for (size_t k = 1; k <= 10; ++k) {
    m_filter.num[k] = c[k] * m_g1Powers[k];
    m_filter.den[k] = c[k] * m_g2Powers[k];
  }
}

int C_Md4sBlockSearch::PairBound(const int* x, int from, int n, int y1, int y2, int* outC1, int* outC2) {
  // A few usual speech pairs first give a bound that lets most pairs stop after a few samples; starting the
  // scan just above it keeps the result that of the plain scan (the first pair with the smallest value).
  auto worstOf = [&](int c1, int c2) {
    int worst = 0, p1 = y1, p2 = y2;
    for (int m = from; m < n; ++m) {
      worst = std::max(worst, std::abs(x[m] - (c1 * p1 + c2 * p2) / 4));
      p2 = p1;
      p1 = x[m];
    }
    return worst;
  };
  int seed = 1 << 30;
#if defined(__SSE2__)
  // The fifteen c2 of one c1 side by side, in float: the sums stay far below 2^24 for 16-bit values, so every
  // product, sum, quarter (truncated as the integer divide) and difference is exact. A row stops once every
  // pair of it has reached the bound it started with; then its pairs are judged in order as the plain scan
  // judges them (a pair stopped early is at or above that bound, so it could not have been taken).
  bool small = std::abs(y1) <= 65536 && std::abs(y2) <= 65536;
  for (int m = from; m < n && small; ++m) small = std::abs(x[m]) <= 65536;
  if (small && from < n) {
    // The four seed pairs side by side, the same exact float operations.
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), quarter = _mm_set1_ps(0.25f);
    const __m128 c1s = _mm_setr_ps(4, 7, 6, 0), c2s = _mm_setr_ps(0, -3, -2, 0);
    __m128 worst = _mm_setzero_ps();
    float p1 = static_cast<float>(y1), p2 = static_cast<float>(y2);
    for (int m = from; m < n; ++m) {
      const float xm = static_cast<float>(x[m]);
      const __m128 pred = _mm_cvtepi32_ps(_mm_cvttps_epi32(
          _mm_mul_ps(_mm_add_ps(_mm_mul_ps(c1s, _mm_set1_ps(p1)), _mm_mul_ps(c2s, _mm_set1_ps(p2))), quarter)));
      worst = _mm_max_ps(worst, _mm_and_ps(_mm_sub_ps(_mm_set1_ps(xm), pred), absMask));
      p2 = p1;
      p1 = xm;
    }
    alignas(16) float w[4];
    _mm_store_ps(w, worst);
    for (float v : w) seed = std::min(seed, static_cast<int>(v));
  } else
#endif
  {
    for (const auto& c : {std::array<int, 2>{4, 0}, {7, -3}, {6, -2}, {0, 0}})
      seed = std::min(seed, worstOf(c[0], c[1]));
  }
  int best = seed == (1 << 30) ? seed : seed + 1, bestC1 = 0, bestC2 = 0;
#if defined(__SSE2__)
  if (small) {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), quarter = _mm_set1_ps(0.25f);
    const __m128 c2v[4] = {_mm_setr_ps(-7, -6, -5, -4), _mm_setr_ps(-3, -2, -1, 0), _mm_setr_ps(1, 2, 3, 4),
                           _mm_setr_ps(5, 6, 7, 7)};
    const bool avx2 = HasAvx2();
    for (int c1 = -7; c1 <= 7; ++c1) {
      alignas(16) float w[16];
#if defined(__x86_64__) || defined(__i386__)
      if (avx2) {
        PairRowAvx2(x, from, n, static_cast<float>(y1), static_cast<float>(y2), static_cast<float>(c1),
                    static_cast<float>(best), w);
      } else
#endif
      {
        const __m128 c1v = _mm_set1_ps(static_cast<float>(c1));
        const __m128 bound = _mm_set1_ps(static_cast<float>(best));
        __m128 worst[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        float p1 = static_cast<float>(y1), p2 = static_cast<float>(y2);
        for (int m = from; m < n; ++m) {
          const float xm = static_cast<float>(x[m]);
          const __m128 a = _mm_mul_ps(c1v, _mm_set1_ps(p1)), vp2 = _mm_set1_ps(p2), vx = _mm_set1_ps(xm);
          int below = 0;
          for (int g = 0; g < 4; ++g) {
            const __m128 pred = _mm_cvtepi32_ps(
                _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(a, _mm_mul_ps(c2v[g], vp2)), quarter)));
            worst[g] = _mm_max_ps(worst[g], _mm_and_ps(_mm_sub_ps(vx, pred), absMask));
            below |= _mm_movemask_ps(_mm_cmplt_ps(worst[g], bound));
          }
          p2 = p1;
          p1 = xm;
          if (!below) break;
        }
        for (int g = 0; g < 4; ++g) _mm_store_ps(w + 4 * g, worst[g]);
      }
      for (int c2 = -7; c2 <= 7; ++c2) {
        const float v = w[c2 + 7];
        if (v < static_cast<float>(best)) {
          best = static_cast<int>(v);
          bestC1 = c1;
          bestC2 = c2;
        }
      }
    }
    if (outC1) *outC1 = bestC1;
    if (outC2) *outC2 = bestC2;
    return best;
  }
#endif
  for (int c1 = -7; c1 <= 7; ++c1)
    for (int c2 = -7; c2 <= 7; ++c2) {
      int worst = 0, p1 = y1, p2 = y2;
      for (int m = from; m < n && worst < best; ++m) {
        worst = std::max(worst, std::abs(x[m] - (c1 * p1 + c2 * p2) / 4));
        p2 = p1;
        p1 = x[m];
      }
      if (worst < best) {
        best = worst;
        bestC1 = c1;
        bestC2 = c2;
      }
    }
  if (outC1) *outC1 = bestC1;
  if (outC2) *outC2 = bestC2;
  return best;
}

int C_Md4sBlockSearch::ThresholdIndex(int value, const int16_t* thresholds, int fallback) {
  for (int k = 0; k < 31; ++k)
    if (thresholds[k] >= value) return k;
  return fallback;
}

C_Md4sBlockSearch::E_Run C_Md4sBlockSearch::Run(S_State& st, const float* x, int n, int c1, int c2, int step,
                                                int lo, int hi, bool shared, double bound, int* codes,
                                                int* reconstruction) const {
  const float fstep = static_cast<float>(step);
  for (; st.m < n; ++st.m) {
    const int d = c1 * (st.y1 >> 8) + c2 * (st.y2 >> 8);
    const int p = d >> m_prediction.shift;
    if (p < -m_prediction.limit || p > m_prediction.limit) return kStopped;
    const int P = p * m_prediction.scale;
    const float xm = x[st.m];
    int code = RoundAway((xm + st.filter.ZeroInput() - static_cast<float>(P)) / fstep);
    if (shared) {
      if (code < -7 || code > 7) return kFork;
    } else {
      code = std::clamp(code, lo, hi);
    }
    int v = P + code * step;
    if (v > kHigh)
      code -= (v - (kHigh + 1)) / step + 1;
    else if (v <= -(kHigh + 1))
      code += 1 - (v + (kHigh + 1)) / step;
    if (shared) {
      if (code < -7 || code > 7) return kFork;
    } else if (code < lo || code > hi) {
      return kStopped;
    }
    v = P + code * step;
    const float e = st.filter.Feed(xm - static_cast<float>(v));
    st.sum += static_cast<double>(e) * e;
    if (st.sum > bound) return kStopped;
    if (codes) codes[st.m] = code;
    if (reconstruction) reconstruction[st.m] = v;
    st.y2 = st.y1;
    st.y1 = v;
  }
  return kDone;
}

void C_Md4sBlockSearch::RunLanes(S_Lane* lanes, int count, const float* x, int n, S_Md4sChoice& best) const {
  // Room for every trial to fork once into its two ranges.
  int active[4 * kBatchTrials];
  int live = 0;
  for (int i = 0; i < count; ++i) active[live++] = i;
  int total = count;
  const float* num = m_filter.num.data();
  const float* den = m_filter.den.data();
  const int shift = m_prediction.shift, limit = m_prediction.limit, scale = m_prediction.scale;
  auto consider = [&](const S_Lane& l, int range) {
    const int key = Key(l.c1, l.c2, l.stepIndex, range);
    if (l.sum < best.error || (l.sum == best.error && key < best.key)) {
      best.c1 = l.c1;
      best.c2 = l.c2;
      best.stepIndex = l.stepIndex;
      best.range = range;
      best.error = l.sum;
      best.key = key;
      best.found = true;
    }
  };
  while (live > 0) {
    // Forks join the active list after the round, so the in-place compaction never passes its reader.
    int kept = 0, forked = 0;
    int forks[2 * kBatchTrials];
    for (int a = 0; a < live; ++a) {
      S_Lane& l = lanes[active[a]];
      if (l.m >= n) {  // complete: a shared trial is range 0 (range 1 gives the same sum and comes later)
        consider(l, l.range < 0 ? 0 : l.range);
        continue;
      }
      const int d = l.c1 * (l.y1 >> 8) + l.c2 * (l.y2 >> 8);
      const int p = d >> shift;
      if (p < -limit || p > limit) continue;
      const int P = p * scale;
      const float xm = x[l.m];
      int code = QuotientCode(xm + l.state[1] - static_cast<float>(P), l.fstep, l.inverse);
      const bool shared = l.range < 0;
      bool fork = false;
      if (shared) {
        fork = code < -7 || code > 7;
      } else {
        code = std::clamp(code, l.lo, l.hi);
      }
      if (!fork) {
        int v = P + code * l.step;
        if (v > kHigh)
          code -= (v - (kHigh + 1)) / l.step + 1;
        else if (v <= -(kHigh + 1))
          code += 1 - (v + (kHigh + 1)) / l.step;
        if (shared) {
          fork = code < -7 || code > 7;
        } else if (code < l.lo || code > l.hi) {
          continue;
        }
      }
      if (fork) {
        // The two ranges part here: range 0 stays in this lane, range 1 goes on in a copy.
        S_Lane& other = lanes[total];
        other = l;
        other.range = 1;
        other.lo = -7;
        other.hi = 8;
        l.range = 0;
        l.lo = -8;
        l.hi = 7;
        active[kept++] = active[a];
        forks[forked++] = total++;
        continue;
      }
      const int v = P + code * l.step;
      const float in = xm - static_cast<float>(v);
      float* st = l.state.data();
      const float y = in + st[1];
      FilterStep(st, num, den, in, y);
      l.sum += static_cast<double>(y) * y;
      if (l.sum > best.error) continue;
      l.y2 = l.y1;
      l.y1 = v;
      ++l.m;
      active[kept++] = active[a];
    }
    for (int f = 0; f < forked; ++f) active[kept++] = forks[f];
    live = kept;
  }
}

namespace {

// The side-by-side run: eight trials in the lanes of GCC vector types, each at its own sample. The same code is
// built twice, for AVX2 (one register a lane group) and for the base instruction set (the compiler splits the
// vectors); both make the same float and double operations in the same order as RunLanes, so the same bits.
constexpr int kWide = C_Md4sBlockSearch::kWideLanes;
typedef float VF __attribute__((vector_size(4 * kWide)));
typedef int VI __attribute__((vector_size(4 * kWide)));

#pragma GCC diagnostic ignored "-Wpsabi"  // the vector types never cross a call that is not inlined
#define MD4S_INLINE inline __attribute__((always_inline))
// Lambdas of the AVX2 form must be inlined into it: on their own they would be built for the base set.
#define MD4S_LAMBDA __attribute__((always_inline))

typedef float VF4 __attribute__((vector_size(16)));
typedef double VD4 __attribute__((vector_size(32)));

// Bit s set where lane s of the mask is set. The AVX2 form takes the sign bits in one instruction (written
// out, as the portable form of the same code cannot name the AVX2 built-ins). clang checks the operand size
// in the helper itself, before it is inlined into the AVX2 form, so a clang build keeps the portable way.
#if defined(__clang__)
constexpr bool kMaskInstruction = false;
#else
constexpr bool kMaskInstruction = true;
#endif
template <bool kAvx2>
MD4S_INLINE int LaneBits(const VI& mask) {
  if constexpr (kAvx2 && kMaskInstruction) {
    int r = 0;
#if !defined(__clang__)
    asm("vmovmskps %1, %0" : "=r"(r) : "x"(mask));
#endif
    return r;
  } else {
    const VI weight = {1, 2, 4, 8, 16, 32, 64, 128};
    const VI b = mask & weight;
    int r = 0;
    for (int s = 0; s < kWide; ++s) r |= b[s];
    return r;
  }
}
// The same for four double lanes.
template <bool kAvx2>
MD4S_INLINE int LaneBits4(const VD4& mask) {
  if constexpr (kAvx2 && kMaskInstruction) {
    int r = 0;
#if !defined(__clang__)
    asm("vmovmskpd %1, %0" : "=r"(r) : "x"(mask));
#endif
    return r;
  } else {
    typedef long long VL4 __attribute__((vector_size(32)));
    const VL4 b = reinterpret_cast<const VL4&>(mask) & VL4{1, 2, 4, 8};
    return static_cast<int>(b[0] | b[1] | b[2] | b[3]);
  }
}
MD4S_INLINE VF LoadF(const float* p) {
  VF v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
MD4S_INLINE VI LoadI(const int* p) {
  VI v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
MD4S_INLINE void StoreF(float* p, const VF& v) { __builtin_memcpy(p, &v, sizeof v); }
MD4S_INLINE void StoreI(int* p, const VI& v) { __builtin_memcpy(p, &v, sizeof v); }

// The lanes' own forms of a few float operations, each giving the bits of the plain expression it stands for.
// The AVX2 form writes the instruction out for the same reason as LaneBits; the chain per sample is then shorter.
// Min(a, b) is a < b ? a : b and Max(a, b) is a > b ? a : b (a NaN in b comes back as b, as in the plain form).
template <bool kAvx2>
MD4S_INLINE VF Min(const VF& a, const VF& b) {
  if constexpr (kAvx2 && kMaskInstruction) {
    VF r;
#if !defined(__clang__)
    asm("vminps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
#endif
    return r;
  } else {
    return a < b ? a : b;
  }
}
template <bool kAvx2>
MD4S_INLINE VF Max(const VF& a, const VF& b) {
  if constexpr (kAvx2 && kMaskInstruction) {
    VF r;
#if !defined(__clang__)
    asm("vmaxps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
#endif
    return r;
  } else {
    return a > b ? a : b;
  }
}
// The nearest integer, a half to the even one, for |t| < 2^22 (the portable form adds and takes away 1.5 2^23).
template <bool kAvx2>
MD4S_INLINE VF RoundNearest(const VF& t) {
  if constexpr (kAvx2 && kMaskInstruction) {
    VF r;
#if !defined(__clang__)
    asm("vroundps $0, %1, %0" : "=x"(r) : "x"(t));
#endif
    return r;
  } else {
    const VF magic = VF{} + 12582912.0f;
    return (t + magic) - magic;
  }
}
// The largest integer not above t, for |t| < 2^22.
template <bool kAvx2>
MD4S_INLINE VF Floor(const VF& t) {
  if constexpr (kAvx2 && kMaskInstruction) {
    VF r;
#if !defined(__clang__)
    asm("vroundps $1, %1, %0" : "=x"(r) : "x"(t));
#endif
    return r;
  } else {
    const VF r = RoundNearest<kAvx2>(t);
    return r - (VF)((VI)(VF{} + 1.0f) & (r > t));
  }
}
// Four floats as doubles.
template <bool kAvx2>
MD4S_INLINE VD4 Widen(const VF4& v) {
  if constexpr (kAvx2 && kMaskInstruction) {
    VD4 r;
#if !defined(__clang__)
    asm("vcvtps2pd %1, %0" : "=x"(r) : "x"(v));
#endif
    return r;
  } else {
    return __builtin_convertvector(v, VD4);
  }
}
MD4S_INLINE VF Abs(const VF& v) { return (VF)((VI)v & (VI{} + 0x7FFFFFFF)); }

// One trial on its own: a fork waiting for a lane, or a sample that goes through the one-trial step.
// h1 and h2 are the high bytes (y >> 8) of the last two reconstructions: all the prediction takes of them.
struct S_OneTrial {
  float state[12];  // state[1..10]; state[11] stays 0
  int h1, h2, m;
  double sum;
  int c1, c2, stepIndex, range, lo, hi;
};

struct S_WideStep {
  int step;
  float fstep, inverse;
  int range, lo, hi;
};

struct S_SampleConstants;

struct S_WideJob {
  const float* x;
  int n;
  const float* num;
  const float* den;
  S_Md4sPrediction prediction;
  const float* commonState;  // the filter state every trial starts from, [1..10]
  int y1, y2, from;
  const S_WideStep* steps;  // by step index
  const float* trialSteps;  // the trials' step indices
  // The trials' coefficients, step and reciprocal as floats, each padded with kWide harmless entries.
  const float* c1f;
  const float* c2f;
  const float* fstep;
  const float* inverse;
  int count;
  S_Md4sChoice* best;
  const S_SampleConstants* constants;  // the lanes' constants, formed once per run
};

MD4S_INLINE void Consider(S_Md4sChoice& best, int c1, int c2, int stepIndex, int range, double sum) {
  range = range < 0 ? 0 : range;  // a complete shared trial is range 0 (range 1 has the same sum, a later key)
  const int key = Key(c1, c2, stepIndex, range);
  if (sum < best.error || (sum == best.error && key < best.key)) {
    best.c1 = c1;
    best.c2 = c2;
    best.stepIndex = stepIndex;
    best.range = range;
    best.error = sum;
    best.key = key;
    best.found = true;
  }
}

enum E_OneStep { kOneDropped, kOneForked, kOneAdvanced };

// One sample of one trial as in RunLanes, the sum prune aside; a fork puts range 1 into *other.
MD4S_INLINE E_OneStep StepOne(const S_WideJob& job, S_OneTrial& l, S_OneTrial* other) {
  const S_WideStep& st = job.steps[l.stepIndex];
  const int d = l.c1 * l.h1 + l.c2 * l.h2;
  const int p = d >> job.prediction.shift;
  if (p < -job.prediction.limit || p > job.prediction.limit) return kOneDropped;
  const int P = p * job.prediction.scale;
  const float xm = job.x[l.m];
  int code = QuotientCode(xm + l.state[1] - static_cast<float>(P), st.fstep, st.inverse);
  const bool shared = l.range < 0;
  bool fork = false;
  if (shared) {
    fork = code < -7 || code > 7;
  } else {
    code = std::clamp(code, l.lo, l.hi);
  }
  if (!fork) {
    int v = P + code * st.step;
    if (v > kHigh)
      code -= (v - (kHigh + 1)) / st.step + 1;
    else if (v <= -(kHigh + 1))
      code += 1 - (v + (kHigh + 1)) / st.step;
    if (shared) {
      fork = code < -7 || code > 7;
    } else if (code < l.lo || code > l.hi) {
      return kOneDropped;
    }
  }
  if (fork) {
    *other = l;
    other->range = 1;
    other->lo = -7;
    other->hi = 8;
    l.range = 0;
    l.lo = -8;
    l.hi = 7;
    return kOneForked;
  }
  const int v = P + code * st.step;
  const float in = xm - static_cast<float>(v);
  float* s = l.state;
  const float y = in + s[1];
  for (int k = 1; k < 10; ++k) s[k] = job.num[k] * in + s[k + 1] - job.den[k] * y;
  s[10] = job.num[10] * in - job.den[10] * y;
  l.sum += static_cast<double>(y) * y;
  l.h2 = l.h1;
  l.h1 = v >> 8;
  ++l.m;
  return kOneAdvanced;
}

// Samples a new trial is screened over before it takes a lane, and trials screened at once (three groups).
constexpr int kScreenSamples = 6;
constexpr int kScreenTrials = 3 * kWide;

struct S_Screened {
  int alive;    // lanes whose trial is still below the best sum after the screened samples
  int escaped;  // lanes that met a sample the lanes leave to StepOne: their trial takes a lane from the start
  int forked;   // lanes whose codes left -7..7 (a shared trial would have forked); two ranges only
};

// The lanes' arithmetic of one sample, shared by the screen and the lanes. Everything is in float: the
// predictor's high bytes, d, p and the reconstruction are integers below 2^24, so exact, and
// floor(v / 256) is v >> 8. Where the quotient lies next to a half (nearHalf) the lanes leave the sample to
// StepOne, so rounding a half to even there changes nothing.
struct S_SampleConstants {
  VF nine, minusNine, half, nearLimit, seven, minusSeven, scale, limit, minusLimit, high, minusHigh, shiftScale,
      byteScale;
  int shift;
  explicit S_SampleConstants(const S_Md4sPrediction& prediction)
      : nine(VF{} + 9.0f),
        minusNine(VF{} - 9.0f),
        half(VF{} + 0.5f),
        nearLimit(VF{} + 1.0e-4f),
        seven(VF{} + 7.0f),
        minusSeven(VF{} - 7.0f),
        scale(VF{} + static_cast<float>(prediction.scale)),
        limit(VF{} + static_cast<float>(prediction.limit)),
        minusLimit(VF{} - static_cast<float>(prediction.limit)),
        high(VF{} + static_cast<float>(kHigh)),
        minusHigh(VF{} - static_cast<float>(kHigh)),
        shiftScale(VF{} + 1.0f / static_cast<float>(1 << prediction.shift)),
        byteScale(VF{} + 1.0f / 256.0f),
        shift(prediction.shift) {}
};

// The predictor value p = d >> shift of d = c1 h1 + c2 h2.
template <bool kAvx2>
MD4S_INLINE VF PredictorValue(const S_SampleConstants& k, const VF& c1f, const VF& h1, const VF& c2f, const VF& h2) {
  const VF d = c1f * h1 + c2f * h2;
  return k.shift ? Floor<kAvx2>(d * k.shiftScale) : d;
}
// The rounded quotient of QuotientCode (t clamped to +/- 9), and whether it lies next to a half.
template <bool kAvx2>
MD4S_INLINE VF RoundedQuotient(const S_SampleConstants& k, const VF& q, const VF& inv, VI& nearHalf) {
  const VF t = Max<kAvx2>(k.minusNine, Min<kAvx2>(k.nine, q * inv));
  const VF r = RoundNearest<kAvx2>(t);
  // |t - r| is the distance to the nearest integer: |frac(|t|) - 1/2| is its distance to a half, exactly.
  nearHalf = Abs(Abs(t - r) - k.half) < k.nearLimit;
  return r;
}

// floor(a / step) for integers 0 <= a < 2^24 and steps > 0: the product with the reciprocal is off by at most
// one, which the remainder (exact in float) puts right.
template <bool kAvx2>
MD4S_INLINE VF FloorQuotient(const VF& a, const VF& step, const VF& inv) {
  const VF q = Floor<kAvx2>(a * inv);
  const VF rem = a - q * step;
  const VI one = (VI)(VF{} + 1.0f);
  return (q + (VF)(one & (rem >= step))) - (VF)(one & (rem < VF{}));
}
// The code StepOne takes where the reconstruction P + code step leaves +/-32766: moved by whole steps back
// inside (in lanes where v stays inside, the code as it is).
template <bool kAvx2>
MD4S_INLINE VF InRangeCode(const S_SampleConstants& K, const VF& v, const VF& code, const VF& step, const VF& inv) {
  const VF one = VF{} + 1.0f, edge = VF{} + static_cast<float>(kHigh + 1);
  const VF up = (code - FloorQuotient<kAvx2>(v - edge, step, inv)) - one;
  const VF down = (code + FloorQuotient<kAvx2>((VF{} - edge) - v, step, inv)) + one;
  return v > K.high ? up : v < K.minusHigh ? down : code;
}

// The first samples of new trials, eight per group of lanes, all from the common state and so in step: the
// lanes need no state of their own, and of the filter only the taps that still reach a screened sample. Codes
// are clamped to lo..hi. A lane stops at the sample where its trial is dropped, leaves the lanes' plain path
// or passes the best sum, as it would in a lane. Up to three groups run side by side, as the chain of one
// sample is long and the groups' chains are independent.
// The screen only decides which trials run in the lanes, so its sums may be in float as long as it never stops
// a trial the lanes would keep: a float sum of a few squares is within a few parts in 1e7 of the double sum,
// so one above the best sum by a part in 1e5 means a double sum above it too.
// kSamples: the number of samples when it is known at compile time (the usual case, unrolled), else 0.
// kForks: whether the forked lanes are wanted (only where two ranges are screened).
template <bool kAvx2, int kSamples, int kGroups, bool kForks>
MD4S_INLINE S_Screened Screen(const S_WideJob& job, const VF* common, const VF* num, const VF* den, int first, int lo,
                              int hi, int samplesArg, int valid) {
  const int samples = kSamples ? kSamples : samplesArg;
  VF c1f[kGroups], c2f[kGroups], fstep[kGroups], inv[kGroups];
  for (int g = 0; g < kGroups; ++g) {
    c1f[g] = LoadF(job.c1f + first + kWide * g);
    c2f[g] = LoadF(job.c2f + first + kWide * g);
    fstep[g] = LoadF(job.fstep + first + kWide * g);
    inv[g] = LoadF(job.inverse + first + kWide * g);
  }
  const S_SampleConstants& K = *job.constants;
  const VF vlo = VF{} + static_cast<float>(lo), vhi = VF{} + static_cast<float>(hi);
  const VF bound = VF{} + static_cast<float>(std::min(job.best->error * (1.0 + 1.0e-5), 1.0e38));
  VF S[kGroups][kScreenSamples + 1];
  for (int g = 0; g < kGroups; ++g)
    for (int k = 1; k <= samples; ++k) S[g][k] = common[k];
  VF h1[kGroups], h2[kGroups], sum[kGroups];
  for (int g = 0; g < kGroups; ++g) {
    h1[g] = VF{} + static_cast<float>(job.y1 >> 8);
    h2[g] = VF{} + static_cast<float>(job.y2 >> 8);
    sum[g] = VF{};
  }
  int active = valid, escaped = 0, forked = 0;
#pragma GCC unroll 8
  for (int j = 0; j < samples && active; ++j) {
    const VF xm = VF{} + job.x[job.from + j];
    int outsideBits = 0, leaveBits = 0, forkBits = 0, overBits = 0;
#pragma GCC unroll 3
    for (int g = 0; g < kGroups; ++g) {
      const VF s1 = S[g][1];
      const VF p = PredictorValue<kAvx2>(K, c1f[g], h1[g], c2f[g], h2[g]);
      const VI outside = (p > K.limit) | (p < K.minusLimit);
      const VF P = p * K.scale;
      VI nearHalf;
      const VF r = RoundedQuotient<kAvx2>(K, (xm + s1) - P, inv[g], nearHalf);
      const VI fork = (r > K.seven) | (r < K.minusSeven);
      const VF code = Min<kAvx2>(vhi, Max<kAvx2>(vlo, r));
      const VF v = P + code * fstep[g];
      const VI beyond = (v > K.high) | (v < K.minusHigh);
      const VF in = xm - v;
      const VF y = in + s1;
      // Tap k after this sample reaches sample j + k: only those up to the last screened sample are needed.
      const int taps = std::min(samples - j - 1, 10);
#pragma GCC unroll 10
      for (int k = 1; k <= taps; ++k)
        S[g][k] = k < 10 ? num[k] * in + S[g][k + 1] - den[k] * y : num[10] * in - den[10] * y;
      sum[g] = sum[g] + y * y;
      const int shift = kWide * g;
      outsideBits |= LaneBits<kAvx2>(outside) << shift;
      leaveBits |= LaneBits<kAvx2>(nearHalf | beyond) << shift;
      if constexpr (kForks) forkBits |= LaneBits<kAvx2>(fork) << shift;
      overBits |= LaneBits<kAvx2>(sum[g] > bound) << shift;
      h2[g] = h1[g];
      h1[g] = Floor<kAvx2>(v * K.byteScale);
    }
    active &= ~outsideBits;
    const int leaves = active & leaveBits;
    escaped |= leaves;
    active &= ~leaves;
    forked |= active & forkBits;
    active &= ~overBits;
  }
  return {active, escaped, forked};
}

template <bool kAvx2, bool kForks>
MD4S_INLINE S_Screened ScreenOf(const S_WideJob& job, const VF* common, const VF* num, const VF* den, int first, int lo,
                                int hi, int samples, int valid) {
  // As many groups as the trials fill.
  const int groups = valid >> (2 * kWide) ? 3 : valid >> kWide ? 2 : 1;
  if (samples == kScreenSamples) {
    if (groups == 3)
      return Screen<kAvx2, kScreenSamples, 3, kForks>(job, common, num, den, first, lo, hi, samples, valid);
    if (groups == 2)
      return Screen<kAvx2, kScreenSamples, 2, kForks>(job, common, num, den, first, lo, hi, samples, valid);
    return Screen<kAvx2, kScreenSamples, 1, kForks>(job, common, num, den, first, lo, hi, samples, valid);
  }
  if (groups == 3) return Screen<kAvx2, 0, 3, kForks>(job, common, num, den, first, lo, hi, samples, valid);
  if (groups == 2) return Screen<kAvx2, 0, 2, kForks>(job, common, num, den, first, lo, hi, samples, valid);
  return Screen<kAvx2, 0, 1, kForks>(job, common, num, den, first, lo, hi, samples, valid);
}
// One range alone (-7..7) has no forks to report.
template <bool kAvx2>
MD4S_INLINE S_Screened ScreenAny(const S_WideJob& job, const VF* common, const VF* num, const VF* den, int first,
                                 int lo, int hi, int samples, int valid) {
  if (lo == -7 && hi == 7) return ScreenOf<kAvx2, false>(job, common, num, den, first, lo, hi, samples, valid);
  return ScreenOf<kAvx2, true>(job, common, num, den, first, lo, hi, samples, valid);
}

// The screen as a function of its own: the lanes call it from one place, and its code stays out of theirs.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"), noinline)) S_Screened ScreenAvx2(const S_WideJob& job, const VF* common, const VF* num,
                                                                const VF* den, int first, int lo, int hi, int samples,
                                                                int valid) {
  return ScreenAny<true>(job, common, num, den, first, lo, hi, samples, valid);
}
#else
__attribute__((noinline)) S_Screened ScreenAvx2(const S_WideJob& job, const VF* common, const VF* num, const VF* den,
                                                int first, int lo, int hi, int samples, int valid) {
  return ScreenAny<false>(job, common, num, den, first, lo, hi, samples, valid);
}
#endif
__attribute__((noinline)) S_Screened ScreenPortable(const S_WideJob& job, const VF* common, const VF* num,
                                                    const VF* den, int first, int lo, int hi, int samples, int valid) {
  return ScreenAny<false>(job, common, num, den, first, lo, hi, samples, valid);
}

// A screened trial and the range it runs as (-1: both ranges as one).
struct S_Passed {
  int trial;
  int range;
};

// Trials a group keeps to itself; with fewer still running they go on among the lanes, each at its own sample.
constexpr int kGroupKeeps = 3;

// Up to eight screened trials run from the common state in step, one sample of all of them at a time: they
// need no sample index or refill of their own, so a sample costs less than in the lanes. The arithmetic is the
// lanes' own, so the bits are the same. A trial goes on among the lanes (into out[], from the state before the
// sample) where the lanes would leave the sample to StepOne, and range 1 of a fork waits there too; once no
// more than kGroupKeeps trials run, they go there as well. Complete trials are judged here. Returns the number
// of trials put into out[] (at most two per trial).
template <bool kAvx2>
MD4S_INLINE int RunGroup(const S_WideJob& job, const VF* num, const VF* den, const S_Passed* passed, int count,
                         bool twoRanges, S_OneTrial* out) {
  S_Md4sChoice& best = *job.best;
  const int n = job.n;
  const S_SampleConstants& K = *job.constants;
  alignas(32) float c1a[kWide], c2a[kWide], fstepA[kWide], invA[kWide], loA[kWide], hiA[kWide];
  alignas(32) int sharedA[kWide];
  int range[kWide], stepIndex[kWide];
  for (int i = 0; i < kWide; ++i) {
    if (i < count) {
      const int t = passed[i].trial, r = passed[i].range;
      stepIndex[i] = static_cast<int>(job.trialSteps[t]);
      const S_WideStep& st = job.steps[stepIndex[i]];
      c1a[i] = job.c1f[t];
      c2a[i] = job.c2f[t];
      fstepA[i] = st.fstep;
      invA[i] = st.inverse;
      // One range alone codes -8..7 (range 0 of two) or -7..8 (range 1); a trial of one range keeps its own.
      loA[i] = static_cast<float>(r < 0 || !twoRanges ? st.lo : r ? -7 : -8);
      hiA[i] = static_cast<float>(r < 0 || !twoRanges ? st.hi : r ? 8 : 7);
      sharedA[i] = r < 0 ? -1 : 0;
      range[i] = r;
    } else {
      stepIndex[i] = 0;
      c1a[i] = c2a[i] = 0.0f;
      fstepA[i] = invA[i] = 1.0f;
      loA[i] = -7.0f;
      hiA[i] = 7.0f;
      sharedA[i] = 0;
      range[i] = 0;
    }
  }
  const VF c1f = LoadF(c1a), c2f = LoadF(c2a), fstep = LoadF(fstepA), inv = LoadF(invA);
  VF lo = LoadF(loA), hi = LoadF(hiA);
  VI shared = LoadI(sharedA);
  VF S[11];
  for (int k = 1; k <= 10; ++k) S[k] = VF{} + job.commonState[k];
  VF h1 = VF{} + static_cast<float>(job.y1 >> 8), h2 = VF{} + static_cast<float>(job.y2 >> 8);
  VD4 sumLo = VD4{}, sumHi = VD4{};
  int live = (1 << count) - 1;
  int outCount = 0;
  int m = job.from;
  // Lane s as a trial of its own, from the vectors as they stand.
  auto put = [&](int s) MD4S_LAMBDA {
    S_OneTrial& t = out[outCount++];
    for (int k = 1; k <= 10; ++k) t.state[k] = S[k][s];
    t.state[11] = 0.0f;
    t.h1 = static_cast<int>(h1[s]);
    t.h2 = static_cast<int>(h2[s]);
    t.m = m;
    t.sum = s < 4 ? sumLo[s] : sumHi[s - 4];
    t.c1 = static_cast<int>(c1a[s]);
    t.c2 = static_cast<int>(c2a[s]);
    t.stepIndex = stepIndex[s];
    t.range = range[s];
    t.lo = static_cast<int>(lo[s]);
    t.hi = static_cast<int>(hi[s]);
    return &t;
  };
  if (m >= n) {  // nothing to code: every trial is complete with no error
    for (int s = 0; s < count; ++s)
      Consider(best, static_cast<int>(c1a[s]), static_cast<int>(c2a[s]), stepIndex[s], range[s], 0.0);
    return 0;
  }
  while (live) {
    const VF xm = VF{} + job.x[m];
    const VF s1 = S[1];
    const VF p = PredictorValue<kAvx2>(K, c1f, h1, c2f, h2);
    const VI outside = (p > K.limit) | (p < K.minusLimit);
    const VF P = p * K.scale;
    VI nearHalf;
    const VF r = RoundedQuotient<kAvx2>(K, (xm + s1) - P, inv, nearHalf);
    // A prediction beyond its limit drops the trial (StepOne's first test), whatever else the sample holds.
    live &= ~LaneBits<kAvx2>(outside);
    const VI plainFork = shared & ((r > K.seven) | (r < K.minusSeven)) & ~(outside | nearHalf);
    // A plain fork parts here: range 1 waits from the state before this sample, range 0 codes it here.
    if (int forks = LaneBits<kAvx2>(plainFork) & live) {
      for (; forks; forks &= forks - 1) {
        const int s = __builtin_ctz(forks);
        S_OneTrial* other = put(s);
        other->range = 1;
        other->lo = -7;
        other->hi = 8;
        range[s] = 0;
      }
      lo = plainFork ? VF{} - 8.0f : lo;
      hi = plainFork ? VF{} + 7.0f : hi;
      shared &= ~plainFork;
    }
    VF code = Min<kAvx2>(hi, Max<kAvx2>(lo, r));
    VF v = P + code * fstep;
    int events = LaneBits<kAvx2>(nearHalf) & live;
    // A reconstruction beyond +/-32766 moves the code back by whole steps, as StepOne does; a trial of one range
    // whose code then leaves its range is dropped, and a shared one that would fork goes to StepOne.
    const VI beyond = (v > K.high) | (v < K.minusHigh);
    if (LaneBits<kAvx2>(beyond) & live & ~events) {
      const VF moved = InRangeCode<kAvx2>(K, v, code, fstep, inv);
      live &= ~LaneBits<kAvx2>(beyond & ~shared & ((moved < lo) | (moved > hi)));
      events |= LaneBits<kAvx2>(beyond & shared & ((moved > K.seven) | (moved < K.minusSeven))) & live;
      code = moved;
      v = P + code * fstep;
    }
    // Those go on among the lanes, which take this sample through StepOne.
    if (events) {
      for (int e = events; e; e &= e - 1) put(__builtin_ctz(e));
      live &= ~events;
    }
    const VF in = xm - v;
    const VF y = in + s1;
#pragma GCC unroll 9
    for (int k = 1; k <= 9; ++k) S[k] = (num[k] * in + S[k + 1]) - den[k] * y;
    S[10] = num[10] * in - den[10] * y;
    const VD4 ylo = Widen<kAvx2>(__builtin_shufflevector(y, y, 0, 1, 2, 3));
    const VD4 yhi = Widen<kAvx2>(__builtin_shufflevector(y, y, 4, 5, 6, 7));
    sumLo = sumLo + ylo * ylo;
    sumHi = sumHi + yhi * yhi;
    const VD4 bound = VD4{} + best.error;
    live &= ~(LaneBits4<kAvx2>(sumLo > bound) | (LaneBits4<kAvx2>(sumHi > bound) << 4));
    h2 = h1;
    h1 = Floor<kAvx2>(v * K.byteScale);
    ++m;
    if (m >= n) {
      for (int e = live; e; e &= e - 1) {
        const int s = __builtin_ctz(e);
        Consider(best, static_cast<int>(c1a[s]), static_cast<int>(c2a[s]), stepIndex[s], range[s],
                 s < 4 ? sumLo[s] : sumHi[s - 4]);
      }
      break;
    }
    if (__builtin_popcount(live) <= kGroupKeeps) {
      for (int e = live; e; e &= e - 1) put(__builtin_ctz(e));
      break;
    }
  }
  return outCount;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"), noinline)) int RunGroupAvx2(const S_WideJob& job, const VF* num, const VF* den,
                                                           const S_Passed* passed, int count, bool twoRanges,
                                                           S_OneTrial* out) {
  return RunGroup<true>(job, num, den, passed, count, twoRanges, out);
}
#else
__attribute__((noinline)) int RunGroupAvx2(const S_WideJob& job, const VF* num, const VF* den, const S_Passed* passed,
                                           int count, bool twoRanges, S_OneTrial* out) {
  return RunGroup<false>(job, num, den, passed, count, twoRanges, out);
}
#endif
__attribute__((noinline)) int RunGroupPortable(const S_WideJob& job, const VF* num, const VF* den,
                                               const S_Passed* passed, int count, bool twoRanges, S_OneTrial* out) {
  return RunGroup<false>(job, num, den, passed, count, twoRanges, out);
}

// The run of a search. The trials in order go through the screen, then in groups (RunGroup); the lanes, each
// at its own sample, take what the groups leave: forks, trials at a sample for StepOne, the last few of a
// group. A lane whose trial ends takes the next waiting one; with none waiting, the next group runs (the
// order cannot change the choice: a trial only stops once its sum is above the best complete one, and ties go
// by key). Samples where the quotient lies next to a rounding half, or where a moved code would fork a shared
// trial, go through StepOne.
template <bool kAvx2>
MD4S_INLINE void RunWideBody(const S_WideJob& job) {
  S_Md4sChoice& best = *job.best;
  const float* x = job.x;
  const int n = job.n;
  // Plain arrays, read and written as vectors: one lane's value is then a plain load or store.
  struct alignas(64) S_Lanes {
    float S[12][kWide];  // tap k of lane s at S[k][s]; S[11] stays 0
    float c1f[kWide], c2f[kWide], fstep[kWide], inv[kWide], h1[kWide], h2[kWide], lo[kWide], hi[kWide];
    int m[kWide], shared[kWide];
    double sum[kWide];
    int c1[kWide], c2[kWide], stepIndex[kWide], range[kWide];
  } L;
  // Trials waiting for a lane. A group runs only when none waits and leaves at most two per trial (16); until
  // the next group, only the trials it left and those in the lanes can fork, each once (24).
  S_OneTrial waiting[8 * kWide];
  int waitingCount = 0;
  int next = 0;
  int live = 0;
  // Screened trials waiting for a group (fewer than a group's worth are left before each screen).
  S_Passed passed[kWide + 2 * kScreenTrials];
  int passedHead = 0, passedCount = 0;
  const bool twoRanges = job.count > 0 && job.steps[static_cast<int>(job.trialSteps[0])].range < 0;
  const int screenSamples = std::min(kScreenSamples, n - job.from - 1);
  VF common[kScreenSamples + 1];
  for (int k = 1; k <= kScreenSamples; ++k) common[k] = VF{} + job.commonState[k];
  VF num[11], den[11];
  for (int k = 1; k <= 10; ++k) {
    num[k] = VF{} + job.num[k];
    den[k] = VF{} + job.den[k];
  }
  auto screenGroup = [&](int first, int lo, int hi, int valid) MD4S_LAMBDA {
    return kAvx2 ? ScreenAvx2(job, common, num, den, first, lo, hi, screenSamples, valid)
                 : ScreenPortable(job, common, num, den, first, lo, hi, screenSamples, valid);
  };
  // The next trials in order through the screen; those still in the race wait in `passed`.
  auto screen = [&]() MD4S_LAMBDA {
    for (int i = passedHead; i < passedCount; ++i) passed[i - passedHead] = passed[i];
    passedCount -= passedHead;
    passedHead = 0;
    const int first = next, count = std::min(kScreenTrials, job.count - next);
    next += count;
    if (screenSamples <= 0) {
      for (int i = 0; i < count; ++i)
        passed[passedCount++] = {first + i, job.steps[static_cast<int>(job.trialSteps[first + i])].range};
      return;
    }
    const int valid = (1 << count) - 1;
    if (!twoRanges) {
      const S_Screened r = screenGroup(first, -7, 7, valid);
      for (int e = r.alive | r.escaped; e; e &= e - 1) passed[passedCount++] = {first + __builtin_ctz(e), 0};
      return;
    }
    // Both ranges: range 0 first. A trial whose codes stayed inside -7..7 runs range 1 the same way, so it
    // stays one shared trial; one that met a sample the lanes leave to StepOne runs shared from the start.
    const S_Screened r0 = screenGroup(first, -8, 7, valid);
    const S_Screened r1 = r0.forked ? screenGroup(first, -7, 8, r0.forked) : S_Screened{0, 0, 0};
    for (int i = 0; i < count; ++i) {
      const int bit = 1 << i;
      if (!(r0.forked & bit)) {
        if ((r0.alive | r0.escaped) & bit) passed[passedCount++] = {first + i, -1};
        continue;
      }
      // Range 0 that met a StepOne sample after its fork still runs, from the start, as range 0.
      if ((r0.alive | r0.escaped) & bit) passed[passedCount++] = {first + i, 0};
      if ((r1.alive | r1.escaped) & bit) passed[passedCount++] = {first + i, 1};
    }
  };

  auto load = [&](int s, const S_OneTrial& t) MD4S_LAMBDA {
    #pragma GCC unroll 10
    for (int k = 1; k <= 10; ++k) L.S[k][s] = t.state[k];
    const S_WideStep& st = job.steps[t.stepIndex];
    L.h1[s] = static_cast<float>(t.h1);
    L.h2[s] = static_cast<float>(t.h2);
    L.m[s] = t.m;
    L.sum[s] = t.sum;
    L.c1f[s] = static_cast<float>(t.c1);
    L.c2f[s] = static_cast<float>(t.c2);
    L.fstep[s] = st.fstep;
    L.inv[s] = st.inverse;
    L.lo[s] = static_cast<float>(t.lo);
    L.hi[s] = static_cast<float>(t.hi);
    L.shared[s] = t.range < 0 ? -1 : 0;
    L.c1[s] = t.c1;
    L.c2[s] = t.c2;
    L.stepIndex[s] = t.stepIndex;
    L.range[s] = t.range;
    live |= 1 << s;
  };
  auto save = [&](S_OneTrial& t, int s) MD4S_LAMBDA {
    #pragma GCC unroll 10
    for (int k = 1; k <= 10; ++k) t.state[k] = L.S[k][s];
    t.state[11] = 0.0f;
    t.h1 = static_cast<int>(L.h1[s]);
    t.h2 = static_cast<int>(L.h2[s]);
    t.m = L.m[s];
    t.sum = L.sum[s];
    t.c1 = L.c1[s];
    t.c2 = L.c2[s];
    t.stepIndex = L.stepIndex[s];
    t.range = L.range[s];
    t.lo = static_cast<int>(L.lo[s]);
    t.hi = static_cast<int>(L.hi[s]);
  };
  auto idle = [&](int s) MD4S_LAMBDA {
    live &= ~(1 << s);
    #pragma GCC unroll 10
    for (int k = 1; k <= 10; ++k) L.S[k][s] = 0.0f;
    L.h1[s] = L.h2[s] = 0.0f;
    L.m[s] = job.from;
    L.sum[s] = 0.0;
    L.c1f[s] = L.c2f[s] = 0.0f;
    L.fstep[s] = L.inv[s] = 1.0f;
    L.lo[s] = -7.0f;
    L.hi[s] = 7.0f;
    L.shared[s] = 0;
  };
  // The next screened trials run as a group; what it leaves goes on in the lanes.
  auto runGroup = [&]() MD4S_LAMBDA {
    while (passedCount - passedHead < kWide && next < job.count) screen();
    const int take = std::min(kWide, passedCount - passedHead);
    if (take == 0) return;
    waitingCount += kAvx2
                        ? RunGroupAvx2(job, num, den, passed + passedHead, take, twoRanges, waiting + waitingCount)
                        : RunGroupPortable(job, num, den, passed + passedHead, take, twoRanges, waiting + waitingCount);
    passedHead += take;
  };
  auto refill = [&](int s) MD4S_LAMBDA {
    while (waitingCount == 0 && (passedHead < passedCount || next < job.count)) runGroup();
    if (waitingCount > 0) {
      load(s, waiting[--waitingCount]);
      return;
    }
    idle(s);
  };
  for (int s = 0; s < kWide; ++s) L.S[0][s] = L.S[11][s] = 0.0f;
  // Lanes to give a new trial at the end of the round: the refill has one place in the code.
  int toRefill = (1 << kWide) - 1;

  const S_SampleConstants& K = *job.constants;
  S_OneTrial stepped[kWide];

  for (;;) {
    for (int e = toRefill; e; e &= e - 1) refill(__builtin_ctz(e));
    toRefill = 0;
    if (!live) break;
    VF xm;
    for (int s = 0; s < kWide; ++s) xm[s] = x[L.m[s]];
    const VF s1 = LoadF(L.S[1]);
    const VF h1 = LoadF(L.h1);
    const VF p = PredictorValue<kAvx2>(K, LoadF(L.c1f), h1, LoadF(L.c2f), LoadF(L.h2));
    const VI outside = (p > K.limit) | (p < K.minusLimit);
    const VF P = p * K.scale;
    VI nearHalf;
    const VF r = RoundedQuotient<kAvx2>(K, (xm + s1) - P, LoadF(L.inv), nearHalf);
    const VI fork = LoadI(L.shared) & ((r > K.seven) | (r < K.minusSeven));
    // A prediction beyond its limit drops the trial (StepOne's first test), whatever else the sample holds.
    const int dropped = LaneBits<kAvx2>(outside) & live;
    // A plain fork parts here: range 1 waits in a copy from the state before this sample, and the lane codes
    // this sample as range 0.
    int forks = LaneBits<kAvx2>(fork & ~(outside | nearHalf)) & live;
    while (forks) {
      const int s = __builtin_ctz(forks);
      forks &= forks - 1;
      S_OneTrial& other = waiting[waitingCount++];
      save(other, s);
      other.range = 1;
      other.lo = -7;
      other.hi = 8;
      L.range[s] = 0;
      L.lo[s] = -8.0f;
      L.hi[s] = 7.0f;
      L.shared[s] = 0;
    }
    // The clamp (a shared trial that does not fork is inside its -7..7 already).
    const VF lo = LoadF(L.lo), hi = LoadF(L.hi), fstep = LoadF(L.fstep);
    VF code = Min<kAvx2>(hi, Max<kAvx2>(lo, r));
    VF v = P + code * fstep;
    int events = LaneBits<kAvx2>(nearHalf) & live & ~dropped;
    int leaving = dropped;
    // A reconstruction beyond +/-32766 moves the code back by whole steps, as StepOne does; a trial of one range
    // whose code then leaves its range is dropped, and a shared one that would fork goes to StepOne.
    const VI beyond = (v > K.high) | (v < K.minusHigh);
    if (LaneBits<kAvx2>(beyond) & live & ~(events | dropped)) {
      const VF moved = InRangeCode<kAvx2>(K, v, code, fstep, LoadF(L.inv));
      const VI shared = LoadI(L.shared);
      leaving |= LaneBits<kAvx2>(beyond & ~shared & ((moved < lo) | (moved > hi))) & live & ~events;
      events |= LaneBits<kAvx2>(beyond & shared & ((moved > K.seven) | (moved < K.minusSeven))) & live & ~leaving;
      code = moved;
      v = P + code * fstep;
    }
    // Those lanes take this sample through StepOne, from the state before it.
    for (int e = events; e; e &= e - 1) save(stepped[__builtin_ctz(e)], __builtin_ctz(e));
    const VF in = xm - v;
    const VF y = in + s1;
#pragma GCC unroll 9
    for (int k = 1; k <= 9; ++k) StoreF(L.S[k], (num[k] * in + LoadF(L.S[k + 1])) - den[k] * y);
    StoreF(L.S[10], num[10] * in - den[10] * y);
    const VD4 ylo = Widen<kAvx2>(__builtin_shufflevector(y, y, 0, 1, 2, 3));
    const VD4 yhi = Widen<kAvx2>(__builtin_shufflevector(y, y, 4, 5, 6, 7));
    VD4 sumLo, sumHi;
    __builtin_memcpy(&sumLo, L.sum, sizeof sumLo);
    __builtin_memcpy(&sumHi, L.sum + 4, sizeof sumHi);
    sumLo = sumLo + ylo * ylo;
    sumHi = sumHi + yhi * yhi;
    __builtin_memcpy(L.sum, &sumLo, sizeof sumLo);
    __builtin_memcpy(L.sum + 4, &sumHi, sizeof sumHi);
    const VD4 bound = VD4{} + best.error;
    const int pruned = LaneBits4<kAvx2>(sumLo > bound) | (LaneBits4<kAvx2>(sumHi > bound) << 4);
    StoreF(L.h2, h1);
    StoreF(L.h1, Floor<kAvx2>(v * K.byteScale));
    const VI m = LoadI(L.m) + 1;
    StoreI(L.m, m);
    const int complete = LaneBits<kAvx2>(m >= n);
    for (int e = events; e; e &= e - 1) {
      const int s = __builtin_ctz(e);
      S_OneTrial& l = stepped[s];
      const E_OneStep r1 = StepOne(job, l, &waiting[waitingCount]);
      if (r1 == kOneForked) {
        ++waitingCount;
        load(s, l);
      } else if (r1 == kOneDropped || l.sum > best.error) {
        toRefill |= 1 << s;
      } else if (l.m >= n) {
        Consider(best, l.c1, l.c2, l.stepIndex, l.range, l.sum);
        toRefill |= 1 << s;
      } else {
        load(s, l);
      }
    }
    toRefill |= leaving;
    for (int e = (pruned | complete) & live & ~(events | leaving); e; e &= e - 1) {
      const int s = __builtin_ctz(e);
      if (!(pruned & (1 << s))) Consider(best, L.c1[s], L.c2[s], L.stepIndex[s], L.range[s], L.sum[s]);
      toRefill |= 1 << s;
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void RunWideAvx2(const S_WideJob& job) { RunWideBody<true>(job); }
#else
void RunWideAvx2(const S_WideJob& job) { RunWideBody<false>(job); }
#endif
void RunWidePortable(const S_WideJob& job) { RunWideBody<false>(job); }

#undef MD4S_INLINE
#undef MD4S_LAMBDA

}  // namespace

void C_Md4sBlockSearch::RunLanesWide(const S_Lane* templates, int fromStep, int toStep, const float* trialFloats,
                                     int stride, int count, const float* x, int n, S_Md4sChoice& best) const {
  if (count <= 0) return;
  S_WideStep steps[64];
  for (int s = fromStep; s <= toStep; ++s) {
    const S_Lane& t = templates[s];
    steps[s] = {t.step, t.fstep, t.inverse, t.range, t.lo, t.hi};
  }
  const S_Lane& common = templates[fromStep];  // every template starts from the same state
  const S_SampleConstants constants(m_prediction);
  const S_WideJob job{x,
                      n,
                      m_filter.num.data(),
                      m_filter.den.data(),
                      m_prediction,
                      common.state.data(),
                      common.y1,
                      common.y2,
                      common.m,
                      steps,
                      trialFloats + 4 * stride,
                      trialFloats,
                      trialFloats + stride,
                      trialFloats + 2 * stride,
                      trialFloats + 3 * stride,
                      count,
                      &best,
                      &constants};
  if (m_portableLanes || !HasAvx2())
    RunWidePortable(job);
  else
    RunWideAvx2(job);
}

S_Md4sChoice C_Md4sBlockSearch::Search(const float* x, int from, int n, int y1, int y2, int fromStep, int toStep,
                                       int ranges, int guessC1, int guessC2, int guessStep) {
  S_Md4sChoice best;
  guessStep = std::clamp(guessStep, fromStep, toStep);
  const int steps = toStep - fromStep + 1;
  // One filled lane per step (the reciprocal formed once); a trial is a copy with its pair set.
  S_Lane templates[64];
  for (int s = fromStep; s <= toStep; ++s) {
    S_Lane& l = templates[s];
    l.state = m_filter.state;
    l.y1 = y1;
    l.y2 = y2;
    l.m = from;
    l.sum = 0.0;
    l.step = m_steps[s];
    l.fstep = static_cast<float>(l.step);
    l.inverse = 1.0f / l.fstep;
    l.c1 = l.c2 = 0;
    l.stepIndex = s;
    l.range = ranges == 1 ? 0 : -1;
    l.lo = -7;
    l.hi = 7;
  }
  // The guess first, then the pairs around it, then the rest, so that the other trials stop early. The order
  // cannot change the choice: a trial only stops once its sum is above the best complete one, and ties go by key.
  int8_t pairC1[kPairs * kPairs], pairC2[kPairs * kPairs];
  int pairs = 0;
  bool tried[kPairs][kPairs] = {};
  auto addPair = [&](int c1, int c2) {
    tried[c1 + 7][c2 + 7] = true;
    pairC1[pairs] = static_cast<int8_t>(c1);
    pairC2[pairs++] = static_cast<int8_t>(c2);
  };
  const int near[][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
  for (const auto& d : near) {
    const int c1 = guessC1 + d[0], c2 = guessC2 + d[1];
    if (std::abs(c1) <= 7 && std::abs(c2) <= 7) addPair(c1, c2);
  }
  for (int c1 = -7; c1 <= 7; ++c1)
    for (int c2 = -7; c2 <= 7; ++c2)
      if (!tried[c1 + 7][c2 + 7]) addPair(c1, c2);

  if (m_referenceLanes || m_prediction.limit * m_prediction.scale + 9 * 32768 >= (1 << 24)) {
    // The side-by-side run forms predictions and reconstructions in float, exact only below 2^24; here the
    // batches are of whole pairs, one trial after another in turn.
    const S_Trial guess{static_cast<int8_t>(guessC1), static_cast<int8_t>(guessC2), static_cast<int8_t>(guessStep)};
    std::vector<S_Trial>& order = m_trials;
    order.clear();
    for (int p = 0; p < pairs; ++p)
      for (int i = 0; i < steps; ++i) order.push_back({pairC1[p], pairC2[p], static_cast<int8_t>(fromStep + i)});
    const int pairsPerBatch = std::max(1, kBatchTrials / steps);
    std::vector<S_Lane>& lanes = m_lanes;
    lanes.resize(static_cast<size_t>(2 * std::max(pairsPerBatch * steps, kBatchTrials)));
    auto lane = [&](const S_Trial& t) {
      S_Lane l = templates[t.stepIndex];
      l.c1 = t.c1;
      l.c2 = t.c2;
      return l;
    };
    lanes[0] = lane(guess);
    RunLanes(lanes.data(), 1, x, n, best);
    int count = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      lanes[static_cast<size_t>(count++)] = lane(order[i]);
      const bool pairEnds = i + 1 == order.size() || order[i + 1].c1 != order[i].c1 || order[i + 1].c2 != order[i].c2;
      if (pairEnds && (count + steps > pairsPerBatch * steps || i + 1 == order.size())) {
        RunLanes(lanes.data(), count, x, n, best);
        count = 0;
      }
    }
  } else {
    // The side-by-side run reads the trials as rows side by side (coefficients, step, reciprocal as floats, and
    // the step index): the guess first, then every step of every pair, the guess's own trial again among
    // them (it only ties with itself, with the same sum and key, so it cannot change the choice). The guess
    // shares the lanes with the first trials rather than running alone. A pair's rows are written as whole
    // patterns of kPattern entries; the next pair's overwrite the rest.
    constexpr int kPattern = 16;
    const int count = 1 + pairs * steps;
    const int stride = count + std::max(kPattern, 3 * kWideLanes);
    m_trialFloats.resize(static_cast<size_t>(5 * stride));
    float* rowC1 = m_trialFloats.data();
    float* rowC2 = rowC1 + stride;
    float* rowStep = rowC2 + stride;
    float* rowInverse = rowStep + stride;
    float* rowIndex = rowInverse + stride;
    float stepRow[kPattern], inverseRow[kPattern], indexRow[kPattern];
    for (int i = 0; i < kPattern; ++i) {
      const int s = fromStep + std::min(i, steps - 1);
      stepRow[i] = templates[s].fstep;
      inverseRow[i] = templates[s].inverse;
      indexRow[i] = static_cast<float>(s);
    }
    rowC1[0] = static_cast<float>(guessC1);
    rowC2[0] = static_cast<float>(guessC2);
    rowStep[0] = templates[guessStep].fstep;
    rowInverse[0] = templates[guessStep].inverse;
    rowIndex[0] = static_cast<float>(guessStep);
    float* const rows[5] = {rowC1, rowC2, rowStep, rowInverse, rowIndex};
    if (HasAvx2()) {
      FillRowsAvx2(rows, pairC1, pairC2, pairs, steps, stepRow, inverseRow, indexRow);
    } else {
      for (int p = 0; p < pairs; ++p) {
        const int at = 1 + p * steps;
        float c1Row[kPattern], c2Row[kPattern];
        for (int i = 0; i < kPattern; ++i) {
          c1Row[i] = pairC1[p];
          c2Row[i] = pairC2[p];
        }
        std::memcpy(rowC1 + at, c1Row, sizeof c1Row);
        std::memcpy(rowC2 + at, c2Row, sizeof c2Row);
        std::memcpy(rowStep + at, stepRow, sizeof stepRow);
        std::memcpy(rowInverse + at, inverseRow, sizeof inverseRow);
        std::memcpy(rowIndex + at, indexRow, sizeof indexRow);
      }
    }
    // Harmless entries for the last lanes' vector loads (the screen reads three groups).
    for (int i = count; i < count + 3 * kWideLanes; ++i) {
      rowC1[i] = rowC2[i] = rowStep[i] = rowInverse[i] = 1.0f;
      rowIndex[i] = static_cast<float>(fromStep);
    }
    RunLanesWide(templates, fromStep, toStep, rowC1, stride, count, x, n, best);
  }
  if (!best.found) {
    // Coefficients 0 keep every reconstruction in range, so this pair is always a valid trial.
    best.c1 = best.c2 = 0;
    best.stepIndex = toStep;
    best.range = 0;
  }
  return best;
}

bool C_Md4sBlockSearch::Apply(const S_Md4sChoice& choice, const float* x, int from, int n, int y1, int y2,
                              int ranges, int* codes, int* reconstruction) {
  int lo = -7, hi = 7;
  if (ranges == 2) {
    lo = choice.range ? -7 : -8;
    hi = choice.range ? 8 : 7;
  }
  const int step = m_steps[choice.stepIndex];
  S_State st{m_filter, y1, y2, from, 0.0};
  const bool ok = Run(st, x, n, choice.c1, choice.c2, step, lo, hi, false, 1e300, codes, reconstruction) == kDone;
  m_filter = st.filter;
  return ok;
}
