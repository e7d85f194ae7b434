// The process clock: real in programs, virtual in tests, with scheduled callbacks for timers and devices.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/wintypes.h"

namespace msg::clock {

using TaskId = uint64_t;

// Milliseconds since the clock started (real: a monotonic clock; virtual: what the test advanced).
uint64_t now_ms();
bool is_virtual();

// Runs fn once at at_ms (or at once if that is past). On the real clock callbacks run on the
// clock's own thread; on the virtual clock on the thread that advances it. Returns a non-zero id.
TaskId schedule(uint64_t at_ms, std::function<void()> fn);
// Runs fn at first_ms and then every period_ms until cancelled.
TaskId schedule_periodic(uint64_t first_ms, uint64_t period_ms, std::function<void()> fn);
// Stops a task; when its callback is running on another thread, waits until it has returned.
// False when the id is unknown or already done.
bool cancel(TaskId id);

// Switches the process clock; pending tasks keep their remaining delay.
void use_virtual(uint64_t start_ms = 0);
void use_real();

// Virtual clock only: moves time forward, running every task that falls due, in time order
// (ties in scheduling order), each with now_ms() at its due time.
void advance(uint64_t ms);
// Due time of the next pending task, or UINT64_MAX.
uint64_t next_due();

// Installs a virtual clock for the lifetime of the object (tests).
class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(uint64_t start_ms = 0);
  ~ScopedVirtualClock();
  ScopedVirtualClock(const ScopedVirtualClock&) = delete;
  ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
 private:
  bool was_virtual_;
};

}  // namespace msg::clock
