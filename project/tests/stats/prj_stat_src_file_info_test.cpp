// Source-file index: one entry per file (case-blind), sorted record lists, unlinking and file removal.
#include <gtest/gtest.h>

#include "project/prj_stat_info_lists.h"

namespace {

// Gives every test one source-file index shared by five record lists of different kinds. Adding a
// record with a file and line through a list makes or finds the file's index entry and links the
// record there. Removing lines or records undoes the link, and the entry disappears with its last
// record. RemoveFile works from the other side, starting at the index and reaching into the
// records.
class IndexTest : public ::testing::Test {
 protected:
  // Must be declared before the lists: they take its address when constructed, and members are
  // destroyed in reverse order, so it also outlives them.
  C_PrjStatSrcFileInfoList index;
  C_PrjStatResInfoList res{&index, "Resource Info"};
  C_PrjStatAudioEquInfoList equ{&index, "Audio Equation Info"};
  C_PrjStatLabelCallInfoList labels{&index};
  C_PrjStatSectionInfoList sections{&index};
  C_PrjStatRamAllocateInfoList ram{&index};
};

TEST_F(IndexTest, OneEntryPerFileNamedByTheFirstRegistration) {
  res.Add("v.wav", "src\\main.asm", 1);
  res.Add("w.wav", "SRC\\MAIN.ASM", 2);
  ASSERT_EQ(index.GetCount(), 1);
  // The second registration only finds the entry by case-blind match; the spelling of the first
  // one stays.
  EXPECT_STREQ(index.At(0)->GetName(), "src\\main.asm");
  EXPECT_EQ(index.At(0)->GetResInfoList()->GetCount(), 2);
}

TEST_F(IndexTest, RecordListsAreInNameOrderAndHoldARecordOnce) {
  for (const char* n : {"d", "b", "a", "c"}) res.Add(n, "m.asm", 1);
  // Gives "b" a second line in the same file, which must not give it a second place in the file's
  // list.
  res.Add("b", "m.asm", 5);
  I_CUElementList<I_PrjStatResInfo*>* l = index.FindFile("m.asm")->GetResInfoList();
  ASSERT_EQ(l->GetCount(), 4);
  std::string order;
  for (int i = 0; i < 4; ++i) {
    I_PrjStatResInfo* r = nullptr;
    l->GetAt(i, &r);
    order += r->GetName();
  }
  EXPECT_EQ(order, "abcd");
}

TEST_F(IndexTest, UnlinkKeepsAFileWhileAnyRecordStillNamesIt) {
  labels.AddCall("L1", 1, "k.asm", 1);
  labels.AddCall("L2", 1, "k.asm", 2);
  EXPECT_EQ(labels.RemoveSrcLine("L1", "k.asm", 1), 1);
  ASSERT_NE(index.FindFile("k.asm"), nullptr) << "L2 still refers to the file";
  EXPECT_EQ(index.FindFile("k.asm")->GetLabelCallInfoList()->GetCount(), 1);
  EXPECT_EQ(labels.RemoveSrcLine("L2", "k.asm", 2), 1);
  EXPECT_EQ(index.FindFile("k.asm"), nullptr);
  // Unlinking from a file without an entry counts as done, even with a null record.
  EXPECT_EQ(index.UnlinkResInfo("unknown.asm", nullptr), 1);
}

TEST_F(IndexTest, RemoveFileStripsLinesButNotThoseOfRamRecords) {
  res.Add("v.wav", "a.asm", 1);
  // Gives the record a line in a second file, so removing a.asm must leave exactly this one.
  res.Add("v.wav", "b.asm", 1);
  equ.AddWithEquation("E", "x", "a.asm", 3);
  sections.Add("CODE", "a.asm", 4);
  ram.AddSized("buf", 2, "a.asm", 5);
  EXPECT_EQ(index.RemoveFile("A.ASM"), 1);
  EXPECT_EQ(index.FindFile("a.asm"), nullptr);
  EXPECT_EQ(res.Find("v.wav")->GetSrcLineList()->GetCount(), 1);
  // The equation record itself stays in its list after losing its only line; RemoveFile takes away
  // references, not records.
  EXPECT_EQ(equ.Find("E")->GetSrcLineList()->GetCount(), 0);
  EXPECT_EQ(sections.Find("CODE")->GetSrcLineList()->GetCount(), 0);
  // RAM records keep their line, so from here on "buf" names a file the index no longer has.
  EXPECT_EQ(ram.Find("buf")->GetSrcLineList()->GetCount(), 1);
  EXPECT_EQ(index.RemoveFile("a.asm"), 1) << "a file without an entry counts as removed";
  // The RAM record's later removal does not find the file and still succeeds.
  EXPECT_EQ(ram.RemoveSrcLine("buf", "a.asm", 5), 1);
}

TEST_F(IndexTest, EquationAndResourceRegistrationsShareTheEntry) {
  equ.AddWithEquation("E", "x", "a.asm", 3);
  res.Add("v.wav", "A.asm", 1);
  C_PrjStatSrcFileInfo* e = index.FindFile("a.asm");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetResInfoList()->GetCount(), 1);
  EXPECT_EQ(e->GetAudioEquInfoList()->GetCount(), 1);
  EXPECT_EQ(res.Remove("v.wav"), 1);
  // The resource's removal unlinks just that record; the equation still holds the shared entry
  // until it is removed too.
  EXPECT_NE(index.FindFile("a.asm"), nullptr);
  EXPECT_EQ(equ.Remove("E"), 1);
  EXPECT_EQ(index.FindFile("a.asm"), nullptr);
}

}  // namespace

