// Message core: sent and posted messages, thread affinity, the loop, timers on the virtual clock.
#include "platform/msg/msg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A message as the target received it, without the window handle.
struct Seen {
  UINT msg;
  WPARAM w;
  LPARAM l;
};

// A target that logs what reaches it and which thread ran it.
struct Logger {
  std::vector<Seen> seen;
  std::vector<DWORD> threads;
  HWND h = nullptr;
  Logger() {
    // The handler captures this, so a Logger has to stay at its address for as long as its window
    // lives.
    h = msg::create_target([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      seen.push_back({m, w, l});
      threads.push_back(GetCurrentThreadId());
      // The reply depends on the message and wParam, so a sender can tell that its own call was
      // answered: WM_USER with 5 gives WM_USER + 5.
      return static_cast<LRESULT>(m + w);
    });
  }
  // Destroying the window still sends it messages. That happens in the destructor body, before the
  // members go, so the handler logs into live vectors.
  ~Logger() { DestroyWindow(h); }
  std::vector<UINT> ids() const {
    std::vector<UINT> r;
    for (auto& s : seen) r.push_back(s.msg);
    return r;
  }
};

}  // namespace

TEST(Windows, NullAndDeadHandlesGiveZero) {
  EXPECT_FALSE(IsWindow(nullptr));
  EXPECT_EQ(SendMessage(nullptr, WM_USER, 1, 2), 0);
  HWND h = msg::create_target([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 7; });
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 7);
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_FALSE(IsWindow(h));
  // A dead handle behaves like a null one: sends give 0, while posting and destroying again report
  // FALSE.
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(h));
}

TEST(Windows, DestroySendsDestroyThenNcDestroyAndHandlesAreNotReused) {
  std::vector<UINT> seen;
  HWND h = msg::create_target([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    seen.push_back(m);
    return 0;
  });
  DestroyWindow(h);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  // Created right after the first window is gone, when a freed handle value would be the obvious
  // one to hand out again.
  HWND h2 = msg::create_target([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  EXPECT_NE(h, h2);
  DestroyWindow(h2);
}

TEST(Windows, DefWindowProcClosesOnWmClose) {
  HWND h = msg::create_target(&DefWindowProc);
  // DefWindowProc answers WM_CLOSE by destroying the window, so the handle is already dead when
  // SendMessage returns.
  SendMessage(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(h));
}

TEST(Windows, SubclassingChainsToThePreviousProcedure) {
  // The subclass log outlives the window: destroying the window still runs the subclass.
  std::vector<UINT> log;
  Logger base;
  // A WNDPROC is a plain function pointer, so the lambda can't capture anything; the log and the
  // previous procedure reach it through statics.
  static std::vector<UINT>* sub_seen;
  static WNDPROC prev;
  sub_seen = &log;
  prev = msg::core::set_wndproc(base.h, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    sub_seen->push_back(m);
    if (m == WM_USER + 1) return 99;  // taken by the subclass
    return CallWindowProc(prev, h, m, w, l);
  });
  ASSERT_NE(prev, nullptr);
  EXPECT_EQ(SendMessage(base.h, WM_USER + 1, 0, 0), 99);
  // Passed on to the Logger, whose reply is message plus wParam: WM_USER + 2 + 3.
  EXPECT_EQ(SendMessage(base.h, WM_USER + 2, 3, 0), static_cast<LRESULT>(WM_USER + 5));
  EXPECT_EQ(log, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(base.ids(), (std::vector<UINT>{WM_USER + 2}));
}

TEST(Messages, PostedMessagesFromAnotherThreadArriveInOrder) {
  Logger target;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(PostMessage(target.h, WM_USER, static_cast<WPARAM>(i), 0));
  });
  // Joining before any pumping works because PostMessage only queues. It also means that all 50
  // messages are waiting when the pump starts.
  worker.join();
  EXPECT_TRUE(target.seen.empty());  // nothing runs until the owner pumps
  EXPECT_EQ(msg::pump_messages(), 50);
  ASSERT_EQ(target.seen.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(target.seen[i].w, static_cast<WPARAM>(i));
  for (DWORD t : target.threads) EXPECT_EQ(t, GetCurrentThreadId());
}

TEST(Messages, SendFromWorkerRunsOnOwnerThreadAndBlocksTheSender) {
  Logger target;
  std::atomic<bool> returned{false};
  LRESULT result = 0;
  std::thread worker([&] {
    result = SendMessage(target.h, WM_USER, 5, 0);
    returned = true;
  });
  // The call is delivered while the owner waits in its loop.
  MSG m;
  // The owner has to keep peeking: SendMessage in the worker returns only after this thread has
  // run the handler, so joining first would hang both.
  while (!returned) {
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) std::this_thread::yield();
  }
  worker.join();
  EXPECT_EQ(result, static_cast<LRESULT>(WM_USER + 5));
  ASSERT_EQ(target.threads.size(), 1u);
  EXPECT_EQ(target.threads[0], GetCurrentThreadId());
}

