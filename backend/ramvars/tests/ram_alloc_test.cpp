// C_RAMAlloc: placement, refusals, exceptions and the two listings.
#include <gtest/gtest.h>

#include <stdexcept>

#include "backend/ramvars/ram_alloc.h"

namespace {

// Exercises the allocator in the order its callers must follow: SetBanks, then AddRAMBlock to tie
// a named block to a bank, then Allocate inside that block. Variables in a bank are placed upwards
// from its base. A request that does not fit returns 0 and is added to the bank's lack, while
// misuse such as an unknown block or a bad index throws, and ErrorOf turns the exception into text
// for comparison.
C_RAMAlloc OneBank(int size, int base) {
  C_RAMAlloc ram;
  ram.SetBanks(&size, &base, 1);
  return ram;
}

// An empty result means nothing was thrown. Exceptions outside the logic_error family pass through
// and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "";
}

TEST(RamAlloc, ZeroSizesTakeTheNextAddressAndAreListed) {
  C_RAMAlloc ram = OneBank(32, 0);
  ram.AddRAMBlock("Common WRAM", 0);
  EXPECT_EQ(ram.Allocate("Common WRAM", "wTMP_VAR_0", 1), 1);
  // A size of 0 yields the next free address without using it up, so this variable and the
  // following one both land on 01H.
  EXPECT_EQ(ram.Allocate("Common WRAM", "wTMP_VAR_5", 0), 1);
  EXPECT_EQ(ram.Allocate("Common WRAM", "wTMP_VAR_1", 1), 1);
  std::string listing, pub;
  ram.BuildListing(listing);
  ram.BuildPublicList(pub);
  EXPECT_EQ(listing,
            ";---- Common WRAM ----\n"
            "wTMP_VAR_0\t\tequ 00H ; Size:1, Bank:0\n"
            "wTMP_VAR_5\t\tequ 01H ; Size:0, Bank:0\n"
            "wTMP_VAR_1\t\tequ 01H ; Size:1, Bank:0\n");
  EXPECT_EQ(pub, ";---- Common WRAM ----\n\tPUBLIC\twTMP_VAR_0\t\n\tPUBLIC\twTMP_VAR_5\t\n\tPUBLIC\twTMP_VAR_1\t\n");
}

TEST(RamAlloc, ExactFitPlacedOneMoreRefusedWithItsWholeSize) {
  C_RAMAlloc ram = OneBank(10, 0x20);
  ram.AddRAMBlock("B", 0);
  EXPECT_EQ(ram.Allocate("B", "a", 6), 1);
  // Only 10 - 6 = 4 bytes are left. The lack grows by the full 5 requested, and the allocated
  // count stays at 6.
  EXPECT_EQ(ram.Allocate("B", "b", 5), 0);
  EXPECT_EQ(ram.GetLack(0), 5);
  EXPECT_EQ(ram.GetAllocated(0), 6);
  EXPECT_EQ(ram.GetMessages(),
            "You attempt to allocate b (Size:5) to bank 0. But it is fulled. Bank0 size:10, allocated:6\n");
  // A smaller request still fits at the next free address, and a full bank takes size-0 requests.
  EXPECT_EQ(ram.Allocate("B", "c", 4), 1);
  EXPECT_EQ(ram.Allocate("B", "d", 0), 1);
  EXPECT_EQ(ram.Allocate("B", "e", 1), 0);
  const tagRAMBlock* b = ram.FindBlock("B");
  ASSERT_NE(b, nullptr);
  // The refused b and e leave no entry behind, so only a, c and d are counted.
  ASSERT_EQ(b->variables.size(), 3u);
  EXPECT_EQ(b->variables[1].address, 0x26);
  // 0x20 + 10 is one past the bank's last byte, which only a variable of size 0 can be given.
  EXPECT_EQ(b->variables[2].address, 0x2A);
  EXPECT_EQ(b->allocated, 10);
  // The lack adds up over refusals: 5 for b and 1 for e.
  EXPECT_EQ(ram.GetLack(0), 6);
}

TEST(RamAlloc, ExceptionsCarryTheirTextsAndChangeNothing) {
  C_RAMAlloc ram = OneBank(32, 0);
  ram.AddRAMBlock("A", 0);
  EXPECT_EQ(ErrorOf([&] { ram.AddRAMBlock("A", 0); }), "Block A already exists! You cannot add twice.");
  EXPECT_EQ(ErrorOf([&] { ram.AddRAMBlock("C", 1); }), "Bank index 1 is invalid. Size of bank is 1");
  EXPECT_EQ(ErrorOf([&] { ram.AddRAMBlock("C", -1); }), "Bank index -1 is invalid. Size of bank is 1");
  EXPECT_EQ(ErrorOf([&] { ram.Allocate("X", "v", 1); }),
            "Cannot find RAM Block X. You have to execute AddRAMBlock first to assign a RAM Block.");
  ram.Allocate("A", "first", 2);
  // If this size counted, the bank's allocated total would drop from 2 to -1 and the next variable
  // would overlap the first.
  EXPECT_EQ(ErrorOf([&] { ram.Allocate("A", "back", -3); }), "RAM variable back has the invalid size -3.");
  ASSERT_EQ(ram.Allocate("A", "next", 1), 1);
  EXPECT_EQ(ram.FindBlock("A")->variables.back().address, 2) << "no variable below or over an earlier one";
  EXPECT_EQ(ram.GetAllocated(0), 3);
  EXPECT_EQ(ram.GetLack(0), 0);
  // Only the source file name is matched, so the text after the colon is free to change.
  EXPECT_NE(ErrorOf([&] { ram.GetAllocated(-1); }).find("ram_alloc.cpp:"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { ram.GetLack(1); }), "");
  EXPECT_EQ(ram.FindBlock("C"), nullptr);
}

TEST(RamAlloc, ListingsFollowAddingOrderIterationFollowsNames) {
  // Both banks start at the same address, so only the bank number in a listing tells their
  // variables apart.
  int sizes[] = {96, 96}, bases[] = {0x20, 0x20};
  C_RAMAlloc ram;
  ram.SetBanks(sizes, bases, 2);
  ram.AddRAMBlock("Sentence NRAM", 1);
  ram.AddRAMBlock("Common NRAM - BK 1", 1);
  ram.AddRAMBlock("Common NRAM", 0);
  ram.Allocate("Common NRAM", "m", 2);
  std::string listing;
  ram.BuildListing(listing);
  EXPECT_EQ(listing,
            ";---- Sentence NRAM ----\n;---- Common NRAM - BK 1 ----\n;---- Common NRAM ----\n"
            "m\t\tequ 20H ; Size:2, Bank:0\n");
  std::vector<std::string> names;
  // The walk's position is kept inside the allocator, so GetFirstBlock has to come before
  // GetNextBlock, and a null pointer ends the loop.
  for (tagRAMBlock* b = ram.GetFirstBlock(); b; b = ram.GetNextBlock()) names.push_back(b->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Common NRAM", "Common NRAM - BK 1", "Sentence NRAM"}));
  ram.Reset();
  EXPECT_EQ(ram.GetBankCount(), 0);
  EXPECT_EQ(ram.GetFirstBlock(), nullptr);
  EXPECT_EQ(C_RAMAlloc().GetBankCount(), 0);
}

}  // namespace
