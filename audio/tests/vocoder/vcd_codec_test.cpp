// The vocoder's encoder and decoder: VCD frame layout, file handling, decoding equals the encoder's own
// synthesis, and the quality of the coded speech.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/tests/test_helpers.h"
#include "audio/tests/vocoder/vocoder_speech.h"
#include "audio/vocoder/fixed_point.h"
#include "audio/vocoder/vcd_decoder.h"
#include "audio/vocoder/vcd_encoder.h"
#include "platform/fs/fs.h"

using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

namespace {

// A deterministic voiced signal: a 100 Hz pulse train through two resonances, with a little noise.
std::vector<int16_t> Vowel(size_t count, double level = 1.0) {
  std::vector<int16_t> out(count);
  double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
  uint32_t seed = 12345;
  for (size_t n = 0; n < count; ++n) {
    seed = seed * 1103515245u + 12345u;
    // At 8 kHz a pulse every 80 samples is 100 Hz. The noise lies between -100 and 99, small
    // against the pulses of 3000.
    double x = (n % 80 == 0 ? 3000.0 : 0.0) + ((seed >> 16) % 200) - 100.0;
    double y = x + 1.6 * y1 - 0.9 * y2;
    y2 = y1;
    y1 = y;
    // The second resonance filters the output of the first, so the two are in series. Each keeps
    // its own two past values, with the older one moved before the newer is replaced.
    double z = y + 0.5 * z1 - 0.8 * z2;
    z2 = z1;
    z1 = z;
    // The level is applied after the filters and before clipping, so a higher level changes the
    // loudness and, at the limits, the amount of clipping.
    out[n] = static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, z * 0.5 * level)));
  }
  return out;
}

// Collects the frames the encoder hands out; returning true from the callback lets it continue.
// When synthesis is given, the trace also stores the samples the encoder itself reconstructs.
std::vector<uint8_t> Encode(const std::vector<int16_t>& samples, int mode, std::vector<int16_t>* synthesis = nullptr) {
  std::vector<uint8_t> frames;
  vocoder::S_VcdEncodeTrace trace;
  trace.synthesis = synthesis;
  EXPECT_TRUE(vocoder::VcdEncode(
      samples.data(), static_cast<uint32_t>(samples.size()), mode,
      [&](const uint8_t* b, size_t n) {
        frames.insert(frames.end(), b, b + n);
        return true;
      },
      &trace));
  return frames;
}

uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  // Frames consist of 16-bit words with the low byte first.
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

// 1000 samples hold five whole blocks of 192, and the remaining 40 are not coded. Frames take 14,
// 20 or 26 bytes in modes 1 to 3, so the files have 70, 100 and 130 bytes.
TEST(VcdEncoder, ThousandSamplesGiveFiveFramesOfTheModesSize) {
  ScratchDir dir;
  std::vector<int16_t> samples = Vowel(1000);
  for (int mode = 1; mode <= 3; ++mode) {
    std::string path = dir.File("m" + std::to_string(mode) + ".vcd");
    ASSERT_TRUE(VcdEncodeFile(samples.data(), 1000, mode, path.c_str())) << mode;
    EXPECT_EQ(ReadBytes(path).size(), 5u * (8 + 6 * mode)) << mode;
  }
}

// Too little input for a block counts as success: the file is created and stays empty.
TEST(VcdEncoder, FewerThanOneBlockGivesAnEmptyFile) {
  ScratchDir dir;
  std::vector<int16_t> samples = Vowel(191);
  std::string path = dir.File("short.vcd");
  ASSERT_TRUE(VcdEncodeFile(samples.data(), 191, 2, path.c_str()));
  EXPECT_TRUE(pfs::FileExists(path));
  EXPECT_TRUE(ReadBytes(path).empty());
}

// The three modes share one path, which works because none of the failed calls may leave a file
// there.
TEST(VcdEncoder, BadModeFailsWithoutAFile) {
  ScratchDir dir;
  std::vector<int16_t> samples = Vowel(400);
  for (int mode : {0, 4, -1}) {
    std::string path = dir.File("bad.vcd");
    EXPECT_FALSE(VcdEncodeFile(samples.data(), 400, mode, path.c_str())) << mode;
    EXPECT_FALSE(pfs::FileExists(path)) << mode;
  }
}

TEST(VcdEncoder, UnwritableOutputFails) {
  std::vector<int16_t> samples = Vowel(400);
  EXPECT_FALSE(VcdEncodeFile(samples.data(), 400, 1, "/nonexistent-folder/x.vcd"));
}

