// Statistics lists: find-or-create, name order with case folding, removal, equations, label-call groups, RAM layout.
#include <gtest/gtest.h>

#include <algorithm>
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

// What placing records one by one does, kept apart from the list: each record goes in front of
// the first element it does not sort after, with the base list's ID and iteration rules.
struct OneByOne {
  std::vector<C_PrjStatResInfo*> items;
  C_UniqueIDGenerator ids;
  int cursor = 0;
  std::vector<int> idOf;

  void Place(C_PrjStatResInfo* r) {
    size_t pos = 0;
    while (pos < items.size() && prj_stat::CompareNames(items[pos]->GetName(), r->GetName()) < 0) ++pos;
    if (pos < items.size() && static_cast<int>(pos) <= cursor) ++cursor;  // an append leaves it
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), r);
    idOf.push_back(ids.NewID());
  }
  void RemoveAt(size_t i) {
    ids.ReleaseID(items[i]->GetID());
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    if (cursor >= static_cast<int>(items.size())) cursor = static_cast<int>(items.size());
  }
  C_PrjStatResInfo* Next() {
    if (cursor + 1 >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<size_t>(++cursor)];
  }
  C_PrjStatResInfo* Prev() {
    if (cursor <= 0) return nullptr;
    if (cursor > static_cast<int>(items.size())) cursor = static_cast<int>(items.size());
    return items[static_cast<size_t>(--cursor)];
  }
};

TEST_F(ListsTest, RecordsPlacedInBatchesEndAsIfPlacedOneByOne) {
  // Scripts of steps: + adds a name (a new record unless the name is known), = places a further
  // record of the same name, - removes the record at an index, > < [ ] move the iteration
  // (next, previous, first, last), ? reads the whole list. The list and the model must agree
  // on order, IDs and every step of the iteration.
  const char* scripts[] = {
      "+m +c +x +a ?",
      "+b +a = a = A +c ?",                              // equal names: the later one goes first
      "+a +b +c [ > > +0 +00 +bb > > ?",                // the position stays on its record
      "+m +a > ?",                                       // past the end of an empty list
      "+a +c ] +b +z < < ?",                             // past the end, then an append at it
      "+a +c ] ] +b +z < ?",
      "+d +b [ +a +c > > > ?",
      "+b +a -0 +c +A ?",                                // IDs freed by a removal are reused
      "+Voice_2.wav +voice_10.WAV +VOICE_1.wav = voice_1.WAV > +voice_0.wav < ?",
      "+q +p ? +o +n ? +r = R ?",                        // merged in several batches
  };
  for (const char* script : scripts) {
    C_PrjStatSrcFileInfoList idx;
    C_PrjStatResInfoList list(&idx, "r");
    OneByOne model;
    std::vector<std::string> words;
    for (const char* p = script; *p;) {
      while (*p == ' ') ++p;
      const char* b = p;
      while (*p && *p != ' ') ++p;
      if (p > b) words.emplace_back(b, p);
    }
    int step = 0;
    auto order = [](const std::vector<C_PrjStatResInfo*>& v) {
      std::string s;
      for (C_PrjStatResInfo* r : v) s += std::string(r->GetName()) + "#" + std::to_string(r->GetID()) + " ";
      return s;
    };
    for (const std::string& w : words) {
      SCOPED_TRACE(std::string(script) + " at step " + std::to_string(step++) + " " + w);
      std::string arg = w.substr(1);
      switch (w[0]) {
        case '+': {
          bool known = list.Find(arg.c_str()) != nullptr;
          C_PrjStatResInfo* r = list.AddRecord(arg.c_str(), nullptr, 0);
          if (!known) model.Place(r);
          break;
        }
        case '=': {
          auto* r = new C_PrjStatResInfo(arg.c_str(), &idx);
          list.InsertSorted(r);
          model.Place(r);
          break;
        }
        case '-': {
          size_t i = std::stoul(arg);
          C_PrjStatResInfo* r = list.RemoveAt(static_cast<int>(i));
          ASSERT_NE(r, nullptr);
          model.RemoveAt(i);
          delete r;
          break;
        }
        case '>': EXPECT_EQ(list.GetNext(), model.Next()); break;
        case '<': EXPECT_EQ(list.GetPrev(), model.Prev()); break;
        case '[':
          list.MoveFirst();
          model.cursor = -1;
          break;
        case ']':
          model.cursor = static_cast<int>(model.items.size());
          EXPECT_EQ(list.MoveLast(), model.cursor);
          break;
        case '?': {
          EXPECT_EQ(order(list.Elements()), order(model.items));
          break;
        }
      }
      EXPECT_EQ(list.GetCount(), static_cast<int>(model.items.size()));
    }
    EXPECT_EQ(list.GetIterationIndex(), model.cursor) << script;
    for (C_PrjStatResInfo* r : model.items) EXPECT_EQ(list.FindByID(r->GetID()), r) << script;
  }
}

