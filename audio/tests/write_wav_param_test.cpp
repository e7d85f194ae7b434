// Tests of the write parameters.
#include "audio/write_wav_param.h"

#include <gtest/gtest.h>

TEST(WriteWavParam, Defaults) {
  C_WriteWavParam p;
  EXPECT_FALSE(p.HasTargetFormat());
  EXPECT_FALSE(p.HasSilenceSetting());
  EXPECT_EQ(100, p.GetNveResult1());
  EXPECT_EQ(100, p.GetNveResult2());
  EXPECT_EQ(100, p.GetNveResult3());
  // The event method starts at 1 rather than 0, which is why the reset test expects 1 again.
  EXPECT_EQ(1u, p.GetEventMethod());
  EXPECT_EQ(0u, p.GetAdpcmFlags());
}

TEST(WriteWavParam, SilenceSettingAndReset) {
  C_WriteWavParam p;
  p.SetSilenceSetting(64, 1);
  DWORD len = 0, thr = 0;
  p.GetSilenceSetting(&len, &thr);
  EXPECT_EQ(64u, len);
  EXPECT_EQ(1u, thr);
  EXPECT_TRUE(p.HasSilenceSetting());
  // Format and event method are changed too, so the checks after Reset cannot pass on values that
  // were never set.
  p.SetTargetFormat(12, 16, 0);
  p.SetEventMethod(2);
  p.Reset();
  EXPECT_FALSE(p.HasSilenceSetting());
  EXPECT_FALSE(p.HasTargetFormat());
  EXPECT_EQ(1u, p.GetEventMethod());
}

TEST(WriteWavParam, NarrowFieldsKeepTheirLowBits) {
  C_WriteWavParam p;
  // 0x101 is 257; only the low byte, 1, survives.
  p.SetNveMode(0x101);
  EXPECT_EQ(1, p.GetNveMode());
  // The bits above the lower 16 are dropped, which leaves 0x2345.
  p.SetNveResult2(0x12345);
  EXPECT_EQ(0x2345, p.GetNveResult2());
}

TEST(WriteWavParam, CopyTakesEveryFieldWithTheFlags) {
  C_WriteWavParam a;
  a.SetTargetFormat(12, 16, 0);
  a.SetSilenceSetting(10, 20);
  a.SetCodecMode(1);
  a.SetNscSettingB(7);
  a.SetReservedValue(9);
  C_WriteWavParam b(a);
  WORD bits = 0, cont = 0;
  // Starts nonzero, so the check for false proves that GetTargetFormat wrote the 0 set above.
  BOOL sgn = 1;
  b.GetTargetFormat(&bits, &cont, &sgn);
  EXPECT_TRUE(b.HasTargetFormat());
  EXPECT_TRUE(b.HasSilenceSetting());
  EXPECT_EQ(12, bits);
  EXPECT_EQ(16, cont);
  EXPECT_FALSE(sgn);
  EXPECT_EQ(1u, b.GetCodecMode());
  EXPECT_EQ(7u, b.GetNscSettingB());
  EXPECT_EQ(9u, b.GetReservedValue());
}
