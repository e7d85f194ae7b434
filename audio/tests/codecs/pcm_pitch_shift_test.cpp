// Tests of the pitch shift: slot ratios, period search rules, per-ratio decisions and whole-sound processing.
#include "audio/codecs/pcm_pitch_shift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/tests/codecs/speech_signal.h"
#include "audio/wav_data.h"

namespace {

// Builds 16-bit sounds at 8000 Hz in memory, lets the pitch shifter cut them into periods, and
// checks the cut, the decision kept per period and ratio slot, and the output length. Process runs
// the whole path and leaves its output in the C_WavData it was given. FindPeriods fills only the
// period list, and has to run before MarkPeriods or DifferenceMeasure, which take no samples of
// their own. The caller of MakeSound holds a reference and gives it back with Release.
C_WavData* MakeSound(const std::vector<int16_t>& samples, WORD channels = 1) {
  C_WavData* d = new C_WavData();
  const DWORD bytes = static_cast<DWORD>(samples.size() * 2);
  d->SetFormat(8000, bytes, channels, 16, 16, TRUE);
  d->SetData(samples.data(), bytes);
  return d;
}

// A strictly periodic wave of the given period.
std::vector<int16_t> Periodic(size_t n, int period, double amplitude = 8000) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i % static_cast<size_t>(period)) / period;
    s[i] = static_cast<int16_t>(std::lround(amplitude * (std::sin(2 * M_PI * t) + 0.5 * std::sin(6 * M_PI * t))));
  }
  return s;
}

std::vector<C_PitchShiftPeriod*> PeriodsOf(C_PCMPitchShift& shift) { return shift.GetPeriods()->Elements(); }

// The ratios come from adding 0.1 (slots 0 to 4) or 0.2 (slots 5 to 9) again and again, so
// rounding errors pile up and slot 3 is 0.7999999999999999. The comparison is exact on purpose:
// code that looks up a slot by comparing with the literal 0.8 would miss it.
TEST(PitchShift, SlotRatiosAreRepeatedSums) {
  const double expected[10] = {0.5, 0.6, 0.7, 0.7999999999999999, 0.8999999999999999,
                               1.2, 1.4, 1.5999999999999999, 1.7999999999999998, 1.9999999999999998};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(PitchShiftSlotRatio(k), expected[k]) << k;
  EXPECT_NE(PitchShiftSlotRatio(3), 0.8);
}

TEST(PitchShift, ShortSoundHasNoPeriodsAndIsCopiedUnchanged) {
  // One sample short of 300, twice the longest period of 150. No position can then be compared
  // with the stretch after it, so even a ratio of 2.0 leaves the sound as it was.
  const auto samples = Periodic(299, 80);
  C_WavData* d = MakeSound(samples);
  C_PCMPitchShift shift;
  shift.SetParameters(2.0, 40, 150, 1, 5, 10, 50.0);
  ASSERT_TRUE(shift.Process(d, nullptr));
  EXPECT_EQ(shift.GetPeriods()->GetCount(), 0);
  ASSERT_EQ(d->GetDataSize(), samples.size() * 2);
  EXPECT_EQ(0, std::memcmp(d->GetData(), samples.data(), samples.size() * 2));
  d->Release();
}

// Silence has zero level, so candidates of 40 to 119 give an undefined measure and are not
// accepted. From 120 on a quiet stretch counts as 0, which passes, so each period is 120 long.
// Starts run 0, 120, ... 1680, and 1680 is the last one below 2000 - 300 = 1700.
TEST(PitchShift, SilenceGivesPeriodsOf120) {
  std::vector<int16_t> silent(2000, 0);
  C_WavData* d = MakeSound(silent);
  C_PCMPitchShift shift;
  shift.FindPeriods(d->GetBuffer(), 2000, nullptr);
  auto periods = PeriodsOf(shift);
  ASSERT_FALSE(periods.empty());
  DWORD expectStart = 0;
  for (auto* p : periods) {
    EXPECT_EQ(p->GetStart(), expectStart);
    EXPECT_EQ(p->GetEnd() - p->GetStart() + 1, 120u);
    expectStart = p->GetEnd() + 1;
  }
  // Positions stop below count - 2 x 150.
  EXPECT_LT(periods.back()->GetStart(), 2000u - 300u);
  EXPECT_GE(periods.back()->GetStart() + 120, 2000u - 300u);
  d->Release();
}

TEST(PitchShift, PeriodicSoundIsCutIntoItsPeriods) {
  const auto samples = Periodic(4000, 80);
  C_WavData* d = MakeSound(samples);
  C_PCMPitchShift shift;
  // With a tight threshold only the true period passes (the default 50 % also accepts near misses).
  shift.SetParameters(1.0, 40, 150, 1, 5, 10, 5.0);
  shift.FindPeriods(d->GetBuffer(), 4000, nullptr);
  auto periods = PeriodsOf(shift);
  // Starts lie 80 apart below 4000 - 300 = 3700, so a full cut gives 47 periods, the last at 3680.
  ASSERT_GT(periods.size(), 40u);
  for (auto* p : periods) {
    EXPECT_EQ(p->GetEnd() - p->GetStart() + 1, 80u);
    // FindPeriods alone leaves 1 in all ten slots. Other values appear only once Process or
    // MarkPeriods has decided on the periods.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(p->GetDecision(k), 1);
  }
  // Ids come from the list's generator.
  EXPECT_EQ(periods[0]->ID, 1);
  EXPECT_EQ(periods[1]->ID, 2);
  d->Release();
}

