// Tests of the MD4S codec: compander, block layout and sizes, raw tail, extra value, block-length choice, the
// stream decoding to the encoder's reconstruction, coding quality, and the call limit failing the encoding.
#include "audio/codecs/md4s_enc_dec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/codecs/md4s_tables.h"
#include "audio/tests/codecs/speech_sample.h"
#include "audio/tests/codecs/speech_signal.h"

namespace {

// 16-bit signed samples (in 16-bit containers) from 12-bit unsigned ones.
std::vector<WORD> To16(const std::vector<WORD>& s12) {
  std::vector<WORD> out;
  // The 12-bit middle 2048 becomes 0, so silence stays silence. For 12-bit input the product fits
  // an int16_t: 0 gives -32768 and 4095 gives 32752.
  for (WORD s : s12) out.push_back(static_cast<WORD>(static_cast<int16_t>((static_cast<int>(s) - 2048) * 16)));
  return out;
}

// Sizes the buffer with GetEncodedSize, encodes with long blocks of 65 and short ones of 17, and
// trims to the bytes written. A failed encoding returns 0 and so comes back as an empty vector,
// which the call-limit test relies on.
std::vector<BYTE> Encode(C_MD4SEncDec& codec, const std::vector<WORD>& s) {
  const DWORD count = static_cast<DWORD>(s.size());
  // back() on an empty vector is undefined, hence the test of count first.
  const DWORD size = codec.GetEncodedSize(65, 17, count, count ? s.back() : 0, 2);
  // The spare byte keeps the vector non-empty when the size is 0; Encode is still told the size
  // without it.
  std::vector<BYTE> out(size + 1);
  const DWORD n = codec.Encode(65, 17, count, s.data(), out.data(), size, 2, 0, nullptr);
  out.resize(n);
  return out;
}

// Signal energy over error energy in dB, taken over the shorter of the two lengths, so callers
// check the sample counts separately. The 1e-9 floors avoid a division by zero and the logarithm
// of zero. Silence decoded perfectly gives 0 dB here, not a high figure, so it needs another
// check.
double Snr16(const std::vector<WORD>& ref, const std::vector<WORD>& got) {
  double sig = 0, err = 0;
  for (size_t i = 0; i < ref.size() && i < got.size(); ++i) {
    // The containers are unsigned; without the cast a sample of -1 would count as 65535.
    const double r = static_cast<int16_t>(ref[i]), g = static_cast<int16_t>(got[i]);
    sig += r * r;
    err += (r - g) * (r - g);
  }
  return 10 * std::log10(std::max(sig, 1e-9) / std::max(err, 1e-9));
}

// A block or the raw tail of a stream.
struct Record {
  BYTE header;
  size_t offset;
  // Bytes including the header, so offset + size is where the next record starts.
  size_t size;
  size_t samples;
};

// Splits a stream into records from the header bytes alone, independently of the codec's own
// CountSamples. Low five bits of zero mean the raw tail; otherwise 0x40 selects a long block and
// 0x80 adds two bytes for the extra value. That gives 35 or 11 bytes, or 37 or 13 with the extra
// value.
std::vector<Record> Walk(const std::vector<BYTE>& s) {
  std::vector<Record> out;
  size_t at = 0;
  while (at < s.size()) {
    const BYTE h = s[at];
    if ((h & 31) == 0) {
      EXPECT_EQ(h, kMd4sRawTail);
      // The count byte holds the number of samples less one. The tail is the marker, the first
      // sample, the count and the other n - 1 samples, n + 2 bytes in all: a single sample takes 3
      // bytes.
      const size_t n = s[at + 2] + 1u;
      out.push_back({h, at, n + 2, n});
      at += n + 2;
      continue;
    }
    const size_t size = 3 + ((h & 0x80) ? 2 : 0) + ((h & 0x40) ? 32 : 8);
    out.push_back({h, at, size, (h & 0x40) ? 65u : 17u});
    at += size;
  }
  // A wrong record size would carry the walk past the end or into the middle of a record, so
  // landing exactly on the end confirms the sizes used.
  EXPECT_EQ(at, s.size());
  return out;
}

// The grain is 64 below 2048, then 128, 256, 512 and 768 in the segments from 2048, 6144, 14336
// and 26624. The first segment expands to the lower edge: 1000 / 64 gives code 15 and back 960. In
// the second, 6143 gives 32 + 4095 / 128 = 63 and back 2048 + 31 * 128 + 64 = 6080. Negative
// values add 0x80. The magnitude 32768 would come to code 128 and is held at 127, hence 255 for
// -32768.
TEST(Md4sCompander, KnownValues) {
  struct Row {
    int value;
    BYTE code;
    int expanded;
  };
  // Each segment boundary: the coarser segments expand to the middle of their grain.
  for (const Row& r : {Row{0, 0, 0}, Row{63, 0, 0}, Row{64, 1, 64}, Row{1000, 15, 960}, Row{2047, 31, 1984},
                       Row{2048, 32, 2112}, Row{6143, 63, 6080}, Row{6144, 64, 6272}, Row{14336, 96, 14592},
                       Row{26623, 119, 26368}, Row{26624, 120, 27008}, Row{32767, 127, 32384},
                       Row{-1000, 0x8F, -960}, Row{-32768, 255, -32384}}) {
    EXPECT_EQ(CompandSample(r.value), r.code) << r.value;
    EXPECT_EQ(ExpandSample(r.code), r.expanded) << r.value;
  }
}

TEST(Md4sCompander, ExpandingThenCompandingGivesTheCodeBack) {
  for (int c = 0; c < 256; ++c) {
    if (c == 0x80) continue;  // minus zero expands to 0, which compands to 0
    EXPECT_EQ(CompandSample(ExpandSample(static_cast<BYTE>(c))), c) << c;
  }
  // The error stays within the grain of the segment a value falls in, and the sign is kept.
  for (int v = -32768; v <= 32767; v += 37) {
    const int back = ExpandSample(CompandSample(v));
    // The limits are the segment starts of the known values. The bound is tight for the first
    // segment, where 63 comes back as 0, and loose for the others, which miss by at most half a
    // grain.
    const int grain = std::abs(v) < 2048 ? 64 : std::abs(v) < 6144 ? 128 : std::abs(v) < 14336 ? 256
                    : std::abs(v) < 26624 ? 512 : 768;
    EXPECT_LE(std::abs(back - v), grain) << v;
    // A result of 0 passes for either sign, since magnitudes below 64 collapse to it.
    EXPECT_FALSE((back > 0 && v < 0) || (back < 0 && v > 0)) << v;
  }
}

// A sound below one long block of 65 samples goes out raw, even with 17 samples, which would fill
// a short block. 64 is the longest such sound and takes 66 bytes.
TEST(Md4sEncDec, ShortSoundsBecomeOnlyTheRawTail) {
  for (size_t n : {size_t{1}, size_t{17}, size_t{64}}) {
    C_MD4SEncDec codec;
    std::vector<WORD> s = To16(speech_test::Voiced(n));
    const std::vector<BYTE> stream = Encode(codec, s);
    ASSERT_EQ(stream.size(), n + 2) << n;
    EXPECT_EQ(stream[0], kMd4sRawTail);
    EXPECT_EQ(stream[1], CompandSample(static_cast<int16_t>(s[0])));
    EXPECT_EQ(stream[2], n - 1);
    for (size_t i = 1; i < n; ++i) EXPECT_EQ(stream[2 + i], CompandSample(static_cast<int16_t>(s[i])));
  }
  C_MD4SEncDec codec;
  BYTE out[4];
  // With nothing to code, a null input and an output size of 0 must be accepted and give 0 bytes.
  EXPECT_EQ(codec.Encode(65, 17, 0, nullptr, out, 0, 2, 0, nullptr), 0u);
}

// The 1356 samples do not fix the number of blocks, because the coder may cut a long chunk into
// short blocks. So the test checks the layout of the records and the sample total, and asks for
// just one long block.
TEST(Md4sEncDec, BlockSizesHeadersAndTheTail) {
  C_MD4SEncDec codec;
  // 20 long chunks' worth, then 3 short ones and a tail of 5.
  const std::vector<WORD> s = To16(speech_test::Voiced(65 * 20 + 17 * 3 + 5));
  const std::vector<BYTE> stream = Encode(codec, s);
  ASSERT_FALSE(stream.empty());
  const auto records = Walk(stream);
  size_t samples = 0, longBlocks = 0, shortBlocks = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    samples += r.samples;
    if (r.header == kMd4sRawTail) {
      // The tail may only be the last record.
      EXPECT_EQ(i + 1, records.size());
      continue;
    }
    EXPECT_NE(r.header & 31, 0);
    // This codec was given no extra value, so the bit that announces one must stay clear.
    EXPECT_EQ(r.header & 0x80, 0);
    EXPECT_EQ(r.size, (r.header & 0x40) ? 35u : 11u);
    const BYTE coef = stream[r.offset + 1];
    // Both halves of the byte after the header must be non-zero in a block.
    EXPECT_GE(coef & 15, 1);
    EXPECT_GE(coef >> 4, 1);
    ((r.header & 0x40) ? longBlocks : shortBlocks) += 1;
  }
  EXPECT_EQ(samples, s.size());
  EXPECT_GE(longBlocks, 1u);
  EXPECT_EQ(records.back().header, kMd4sRawTail);
  // 17 or more samples left over would have filled another short block.
  EXPECT_LT(records.back().samples, 17u);
  EXPECT_LE(stream.size(), codec.GetEncodedSize(65, 17, static_cast<DWORD>(s.size()), 0, 2));
  // CountSamples works from the stream alone and must agree with the number of samples that went
  // in.
  EXPECT_EQ(codec.CountSamples(65, 17, stream.data(), static_cast<DWORD>(stream.size())), s.size());
}

