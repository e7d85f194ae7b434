// The per-user clipboard store: one file per format, a table of registered names, and two
// lock files (one held while a process has the clipboard open, one for each change of the store).
#include "platform/shm/clipboard.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sys/environment.h"
#include "platform/sys/errors.h"

namespace {

// Range for registered format ids, both ends included: 0xC000 to 0xFFFF, or 49152 to 65535. Ids
// outside it are ignored when the table is read.
constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;
const char kFormatsFile[] = "formats";
const char kOpenLock[] = "open.lock";
const char kStoreLock[] = "store.lock";
// The desktop's text as a process of the store last saw it.
const char kDesktopSeen[] = "desktop-seen";

// What this process keeps between calls, guarded by lock; the clipboard data itself lives in
// files. OpenClipboard sets open and openFd, the data calls insist on open, and CloseClipboard
// clears both. The mutex is not recursive, so the helpers that take a State expect it to be held
// already and do not lock it.
struct State {
  std::mutex lock;
  bool open = false;
  int openFd = -1;
  // Owned by this process once SetClipboardData succeeds, and freed on close or when the clipboard
  // is emptied.
  std::vector<HGLOBAL> given;             // blocks handed over by SetClipboardData
  // One block per format. They stay valid after CloseClipboard, until the next open, an emptying,
  // or another request for the same format.
  std::map<UINT, HGLOBAL> handedOut;      // blocks made by GetClipboardData
  // Callbacks to the desktop's clipboard; either may be unset, and then that direction is skipped.
  sys::ClipboardDesktop desktop;
  std::optional<std::string> offered;  // text set while open, for the desktop
};

State& TheState() {
  // Never destroyed: static destructors elsewhere may still call in at exit.
  static State* state = new State;
  return *state;
}

void FreeHandedOut(State& s) {
  for (auto& [format, block] : s.handedOut) GlobalFree(block);
  s.handedOut.clear();
}

void FreeGiven(State& s) {
  for (HGLOBAL block : s.given) GlobalFree(block);
  s.given.clear();
}

// A private folder: ours, a real folder, closed to everyone else.
bool UsableFolder(const std::string& path) {
  // An existing folder is fine at this point; the checks below decide whether it can be used.
  // Missing parents are not created.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // lstat does not follow a symbolic link, so a link fails the folder test. The mask 077 covers
  // the group and other bits: mode 0700 passes, 0750 leaves 050 and is refused.
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    return false;
  return true;
}

// The decimal id is part of the name: format 0xC000 is stored as data-49152. RemoveData and
// CountClipboardFormats find such files by the "data-" prefix.
std::string DataPath(const std::string& folder, UINT format) { return folder + "/data-" + std::to_string(format); }

// Holds the store lock for one change or read of the store.
class StoreLock {
 public:
  // Waits until the lock is free and tries again when a signal interrupts. An empty folder, which
  // ClipboardFolder returns on failure, leaves fd_ at -1, so callers must check ok(). Do not nest
  // two of these: each opens the file anew, and flock makes the second wait for the first even
  // within one process.
  explicit StoreLock(const std::string& folder) {
    if (folder.empty()) return;
    fd_ = open((folder + "/" + kStoreLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~StoreLock() {
    // Closing the descriptor gives up the flock, as it is not shared with another one.
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Leaves out untouched when the file cannot be opened. After a read error it returns false, with
// out holding what had been read so far.
bool ReadFile(const std::string& path, std::string* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Writes a whole file through a temporary file in the same folder and a rename.
bool WriteFileAtomically(const std::string& folder, const std::string& path, const void* data, size_t size) {
  // The temporary file must be in the same folder, because a rename replaces a file in one step
  // only within a file system. Its name lacks the "data-" prefix, so it is not taken for a format.
  std::string tmp = folder + "/tmp-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  // write may accept just part of the data, so the loop goes on from where it stopped. An
  // interrupted call is repeated; other errors remove the temporary file and leave the old target
  // as it was.
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (close(fd) != 0 || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

// The name table: one "id<TAB>name" line per registered format.
std::map<UINT, std::string> ReadFormats(const std::string& folder) {
  std::map<UINT, std::string> formats;
  std::string text;
  if (!ReadFile(folder + "/" + kFormatsFile, &text)) return formats;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    size_t tab = line.find('\t');
    if (tab != std::string::npos) {
      unsigned long id = std::strtoul(line.substr(0, tab).c_str(), nullptr, 10);
      if (id >= kFirstRegistered && id <= kLastRegistered) formats[static_cast<UINT>(id)] = line.substr(tab + 1);
    }
    pos = end + 1;
  }
  return formats;
}

// Takes no lock itself, since its callers already hold the store lock. Name table, lock files and
// the seen text lack the prefix and stay.
void RemoveData(const std::string& folder) {
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strncmp(e->d_name, "data-", 5) == 0) unlink((folder + "/" + e->d_name).c_str());
    closedir(d);
  }
}

// Text another program put on the desktop's clipboard since the store last saw it becomes the
// store's only content.
void TakeDesktopText(State& s, const std::string& folder) {
  std::string text, seen;
  if (!s.desktop.read || !s.desktop.read(&text) || text.empty()) return;
  StoreLock lock(folder);
  if (!lock.ok()) return;
  if (ReadFile(folder + "/" + kDesktopSeen, &seen) && seen == text) return;
  WriteFileAtomically(folder, folder + "/" + kDesktopSeen, text.data(), text.size());
  RemoveData(folder);
  WriteFileAtomically(folder, DataPath(folder, CF_TEXT), text.c_str(), text.size() + 1);
}

// This process's text goes to the desktop, and the store knows it as seen.
void OfferDesktopText(State& s, const std::string& folder) {
  if (!s.offered) return;
  std::string text = std::move(*s.offered);
  s.offered.reset();
  if (!s.desktop.offer) return;
  {
    StoreLock lock(folder);
    if (lock.ok()) WriteFileAtomically(folder, folder + "/" + kDesktopSeen, text.data(), text.size());
  }
  s.desktop.offer(text);
}

bool RequireOpen(State& s) {
  if (!s.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
  }
  return true;
}

}  // namespace

// Returns the existing id when the name is known, compared without case, or else assigns a new
// one. The store lock covers reading and rewriting the table, so two processes cannot give out the
// same id. Tabs and line breaks are refused because they separate fields and lines in the file.
UINT RegisterClipboardFormat(LPCSTR lpszFormat) {
  if (lpszFormat == nullptr || *lpszFormat == '\0' || std::strpbrk(lpszFormat, "\t\r\n") != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string folder = sys::ClipboardFolder();
  StoreLock lock(folder);
  if (!lock.ok()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  std::map<UINT, std::string> formats = ReadFormats(folder);
  UINT next = kFirstRegistered;
  for (const auto& [id, name] : formats) {
    if (strcasecmp(name.c_str(), lpszFormat) == 0) return id;
    // The map is ordered by id, so after the loop next is one above the highest: with 0xC000 and
    // 0xC001 taken it is 0xC002. With 0xFFFF taken it becomes 0x10000 and the table counts as
    // full, even if lower ids are free.
    next = id + 1;
  }
  if (next > kLastRegistered) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  formats[next] = lpszFormat;
  std::string text;
  for (const auto& [id, name] : formats) text += std::to_string(id) + "\t" + name + "\n";
  if (!WriteFileAtomically(folder, folder + "/" + kFormatsFile, text.data(), text.size())) {
    SetLastError(ERROR_WRITE_FAULT);
    return 0;
  }
  return next;
}

int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount) {
  if (lpszFormatName == nullptr || cchMaxCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string folder = sys::ClipboardFolder();
  StoreLock lock(folder);
  // Without the lock the table counts as empty, so the call ends as for an unknown format.
  std::map<UINT, std::string> formats = lock.ok() ? ReadFormats(folder) : std::map<UINT, std::string>();
  auto it = formats.find(format);
  if (it == formats.end()) {
    lpszFormatName[0] = '\0';
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // One place is kept for the terminator: with room for 5, "Rich Text" is cut to "Rich" and 4 is
  // returned.
  size_t n = std::min(it->second.size(), static_cast<size_t>(cchMaxCount - 1));
  std::memcpy(lpszFormatName, it->second.data(), n);
  lpszFormatName[n] = '\0';
  return static_cast<int>(n);
}

BOOL OpenClipboard(HWND) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  // Happens even when the clipboard is already open, so blocks from earlier GetClipboardData calls
  // end here.
  FreeHandedOut(s);
  // Opens are not counted: a second open succeeds, but a single CloseClipboard ends both.
  if (s.open) return TRUE;
  std::string folder = sys::ClipboardFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  int fd = open((folder + "/" + kOpenLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    sys::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // Does not wait: while another process holds the lock the call fails at once, and the caller may
  // try again.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);  // another process has it open
    return FALSE;
  }
  s.openFd = fd;
  s.open = true;
  // Text left from an earlier session must not reach the desktop when this one closes.
  s.offered.reset();
  TakeDesktopText(s, folder);
  return TRUE;
}

BOOL CloseClipboard() {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!RequireOpen(s)) return FALSE;
  // The blocks handed to SetClipboardData may be read by their maker until now, no longer.
  FreeGiven(s);
  // Runs before the open lock is released, so another process cannot open the clipboard until the
  // seen copy is recorded and the text offered.
  OfferDesktopText(s, sys::ClipboardFolder());
  close(s.openFd);  // releases the lock
  s.openFd = -1;
  s.open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!RequireOpen(s)) return FALSE;
  std::string folder = sys::ClipboardFolder();
  StoreLock lock(folder);
  if (!lock.ok()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  RemoveData(folder);
  // Text set earlier in this session has been discarded, so it must not go to the desktop on close
  // either.
  s.offered.reset();
  FreeGiven(s);
  FreeHandedOut(s);
  return TRUE;
}

// Writes the block's bytes to the store at once, so later changes to the block have no effect
// there. On success the block belongs to the clipboard and the caller must not free it; on failure
// it still belongs to the caller.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!RequireOpen(s)) return nullptr;
  if (uFormat == 0 || hMem == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);  // no delayed rendering
    return nullptr;
  }
  void* data = GlobalLock(hMem);
  if (data == nullptr) return nullptr;
  SIZE_T size = GlobalSize(hMem);
  std::string folder = sys::ClipboardFolder();
  bool written;
  {
    StoreLock lock(folder);
    written = lock.ok() && WriteFileAtomically(folder, DataPath(folder, uFormat), data, size);
  }
  if (written && uFormat == CF_TEXT)
    s.offered = std::string(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
  GlobalUnlock(hMem);
  if (!written) {
    SetLastError(ERROR_WRITE_FAULT);
    return nullptr;
  }
  // The same block may be set under two formats. It is listed once, as FreeGiven would otherwise
  // free it twice.
  if (std::find(s.given.begin(), s.given.end(), hMem) == s.given.end()) s.given.push_back(hMem);
  return hMem;
}

// Copies the stored bytes into a new block that this module owns; callers must not free it. The
// store lock is dropped as soon as the file is read.
HANDLE GetClipboardData(UINT uFormat) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!RequireOpen(s)) return nullptr;
  std::string folder = sys::ClipboardFolder();
  std::string bytes;
  {
    StoreLock lock(folder);
    if (!lock.ok() || !ReadFile(DataPath(folder, uFormat), &bytes)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
  }
  // Text from another process may lack its terminator; the block always ends in one.
  bool text = uFormat == CF_TEXT || uFormat == CF_OEMTEXT;
  // "abc" stored as 3 bytes gets a block of 4, while 4 bytes ending in zero stay 4. The extra byte
  // is already zero because of GMEM_ZEROINIT.
  size_t size = bytes.size() + (text && (bytes.empty() || bytes.back() != '\0') ? 1 : 0);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (block == nullptr) return nullptr;
  void* p = GlobalLock(block);
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(block);
  auto old = s.handedOut.find(uFormat);
  // Asking again for a format frees the block returned before, so a caller must not keep the older
  // pointer.
  if (old != s.handedOut.end()) GlobalFree(old->second);
  s.handedOut[uFormat] = block;
  return block;
}

// Needs neither an open clipboard nor the store lock: data files appear by rename, so one that
// exists is complete.
BOOL IsClipboardFormatAvailable(UINT format) {
  std::string folder = sys::ClipboardFolder();
  if (folder.empty() || format == 0) return FALSE;
  struct stat st;
  return stat(DataPath(folder, format).c_str(), &st) == 0 ? TRUE : FALSE;
}

int CountClipboardFormats() {
  std::string folder = sys::ClipboardFolder();
  int n = 0;
  if (DIR* d = folder.empty() ? nullptr : opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strncmp(e->d_name, "data-", 5) == 0) ++n;
    closedir(d);
  }
  return n;
}

namespace sys {

void SetClipboardDesktop(ClipboardDesktop desktop) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.desktop = std::move(desktop);
}

// Worked out anew on each call, from the explicit override, then an absolute XDG_RUNTIME_DIR, then
// a folder in /tmp named by user id. Creates the folder if needed and returns an empty string if
// it fails the privacy checks.
std::string ClipboardFolder() {
  std::optional<std::string> over = GetEnv("TOOLSET_CLIPBOARD_DIR");
  std::string folder;
  if (over && !over->empty()) {
    folder = *over;
  } else {
    std::optional<std::string> runtime = GetEnv("XDG_RUNTIME_DIR");
    if (runtime && !runtime->empty() && runtime->front() == '/')
      folder = *runtime + "/sarvek-clipboard";
    else
      folder = "/tmp/sarvek-clipboard-" + std::to_string(geteuid());
  }
  return UsableFolder(folder) ? folder : std::string();
}

// Goes through the public calls, each of which takes the state's mutex, so it must not be called
// with that mutex held.
bool SetClipboardText(const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  bool ok = false;
  if (EmptyClipboard()) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block) {
      std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      ok = SetClipboardData(CF_TEXT, block) != nullptr;
      // After a failed SetClipboardData the block is still ours; after a successful one
      // CloseClipboard frees it.
      if (!ok) GlobalFree(block);
    }
  }
  // Also needed after a failure, to release the open lock. On success this is the step that passes
  // the text on to the desktop.
  CloseClipboard();
  return ok;
}

// Copies the text out before closing, up to the first zero byte or the block's end. On failure
// *text keeps its old value.
bool GetClipboardText(std::string* text) {
  if (text == nullptr || !OpenClipboard(nullptr)) return false;
  bool ok = false;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    const char* p = static_cast<const char*>(GlobalLock(block));
    if (p) {
      *text = std::string(p, strnlen(p, GlobalSize(block)));
      ok = true;
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return ok;
}

}  // namespace sys
