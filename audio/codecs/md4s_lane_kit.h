// The vector kit of the MD4S block search's side-by-side run, shared by the screen (md4s_screen.cpp) and the
// lanes (md4s_lanes.cpp): the lane types, the lanes' float operations, the one-trial step and the sample
// arithmetic. Private to the search's files.
#pragma once

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "audio/codecs/md4s_block_search.h"
#include "audio/codecs/md4s_search_detail.h"

namespace md4s_detail {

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

// The screen of new trials, built for AVX2 and for the base instruction set (md4s_screen.cpp).
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"), noinline))
#else
__attribute__((noinline))
#endif
S_Screened ScreenAvx2(const S_WideJob& job, const VF* common, const VF* num, const VF* den, int first, int lo, int hi,
                      int samples, int valid);
__attribute__((noinline)) S_Screened ScreenPortable(const S_WideJob& job, const VF* common, const VF* num,
                                                    const VF* den, int first, int lo, int hi, int samples, int valid);

}  // namespace md4s_detail