TEST(Messages, GetMessageServesSentCallsWhileWaiting) {
  Logger target;
  std::thread worker([&] {
    SendMessage(target.h, WM_USER, 1, 0);
    PostMessage(target.h, WM_USER + 1, 0, 0);
  });
  MSG m;
  // The sent WM_USER doesn't end the wait. GetMessage runs its handler and returns only for the
  // posted message, which this test never dispatches.
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 1);
  worker.join();
  EXPECT_EQ(target.ids(), (std::vector<UINT>{WM_USER}));  // the sent one ran inside GetMessage
}

TEST(Messages, InSendMessageOnlyForCallsFromAnotherThread) {
  std::vector<BOOL> flags;
  HWND h = msg::create_target([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    flags.push_back(InSendMessage());
    return 0;
  });
  SendMessage(h, WM_USER, 0, 0);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    SendMessage(h, WM_USER, 0, 0);
    done = true;
  });
  while (!done) msg::pump_messages();
  worker.join();
  // Compared before DestroyWindow, whose own messages run the handler again and would add flags.
  EXPECT_EQ(flags, (std::vector<BOOL>{FALSE, TRUE}));
  DestroyWindow(h);
}

TEST(Messages, SendToWindowOfExitedThreadGivesZero) {
  HWND h = nullptr;
  // A window belongs to the thread that made it and goes when that thread ends, so the handle is
  // dead after the join.
  std::thread maker([&] { h = msg::create_target([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; }); });
  maker.join();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
}

TEST(Messages, SendBetweenTwoThreadsBothWaiting) {
  // Worker's window sends back to the main thread's window while main waits on the worker: no deadlock.
  Logger main_target;
  HWND worker_window = nullptr;
  std::atomic<bool> ready{false}, stop{false};
  std::thread worker([&] {
    worker_window = msg::create_target([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      // Other messages must not be forwarded. The worker destroys this window while main may
      // already be blocked in join(), where a send to main's window would never be answered.
      if (m != WM_USER) return 0;
      return SendMessage(main_target.h, m + 1, 0, 0) + 1;
    });
    ready = true;
    while (!stop) {
      if (!msg::pump_messages()) std::this_thread::yield();
    }
    DestroyWindow(worker_window);
  });
  while (!ready) std::this_thread::yield();
  // WM_USER goes to the worker, which sends WM_USER + 1 back. The Logger replies WM_USER + 1 as
  // wParam is 0, and the worker adds 1.
  EXPECT_EQ(SendMessage(worker_window, WM_USER, 0, 0), static_cast<LRESULT>(WM_USER + 1 + 1));
  stop = true;
  worker.join();
  EXPECT_EQ(main_target.ids(), (std::vector<UINT>{WM_USER + 1}));
}

TEST(Messages, DestroyFromAnotherThreadRunsOnOwner) {
  Logger target;
  std::atomic<bool> done{false};
  BOOL ok = FALSE;
  std::thread worker([&] {
    ok = DestroyWindow(target.h);
    done = true;
  });
  while (!done) msg::pump_messages();
  worker.join();
  EXPECT_TRUE(ok);
  EXPECT_FALSE(IsWindow(target.h));
  // Two entries, one for WM_DESTROY and one for WM_NCDESTROY, both run on the owner's thread.
  EXPECT_EQ(target.threads, (std::vector<DWORD>{GetCurrentThreadId(), GetCurrentThreadId()}));
}

