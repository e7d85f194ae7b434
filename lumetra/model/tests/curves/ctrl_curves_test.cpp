// Tests of the control-curve kinds: level tables, periods, trims, moves and point-list edits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumetra/model/curves/lmt_energy_ctrl_curve.h"
#include "lumetra/model/curves/lmt_envelop_ctrl_curve.h"
#include "lumetra/model/curves/lmt_flash_ctrl_curve.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/curves/lmt_new_image_ctrl_curve.h"
#include "lumetra/model/curves/lmt_polyline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_ramp_ctrl_curve.h"
#include "lumetra/model/curves/lmt_sine_ctrl_curve.h"
#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_triangle_ctrl_curve.h"

namespace {

// Renders curves into a buffer filled beforehand with a sentinel and compares the result with
// levels worked out by hand. One table of factories drives both the rendering test and the clone
// test; later tests cover moves, trims and scaling, then curves built from point lists and
// envelopes built from sound. The expected levels stay within 0 to 255, so 0xEEEE left in a buffer
// can only be a sample that Generate did not write.
const uint16_t kUntouched = 0xEEEE;

// The buffer has exactly GetLength() levels, so index 0 is the curve's start sample, not sample 0
// of the sound.
std::vector<uint16_t> Render(C_LMTUnitCtrlCurve& curve) {
  std::vector<uint16_t> out(curve.GetLength(), kUntouched);
  curve.Generate(out.data());
  return out;
}

std::vector<uint16_t> Repeat(std::initializer_list<uint16_t> cycle, size_t n) {
  std::vector<uint16_t> v(cycle);
  std::vector<uint16_t> out;
  for (size_t i = 0; i < n; ++i) out.push_back(v[i % v.size()]);
  return out;
}

// make builds a new curve on each call, so no state left by one rendering reaches the other test
// that walks the table.
struct LevelCase {
  std::string name;
  std::function<std::unique_ptr<C_LMTUnitCtrlCurve>()> make;
  std::vector<uint16_t> expected;
};

// The energy curves get data() of these vectors as a raw pointer, so the vectors sit at namespace
// scope to outlive them and must not be resized meanwhile.
std::vector<int16_t> g_energySamples = {0, 5000, -5000, 100, -32768, 0};
std::vector<int16_t> g_energyPair = {0, 9000, 9000, 0, 0};

std::vector<LevelCase> LevelCases() {
  auto inverted = [](std::unique_ptr<C_LMTUnitCtrlCurve> c) {
    c->SetInvert(1);
    return c;
  };
  std::vector<LevelCase> rows;
  rows.push_back({"level", [] { return std::make_unique<C_LMTLevelCtrlCurve>(0, 3, 10); }, {10, 10, 10, 10}});
  rows.push_back({"inverted level", [=] { return inverted(std::make_unique<C_LMTLevelCtrlCurve>(0, 2, 10)); },
                  {245, 245, 245}});
  // The step is the level difference over the sample count, 255 / 4 = 63.75, so the final level
  // itself is not reached. Rounded, 63.75, 127.5 and 191.25 give 64, 128 and 191.
  rows.push_back({"ramp 0 to 255 over 4", [] { return std::make_unique<C_LMTRampCtrlCurve>(5, 8, 77, 0, 255); },
                  {0, 64, 128, 191}});
  rows.push_back({"falling ramp", [] { return std::make_unique<C_LMTRampCtrlCurve>(0, 4, 0, 100, 0); },
                  {100, 80, 60, 40, 20}});
  // rate 8, 2 Hz: P = 4, duty 50 gives two high and two low samples.
  rows.push_back({"flash period 4",
                  [] { return std::make_unique<C_LMTFlashCtrlCurve>(0, 9, 0, 8, 2, 50, 200, 10, 0, 0); },
                  Repeat({200, 200, 10, 10}, 10)});
  // Only the low eight bits of the frequency count: 258 mod 256 = 2.
  rows.push_back({"flash frequency 258 acts as 2",
                  [] { return std::make_unique<C_LMTFlashCtrlCurve>(0, 7, 0, 8, 258, 50, 200, 10, 0, 0); },
                  Repeat({200, 200, 10, 10}, 8)});
  // 2.5 Hz at rate 20: P = 8, duty 25 gives two high samples.
  rows.push_back({"flash with fraction",
                  [] { return std::make_unique<C_LMTFlashCtrlCurve>(0, 9, 0, 20, 2, 25, 9, 1, 5, 1); },
                  {9, 9, 1, 1, 1, 1, 1, 1, 9, 9}});
  // With phase 3 and P = 4 the samples sit at places 3, 0, 1, 2, 3, 0 of the period, and places 0
  // and 1 are high.
  rows.push_back({"flash phase starts mid period",
                  [] { return std::make_unique<C_LMTFlashCtrlCurve>(0, 5, 3, 8, 2, 50, 200, 10, 0, 0); },
                  {10, 200, 200, 10, 10, 200}});
  rows.push_back({"flash period 0 is low",
                  [] { return std::make_unique<C_LMTFlashCtrlCurve>(0, 3, 7, 1, 2, 50, 200, 10, 0, 0); },
                  {10, 10, 10, 10}});
  // 256 keeps 0 in its low eight bits, so there is no frequency to divide by and the buffer stays
  // unwritten. The row above has a frequency but a period of 1 / 2 = 0 whole samples, and that
  // writes the low level.
  rows.push_back({"flash at 0 Hz writes nothing",
                  [] { return std::make_unique<C_LMTFlashCtrlCurve>(0, 2, 0, 8000, 256, 50, 200, 10, 0, 0); },
                  {kUntouched, kUntouched, kUntouched}});
  // rate 8, 2 Hz: P = 4, counters 1, 2, 3, 4, 0: five samples per cycle, truncated.
  rows.push_back({"sine period 4",
                  [] { return std::make_unique<C_LMTSineCtrlCurve>(0, 9, 0, 8, 200, 0, 2, 0, 0); },
                  Repeat({199, 100, 0, 99, 100}, 10)});
  rows.push_back({"sine without period writes nothing",
                  [] { return std::make_unique<C_LMTSineCtrlCurve>(0, 1, 0, 1, 200, 0, 2, 0, 0); },
                  {kUntouched, kUntouched}});
  // rate 8, 1 Hz: P = 8; peak at the fourth sample of eight rises over E = 4 samples.
  rows.push_back({"triangle",
                  [] { return std::make_unique<C_LMTTriangleCtrlCurve>(0, 7, 0, 3, 8, 200, 0, 1, 0, 0); },
                  {0, 50, 100, 150, 200, 150, 100, 50}});
  rows.push_back({"triangle peak at start writes nothing",
                  [] { return std::make_unique<C_LMTTriangleCtrlCurve>(0, 15, 0, 0, 8, 200, 0, 1, 0, 0); },
                  Repeat({kUntouched}, 16)});
  rows.push_back({"energy window 0 votes alone",
                  [] {
                    return std::make_unique<C_LMTEnergyCtrlCurve>(0, 5, 0, 3, 250, 1000, g_energySamples.data());
                  },
                  {3, 250, 250, 3, 250, 3}});
  // The row fits a majority vote over a sample and its direct neighbours. Sample 1 sees 0, 9000,
  // 9000, two loud of three, and gets 250; sample 0 sees one loud of two, and the tie gives 3.
  rows.push_back({"energy window 2",
                  [] { return std::make_unique<C_LMTEnergyCtrlCurve>(0, 4, 2, 3, 250, 1000, g_energyPair.data()); },
                  {3, 250, 250, 3, 3}});
  // The magnitude of -32768 does not fit a signed 16-bit value, so it must be taken in a wider
  // type. Reaching the threshold is enough, and samples are looked up by their position in the
  // sound: this curve reads entries 4 and 5.
  rows.push_back({"energy -32768 reaches 32768",
                  [] {
                    return std::make_unique<C_LMTEnergyCtrlCurve>(4, 4 + 1, 0, 3, 250, 32768, g_energySamples.data());
                  },
                  {250, 3}});
  return rows;
}

TEST(CtrlCurveLevels, TableOfKinds) {
  for (const LevelCase& row : LevelCases()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<C_LMTUnitCtrlCurve> curve = row.make();
    EXPECT_EQ(Render(*curve), row.expected);
  }
}

TEST(CtrlCurveLevels, ClonesRenderTheSame) {
  for (const LevelCase& row : LevelCases()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<C_LMTUnitCtrlCurve> curve = row.make();
    // A non-zero id and a set selection give the zeros expected below their meaning: a clone takes
    // over kind, range and levels, but neither of these two.
    curve->SetID(7);
    curve->SetSelected(1);
    C_LMTUnitCtrlCurve* raw = nullptr;
    curve->Clone(&raw);
    ASSERT_NE(raw, nullptr);
    std::unique_ptr<C_LMTUnitCtrlCurve> clone(raw);
    EXPECT_EQ(clone->GetKind(), curve->GetKind());
    EXPECT_EQ(clone->GetID(), 0);
    EXPECT_EQ(clone->IsSelected(), 0);
    EXPECT_EQ(clone->GetStart(), curve->GetStart());
    EXPECT_EQ(clone->GetEnd(), curve->GetEnd());
    EXPECT_EQ(Render(*clone), row.expected);
  }
}

TEST(CtrlCurveLevels, FlashAtRate8000) {
  // 8000 / 2 Hz gives P = 4000, and duty 50 makes the first 2000 samples of each period high.
  C_LMTFlashCtrlCurve flash(0, 7999, 0, 8000, 2, 50, 255, 0, 0, 0);
  EXPECT_EQ(flash.GetPeriod(), 4000u);
  std::vector<uint16_t> out = Render(flash);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], (i % 4000) < 2000 ? 255 : 0) << i;
}

