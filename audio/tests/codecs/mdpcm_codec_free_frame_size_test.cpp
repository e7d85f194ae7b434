// Tests of the free-frame MDPCM coder: frame sizes, rounding, the fade-out and closing sequence, sizes,
// bounded output and round trips.
#include "audio/codecs/mdpcm_codec_free_frame_size.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio/tests/codecs/speech_sample.h"

namespace {

// Encodes from a start value of 2048, which DecodeAll has to repeat because the stream does not
// carry it. If the output does not fit, Encode returns 0 and the vector comes back empty.
std::vector<BYTE> EncodeAll(C_MdpcmCodecFreeFrameSize& codec, const std::vector<WORD>& samples, int fade) {
  const DWORD size = C_MdpcmCodecFreeFrameSize::GetEncodedSize(static_cast<DWORD>(samples.size()));
  std::vector<BYTE> out(size);
  const DWORD n = codec.Encode(static_cast<DWORD>(samples.size()), samples.data(), out.data(), size, 2048, fade, nullptr);
  out.resize(n);
  return out;
}

std::vector<WORD> DecodeAll(C_MdpcmCodecFreeFrameSize& codec, const std::vector<BYTE>& pairs) {
  // Each sample takes two bytes, a step table index and a signed code, hence half as many samples
  // as bytes.
  std::vector<WORD> out(pairs.size() / 2);
  out.resize(codec.Decode(pairs.data(), static_cast<DWORD>(pairs.size()), out.data(),
                          static_cast<DWORD>(out.size()), 2048, nullptr));
  return out;
}

// A threshold is 15.5 steps less one, the largest difference that still rounds to code 15: 16 *
// 15.5 - 1 = 247, and 248 would round to 16. The sizes round the count up to even and add room for
// 32 more pairs: 101 gives 2 * (102 + 32) = 268 bytes and 134 samples.
TEST(FreeFrameMdpcm, TableAndSizes) {
  C_MdpcmCodecFreeFrameSize codec;
  const S_MdpcmStep* t = codec.GetStepTable();
  EXPECT_EQ(t[0].threshold, 247);
  EXPECT_EQ(t[0].step, 16);
  EXPECT_EQ(t[2].threshold, 495);
  EXPECT_EQ(t[14].step, 128);
  EXPECT_EQ(t[14].threshold, 1983);
  EXPECT_EQ(t[15].threshold, 3967);
  EXPECT_EQ(t[15].step, 256);
  EXPECT_EQ(C_MdpcmCodecFreeFrameSize::GetEncodedSize(100), 264u);
  EXPECT_EQ(C_MdpcmCodecFreeFrameSize::GetEncodedSize(101), 268u);
  EXPECT_EQ(C_MdpcmCodecFreeFrameSize::GetDecodedSize(100), 132u);
  EXPECT_EQ(C_MdpcmCodecFreeFrameSize::GetDecodedSize(101), 134u);
}

// A frame takes up to 64 samples, and an odd remainder grows by one padded position: 33 becomes
// 34.
TEST(FreeFrameMdpcm, FrameSizesAndRounding) {
  struct Row {
    DWORD remaining;
    int size;
    bool pad;
  };
  for (const Row& r : {Row{200, 64, false}, Row{64, 64, false}, Row{2, 2, false}, Row{1, 2, true}, Row{33, 34, true}}) {
    // Starts at the opposite of the expected value, so FrameSize has to write the flag in both
    // cases.
    bool pad = !r.pad;
    EXPECT_EQ(C_MdpcmCodecFreeFrameSize::FrameSize(r.remaining, pad), r.size) << r.remaining;
    EXPECT_EQ(pad, r.pad) << r.remaining;
  }
  C_MdpcmCodecFreeFrameSize codec;
  EXPECT_EQ(codec.ComputeCode(2056, 2048, 16), 1);   // half a step rounds away from zero
  EXPECT_EQ(codec.ComputeCode(2040, 2048, 16), -1);
  EXPECT_EQ(codec.ComputeCode(2055, 2048, 16), 0);
  EXPECT_EQ(codec.ComputeCode(4095, 0, 16), 15);     // clamped
  EXPECT_EQ(codec.ComputeCode(0, 4095, 16), -15);
}

// The one sample left after the first 64 is padded to a frame of 2, which makes 66 pairs.
TEST(FreeFrameMdpcm, SixtyFiveSamplesGiveFramesOf64And2) {
  C_MdpcmCodecFreeFrameSize codec;
  std::vector<WORD> samples(65, 2300);
  const std::vector<BYTE> pairs = EncodeAll(codec, samples, 0);
  ASSERT_EQ(pairs.size(), 2u * 66);
  // The padded position aims at 2048.
  const std::vector<WORD> decoded = DecodeAll(codec, pairs);
  ASSERT_EQ(decoded.size(), 66u);
  EXPECT_LT(std::abs(decoded[65] - 2048), std::abs(decoded[64] - 2048));
}

// Terminate leads the value back to 2048 by pairs and finishes with four zero pairs; it updates
// the value through the reference and returns the number of pairs, a multiple of four.
TEST(FreeFrameMdpcm, TerminateEndsAtSilenceOnFourPairBoundaries) {
  C_MdpcmCodecFreeFrameSize codec;
  for (int start : {2048, 2056, 2040, 2072, 2200, 1000, 3960, 8, 4088}) {
    std::vector<BYTE> out(400);
    // Terminate takes no buffer size, so the limit has to be set before the call.
    codec.SetOutputLimit(static_cast<DWORD>(out.size()));
    int value = start;
    const int pairs = codec.Terminate(out.data(), value);
    EXPECT_EQ(value, 2048) << start;
    EXPECT_EQ(pairs % 4, 0) << start;
    EXPECT_GE(pairs, 4) << start;
    // The last four pairs are the eight zero bytes; replaying the pairs reaches 2048.
    for (int i = 2 * pairs - 8; i < 2 * pairs; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], 0) << start;
    // Repeats what a decoder does, adding step times signed code for each pair, to show that the
    // bytes written agree with the value Terminate reports.
    int replay = start;
    for (int i = 0; i < pairs; ++i)
      replay += codec.GetStepTable()[out[2 * i]].step * static_cast<int8_t>(out[2 * i + 1]);
    EXPECT_EQ(replay, 2048) << start;
  }
  // A value off the 8-grid cannot reach the 16-grid with steps of 24: the sequence still ends.
  std::vector<BYTE> out(2000);
  codec.SetOutputLimit(static_cast<DWORD>(out.size()));
  int odd = 2049;
  const int pairs = codec.Terminate(out.data(), odd);
  EXPECT_GT(pairs, 0);
  // The buffer holds 1000 pairs, so a lower count means the sequence ended by itself and not at
  // the output limit.
  EXPECT_LT(pairs, 1000);
}

