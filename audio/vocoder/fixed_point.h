// Saturating fixed-point operations of the LPC vocoder: 16/32-bit values, the dot-product accumulator
// and the extended value; one overflow flag, one accumulator and one last extended result per process.
#pragma once

#include <cmath>
#include <cstdint>

namespace vocoder {

constexpr int32_t kMax32 = 2147483646;  // upper limit of the saturating 32-bit operations
// Written as a difference because 2147483648 does not fit an int literal.
constexpr int32_t kMin32 = -2147483647 - 1;

extern bool g_overflow;
extern double g_accumulator;

inline bool Overflow() { return g_overflow; }
inline void SetOverflow(bool value) { g_overflow = value; }

// ---- 16-bit operations ----

inline int16_t Saturate16(int32_t v) {
  if (v > 32767) {
    g_overflow = true;
    return 32767;
  }
  if (v < -32767) {  // an exact -32768 counts as saturated too
    g_overflow = true;
    return -32768;
  }
  return static_cast<int16_t>(v);
}

inline int16_t Add16(int16_t a, int16_t b) { return Saturate16(int32_t(a) + b); }
inline int16_t Sub16(int16_t a, int16_t b) { return Saturate16(int32_t(a) - b); }
// Q15 product, rounded down: 16384 x 16384 (0.5 x 0.5) gives 8192 (0.25). The 64-bit step is
// needed because twice the product of two -32768 is 2^31.
inline int16_t Mul16(int16_t a, int16_t b) { return static_cast<int16_t>((int64_t(2) * a * b) >> 16); }
// Adding 16384, half a unit, before the shift rounds to nearest, where Mul16 rounds down.
inline int16_t MulRound16(int16_t a, int16_t b) { return Saturate16((int32_t(a) * b + 16384) >> 15); }

inline int16_t Shift16(int16_t a, int n) {
  if (n <= 0) {
    int s = -n;
    // A right shift of 15 already leaves just 0 or -1, so larger counts change nothing.
    if (s > 15) s = 15;
    return static_cast<int16_t>(a >> s);
  }
  if (a == 0) return 0;
  // At 16 every nonzero value is out of range, and -32768 x 65536 is still exactly -2^31, so the
  // product cannot overflow 32 bits.
  if (n > 16) n = 16;
  int32_t r = int32_t(a) * (1 << n);
  // Unlike Saturate16, an exact -32768 passes without the flag: -16384 shifted by 1 is a valid
  // result.
  if (r > 32767 || r < -32768) {
    g_overflow = true;
    return a >= 0 ? 32767 : -32768;
  }
  return static_cast<int16_t>(r);
}

// The clamp of -32768 to 32767 does not raise the overflow flag.
inline int16_t Abs16(int16_t a) { return a == -32768 ? int16_t(32767) : static_cast<int16_t>(a < 0 ? -a : a); }
inline int16_t Negate16(int16_t a) { return a == -32768 ? int16_t(32767) : static_cast<int16_t>(-a); }

// Counts the left shifts that bring the top set bit to bit 15: 1 gives 15 and 32767 gives 1.
// Callers subtract one to keep the sign bit clear. Negative input gives 0.
inline int16_t Norm16(int16_t a) {
  if (a < 0) return 0;
  if (a == 0) return 16;
  return static_cast<int16_t>(__builtin_clz(static_cast<uint32_t>(a)) - 16);
}

// Q15 quotient by a 14-step search; prints its diagnostics for a negative or zero argument.
int16_t Div16(int32_t num, int16_t den);

// Index of the smallest (largest) of values[0], values[step], ...; the first of equal values wins.
int16_t MinIndex16(const int16_t* values, int count, int step, int* index);
int16_t MaxIndex16(const int16_t* values, int count, int step, int* index);

// ---- 32-bit operations ----

inline int32_t Add32(int32_t a, int32_t b) {
  int32_t s = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  // Only operands of equal sign can overflow, and then the wrapped sum has the other sign. A sum
  // of exactly 2147483647 is returned as it is, whereas Saturate32 clamps it to kMax32.
  if (((a ^ b) >= 0) && ((s ^ a) < 0)) {
    g_overflow = true;
    return a < 0 ? kMin32 : kMax32;
  }
  return s;
}

inline int32_t Saturate32(int64_t v) {
  if (v > kMax32) {
    g_overflow = true;
    return kMax32;
  }
  if (v < kMin32) {
    g_overflow = true;
    return kMin32;
  }
  return static_cast<int32_t>(v);
}

inline int32_t Sub32(int32_t a, int32_t b) { return Saturate32(int64_t(a) - b); }

inline int32_t Mul32(int16_t a, int16_t b) {
  int32_t p = int32_t(a) * b;
  // Reached only by -32768 x -32768, whose doubled product, 2^31, does not fit.
  if (p == 0x40000000) {
    g_overflow = true;
    return kMax32;
  }
  return p * 2;
}

void PrintShiftOverflow(int n);

inline int32_t Shift32(int32_t a, int n) {
  // The message is only a diagnostic; the shift below is still carried out, with the count taken
  // modulo 32.
  if (n > 15 || n < -16) PrintShiftOverflow(n);
  // The lowest bit is cleared even for n = 0, so Shift32(5, 0) is 4.
  if (n <= 0) return (a >> ((-n) & 31)) & ~int32_t(1);
  int s = n & 31;
  int32_t r = static_cast<int32_t>(static_cast<uint32_t>(a) << s);
  // Shifting back must restore a; a difference means that significant bits or the sign were lost.
  if ((r >> s) != a) {
    g_overflow = true;
    return a < 0 ? kMin32 : kMax32;
  }
  return r;
}

// The result for kMin32 is 2147483647, one above kMax32, and no flag is raised.
inline int32_t Abs32(int32_t a) { return a == kMin32 ? 2147483647 : (a < 0 ? -a : a); }

inline int16_t High16(int32_t a) { return static_cast<int16_t>(a >> 16); }

// ---- accumulator ----

// value x 2^n, saturated to -2^31 .. 2^31 - 2 (overflow flag) or truncated toward zero.
int32_t ScaleValueWide(int64_t value, int n);
inline int32_t ScaleValue(int64_t value, int n) {
  // The dot products scale up by a few bits: that case stays in 64 bits and inline. value x 2^n reaches 2^31
  // exactly when value reaches 2^(31 - n), and any nonzero value does once n passes 31.
  if (n >= 0 && n <= 64) {
    const int64_t limit = n <= 31 ? (int64_t{1} << (31 - n)) : 1;
    if (value >= limit) {
      g_overflow = true;
      return kMax32;
    }
    if (value <= -limit) {
      g_overflow = true;
      return kMin32;
    }
    // With n above 31 only a value of 0 gets here, so the replacement shift of 0 is exact and
    // avoids an undefined shift count.
    return static_cast<int32_t>(value * (int64_t{1} << (n <= 31 ? n : 0)));
  }
  return ScaleValueWide(value, n);
}
int32_t ScaleAcc(int n);

inline int32_t MacDot(const int16_t* x, int xStep, const int16_t* y, int yStep, int count, int32_t initial, int shift) {
  // The sum holds products without the fractional doubling, so initial is halved here and shift +
  // 1 restores both. For initial 10, one product 3 x 4 and shift 0: 5 + 12 = 17, scaled to 34. An
  // odd initial loses its lowest bit.
  int64_t acc = initial >> 1;
  int16_t c = static_cast<int16_t>(count);
  for (int i = 0; i < c; ++i) acc += int32_t(x[i * xStep]) * y[i * yStep];
  // Leaves the unscaled sum for ScaleAcc, which can apply another shift to it.
  g_accumulator = static_cast<double>(acc);
  return ScaleValue(acc, shift + 1);
}

inline int32_t MsuDot(const int16_t* x, int xStep, const int16_t* y, int yStep, int count, int32_t initial, int shift) {
  int64_t acc = initial >> 1;
  int16_t c = static_cast<int16_t>(count);
  for (int i = 0; i < c; ++i) acc -= int32_t(x[i * xStep]) * y[i * yStep];
  g_accumulator = static_cast<double>(acc);
  return ScaleValue(acc, shift + 1);
}

inline int32_t MacDot32x16(const int32_t* x, int xStep, const int16_t* y, int yStep, int count, int32_t initial,
                           int shift) {
  int64_t acc = initial >> 1;
  int16_t c = static_cast<int16_t>(count);
  for (int i = 0; i < c; ++i) {
    int32_t xv = x[i * xStep];
    int32_t yv = y[i * yStep];
    // Multiplies the two halves of xv separately, both in units of 2^-16, and ignores bit 0 of xv.
    // For xv 0x18000 and yv 4, the lower half gives 2 and the upper half 4, together 6.
    acc += (((xv & 0xFFFE) * yv) >> 16) + int64_t(xv >> 16) * yv;
  }
  g_accumulator = static_cast<double>(acc);
  return ScaleValue(acc, shift + 1);
}

// ---- extended value ----

struct C_ExtendedValue {
  double value = 0.0;
  // When false, the conversions still clamp but do not record the overflow.
  bool saturate = true;
  bool overflow = false;