TEST(CtrlCurveLevels, PeriodicKindsReduceTheirPhase) {
  C_LMTFlashCtrlCurve flash(0, 9, 4500, 8000, 2, 50, 255, 0, 0, 0);
  std::vector<uint16_t> out(10);
  flash.Generate(out.data());
  EXPECT_EQ(flash.GetPhase(), 500u);
  EXPECT_EQ(out[0], 255);

  // The sine advances its counter before using it: the reduced phase 1 gives counter 2, half of
  // the period 4, where the wave is back at its middle level.
  C_LMTSineCtrlCurve sine(0, 9, 13, 8, 200, 0, 2, 0, 0);
  sine.Generate(out.data());
  EXPECT_EQ(sine.GetPhase(), 1u);  // 13 mod 4
  EXPECT_EQ(out[0], 100);          // counter 2

  // A period of 0 samples leaves the phase alone.
  C_LMTFlashCtrlCurve stuck(0, 9, 7, 1, 2, 50, 255, 0, 0, 0);
  stuck.Generate(out.data());
  EXPECT_EQ(stuck.GetPhase(), 7u);
}

TEST(CtrlCurveLevels, EnergyVoteDoesNotWrapInWideWindows) {
  // A sample in the middle can collect 40000 loud votes, more than a signed 16-bit count holds. A
  // wrapped count would lose the majority and show as the low level 1.
  std::vector<int16_t> loud(40000, 20000);
  C_LMTEnergyCtrlCurve energy(0, 39999, 65535, 1, 2, 100, loud.data());
  std::vector<uint16_t> out = Render(energy);
  for (uint16_t v : out) ASSERT_EQ(v, 2);
}

