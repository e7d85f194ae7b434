// Conditions and breakpoints: skip counting, evaluation through the module's evaluator, emptiness, views.
#include <gtest/gtest.h>

#include <vector>

#include "bpctrl/dbg_info_logic_break_point.h"
#include "outside/svide/host_debugger.h"

namespace {

// Tests when conditions and breakpoints ask for a break, and what their copies and views carry.
// Expressions are worked out by one module-wide evaluator, which the fixture sets before each of
// its tests and withdraws afterwards, so that no pointer to a destroyed evaluator stays behind.
// ShouldBreak is not a pure query: each call on a condition moves its pass counter, so results
// depend on the calls made before. The breakpoint tests at the end use no evaluator and cover the
// enabled flag, emptiness, copying and reset.
class Conditions : public ::testing::Test {
 protected:
  void SetUp() override { SetModuleEvaluator(&evaluator); }
  void TearDown() override { SetModuleEvaluator(nullptr); }
  // Collects n answers in a row. A second use on the same condition goes on from the counter the
  // first one left.
  std::vector<int> Calls(C_DBGInfoCondition& c, int n) {
    std::vector<int> got;
    for (int i = 0; i < n; ++i) got.push_back(c.ShouldBreak());
    return got;
  }
  C_HostEvaluator evaluator;
};

// With skip count n, n calls answer 0, the next answers 1, and the count starts over: for 2 that
// is 0, 0, 1, 0, 0, 1. Read as unsigned, -1 is 4294967295, so no break comes within reach.
TEST_F(Conditions, SkipCountBreaksOnEveryNPlusFirstCall) {
  struct Case {
    int skip;
    std::vector<int> expected;
  } cases[] = {
      {0, {1, 1, 1, 1}},
      {1, {0, 1, 0, 1}},
      {2, {0, 0, 1, 0, 0, 1}},
      {-1, {0, 0, 0, 0}},  // a negative count acts as a very large one
  };
  for (const Case& c : cases) {
    // A new condition for each case, so the counter starts at 0.
    C_DBGInfoCondition condition;
    condition.SetSkipCount(c.skip);
    EXPECT_EQ(Calls(condition, static_cast<int>(c.expected.size())), c.expected) << "skip " << c.skip;
  }
}

TEST_F(Conditions, ExpressionDecidesAndAFailedEvaluationCountsAsHolding) {
  evaluator.variables["a"] = 0;
  C_DBGInfoCondition never;
  never.SetExpression("a==1");
  EXPECT_EQ(Calls(never, 3), (std::vector<int>{0, 0, 0}));
  // The same condition now breaks: the expression is evaluated on every call, and no earlier
  // result is kept.
  evaluator.variables["a"] = 1;
  EXPECT_EQ(Calls(never, 2), (std::vector<int>{1, 1}));

  C_DBGInfoCondition failing;
  // The evaluator has no such variable, so evaluation fails. Failure counts as true, so a
  // breakpoint with a faulty expression stops the program instead of being passed over.
  failing.SetExpression("unknown==1");
  EXPECT_EQ(Calls(failing, 3), (std::vector<int>{1, 1, 1}));

  // The counter moves on every call, whether or not the expression holds.
  evaluator.variables["a"] = 0;
  C_DBGInfoCondition counted;
  counted.SetExpression("a==1");
  counted.SetSkipCount(1);
  EXPECT_EQ(Calls(counted, 1), (std::vector<int>{0}));
  evaluator.variables["a"] = 1;
  // The first call, with a at 0, already used up the one skip, so the second call breaks and the
  // third is skipped again. If only calls with a true expression counted, this would be 0, 1.
  EXPECT_EQ(Calls(counted, 2), (std::vector<int>{1, 0}));
}

TEST_F(Conditions, WithoutEvaluatorEvaluationFailsAndSyntaxPasses) {
  SetModuleEvaluator(nullptr);
  C_DBGInfoCondition c;
  c.SetExpression("a ==== b");
  int value = 7;
  EXPECT_EQ(c.Evaluate(&value), DBGINFO_E_FAIL);
  // With no evaluator there is nothing to judge the syntax, so any text passes; the same text is
  // refused once the evaluator is back.
  EXPECT_TRUE(c.IsSyntaxValid());
  tagDBGInfoErrorRecord record{};
  tagDBGInfoErrorRecord* p = &record;
  EXPECT_EQ(c.FillErrorInfo(&p), DBGINFO_E_FAIL);
  SetModuleEvaluator(&evaluator);
  EXPECT_FALSE(c.IsSyntaxValid());
  // An empty expression means no expression, and is valid.
  c.SetExpression("");
  EXPECT_TRUE(c.IsSyntaxValid());
}

TEST_F(Conditions, ErrorInformationIsTheEvaluatorsWhenItHasSome) {
  C_DBGInfoCondition c;
  tagDBGInfoErrorRecord record{};
  // The call takes the address of a record pointer; here it points at the caller's own record,
  // which gets filled in.
  tagDBGInfoErrorRecord* p = &record;
  EXPECT_EQ(c.FillErrorInfo(&p), 0);
  EXPECT_EQ(record.messageId, 1u);
  EXPECT_EQ(record.sourceId, 2u);
  // With an evaluator present but no information on offer, the call fails just as it does without
  // an evaluator.
  evaluator.offerErrorInformation = false;
  EXPECT_EQ(c.FillErrorInfo(&p), DBGINFO_E_FAIL);
}

TEST_F(Conditions, SecondViewReadsAndWritesOnlyThePassCounter) {
  C_DBGInfoCondition c;
  c.SetSkipCount(5);
  void* view = nullptr;
  // The view is a second interface on the same condition, not a copy: the value set through it
  // leaves the skip count of c at 5.
  ASSERT_TRUE(c.GetInterface(DBGINFO_ID_CONDITION2, &view));
  auto* second = static_cast<I_DBGInfoCondition2*>(view);
  second->SetPassCounter(3);
  int counter = 0, skip = 0;
  second->GetPassCounter(&counter);
  c.GetSkipCount(&skip);
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(skip, 5);
  // Copies start counting again.
  C_DBGInfoCondition copy(static_cast<I_DBGInfoCondition*>(&c));
  copy.GetPassCounter(&counter);
  EXPECT_EQ(counter, 0);
  copy.GetSkipCount(&skip);
  EXPECT_EQ(skip, 5);
  // Starts non-null to show that a refused request also clears the output.
  void* none = &c;
  EXPECT_FALSE(c.GetInterface(DBGINFO_ID_LOGIC_BREAK_POINT, &none));
  EXPECT_EQ(none, nullptr);
}

TEST(BreakPoints, DisabledOneDoesNotAskItsCondition) {
  C_DBGInfoLogicBreakPoint bp("main.asm", 4);
  bp.Condition().SetSkipCount(1);
  bp.SetEnabled(0);
  EXPECT_EQ(bp.ShouldBreak(), 0);
  EXPECT_EQ(bp.ShouldBreak(), 0);
  int counter = -1;
  bp.Condition().GetPassCounter(&counter);
  EXPECT_EQ(counter, 0);
  // The two disabled calls left the counter at 0, so the skip of 1 is still to be used: the first
  // enabled call passes and the second breaks.
  bp.SetEnabled(1);
  EXPECT_EQ(bp.ShouldBreak(), 0);
  EXPECT_EQ(bp.ShouldBreak(), 1);
}

// Kind 1 needs a file name and a line other than -1; kind 2 needs both bank and offset other than
// -1. Kind 3 has no location to miss, so it is not empty even with nothing set.
TEST(BreakPoints, EmptyWhenTheLocationIsNotSet) {
  struct Case {
    const char* name;
    int kind;
    const char* file;
    int line, bank, offset;
    int empty;
  } cases[] = {
      {"default", 1, "", 1, -1, -1, 1},
      {"source", 1, "a.asm", 1, -1, -1, 0},
      {"source line -1", 1, "a.asm", -1, -1, -1, 1},
      {"address", 2, "", 1, 0, 26, 0},
      {"address without offset", 2, "", 1, 0, -1, 1},
      {"address without bank", 2, "", 1, -1, 5, 1},
      {"other kind", 3, "", -1, -1, -1, 0},
  };
  for (const Case& c : cases) {
    C_DBGInfoLogicBreakPoint bp;
    bp.SetKind(c.kind);
    bp.SetLocation(c.file, c.line, c.bank, c.offset);
    EXPECT_EQ(bp.IsEmpty(), c.empty) << c.name;
  }
}

TEST(BreakPoints, CopyTakesEverythingButThePassCounterAndResetKeepsTheOwner) {
  C_HostBreakPoint* host = C_HostBreakPoint::Address(3, 0x40, 7);
  host->enabled = 0;
  host->mark = 1;
  host->hostValue = 9;
  host->condition.expression = "x>2";
  host->condition.skipCount = 4;
  host->condition.passCounter = 2;
  C_DBGInfoLogicBreakPoint copy(host);
  EXPECT_EQ(copy.Kind(), 2);
  EXPECT_EQ(copy.Bank(), 3);
  EXPECT_EQ(copy.Offset(), 0x40);
  EXPECT_FALSE(copy.Enabled());
  EXPECT_EQ(copy.OwnerTag(), 7);
  char mark = 0;
  copy.GetMark(&mark);
  EXPECT_EQ(mark, 1);
  // The copy carries the host value 9, which differs from 0.
  EXPECT_EQ(copy.HostValueDiffers(0), 1);
  EXPECT_EQ(copy.Condition().Expression(), "x>2");
  EXPECT_EQ(copy.Condition().SkipCount(), 4);
  int counter = -1;
  copy.Condition().GetPassCounter(&counter);
  EXPECT_EQ(counter, 0);
  // The copy has its own expression text, so later changes on the host's side do not reach it.
  host->condition.expression = "changed";
  EXPECT_EQ(copy.Condition().Expression(), "x>2");
  host->Release();

  copy.Reset();
  EXPECT_EQ(copy.Kind(), 1);
  EXPECT_EQ(copy.Bank(), 0);
  EXPECT_EQ(copy.Offset(), -1);
  EXPECT_EQ(copy.Line(), 1);
  EXPECT_TRUE(copy.Enabled());
  EXPECT_EQ(copy.OwnerTag(), 7);
  EXPECT_EQ(copy.Condition().SkipCount(), 0);
}

}  // namespace
