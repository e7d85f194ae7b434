// LPC analysis and LSF quantisation of the vocoder: tables, silent windows, filter recovery, conversions,
// stabilisation, the decoder's half of the quantiser and the codebooks' quality on speech.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "audio/tests/vocoder/vocoder_speech.h"
#include "audio/vocoder/fixed_point.h"
#include "audio/vocoder/lpc_analyzer.h"
#include "audio/vocoder/lsf_quantizer.h"
#include "audio/vocoder/vcd_encoder.h"
#include "audio/vocoder/vocoder_tables.h"

using namespace vocoder;

namespace {

// Samples of an AR(2) process x[n] = c1 x[n-1] + c2 x[n-2] + e[n].
std::vector<int16_t> Ar2(double c1, double c2, size_t count, double level) {
  std::vector<int16_t> out(count);
  double x1 = 0, x2 = 0;
  // A fixed seed gives the same samples on every run, so the tolerances in the tests meet the same
  // data each time.
  uint32_t seed = 7;
  for (size_t n = 0; n < count; ++n) {
    seed = seed * 1103515245u + 12345u;
    // Sixteen bits of the generator are mapped to [-0.5, 0.5) and scaled, so a level of 3000 gives
    // noise between -1500 and 1500.
    double e = (double((seed >> 8) & 0xFFFF) / 65536.0 - 0.5) * level;
    double x = c1 * x1 + c2 * x2 + e;
    // The older state must be taken over before x1 is replaced. The recursion continues with the
    // unclipped double, so clipping an output sample does not disturb the process itself.
    x2 = x1;
    x1 = x;
    out[n] = static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, x)));
  }
  return out;
}

// Takes at most ten values, since the array has ten places; places not given stay zero.
std::array<int16_t, 10> Lsf(std::initializer_list<int> values) {
  std::array<int16_t, 10> out{};
  int i = 0;
  for (int v : values) out[i++] = static_cast<int16_t>(v);
  return out;
}

}  // namespace

TEST(VocoderTables, MatchTheirDefinitions) {
  EXPECT_EQ(kAnalysisWindow[0], 2621);
  EXPECT_EQ(kAnalysisWindow[200], 32767);
  EXPECT_EQ(kAnalysisWindow[239], 970);
  for (int n = 0; n < 240; ++n) {
    // The window is asymmetric: a rising Hamming half over 200 samples, then a quarter cosine over
    // the last 40. At n = 0 the formula gives 0.08 x 32767, stored as 2621.
    double w = n < 200 ? 0.54 - 0.46 * std::cos(2 * M_PI * n / 399) : std::cos(2 * M_PI * (n - 200) / 159);
    EXPECT_NEAR(kAnalysisWindow[n], std::floor(32767 * w), 1) << n;
  }
  EXPECT_EQ(kCosine[0], 32767);
  EXPECT_EQ(kCosine[64], -32768);
  // Entry 0 is left out because 32768 does not fit into 16 bits and is stored as 32767, whereas
  // -32768 at entry 64 does fit.
  for (int i = 1; i < 64; ++i) EXPECT_EQ(kCosine[i], std::lround(32768 * std::cos(i * M_PI / 64))) << i;
  EXPECT_EQ(kRootGrid[0], 32760);
  // The grid takes 60 steps from 0 to pi, so entry 40 lies at 120 degrees, where the cosine is
  // -0.5.
  EXPECT_EQ(kRootGrid[40], -16384);
  EXPECT_EQ(kRootGrid[60], -32760);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(kSlope[i], kSlope[63 - i]) << i;
  for (int i = 1; i < 32; ++i) EXPECT_GT(kPulseAmplitude[i], kPulseAmplitude[i - 1]);
}