TEST(CtrlCurveBase, LengthValidityAndScaling) {
  C_LMTLevelCtrlCurve one(5, 5, 1);
  EXPECT_EQ(one.GetLength(), 1u);
  EXPECT_FALSE(one.IsValid());
  C_LMTLevelCtrlCurve two(5, 6, 1);
  EXPECT_TRUE(two.IsValid());

  // The results fit (index + 1) x factor - 1, which scales the count of samples up to the index:
  // ten samples x 0.5 = 5, so the last one is 4.
  EXPECT_EQ(ScaleSampleIndex(0, 0.5), 0u);
  EXPECT_EQ(ScaleSampleIndex(9, 0.5), 4u);
  EXPECT_EQ(ScaleSampleIndex(9, 2.0), 19u);
  EXPECT_EQ(ScaleSampleIndex(0, 0.1), 0u);  // negative results are 0

  C_LMTLevelCtrlCurve scaled(0, 9, 1);
  scaled.Scale(0.5);
  EXPECT_EQ(scaled.GetStart(), 0u);
  EXPECT_EQ(scaled.GetEnd(), 4u);

  // Scaled past 32 bits from sample 0, the end stops at the last index a 32-bit sample count has, so the
  // length does not wrap to 0 (a buffer of GetLength() levels was then written 2^32 levels).
  C_LMTLevelCtrlCurve wide(0, 0xF0000000u, 1);
  wide.Scale(2.5);
  EXPECT_EQ(wide.GetEnd(), 0xFFFFFFFEu);
  EXPECT_EQ(wide.GetLength(), 0xFFFFFFFFu);
  // Adding the old length in 32 bits would wrap, 10 + 0xFFFFFFFE = 8, and look as if it were below
  // the limit. The end must still come out as 100.
  wide.MoveTo(10, 100);
  EXPECT_EQ(wide.GetStart(), 10u);
  EXPECT_EQ(wide.GetEnd(), 100u);
}

