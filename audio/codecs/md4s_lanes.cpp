// The lanes of the MD4S block search's side-by-side run: screened trials in groups of eight in step, and what
// the groups leave in eight lanes, each at its own sample.
#include "audio/codecs/md4s_block_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/codecs/md4s_lane_kit.h"

using namespace md4s_detail;

namespace {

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
