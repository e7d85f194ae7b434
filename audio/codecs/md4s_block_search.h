// The analysis-by-synthesis search shared by the MD4S and Q720 MD4 block coders: a second-order prediction in
// quarters from the high bytes of the last two reconstructions, codes judged through the noise-feedback filter.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/codecs/kq_mdpcm_enc_dec.h"

// How a family forms its prediction from d = c1 (y1 >> 8) + c2 (y2 >> 8).
struct S_Md4sPrediction {
  int shift;  // the predictor value is d >> shift
  int limit;  // a predictor value beyond +/- limit drops the trial
  int scale;  // the prediction is the predictor value x scale
};
constexpr S_Md4sPrediction kMd4sPrediction{0, 1023, 64};
constexpr S_Md4sPrediction kQ720Prediction{1, 511, 128};

// The order-10 weighting filter in transposed form as plain arrays, so that the search loops stay inline.
struct S_Md4sFilter {
  std::array<float, 11> num{};
  std::array<float, 11> den{};
  std::array<float, 12> state{};  // state[1..10]; state[11] stays 0

  float Feed(float x) {
    const float y = x + state[1];
    for (int k = 1; k < 10; ++k) state[k] = num[k] * x + state[k + 1] - den[k] * y;
    state[10] = num[10] * x - den[10] * y;
    return y;
  }
  float ZeroInput() const { return state[1]; }
};

// The winner of a block search.
struct S_Md4sChoice {
  int c1 = 0;
  int c2 = 0;
  int stepIndex = 0;
  int range = 0;  // 0: codes -8..7 (or -7..7 with one range), 1: codes -7..8
  double error = 1e30;
  int key = 1 << 30;  // the trial's place in the search order; the earlier one wins a tie
  bool found = false;
};

class C_Md4sBlockSearch {
 public:
  static constexpr int kPairs = 15;  // coefficients -7..7
  static constexpr int kMaxBlock = C_BlockPipeline::kSize;

  C_Md4sBlockSearch(const int16_t* thresholds, const int16_t* steps, S_Md4sPrediction prediction);

  // Pipeline, filter, weighting powers and predictor state cleared.
  void Reset();
  C_BlockPipeline& Pipeline() { return m_pipeline; }
  // LPC analysis of the pipeline buffer; the filter takes its coefficients (its delay line stays).
  void Analyze();
  // Feeds one error value to the filter and keeps the new state (the block start of both families).
  void FeedFilter(float error) { m_filter.Feed(error); }

  // The smallest over the pairs (c1, c2) in -7..7 of the largest |x[m] - (c1 x[m-1] + c2 x[m-2]) / 4|,
  // m = from..n-1, with x[from-1] taken as y1 and x[from-2] as y2; the pair comes back too.
  static int PairBound(const int* x, int from, int n, int y1, int y2, int* c1 = nullptr, int* c2 = nullptr);
  // The first index whose threshold is at least the value; fallback when none is.
  static int ThresholdIndex(int value, const int16_t* thresholds, int fallback);

  // Searches every pair, the steps fromStep..toStep and one or two code ranges for samples from..n-1 of x,
  // starting from the predictor state (y1, y2) and the filter as it is now; the guess is tried first so that
  // the other trials stop early. The result is the first trial, in the order c1, c2, step, range, with the
  // smallest complete error.
  S_Md4sChoice Search(const float* x, int from, int n, int y1, int y2, int fromStep, int toStep, int ranges,
                      int guessC1, int guessC2, int guessStep);
  // Codes samples from..n-1 with the choice: codes and reconstructions (indices from..n-1); the filter keeps
  // the state after the last sample. False when the choice drops a trial (never for a choice of Search).
  bool Apply(const S_Md4sChoice& choice, const float* x, int from, int n, int y1, int y2, int ranges, int* codes,
             int* reconstruction);

  // Tests: the batches run one trial after another in turn (the reference of the side-by-side run).
  void UseReferenceLanes(bool on) { m_referenceLanes = on; }
  // Tests: the side-by-side run in the base instruction set, where the processor would take its AVX2 form.
  void UsePortableLanes(bool on) { m_portableLanes = on; }

  // Trials the side-by-side run holds at once.
  static constexpr int kWideLanes = 8;
  // A trial of the search order.
  struct S_Trial {
    int8_t c1, c2, stepIndex;
  };

  const int16_t* Thresholds() const { return m_thresholds; }
  const int16_t* Steps() const { return m_steps; }

 private:
  struct S_State {
    S_Md4sFilter filter;
    int y1;
    int y2;
    int m;
    double sum;
  };
  enum E_Run { kDone, kFork, kStopped };
  // Runs the state on to n with codes lo..hi. Shared: both ranges at once, stopping (kFork) at the first
  // sample where they would differ. Stops when the sum passes the bound or the trial is dropped.
  E_Run Run(S_State& st, const float* x, int n, int c1, int c2, int step, int lo, int hi, bool shared,
            double bound, int* codes, int* reconstruction) const;

  // One trial of a batch: its own filter delay line and predictor state; the coefficients are shared.
  struct S_Lane {
    std::array<float, 12> state;
    int y1, y2, m;
    double sum;
    float fstep, inverse;
    int step, c1, c2, stepIndex;
    int lo, hi;
    int range;    // -1 while both ranges are run as one (shared)
  };
  // Runs every trial of the batch to its end, one sample of each in turn (the trials are independent, so
  // their sample chains overlap), and keeps the best complete ones in `best`. A trial stops once its sum
  // passes the best complete sum so far: it could no longer win, so the result is that of running them one
  // by one in the search order.
  void RunLanes(S_Lane* lanes, int count, const float* x, int n, S_Md4sChoice& best) const;
  // Trials a batch starts with (each may fork into two).
  static constexpr int kBatchTrials = 24;
  // RunLanes side by side in vector lanes: the trials are screened, run in groups of eight in step, and what
  // the groups leave runs in eight lanes, each at its own sample. The trials come as pairs and steps, each
  // started from its step's filled lane (templates[fromStep..toStep]). The same choice as RunLanes.
  // trialFloats: five rows of `stride` floats, c1, c2, step, reciprocal and step index of each trial, padded by
  // 3 kWideLanes harmless entries.
  void RunLanesWide(const S_Lane* templates, int fromStep, int toStep, const float* trialFloats, int stride, int count,
                    const float* x, int n, S_Md4sChoice& best) const;

  const int16_t* m_thresholds;
  const int16_t* m_steps;
  S_Md4sPrediction m_prediction;
  C_BlockPipeline m_pipeline;
  S_Md4sFilter m_filter;
  std::array<float, 11> m_g1Powers{};
  std::array<float, 11> m_g2Powers{};
  std::vector<S_Lane> m_lanes;  // the batch of the running search
  std::vector<S_Trial> m_trials;     // the search order after the guess (one trial after another)
  std::vector<float> m_trialFloats;  // the guess and the order as RunLanesWide reads them
  bool m_referenceLanes = false;
  bool m_portableLanes = false;
};
