// The trial loop of the MD4S and Q720 MD4 coders: every coefficient pair and nearby step coded through the filter.
#include "audio/codecs/md4s_block_search.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr float kGamma1 = 0.9f;
constexpr float kGamma2 = 0.5f;
constexpr int kHigh = 32766;  // reconstructions stay inside -32766..32766

// Round half away from zero.
inline int RoundAway(float q) {
  q = std::clamp(q, -1.0e6f, 1.0e6f);
  return static_cast<int>(q >= 0.0f ? q + 0.5f : q - 0.5f);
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
  int best = 1 << 30, bestC1 = 0, bestC2 = 0;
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

void C_Md4sBlockSearch::Evaluate(const float* x, int from, int n, int y1, int y2, int c1, int c2, int stepIndex,
                                 int ranges, S_Md4sChoice& best) const {
  const int step = m_steps[stepIndex];
  auto consider = [&](const S_State& st, int range) {
    const int key = Key(c1, c2, stepIndex, range);
    if (st.sum < best.error || (st.sum == best.error && key < best.key)) {
      best.c1 = c1;
      best.c2 = c2;
      best.stepIndex = stepIndex;
      best.range = range;
      best.error = st.sum;
      best.key = key;
      best.found = true;
    }
  };
  S_State st{m_filter, y1, y2, from, 0.0};
  if (ranges == 1) {
    if (Run(st, x, n, c1, c2, step, -7, 7, false, best.error, nullptr, nullptr) == kDone) consider(st, 0);
    return;
  }
  // The two code ranges agree until a code reaches -8 or 8: that part is run once.
  const E_Run shared = Run(st, x, n, c1, c2, step, -7, 7, true, best.error, nullptr, nullptr);
  if (shared == kDone) {
    consider(st, 0);  // range 1 gives the same error and comes later
  } else if (shared == kFork) {
    S_State low = st;
    if (Run(low, x, n, c1, c2, step, -8, 7, false, best.error, nullptr, nullptr) == kDone) consider(low, 0);
    if (Run(st, x, n, c1, c2, step, -7, 8, false, best.error, nullptr, nullptr) == kDone) consider(st, 1);
  }
}

S_Md4sChoice C_Md4sBlockSearch::Search(const float* x, int from, int n, int y1, int y2, int fromStep, int toStep,
                                       int ranges, int guessC1, int guessC2, int guessStep) {
  S_Md4sChoice best;
  guessStep = std::clamp(guessStep, fromStep, toStep);
  Evaluate(x, from, n, y1, y2, guessC1, guessC2, guessStep, ranges, best);
  for (int c1 = -7; c1 <= 7; ++c1)
    for (int c2 = -7; c2 <= 7; ++c2)
      for (int s = fromStep; s <= toStep; ++s) {
        if (c1 == guessC1 && c2 == guessC2 && s == guessStep) continue;
        Evaluate(x, from, n, y1, y2, c1, c2, s, ranges, best);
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
