// Tests of the pin lists and the curve agent: render order, resizing, range edits, hidden curves and colour groups.
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/wav_data.h"
#include "lumetra/model/curves/lmt_color_flyer_ctrl_curve.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/curves/lmt_new_image_ctrl_curve.h"

namespace {

// Checks the agent that keeps a curve list per pin, along with those lists and the colour groups
// that tie together curves on three pins. The fixture gives each test a fresh agent on a
// 200-sample sound, so valid samples run from 0 to 199. Tests add and edit curves, then compare
// inclusive ranges through Range or rendered levels through Value; after merely adding or
// reordering curves, RerenderPin has to come before Value. The two tests without the fixture drive
// the group classes directly.
class AgentTest : public ::testing::Test {
 protected:
  // Builds from the bottom up: sound, presentation, agent. ASSERT macros return from the function
  // they stand in and so need a void one; Value returns a level and uses EXPECT instead.
  void Open(int samples) {
    std::vector<int16_t> x(static_cast<size_t>(samples), 1000);
    m_sound = std::make_unique<C_WavData>();
    m_sound->SetFormat(8000, 0, 1, 16, 16, 1);
    m_sound->SetData(x.data(), static_cast<DWORD>(x.size() * 2));
    ASSERT_EQ(m_presentation.Attach(m_sound.get()), 0);
    m_agent = std::make_unique<C_LMTCtrlCurveAgent>(&m_presentation);
    ASSERT_EQ(m_agent->AttachSound(true), 0);
  }
  void SetUp() override { Open(200); }

  C_LMTPwmPinCtrlCurve* Pin(int p) { return m_agent->GetPinCurve(p); }
  uint16_t Value(int pin, uint32_t sample) {
    // A marker above the levels used here, so a read that stores nothing cannot pass for a level.
    uint16_t v = 0xFFFF;
    EXPECT_EQ(m_agent->GetPinValue(pin, sample, &v), 0);
    return v;
  }
  std::pair<uint32_t, uint32_t> Range(const C_LMTUnitCtrlCurve* c) { return {c->GetStart(), c->GetEnd()}; }

