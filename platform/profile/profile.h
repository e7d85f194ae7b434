// Private-profile (ini file) reads and writes with the buffer rules of the original calls.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// Rules shared by the calls below:
//  * File names follow the path rules of platform/fs (either separator,
//    case-blind resolution); a name without a folder is taken in the current folder.
//  * Section and key names are compared without regard to ASCII case.
//  * Values are trimmed of surrounding blanks; a value wholly enclosed in a pair
//    of double or single quotes loses the quotes.
//  * Lines beginning with ";" are comments. Files are read with CR LF or LF
//    line ends and written with CR LF, through a temp file renamed over the
//    original; lines and comments not touched by a write are kept. Writes
//    lock the file's folder, so writers in several threads or processes do
//    not lose each other's changes.

// The value of key, else lpDefault (trailing blanks removed; null = "").
// lpAppName null: all section names; lpKeyName null: all key names of the
// section; each name NUL-terminated, the list ended by an extra NUL.
// Returns the characters copied without the final terminator. A value that does
// not fit is cut to nSize-1 characters and nSize-1 is returned; a list that does
// not fit is cut and nSize-2 is returned (still doubly terminated).
DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName);
// A leading (signed) decimal number of the value; nDefault when the key is
// missing or its value is empty; 0 when the value does not start with a number.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// The lines "key=value" of a section, each NUL-terminated, ended by an extra
// NUL; a list that does not fit is cut and nSize-2 is returned.
DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// All section names, as GetPrivateProfileString with a null section.
DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);
// Sets a value, creating file, section and key when missing. lpString null
// deletes the key; lpKeyName null deletes the whole section.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
// Replaces the whole section with the "key=value" lines of a double-NUL list;
// lpString null deletes the section.
BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);

// C++ helpers over the same files.
namespace profile {

// False when the key is missing (out untouched).
bool ReadString(const std::string& file, const std::string& section, const std::string& key, std::string& out);
bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value);
std::vector<std::string> SectionNames(const std::string& file);
std::vector<std::string> KeyNames(const std::string& file, const std::string& section);
// Drops the cached parse of every file (the cache also notices outside writes
// by file size, time and identity).
void FlushCache();

}  // namespace profile
