// Tests of the Q720 MD4 codecs: word packing and block sizes, the block head types, the stream replayed by an
// independent decoder to the encoder's reconstruction, the decoder check, and a failed check failing the encoding.
#include "audio/codecs/q720_md4_enc_dec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/codecs/md4s_tables.h"
#include "audio/tests/codecs/speech_signal.h"

namespace {

// Encodes speech, noise and sudden onsets, then decodes the words with Replay, which is written
// here apart from the codec, and requires the encoder's own reconstruction sample for sample. A
// block is a two-word head followed by groups of five 4-bit codes, each group packed in two 10-bit
// words. Encode trims its buffer to the words written, so an empty vector means that encoding
// failed. To16 spreads 12-bit samples around 2048 over signed 16 bits, stored as bit patterns in a
// WORD: 0 becomes -32768.
std::vector<WORD> To16(const std::vector<WORD>& s12) {
  std::vector<WORD> out;
  for (WORD s : s12) out.push_back(static_cast<WORD>(static_cast<int16_t>((static_cast<int>(s) - 2048) * 16)));
  return out;
}

std::vector<WORD> Encode(C_Q720MD4EncDec& codec, const std::vector<WORD>& s) {
  const DWORD count = static_cast<DWORD>(s.size());
  // The last sample is passed on as well. An empty input has none, and back() on it would be
  // undefined, so 0 stands in.
  const DWORD size = codec.GetEncodedSize(65, 15, count, count ? s.back() : 0, 2);
  std::vector<WORD> out(size);
  const DWORD n = codec.EncodeQ720(65, 15, count, s.data(), out.data(), size, 2, 2048, nullptr);
  out.resize(n);
  return out;
}

// Only the low four bits count, so callers can shift a field down without masking what lies above
// it: 9 gives -7 and 15 gives -1.
int Signed4(int v) { return (v & 8) ? (v & 15) - 16 : (v & 15); }

struct Block {
  int stepIndex, c1, c2, type;
  size_t groups;
};

// The chip's reading of the words: a head (bits 5-9 = 0x10) and its second word, then groups of five codes.
std::vector<int> Replay(const std::vector<WORD>& words, std::vector<Block>* blocks) {
  std::vector<int> out;
  // The two past outputs start at zero and are not reset at a head, so prediction runs on across
  // blocks. Only step and coefficients change with a new head.
  int y1 = 0, y2 = 0, step = 0, c1 = 0, c2 = 0;
  for (size_t i = 0; i + 1 < words.size(); i += 2) {
    const WORD w0 = words[i], w1 = words[i + 1];
    EXPECT_LT(w0, 0x400);
    EXPECT_LT(w1, 0x400);
    if (((w0 >> 5) & 31) == 0x10) {
      // The head stores the step index plus one, so a field of 0 is not valid: 0x205 means index
      // 4.
      const int index = (w0 & 31) - 1;
      EXPECT_GE(index, 0);
      step = md4s_tables::kQ720Steps[static_cast<size_t>(index)];
      c1 = Signed4(w1 >> 6);
      c2 = Signed4(w1 >> 2);
      blocks->push_back({index, c1, c2, w1 & 3, 0});
      continue;
    }
    // The fifth code is split: its upper two bits sit at the bottom of the first word, its lower
    // two at the bottom of the second.
    const int codes[5] = {Signed4(w0 >> 6), Signed4(w0 >> 2), Signed4(w1 >> 6), Signed4(w1 >> 2),
                          Signed4(((w0 & 3) << 2) | (w1 & 3))};
    for (int code : codes) {
      // A first code of -8 would put 1000 in bits 6 to 9 and, with bit 5 clear, look just like a
      // head. Keeping codes at -7 or above is what makes the stream unambiguous.
      EXPECT_GE(code, -7);
      // Coefficients count in quarters: with c1 = 4, c2 = 0 and y1 = 1024, the sum is 4 x 4 = 16,
      // half of it is 8, and 8 x 128 gives 1024 again. The shifts drop low bits, so they must come
      // in this order to match the encoder exactly.
      const int d = c1 * (y1 >> 8) + c2 * (y2 >> 8);
      const int y = (d >> 1) * 128 + code * step;
      out.push_back(y);
      y2 = y1;
      y1 = y;
    }
    // This needs a head before the first group, since back() on an empty list is undefined.
    blocks->back().groups += 1;
  }
  return out;
}

TEST(Q720Md4EncDec, GroupPacking) {
  WORD w[2];
  const int codes[5] = {1, -1, 7, -7, 5};
  PackQ720Group(codes, 5, w);
  EXPECT_EQ(w[0], (1 << 6) | (15 << 2) | (5 >> 2));
  EXPECT_EQ(w[1], (7 << 6) | (9 << 2) | (5 & 3));
  const int two[2] = {-2, 3};
  // A group with fewer than five codes is filled up with zeros, so the second word is still
  // written and comes out as 0.
  PackQ720Group(two, 2, w);
  EXPECT_EQ(w[0], (14 << 6) | (3 << 2));
  EXPECT_EQ(w[1], 0);
}

TEST(Q720Md4EncDec, BlockHeadsOfBothTypes) {
  WORD w[2];
  C_Q720MD4EncDec md4;
  md4.MakeBlockHeader(w, 4, -3, 2);
  EXPECT_EQ(w[0], 0x205);
  EXPECT_EQ(w[1], (13 << 6) | (2 << 2) | 0);
  C_Q720QM4EncDec qm4;
  qm4.MakeBlockHeader(w, 30, 7, -7);
  // Index 30 is stored as 31, which fills the five-bit field. The low two bits of the second word
  // tell the two coders apart, 0 here above and 1 for this one.
  EXPECT_EQ(w[0], 0x21F);
  EXPECT_EQ(w[1], (7 << 6) | (9 << 2) | 1);
}

TEST(Q720Md4EncDec, StreamReplaysToTheReconstruction) {
  struct Row {
    std::string name;
    std::vector<WORD> samples;
    double snr;
  };
  // Silence up to sample 200, then a loud sine: the onset comes five samples into the fourth block
  // of 65, where a long block fits badly.
  std::vector<WORD> burst(65 * 8, 0);
  for (size_t i = 200; i < burst.size(); ++i)
    burst[i] = static_cast<WORD>(static_cast<int16_t>(14000 * std::sin(static_cast<double>(i) * 1.1)));
  const std::vector<Row> rows = {{"voiced", To16(speech_test::Voiced(6500)), 15.0},
                                 {"noise", To16(speech_test::Noise(2000)), 8.0},
                                 {"onset", burst, 8.0},
                                 {"odd_tail", To16(speech_test::Voiced(65 * 3 + 15 + 10)), 8.0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    C_Q720MD4EncDec codec;
    const std::vector<WORD> words = Encode(codec, row.samples);
    ASSERT_FALSE(words.empty());
    std::vector<Block> blocks;
    const std::vector<int> played = Replay(words, &blocks);
    // Replay gives five samples a group, so the sizes can only agree because each row's length is
    // a multiple of five. The odd tail has 220 samples and still leaves a remainder for the last
    // block.
    ASSERT_EQ(played.size(), row.samples.size());
    const auto& recon = codec.GetReconstruction();
    ASSERT_EQ(recon.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], recon[i]) << i;
    double sig = 0, err = 0;
    for (size_t i = 0; i < played.size(); ++i) {
      const double r = static_cast<int16_t>(row.samples[i]);
      sig += r * r;
      err += (r - played[i]) * (r - played[i]);
    }
    if (sig > 0) {
      EXPECT_GT(10 * std::log10(sig / std::max(err, 1e-9)), row.snr);
    }
    // Long and short blocks; only the last one may hold the remainder.
    for (size_t i = 0; i + 1 < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i].type, 0);
      EXPECT_TRUE(blocks[i].groups == 13 || blocks[i].groups == 3) << blocks[i].groups;
    }
  }
}