TEST(CtrlCurveBase, MoveToKeepsLengthUpToTheLimit) {
  C_LMTLevelCtrlCurve level(0, 9, 1);
  // The limit is the last sample allowed, not a count. Ten samples from 20 end at 29; from 95 they
  // would end at 104 and are cut at 100.
  level.MoveTo(20, 100);
  EXPECT_EQ(level.GetStart(), 20u);
  EXPECT_EQ(level.GetEnd(), 29u);
  level.MoveTo(95, 100);
  EXPECT_EQ(level.GetEnd(), 100u);
  level.MoveTo(100, 100);  // at the limit: unchanged
  EXPECT_EQ(level.GetStart(), 95u);

  // The cut keeps the slope: 200 levels over 100 samples and 100 levels over 50 are both two per
  // sample.
  C_LMTRampCtrlCurve ramp(0, 99, 0, 0, 200);
  ramp.MoveTo(50, 99);  // 50 of 100 samples left: the final level halves
  EXPECT_EQ(ramp.GetEnd(), 99u);
  EXPECT_EQ(ramp.GetFinalLevel(), 100);

  C_LMTTriangleCtrlCurve tri(0, 99, 0, 40, 8000, 200, 0, 1, 0, 0);
  tri.MoveTo(10, 1000);
  EXPECT_EQ(tri.GetPeakPosition(), 50u);
  // The peak was 40 samples after the start; 41 x 40 / 100 = 16.4 is truncated to 16, which puts
  // it at 976.
  tri.MoveTo(960, 1000);  // 41 of 100 samples left: the peak keeps its share
  EXPECT_EQ(tri.GetPeakPosition(), 960u + static_cast<uint32_t>(41.0 * 40 / 100));
}

TEST(CtrlCurveBase, RampTrimsKeepLevels) {
  // Trimming keeps the final level, so a shorter ramp gets steeper. An end equal to the start
  // takes the initial level, 50, and an end before the start gives 0.
  C_LMTRampCtrlCurve ramp(10, 20, 0, 50, 150);
  ramp.TrimEnd(15);
  EXPECT_EQ(ramp.GetFinalLevel(), 150);
  ramp.TrimEnd(10);
  EXPECT_EQ(ramp.GetFinalLevel(), 50);
  ramp.TrimEnd(5);
  EXPECT_EQ(ramp.GetFinalLevel(), 0);
  C_LMTRampCtrlCurve r2(10, 20, 0, 50, 150);
  r2.TrimStart(25);
  EXPECT_EQ(r2.GetInitialLevel(), 0);
}

