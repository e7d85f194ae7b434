// Line spectral frequencies of the vocoder: conversions, quantisation and interpolation.
#include "audio/vocoder/lsf_quantizer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "audio/vocoder/fixed_point.h"
#include "audio/vocoder/vocoder_tables.h"

namespace vocoder {

// Evaluates a five-term cosine series by the Clenshaw recursion b0 = 2 x b1 - b2 + f[i], with x in
// Q15, f in Q10 and the sums in Q24. f[0] is not read: b1 starts at 1 << 24, which stands for its
// value of 1024. The last step uses x once and half of f[5].
int16_t ChebyshevValue(int16_t x, const int16_t* f) {
  int32_t b2 = 0;
  int32_t b1 = 1 << 24;
  for (int i = 1; i <= 4; ++i) {
    int32_t b0 = Add32(Sub32(MacDot32x16(&b1, 0, &x, 0, 1, 0, 1), b2), Mul32(f[i], 8192));
    b2 = b1;
    b1 = b0;
  }
  return High16(Shift32(Add32(MacDot32x16(&b1, 0, &x, 0, 1, -b2, 0), Mul32(f[5], 4096)), 5));
}

bool LpcToLsp(const int16_t* a, int16_t* lsp) {
  int16_t f1[6], f2[6];
  f1[0] = f2[0] = 1024;
  for (int i = 0; i < 5; ++i) {
    // The sum and difference polynomials each have one fixed root; subtracting or adding the
    // previous term divides it out. The shift by 2 takes Q12 to Q10.
    f1[i + 1] = Sub16(static_cast<int16_t>(Add16(a[i + 1], a[10 - i]) >> 2), f1[i]);
    f2[i + 1] = Add16(static_cast<int16_t>(Sub16(a[i + 1], a[10 - i]) >> 2), f2[i]);
  }
  int16_t roots[kOrder];
  int found = 0;
  const int16_t* coef = f1;
  int j = 0;
  int16_t xlow = kRootGrid[0];
  int16_t ylow = ChebyshevValue(xlow, coef);
  while (found < kOrder && j < 60) {
    ++j;
    int16_t xhigh = xlow, yhigh = ylow;
    xlow = kRootGrid[j];
    ylow = ChebyshevValue(xlow, coef);
    // The exclusive-or is negative only when the signs differ; zero counts as positive.
    if ((ylow ^ yhigh) >= 0) continue;
    // Four halvings narrow the bracket to about a sixteenth of the grid step before the linear
    // interpolation.
    for (int h = 0; h < 4; ++h) {
      int16_t xmid = static_cast<int16_t>((xlow + xhigh) >> 1);
      int16_t ymid = ChebyshevValue(xmid, coef);
      if ((ylow ^ ymid) < 0) {
        xhigh = xmid;
        yhigh = ymid;
      } else {
        xlow = xmid;
        ylow = ymid;
      }
    }
    int16_t dx = Sub16(xhigh, xlow);
    int16_t dy = Sub16(yhigh, ylow);
    int16_t root;
    if (dy == 0) {
      // Both ends have the same value, so there is no slope to divide by.
      root = xlow;
    } else {
      int16_t sign = dy;
      dy = Abs16(dy);
      // Normalising brings dy to 16384 or more, which keeps the quotient within 16 bits. The shift
      // by n - 4 below cancels n and leaves t as dx / |dy| in Q10.
      int n = Norm16(dy) - 1;
      dy = Shift16(dy, n);
      int16_t q = Div16(0x3FFFFFFF, dy);
      int16_t t = High16(Shift32(Mul32(dx, q), n - 4));
      if (sign < 0) t = Negate16(t);
      root = Sub16(xlow, High16(Shift32(Mul32(ylow, t), 5)));
    }
    roots[found++] = root;
    // The roots of the two polynomials alternate, so after each root the search continues from
    // that point with the other one.
    coef = (coef == f1) ? f2 : f1;
    xlow = root;
    ylow = ChebyshevValue(xlow, coef);
  }
  // lsp is written only when all roots were found, and ConvertLpcToLsf depends on that to keep the
  // old values.
  if (found < kOrder) return false;
  std::copy(roots, roots + kOrder, lsp);
  return true;
}

void LspToLsf(const int16_t* lsp, int16_t* lsf) {
  // k is carried from one value to the next and only moves down, so the walk relies on lsp growing
  // as i falls.
  int k = 63;
  for (int i = kOrder - 1; i >= 0; --i) {
    while (k > 0 && Sub16(kCosine[k], lsp[i]) < 0) --k;
    int16_t v = High16(Add32(Shift32(Mul32(Sub16(lsp[i], kCosine[k]), kSlope[k]), 3), 32768));
    // The segment number forms the upper part and the interpolated offset the lower: segment 10
    // starts at 2560.
    lsf[i] = Add16(v, Shift16(static_cast<int16_t>(k), 8));
  }
}

void LsfWeights(const int16_t* lsf, int16_t* weight) {
  int16_t inverse[kOrder + 1];
  for (int i = 0; i <= kOrder; ++i) {
    int16_t d;
    if (i == 0)
      d = lsf[0];
    else if (i == kOrder)
      d = static_cast<int16_t>(16384 - lsf[kOrder - 1]);
    else
      d = static_cast<int16_t>(lsf[i] - lsf[i - 1]);
    int n = Norm16(d) - 1;
    // Forms about 2^24 / d. A gap of 2048 has n = 3: it is normalised to 16384, divided to 32767
    // and shifted by -2 to 8191. A gap of 512 already gives 32767.
    inverse[i] = Shift16(Div16(0x3FFFFFFF, Shift16(d, n)), n - 5);
  }
  // Each weight adds the inverse gaps on both sides, so closely spaced frequencies count more in
  // the search.
  for (int i = 0; i < kOrder; ++i) weight[i] = Add16(inverse[i], inverse[i + 1]);
}

void LsfTarget(const int16_t* lsf, const int16_t* previous, int16_t* target) {
  for (int i = 0; i < kOrder; ++i) {
    int16_t prediction = MulRound16(kLsfPredictionFactor[i], static_cast<int16_t>(previous[i] - kMeanLsf[i]));
    // What the previous frame cannot predict, times 8 for more precision; the rebuilding code
    // shifts codebook values right by 3 to match.
    target[i] = Shift16(Sub16(Sub16(lsf[i], kMeanLsf[i]), prediction), 3);
  }
}

namespace {

// One part of the LSF vector with its codebook. The table is stored by component: component d of
// entry k is at d x kCodebookSize + k, so neighbouring entries can be loaded together.
struct Split {
  const int16_t* values;
  int first;
  int dims;
};

const Split kSplits[3] = {
    {kLsfCodebook1.data(), 0, 3},
    {kLsfCodebook2.data(), 3, 3},
    {kLsfCodebook3.data(), 6, 4},
};

int SearchCodebook(const Split& split, const int16_t* target, const int16_t* weight) {
  int16_t distances[kCodebookSize];
#if defined(__SSE2__)
  // Eight entries at a time: the saturating steps are the SSE2 saturating adds, Mul16 the upper and lower
  // product halves joined; wrapped sums (and an exact -32768) raise the overflow flag as Saturate16 does.
  const __m128i lowest = _mm_set1_epi16(-32768);
  __m128i saturated = _mm_setzero_si128();
  // Loads and stores cover eight entries, so kCodebookSize must be a multiple of 8.
  for (int k = 0; k < kCodebookSize; k += 8) {
    __m128i distance = _mm_setzero_si128();
    for (int d = 0; d < split.dims; ++d) {
      const int i = split.first + d;
      const __m128i t = _mm_set1_epi16(target[i]);
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(split.values + d * kCodebookSize + k));
      const __m128i diff = _mm_subs_epi16(t, c);
      // Saturating and wrapping results differ exactly in the lanes that saturated; the
      // exclusive-or with all ones turns the equality mask around.
      saturated = _mm_or_si128(saturated, _mm_or_si128(_mm_xor_si128(_mm_cmpeq_epi16(diff, _mm_sub_epi16(t, c)),
                                                                     _mm_set1_epi16(-1)),
                                                       _mm_cmpeq_epi16(diff, lowest)));
      const __m128i w = _mm_set1_epi16(weight[i]);
      const __m128i e = _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(diff, w), 15),
                                     _mm_slli_epi16(_mm_mulhi_epi16(diff, w), 1));
      const __m128i square = _mm_or_si128(_mm_srli_epi16(_mm_mullo_epi16(e, e), 15),
                                          _mm_slli_epi16(_mm_mulhi_epi16(e, e), 1));
      const __m128i sum = _mm_adds_epi16(distance, square);
      saturated = _mm_or_si128(saturated, _mm_or_si128(_mm_xor_si128(_mm_cmpeq_epi16(sum, _mm_add_epi16(distance, square)),
                                                                     _mm_set1_epi16(-1)),
                                                       _mm_cmpeq_epi16(sum, lowest)));
      distance = sum;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(distances + k), distance);
  }
  if (_mm_movemask_epi8(saturated) != 0) SetOverflow(true);
  // The first entry holding the smallest distance.
  __m128i smallest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(distances));
  for (int k = 8; k < kCodebookSize; k += 8)
    smallest = _mm_min_epi16(smallest, _mm_loadu_si128(reinterpret_cast<const __m128i*>(distances + k)));
  // Swapping 64-bit halves, then 32-bit and 16-bit neighbours, leaves the minimum in all eight
  // lanes, as the comparison below needs.
  smallest = _mm_min_epi16(smallest, _mm_shuffle_epi32(smallest, _MM_SHUFFLE(1, 0, 3, 2)));
  smallest = _mm_min_epi16(smallest, _mm_shuffle_epi32(smallest, _MM_SHUFFLE(2, 3, 0, 1)));
  smallest = _mm_min_epi16(smallest, _mm_shufflelo_epi16(_mm_shufflehi_epi16(smallest, _MM_SHUFFLE(2, 3, 0, 1)),
                                                         _MM_SHUFFLE(2, 3, 0, 1)));
  for (int k = 0; k < kCodebookSize; k += 8) {
    const int mask = _mm_movemask_epi8(
        _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(distances + k)), smallest));
    // The byte mask has two bits per entry: a match in lane 3 sets bits 6 and 7, and 6 / 2 gives
    // 3.
    if (mask != 0) return k + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
  }
  return 0;
