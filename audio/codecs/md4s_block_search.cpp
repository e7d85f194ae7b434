// The trial loop of the MD4S and Q720 MD4 coders: every coefficient pair and nearby step coded through the filter.
#include "audio/codecs/md4s_block_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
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
  for (const auto& c : {std::array<int, 2>{4, 0}, {7, -3}, {6, -2}, {0, 0}})
    seed = std::min(seed, worstOf(c[0], c[1]));
  int best = seed == (1 << 30) ? seed : seed + 1, bestC1 = 0, bestC2 = 0;
#if defined(__SSE2__)
  // The fifteen c2 of one c1 side by side, in float: the sums stay far below 2^24 for 16-bit values, so every
  // product, sum, quarter (truncated as the integer divide) and difference is exact. A row stops once every
  // pair of it has reached the bound it started with; then its pairs are judged in order as the plain scan
  // judges them (a pair stopped early is at or above that bound, so it could not have been taken).
  bool small = std::abs(y1) <= 65536 && std::abs(y2) <= 65536;
  for (int m = from; m < n && small; ++m) small = std::abs(x[m]) <= 65536;
  if (small) {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), quarter = _mm_set1_ps(0.25f);
    const __m128 c2v[4] = {_mm_setr_ps(-7, -6, -5, -4), _mm_setr_ps(-3, -2, -1, 0), _mm_setr_ps(1, 2, 3, 4),
                           _mm_setr_ps(5, 6, 7, 7)};
    for (int c1 = -7; c1 <= 7; ++c1) {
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
      alignas(16) float w[16];
      for (int g = 0; g < 4; ++g) _mm_store_ps(w + 4 * g, worst[g]);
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

C_Md4sBlockSearch::E_Step C_Md4sBlockSearch::StepLane(S_Lane& l, const float* x, S_Lane* other) const {
  const int d = l.c1 * (l.y1 >> 8) + l.c2 * (l.y2 >> 8);
  const int p = d >> m_prediction.shift;
  if (p < -m_prediction.limit || p > m_prediction.limit) return kDropped;
  const int P = p * m_prediction.scale;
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
      return kDropped;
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
    return kForked;
  }
  const int v = P + code * l.step;
  const float in = xm - static_cast<float>(v);
  float* st = l.state.data();
  const float y = in + st[1];
  FilterStep(st, m_filter.num.data(), m_filter.den.data(), in, y);
  l.sum += static_cast<double>(y) * y;
  l.y2 = l.y1;
  l.y1 = v;
  ++l.m;
  return kAdvanced;
}

