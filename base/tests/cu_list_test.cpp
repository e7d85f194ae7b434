// Tests of the list templates, the string list and the ID generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cu_element_list.h"
#include "base/cu_list.h"
#include "base/cu_string_list.h"
#include "base/unique_id_generator.h"

namespace {
// Checks the pointer list, the value list, the string list and the ID generator through their
// public calls, looking at results and iteration state after each step. C_Thing objects count
// themselves in g_alive, so the ownership tests can tell a deleted element from one that was only
// taken out. Tests that read this shared counter set it to zero first. Texts flattens a string
// list so that a whole order is compared at once.
class I_Thing {
 public:
  virtual int Value() = 0;
  // Virtual, so that a delete through I_Thing also runs the C_Thing destructor and lowers g_alive.
  virtual ~I_Thing() = default;
};

int g_alive = 0;

// The m_nID that the tests read comes in through C_CUItem; the list writes the element's ID there
// on Add.
class C_Thing : public I_Thing, public C_CUItem {
 public:
  explicit C_Thing(int v) : m_v(v) { ++g_alive; }
  ~C_Thing() override { --g_alive; }
  int Value() override { return m_v; }
  int m_v;
};

// Must keep id first: the list overwrites that field on Add, so records built with 0 end up
// numbered.
struct PlainRecord {
  int id;
  int payload;
};

std::vector<std::string> Texts(C_CUStringList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.GetCount(); ++i) out.push_back(l.GetAt(i));
  return out;
}
}  // namespace

TEST(UniqueIDGenerator, ReleasedIDsComeBackLastInFirstOut) {
  C_UniqueIDGenerator g;
  EXPECT_EQ(g.NewID(), 1);
  EXPECT_EQ(g.NewID(), 2);
  EXPECT_EQ(g.NewID(), 3);
  // Releasing 2 and then 1 leaves 1 on top, so the next IDs are 1, 2 and then the fresh 4. If the
  // second release of 1 were stacked too, 1 would come out again in place of 2.
  g.ReleaseID(2);
  g.ReleaseID(1);
  g.ReleaseID(1);   // already released: ignored
  g.ReleaseID(9);   // never handed out: ignored
  g.ReleaseID(0);
  EXPECT_EQ(g.NewID(), 1);
  EXPECT_EQ(g.NewID(), 2);
  EXPECT_EQ(g.NewID(), 4);
  g.Reset();
  EXPECT_EQ(g.NewID(), 1);
}

