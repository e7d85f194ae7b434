// Time, ticks and sleeping over the POSIX clocks, with hooks for a virtual clock.
#include "platform/sys/clock.h"

#include <ctime>
#include <mutex>

#include "platform/sys/clock_hooks.h"
#include "platform/sys/errors.h"

namespace {

// Reads the time and the tick count and sleeps, either through POSIX clocks or through hooks
// installed for a virtual clock. The public calls copy the matching hook under a lock and run it
// after the lock is released; an empty hook selects the real source. Times travel as one 64-bit
// count of 100-ns intervals since 1601, which is split into calendar fields or a FILETIME at the
// edges. Local time is the same count shifted by the zone's offset at that moment.
constexpr ULONGLONG kTicksPerSecond = 10000000ULL;
// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kEpochDifference = 116444736000000000ULL;
// 30827-12-31, the last date a SYSTEMTIME of a FILETIME can hold.
constexpr ULONGLONG kMaxFileTime = 0x7FFFFFFFFFFFFFFFULL;

sys::ClockHooks& TheHooks() { return sys::TheClockHooks(); }

ULONGLONG RealSystemTime() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return sys::FileTimeToUInt64(sys::UnixTimeToFileTime(ts.tv_sec, ts.tv_nsec));
}

// Takes a copy of the hook under the lock, so the caller runs it unlocked: a hook may itself
// install hooks or read the clock without blocking on this non-recursive mutex, and a replacement
// meanwhile leaves the running copy intact.
template <class F>
F Copy(F& f) {
  std::lock_guard<std::mutex> guard(TheHooks().lock);
  return f;
}

bool IsLeap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(long y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1601-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long y, unsigned m, unsigned d) {
  // Counts years from March, so January and February belong to the year before and the leap day
  // falls last. For 1601-01-01 this gives y 1600, era 4, yoe 0, doy 306 and 584694 - 719468 +
  // 134774 = 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days1970 = static_cast<long long>(era) * 146097 + static_cast<long long>(doe) - 719468;
  return days1970 + 134774;  // days from 1601-01-01 to 1970-01-01
}

// Inverse of DaysFromCivil, also with years starting in March: day 0 gives era 4, doe 306, mp 10,
// and from these January 1, 1601.
void CivilFromDays(long long days1601, long* y, unsigned* m, unsigned* d) {
  long long z = days1601 - 134774 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Removes the leap days before dividing by 365, so the last day of a leap year does not spill
  // into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<long>(yy + (*m <= 2));
}

void ToSystemTime(ULONGLONG value, SYSTEMTIME* st) {
  // 10000 intervals make a millisecond; anything finer is dropped.
  ULONGLONG totalMs = value / 10000;
  long long days = static_cast<long long>(totalMs / 86400000ULL);
  ULONGLONG msOfDay = totalMs % 86400000ULL;
  long y;
  unsigned m, d;
  CivilFromDays(days, &y, &m, &d);
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st->wHour = static_cast<WORD>(msOfDay / 3600000);
  st->wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
  st->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  st->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
}

ULONGLONG NowUtc() {
  auto hook = Copy(TheHooks().time);
  return hook ? hook() : RealSystemTime();
}

// Offset of local time from UTC, in seconds, at a UTC moment.
long LocalOffsetAt(long long unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm local;
  // A moment the C library cannot convert is treated as UTC.
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

}  // namespace

void GetSystemTimeAsFileTime(LPFILETIME ft) {
  if (ft) *ft = sys::UInt64ToFileTime(NowUtc());
}

void GetSystemTime(LPSYSTEMTIME st) {
  if (st) ToSystemTime(NowUtc(), st);
}

