// Where a save lands and whether it may replace what is there: the name as written, links followed,
// read-only and non-regular files kept.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fs/fs.h"

namespace {

mode_t CurrentUmask() {
  static const mode_t mask = [] {
    // /proc keeps the mask without the race of setting it to read it.
    mode_t m = 022;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
      char line[256];
      while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "Umask:", 6) == 0) {
          m = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
          break;
        }
      std::fclose(f);
    }
    return m;
  }();
  return mask;
}

// Follows a chain of links by hand, so a link to a file not yet made still names where it will be.
std::string FollowLinks(std::string p) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return p;
    buf[n] = '\0';
    if (buf[0] == '/') {
      p = buf;
    } else {
      const size_t slash = p.find_last_of('/');
      p = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + buf;
    }
  }
  return p;
}

}  // namespace

namespace pfs {

std::string SaveTarget(const std::string& path, NameRule rule) {
  const std::string n = NormalizePath(path);
  if (n.empty() || n.back() == '/') return std::string();
  if (rule == NameRule::CaseBlind) return FollowLinks(ResolvePath(n));
  const size_t slash = n.find_last_of('/');
  if (slash == std::string::npos) return FollowLinks(n);
  // Folders may be spelled in any case; the file name is the one asked for.
  const std::string folder = slash == 0 ? std::string("/") : ResolvePath(n.substr(0, slash));
  return FollowLinks(JoinPath(folder, n.substr(slash + 1)));
}

bool ReplaceableMode(const std::string& target, unsigned& mode) {
  struct stat st;
  if (::stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    mode = 0666u & ~static_cast<unsigned>(CurrentUmask());
    return true;
  }
  if (!S_ISREG(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // A read-only file is never replaced, whoever runs the save (root included).
  if ((st.st_mode & S_IWUSR) == 0) {
    errno = EACCES;
    return false;
  }
  mode = static_cast<unsigned>(st.st_mode & 07777);
  return true;
}

bool IsReadableRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace pfs
