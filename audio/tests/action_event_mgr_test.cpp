// Tests of the action-event manager: sorted insertion, unit conversion, queries.
#include "audio/action_event_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the event manager through its public calls and reads the resulting lists back as plain
// vectors of times or positions. A table of cases fixes where a new event lands, above all among
// equal keys, and the single tests cover conversion between samples and milliseconds, queries,
// removal, regions and copying. Every test builds its own managers, so no state passes between
// them.
std::vector<DWORD> Times(C_ActionEventMgr& m) {
  std::vector<DWORD> out;
  for (C_ActionEvent* e : m.GetEventList()->Elements()) out.push_back(e->GetTime());
  return out;
}

std::vector<DWORD> Positions(C_ActionEventMgr& m) {
  std::vector<DWORD> out;
  for (C_ActionEvent* e : m.GetEventList()->Elements()) out.push_back(e->GetPosition());
  return out;
}

// Compares addresses rather than keys, so the new event is told apart from others with the same
// time or position.
int IndexOf(C_ActionEventMgr& m, I_ActionEvent* ev) {
  auto& v = m.GetEventList()->Elements();
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == ev) return static_cast<int>(i);
  return -1;
}

// The keys are times or sample positions depending on bySample; expectedIndex counts from 0 in the
// list after the insertion.
struct InsertCase {
  std::string name;
  bool bySample;
  std::vector<DWORD> existing;
  DWORD added;
  int expectedIndex;
};

// Found by GoogleTest through argument lookup, so a failure shows the case name instead of raw
// bytes.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class ActionEventInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(ActionEventInsert, GoesToItsPlace) {
  const InsertCase& c = GetParam();
  C_ActionEventMgr m;
  // At 1000 samples per second one sample lasts one millisecond, so time and position have the
  // same number.
  m.SetSampleRate(1000);
  for (DWORD k : c.existing) {
    if (c.bySample)
      m.AddEventAtSample(1, k, nullptr, 0);
    else
      m.AddEvent(1, k, nullptr, 0);
  }
  I_ActionEvent* ev = c.bySample ? m.AddEventAtSample(2, c.added, "new", 0) : m.AddEvent(2, c.added, "new", 0);
  ASSERT_NE(nullptr, ev);
  EXPECT_EQ(c.expectedIndex, IndexOf(m, ev));
  std::vector<DWORD> keys = c.bySample ? Positions(m) : Times(m);
  for (size_t i = 1; i < keys.size(); ++i) EXPECT_LE(keys[i - 1], keys[i]);
}

// Equal keys are where the two units differ. Adding time 20 to 10, 20, 20, 20, 30 is expected at
// index 2, inside the run, while adding sample 4 to 1, 4, 4, 4, 4, 9 is expected at index 1, ahead
// of the whole run. In both units a key equal to the last one goes to the end, as with 5 added to
// 5, 5, 5.
INSTANTIATE_TEST_SUITE_P(
    Table, ActionEventInsert,
    ::testing::Values(InsertCase{"TimeIntoEmpty", false, {}, 7, 0},
                      InsertCase{"TimeBeforeEqual", false, {10, 20, 30}, 20, 1},
                      InsertCase{"TimeMeetsMiddleEqual", false, {10, 20, 20, 20, 30}, 20, 2},
                      InsertCase{"TimeNotBelowLastAppends", false, {10, 20}, 20, 2},
                      InsertCase{"TimeFirst", false, {10, 20}, 5, 0},
                      InsertCase{"SampleBeforeAllEqual", true, {5, 5, 7}, 5, 0},
                      InsertCase{"SampleEqualToLastAppends", true, {5, 5, 5}, 5, 3},
                      InsertCase{"SampleBetween", true, {1, 3, 5, 7, 9}, 6, 3},
                      InsertCase{"SampleMovesDownOverEqualRun", true, {1, 4, 4, 4, 4, 9}, 4, 1}),
    [](const ::testing::TestParamInfo<InsertCase>& i) { return i.param.name; });

TEST(ActionEventMgr, UnorderedTimesAreHeldInOrder) {
  C_ActionEventMgr m;
  m.AddEvent(0, 30, nullptr, 0);
  m.AddEvent(0, 10, nullptr, 0);
  m.AddEvent(0, 20, nullptr, 0);
  EXPECT_EQ((std::vector<DWORD>{10, 20, 30}), Times(m));
}

// The unit an event was added in is the fixed one and the other is derived again when the rate
// changes. Sample 4410 is 100 ms at 44100 and 200 ms at 22050, while the event added at 100 ms
// keeps its time and moves from position 4410 to 2205.
TEST(ActionEventMgr, SampleEventFollowsTheRateInTimeOnly) {
  C_ActionEventMgr m;
  m.SetSampleRate(44100);
  I_ActionEvent* bySample = m.AddEventAtSample(1, 4410, nullptr, 2);
  I_ActionEvent* byTime = m.AddEvent(1, 100, nullptr, 2);
  EXPECT_EQ(100u, bySample->GetTime());
  EXPECT_EQ(4410u, byTime->GetPosition());
  m.SetSampleRate(22050);
  EXPECT_EQ(200u, bySample->GetTime());
  EXPECT_EQ(4410u, bySample->GetPosition());
  EXPECT_EQ(2205u, byTime->GetPosition());
  EXPECT_EQ(100u, byTime->GetTime());
}

