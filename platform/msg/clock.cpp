// The process clock: a monotonic real clock with a scheduler thread, or a virtual clock that tests advance.
#include "platform/msg/clock.h"

#include "platform/sys/clock.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace msg::clock {
namespace {

// Keeps scheduled callbacks in order of due time and runs them on one of two time bases. In real
// mode a detached thread sleeps until the first due time; in virtual mode the thread calling
// advance runs them and moves the time. Both go through run_first_locked, which drops the lock
// during the callback. The free functions forward to a single Clock, and switching modes also
// redirects the tick count and Sleep.
struct Task {
  TaskId id = 0;
  // Zero marks a task that runs once.
  uint64_t period = 0;
  std::function<void()> fn;
};

// Keyed by (due time, sequence) so ties run in scheduling order.
using Key = std::pair<uint64_t, uint64_t>;

// The methods ending in _locked expect mutex_ to be held. Callbacks run without it, so they may
// schedule and cancel tasks themselves.
class Clock {
 public:
  uint64_t now() {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_locked();
  }

  bool is_virtual() {
    std::lock_guard<std::mutex> lock(mutex_);
    return virtual_;
  }

  TaskId schedule(uint64_t at, uint64_t period, std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    TaskId id = ++last_id_;
    Task t;
    t.id = id;
    t.period = period;
    t.fn = std::move(fn);
    Key k{at, ++seq_};
    where_[id] = k;
    tasks_.emplace(k, std::move(t));
    // On the virtual clock no thread is needed; use_real starts it if tasks are pending then.
    if (!virtual_) start_thread_locked();
    // The new task may be due before the one the thread is sleeping for.
    cv_.notify_all();
    return id;
  }

  bool cancel(TaskId id) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto w = where_.find(id);
    bool found = false;
    if (w != where_.end()) {
      // The key holds a unique sequence number, so this removes exactly one task.
      tasks_.erase(w->second);
      where_.erase(w);
      found = true;
    }
    if (running_ == id) {
      // A periodic task is taken out of the table while it runs; stop it being put back.
      cancelled_running_ = true;
      found = true;
      // A callback cancelling itself must not wait for its own end. Other callers do wait, so they
      // must not hold a lock the callback needs.
      if (running_thread_ != std::this_thread::get_id()) {
        done_cv_.wait(lock, [&] { return running_ != id; });
      }
    }
    return found;
  }