// No candidate passes on noise, so the search has to move on by its advance step and still reach
// the end with an empty list.
TEST(PitchShift, NoiseIsSkippedInAdvanceSteps) {
  std::vector<int16_t> noise(3000);
  const auto n = speech_test::Noise(3000, 16);
  // Noise returns unsigned 16-bit samples around 32768, and the subtraction centres them on 0.
  for (size_t i = 0; i < n.size(); ++i) noise[i] = static_cast<int16_t>(n[i] - 32768);
  C_WavData* d = MakeSound(noise);
  C_PCMPitchShift shift;
  shift.FindPeriods(d->GetBuffer(), 3000, nullptr);
  EXPECT_EQ(shift.GetPeriods()->GetCount(), 0);
  d->Release();
}

// The search agrees with a plain search over the difference measure (the partial-sum cut-off changes nothing).
TEST(PitchShift, SearchMatchesThePlainMeasure) {
  const auto v = speech_test::Voiced(6000, 16, 8000, 97);
  std::vector<int16_t> s(v.size());
  for (size_t i = 0; i < v.size(); ++i) s[i] = static_cast<int16_t>(v[i] - 32768);
  for (size_t i = 3000; i < 3600; ++i) s[i] = static_cast<int16_t>(s[i] / 40);  // a quiet stretch
  C_WavData* d = MakeSound(s);
  C_PCMPitchShift shift;
  shift.FindPeriods(d->GetBuffer(), 6000, nullptr);
  std::vector<std::pair<DWORD, DWORD>> expected;
  DWORD b = 0;
  // This restates the search: the shortest candidate from 40 to 149 whose measure is under 50
  // wins, even if a longer one would match better. A hit moves on by the whole period, a miss by 5
  // samples. The length 150 itself is not tried.
  while (b < 6000 - 300) {
    bool found = false;
    for (DWORD c = 40; c < 150; ++c) {
      // An undefined measure (NaN) makes this comparison false, so a silent stretch is not taken
      // for a match. Turning it round into a negated test would accept it.
      if (50.0 > shift.DifferenceMeasure(b, c)) {
        expected.push_back({b, b + c - 1});
        b += c;
        found = true;
        break;
      }
    }
    if (!found) b += 5;
  }
  auto periods = PeriodsOf(shift);
  ASSERT_EQ(periods.size(), expected.size());
  // Guards against two empty or nearly empty lists agreeing by accident.
  ASSERT_GT(expected.size(), 20u);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(periods[i]->GetStart(), expected[i].first);
    EXPECT_EQ(periods[i]->GetEnd(), expected[i].second);
  }
  d->Release();
}

TEST(PitchShift, DifferenceMeasureRules) {
  std::vector<int16_t> s(1000, 0);
  for (int i = 500; i < 1000; ++i) s[i] = static_cast<int16_t>(i % 7 == 0 ? 300 : -200);
  C_WavData* d = MakeSound(s);
  C_PCMPitchShift shift;
  shift.FindPeriods(d->GetBuffer(), 1000, nullptr);
  // Zero level and zero difference: undefined; zero level with a difference: infinite.
  EXPECT_TRUE(std::isnan(shift.DifferenceMeasure(0, 50)));
  // The first stretch, 400 to 459, is silent and sets a zero level, while the second, 460 to 519,
  // reaches the signal that starts at 500. A difference over a zero level is infinite, which no
  // threshold accepts.
  EXPECT_TRUE(std::isinf(shift.DifferenceMeasure(400, 60)));
  // A quiet stretch of 120 or more counts as 0.
  EXPECT_EQ(shift.DifferenceMeasure(0, 120), 0.0);
  d->Release();
}

TEST(PitchShift, DoublingRatioRepeatsPeriods) {
  const auto samples = Periodic(8000, 100);
  C_WavData* d = MakeSound(samples);
  C_PCMPitchShift shift;
  shift.SetParameters(2.0, 40, 150, 1, 5, 10, 50.0);
  ASSERT_TRUE(shift.Process(d, nullptr));
  const double outCount = d->GetDataSize() / 2.0;
  // The match is only approximate because whole periods are repeated, and none can start in the
  // last 300 samples.
  EXPECT_NEAR(outCount / 8000.0, 2.0, 0.15);
  int zeros = 0;
  for (auto* p : PeriodsOf(shift)) {
    // Process keeps its decisions in slot 0 whatever its ratio, although slot 0 stands for 0.5
    // when MarkPeriods is used.
    EXPECT_LE(p->GetDecision(0), 3);
    zeros += p->GetDecision(0) == 0;
  }
  EXPECT_LT(zeros, static_cast<int>(shift.GetPeriods()->GetCount()));
  d->Release();
}