  C_ExtendedValue() = default;
  explicit C_ExtendedValue(double v) : value(v) {}
  C_ExtendedValue& operator+=(const C_ExtendedValue& other) {
    value += other.value;
    return *this;
  }
};

extern C_ExtendedValue g_lastExtended;

inline C_ExtendedValue FromHigh(int16_t a, double v) { return C_ExtendedValue(a * 65536.0 + v); }
inline C_ExtendedValue Sum(int32_t a, int32_t b) { return C_ExtendedValue(double(a) + double(b)); }
inline C_ExtendedValue Sum(int32_t a, const C_ExtendedValue& b) { return C_ExtendedValue(double(a) + b.value); }
inline C_ExtendedValue Sum(const C_ExtendedValue& a, int32_t b) { return C_ExtendedValue(a.value + double(b)); }
inline C_ExtendedValue Sum(const C_ExtendedValue& a, double b) { return C_ExtendedValue(a.value + b); }
inline C_ExtendedValue Difference(int32_t a, int32_t b) { return C_ExtendedValue(double(a) - double(b)); }
inline C_ExtendedValue Difference(int32_t a, const C_ExtendedValue& b) { return C_ExtendedValue(double(a) - b.value); }
inline C_ExtendedValue DoubleProduct(int16_t a, int16_t b) { return C_ExtendedValue(2.0 * a * b); }
// One operand 16-bit, the other 32-bit: 2 x floor(a x b / 65536).
inline C_ExtendedValue FlooredProduct(int32_t a, int32_t b) {
  // The doubling comes after the floor, so the result is even: 3 x 32768 gives 2, not 3.
  return C_ExtendedValue(2.0 * static_cast<double>((int64_t(a) * b) >> 16));
}
inline C_ExtendedValue HighDifference(int16_t a, int16_t b) { return C_ExtendedValue((double(a) - b) * 65536.0); }
C_ExtendedValue Power2(int32_t a, int n);
C_ExtendedValue HighPower2(int16_t a, int n);
C_ExtendedValue Quotient(int32_t num, int16_t den);
void Round(C_ExtendedValue& v);
// The conversions sit on every sample of the filters: inline.
inline int16_t To16(C_ExtendedValue& v) {
  // Rounds toward minus infinity, so a value of -1 becomes -1 and not 0.
  double f = std::floor(v.value / 65536.0);
  int16_t r;
  if (f > 32767.0) {
    if (v.saturate) v.overflow = true;
    r = 32767;
  } else if (f < -32767.0) {
    if (v.saturate) v.overflow = true;
    r = -32768;
  } else {
    r = static_cast<int16_t>(f);
  }
  // The whole value is copied, flag included, so LastOverflow speaks of the latest conversion
  // only; a clean conversion of a fresh value wipes an earlier overflow.
  g_lastExtended = v;
  return r;
}

inline int16_t To16(C_ExtendedValue&& v) { return To16(v); }

inline int16_t RoundTo16(C_ExtendedValue&& v) {
  // Half a unit of the upper half, so the floor in To16 rounds to nearest.
  v.value += 32768.0;
  return To16(v);
}

inline int32_t To32(C_ExtendedValue& v) {
  // Truncates toward zero, where To16 floors: -1.5 becomes -1.
  double t = std::trunc(v.value);
  int32_t r;
  if (t > double(kMax32)) {
    if (v.saturate) v.overflow = true;
    r = kMax32;
  } else if (t < double(kMin32)) {
    if (v.saturate) v.overflow = true;
    r = kMin32;
  } else {
    r = static_cast<int32_t>(t);
  }
  g_lastExtended = v;
  return r;
}

inline int32_t To32(C_ExtendedValue&& v) { return To32(v); }

int16_t Negated16(int16_t b);
int32_t Negated32(int32_t b);
int32_t AbsTo32(int32_t a);
// The 64-bit sum keeps y near the upper limit from wrapping; the result can then be 32768.
inline int32_t RoundHigh(int32_t y) { return static_cast<int32_t>((int64_t(y) + 32768) >> 16); }
inline void ClearLastOverflow() { g_lastExtended.overflow = false; }
inline bool LastOverflow() { return g_lastExtended.overflow; }

}  // namespace vocoder