  void use_virtual(uint64_t start) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Rebase first: it reads the old time through virtual_, which changes on the next line.
    rebase_locked(start);
    virtual_ = true;
    cv_.notify_all();
  }

  void use_real() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!virtual_) return;
    rebase_locked(real_now());
    virtual_ = false;
    if (!tasks_.empty()) start_thread_locked();
    cv_.notify_all();
  }

  // From 100, advance(50) with a task due at 120 and a period of 20 runs it at 120 and 140, then
  // leaves the time at 150.
  void advance(uint64_t ms) {
    std::lock_guard<std::recursive_mutex> advancing(advance_mutex_);
    std::unique_lock<std::mutex> lock(mutex_);
    if (!virtual_) return;
    uint64_t target = vnow_ + ms;
    while (virtual_ && !tasks_.empty() && tasks_.begin()->first.first <= target) {
      // An overdue task runs at the current time; the clock is not turned back for it.
      if (tasks_.begin()->first.first > vnow_) vnow_ = tasks_.begin()->first.first;
      run_first_locked(lock);
    }
    if (virtual_ && vnow_ < target) vnow_ = target;
  }

  uint64_t next_due() {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.empty() ? UINT64_MAX : tasks_.begin()->first.first;
  }

 private:
  static uint64_t real_now() {
    // Time zero is the first call, not the start of the process.
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
  }

  uint64_t now_locked() const { return virtual_ ? vnow_ : real_now(); }

  // Moves every pending task to the new time base, keeping its remaining delay.
  void rebase_locked(uint64_t new_now) {
    uint64_t old_now = now_locked();
    std::multimap<Key, Task> moved;
    for (auto& [k, t] : tasks_) {
      // Due at 1250 with the old time at 1000 and a new base of 0 gives 250; an overdue task
      // becomes due at once.
      uint64_t remaining = k.first > old_now ? k.first - old_now : 0;
      Key nk{new_now + remaining, k.second};
      where_[t.id] = nk;
      moved.emplace(nk, std::move(t));
    }
    tasks_ = std::move(moved);
    vnow_ = new_now;
  }

  // Runs the earliest task with the lock released around its callback.
  void run_first_locked(std::unique_lock<std::mutex>& lock) {
    auto it = tasks_.begin();
    Key k = it->first;
    Task t = std::move(it->second);
    tasks_.erase(it);
    where_.erase(t.id);
    // Set before unlocking, so that cancel can recognise a task that is no longer in the tables.
    running_ = t.id;
    running_thread_ = std::this_thread::get_id();
    cancelled_running_ = false;
    lock.unlock();
    t.fn();
    lock.lock();
    if (t.period && !cancelled_running_) {
      // Counted from the due time, not from the end of the callback, so delays do not add up.
      Key nk{k.first + t.period, ++seq_};
      TaskId id = t.id;
      where_[id] = nk;
      tasks_.emplace(nk, std::move(t));
    }
    running_ = 0;
    cancelled_running_ = false;
    done_cv_.notify_all();
  }

  void start_thread_locked() {
    if (thread_started_) return;
    thread_started_ = true;
    std::thread([this] { thread_main(); }).detach();
  }

  void thread_main() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (virtual_ || tasks_.empty()) {
        cv_.wait(lock);
        continue;
      }
      uint64_t due = tasks_.begin()->first.first;
      uint64_t now = real_now();
      if (due > now) {
        // A timeout and a notification both lead back to the top, where the first task and the
        // mode are looked at afresh.
        cv_.wait_for(lock, std::chrono::milliseconds(due - now));
        continue;
      }
      run_first_locked(lock);
    }
  }

  std::mutex mutex_;
  // Recursive, because a callback may itself call advance, for example through the Sleep hook.
  std::recursive_mutex advance_mutex_;
  std::condition_variable cv_;
  std::condition_variable done_cv_;
  bool virtual_ = false;
  uint64_t vnow_ = 0;
  uint64_t seq_ = 0;
  TaskId last_id_ = 0;
  TaskId running_ = 0;
  std::thread::id running_thread_;
  bool cancelled_running_ = false;
  bool thread_started_ = false;
  std::multimap<Key, Task> tasks_;
  // Finds a task's key from its id; kept in step with tasks_.
  std::map<TaskId, Key> where_;
};

// Never destroyed: the scheduler thread may still run while the process exits.
Clock& the_clock() {
  static Clock* c = new Clock;
  return *c;
}

}  // namespace

uint64_t now_ms() { return the_clock().now(); }
bool is_virtual() { return the_clock().is_virtual(); }

TaskId schedule(uint64_t at_ms, std::function<void()> fn) {
  return the_clock().schedule(at_ms, 0, std::move(fn));
}

TaskId schedule_periodic(uint64_t first_ms, uint64_t period_ms, std::function<void()> fn) {
  // A period of 0 would mean a single run, so it becomes 1 ms.
  return the_clock().schedule(first_ms, period_ms ? period_ms : 1, std::move(fn));
}

// Id 0 is refused here because running_ is 0 when nothing runs and would match it.
bool cancel(TaskId id) { return id != 0 && the_clock().cancel(id); }
// On the virtual clock GetTickCount follows it and Sleep advances it.
void use_virtual(uint64_t start_ms) {
  the_clock().use_virtual(start_ms);
  sys::SetTickSource([] { return static_cast<ULONGLONG>(now_ms()); });
  sys::SetSleepHook([](DWORD ms) { advance(ms); });
}

void use_real() {
  // The hooks go first: a Sleep still routed to advance would return at once on the real clock.
  sys::SetTickSource(nullptr);
  sys::SetSleepHook(nullptr);
  the_clock().use_real();
}
void advance(uint64_t ms) { the_clock().advance(ms); }
uint64_t next_due() { return the_clock().next_due(); }

ScopedVirtualClock::ScopedVirtualClock(uint64_t start_ms) : was_virtual_(is_virtual()) {
  use_virtual(start_ms);
}

// An inner object inside another virtual clock leaves virtual mode on.
ScopedVirtualClock::~ScopedVirtualClock() {
  if (!was_virtual_) use_real();
}

}  // namespace msg::clock
