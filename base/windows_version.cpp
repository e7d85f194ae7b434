// GetWindowsVersion: the system's version as numbers and as a display text.
#include "base/windows_version.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/mb_text.h"
#include "platform/registry/registry.h"
#include "platform/sys/environment.h"

// Asks the system for its version, turns platform and version numbers into a product name, adds
// the edition from the registry on platform 2, and ends with a line of numbers. The outputs are
// written only after a version query succeeds, and each may be null when the caller does not want
// it.
bool GetWindowsVersion(DWORD* platformId, char* text, int textSize, DWORD* major, DWORD* minor) {
  OSVERSIONINFOEX ex{};
  ex.dwOSVersionInfoSize = sizeof(ex);
  OSVERSIONINFO* info = reinterpret_cast<OSVERSIONINFO*>(&ex);
  if (!GetVersionEx(info)) {
    // GetVersionEx goes by the size field, so a system that rejects the extended structure is
    // asked again with the size of the basic one, which shares its leading fields.
    std::memset(&ex, 0, sizeof(ex));
    ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    if (!GetVersionEx(info)) return false;
  }
  std::string s;
  switch (ex.dwPlatformId) {
    case 0:
      s = "Microsoft Win32s ";
      break;
    case 1:
      // Version 4.0 gives the 95 text, 4.10 the 98 text.
      s = (ex.dwMajorVersion > 4 || (ex.dwMajorVersion == 4 && ex.dwMinorVersion != 0)) ? "Microsoft Windows 98 "
                                                                                       : "Microsoft Windows 95 ";
      break;
    case 2:
      if (ex.dwMajorVersion <= 4)
        s = "Microsoft Windows NT ";
      else if (ex.dwMajorVersion == 5)
        s = "Microsoft Windows 2000 ";
      break;
    default:
      break;
  }
  if (ex.dwPlatformId == 2) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_QUERY_VALUE,
                     &key) == ERROR_SUCCESS) {
      char product[80] = "";
      DWORD size = sizeof(product);
      DWORD type = 0;
      if (RegQueryValueEx(key, "ProductType", nullptr, &type, reinterpret_cast<BYTE*>(product), &size) ==
          ERROR_SUCCESS) {
        // Registry strings may be stored without a final NUL, so one is forced before comparing.
        product[sizeof(product) - 1] = '\0';
        if (cu_mb::CompareNoCase(product, "WINNT") == 0)
          s += "Workstation ";
        else if (cu_mb::CompareNoCase(product, "SERVERNT") == 0)
          s += "Server ";
      }
      RegCloseKey(key);
    }
  }
  char tail[256];
  // Only the low word is the build number; Windows 9x keeps the version in the high word.
  std::snprintf(tail, sizeof(tail), "version %d.%d %s (Build %d)\n", static_cast<int>(ex.dwMajorVersion),
                static_cast<int>(ex.dwMinorVersion), ex.szCSDVersion, static_cast<int>(ex.dwBuildNumber & 0xFFFF));
  s += tail;
  if (platformId) *platformId = ex.dwPlatformId;
  if (major) *major = ex.dwMajorVersion;
  if (minor) *minor = ex.dwMinorVersion;
  if (text && textSize > 0) {
    // strncpy adds no NUL when it fills its count, so the last byte is set separately: size 10
    // keeps nine characters.
    std::strncpy(text, s.c_str(), static_cast<size_t>(textSize) - 1);
    text[textSize - 1] = '\0';
  }
  return true;
}
