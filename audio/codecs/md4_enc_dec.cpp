// MD4 coding by analysis by synthesis: every coefficient pair and nearby step is tried through the weighting filter.
#include "audio/codecs/md4_enc_dec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MD4_LANES 1
#endif

#include "audio/progress_callback_agent.h"

namespace {

constexpr int16_t kThresholds[16] = {440,  882,   1765,  2648,  3531,  4415,  5739,  7064,
                                     8831, 10597, 12363, 15013, 17663, 20754, 24287, 30027};
constexpr int16_t kSteps[16] = {64, 128, 256, 384, 512, 640, 832, 1024, 1280, 1536, 1792, 2176, 2560, 3008, 3520, 4352};
// Coefficient value of index k is k - 4; indices 1..7 are used.
constexpr int kCodeOfIndex[8] = {0, 7, 3, 5, 0, 4, 2, 6};
constexpr int kLimit = 32766;
constexpr int kFirstLimit = 127 * 256;  // the first sample travels as a 7-bit magnitude and a sign

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

inline int16_t ToDomain(WORD s) { return static_cast<int16_t>((static_cast<int>(s & 0xFFF) - 2048) * 16); }

int RoundFirst(float x) {
  const int v = static_cast<int>(x);
  const int r = (v >= 0 ? v + 128 : v - 128) / 256 * 256;
  return std::clamp(r, -kFirstLimit, kFirstLimit);
}

#ifdef MD4_LANES
#define MD4_AVX2 __attribute__((target("avx2"), always_inline)) inline
// v * a for |a| <= 3: the lanes' (v & m1) + (2v & m2), negated where a is negative.
MD4_AVX2 __m256i TimesSmall(__m256i v, __m256i m1, __m256i m2, __m256i negative) {
  const __m256i t = _mm256_add_epi32(_mm256_and_si256(v, m1), _mm256_and_si256(_mm256_slli_epi32(v, 1), m2));
  return _mm256_sub_epi32(_mm256_xor_si256(t, negative), negative);
}
// Round2 in lanes: halves rounding halves away from zero.
MD4_AVX2 __m256i Halve(__m256i v) {
  const __m256i sign = _mm256_srai_epi32(v, 31);
  const __m256i h = _mm256_srli_epi32(_mm256_add_epi32(_mm256_abs_epi32(v), _mm256_set1_epi32(1)), 1);
  return _mm256_sub_epi32(_mm256_xor_si256(h, sign), sign);
}
// Lane masks of the factors a: bit 0 or 1 of |a|, or (bit -1) the sign.
MD4_AVX2 __m256i SmallMasks(const int* a, int bit) {
  alignas(32) int m[8];
  for (int k = 0; k < 8; ++k) m[k] = bit < 0 ? (a[k] < 0 ? -1 : 0) : -(((a[k] < 0 ? -a[k] : a[k]) >> bit) & 1);
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(m));
}

struct S_Md4LaneBlock {
  const float* x;
  int n;
  int first;
  const C_IirWeightingFilter* filter;
};

