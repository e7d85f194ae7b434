// Tests of the 4-bit ADPCM codec: tables, quantizer, marker rule, preamble, closing codes and round trips.
#include "audio/codecs/adpcm_enc_dec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "audio/progress_callback_agent.h"
#include "audio/tests/test_helpers.h"
#include "tests/support/sound_fixture.h"
#include "audio/tests/codecs/adpcm_inside.h"

namespace {

// Exercises the 4-bit ADPCM coder on 12-bit samples stored as offsets from the mid level 2048,
// from single quantizer decisions up to whole encoded streams. Sine and the speech fixture supply
// input, Encode packs two codes into each byte, and a second codec object decodes the bytes for
// comparison by signal-to-noise ratio. Prediction and step index change with each coded sample, so
// tests that look at them reset the coder first or read them straight after a call. The flags
// choose the stream's shape: bit 0 puts a preamble in front, bit 1 leaves out the closing codes
// that lead back to silence.
std::vector<WORD> Sine(size_t n, double freq, double rate, double amplitude) {
  std::vector<WORD> s(n);
  // An amplitude of at most 2047 keeps the result within 0 to 4095; 1500, for example, gives 548
  // to 3548.
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<WORD>(std::lround(2048 + amplitude * std::sin(2 * M_PI * freq * i / rate)));
  return s;
}

// Unpacks the high nibble first, the order in which codes are stored: byte 0x12 gives 1, then 2.
// The stream must hold at least the given number of bytes.
std::vector<int> CodesOf(const std::vector<BYTE>& stream, DWORD bytes) {
  std::vector<int> codes;
  for (DWORD i = 0; i < bytes; ++i) {
    codes.push_back(stream[i] >> 4);
    codes.push_back(stream[i] & 15);
  }
  return codes;
}

// Both signals are taken relative to 2048, otherwise the constant offset would count as signal and
// inflate the ratio. The floor of 1e-9 keeps an exact match from dividing by zero. Both inputs
// must hold n samples.
double SnrDb(const std::vector<WORD>& ref, const WORD* got, size_t n) {
  double sig = 0, err = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = ref[i] - 2048.0;
    sig += r * r;
    err += (r - (got[i] - 2048.0)) * (r - (got[i] - 2048.0));
  }
  return 10 * std::log10(sig / std::max(err, 1e-9));
}

struct Recorder : I_ProgressCallback {
  std::vector<int> reports;
  int begins = 0, ends = 0;
  void OnBegin() override { ++begins; }
  void OnProgress(int p) override { reports.push_back(p); }
  void OnEnd() override { ++ends; }
};

TEST(AdpcmEncDec, StepTableHasEightLinearStepsPerOctave) {
  C_ADPCMEncDec codec(12, 64);
  // The expected values fit (8 + i % 8) << (i / 8): index 9 gives 9 << 1 = 18 and index 63 gives
  // 15 << 7 = 1920. With 16-bit samples the table is scaled by 16, so the first step is 128.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(AdpcmInside::Step(codec, i), 8 + i);
  EXPECT_EQ(AdpcmInside::Step(codec, 8), 16);
  EXPECT_EQ(AdpcmInside::Step(codec, 9), 18);
  EXPECT_EQ(AdpcmInside::Step(codec, 16), 32);
  EXPECT_EQ(AdpcmInside::Step(codec, 63), 1920);
  C_ADPCMEncDec shorter(12, 63);
  EXPECT_EQ(AdpcmInside::Step(shorter, 62), 1792);
  C_ADPCMEncDec wide(16, 64);
  EXPECT_EQ(AdpcmInside::Step(wide, 0), 128);
}

TEST(AdpcmEncDec, QuantizeComparesStrictly) {
  C_ADPCMEncDec codec;
  codec.ResetEncoder(0, 0);
  // With step 8 the difference is compared with 8, 4 and 2 in turn and reduced after each hit. For
  // 8 the first test fails, then 8 > 4 leaves 4 and 4 > 2 hits, giving 3. For 9 the first test
  // hits and the remaining 1 passes no other, giving 4. A negative difference adds 8, so -9 gives
  // 12.
  EXPECT_EQ(codec.Quantize(8, 0), 3);   // equal to the step: bit 4 stays clear
  EXPECT_EQ(codec.Quantize(9, 0), 4);
  EXPECT_EQ(codec.Quantize(-9, 0), 12);
  EXPECT_EQ(codec.Quantize(0, 0), 0);
  EXPECT_EQ(codec.Quantize(2047, 0), 7);
}

