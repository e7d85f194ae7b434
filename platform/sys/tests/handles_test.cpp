// The handle table dispatches close and wait to the kind that registered a handle.
#include "platform/sys/handles.h"

#include <gtest/gtest.h>

#include "platform/sys/errors.h"

namespace {

// Registers two made-up handle kinds and checks that CloseHandle and the wait calls reach the
// functions of the kind stored for each handle. A counter shows how often close ran, and a flag
// decides what a wait reports. Both are shared by the tests, so each test sets the one it relies
// on first.
int gClosed = 0;
bool gSignalled = false;

BOOL CountClose(HANDLE) {
  ++gClosed;
  return TRUE;
}

// The time limit is ignored, so even an INFINITE wait returns at once with what the flag says.
DWORD FlagWait(HANDLE, DWORD) { return gSignalled ? WAIT_OBJECT_0 : WAIT_TIMEOUT; }

const sys::HandleKind kCounting = {"counting", CountClose, FlagWait};
// A kind without a wait function can be closed but not waited on; a wait on it returns
// WAIT_FAILED.
const sys::HandleKind kNotWaitable = {"plain", CountClose, nullptr};

TEST(HandleTable, CloseRunsTheKindOnceAndRejectsASecondClose) {
  int object = 0;
  // The address is enough to serve as a handle, because neither function of these kinds looks at
  // what it points to.
  HANDLE h = &object;
  gClosed = 0;
  sys::RegisterHandle(h, &kCounting);
  EXPECT_EQ(sys::FindHandle(h), &kCounting);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(gClosed, 1);
  EXPECT_EQ(sys::FindHandle(h), nullptr);
  // The entry went with the first close, so the second finds nothing and the counter stays at 1.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(gClosed, 1);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST(HandleTable, WaitsDispatchAndFailOnUnknownHandles) {
  int a = 0, b = 0;
  sys::RegisterHandle(&a, &kCounting);
  sys::RegisterHandle(&b, &kNotWaitable);
  gSignalled = false;
  EXPECT_EQ(WaitForSingleObject(&a, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // The same handle twice means both entries change state together: waiting for one or for both
  // gives the same answer, and the index reported is 0.
  HANDLE both[2] = {&a, &a};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 3), static_cast<DWORD>(WAIT_TIMEOUT));
  gSignalled = true;
  EXPECT_EQ(WaitForSingleObject(&a, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(&b, 0), WAIT_FAILED);
  int unknown = 0;
  EXPECT_EQ(WaitForSingleObject(&unknown, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(sys::UnregisterHandle(&a));
  // The first call already removed the entry, and the result tells the caller so.
  EXPECT_FALSE(sys::UnregisterHandle(&a));
  EXPECT_TRUE(CloseHandle(&b));
}

}  // namespace
