// The Windows-named file calls: attributes, copies and moves, folders, find handles, current and temp folders, full paths.
#include "platform/fs/fs.h"

#include "platform/sys/errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <ctime>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>

#include "platform/fs/fs_util.h"

using namespace pfs::detail;

// ---------------------------------------------------------------------------
// The Windows-named calls
// ---------------------------------------------------------------------------

namespace {
// The matches of one search, gathered in full by FindFirstFile, so a file added to or removed from
// the folder later does not change what FindNextFile returns.
struct FindState {
  std::vector<WIN32_FIND_DATAA> entries;
  // Index of the entry FindNextFile hands out next. It starts at 1 for callers, because
  // FindFirstFile has already returned entry 0.
  size_t next = 0;
};

// Guards g_finds and also the next index of each open search, since FindNextFile holds it for its
// whole run.
std::mutex g_findMutex;
// The searches still open. A handle is looked up here by its pointer value before it is
// dereferenced, so one that is closed or was never issued gives ERROR_INVALID_HANDLE.
std::set<FindState*> g_finds;
std::atomic<UINT> g_errorMode{0};

BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}
// Must run straight after the failing call, before anything else can change errno.
BOOL FailErrno() {
  sys::SetLastErrorFromErrno(errno);
  return FALSE;
}
bool Empty(LPCSTR s) { return s == nullptr || *s == '\0'; }
}  // namespace

