// The process clock: virtual time runs scheduled tasks in order, and only when advanced.
#include "platform/msg/clock.h"
#include "platform/sys/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace msg::clock;

// Tasks are scheduled out of time order and each logs the clock it sees, so the log shows the
// running order and also that now_ms() reads a task's own due time while it runs, not the time
// advance() is heading for.
TEST(VirtualClock, RunsTasksInTimeOrderAtTheirDueTime) {
  ScopedVirtualClock vc(1000);
  std::vector<std::pair<int, uint64_t>> ran;
  schedule(1300, [&] { ran.push_back({3, now_ms()}); });
  schedule(1100, [&] { ran.push_back({1, now_ms()}); });
  schedule(1200, [&] { ran.push_back({2, now_ms()}); });
  schedule(1200, [&] { ran.push_back({22, now_ms()}); });  // same time: scheduling order
  advance(99);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(now_ms(), 1099u);
  // 1000 + 99 stopped one millisecond short of the first task; 1099 + 201 lands exactly on 1300,
  // so a task due at the end point still runs.
  advance(201);
  ASSERT_EQ(ran.size(), 4u);
  EXPECT_EQ(ran[0], (std::pair<int, uint64_t>{1, 1100}));
  EXPECT_EQ(ran[1], (std::pair<int, uint64_t>{2, 1200}));
  EXPECT_EQ(ran[2], (std::pair<int, uint64_t>{22, 1200}));
  EXPECT_EQ(ran[3], (std::pair<int, uint64_t>{3, 1300}));
  EXPECT_EQ(now_ms(), 1300u);
}

TEST(VirtualClock, PeriodicTaskRepeatsUntilCancelled) {
  ScopedVirtualClock vc;
  int count = 0;
  TaskId id = schedule_periodic(10, 10, [&] { ++count; });
  // Due at 10, 20 and 30, with the next at 40: three runs by 35.
  advance(35);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(cancel(id));
  advance(100);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(cancel(id));
}

TEST(VirtualClock, TaskMayCancelItselfAndScheduleMore) {
  ScopedVirtualClock vc;
  int count = 0;
  // Declared before the lambda, which captures it by reference and reads it only when it runs,
  // after the assignment.
  TaskId id = 0;
  id = schedule_periodic(5, 5, [&] {
    if (++count == 2) {
      cancel(id);
      // The second run makes count 2, and the one-shot task a millisecond later makes it 102. A
      // periodic run after the cancel would push it higher.
      schedule(now_ms() + 1, [&] { count += 100; });
    }
  });
  advance(50);
  EXPECT_EQ(count, 102);
}

TEST(VirtualClock, PastDueTimeRunsOnNextAdvance) {
  ScopedVirtualClock vc(500);
  bool ran = false;
  schedule(100, [&] { ran = true; });
  EXPECT_FALSE(ran);
  // A zero advance still runs overdue tasks, and the clock stays at 500 instead of going back to
  // 100.
  advance(0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(now_ms(), 500u);
}

TEST(VirtualClock, NextDueReportsEarliestTask) {
  ScopedVirtualClock vc;
  // UINT64_MAX means that nothing is scheduled.
  EXPECT_EQ(next_due(), UINT64_MAX);
  TaskId a = schedule(40, [] {});
  schedule(20, [] {});
  EXPECT_EQ(next_due(), 20u);
  advance(30);
  EXPECT_EQ(next_due(), 40u);
  cancel(a);
  EXPECT_EQ(next_due(), UINT64_MAX);
}

TEST(RealClock, RunsTaskOnItsOwnThreadAndCancelWaitsForIt) {
  ASSERT_FALSE(is_virtual());
  std::atomic<int> count{0};
  std::atomic<bool> other_thread{false};
  auto me = std::this_thread::get_id();
  TaskId id = schedule_periodic(now_ms() + 1, 1, [&] {
    other_thread = std::this_thread::get_id() != me;
    ++count;
  });
  // The wait is bounded, so a clock that never fires fails the check below instead of hanging the
  // test.
  for (int i = 0; i < 2000 && count < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(cancel(id));
  // Read after cancel() has returned: a run still in progress would raise count past this value
  // during the sleep below.
  int after = count;
  EXPECT_GE(after, 3);
  EXPECT_TRUE(other_thread);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(count, after);
}

TEST(RealClock, SwitchingToVirtualKeepsRemainingDelay) {
  bool ran = false;
  TaskId id = schedule(now_ms() + 100000, [&] { ran = true; });
  {
    ScopedVirtualClock vc(0);
    // The slack of 1000 on either side of the delay absorbs real time spent between scheduling and
    // the switch.
    advance(99000);
    EXPECT_FALSE(ran);
    advance(2000);
    EXPECT_TRUE(ran);
  }
  EXPECT_FALSE(cancel(id));
}

TEST(VirtualClock, TickCountFollowsItAndSleepAdvancesIt) {
  ScopedVirtualClock vc(5000);
  EXPECT_EQ(GetTickCount(), 5000u);
  bool ran = false;
  schedule(5100, [&] { ran = true; });
  // Under the virtual clock Sleep advances time itself, so the task due at 5100 runs before it
  // returns.
  Sleep(100);
  EXPECT_TRUE(ran);
  EXPECT_EQ(GetTickCount(), 5100u);
}