#else
  for (int k = 0; k < kCodebookSize; ++k) {
    int16_t distance = 0;
    for (int d = 0; d < split.dims; ++d) {
      int i = split.first + d;
      // The weight is applied before squaring, so it enters the distance squared.
      int16_t e = Mul16(Sub16(target[i], split.values[d * kCodebookSize + k]), weight[i]);
      distance = Add16(distance, Mul16(e, e));
    }
    distances[k] = distance;
  }
  int best = 0;
  // The strict comparison keeps the first of equal entries, like the SSE2 branch.
  for (int k = 1; k < kCodebookSize; ++k)
    if (distances[k] < distances[best]) best = k;
  return best;
#endif
}

void CodebookVector(const uint8_t* indices, int16_t* v) {
  for (const Split& split : kSplits) {
    int k = indices[&split - kSplits];
    for (int d = 0; d < split.dims; ++d) v[split.first + d] = split.values[d * kCodebookSize + k];
  }
}

}  // namespace

void StabilizeLsf(int16_t* q) {
  // One pass of neighbour swaps, then a minimum spacing of 205 counted from zero: 100 and 150
  // become 205 and 410.
  for (int i = 0; i < kOrder - 1; ++i)
    if (q[i + 1] < q[i]) std::swap(q[i], q[i + 1]);
  int32_t m = 205;
  for (int i = 0; i < kOrder; ++i) {
    if (q[i] < m) q[i] = static_cast<int16_t>(m);
    m = q[i] + 205;
  }
}

