// Known-answer tables of the vocoder's saturating fixed-point operations.
#include "audio/vocoder/fixed_point.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vocoder;

namespace {

// One known-answer row. The expected value is held as int64_t, so results of 16-bit and 32-bit
// operations compare without narrowing, and overflow is the state the flag must have after op has
// run.
struct Case {
  const char* name;
  std::function<int64_t()> op;
  int64_t expected;
  bool overflow;
};

// The flag is cleared before each row because the operations leave a set flag alone, so one
// saturating row would otherwise make the following in-range rows fail. EXPECT rather than ASSERT
// lets the remaining rows run after a mismatch.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SetOverflow(false);
    // op runs inside this comparison, so the flag has to be read after it and not before.
    EXPECT_EQ(c.op(), c.expected) << c.name;
    EXPECT_EQ(Overflow(), c.overflow) << c.name;
  }
}

// Runs f with standard output redirected and returns what it printed, or an empty string. Captures
// cannot be nested, because the test library allows one standard output capture at a time.
std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

}  // namespace

// Mul16 is a Q15 product: 16384 x 16384 = 2^28, shifted right by 15 gives 8192. The square of
// -32768 gives 32768, which wraps to -32768 without the flag, while MulRound16 saturates and sets
// it. A negative shift count shifts right and floors, so -5 becomes -3. The Norm16 rows equal the
// number of leading zero bits in the 16-bit pattern. Div16 gives about num / (2 den): (2^30 - 1) /
// 40000 is 26843.5, stored as 26843.
TEST(VocoderFixedPoint, SixteenBitOperations) {
  RunCases({
      {"Add16 plain", [] { return Add16(1000, -3000); }, -2000, false},
      {"Add16 negative saturates", [] { return Add16(-16384, -16384); }, -32768, true},
      {"Add16 positive saturates", [] { return Add16(16384, 16384); }, 32767, true},
      {"Add16 exact -32768 counts as saturated", [] { return Add16(-32767, -1); }, -32768, true},
      {"Add16 -32767 is in range", [] { return Add16(-32766, -1); }, -32767, false},
      {"Sub16 saturates", [] { return Sub16(-30000, 10000); }, -32768, true},
      {"Sub16 plain", [] { return Sub16(5, 7); }, -2, false},
      {"Mul16 halves of Q15", [] { return Mul16(16384, 16384); }, 8192, false},
      {"Mul16 -32768 squared wraps", [] { return Mul16(-32768, -32768); }, -32768, false},
      {"Mul16 floors", [] { return Mul16(-1, 1); }, -1, false},
      {"MulRound16 rounds", [] { return MulRound16(3, 16384); }, 2, false},
      {"MulRound16 saturates", [] { return MulRound16(-32768, -32768); }, 32767, true},
      {"Shift16 right", [] { return Shift16(-5, -1); }, -3, false},
      {"Shift16 left", [] { return Shift16(100, 3); }, 800, false},
      {"Shift16 left overflow positive", [] { return Shift16(20000, 1); }, 32767, true},
      {"Shift16 left overflow negative", [] { return Shift16(-20000, 1); }, -32768, true},
      {"Abs16 of -32768", [] { return Abs16(-32768); }, 32767, false},
      {"Abs16", [] { return Abs16(-12); }, 12, false},
      {"Negate16 of -32768", [] { return Negate16(-32768); }, 32767, false},
      {"Norm16 zero", [] { return Norm16(0); }, 16, false},
      {"Norm16 minus one", [] { return Norm16(-1); }, 0, false},
      {"Norm16 one", [] { return Norm16(1); }, 15, false},
      {"Norm16 16384", [] { return Norm16(16384); }, 1, false},
      {"Norm16 32767", [] { return Norm16(32767); }, 1, false},
      {"Div16 search ends on an odd quotient", [] { return Div16(1 << 29, 16384); }, 16385, false},
      {"Div16 near 2^29 / den", [] { return Div16((1 << 30) - 1, 20000); }, 26843, false},
  });
}

// Positive saturation ends at 2^31 - 2, with bit 0 clear, and negative saturation at -2^31. Mul32
// doubles the product, so 100 x -200 gives -40000 and the square of -32768 would reach 2^31, which
// saturates. Abs32 of -2^31 is the exception: it returns 2^31 - 1 and leaves the flag clear.
TEST(VocoderFixedPoint, ThirtyTwoBitOperations) {
  RunCases({
      {"Add32 plain", [] { return Add32(5, -7); }, -2, false},
      {"Add32 positive saturates below the top", [] { return Add32(kMax32, 10); }, 2147483646, true},
      {"Add32 negative saturates", [] { return Add32(kMin32, -1); }, kMin32, true},
      {"Add32 reaching 2^31 - 1 is not a wrap", [] { return Add32(2147483646, 1); }, 2147483647, false},
      {"Sub32 saturates at 2^31 - 2", [] { return Sub32(0, kMin32); }, 2147483646, true},
      {"Sub32 of -2^31 for a negative a", [] { return Sub32(-5, kMin32); }, 2147483643, false},
      {"Sub32 negative saturates", [] { return Sub32(kMin32, 1); }, kMin32, true},
      {"Mul32 plain", [] { return Mul32(100, -200); }, -40000, false},
      {"Mul32 -32768 squared", [] { return Mul32(-32768, -32768); }, 2147483646, true},
      {"Shift32 by 0 clears bit 0", [] { return Shift32(5, 0); }, 4, false},
      {"Shift32 right clears bit 0", [] { return Shift32(-3, -1); }, -2, false},
      {"Shift32 left", [] { return Shift32(3, 4); }, 48, false},
      {"Shift32 left overflow", [] { return Shift32(0x40000000, 1); }, 2147483646, true},
      {"Shift32 left overflow negative", [] { return Shift32(-0x40000001, 1); }, kMin32, true},
      {"Abs32 of -2^31", [] { return Abs32(kMin32); }, 2147483647, false},
      {"Abs32", [] { return Abs32(-9); }, 9, false},
  });
}

