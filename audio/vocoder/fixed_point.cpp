// Saturating fixed-point operations of the LPC vocoder (the out-of-line part).
#include "audio/vocoder/fixed_point.h"

#include <cmath>
#include <cstdio>

namespace vocoder {

// Sticky: the operations only raise it, and it stays up until SetOverflow(false).
bool g_overflow = false;
double g_accumulator = 0.0;
C_ExtendedValue g_lastExtended;

namespace {
// The 14-step search shared by Div16 and Quotient.
int16_t DivideSearch(int32_t num, int16_t den) {
  // The steps run from 8192 down to 1, so q ends odd and within 1 to 32767, at most one unit from
  // num / (2 x den) when that is in range. For num 8 and den 1 the exact value is 4 and the result
  // 5.
  int32_t half = num >> 1;
  int32_t q = 16384;
  int32_t step = 16384;
  for (int i = 0; i < 14; ++i) {
    step >>= 1;
    if (int64_t(den) * q > half)
      q -= step;
    else
      q += step;
  }
  return static_cast<int16_t>(q);
}
}  // namespace

int16_t Div16(int32_t num, int16_t den) {
  if (num < 0 || den < 0) {
    std::printf("rDiv : Negative Argument\n");
    return 0;
  }
  if (den == 0) {
    std::printf("rDiv : Zero Denominator\n");
    return 32767;
  }
  return DivideSearch(num, den);
}

int16_t MinIndex16(const int16_t* values, int count, int step, int* index) {
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (values[i * step] < values[best * step]) best = i;
  // Reports the offset into values, not the ordinal: with step 3 the third value gives 6.
  // values[0] is read even for a count of 0.
  if (index) *index = best * step;
  return values[best * step];
}

int16_t MaxIndex16(const int16_t* values, int count, int step, int* index) {
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (values[i * step] > values[best * step]) best = i;
  if (index) *index = best * step;
  return values[best * step];
}

void PrintShiftOverflow(int n) { std::printf("Shift Overflow %d\n", n); }

int32_t ScaleValueWide(int64_t value, int n) {
  __int128 v = value;
  if (n >= 0) {
    // At 64 the product still fits 128 bits, and any nonzero value is already far beyond the
    // 32-bit limits.
    if (n > 64) n = 64;
    v = v * (static_cast<__int128>(1) << n);
  } else {
    int s = -n;
    if (s > 100) s = 100;
    v = v < 0 ? -((-v) >> s) : v >> s;  // toward zero, without a 128-bit divide
  }
  if (v >= (static_cast<__int128>(1) << 31)) {
    g_overflow = true;
    return kMax32;
  }
  if (v <= -(static_cast<__int128>(1) << 31)) {
    g_overflow = true;
    return kMin32;
  }
  return static_cast<int32_t>(v);
}

int32_t ScaleAcc(int n) {
  double scaled = std::ldexp(g_accumulator, n);
  int32_t result;
  if (scaled >= 2147483648.0) {
    g_overflow = true;
    result = kMax32;
  } else if (scaled <= -2147483648.0) {
    g_overflow = true;
    result = kMin32;
  } else {
    result = static_cast<int32_t>(std::trunc(scaled));
  }
  // The clamped, truncated result replaces the sum, so a second call scales this value and not the
  // original dot product.
  g_accumulator = result;
  return result;
}

C_ExtendedValue Power2(int32_t a, int n) { return C_ExtendedValue(std::ldexp(double(a), n)); }
// Here n counts a right shift, the opposite sign to Power2: n = 2 divides by 4.
C_ExtendedValue HighPower2(int16_t a, int n) { return C_ExtendedValue(std::ldexp(a * 65536.0, -n)); }

C_ExtendedValue Quotient(int32_t num, int16_t den) {
  if (den == 0) return C_ExtendedValue(num > 0 ? double(kMax32) : (num < 0 ? double(kMin32) : 0.0));
  // The quotient goes into the upper half, where To16 picks it up.
  return C_ExtendedValue(DivideSearch(num, den) * 65536.0);
}

void Round(C_ExtendedValue& v) { v.value = std::floor(v.value + 0.5); }

// -32768 becomes 32767 and marks the overflow in g_lastExtended, not in g_overflow.
int16_t Negated16(int16_t b) { return To16(HighDifference(0, b)); }
int32_t Negated32(int32_t b) { return To32(Difference(0, b)); }
int32_t AbsTo32(int32_t a) { return a >= 0 ? a : Negated32(a); }

}  // namespace vocoder
