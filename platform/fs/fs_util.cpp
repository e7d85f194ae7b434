// The helpers behind the path and file calls: case-blind lookups, time conversions, copies through temp files.
#include "platform/fs/fs_util.h"
#include "platform/fs/durable_write.h"

#include "platform/fs/fs.h"

#include "platform/sys/errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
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
#include <unordered_map>
#include <vector>
#include <pthread.h>

namespace pfs::detail {

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

namespace {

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

}  // namespace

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
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  bool any = LookUpNoCase(dir, name, found);
  ::close(dir);
  return any;
}

namespace {

// Folder listings for case-blind lookups, keyed by folder identity. A local folder's listing is kept
// true by change events of the kernel (every create, rename and delete, by this process or any
// other, is queued before the call that made it returns), so a lookup costs no scan however often
// the folder changes. Where no events come (network file systems, no watch to spare) a listing is
// kept while the folder's change times stay, and only when the folder last changed well before the
// scan, so a change within the same clock tick cannot hide behind an equal time stamp.
struct Listing {
  int watch = -1;  // the event watch keeping it, or -1: kept by change times
  struct timespec mtime {};
  struct timespec ctime {};
  bool settled = false;
  std::unordered_map<std::string, std::vector<std::string>> byLowerName;  // lower-case name -> real names
  std::set<std::string> temps;  // names of the tool set's temp files (IsOwnTempName)

  void Add(const std::string& n, const std::string& lower) {
    auto& names = byLowerName[lower];
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    if (n[0] == '.' && IsOwnTempName(n)) temps.insert(n);
  }
  void Remove(const std::string& n, const std::string& lower) {
    if (n[0] == '.') temps.erase(n);
    auto it = byLowerName.find(lower);
    if (it == byLowerName.end()) return;
    auto& names = it->second;
    names.erase(std::remove(names.begin(), names.end(), n), names.end());
    if (names.empty()) byLowerName.erase(it);
  }
  // The first real name in byte order, as a scan would choose it.
  bool Find(const std::string& lower, std::string& found) const {
    auto it = byLowerName.find(lower);
    if (it == byLowerName.end()) return false;
    found = *std::min_element(it->second.begin(), it->second.end());
    return true;
  }
};

using ListingKey = std::pair<dev_t, ino_t>;

std::mutex g_listingMutex;
std::map<ListingKey, Listing> g_listings;
std::unordered_map<int, ListingKey> g_byWatch;
int g_events = -1;  // the event queue, made on first use
bool g_eventsFailed = false;
constexpr size_t kMaxListings = 512;

bool SameTimespec(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string LowerString(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = LowerAscii(c);
  return out;
}

void DropAllListings() {
  if (g_events >= 0)
    for (const auto& kv : g_byWatch) ::inotify_rm_watch(g_events, kv.first);
  g_byWatch.clear();
  g_listings.clear();
}

void DropListing(std::map<ListingKey, Listing>::iterator it, bool removeWatch) {
  if (it->second.watch >= 0) {
    if (removeWatch && g_events >= 0) ::inotify_rm_watch(g_events, it->second.watch);
    g_byWatch.erase(it->second.watch);
  }
  g_listings.erase(it);
}

// A child of fork shares the parent's queue: it must neither take the parent's events nor trust
// listings it no longer hears about. The lock is held across the fork so the child's copy is free.
void LockForFork() { g_listingMutex.lock(); }
void UnlockAfterFork() { g_listingMutex.unlock(); }
void ForgetInChild() {
  if (g_events >= 0) ::close(g_events);
  g_events = -1;
  g_eventsFailed = false;
  g_byWatch.clear();
  g_listings.clear();
  g_listingMutex.unlock();
}

int EventQueue() {
  if (g_events < 0 && !g_eventsFailed) {
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(LockForFork, UnlockAfterFork, ForgetInChild); });
    g_events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    g_eventsFailed = g_events < 0;
  }
  return g_events;
}

// A module holding a copy of this layer may be unloaded: its queue goes with it.
struct QueueCloser {
  ~QueueCloser() {
    std::lock_guard<std::mutex> lock(g_listingMutex);
    g_byWatch.clear();
    g_listings.clear();
    if (g_events >= 0) ::close(g_events);
    g_events = -1;
    g_eventsFailed = true;  // nothing made after this point
  }
} g_queueCloser;

