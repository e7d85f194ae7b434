// Statistics records: interface queries, values, ranges, instruments, type flag, call kinds, references and copies.
#include <gtest/gtest.h>

#include <string>

#include "project/prj_stat_info_lists.h"

namespace {

// Exercises single records directly, without a record list around them. Most are built with a null
// second argument; where that argument is a C_PrjStatSrcFileInfoList, adding and removing source
// lines also updates that index. Values go in through setters and Add calls and come back through
// getters, sub-lists and the interfaces QueryInfo hands out. The copy tests fill a record, copy it
// and then check which parts were carried over and which start afresh.
TEST(PrjStatRecords, QueryInfoHandsOutBothInterfacesOnly) {
  C_PrjStatResInfo r("voice.wav", nullptr);
  // Starts as a non-null dummy, so the null seen after the refused query must have been written by
  // the call.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(r.QueryInfo(kStatAudioEqu, &out), 0);
  EXPECT_EQ(out, nullptr);
  // A null out pointer is answered with 0 even for an interface the record does support.
  EXPECT_EQ(r.QueryInfo(kStatInfo, nullptr), 0);
  ASSERT_EQ(r.QueryInfo(kStatInfo, &out), 1);
  // A void pointer must be cast back to exactly the interface asked for: the record's interface
  // bases can lie at different addresses, and static_cast from void adjusts nothing.
  auto* info = static_cast<I_PrjStatResUIDInfo*>(out);
  info->SetValue3(77);
  ASSERT_EQ(info->QueryInfo(kStatResource, &out), 1);
  EXPECT_EQ(static_cast<I_PrjStatResInfo*>(out), static_cast<I_PrjStatResInfo*>(&r));
  EXPECT_EQ(r.GetValue3(), 77);
  EXPECT_EQ(r.GetValue2(), 1) << "Value2 starts at 1";
  EXPECT_EQ(int{r.GetPowerInfo()->powerRatio}, 100);  // a packed field: read by value

  C_PrjStatLabelCallInfo l("Main", nullptr);
  ASSERT_EQ(l.QueryInfo(kStatInfo, &out), 1);
  // Goes through the base interface first, since kStatInfo hands out that type; only the second
  // cast can apply an offset to the extended one.
  auto* ex = static_cast<I_PrjStatResUIDInfoEx*>(static_cast<I_PrjStatResUIDInfo*>(out));
  EXPECT_EQ(ex->GetSrcLineList(), l.GetSrcLineList());
  EXPECT_EQ(l.QueryInfo(kStatLabelCall, &out), 1);
  EXPECT_EQ(l.QueryInfo(kStatResource, &out), 0);
}

TEST(PrjStatRecords, NamesOfEveryLengthStayWholeInRecordsAndCopies) {
  // Short names are kept inside the record, long ones apart; both must survive copies.
  for (size_t length : {0u, 1u, 24u, 55u, 56u, 57u, 300u}) {
    std::string name;
    // The letters cycle, so a cut or shifted name cannot compare equal: at length 57 the last
    // letter is 'e' (56 % 26 = 4).
    for (size_t i = 0; i < length; ++i) name += static_cast<char>('a' + i % 26);
    auto* r = new C_PrjStatResInfo(name.c_str(), nullptr);
    EXPECT_EQ(r->GetName(), name) << length;
    EXPECT_EQ(r->GetName2(), name) << length;
    C_PrjStatResInfo copy(*r);
    // The original goes before the copy is read, so a copy that merely shared a long name's
    // storage would be left with freed memory.
    delete r;
    EXPECT_EQ(copy.GetName(), name) << length;
  }
  C_PrjStatResInfo none(nullptr, nullptr);
  // A null name reads back as an empty string, not as a null pointer.
  EXPECT_STREQ(none.GetName(), "");
}

TEST(PrjStatRecords, SetTypeRaisesTheModifiedFlagOnlyOnChange) {
  C_PrjStatResInfo r("a", nullptr);
  // Zero is the type a new record already has, so this is no change.
  r.SetType(0);
  EXPECT_EQ(r.IsModified(), 0);
  r.SetType(44);
  EXPECT_EQ(r.IsModified(), 1);
  // Lowers the flag but leaves the type at 44, which makes the next SetType a repeat.
  r.SetModified(0);
  r.SetType(44);
  EXPECT_EQ(r.IsModified(), 0);
}

TEST(PrjStatRecords, InstrumentsStayAscendingWithoutDuplicates) {
  C_PrjStatResInfo r("m.mid", nullptr);
  // Six adds with 5 and 30 given twice leave four entries. The order is numeric: as text, 130
  // would come before 17.
  for (unsigned long v : {30ul, 5ul, 130ul, 5ul, 17ul, 30ul}) r.AddInstrument(v);
  I_CUElementList<unsigned long>* l = r.GetInstrumentList();
  std::string got;
  for (int i = 0; i < l->GetCount(); ++i) {
    unsigned long v = 0;
    l->GetAt(i, &v);
    got += std::to_string(v) + " ";
  }
  EXPECT_EQ(got, "5 17 30 130 ");
  r.GetEventMgr()->AddEvent(3, 250, "", 0);
  r.ClearEventsAndInstruments();
  // Reads through the pointer fetched before the clearing, so the list must be emptied in place
  // and not replaced.
  EXPECT_EQ(l->GetCount(), 0);
  EXPECT_EQ(r.GetEventMgr()->GetEventList()->GetCount(), 0);
}

TEST(PrjStatRecords, LabelCallKindsAndRamDefaults) {
  struct Case {
    int kind, referenced, callClass;
  } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 1}, {4, 0, 3}, {9, 0, 0}};
  // Only kind 0 sets the referenced flag. Kinds 1 and 3 share call class 1, and the unlisted kind
  // 9 falls back to class 0 without the flag.
  for (const Case& c : cases) {
    C_PrjStatLabelCallInfo l("L", c.kind, nullptr);
    EXPECT_EQ(l.GetReferencedFlag(), c.referenced) << c.kind;
    EXPECT_EQ(l.GetCallClass(), c.callClass) << c.kind;
  }
  // The constructor without a kind gives call class 1, the same as kinds 1 and 3.
  C_PrjStatLabelCallInfo l("Play", nullptr);
  EXPECT_STREQ(l.GetTableIndexSymbol(), "_$$_TableIndex_$$_Play");
  EXPECT_EQ(l.GetCallClass(), 1);
  C_PrjStatRamAllocateInfo ram("buf", nullptr);
  EXPECT_EQ(ram.GetSize(), 1);
}

