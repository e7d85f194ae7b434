// Files and paths: normalising and resolving, attributes and times, folders, temp folders, whole-file reads and writes.
// The Windows-named calls are in file_calls.cpp, the shared helpers in fs_util.cpp.
#include "platform/fs/fs.h"
#include "platform/fs/durable_write.h"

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

// ---------------------------------------------------------------------------
// Path helpers
// ---------------------------------------------------------------------------
namespace pfs {

using namespace detail;

// Works on the text in a single pass. "." and ".." stay in place and one trailing separator
// survives, which ResolvePath and FullPath rely on to keep it in their results. A doubled leading
// separator also becomes one.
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

namespace {

// A path of plain names, none of them "." or "..", and no trailing separator.
bool PlainNames(const std::string& n) {
  if (n.empty() || n.back() == '/') return false;
  for (size_t pos = 0; pos < n.size();) {
    size_t slash = n.find('/', pos);
    if (slash == std::string::npos) slash = n.size();
    const size_t len = slash - pos;
    // Such parts need the text folding in ResolvePath, which the one-folder shortcut skips. A name
    // like ".a" passes, since its second character is not a dot.
    if ((len == 1 && n[pos] == '.') || (len == 2 && n[pos] == '.' && n[pos + 1] == '.')) return false;
    pos = slash + 1;
  }
  return true;
}

}  // namespace

// Tries the cheapest answer first: the path as written, then one case-blind lookup in its parent
// folder, then a walk from the start that corrects each component.
std::string ResolvePath(const std::string& path) {
  std::string n = NormalizePath(path);
  // A path that exists is returned without folding, so its ".." parts keep the kernel's meaning,
  // also behind links.
  if (n.empty() || Exists(n)) return n;
  // The common miss: a file not made yet in a folder spelt as it is on disk. One lookup in that
  // folder answers it, without walking the whole path.
  const size_t leaf = n.find_last_of('/');
  // A name directly under the root has its slash at 0 and goes to the walk below.
  if (leaf != std::string::npos && leaf > 0 && PlainNames(n)) {
    int dir = ::open(n.substr(0, leaf).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // When the folder itself is missing as spelt, the open fails and the full walk looks for it in
    // another case.
    if (dir >= 0) {
      std::string found;
      const bool any = LookUpNoCase(dir, n.substr(leaf + 1), found);
      ::close(dir);
      return any ? n.substr(0, leaf + 1) + found : n;
    }
  }
  bool absolute = n[0] == '/';
  bool trailing = n.size() > 1 && n.back() == '/';
  // "." and ".." fold as text first, as on the original system; only leading
  // ".." of a relative path stay.
  std::vector<std::string> parts;
  // Number of leading ".." entries in parts; a later ".." may not cancel them. "../../a/../b"
  // keeps two, drops "a" and ends as "../../b". In an absolute path a ".." at the root is dropped.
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
    // The exact name is tried before the case-blind scan, so it wins. Not following links makes a
    // dangling link count as present. The leading ".." entries need no correction.
    if (i >= kept && ::fstatat(dir, parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      std::string found;
      if (!LookUpNoCase(dir, parts[i], found)) break;  // missing: this and the rest stay as written
      parts[i] = found;
    }
    // The last component need not be a folder, so it is not opened; dir stays open and is closed
    // after the loop.
    if (i + 1 == parts.size()) break;
    int next = ::openat(dir, parts[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(dir);
    // A component that cannot be opened as a folder makes dir negative, which ends the walk and
    // leaves the rest as written.
    dir = next;
  }
  if (dir >= 0) ::close(dir);
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.push_back('/');
    out += parts[i];
  }
  // A relative path can fold away completely: "a/.." with no "a" on disk becomes ".".
  if (out.empty()) out = ".";
  if (trailing && out.back() != '/') out.push_back('/');
  return out;
}

// Folds ".." purely as text, so the result can differ from the kernel's view when a component is a
// link. From "/work", "..\b\.\c" becomes "/b/c", and an empty path gives the current folder.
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
      // A ".." at the root has nothing to remove and is ignored, so "/../a" is "/a".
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
  // Only the end of a is looked at: a separator at the start of b is kept, and an absolute b does
  // not replace a.
  if (IsSep(a.back())) return a + b;
  return a + "/" + b;
}

// Compares text only. Drives and trailing separators do not count, so "C:\a\" equals "/A", but
// "a/./b" and "a/b" differ, and links are not resolved.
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
  // star is the last "*" met and mark the place in name where the text after it was last tried. On
  // a mismatch the star takes one more character and matching restarts behind it: "*ab" against
  // "aab" fails at the second "a", moves mark to 1 and then matches.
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
  // Leftover pattern means no match: "a?" does not match "a".
  return pi == p.size();
}

// ---------------------------------------------------------------------------
// Status and times
// ---------------------------------------------------------------------------

FILETIME UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds) {
  // A tick is 100 ns, so one second is 10,000,000 ticks: 1 s and 250 ns give 10,000,002 plus the
  // epoch offset, the odd 50 ns being dropped.
  int64_t ticks = seconds * 10000000LL + nanoseconds / 100 + kUnixEpochIn100ns;
  // FILETIME starts in 1601 and is unsigned; an earlier time becomes 0 and does not wrap to a far
  // future one.
  if (ticks < 0) ticks = 0;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks));
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return ft;
}

