// The emulated registry (first cut: declarations only, bodies follow).
#include "platform/registry/registry.h"

LSTATUS RegCreateKeyEx(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPVOID, PHKEY, LPDWORD) { return ERROR_CANTWRITE; }
LSTATUS RegCreateKey(HKEY, LPCSTR, PHKEY) { return ERROR_CANTWRITE; }
LSTATUS RegOpenKeyEx(HKEY, LPCSTR, DWORD, REGSAM, PHKEY) { return ERROR_FILE_NOT_FOUND; }
LSTATUS RegOpenKey(HKEY, LPCSTR, PHKEY) { return ERROR_FILE_NOT_FOUND; }
LSTATUS RegCloseKey(HKEY) { return ERROR_SUCCESS; }
LSTATUS RegFlushKey(HKEY) { return ERROR_SUCCESS; }
LSTATUS RegQueryValueEx(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD) { return ERROR_FILE_NOT_FOUND; }
LSTATUS RegSetValueEx(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD) { return ERROR_CANTWRITE; }
LSTATUS RegSetValue(HKEY, LPCSTR, DWORD, LPCSTR, DWORD) { return ERROR_CANTWRITE; }
LSTATUS RegQueryValue(HKEY, LPCSTR, LPSTR, LONG*) { return ERROR_FILE_NOT_FOUND; }
LSTATUS RegDeleteValue(HKEY, LPCSTR) { return ERROR_FILE_NOT_FOUND; }
LSTATUS RegDeleteKey(HKEY, LPCSTR) { return ERROR_FILE_NOT_FOUND; }
LSTATUS RegDeleteTree(HKEY, LPCSTR) { return ERROR_FILE_NOT_FOUND; }
LSTATUS RegEnumKeyEx(HKEY, DWORD, LPSTR, LPDWORD, LPDWORD, LPSTR, LPDWORD, FILETIME*) { return ERROR_NO_MORE_ITEMS; }
LSTATUS RegEnumKey(HKEY, DWORD, LPSTR, DWORD) { return ERROR_NO_MORE_ITEMS; }
LSTATUS RegEnumValue(HKEY, DWORD, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPBYTE, LPDWORD) { return ERROR_NO_MORE_ITEMS; }
LSTATUS RegQueryInfoKey(HKEY, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD,
                        FILETIME*) { return ERROR_INVALID_HANDLE; }

namespace preg {
std::string RegistryFilePath() { return {}; }
bool KeyExists(HKEY, const std::string&) { return false; }
bool ReadString(HKEY, const std::string&, const std::string&, std::string&) { return false; }
bool WriteString(HKEY, const std::string&, const std::string&, const std::string&) { return false; }
bool ReadDword(HKEY, const std::string&, const std::string&, DWORD&) { return false; }
bool WriteDword(HKEY, const std::string&, const std::string&, DWORD) { return false; }
bool ReadBinary(HKEY, const std::string&, const std::string&, std::vector<BYTE>&) { return false; }
bool WriteBinary(HKEY, const std::string&, const std::string&, const void*, size_t) { return false; }
bool DeleteValue(HKEY, const std::string&, const std::string&) { return false; }
bool DeleteKey(HKEY, const std::string&) { return false; }
std::vector<std::string> SubKeyNames(HKEY, const std::string&) { return {}; }
std::vector<std::string> ValueNames(HKEY, const std::string&) { return {}; }
}  // namespace preg
