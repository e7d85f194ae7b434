// Statistics lists: find-or-create, name order with case folding, removal, equations, label-call groups, RAM layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/prj_stat_info_lists.h"

namespace {

template <class L>
std::vector<std::string> Names(L& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.GetCount(); ++i) out.push_back(l.At(i)->GetName());
  return out;
}

class ListsTest : public ::testing::Test {
 protected:
  C_PrjStatSrcFileInfoList index;
  C_PrjStatResInfoList res{&index, "Resource Info"};
  C_PrjStatAudioEquInfoList equ{&index, "Audio Equation Info"};
  C_PrjStatLabelCallInfoList labels{&index};
  C_PrjStatRamAllocateInfoList ram{&index};
};

TEST_F(ListsTest, AddFindsTheRecordWithoutRegardToCase) {
  I_PrjStatResInfo* a = res.Add("Voice.wav", nullptr, 0);
  EXPECT_EQ(res.Add("Voice.wav", nullptr, 0), a);
  EXPECT_EQ(a->GetSrcLineList()->GetCount(), 0);
  EXPECT_EQ(res.Add("voice.WAV", "a.asm", 3), a);
  EXPECT_EQ(a->GetSrcLineList()->GetCount(), 1);
  EXPECT_EQ(res.GetCount(), 1);
  EXPECT_EQ(res.Add(nullptr, "a.asm", 1), nullptr);
  int idx = -1;
  EXPECT_EQ(res.Find("VOICE.wav", &idx), res.At(0));
  EXPECT_EQ(idx, 0);
}