int64_t FileTimeToUnixTime(const FILETIME& ft) { return ToTimespec(ft).tv_sec; }

// The common source for IsDirectory, the length calls, GetFileTimes and ListFolder. out is left
// unchanged when the path cannot be read.
bool GetFileStatus(const std::string& path, FileStatus& out) {
  std::string p = ResolvePath(path);
  if (p.empty()) return false;
  struct stat st;
  if (!StatResolved(p, st)) return false;
  out.isDirectory = S_ISDIR(st.st_mode);
  out.readOnly = IsReadOnlyMode(st.st_mode);
  // Folders and devices report 0, as st_size is a byte length only for a regular file here.
  out.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  out.lastAccessTime = FromTimespec(st.st_atim);
  out.lastWriteTime = FromTimespec(st.st_mtim);
  out.lastWriteUnix = st.st_mtim.tv_sec;
  out.creationTime = out.lastWriteTime;
  struct statx stx;
  // statx can succeed without knowing the birth time, so the mask must be checked too; otherwise
  // the write time set above stands.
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
  // stat follows links, so a link to a regular file counts and a dangling one does not.
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uint32_t GetFileLength(const std::string& path) {
  int64_t n = GetFileLength64(path);
  // A missing file and an empty one both give 0 here; GetFileLength64 tells them apart with -1. A
  // file of 5,000,000,000 bytes gives 0xFFFFFFFF.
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
  // UTIME_OMIT makes utimensat leave that time alone and ignore tv_sec, so a null pointer changes
  // nothing.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (lastAccess) times[0] = ToTimespec(*lastAccess);
  if (lastWrite) times[1] = ToTimespec(*lastWrite);
  return ::utimensat(AT_FDCWD, p.c_str(), times, 0) == 0;
}

bool TouchFile(const std::string& path) {
  std::string p = ResolvePath(path);
  // Null times mean now for both. The system allows this to anyone who may write the file, while
  // explicit times need its owner.
  return !p.empty() && ::utimensat(AT_FDCWD, p.c_str(), nullptr, 0) == 0;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
  std::string p = ResolvePath(path);
  struct stat st;
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return false;
  mode_t m = st.st_mode & 07777;
  // Setting removes all three write bits, clearing gives back only the owner's: 0664 becomes 0444
  // and then 0644.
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
  // An existing path settles the result at once, and a file of that name gives false.
  if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Makes each prefix that ends before a slash or at the end: "/a/b" gives "/a", then "/a/b".
  // Starting at 1 skips the root slash.
  for (size_t pos = 1; pos <= p.size(); ++pos) {
    if (pos != p.size() && p[pos] != '/') continue;
    std::string prefix = p.substr(0, pos);
    // EEXIST is normal for the upper folders and when another process makes the same one. A file
    // in the way also passes here, but then a deeper mkdir or the final stat fails.
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
// nftw passes no caller data to its callback, so failures are noted here. One flag per thread
// keeps parallel RemoveTree calls apart.
thread_local bool t_removeFailed = false;
int RemoveEntry(const char* p, const struct stat*, int, struct FTW*) {
  if (::remove(p) != 0) t_removeFailed = true;
  // Returning 0 keeps the walk going after a failure, so as much as possible is removed and
  // RemoveTree still reports false.
  return 0;
}
}  // namespace

bool RemoveTree(const std::string& path) {
  std::string p = StripTrailingSeps(ResolvePath(path));
  struct stat st;
  if (p.empty() || ::lstat(p.c_str(), &st) != 0) return false;
  // lstat does not follow links, so a link to a folder is unlinked here and the folder's content
  // stays.
  if (!S_ISDIR(st.st_mode)) return ::unlink(p.c_str()) == 0;
  t_removeFailed = false;
  // FTW_DEPTH visits a folder after its content, so it is empty when removed; FTW_PHYS keeps the
  // walk from entering linked folders.
  if (::nftw(p.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) != 0) return false;
  return !t_removeFailed && !Exists(p);
}

std::vector<FindEntry> ListFolder(const std::string& folder, const std::string& pattern) {
  std::vector<FindEntry> out;
  std::string dir = StripTrailingSeps(ResolvePath(folder.empty() ? "." : folder));
  std::vector<std::string> names;
  // A folder that cannot be listed gives the same empty result as one without matches.
  if (!MatchingNames(dir, pattern.empty() ? "*" : pattern, false, names)) return out;
  for (const auto& n : names) {
    FindEntry e;
    e.name = n;
    FileStatus fs;
    // An entry whose status cannot be read, for example one deleted since the listing, stays in
    // the result as a non-folder of size 0.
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
  // Guards fallback and keeps two threads from each making a fallback folder.
  static std::mutex m;
  static std::string fallback;
  std::lock_guard<std::mutex> lock(m);
  const char* env = std::getenv("TMPDIR");
  std::string base = (env && *env) ? StripTrailingSeps(NormalizePath(env)) : "/tmp";
  // The effective user id in the name keeps users who share one base folder apart.
  std::string dir = base + "/sarvek-toolset-" + std::to_string(::geteuid());
  ::mkdir(dir.c_str(), 0700);
  struct stat st;
  // Only a real folder of ours that nobody else can enter is private.
  if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
    // The mask 077 picks the group and other bits: a folder of mode 0755 leaves 055, so it is set
    // to 0700 before use.
    if ((st.st_mode & 077) == 0 || ::chmod(dir.c_str(), 0700) == 0) return dir;
  }
  // Reached when the fixed folder cannot be used. The random one is kept for later calls and made
  // anew only after it has disappeared.
  if (fallback.empty() || !Exists(fallback)) {
    std::string t = base + "/sarvek-toolset-XXXXXX";
    // mkdtemp writes the chosen letters over the X's, so it needs a writable, terminated copy.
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
  // mkostemps finds the X's by counting back over the suffix, so the length must be that of the
  // cleaned suffix in the name, not of the argument.
  int fd = ::mkostemps(tmpl.data(), static_cast<int>(sfx.size()), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  // The file is closed but stays on disk, which reserves the name; removing it is up to the
  // caller.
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
  // Checks the opened file itself, since the path may have come to name something else after the
  // test above.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Read straight into one block of the file's size; a file that grows meanwhile is read to its end.
  std::string data(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t have = 0;
  for (;;) {
    if (have == data.size()) data.resize(data.size() * 2);
    ssize_t n = ::read(fd, data.data() + have, data.size() - have);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any data came; nothing is lost by trying again.
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    have += static_cast<size_t>(n);
  }
  data.resize(have);
  ::close(fd);
  // out is touched only here, so a failed read leaves the caller's string as it was.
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
    // Until the first CR LF, w equals s and nothing moves. After that the ranges can overlap,
    // which memmove allows and memcpy does not.
    if (w != s) std::memmove(w, s, static_cast<size_t>(stop - s));
    w += stop - s;
    if (!cr) break;
    // The LF itself is copied with the next run: "a\r\nb" becomes "a\nb". In "\r\r\n" the first CR
    // is followed by another CR and stays, giving "\r\n".
    if (cr + 1 == end || cr[1] != '\n') *w++ = '\r';  // a lone CR stays
    s = cr + 1;
  }
  raw.resize(static_cast<size_t>(w - base));
  out.swap(raw);
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, NameRule rule) {
  return WriteFileAtomic(path, bytes, rule, Durability::Synced);
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, NameRule rule, Durability durability) {
  const std::string p = SaveTarget(path, rule);
  unsigned mode = 0;
  // Refuses before a temp file exists, so nothing needs cleaning up. mode is the one CommitTemp
  // gives the new file.
  if (p.empty() || !ReplaceableMode(p, mode)) return false;
  std::string temp;
  int fd = MakeSiblingTemp(p, temp);
  if (fd < 0) return false;
  // The commit runs only once all bytes are written, so a full disk cannot put a short file over
  // the old one. CommitTemp leaves fd open, hence the close below.
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && CommitTemp(fd, temp, p, mode, durability);
  ::close(fd);
  if (!ok) ::unlink(temp.c_str());
  // Runs with the default age of 60 seconds, which spares the fresh temp files of other saves in
  // this folder.
  if (ok) RemoveStaleTemps(detail::ParentOf(p));
  return ok;
}

bool WriteTextFileAtomic(const std::string& path, const std::string& text) {
  return WriteTextFileAtomic(path, text, Durability::Synced);
}

bool WriteTextFileAtomic(const std::string& path, const std::string& text, Durability durability) {
  std::string raw;
  // Leaves room for one line end in 16 characters, 1600 becoming 1700; text with shorter lines
  // just makes the string grow.
  raw.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // A CR goes before each LF, even one that already has a CR: "\r\n" is stored as "\r\r\n",
    // which ReadTextFile turns back into "\r\n".
    if (c == '\n') raw.push_back('\r');
    raw.push_back(c);
  }
  return WriteFileAtomic(path, raw, NameRule::CaseBlind, durability);
}

}  // namespace pfs