// The value sits after the first three bytes of the block, low byte first: 0x1234 is stored as
// 0x34, 0x12. It lengthens the long block from 35 to 37 bytes, and later blocks must not repeat
// it.
TEST(Md4sEncDec, TheFirstBlockCarriesTheExtraValue) {
  C_MD4SEncDec codec;
  codec.SetExtraValue(0x1234, true);
  const std::vector<WORD> s = To16(speech_test::Voiced(65 * 4));
  const std::vector<BYTE> stream = Encode(codec, s);
  const auto records = Walk(stream);
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0].header & 0x80, 0x80);
  EXPECT_EQ(records[0].size, 37u);
  EXPECT_EQ(stream[3], 0x34);
  EXPECT_EQ(stream[4], 0x12);
  for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i].header & 0x80, 0) << i;
}

TEST(Md4sEncDec, StreamDecodesToTheReconstructionWithGoodQuality) {
  struct Row {
    std::string name;
    std::vector<WORD> samples;
    // Lowest accepted ratio in dB. A value of 90 or more marks the silent row, where Snr16 would
    // give 0 dB for a perfect result and the samples are compared with 0 instead.
    double snr;
  };
  std::vector<Row> rows = {{"voiced", To16(speech_test::Voiced(8000)), 20.0},
                           {"noise", To16(speech_test::Noise(3000)), 15.0},
                           {"silence", std::vector<WORD>(2000, 0), 99.0}};
  // The speech sample may be unavailable and is then empty; the synthetic rows still run.
  if (!speech_sample::Speech8k().empty()) {
    const auto& all = speech_sample::Speech8k();
    std::vector<WORD> speech(all.begin(), all.begin() + static_cast<long>(std::min<size_t>(all.size(), 12000)));
    rows.push_back({"espeak", To16(speech), 20.0});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    C_MD4SEncDec codec;
    const std::vector<BYTE> stream = Encode(codec, row.samples);
    ASSERT_FALSE(stream.empty());
    // The 100 spare samples let a decoder that produces too much show up as a wrong count, instead
    // of being stopped by the output size.
    std::vector<WORD> decoded(row.samples.size() + 100);
    const DWORD n = codec.Decode(65, 17, stream.data(), static_cast<DWORD>(stream.size()), decoded.data(),
                                 static_cast<DWORD>(decoded.size()), 0, nullptr);
    ASSERT_EQ(n, row.samples.size());
    EXPECT_TRUE(codec.DecodedToEnd());
    decoded.resize(n);
    // The blocks decode exactly to what the encoder reconstructed; the tail to the expanded samples.
    const auto& recon = codec.GetReconstruction();
    // The reconstruction covers the coded blocks and not the raw tail, so it may be shorter than
    // the output. It is read after Decode on the same object, which therefore must not replace it,
    // or the decoder would be compared with itself.
    ASSERT_LE(recon.size(), n);
    // Equality must be exact: the decoder has to repeat the encoder's arithmetic step for step, as
    // a small difference would carry into the samples predicted from it.
    for (size_t i = 0; i < recon.size(); ++i) ASSERT_EQ(static_cast<int16_t>(decoded[i]), recon[i]) << i;
    for (size_t i = recon.size(); i < n; ++i)
      EXPECT_EQ(static_cast<int16_t>(decoded[i]), ExpandSample(CompandSample(static_cast<int16_t>(row.samples[i]))));
    if (row.snr < 90)
      EXPECT_GT(Snr16(row.samples, decoded), row.snr);
    else
      for (WORD v : decoded) EXPECT_EQ(v, 0);
  }
}