TEST_F(ListsTest, NameOrderFoldsCaseAndAnEqualNameGoesFirst) {
  struct Case {
    const char* name;
    std::vector<const char*> adds;
    std::vector<std::string> order;
  } cases[] = {
      {"b a c", {"b", "a", "c"}, {"a", "b", "c"}},
      {"upper between lower", {"apple", "cherry", "Banana"}, {"apple", "Banana", "cherry"}},
      {"many by halving", {"e", "a", "i", "c", "g", "b", "h", "d", "f"}, {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
  };
  for (const Case& c : cases) {
    C_PrjStatSrcFileInfoList idx;
    C_PrjStatResInfoList l(&idx, "r");
    for (const char* n : c.adds) l.Add(n, nullptr, 0);
    EXPECT_EQ(Names(l), c.order) << c.name;
  }
  // A record whose name differs only in case is not created again; a new different-case name
  // that does not sort after the first record goes in front of it.
  res.Add("b", nullptr, 0);
  res.Add("a", nullptr, 0);
  res.Add("c", nullptr, 0);
  EXPECT_EQ(res.Add("A", nullptr, 0), res.At(0));
  C_PrjStatResInfo* extra = new C_PrjStatResInfo("A", &index);
  res.InsertSorted(extra);
  EXPECT_EQ(res.At(0), extra);
}

TEST_F(ListsTest, RemoveSrcLineDropsARecordWithItsLastReference) {
  res.Add("x.wav", "a.asm", 1);
  res.Add("x.wav", "b.asm", 2);
  EXPECT_EQ(res.RemoveSrcLine("x.wav", "a.asm", 1), 1);
  EXPECT_EQ(res.GetCount(), 1);
  EXPECT_EQ(res.RemoveSrcLine("x.wav", "b.asm", 2), 1);
  EXPECT_EQ(res.GetCount(), 0);
  EXPECT_EQ(index.GetCount(), 0);
  EXPECT_EQ(res.RemoveSrcLine("x.wav", "b.asm", 2), 0);
  EXPECT_EQ(res.RemoveSrcLine(nullptr, "b.asm", 2), 0);
}

TEST_F(ListsTest, RemoveTakesOutAndUnlinks) {
  res.Add("x.wav", "a.asm", 1);
  res.Add("y.wav", "a.asm", 2);
  EXPECT_EQ(res.Remove("X.WAV"), 1);
  EXPECT_EQ(Names(res), (std::vector<std::string>{"y.wav"}));
  ASSERT_NE(index.FindFile("a.asm"), nullptr);
  EXPECT_EQ(index.FindFile("a.asm")->GetResInfoList()->GetCount(), 1);
  EXPECT_EQ(res.Remove("nothing"), 0);
}

TEST_F(ListsTest, TitleAndReplacementLookups) {
  res.Add("C:\\snd\\Voice.wav", nullptr, 0);
  res.Add("snd/tone.mid", nullptr, 0)->SetReplaceName("tone2.mid");
  EXPECT_STREQ(res.FindByTitle("voice")->GetName(), "C:\\snd\\Voice.wav");
  EXPECT_STREQ(res.FindByTitle("TONE")->GetName(), "snd/tone.mid");
  EXPECT_EQ(res.FindByTitle(nullptr), nullptr);
  EXPECT_STREQ(res.FindByReplaceName("Tone2.MID")->GetName(), "snd/tone.mid");
  res.ClearAllReplaceNames();
  EXPECT_EQ(res.FindByReplaceName("tone2.mid"), nullptr);
  C_CUStringList names;
  EXPECT_EQ(res.CollectNames(&names), 1);
  EXPECT_EQ(names.GetCount(), 2);
}

TEST_F(ListsTest, EquationsOrderByTextAndShareNames) {
  equ.AddWithEquation("E1", "x+y", nullptr, 0);
  C_PrjStatAudioEquInfo* second = equ.AddWithEquation("E1", "x*y", nullptr, 0);
  EXPECT_EQ(equ.GetCount(), 2);
  EXPECT_STREQ(second->GetEquation(), "x*y");
  EXPECT_STREQ(equ.At(0)->GetEquation(), "x*y") << "'*' sorts before '+'";
  EXPECT_EQ(equ.FindByNameAndEquation("e1", "X+Y"), equ.At(1));
  // Only the first record of a name is compared, so a repeat of the second equation makes a third.
  equ.AddWithEquation("E1", "x+y", nullptr, 0);
  EXPECT_EQ(equ.GetCount(), 3);
  // Keys are trimmed for the placement; an empty key appends.
  equ.AddWithEquation("E2", "  a  ", nullptr, 0);
  EXPECT_STREQ(equ.At(0)->GetName(), "E2");
  equ.AddWithEquation("E3", "", nullptr, 0);
  EXPECT_STREQ(equ.At(equ.GetCount() - 1)->GetName(), "E3");
  EXPECT_EQ(equ.RemoveWithEquation("E1", "nope"), 0);
  EXPECT_EQ(equ.RemoveWithEquation("E1", "x*y"), 1);
  EXPECT_EQ(equ.GetCount(), 4);
  EXPECT_STREQ(equ.FindByEquation("x+y")->GetName(), "E1");
}

TEST_F(ListsTest, LabelCallGroupsStayInClassOrder) {
  auto classes = [&] {
    std::string s;
    for (int i = 0; i < labels.GetCount(); ++i)
      s += std::string(labels.At(i)->GetName()) + std::to_string(labels.At(i)->GetCallClass()) + " ";
    return s;
  };
  // Kind 2 first, then kind 1: the class-1 record goes in front of the class-2 record.
  labels.AddCall("B", 2, nullptr, 0);
  labels.AddCall("A", 1, nullptr, 0);
  EXPECT_EQ(classes(), "A1 B2 ");
  labels.AddCall("Z", 0, nullptr, 0);
  EXPECT_EQ(classes(), "Z0 A1 B2 ");
  labels.AddCall("D", 4, nullptr, 0);
  labels.AddCall("C", 2, nullptr, 0);
  EXPECT_EQ(classes(), "Z0 A1 B2 C2 D3 ");
  // A label first seen with kind 0 (class 0) is placed again when called with kind 2.
  labels.AddCall("Z", 2, nullptr, 0);
  EXPECT_EQ(classes(), "A1 B2 C2 Z2 D3 ");
  EXPECT_EQ(labels.Find("Z")->GetReferencedFlag(), 1);
  // Kind 0 on a known label only sets its referenced flag.
  labels.AddCall("A", 0, nullptr, 0);
  EXPECT_EQ(classes(), "A1 B2 C2 Z2 D3 ");
  EXPECT_EQ(labels.Find("A")->GetReferencedFlag(), 1);
  // A class-3 label called with another kind moves to that group; with kind 4 it stays.
  labels.AddCall("D", 4, nullptr, 0);
  EXPECT_EQ(classes(), "A1 B2 C2 Z2 D3 ");
  labels.AddCall("D", 1, nullptr, 0);
  EXPECT_EQ(classes(), "A1 D1 B2 C2 Z2 ");
}

TEST_F(ListsTest, RamAllocationsLieBackToBackInNameOrder) {
  ram.AddSized("b", 2, "a.asm", 1);
  ram.AddSized("a", 4, "a.asm", 2);
  int s = 0, e = 0;
  ram.Find("a")->GetAddress(&s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 3);
  ram.Find("b")->GetAddress(&s, &e);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e, 5);
  EXPECT_EQ(ram.GetTotalSize(), 6);
  EXPECT_EQ(ram.AddSized("a", 99, nullptr, 0)->GetSize(), 4) << "an existing record keeps its size";
  EXPECT_EQ(ram.Remove("a"), 1);
  ram.Find("b")->GetAddress(&s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 1);
  ram.Add("c", nullptr, 0);
  EXPECT_EQ(ram.GetTotalSize(), 3);
}

TEST_F(ListsTest, CloneCopiesEveryRecordInOrderWithNewIds) {
  res.Add("b", "a.asm", 1);
  res.Add("a", "a.asm", 2);
  res.Remove("b");
  res.Add("c", nullptr, 0);
  I_PrjStatResInfoList* copy = res.Clone();
  ASSERT_EQ(copy->GetCount(), 2);
  EXPECT_STREQ(copy->GetAt(0)->GetName(), "a");
  EXPECT_EQ(copy->GetAt(0)->GetID(), 1);
  EXPECT_EQ(copy->GetAt(1)->GetID(), 2);
  EXPECT_EQ(copy->GetAt(0)->GetSrcLineList()->GetCount(), 1);
  copy->Release();
}

TEST_F(ListsTest, RemoveAtKeepsTheIterationPositionInTheList) {
  res.Add("a", nullptr, 0);
  res.Add("b", nullptr, 0);
  res.Add("c", nullptr, 0);
  res.MoveFirst();
  res.GetNext();
  res.GetNext();
  res.GetNext();  // at c
  C_PrjStatResInfo* c = res.RemoveAt(2);
  EXPECT_EQ(res.GetNext(), nullptr);
  delete c;
  res.Purge();
  EXPECT_EQ(res.GetCount(), 0) << "records without references are purged";
}

}  // namespace