void QuantizeLsf(const int16_t* lsf, const int16_t* previous, uint8_t* indices, int16_t* q) {
  int16_t weight[kOrder];
  int16_t target[kOrder];
  LsfWeights(lsf, weight);
  LsfTarget(lsf, previous, target);
  for (int s = 0; s < 3; ++s) indices[s] = static_cast<uint8_t>(SearchCodebook(kSplits[s], target, weight));
  int16_t v[kOrder];
  // q is rebuilt from the chosen indices, not from the target, so it carries the quantisation
  // error that DecodeLsf will also have.
  CodebookVector(indices, v);
  for (int i = 0; i < kOrder; ++i) {
    int16_t prediction = MulRound16(kLsfPredictionFactor[i], static_cast<int16_t>(previous[i] - kMeanLsf[i]));
    q[i] = Add16(Add16(kMeanLsf[i], prediction), Shift16(v[i], -3));
  }
  StabilizeLsf(q);
}

void DecodeLsf(const uint8_t* indices, const int16_t* previous, int16_t* lsf) {
  int16_t v[kOrder];
  CodebookVector(indices, v);
  for (int i = 0; i < kOrder; ++i) {
    v[i] = static_cast<int16_t>(v[i] >> 3);
    // Same prediction as in QuantizeLsf, so previous must be the quantised vector of the preceding
    // frame, or the two sides drift apart.
    lsf[i] = Add16(Add16(MulRound16(Sub16(previous[i], kMeanLsf[i]), kLsfPredictionFactor[i]), kMeanLsf[i]), v[i]);
  }
  StabilizeLsf(lsf);
}