TEST_F(ListsTest, ABigScrambledFillIsInNameOrderWithIdsInArrivalOrder) {
  std::vector<std::string> names;
  unsigned x = 7;
  for (int i = 0; i < 3000; ++i) {
    x = x * 1103515245u + 12345u;
    names.push_back((i % 3 ? "snd\\v" : "SND\\V") + std::to_string((x >> 8) % 5000u) + ".wav");
  }
  std::vector<C_PrjStatResInfo*> made;
  for (const std::string& n : names) {
    bool known = res.Find(n.c_str()) != nullptr;
    C_PrjStatResInfo* r = res.AddRecord(n.c_str(), "a.asm", 1);
    if (!known) made.push_back(r);
  }
  ASSERT_EQ(res.GetCount(), static_cast<int>(made.size()));
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->GetID(), static_cast<int>(i + 1));
  for (int i = 1; i < res.GetCount(); ++i)
    ASSERT_LT(prj_stat::CompareNames(res.At(i - 1)->GetName(), res.At(i)->GetName()), 0) << i;
  // Every name finds its one record, whatever the case it is asked in.
  for (const std::string& n : names) {
    std::string other = n;
    for (char& c : other) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
    int index = -1;
    C_PrjStatResInfo* r = res.Find(other.c_str(), &index);
    ASSERT_NE(r, nullptr) << n;
    EXPECT_EQ(res.At(index), r);
  }
  EXPECT_EQ(index.FindFile("A.ASM")->GetResInfoList()->GetCount(), res.GetCount());
}

TEST_F(ListsTest, LongNamesAreFoundWithoutRegardToCaseWhateverTheirLength) {
  // Names are hashed eight bytes at a time: a case change in any word or in the tail still finds
  // the record, a different byte anywhere does not.
  const char pattern[] = "snd\\Voice_0123.wav";
  std::vector<std::string> names;
  for (size_t length = 1; length <= 70; ++length) {
    std::string n;
    for (size_t i = 0; i < length; ++i) n += pattern[i % (sizeof pattern - 1)];
    names.push_back(n);
  }
  for (const std::string& n : names) ASSERT_NE(res.Add(n.c_str(), nullptr, 0), nullptr);
  ASSERT_EQ(res.GetCount(), static_cast<int>(names.size()));
  for (const std::string& n : names) {
    for (size_t at = 0; at < n.size(); ++at) {
      std::string upper = n, other = n;
      char& c = upper[at];
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 32);
      else if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c + 32);
      C_PrjStatResInfo* r = res.Find(upper.c_str());
      ASSERT_NE(r, nullptr) << upper;
      EXPECT_EQ(r->GetName(), n);
      other[at] = other[at] == '#' ? '%' : '#';
      EXPECT_EQ(res.Find(other.c_str()), nullptr) << other;
    }
  }
}

TEST_F(ListsTest, ClearingFreesEveryRecordAndReferenceAndTheListStartsAfresh) {
  // Records and references are freed in memory order, a batch not merged yet with them; the
  // blocks are handed out again at once and must not overlap what is made next. The file index
  // lets go of the records first (it used to keep pointing at them, and the next fill met them).
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) {
      std::string name = "r" + std::to_string((i * 37) % 300) + "_" + std::to_string(round);
      for (int k = 0; k < 1 + i % 4; ++k) res.Add(name.c_str(), ("f" + std::to_string(k) + ".asm").c_str(), i + k);
    }
    if (round < 2) {
      ASSERT_EQ(res.At(0)->GetID(), 1) << "merged before clearing in the first rounds";
    }
    ASSERT_EQ(res.GetCount(), 300);
    for (int i = 0; i < 300; ++i) {
      std::string name = "R" + std::to_string(i) + "_" + std::to_string(round);
      C_PrjStatResInfo* r = res.Find(name.c_str());
      ASSERT_NE(r, nullptr) << name;
      int expected = 1 + ((i * 73) % 300) % 4;  // 73 undoes the scrambling by 37 (37 * 73 = 9 * 300 + 1)
      ASSERT_EQ(r->GetSrcLineList()->GetCount(), expected) << name;
      EXPECT_STREQ(r->GetSrcLineList()->At(0)->GetFileName(), "f0.asm");
    }
    ASSERT_EQ(index.FindFile("f0.asm")->GetResInfoList()->GetCount(), 300);
    res.DeleteAll();
    EXPECT_EQ(res.GetCount(), 0);
    EXPECT_EQ(index.GetCount(), 0) << "no file is named by a record any more";
    EXPECT_EQ(res.Find(("r0_" + std::to_string(round)).c_str()), nullptr);
  }
  res.Add("last", "f.asm", 1);
  EXPECT_EQ(res.At(0)->GetID(), 1);
}

TEST_F(ListsTest, NamesTakenOutAreGoneFromTheLookupAndTheOthersStay) {
  // Removing records shifts entries of the flat name table; every name left must still be found.
  for (int i = 0; i < 500; ++i) res.Add(("n" + std::to_string(i)).c_str(), nullptr, 0);
  for (int i = 0; i < 500; i += 3) EXPECT_EQ(res.Remove(("N" + std::to_string(i)).c_str()), 1);
  for (int i = 0; i < 500; ++i) {
    C_PrjStatResInfo* r = res.Find(("n" + std::to_string(i)).c_str());
    if (i % 3 == 0)
      EXPECT_EQ(r, nullptr) << i;
    else
      ASSERT_NE(r, nullptr) << i;
  }
  // Two records of one name: removing the one the table answered with leaves the other found.
  C_PrjStatResInfo* first = res.Find("n1");
  auto* twin = new C_PrjStatResInfo("N1", &index);
  res.InsertSorted(twin);
  EXPECT_EQ(res.Find("n1"), twin) << "the first of equal names in the list";
  EXPECT_EQ(res.RemoveRecord(first), 1);
  delete first;
  EXPECT_EQ(res.Find("n1"), twin);
  EXPECT_EQ(res.RemoveRecord(twin), 1);
  delete twin;
  EXPECT_EQ(res.Find("n1"), nullptr);
}

}  // namespace
