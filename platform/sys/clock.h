// System and local time, tick counts, sleeping and FILETIME/SYSTEMTIME conversions, with hooks for virtual time.
#pragma once

#include <functional>

#include "platform/core/wintypes.h"

typedef SYSTEMTIME* LPSYSTEMTIME;
typedef FILETIME* LPFILETIME;

void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
// Milliseconds since an arbitrary start (wraps after 49.7 days, as the system's does).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD dwMilliseconds);

// A SYSTEMTIME outside the FILETIME range or with a field out of range gives FALSE.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
// Local time uses the offset of the time zone in force at the given moment.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

namespace sys {

// FILETIME as one 64-bit count of 100-ns intervals since 1601 and back.
ULONGLONG FileTimeToUInt64(const FILETIME& ft);
FILETIME UInt64ToFileTime(ULONGLONG value);
// POSIX seconds (and nanoseconds) since 1970 to FILETIME and back.
FILETIME UnixTimeToFileTime(long long seconds, long nanoseconds = 0);
long long FileTimeToUnixTime(const FILETIME& ft);

// Hooks for a virtual clock: an empty function restores the real source. The tick source gives
// milliseconds.
void SetTickSource(std::function<ULONGLONG()> source);
// Sleep calls the hook instead of blocking when one is installed (a virtual clock advances itself).
void SetSleepHook(std::function<void(DWORD)> hook);

// The real, unhooked tick count.
ULONGLONG RealTickCount64();

}  // namespace sys