TEST(CUList, IterationFromConstructionAndEnds) {
  C_CUList<C_Thing, I_Thing, 1> list;
  list.Add(new C_Thing(10));
  list.Add(new C_Thing(20));
  // without MoveFirst the index is 0, so the next element is the second
  ASSERT_NE(list.GetNext(), nullptr);
  EXPECT_EQ(list.GetIterationIndex(), 1);
  list.MoveFirst();
  EXPECT_EQ(list.GetNext()->Value(), 10);
  EXPECT_EQ(list.GetNext()->Value(), 20);
  EXPECT_EQ(list.GetNext(), nullptr);
  // MoveLast returns the count and stands one past the end, so GetPrev steps back from 2 to 1
  // before it reads.
  EXPECT_EQ(list.MoveLast(), 2);
  EXPECT_EQ(list.GetPrev()->Value(), 20);
  list.MoveFirst();
  EXPECT_EQ(list.GetPrev(), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_EQ(list.GetByID(2)->Value(), 20);
  EXPECT_EQ(list.GetByID(3), nullptr);
}

TEST(CUList, IDsInsertRemoveAndOwnership) {
  g_alive = 0;
  {
    C_CUList<C_Thing, I_Thing, 1> list;
    C_Thing* a = new C_Thing(1);
    C_Thing* b = new C_Thing(2);
    C_Thing* c = new C_Thing(3);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    EXPECT_EQ(a->m_nID, 1);
    EXPECT_EQ(c->m_nID, 3);
    // RemoveAt hands the element back to the caller, who must delete it even though the list owns
    // its elements. Its ID 2 becomes free and goes to the next Add.
    EXPECT_EQ(list.RemoveAt(1), b);
    delete b;
    C_Thing* d = new C_Thing(4);
    list.Add(d);
    EXPECT_EQ(d->m_nID, 2);
    // insertion before the iteration index keeps naming the same element
    list.MoveFirst();
    list.GetNext();
    list.GetNext();  // at c (index 1)
    // The list is a, c, d with the index at 1. The insertion makes it new, a, c, d and moves the
    // index to 2, so GetNext goes on to d with value 4.
    EXPECT_TRUE(list.InsertAt(0, new C_Thing(5)));
    EXPECT_EQ(list.GetIterationIndex(), 2);
    EXPECT_EQ(list.GetNext()->Value(), 4);
    // A position equal to the count is refused, so InsertAt cannot append here.
    EXPECT_FALSE(list.InsertAt(list.GetCount(), d));
    EXPECT_FALSE(list.InsertAt(-1, d));
    EXPECT_EQ(list.RemoveById(99), nullptr);
    list.DeleteAll();
    EXPECT_EQ(g_alive, 0);
    C_Thing* e = new C_Thing(6);
    list.Add(e);
    EXPECT_EQ(e->m_nID, 1);
  }
  // Element e was still in the list when the scope ended, so the list destructor has to delete it.
  EXPECT_EQ(g_alive, 0);
}

TEST(CUList, ReleaseDeletesOwningAndLeavesBorrowed) {
  g_alive = 0;
  auto* owning = new C_CUList<C_Thing, I_Thing, 1>;
  owning->Add(new C_Thing(1));
  // A new list starts with one reference, so two Release calls are needed after this, and only the
  // second destroys the list and its element.
  owning->AddRef();
  owning->Release();
  EXPECT_EQ(g_alive, 1);
  owning->Release();
  EXPECT_EQ(g_alive, 0);

  // This object lives on the stack and counts in g_alive, so a list that deleted it would be an
  // error; the final count of 1 is this object.
  C_Thing kept(7);
  auto* borrowing = new C_CUList<C_Thing, I_Thing, 0>;
  borrowing->Add(&kept);
  borrowing->Release();
  EXPECT_EQ(kept.Value(), 7);
  EXPECT_EQ(g_alive, 1);
}

TEST(CUList, RemoveDuringIterationClampsToEnd) {
  C_CUList<PlainRecord, PlainRecord, 1> list;
  for (int i = 0; i < 3; ++i) list.Add(new PlainRecord{0, i});
  EXPECT_EQ(list.At(2)->id, 3);  // plain records carry the ID in their first field
  // The index goes to 3, is cut back to 2 by the removal, and GetPrev then reads position 1.
  list.MoveLast();
  delete list.RemoveAt(2);
  EXPECT_EQ(list.GetIterationIndex(), 2);
  EXPECT_EQ(list.GetPrev()->payload, 1);
}

TEST(CUElementList, PairsAndIDs) {
  C_CUElementList<unsigned long> list;
  int id = 0;
  EXPECT_TRUE(list.Add(7, &id));
  EXPECT_EQ(id, 1);
  list.Add(8);
  list.Add(9);
  unsigned long v = 0;
  EXPECT_FALSE(list.GetNext(nullptr));
  list.MoveFirst();
  EXPECT_TRUE(list.GetNext(&v, &id));
  EXPECT_EQ(v, 7u);
  EXPECT_FALSE(list.GetAt(3, &v));
  EXPECT_FALSE(list.GetAt(-1, &v));
  EXPECT_TRUE(list.GetAt(2, &v, &id));
  EXPECT_EQ(v, 9u);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(list.MoveLast(), 3);
  EXPECT_TRUE(list.GetPrev(&v));
  EXPECT_EQ(v, 9u);
  EXPECT_TRUE(list.InsertAt(0, 6, &id));
  EXPECT_EQ(id, 4);
  C_CUElementList<unsigned long> other;
  // The copies get new IDs from the receiving list: value 6 had ID 4 in the source and has ID 1
  // here.
  EXPECT_EQ(other.Append(&list), 4);
  EXPECT_TRUE(other.GetAt(0, &v, &id));
  EXPECT_EQ(v, 6u);
  EXPECT_EQ(id, 1);
  list.RemoveAll();
  list.Add(1, &id);
  EXPECT_EQ(id, 1);
}

TEST(CUStringList, InsertSortAndDuplicates) {
  C_CUStringList l;
  // An empty list accepts position 0 only; a filled one accepts positions below its count.
  EXPECT_FALSE(l.InsertAt(1, "x"));
  EXPECT_TRUE(l.InsertAt(0, "x"));
  EXPECT_FALSE(l.InsertAt(1, "y"));
  EXPECT_TRUE(l.InsertAt(0, "w"));
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"w", "x"}));
  EXPECT_EQ(l.GetAt(2), nullptr);
  EXPECT_EQ(l[-1], nullptr);

  l.RemoveAll();
  l.Add("b");
  l.Add("A");
  l.Add("a");
  // The first flag selects ascending order, the second drops texts that differ only in case. Of
  // "A" and "a" the last sort keeps "A".
  l.Sort(true, false);
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"A", "a", "b"}));
  l.Sort(false, false);
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"b", "a", "A"}));
  l.Sort(true, true);
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"A", "b"}));

  l.RemoveAll();
  l.Add("q");
  EXPECT_EQ(l.GetIDAt(0), 1);
  l.Append(nullptr);
  EXPECT_EQ(l.GetCount(), 1);
  C_CUStringList copy(&l);
  copy.Add("r");
  // CopyFrom replaces the old content; appending would have given q, q, r.
  l.CopyFrom(&copy);
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"q", "r"}));
  EXPECT_TRUE(l.RemoveAt(0));
  EXPECT_FALSE(l.RemoveAt(5));
  EXPECT_EQ(Texts(l), (std::vector<std::string>{"r"}));
  l.MoveFirst();
  EXPECT_STREQ(l.GetNext(), "r");
  EXPECT_EQ(l.GetNext(), nullptr);
}