TEST(PrjStatRecords, AddressRangeSizeIgnoresBanks) {
  C_PrjStatAddrRange r("x", 2, 0x8000, 3, 0x80FF);
  // Both ends count: 0x80FF - 0x8000 + 1 = 256. Banks 2 and 3 differ, yet add nothing to the size.
  EXPECT_EQ(r.GetSize(), 256);
  C_PrjStatAudioEquInfo e("E", nullptr);
  EXPECT_EQ(e.AddAddrRange("code", 0, 0x10, 0, 0x1F), 1);
  EXPECT_EQ(e.GetAddrRangeList()->GetCount(), 1);
  e.RemoveAllAddrRanges();
  EXPECT_EQ(e.GetAddrRangeList()->GetCount(), 0);
}

TEST(PrjStatRecords, RemoveSrcLineKeepsTheFileWhileAnotherLineNamesIt) {
  C_PrjStatSrcFileInfoList index;
  C_PrjStatResInfo r("voice.wav", &index);
  r.AddSrcLine("a.asm", 3);
  // Differs from the first reference in case and line, so the record has two lines but both belong
  // to one index entry.
  r.AddSrcLine("A.ASM", 7);
  ASSERT_NE(index.FindFile("a.asm"), nullptr);
  EXPECT_EQ(r.RemoveSrcLine("a.asm", 3), 1);
  EXPECT_NE(index.FindFile("a.asm"), nullptr) << "still named by line 7";
  EXPECT_EQ(r.RemoveSrcLine("a.asm", 3), 0);
  EXPECT_EQ(r.RemoveSrcLine("A.asm", 7), 1);
  EXPECT_EQ(index.FindFile("a.asm"), nullptr);
  // Without an owner the last reference's removal answers 0.
  C_PrjStatResInfo lone("x", nullptr);
  lone.AddSrcLine("b.asm", 1);
  EXPECT_EQ(lone.RemoveSrcLine("b.asm", 1), 0);
  // The 0 above does not mean the line stayed: it has left the record's own list.
  EXPECT_EQ(lone.GetSrcLineList()->GetCount(), 0);
}

TEST(PrjStatRecords, CopyTakesValuesLinesAndRangesButNotBaseNameReplacementOrPower) {
  C_PrjStatResInfo r("voice.wav", nullptr);
  r.SetValue1(4);
  r.SetValue6(2);
  r.SetValue7(9);
  r.SetBaseName("base");
  r.SetReplaceName("other.wav");
  r.SetType(44);
  r.SetText("t");
  r.SetRomSize(12);
  r.AddInstrument(3);
  r.GetPowerInfo()->velLevel = 5;
  r.GetEventMgr()->AddEvent(3, 250, "", 1);
  r.AddSrcLine("a.asm", 1);
  r.AddAddrRange("r", 0, 1, 0, 2);
  C_PrjStatResInfo c(r);
  EXPECT_EQ(c.GetID(), 0);
  EXPECT_EQ(c.GetValue1(), 4);
  EXPECT_EQ(c.GetValue6(), 2);
  EXPECT_EQ(c.GetValue7(), 9);
  EXPECT_STREQ(c.GetBaseName(), "");
  EXPECT_STREQ(c.GetReplaceName(), "");
  // SetType(44) raised the flag on the source, but the copy starts unmodified although it carries
  // the type.
  EXPECT_EQ(c.IsModified(), 0);
  EXPECT_EQ(c.GetType(), 44);
  EXPECT_STREQ(c.GetText(), "t");
  EXPECT_EQ(c.GetRomSize(), 12);
  EXPECT_EQ(c.GetInstrumentList()->GetCount(), 1);
  EXPECT_EQ(int{c.GetPowerInfo()->velLevel}, 0);
  // The copy's power data holds a new record's defaults, not zeros throughout: velLevel is 0
  // instead of the source's 5, while powerRatio is 100.
  EXPECT_EQ(int{c.GetPowerInfo()->powerRatio}, 100);
  EXPECT_EQ(c.GetEventMgr()->GetEventList()->GetCount(), 1);
  EXPECT_EQ(c.GetSrcLineList()->GetCount(), 1);
  EXPECT_EQ(c.GetAddrRangeList()->GetCount(), 1);
}

}  // namespace