TEST(Loop, PeekNoRemoveLeavesTheMessageAndFiltersApply) {
  Logger a, b;
  PostMessage(a.h, WM_USER, 1, 0);
  PostMessage(b.h, WM_USER + 1, 2, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, a.h);
  // The window filter passes over the older message for a, which keeps its place in the queue.
  ASSERT_TRUE(PeekMessage(&m, b.h, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  // Only a's WM_USER is left, just below the range asked for.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 1, WM_USER + 5, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a.h);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST(Loop, QuitComesAfterPendingMessagesAndEndsGetMessage) {
  Logger a;
  PostMessage(a.h, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG m;
  std::vector<UINT> got;
  // GetMessage gives zero for WM_QUIT, which ends the loop; the exit code 3 arrives in wParam.
  while (GetMessage(&m, nullptr, 0, 0)) {
    got.push_back(m.message);
    DispatchMessage(&m);
  }
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER}));
  // The quit was used up by the loop and isn't reported a second time.
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST(Loop, GetMessageOnDeadWindowFilterFails) {
  HWND h = msg::create_target(&DefWindowProc);
  DestroyWindow(h);
  MSG m;
  // The failure value is -1, not 0, so a loop that only tests for nonzero would keep going on it.
  EXPECT_EQ(GetMessage(&m, h, 0, 0), -1);
}

TEST(Loop, ThreadMessagesReachAWorkerLoop) {
  std::atomic<DWORD> tid{0};
  std::vector<WPARAM> got;
  std::thread worker([&] {
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    // Published only once the queue exists, so the main thread can't post before there is
    // somewhere to put the message.
    tid = GetCurrentThreadId();
    while (GetMessage(&m, nullptr, 0, 0)) got.push_back(m.wParam);
  });
  while (!tid) std::this_thread::yield();
  EXPECT_TRUE(PostThreadMessage(tid, WM_APP, 1, 0));
  EXPECT_TRUE(PostThreadMessage(tid, WM_APP, 2, 0));
  EXPECT_TRUE(PostThreadMessage(tid, WM_QUIT, 0, 0));
  worker.join();
  EXPECT_EQ(got, (std::vector<WPARAM>{1, 2}));
  // The thread has ended, so its id no longer accepts messages.
  EXPECT_FALSE(PostThreadMessage(tid, WM_APP, 3, 0));
}

TEST(Loop, TranslateTurnsKeysIntoCharacters) {
  Logger a;
  MSG key{a.h, WM_KEYDOWN, 'Q', 0, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&key));
  MSG arrow{a.h, WM_KEYDOWN, VK_LEFT, 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&arrow));
  // The key messages were never posted, so the one message delivered is the WM_CHAR that
  // TranslateMessage queued. Without shift, the Q key gives a lower-case q.
  msg::pump_messages();
  ASSERT_EQ(a.seen.size(), 1u);
  EXPECT_EQ(a.seen[0].msg, WM_CHAR);
  EXPECT_EQ(a.seen[0].w, static_cast<WPARAM>('q'));
}

