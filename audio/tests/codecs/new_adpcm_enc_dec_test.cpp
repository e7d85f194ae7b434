// Tests of the analysis-by-synthesis ADPCM codec: stream compatibility with the 4-bit decoder, the trace,
// the block pipeline, decoded sizes, independent instances and speech quality.
#include "audio/codecs/new_adpcm_enc_dec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/codecs/speech_kernels.h"
#include "audio/tests/codecs/speech_sample.h"
#include "audio/tests/codecs/adpcm_inside.h"

namespace {

std::vector<WORD> Tone(size_t n, double amplitude, double period) {
  std::vector<WORD> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = static_cast<WORD>(2048 + std::lround(amplitude * std::sin(6.283185307 * static_cast<double>(i) / period)));
  return v;
}

std::vector<BYTE> EncodeAll(C_ADPCMEncDec& codec, const std::vector<WORD>& samples, DWORD flags) {
  const DWORD size = codec.GetEncodedSize(static_cast<DWORD>(samples.size()), flags);
  std::vector<BYTE> out(size);
  out.resize(codec.Encode(static_cast<DWORD>(samples.size()), samples.data(), out.data(), size, flags, nullptr));
  return out;
}

std::vector<WORD> DecodeAll(C_ADPCMEncDec& codec, const std::vector<BYTE>& stream) {
  std::vector<WORD> out(2 * stream.size());
  out.resize(codec.Decode(stream.data(), static_cast<DWORD>(stream.size()), out.data(),
                          static_cast<DWORD>(2 * out.size()), nullptr) /
             2);
  return out;
}

struct FlagRow {
  const char* name;
  DWORD flags;
};

class NewAdpcmFlags : public ::testing::TestWithParam<FlagRow> {};

TEST_P(NewAdpcmFlags, StreamDecodesAlikeWithThe4BitDecoderAndStaysInRange) {
  const DWORD flags = GetParam().flags;
  std::vector<WORD> input = Tone(3000, 2040, 37.0);
  for (size_t i = 1000; i < 1100; ++i) input[i] = (i & 1) ? 4095 : 0;  // a full-scale burst
  C_NewADPCMEncDec codec;
  const std::vector<BYTE> stream = EncodeAll(codec, input, flags);
  ASSERT_FALSE(stream.empty());
  const DWORD codes = 2 * static_cast<DWORD>(stream.size());
  // One trace entry per code, preamble and closing codes included.
  ASSERT_GE(codec.GetTraceSize(), codes);
  C_ADPCMEncDec plain(12, 64);
  const std::vector<WORD> a = DecodeAll(codec, stream);
  const std::vector<WORD> b = DecodeAll(plain, stream);
  ASSERT_EQ(a.size(), codes);
  EXPECT_EQ(a, b);
  for (WORD v : a) ASSERT_LE(v, 4095);
  // The trace is the decoder's step index after each code.
  int16_t index = 0;
  int prediction = 0;
  const BYTE* trace = codec.GetStepIndexTrace();
  for (DWORD k = 0; k < codes; ++k) {
    const int code = (k & 1) ? (stream[k / 2] & 15) : (stream[k / 2] >> 4);
    prediction = plain.Dequantize(prediction, code, index);
    ASSERT_EQ(trace[k], index) << "code " << k;
  }
  EXPECT_EQ(AdpcmInside::HasHeader(codec), (flags & kAdpcmFlagHeader) != 0);
  if (!(flags & kAdpcmFlagPadOnly)) {
    EXPECT_EQ(prediction, 0);  // terminated: back at silence
    EXPECT_EQ(index, 0);
  }
  EXPECT_EQ(codes % 4, 0u);
}

INSTANTIATE_TEST_SUITE_P(Flags, NewAdpcmFlags,
                         ::testing::Values(FlagRow{"terminate", 0}, FlagRow{"header", 1}, FlagRow{"pad", 2},
                                           FlagRow{"header_pad", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NewAdpcm, BlocksWaitFor160SamplesExceptWhileDraining) {
  C_NewADPCMEncDec codec;
  codec.ResetEncoder(0, 0);
  std::vector<int16_t> run(100, 50), codes(kNewAdpcmBufferSize);
  int count = 0, step = 0;
  int16_t kind = 0;
  EXPECT_EQ(codec.AnalyzeBlock(count, codes.data(), step, kind, 100, run.data()), kNewAdpcmTookSamples);
  EXPECT_EQ(codec.GetAnalysisState().fill, 148);
  // Another 100: 248 - 100 = 148 is still short of 160.
  EXPECT_EQ(codec.AnalyzeBlock(count, codes.data(), step, kind, 100, run.data()), kNewAdpcmTookSamples);
  // 348 - 100 >= 160: the first block comes out.
  EXPECT_EQ(codec.AnalyzeBlock(count, codes.data(), step, kind, 100, run.data()),
            kNewAdpcmTookSamples | kNewAdpcmBlockOut);
  EXPECT_EQ(count, 100);
  EXPECT_EQ(codec.GetAnalysisState().fill, 248);
  // Draining empties the queue block by block.
  EXPECT_EQ(codec.AnalyzeBlock(count, codes.data(), step, kind, 0, nullptr), kNewAdpcmBlockOut);
  EXPECT_EQ(codec.AnalyzeBlock(count, codes.data(), step, kind, 0, nullptr), kNewAdpcmBlockOut);
  EXPECT_EQ(codec.AnalyzeBlock(count, codes.data(), step, kind, 0, nullptr), 0);
  EXPECT_EQ(codec.GetAnalysisState().fill, kNewAdpcmHistory);
}

TEST(NewAdpcm, AnalyzeSamplesGivesOneCodeAndStepPerSample) {
  C_NewADPCMEncDec codec;
  for (DWORD n : {1u, 6u, 511u, 512u, 513u, 1500u}) {
    codec.ResetEncoder(n, 0);
    const std::vector<WORD> input = Tone(n, 1000, 23.0);
    codec.AnalyzeSamples(n, input.data());
    EXPECT_EQ(codec.GetCodeBuffer().size(), n);
    EXPECT_EQ(codec.GetStepIndexBuffer().size(), n);
    for (int16_t c : codec.GetCodeBuffer()) {
      ASSERT_GE(c, -8);
      ASSERT_LE(c, 7);
    }
  }
}

TEST(NewAdpcm, DecodedSizeCoversShortSounds) {
  C_NewADPCMEncDec codec;
  for (DWORD n : {0u, 1u, 10u, 100u, 139u, 141u, 1000u}) {
    for (DWORD flags : {0u, 1u, 2u}) {
      const std::vector<WORD> input = Tone(n, 1500, 19.0);
      const std::vector<BYTE> stream = EncodeAll(codec, input, flags);
      // An empty sound without preamble has no codes at all.
      if (n == 0 && !(flags & kAdpcmFlagHeader)) {
        EXPECT_TRUE(stream.empty());
        continue;
      }
      ASSERT_FALSE(stream.empty()) << n;
      EXPECT_GE(codec.GetDecodedSize(n, flags), 4 * stream.size()) << n << " flags " << flags;
      EXPECT_GE(codec.GetDecodedSize(n, flags), 4 * n);
    }
  }
  // A smaller output is filled only as far as it reaches.
  const std::vector<BYTE> stream = EncodeAll(codec, Tone(100, 1500, 19.0), 0);
  std::vector<WORD> out(11, 0xEEEE);
  EXPECT_EQ(codec.Decode(stream.data(), static_cast<DWORD>(stream.size()), out.data(), 20, nullptr), 20u);
  EXPECT_EQ(out[10], 0xEEEE);
}

TEST(NewAdpcm, FullOutputFailsTheWholeEncoding) {
  C_NewADPCMEncDec codec;
  const std::vector<WORD> input = Tone(1000, 1500, 19.0);
  std::vector<BYTE> out(100);
  EXPECT_EQ(codec.Encode(1000, input.data(), out.data(), 100, 0, nullptr), 0u);
}

TEST(NewAdpcm, InstancesKeepTheirOwnStateAndDecodeIgnoresAnOldTrace) {
  const std::vector<WORD> a = Tone(2000, 1800, 41.0), b = Tone(1500, 600, 13.0);
  C_NewADPCMEncDec first, second, fresh;
  // Interleaved use of two objects gives what each gives alone.
  const DWORD sizeA = first.GetEncodedSize(2000, 0);
  const DWORD sizeB = second.GetEncodedSize(1500, 0);
  std::vector<BYTE> outA(sizeA), outB(sizeB);
  first.ResetEncoder(2000, 0);
  second.ResetEncoder(1500, 0);
  outA.resize(first.Encode(2000, a.data(), outA.data(), sizeA, 0, nullptr));
  outB.resize(second.Encode(1500, b.data(), outB.data(), sizeB, 0, nullptr));
  EXPECT_EQ(outA, EncodeAll(fresh, a, 0));
  EXPECT_EQ(outB, EncodeAll(fresh, b, 0));
  // The first object still holds the trace of stream A; decoding stream B with it is not steered by it.
  C_NewADPCMEncDec clean;
  EXPECT_EQ(DecodeAll(first, outB), DecodeAll(clean, outB));
}

// Signal-to-noise after the perceptual weighting the coder minimises: signal and error both pass through
// A(z/0.95) / A(z/0.55), with the LPC of the original redone every 64 samples over 160 samples.
double WeightedSnrDb(const std::vector<WORD>& original, const std::vector<WORD>& decoded) {
  const size_t n = std::min(original.size(), decoded.size());
  float window[kHammingLength];
  MakeHammingWindow(window, kTwoPiShort);
  C_WeightingFilter onSignal(12), onError(12);
  float c[13] = {}, last[13] = {};
  double signal = 0.0, noise = 0.0;
  for (size_t g = 0; g < n; g += 64) {
    float x[kHammingLength];
    for (int i = 0; i < kHammingLength; ++i) {
      const size_t k = g + static_cast<size_t>(i);
      x[i] = k >= 48 && k - 48 < n ? (static_cast<float>(original[k - 48]) - 2048.0f) * window[i] : 0.0f;
    }
    int status = 1;
    AnalyzeLpc(x, c, kHammingLength, 12, status);
    if (status == 0) CopyCoefficients(last, c, 12);
    else CopyCoefficients(c, last, 12);
    onSignal.SetCoefficients(c, 0.95f, 0.55f);
    onError.SetCoefficients(c, 0.95f, 0.55f);
    for (size_t k = g; k < std::min(n, g + 64); ++k) {
      const double xs = onSignal.WeightSample(static_cast<float>(original[k]) - 2048.0f);
      const double es = onError.WeightSample(static_cast<float>(original[k]) - static_cast<float>(decoded[k]));
      signal += xs * xs;
      noise += es * es;
    }
  }
  return noise > 0 ? 10.0 * std::log10(signal / noise) : 200.0;
}

TEST(NewAdpcm, SpeechQualityBeatsTheBound) {
  const std::vector<WORD>& speech = speech_sample::Speech8k();
  if (speech.empty()) GTEST_SKIP() << "espeak-ng or sox not available";
  C_NewADPCMEncDec codec;
  const std::vector<BYTE> stream = EncodeAll(codec, speech, 0);
  ASSERT_FALSE(stream.empty());
  const std::vector<WORD> decoded = DecodeAll(codec, stream);
  C_ADPCMEncDec plain(12, 64);
  const std::vector<BYTE> plainStream = EncodeAll(plain, speech, 0);
  const std::vector<WORD> plainDecoded = DecodeAll(plain, plainStream);
  const double snr = speech_sample::SnrDb(speech, decoded.data(), decoded.size());
  const double plainSnr = speech_sample::SnrDb(speech, plainDecoded.data(), plainDecoded.size());
  const double weighted = WeightedSnrDb(speech, decoded);
  const double plainWeighted = WeightedSnrDb(speech, plainDecoded);
  std::printf("new ADPCM %.1f dB (weighted %.1f dB), 4-bit ADPCM %.1f dB (weighted %.1f dB)\n", snr, weighted,
              plainSnr, plainWeighted);
  // Bounds on 8 kHz speech. The new coder shapes its noise under the formants: in the weighted domain it
  // must beat the plain coder by 3 dB (about 11.3 against 7.1 dB here), while its plain figure pays for the
  // shaping (about 15 dB; bound 13 dB). The plain 4-bit coder measures about 19.9 dB (bound 19 dB).
  EXPECT_GE(weighted, plainWeighted + 3.0);
  EXPECT_GE(snr, 13.0);
  EXPECT_GE(plainSnr, 19.0);
}

}  // namespace