DWORD GetFileAttributes(LPCSTR lpFileName) {
  if (Empty(lpFileName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  pfs::FileStatus fs;
  if (!pfs::GetFileStatus(lpFileName, fs)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  // Anything that is not a folder counts as ARCHIVE. A read-only folder gives 0x10 | 0x01 = 0x11,
  // a writable file 0x20.
  DWORD a = fs.isDirectory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (fs.readOnly) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes) {
  if (Empty(lpFileName)) return Fail(ERROR_INVALID_PARAMETER);
  if (!pfs::FileExists(lpFileName)) return Fail(ERROR_FILE_NOT_FOUND);
  // A value without bit 0, such as FILE_ATTRIBUTE_NORMAL, makes the file writable again; it does
  // not leave the write bits alone.
  return pfs::SetReadOnly(lpFileName, (dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) ? TRUE : FailErrno();
}

BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  if (Empty(lpExistingFileName) || Empty(lpNewFileName)) return Fail(ERROR_INVALID_PARAMETER);
  std::string src = pfs::ResolvePath(lpExistingFileName);
  std::string dst = pfs::SaveTarget(lpNewFileName, pfs::NameRule::CaseBlind);
  struct stat ss, ds;
  // stat follows links, so copying a link copies the file it points to.
  if (::stat(src.c_str(), &ss) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  if (!S_ISREG(ss.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (::stat(dst.c_str(), &ds) == 0) {
    if (bFailIfExists) return Fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(ds.st_mode) || IsReadOnlyMode(ds.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    // Equal device and inode mean one file under two paths, hard links included. With
    // bFailIfExists set, the check above answers first with ERROR_FILE_EXISTS.
    if (ds.st_dev == ss.st_dev && ds.st_ino == ss.st_ino) return Fail(ERROR_SHARING_VIOLATION);  // onto itself
  }
  // The target can appear after the stat above, so the no-replace wish is passed on and a late
  // EEXIST gets the same code as an early one.
  if (CopyRegularFile(src, dst, !bFailIfExists)) return TRUE;
  return errno == EEXIST ? Fail(ERROR_FILE_EXISTS) : FailErrno();
}

BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (Empty(lpExistingFileName) || Empty(lpNewFileName)) return Fail(ERROR_INVALID_PARAMETER);
  // lstat follows a link when the path ends in a separator, so the separators go first; a link is
  // then moved itself and its target stays put.
  std::string src = StripTrailingSeps(pfs::ResolvePath(lpExistingFileName));
  struct stat ss;
  if (::lstat(src.c_str(), &ss) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  std::string dst = StripTrailingSeps(pfs::ResolvePath(lpNewFileName));
  bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  struct stat ds;
  bool dstExists = ::lstat(dst.c_str(), &ds) == 0;
  if (dstExists && ds.st_dev == ss.st_dev && ds.st_ino == ss.st_ino) {
    // The target found case-blind is the source itself: a change of case only.
    std::string literal = LeafOf(pfs::NormalizePath(lpNewFileName));
    dst = ParentOf(dst) + "/" + literal;
    // The file already has the requested spelling. In the other case, moving Readme.txt to
    // README.TXT resolves to Readme.txt, takes the new leaf as written and renames, where the
    // checks below would report ERROR_ALREADY_EXISTS.
    if (dst == src) return TRUE;
    return ::rename(src.c_str(), dst.c_str()) == 0 ? TRUE : FailErrno();
  }
  if (dstExists) {
    if (!replace) return Fail(ERROR_ALREADY_EXISTS);
    if (S_ISDIR(ds.st_mode) || S_ISDIR(ss.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    // rename asks for write permission on the folder, not on the file it replaces, so read-only
    // targets have to be refused here.
    if (S_ISREG(ds.st_mode) && IsReadOnlyMode(ds.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  }
  bool ok = replace ? ::rename(src.c_str(), dst.c_str()) == 0 : RenameNoReplace(src, dst);
  if (ok) return TRUE;
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  // EXDEV means the two paths lie on different file systems. Only then is copying considered, and
  // only for a regular file with MOVEFILE_COPY_ALLOWED; folders and links fail with
  // ERROR_NOT_SAME_DEVICE.
  if (errno != EXDEV) return FailErrno();
  if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(ss.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
  // The source is unlinked only after the copy has succeeded, so a failed copy leaves it where it
  // was.
  if (!CopyRegularFile(src, dst, replace)) return FailErrno();
  ::unlink(src.c_str());
  return TRUE;
}

BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  return MoveFileEx(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL DeleteFile(LPCSTR lpFileName) {
  if (Empty(lpFileName)) return Fail(ERROR_INVALID_PARAMETER);
  std::string p = pfs::ResolvePath(lpFileName);
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  // unlink checks the folder's permissions and not the file's, so without this test a read-only
  // file would be deleted. Links are exempt, as their own mode says nothing about the target.
  if (S_ISREG(st.st_mode) && IsReadOnlyMode(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  return ::unlink(p.c_str()) == 0 ? TRUE : FailErrno();
}

BOOL CreateDirectory(LPCSTR lpPathName, LPVOID) {
  if (Empty(lpPathName)) return Fail(ERROR_INVALID_PARAMETER);
  std::string p = StripTrailingSeps(pfs::ResolvePath(lpPathName));
  if (::mkdir(p.c_str(), 0777) == 0) return TRUE;
  // ENOENT from mkdir means a missing parent, which has its own code. A folder that exists in
  // another case is found by ResolvePath and fails with EEXIST.
  return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailErrno();
}

BOOL RemoveDirectory(LPCSTR lpPathName) {
  if (Empty(lpPathName)) return Fail(ERROR_INVALID_PARAMETER);
  std::string p = StripTrailingSeps(pfs::ResolvePath(lpPathName));
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  // Because of lstat, a link to a folder is refused here and not followed.
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  return ::rmdir(p.c_str()) == 0 ? TRUE : FailErrno();
}

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
  if (lpFileName == nullptr || lpFindFileData == nullptr || *lpFileName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string n = pfs::NormalizePath(lpFileName);
  if (n.back() == '/') {  // a folder name with a separator matches nothing
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  size_t slash = n.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : n.substr(0, slash));
  std::string pattern = slash == std::string::npos ? n : n.substr(slash + 1);
  folder = StripTrailingSeps(pfs::ResolvePath(folder));
  auto* state = new FindState;
  if (HasWildcard(pattern)) {
    std::vector<std::string> names;
    if (MatchingNames(folder, pattern, true, names))
      for (const auto& name : names) {
        // cFileName holds MAX_PATH characters with the terminator, so a longer name is left out
        // and not cut to a name that does not exist.
        if (name.size() >= MAX_PATH) continue;
        state->entries.emplace_back();
        FillFindData(folder, name, state->entries.back());
      }
  } else {
    std::string real = pattern;
    std::string full = folder == "/" ? "/" + pattern : folder + "/" + pattern;
    // The name as written wins; otherwise FindNoCase puts the spelling on disk into real, and that
    // is what the caller gets back.
    if (Exists(full) || FindNoCase(folder, pattern, real)) {
      if (real.size() < MAX_PATH) {
        state->entries.emplace_back();
        FillFindData(folder, real, state->entries.back());
      }
    }
  }
  if (state->entries.empty()) {
    delete state;
    // Tells a missing name in an existing folder from a missing folder.
    SetLastError(pfs::IsDirectory(folder) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *lpFindFileData = state->entries[0];
  state->next = 1;
  std::lock_guard<std::mutex> lock(g_findMutex);
  g_finds.insert(state);
  return state;
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto* state = static_cast<FindState*>(hFindFile);
  if (lpFindFileData == nullptr || g_finds.count(state) == 0) return Fail(ERROR_INVALID_HANDLE);
  // The index stays at the end, so further calls keep giving ERROR_NO_MORE_FILES until FindClose.
  if (state->next >= state->entries.size()) return Fail(ERROR_NO_MORE_FILES);
  *lpFindFileData = state->entries[state->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto* state = static_cast<FindState*>(hFindFile);
  // Erasing comes before the delete and doubles as the validity check, so closing a handle twice
  // in a row fails and does not free it twice.
  if (g_finds.erase(state) == 0) return Fail(ERROR_INVALID_HANDLE);
  delete state;
  return TRUE;
}

DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer) {
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return 0;
  return CopyOut(cwd, nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectory(LPCSTR lpPathName) {
  if (Empty(lpPathName)) return Fail(ERROR_INVALID_PARAMETER);
  // The current folder belongs to the whole process: relative paths used by other threads change
  // meaning too.
  return ::chdir(pfs::ResolvePath(lpPathName).c_str()) == 0 ? TRUE : FailErrno();
}

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
  return CopyOut(pfs::TempFolder() + "/", nBufferLength, lpBuffer);
}

UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  if (lpPathName == nullptr || lpTempFileName == nullptr) return 0;
  std::string folder = StripTrailingSeps(pfs::ResolvePath(*lpPathName ? lpPathName : "."));
  std::string prefix = SafeNamePart(std::string(lpPrefixString ? lpPrefixString : "").substr(0, 3));
  auto nameFor = [&](UINT n) {
    char hex[16];
    // Only the low 16 bits count: prefix "abc" with 0x1234A gives "abc234A.TMP".
    std::snprintf(hex, sizeof hex, "%X", n & 0xFFFFu);
    return pfs::JoinPath(folder, prefix + hex + ".TMP");
  };
  if (uUnique != 0) {
    std::string name = nameFor(uUnique);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return uUnique & 0xFFFFu;
  }
  // 0xFFFF gives the longest name, four digits, so this one check covers each number the loop
  // tries.
  if (nameFor(0xFFFF).size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  static std::mutex m;
  static std::mt19937 rng{std::random_device{}()};
  UINT start;
  {
    std::lock_guard<std::mutex> lock(m);
    // Gives 1 to 65535. Zero is kept out because it is the failure result.
    start = static_cast<UINT>(rng() % 0xFFFFu) + 1;
  }
  for (UINT i = 0; i < 0xFFFFu; ++i) {
    // Steps through the numbers once each and wraps past the top: from start 65535 the next is
    // 65535 % 65535 + 1 = 1.
    UINT n = (start + i - 1) % 0xFFFFu + 1;
    std::string name = nameFor(n);
    // O_EXCL makes creating the file the test for a free name, so two processes cannot both get
    // it. Only EEXIST moves on to the next number.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
      return n;
    }
    if (errno != EEXIST) {
      sys::SetLastErrorFromErrno(errno);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  if (lpFileName == nullptr || *lpFileName == '\0') return 0;
  std::string full = pfs::FullPath(lpFileName);
  DWORD r = CopyOut(full, nBufferLength, lpBuffer);
  if (lpFilePart) {
    *lpFilePart = nullptr;
    // A length equal to the full path's means it was copied; a short buffer leaves the part null,
    // as does a path ending in "/". For "/work/a.txt" the last slash is at 5, so the part starts
    // at lpBuffer + 6.
    if (r == full.size() && full.back() != '/') *lpFilePart = lpBuffer + full.find_last_of('/') + 1;
  }
  return r;
}

BOOL PathFileExists(LPCSTR pszPath) {
  return (pszPath && *pszPath && pfs::FileExists(pszPath)) ? TRUE : FALSE;
}

BOOL PathIsDirectory(LPCSTR pszPath) {
  // Success is 0x10, not TRUE, so callers should compare the result with zero.
  return (pszPath && *pszPath && pfs::IsDirectory(pszPath)) ? FILE_ATTRIBUTE_DIRECTORY : FALSE;
}
