// Environment variables, the user's logon name, the OS version, locale values and process ids.
#pragma once

#include <optional>
#include <string>

#include "platform/core/wintypes.h"
#include "platform/sys/clock.h"

// Buffer rules of the system calls: the result is the length without the terminator when the
// value fits, otherwise the size needed including the terminator; 0 when the variable is missing
// (last error ERROR_ENVVAR_NOT_FOUND).
DWORD GetEnvironmentVariable(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
// A null value removes the variable.
BOOL SetEnvironmentVariable(LPCSTR lpName, LPCSTR lpValue);

// *pcbBuffer is the buffer size on entry; on success the characters stored including the
// terminator; when too small FALSE, ERROR_INSUFFICIENT_BUFFER and the size needed.
BOOL GetUserName(LPSTR lpBuffer, LPDWORD pcbBuffer);

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001
#define VER_NT_DOMAIN_CONTROLLER 0x0000002
#define VER_NT_SERVER 0x0000003

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
typedef OSVERSIONINFO* LPOSVERSIONINFO;

struct OSVERSIONINFOEX {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
typedef OSVERSIONINFOEX* LPOSVERSIONINFOEX;

// Reports an NT-family workstation system (6.1, build 7601, "Service Pack 1"). The size field
// chooses the short or the extended record; any other size gives FALSE.
BOOL GetVersionEx(LPOSVERSIONINFO lpVersionInformation);

typedef DWORD LCID;
typedef DWORD LCTYPE;
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SLIST 0x0000000C
#define LOCALE_SSHORTDATE 0x0000001F
#define LOCALE_STIMEFORMAT 0x00001003

// Buffer rules of the system call: with cchData 0 the size needed (with terminator); otherwise
// the characters stored including the terminator, 0 with ERROR_INSUFFICIENT_BUFFER when too small.
int GetLocaleInfo(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);

#define DATE_SHORTDATE 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_FORCE24HOURFORMAT 0x00000008

// Pictures: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, 'quoted text'; h hh H HH m mm s ss t tt.
// A null time means now (local time). Sizes as for GetLocaleInfo.
int GetDateFormat(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat, LPSTR lpDateStr,
                  int cchDate);
int GetTimeFormat(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat, LPSTR lpTimeStr,
                  int cchTime);

namespace sys {

std::optional<std::string> GetEnv(const std::string& name);
void SetEnv(const std::string& name, const std::optional<std::string>& value);

// The logon name: an override when set (tests), else the account of the effective user id,
// else $USER / $LOGNAME; empty when none can be found.
std::string UserName();
void SetUserNameOverride(std::optional<std::string> name);

// The locale's list separator: an override when set, else $TOOLSET_LIST_SEPARATOR, else ",".
std::string ListSeparator();
void SetListSeparator(std::optional<std::string> separator);
// The locale's decimal point: an override when set, else $TOOLSET_DECIMAL_POINT, else ".".
std::string DecimalPoint();

// C++ forms of the date and time pictures.
std::string FormatDate(const SYSTEMTIME& t, const char* picture);
std::string FormatTime(const SYSTEMTIME& t, const char* picture);

}  // namespace sys
