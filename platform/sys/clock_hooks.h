// The sources the clock reads through when set: ticks, the current time and sleeping. Inside the
// clock and the test driver, which sets the time source.
#pragma once

#include <functional>
#include <mutex>

#include "platform/sys/clock.h"

namespace sys {

struct ClockHooks {
  std::mutex lock;
  std::function<ULONGLONG()> ticks;
  std::function<ULONGLONG()> time;
  std::function<void(DWORD)> sleep;
};

ClockHooks& TheClockHooks();

}  // namespace sys