TEST(AdpcmEncDec, EncodedSizeByFlags) {
  C_ADPCMEncDec codec;
  // These are upper bounds for the output buffer; Encode returns the bytes really used. The
  // preamble adds six codes, or 3 bytes: 632 becomes 635. The decoded size counts two codes per
  // byte and two bytes per sample, hence the factor 4.
  EXPECT_EQ(codec.GetEncodedSize(1000, 0), 632u);
  EXPECT_EQ(codec.GetEncodedSize(1000, 1), 635u);
  EXPECT_EQ(codec.GetEncodedSize(1000, 2), 504u);
  EXPECT_EQ(codec.GetEncodedSize(1000, 4), 632u);
  EXPECT_EQ(codec.GetDecodedSize(1000, 0), 4 * 632u);
}

TEST(AdpcmEncDec, HeaderFlagWritesThePreambleAndStartsFromItsState) {
  C_ADPCMEncDec codec;
  std::vector<WORD> silence(16, 2048);
  std::vector<BYTE> out(codec.GetEncodedSize(16, 1));
  DWORD n = codec.Encode(16, silence.data(), out.data(), static_cast<DWORD>(out.size()), 1, nullptr);
  ASSERT_GE(n, 3u);
  EXPECT_EQ(out[0], 0x77);
  EXPECT_EQ(out[1], 0x77);
  EXPECT_EQ(out[2], 0x77);
  // After the six preamble codes the coder sits at prediction 945, step index 48.
  C_ADPCMEncDec probe;
  probe.ResetEncoder(0, 1);
  int code;
  // Each code is 7, which adds step + step/2 + step/4 + step/8 and raises the index by 8. The
  // steps met are 8, 16, 32, 64, 128 and 256, so the prediction grows by 15, 30, 60, 120, 240 and
  // 480, which makes 945.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(probe.EncodeSample(4095, code));
  EXPECT_EQ(AdpcmInside::Prediction(probe), 945);
  EXPECT_EQ(AdpcmInside::StepIndex(probe), 48);
  // The decoder does not skip the preamble: its six codes come out as samples.
  std::vector<WORD> decoded(12);
  codec.Decode(out.data(), n, decoded.data(), 12 * 2, nullptr);
  EXPECT_EQ(decoded[5], 2048 + 945);
}

TEST(AdpcmEncDec, MarkerPatternIsNeverCompletedByZero) {
  C_ADPCMEncDec codec;
  codec.ResetEncoder(0, 0);
  // Prediction and step move with each code, so the sample has to be worked out anew on every
  // call. Four steps below the prediction exceeds what the three magnitude bits can express, so
  // the code saturates at 15.
  auto drive = [&](int wanted) {
    // A sample far below the prediction gives 15; one at the prediction gives 0.
    const int step = AdpcmInside::Step(codec, AdpcmInside::StepIndex(codec));
    const int s = 2048 + AdpcmInside::Prediction(codec) + (wanted == 15 ? -4 * step : 0);
    int code = -1;
    EXPECT_TRUE(codec.EncodeSample(static_cast<WORD>(std::clamp(s, 0, 4095)), code));
    return code;
  };
  EXPECT_EQ(drive(15), 15);
  EXPECT_EQ(drive(0), 0);
  EXPECT_EQ(drive(15), 15);
  // Code 8 has the same zero magnitude as code 0 with the opposite sign, so the substitution costs
  // only a quarter of a step at most.
  EXPECT_EQ(drive(0), 8);  // 15, 0, 15 is followed by 8, never by 0
  // 15, 15, 0, 15, 0 is allowed: a second 15 ends the pattern.
  C_ADPCMEncDec other;
  other.ResetEncoder(0, 0);
  std::vector<int> codes;
  C_ADPCMEncDec* c = &other;
  auto driveOther = [&](int wanted) {
    const int step = AdpcmInside::Step(*c, AdpcmInside::StepIndex(*c));
    const int s = 2048 + AdpcmInside::Prediction(*c) + (wanted == 15 ? -4 * step : 0);
    int code = -1;
    EXPECT_TRUE(c->EncodeSample(static_cast<WORD>(std::clamp(s, 0, 4095)), code));
    return code;
  };
  for (int w : {15, 15, 0, 15, 0}) codes.push_back(driveOther(w));
  EXPECT_EQ(codes, (std::vector<int>{15, 15, 0, 15, 0}));
}

