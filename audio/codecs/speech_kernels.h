// Numeric kernels shared by the speech coders: window, autocorrelation, Levinson recursion, weighting filters.
#pragma once

#include <array>
#include <cstdint>

constexpr int kHammingLength = 160;
// The two values of 2*pi that the coder families build their windows with.
constexpr float kTwoPiShort = 6.28318f;
constexpr float kTwoPiPrecise = 6.2831853f;
constexpr int kMaxLpcOrder = 16;

// w[i] = 0.54 - 0.46 cos(twoPi i / 159), i = 0..159.
void MakeHammingWindow(float* out, float twoPi = kTwoPiPrecise);

// r[k] = sum x[j+k] x[j]; r[1..p] normalised by r[0] when r[0] > 0.1; r[0] becomes 1.
void Autocorrelate(const float* x, int count, int order, float* r);

// Levinson-Durbin recursion; c[1..p] receive the negated predictor coefficients.
// status must be 1 on entry and comes back 0 when a reflection coefficient reaches 0.999.
void Levinson(const float* r, int order, int& status, float* c);

// Autocorrelate then Levinson over a windowed block.
void AnalyzeLpc(const float* x, float* c, int count, int order, int& status);

// Copies order + 1 coefficients.
void CopyCoefficients(const float* from, float* to, int order);

// The first index whose threshold is at least the value, else 15; its step goes to step.
int QuantizeByThresholds(int value, const int16_t* thresholds, const int16_t* steps, int& step);

// Perceptual weighting W(z) = A(z/g1) / A(z/g2) with one delay line shared by numerator and denominator.
class C_WeightingFilter {
 public:
  explicit C_WeightingFilter(int order = 10);

  int GetOrder() const { return m_order; }
  // n[k] = c[k] g1^k, d[k] = c[k] g2^k for k = 1..order (c[0] unused).
  void SetCoefficients(const float* c, float g1, float g2);
  void Reset();

  float WeightSample(float x);
  void SaveWeighting() { m_saved = m_state; }
  void RestoreWeighting() { m_state = m_saved; }

 private:
  int m_order;
  std::array<float, kMaxLpcOrder + 1> m_num{};
  std::array<float, kMaxLpcOrder + 1> m_den{};
  std::array<float, kMaxLpcOrder + 1> m_state{};  // m_state[1] is the newest value
  std::array<float, kMaxLpcOrder + 1> m_saved{};
};

// The same weighting filter in transposed form (order 10); its first state value is the response to the past.
class C_IirWeightingFilter {
 public:
  static constexpr int kOrder = 10;

  C_IirWeightingFilter();

  void SetCoefficients(const float* c, const float* g1Powers, const float* g2Powers);
  void SetCoefficients(const float* c, float g1, float g2);
  void Reset();

  // Inline: the coders' trials run it once per sample of every trial.
  float IirFilterSample(float x) {
    const float y = x + m_state[1];
    for (int k = 1; k < kOrder; ++k) m_state[k] = m_num[k] * x + m_state[k + 1] - m_den[k] * y;
    m_state[kOrder] = m_num[kOrder] * x - m_den[kOrder] * y;
    return y;
  }
  // The output the filter would give for a zero input now.
  float ZeroInputResponse() const { return m_state[1]; }
  void Save() { m_saved = m_state; }
  void Restore() { m_state = m_saved; }
  // Coefficient k (1..kOrder) of the numerator and the denominator, and state k as last saved: what a
  // side-by-side form of the filter starts from.
  float Numerator(int k) const { return m_num[k]; }
  float Denominator(int k) const { return m_den[k]; }
  float SavedState(int k) const { return m_saved[k]; }

 private:
  std::array<float, kOrder + 1> m_num{};
  std::array<float, kOrder + 1> m_den{};
  std::array<float, kOrder + 2> m_state{};  // s[1..10]; s[11] stays 0
  std::array<float, kOrder + 2> m_saved{};
};