// No rate is set here, so the conversion has to yield 0 instead of dividing by zero.
TEST(ActionEventMgr, RateZeroDerivesZero) {
  C_ActionEventMgr m;
  I_ActionEvent* e = m.AddEventAtSample(1, 500, nullptr, 0);
  EXPECT_EQ(0u, e->GetTime());
}

TEST(ActionEventMgr, QueriesReferToEventsWithoutRenumbering) {
  C_ActionEventMgr m;
  I_ActionEvent* a = m.AddEvent(3, 10, nullptr, 0);
  I_ActionEvent* b = m.AddEvent(4, 20, nullptr, 0);
  I_ActionEvent* c = m.AddEvent(3, 30, nullptr, 0);
  // The ids are noted before the queries, because placing an event in a result list must not give
  // it a new id: callers remove events by id.
  int ida = a->GetId(), idb = b->GetId(), idc = c->GetId();
  C_ActionEventList* q = m.FindEventsByMainIndex(3);
  ASSERT_EQ(2, q->GetCount());
  q = m.FindEventsByMainIndex(4);
  ASSERT_EQ(1, q->GetCount());
  EXPECT_EQ(b, q->GetAt(0));
  EXPECT_EQ(ida, a->GetId());
  EXPECT_EQ(idb, b->GetId());
  EXPECT_EQ(idc, c->GetId());
  EXPECT_EQ(1, m.FindEventsAtTime(30)->GetCount());
}

TEST(ActionEventMgr, RemoveAndLookupById) {
  C_ActionEventMgr m;
  I_ActionEvent* a = m.AddEvent(1, 10, "a", 0);
  m.AddEvent(1, 20, "b", 0);
  // Leaves a query result that refers to the event about to be removed; the later query must count
  // only the survivor.
  m.FindEventsByMainIndex(1);
  EXPECT_TRUE(m.RemoveEventById(a->GetId()));
  EXPECT_FALSE(m.RemoveEventById(999));
  EXPECT_EQ(1, m.FindEventsByMainIndex(1)->GetCount());
  EXPECT_STREQ("b", m.GetEventList()->At(0)->GetName());
}

// Regions are added in descending order to show that the list sorts them by start.
TEST(ActionEventMgr, RegionsHeldByStart) {
  C_ActionEventMgr m;
  m.AddRegion(100, 5);
  m.AddRegion(50, 7);
  ASSERT_EQ(2, m.GetRegionList()->GetCount());
  EXPECT_EQ(50u, m.GetRegionList()->At(0)->GetStart());
  EXPECT_EQ(100u, m.GetRegionList()->At(1)->GetStart());
  EXPECT_EQ(1, m.FindRegionsAt(100)->GetCount());
  EXPECT_TRUE(m.RemoveRegionById(m.GetRegionList()->At(0)->GetId()));
  EXPECT_EQ(1, m.GetRegionList()->GetCount());
}

TEST(ActionEventMgr, CopyConstructorCopiesEventsNotRegions) {
  C_ActionEventMgr m;
  m.SetSampleRate(8000);
  m.AddEventAtSample(5, 80, "x", 1);
  m.AddRegion(1, 2);
  // The constructor takes the event list, not the manager, so neither the regions nor the sample
  // rate can come along.
  C_ActionEventMgr copy(m.GetEventList());
  ASSERT_EQ(1, copy.GetEventList()->GetCount());
  C_ActionEvent* e = copy.GetEventList()->At(0);
  // The copy must hold an event object of its own, not the source's.
  EXPECT_NE(m.GetEventList()->At(0), e);
  EXPECT_EQ(80u, e->GetPosition());
  EXPECT_STREQ("x", e->GetName());
  EXPECT_EQ(0, copy.GetRegionList()->GetCount());
  EXPECT_EQ(0u, copy.GetSampleRate());
}

// The destination has no sample rate, so the expected 20 and 50 can only be the times already
// derived in the source; deriving them afresh at rate 0 would give 0.
TEST(ActionEventMgr, AddEventsCopiesByTime) {
  C_ActionEventMgr src, dst;
  src.SetSampleRate(1000);
  src.AddEventAtSample(1, 50, nullptr, 0);
  src.AddEventAtSample(2, 20, nullptr, 0);
  EXPECT_TRUE(dst.AddEvents(src.GetEventList()));
  EXPECT_EQ((std::vector<DWORD>{20, 50}), Times(dst));
}
