// The multimedia timer on the virtual clock (exact tick counts) and on the real clock (its own thread).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/audio/mmsystem.h"
#include "platform/msg/clock.h"

namespace {

// Checks that periodic and one-shot timers tick the expected number of times and stop once killed.
// Callbacks record into atomics or a Waiter, reached through the user value or file globals, and
// the tests compare those counts. Three tests move a virtual clock by hand, so their counts are
// exact; the last one waits on real time and needs a lock, because its callback is expected on
// another thread.
std::atomic<int> g_ticks{0};
std::atomic<UINT> g_lastId{0};

void Count(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  ++g_ticks;
  g_lastId = id;
  if (user) ++*reinterpret_cast<std::atomic<int>*>(user);
}

// The first tick is due 2 ms after the set, so 1 ms gives none and 100 ms give 100 / 2 = 50. A
// second kill of the same id must be refused.
TEST(MultimediaTimer, TwoMillisecondTimerTicksFiftyTimesInHundredVirtualMilliseconds) {
  msg::clock::ScopedVirtualClock clock(5000);
  std::atomic<int> n{0};
  UINT id = timeSetEvent(2, 1, Count, reinterpret_cast<DWORD_PTR>(&n), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  msg::clock::advance(1);
  EXPECT_EQ(n, 0);
  msg::clock::advance(99);
  EXPECT_EQ(n, 50);
  EXPECT_EQ(g_lastId, id);
  EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(TIMERR_NOERROR));
  msg::clock::advance(100);
  EXPECT_EQ(n, 50);
  EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
}

TEST(MultimediaTimer, OneShotFiresOnceAndTimeFollowsTheClock) {
  msg::clock::ScopedVirtualClock clock(200);
  EXPECT_EQ(timeGetTime(), 200u);
  std::atomic<int> n{0};
  UINT id = timeSetEvent(10, 1, Count, reinterpret_cast<DWORD_PTR>(&n), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  msg::clock::advance(50);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(timeGetTime(), 250u);
  // A zero delay and a null callback are both refused with id 0.
  EXPECT_EQ(timeSetEvent(0, 1, Count, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(5, 1, nullptr, 0, TIME_PERIODIC), 0u);
}

UINT g_selfKill = 0;
std::atomic<int> g_selfKillTicks{0};
void KillSelf(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  if (++g_selfKillTicks == 3) timeKillEvent(g_selfKill);
}

TEST(MultimediaTimer, ATimerMayKillItselfFromItsCallback) {
  msg::clock::ScopedVirtualClock clock;
  g_selfKillTicks = 0;
  // The id is stored before the clock moves, so the callback can already use it on its third tick;
  // 20 ms would otherwise allow 10 ticks.
  g_selfKill = timeSetEvent(2, 1, KillSelf, 0, TIME_PERIODIC);
  msg::clock::advance(20);
  EXPECT_EQ(g_selfKillTicks, 3);
}

struct Waiter {
  std::mutex m;
  std::condition_variable cv;
  int ticks = 0;
  std::thread::id thread;
};

void Notify(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* w = reinterpret_cast<Waiter*>(user);
  std::lock_guard<std::mutex> g(w->m);
  ++w->ticks;
  w->thread = std::this_thread::get_id();
  w->cv.notify_all();
}

TEST(MultimediaTimer, OnTheRealClockItTicksOnItsOwnThreadUntilKilled) {
  if (msg::clock::is_virtual()) GTEST_SKIP();
  Waiter w;
  UINT id = timeSetEvent(1, 1, Notify, reinterpret_cast<DWORD_PTR>(&w), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  {
    std::unique_lock<std::mutex> lk(w.m);
    // The predicate is read under w.m, so ticks that came before the wait still count.
    ASSERT_TRUE(w.cv.wait_for(lk, std::chrono::seconds(5), [&] { return w.ticks >= 3; }));
    EXPECT_NE(w.thread, std::this_thread::get_id());
  }
  EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(TIMERR_NOERROR));
  int after;
  {
    std::lock_guard<std::mutex> g(w.m);
    after = w.ticks;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::lock_guard<std::mutex> g(w.m);
  EXPECT_EQ(w.ticks, after);  // kill waits for a running callback, nothing comes after
}

}  // namespace
