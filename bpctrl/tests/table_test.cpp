// Tables: index rules, the cursor, deep copies that own their entries, and the error texts.
#include <gtest/gtest.h>

#include "bpctrl/dbg_info_logic_break_point_table.h"
#include "bpctrl/sentrel_resources.h"
#include "outside/svide/host_debugger.h"
#include "platform/com/pointer_handles.h"
#include "platform/module/module.h"
#include "platform/module/resources.h"

namespace {

// Drives the break point table through its own calls: each test builds a table, changes it, then
// reads back counts, entries or error records. A status of 0 means success, and results come back
// through pointer arguments. The tests cover the accepted index ranges, the cursor's behaviour at
// the end, copies that share nothing with their source, and the ids and module an error record
// receives.
TEST(Table, IndexRules) {
  C_DBGInfoLogicBreakPointTable t;
  t.AddSourceBreakPoint("a.asm", 1);
  t.AddAddressBreakPoint(0, 2);
  I_DBGInfoLogicBreakPoint* out = nullptr;
  EXPECT_EQ(t.GetAt(2, &out), DBGINFO_E_OUT_OF_RANGE);
  EXPECT_EQ(t.GetAt(-1, &out), DBGINFO_E_OUT_OF_RANGE);
  EXPECT_EQ(t.RemoveAt(-1), DBGINFO_E_OUT_OF_RANGE);
  // With two entries, 2 is already past the end for removal, though insertion accepts it.
  EXPECT_EQ(t.RemoveAt(2), DBGINFO_E_OUT_OF_RANGE);
  C_DBGInfoLogicBreakPoint extra(0, 3);
  I_DBGInfoLogicBreakPoint* item = &extra;
  EXPECT_EQ(t.InsertAt(3, &item), DBGINFO_E_OUT_OF_RANGE);
  EXPECT_EQ(t.InsertAt(2, &item), 0);  // index = count appends
  ASSERT_EQ(t.GetAt(2, &out), 0);
  EXPECT_EQ(out, &extra);
  // The entry at 2 is the local variable extra, so it is detached here and its lifetime stays with
  // this scope.
  EXPECT_EQ(t.RemoveAt(2), 0);  // removed, not released
  EXPECT_EQ(t.Delete(5), DBGINFO_E_OUT_OF_RANGE);
  int count = 0;
  t.GetCount(&count);
  EXPECT_EQ(count, 2);
}

TEST(Table, DeleteLastAndTheCursor) {
  C_DBGInfoLogicBreakPointTable t;
  EXPECT_EQ(t.DeleteLast(), DBGINFO_E_OUT_OF_RANGE);
  I_DBGInfoLogicBreakPoint* a = t.AddSourceBreakPoint("a", 1);
  I_DBGInfoLogicBreakPoint* b = t.AddSourceBreakPoint("b", 2);
  t.AddSourceBreakPoint("c", 3);
  EXPECT_EQ(t.DeleteLast(), 0);
  int count = 0;
  t.GetCount(&count);
  EXPECT_EQ(count, 2);
  I_DBGInfoLogicBreakPoint* at = nullptr;
  t.GetCurrent(&at);
  EXPECT_EQ(at, a);
  t.MoveNext(&at);
  EXPECT_EQ(at, b);
  // Clearing the pointer first tells a call that stores nothing from one that stores b again.
  at = nullptr;
  t.MoveNext(&at);  // now at the end: nothing stored
  EXPECT_EQ(at, nullptr);
  t.GetCurrent(&at);
  EXPECT_EQ(at, nullptr);
}

TEST(Table, DeepCopyOfAHostTableIsIndependentAndCopyOntoItselfKeepsIt) {
  C_HostBreakPointTable host;
  host.Append(C_HostBreakPoint::Source("main.asm", 12));
  host.Append(C_HostBreakPoint::Address(1, 0x20, 4));
  host.At(0)->condition.passCounter = 3;
  C_DBGInfoLogicBreakPointTable copy;
  // This earlier entry must vanish: the count is 2 after the copy, not 3.
  copy.AddEmpty();
  ASSERT_EQ(copy.CopyFrom(&host), 0);
  int count = 0;
  copy.GetCount(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(copy.Entry(0)->FileName(), "main.asm");
  EXPECT_EQ(copy.Entry(1)->OwnerTag(), 4);
  int counter = -1;
  copy.Entry(0)->Condition().GetPassCounter(&counter);
  // The host's pass counter of 3 is not carried over, and the start value -1 shows that the getter
  // wrote the 0.
  EXPECT_EQ(counter, 0);
  copy.Entry(0)->SetSourceLocation("other.asm", 1);
  EXPECT_EQ(host.At(0)->file, "main.asm");

  // Source and destination are one table here, so emptying it before reading would lose both
  // entries.
  ASSERT_EQ(copy.CopyFrom(copy.AsTable()), 0);
  copy.GetCount(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(copy.Entry(0)->FileName(), "other.asm");
  void* asTable = nullptr;
  ASSERT_TRUE(copy.GetInterface(DBGINFO_ID_LOGIC_BREAK_POINT_TABLE, &asTable));
  // A void pointer must be cast back to the interface type it was taken from before converting to
  // the base, or the address could be wrong.
  EXPECT_EQ(static_cast<I_DBGInfoBreakPointTable*>(static_cast<I_DBGInfoLogicBreakPointTable*>(asTable)), copy.AsTable());
}

TEST(Table, OutOfRangeRecordNamesThisModulesTexts) {
  C_DBGInfoLogicBreakPointTable t;
  tagDBGInfoErrorRecord record{};
  record.code = static_cast<uint32_t>(DBGINFO_E_OUT_OF_RANGE);
  tagDBGInfoErrorRecord* p = &record;
  ASSERT_EQ(t.FillErrorInfo(&p), 0);
  EXPECT_EQ(record.messageId, IDS_OUT_OF_RANGE);
  EXPECT_EQ(record.sourceId, IDS_LOGIC_BREAKPOINT_TABLE);
  auto module = static_cast<HMODULE>(com::PointerFromHandle(record.module));
  EXPECT_EQ(sys::LoadStringText(module, record.messageId), "out of range");
  EXPECT_EQ(sys::LoadStringText(module, record.sourceId), "Logic Breakpoint Table");
  // For this code the call returns the code itself instead of 0.
  record.code = static_cast<uint32_t>(DBGINFO_E_FAIL);
  EXPECT_EQ(t.FillErrorInfo(&p), DBGINFO_E_FAIL);
}

}  // namespace
