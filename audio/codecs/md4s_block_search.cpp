// The MD4S and Q720 MD4 coders' block search: the filter and its analysis, the pair bound, the trial order and
// the application of a choice. The trial itself, the screen and the lanes have files of their own.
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

#include "audio/codecs/md4s_search_detail.h"

namespace md4s_detail {

#if defined(__x86_64__) || defined(__i386__)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
bool HasAvx2() { return false; }
#endif

}  // namespace md4s_detail

namespace {

using md4s_detail::HasAvx2;

constexpr float kGamma1 = 0.9f;
constexpr float kGamma2 = 0.5f;

#if defined(__x86_64__) || defined(__i386__)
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