void GetLocalTime(LPSYSTEMTIME st) {
  if (!st) return;
  FILETIME utc = sys::UInt64ToFileTime(NowUtc()), local;
  FileTimeToLocalFileTime(&utc, &local);
  ToSystemTime(sys::FileTimeToUInt64(local), st);
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64() {
  auto hook = Copy(TheHooks().ticks);
  return hook ? hook() : sys::RealTickCount64();
}

void Sleep(DWORD ms) {
  auto hook = Copy(TheHooks().sleep);
  if (hook) {
    hook(ms);
    return;
  }
  struct timespec req;
  req.tv_sec = ms / 1000;
  req.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // When a signal interrupts the sleep, nanosleep stores the time left in req, so the loop
  // continues with the remainder.
  while (nanosleep(&req, &req) != 0) {
  }
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  if (!ft || !st) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ULONGLONG v = sys::FileTimeToUInt64(*ft);
  // A larger value would be negative as a signed 64-bit number.
  if (v > kMaxFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ToSystemTime(v, st);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  // The month test comes before DaysInMonth, which uses the month as an array index. The weekday
  // is not looked at.
  if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
      st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
  ULONGLONG ms = static_cast<ULONGLONG>(days) * 86400000ULL + st->wHour * 3600000ULL + st->wMinute * 60000ULL +
                 st->wSecond * 1000ULL + st->wMilliseconds;
  *ft = sys::UInt64ToFileTime(ms * 10000ULL);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long v = static_cast<long long>(sys::FileTimeToUInt64(*ft));
  long offset = LocalOffsetAt(sys::FileTimeToUnixTime(*ft));
  v += static_cast<long long>(offset) * static_cast<long long>(kTicksPerSecond);
  // Near 1601 a negative offset would go below zero and wrap to a huge unsigned value, so it stops
  // at 0.
  if (v < 0) v = 0;
  *local = sys::UInt64ToFileTime(static_cast<ULONGLONG>(v));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long v = static_cast<long long>(sys::FileTimeToUInt64(*local));
  long long guess = sys::FileTimeToUnixTime(*local);
  // The offset at the local reading taken as UTC, corrected once for a change of offset.
  long offset = LocalOffsetAt(guess);
  // With an offset of +3600, a local reading of 12:00 is first looked up as 12:00 UTC and then as
  // 11:00 UTC; the second result is used, which matters when the offset changed between the two.
  offset = LocalOffsetAt(guess - offset);
  v -= static_cast<long long>(offset) * static_cast<long long>(kTicksPerSecond);
  if (v < 0) v = 0;
  *ft = sys::UInt64ToFileTime(static_cast<ULONGLONG>(v));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // A null pointer counts as time 0.
  ULONGLONG x = a ? sys::FileTimeToUInt64(*a) : 0, y = b ? sys::FileTimeToUInt64(*b) : 0;
  return x < y ? -1 : (x > y ? 1 : 0);
}

namespace sys {

ULONGLONG FileTimeToUInt64(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME UInt64ToFileTime(ULONGLONG value) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFULL);
  ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return ft;
}

FILETIME UnixTimeToFileTime(long long seconds, long nanoseconds) {
  long long v = seconds * static_cast<long long>(kTicksPerSecond) + nanoseconds / 100 +
                static_cast<long long>(kEpochDifference);
  // Moments before 1601 become 0.
  return UInt64ToFileTime(v < 0 ? 0 : static_cast<ULONGLONG>(v));
}

long long FileTimeToUnixTime(const FILETIME& ft) {
  long long v = static_cast<long long>(FileTimeToUInt64(ft)) - static_cast<long long>(kEpochDifference);
  // Floor division, so times before 1970 round down.
  long long q = v / static_cast<long long>(kTicksPerSecond);
  // One interval before 1970 gives v = -1: the quotient is 0 and the remainder -1, so the result
  // is -1.
  if (v % static_cast<long long>(kTicksPerSecond) < 0) --q;
  return q;
}

void SetTickSource(std::function<ULONGLONG()> source) {
  std::lock_guard<std::mutex> guard(TheHooks().lock);
  TheHooks().ticks = std::move(source);
}

void SetSleepHook(std::function<void(DWORD)> hook) {
  std::lock_guard<std::mutex> guard(TheHooks().lock);
  TheHooks().sleep = std::move(hook);
}

ULONGLONG RealTickCount64() {
  struct timespec ts;
  // The monotonic clock does not jump when the system date is set, so tick differences stay
  // usable.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000ULL + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000ULL;
}

ClockHooks& TheClockHooks() {
  // Never destroyed: static destructors elsewhere may still call in at exit.
  static ClockHooks* hooks = new ClockHooks;
  return *hooks;
}

}  // namespace sys