TEST(PitchShift, HalvingRatioDropsAtMostThreeInARow) {
  const auto samples = Periodic(8000, 100);
  C_WavData* d = MakeSound(samples);
  C_PCMPitchShift shift;
  shift.SetParameters(0.5, 40, 150, 1, 5, 10, 50.0);
  ASSERT_TRUE(shift.Process(d, nullptr));
  auto periods = PeriodsOf(shift);
  ASSERT_FALSE(periods.empty());
  EXPECT_EQ(periods[0]->GetStart(), 0u);
  EXPECT_EQ(periods[0]->GetDecision(0), 0);  // start 0 makes the length test infinite
  int run = 0;
  for (auto* p : periods) {
    // A decision of 0 drops the period, and any other value ends the run. The limit of three keeps
    // gaps in the output short.
    run = p->GetDecision(0) == 0 ? run + 1 : 0;
    EXPECT_LE(run, 3);
  }
  EXPECT_NEAR(d->GetDataSize() / 2.0 / 8000.0, 0.5, 0.1);
  d->Release();
}

TEST(PitchShift, MarkPeriodsFillsEachSlot) {
  const auto samples = Periodic(6000, 90);
  C_WavData* d = MakeSound(samples);
  C_PCMPitchShift shift;
  shift.FindPeriods(d->GetBuffer(), 6000, nullptr);
  for (int k = 0; k < 10; ++k) {
    // Each ratio needs a new generator, because cursor and output count build up in it. The period
    // list is found once and shared, since each pass writes only slot k.
    C_PitchShiftPCMGenerator g(d, PitchShiftSlotRatio(k));
    shift.MarkPeriods(&g, 6000, k);
    DWORD out = 0;
    g.Finish(out);
    EXPECT_NEAR(out / 6000.0, PitchShiftSlotRatio(k), 0.12) << k;
  }
  for (auto* p : PeriodsOf(shift)) {
    // Slots 0 to 4 hold ratios below 1, where a period is either kept once or dropped, never
    // repeated.
    for (int k = 0; k < 5; ++k) EXPECT_LE(p->GetDecision(k), 1);
  }
  d->Release();
}

TEST(PitchShift, GeneratorCopiesAndDecides) {
  std::vector<int16_t> s(400);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i);
  C_WavData* d = MakeSound(s);
  C_PitchShiftPCMGenerator g(d, 2.0);
  g.CopyUntil(0);  // nothing for index 0
  EXPECT_EQ(g.GetOutputCount(), 0u);
  // The index is inclusive: 0 to 99 gives 100 samples and leaves the cursor at 100, the next one
  // to copy.
  g.CopyUntil(99);
  EXPECT_EQ(g.GetOutputCount(), 100u);
  EXPECT_EQ(g.GetCursor(), 100u);
  // Period 100..199: after copying it the output is 200, a x 2 = 398 -> h = trunc(198 / 100) - 1 = 0.
  EXPECT_EQ(g.ProcessPeriod(199), 1);
  EXPECT_EQ(g.GetOutputCount(), 200u);
  // Both ends are inclusive, so this appends 10 earlier samples. Repeating a period relies on the
  // cursor staying at 200.
  g.CopyRange(0, 9);  // the cursor stays
  EXPECT_EQ(g.GetCursor(), 200u);
  DWORD out = 0;
  const BYTE* block = g.Finish(out);
  // Finish first copies the rest from the cursor: 200 + 10 + samples 200 to 399 = 410.
  EXPECT_EQ(out, 410u);
  const int16_t* v = reinterpret_cast<const int16_t*>(block);
  // Each sample equals its own index, so the values show the order: the repeated range begins at
  // output 200, and the copy resumes with sample 200 at output 210.
  EXPECT_EQ(v[200], 0);
  EXPECT_EQ(v[210], 200);
  d->Release();
}

TEST(PitchShift, ProcessNeedsData) {
  C_PCMPitchShift shift;
  C_WavData* empty = new C_WavData();
  EXPECT_FALSE(shift.Process(empty, nullptr));
  EXPECT_FALSE(shift.Process(nullptr, nullptr));
  empty->Release();
  std::vector<int16_t> s = Periodic(1000, 80);
  // The size is in bytes, so 2000 stands for the 1000 samples.
  EXPECT_TRUE(shift.ProcessBuffer(reinterpret_cast<BYTE*>(s.data()), 2000, 8000, 1, 16, 16, TRUE, nullptr));
}

TEST(PitchShift, BadParametersDoNotHang) {
  std::vector<int16_t> s = Periodic(2000, 80);
  C_WavData* d = MakeSound(s);
  C_PCMPitchShift shift;
  // The two zeros are the candidate step and the advance step. Used as given, either would keep a
  // search loop on the same spot, so this test passes only if Process ends.
  shift.SetParameters(1.5, 40, 150, 0, 0, 10, 50.0);
  EXPECT_TRUE(shift.Process(d, nullptr));
  d->Release();
}

}  // namespace