TEST(Q720Md4EncDec, BlocksOf65And15CodesPackInto28And8Words) {
  std::vector<WORD> s(65 * 6, 0);
  // The signal starts at 225. Three long blocks reach 195, and two short ones of 15 then end
  // exactly at the onset.
  for (size_t i = 65 * 3 + 30; i < s.size(); ++i)
    s[i] = static_cast<WORD>(static_cast<int16_t>(15000 * std::sin(static_cast<double>(i) * 0.8)));
  C_Q720QM4EncDec codec;
  const std::vector<WORD> words = Encode(codec, s);
  std::vector<Block> blocks;
  Replay(words, &blocks);
  size_t longBlocks = 0, shortBlocks = 0, total = 0, samples = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    EXPECT_EQ(b.type, 1);
    // Two head words plus two a group: 13 groups make 28 words and 3 groups make 8.
    total += 2 + 2 * b.groups;
    samples += 5 * b.groups;
    if (b.groups == 13) {
      ++longBlocks;
    } else {
      // A shortened last block is counted here too, which is why the group count is checked only
      // for blocks before it.
      ++shortBlocks;
      if (i + 1 < blocks.size()) {
        EXPECT_EQ(b.groups, 3u);
      }
    }
  }
  EXPECT_EQ(total, words.size());
  EXPECT_GE(longBlocks, 1u);
  EXPECT_GE(shortBlocks, 2u);
  EXPECT_EQ(samples, s.size());
}

