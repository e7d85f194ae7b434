// Environment variables, logon name, OS version, locale values, date/time pictures and process ids.
#include "platform/sys/environment.h"

#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/sys/errors.h"

namespace {

// setenv/getenv are not safe against each other; every access here goes through one lock.
std::mutex& EnvLock() {
  // Created once and not deleted, so it still works for static destructors that read the
  // environment at exit.
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// Values that replace the system's answer while set. The lock covers all three; an empty optional
// means no override, while an empty string is an override in itself.
struct Overrides {
  std::mutex lock;
  std::optional<std::string> userName;
  std::optional<std::string> listSeparator;
  std::optional<std::string> decimalPoint;
};

Overrides& TheOverrides() {
  // Never destroyed: static destructors elsewhere may still call in at exit.
  static Overrides* o = new Overrides;
  return *o;
}

// Copies text with the "needed size" rules of GetLocaleInfo-style calls.
int CopyCounted(const std::string& text, LPSTR buffer, int size) {
  // The count includes the terminating null: M/d/yyyy has 8 characters and needs 9. Size 0 only
  // asks for that number; a size of 1 to 8, or a null buffer, copies nothing and gives 0.
  int need = static_cast<int>(text.size()) + 1;
  if (size == 0) return need;
  if (buffer == nullptr || size < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.c_str(), static_cast<size_t>(need));
  return need;
}

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Pad(unsigned value, int width) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

// Expands a picture: runs of one letter are fields, 'quoted' text is literal.
template <class Field>
std::string Expand(const char* picture, Field field) {
  std::string out;
  for (const char* p = picture; *p;) {
    // Inside quotes two quotes in a row stand for one, so h 'o''clock' puts o'clock after the
    // hour. A quote left open takes the rest of the picture as text.
    if (*p == '\'') {
      ++p;
      while (*p) {
        if (*p == '\'') {
          if (p[1] == '\'') {
            out += '\'';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        out += *p++;
      }
      continue;
    }
    char c = *p;
    int run = 0;
    while (p[run] == c) ++run;
    // The callback gets the letter and its run length; when it does not know the letter, the run
    // is copied as it stands, which is how slashes, colons and spaces get through.
    if (!field(c, run, &out)) out.append(static_cast<size_t>(run), c);
    p += run;
  }
  return out;
}

SYSTEMTIME NowLocal() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return t;
}

}  // namespace

// Returns the length without the null after copying, but the size with the null when the buffer is
// missing or too small. For abc, a buffer of 4 gives 3 and a buffer of 3 gives 4 with nothing
// written, so callers compare the result with nSize.
DWORD GetEnvironmentVariable(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  if (lpName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<std::string> value = sys::GetEnv(lpName);
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  DWORD length = static_cast<DWORD>(value->size());
  if (lpBuffer == nullptr || nSize < length + 1) return length + 1;
  std::memcpy(lpBuffer, value->c_str(), length + 1);
  return length;
}

BOOL SetEnvironmentVariable(LPCSTR lpName, LPCSTR lpValue) {
  // An equals sign separates name and value in the environment, so a name cannot hold one.
  if (lpName == nullptr || *lpName == '\0' || std::strchr(lpName, '=') != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Null removes the variable; an empty string sets it to an empty value.
  if (lpValue == nullptr)
    sys::SetEnv(lpName, std::nullopt);
  else
    sys::SetEnv(lpName, std::string(lpValue));
  return TRUE;
}

// On entry pcbBuffer holds the buffer size; once a name is found it receives the size needed or
// used, null included: root gives 5 either way. A caller can pass a null buffer first, then
// allocate.
BOOL GetUserName(LPSTR lpBuffer, LPDWORD pcbBuffer) {
  if (pcbBuffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name = sys::UserName();
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  DWORD need = static_cast<DWORD>(name.size()) + 1;
  if (lpBuffer == nullptr || *pcbBuffer < need) {
    *pcbBuffer = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(lpBuffer, name.c_str(), need);
  *pcbBuffer = need;
  return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

// The caller must set dwOSVersionInfoSize first: it must match one of the two structures, and it
// decides whether the extended fields are written, since the shorter structure has no room for
// them.
BOOL GetVersionEx(LPOSVERSIONINFO info) {
  if (info == nullptr ||
      (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEX))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = 6;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 7601;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  std::strcpy(info->szCSDVersion, "Service Pack 1");
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEX)) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEX*>(info);
    ex->wServicePackMajor = 1;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0x0100;  // VER_SUITE_SINGLEUSERTS
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
  return TRUE;
}

int GetLocaleInfo(LCID /*Locale*/, LCTYPE LCType, LPSTR lpLCData, int cchData) {
  std::string value;
  // Only the low 16 bits pick the value; flags in the upper half are ignored.
  switch (LCType & 0xFFFF) {
    case LOCALE_SLIST: value = sys::ListSeparator(); break;
    case LOCALE_SDECIMAL: value = sys::DecimalPoint(); break;
    case LOCALE_STHOUSAND: value = ","; break;
    case LOCALE_SSHORTDATE: value = "M/d/yyyy"; break;
    case LOCALE_STIMEFORMAT: value = "h:mm:ss tt"; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  return CopyCounted(value, lpLCData, cchData);
}

int GetDateFormat(LCID /*Locale*/, DWORD /*dwFlags*/, const SYSTEMTIME* lpDate, LPCSTR lpFormat, LPSTR lpDateStr,
                  int cchDate) {
  SYSTEMTIME t = lpDate ? *lpDate : NowLocal();
  if (t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > 31) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return CopyCounted(sys::FormatDate(t, lpFormat ? lpFormat : "M/d/yyyy"), lpDateStr, cchDate);
}

int GetTimeFormat(LCID /*Locale*/, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat, LPSTR lpTimeStr,
                  int cchTime) {
  SYSTEMTIME t = lpTime ? *lpTime : NowLocal();
  if (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string picture = lpFormat ? lpFormat : "h:mm:ss tt";
  // The flags matter only without a caller's picture. This line handles 24-hour time with seconds;
  // the next replaces it when seconds are unwanted, so both flags together give HH:mm.
  if (!lpFormat && (dwFlags & TIME_FORCE24HOURFORMAT)) picture = "HH:mm:ss";
  if (!lpFormat && (dwFlags & TIME_NOSECONDS)) picture = (dwFlags & TIME_FORCE24HOURFORMAT) ? "HH:mm" : "h:mm tt";
  return CopyCounted(sys::FormatTime(t, picture.c_str()), lpTimeStr, cchTime);
}

namespace sys {

std::optional<std::string> GetEnv(const std::string& name) {
  std::lock_guard<std::mutex> guard(EnvLock());
  const char* v = std::getenv(name.c_str());
  if (v == nullptr) return std::nullopt;
  // Copied while the lock is held, because a later setenv may invalidate the pointer from getenv.
  return std::string(v);
}

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
  std::lock_guard<std::mutex> guard(EnvLock());
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
}

// Looks in turn at the override, the password database entry of the effective user, then USER and
// LOGNAME. The result is empty when none has a name, which GetUserName reports as
// ERROR_FILE_NOT_FOUND.
std::string UserName() {
  {
    // The scope ends this lock before GetEnv takes the other one, so the two are never held
    // together.
    std::lock_guard<std::mutex> guard(TheOverrides().lock);
    if (TheOverrides().userName) return *TheOverrides().userName;
  }
  struct passwd pw;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name &&
      *found->pw_name)
    return found->pw_name;
  for (const char* var : {"USER", "LOGNAME"}) {
    std::optional<std::string> v = GetEnv(var);
    if (v && !v->empty()) return *v;
  }
  return std::string();
}

void SetUserNameOverride(std::optional<std::string> name) {
  std::lock_guard<std::mutex> guard(TheOverrides().lock);
  TheOverrides().userName = std::move(name);
}

std::string ListSeparator() {
  {
    std::lock_guard<std::mutex> guard(TheOverrides().lock);
    if (TheOverrides().listSeparator) return *TheOverrides().listSeparator;
  }
  std::optional<std::string> v = GetEnv("TOOLSET_LIST_SEPARATOR");
  return v ? *v : std::string(",");
}

void SetListSeparator(std::optional<std::string> separator) {
  std::lock_guard<std::mutex> guard(TheOverrides().lock);
  TheOverrides().listSeparator = std::move(separator);
}

std::string DecimalPoint() {
  {
    std::lock_guard<std::mutex> guard(TheOverrides().lock);
    if (TheOverrides().decimalPoint) return *TheOverrides().decimalPoint;
  }
  // Unlike the list separator, an empty variable falls back to the default here.
  std::optional<std::string> v = GetEnv("TOOLSET_DECIMAL_POINT");
  return v && !v->empty() ? *v : std::string(".");
}

// For Tuesday, 2024-03-05, M/d/yyyy gives 3/5/2024 and ddd dd MMM yy gives Tue 05 Mar 24. Day
// names come from wDayOfWeek, not from the date; the modulo keeps both table indexes in range,
// with January as (1 + 11) % 12 = 0.
std::string FormatDate(const SYSTEMTIME& t, const char* picture) {
  return Expand(picture ? picture : "M/d/yyyy", [&](char c, int run, std::string* out) {
    switch (c) {
      case 'd':
        if (run <= 2) *out += Pad(t.wDay, run);
        else if (run == 3) *out += std::string(kDays[t.wDayOfWeek % 7], 3);
        else *out += kDays[t.wDayOfWeek % 7];
        return true;
      case 'M':
        if (run <= 2) *out += Pad(t.wMonth, run);
        else if (run == 3) *out += std::string(kMonths[(t.wMonth + 11) % 12], 3);
        else *out += kMonths[(t.wMonth + 11) % 12];
        return true;
      case 'y':
        if (run <= 2) *out += Pad(t.wYear % 100, run);
        else *out += Pad(t.wYear, 4);
        return true;
      case 'g':
        *out += "A.D.";
        return true;
      default:
        return false;
    }
  });
}

std::string FormatTime(const SYSTEMTIME& t, const char* picture) {
  return Expand(picture ? picture : "h:mm:ss tt", [&](char c, int run, std::string* out) {
    // Runs longer than two behave like two.
    int w = run >= 2 ? 2 : 1;
    switch (c) {
      case 'h': {
        // Midnight and noon both leave 0 and print as 12; 13 prints as 1.
        unsigned h = t.wHour % 12;
        *out += Pad(h == 0 ? 12 : h, w);
        return true;
      }
      case 'H': *out += Pad(t.wHour, w); return true;
      case 'm': *out += Pad(t.wMinute, w); return true;
      case 's': *out += Pad(t.wSecond, w); return true;
      case 't': *out += run >= 2 ? (t.wHour < 12 ? "AM" : "PM") : (t.wHour < 12 ? "A" : "P"); return true;
      default: return false;
    }
  });
}

}  // namespace sys
