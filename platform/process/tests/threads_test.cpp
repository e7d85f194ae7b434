// Threads with exit codes, mutexes and events behind handles.
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/sys/clock.h"

namespace {

// Drives threads, mutexes and events through their handles, mostly with short limits so that a
// wait expected to fail ends quickly. Threads are held back by an event until the test has looked
// at their running state, which makes the checks independent of scheduling. Results travel in a
// struct on the test's stack, so the test waits for the thread before it reads them or returns.
struct Job {
  HANDLE go;
  DWORD result;
};

DWORD RunJob(LPVOID p) {
  auto* job = static_cast<Job*>(p);
  WaitForSingleObject(job->go, INFINITE);
  return job->result;
}

TEST(Threads, ExitCodeAfterTheThreadEnds) {
  Job job{CreateEvent(nullptr, TRUE, FALSE, nullptr), 1};
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, RunJob, &job, 0, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  // The thread is blocked on the event, which is still unset, so this must time out however fast
  // the thread starts.
  EXPECT_EQ(WaitForSingleObject(t, 2), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  SetEvent(job.go);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 1u);
  EXPECT_TRUE(CloseHandle(t));
  EXPECT_TRUE(CloseHandle(job.go));
  // A null start routine and a suspended start are both refused, without a handle.
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(CreateThread(nullptr, 0, RunJob, &job, CREATE_SUSPENDED, nullptr), nullptr);
}

TEST(Threads, ClosingTheHandleOfARunningThreadLetsItFinish) {
  // Static because the lambda must capture nothing to convert to a plain function pointer.
  static std::atomic<int> ran{0};
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID g) -> DWORD {
        WaitForSingleObject(static_cast<HANDLE>(g), INFINITE);
        ran = 1;
        return 0;
      },
      go, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(CloseHandle(t));
  SetEvent(go);
  // With the handle closed there is nothing left to wait on, so the flag is watched instead, for
  // up to 5000 sleeps of 1 ms.
  for (int i = 0; i < 5000 && ran == 0; ++i) Sleep(1);
  EXPECT_EQ(ran.load(), 1);
  CloseHandle(go);
}

// Carries the second thread's results back, so that the checks run on the test's own thread.
struct MutexProbe {
  HANDLE mutex;
  DWORD waitResult;
  BOOL releaseResult;
};

TEST(Mutex, OwnedRecursivelyAndWaitedForWithALimit) {
  HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 500), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // again, same thread
  // The starting values are the opposite of what is expected, so a thread that never ran would
  // fail the test.
  MutexProbe probe{m, 0, TRUE};
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* pr = static_cast<MutexProbe*>(p);
        pr->releaseResult = ReleaseMutex(pr->mutex);  // not the owner
        pr->waitResult = WaitForSingleObject(pr->mutex, 3);
        return 0;
      },
      &probe, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  EXPECT_FALSE(probe.releaseResult);
  EXPECT_EQ(probe.waitResult, static_cast<DWORD>(WAIT_TIMEOUT));
  // Two waits took the mutex, so two releases free it and the third finds no owner.
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  // Free now: another thread gets it.
  t = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* pr = static_cast<MutexProbe*>(p);
        pr->waitResult = WaitForSingleObject(pr->mutex, 500);
        // Given back by the thread that took it, as no other thread could release it.
        ReleaseMutex(pr->mutex);
        return 0;
      },
      &probe, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  EXPECT_EQ(probe.waitResult, static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(CloseHandle(m));
}

TEST(Event, AutoResetReleasesOneWaitManualResetStaysSet) {
  HANDLE autoEvent = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  // The event starts set and this wait uses that up, so the next one times out.
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 1), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  HANDLE both[2] = {autoEvent, manual};
  // The first event is still reset, so the result names index 1, the manual one.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  ResetEvent(manual);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 2), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_FALSE(SetEvent(nullptr));
  CloseHandle(autoEvent);
  CloseHandle(manual);
}

}  // namespace
