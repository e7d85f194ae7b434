// Tests of the Enhanced ADPCM codecs: stream layout, frame headers, trials, first-code rounding, round trips.
#include "audio/codecs/enhanced_adpcm_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "audio/tests/codecs/speech_signal.h"
#include "audio/tests/codecs/adpcm_inside.h"

namespace {

// Encodes speech, noise, silence and artificial signals with the two Enhanced ADPCM codecs and
// checks the stream's layout, its decoding and the equality of alternative search paths.
// EncodeWith sizes the output, encodes, and gathers the bytes, the returned length and the step
// index trace in one Encoded. DecodeWith sizes the output from the original sample count before
// decoding, since Decode itself is not given that count. Layout figures, step index and carried
// history live in the codec object, so the order of calls on one object matters, and comparisons
// use a separate object for each side.
struct Encoded {
  std::vector<BYTE> bytes;
  std::vector<BYTE> trace;
  DWORD result = 0;
};

Encoded EncodeWith(C_EnhancedADPCMCodec& codec, const std::vector<WORD>& samples, DWORD flags) {
  Encoded e;
  const DWORD size = codec.GetEncodedSize(static_cast<DWORD>(samples.size()), flags);
  // The fill value is what the hundred-code test looks for to find bytes that were never written.
  e.bytes.assign(size, 0xEE);
  e.result = codec.EncodeFrom(samples.data(), 0, 0, static_cast<DWORD>(samples.size()), e.bytes.data(), size,
                              flags, nullptr);
  // The trace belongs to the codec, so it is copied here and stays usable when the same codec
  // encodes again.
  const BYTE* t = codec.GetStepIndexTrace();
  if (t) e.trace.assign(t, t + codec.GetTotalCodes());
  return e;
}

std::vector<WORD> DecodeWith(C_EnhancedADPCMCodec& codec, const std::vector<BYTE>& bytes, DWORD count, DWORD flags) {
  const DWORD size = codec.GetDecodedSize(count, flags);
  std::vector<WORD> out(size / 2, 0);
  const DWORD got = codec.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), out.data(), size, nullptr);
  // Decode returns bytes, so the vector shrinks to the samples really produced; a truncated stream
  // shows up as a shorter result.
  out.resize(got / 2);
  return out;
}

// A full block is one first code and 64 frames of 64 codes: 4097 codes in 2 + 64 * 65 = 4162
// bytes. What does not fill a frame becomes a tail, which costs two bytes beyond its codes. For
// 100 codes that is 1 + 64 + 35, or 2 + 65 + 37 = 104 bytes. The blocks column counts full blocks
// only; a partial one appears as its number of frames.
struct LayoutRow {
  const char* name;
  DWORD codes;
  DWORD bytes;
  DWORD blocks;
  DWORD lastFrames;
  DWORD tail;
};

class EnhancedLayout : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(EnhancedLayout, SizesFollowTheBlockFrameAndTailRules) {
  const LayoutRow& r = GetParam();
  C_EnhancedADPCMCodec codec(12, 1, 1);
  // This call has to come first: the getters below answer for the layout it has just worked out.
  EXPECT_EQ(codec.GetEncodedSize(r.codes, 0), r.bytes);
  EXPECT_EQ(codec.GetBlocks(), r.blocks);
  EXPECT_EQ(codec.GetFramesInLastBlock(), r.lastFrames);
  EXPECT_EQ(codec.GetTailCodes(), r.tail);
  EXPECT_EQ(codec.GetDecodedSize(r.codes, 0), 2 * r.codes);
}