TEST(CtrlCurveBase, CacheColumnsCopiesTheSpan) {
  tagLMTWaveColumn cols[6];
  for (int i = 0; i < 6; ++i) cols[i] = tagLMTWaveColumn{static_cast<int16_t>(-i), static_cast<int16_t>(i), 0};
  C_LMTLevelCtrlCurve c(0, 9, 1);
  // The bounds may come in either order: 4 and 2 are stored as first 2 and last 4, both included,
  // so cached entry 0 is cols[2].
  EXPECT_EQ(c.CacheColumns(cols, 4, 2), 0);
  EXPECT_EQ(c.GetCachedFirst(), 2);
  EXPECT_EQ(c.GetCachedLast(), 4);
  EXPECT_EQ(int{c.GetCachedColumns()[0].maximum}, 2);
  EXPECT_EQ(int{c.GetCachedColumns()[2].maximum}, 4);
  EXPECT_EQ(c.CacheColumns(nullptr, 0, 1), 2);
  EXPECT_EQ(c.CacheColumns(cols, -1, 1), 2);
}

// ---------------------------------------------------------------------------------------------

std::vector<uint16_t> Range(int from, int step, int count) {
  std::vector<uint16_t> v;
  // The sum is an int, so a negative step works, but a value below 0 would wrap to a large level
  // in the cast.
  for (int i = 0; i < count; ++i) v.push_back(static_cast<uint16_t>(from + i * step));
  return v;
}

TEST(PointCurves, TwoPointSplineIsALine) {
  tagLMTCurveCtrlPoint pts[] = {{0, 0}, {10, 100}};
  C_LMTSplineCtrlCurve spline(0, 10, pts, 2);
  EXPECT_EQ(Render(spline), Range(0, 10, 11));
  spline.SetInvert(1);
  EXPECT_EQ(Render(spline), Range(255, -10, 11));
}

TEST(PointCurves, ThreePointSplinePassesItsPoints) {
  tagLMTCurveCtrlPoint pts[] = {{0, 0}, {10, 255}, {20, 0}};
  C_LMTSplineCtrlCurve spline(0, 20, pts, 3);
  std::vector<uint16_t> out = Render(spline);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[10], 255);
  EXPECT_EQ(out[20], 0);
  // A smooth curve through a peak of 255 could wobble or overshoot between its points, so the
  // loops demand a steady rise and fall and the last check a level within range.
  for (size_t i = 1; i < 10; ++i) EXPECT_LE(out[i - 1], out[i]) << i;
  for (size_t i = 11; i <= 20; ++i) EXPECT_GE(out[i - 1], out[i]) << i;
  for (uint16_t v : out) EXPECT_LE(v, 255);
}

TEST(PointCurves, SplineCopiesOnlyItsRange) {
  tagLMTCurveCtrlPoint pts[] = {{0, 0}, {10, 100}};
  // Point positions count from the start of the sound, not of the curve, so samples 3, 4 and 5 of
  // the line give 30, 40 and 50.
  C_LMTSplineCtrlCurve spline(3, 5, pts, 2);
  EXPECT_EQ(Render(spline), (std::vector<uint16_t>{30, 40, 50}));
  C_LMTSplineCtrlCurve single(0, 5, pts, 1);
  EXPECT_EQ(Render(single), Repeat({kUntouched}, 6));
}

TEST(PointCurves, PolylineSkipsPairsThatDoNotAdvance) {
  // The pair at position 4 spans 0 samples, and a slope over it would divide by zero. Skipping it
  // makes a jump: 75 at sample 3, then 20 at sample 4, where the next pair starts and rises by 10
  // a sample.
  tagLMTCurveCtrlPoint pts[] = {{0, 0}, {4, 100}, {4, 20}, {8, 60}};
  C_LMTPolylineCtrlCurve poly(0, 8, pts, 4);
  EXPECT_EQ(Render(poly), (std::vector<uint16_t>{0, 25, 50, 75, 20, 30, 40, 50, 60}));
  poly.SetInvert(1);
  EXPECT_EQ(Render(poly)[8], 195);
}

