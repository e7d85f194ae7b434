// Files and paths: case-blind resolution, attributes, times, copies and moves, folders, temp files.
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

namespace {

constexpr int64_t kUnixEpochIn100ns = 116444736000000000LL;  // 1601-01-01 to 1970-01-01

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool LessNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(LowerAscii(a[i]));
    unsigned char cb = static_cast<unsigned char>(LowerAscii(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // same letters: byte order keeps the sort stable and total
}

bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

bool IsSep(char c) { return c == '/' || c == '\\'; }

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StripTrailingSeps(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Copies text into a caller's buffer with the rules of the path calls: the
// length without terminator, or the size needed (with terminator) when short.
DWORD CopyOut(const std::string& s, DWORD n, LPSTR buf) {
  if (buf == nullptr || n < s.size() + 1) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return static_cast<DWORD>(s.size());
}

// Looks a name up in a folder without regard to case; false when none matches.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (d == nullptr) return false;
  bool any = false;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (EqualNoCase(n, name) && (!any || n < found)) {
      found = n;
      any = true;
    }
  }
  ::closedir(d);
  return any;
}

// Folder listings for case-blind lookups, keyed by folder identity and kept
// while the folder's change times stay. A listing is only kept when the folder
// last changed well before the scan, so a change within the same clock tick
// cannot hide behind an equal time stamp.
struct Listing {
  struct timespec mtime;
  struct timespec ctime;
  std::map<std::string, std::string> byLowerName;  // lower-case name -> first real name in byte order
};

std::mutex g_listingMutex;
std::map<std::pair<dev_t, ino_t>, Listing> g_listings;

bool SameTimespec(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string LowerString(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// Finds name without regard to case in the folder open as dir.
bool LookUpNoCase(int dir, const std::string& name, std::string& found) {
  struct stat st;
  if (::fstat(dir, &st) != 0) return false;
  auto key = std::make_pair(st.st_dev, st.st_ino);
  std::string lower = LowerString(name);
  {
    std::lock_guard<std::mutex> lock(g_listingMutex);
    auto it = g_listings.find(key);
    if (it != g_listings.end() && SameTimespec(it->second.mtime, st.st_mtim) &&
        SameTimespec(it->second.ctime, st.st_ctim)) {
      auto hit = it->second.byLowerName.find(lower);
      if (hit == it->second.byLowerName.end()) return false;
      found = hit->second;
      return true;
    }
  }
  int scan = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = scan >= 0 ? ::fdopendir(scan) : nullptr;
  if (d == nullptr) {
    if (scan >= 0) ::close(scan);
    return false;
  }
  Listing listing;
  listing.mtime = st.st_mtim;
  listing.ctime = st.st_ctim;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    auto [it, fresh] = listing.byLowerName.emplace(LowerString(n), n);
    if (!fresh && n < it->second) it->second = n;
  }
  ::closedir(d);
  auto hit = listing.byLowerName.find(lower);
  bool any = hit != listing.byLowerName.end();
  if (any) found = hit->second;
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Whole-second stamps hint at a coarse file system: wait longer there.
  int64_t need = (st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0) ? 2000000000LL : 100000000LL;
  auto ns = [](const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
  bool settled = ns(now) - ns(st.st_mtim) >= need && ns(now) - ns(st.st_ctim) >= need;
  if (settled) {
    std::lock_guard<std::mutex> lock(g_listingMutex);
    if (g_listings.size() >= 512) g_listings.clear();
    g_listings[key] = std::move(listing);
  }
  return any;
}

FILETIME FromTimespec(const struct timespec& ts) {
  return pfs::UnixTimeToFileTime(ts.tv_sec, static_cast<uint32_t>(ts.tv_nsec));
}

struct timespec ToTimespec(const FILETIME& ft) {
  int64_t ticks = (static_cast<int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  ticks -= kUnixEpochIn100ns;
  struct timespec ts;
  int64_t sec = ticks / 10000000;
  int64_t rem = ticks % 10000000;
  if (rem < 0) {
    rem += 10000000;
    --sec;
  }
  ts.tv_sec = static_cast<time_t>(sec);
  ts.tv_nsec = static_cast<long>(rem * 100);
  return ts;
}

bool StatResolved(const std::string& p, struct stat& st) {
  if (::stat(p.c_str(), &st) == 0) return true;
  return ::lstat(p.c_str(), &st) == 0;  // a dangling link still exists
}

bool IsReadOnlyMode(mode_t m) { return (m & S_IWUSR) == 0; }

// Data of src into an open descriptor; false on any read or write error.
bool CopyData(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    char* p = buf;
    while (n > 0) {
      ssize_t w = ::write(out, p, static_cast<size_t>(n));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      p += w;
      n -= w;
    }
  }
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// A temp file beside the target, so the final rename stays on one file system.
int MakeSiblingTemp(const std::string& target, std::string& tempPath) {
  tempPath = ParentOf(target) + "/." + LeafOf(target) + ".XXXXXX";
  std::vector<char> tmpl(tempPath.begin(), tempPath.end());
  tmpl.push_back('\0');
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd >= 0) tempPath = tmpl.data();
  return fd;
}

// Renames without replacing an existing target; false with EEXIST when it exists.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a hard link fails on an existing target.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Copy of a regular file through a temp file renamed over (or beside) the target.
bool CopyRegularFile(const std::string& src, const std::string& dst, bool replace) {
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  std::string temp;
  int out = MakeSiblingTemp(dst, temp);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = CopyData(in, out);
  ::close(in);
  if (ok) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ::fchmod(out, st.st_mode & 07777) == 0;
    ::futimens(out, times);
  }
  if (::close(out) != 0) ok = false;
  if (ok) ok = replace ? ::rename(temp.c_str(), dst.c_str()) == 0 : RenameNoReplace(temp, dst);
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

struct FindState {
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

std::mutex g_findMutex;
std::set<FindState*> g_finds;
std::atomic<UINT> g_errorMode{0};

void FillFindData(const std::string& folder, const std::string& name, WIN32_FIND_DATAA& fd) {
  std::memset(&fd, 0, sizeof fd);
  pfs::FileStatus fs;
  std::string full = folder == "/" ? "/" + name : folder + "/" + name;
  if (pfs::GetFileStatus(full, fs)) {
    fd.dwFileAttributes = fs.isDirectory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (fs.readOnly) fd.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    fd.ftCreationTime = fs.creationTime;
    fd.ftLastAccessTime = fs.lastAccessTime;
    fd.ftLastWriteTime = fs.lastWriteTime;
    if (!fs.isDirectory) {
      fd.nFileSizeHigh = static_cast<DWORD>(fs.size >> 32);
      fd.nFileSizeLow = static_cast<DWORD>(fs.size);
    }
  } else {
    fd.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
  }
  std::memcpy(fd.cFileName, name.c_str(), name.size() + 1);
}

// The names of a folder matching a pattern, "." and ".." included on request, sorted.
bool MatchingNames(const std::string& folder, const std::string& pattern, bool withDots,
                   std::vector<std::string>& names) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (d == nullptr) return false;
  std::vector<std::string> rest;
  bool dot = false, dotdot = false;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") {
      if (withDots && pfs::MatchWildcard(pattern, n)) (n == "." ? dot : dotdot) = true;
      continue;
    }
    if (pfs::MatchWildcard(pattern, n)) rest.push_back(n);
  }
  ::closedir(d);
  std::sort(rest.begin(), rest.end(), LessNoCase);
  names.clear();
  if (dot) names.push_back(".");
  if (dotdot) names.push_back("..");
  names.insert(names.end(), rest.begin(), rest.end());
  return true;
}

// A name part from outside input can never leave its folder.
std::string SafeNamePart(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (IsSep(c) || c == '\0') c = '_';
  return out;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The file a path names for a change: resolved, with a link followed to its target.

}  // namespace

// ---------------------------------------------------------------------------
// Path helpers
// ---------------------------------------------------------------------------
namespace pfs {

std::string NormalizePath(const std::string& path) {
  std::string s = path;
  if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) s.erase(0, 2);
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (IsSep(c)) {
      if (!out.empty() && out.back() == '/') continue;  // "a\\b" and "a//b" are "a/b"
      out.push_back('/');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string ResolvePath(const std::string& path) {
  std::string n = NormalizePath(path);
  if (n.empty() || Exists(n)) return n;
  bool absolute = n[0] == '/';
  bool trailing = n.size() > 1 && n.back() == '/';
  // "." and ".." fold as text first, as on the original system; only leading
  // ".." of a relative path stay.
  std::vector<std::string> parts;
  size_t kept = 0;
  for (size_t pos = absolute ? 1 : 0; pos < n.size();) {
    size_t slash = n.find('/', pos);
    std::string comp = n.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    pos = slash == std::string::npos ? n.size() : slash + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp != "..") {
      parts.push_back(comp);
    } else if (parts.size() > kept) {
      parts.pop_back();
    } else if (!absolute) {
      parts.push_back("..");
      ++kept;
    }
  }
  // Walk with a descriptor per folder, so each step costs one lookup and
  // only a component missing as written costs a folder scan.
  int dir = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0; i < parts.size() && dir >= 0; ++i) {
    struct stat st;
    if (i >= kept && ::fstatat(dir, parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      std::string found;
      if (!LookUpNoCase(dir, parts[i], found)) break;  // missing: this and the rest stay as written
      parts[i] = found;
    }
    if (i + 1 == parts.size()) break;
    int next = ::openat(dir, parts[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(dir);
    dir = next;
  }
  if (dir >= 0) ::close(dir);
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.push_back('/');
    out += parts[i];
  }
  if (out.empty()) out = ".";
  if (trailing && out.back() != '/') out.push_back('/');
  return out;
}

std::string FullPath(const std::string& path) {
  std::string n = NormalizePath(path);
  bool trailing = n.size() > 1 && n.back() == '/';
  if (n.empty() || n[0] != '/') {
    char cwd[PATH_MAX];
    std::string c = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
    n = c + "/" + n;
  }
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= n.size()) {
    size_t slash = n.find('/', pos);
    if (slash == std::string::npos) slash = n.size();
    std::string comp = n.substr(pos, slash - pos);
    pos = slash + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(comp);
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  if (out.empty()) return "/";
  if (trailing) out.push_back('/');
  return out;
}

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (IsSep(a.back())) return a + b;
  return a + "/" + b;
}

bool SamePathNoCase(const std::string& a, const std::string& b) {
  return EqualNoCase(StripTrailingSeps(NormalizePath(a)), StripTrailingSeps(NormalizePath(b)));
}

bool MatchWildcard(const std::string& pattern, const std::string& name) {
  std::string p = pattern;
  if (p == "*.*") p = "*";
  // "name.*" also matches "name", as the originals did.
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos &&
      MatchWildcard(p.substr(0, p.size() - 2), name))
    return true;
  size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < name.size()) {
    if (pi < p.size() && (p[pi] == '?' || LowerAscii(p[pi]) == LowerAscii(name[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// ---------------------------------------------------------------------------
// Status and times
// ---------------------------------------------------------------------------

FILETIME UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds) {
  int64_t ticks = seconds * 10000000LL + nanoseconds / 100 + kUnixEpochIn100ns;
  if (ticks < 0) ticks = 0;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks));
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return ft;
}

int64_t FileTimeToUnixTime(const FILETIME& ft) { return ToTimespec(ft).tv_sec; }

bool GetFileStatus(const std::string& path, FileStatus& out) {
  std::string p = ResolvePath(path);
  if (p.empty()) return false;
  struct stat st;
  if (!StatResolved(p, st)) return false;
  out.isDirectory = S_ISDIR(st.st_mode);
  out.readOnly = IsReadOnlyMode(st.st_mode);
  out.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  out.lastAccessTime = FromTimespec(st.st_atim);
  out.lastWriteTime = FromTimespec(st.st_mtim);
  out.lastWriteUnix = st.st_mtim.tv_sec;
  out.creationTime = out.lastWriteTime;
  struct statx stx;
  if (::statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME, &stx) == 0 && (stx.stx_mask & STATX_BTIME)) {
    out.creationTime = UnixTimeToFileTime(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
  }
  return true;
}

bool FileExists(const std::string& path) {
  std::string p = ResolvePath(path);
  return !p.empty() && Exists(p);
}

bool IsDirectory(const std::string& path) {
  FileStatus fs;
  return GetFileStatus(path, fs) && fs.isDirectory;
}

bool IsRegularFile(const std::string& path) {
  std::string p = ResolvePath(path);
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uint32_t GetFileLength(const std::string& path) {
  int64_t n = GetFileLength64(path);
  if (n < 0) return 0;
  return n > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

int64_t GetFileLength64(const std::string& path) {
  FileStatus fs;
  if (!GetFileStatus(path, fs)) return -1;
  return static_cast<int64_t>(fs.size);
}

bool GetFileTimes(const std::string& path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  FileStatus fs;
  if (!GetFileStatus(path, fs)) return false;
  if (creation) *creation = fs.creationTime;
  if (lastAccess) *lastAccess = fs.lastAccessTime;
  if (lastWrite) *lastWrite = fs.lastWriteTime;
  return true;
}

bool SetFileTimes(const std::string& path, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  std::string p = ResolvePath(path);
  if (p.empty()) return false;
  struct timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (lastAccess) times[0] = ToTimespec(*lastAccess);
  if (lastWrite) times[1] = ToTimespec(*lastWrite);
  return ::utimensat(AT_FDCWD, p.c_str(), times, 0) == 0;
}

bool TouchFile(const std::string& path) {
  std::string p = ResolvePath(path);
  return !p.empty() && ::utimensat(AT_FDCWD, p.c_str(), nullptr, 0) == 0;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
  std::string p = ResolvePath(path);
  struct stat st;
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return false;
  mode_t m = st.st_mode & 07777;
  m = readOnly ? (m & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (m | S_IWUSR);
  return ::chmod(p.c_str(), m) == 0;
}

// ---------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------

bool CreateFolderTree(const std::string& path) {
  std::string p = StripTrailingSeps(ResolvePath(path));
  if (p.empty()) return false;
  struct stat st;
  if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  for (size_t pos = 1; pos <= p.size(); ++pos) {
    if (pos != p.size() && p[pos] != '/') continue;
    std::string prefix = p.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
thread_local bool t_removeFailed = false;
int RemoveEntry(const char* p, const struct stat*, int, struct FTW*) {
  if (::remove(p) != 0) t_removeFailed = true;
  return 0;
}
}  // namespace

bool RemoveTree(const std::string& path) {
  std::string p = StripTrailingSeps(ResolvePath(path));
  struct stat st;
  if (p.empty() || ::lstat(p.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return ::unlink(p.c_str()) == 0;
  t_removeFailed = false;
  if (::nftw(p.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) != 0) return false;
  return !t_removeFailed && !Exists(p);
}

std::vector<FindEntry> ListFolder(const std::string& folder, const std::string& pattern) {
  std::vector<FindEntry> out;
  std::string dir = StripTrailingSeps(ResolvePath(folder.empty() ? "." : folder));
  std::vector<std::string> names;
  if (!MatchingNames(dir, pattern.empty() ? "*" : pattern, false, names)) return out;
  for (const auto& n : names) {
    FindEntry e;
    e.name = n;
    FileStatus fs;
    if (GetFileStatus(dir == "/" ? "/" + n : dir + "/" + n, fs)) {
      e.isDirectory = fs.isDirectory;
      e.size = fs.size;
    }
    out.push_back(e);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Temp files
// ---------------------------------------------------------------------------

std::string TempFolder() {
  static std::mutex m;
  static std::string fallback;
  std::lock_guard<std::mutex> lock(m);
  const char* env = std::getenv("TMPDIR");
  std::string base = (env && *env) ? StripTrailingSeps(NormalizePath(env)) : "/tmp";
  std::string dir = base + "/sarvek-toolset-" + std::to_string(::geteuid());
  ::mkdir(dir.c_str(), 0700);
  struct stat st;
  // Only a real folder of ours that nobody else can enter is private.
  if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
    if ((st.st_mode & 077) == 0 || ::chmod(dir.c_str(), 0700) == 0) return dir;
  }
  if (fallback.empty() || !Exists(fallback)) {
    std::string t = base + "/sarvek-toolset-XXXXXX";
    std::vector<char> tmpl(t.begin(), t.end());
    tmpl.push_back('\0');
    fallback = ::mkdtemp(tmpl.data()) ? tmpl.data() : base;
  }
  return fallback;
}

bool MakePrivateTempFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                         std::string& outPath) {
  std::string dir = folder.empty() ? TempFolder() : StripTrailingSeps(ResolvePath(folder));
  std::string sfx = SafeNamePart(suffix);
  std::string t = JoinPath(dir, SafeNamePart(prefix) + "XXXXXX" + sfx);
  std::vector<char> tmpl(t.begin(), t.end());
  tmpl.push_back('\0');
  int fd = ::mkostemps(tmpl.data(), static_cast<int>(sfx.size()), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  outPath = tmpl.data();
  return true;
}

bool MakePrivateTempFolder(const std::string& prefix, std::string& outPath) {
  std::string t = TempFolder() + "/" + SafeNamePart(prefix) + "XXXXXX";
  std::vector<char> tmpl(t.begin(), t.end());
  tmpl.push_back('\0');
  if (::mkdtemp(tmpl.data()) == nullptr) return false;
  outPath = tmpl.data();
  return true;
}

// ---------------------------------------------------------------------------
// Whole files
// ---------------------------------------------------------------------------

bool ReadFileBytes(const std::string& path, std::string& out) {
  std::string p = ResolvePath(path);
  if (!IsReadableRegularFile(p)) return false;  // a FIFO would block the open
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out.swap(data);
  return true;
}

bool ReadTextFile(const std::string& path, std::string& out) {
  std::string raw;
  if (!ReadFileBytes(path, raw)) return false;
  // CR LF becomes LF: the text is moved up in place, one run between carriage returns at a time.
  char* const base = raw.data();
  const char* s = base;
  const char* const end = base + raw.size();
  char* w = base;
  while (s < end) {
    const char* cr = static_cast<const char*>(std::memchr(s, '\r', static_cast<size_t>(end - s)));
    const char* stop = cr ? cr : end;
    if (w != s) std::memmove(w, s, static_cast<size_t>(stop - s));
    w += stop - s;
    if (!cr) break;
    if (cr + 1 == end || cr[1] != '\n') *w++ = '\r';  // a lone CR stays
    s = cr + 1;
  }
  raw.resize(static_cast<size_t>(w - base));
  out.swap(raw);
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, NameRule rule) {
  const std::string p = SaveTarget(path, rule);
  unsigned mode = 0;
  if (p.empty() || !ReplaceableMode(p, mode)) return false;
  std::string temp;
  int fd = MakeSiblingTemp(p, temp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temp.c_str(), p.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool WriteTextFileAtomic(const std::string& path, const std::string& text) {
  std::string raw;
  raw.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') raw.push_back('\r');
    raw.push_back(c);
  }
  return WriteFileAtomic(path, raw);
}

}  // namespace pfs

// ---------------------------------------------------------------------------
// The Windows-named calls
// ---------------------------------------------------------------------------

namespace {
BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}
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
  DWORD a = fs.isDirectory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (fs.readOnly) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes) {
  if (Empty(lpFileName)) return Fail(ERROR_INVALID_PARAMETER);
  if (!pfs::FileExists(lpFileName)) return Fail(ERROR_FILE_NOT_FOUND);
  return pfs::SetReadOnly(lpFileName, (dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) ? TRUE : FailErrno();
}

BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  if (Empty(lpExistingFileName) || Empty(lpNewFileName)) return Fail(ERROR_INVALID_PARAMETER);
  std::string src = pfs::ResolvePath(lpExistingFileName);
  std::string dst = pfs::SaveTarget(lpNewFileName, pfs::NameRule::CaseBlind);
  struct stat ss, ds;
  if (::stat(src.c_str(), &ss) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  if (!S_ISREG(ss.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (::stat(dst.c_str(), &ds) == 0) {
    if (bFailIfExists) return Fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(ds.st_mode) || IsReadOnlyMode(ds.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (ds.st_dev == ss.st_dev && ds.st_ino == ss.st_ino) return Fail(ERROR_SHARING_VIOLATION);  // onto itself
  }
  if (CopyRegularFile(src, dst, !bFailIfExists)) return TRUE;
  return errno == EEXIST ? Fail(ERROR_FILE_EXISTS) : FailErrno();
}

BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (Empty(lpExistingFileName) || Empty(lpNewFileName)) return Fail(ERROR_INVALID_PARAMETER);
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
    if (dst == src) return TRUE;
    return ::rename(src.c_str(), dst.c_str()) == 0 ? TRUE : FailErrno();
  }
  if (dstExists) {
    if (!replace) return Fail(ERROR_ALREADY_EXISTS);
    if (S_ISDIR(ds.st_mode) || S_ISDIR(ss.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (S_ISREG(ds.st_mode) && IsReadOnlyMode(ds.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  }
  bool ok = replace ? ::rename(src.c_str(), dst.c_str()) == 0 : RenameNoReplace(src, dst);
  if (ok) return TRUE;
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (errno != EXDEV) return FailErrno();
  if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(ss.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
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
  if (S_ISREG(st.st_mode) && IsReadOnlyMode(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  return ::unlink(p.c_str()) == 0 ? TRUE : FailErrno();
}

BOOL CreateDirectory(LPCSTR lpPathName, LPVOID) {
  if (Empty(lpPathName)) return Fail(ERROR_INVALID_PARAMETER);
  std::string p = StripTrailingSeps(pfs::ResolvePath(lpPathName));
  if (::mkdir(p.c_str(), 0777) == 0) return TRUE;
  return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailErrno();
}

BOOL RemoveDirectory(LPCSTR lpPathName) {
  if (Empty(lpPathName)) return Fail(ERROR_INVALID_PARAMETER);
  std::string p = StripTrailingSeps(pfs::ResolvePath(lpPathName));
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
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
        if (name.size() >= MAX_PATH) continue;
        state->entries.emplace_back();
        FillFindData(folder, name, state->entries.back());
      }
  } else {
    std::string real = pattern;
    std::string full = folder == "/" ? "/" + pattern : folder + "/" + pattern;
    if (Exists(full) || FindNoCase(folder, pattern, real)) {
      if (real.size() < MAX_PATH) {
        state->entries.emplace_back();
        FillFindData(folder, real, state->entries.back());
      }
    }
  }
  if (state->entries.empty()) {
    delete state;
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
  if (state->next >= state->entries.size()) return Fail(ERROR_NO_MORE_FILES);
  *lpFindFileData = state->entries[state->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto* state = static_cast<FindState*>(hFindFile);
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
  if (nameFor(0xFFFF).size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  static std::mutex m;
  static std::mt19937 rng{std::random_device{}()};
  UINT start;
  {
    std::lock_guard<std::mutex> lock(m);
    start = static_cast<UINT>(rng() % 0xFFFFu) + 1;
  }
  for (UINT i = 0; i < 0xFFFFu; ++i) {
    UINT n = (start + i - 1) % 0xFFFFu + 1;
    std::string name = nameFor(n);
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
    if (r == full.size() && full.back() != '/') *lpFilePart = lpBuffer + full.find_last_of('/') + 1;
  }
  return r;
}

UINT SetErrorMode(UINT uMode) { return g_errorMode.exchange(uMode); }

BOOL PathFileExists(LPCSTR pszPath) {
  return (pszPath && *pszPath && pfs::FileExists(pszPath)) ? TRUE : FALSE;
}

BOOL PathIsDirectory(LPCSTR pszPath) {
  return (pszPath && *pszPath && pfs::IsDirectory(pszPath)) ? FILE_ATTRIBUTE_DIRECTORY : FALSE;
}