// The 100 samples make frames of 64 and 36, and the fade acts on the second. The closing pairs
// come after sample 99, so the last decoded value is the end of the closing sequence and not a
// sample of the input.
TEST(FreeFrameMdpcm, FadeOutClosesTheStreamAtSilence) {
  C_MdpcmCodecFreeFrameSize codec;
  std::vector<WORD> samples(100);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<WORD>(2048 + ((i % 10) < 5 ? 900 : -900));
  const std::vector<BYTE> pairs = EncodeAll(codec, samples, 1);
  ASSERT_FALSE(pairs.empty());
  // The closing pairs must fit in the room that GetEncodedSize adds.
  EXPECT_LE(pairs.size(), C_MdpcmCodecFreeFrameSize::GetEncodedSize(100));
  const std::vector<WORD> decoded = DecodeAll(codec, pairs);
  ASSERT_GE(decoded.size(), 100u);
  EXPECT_EQ(decoded.back(), 2048);
  // The first frame is untouched by the fade; the last one dies away.
  EXPECT_GT(std::abs(decoded[2] - 2048), 600);
  EXPECT_LT(std::abs(decoded[99] - 2048), 100);
}

TEST(FreeFrameMdpcm, FullOutputAndDamagedPairsAreReported) {
  C_MdpcmCodecFreeFrameSize codec;
  std::vector<WORD> samples(100, 3000);
  std::vector<BYTE> out(50);
  // 50 bytes hold 25 of the 100 pairs; Encode must report failure and not a partial stream.
  EXPECT_EQ(codec.Encode(100, samples.data(), out.data(), 50, 2048, 0, nullptr), 0u);
  std::vector<BYTE> pairs = EncodeAll(codec, samples, 0);
  // Byte 20 is the index of the pair numbered 10 from zero, so ten samples decode before it.
  pairs[20] = 16;  // an index past the 16-entry table
  std::vector<WORD> decoded(pairs.size() / 2);
  EXPECT_EQ(codec.Decode(pairs.data(), static_cast<DWORD>(pairs.size()), decoded.data(),
                         static_cast<DWORD>(decoded.size()), 2048, nullptr),
            10u);
  EXPECT_FALSE(codec.DecodedToEnd());
  // The output of 5 fills before the damaged pair is reached.
  EXPECT_EQ(codec.Decode(pairs.data(), static_cast<DWORD>(pairs.size()), decoded.data(), 5, 2048, nullptr), 5u);
}

TEST(FreeFrameMdpcm, SpeechRoundTrip) {
  const std::vector<WORD>& speech = speech_sample::Speech8k();
  if (speech.empty()) GTEST_SKIP() << "espeak-ng or sox not available";
  C_MdpcmCodecFreeFrameSize codec;
  const std::vector<BYTE> pairs = EncodeAll(codec, speech, 0);
  const std::vector<WORD> decoded = DecodeAll(codec, pairs);
  // Without a fade there is no closing sequence, but an odd count still gains one padded sample.
  ASSERT_GE(decoded.size(), speech.size());
  // Bound for this coder: 20 dB (steps of 16 and more cost the quiet passages).
  EXPECT_GE(speech_sample::SnrDb(speech, decoded.data(), decoded.size()), 20.0);
}

}  // namespace
