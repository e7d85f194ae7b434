// Fixed and moveable global memory blocks.
#include "platform/shm/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sys/errors.h"

namespace {

// Checks the global memory calls on both kinds of block: a moveable one, whose handle differs from
// its address and is reached by counted locking, and a fixed one, whose handle is the address
// itself. Further tests cover resizing, a zero-sized block and use of a handle that is freed or
// was never allocated.
TEST(GlobalMemory, MoveableBlockIsReachedThroughLockCounts) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 24);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 24u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), h);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(p[i], 0) << i;
  // A second lock returns the same address and raises the count to two.
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_TRUE(GlobalUnlock(h));  // still locked once
  // FALSE with NO_ERROR means the count has just reached zero; FALSE with ERROR_NOT_LOCKED means
  // it was zero already.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);  // not a live block any more
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
}

TEST(GlobalMemory, FixedBlockIsItsOwnAddress) {
  HGLOBAL h = GlobalAlloc(GPTR, 8);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(static_cast<char*>(h)[7], 0);
  EXPECT_EQ(GlobalHandle(h), h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, ReallocationKeepsTheContentsAndZeroesTheGrowth) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(h), "abcd", 4);
  GlobalUnlock(h);
  HGLOBAL h2 = GlobalReAlloc(h, 4096, GMEM_ZEROINIT);
  EXPECT_EQ(h2, h);  // a moveable block keeps its handle
  EXPECT_EQ(GlobalSize(h2), 4096u);
  auto* p = static_cast<char*>(GlobalLock(h2));
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
  EXPECT_EQ(p[4095], 0);
  GlobalUnlock(h2);
  HGLOBAL f = GlobalAlloc(GMEM_FIXED, 2);
  // A fixed block's handle is its address, so growing may change it; only f2 is used from here on.
  HGLOBAL f2 = GlobalReAlloc(f, 1 << 20, 0);
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(GlobalSize(f2), static_cast<SIZE_T>(1 << 20));
  EXPECT_EQ(GlobalFree(f2), nullptr);
  EXPECT_EQ(GlobalFree(h2), nullptr);
  int local;
  EXPECT_EQ(GlobalReAlloc(&local, 8, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(GlobalMemory, EmptyBlockIsAllowed) {
  HGLOBAL h = GlobalAlloc(GHND, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

}  // namespace
