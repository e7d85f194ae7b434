// Tests of the MDPCM block coders: planning, known-answer streams, guard and padding rules, the 6-bit and
// enhanced tables, bounded decoding of damaged streams, and round trips on speech.
#include "audio/codecs/mdpcm_enc_dec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/tests/codecs/speech_sample.h"

namespace {

// GetEncodedSize plans the blocks and gives the size that Encode insists on, so both calls get the
// same lengths, count and mode. The default start value 2047 matches that of DecodeAll; the stream
// does not carry it, so a test that changes one must change the other.
std::vector<BYTE> EncodeAll(C_MDPCMEncDec& codec, int L, int S, const std::vector<WORD>& samples, int mode = 0,
                            int initial = 2047) {
  // Stands in for the last sample of an empty sound, which has none.
  const WORD last = samples.empty() ? 2048 : samples.back();
  const DWORD size = codec.GetEncodedSize(L, S, static_cast<DWORD>(samples.size()), last, mode);
  std::vector<BYTE> out(size);
  const DWORD n = codec.Encode(L, S, static_cast<DWORD>(samples.size()), samples.data(), out.data(), size, mode,
                               initial, nullptr);
  out.resize(n);
  return out;
}

// CountSamples walks the blocks first, so the output has exactly the room that Decode needs. For a
// damaged stream both stop after the last whole block.
std::vector<WORD> DecodeAll(C_MDPCMEncDec& codec, int L, int S, const std::vector<BYTE>& stream, int initial = 2047) {
  const DWORD count = codec.CountSamples(L, S, stream.data(), static_cast<DWORD>(stream.size()));
  std::vector<WORD> out(count);
  const DWORD n = codec.Decode(L, S, stream.data(), static_cast<DWORD>(stream.size()), out.data(), count, initial,
                               nullptr);
  out.resize(n);
  return out;
}

// The plain thresholds are 15.5 steps less one: 8 gives 123 and 128 gives 1983. The enhanced steps
// checked here fit four times the index, 2 giving 8 and 31 giving 124; by that rule index 3 has
// step 12 and the threshold 15.5 * 12 = 186, with nothing taken off.
TEST(MdpcmTables, FollowTheirRules) {
  C_MDPCMEncDec plain;
  ASSERT_EQ(plain.GetTableEntries(), 16);
  EXPECT_EQ(plain.GetStepTable()[0].step, 8);
  EXPECT_EQ(plain.GetStepTable()[0].threshold, 123);
  EXPECT_EQ(plain.GetStepTable()[15].step, 128);
  EXPECT_EQ(plain.GetStepTable()[15].threshold, 1983);
  C_MDPCMEncDec6Bit six;
  ASSERT_EQ(six.GetTableEntries(), 32);
  EXPECT_EQ(six.GetStepTable()[0].step, 2);
  EXPECT_EQ(six.GetStepTable()[0].threshold, 61);
  EXPECT_EQ(six.GetStepTable()[31].step, 64);
  C_EnhancedMDPCMCodec enhanced(1, 8);
  ASSERT_EQ(enhanced.GetTableEntries(), 32);
  EXPECT_EQ(enhanced.GetStepTable()[2].step, 8);
  EXPECT_EQ(enhanced.GetStepTable()[3].threshold, 186);
  EXPECT_EQ(enhanced.GetStepTable()[31].step, 124);
}

struct PlanRow {
  const char* name;
  DWORD count;
  DWORD longBlocks, shortBlocks;
  // Positions added to fill the last short block.
  WORD pad;
};

class MdpcmPlan : public ::testing::TestWithParam<PlanRow> {};

// Long blocks are cut first and the rest goes into short ones, the last of them padded. 100
// samples give one block of 63, leaving 37, which need three blocks of 15 and 8 padded positions.
// An empty sound still gets one short block made wholly of padding.
TEST_P(MdpcmPlan, CutsTheSoundIntoLongThenShortBlocks) {
  const PlanRow& row = GetParam();
  C_MDPCMEncDec codec;
  const DWORD size = codec.GetEncodedSize(63, 15, row.count, 2048, 0);
  // These getters report the plan left by the GetEncodedSize call above.
  EXPECT_EQ(codec.GetLongBlocks(), row.longBlocks);
  EXPECT_EQ(codec.GetShortBlocks(), row.shortBlocks);
  EXPECT_EQ(codec.GetPadSamples(), row.pad);
  // The size is an upper bound, not the stream length: for 100 samples it is 100 + 2 * 12 + 102 =
  // 226, while the stream takes 113 bytes.
  EXPECT_EQ(size, row.count + 2 * (row.pad + row.shortBlocks + row.longBlocks) + 102);
  // The stream itself: a header per block, a code per position and the end byte.
  std::vector<WORD> samples(row.count, 2048);
  const std::vector<BYTE> stream = EncodeAll(codec, 63, 15, samples);
  EXPECT_EQ(stream.size(), row.longBlocks + row.shortBlocks + row.count + row.pad + 1);
  ASSERT_FALSE(stream.empty());
  EXPECT_EQ(stream.back(), 0);
}

// The row names become part of the test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Counts, MdpcmPlan,
                         ::testing::Values(PlanRow{"empty", 0, 0, 1, 15}, PlanRow{"short", 10, 0, 1, 5},
                                           PlanRow{"one_short", 15, 0, 1, 0}, PlanRow{"just_over", 16, 0, 2, 14},
                                           PlanRow{"one_long", 63, 1, 0, 0}, PlanRow{"hundred", 100, 1, 3, 8},
                                           PlanRow{"two_long", 126, 2, 0, 0}, PlanRow{"many", 1000, 15, 4, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The long block takes 1 + 63 bytes and each short one 1 + 15, which puts the headers at 0, 64, 80
// and 96 and the end byte at 112. Bit 0 of a header tells long from short.
TEST(Mdpcm, HundredSamplesGiveTheDocumented113ByteStream) {
  C_MDPCMEncDec codec(1, 16);
  std::vector<WORD> samples(100);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<WORD>(2048 + 300 * ((i / 7) % 2));
  const std::vector<BYTE> stream = EncodeAll(codec, 63, 15, samples);
  ASSERT_EQ(stream.size(), 113u);
  EXPECT_EQ(stream[0] & 1, 1);           // the long block first
  EXPECT_EQ(stream[64] & 1, 0);          // then three short blocks
  EXPECT_EQ(stream[80] & 1, 0);
  EXPECT_EQ(stream[96] & 1, 0);
  EXPECT_EQ(stream[112], 0);
}

// Each code is taken against the value decoded so far, not the previous input, so rounding errors
// do not add up. From 2047 with step 8: 13 rounds to 2 and gives 2063, 37 rounds to 5 and gives
// 2103, -103 rounds to -13 and gives 1999. The header 28 is 14 shifted left by one, with bit 0
// clear for a short block.
TEST(Mdpcm, KnownAnswerForOneShortBlock) {
  C_MDPCMEncDec codec(1, 16);
  const std::vector<WORD> samples = {2047, 2060, 2100, 2000};
  const std::vector<BYTE> stream = EncodeAll(codec, 8, 4, samples);
  // Largest difference 100 -> index 0 (step 8), sent as header index 14 with the guard.
  const std::vector<BYTE> expected = {28, 0, 2, 5, static_cast<BYTE>(-13), 0};
  EXPECT_EQ(stream, expected);
  EXPECT_EQ(DecodeAll(codec, 8, 4, stream), (std::vector<WORD>{2047, 2063, 2103, 1999}));
}

// A short block with index 0 would have the header 0, which is the end byte. The guard sends index
// 14 in its place, 14 * 2 = 0x1C, and the decoder reads 14 as 0. Index 14 is then no longer free
// for its own step, so it moves up to 15.
TEST(Mdpcm, GuardKeepsEveryHeaderAwayFromTheEndByte) {
  C_MDPCMEncDec guarded(1, 16), open(0, 16);
  const std::vector<WORD> quiet(15, 2047);
  EXPECT_EQ(EncodeAll(guarded, 63, 15, quiet)[0], 0x1C);
  EXPECT_EQ(EncodeAll(open, 63, 15, quiet)[0], 0x00);
  // A difference that picks index 14 (threshold 1859) is sent with index 15.
  const std::vector<WORD> jump = {2047, 2047, 247};
  const std::vector<BYTE> s = EncodeAll(guarded, 63, 15, jump);
  EXPECT_EQ(s[0] >> 1, 15);
  EXPECT_EQ(DecodeAll(guarded, 63, 15, s).size(), 15u);
}

// Mode 0 moves by 16 when far from the middle and by 8 when near, and rests between 2040 and 2047.
// Mode 1 goes down toward 0 in the same strides and rests below 8; mode 2 stays where it is.
TEST(Mdpcm, PaddingMovesTowardTheChosenLevel) {
  struct Row {
    int from, mode, to;
  };
  const Row rows[] = {{3000, 0, 2984}, {2056, 0, 2040}, {2055, 0, 2047}, {2048, 0, 2040}, {2047, 0, 2047},
                      {2040, 0, 2040}, {2039, 0, 2047}, {2032, 0, 2040}, {2031, 0, 2047}, {100, 1, 84},
                      {16, 1, 8},      {8, 1, 0},       {7, 1, 7},       {500, 2, 500}};
  for (const Row& r : rows) EXPECT_EQ(C_MDPCMEncDec::PadMove(r.from, r.mode), r.to) << r.from << " mode " << r.mode;
  // The padded tail of a block drifts to the mid level in the decoded stream.
  C_MDPCMEncDec codec;
  // Three samples leave twelve padded positions for the drift.
  std::vector<WORD> samples(3, 2200);
  const std::vector<WORD> decoded = DecodeAll(codec, 63, 15, EncodeAll(codec, 63, 15, samples));
  ASSERT_EQ(decoded.size(), 15u);
  EXPECT_LT(std::abs(decoded.back() - 2048), std::abs(decoded[2] - 2048));
}

// A full-scale square wave pushes the decoded value against both limits, where rounding to a
// coarse step could carry it past 0 or 4095. The encoder has to choose codes that stay inside, so
// the replay adds them up without clamping.
TEST(Mdpcm, CodesNeverLeaveTheSampleRange) {
  std::vector<WORD> square(2000);
  for (size_t i = 0; i < square.size(); ++i) square[i] = ((i / 5) % 2) ? 4095 : 0;
  for (int bits : {16, 9, 8}) {
    C_MDPCMEncDec codec(1, bits);
    const std::vector<BYTE> stream = EncodeAll(codec, 63, 15, square);
    // Decode without clamping help: replay the codes by hand.
    int value = 2047;
    DWORD pos = 0;
    // The loop may stop at the first zero header because the guard is on, so no block has one.
    while (stream[pos] != 0) {
      const int n = (stream[pos] & 1) ? 63 : 15;
      int index = stream[pos] >> 1;
      // Undoes the guard's substitution: 14 stands for index 0.
      if (index == 14) index = 0;
      const int step = codec.GetStepTable()[index].step;
      for (int k = 1; k <= n; ++k) {
        value += static_cast<int8_t>(stream[pos + k]) * step;
        ASSERT_GE(value, 0) << "bits " << bits;
        ASSERT_LE(value, 4095) << "bits " << bits;
        // With fewer than 12 sample bits, the first value of a block is rounded down to a multiple
        // of 8 (9 bits) or 16 (8 bits) counted from 2048; with 9 bits 2047 becomes 2040. The later
        // codes build on the rounded value, so leaving this out would make the replay drift from
        // the encoder.
        if (k == 1 && bits < 12) value = ((static_cast<int16_t>(value - 2048) >> (12 - bits)) << (12 - bits)) + 2048;
      }
      pos += 1 + n;
    }
  }
}

// 189 samples make three long blocks without padding, so the blocks start at 0, 63 and 126. Nine
// bits out of twelve leave multiples of 2 * 2 * 2 = 8 from 2048.
TEST(Mdpcm, CoarseSampleBitsRoundTheFirstValueOfEachBlock) {
  C_MDPCMEncDec codec(1, 9);
  std::vector<WORD> samples(63 * 3);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<WORD>(2048 + (i * 13) % 700);
  const std::vector<WORD> decoded = DecodeAll(codec, 63, 15, EncodeAll(codec, 63, 15, samples));
  ASSERT_EQ(decoded.size(), samples.size());
  for (size_t b = 0; b < 3; ++b) EXPECT_EQ((decoded[b * 63] - 2048) % 8, 0) << "block " << b;
}

TEST(Mdpcm, EncodeRefusesAnOutputBelowTheEncodedSize) {
  C_MDPCMEncDec codec;
  std::vector<WORD> samples(100, 2048);
  const DWORD size = codec.GetEncodedSize(63, 15, 100, 2048, 0);
  std::vector<BYTE> out(size);
  // One byte below the planned 226 is refused although the stream itself would take 113: Encode
  // checks the bound from GetEncodedSize, not the bytes it would use.
  EXPECT_EQ(codec.Encode(63, 15, 100, samples.data(), out.data(), size - 1, 0, 2047, nullptr), 0u);
  EXPECT_EQ(codec.Encode(0, 15, 100, samples.data(), out.data(), size, 0, 2047, nullptr), 0u);
  EXPECT_GT(codec.Encode(63, 15, 100, samples.data(), out.data(), size, 0, 2047, nullptr), 0u);
}

// The 100 samples fill 108 positions. Without the end byte the blocks still decode in full and
// only the completeness flag drops. The cut at 70 bytes leaves 6 bytes of the second block, and
// the bad index sits in that block's header at 64, so both give the 63 samples of the first.
TEST(Mdpcm, DamagedStreamsDecodeOnlyTheirWholeBlocks) {
  C_MDPCMEncDec codec;
  std::vector<WORD> samples(100);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<WORD>(1500 + 10 * i);
  const std::vector<BYTE> stream = EncodeAll(codec, 63, 15, samples);
  // 0xEEEE lies outside the 12-bit range, so a position that still holds it was not written.
  std::vector<WORD> out(200, 0xEEEE);
  struct Row {
    const char* name;
    std::vector<BYTE> bytes;
    DWORD samples;
  };
  std::vector<BYTE> noEnd(stream.begin(), stream.end() - 1);
  std::vector<BYTE> cut(stream.begin(), stream.begin() + 70);
  std::vector<BYTE> badIndex = stream;
  badIndex[64] = static_cast<BYTE>(40 << 1);  // index 40 of a 16-entry table
  const Row rows[] = {{"whole", stream, 108}, {"no_end_byte", noEnd, 108}, {"cut_in_block", cut, 63},
                      {"index_past_table", badIndex, 63}};
  for (const Row& r : rows) {
    // Starts true, so CountSamples has to clear it for the damaged rows.
    bool complete = true;
    EXPECT_EQ(codec.CountSamples(63, 15, r.bytes.data(), static_cast<DWORD>(r.bytes.size()), &complete), r.samples)
        << r.name;
    EXPECT_EQ(complete, std::string(r.name) == "whole") << r.name;
    EXPECT_EQ(codec.Decode(63, 15, r.bytes.data(), static_cast<DWORD>(r.bytes.size()), out.data(), 200, 2047, nullptr),
              r.samples)
        << r.name;
    EXPECT_EQ(codec.DecodedToEnd(), std::string(r.name) == "whole") << r.name;
  }
  // The output bound holds too: a block that does not fit is not written.
  std::fill(out.begin(), out.end(), 0xEEEE);
  // After 63 samples 7 places are left, too few for a short block of 15.
  EXPECT_EQ(codec.Decode(63, 15, stream.data(), static_cast<DWORD>(stream.size()), out.data(), 70, 2047, nullptr), 63u);
  EXPECT_EQ(out[63], 0xEEEE);
}

TEST(Mdpcm6Bit, SnapsTheNearSilentBandAndKeepsMultiplesOfFour) {
  C_MDPCMEncDec6Bit codec;
  // One long block (a quiet short block of this unguarded coder would be the end byte itself).
  std::vector<WORD> samples(63);
  // The inputs are 2041, 2046 and 2051, close to the middle on both sides; they must come back as
  // exactly 2048.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<WORD>(2041 + (i * 5) % 15);
  const std::vector<WORD> decoded = DecodeAll(codec, 63, 15, EncodeAll(codec, 63, 15, samples, 0, 2048), 2048);
  ASSERT_EQ(decoded.size(), 63u);
  for (WORD v : decoded) EXPECT_EQ(v, 2048);

  std::vector<WORD> ramp(63 * 4);
  // A steady climb across four long blocks, away from the snapped band, so the rounding of each
  // block's first value shows by itself.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<WORD>(1000 + 9 * i);
  const std::vector<WORD> r = DecodeAll(codec, 63, 15, EncodeAll(codec, 63, 15, ramp, 0, 2048), 2048);
  ASSERT_EQ(r.size(), ramp.size());
  for (size_t b = 0; b < 4; ++b) EXPECT_EQ((r[b * 63] - 2048) % 4, 0) << "block " << b;
}

struct SpeechRow {
  const char* name;
  int kind;  // 0 plain (KMD settings), 1 six-bit, 2 enhanced
  // Lowest accepted signal-to-noise ratio for this coder.
  double minSnrDb;
};

class MdpcmSpeech : public ::testing::TestWithParam<SpeechRow> {};

TEST_P(MdpcmSpeech, RoundTripKeepsTheSpeech) {
  const std::vector<WORD>& speech = speech_sample::Speech8k();
  if (speech.empty()) GTEST_SKIP() << "espeak-ng or sox not available";
  const SpeechRow& row = GetParam();
  std::vector<WORD> input = speech;
  // The 6-bit coder has no zero-header guard: a quiet short block's header would be the end byte, so its
  // containers frame the blocks themselves. A small alternating offset keeps every header non-zero here.
  if (row.kind == 1)
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<WORD>(input[i] + ((i & 1) ? 48 : -48));
  C_MDPCMEncDec plain(1, 16);
  C_MDPCMEncDec6Bit six;
  C_EnhancedMDPCMCodec enhanced(1, 16);
  // The cast gives the inner choice the base type, so the whole expression refers to one of the
  // three objects and codec binds to it without a copy.
  C_MDPCMEncDec& codec = row.kind == 0 ? plain : (row.kind == 1 ? static_cast<C_MDPCMEncDec&>(six) : enhanced);
  const std::vector<BYTE> stream = EncodeAll(codec, 63, 15, input);
  ASSERT_FALSE(stream.empty());
  const std::vector<WORD> decoded = DecodeAll(codec, 63, 15, stream);
  // Padding of the last short block can make the output longer than the input.
  ASSERT_GE(decoded.size(), input.size());
  EXPECT_TRUE(codec.DecodedToEnd());
  const double snr = speech_sample::SnrDb(input, decoded.data(), decoded.size());
  std::printf("%s: %.1f dB over %zu samples\n", row.name, snr, input.size());
  EXPECT_GE(snr, row.minSnrDb) << row.name;
  // The samples are unsigned, so a value that fell below 0 would show up as a large one and fail
  // here too.
  for (WORD v : decoded) ASSERT_LE(v, 4095);
}

INSTANTIATE_TEST_SUITE_P(Codecs, MdpcmSpeech,
                         ::testing::Values(SpeechRow{"plain", 0, 24.0}, SpeechRow{"six_bit", 1, 30.0},
                                           SpeechRow{"enhanced", 2, 24.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
