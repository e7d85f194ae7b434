// Files and paths: case-blind path resolution, text/binary streams, attributes, times, folders, temp files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// ---------------------------------------------------------------------------
// Path rules (every call below follows them):
//  * "\" and "/" are both separators; paths we build use "/".
//  * A leading drive "X:" is dropped: "C:\work\a.txt" is "/work/a.txt" and the
//    drive-relative "C:a.txt" is "a.txt" (relative to the current folder).
//  * When a path does not exist as written, "." and ".." are folded as text
//    (as the original system did) and the path is resolved component by
//    component without regard to (ASCII) case; an exact match wins over a
//    case-blind one, and among several case-blind matches the first in byte
//    order is taken. Components that do not exist are kept as written, so a
//    new file lands in the existing folder whatever case the caller used.
// ---------------------------------------------------------------------------

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004
#define MOVEFILE_WRITE_THROUGH 0x00000008

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATA;

// Failing calls set the last error (platform/sys) to the code the originals gave.

// Attributes: read-only is "no write permission for the owner"; regular files
// report FILE_ATTRIBUTE_ARCHIVE, folders FILE_ATTRIBUTE_DIRECTORY.
DWORD GetFileAttributes(LPCSTR lpFileName);
// Only FILE_ATTRIBUTE_READONLY has an effect (clears or sets the write bits).
BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes);

// Copy through a temp file in the target folder, renamed over the target; keeps
// the mode and the last-write time. A read-only target is not replaced.
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// Rename; falls back to copy + delete across file systems. Fails when the
// target exists (MoveFile) unless MOVEFILE_REPLACE_EXISTING is given.
BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
// Fails on folders and on read-only files, as the originals did.
BOOL DeleteFile(LPCSTR lpFileName);

// The parent must exist; fails when the folder already exists.
BOOL CreateDirectory(LPCSTR lpPathName, LPVOID lpSecurityAttributes);
// The folder must be empty.
BOOL RemoveDirectory(LPCSTR lpPathName);

// Wildcards "*" and "?" matched without regard to case; "*.*" matches every
// name (also names without a dot). Entries come in case-blind name order,
// "." and ".." first when the pattern matches them.
HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// Buffer rules of the originals: the length copied without the terminator, or,
// when the buffer is too small, the size needed including the terminator.
DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectory(LPCSTR lpPathName);
// The user's private temp folder (0700, owned by the user), ending with "/".
DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer);
// "<folder>/<up to 3 prefix chars><hex>.TMP". uUnique 0: a new, unique file is
// created (mode 0600, atomically) and its number returned; otherwise the name
// is only formed. The buffer must hold MAX_PATH characters. 0 on failure.
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
// Absolute, with "." and ".." folded, "/" separators; the disk is not read.
DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);

BOOL PathFileExists(LPCSTR pszPath);
BOOL PathIsDirectory(LPCSTR pszPath);

