// Files and paths (first cut: declarations only, bodies follow).
#include "platform/fs/fs.h"

DWORD GetFileAttributes(LPCSTR) { return INVALID_FILE_ATTRIBUTES; }
BOOL SetFileAttributes(LPCSTR, DWORD) { return FALSE; }
BOOL CopyFile(LPCSTR, LPCSTR, BOOL) { return FALSE; }
BOOL MoveFile(LPCSTR, LPCSTR) { return FALSE; }
BOOL MoveFileEx(LPCSTR, LPCSTR, DWORD) { return FALSE; }
BOOL DeleteFile(LPCSTR) { return FALSE; }
BOOL CreateDirectory(LPCSTR, LPVOID) { return FALSE; }
BOOL RemoveDirectory(LPCSTR) { return FALSE; }
HANDLE FindFirstFile(LPCSTR, LPWIN32_FIND_DATA) { return INVALID_HANDLE_VALUE; }
BOOL FindNextFile(HANDLE, LPWIN32_FIND_DATA) { return FALSE; }
BOOL FindClose(HANDLE) { return FALSE; }
DWORD GetCurrentDirectory(DWORD, LPSTR) { return 0; }
BOOL SetCurrentDirectory(LPCSTR) { return FALSE; }
DWORD GetTempPath(DWORD, LPSTR) { return 0; }
UINT GetTempFileName(LPCSTR, LPCSTR, UINT, LPSTR) { return 0; }
DWORD GetFullPathName(LPCSTR, DWORD, LPSTR, LPSTR*) { return 0; }
UINT SetErrorMode(UINT) { return 0; }
BOOL PathFileExists(LPCSTR) { return FALSE; }
BOOL PathIsDirectory(LPCSTR) { return FALSE; }

namespace pfs {
std::string NormalizePath(const std::string& p) { return p; }
std::string ResolvePath(const std::string& p) { return p; }
std::string FullPath(const std::string& p) { return p; }
std::string JoinPath(const std::string& a, const std::string& b) { return a + "/" + b; }
bool SamePathNoCase(const std::string&, const std::string&) { return false; }
bool MatchWildcard(const std::string&, const std::string&) { return false; }
FILE* OpenFile(const std::string&, const char*) { return nullptr; }
bool GetFileStatus(const std::string&, FileStatus&) { return false; }
bool FileExists(const std::string&) { return false; }
bool IsDirectory(const std::string&) { return false; }
bool IsRegularFile(const std::string&) { return false; }
uint32_t GetFileLength(const std::string&) { return 0; }
int64_t GetFileLength64(const std::string&) { return -1; }
bool GetFileTimes(const std::string&, FILETIME*, FILETIME*, FILETIME*) { return false; }
bool SetFileTimes(const std::string&, const FILETIME*, const FILETIME*, const FILETIME*) { return false; }
bool TouchFile(const std::string&) { return false; }
bool SetReadOnly(const std::string&, bool) { return false; }
FILETIME UnixTimeToFileTime(int64_t, uint32_t) { return FILETIME{}; }
int64_t FileTimeToUnixTime(const FILETIME&) { return 0; }
bool CreateFolderTree(const std::string&) { return false; }
bool RemoveTree(const std::string&) { return false; }
std::vector<FindEntry> ListFolder(const std::string&, const std::string&) { return {}; }
std::string TempFolder() { return "/tmp"; }
bool MakePrivateTempFile(const std::string&, const std::string&, const std::string&, std::string&) { return false; }
bool MakePrivateTempFolder(const std::string&, std::string&) { return false; }
bool ReadFileBytes(const std::string&, std::string&) { return false; }
bool ReadTextFile(const std::string&, std::string&) { return false; }
bool WriteFileAtomic(const std::string&, const std::string&) { return false; }
bool WriteTextFileAtomic(const std::string&, const std::string&) { return false; }
}  // namespace pfs
