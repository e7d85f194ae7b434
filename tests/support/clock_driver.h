// Test driver of the clock: the current time from a source of the test's.
#pragma once

#include <utility>

#include "platform/sys/clock_hooks.h"

namespace sys::test {

// The source gives the current UTC time as a FILETIME count; an empty one restores the real time.
inline void SetTimeSource(std::function<ULONGLONG()> source) {
  std::lock_guard<std::mutex> guard(TheClockHooks().lock);
  TheClockHooks().time = std::move(source);
}

}  // namespace sys::test