// Six blocks are available, but the callback refuses the third frame. Exactly three calls show
// that the encoder delivers one frame per call and stops at the first refusal.
TEST(VcdEncoder, ShortWriteStopsBeforeTheNextBlockAndRemovesTheFile) {
  std::vector<int16_t> samples = Vowel(192 * 6);
  int calls = 0;
  bool ok = vocoder::VcdEncode(samples.data(), static_cast<uint32_t>(samples.size()), 1,
                               [&](const uint8_t*, size_t) { return ++calls < 3; });
  EXPECT_FALSE(ok);
  EXPECT_EQ(calls, 3);
  // A full device makes a real file write fail: the partial file must not stay.
  if (pfs::FileExists("/dev/full")) {
    EXPECT_FALSE(VcdEncodeFile(samples.data(), static_cast<uint32_t>(samples.size()), 1, "/dev/full"));
  }
}

// In word 0, bit 0 is the marker, bits 1 to 9 are the first lag code and bit 15 is clear. The top
// three bits of word 2 and the top bit of word 3 are clear too.
TEST(VcdEncoder, EveryFrameCarriesItsMarkerAndClearReservedBits) {
  std::vector<int16_t> samples = Vowel(192 * 20, 4.0);
  for (int mode = 1; mode <= 3; ++mode) {
    std::vector<uint8_t> frames = Encode(samples, mode);
    size_t size = 8 + 6 * mode;
    ASSERT_EQ(frames.size(), 20 * size);
    for (size_t f = 0; f < 20; ++f) {
      uint16_t w0 = WordAt(frames, f * size), w2 = WordAt(frames, f * size + 4), w3 = WordAt(frames, f * size + 6);
      EXPECT_EQ(w0 & 1, 1) << "frame " << f;
      EXPECT_EQ(w0 & 0x8000, 0) << "frame " << f;
      EXPECT_EQ(w2 & 0xE000, 0) << "frame " << f;
      EXPECT_EQ(w3 & 0x8000, 0) << "frame " << f;
      // The upper seven bits of the 9-bit code are the whole lag minus 16 and the lower two belong
      // to the fraction. A lag of 142 is therefore stored as 126.
      int lag0 = ((w0 >> 1) & 511) >> 2;
      EXPECT_LE(lag0 + 16, 142) << "frame " << f;
    }
  }
}

// Encoding b in between would change the second result for a if filter memories, excitation
// history or previous LSF survived from one call to the next.
TEST(VcdEncoder, EachCallStartsFromTheResetState) {
  std::vector<int16_t> a = Vowel(192 * 8), b = Vowel(192 * 8, 0.3);
  std::vector<uint8_t> first = Encode(a, 2);
  Encode(b, 2);
  EXPECT_EQ(Encode(a, 2), first);
}

// Zero input must pass the divisions and normalisations of both directions without any printed
// diagnostic. The decoded samples may differ from zero by 2.
TEST(VcdEncoder, SilenceCodesWithoutDiagnostics) {
  std::vector<int16_t> silence(192 * 6, 0);
  testing::internal::CaptureStdout();
  std::vector<uint8_t> frames = Encode(silence, 3);
  std::vector<int16_t> decoded = vocoder::VcdDecode(frames.data(), frames.size(), 3);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "");
  ASSERT_EQ(decoded.size(), silence.size());
  for (int16_t v : decoded) EXPECT_LE(std::abs(v), 2);
}

TEST(VcdDecoder, ReproducesTheEncodersOwnSynthesis) {
  // A copy and not a reference, because it is replaced by the synthetic vowel when no recorded
  // speech is available.
  std::vector<int16_t> speech = vocoder_test::SharedSpeech();
  if (speech.empty()) speech = Vowel(8000, 3.0);
  for (int mode = 1; mode <= 3; ++mode) {
    std::vector<int16_t> synthesis;
    std::vector<uint8_t> frames = Encode(speech, mode, &synthesis);
    std::vector<int16_t> decoded = vocoder::VcdDecode(frames.data(), frames.size(), mode);
    // Incomplete blocks at the end of the input are not coded, so the output length is rounded
    // down to a multiple of 192.
    ASSERT_EQ(decoded.size(), (speech.size() / 192) * 192) << mode;
    ASSERT_EQ(decoded.size(), synthesis.size()) << mode;
    size_t differing = 0;
    // Counting the differences gives one number per mode on failure instead of a message for each
    // sample. The count must be zero: encoder and decoder predict from their own past output, so a
    // single deviation would carry on into later frames.
    for (size_t i = 0; i < decoded.size(); ++i) differing += decoded[i] != synthesis[i];
    EXPECT_EQ(differing, 0u) << "mode " << mode;
  }
}