TEST(Md4sEncDec, ChooseBlockLengthPicksShortBlocksAtAnOnset) {
  C_MD4SEncDec codec;
  const int16_t* thr = md4s_tables::kMd4sThresholds.data();
  std::vector<int16_t> quiet(65, 0);
  // A chunk of zeros has no part that stands out and must not be taken for an onset.
  EXPECT_EQ(codec.ChooseBlockLength(quiet.data(), thr, 4), 65);
  // A steady tone is predicted equally well everywhere.
  std::vector<int16_t> tone(65);
  for (int i = 0; i < 65; ++i) tone[static_cast<size_t>(i)] = static_cast<int16_t>(8000 * std::sin(i * 0.3));
  EXPECT_EQ(codec.ChooseBlockLength(tone.data(), thr, 4), 65);
  // Silence, then a loud burst in the last quarter.
  std::vector<int16_t> onset(65, 0);
  // The sign flips at each sample, which the silence before it gives no way to predict. The burst
  // fills the last 15 of the 65 samples.
  for (int i = 50; i < 65; ++i) onset[static_cast<size_t>(i)] = static_cast<int16_t>((i & 1) ? 20000 : -20000);
  EXPECT_EQ(codec.ChooseBlockLength(onset.data(), thr, 4), 17);
}

TEST(Md4sEncDec, ChunksAfterAnOnsetAreCodedAsShortBlocks) {
  C_MD4SEncDec codec;
  std::vector<WORD> s(65 * 6, 0);
  // The sound starts at sample 235, 40 samples into the fourth chunk (195 to 259), so that chunk
  // holds both silence and tone and is the one expected to be cut up.
  for (size_t i = 65 * 3 + 40; i < s.size(); ++i)
    s[i] = static_cast<WORD>(static_cast<int16_t>(12000 * std::sin(static_cast<double>(i) * 0.9)));
  const auto records = Walk(Encode(codec, s));
  size_t shortBlocks = 0, samples = 0;
  for (const Record& r : records) {
    samples += r.samples;
    // The tail is ruled out first because bit 0x40 tells long from short only in a block.
    if (r.header != kMd4sRawTail && !(r.header & 0x40)) ++shortBlocks;
  }
  EXPECT_EQ(samples, s.size());
  EXPECT_GE(shortBlocks, 1u);
}

