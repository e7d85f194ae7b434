// Window, autocorrelation, Levinson recursion and the two weighting-filter forms of the speech coders.
#include "audio/codecs/speech_kernels.h"

#include <cmath>

// Numeric stages of linear prediction and perceptual weighting for blocks of speech. AnalyzeLpc
// chains two of them: Autocorrelate reduces a block to normalised lags, and Levinson solves those
// for coefficients in the layout that both filters' SetCoefficients read. Coefficients count from
// index 1; the recursion and the filters leave slot 0 alone. Failure shows only in status, which
// is cleared here but never set, so the caller must preset it.
void MakeHammingWindow(float* out, float twoPi) {
  for (int i = 0; i < kHammingLength; ++i)
    out[i] = static_cast<float>(0.54 - 0.46 * std::cos(static_cast<double>(twoPi) * i / 159.0));
}

namespace {

// Every lag's sum at once, one pass over x: each lag still adds its terms in ascending j, so the sums are the
// ones a lag-by-lag loop forms, but the lags' additions no longer wait on one another.
template <int kLags>
void LagSums(const float* x, int count, double* sum) {
  // The samples as doubles once, rather than once per lag.
  constexpr int kMost = 256;
  double xd[kMost];
  for (int j = 0; j < count; ++j) xd[j] = x[j];
  double s[kLags] = {};
  int j = 0;
  // Runs while all kLags products fit, which keeps the inner loop at a fixed length. With 160
  // samples and 11 lags, j = 0..149 goes here and 150..159 to the shortened loop below.
  for (; j + kLags <= count; ++j) {
    const double xj = xd[j];
#pragma GCC unroll 16
    for (int k = 0; k < kLags; ++k) s[k] += xd[j + k] * xj;
  }
  for (; j < count; ++j) {
    const double xj = xd[j];
    for (int k = 0; j + k < count; ++k) s[k] += xd[j + k] * xj;
  }
  for (int k = 0; k < kLags; ++k) sum[k] = s[k];
}

}  // namespace

void Autocorrelate(const float* x, int count, int order, float* r) {
  // LagSums buffers 256 samples and sum holds 13 lags (order 12), so longer blocks must take the
  // general loop.
  if ((order == 10 || order == 12) && count <= 256) {
    double sum[13];
    if (order == 10)
      LagSums<11>(x, count, sum);
    else
      LagSums<13>(x, count, sum);
    for (int k = 0; k <= order; ++k) r[k] = static_cast<float>(sum[k]);
  } else {
    for (int k = 0; k <= order; ++k) {
      double sum = 0.0;
      for (int j = 0; j + k < count; ++j) sum += static_cast<double>(x[j + k]) * x[j];
      r[k] = static_cast<float>(sum);
    }
  }
  // At very low energy the lags stay unscaled, which avoids dividing by zero. r[0] is the divisor,
  // so it is overwritten only afterwards.
  if (r[0] > 0.1f)
    for (int k = 1; k <= order; ++k) r[k] /= r[0];
  r[0] = 1.0f;
}

void Levinson(const float* r, int order, int& status, float* c) {
  if (order < 1 || order > kMaxLpcOrder) {
    status = 0;
    return;
  }
  double a[kMaxLpcOrder + 1] = {};
  double prev[kMaxLpcOrder + 1] = {};
  double e = r[0];
  for (int i = 1; i <= order; ++i) {
    double q = r[i];
    for (int j = 1; j < i; ++j) q -= prev[j] * r[i - j];
    // Also stops at e = 0, because 0 >= 0 holds, so the division below never meets a zero error. c
    // is left unwritten.
    if (std::fabs(q) >= 0.999 * std::fabs(e)) {
      status = 0;
      return;
    }
    double k = q / e;
    a[i] = k;
    // Needs prev intact, as each term mixes prev[j] with prev[i - j]. For r = 1, 0.5, 0.4: k =
    // 0.5, e = 0.75, then q = 0.15, k = 0.2, a = 0.4, 0.2, and c = -0.4, -0.2.
    for (int j = 1; j < i; ++j) a[j] = prev[j] - k * prev[i - j];
    e = (1.0 - k * k) * e;
    for (int j = 1; j <= i; ++j) prev[j] = a[j];
  }
  for (int j = 1; j <= order; ++j) c[j] = static_cast<float>(-a[j]);
}

void AnalyzeLpc(const float* x, float* c, int count, int order, int& status) {
  float r[kMaxLpcOrder + 1];
  if (order < 1 || order > kMaxLpcOrder) {
    status = 0;
    return;
  }
  Autocorrelate(x, count, order, r);
  Levinson(r, order, status, c);
}

void CopyCoefficients(const float* from, float* to, int order) {
  for (int k = 0; k <= order; ++k) to[k] = from[k];
}

int QuantizeByThresholds(int value, const int16_t* thresholds, const int16_t* steps, int& step) {
  int index = 15;
  for (int i = 0; i < 16; ++i) {
    if (thresholds[i] >= value) {
      index = i;
      break;
    }
  }
  step = steps[index];
  return index;
}

C_WeightingFilter::C_WeightingFilter(int order)
    : m_order(order < 1 ? 1 : (order > kMaxLpcOrder ? kMaxLpcOrder : order)) {}

void C_WeightingFilter::SetCoefficients(const float* c, float g1, float g2) {
  double p1 = 1.0, p2 = 1.0;
  for (int k = 1; k <= m_order; ++k) {
    p1 *= g1;
    p2 *= g2;
    m_num[k] = static_cast<float>(c[k] * p1);
    m_den[k] = static_cast<float>(c[k] * p2);
  }
}

void C_WeightingFilter::Reset() {
  m_state.fill(0.0f);
  m_saved.fill(0.0f);
}

float C_WeightingFilter::WeightSample(float x) {
  double w = x;
  double y = 0.0;
  for (int k = 1; k <= m_order; ++k) {
    w -= static_cast<double>(m_den[k]) * m_state[k];
    y += static_cast<double>(m_num[k]) * m_state[k];
  }
  y += w;
  // Shifts from the oldest end so that each value moves on before it is overwritten.
  for (int k = m_order; k > 1; --k) m_state[k] = m_state[k - 1];
  m_state[1] = static_cast<float>(w);
  return static_cast<float>(y);
}

C_IirWeightingFilter::C_IirWeightingFilter() = default;

void C_IirWeightingFilter::SetCoefficients(const float* c, const float* g1Powers, const float* g2Powers) {
  for (int k = 1; k <= kOrder; ++k) {
    m_num[k] = c[k] * g1Powers[k];
    m_den[k] = c[k] * g2Powers[k];
  }
}

void C_IirWeightingFilter::SetCoefficients(const float* c, float g1, float g2) {
  float p1[kOrder + 1], p2[kOrder + 1];
  p1[0] = p2[0] = 1.0f;
  for (int k = 1; k <= kOrder; ++k) {
    p1[k] = p1[k - 1] * g1;
    p2[k] = p2[k - 1] * g2;
  }
  SetCoefficients(c, p1, p2);
}

void C_IirWeightingFilter::Reset() {
  m_state.fill(0.0f);
  m_saved.fill(0.0f);
}