// RunTrial of coefficient i and one step with the second coefficients j = 1..7 in lanes 0..6 (lane 7 idle): the
// same candidates, filter states and errors as seven scalar trials. Lane k's error goes to errors[k]; the result
// has bit k set where that trial completed within the bound.
__attribute__((target("avx2"))) int Md4LaneTrials(const S_Md4LaneBlock& b, int i, int step, double bound,
                                                  double* errors) {
  constexpr int kOrder = C_IirWeightingFilter::kOrder;
  const C_IirWeightingFilter& f = *b.filter;
  __m256 num[kOrder + 1], den[kOrder + 1], s[kOrder + 1];
  for (int k = 1; k <= kOrder; ++k) {
    num[k] = _mm256_set1_ps(f.Numerator(k));
    den[k] = _mm256_set1_ps(f.Denominator(k));
    s[k] = _mm256_set1_ps(f.SavedState(k));
  }
  const int a1[8] = {i - 4, i - 4, i - 4, i - 4, i - 4, i - 4, i - 4, i - 4};
  const int a2[8] = {-3, -2, -1, 0, 1, 2, 3, 0};
  const __m256i a1m1 = SmallMasks(a1, 0), a1m2 = SmallMasks(a1, 1), a1neg = SmallMasks(a1, -1);
  const __m256i a2m1 = SmallMasks(a2, 0), a2m2 = SmallMasks(a2, 1), a2neg = SmallMasks(a2, -1);
  const __m256i mLow = _mm256_set1_epi32(-255), mHigh = _mm256_set1_epi32(255);
  const __m256 stepF = _mm256_set1_ps(static_cast<float>(step));
  const __m256 inverse = _mm256_set1_ps(1.0f / static_cast<float>(step));
  const __m256 lowest = _mm256_set1_ps(-7.0f), highest = _mm256_set1_ps(7.0f);
  const __m256 limitLow = _mm256_set1_ps(static_cast<float>(-kLimit));
  const __m256 limitHigh = _mm256_set1_ps(static_cast<float>(kLimit));
  const __m256 noScore = _mm256_set1_ps(3.4e38f);
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256d boundV = _mm256_set1_pd(bound);
  // Bit k: lane k is out (dropped as RunTrial drops a trial, or past the bound); lane 7 never takes part.
  int out = 0x80;
  __m256d totalLow, totalHigh;
  __m256i y1, y2 = _mm256_setzero_si256();
  {
    // The first sample is the same in every lane.
    const __m256 in = _mm256_set1_ps(b.x[0] - static_cast<float>(b.first));
    const __m256 y = _mm256_add_ps(in, s[1]);
    for (int k = 1; k < kOrder; ++k)
      s[k] = _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(num[k], in), s[k + 1]), _mm256_mul_ps(den[k], y));
    s[kOrder] = _mm256_sub_ps(_mm256_mul_ps(num[kOrder], in), _mm256_mul_ps(den[kOrder], y));
    const __m256d y0 = _mm256_cvtps_pd(_mm256_castps256_ps128(y));
    totalLow = totalHigh = _mm256_mul_pd(y0, y0);
    y1 = _mm256_set1_epi32(b.first >> 8);
  }
  for (int m = 1; m < b.n; ++m) {
    const __m256i M =
        _mm256_add_epi32(Halve(TimesSmall(y1, a1m1, a1m2, a1neg)), Halve(TimesSmall(y2, a2m1, a2m2, a2neg)));
    const __m256i outOfRange = _mm256_or_si256(_mm256_cmpgt_epi32(mLow, M), _mm256_cmpgt_epi32(M, mHigh));
    const __m256i base = _mm256_slli_epi32(M, 8);
    const __m256 baseF = _mm256_cvtepi32_ps(base);
    // The codes whose candidates stay inside the 16-bit range. A quotient of whole numbers below 2^17 by a step
    // of at least 64 never rounds across an integer, so ceil and floor of the float quotient are exact.
    const __m256 lo = _mm256_max_ps(lowest, _mm256_ceil_ps(_mm256_div_ps(_mm256_sub_ps(limitLow, baseF), stepF)));
    const __m256 hi = _mm256_min_ps(highest, _mm256_floor_ps(_mm256_div_ps(_mm256_sub_ps(limitHigh, baseF), stepF)));
    const __m256 empty = _mm256_cmp_ps(lo, hi, _CMP_GT_OQ);
    out |= _mm256_movemask_ps(_mm256_or_ps(_mm256_castsi256_ps(outOfRange), empty));
    if (out == 0xFF) break;
    const __m256 xm = _mm256_set1_ps(b.x[m]);
    const __m256 aim = _mm256_sub_ps(_mm256_add_ps(s[1], xm), baseF);
    // The product by the reciprocal differs from the quotient's floor only where aim lies within a unit or so of
    // a multiple of the step; that multiple then wins by far and lies in the window of either floor.
    const __m256 near = _mm256_min_ps(hi, _mm256_max_ps(lo, _mm256_floor_ps(_mm256_mul_ps(aim, inverse))));
    __m256 c = near, bestScore = noScore;
    for (int d = -1; d <= 1; ++d) {
      const __m256 k = _mm256_add_ps(near, _mm256_set1_ps(static_cast<float>(d)));
      const __m256 inside = _mm256_and_ps(_mm256_cmp_ps(k, lo, _CMP_GE_OQ), _mm256_cmp_ps(k, hi, _CMP_LE_OQ));
      const __m256 score = _mm256_and_ps(_mm256_sub_ps(aim, _mm256_mul_ps(k, stepF)), absMask);
      const __m256 take = _mm256_and_ps(inside, _mm256_cmp_ps(score, bestScore, _CMP_LT_OQ));
      c = _mm256_blendv_ps(c, k, take);
      bestScore = _mm256_blendv_ps(bestScore, score, take);
    }
    const __m256 winner = _mm256_add_ps(baseF, _mm256_mul_ps(c, stepF));
    const __m256 in = _mm256_sub_ps(xm, winner);
    const __m256 y = _mm256_add_ps(in, s[1]);
    for (int k = 1; k < kOrder; ++k)
      s[k] = _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(num[k], in), s[k + 1]), _mm256_mul_ps(den[k], y));
    s[kOrder] = _mm256_sub_ps(_mm256_mul_ps(num[kOrder], in), _mm256_mul_ps(den[kOrder], y));
    const __m256d yLow = _mm256_cvtps_pd(_mm256_castps256_ps128(y));
    const __m256d yHigh = _mm256_cvtps_pd(_mm256_extractf128_ps(y, 1));
    totalLow = _mm256_add_pd(totalLow, _mm256_mul_pd(yLow, yLow));
    totalHigh = _mm256_add_pd(totalHigh, _mm256_mul_pd(yHigh, yHigh));
    out |= _mm256_movemask_pd(_mm256_cmp_pd(totalLow, boundV, _CMP_GT_OQ)) |
           (_mm256_movemask_pd(_mm256_cmp_pd(totalHigh, boundV, _CMP_GT_OQ)) << 4);
    if (out == 0xFF) break;
    y2 = y1;
    y1 = _mm256_srai_epi32(_mm256_cvtps_epi32(winner), 8);
  }
  _mm256_storeu_pd(errors, totalLow);
  _mm256_storeu_pd(errors + 4, totalHigh);
  return ~out & 0x7F;
}