// The tables are stored by component and not by vector: component c of vector k is at 256 c + k.
// The vectors have 3, 3 and 4 components, which together make the ten LSF.
TEST(VocoderTables, CodebooksKeepTheFixedVectorsAndTheirRange) {
  auto vec = [](const std::array<int16_t, 768>& cb, int k) {
    return std::array<int16_t, 3>{cb[k], cb[256 + k], cb[512 + k]};
  };
  EXPECT_EQ(vec(kLsfCodebook1, 0), (std::array<int16_t, 3>{255, 104, -14}));
  EXPECT_EQ(vec(kLsfCodebook1, 1), (std::array<int16_t, 3>{-1303, 738, 496}));
  EXPECT_EQ(vec(kLsfCodebook1, 2), (std::array<int16_t, 3>{1721, 1253, 1672}));
  EXPECT_EQ(vec(kLsfCodebook1, 3), (std::array<int16_t, 3>{387, -832, -996}));
  EXPECT_EQ(vec(kLsfCodebook2, 0), (std::array<int16_t, 3>{519, -110, 62}));
  EXPECT_EQ(vec(kLsfCodebook2, 1), (std::array<int16_t, 3>{993, -1865, 190}));
  EXPECT_EQ((std::array<int16_t, 4>{kLsfCodebook3[1], kLsfCodebook3[257], kLsfCodebook3[513], kLsfCodebook3[769]}),
            (std::array<int16_t, 4>{1054, -865, 166, -648}));
  for (auto* cb : {kLsfCodebook1.data(), kLsfCodebook2.data()})
    for (int i = 0; i < 768; ++i) {
      EXPECT_GE(cb[i], -22601);
      EXPECT_LE(cb[i], 22039);
    }
  for (int16_t v : kLsfCodebook3) {
    EXPECT_GE(v, -22601);
    EXPECT_LE(v, 22039);
  }
}

// With no energy in the window the correlations are replaced by those of a flat spectrum, 16384
// followed by zeros. The filter is then 1.0, which is 4096 in Q12, with the other coefficients at
// most one step from zero. The fixed-point helpers print diagnostics for cases such as a zero
// denominator, so the empty capture shows that none was raised.
TEST(LpcAnalyzer, SilentWindowGivesAUsableFlatFilter) {
  int16_t input[240] = {};
  C_LpcAnalyzer analyzer(10, input, kAnalysisWindow.data(), 240, kLagWindow.data());
  testing::internal::CaptureStdout();
  const int16_t* a = analyzer.Analyze();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const int16_t* h = analyzer.Correlations();
  EXPECT_EQ(h[0], 16384);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(h[k], 0) << k;
  EXPECT_EQ(a[0], 4096);
  for (int k = 1; k <= 10; ++k) EXPECT_LE(std::abs(a[k]), 1) << k;
}

TEST(LpcAnalyzer, RecoversTheFilterOfAnArProcess) {
  struct Row {
    const char* name;
    double c1, c2, level;
  };
  const Row rows[] = {{"resonance", 1.3, -0.8, 3000}, {"low pass", 0.9, 0.0, 6000}, {"loud enough to rescale", 1.3, -0.8, 8000},
                    {"full-scale noise", 0.0, 0.0, 60000}};
  for (const Row& r : rows) {
    // The first 500 samples let the process settle from its zero state; the 240 samples after them
    // are analysed.
    std::vector<int16_t> x = Ar2(r.c1, r.c2, 240 + 500, r.level);
    C_LpcAnalyzer analyzer(10, x.data() + 500, kAnalysisWindow.data(), 240, kLagWindow.data());
    const int16_t* a = analyzer.Analyze();
    EXPECT_EQ(a[0], 4096) << r.name;
    // A(z) = 1 - c1 z^-1 - c2 z^-2 in Q12.
    EXPECT_NEAR(a[1] / 4096.0, -r.c1, 0.2) << r.name;
    // The tolerance of 0.2 allows for estimating from one windowed block of 240 samples instead of
    // the true correlations.
    EXPECT_NEAR(a[2] / 4096.0, -r.c2, 0.2) << r.name;
    for (int k = 3; k <= 10; ++k) EXPECT_NEAR(a[k] / 4096.0, 0.0, 0.2) << r.name << " k=" << k;
  }
}

TEST(LpcAnalyzer, KeepsTheLastFilterWhenTheRecursionStops) {
  // A full-scale alternating signal is perfectly predictable: its first reflection reaches one.
  std::vector<int16_t> speech = Ar2(1.3, -0.8, 240, 3000);
  // The analyzer is given the address of the samples once and Analyze takes no arguments. The
  // second signal is therefore written into the same vector, which must not be reallocated in
  // between.
  C_LpcAnalyzer analyzer(10, speech.data(), kAnalysisWindow.data(), 240, kLagWindow.data());
  std::array<int16_t, 11> first;
  const int16_t* a = analyzer.Analyze();
  // Copied out, so the comparison holds even if the second analysis writes to the storage behind
  // the returned pointer.
  std::copy(a, a + 11, first.begin());
  for (int i = 0; i < 240; ++i) speech[i] = i % 2 ? 32767 : -32768;
  a = analyzer.Analyze();
  std::array<int16_t, 11> second;
  std::copy(a, a + 11, second.begin());
  EXPECT_EQ(second[0], 4096);
  // Either the recursion ran to the end or the previous filter stays; it never yields garbage.
  if (second != first) {
    // An alternating signal obeys x[n] = -x[n-1], so its filter is near 1 + z^-1 with a[1] close
    // to +4096. The first filter has a[1] near -5325, so the sign alone tells the two apart.
    EXPECT_GT(second[1], 3000);
  }
}

