// Autocorrelation LPC analysis of the vocoder.
#include "audio/vocoder/lpc_analyzer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "audio/vocoder/fixed_point.h"

namespace vocoder {

// The clamps keep order and window length within the fixed member arrays. The pointers are stored,
// not copied: the buffers must outlive the object, and Analyze reads the input afresh on each
// call.
C_LpcAnalyzer::C_LpcAnalyzer(int16_t order, const int16_t* input, const int16_t* window, int16_t windowLength,
                             const int16_t* lagWindow)
    : m_order(std::clamp<int16_t>(order, 1, kMaxOrder)),
      m_windowLength(std::clamp<int16_t>(windowLength, 1, kMaxWindow)),
      m_input(input),
      m_window(window),
      m_lagWindow(lagWindow) {}

const int16_t* C_LpcAnalyzer::Analyze() {
  const int n = m_windowLength;
  const int p = m_order;
  int16_t* w = m_windowed.data();
  // RoundTo16(DoubleProduct(...)) in integers: the double steps are exact, the floor is a shift.
  int64_t rounded = 0;
  for (int i = 0; i < n; ++i) {
    rounded = int64_t(2) * m_input[i] * m_window[i] + 32768;
    w[i] = static_cast<int16_t>(std::clamp<int64_t>(rounded >> 16, -32768, 32767));
  }
  {
    // The last conversion is the one the extended value keeps.
    C_ExtendedValue last(static_cast<double>(rounded));
    last.overflow = (rounded >> 16) > 32767 || (rounded >> 16) < -32767;
    g_lastExtended = last;
  }

  // Zero-lag correlation; on overflow the windowed samples are shifted right by 2 and it is formed again.
  int32_t r0;
  // Each retry divides the samples by 4 and the sum by about 16, so the loop ends: even 240
  // samples of -32768 are down to -2048 after two retries and sum to 2013265920, which fits.
  for (;;) {
    ClearLastOverflow();
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) sum += int64_t(2) * w[i] * w[i];
    r0 = To32(C_ExtendedValue(static_cast<double>(sum)));
    if (!LastOverflow()) break;
    for (int i = 0; i < n; ++i) w[i] = To16(HighPower2(w[i], 2));
  }

  int e = 0;
  // A sum below 65536 has an empty upper half for Norm16 to measure; moving it up by 15 loses no
  // bits, and e remembers the move.
  if (High16(r0) == 0) {
    r0 = static_cast<int32_t>(static_cast<uint32_t>(r0) << 15);
    e = 15;
  }
  int norm = Norm16(High16(r0));
  r0 = Shift32(r0, norm - 1);
  int s = norm - 1 + e;
  // For silence norm is 16 and e is 15, so s is 30 and r0 becomes 2^30 instead of 0.
  if (s != 0) r0 = To32(Sum(r0, int32_t(1) << s));  // one unit before normalisation: silence stays usable
  m_correlations[0] = r0;

  // The lagged sums take 32-bit pair sums (SSE2) when no windowed sample is -32768, over a zero-padded copy.
  int16_t padded[kMaxWindow + 8] = {};
  bool pairs = false;
#if defined(__SSE2__)
  pairs = true;
  // The pair sum has 32 bits; two products of -32768 x -32768 would add up to 2^31 and wrap.
  for (int i = 0; i < n; ++i) pairs &= w[i] != -32768;
  if (pairs) std::copy(w, w + n, padded);
#endif
  for (int k = 1; k <= p; ++k) {
    int64_t sum = 0;
#if defined(__SSE2__)
    if (pairs) {
      __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
      // The last block may run past n - k, but there the lagged factor comes from the zero padding
      // and adds nothing. Reads end at index n + 6 at most, inside the 8 spare entries.
      for (int i = 0; i < n - k; i += 8) {
        const __m128i prod = _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + i)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + i + k)));
        // The sign words widen the pair sums to 64 bits, because their total can exceed 32.
        const __m128i sign = _mm_srai_epi32(prod, 31);
        lo = _mm_add_epi64(lo, _mm_unpacklo_epi32(prod, sign));
        hi = _mm_add_epi64(hi, _mm_unpackhi_epi32(prod, sign));
      }
      const __m128i total = _mm_add_epi64(lo, hi);
      sum = 2 * (_mm_cvtsi128_si64(total) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
    }
#endif
    if (!pairs)
      for (int i = 0; i < n - k; ++i) sum += int64_t(2) * w[i] * w[i + k];
    int32_t rk = To32(C_ExtendedValue(static_cast<double>(sum)));
    // The lagged sums get the same scaling by 2^s as r0; shifts above 15 are split in two, each
    // clamped by To32.
    if (s > 15) {
      rk = To32(Power2(rk, 15));
      rk = To32(Power2(rk, s - 15));
    } else {
      rk = To32(Power2(rk, s));
    }
    // lagWindow starts at lag 1, hence k - 1; the zero lag is not windowed.
    rk = To32(FlooredProduct(rk, m_lagWindow[k - 1]));
    m_correlations[k] = rk;
  }
  for (int k = 0; k <= p; ++k) m_high[k] = High16(m_correlations[k]);

  // Levinson recursion on the upper halves, predictor coefficients a[] in Q13.
  const int16_t* h = m_high.data();
  int16_t a[kMaxOrder + 1] = {-8192};
  int16_t old[kMaxOrder + 1];
  int16_t err = h[0];
  int16_t k1 = 0;
  for (int i = 1; i <= p; ++i) {
    // h[i] x 16384 equals 2 x 8192 x h[i], the scale of DoubleProduct with a Q13 coefficient. The
    // later shift by 2 brings the sum to the scale of err x 65536.
    int32_t acc = int32_t(h[i]) * 16384;
    for (int j = 1; j < i; ++j) acc = To32(Difference(acc, DoubleProduct(a[j], h[i - j])));
    acc = To32(Power2(acc, 2));
    int32_t num = acc;
    int32_t t = AbsTo32(acc);
    // Also stops when err is zero or negative, so Quotient always gets a positive divisor. m_high
    // already holds the new correlations at this point, while the coefficients stay old.
    if (int64_t(t) >= int64_t(err) * 65536) return m_coefficients.data();
    int16_t k = To16(Quotient(t, err));
    if (num >= 0) k = Negated16(k);
    if (i == 1) k1 = k;
    a[i] = static_cast<int16_t>(RoundHigh(Negated16(k) * 16384));
    // k has the opposite sign to num, so the product lowers the prediction error.
    err = static_cast<int16_t>(RoundHigh(To32(Sum(FlooredProduct(num, k), int32_t(err) * 65536))));
    // The update pairs a[j] with its mirror i - j, so it must read values from before this step.
    for (int j = 1; j < i; ++j) old[j] = a[j];
    for (int j = 1; j < i; ++j)
      a[j] = static_cast<int16_t>(RoundHigh(To32(Sum(int32_t(old[j]) * 65536, DoubleProduct(k, old[i - j])))));
  }
  if (k1 < 32767) {
    m_coefficients[0] = 4096;
    // Halving turns Q13 into Q12, and the sign is flipped: 4096 becomes -2048.
    for (int j = 1; j <= p; ++j) m_coefficients[j] = To16(HighPower2(Negated16(a[j]), 1));
  }
  return m_coefficients.data();
}

}  // namespace vocoder