bool Md4LanesSupported() {
  // Initialised here as well: a coder may run from a static constructor before the runtime's own set-up.
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return supported;
}
#endif

}  // namespace

C_MD4EncDec::C_MD4EncDec(int sampleBits, BYTE endByte) : C_PipelinedBlockEncDec(sampleBits, endByte, kTwoPiPrecise) {}

const int16_t* C_MD4EncDec::Thresholds() { return kThresholds; }
const int16_t* C_MD4EncDec::Steps() { return kSteps; }

int C_MD4EncDec::CoefficientCode(int index) { return index >= 1 && index <= 7 ? kCodeOfIndex[index] : 7; }

int C_MD4EncDec::CoefficientIndex(int code) {
  for (int k = 1; k <= 7; ++k)
    if (kCodeOfIndex[k] == code) return k;
  return 1;
}

void C_MD4EncDec::ResetMd4Coder() {
  m_pipeline.Reset();
  m_filter.Reset();
  m_g1Powers[0] = m_g2Powers[0] = 1.0f;
  for (int k = 1; k <= 10; ++k) {
    m_g1Powers[static_cast<size_t>(k)] = m_g1Powers[static_cast<size_t>(k - 1)] * 0.9f;
    m_g2Powers[static_cast<size_t>(k)] = m_g2Powers[static_cast<size_t>(k - 1)] * 0.5f;
  }
  float zero[11] = {};
  m_filter.SetCoefficients(zero, m_g1Powers.data(), m_g2Powers.data());
}

bool C_MD4EncDec::RunTrial(const float* x, int n, int first, int i, int j, int step, double bound, double* error,
                           int* codes) {
  const int a1 = i - 4, a2 = j - 4;
  m_filter.Restore();
  double total = 0.0;
  {
    const double y = m_filter.IirFilterSample(x[0] - static_cast<float>(first));
    total += y * y;
  }
  int y1 = first >> 8, y2 = 0;
  // The code range whose candidates stay inside the 16-bit range.
  for (int m = 1; m < n; ++m) {
    const int M = Round2(y1 * a1) + Round2(y2 * a2);
    if (M < -255 || M > 255) return false;
    const int base = M * 256;
    const int lo = std::max(-7, CeilDiv(-kLimit - base, step));
    const int hi = std::min(7, FloorDiv(kLimit - base, step));
    if (lo > hi) return false;
    const float s0 = m_filter.ZeroInputResponse();
    const float aim = s0 + x[m] - static_cast<float>(base);
    // |aim - c step| is smallest at the code nearest aim / step; in rising order the first strictly
    // smallest wins, so the lower code takes a tie.
    const int near = std::clamp(static_cast<int>(std::floor(aim / static_cast<float>(step))), lo, hi);
    int c = near;
    float bestScore = 3.4e38f;
    for (int k = std::max(lo, near - 1); k <= std::min(hi, near + 1); ++k) {
      const float score = std::fabs(aim - static_cast<float>(k * step));
      if (score < bestScore) {
        bestScore = score;
        c = k;
      }
    }
    const int winner = base + c * step;
    const double y = m_filter.IirFilterSample(x[m] - static_cast<float>(winner));
    total += y * y;
    if (total > bound) return false;
    if (codes) codes[m] = c;
    y2 = y1;
    y1 = winner >> 8;
  }
  *error = total;
  return true;
}

