// Named and unnamed page-file mappings over POSIX shared memory.
//
// A named object starts with one header page holding its size and a count of the handles and
// views that use it in all processes (changed under flock); the last one unlinks the name, as a
// named object goes away with its last handle. Views map the bytes after the header.
#include "platform/shm/file_mapping.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Gives a process shared memory, either under a name that others can join or unnamed over memfd.
// Creating first tries to make the name exclusively and joins the object already there when it is
// taken; opening only joins. Both end in one MappingObject, held by shared pointers in its handle
// and in the views mapped through it, so views outlive a closed handle. The last pointer to go
// runs the destructor, which takes this user out of the header's count. The header is guarded
// between processes by flock, the table of views inside the process by a mutex.
constexpr off_t kHeaderSize = 4096;
constexpr char kMagic[8] = {'S', 'V', 'K', 'S', 'H', 'M', '1', '\0'};
constexpr ULONGLONG kGranularity = 65536;

// The layout is read by other processes, which may run another build, so a changed layout needs a
// different kMagic: a header with the wrong magic is taken as not yet set up.
struct Header {
  char magic[8];
  uint64_t size;
  // Counts MappingObjects, not single views: one handle with three views adds 1, and a second open
  // of the same name adds another.
  uint32_t users;
  uint32_t unlinked;
};

bool ReadHeader(int fd, Header* h) { return pread(fd, h, sizeof *h, 0) == static_cast<ssize_t>(sizeof *h); }
bool WriteHeader(int fd, const Header& h) { return pwrite(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h); }

// The lock belongs to the open file description, so two opens of one name exclude each other even
// within a process. A Flock must go out of scope before its descriptor is closed, because the
// destructor still uses it; hence the inner blocks around it below.
struct Flock {
  explicit Flock(int fd) : fd_(fd) {
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~Flock() { flock(fd_, LOCK_UN); }
  int fd_;
};

// One open object in this process; handles and views share it.
struct MappingObject {
  int fd = -1;
  SIZE_T size = 0;
  bool named = false;
  // Checked only in MapViewOfFile. The descriptor itself is opened read-write even for read-only
  // use, since joining and leaving change the header.
  bool writable = true;
  std::string shmName;

