// Tests of the MD4S / Q720 MD4 block search: the side-by-side trial run, in its AVX2 form where the processor has
// it and in its portable form, chooses exactly what the one-by-one run chooses (pair, step, range and the error
// to the last bit), block after block through the filter.
#include "audio/codecs/md4s_block_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "audio/codecs/md4s_tables.h"
#include "audio/tests/codecs/speech_signal.h"

namespace {

// One codec variant to run the search with. The table pointers are borrowed, and ranges is the
// number of code ranges passed to Search and Apply.
struct Family {
  const char* name;
  const int16_t* thresholds;
  const int16_t* steps;
  S_Md4sPrediction prediction;
  int ranges;
};

// Moves 12-bit samples centred on 2048 to signed 16-bit scale: 0 becomes -32768 and 4095 becomes
// 32752, so the result fits.
std::vector<int16_t> Signed16(const std::vector<WORD>& s12) {
  std::vector<int16_t> out;
  for (WORD s : s12) out.push_back(static_cast<int16_t>((static_cast<int>(s) - 2048) * 16));
  return out;
}

// Loud sounds whose reconstructions meet the ends of the range, often after a trial's two code ranges have
// parted: a trial of either range must still be run wherever it meets such a sample.
std::vector<int16_t> FullScaleNoise(size_t n) {
  std::vector<int16_t> out(n);
  uint32_t seed = 12345;
  for (int16_t& v : out) {
    seed = seed * 1103515245u + 12345u;
    // Sixteen middle bits of the generator, shifted down by 32768, span the whole 16-bit range.
    // The fixed seed repeats the same noise on each run.
    v = static_cast<int16_t>(static_cast<int>((seed >> 8) & 0xFFFF) - 32768);
  }
  return out;
}
std::vector<int16_t> FullScaleSquare(size_t n) {
  std::vector<int16_t> out(n);
  // A jump after every 20 samples puts at least two full-range edges into each 48-sample piece.
  for (size_t k = 0; k < n; ++k) out[k] = (k / 20) % 2 ? 32767 : -32768;
  return out;
}
std::vector<int16_t> ClippedSpeech(size_t n) {
  std::vector<int16_t> out = Signed16(speech_test::Voiced(n));
  // The product is formed and clamped as int before it is narrowed: 6 * 10000 = 60000 becomes
  // 32767 instead of wrapping to a negative value.
  for (int16_t& v : out) v = static_cast<int16_t>(std::clamp(6 * static_cast<int>(v), -32768, 32767));
  return out;
}

// Runs three searches in lockstep on the same input and compares their choices block by block.
// Each has its own pipeline and filter state, so a call that changes state must be made on all
// three, in the same order, or the later blocks no longer match.
TEST(Md4sBlockSearch, SideBySideTrialsChooseAsTheOneByOneRun) {
  const Family families[] = {
      {"md4s", md4s_tables::kMd4sThresholds.data(), md4s_tables::kMd4sSteps.data(), kMd4sPrediction, 2},
      {"q720", md4s_tables::kQ720Thresholds.data(), md4s_tables::kQ720Steps.data(), kQ720Prediction, 1}};
  const std::vector<std::vector<int16_t>> sounds = {Signed16(speech_test::Voiced(2400)),
                                                    Signed16(speech_test::Voiced(2400, 12, 8000, 230, 0.99)),
                                                    Signed16(speech_test::Noise(1600, 12, 1.0)),
                                                    FullScaleNoise(1600), FullScaleSquare(1200), ClippedSpeech(2400)};
  for (const Family& f : families) {
    for (size_t sound = 0; sound < sounds.size(); ++sound) {
      const std::vector<int16_t>& s = sounds[sound];
      C_Md4sBlockSearch wide(f.thresholds, f.steps, f.prediction), reference(f.thresholds, f.steps, f.prediction);
      C_Md4sBlockSearch portable(f.thresholds, f.steps, f.prediction);
      reference.UseReferenceLanes(true);
      portable.UsePortableLanes(true);
      // The last two reconstructed samples, y1 the newer, carry the prediction from block to block
      // and start at zero.
      int y1 = 0, y2 = 0, blocks = 0;
      // The loop goes on after the input has run out, until the pipeline has no pending blocks
      // left.
      for (size_t at = 0; at < s.size() || wide.Pipeline().HasPending();) {
        // The last piece can be short: 1600 samples make 33 pieces of 48 and one of 16. Once the
        // input is used up, n is 0 and the passes only drain.
        const int n = at < s.size() ? static_cast<int>(std::min<size_t>(48, s.size() - at)) : 0;
        bool taken = false;
        if (n > 0) {
          taken = wide.Pipeline().Take(s.data() + at, n, 0, 0);
          EXPECT_EQ(reference.Pipeline().Take(s.data() + at, n, 0, 0), taken);
          EXPECT_EQ(portable.Pipeline().Take(s.data() + at, n, 0, 0), taken);
        }
        // A piece that was not taken is offered again on the next pass, so no samples are lost.
        if (taken) at += static_cast<size_t>(n);
        if (!wide.Pipeline().Ready(n > 0)) {
          // With no block ready and nothing taken, another pass would change nothing and the loop
          // would not end.
          if (!taken) break;
          continue;
        }
        const int L = wide.Pipeline().Front().length;
        wide.Analyze();
        reference.Analyze();
        portable.Analyze();
        const float* x = wide.Pipeline().Block();
        // The sample just before the block, less its reconstruction y1, is the coding error handed
        // to the filter. This needs y1 from the block before, so it comes ahead of the search.
        wide.FeedFilter(x[-1] - static_cast<float>(y1));
        reference.FeedFilter(x[-1] - static_cast<float>(y1));
        portable.FeedFilter(x[-1] - static_cast<float>(y1));
        int xi[C_Md4sBlockSearch::kMaxBlock];
        // PairBound works on integers, so the block is copied with its fractions cut off; the
        // search itself gets the float samples.
        for (int m = 0; m < L; ++m) xi[m] = static_cast<int>(x[m]);
        int g1 = 0, g2 = 0;
        const int bound = C_Md4sBlockSearch::PairBound(xi, 0, L, y1, y2, &g1, &g2);
        const int t = C_Md4sBlockSearch::ThresholdIndex(bound, f.thresholds, 30);
        // The steps tried run from ten below the estimate t to two above, kept within 0 to 30: t =
        // 4 gives 0 to 6, t = 30 gives 20 to 30.
        const int fromStep = std::max(t - 10, 0), toStep = std::min(t + 2, 30);
        const S_Md4sChoice a = wide.Search(x, 0, L, y1, y2, fromStep, toStep, f.ranges, g1, g2, t);
        const S_Md4sChoice b =
            reference.Search(reference.Pipeline().Block(), 0, L, y1, y2, fromStep, toStep, f.ranges, g1, g2, t);
        const S_Md4sChoice c =
            portable.Search(portable.Pipeline().Block(), 0, L, y1, y2, fromStep, toStep, f.ranges, g1, g2, t);
        SCOPED_TRACE(::testing::Message() << f.name << " sound " << sound << " block " << blocks);
        for (const S_Md4sChoice* got : {&a, &c}) {
          ASSERT_EQ(got->found, b.found);
          EXPECT_EQ(got->c1, b.c1);
          EXPECT_EQ(got->c2, b.c2);
          EXPECT_EQ(got->stepIndex, b.stepIndex);
          EXPECT_EQ(got->range, b.range);
          // The errors are compared for exact equality, so a lane form that adds its terms in
          // another order can fail here even if it picks the same pair and step.
          EXPECT_EQ(got->error, b.error);
        }
        int codes[C_Md4sBlockSearch::kMaxBlock] = {}, recon[C_Md4sBlockSearch::kMaxBlock] = {};
        int codesB[C_Md4sBlockSearch::kMaxBlock] = {}, reconB[C_Md4sBlockSearch::kMaxBlock] = {};
        ASSERT_TRUE(wide.Apply(a, x, 0, L, y1, y2, f.ranges, codes, recon));
        ASSERT_TRUE(reference.Apply(b, reference.Pipeline().Block(), 0, L, y1, y2, f.ranges, codesB, reconB));
        ASSERT_TRUE(std::equal(codes, codes + L, codesB));
        // This overwrites codesB and reconB, so the reference's codes must have been compared
        // before this call.
        ASSERT_TRUE(portable.Apply(c, portable.Pipeline().Block(), 0, L, y1, y2, f.ranges, codesB, reconB));
        ASSERT_TRUE(std::equal(codes, codes + L, codesB));
        // All three searches continue from the wide run's reconstruction. Reading L - 2 requires
        // blocks of at least two samples.
        y2 = recon[L - 2];
        y1 = recon[L - 1];
        wide.Pipeline().Advance();
        reference.Pipeline().Advance();
        portable.Pipeline().Advance();
        ++blocks;
      }
      // Guards against a loop that broke off early and so compared next to nothing.
      EXPECT_GT(blocks, 10);
    }
  }
}

// The plain scan the bound is defined by: the first pair, in the order c1, c2, with the smallest worst error.
int PlainPairBound(const std::vector<int>& x, int from, int y1, int y2, int& c1Out, int& c2Out) {
  // Larger than any possible error: 16-bit samples give at most 32768 + 14 * 32768 / 4 = 147456.
  int best = 1 << 30;
  for (int c1 = -7; c1 <= 7; ++c1)
    for (int c2 = -7; c2 <= 7; ++c2) {
      int worst = 0, p1 = y1, p2 = y2;
      for (size_t m = static_cast<size_t>(from); m < x.size(); ++m) {
        // Coefficients count in quarters, and the division rounds toward zero: -3 / 4 is 0, where
        // a shift would give -1.
        worst = std::max(worst, std::abs(x[m] - (c1 * p1 + c2 * p2) / 4));
        p2 = p1;
        // The history takes the true sample, not a reconstructed one, so the bound depends on no
        // step or code.
        p1 = x[m];
      }
      // The strict comparison keeps the first of equal pairs. With no samples to scan, every error
      // is 0 and the pair stays at -7, -7.
      if (worst < best) {
        best = worst;
        c1Out = c1;
        c2Out = c2;
      }
    }
  return best;
}

TEST(Md4sBlockSearch, PairBoundIsThePlainScansFirstSmallestPair) {
  std::mt19937 rng(11);
  std::vector<std::vector<int>> blocks;
  const std::vector<int16_t> speech = Signed16(speech_test::Voiced(2000, 12, 8000, 180, 0.99));
  // Twelve overlapping stretches of speech with lengths from 40 to 216 samples, so lengths that
  // are not a multiple of 16 occur too.
  for (int k = 0; k < 12; ++k) blocks.emplace_back(speech.begin() + 120 * k, speech.begin() + 120 * k + 40 + 16 * k);
  std::uniform_int_distribution<int> full(-32768, 32767), quiet(-3, 3);
  for (int k = 0; k < 6; ++k) {
    std::vector<int> b(64);
    for (int& v : b) v = k % 2 ? full(rng) : quiet(rng);  // loud noise and near-silence (many ties)
    blocks.push_back(b);
  }
  // For the zero block y2 is 32767, so only c2 = 0 gives no error while c1 is free; the tie must
  // go to c1 = -7.
  blocks.push_back(std::vector<int>(30, 0));
  blocks.push_back(std::vector<int>(30, -32768));
  // With from = 1 this block leaves nothing to scan.
  blocks.push_back({5});
  for (size_t b = 0; b < blocks.size(); ++b)
    for (int from : {0, 1}) {
      // y1 equals the block's first sample, which is the true history when from is 1. y2 is
      // negated or at full scale, so the start of the scan has a large misfit to deal with in loud
      // blocks.
      const int y1 = blocks[b][0], y2 = b % 3 ? -blocks[b][0] : 32767;
      int c1 = 0, c2 = 0, e1 = 0, e2 = 0;
      const int got = C_Md4sBlockSearch::PairBound(blocks[b].data(), from, static_cast<int>(blocks[b].size()), y1,
                                                   y2, &c1, &c2);
      const int want = PlainPairBound(blocks[b], from, y1, y2, e1, e2);
      EXPECT_EQ(got, want) << b << " " << from;
      // The pair is checked as well as the bound, since equal bounds can come from different pairs
      // and the search is handed the pair.
      EXPECT_EQ(c1, e1) << b << " " << from;
      EXPECT_EQ(c2, e2) << b << " " << from;
    }
}

}  // namespace
