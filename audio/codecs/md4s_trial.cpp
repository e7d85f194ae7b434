// The scalar trial of the MD4S block search: one trial run to its end, and the batches of trials run one
// sample of each in turn (the reference of the side-by-side run).
#include "audio/codecs/md4s_block_search.h"

#include <algorithm>

#include "audio/codecs/md4s_search_detail.h"

using md4s_detail::FilterStep;
using md4s_detail::Key;
using md4s_detail::kHigh;
using md4s_detail::QuotientCode;
using md4s_detail::RoundAway;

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