#if defined(__SSE2__)
void C_Md4sBlockSearch::RunLanesWide(const S_Lane* templates, const S_Trial* trials, int count, const float* x,
                                     int n, S_Md4sChoice& best) const {
  auto consider = [&](int c1, int c2, int stepIndex, int range, double sum) {
    range = range < 0 ? 0 : range;  // a complete shared trial is range 0, as in RunLanes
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
  };
  constexpr int W = 4;
  // A slot holds all of its trial; S_Lane homes are formed only for a fork that must wait for a slot and for
  // a sample that goes through StepLane. A fork waits only while no new trial enters, so at most one per slot
  // waits at a time; a fork at the first sample waits as its trial (it starts from the common state).
  constexpr int kPool = 4 * W + 4;
  S_Lane lanes[kPool];
  int freeList[kPool], freeCount = 0;
  for (int i = kPool - 1; i >= 0; --i) freeList[freeCount++] = i;
  int forkQueue[kPool], forkHead = 0, forkTail = 0;
  S_Trial freshForks[kPool];
  int freshHead = 0, freshTail = 0;
  int next = 0;
  const S_Lane& common = templates[count > 0 ? trials[0].stepIndex : 0];  // the state every trial starts from
  const float x0 = common.m < n ? x[common.m] : 0.0f, st1 = common.state[1];
  int pairC1 = 99, pairC2 = 99, P = 0;
  bool pairDropped = false;
  float q = 0.0f;

  alignas(16) float S[12][W] = {};  // the delay lines, tap k of slot s at S[k][s]; S[11] stays 0
  alignas(16) float fstep[W], inv[W], c1f[W], c2f[W];
  alignas(16) int y1[W], y2[W], lo[W], hi[W], shared[W];
  alignas(16) double sum[W];
  int m[W], c1i[W], c2i[W], stepI[W], rangeI[W];
  int liveBits = 0;

  auto meta = [&](int s, int c1, int c2, int stepIndex, int range, int l, int h) {
    const S_Lane& t = templates[stepIndex];
    fstep[s] = t.fstep;
    inv[s] = t.inverse;
    c1f[s] = static_cast<float>(c1);
    c2f[s] = static_cast<float>(c2);
    c1i[s] = c1;
    c2i[s] = c2;
    stepI[s] = stepIndex;
    rangeI[s] = range;
    lo[s] = l;
    hi[s] = h;
    shared[s] = range < 0 ? -1 : 0;
    liveBits |= 1 << s;
  };
  auto fresh = [&](int s, const S_Trial& t, int range, int l, int h) {
    for (int k = 1; k <= 10; ++k) S[k][s] = common.state[static_cast<size_t>(k)];
    y1[s] = common.y1;
    y2[s] = common.y2;
    m[s] = common.m;
    sum[s] = 0.0;
    meta(s, t.c1, t.c2, t.stepIndex, range, l, h);
  };
  auto load = [&](int s, const S_Lane& l) {
    for (int k = 1; k <= 10; ++k) S[k][s] = l.state[static_cast<size_t>(k)];
    y1[s] = l.y1;
    y2[s] = l.y2;
    m[s] = l.m;
    sum[s] = l.sum;
    meta(s, l.c1, l.c2, l.stepIndex, l.range, l.lo, l.hi);
  };
  auto materialize = [&](S_Lane& l, int s) {
    l = templates[stepI[s]];
    for (int k = 1; k <= 10; ++k) l.state[static_cast<size_t>(k)] = S[k][s];
    l.y1 = y1[s];
    l.y2 = y2[s];
    l.m = m[s];
    l.sum = sum[s];
    l.c1 = c1i[s];
    l.c2 = c2i[s];
    l.range = rangeI[s];
    l.lo = lo[s];
    l.hi = hi[s];
  };
  // The next trial with samples left goes into slot s (complete ones are judged at once); none: the slot idles
  // on harmless values.
  auto refill = [&](int s) {
    if (forkHead != forkTail) {
      const int idx = forkQueue[forkHead++ % kPool];
      load(s, lanes[idx]);
      freeList[freeCount++] = idx;
      return;
    }
    if (freshHead != freshTail) {
      fresh(s, freshForks[freshHead++ % kPool], 1, -7, 8);
      return;
    }
    while (next < count) {
      const S_Trial& t = trials[next++];
      const S_Lane& tpl = templates[t.stepIndex];
      if (tpl.m >= n) {
        consider(t.c1, t.c2, t.stepIndex, tpl.range, 0.0);
        continue;
      }
      // Most trials end at their first sample. Its error is formed here as the step would form it (every
      // trial starts from the common state); a trial whose first term alone passes the best sum would stop
      // there, so it never takes a slot. Samples whose reconstruction leaves the range are left to the slot.
      if (t.c1 != pairC1 || t.c2 != pairC2) {  // the prediction is the pair's, the same for all its steps
        pairC1 = t.c1;
        pairC2 = t.c2;
        const int p = (t.c1 * (common.y1 >> 8) + t.c2 * (common.y2 >> 8)) >> m_prediction.shift;
        pairDropped = p < -m_prediction.limit || p > m_prediction.limit;
        P = p * m_prediction.scale;
        q = x0 + st1 - static_cast<float>(P);
      }
      if (pairDropped) continue;  // dropped at the first sample
      const int code = QuotientCode(q, tpl.fstep, tpl.inverse);
      auto passes = [&](int c) {
        const int v = P + c * tpl.step;
        if (v > kHigh || v <= -(kHigh + 1)) return true;
        const float y = (x0 - static_cast<float>(v)) + st1;
        return !(static_cast<double>(y) * y > best.error);
      };
      if (tpl.range < 0 && (code < -7 || code > 7)) {
        // The shared trial forks at once: each range is a trial of its own from the common state.
        const bool low = passes(std::clamp(code, -8, 7)), high = passes(std::clamp(code, -7, 8));
        if (low && high) freshForks[freshTail++ % kPool] = t;
        if (low) {
          fresh(s, t, 0, -8, 7);
          return;
        }
        if (high) {
          fresh(s, t, 1, -7, 8);
          return;
        }
        continue;
      }
      if (!passes(std::clamp(code, tpl.lo, tpl.hi))) continue;
      fresh(s, t, tpl.range, tpl.lo, tpl.hi);
      return;
    }
    liveBits &= ~(1 << s);
    for (int k = 1; k <= 10; ++k) S[k][s] = 0.0f;
    y1[s] = y2[s] = 0;
    m[s] = 0;
    sum[s] = 0.0;
    fstep[s] = inv[s] = 1.0f;
    c1f[s] = c2f[s] = 0.0f;
    lo[s] = -7;
    hi[s] = 7;
    shared[s] = 0;
  };
  for (int s = 0; s < W; ++s) refill(s);
  S_Lane stepped[W];

  const __m128 nine = _mm_set1_ps(9.0f), minusNine = _mm_set1_ps(-9.0f), half = _mm_set1_ps(0.5f);
  const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 signMask = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
  const __m128 nearLimit = _mm_set1_ps(1.0e-4f);
  const __m128 scale = _mm_set1_ps(static_cast<float>(m_prediction.scale));
  const __m128i shiftCount = _mm_cvtsi32_si128(m_prediction.shift);
  const __m128i limit = _mm_set1_epi32(m_prediction.limit), minusLimit = _mm_set1_epi32(-m_prediction.limit);
  const __m128i seven = _mm_set1_epi32(7), minusSeven = _mm_set1_epi32(-7);
  const __m128i high = _mm_set1_epi32(kHigh), minusHigh = _mm_set1_epi32(-kHigh);
  __m128 num[11], den[11];
  for (int k = 1; k <= 10; ++k) {
    num[k] = _mm_set1_ps(m_filter.num[static_cast<size_t>(k)]);
    den[k] = _mm_set1_ps(m_filter.den[static_cast<size_t>(k)]);
  }
  auto select = [](__m128i mask, __m128i a, __m128i b) {  // mask ? a : b
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  };

  while (liveBits) {
    const __m128 xm = _mm_setr_ps(x[m[0]], x[m[1]], x[m[2]], x[m[3]]);
    const __m128 s1 = _mm_load_ps(S[1]);
    const __m128i vy1 = _mm_load_si128(reinterpret_cast<const __m128i*>(y1));
    const __m128i vy2 = _mm_load_si128(reinterpret_cast<const __m128i*>(y2));
    // d = c1 (y1 >> 8) + c2 (y2 >> 8) and the prediction: small integers, exact in float.
    const __m128 d = _mm_add_ps(_mm_mul_ps(_mm_load_ps(c1f), _mm_cvtepi32_ps(_mm_srai_epi32(vy1, 8))),
                                _mm_mul_ps(_mm_load_ps(c2f), _mm_cvtepi32_ps(_mm_srai_epi32(vy2, 8))));
    const __m128i p = _mm_sra_epi32(_mm_cvttps_epi32(d), shiftCount);
    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(p, limit), _mm_cmplt_epi32(p, minusLimit));
    const __m128 P = _mm_mul_ps(_mm_cvtepi32_ps(p), scale);
    // QuotientCode
    __m128 t = _mm_mul_ps(_mm_sub_ps(_mm_add_ps(xm, s1), P), _mm_load_ps(inv));
    t = _mm_max_ps(_mm_min_ps(t, nine), minusNine);
    const __m128 a = _mm_and_ps(t, absMask);
    const __m128 nearHalf = _mm_cmplt_ps(
        _mm_and_ps(_mm_sub_ps(_mm_sub_ps(a, _mm_cvtepi32_ps(_mm_cvttps_epi32(a))), half), absMask), nearLimit);
    __m128i code = _mm_cvttps_epi32(_mm_add_ps(t, _mm_or_ps(half, _mm_and_ps(t, signMask))));
    const __m128i fork = _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(shared)),
                                       _mm_or_si128(_mm_cmpgt_epi32(code, seven), _mm_cmplt_epi32(code, minusSeven)));
    const int unusual = _mm_movemask_ps(_mm_or_ps(_mm_castsi128_ps(outside), nearHalf));
    // A plain fork parts here: range 1 goes on in a copy from the state before this sample, and the slot codes
    // this sample as range 0 (what RunLanes does in its next round).
    const int forks = _mm_movemask_ps(_mm_castsi128_ps(fork)) & ~unusual & liveBits;
    if (forks) {
      for (int s = 0; s < W; ++s) {
        if (!(forks & (1 << s))) continue;
        if (m[s] == common.m) {
          freshForks[freshTail++ % kPool] = {static_cast<int8_t>(c1i[s]), static_cast<int8_t>(c2i[s]),
                                             static_cast<int8_t>(stepI[s])};
        } else {
          const int o = freeList[--freeCount];
          S_Lane& other = lanes[o];
          materialize(other, s);
          other.range = 1;
          other.lo = -7;
          other.hi = 8;
          forkQueue[forkTail++ % kPool] = o;
        }
        rangeI[s] = 0;
        lo[s] = -8;
        hi[s] = 7;
        shared[s] = 0;
      }
    }
    // The clamp (a shared trial that does not fork is inside its -7..7 already).
    const __m128i vlo = _mm_load_si128(reinterpret_cast<const __m128i*>(lo));
    const __m128i vhi = _mm_load_si128(reinterpret_cast<const __m128i*>(hi));
    code = select(_mm_cmplt_epi32(code, vlo), vlo, code);
    code = select(_mm_cmpgt_epi32(code, vhi), vhi, code);
    const __m128 v = _mm_add_ps(P, _mm_mul_ps(_mm_cvtepi32_ps(code), _mm_load_ps(fstep)));
    const __m128i vi = _mm_cvttps_epi32(v);
    const __m128i beyond = _mm_or_si128(_mm_cmpgt_epi32(vi, high), _mm_cmplt_epi32(vi, minusHigh));
    const int events = (unusual | _mm_movemask_ps(_mm_castsi128_ps(beyond))) & liveBits;
    // Those slots take this sample through StepLane, from the state before it.
    for (int s = 0; s < W; ++s)
      if (events & (1 << s)) materialize(stepped[s], s);
    const __m128 in = _mm_sub_ps(xm, v);
    const __m128 y = _mm_add_ps(in, s1);
    for (int k = 1; k <= 9; ++k)
      _mm_store_ps(S[k], _mm_sub_ps(_mm_add_ps(_mm_mul_ps(num[k], in), _mm_load_ps(S[k + 1])),
                                    _mm_mul_ps(den[k], y)));
    _mm_store_ps(S[10], _mm_sub_ps(_mm_mul_ps(num[10], in), _mm_mul_ps(den[10], y)));
    const __m128d ylo = _mm_cvtps_pd(y), yhi = _mm_cvtps_pd(_mm_movehl_ps(y, y));
    const __m128d sumLo = _mm_add_pd(_mm_load_pd(sum), _mm_mul_pd(ylo, ylo));
    const __m128d sumHi = _mm_add_pd(_mm_load_pd(sum + 2), _mm_mul_pd(yhi, yhi));
    _mm_store_pd(sum, sumLo);
    _mm_store_pd(sum + 2, sumHi);
    const __m128d bound = _mm_set1_pd(best.error);
    const int pruned =
        _mm_movemask_pd(_mm_cmpgt_pd(sumLo, bound)) | (_mm_movemask_pd(_mm_cmpgt_pd(sumHi, bound)) << 2);
    _mm_store_si128(reinterpret_cast<__m128i*>(y2), vy1);
    _mm_store_si128(reinterpret_cast<__m128i*>(y1), vi);
    const int live = liveBits;
    for (int s = 0; s < W; ++s) {
      if (!(live & (1 << s))) continue;
      if (events & (1 << s)) {
        S_Lane& l = stepped[s];
        const int o = freeList[--freeCount];
        const E_Step r = StepLane(l, x, &lanes[o]);
        if (r == kForked) {
          forkQueue[forkTail++ % kPool] = o;
          load(s, l);
          continue;
        }
        freeList[freeCount++] = o;
        if (r == kDropped || l.sum > best.error) {
          refill(s);
        } else if (l.m >= n) {
          consider(l.c1, l.c2, l.stepIndex, l.range, l.sum);
          refill(s);
        } else {
          load(s, l);
        }
      } else if (pruned & (1 << s)) {
        refill(s);
      } else if (++m[s] >= n) {
        consider(c1i[s], c2i[s], stepI[s], rangeI[s], sum[s]);
        refill(s);
      }
    }
  }
}
#else
void C_Md4sBlockSearch::RunLanesWide(const S_Lane* templates, const S_Trial* trials, int count, const float* x,
                                     int n, S_Md4sChoice& best) const {
  S_Lane lanes[2 * kBatchTrials];
  for (int from = 0; from < count; from += kBatchTrials) {
    const int batch = std::min(kBatchTrials, count - from);
    for (int i = 0; i < batch; ++i) {
      lanes[i] = templates[trials[from + i].stepIndex];
      lanes[i].c1 = trials[from + i].c1;
      lanes[i].c2 = trials[from + i].c2;
    }
    RunLanes(lanes, batch, x, n, best);
  }
}
#endif

