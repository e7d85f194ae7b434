// What the path calls and the Windows-named file calls share.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/fs.h"

namespace pfs::detail {

inline constexpr int64_t kUnixEpochIn100ns = 116444736000000000LL;  // 1601-01-01 to 1970-01-01

inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool EqualNoCase(const std::string& a, const std::string& b);
bool Exists(const std::string& p);
bool IsSep(char c);
std::string ParentOf(const std::string& path);
std::string LeafOf(const std::string& path);
std::string StripTrailingSeps(std::string s);
// Copies text into a caller's buffer with the rules of the path calls: the
// length without terminator, or the size needed (with terminator) when short.
DWORD CopyOut(const std::string& s, DWORD n, LPSTR buf);
// Looks a name up in a folder without regard to case; false when none matches.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found);
// Finds name without regard to case in the folder open as dir.
bool LookUpNoCase(int dir, const std::string& name, std::string& found);
// The names of the tool set's temp files in a folder, from a listing that change events keep true;
// false when the folder has none such (then only a scan of the folder tells).
bool OwnTempNames(const std::string& folder, std::vector<std::string>& names);
FILETIME FromTimespec(const struct timespec& ts);
struct timespec ToTimespec(const FILETIME& ft);
bool StatResolved(const std::string& p, struct stat& st);
bool IsReadOnlyMode(mode_t m);
bool WriteAll(int fd, const char* p, size_t n);
// A temp file beside the target, so the final rename stays on one file system.
int MakeSiblingTemp(const std::string& target, std::string& tempPath);
// Renames without replacing an existing target; false with EEXIST when it exists.
bool RenameNoReplace(const std::string& from, const std::string& to);
// Copy of a regular file through a temp file renamed over (or beside) the target.
bool CopyRegularFile(const std::string& src, const std::string& dst, bool replace);
void FillFindData(const std::string& folder, const std::string& name, WIN32_FIND_DATAA& fd);
// The names of a folder matching a pattern, "." and ".." included on request, sorted.
bool MatchingNames(const std::string& folder, const std::string& pattern, bool withDots,
                   std::vector<std::string>& names);
// A name part from outside input can never leave its folder.
std::string SafeNamePart(const std::string& s);
bool HasWildcard(const std::string& s);

}  // namespace pfs::detail