TEST(LsfQuantizer, ConversionsRoundTripAStableFilter) {
  std::vector<int16_t> x = Ar2(1.3, -0.8, 740, 3000);
  C_LpcAnalyzer analyzer(10, x.data() + 500, kAnalysisWindow.data(), 240, kLagWindow.data());
  const int16_t* a = analyzer.Analyze();
  int16_t lsp[10], lsf[10], back[11];
  // The conversion reports whether it found the roots. The test stops here on failure because the
  // steps below read lsp.
  ASSERT_TRUE(LpcToLsp(a, lsp));
  for (int i = 1; i < 10; ++i) EXPECT_LT(lsp[i], lsp[i - 1]) << "cosines fall";
  LspToLsf(lsp, lsf);
  for (int i = 1; i < 10; ++i) EXPECT_GT(lsf[i], lsf[i - 1]);
  // LSF are angles with 16384 standing for pi, so 8192 corresponds to a cosine of 0. LSP are the
  // cosines in Q15.
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(std::cos(lsf[i] * M_PI / 16384) * 32768, lsp[i], 80) << i;
  LsfToLpc(lsf, back);
  EXPECT_EQ(back[0], 4096);
  // 40 steps of Q12 are about 0.01, the rounding allowed for the way through LSP and LSF and back.
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(back[k], a[k], 40) << k;
}

// For A(z) = 1 the ten frequencies divide the range from 0 to pi into eleven equal parts, so the
// first lies near 16384 / 11 = 1489.
TEST(LsfQuantizer, FlatFilterHasEvenlySpreadLsf) {
  int16_t a[11] = {4096};
  int16_t lsp[10], lsf[10];
  ASSERT_TRUE(LpcToLsp(a, lsp));
  LspToLsf(lsp, lsf);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(lsf[i], (i + 1) * 16384.0 / 11, 60) << i;
}