  ~MappingObject() {
    // The descriptor is stored only once creating or joining has succeeded, so a failed attempt
    // ends here and does not lower a count it never raised.
    if (fd < 0) return;
    if (named) {
      Flock lock(fd);
      Header h;
      if (ReadHeader(fd, &h) && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0) {
        if (h.users > 0) --h.users;
        if (h.users == 0) {
          // A process may have opened the name just before it is unlinked and be waiting for the
          // lock. The mark tells it that this object is finished, so it does not join memory that
          // no later opener could find.
          h.unlinked = 1;
          shm_unlink(shmName.c_str());
        }
        WriteHeader(fd, h);
      }
    }
    close(fd);
  }
};

struct MappingHandle {
  std::shared_ptr<MappingObject> object;
};

struct View {
  size_t length;
  std::shared_ptr<MappingObject> object;
};

struct Views {
  std::mutex lock;
  std::map<const void*, View> byAddress;
};

Views& TheViews() {
  // Never destroyed: static destructors elsewhere may still call in at exit.
  static Views* views = new Views;
  return *views;
}

// Drops only the handle's share of the object; with a view still mapped, the descriptor and the
// user count stay as they are.
BOOL CloseMapping(HANDLE h) {
  delete static_cast<MappingHandle*>(h);
  return TRUE;
}

const sys::HandleKind kMappingKind = {"file mapping", CloseMapping, nullptr};

MappingHandle* MappingOf(HANDLE h) {
  return sys::FindHandle(h) == &kMappingKind ? static_cast<MappingHandle*>(h) : nullptr;
}

HANDLE NewHandle(std::shared_ptr<MappingObject> object) {
  auto* holder = new MappingHandle{std::move(object)};
  sys::RegisterHandle(holder, &kMappingKind);
  return holder;
}

// Opens an existing named object and counts this user in. Returns 1 on success, 0 when the
// name does not exist (or is on its way out), -1 when its creator is still setting it up.
int JoinExisting(const std::string& shmName, MappingObject* object) {
  int fd = shm_open(shmName.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return 0;
  int result = 1;
  {
    Flock lock(fd);
    Header h;
    struct stat st;
    // A new object is empty, then zero-filled, until its header is written. The size test catches
    // the first state and the magic test the second; both give -1 so that the caller tries again.
    if (fstat(fd, &st) != 0 || st.st_size < kHeaderSize || !ReadHeader(fd, &h) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
      result = -1;
    } else if (h.unlinked) {
      result = 0;
    } else {
      ++h.users;
      WriteHeader(fd, h);
      object->size = static_cast<SIZE_T>(h.size);
    }
  }
  if (result != 1) {
    close(fd);
    return result;
  }
  object->fd = fd;
  return 1;
}

// The percent sign is itself encoded, so different names cannot become the same text: "a b" gives
// "a%20b", while a literal "a%20b" gives "a%2520b".
std::string Encode(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '{' || c == '}' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                         DWORD dwMaximumSizeLow, LPCSTR lpName) {
  if (hFile != INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);  // only page-file mappings
    return nullptr;
  }
  ULONGLONG size = (static_cast<ULONGLONG>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
  if (size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<MappingObject>();
  // The mask removes the SEC_ bits before comparing: PAGE_READONLY with SEC_COMMIT is 0x08000002,
  // which leaves 0x02.
  object->writable = (flProtect & 0xFF) != PAGE_READONLY;
  if (lpName == nullptr || *lpName == '\0') {
    int fd = memfd_create("mapping", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
      sys::SetLastErrorFromErrno(errno);
      if (fd >= 0) close(fd);
      return nullptr;
    }
    object->fd = fd;
    object->size = static_cast<SIZE_T>(size);
    SetLastError(ERROR_SUCCESS);
    return NewHandle(object);
  }
  object->named = true;
  object->shmName = sys::SharedMemoryName(lpName);
  // Create and join can each lose a race, so they alternate. When the name vanishes between the
  // two calls, creation is retried at once; while a creator is unfinished each round sleeps 500
  // microseconds, so 2000 rounds wait at least a second.
  for (int attempt = 0; attempt < 2000; ++attempt) {
    int fd = shm_open(object->shmName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      int err = 0;
      {
        Flock lock(fd);
        Header h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.size = size;
        h.users = 1;
        // The header goes in last, since its magic is what tells joiners that the size is settled.
        // On failure the name is unlinked, or later callers would keep finding an object that
        // never becomes ready.
        if (ftruncate(fd, kHeaderSize + static_cast<off_t>(size)) != 0 || !WriteHeader(fd, h)) {
          err = errno ? errno : ENOSPC;
          shm_unlink(object->shmName.c_str());
        }
      }
      if (err != 0) {
        close(fd);
        object->named = false;
        sys::SetLastErrorFromErrno(err);
        return nullptr;
      }
      object->fd = fd;
      object->size = static_cast<SIZE_T>(size);
      SetLastError(ERROR_SUCCESS);
      return NewHandle(object);
    }
    if (errno != EEXIST) {
      sys::SetLastErrorFromErrno(errno);
      return nullptr;
    }
    int joined = JoinExisting(object->shmName, object.get());
    if (joined == 1) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return NewHandle(object);
    }
    if (joined == -1) usleep(500);  // its creator is between shm_open and the header
  }
  object->named = false;
  SetLastError(ERROR_BUSY);
  return nullptr;
}

HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL, LPCSTR lpName) {
  if (lpName == nullptr || *lpName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<MappingObject>();
  object->named = true;
  object->shmName = sys::SharedMemoryName(lpName);
  object->writable = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
  for (int attempt = 0; attempt < 2000; ++attempt) {
    int joined = JoinExisting(object->shmName, object.get());
    if (joined == 1) return NewHandle(object);
    // Unlike creation, a missing or finished name ends the search at once; only a half-made object
    // is worth waiting for.
    if (joined == 0) break;
    usleep(500);
  }
  object->named = false;
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     SIZE_T dwNumberOfBytesToMap) {
  MappingHandle* m = MappingOf(hFileMappingObject);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::shared_ptr<MappingObject> object = m->object;
  ULONGLONG offset = (static_cast<ULONGLONG>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  if (offset % kGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  // Copy-on-write only when asked for alone: FILE_MAP_ALL_ACCESS contains its bit as well.
  bool copy = dwDesiredAccess == FILE_MAP_COPY;
  bool write = copy || (dwDesiredAccess & FILE_MAP_WRITE) != 0;
  // A copy-on-write view is allowed on a read-only object because its writes stay private to the
  // view.
  if (offset >= object->size || (write && !copy && !object->writable)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // With a size of 100000 and an offset of 65536, a request of 0 maps the remaining 34464 bytes.
  SIZE_T length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : object->size - static_cast<SIZE_T>(offset);
  // Compared by subtraction, which cannot wrap as the offset is already known to be below the
  // size; adding offset and length could overflow.
  if (length > object->size - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  int prot = PROT_READ | (write ? PROT_WRITE : 0);
  int flags = copy ? MAP_PRIVATE : MAP_SHARED;
  // Skips the header page of named objects: view offset 65536 lies at file offset 69632. Unnamed
  // ones have no header.
  off_t base = object->named ? kHeaderSize : 0;
  void* address = mmap(nullptr, length, prot, flags, object->fd, base + static_cast<off_t>(offset));
  if (address == MAP_FAILED) {
    sys::SetLastErrorFromErrno(errno);
    return nullptr;
  }
  Views& v = TheViews();
  std::lock_guard<std::mutex> guard(v.lock);
  v.byAddress[address] = View{length, object};
  return address;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  // Declared before the guard, so it is destroyed after it: the object's destructor may wait for
  // another process's flock, which must not hold up the table.
  std::shared_ptr<MappingObject> keep;  // released after the lock
  Views& v = TheViews();
  std::lock_guard<std::mutex> guard(v.lock);
  auto it = v.byAddress.find(lpBaseAddress);
  if (it == v.byAddress.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  // Unmapping and erasing share one lock. Otherwise another thread could be given the freed
  // address, record its view there and have that new entry erased.
  munmap(const_cast<void*>(lpBaseAddress), it->second.length);
  keep = std::move(it->second.object);
  v.byAddress.erase(it);
  return TRUE;
}

namespace sys {

std::string SharedMemoryName(const std::string& mappingName) {
  std::string name = mappingName;
  // Removes one prefix at most, in any letter case; a backslash left in the name is encoded as
  // %5C.
  for (const char* prefix : {"Global\\", "Local\\"}) {
    size_t n = std::strlen(prefix);
    if (name.size() >= n && strncasecmp(name.c_str(), prefix, n) == 0) {
      name.erase(0, n);
      break;
    }
  }
  std::string encoded = Encode(name);
  // Long names keep their start and gain a hash of the whole, within the file-name limit.
  if (encoded.size() > 180) {
    uint64_t hash = 1469598103934665603ULL;
    // Hashes the name before encoding but after the prefix is gone, so prefixed and plain forms
    // agree. All processes must compute it alike to meet at the same object.
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    // Gives 160 + 1 + 16 = 177 characters, before the leading user part is added.
    encoded = encoded.substr(0, 160) + "~" + hex;
  }
  return "/sarvek-" + std::to_string(geteuid()) + "-" + encoded;
}

SIZE_T MappingSize(HANDLE mapping) {
  MappingHandle* m = MappingOf(mapping);
  return m ? m->object->size : 0;
}

}  // namespace sys