// C++ helpers over the same rules.
namespace pfs {

// How the file name of a save is found (see SaveTarget).
enum class NameRule { CaseBlind, AsWritten };

// Separators to "/", drive dropped (see the rules above); no disk access.
std::string NormalizePath(const std::string& path);
// The path as it exists on disk (case-blind lookup), or the normalized path
// with the missing tail kept as written.
std::string ResolvePath(const std::string& path);
// Absolute, "." and ".." folded, "/" separators; the disk is not read.
std::string FullPath(const std::string& path);
// a + "/" + b unless a is empty or already ends with a separator.
std::string JoinPath(const std::string& a, const std::string& b);
// Byte compare after separator mapping, ASCII letters without case.
bool SamePathNoCase(const std::string& a, const std::string& b);
// Wildcard match ("*", "?") without regard to ASCII case; "*.*" matches all.
bool MatchWildcard(const std::string& pattern, const std::string& name);

// fopen with the C run time's modes: "r", "w", "a", optional "+", and "t" or
// "b". Without "b" the stream is in text mode: "\n" is written as CR LF, and
// CR LF (as well as LF) reads as "\n"; positions (ftell/fseek) are on-disk
// offsets. Other mode letters of the original run time are ignored.
FILE* OpenFile(const std::string& path, const char* mode);

struct FileStatus {
  bool isDirectory = false;
  bool readOnly = false;
  uint64_t size = 0;
  FILETIME creationTime{};  // birth time where the file system keeps it, else the write time
  FILETIME lastAccessTime{};
  FILETIME lastWriteTime{};
  int64_t lastWriteUnix = 0;  // seconds since 1970 (the run time's stat time)
};
// False when the path does not exist.
bool GetFileStatus(const std::string& path, FileStatus& out);

bool FileExists(const std::string& path);  // a file or a folder
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// 0 when missing; lengths above 4 GB are clipped to 0xFFFFFFFF.
uint32_t GetFileLength(const std::string& path);
// -1 when missing.
int64_t GetFileLength64(const std::string& path);
// Any pointer may be null. False when the path does not exist.
bool GetFileTimes(const std::string& path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
// The creation time cannot be set here and is ignored; null leaves a time as it is.
bool SetFileTimes(const std::string& path, const FILETIME* creation, const FILETIME* lastAccess,
                  const FILETIME* lastWrite);
// Sets the last-write (and access) time to now.
bool TouchFile(const std::string& path);
bool SetReadOnly(const std::string& path, bool readOnly);

// FILETIME <-> time since 1970.
FILETIME UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds = 0);
int64_t FileTimeToUnixTime(const FILETIME& ft);  // whole seconds

// mkdir -p (folders made 0777 before umask). True when the folder exists afterwards.
bool CreateFolderTree(const std::string& path);
// Deletes a file or a folder with everything below it, never following links.
bool RemoveTree(const std::string& path);

struct FindEntry {
  std::string name;
  bool isDirectory = false;
  uint64_t size = 0;
};
// The entries of folder matching a wildcard pattern ("*" when empty), without
// "." and "..", in case-blind name order.
std::vector<FindEntry> ListFolder(const std::string& folder, const std::string& pattern = "*");

// The private temp folder (as GetTempPath, without the final "/").
std::string TempFolder();
// Creates a new empty file (0600) "<folder>/<prefix>XXXXXX<suffix>" atomically;
// folder empty = the temp folder. False on failure.
bool MakePrivateTempFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                         std::string& outPath);
// Creates a new folder (0700) "<temp folder>/<prefix>XXXXXX". False on failure.
bool MakePrivateTempFolder(const std::string& prefix, std::string& outPath);

// Whole-file helpers. Text variants translate CR LF <-> "\n".
bool ReadFileBytes(const std::string& path, std::string& out);
bool ReadTextFile(const std::string& path, std::string& out);
// Writes to a temp file in the same folder and renames it over the target, so
// readers see the old or the new file, never a half-written one.
// A read-only target is kept (false), a replaced file keeps its mode, a link is written through.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, NameRule rule = NameRule::CaseBlind);
bool WriteTextFileAtomic(const std::string& path, const std::string& text);

// Saves (see save_target.cpp). How the file name of a save is found: the tool set's own names
// resolve without regard to case like every other path; a name a person gave (command line, file
// dialog) is taken as written, so such a save never replaces a file whose name differs in case.
// The file a save to `path` replaces or creates: folders resolved without regard to case, the file
// name by the rule, links followed to their target. Empty for a path that names no file.
std::string SaveTarget(const std::string& path, NameRule rule);
// Whether an existing target may be replaced and the mode the new file takes: the old file's mode,
// or 0666 less the umask for a new file. False for a read-only or non-regular target.
bool ReplaceableMode(const std::string& target, unsigned& mode);
// True for an existing regular file (after links); readers refuse the rest before opening.
bool IsReadableRegularFile(const std::string& path);

}  // namespace pfs
