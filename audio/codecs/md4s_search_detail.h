// The scalar pieces every form of the MD4S block search shares: the rounding of a code, the filter's delay
// line, a trial's place in the search order. Private to the search's files.
#pragma once

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace md4s_detail {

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

// Whether the processor runs AVX2 code (never on other processors than x86).
bool HasAvx2();

}  // namespace md4s_detail