TEST(Q720Md4EncDec, CheckReplaysThePredictorAndRefusesOutOfRangeSums) {
  C_Q720MD4EncDec codec;
  const int16_t* steps = md4s_tables::kQ720Steps.data();
  const int calm[5] = {1, 0, -1, 0, 1};
  int out[5];
  EXPECT_TRUE(codec.CheckQ720Block(out, calm, 5, 0, 4, -2, steps));
  // Code 1 with no history gives one step, so the step at index 0 is 128.
  EXPECT_EQ(out[0], 128);
  EXPECT_EQ(out[1], (4 * 0 >> 1) * 128 + 0);  // 128 >> 8 is 0
  // Largest codes and coefficients drive the predictor sum past 1023.
  const int loud[5] = {7, 7, 7, 7, 7};
  // With both coefficients at 7, the two outputs shifted down by 8 may add up to 146 (7 x 146 =
  // 1022), but 147 already gives 1029.
  EXPECT_FALSE(codec.CheckQ720Block(out, loud, 5, 30, 7, 7, steps));
}

// A coder whose check fails on its third block.
class C_FailingCheck : public C_Q720MD4EncDec {
 public:
  bool CheckQ720Block(int* out, const int* codes, int count, int stepIndex, int c1, int c2,
                      const int16_t* steps) override {
    const bool ok = C_Q720MD4EncDec::CheckQ720Block(out, codes, count, stepIndex, c1, c2, steps);
    // The counter comes first in the expression, so it goes up on each call even if the base check
    // has failed.
    return ++m_blocks != 3 && ok;
  }
  int m_blocks = 0;
};

TEST(Q720Md4EncDec, AFailedCheckFailsTheEncoding) {
  const std::vector<WORD> s = To16(speech_test::Voiced(65 * 10));
  C_FailingCheck failing;
  EXPECT_TRUE(Encode(failing, s).empty());
  // Encoding stops at the first failed check, so the remaining blocks are never tried.
  EXPECT_EQ(failing.m_blocks, 3);
  C_Q720MD4EncDec plain;
  EXPECT_FALSE(Encode(plain, s).empty());
}

TEST(Q720Md4EncDec, SlotsAndSizes) {
  C_Q720MD4EncDec codec;
  EXPECT_EQ(codec.GetEncodedSize(65, 15, 100, 0, 2), 400u);
  const std::vector<WORD> s = To16(speech_test::Voiced(650));
  std::vector<WORD> small(10);
  // Even ten long blocks need 280 words. A buffer that is too small gives 0, not a partial stream.
  EXPECT_EQ(codec.EncodeQ720(65, 15, 650, s.data(), small.data(), 10, 2, 0, nullptr), 0u);
  // The byte slot carries the same words, low byte first.
  const std::vector<WORD> words = Encode(codec, s);
  std::vector<BYTE> bytes(8 * s.size());
  const DWORD n = codec.Encode(65, 15, 650, s.data(), bytes.data(), static_cast<DWORD>(bytes.size()), 2, 0, nullptr);
  ASSERT_EQ(n, 2 * words.size());
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(bytes[2 * i] | (bytes[2 * i + 1] << 8), words[i]);
  WORD out[8];
  // Decoding and counting return 0 even for a stream this codec has just written.
  EXPECT_EQ(codec.Decode(65, 15, bytes.data(), n, out, 8, 0, nullptr), 0u);
  EXPECT_EQ(codec.CountSamples(65, 15, bytes.data(), n), 0u);
}

TEST(Q720Md4EncDec, ChooseBlockLengthFollowsTheCodersState) {
  C_Q720MD4EncDec codec;
  const int16_t* thr = md4s_tables::kQ720Thresholds.data();
  std::vector<int16_t> quiet(65, 0);
  EXPECT_EQ(codec.ChooseBlockLength(quiet.data(), thr, 7), 65);
  std::vector<int16_t> onset(65, 0);
  // The window is silent up to sample 47 and then swings between -24000 and 24000, so one step
  // size cannot suit both parts and the short length is chosen.
  for (int i = 48; i < 65; ++i) onset[static_cast<size_t>(i)] = static_cast<int16_t>((i & 1) ? 24000 : -24000);
  EXPECT_EQ(codec.ChooseBlockLength(onset.data(), thr, 7), 15);
}

// The block search's exact choices, pinned on speech, loud speech and noise: FNV-1a of each whole stream.
TEST(Q720Md4EncDec, StreamsAreBitForBitTheSearchsChoices) {
  struct Case {
    std::vector<WORD> samples;
    uint64_t hash;
  };
  const Case cases[] = {{To16(speech_test::Voiced(6000)), 0x9cf7bb2f7cea3ef9ull},
                        {To16(speech_test::Voiced(4000, 12, 8000, 210, 0.98)), 0x3f5b3234a7057dd8ull},
                        {To16(speech_test::Noise(3000)), 0xa02484391818da3dull}};
  for (const Case& c : cases) {
    C_Q720MD4EncDec codec;
    const auto stream = Encode(codec, c.samples);
    ASSERT_FALSE(stream.empty());
    uint64_t h = 1469598103934665603ull;
    // The words are hashed as they lie in memory, so the pinned values assume a low-byte-first
    // machine. A changed step, coefficient or block length shows up here even where the noise
    // bounds above would still pass.
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    for (size_t i = 0; i < stream.size() * sizeof(stream[0]); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    EXPECT_EQ(h, c.hash) << std::hex << h;
  }
}

}  // namespace
