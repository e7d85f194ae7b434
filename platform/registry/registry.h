// The registry, emulated in one per-user file shared by all processes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// Where the data lives: $SARVEK_REGISTRY_FILE when set, else
// $XDG_CONFIG_HOME/sarvek-toolset/registry.ini (XDG_CONFIG_HOME defaults to
// ~/.config). The variable is read on every call, so a test can point each case
// at a private file. Every change locks the file, re-reads it, and writes a
// temp file that is renamed over it, so two processes never lose each other's
// changes. Key paths are separated by "\" ("/" is an ordinary character in a
// key name, as in the original) and compared without regard to ASCII case; the
// case a key was created with is kept. The file holds one "[ROOT\path]"
// section per key with lines "name"="text", "name"=dword:0000000a,
// "name"=hex:01,02 or "name"=hex(<type>):.., and @ for the default value.
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\ProductOptions
// "ProductType" reads "WinNT" unless the file says otherwise.

typedef DWORD REGSAM;
typedef HKEY* PHKEY;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

#ifndef ERROR_SUCCESS
#define ERROR_SUCCESS 0L
#endif
#ifndef ERROR_FILE_NOT_FOUND
#define ERROR_FILE_NOT_FOUND 2L
#endif
#ifndef ERROR_ACCESS_DENIED
#define ERROR_ACCESS_DENIED 5L
#endif
#ifndef ERROR_INVALID_HANDLE
#define ERROR_INVALID_HANDLE 6L
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87L
#endif
#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234L
#endif
#ifndef ERROR_NO_MORE_ITEMS
#define ERROR_NO_MORE_ITEMS 259L
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif
#ifndef ERROR_BADKEY
#define ERROR_BADKEY 1010L
#endif
#ifndef ERROR_CANTWRITE
#define ERROR_CANTWRITE 1013L
#endif

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

// Access masks are accepted and not enforced. Handles returned must be closed
// with RegCloseKey; the predefined roots need not be.
LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                       REGSAM samDesired, LPVOID lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LSTATUS RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
// ERROR_FILE_NOT_FOUND when the key does not exist. A null or empty sub-key
// opens a new handle to hKey itself.
LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegCloseKey(HKEY hKey);

// Value name null or "" is the key's default value. lpData null with lpcbData
// set: the size is reported. A buffer that is too small gets ERROR_MORE_DATA
// and the size needed in *lpcbData. Data are returned as stored.
LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                        LPDWORD lpcbData);
LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                      DWORD cbData);
// The default value of a sub-key as text (sub-key made when setting).
LSTATUS RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);
LSTATUS RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG* lpcbData);
LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName);
// The key must have no sub-keys (ERROR_ACCESS_DENIED otherwise).
LSTATUS RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
// Deletes a key with everything below it; a null sub-key empties hKey itself.
LSTATUS RegDeleteTree(HKEY hKey, LPCSTR lpSubKey);

// Sub-keys in case-blind name order. *lpcchName is the buffer size in
// characters on entry and the length without the terminator on return;
// ERROR_MORE_DATA when it does not fit, ERROR_NO_MORE_ITEMS past the end.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                     LPDWORD lpcchClass, FILETIME* lpftLastWriteTime);
LSTATUS RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
// Values in the order they were first set; the default value has the name "".
LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                     LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
// Any out pointer may be null.
LSTATUS RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                        LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                        LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                        FILETIME* lpftLastWriteTime);

// C++ helpers for settings code (application profiles and the like). Paths are
// relative to the root, e.g. "Software\\Sarvek\\Lumetra\\Settings".
namespace preg {

// The file in use now (see the rule at the top).
std::string RegistryFilePath();

// Groups the calls made while it lives (on any thread it blocks the others): the file stays locked
// and is written once at the end, and only when something changed. Batches nest.
class WriteBatch {
 public:
  WriteBatch();
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
  // Ends the batch; false when its changes could not be written (the next call reads the file again).
  bool Finish();

 private:
  bool finished_ = false;
  bool ok_ = true;
};

bool KeyExists(HKEY root, const std::string& path);
// False when missing or not text (REG_SZ / REG_EXPAND_SZ); a stored terminator is dropped.
bool ReadString(HKEY root, const std::string& path, const std::string& name, std::string& out);
bool WriteString(HKEY root, const std::string& path, const std::string& name, const std::string& value);
// False when missing or not REG_DWORD.
bool ReadDword(HKEY root, const std::string& path, const std::string& name, DWORD& out);
bool WriteDword(HKEY root, const std::string& path, const std::string& name, DWORD value);
bool ReadBinary(HKEY root, const std::string& path, const std::string& name, std::vector<BYTE>& out);
bool WriteBinary(HKEY root, const std::string& path, const std::string& name, const void* data, size_t size);
bool DeleteValue(HKEY root, const std::string& path, const std::string& name);
// Deletes the key with everything below it.
bool DeleteKey(HKEY root, const std::string& path);
std::vector<std::string> SubKeyNames(HKEY root, const std::string& path);
std::vector<std::string> ValueNames(HKEY root, const std::string& path);

}  // namespace preg