// Points read from a file may lie far past the curve: only the curve's range is rendered (no table of their span).
TEST(PointCurves, PolylineRendersOnlyItsRangeOfFarPoints) {
  tagLMTCurveCtrlPoint pts[] = {{0, 0}, {10, 100}, {0xF0000000u, 100}};
  C_LMTPolylineCtrlCurve poly(3, 5, pts, 3);
  EXPECT_EQ(Render(poly), (std::vector<uint16_t>{30, 40, 50}));
  tagLMTCurveCtrlPoint far[] = {{0, 31}, {522133279, 31}, {522133279, 31}};
  C_LMTPolylineCtrlCurve flat(0, 299, far, 3);
  EXPECT_EQ(Render(flat), Repeat({31}, 300));
  // Levels are not extended beyond the outer points, so samples 0, 1, 5 and 6 stay unwritten,
  // while the last point itself is rendered.
  tagLMTCurveCtrlPoint ending[] = {{2, 20}, {4, 40}};
  C_LMTPolylineCtrlCurve tail(0, 6, ending, 2);
  EXPECT_EQ(Render(tail), (std::vector<uint16_t>{kUntouched, kUntouched, 20, 30, 40, kUntouched, kUntouched}));
}

TEST(PointCurves, PointListHoldsLevels) {
  // Levels are held, not joined by lines: 50 lasts until the point at 150, which is index 50 of
  // the buffer, and the last level runs to the end.
  C_LMTNewImageCtrlCurve list(100, 199);
  list.AddPoint(100, 50);
  list.AddPoint(150, 0);
  std::vector<uint16_t> out = Render(list);
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(out[i], i < 50 ? 50 : 0) << i;

  C_LMTNewImageCtrlCurve late(0, 9);
  late.AddPoint(5, 9);
  EXPECT_EQ(Render(late), (std::vector<uint16_t>{kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, 9, 9, 9, 9,
                                                 9}));
}

TEST(PointCurves, SplineMoveCutsAtTheLimit) {
  tagLMTCurveCtrlPoint pts[] = {{0, 0}, {50, 100}, {99, 200}};
  C_LMTSplineCtrlCurve spline(0, 99, pts, 3);
  // The points move to 20, 70 and 119. The last is pulled back to the limit with the level its
  // line has there: 100 x 30 / 49 + 100 = 161.2, truncated to 161. Keeping 200 would steepen the
  // piece.
  spline.MoveTo(20, 100);
  EXPECT_EQ(spline.GetStart(), 20u);
  EXPECT_EQ(spline.GetEnd(), 100u);
  ASSERT_EQ(spline.GetCount(), 3);
  tagLMTCurveCtrlPoint p;
  spline.GetAt(1, &p);
  EXPECT_EQ(p.position, 70u);
  spline.GetAt(2, &p);
  EXPECT_EQ(p.position, 100u);
  EXPECT_EQ(p.level, static_cast<uint8_t>((200.0 - 100) * (100 - 70) / (119 - 70) + 100));

  tagLMTCurveCtrlPoint four[] = {{0, 0}, {50, 100}, {80, 200}, {99, 0}};
  C_LMTSplineCtrlCurve cut(0, 99, four, 4);
  cut.MoveTo(30, 100);  // 80 -> 110 passes the limit: 99 goes too
  EXPECT_EQ(cut.GetCount(), 3);
}

TEST(PointCurves, RescaleAndScalePoints) {
  tagLMTCurveCtrlPoint pts[] = {{0, 0}, {50, 100}, {99, 200}};
  C_LMTSplineCtrlCurve spline(0, 99, pts, 3);
  EXPECT_EQ(spline.RescalePoints(0, 99, 100, 299), 1);
  std::vector<tagLMTCurveCtrlPoint> got = spline.GetPoints();
  EXPECT_EQ(got[0].position, 100u);
  EXPECT_EQ(got[1].position, 200u);
  EXPECT_EQ(got[2].position, 299u);
  // A source range of 0 to 0 has no width to scale by, so the call returns 0.
  EXPECT_EQ(spline.RescalePoints(0, 0, 100, 299), 0);

  C_LMTSplineCtrlCurve s2(0, 99, pts, 3);
  s2.Scale(2.0);
  got = s2.GetPoints();
  EXPECT_EQ(s2.GetEnd(), 199u);
  // The first and inner points land on twice their place; the last on the end of its share.
  EXPECT_EQ(s2.GetStart(), 0u);
  EXPECT_EQ(got[0].position, 0u);
  EXPECT_EQ(got[1].position, 100u);
  EXPECT_EQ(got[2].position, 199u);
}

