// The RAM layout on the fixture chips: free figures, per-bank figures with refusals, bank choice of the
// blocks, scanner and touch-key sizes, the application wizard's registers and the failure log.
#include <gtest/gtest.h>

#include "backend/ramvars/gen_ram_var.h"
#include "backend/ramvars/tests/ramvars_test_support.h"

namespace {

// Checks how much RAM the layout leaves and where single variables land. Layout runs the whole
// calculation for a chip and a project and returns the free figures, which a table compares row by
// row. Listing runs the allocation and returns the text of one RAM, so tests can look for an exact
// address, size and bank. Both build a new hub and generator per call, so no layout carries over
// between them.
struct Figures {
  // The starting values mark outputs that were not written. On a failed layout working and normal
  // keep -99, while the bank figures are set to 0.
  int result = -9, working = -99, normal = -99, bank0 = -99, bank1 = -99, shortfall = -99;
};

Figures Layout(const char* chip, const RamProject& p, int script = 0, C_CapturingLog* log = nullptr) {
  TestHub hub(p);
  Figures f;
  {
    C_GenRamVarQ720H g(chip, &hub.mgr, script);
    C_CapturingLog own;
    g.SetLogger(log ? log : &own);
    f.result = g.GetAvailableRam(&hub.mgr, chip, &f.working, &f.normal, 1);
    // The bank figures belong to the layout just made, so this has to follow GetAvailableRam.
    g.GetBankFigures(&f.bank0, &f.bank1, &f.shortfall);
  }
  return f;
}

RamProject Features(int flags, int touchKeys = 0) {
  RamProject p;
  p.flags = flags;
  p.touchKeys = touchKeys;
  return p;
}

struct LayoutRow {
  const char* name;
  const char* chip;
  RamProject project;
  int script;
  // Filled in the order result, working, normal, bank0, bank1, shortfall. In SecondBankOverflow
  // the second bank has 86 - 90 = -4, and 94 - 4 gives the normal figure of 90. The two banks need
  // not add up to the total: on Q720R256 they make 180 of 212, the other 32 bytes lying outside
  // both.
  Figures expected;
};

class RamLayoutTable : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(RamLayoutTable, Figures) {
  const LayoutRow& row = GetParam();
  Figures f = Layout(row.chip, row.project, row.script);
  EXPECT_EQ(f.result, row.expected.result);
  EXPECT_EQ(f.working, row.expected.working);
  EXPECT_EQ(f.normal, row.expected.normal);
  EXPECT_EQ(f.bank0, row.expected.bank0);
  EXPECT_EQ(f.bank1, row.expected.bank1);
  EXPECT_EQ(f.shortfall, row.expected.shortfall);
}

// Working RAM holds 32 bytes and these settings ask for 37, which gives -5. The shortfall in this
// row stays 0 because it covers normal RAM only.
RamProject WorkingOverflow() {
  RamProject p = Features(0x20000 | 0x800000, 8);
  p.evoNums = 1;
  return p;
}

// Nothing used: ten common bytes, the repeat number and three silence bytes in working RAM (18 free);
// 2 + 3 common, 4 sentence and 3 speech bytes in normal RAM.
const LayoutRow kRows[] = {
    {"Empty128", "K720R128", RamProject(), 0, {1, 18, 84, 84, 0, 0}},
    {"Script128", "K720R128", RamProject(), 1, {1, 18, 81, 81, 0, 0}},
    {"Empty224", "K720R224", RamProject(), 0, {1, 18, 180, 87, 93, 0}},
    {"BankSelect224", "K720R224", Features(0x10000), 0, {1, 17, 180, 94, 86, 0}},
    {"Empty256", "Q720R256", RamProject(), 0, {1, 18, 212, 87, 93, 0}},
    {"FiveTouchKeysOneBank", "K720R128", Features(0, 5), 0, {1, 14, 49, 49, 0, 0}},
    {"FiveTouchKeysSecondBank", "K720R224", Features(0, 5), 0, {1, 14, 145, 87, 58, 0}},
    {"OptionalFunctions", "K720R128", Features(0x3F | 0x80), 0, {1, 18, 69, 69, 0, 0}},
    {"NormalOverflowIsNegative", "K720R128", Features(0x40), 0, {1, 18, -6, -6, 0, 90}},
    {"SecondBankOverflow", "K720R224", Features(0x10040), 0, {1, 17, 90, 94, -4, 90}},
    {"WorkingOverflowIsNegative", "K720R224", WorkingOverflow(), 0, {1, -5, 115, 67, 48, 0}},
};

INSTANTIATE_TEST_SUITE_P(Chips, RamLayoutTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<LayoutRow>& i) { return std::string(i.param.name); });