namespace {

// Tells whether the entry's resource list holds this very record. It compares pointers, not names,
// because a record and its copy have the same name. A null entry answers false, so a failed
// FindFile can be passed straight in.
bool Lists(C_PrjStatSrcFileInfo* e, I_PrjStatResInfo* r) {
  if (!e) return false;
  for (int i = 0; i < e->GetResInfoList()->GetCount(); ++i) {
    I_PrjStatResInfo* x = nullptr;
    if (e->GetResInfoList()->GetAt(i, &x) && x == r) return true;
  }
  return false;
}

TEST_F(IndexTest, FurtherLinesOfAKnownFileKeepOneIndexPlace) {
  res.Add("v.wav", "a.asm", 1);
  res.Add("v.wav", "A.ASM", 7);
  res.Add("v.wav", "b.asm", 2);
  res.Add("v.wav", "a.asm", 3);
  EXPECT_EQ(index.FindFile("a.asm")->GetResInfoList()->GetCount(), 1);
  // Four references (a.asm 1, 3 and 7, b.asm 2) are all kept in the record, while the index lists
  // the record once under a.asm.
  EXPECT_EQ(res.Find("v.wav")->GetSrcLineList()->GetCount(), 4);
  EXPECT_EQ(res.RemoveSrcLine("v.wav", "a.asm", 1), 1);
  EXPECT_EQ(res.RemoveSrcLine("v.wav", "a.asm", 3), 1);
  ASSERT_NE(index.FindFile("a.asm"), nullptr) << "line 7 still names the file";
  // The last reference was added as "A.ASM", so the entry found as "a.asm" must go when it does.
  EXPECT_EQ(res.RemoveSrcLine("v.wav", "A.ASM", 7), 1);
  EXPECT_EQ(index.FindFile("a.asm"), nullptr);
}

TEST_F(IndexTest, ACopyIsIndexedWhenItGetsALineOfAFileItCopied) {
  res.Add("v.wav", "a.asm", 1);
  I_PrjStatResInfoList* copy = res.Clone();
  I_PrjStatResInfo* twin = copy->GetAt(0);
  twin->AddSrcLine("a.asm", 9);
  EXPECT_TRUE(Lists(index.FindFile("a.asm"), twin));
  EXPECT_TRUE(Lists(index.FindFile("a.asm"), res.Find("v.wav")));
  // Takes the copied record out of the index before its list is released, so the entry does not
  // keep pointing to it.
  index.UnlinkResInfo("a.asm", twin);
  copy->Release();
}

TEST_F(IndexTest, ARamRecordReturnsToAFileEntryMadeAgain) {
  ram.AddSized("buf", 2, "a.asm", 5);
  EXPECT_EQ(index.RemoveFile("a.asm"), 1);
  ram.AddSized("buf", 2, "a.asm", 6);
  ASSERT_NE(index.FindFile("a.asm"), nullptr);
  EXPECT_EQ(index.FindFile("a.asm")->GetRamAllocateInfoList()->GetCount(), 1);
}

}  // namespace