TEST(PointCurves, PointIdsAreReused) {
  C_LMTSplineCtrlCurve spline(0, 9, 0);
  EXPECT_EQ(spline.AddCtrlPoint(0, 1), 0);
  EXPECT_EQ(spline.AddCtrlPoint(5, 1), 1);
  EXPECT_EQ(spline.AddCtrlPoint(9, 1), 2);
  int id = 0;
  tagLMTCurveCtrlPoint p;
  // Index and id are separate: the point added third sits at index 1. After its removal ids 0 and
  // 1 are still taken, so the next point gets the freed 2 and not 3.
  ASSERT_TRUE(spline.GetAt(1, &p, &id));
  EXPECT_EQ(id, 2);
  EXPECT_TRUE(spline.RemoveAt(1));
  EXPECT_FALSE(spline.RemoveAt(5));
  tagLMTCurveCtrlPoint added{7, 3};
  spline.Add(added, &id);
  EXPECT_EQ(id, 2);
}

TEST(PointCurves, PointListEdits) {
  C_LMTNewImageCtrlCurve list(15, 40);
  list.AddPoint(15, 1);
  list.AddPoint(25, 2);
  list.AddPoint(35, 3);
  // Samples 10 to 19 go. The start lies among them and moves to 10, the end drops by ten, the
  // point at 15 is deleted, and 25 and 35 close up to 15 and 25.
  list.DeleteRange(10, 19);
  EXPECT_EQ(list.GetStart(), 10u);
  EXPECT_EQ(list.GetEnd(), 30u);
  ASSERT_EQ(list.GetPointCount(), 2);
  EXPECT_EQ(list.GetPoint(0)->position, 15u);
  EXPECT_EQ(list.GetPoint(1)->position, 25u);

  C_LMTNewImageCtrlCurve gap(0, 9);
  gap.AddPoint(0, 5);
  gap.AddPoint(6, 7);
  // The gap gets its own point of level 0 at 3, since the point at 0 would otherwise hold its 5
  // through it. The later point moves from 6 to 11.
  gap.InsertGap(3, 7);  // five samples at 3
  EXPECT_EQ(gap.GetEnd(), 14u);
  ASSERT_EQ(gap.GetPointCount(), 3);
  EXPECT_EQ(gap.GetPoint(0)->position, 0u);
  EXPECT_EQ(gap.GetPoint(1)->position, 3u);
  EXPECT_EQ(gap.GetPoint(1)->level, 0);
  EXPECT_EQ(gap.GetPoint(2)->position, 11u);

  gap.ShiftPoints(-5);
  EXPECT_EQ(gap.GetPoint(0)->position, 0u);  // would be negative: stays
  EXPECT_EQ(gap.GetPoint(2)->position, 6u);

  C_LMTNewImageCtrlCurve moved(0, 99);
  moved.AddPoint(0, 1);
  moved.AddPoint(50, 2);
  moved.AddPoint(90, 3);
  // The points go to 30, 80 and 120. The last is dropped with no replacement at the limit, unlike
  // in the spline: a held level needs no closing point.
  moved.MoveTo(30, 100);
  EXPECT_EQ(moved.GetEnd(), 100u);
  ASSERT_EQ(moved.GetPointCount(), 2);
  EXPECT_EQ(moved.GetPoint(1)->position, 80u);

  C_LMTNewImageCtrlCurve scaled(0, 99);
  scaled.AddPoint(0, 1);
  scaled.AddPoint(51, 2);
  // Points scale by the rounded plain product; the formula used for a curve's end would give 52 x
  // 0.5 - 1 = 25.
  scaled.Scale(0.5);
  EXPECT_EQ(scaled.GetPoint(1)->position, 26u);  // round(51 x 0.5)
}