  // Members are destroyed in reverse order, so the agent goes before the presentation it points
  // to, and the sound goes last.
  std::unique_ptr<C_WavData> m_sound;
  C_LMTWaveformPresentationData m_presentation;
  std::unique_ptr<C_LMTCtrlCurveAgent> m_agent;
};

TEST_F(AgentTest, EveryPinStartsWithItsBaseCurve) {
  for (int p = 0; p < LMT_PIN_COUNT; ++p) {
    ASSERT_EQ(Pin(p)->GetCount(), 1);
    EXPECT_EQ(Pin(p)->At(0)->GetKind(), LMT_CURVE_LEVEL);
    EXPECT_EQ(Range(Pin(p)->At(0)), std::make_pair(0u, 199u));
  }
  EXPECT_EQ(m_agent->GetPinCurve(32), nullptr);
  EXPECT_EQ(m_agent->GetPinCurve(-1), nullptr);
  EXPECT_EQ(m_agent->IsPinEnabled(40), 2);
}

// List order decides who wins an overlap. Curve b, added last, first owns 50..149; brought to the
// top, a takes back 50..99 and b keeps 100..149. Sample 150 shows the base level.
TEST_F(AgentTest, LaterCurvesOverwriteEarlierOnes) {
  C_LMTUnitCtrlCurve* a = m_agent->AddLevelCurve(3, 0, 99, 10, 0);
  C_LMTUnitCtrlCurve* b = m_agent->AddLevelCurve(3, 50, 149, 20, 0);
  ASSERT_TRUE(a && b);
  m_agent->RerenderPin(3);
  EXPECT_EQ(Value(3, 49), 10);
  EXPECT_EQ(Value(3, 50), 20);
  EXPECT_EQ(Value(3, 99), 20);
  EXPECT_EQ(Value(3, 150), 0);
  Pin(3)->BringCurveToTop(a);
  m_agent->RerenderPin(3);
  EXPECT_EQ(Value(3, 50), 10);
  EXPECT_EQ(Value(3, 99), 10);
  EXPECT_EQ(Value(3, 100), 20);
}

// Renders after every step match a plain overwrite of the levels in list order, so a zero level or a
// removed curve leaves no value behind in the spans written before.
TEST_F(AgentTest, RendersMatchPlainOverwriteAsCurvesComeAndGo) {
  struct Step { uint32_t start, end; uint8_t level; };
  const std::vector<Step> steps = {{10, 19, 5}, {40, 59, 6}, {20, 39, 7}, {15, 45, 0}, {0, 199, 0},
                                   {100, 120, 9}, {118, 130, 3}, {119, 120, 0}, {60, 61, 1}};
  std::vector<Step> live = {{0, 199, 0}};  // the base curve
  // live mirrors the curve list index for index, and painting it in order gives the expected level
  // of all 200 samples. An ASSERT in here leaves only the lambda, so later steps still run.
  auto check = [&](const char* when) {
    std::vector<uint16_t> want(200, 0);
    for (const Step& s : live)
      for (uint32_t i = s.start; i <= s.end; ++i) want[i] = s.level;
    m_agent->RerenderPin(5);
    for (uint32_t i = 0; i < 200; ++i) ASSERT_EQ(Value(5, i), want[i]) << when << " sample " << i;
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(m_agent->AddLevelCurve(5, s.start, s.end, s.level, 0)) << s.start << ".." << s.end;
    live.push_back(s);
    check("added");
  }
  // Remove curves from the middle of the list, one by one.
  while (Pin(5)->GetCount() > 2) {
    // RemoveAt hands the curve over, so the caller deletes it. Index 2 spares the base curve and
    // the first step; erasing the same index keeps live aligned.
    delete Pin(5)->RemoveAt(2);
    live.erase(live.begin() + 2);
    check("removed");
  }
}

TEST_F(AgentTest, AddOperationsRefuseBadCurves) {
  C_LMTPwmPinCtrlCurve* p = Pin(0);
  EXPECT_EQ(p->AddFlash(0, 99, 0, 8000, 2, 101, 255, 0, 0, 0, 0), nullptr);
  EXPECT_NE(p->AddFlash(0, 99, 0, 8000, 2, 100, 255, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(p->AddRamp(0, 9, 10, 0, 255, 0), nullptr);
  EXPECT_NE(p->AddRamp(0, 10, 10, 0, 255, 0), nullptr);
  EXPECT_EQ(p->AddLevel(0, 200, 1, 0), nullptr);  // end beyond the sound
  EXPECT_EQ(p->AddLevel(5, 5, 1, 0), nullptr);    // one sample is not a curve
  tagLMTCurveCtrlPoint late[] = {{5, 0}, {50, 9}};
  EXPECT_EQ(p->AddSpline(0, 50, 0, late, 2, 0), nullptr);  // first point after the start
  tagLMTCurveCtrlPoint one[] = {{0, 0}};
  EXPECT_EQ(p->AddSpline(0, 50, 0, one, 1, 0), nullptr);
  tagLMTCurveCtrlPoint ok[] = {{0, 0}, {50, 9}};
  EXPECT_NE(p->AddPolyline(0, 50, 0, ok, 2, 0), nullptr);
  // The base curve plus flash, ramp and polyline; a refused call adds nothing.
  EXPECT_EQ(p->GetCount(), 4);
}

TEST_F(AgentTest, AttachingASoundWithoutSamplesLeavesNoCurves) {
  C_WavData empty;
  C_LMTPwmPinCtrlCurve pin;
  EXPECT_EQ(pin.AttachSound(&empty, true), 7);
  EXPECT_EQ(pin.GetCount(), 0);
  EXPECT_EQ(pin.AttachSound(nullptr, true), 7);
}

// ResizeCurve takes offsets for start and end, not positions. Moving the start of 0..10 by 100
// stops at 8, leaving samples 8, 9 and 10, and pulling the end in by 100 then changes nothing.
// MoveCurve does not clamp: an end of 200 is refused with 2.
TEST_F(AgentTest, ResizeKeepsThreeSamples) {
  C_LMTUnitCtrlCurve* c = m_agent->AddLevelCurve(0, 0, 10, 5, 0);
  ASSERT_EQ(Pin(0)->ResizeCurve(100, 0, c), 0);
  EXPECT_EQ(Range(c), std::make_pair(8u, 10u));
  ASSERT_EQ(Pin(0)->ResizeCurve(0, -100, c), 0);
  EXPECT_EQ(Range(c), std::make_pair(8u, 10u));
  ASSERT_EQ(Pin(0)->ResizeCurve(-5, 500, c), 0);
  EXPECT_EQ(Range(c), std::make_pair(3u, 199u));  // held to the last sample
  EXPECT_EQ(Pin(0)->MoveCurve(c, 0, 200), 2);
  EXPECT_EQ(Pin(0)->MoveCurve(nullptr, 0, 10), 2);
}

TEST_F(AgentTest, MovingPointCurvesRescalesThem) {
  tagLMTCurveCtrlPoint pts[] = {{0, 0}, {50, 100}, {100, 200}};
  auto* spline = static_cast<C_LMTSplineCtrlCurve*>(m_agent->AddSplineCurve(1, 0, 100, 0, pts, 3, 0));
  ASSERT_NE(spline, nullptr);
  ASSERT_EQ(Pin(1)->MoveCurve(spline, 50, 150), 0);
  EXPECT_EQ(spline->GetPoints()[0].position, 50u);
  EXPECT_EQ(spline->GetPoints()[2].position, 150u);

  tagLMTCurveCtrlPoint listPts[] = {{10, 1}, {20, 2}, {30, 3}};
  C_LMTNewImageCtrlCurve* list = Pin(1)->AddPointList(10, 30, listPts, 3);
  ASSERT_NE(list, nullptr);
  // The requested end 45 does not count: 10..30 becomes 40..60 and the middle point goes from 20
  // to 50.
  ASSERT_EQ(Pin(1)->MoveCurve(list, 40, 45), 0);  // moved whole, length kept
  EXPECT_EQ(Range(list), std::make_pair(40u, 60u));
  EXPECT_EQ(list->GetPoint(1)->position, 50u);
}

// Operation 1 removes samples 10..19, both ends included. A curve end inside the hole but before
// 19 moves to 10, so 15..40 becomes 10..30 and 0..12 becomes 0..10. Position 19 already shifts by
// ten like everything behind it: 19..30 becomes 9..20, and 5..19 ends at 9. The curve 12..18 lies
// wholly inside and is removed.
TEST_F(AgentTest, DeletingSamplesMovesAndCutsCurves) {
  C_LMTUnitCtrlCurve* a = m_agent->AddLevelCurve(0, 15, 40, 1, 0);
  C_LMTUnitCtrlCurve* b = m_agent->AddLevelCurve(0, 0, 12, 2, 0);
  C_LMTUnitCtrlCurve* inside = m_agent->AddLevelCurve(0, 12, 18, 3, 0);
  C_LMTUnitCtrlCurve* at19 = m_agent->AddLevelCurve(0, 19, 30, 4, 0);
  C_LMTUnitCtrlCurve* over = m_agent->AddLevelCurve(0, 5, 19, 5, 0);  // ends on the last deleted sample
  ASSERT_TRUE(a && b && inside && at19 && over);
  m_agent->EditRange(1, 10, 19);
  ASSERT_EQ(Pin(0)->GetCount(), 5);
  EXPECT_EQ(Pin(0)->IndexOf(inside), -1);
  EXPECT_EQ(Range(a), std::make_pair(10u, 30u));
  EXPECT_EQ(Range(b), std::make_pair(0u, 10u));
  EXPECT_EQ(Range(at19), std::make_pair(9u, 20u));
  EXPECT_EQ(Range(over), std::make_pair(5u, 9u));
  EXPECT_EQ(Range(Pin(0)->At(0)), std::make_pair(0u, 189u));  // the base curve loses the ten samples
}

// Operation 0 inserts, here five samples at 0..4. Curve a starts at the insertion point and is
// stretched to 0..14; b starts behind it and moves whole to 8..14, as the point list moves to
// 25..35.
TEST_F(AgentTest, InsertingSamplesStretchesAndMovesCurves) {
  C_LMTUnitCtrlCurve* a = m_agent->AddLevelCurve(2, 0, 9, 1, 0);
  C_LMTUnitCtrlCurve* b = m_agent->AddLevelCurve(2, 3, 9, 2, 0);
  tagLMTCurveCtrlPoint pts[] = {{20, 7}, {25, 8}, {30, 9}};
  C_LMTNewImageCtrlCurve* list = Pin(2)->AddPointList(20, 30, pts, 3);
  ASSERT_TRUE(a && b && list);
  m_agent->EditRange(0, 0, 4);
  EXPECT_EQ(Range(a), std::make_pair(0u, 14u));
  EXPECT_EQ(Range(b), std::make_pair(8u, 14u));
  EXPECT_EQ(Range(list), std::make_pair(25u, 35u));
  EXPECT_EQ(list->GetPoint(0)->position, 25u);
  // The two samples fall between the points at 25 and 30: a new point of level 0 appears at 27,
  // and the old second point moves to 32.
  m_agent->EditRange(0, 27, 28);  // a gap inside the point list
  EXPECT_EQ(Range(list), std::make_pair(25u, 37u));
  EXPECT_EQ(list->GetPoint(1)->position, 27u);
  EXPECT_EQ(list->GetPoint(1)->level, 0);
  EXPECT_EQ(list->GetPoint(2)->position, 32u);
}

// Sample 20 of the first curve shows past 10..19, so that curve stays. Curve 30..40 is covered
// only by 30..35 and 35..40 together and still counts as hidden. Index 0 is the base curve.
TEST_F(AgentTest, HiddenCurvesAreDropped) {
  C_LMTUnitCtrlCurve* keep = m_agent->AddLevelCurve(4, 10, 20, 1, 0);
  m_agent->AddLevelCurve(4, 10, 19, 2, 0);
  C_LMTUnitCtrlCurve* hidden = m_agent->AddLevelCurve(4, 30, 40, 3, 0);
  m_agent->AddLevelCurve(4, 30, 35, 4, 0);
  m_agent->AddLevelCurve(4, 35, 40, 5, 0);
  EXPECT_FALSE(Pin(4)->IsCurveHidden(1));
  EXPECT_TRUE(Pin(4)->IsCurveHidden(3));
  EXPECT_FALSE(Pin(4)->IsCurveHidden(5));  // the last curve never is
  m_agent->DropHiddenCurves();
  EXPECT_EQ(Pin(4)->GetCount(), 5);
  EXPECT_GE(Pin(4)->IndexOf(keep), 0);
  EXPECT_EQ(Pin(4)->IndexOf(hidden), -1);
  EXPECT_EQ(Pin(4)->At(0)->GetKind(), LMT_CURVE_LEVEL);  // base curve stays
}

TEST_F(AgentTest, PointListFromPinFollowsTheRenderedValues) {
  m_agent->AddLevelCurve(5, 10, 19, 7, 0);
  m_agent->RerenderPin(5);
  // The caller owns the returned list. It holds a point for the range start and one for each
  // change of level: 0 at 5, 7 at 10 and 0 at 20.
  std::unique_ptr<C_LMTUnitCtrlCurve> c(m_agent->PointListFromPin(Pin(5), 5, 30));
  ASSERT_NE(c, nullptr);
  auto* list = static_cast<C_LMTNewImageCtrlCurve*>(c.get());
  ASSERT_EQ(list->GetPointCount(), 3);
  EXPECT_EQ(list->GetPoint(0)->position, 5u);
  EXPECT_EQ(list->GetPoint(1)->position, 10u);
  EXPECT_EQ(list->GetPoint(1)->level, 7);
  EXPECT_EQ(list->GetPoint(2)->position, 20u);
  EXPECT_EQ(m_agent->PointListFromPin(Pin(5), 5, 200), nullptr);
  EXPECT_EQ(m_agent->PointListFromPin(nullptr, 0, 5), nullptr);
}

// Packs red into the low byte, green into the next and blue above it. With ramp 1 the colour fades
// toward the next entry, with 0 it holds.
tagLMTColorEntry Entry(uint32_t pos, int r, int g, int b, int ramp) {
  return tagLMTColorEntry{pos, static_cast<uint32_t>(r | (g << 8) | (b << 16)), ramp};
}

TEST_F(AgentTest, ColorFlyerChannels) {
  tagLMTColorEntry ramp[] = {Entry(0, 255, 0, 0, 1), Entry(99, 0, 0, 0, 0)};
  C_LMTUnitCtrlCurve *r = nullptr, *g = nullptr, *b = nullptr;
  ASSERT_NE(m_agent->AddColorFlyerGroup(&r, &g, &b, 6, 7, 8, 0, 99, 0, ramp, 2, 0), nullptr);
  for (int pin : {6, 7, 8}) m_agent->RerenderPin(pin);
  EXPECT_EQ(Value(6, 0), 255);
  EXPECT_EQ(Value(6, 99), 0);
  for (uint32_t s = 1; s < 99; ++s) ASSERT_LE(Value(6, s), Value(6, s - 1));
  EXPECT_EQ(Value(7, 50), 0);
  EXPECT_EQ(Value(8, 50), 0);

  tagLMTColorEntry hold[] = {Entry(0, 255, 0, 0, 0), Entry(99, 0, 0, 0, 0)};
  ASSERT_NE(m_agent->AddColorFlyerGroup(&r, &g, &b, 9, 10, 11, 0, 99, 0, hold, 2, 0), nullptr);
  m_agent->RerenderPin(9);
  EXPECT_EQ(Value(9, 0), 255);
  EXPECT_EQ(Value(9, 98), 255);
  EXPECT_EQ(Value(9, 99), 255);  // the last sample takes the colour of the entry before

  // The last entry sits at 100 but the group runs to 150, so its ramp fades back to the first
  // colour, from 0 to 200 over 50 samples. Sample 125 is halfway at 100, which the inverting last
  // argument turns into 155.
  tagLMTColorEntry wrap[] = {Entry(0, 200, 0, 0, 0), Entry(100, 0, 0, 0, 1)};
  ASSERT_NE(m_agent->AddColorFlyerGroup(&r, &g, &b, 12, 13, 14, 0, 150, 0, wrap, 2, 1), nullptr);
  m_agent->RerenderPin(12);
  EXPECT_EQ(Value(12, 50), 255 - 200);       // inverted by the group
  EXPECT_EQ(Value(12, 100), 255);            // inverted 0
  EXPECT_EQ(Value(12, 150), 255 - 200);      // runs back to the first colour
  EXPECT_EQ(Value(12, 125), 255 - 100);
}

TEST_F(AgentTest, ColorGroupsMoveAsOne) {
  tagLMTColorEntry e[] = {Entry(0, 255, 0, 0, 1), Entry(50, 0, 255, 0, 1), Entry(99, 0, 0, 255, 0)};
  C_LMTUnitCtrlCurve *r = nullptr, *g = nullptr, *b = nullptr;
  C_LMTGroupUnitCtrlCurve* group = m_agent->AddColorFlyerGroup(&r, &g, &b, 0, 1, 2, 0, 99, 0, e, 3, 0);
  ASSERT_NE(group, nullptr);
  // One member stands for the group: the move goes through green, the later resize through blue.
  ASSERT_EQ(m_agent->MoveColorCurve(g, 100, 199), 0);
  for (auto* c : {r, g, b}) EXPECT_EQ(Range(c), std::make_pair(100u, 199u));
  auto* colours = static_cast<C_LMTGroupColorCtrlCurve*>(group);
  EXPECT_EQ(colours->Colors()[0].position, 100u);
  EXPECT_EQ(colours->Colors()[1].position, 150u);
  EXPECT_EQ(colours->Colors()[2].position, 199u);
  EXPECT_EQ(m_agent->MoveColorCurve(g, 100, 200), 2);
  EXPECT_EQ(m_agent->ResizeColorCurve(0, -50, b), 0);
  EXPECT_EQ(Range(r), std::make_pair(100u, 149u));
  EXPECT_EQ(m_agent->MoveColorCurve(Pin(0)->At(0), 5, 9), 2);  // not a colour curve
}

// Moved to 60, the 100 samples would end at 159, with entries at 60, 110 and 159. The limit cuts
// between the last two, so the last entry becomes 120 with a colour 10/49 of the way: red 100 +
// 20.4, truncated to 120. A one-sample range is refused with 0.
TEST(ColorGroups, FlyerMoveCutsAtTheLimit) {
  C_LMTGroupColorFlyerCtrlCurve g(0, 99);
  tagLMTColorEntry e[] = {Entry(0, 0, 0, 0, 1), Entry(50, 100, 0, 0, 1), Entry(99, 200, 0, 0, 0)};
  g.SetColors(3, e);
  EXPECT_EQ(g.MoveTo(60, 120), 1);
  EXPECT_EQ(g.GetStart(), 60u);
  EXPECT_EQ(g.GetEnd(), 120u);
  ASSERT_EQ(g.GetColorCount(), 3u);
  EXPECT_EQ(g.Colors()[1].position, 110u);
  EXPECT_EQ(g.Colors()[2].position, 120u);
  double x = (120.0 - 110) / (159 - 110);
  EXPECT_EQ(ColorChannel(g.Colors()[2].color, 0), static_cast<int>(x * (200 - 100) + 100));
  EXPECT_EQ(g.MoveTo(120, 120), 0);
}

// Where the flyer cuts, the envelope squeezes: 61 samples replace 100, so the entry at 50 lands at
// 60 + 0.61 x 50 = 90.5, truncated to 90.
TEST(ColorGroups, EnvelopeMoveSqueezesEntries) {
  C_LMTGroupColorEnvelopCtrlCurve g(0, 99);
  tagLMTColorEntry e[] = {Entry(0, 0, 0, 0, 0), Entry(50, 100, 0, 0, 0), Entry(99, 200, 0, 0, 0)};
  g.SetColors(3, e);
  EXPECT_EQ(g.MoveTo(60, 120), 1);
  EXPECT_EQ(g.GetEnd(), 120u);
  for (const auto& c : g.Colors()) {
    EXPECT_GE(c.position, 60u);
    EXPECT_LE(c.position, 120u);
  }
  EXPECT_EQ(g.Colors()[1].position, static_cast<uint32_t>(60 + 61.0 / 100 * 50));
  C_LMTGroupColorEnvelopCtrlCurve same(0, 99);
  same.SetColors(3, e);
  // More room than needed does not stretch the group: the last entry lands at 10 + 99 = 109.
  same.MoveTo(10, 500);
  EXPECT_EQ(same.Colors()[2].position, 109u);
}

// Curves refer to their group by its index in the group list. Deleting the first group, here
// through its blue curve, moves the second from 1 to 0, so its curves must follow.
TEST_F(AgentTest, DeletingAGroupRenumbersTheOthers) {
  tagLMTColorEntry e[] = {Entry(0, 255, 0, 0, 0), Entry(99, 0, 0, 0, 0)};
  tagLMTColorEntry f[] = {Entry(100, 0, 255, 0, 0), Entry(150, 0, 0, 0, 0)};
  C_LMTUnitCtrlCurve *r1, *g1, *b1, *r2, *g2, *b2;
  ASSERT_NE(m_agent->AddColorFlyerGroup(&r1, &g1, &b1, 0, 1, 2, 0, 99, 0, e, 2, 0), nullptr);
  ASSERT_NE(m_agent->AddColorFlyerGroup(&r2, &g2, &b2, 0, 1, 2, 100, 150, 0, f, 2, 0), nullptr);
  EXPECT_EQ(static_cast<C_LMTColorCtrlCurve*>(g2)->GetGroupIndex(), 1);
  ASSERT_EQ(m_agent->DeleteColorGroup(b1), 0);
  EXPECT_EQ(m_agent->GetGroupList()->GetCount(), 1);
  EXPECT_EQ(static_cast<C_LMTColorCtrlCurve*>(g2)->GetGroupIndex(), 0);
  EXPECT_EQ(Pin(1)->GetCount(), 2);
  EXPECT_TRUE(g2->IsValid());

  // Deleting samples that hold the whole remaining group removes it with its curves.
  m_agent->EditRange(1, 90, 160);
  EXPECT_EQ(m_agent->GetGroupList()->GetCount(), 0);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Pin(p)->GetCount(), 1);
}

// Pin 1 holds the base, the group's green curve and two levels. With true only the selected level
// goes, leaving three; with false all but the base go, and green takes its partners on the other
// pins along.
TEST_F(AgentTest, DeletePinCurvesTakesWholeGroups) {
  tagLMTColorEntry e[] = {Entry(0, 255, 0, 0, 0), Entry(99, 0, 0, 0, 0)};
  C_LMTUnitCtrlCurve *r, *g, *b;
  ASSERT_NE(m_agent->AddColorFlyerGroup(&r, &g, &b, 0, 1, 2, 0, 99, 0, e, 2, 0), nullptr);
  m_agent->AddLevelCurve(1, 0, 50, 9, 0)->SetSelected(1);
  m_agent->AddLevelCurve(1, 60, 70, 9, 0);
  ASSERT_EQ(m_agent->DeletePinCurves(1, true), 0);
  EXPECT_EQ(Pin(1)->GetCount(), 3);
  ASSERT_EQ(m_agent->DeletePinCurves(1, false), 0);
  EXPECT_EQ(Pin(1)->GetCount(), 1);
  EXPECT_EQ(Pin(0)->GetCount(), 1);  // the group's red curve went too
  EXPECT_EQ(m_agent->GetGroupList()->GetCount(), 0);
  EXPECT_EQ(m_agent->DeletePinCurves(33, false), 2);
}

TEST_F(AgentTest, PasteCopiesCurvesToThePosition) {
  C_LMTCtrlCurveAgent other(&m_presentation);
  ASSERT_EQ(other.AttachSound(true), 0);
  other.AddLevelCurve(3, 10, 19, 50, 0);
  other.AddLevelCurve(3, 15, 30, 60, 0);
  // Source sample 10 maps to 100, a shift of 90, so 15..30 becomes 105..120. Index 0 is the pin's
  // own base, 1 the pasted one. Value follows without RerenderPin, so PasteCurves has to render
  // the pin itself.
  ASSERT_EQ(m_agent->PasteCurves(&other, other.GetPinCurve(3), 7, 10, 100, false), 0);
  // The base curve starts before the source start and lands at the position, like the first curve.
  ASSERT_EQ(Pin(7)->GetCount(), 4);
  EXPECT_EQ(Range(Pin(7)->At(2)), std::make_pair(100u, 109u));
  EXPECT_EQ(Range(Pin(7)->At(3)), std::make_pair(105u, 120u));
  EXPECT_EQ(Value(7, 100), 50);
  EXPECT_EQ(m_agent->PasteCurves(&other, other.GetPinCurve(3), 7, 10, 200, false), 2);
}

TEST_F(AgentTest, RescaleFitsCurvesToTheSound) {
  C_LMTUnitCtrlCurve* c = m_agent->AddLevelCurve(0, 100, 199, 3, 0);
  tagLMTColorEntry e[] = {Entry(150, 255, 0, 0, 0), Entry(199, 0, 0, 0, 0)};
  C_LMTUnitCtrlCurve *r, *g, *b;
  ASSERT_NE(m_agent->AddColorFlyerGroup(&r, &g, &b, 1, 2, 3, 150, 199, 0, e, 2, 0), nullptr);
  m_agent->Rescale(true, 0.5);
  EXPECT_EQ(Range(c), std::make_pair(ScaleSampleIndex(100, 0.5), ScaleSampleIndex(199, 0.5)));
  EXPECT_EQ(m_agent->GetGroupList()->GetCount(), 1);
  // Halved, 100..199 spans about 50..99, which holds sample 60; Rescale has to render the pin
  // itself.
  EXPECT_EQ(Value(0, 60), 3);
}

}  // namespace
