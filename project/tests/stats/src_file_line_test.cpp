// Source-file line references: one entry per reference (case-blind file), reference order, removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/src_file_line.h"

namespace {

// Turns a reference list into "file:line" strings, so the tests can compare content, order and
// kept spelling in one step. The tests fill lists through AddLine, whose third argument chooses
// sorted placement (1) or appending (0) and whose optional fourth reports whether the file was
// already listed. Removal and copying are checked the same way, with entry IDs read separately.
std::vector<std::string> Lines(C_SrcFileLineList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.GetCount(); ++i) {
    I_SrcFileLine* e = l.GetAt(i);
    out.push_back(std::string(e->GetFileName()) + ":" + std::to_string(e->GetLineNo()));
  }
  return out;
}

TEST(SrcFileLineList, SameReferenceIsKeptOnceWhateverTheCase) {
  C_SrcFileLineList l;
  EXPECT_EQ(l.AddLine("a.asm", 10, 1), 1);
  // A repeated reference answers 1 like a new one, so the result does not tell whether the list
  // grew.
  EXPECT_EQ(l.AddLine("a.asm", 10, 1), 1);
  EXPECT_EQ(l.AddLine("A.ASM", 10, 1), 1);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"a.asm:10"}));
  // A null file name is refused with 0.
  EXPECT_EQ(l.AddLine(nullptr, 3, 1), 0);
}

TEST(SrcFileLineList, SortedPlacementByFileThenUnsignedLine) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> adds;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"files then lines", {{"b.asm", 5}, {"a.asm", 20}, {"a.asm", 3}}, {"a.asm:3", "a.asm:20", "b.asm:5"}},
      {"line above 2^31 sorts last", {{"a.asm", -5}, {"a.asm", 7}, {"a.asm", 100}}, {"a.asm:7", "a.asm:100", "a.asm:-5"}},
      {"case-blind file order", {{"B.asm", 1}, {"a.asm", 1}, {"c.ASM", 1}}, {"a.asm:1", "B.asm:1", "c.ASM:1"}},
      {"middle by halving", {{"a", 1}, {"a", 9}, {"a", 5}, {"a", 3}, {"a", 7}}, {"a:1", "a:3", "a:5", "a:7", "a:9"}},
  };
  for (const Case& c : cases) {
    C_SrcFileLineList l;
    // Line numbers are ordered as unsigned: -5 counts as 4294967291 and lands after 100, though it
    // still reads back as -5. In the halving case, 7 arrives when the list is 1, 3, 5, 9 and must
    // go between 5 and 9.
    for (auto [f, n] : c.adds) l.AddLine(f, n, 1);
    EXPECT_EQ(Lines(l), c.expected) << c.name;
  }
}

TEST(SrcFileLineList, SortedAddTellsWhetherALineOfTheFileWasListed) {
  // References in order go to the end (checked against the last one first); the others are
  // placed by halving. Either way the neighbours tell whether the file was listed before.
  struct Step {
    const char* file;
    int line;
    bool known;
    std::vector<std::string> after;
  };
  // The steps build on one list, so their order matters. Names are compared whole: bb.asm lands
  // between b.asm and c.asm and is new, although it begins like its neighbour. C.asm:5 followed by
  // c.asm:5 leaves the list as it was and reports the file as known.
  const Step steps[] = {
      {"a.asm", 1, false, {"a.asm:1"}},
      {"a.asm", 2, true, {"a.asm:1", "a.asm:2"}},
      {"b.asm", 1, false, {"a.asm:1", "a.asm:2", "b.asm:1"}},
      {"B.ASM", 1, true, {"a.asm:1", "a.asm:2", "b.asm:1"}},
      {"a.asm", 9, true, {"a.asm:1", "a.asm:2", "a.asm:9", "b.asm:1"}},
      {"c.asm", 4, false, {"a.asm:1", "a.asm:2", "a.asm:9", "b.asm:1", "c.asm:4"}},
      {"C.asm", 5, true, {"a.asm:1", "a.asm:2", "a.asm:9", "b.asm:1", "c.asm:4", "C.asm:5"}},
      {"c.asm", 5, true, {"a.asm:1", "a.asm:2", "a.asm:9", "b.asm:1", "c.asm:4", "C.asm:5"}},
      {"0.asm", 7, false, {"0.asm:7", "a.asm:1", "a.asm:2", "a.asm:9", "b.asm:1", "c.asm:4", "C.asm:5"}},
      {"bb.asm", 1, false, {"0.asm:7", "a.asm:1", "a.asm:2", "a.asm:9", "b.asm:1", "bb.asm:1", "c.asm:4", "C.asm:5"}},
  };
  C_SrcFileLineList l;
  for (const Step& s : steps) {
    // Starts as the opposite of the expected answer, so a call that leaves it unwritten fails the
    // check.
    bool known = !s.known;
    EXPECT_EQ(l.AddLine(s.file, s.line, 1, &known), 1) << s.file << ":" << s.line;
    EXPECT_EQ(known, s.known) << s.file << ":" << s.line;
    EXPECT_EQ(Lines(l), s.after) << s.file << ":" << s.line;
  }
}

TEST(SrcFileLineList, UnsortedAddAppendsAndIdsComeFromTheList) {
  C_SrcFileLineList l;
  l.AddLine("b", 1, 0);
  l.AddLine("a", 1, 0);
  // With 0 as third argument "a" stays behind "b", in the order of the calls.
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"b:1", "a:1"}));
  // IDs count up from 1 in the order of adding.
  EXPECT_EQ(l.At(0)->GetID(), 1);
  EXPECT_EQ(l.At(1)->GetID(), 2);
}

TEST(SrcFileLineList, RemoveLineNeedsTheSameReference) {
  C_SrcFileLineList l;
  l.AddLine("a.asm", 3, 1);
  l.AddLine("a.asm", 9, 1);
  // The file matches but the line does not, so nothing is removed and the answer is 0.
  EXPECT_EQ(l.RemoveLine("a.asm", 4), 0);
  EXPECT_EQ(l.GetCount(), 2);
  EXPECT_EQ(l.RemoveLine(nullptr, 3), 0);
  EXPECT_EQ(l.RemoveLine("A.Asm", 3), 1);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"a.asm:9"}));
}

TEST(SrcFileLineList, CopyKeepsOrderWithNewIds) {
  C_SrcFileLineList l;
  l.AddLine("x", 2, 0);
  l.AddLine("y", 1, 0);
  // Leaves "y", added second, at the front. Its ID of 1 in the copy therefore shows that the copy
  // numbers its entries afresh.
  l.RemoveLine("x", 2);
  l.AddLine("z", 4, 0);
  C_SrcFileLineList copy(l);
  EXPECT_EQ(Lines(copy), Lines(l));
  EXPECT_EQ(copy.At(0)->GetID(), 1);
  EXPECT_EQ(copy.At(1)->GetID(), 2);
}

}  // namespace