// ---------------------------------------------------------------------------------------------

TEST(Envelope, SilentSoundGivesTheGammaFloor) {
  std::vector<int16_t> silence(1000, 0);
  // Without gamma points silence stays at 0. The map set below sends 0 to 40, so the same samples
  // then render as 40.
  C_LMTEnvelopCtrlCurve env(0, 999, 100, silence.data(), nullptr, 0);
  for (uint16_t v : Render(env)) ASSERT_EQ(v, 0);
  tagLMTGammaPoint lifted[] = {{0, 40}, {255, 255}};
  env.SetGammaPoints(lifted, 2);
  for (uint16_t v : Render(env)) ASSERT_EQ(v, 40);
}

TEST(Envelope, FullScaleSquareWaveIsAtTheTop) {
  std::vector<int16_t> square(2000);
  // Ten samples at each extreme make a period of 20, so a window of 100 holds five whole periods
  // wherever it starts.
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 10) % 2 ? 32767 : -32768;
  C_LMTEnvelopCtrlCurve env(0, 1999, 100, square.data(), nullptr, 0);
  std::vector<tagLMTCurveCtrlPoint> points = env.BuildEnvelopePoints();
  ASSERT_GT(points.size(), 3u);
  for (const auto& p : points) EXPECT_EQ(p.level, 255);
  EXPECT_EQ(points[1].position, 51u);  // first window 1..100, its middle
  for (size_t i = 1; i < points.size(); ++i) EXPECT_LT(points[i - 1].position, points[i].position);
  for (uint16_t v : Render(env)) ASSERT_EQ(v, 255);
}

TEST(Envelope, OddGroupSizesStayInsideTheCurve) {
  std::vector<int16_t> sound(300, 1000);
  struct Row {
    const char* name;
    uint16_t groupSize;
    uint32_t start, end;
    size_t points;
  };
  // These sizes strain the placing of windows: a step of 0 would not advance, a group can outgrow
  // the curve, and two samples have room for the end points only.
  const Row rows[] = {
      {"group size 0 places no windows", 0, 0, 299, 3},
      {"group larger than the curve", 5000, 10, 20, 3},
      {"two-sample curve", 100, 50, 51, 2},
      {"four-sample curve, group of one", 1, 50, 53, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    C_LMTEnvelopCtrlCurve env(row.start, row.end, row.groupSize, sound.data(), nullptr, 0);
    std::vector<tagLMTCurveCtrlPoint> points = env.BuildEnvelopePoints();
    EXPECT_EQ(points.size(), row.points);
    for (const auto& p : points) {
      EXPECT_GE(p.position, row.start);
      EXPECT_LE(p.position, row.end);
    }
    std::vector<uint16_t> out = Render(env);
    // The sentinel is above 255, so this also shows that each sample was written.
    for (uint16_t v : out) EXPECT_LE(v, 255);
  }
}

TEST(Envelope, CloneKeepsGammaAndGroup) {
  // 16384 is half of full scale, which puts the loudness exactly on the middle gamma point.
  std::vector<int16_t> sound(100, 16384);
  tagLMTGammaPoint g[] = {{0, 0}, {128, 200}, {255, 255}};
  C_LMTEnvelopCtrlCurve env(0, 99, 10, sound.data(), g, 3);
  C_LMTUnitCtrlCurve* raw = nullptr;
  env.Clone(&raw);
  std::unique_ptr<C_LMTUnitCtrlCurve> clone(raw);
  auto* copy = dynamic_cast<C_LMTEnvelopCtrlCurve*>(clone.get());
  ASSERT_NE(copy, nullptr);
  int n = 0;
  copy->GetGammaPoints(&n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(copy->GetGroupSize(), 10);
  EXPECT_EQ(Render(*copy), Render(env));
  EXPECT_EQ(Render(env)[50], 200);  // loudness level 128 maps to 200
}

}  // namespace