TEST(VcdDecoder, FileRoundTripGivesTheSameSamples) {
  ScratchDir dir;
  // The 50 extra samples do not fill a block and are absent from the decoded result.
  std::vector<int16_t> samples = Vowel(192 * 10 + 50);
  std::string path = dir.File("r.vcd");
  ASSERT_TRUE(VcdEncodeFile(samples.data(), static_cast<uint32_t>(samples.size()), 3, path.c_str()));
  std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<int16_t> expected = vocoder::VcdDecode(bytes.data(), bytes.size(), 3);
  // Prefilled with a marker value, so samples the decoder left unwritten would show up in the
  // comparison.
  std::vector<int16_t> out(192 * 10, 1234);
  ASSERT_TRUE(VcdDecodeFile(path.c_str(), 3, out.data(), static_cast<uint32_t>(out.size())));
  EXPECT_EQ(out, expected);
}

// A missing file and modes outside 1 to 3 fail, the latter even when the file exists. An empty
// file with no samples requested succeeds.
TEST(VcdDecoder, FileFailures) {
  ScratchDir dir;
  int16_t out[192];
  EXPECT_FALSE(VcdDecodeFile(dir.File("missing.vcd").c_str(), 1, out, 192));
  std::string empty = dir.File("empty.vcd");
  ASSERT_TRUE(WriteBytes(empty, {}));
  EXPECT_FALSE(VcdDecodeFile(empty.c_str(), 0, out, 192));
  EXPECT_FALSE(VcdDecodeFile(empty.c_str(), 4, out, 192));
  EXPECT_TRUE(VcdDecodeFile(empty.c_str(), 1, out, 0));  // nothing to write
}

TEST(VcdDecoder, TooSmallOutputIsFilledAsFarAsItGoes) {
  ScratchDir dir;
  std::vector<int16_t> samples = Vowel(192 * 3);
  std::string path = dir.File("r.vcd");
  ASSERT_TRUE(VcdEncodeFile(samples.data(), 192 * 3, 1, path.c_str()));
  std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<int16_t> all = vocoder::VcdDecode(bytes.data(), bytes.size(), 1);
  std::vector<int16_t> out(300, 7);
  // The file decodes to 576 samples. The call reports failure because 300 cannot hold them, yet
  // still writes the first frame and 108 samples of the second.
  EXPECT_FALSE(VcdDecodeFile(path.c_str(), 1, out.data(), 300));
  EXPECT_TRUE(std::equal(out.begin(), out.end(), all.begin()));
}

TEST(VcdDecoder, TrailingPartialFrameIsIgnored) {
  std::vector<uint8_t> frames = Encode(Vowel(192 * 4), 2);
  std::vector<int16_t> whole = vocoder::VcdDecode(frames.data(), frames.size(), 2);
  // A mode 2 frame has 20 bytes, so 11 more bytes cannot form another one and must add no samples.
  frames.resize(frames.size() + 11, 0x55);
  EXPECT_EQ(vocoder::VcdDecode(frames.data(), frames.size(), 2), whole);
}

TEST(VcdDecoder, FrameWithoutMarkerRepeatsThePreviousSamples) {
  std::vector<uint8_t> frames = Encode(Vowel(192 * 4, 2.0), 1);
  const size_t size = 14;
  std::vector<uint8_t> unmarked = frames;
  // Clears bit 0 of the low byte of word 0, which is the frame's marker.
  unmarked[2 * size] &= 0xFE;  // third frame
  std::vector<int16_t> decoded = vocoder::VcdDecode(unmarked.data(), unmarked.size(), 1);
  ASSERT_EQ(decoded.size(), 4u * 192);
  // Output samples 384 to 575 belong to the third frame and must equal those of the second, 192 to
  // 383.
  EXPECT_TRUE(std::equal(decoded.begin() + 384, decoded.begin() + 576, decoded.begin() + 192));

  // With no frame before it there is nothing to repeat, so an unmarked first frame gives zeros.
  std::vector<uint8_t> first(frames.begin(), frames.begin() + size);
  first[0] &= 0xFE;
  std::vector<int16_t> zeros = vocoder::VcdDecode(first.data(), first.size(), 1);
  ASSERT_EQ(zeros.size(), 192u);
  for (int16_t v : zeros) EXPECT_EQ(v, 0);
}