// A coder whose call limit is small, so that a modest sound reaches it.
class C_LimitedMd4s : public C_MD4SEncDec {
 public:
  // Runs after the base constructor, so the small limit replaces the one set there.
  explicit C_LimitedMd4s(DWORD limit) { m_callLimit = limit; }
};

TEST(Md4sEncDec, ReachingTheCallLimitFailsTheEncoding) {
  const std::vector<WORD> s = To16(speech_test::Voiced(65 * 12));
  C_LimitedMd4s limited(8);
  // The refusal reaches the test as 0 bytes written, not as a shortened stream.
  EXPECT_EQ(Encode(limited, s).size(), 0u);
  // Twelve chunks cannot fit eight calls: refused before any block is coded.
  EXPECT_EQ(limited.GetCoderCalls(), 0u);
  // With room for the chunks and the drain the same sound codes whole.
  C_LimitedMd4s enough(40);
  const std::vector<BYTE> stream = Encode(enough, s);
  ASSERT_FALSE(stream.empty());
  EXPECT_EQ(enough.CountSamples(65, 17, stream.data(), static_cast<DWORD>(stream.size())), s.size());
  EXPECT_LE(enough.GetCoderCalls(), 40u);
}

// Tries each cut from 0 bytes up to one byte short of the whole. The expected count adds up the
// records that end within the cut, so a record missing its last byte contributes nothing, and
// Decode and CountSamples must agree on that.
TEST(Md4sEncDec, CutAndDamagedStreamsDecodeOnlyWholeRecords) {
  C_MD4SEncDec codec;
  const std::vector<BYTE> stream = Encode(codec, To16(speech_test::Voiced(65 * 3 + 17 + 9)));
  const auto records = Walk(stream);
  ASSERT_GE(records.size(), 3u);
  std::vector<WORD> out(400);
  for (size_t keep = 0; keep < stream.size(); ++keep) {
    size_t whole = 0;
    for (const Record& r : records)
      if (r.offset + r.size <= keep) whole += r.samples;
    const DWORD n = codec.Decode(65, 17, stream.data(), static_cast<DWORD>(keep), out.data(), 400, 0, nullptr);
    EXPECT_EQ(n, whole) << keep;
    EXPECT_EQ(codec.CountSamples(65, 17, stream.data(), static_cast<DWORD>(keep)), whole) << keep;
  }
  // A record that is neither a block nor the tail stops the decoding; so does a full output.
  std::vector<BYTE> bad(stream.begin(), stream.begin() + static_cast<long>(records[1].offset));
  // 0x40 asks for a long block but has the low five bits at zero, and it is not the tail marker
  // either. The 40 bytes after it would be enough for a 35-byte block, so decoding must stop
  // because of the header and not for lack of data.
  bad.push_back(0x40);
  bad.insert(bad.end(), 40, 0x11);
  EXPECT_EQ(codec.Decode(65, 17, bad.data(), static_cast<DWORD>(bad.size()), out.data(), 400, 0, nullptr), 65u);
  EXPECT_FALSE(codec.DecodedToEnd());
  // After the first 65 samples there is room for 5 more; the next record must be left out whole,
  // not written in part.
  EXPECT_EQ(codec.Decode(65, 17, stream.data(), static_cast<DWORD>(stream.size()), out.data(), 70, 0, nullptr), 65u);
}

