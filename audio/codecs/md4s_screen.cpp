// The screen of the MD4S block search's side-by-side run: the first samples of new trials, which decide the
// trials that take a lane.
#include "audio/codecs/md4s_lane_kit.h"

namespace md4s_detail {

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

}  // namespace md4s_detail