// The arguments are two vectors, each followed by its step, then the count, the initial value and
// the shift. Products are doubled before the shift, so a shift of -1 gives the plain sum. The
// result loses bit 0: an initial value of 7 adds 6, and a count of 0 with 9 gives 8.
TEST(VocoderFixedPoint, AccumulatorOperations) {
  // Chosen so that the doubled sum, 3.6e9, exceeds 32 bits, while the plain sum of 1.8e9 fits.
  const int16_t x[2] = {30000, 30000};
  const int16_t y[3] = {1, 2, 3};
  const int16_t z[3] = {-4, 5, -6};
  // For the negative entry the expected value is built from halves: the low half 0xA988 x 3 >> 16
  // is 1, the high half -4661 x 3 is -13983, together -13982.
  const int32_t big[2] = {0x12345678, -0x12345678};
  RunCases({
      {"MacDot saturates", [&] { return MacDot(x, 1, x, 1, 2, 0, 0); }, 2147483646, true},
      {"MacDot with shift -1 gives the sum", [&] { return MacDot(x, 1, x, 1, 2, 0, -1); }, 1800000000, false},
      {"MacDot doubles and adds the initial value", [&] { return MacDot(y, 1, z, 1, 3, 7, 0); }, 2 * (-4 + 10 - 18) + 6,
       false},
      {"MacDot steps backwards", [&] { return MacDot(y + 2, -1, z, 1, 3, 0, -1); }, 3 * -4 + 2 * 5 + 1 * -6, false},
      {"MacDot count 0", [&] { return MacDot(y, 1, z, 1, 0, 9, 0); }, 8, false},
      {"MacDot negative count", [&] { return MacDot(y, 1, z, 1, -3, 0, 0); }, 0, false},
      {"MsuDot subtracts", [&] { return MsuDot(y, 1, z, 1, 3, 0, 0); }, 24, false},
      {"MacDot shift truncates toward zero", [&] { return MacDot(y, 1, z, 1, 1, 0, -3); }, -1, false},
      {"MacDot32x16 is x y / 65536", [&] { return MacDot32x16(big, 1, y, 1, 1, 0, -1); }, (0x12345678LL * 1) >> 16,
       false},
      {"MacDot32x16 negative", [&] { return MacDot32x16(big + 1, 1, y + 2, 1, 1, 0, -1); },
       (((-0x12345678) & 0xFFFE) * 3 >> 16) + ((-0x12345678) >> 16) * 3, false},
  });
}