S_Md4sChoice C_Md4sBlockSearch::Search(const float* x, int from, int n, int y1, int y2, int fromStep, int toStep,
                                       int ranges, int guessC1, int guessC2, int guessStep) {
  S_Md4sChoice best;
  guessStep = std::clamp(guessStep, fromStep, toStep);
  const int steps = toStep - fromStep + 1;
  // Pairs are batched until a batch holds enough trials to keep the processor busy.
  const int pairsPerBatch = std::max(1, kBatchTrials / steps);
  std::vector<S_Lane>& lanes = m_lanes;
  lanes.resize(static_cast<size_t>(2 * std::max(pairsPerBatch * steps, kBatchTrials)));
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
  std::vector<S_Trial>& order = m_trials;
  order.resize(static_cast<size_t>(kPairs * kPairs * steps));
  size_t trialCount = 0;
  bool tried[kPairs][kPairs] = {};
  auto addPair = [&](int c1, int c2) {
    tried[c1 + 7][c2 + 7] = true;
    for (int s = fromStep; s <= toStep; ++s)
      if (c1 != guessC1 || c2 != guessC2 || s != guessStep)
        order[trialCount++] = {static_cast<int8_t>(c1), static_cast<int8_t>(c2), static_cast<int8_t>(s)};
  };
  const int near[][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
  for (const auto& d : near) {
    const int c1 = guessC1 + d[0], c2 = guessC2 + d[1];
    if (std::abs(c1) <= 7 && std::abs(c2) <= 7) addPair(c1, c2);
  }
  for (int c1 = -7; c1 <= 7; ++c1)
    for (int c2 = -7; c2 <= 7; ++c2)
      if (!tried[c1 + 7][c2 + 7]) addPair(c1, c2);
  order.resize(trialCount);
  const S_Trial guess{static_cast<int8_t>(guessC1), static_cast<int8_t>(guessC2), static_cast<int8_t>(guessStep)};
  // The side-by-side run forms predictions and reconstructions in float: exact while they stay below 2^24.
  if (m_referenceLanes || m_prediction.limit * m_prediction.scale + 9 * 32768 >= (1 << 24)) {
    // Batches of whole pairs, one trial after another in turn.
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
    RunLanesWide(templates, &guess, 1, x, n, best);
    RunLanesWide(templates, order.data(), static_cast<int>(order.size()), x, n, best);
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