// The second run on the same codec would differ if state from the first leaked into it; the fresh
// codec shows that the result does not depend on the object.
TEST(Md4sEncDec, EncodingsAreRepeatable) {
  const std::vector<WORD> s = To16(speech_test::Voiced(3000));
  C_MD4SEncDec a, b;
  const std::vector<BYTE> first = Encode(a, s);
  EXPECT_EQ(Encode(a, s), first);
  EXPECT_EQ(Encode(b, s), first);
}

// The block search's exact choices, pinned on speech, loud speech and noise: FNV-1a of each whole stream.
TEST(Md4sEncDec, StreamsAreBitForBitTheSearchsChoices) {
  struct Case {
    std::vector<WORD> samples;
    // Depends on the test signals as much as on the coder: a change to the Voiced or Noise
    // generators changes these values too.
    uint64_t hash;
  };
  const Case cases[] = {{To16(speech_test::Voiced(6000)), 0x939b95cf37b97097ull},
                        {To16(speech_test::Voiced(4000, 12, 8000, 210, 0.98)), 0xd7b9e80d32fdf947ull},
                        {To16(speech_test::Noise(3000)), 0x611e402b1a42aadcull}};
  for (const Case& c : cases) {
    C_MD4SEncDec codec;
    const auto stream = Encode(codec, c.samples);
    ASSERT_FALSE(stream.empty());
    uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    // The unsigned product wraps modulo 2 to the 64th, and each step builds on the one before, so
    // the order of the bytes counts as well as their values.
    for (size_t i = 0; i < stream.size() * sizeof(stream[0]); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    // A mismatch prints the new hash in hexadecimal, the form used in the table above.
    EXPECT_EQ(h, c.hash) << std::hex << h;
  }
}

}  // namespace