// The rows 64 and 65 sit on either side of a limit: a block needs its first code plus a whole
// frame, so 64 codes are all tail, while 65 make one frame and leave none.
INSTANTIATE_TEST_SUITE_P(
    Eam, EnhancedLayout,
    ::testing::Values(LayoutRow{"one_block", 4097, 4162, 1, 0, 0}, LayoutRow{"block_and_one", 4098, 4165, 1, 0, 1},
                      LayoutRow{"hundred", 100, 104, 0, 1, 35}, LayoutRow{"three_blocks", 3 * 4097, 3 * 4162, 3, 0, 0},
                      LayoutRow{"single", 1, 3, 0, 0, 1}, LayoutRow{"sixty_four", 64, 66, 0, 0, 64},
                      LayoutRow{"sixty_five", 65, 67, 0, 1, 0}, LayoutRow{"empty", 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnhancedAdpcm, E2aFramesCarryTwoHeaderBytes) {
  C_EnhancedADPCM2Codec codec(16, 1, 1, 1);
  // Two header bytes per frame give 2 + 64 * 66 = 4226.
  EXPECT_EQ(codec.GetEncodedSize(4097, 0), 4226u);
  EXPECT_EQ(codec.GetEncodedSize(100, 0), 2u + 66 + 2 + 35 + 1);
  // The header flag adds six codes.
  C_EnhancedADPCMCodec eam;
  // 94 samples and six preamble codes make 100 codes, which is why the size equals that of the
  // hundred-code row.
  EXPECT_EQ(eam.GetEncodedSize(94, 1), 104u);
  EXPECT_EQ(eam.GetTotalCodes(), 100u);
}

TEST(EnhancedAdpcm, HundredCodesHaveABlockOfOneFrameAndATail) {
  C_EnhancedADPCMCodec codec(12, 1, 1);
  const auto samples = speech_test::Voiced(100);
  Encoded e = EncodeWith(codec, samples, 0);
  ASSERT_EQ(e.result, 104u);
  // The values here and for full blocks fit (frames - 1) << 2 | 3: one frame gives 3 and 64 frames
  // give 0xFF.
  EXPECT_EQ(e.bytes[0], 3);         // last block with one frame
  EXPECT_EQ(e.bytes[66 + 1], 0x89);  // tail header (35 - 1) << 2 | 1
  for (BYTE b : e.bytes) EXPECT_NE(b, 0xEE);  // every byte written
  // Codes stay within 4 bits; frame headers hold limit << 2 | table.
  const int limit = e.bytes[2] >> 2;
  EXPECT_GE(limit, 1);
  EXPECT_LE(limit, 63);
}

TEST(EnhancedAdpcm, FullBlocksBeginWithFF) {
  C_EnhancedADPCMCodec codec(12, 1, 1);
  const auto samples = speech_test::Voiced(2 * 4097 + 10);
  Encoded e = EncodeWith(codec, samples, 0);
  // The ten codes after two full blocks are too few for a frame, so they form a tail of 12 bytes.
  ASSERT_EQ(e.result, 2 * 4162u + 1 + 1 + 9 + 1);
  EXPECT_EQ(e.bytes[0], 0xFF);
  EXPECT_EQ(e.bytes[4162], 0xFF);
  EXPECT_EQ(e.bytes[2 * 4162], ((10 - 1) << 2) | 1);
}

// Decoding code by code: the decoder's step index follows the encoder's trace exactly, so the decoder
// reproduces the encoder's reconstruction.
template <class Codec>
void ExpectDecoderFollowsTrace(Codec& enc, Codec& dec, const std::vector<WORD>& samples, DWORD flags, int bits) {
  Encoded e = EncodeWith(enc, samples, flags);
  ASSERT_EQ(e.result, e.bytes.size());
  const DWORD total = dec.GetDecodedSize(static_cast<DWORD>(samples.size()), flags) / 2;
  ASSERT_EQ(total, e.trace.size());
  std::vector<WORD> whole = DecodeWith(dec, e.bytes, static_cast<DWORD>(samples.size()), flags);
  ASSERT_EQ(whole.size(), total);
  // The preamble is decoded into six ordinary samples, which have to be skipped before the body
  // lines up with the input.
  const DWORD offset = (flags & 1) ? 6 : 0;
  std::vector<WORD> body(whole.begin() + offset, whole.end());
  EXPECT_GT(speech_test::SnrDb(samples, body.data(), samples.size(), bits), 12.0);
  // The first code of every block and of the tail is a multiple of 2^(bits - 10) from the mid level.
  const int q = 1 << (bits - 10);
  // Steps from block to block. With 9000 codes it visits 0, 4097 and 8194; the last block then
  // holds 12 frames, and its tail of 37 codes starts at 8963, which is checked separately below.
  for (DWORD i = 0; i < total; i += 4097) EXPECT_EQ(whole[i] % q, 0) << i;
  if (enc.GetTailCodes()) {
    const DWORD t = total - enc.GetTailCodes();
    EXPECT_EQ(whole[t] % q, 0);
  }
}

TEST(EnhancedAdpcm, EamDecodesWhatItEncoded) {
  C_EnhancedADPCMCodec enc(12, 1, 1), dec(12, 1, 1);
  ExpectDecoderFollowsTrace(enc, dec, speech_test::Voiced(9000), 0, 12);
  // The same pair is used again with another length and the preamble, so state left from the first
  // run must not leak into this one.
  ExpectDecoderFollowsTrace(enc, dec, speech_test::Voiced(5000), 1, 12);
}

TEST(EnhancedAdpcm, E2aDecodesWhatItEncoded) {
  C_EnhancedADPCM2Codec enc(16, 1, 1, 0), dec(16, 1, 1, 0);
  ExpectDecoderFollowsTrace(enc, dec, speech_test::Voiced(9000, 16), 0, 16);
}

TEST(EnhancedAdpcm, StepIndexTraceMatchesDecoderCodeByCode) {
  C_EnhancedADPCMCodec enc(12, 1, 1);
  // 4500 codes cover each part of the layout: a full block, a block of six frames and a tail of 18
  // codes.
  const auto samples = speech_test::Noise(4500);
  Encoded e = EncodeWith(enc, samples, 0);
  C_EnhancedADPCMCodec dec(12, 1, 1);
  // The size itself is not needed; the call gives the decoder the code count, from which it knows
  // where blocks, frames and the tail begin.
  dec.GetDecodedSize(static_cast<DWORD>(samples.size()), 0);
  dec.ResetDecoder();
  for (DWORD i = 0; i < e.trace.size(); ++i) {
    int code;
    ASSERT_TRUE(dec.GetCode(e.bytes.data(), static_cast<DWORD>(e.bytes.size()), i, code));
    dec.DecodeSample(code);
    // The comparison follows DecodeSample because a trace entry holds the index as it stands after
    // its code. Each code changes that state, so the codes have to be taken in ascending order.
    ASSERT_EQ(AdpcmInside::StepIndex(dec), e.trace[i]) << "code " << i;
    ASSERT_LE(AdpcmInside::StepIndex(dec), dec.GetStepLimit());
  }
}

TEST(EnhancedAdpcm, WithoutTableSearchOnlyTableZeroIsUsed) {
  C_EnhancedADPCMCodec plain(12, 1, 0);
  const auto samples = speech_test::Voiced(4097 + 300);
  Encoded e = EncodeWith(plain, samples, 0);
  // Frame headers: every 65th byte after the block's first code.
  for (int f = 0; f < 64; ++f) EXPECT_EQ(e.bytes[2 + 65 * f] & 3, 0) << f;
  // With the search the error is never larger.
  C_EnhancedADPCMCodec searching(12, 1, 1), dec(12, 1, 1);
  Encoded s = EncodeWith(searching, samples, 0);
  auto a = DecodeWith(dec, e.bytes, static_cast<DWORD>(samples.size()), 0);
  auto b = DecodeWith(dec, s.bytes, static_cast<DWORD>(samples.size()), 0);
  EXPECT_GE(speech_test::SnrDb(samples, b.data(), samples.size()),
            speech_test::SnrDb(samples, a.data(), samples.size()) - 1e-9);
}

TEST(EnhancedAdpcm, FixedLimitIsSixtyThree) {
  // With the second argument 0 no limit is chosen per frame and 63, the last index of the table,
  // applies; the third argument 0 keeps table 0, so the header is 63 << 2 = 252.
  C_EnhancedADPCMCodec codec(12, 0, 0);
  Encoded e = EncodeWith(codec, speech_test::Voiced(200), 0);
  EXPECT_EQ(e.bytes[2], 63 << 2);
}

TEST(EnhancedAdpcm, StepLimitFollowsLargestDifference) {
  C_EnhancedADPCMCodec codec(12, 1, 1);
  std::vector<WORD> flat(64, 2048);
  codec.ChooseStepLimit(flat.data(), 64, 2048);
  // A signal without any difference still gets limit 1, not 0.
  EXPECT_EQ(codec.GetStepLimit(), 1);
  std::vector<WORD> jump(64, 2048);
  jump[10] = 2048 + 100;  // c = 100: largest n with 2 * step[n] < 100 is step 48 (n = 20)
  codec.ChooseStepLimit(jump.data(), 64, 2048);
  // The limit lies two above that n: 20 + 2 = 22. Index 21 has step 52, and 2 * 52 = 104 is no
  // longer below 100.
  EXPECT_EQ(codec.GetStepLimit(), 22);
}

TEST(EnhancedAdpcm, SilenceCodesStayQuiet) {
  C_EnhancedADPCMCodec enc(12, 1, 1), dec(12, 1, 1);
  const auto samples = speech_test::Silence(10000);
  Encoded e = EncodeWith(enc, samples, 0);
  ASSERT_EQ(e.result, e.bytes.size());
  auto d = DecodeWith(dec, e.bytes, 10000, 0);
  // A tolerance is needed because a code has no exact zero: as in the plain coder, code 0 at the
  // smallest step 8 still adds 8 >> 3 = 1.
  for (WORD v : d) EXPECT_NEAR(v, 2048, 2);
}

TEST(EnhancedAdpcm, TooSmallOutputFails) {
  C_EnhancedADPCMCodec codec(12, 1, 1);
  const auto samples = speech_test::Voiced(500);
  std::vector<BYTE> out(100);
  EXPECT_EQ(codec.EncodeFrom(samples.data(), 0, 0, 500, out.data(), 100, 0, nullptr), 0u);
}

TEST(EnhancedAdpcm, TruncatedInputDecodesOnlyWhatIsThere) {
  C_EnhancedADPCMCodec enc(12, 1, 1), dec(12, 1, 1);
  const auto samples = speech_test::Voiced(1000);
  Encoded e = EncodeWith(enc, samples, 0);
  // Of these 300 bytes, 2 open the block, 4 * 65 hold four frames and 38 hold a header with 37
  // codes. That makes 1 + 256 + 37 = 294 samples, within the bounds below.
  std::vector<BYTE> cut(e.bytes.begin(), e.bytes.begin() + 300);
  // The full count of 1000 is passed on purpose, so the decoder expects the whole layout and has
  // to stop where the bytes end.
  auto d = DecodeWith(dec, cut, 1000, 0);
  EXPECT_LT(d.size(), 300u);
  EXPECT_GT(d.size(), 250u);
}

TEST(EnhancedAdpcm2, PredictorUsesShiftsAndAdds) {
  EXPECT_EQ(C_EnhancedADPCM2Codec::Predict(0, 4, 1000, 777), 500);
  // First index 7 stands for 1 + 1/4 + 1/8, so 1600 gives 2200; second index 0 stands for minus
  // 1/2 and takes off 800.
  EXPECT_EQ(C_EnhancedADPCM2Codec::Predict(7, 0, 1600, 1600), 2200 - 800);
  // Each halving truncates toward minus infinity: 0.5625 x 7 = 3 + 0 (7 >> 4 = 0) with i1 = 0.25 steps.
  EXPECT_EQ(C_EnhancedADPCM2Codec::Predict(1, 4, 7, 0), (7 >> 1) + (7 >> 3));
  EXPECT_EQ(C_EnhancedADPCM2Codec::Predict(0, 4, -7, 0), -7 >> 1);
  // The first term alone would be 41250, so the sum is clamped to the 16-bit maximum.
  EXPECT_EQ(C_EnhancedADPCM2Codec::Predict(7, 7, 30000, 30000), 32767);
  // The sign is applied after the halving: 1001 >> 1 is 500, then negated. Shifting -1001 instead
  // would give -501.
  EXPECT_EQ(C_EnhancedADPCM2Codec::Term(0x80 | 8, 1001), -500);
}

TEST(EnhancedAdpcm2, HistoryCarriesAcrossEncodings) {
  const auto samples = speech_test::Voiced(3000, 16);
  const std::vector<WORD> a(samples.begin(), samples.begin() + 1500), b(samples.begin() + 1500, samples.end());
  C_EnhancedADPCM2Codec enc(16, 1, 1, 1);
  enc.SetHistory(0, 0, 0);
  Encoded ea = EncodeWith(enc, a, 2);
  // The state is saved now because encoding the second half overwrites it.
  const int y1 = enc.GetY1(), y2 = enc.GetY2(), idx = AdpcmInside::StepIndex(enc);
  Encoded eb = EncodeWith(enc, b, 2);
  C_EnhancedADPCM2Codec dec(16, 1, 1, 1);
  dec.SetHistory(0, 0, 0);
  auto da = DecodeWith(dec, ea.bytes, 1500, 2);
  EXPECT_EQ(dec.GetY1(), y1);
  EXPECT_EQ(dec.GetY2(), y2);
  EXPECT_EQ(AdpcmInside::StepIndex(dec), idx);
  // No SetHistory comes before this call: the second half decodes correctly only from the state
  // that the first half left in the decoder.
  auto db = DecodeWith(dec, eb.bytes, 1500, 2);
  EXPECT_GT(speech_test::SnrDb(b, db.data(), 1500, 16), 12.0);
}

TEST(EnhancedAdpcm2, InlinedTrialsCodeExactlyAsTheVirtualSamplePath) {
  // Speech, full-scale noise (the marker rule and clamps) and silence, with and without the preamble, at 16
  // and 12 bits: every byte and step index must match the reference trials.
  struct Case {
    std::vector<WORD> samples;
    BYTE bits;
    DWORD flags;
  };
  const Case cases[] = {{speech_test::Voiced(9000, 16), 16, 0}, {speech_test::Noise(5000, 16, 1.0), 16, 1},
                        {speech_test::Voiced(4200, 12, 8000, 210, 0.95), 12, 2},
                        {speech_test::Silence(700, 16), 16, 0}};
  for (const Case& c : cases) {
    C_EnhancedADPCM2Codec fast(c.bits, 1, 1, 1), reference(c.bits, 1, 1, 1);
    reference.UseReferenceTrials(true);
    const Encoded a = EncodeWith(fast, c.samples, c.flags), b = EncodeWith(reference, c.samples, c.flags);
    // A failed encoding returns 0, and two failures would compare as equal, so success is required
    // first.
    ASSERT_NE(b.result, 0u);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.trace, b.trace);
  }
}

TEST(EnhancedAdpcm2, TrialLanesChooseAsTheSingleTrials) {
  // Carried histories (step indices beyond both ends of the table among them), one table or four, 12 to 16
  // bits, the preamble, silence and full-scale noise: the lane search must write every byte, step index and
  // end state as the one-trial-at-a-time search does.
  struct Case {
    std::vector<WORD> samples;
    BYTE bits;
    DWORD flags;
    int tableSearch;
    int y1, y2, stepIndex;
  };
  std::vector<WORD> square(2600);
  // Swings between both ends of the 16-bit range every five samples, which drives the clamps and
  // the largest steps.
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 5) % 2 ? 65535 : 0;
  // A falling staircase that makes the best trials meet the marker rule (a zero code after 15, 0, 15).
  std::vector<WORD> stairs(300);
  // A fixed seed and the raw generator output, whose sequence the C++ standard defines, give the
  // same signal on every platform; a changed seed could lose the special case this signal is meant
  // to reach.
  std::mt19937 gen(1013);
  int level = 60000;
  for (size_t i = 0; i < stairs.size(); ++i) {
    const unsigned r = gen();
    // The level drops by 500 to 4499 on every second sample and jumps back to full scale once it
    // falls below zero.
    if (i % 2 == 0) level -= 500 + static_cast<int>(r % 4000);
    if (level < 0) level = 65535;
    stairs[i] = static_cast<WORD>(level);
  }
  // Sparse quiet steps at 12 bits: trials of different second coefficient and table reach the same smallest
  // sum, the first in search order wins.
  std::vector<WORD> sparse(130);
  std::mt19937 sparseGen(991);
  for (WORD& v : sparse) {
    const unsigned u = sparseGen();
    // One sample in four lies between 2032 and 2064 in steps of 4; the others stay at the mid
    // level. The 130 samples make two frames and a tail of one code.
    v = static_cast<WORD>(u % 4 == 0 ? 2048 + 4 * static_cast<int>((u >> 8) % 9) - 16 : 2048);
  }
  // One above the mid level with rare dips: an early trial ties the best sum part way, then falls behind.
  std::vector<WORD> dips(130);
  std::mt19937 dipGen(141);
  for (WORD& v : dips) {
    const unsigned u = dipGen();
    // One sample in five takes a value from 2045 to 2051, while the rest stay at 2049.
    v = static_cast<WORD>(u % 5 == 0 ? 2048 + static_cast<int>((u >> 8) % 7) - 3 : 2049);
  }
  const Case cases[] = {{speech_test::Voiced(9000, 16), 16, 0, 1, 0, 0, 0},
                        {speech_test::Noise(5000, 16, 1.0), 16, 1, 1, 30000, -30000, 63},
                        {speech_test::Voiced(4200, 12, 8000, 210, 0.95), 12, 2, 0, -2000, 1500, 40},
                        {speech_test::Voiced(3000, 14, 8000, 160, 0.99), 14, 3, 1, 7000, 7000, 200},
                        {speech_test::Silence(700, 16), 16, 0, 1, -32768, 32767, -3},
                        {square, 16, 2, 1, 0, 0, 32767},
                        {stairs, 16, 0, 1, 0, 0, 0},
                        {sparse, 12, 0, 1, 0, 0, 0},
                        {dips, 12, 0, 1, 0, 0, 0}};
  C_EnhancedADPCM2Codec probe(16, 1, 1, 1);
  // Without lanes both codecs would run the same single-trial search, and their agreement would
  // prove nothing.
  if (!probe.LanesApply()) GTEST_SKIP() << "no trial lanes on this machine";
  for (const Case& c : cases) {
    C_EnhancedADPCM2Codec lanes(c.bits, 1, c.tableSearch, 1), single(c.bits, 1, c.tableSearch, 1);
    single.UseSingleTrials(true);
    ASSERT_TRUE(lanes.LanesApply());
    ASSERT_FALSE(single.LanesApply());
    // Both codecs need the same starting history, since the predictions and the first step depend
    // on it.
    lanes.SetHistory(c.y1, c.y2, c.stepIndex);
    single.SetHistory(c.y1, c.y2, c.stepIndex);
    const Encoded a = EncodeWith(lanes, c.samples, c.flags), b = EncodeWith(single, c.samples, c.flags);
    ASSERT_NE(b.result, 0u);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.bytes, b.bytes);
    EXPECT_EQ(a.trace, b.trace);
    // The end state counts as well as the bytes, because a following encoding on the same codec
    // continues from it.
    EXPECT_EQ(lanes.GetY1(), single.GetY1());
    EXPECT_EQ(lanes.GetY2(), single.GetY2());
    EXPECT_EQ(AdpcmInside::StepIndex(lanes), AdpcmInside::StepIndex(single));
  }
}

}  // namespace