// These values are doubles that stay exact until a conversion such as To32 or To16 saturates them.
// Saturation shows in two places, the overflow member of the value itself and LastOverflow, which
// stays set until it is cleared.
TEST(VocoderFixedPoint, ExtendedValues) {
  C_ExtendedValue big(3e9);
  EXPECT_EQ(To32(big), 2147483646);
  EXPECT_TRUE(big.overflow);
  EXPECT_TRUE(LastOverflow());
  C_ExtendedValue small(-3e9);
  EXPECT_EQ(To32(small), kMin32);
  EXPECT_TRUE(small.overflow);
  // Without this the two saturations above would still show in the check that follows the in-range
  // conversion.
  ClearLastOverflow();
  EXPECT_FALSE(LastOverflow());
  EXPECT_EQ(To32(C_ExtendedValue(-2.7)), -2);  // toward zero
  EXPECT_FALSE(LastOverflow());

  // To16 takes the upper 16 bits: 3 x 65536 + 65535 still gives 3, and -1 floors to -1.
  EXPECT_EQ(To16(FromHigh(3, 65535.0)), 3);
  EXPECT_EQ(To16(C_ExtendedValue(-1.0)), -1);  // floor
  // Half of 65536 is added before the floor, so 32768 is the smallest value that rounds up to 1.
  EXPECT_EQ(RoundTo16(C_ExtendedValue(32768.0)), 1);
  EXPECT_EQ(RoundTo16(C_ExtendedValue(32767.0)), 0);
  EXPECT_EQ(To16(C_ExtendedValue(40000.0 * 65536)), 32767);
  EXPECT_TRUE(LastOverflow());
  EXPECT_EQ(Negated16(-32768), 32767);
  EXPECT_TRUE(LastOverflow());
  EXPECT_EQ(Negated16(123), -123);
  // Unlike Abs32, which returns 2^31 - 1 here, this conversion ends at 2^31 - 2.
  EXPECT_EQ(AbsTo32(kMin32), 2147483646);
  EXPECT_TRUE(LastOverflow());
  EXPECT_EQ(AbsTo32(-77), 77);

  EXPECT_EQ(DoubleProduct(-300, 7).value, -4200.0);
  EXPECT_EQ(FlooredProduct(-1, 1).value, -2.0);  // 2 x floor(-1 / 65536)
  EXPECT_EQ(FlooredProduct(100000, 16384).value, 2.0 * 25000);
  EXPECT_EQ(HighDifference(1, 3).value, -131072.0);
  // A positive second argument multiplies by a power of two here, but divides in HighPower2.
  EXPECT_EQ(Power2(5, 3).value, 40.0);
  EXPECT_EQ(Power2(5, -1).value, 2.5);
  EXPECT_EQ(HighPower2(8, 2).value, 8 * 65536 / 4.0);
  EXPECT_EQ(Sum(kMax32, 10).value, 2147483656.0);  // exact, not saturated
  EXPECT_EQ(Difference(0, kMin32).value, 2147483648.0);
  // 0x18000 is 1.5 in units of 65536 and goes up to 2; -0x8001 lies just below -0.5 and goes to
  // -1.
  EXPECT_EQ(RoundHigh(0x18000), 2);
  EXPECT_EQ(RoundHigh(-0x8001), -1);

  // Round changes its argument in place and takes halves upwards, so 2.5 becomes 3 but -2.5
  // becomes -2. The sum further down relies on r already being 3.
  C_ExtendedValue r(2.5);
  Round(r);
  EXPECT_EQ(r.value, 3.0);
  C_ExtendedValue m(-2.5);
  Round(m);
  EXPECT_EQ(m.value, -2.0);
  r += C_ExtendedValue(0.25);
  EXPECT_EQ(r.value, 3.25);

  // A zero denominator gives the limit with the sign of the numerator, and 0 / 0 gives 0.
  // Otherwise the quotient sits in the upper half: 16385 is the value Div16 returns for the same
  // arguments.
  EXPECT_EQ(Quotient(100, 0).value, 2147483646.0);
  EXPECT_EQ(Quotient(-100, 0).value, double(kMin32));
  EXPECT_EQ(Quotient(0, 0).value, 0.0);
  EXPECT_EQ(Quotient(1 << 29, 16384).value, 16385 * 65536.0);
}

// Shift32 reports counts of 17 and -17 and stays silent for 15 and -16. The message does not
// replace the result, since 1 is still shifted to 131072.
TEST(VocoderFixedPoint, DiagnosticsGoToStandardOutput) {
  int32_t shifted = 0;
  EXPECT_EQ(Captured([&] { shifted = Shift32(1, 17); }), "Shift Overflow 17\n");
  EXPECT_EQ(shifted, 1 << 17);  // still shifted
  EXPECT_EQ(Captured([] { Shift32(-8, -17); }), "Shift Overflow -17\n");
  EXPECT_EQ(Captured([] { Shift32(1, 15); }), "");
  EXPECT_EQ(Captured([] { Shift32(1, -16); }), "");

  int16_t q = 0;
  EXPECT_EQ(Captured([&] { q = Div16(100, 0); }), "rDiv : Zero Denominator\n");
  // The 32767 left in q here also makes the next check meaningful, because the negative argument
  // has to overwrite it with 0.
  EXPECT_EQ(q, 32767);
  EXPECT_EQ(Captured([&] { q = Div16(-1, 5); }), "rDiv : Negative Argument\n");
  EXPECT_EQ(q, 0);
  EXPECT_EQ(Captured([&] { q = Div16(5, -1); }), "rDiv : Negative Argument\n");
  EXPECT_EQ(q, 0);
}

TEST(VocoderFixedPoint, MinAndMaxIndexTakeTheFirstOfEqualValues) {
  const int16_t values[] = {5, 3, 3};
  int index = -1;
  EXPECT_EQ(MinIndex16(values, 3, 1, &index), 3);
  EXPECT_EQ(index, 1);
  const int16_t strided[] = {1, 100, 7, 100, 7, 0};
  // The count is in elements but the returned index is an array offset: the elements are 1, 7, 7
  // at offsets 0, 2, 4, and the first 7 is reported as 2.
  EXPECT_EQ(MaxIndex16(strided, 3, 2, &index), 7);  // only the even entries
  EXPECT_EQ(index, 2);
  EXPECT_EQ(MinIndex16(strided, 3, 2, &index), 1);
  EXPECT_EQ(index, 0);
}

// The flag is sticky, so in-range results leave an earlier saturation visible. Code that wants the
// flag of a single operation must clear it first.
TEST(VocoderFixedPoint, OperationsNeverClearTheFlag) {
  SetOverflow(true);
  Add16(1, 1);
  Add32(1, 1);
  Mul32(2, 3);
  EXPECT_TRUE(Overflow());
}