TEST(Loop, RegisteredMessagesShareIdsByNameWithoutCase) {
  UINT a = RegisterWindowMessage("LumetraRefresh");
  // Registered messages get ids from 0xC000 up, clear of the WM_USER and WM_APP ranges.
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("lumetrarefresh"), a);
  EXPECT_NE(RegisterWindowMessage("Other"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(Timers, FireOnlyWhenTheVirtualClockReachesThem) {
  msg::clock::ScopedVirtualClock vc;
  Logger a;
  EXPECT_EQ(SetTimer(a.h, 7, 100, nullptr), 7u);
  msg::clock::advance(99);
  EXPECT_EQ(msg::pump_messages(), 0);
  // The 100th millisecond queues WM_TIMER; the handler sees it only when the thread pumps.
  msg::clock::advance(1);
  EXPECT_EQ(msg::pump_messages(), 1);
  ASSERT_EQ(a.seen.size(), 1u);
  EXPECT_EQ(a.seen[0].msg, WM_TIMER);
  EXPECT_EQ(a.seen[0].w, 7u);
  EXPECT_TRUE(KillTimer(a.h, 7));
  EXPECT_FALSE(KillTimer(a.h, 7));
  msg::clock::advance(1000);
  EXPECT_EQ(msg::pump_messages(), 0);
}

TEST(Timers, CoalesceWhileNobodyPumpsButAdvanceAndPumpSeesEveryFiring) {
  msg::clock::ScopedVirtualClock vc;
  Logger a;
  SetTimer(a.h, 1, 50, nullptr);
  msg::clock::advance(500);
  // Ten periods passed, but a firing adds nothing while an earlier WM_TIMER of the same timer is
  // still queued.
  EXPECT_EQ(msg::pump_messages(), 1);  // one WM_TIMER waits at a time
  a.seen.clear();
  // Pumping along the way empties the queue between firings, so all of 500 / 50 = 10 arrive.
  msg::advance_and_pump(500);
  EXPECT_EQ(a.seen.size(), 10u);
  KillTimer(a.h, 1);
}

TEST(Timers, TimerProcIsCalledThroughDispatch) {
  msg::clock::ScopedVirtualClock vc;
  static int calls;
  static UINT_PTR last_id;
  calls = 0;
  // Without a window the caller's id isn't used: SetTimer picks one and returns it, and both the
  // callback and KillTimer go by that value.
  UINT_PTR id = SetTimer(nullptr, 0, 20, [](HWND, UINT m, UINT_PTR idEvent, DWORD) {
    EXPECT_EQ(m, WM_TIMER);
    last_id = idEvent;
    ++calls;
  });
  ASSERT_NE(id, 0u);
  // A period of 20 fits three times into 60.
  msg::advance_and_pump(60);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(last_id, id);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST(Timers, KillRemovesAQueuedTimerMessageAndResetReplaces) {
  msg::clock::ScopedVirtualClock vc;
  Logger a;
  SetTimer(a.h, 2, 10, nullptr);
  // The timer has already fired here and its message is queued, so KillTimer has to withdraw that
  // message as well.
  msg::clock::advance(10);
  KillTimer(a.h, 2);
  EXPECT_EQ(msg::pump_messages(), 0);
  SetTimer(a.h, 3, 10, nullptr);
  msg::clock::advance(5);
  SetTimer(a.h, 3, 30, nullptr);  // same id again: starts over with the new period
  // Counted from the reset, the timer is due after 30, so 29 is one short. The old period of 10
  // would have fired within this stretch.
  msg::advance_and_pump(29);
  EXPECT_TRUE(a.seen.empty());
  msg::advance_and_pump(1);
  EXPECT_EQ(a.seen.size(), 1u);
}

TEST(Timers, DestroyedWindowTakesItsTimersAndPostsAlong) {
  msg::clock::ScopedVirtualClock vc;
  HWND h = msg::create_target(&DefWindowProc);
  SetTimer(h, 1, 10, nullptr);
  PostMessage(h, WM_USER, 0, 0);
  msg::clock::advance(10);
  // Both the posted message and the WM_TIMER that is due go with the window, so the peek below
  // finds an empty queue.
  DestroyWindow(h);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(KillTimer(h, 1));
  EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
}

TEST(Timers, WorkerPostAndTimerArriveInOrder) {
  msg::clock::ScopedVirtualClock vc;
  Logger a;
  SetTimer(a.h, 9, 100, nullptr);
  std::thread worker([&] { PostMessage(a.h, WM_USER, 1, 0); });
  // Each worker is joined before the next step, which fixes the order: first post, timer firing,
  // second post.
  worker.join();
  msg::clock::advance(100);
  std::thread worker2([&] { PostMessage(a.h, WM_USER, 2, 0); });
  worker2.join();
  msg::pump_messages();
  // WM_TIMER keeps the place it got when it fired instead of waiting until the posted messages are
  // done.
  EXPECT_EQ(a.ids(), (std::vector<UINT>{WM_USER, WM_TIMER, WM_USER}));
  KillTimer(a.h, 9);
}