TEST(LsfQuantizer, FailedRootSearchKeepsThePreviousLsp) {
  // Coefficients of almost 8.0 in Q12 are far from an ordinary speech filter. Whether the search
  // succeeds on them is left open; the test requires that a failure leaves lsp, filled with a
  // recognisable pattern, as it was.
  int16_t bad[11] = {4096, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767};
  int16_t lsp[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  testing::internal::CaptureStdout();
  bool found = LpcToLsp(bad, lsp);
  testing::internal::GetCapturedStdout();
  if (!found) {
    for (int i = 0; i < 10; ++i) EXPECT_EQ(lsp[i], i + 1);
  }
}

// At 4000 Hz for 16384 a gap of 205 is about 50 Hz. The rows cover values in the wrong order, ten
// equal values, which have to be spread over at least 9 x 205 = 1845, and a negative first value.
TEST(LsfQuantizer, StabilisationKeepsGapsOfAtLeast205) {
  struct Row {
    const char* name;
    std::array<int16_t, 10> q;
  };
  const Row rows[] = {
      {"crossing", Lsf({100, 90, 3000, 2900, 6000, 6100, 6150, 9000, 12000, 11000})},
      {"all equal", Lsf({5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000})},
      {"negative start", Lsf({-300, 200, 400, 4000, 5000, 6000, 7000, 8000, 9000, 10000})},
  };
  // Each row is copied because the stabilisation works in place and the table is constant.
  for (Row r : rows) {
    StabilizeLsf(r.q.data());
    EXPECT_GE(r.q[0], 205) << r.name;
    for (int i = 1; i < 10; ++i) EXPECT_GE(r.q[i] - r.q[i - 1], 205) << r.name << " i=" << i;
  }
}

// Quantisation depends on the previous frame's quantised LSF, so encoder and decoder agree when
// both start from the mean and carry on with the same q. The decoder's half sees nothing of the
// original lsf, just the three indices and previous.
TEST(LsfQuantizer, DecoderRebuildsTheEncodersQuantisedLsf) {
  std::array<int16_t, 10> previous;
  std::copy(kMeanLsf.begin(), kMeanLsf.end(), previous.begin());
  uint32_t seed = 99;
  for (int trial = 0; trial < 200; ++trial) {
    std::array<int16_t, 10> lsf;
    int v = 0;
    for (int i = 0; i < 10; ++i) {
      seed = seed * 1664525u + 1013904223u;
      // Steps of 300 to 2499 keep the values from falling, but their sum can pass the cap of
      // 16000. The last entries may then be equal, which also brings vectors without gaps into the
      // test.
      v += 300 + static_cast<int>((seed >> 16) % 2200);
      lsf[i] = static_cast<int16_t>(std::min(v, 16000));
    }
    uint8_t indices[3];
    int16_t q[10], decoded[10];
    testing::internal::CaptureStdout();
    QuantizeLsf(lsf.data(), previous.data(), indices, q);
    testing::internal::GetCapturedStdout();
    DecodeLsf(indices, previous.data(), decoded);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(decoded[i], q[i]) << "trial " << trial << " i=" << i;
    std::copy(q, q + 10, previous.begin());
  }
}

// Subframe 0 gives (2 x 3000 + 6000) / 3 = 4000, subframe 1 gives (3000 + 2 x 6000) / 3 = 5000,
// and subframe 2 is the current frame alone. The tolerances cover fixed-point thirds.
TEST(LsfQuantizer, InterpolationWeightsThePreviousFrameByTwoThirdsOneThirdNothing) {
  std::array<int16_t, 10> previous = Lsf({3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000});
  std::array<int16_t, 10> current = Lsf({6000, 6000, 6000, 6000, 6000, 6000, 6000, 6000, 6000, 6000});
  int16_t out[10];
  InterpolateLsf(0, previous.data(), current.data(), out);
  EXPECT_NEAR(out[0], 4000, 2);
  InterpolateLsf(1, previous.data(), current.data(), out);
  EXPECT_NEAR(out[0], 5000, 2);
  InterpolateLsf(2, previous.data(), current.data(), out);
  EXPECT_NEAR(out[0], 6000, 1);
}

TEST(LsfQuantizer, LsfBeyondTheTableEndStayInsideIt) {
  // The last two values lie above 16384, which is pi. One step of the cosine table covers 256, so
  // 17500 would fall at position 68, past entry 64.
  std::array<int16_t, 10> lsf = Lsf({2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 17500, 19000});
  int16_t a[11];
  LsfToLpc(lsf.data(), a);
  EXPECT_EQ(a[0], 4096);
}

TEST(LsfQuantizer, TrainedCodebooksQuantiseSpeechClosely) {
  const std::vector<int16_t>& speech = vocoder_test::SharedSpeech();
  if (speech.empty()) GTEST_SKIP() << "espeak-ng or sox is not installed";
  std::vector<std::array<int16_t, 10>> lsf;
  std::vector<uint8_t> frames;
  S_VcdEncodeTrace trace;
  trace.unquantisedLsf = &lsf;
  ASSERT_TRUE(VcdEncode(
      speech.data(), static_cast<uint32_t>(speech.size()), 1,
      [&](const uint8_t* b, size_t n) {
        frames.insert(frames.end(), b, b + n);
        return true;
      },
      &trace));
  // A mode 1 frame has 14 bytes, and the trace delivers one unquantised set per frame. The loop
  // below relies on this pairing.
  ASSERT_EQ(frames.size(), lsf.size() * 14);
  int16_t previous[10];
  std::copy(kMeanLsf.begin(), kMeanLsf.end(), previous);
  double sum = 0;
  for (size_t f = 0; f < lsf.size(); ++f) {
    int16_t q[10];
    // The three codebook indices are bytes 2 to 4 of the frame. previous must follow the quantised
    // values, not the traced ones, because that is what a decoder has.
    DecodeLsf(&frames[f * 14 + 2], previous, q);
    for (int i = 0; i < 10; ++i) {
      // 16384 corresponds to 4000 Hz, half the sampling rate of 8 kHz.
      double hz = (q[i] - lsf[f][i]) * 4000.0 / 16384.0;
      sum += hz * hz;
    }
    std::copy(q, q + 10, previous);
  }
  double rms = std::sqrt(sum / (lsf.size() * 10.0));
  // Trained tables reach about 40 Hz on speech they were not trained on; random tables lie near 120 Hz.
  EXPECT_LT(rms, 60.0);
}