TEST(AdpcmEncDec, StreamsNeverHoldTheReservedPattern) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> noise(-300, 300);
  std::vector<WORD> samples(20000);
  int v = 2048;
  // One sample in five is put back at the mid level while v walks on, which mixes sudden large
  // differences with small ones.
  for (auto& s : samples) {
    v = std::clamp(v + noise(rng), 0, 4095);
    s = static_cast<WORD>(rng() % 5 == 0 ? 2048 : v);
  }
  C_ADPCMEncDec codec;
  std::vector<BYTE> out(codec.GetEncodedSize(static_cast<DWORD>(samples.size()), 0));
  DWORD n = codec.Encode(static_cast<DWORD>(samples.size()), samples.data(), out.data(),
                         static_cast<DWORD>(out.size()), 0, nullptr);
  ASSERT_GT(n, 0u);
  std::vector<int> codes = CodesOf(out, n);
  for (size_t i = 0; i + 3 < samples.size(); ++i)
    ASSERT_FALSE(codes[i] == 15 && codes[i + 1] == 0 && codes[i + 2] == 15 && codes[i + 3] == 0) << "at " << i;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct TerminateRow {
  const char* name;
  DWORD count;
  DWORD flags;
};

class AdpcmTermination : public ::testing::TestWithParam<TerminateRow> {};

TEST_P(AdpcmTermination, StreamEndsOnFourCodeBoundaryAtSilence) {
  const TerminateRow& row = GetParam();
  std::vector<WORD> samples = Sine(row.count, 440, 8000, 1500);
  C_ADPCMEncDec codec;
  std::vector<BYTE> out(codec.GetEncodedSize(row.count, row.flags));
  DWORD n = codec.Encode(row.count, samples.data(), out.data(), static_cast<DWORD>(out.size()), row.flags, nullptr);
  // Without samples or preamble there is nothing to close, and the result is 0, the same value
  // that a failed encoding returns.
  if (row.count == 0 && row.flags == 0) {
    EXPECT_EQ(n, 0u) << "no codes at all: nothing to store";
    return;
  }
  ASSERT_GT(n, 0u);
  EXPECT_LE(n, out.size());
  EXPECT_EQ(n % 2, 0u) << "ends on a 2-byte boundary";
  const DWORD header = (row.flags & 1) ? 6 : 0;
  EXPECT_GE(2 * n, row.count + header);
  // Only a stream with closing codes brings the coder back to prediction 0 and step index 0; with
  // flag 2 the state stays wherever the last code left it.
  if (!(row.flags & 2)) {
    EXPECT_EQ(AdpcmInside::Prediction(codec), 0);
    EXPECT_EQ(AdpcmInside::StepIndex(codec), 0);
    // Decoding the whole stream returns to the mid level.
    std::vector<WORD> decoded(2 * n);
    C_ADPCMEncDec decoder;
    DWORD bytes = decoder.Decode(out.data(), n, decoded.data(), static_cast<DWORD>(decoded.size() * 2), nullptr);
    ASSERT_EQ(bytes, 4 * n);
    EXPECT_EQ(decoded.back(), 2048);
  }
  // One trace entry per code.
  ASSERT_NE(codec.GetStepIndexTrace(), nullptr);
  EXPECT_GE(codec.GetTraceSize(), 2 * n);
}