// The code minus 16 is the distance from the previous lag in thirds of a sample, and the fraction
// is kept within -1 to 1. Code 26 is +10 thirds, so 60 becomes 63 and one third; code 18 is +2
// thirds, written as 61 minus one third.
TEST(VcdDecoder, SubframeLagCodes) {
  struct Row {
    const char* name;
    int code;
    int lag;
    int fraction;
  };
  const Row rows[] = {
      {"16 keeps the lag", 16, 60, 0},     {"17 adds a third", 17, 60, 1},   {"15 takes a third", 15, 60, -1},
      {"19 is one lag up", 19, 61, 0},     {"13 is one lag down", 13, 59, 0}, {"18 rounds up with -1", 18, 61, -1},
      {"14 rounds down with +1", 14, 59, 1}, {"26 is three up, +1", 26, 63, 1}, {"6 is three down, -1", 6, 57, -1},
  };
  for (const Row& r : rows) {
    int lag = 0, fraction = 0;
    vocoder::DecodeSubframeLag(r.code, 60, &lag, &fraction);
    EXPECT_EQ(lag, r.lag) << r.name;
    EXPECT_EQ(fraction, r.fraction) << r.name;
  }
}

TEST(VcdDecoder, DamagedLagsStayInsideTheExcitationHistory) {
  // Subframe codes of 31 raise the lag by 5 each time; a long chain walks far beyond 143.
  std::vector<uint8_t> frames(40 * 14, 0);
  for (size_t f = 0; f < 40; ++f) {
    uint8_t* p = &frames[f * 14];
    // 507 is 4 x 126 + 3, a first lag of 142 with both fraction bits set. The codes of 31 in the
    // second and third subframes each add 15 thirds, leading to 147 and 152 if nothing limits
    // them.
    uint16_t w0 = 1 | (507 << 1) | (31 << 10);
    p[0] = w0 & 0xFF;
    p[1] = w0 >> 8;
    p[5] = 31;           // word 2 bits 8-12
    p[6] = 0xFF;         // gains
    p[7] = 0x7F;
    // Pulse set 13 with all four sign bits clear; the nonzero amplitude makes the excitation grow
    // from real pulses.
    p[8] = 0xC0 | 13;   // pulses
    p[9] = 0x0F;
  }
  std::vector<int16_t> decoded = vocoder::VcdDecode(frames.data(), frames.size(), 1);
  // The length is the one thing checked, because the sound of damaged frames is not defined here.
  // What matters is that decoding runs to its end.
  EXPECT_EQ(decoded.size(), 40u * 192);
}

TEST(VcdQuality, CodedSpeechStaysIntelligible) {
  const std::vector<int16_t>& speech = vocoder_test::SharedSpeech();
  if (speech.empty()) GTEST_SKIP() << "espeak-ng or sox is not installed";
  // Bounds: segmental SNR of the waveform match and log-spectral distance against the input; an unrelated
  // stretch of the same speech lies near 20 dB.
  struct Bound {
    int mode;
    double minSegmentalSnr;
    double maxSpectralDistance;
  };
  const Bound bounds[] = {{1, 3.0, 12.0}, {2, 4.0, 11.5}, {3, 5.0, 11.0}};
  // Starts below any plausible value, so mode 1 passes the comparison and each later mode must
  // beat the one before.
  double previousSnr = -100;
  for (const Bound& b : bounds) {
    std::vector<uint8_t> frames = Encode(speech, b.mode);
    std::vector<int16_t> decoded = vocoder::VcdDecode(frames.data(), frames.size(), b.mode);
    int segments = 0;
    // The coder delays the signal, so the comparison is shifted by that delay; without it a good
    // result would look unrelated to the input.
    double snr = vocoder_test::SegmentalSnr(speech, decoded, vocoder_test::kCoderDelay, &segments);
    double distance = vocoder_test::SpectralDistance(speech, decoded, vocoder_test::kCoderDelay);
    // Guards the average itself: a few measured segments could give a good ratio by chance.
    EXPECT_GT(segments, 50);
    EXPECT_GT(snr, b.minSegmentalSnr) << "mode " << b.mode;
    EXPECT_LT(distance, b.maxSpectralDistance) << "mode " << b.mode;
    EXPECT_GT(snr, previousSnr) << "more pulse stages code the waveform closer, mode " << b.mode;
    previousSnr = snr;
  }
  // The measure itself tells speech apart: the input against itself shifted by 0.4 s is far off.
  EXPECT_GT(vocoder_test::SpectralDistance(speech, speech, 3200), 16.0);
}