TEST(RamLayout, TouchKeysOnOneBankAreLaidOutWithoutAnError) {
  C_CapturingLog log;
  Figures f = Layout("K720R128", Features(0, 5), 0, &log);
  EXPECT_EQ(f.result, 1);
  EXPECT_TRUE(log.lines.empty());
}

TEST(RamLayout, AllocatorFailureIsLoggedAndFailsTheLayout) {
  C_CapturingLog log;
  // This chip has no bank to place a block in, so adding the first block throws. The layout
  // catches the exception, logs it and returns 0.
  Figures f = Layout("K720R032", RamProject(), 0, &log);
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.working, -99);
  EXPECT_EQ(f.normal, -99);
  EXPECT_EQ(f.bank0, 0);
  EXPECT_EQ(f.bank1, 0);
  ASSERT_EQ(log.lines.size(), 1u);
  // Matching stops after the source file name, so edits that move the failing statement do not
  // break the test.
  EXPECT_EQ(log.lines[0].rfind("1: Ram allocation error:Bank index 0 is invalid. Size of bank is 0(gen_ram_layout.cpp:", 0),
            0u)
      << log.lines[0];
}

TEST(RamLayout, UnknownChipFailsWithoutTouchingTheFigures) {
  Figures f = Layout("NOCHIP00", RamProject());
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.working, -99);
  EXPECT_EQ(f.bank0, 0);
  EXPECT_EQ(f.shortfall, 0);
}

// AllocateRam has to run first, since it fills the two allocators that are read afterwards. A
// nonzero normal selects normal RAM, otherwise working RAM is listed.
std::string Listing(const char* chip, const RamProject& p, int normal = 0) {
  TestHub hub(p);
  C_GenRamVarQ720H g(chip, &hub.mgr, 0);
  C_CapturingLog log;
  g.SetLogger(&log);
  int w = 0, n = 0;
  EXPECT_EQ(g.AllocateRam(&hub.mgr, chip, &w, &n, 1), 1);
  std::string out;
  (normal ? g.NormalRam() : g.WorkingRam()).BuildListing(out);
  return out;
}

TEST(RamLayout, TriggerDebounceDecidesTheHighCountByte) {
  RamProject p;
  p.triggers = 2;
  p.triggerDebounce = 20000000;
  // The shorter debounce still lists the high byte, but with size 0, so the name stays defined and
  // costs nothing.
  EXPECT_NE(Listing("K720R128", p).find("wSCAN_DBN_COUNT_H\t\tequ 0FH ; Size:0"), std::string::npos);
  p.triggerDebounce = 100000000;
  EXPECT_NE(Listing("K720R128", p).find("wSCAN_DBN_COUNT_H\t\tequ 0FH ; Size:1"), std::string::npos);
}

TEST(RamLayout, TouchKeySizes) {
  const std::string normal = Listing("K720R224", Features(0, 5), 1);
  // Each address confirms the size before it: 2EH + 2 = 30H, and 30H + 3 = 33H. The last entry has
  // size 0 and takes the address right after its neighbour.
  for (const char* line : {"SCAN_MASK\t\tequ 2EH ; Size:2, Bank:1", "SCAN_DEB\t\tequ 30H ; Size:3, Bank:1",
                           "CS_KEY_STATUS\t\tequ 33H ; Size:2, Bank:1", "CS_SUM_AVERAGE_PRE4\t\tequ 43H ; Size:3, Bank:1",
                           "CS_SUM_AVERAGE_PRE5\t\tequ 46H ; Size:0, Bank:1"})
    EXPECT_NE(normal.find(line), std::string::npos) << line;
}