// Applies the queued changes to the listings they concern.
void ApplyEvents() {
  if (g_events < 0) return;
  alignas(struct inotify_event) char buf[16384];
  for (;;) {
    ssize_t n = ::read(g_events, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;  // EAGAIN: nothing more queued
    }
    for (char* p = buf; p < buf + n;) {
      auto* e = reinterpret_cast<struct inotify_event*>(p);
      p += sizeof(struct inotify_event) + e->len;
      if (e->mask & IN_Q_OVERFLOW) {
        DropAllListings();  // changes were lost: every listing is read again
        continue;
      }
      auto w = g_byWatch.find(e->wd);
      if (w == g_byWatch.end()) continue;
      auto it = g_listings.find(w->second);
      if (it == g_listings.end()) continue;
      if (e->mask & (IN_IGNORED | IN_UNMOUNT | IN_DELETE_SELF)) {
        DropListing(it, (e->mask & IN_IGNORED) == 0);
        continue;
      }
      if (e->len == 0) continue;
      std::string name = e->name;  // padded with zero bytes
      if (e->mask & (IN_CREATE | IN_MOVED_TO)) it->second.Add(name, LowerString(name));
      if (e->mask & (IN_DELETE | IN_MOVED_FROM)) it->second.Remove(name, LowerString(name));
    }
  }
}

// File systems whose changes elsewhere raise no local events.
bool EventsSeeEveryChange(int dir) {
  struct statfs fs;
  if (::fstatfs(dir, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x5346414F:  // AFS
    case 0x73757245:  // Coda
      return false;
    default:
      return true;
  }
}

// A watch on the folder open as dir, or -1.
int WatchFolder(int dir) {
  if (EventQueue() < 0 || !EventsSeeEveryChange(dir)) return -1;
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", dir);
  return ::inotify_add_watch(g_events, self,
                             IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR);
}

// The folder's names; false when it cannot be read.
bool ScanFolder(int dir, Listing& listing) {
  int scan = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = scan >= 0 ? ::fdopendir(scan) : nullptr;
  if (d == nullptr) {
    if (scan >= 0) ::close(scan);
    return false;
  }
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    listing.Add(n, LowerString(n));
  }
  ::closedir(d);
  return true;
}

}  // namespace

namespace {

// Runs f on a true listing of the folder open as dir (kept for later calls where it can be); false
// when the folder cannot be read.
template <typename F>
bool WithListing(int dir, F f) {
  struct stat st;
  if (::fstat(dir, &st) != 0) return false;
  const ListingKey key = std::make_pair(st.st_dev, st.st_ino);
  std::lock_guard<std::mutex> lock(g_listingMutex);
  ApplyEvents();
  auto it = g_listings.find(key);
  if (it != g_listings.end()) {
    const Listing& l = it->second;
    if (l.watch >= 0 || (l.settled && SameTimespec(l.mtime, st.st_mtim) && SameTimespec(l.ctime, st.st_ctim))) {
      f(l);
      return true;
    }
    DropListing(it, true);
  }
  if (g_listings.size() >= kMaxListings) DropAllListings();
  Listing listing;
  listing.mtime = st.st_mtim;
  listing.ctime = st.st_ctim;
  // The watch comes before the scan: a change during the scan is then also in the queue, and
  // replaying it over the scan's names leaves each name as its last change made it.
  listing.watch = WatchFolder(dir);
  if (listing.watch >= 0 && g_byWatch.count(listing.watch)) {
    // One folder open under two identities (a bind mount): the events of one watch cannot keep both.
    auto other = g_listings.find(g_byWatch[listing.watch]);
    if (other != g_listings.end()) DropListing(other, false);
    g_byWatch.erase(listing.watch);
  }
  if (!ScanFolder(dir, listing)) {
    if (listing.watch >= 0) ::inotify_rm_watch(g_events, listing.watch);
    return false;
  }
  f(listing);
  if (listing.watch < 0) {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Whole-second stamps hint at a coarse file system: wait longer there.
    int64_t need = (st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0) ? 2000000000LL : 100000000LL;
    auto ns = [](const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
    listing.settled = ns(now) - ns(st.st_mtim) >= need && ns(now) - ns(st.st_ctim) >= need;
    if (!listing.settled) return true;
  } else {
    g_byWatch[listing.watch] = key;
  }
  g_listings[key] = std::move(listing);
  return true;
}

}  // namespace

// Finds name without regard to case in the folder open as dir.
bool LookUpNoCase(int dir, const std::string& name, std::string& found) {
  const std::string lower = LowerString(name);
  bool any = false;
  return WithListing(dir, [&](const Listing& l) { any = l.Find(lower, found); }) && any;
}

bool OwnTempNames(const std::string& folder, std::vector<std::string>& names) {
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  bool kept = false;
  names.clear();
  bool ok = WithListing(dir, [&](const Listing& l) {
    kept = l.watch >= 0;
    names.assign(l.temps.begin(), l.temps.end());
  });
  ::close(dir);
  return ok && kept;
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

namespace {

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

}  // namespace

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
  // A name RemoveStaleTemps knows, held from the start so no cleaner takes it while it is written.
  tempPath = ParentOf(target) + "/." + LeafOf(target) + ".XXXXXX.part";
  std::vector<char> tmpl(tempPath.begin(), tempPath.end());
  tmpl.push_back('\0');
  int fd = ::mkostemps(tmpl.data(), 5, O_CLOEXEC);
  if (fd >= 0) {
    tempPath = tmpl.data();
    HoldTemp(fd);
  }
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


}  // namespace pfs::detail
