// Tests of the sample format object.
#include "audio/wav_info.h"

#include <gtest/gtest.h>

// Duration and sample count must come out as 0 although the rate and the channel count are still
// unset.
TEST(WavInfo, FreshFormatIsSignedAndEmpty) {
  C_WavInfo info;
  EXPECT_TRUE(info.IsSigned());
  EXPECT_EQ(0u, info.GetSampleRate());
  EXPECT_EQ(0u, info.GetDataSize());
  EXPECT_EQ(0u, info.GetSampleCount());
  EXPECT_EQ(0u, info.GetDurationMs());
}

TEST(WavInfo, DerivedValuesOfStereo16Bit) {
  C_WavInfo info;
  // 176400 bytes at 4 bytes per frame are 44100 frames, exactly one second.
  info.Set(44100, 44100 * 4, 2, 16, 16, 1);
  EXPECT_EQ(44100u, info.GetSampleCount());
  EXPECT_EQ(1000u, info.GetDurationMs());
  EXPECT_EQ(2, info.GetBytesPerSample());
  EXPECT_EQ(4, info.GetBlockAlign());
  EXPECT_EQ(176400u, info.GetBytesPerSecond());
}

TEST(WavInfo, TwelveBitsInSixteenBitContainers) {
  C_WavInfo info;
  info.Set(8000, 1000, 1, 12, 16, 0);
  // Frames are counted by the 16-bit container: 1000 / 2 is 500. At 8000 Hz that lasts 62.5 ms.
  EXPECT_EQ(500u, info.GetSampleCount());
  EXPECT_EQ(62u, info.GetDurationMs());  // 62.5 truncated
  S_PcmFormatRecord rec{};
  info.GetPcmRecord(&rec);
  EXPECT_EQ(1, rec.formatTag);
  EXPECT_EQ(1, rec.channels);
  EXPECT_EQ(8000u, rec.samplesPerSec);
  EXPECT_EQ(16000u, rec.avgBytesPerSec);
  EXPECT_EQ(2, rec.blockAlign);
  EXPECT_EQ(12, rec.bitsPerSample);  // significant bits, not the container
}

// Each format has data but sets one divisor to 0: the channels, the bits or the rate. The value
// derived from it must be 0.
TEST(WavInfo, ZeroChannelsOrBitsNeverDivideByZero) {
  C_WavInfo noChannels;
  noChannels.Set(8000, 100, 0, 16, 16, 1);
  EXPECT_EQ(0u, noChannels.GetSampleCount());
  C_WavInfo noBits;
  noBits.Set(8000, 100, 1, 0, 0, 1);
  EXPECT_EQ(0u, noBits.GetSampleCount());
  C_WavInfo noRate;
  noRate.Set(0, 100, 1, 16, 16, 1);
  EXPECT_EQ(0u, noRate.GetDurationMs());
}

TEST(WavInfo, CopyFromTakesAllSixValues) {
  C_WavInfo a, b;
  // Signed is 0 because a fresh format is signed; a copy that missed the flag would otherwise
  // pass.
  a.Set(22050, 10, 2, 8, 8, 0);
  b.CopyFrom(a);
  EXPECT_EQ(22050u, b.GetSampleRate());
  EXPECT_EQ(10u, b.GetDataSize());
  EXPECT_EQ(2, b.GetChannels());
  EXPECT_EQ(8, b.GetBits());
  EXPECT_EQ(8, b.GetContainerBits());
  EXPECT_FALSE(b.IsSigned());
}