bool C_MD4EncDec::LanesApply() const {
#ifdef MD4_LANES
  return !m_lanesOff && Md4LanesSupported();
#else
  return false;
#endif
}

bool C_MD4EncDec::SearchByLanes(const float* x, int n, int first, int fromStep, int toStep, S_Trial& winner) {
#ifdef MD4_LANES
  // The plain search keeps the first trial in (i, j, step) order of the smallest error: the lanes keep the
  // smallest error and, among equal ones, the first in that order.
  const S_Md4LaneBlock block{x, n, first, &m_filter};
  const int steps = toStep - fromStep + 1;
  double best = 1e30;
  int bestIndex = -1;
  for (int i = 1; i <= 7; ++i)
    for (int s = fromStep; s <= toStep; ++s) {
      double errors[8];
      const int complete = Md4LaneTrials(block, i, kSteps[s], best, errors);
      for (int j = 1; j <= 7; ++j) {
        if (!(complete & (1 << (j - 1)))) continue;
        const double error = errors[j - 1];
        const int index = ((i - 1) * 7 + (j - 1)) * steps + (s - fromStep);
        if (error < best || (error == best && index < bestIndex)) {
          best = error;
          bestIndex = index;
          winner = {i, j, s, error};
        }
      }
    }
  return bestIndex >= 0;
#else
  (void)x;
  (void)n;
  (void)first;
  (void)fromStep;
  (void)toStep;
  (void)winner;
  return false;
#endif
}

int C_MD4EncDec::CodeMd4Block(int* stepIndex, int* count, int* codes, int* blockLength, const int16_t* samples,
                              int n, int* coefficientCode1, int* coefficientCode2) {
  int flags = 0;
  if (n > 0 && m_pipeline.Take(samples, n, 2, 0)) flags |= kBlockTaken;
  if (!m_pipeline.Ready(n > 0)) return flags;

  const int L = m_pipeline.Front().length;
  const float* c = m_pipeline.Analyze();
  m_filter.SetCoefficients(c, m_g1Powers.data(), m_g2Powers.data());
  const float* x = m_pipeline.Block();
  const int first = RoundFirst(x[0]);

  // The smallest over all pairs of the largest prediction error bounds the steps worth trying.
  double bound = 1e30;
  for (int i = 1; i <= 7; ++i)
    for (int j = 1; j <= 7; ++j) {
      double worst = 0.0;
      for (int m = 0; m < L; ++m) {
        const double xm = m == 0 ? first : x[m];
        const double x1 = m >= 1 ? (m == 1 ? first : x[m - 1]) : 0.0;
        const double x2 = m >= 2 ? (m == 2 ? first : x[m - 2]) : 0.0;
        worst = std::max(worst, std::fabs(xm - ((i - 4) * x1 + (j - 4) * x2) / 2.0));
        if (worst >= bound) break;
      }
      bound = std::min(bound, worst);
    }
  int t = 15;
  for (int k = 0; k < 16; ++k)
    if (kThresholds[k] >= bound) {
      t = k;
      break;
    }
  const int fromStep = std::max(t - 5, 0), toStep = std::min(t + 1, 15);

  m_filter.Save();
  S_Trial winner;
  bool found = false;
  if (LanesApply()) {
    found = SearchByLanes(x, L, first, fromStep, toStep, winner);
  } else {
    double best = 1e30;
    for (int i = 1; i <= 7; ++i)
      for (int j = 1; j <= 7; ++j)
        for (int s = fromStep; s <= toStep; ++s) {
          double error = 0.0;
          if (RunTrial(x, L, first, i, j, kSteps[s], best, &error, nullptr) && error < best) {
            best = error;
            winner = {i, j, s, error};
            found = true;
          }
        }
  }
  if (!found) winner = {4, 4, 15, 0.0};  // coefficients 0 and the largest step always fit
  int trialCodes[C_BlockPipeline::kSize] = {};
  double error = 0.0;
  if (!RunTrial(x, L, first, winner.i, winner.j, kSteps[winner.stepIndex], 1e300, &error, trialCodes)) {
    // Unreachable for the pair (0, 0): keep the block coded as silence after its first sample.
    std::fill(trialCodes, trialCodes + L, 0);
  }
  m_filter.Save();
  codes[0] = first;
  for (int m = 1; m < L; ++m) codes[m] = trialCodes[m];
  *stepIndex = winner.stepIndex;
  *count = L;
  *blockLength = L;
  *coefficientCode1 = CoefficientCode(winner.i);
  *coefficientCode2 = CoefficientCode(winner.j);
  m_pipeline.Advance();
  return flags | kBlockProduced;
}

