// Replacing a file so that a kill or a power loss leaves the old file or the new one: the temp file is
// written, synced and renamed over the target, then the folder is synced (a regenerable output skips the
// syncs: a kill still leaves it whole). Temp files of writers that died
// are removed when the folder is next written.
#include "platform/fs/durable_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/fs/fs.h"
#include "platform/fs/fs_util.h"

namespace pfs {

namespace {

bool IsTempChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool SixTempChars(const std::string& s, size_t at) {
  if (at + 6 > s.size()) return false;
  for (size_t i = at; i < at + 6; ++i)
    if (!IsTempChar(s[i])) return false;
  return true;
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

bool IsOwnTempName(const std::string& name) {
  // ".riffXXXXXX.tmp": the sound files' saves.
  if (name.size() == 15 && name.compare(0, 5, ".riff") == 0 && SixTempChars(name, 5) && EndsWith(name, ".tmp"))
    return true;
  // ".<name>.XXXXXX.part": every other save.
  if (name.size() < 14 || name[0] != '.' || !EndsWith(name, ".part")) return false;
  const size_t six = name.size() - 11;
  return name[six - 1] == '.' && SixTempChars(name, six) && six >= 3;
}

bool HoldTemp(int fd) { return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool SyncFolderOf(const std::string& path) {
  const std::string folder = detail::ParentOf(path);
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot sync a folder; the rename itself has been made, so that is no failure.
  bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  ::close(fd);
  return ok;
}

bool CommitTemp(int fd, const std::string& temp, const std::string& target, unsigned mode, Durability durability) {
  const bool synced = durability == Durability::Synced;
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && (!synced || ::fsync(fd) == 0);
  // Renamed while still open and held, so no cleaner takes it between the sync and the rename.
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (ok && synced) SyncFolderOf(target);
  return ok;
}

bool CommitTempFile(FILE* f, const std::string& temp, const std::string& target, unsigned mode, Durability durability) {
  if (!f) return false;
  bool ok = std::fflush(f) == 0 && !std::ferror(f);
  const int fd = ::fileno(f);
  if (fd >= 0) {
    if (ok) ok = CommitTemp(fd, temp, target, mode, durability);
    std::fclose(f);  // after the sync the data is on disk; a late close error changes nothing
  } else {
    // A translating (text) stream has no descriptor of its own: closed first, then synced by name.
    ok = std::fclose(f) == 0 && ok;
    const int again = ok ? ::open(temp.c_str(), O_RDWR | O_CLOEXEC) : -1;
    ok = again >= 0 && CommitTemp(again, temp, target, mode, durability);
    if (again >= 0) ::close(again);
  }
  if (!ok) ::unlink(temp.c_str());
  if (ok) RemoveStaleTemps(detail::ParentOf(target));
  return ok;
}

int RemoveStaleTemps(const std::string& folder, int minimumAgeSeconds) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  // A folder written thousands of times in a build is not listed for every write: the case-blind
  // lookup's listing of it, kept true by change events, knows its temp files.
  std::vector<std::string> known;
  const bool listed = detail::OwnTempNames(dir, known);
  DIR* d = listed ? nullptr : ::opendir(dir.c_str());
  if (!listed && !d) return 0;
  const time_t now = std::time(nullptr);
  int removed = 0;
  size_t next = 0;
  for (;;) {
    std::string name;
    if (listed) {
      if (next == known.size()) break;
      name = known[next++];
    } else {
      struct dirent* e = ::readdir(d);
      if (!e) break;
      name = e->d_name;
    }
    if (!IsOwnTempName(name)) continue;
    const std::string path = dir + "/" + name;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st;
    // Only regular files of this user, old enough that their writer has had them open a while, and that
    // no living writer holds.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        now - st.st_mtime >= minimumAgeSeconds && HoldTemp(fd) && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  if (d) ::closedir(d);
  return removed;
}

}  // namespace pfs