void InterpolateLsf(int k, const int16_t* previous, const int16_t* current, int16_t* out) {
  // w weights the previous frame and 32767 - w the current one; a k outside 0 to 2 uses the
  // nearest entry.
  int16_t w = kInterpolationWeight[std::clamp(k, 0, 2)];
  for (int i = 0; i < kOrder; ++i)
    out[i] = Add16(MulRound16(previous[i], w), MulRound16(current[i], Sub16(32767, w)));
}

namespace {
// Multiplies out five factors 1 - 2xz + z^2 in Q24, taking every second lsp; the caller passes lsp
// + 1 for the other set.
void LspPolynomial(const int16_t* lsp, int32_t* f) {
  f[0] = 1 << 24;
  f[1] = -Mul32(lsp[0], 512);
  for (int i = 2; i <= 5; ++i) {
    int16_t x = lsp[2 * (i - 1)];
    // The product is symmetric, so the coefficient just past its middle equals the one just before
    // it, and only half need be stored.
    f[i] = f[i - 2];
    // Runs downward because f[j - 1] and f[j - 2] must still hold the values from before this
    // factor.
    for (int j = i; j >= 2; --j)
      f[j] = Add32(Sub32(f[j], Shift32(MacDot32x16(&f[j - 1], 0, &x, 0, 1, 0, 0), 1)), f[j - 2]);
    f[1] = Sub32(f[1], Mul32(x, 512));
  }
}
}  // namespace

void LsfToLpc(const int16_t* lsf, int16_t* a) {
  int16_t lsp[kOrder];
  for (int i = 0; i < kOrder; ++i) {
    // The table ends at entry 64: LSF above 16383 (damaged data, extreme codebook steps) use the last segment.
    int k = std::clamp<int>(Shift16(lsf[i], -8), 0, 63);
    // Linear interpolation within the segment: an LSF of 2688 is segment 10 with remainder 128,
    // halfway to entry 11.
    lsp[i] = static_cast<int16_t>(
        kCosine[k] + High16(Shift32(Mul32(static_cast<int16_t>(kCosine[k + 1] - kCosine[k]),
                                          static_cast<int16_t>(lsf[i] & 255)), 7)));
  }
  int32_t F1[6], F2[6];
  LspPolynomial(lsp, F1);
  LspPolynomial(lsp + 1, F2);
  // Multiplies the fixed roots back in that LpcToLsp divided out; going downward keeps F1[i - 1]
  // and F2[i - 1] unmodified until they are used.
  for (int i = 5; i >= 1; --i) {
    F1[i] = Add32(F1[i], F1[i - 1]);
    F2[i] = Sub32(F2[i], F2[i - 1]);
    // Half the sum gives the lower coefficients and half the difference the mirrored ones. The
    // shift by 3 and the upper half divide by 2^13, which covers that half and Q24 to Q12; 32768
    // rounds.
    a[i] = High16(Add32(Shift32(Add32(F1[i], F2[i]), 3), 32768));
    a[11 - i] = High16(Add32(Shift32(Sub32(F1[i], F2[i]), 3), 32768));
  }
  a[0] = 4096;
}

// previousLsp is both input and output and carries state between frames, so it needs usable values
// before the first call. The returned coefficients come from the quantised LSF, not from a.
void ConvertLpcToLsf(const int16_t* a, int16_t* previousLsp, const int16_t* previousQ, uint8_t* indices,
                     int16_t* quantised, int16_t* coefficients, int16_t* unquantised) {
  LpcToLsp(a, previousLsp);  // a failed search keeps the previous frame's LSP
  int16_t lsf[kOrder];
  LspToLsf(previousLsp, lsf);
  if (unquantised) std::copy(lsf, lsf + kOrder, unquantised);
  QuantizeLsf(lsf, previousQ, indices, quantised);
  LsfToLpc(quantised, coefficients);
}

}  // namespace vocoder