void C_MD4EncDec::PutBlock(int stepIndex, int length, int code1, int code2, const int* codes) {
  m_output[m_outputIndex++] = static_cast<BYTE>((length == m_longLength ? 1 : 0) | (stepIndex << 1));
  m_output[m_outputIndex++] = static_cast<BYTE>((code1 & 15) | ((code2 & 15) << 4));
  const int high = codes[0] / 256;
  m_output[m_outputIndex++] = static_cast<BYTE>(high < 0 ? (0x80 | -high) : high);
  for (int m = 1; m < length; ++m) {
    const int c = codes[m];
    m_output[m_outputIndex++] = static_cast<BYTE>(2 * std::abs(c) + (c < 0 ? 1 : 0));
  }
}

void C_MD4EncDec::EncodeBlock(const WORD* samples, DWORD count, DWORD first, int blockLength, int, int) {
  int16_t block[C_BlockPipeline::kSize];
  for (int i = 0; i < blockLength; ++i) {
    const DWORD pos = first + static_cast<DWORD>(i);
    block[i] = pos < count ? ToDomain(samples[pos]) : 0;
  }
  int codes[C_BlockPipeline::kSize];
  for (;;) {
    int index = 0, n = 0, length = blockLength, c1 = 0, c2 = 0;
    const int flags = CodeMd4Block(&index, &n, codes, &length, block, blockLength, &c1, &c2);
    if (flags & kBlockProduced) PutBlock(index, n, c1, c2, codes);
    if ((flags & kBlockTaken) || !(flags & kBlockProduced)) break;
  }
}

void C_MD4EncDec::DrainCoder() {
  int codes[C_BlockPipeline::kSize];
  for (;;) {
    int index = 0, n = 0, length = 0, c1 = 0, c2 = 0;
    if (!(CodeMd4Block(&index, &n, codes, &length, nullptr, 0, &c1, &c2) & kBlockProduced)) break;
    PutBlock(index, n, c1, c2, codes);
  }
}

DWORD C_MD4EncDec::Decode(int longLength, int shortLength, const BYTE* data, DWORD dataSize, WORD* output,
                          DWORD outputCount, int, I_ProgressCallback* progress) {
  m_decodedToEnd = false;
  if (!data || !output || longLength <= 0 || shortLength <= 0) return 0;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  const DWORD total = CountSamples(longLength, shortLength, data, dataSize);
  const double perSample = total ? 100.0 / total : 0.0;
  DWORD pos = 0, done = 0;
  while (pos < dataSize) {
    const BYTE header = data[pos];
    if (header == m_endByte) {
      m_decodedToEnd = true;
      break;
    }
    const int index = header >> 1;
    if (index >= 16) break;  // a corrupt header: stop rather than index past the steps
    const DWORD n = static_cast<DWORD>((header & 1) ? longLength : shortLength);
    if (dataSize - pos < n + 2 || outputCount - done < n) break;
    const int step = kSteps[index];
    const int a1 = CoefficientIndex(data[pos + 1] & 15) - 4, a2 = CoefficientIndex(data[pos + 1] >> 4) - 4;
    const BYTE s = data[pos + 2];
    int y1 = (s & 0x80) ? -(s & 0x7F) : (s & 0x7F), y2 = 0;
    output[done++] = static_cast<WORD>(y1 * 16 + 2048);
    for (DWORD k = 1; k < n; ++k) {
      const int o = data[pos + 2 + k];
      const int c = (o & 1) ? -(o >> 1) : (o >> 1);
      const int u = static_cast<int16_t>(c * step + Round2(y2 * a2) * 256 + Round2(y1 * a1) * 256);
      output[done++] = static_cast<WORD>(std::clamp((u >> 4) + 2048, 0, 4095));
      y2 = y1;
      y1 = u >> 8;
    }
    pos += n + 2;
    agent.Advance(perSample * n);
  }
  agent.Finish();
  return done;
}