INSTANTIATE_TEST_SUITE_P(Flags, AdpcmTermination,
                         ::testing::Values(TerminateRow{"terminate", 1000, 0}, TerminateRow{"terminate_odd", 999, 0},
                                           TerminateRow{"header", 1001, 1}, TerminateRow{"pad", 1003, 2},
                                           TerminateRow{"pad_header", 1000, 3}, TerminateRow{"one", 1, 0},
                                           TerminateRow{"empty", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdpcmEncDec, ClosingCodesForPredictionOne) {
  // From prediction +1 at step index 0 the four codes 4, 10, 9, 8 lead to silence.
  C_ADPCMEncDec codec;
  codec.ResetEncoder(0, 0);
  int16_t index = 0;
  int p = 1;
  // The prediction runs 1, 10, 4, 1, 0. The first code moves away from zero because it is the
  // raised step index that the next three codes have to bring down again.
  for (int c : {4, 10, 9, 8}) p = codec.Dequantize(p, c, index);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(index, 0);
  index = 0;
  p = -1;
  for (int c : {12, 2, 1, 0}) p = codec.Dequantize(p, c, index);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(index, 0);
}

TEST(AdpcmEncDec, RoundTripKeepsTheSignal) {
  std::vector<WORD> samples = Sine(8000, 300, 8000, 1200);
  C_ADPCMEncDec codec;
  // Flag 2 adds no closing codes, and 8000 is already a multiple of four, so the stream is 4000
  // bytes and decodes to exactly 16000.
  std::vector<BYTE> out(codec.GetEncodedSize(8000, 2));
  DWORD n = codec.Encode(8000, samples.data(), out.data(), static_cast<DWORD>(out.size()), 2, nullptr);
  ASSERT_GT(n, 0u);
  std::vector<WORD> decoded(8000);
  C_ADPCMEncDec decoder;
  EXPECT_EQ(decoder.Decode(out.data(), n, decoded.data(), 8000 * 2, nullptr), 16000u);
  EXPECT_GT(SnrDb(samples, decoded.data(), 8000), 20.0);
}

TEST(AdpcmEncDec, RoundTripOnSpeech) {
  const std::vector<int16_t> speech = testsupport::Speech("The quick brown fox jumps over the lazy dog");
  if (speech.empty()) GTEST_SKIP() << "espeak-ng and sox are needed";
  ASSERT_GT(speech.size(), 4000u);
  std::vector<WORD> samples;
  // Shifting by four turns the 16-bit range into -2048 to 2047, and the offset moves that to 0 to
  // 4095.
  for (const int16_t v : speech) samples.push_back(static_cast<WORD>((v >> 4) + 2048));
  const DWORD n = static_cast<DWORD>(samples.size());
  C_ADPCMEncDec codec;
  std::vector<BYTE> out(codec.GetEncodedSize(n, 2));
  const DWORD bytes = codec.Encode(n, samples.data(), out.data(), static_cast<DWORD>(out.size()), 2, nullptr);
  ASSERT_GT(bytes, 0u);
  std::vector<WORD> decoded(n);
  C_ADPCMEncDec decoder;
  // The output limit of n samples cuts off any padding codes at the end of the stream.
  decoder.Decode(out.data(), bytes, decoded.data(), n * 2, nullptr);
  EXPECT_GT(SnrDb(samples, decoded.data(), n), 15.0);
}

TEST(AdpcmEncDec, FullOutputFailsTheWholeEncoding) {
  std::vector<WORD> samples = Sine(100, 300, 8000, 1200);
  C_ADPCMEncDec codec;
  std::vector<BYTE> out(20);
  EXPECT_EQ(codec.Encode(100, samples.data(), out.data(), 20, 0, nullptr), 0u);
  // Twenty bytes hold codes 0 to 39, so index 40 is the first one refused.
  EXPECT_FALSE(codec.PutCode(out.data(), 20, 40, 1));
  EXPECT_TRUE(codec.PutCode(out.data(), 20, 39, 1));
}

TEST(AdpcmEncDec, DecodeStopsAtTheEndOfTheInput) {
  const BYTE stream[2] = {0x12, 0x34};
  // 0xFFFF lies outside the 12-bit range, so an entry that still holds it was not written. The two
  // input bytes give four samples, or 8 bytes.
  std::vector<WORD> decoded(10, 0xFFFF);
  C_ADPCMEncDec codec;
  EXPECT_EQ(codec.Decode(stream, 2, decoded.data(), 20, nullptr), 8u);
  EXPECT_EQ(decoded[4], 0xFFFF);
}

TEST(AdpcmEncDec, ProgressReportsWholePercentagesThenTheEnd) {
  std::vector<WORD> samples = Sine(300, 300, 8000, 1000);
  C_ADPCMEncDec codec;
  std::vector<BYTE> out(codec.GetEncodedSize(300, 0));
  Recorder rec;
  codec.Encode(300, samples.data(), out.data(), static_cast<DWORD>(out.size()), 0, &rec);
  EXPECT_EQ(rec.begins, 1);
  EXPECT_EQ(rec.ends, 1);
  ASSERT_FALSE(rec.reports.empty());
  EXPECT_EQ(rec.reports.back(), 100);
  // The last pair is left out because the closing 100 may follow a 100 that was already reported.
  for (size_t i = 1; i + 1 < rec.reports.size(); ++i) EXPECT_LT(rec.reports[i - 1], rec.reports[i]);
}

}  // namespace