TEST(RamLayout, BankSelectMovesTheSelectableBlocksToTheSecondBank) {
  const std::string normal = Listing("K720R224", Features(0x10000), 1);
  // The second bank starts at 20H with 3 common bytes, so the sentence block begins at 23H and, 4
  // bytes later, the speech block at 27H.
  EXPECT_NE(normal.find("mSP_SENTENCE_LIST_ADDR_0\t\tequ 23H ; Size:1, Bank:1"), std::string::npos);
  EXPECT_NE(normal.find("mSP_OPERAND_0\t\tequ 27H ; Size:1, Bank:1"), std::string::npos);
  EXPECT_NE(normal.find("mCOMMON_STATUS_2\t\tequ 20H ; Size:1, Bank:0"), std::string::npos);
  // With a single bank the flag cannot move anything: 2 + 3 common and 4 sentence bytes come
  // first, which puts the operand at 29H in bank 0.
  EXPECT_NE(Listing("K720R128", Features(0x10000), 1).find("mSP_OPERAND_0\t\tequ 29H ; Size:1, Bank:0"),
            std::string::npos);
}

TEST(RamLayout, WithoutLightIoThereAreNoPwmCounters) {
  RamProject p;
  p.lightPins = {{0, 2, 0, 0}};
  TestHub hub(p);
  C_GenRamVarQ720H g("K720R128", &hub.mgr, 0);
  int w = 0, n = 0;
  ASSERT_EQ(g.AllocateRam(&hub.mgr, "K720R128", &w, &n, 0), 1);
  std::string working, normal;
  g.WorkingRam().BuildListing(working);
  g.NormalRam().BuildListing(normal);
  EXPECT_EQ(working.find("wLMT_PWM_COUNTER"), std::string::npos);
  // The start address is listed even without light IO, at size 0: 20H plus the 12 bytes of an
  // empty project is 2CH.
  EXPECT_NE(normal.find("LMT_START_ADDR\t\tequ 2CH ; Size:0"), std::string::npos);
  // With it, one PWM pin costs 4 + 1 bytes and two counters.
  ASSERT_EQ(g.AllocateRam(&hub.mgr, "K720R128", &w, &n, 1), 1);
  g.WorkingRam().BuildListing(working);
  g.NormalRam().BuildListing(normal);
  EXPECT_NE(working.find("wLMT_PWM_COUNTER_1\t\tequ 0FH ; Size:1"), std::string::npos);
  EXPECT_NE(normal.find("LMT_START_ADDR\t\tequ 2CH ; Size:5"), std::string::npos);
}

TEST(RamLayout, WizardVariablesTakeTheHighestRegisters) {
  RamProject p;
  p.evoNums = 1;  // 20 working bytes before the wizard's
  TestHub hub(p);
  C_AppWizardBase wizard(nullptr, nullptr);
  wizard.AddGenerator(new C_TestAppFunc(nullptr, {"_IA_W0_", "_IA_W1_"}, {"_IA_NR0_"}));
  hub.mgr.SetAttachedPart10(static_cast<I_AppWizard*>(&wizard));
  C_GenRamVarQ720H g("K720R128", &hub.mgr, 0);
  int w = 0, n = 0;
  ASSERT_EQ(g.AllocateRam(&hub.mgr, "K720R128", &w, &n, 1), 1);
  std::string working, normal;
  g.WorkingRam().BuildListing(working);
  g.NormalRam().BuildListing(normal);
  // 32 - 20 leaves the free registers WR0 to WR11. The wizard gets the top two names, WR10 and
  // WR11, but the next free addresses, 14H and 15H.
  EXPECT_NE(working.find(";---- AppWizard WRAM ----\nWR10\t\tequ 14H ; Size:1, Bank:0\nWR11\t\tequ 15H ; Size:1, Bank:0\n"),
            std::string::npos)
      << working;
  EXPECT_NE(normal.find(";---- AppWizard NRAM ----\nR"), std::string::npos);
  // What remains is WR0 to WR9, ten registers without a gap.
  EXPECT_EQ(w, 10);
}

}  // namespace
