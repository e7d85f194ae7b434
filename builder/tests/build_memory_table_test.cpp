// The memory-use table's cells and the chip check-list names.
#include <cstdlib>
#include <cstring>

#include "base/messages.h"
#include "builder/build_program_report.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the memory-use table byte by byte, as a receiver of the raw block would read it, and then
// the rounding and the check-list paths. FillMemoryTable turns a set of figures into a header and
// fixed-size cells; the helpers find a cell by its index and read its numbers and text. Numbers
// are copied out with memcpy, since a byte buffer promises no alignment for an int. One test uses
// a program that exactly fits, the next one that overflows and then one with no figures.
int32_t Int(const unsigned char* at) {
  int32_t v;
  std::memcpy(&v, at, 4);
  return v;
}
const unsigned char* CellAt(const unsigned char* table, int k) {
  return table + kMemoryCellsOffset + kMemoryCellSize * k;
}
// The text follows the four-byte kind and is read up to its terminating zero, so a cell without
// one would read on into its neighbours.
std::string Text(const unsigned char* cell) { return reinterpret_cast<const char*>(cell + 4); }

}  // namespace

TEST(MemoryTable, CellsOfAFittingProgram) {
  // Filled with 0xEE, so that the zeros expected in bytes 8 to 71 prove that the function clears
  // them itself.
  std::vector<unsigned char> table(kMemoryTableSize, 0xEE);
  tagMemoryFigures f;
  f.total = 1000;
  // Used equals total, the edge that still fits: 1000 of 1000 gives "100.0%" and 0 words left,
  // with no overflow text. The shares are 600/1000 = 60.0% and 400/1000 = 40.0%, and 12 normal
  // RAMs read "R0 ~ R11".
  f.used = 1000;
  f.program = 600;
  f.resources = 400;
  f.workingRam = 0;
  f.normalRam = 12;
  FillMemoryTable(table.data(), f);
  EXPECT_EQ(Int(table.data()), 26);
  EXPECT_EQ(Int(table.data() + 4), 8);
  for (size_t i = 8; i < 72; ++i) EXPECT_EQ(table[i], 0) << i;
  struct Expect {
    int k, kind, column, row, group;
    const char* text;
    uint32_t colour;
  } rows[] = {{0, 4, 0, 0, 0, "100.0%", 0xFF0000},     {1, 2, 0, 0, 1, "Program ROM:", 0},
              {2, 3, 16, 0, 1, "100.0%", 0xFF0000},    {4, 2, 16, 1, 1, "1000", 0xFF0000},
              {7, 2, 16, 2, 1, "1000", 0xFF0000},      {11, 2, 16, 3, 1, "600(60.0%)", 0xFF0000},
              {15, 2, 16, 4, 1, "400(40.0%)", 0xFF0000}, {19, 2, 16, 5, 1, "0", 0xFF0000},
              {20, 2, 26, 5, 1, "Words", 0},            {16, 2, 27, 4, 1, "Words", 0},
              {21, 1, 0, 5, 1, "", 0},                  {22, 2, 0, 6, 2, "Available Working RAM:", 0},
              {23, 2, 23, 6, 2, "0", 0xFF0000},         {25, 2, 23, 7, 2, "R0 ~ R11", 0xFF0000}};
  for (const Expect& e : rows) {
    const unsigned char* c = CellAt(table.data(), e.k);
    EXPECT_EQ(Int(c), e.kind) << e.k;
    EXPECT_EQ(Text(c), e.text) << e.k;
    // Within a cell the column is at byte 68, the row at 72, the colour at 88 and the group at
    // 100. A change to the cell layout has to move these offsets too.
    EXPECT_EQ(Int(c + 68), e.column) << e.k;
    EXPECT_EQ(Int(c + 72), e.row) << e.k;
    EXPECT_EQ(Int(c + 100), e.group) << e.k;
    EXPECT_EQ(static_cast<uint32_t>(Int(c + 88)), e.colour) << e.k;
  }
  EXPECT_EQ(Int(CellAt(table.data(), 2) + 76), 300);
  EXPECT_EQ(Int(CellAt(table.data(), 2) + 80), 17);
  EXPECT_EQ(Int(CellAt(table.data(), 2) + 84), 100);
  EXPECT_EQ(static_cast<uint32_t>(Int(CellAt(table.data(), 21) + 92)), 0xB4FF64u);
  EXPECT_EQ(Int(CellAt(table.data(), 9) + 76), 8);
}

TEST(MemoryTable, OverflowShortageAndEstimate) {
  std::vector<unsigned char> table(kMemoryTableSize);
  tagMemoryFigures f;
  f.total = 1000;
  // One word over: 1001 of 1000 is 100.1%, and 1000 - 1001 leaves -1, shown with its sign. Colour
  // 255 replaces 0xFF0000 in the cells that report the trouble.
  f.used = 1001;
  f.program = 1001;
  f.estimate = 1;
  f.workingRam = 4;
  // A shortage takes the place of the normal RAM range in cell 25, while the four working RAMs
  // still read "WR0 ~ WR3".
  f.lackingRam = 3;
  FillMemoryTable(table.data(), f);
  EXPECT_EQ(Text(CellAt(table.data(), 0)), "*Overflow! (100.1%)");
  EXPECT_EQ(Int(CellAt(table.data(), 0) + 88), 0);
  EXPECT_EQ(Int(CellAt(table.data(), 2) + 88), 255);
  EXPECT_EQ(Text(CellAt(table.data(), 11)), "1001(*100.1%)");
  EXPECT_EQ(Int(CellAt(table.data(), 19) + 88), 255);
  EXPECT_EQ(Text(CellAt(table.data(), 19)), "-1");
  EXPECT_EQ(Text(CellAt(table.data(), 23)), "WR0 ~ WR3");
  EXPECT_EQ(Text(CellAt(table.data(), 25)), "Unable to allocate(Lacks RAM number : 3)");
  EXPECT_EQ(Int(CellAt(table.data(), 25) + 88), 255);
  // No ROM at all: zero per cent, not a division by zero.
  f = tagMemoryFigures();
  FillMemoryTable(table.data(), f);
  EXPECT_EQ(Text(CellAt(table.data(), 0)), "0.0%");
  // With no normal RAM and nothing lacking, the cell is empty and shows no range such as "R0 ~
  // R-1".
  EXPECT_EQ(Text(CellAt(table.data(), 25)), "");
}

TEST(MemoryTable, RoundingAndCheckLists) {
  // Halves go away from zero on both sides; rounding to even would give 2 and -2 here.
  EXPECT_EQ(RoundHalfAway(2.5), 3.0);
  EXPECT_EQ(RoundHalfAway(-2.5), -3.0);
  EXPECT_EQ(RoundHalfAway(2.49), 2.0);
  // The chip's case does not matter, and the A and B chips of K720 share one document. A chip of
  // no known family, or a name too short to tell, gives the bare folder with its slash.
  struct {
    const char* chip;
    const char* path;
  } cases[] = {{"K720A050", "/b/CheckList_K720AB.Doc"}, {"k720b060", "/b/CheckList_K720AB.Doc"},
               {"K720C010", "/b/CheckList_K720C.Doc"},  {"Q720L081", "/b/CheckList_Q720L.Doc"},
               {"Q720H1", "/b/CheckList_Q720H.Doc"},    {"Q720P2", "/b/CheckList_Q720P.Doc"},
               {"T744A", "/b/"},                        {"K72", "/b/"}};
  for (const auto& c : cases) EXPECT_EQ(CheckListPathFor("/b", c.chip), c.path) << c.chip;
}

