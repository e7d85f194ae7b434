// The registry emulated in one locked file: key tree, typed values, the Reg* calls and C++ helpers.
#include "platform/registry/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/fs/fs.h"
#include "platform/sys/text.h"

namespace {

// Keeps a tree of keys and typed values in memory as a cache of one text file shared between
// processes. A call that touches the tree opens a Session, which takes the process mutex and a
// file lock and parses the file again if it changed; the call then finds its node by path, works
// on it, and commits a change by rewriting the whole file. Handles hold paths rather than nodes,
// so they outlive a reload. A WriteBatch holds both locks across several calls and writes once at
// its end. The preg helpers are built on the Reg* calls.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;
};

struct Node {
  std::string name;                                    // as created
  std::map<std::string, std::unique_ptr<Node>> kids;   // by lower-case name: case-blind order
  std::vector<Value> values;                           // in the order first set

  // Names are unique without regard to case because adding code looks here first. The pointer goes
  // into the values vector, so a later push_back or erase there invalidates it.
  Value* FindValue(const std::string& n) {
    for (auto& v : values)
      if (sys::EqualNoCase(v.name, n)) return &v;
    return nullptr;
  }
  // Looks up the lower-case form, the same form Walk uses as the map key; an insert under any
  // other form would not be found here.
  Node* Child(const std::string& n) {
    auto it = kids.find(sys::ToLower(n));
    return it == kids.end() ? nullptr : it->second.get();
  }
};

// The order of the names is the order of the predefined handles, 0x80000000 to 0x80000003, and of
// Store::roots; all three must change together.
constexpr int kRootCount = 4;
const char* const kRootNames[kRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                            "HKEY_USERS"};

// Gives the index of a predefined root or -1 for any other handle. HKEY_LOCAL_MACHINE is
// 0x80000002, so it gives 2.
int RootIndexOf(HKEY h) {
  auto v = reinterpret_cast<ULONG_PTR>(h);
  if (v >= 0x80000000u && v < 0x80000000u + kRootCount) return static_cast<int>(v - 0x80000000u);
  return -1;
}

// An open key: its root and path; the node is looked up again on every call,
// so a key deleted by someone else is noticed.
struct KeyHandle {
  int root;
  // Parts below the root, empty for the root itself. Because only the path is kept, a handle whose
  // key was deleted works again once a key of that path is created.
  std::vector<std::string> path;
};

// Guards g_handles, g_store and the batch state. It is recursive because a WriteBatch keeps it
// locked while the same thread makes Reg* calls that lock it again.
std::recursive_mutex g_mutex;
// The handles given out and not yet closed. A handle from a caller is looked up here before it is
// dereferenced or deleted.
std::set<KeyHandle*> g_handles;

// ---------------------------------------------------------------- the store

struct Identity {
  bool present = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime {};
  struct timespec ctime {};
  bool operator==(const Identity& o) const {
    return present == o.present && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

Identity IdentityOf(const std::string& path) {
  Identity id;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    id.present = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
  }
  return id;
}

// The parsed file together with the path and identity it was read from. Node pointers into it hold
// only within one Session, since a reload clears the trees.
struct Store {
  std::string path;
  Identity identity;
  bool loaded = false;
  Node roots[kRootCount];
};

Store g_store;

// Empty parts are dropped, so leading, doubled and trailing separators do no harm: "\A\\B\" gives
// A and B, and an empty text gives no parts.
std::vector<std::string> SplitKeyPath(const std::string& p) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= p.size()) {
    size_t sep = p.find('\\', pos);
    if (sep == std::string::npos) sep = p.size();
    if (sep > pos) out.push_back(p.substr(pos, sep - pos));
    pos = sep + 1;
  }
  return out;
}

// Section headers are written without escapes, so a line break in a key name would split the
// header in the file. Control bytes are therefore refused.
bool ValidKeyName(const std::string& n) {
  for (char c : n)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return !n.empty();
}

// Quoted text with \\, \" and \xHH for control bytes; other bytes as they are.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      // Room for the backslash, x, two digits and the terminator. Escaping the line break as \x0A
      // keeps every value on one line, which ParseStore relies on.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text at s[pos] (pos at the opening quote); pos ends after the closing quote.
bool Unquote(const std::string& s, size_t& pos, std::string& out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  out.clear();
  for (++pos; pos < s.size(); ++pos) {
    char c = s[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < s.size()) {
      char e = s[++pos];
      if (e == 'x' && pos + 2 < s.size() && HexDigit(s[pos + 1]) >= 0 && HexDigit(s[pos + 2]) >= 0) {
        out += static_cast<char>(HexDigit(s[pos + 1]) * 16 + HexDigit(s[pos + 2]));
        pos += 2;
      } else {
        out += e;
      }
      continue;
    }
    out += c;
  }
  return false;
}

// The bytes 1 and 255 give "01,ff"; no bytes give an empty text, which ParseHexBytes reads back as
// no bytes.
std::string HexBytes(const std::string& d) {
  std::string out;
  for (size_t i = 0; i < d.size(); ++i) {
    char b[4];
    std::snprintf(b, sizeof b, "%s%02x", i ? "," : "", static_cast<unsigned char>(d[i]));
    out += b;
  }
  return out;
}

bool ParseHexBytes(const std::string& s, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ',' || s[i] == ' ')) ++i;
    if (i >= s.size()) break;
    // Each byte needs two digits, so "1,02" fails at its first byte, where a comma follows the 1.
    if (i + 1 >= s.size() || HexDigit(s[i]) < 0 || HexDigit(s[i + 1]) < 0) return false;
    out += static_cast<char>(HexDigit(s[i]) * 16 + HexDigit(s[i + 1]));
    i += 2;
  }
  return true;
}

// Picks the most readable form that ParseValue turns back into the same type and bytes; data that
// do not fit a readable form go out as hex with the type number.
std::string FormatValue(const Value& v) {
  std::string line = v.name.empty() ? "@" : Quote(v.name);
  line += "=";
  // Only text with exactly one NUL, at its end, may be quoted, because ParseValue adds exactly
  // one. REG_SZ data "ab" without a terminator becomes hex(1):61,62 instead, so its two bytes
  // survive.
  if (v.type == REG_SZ && !v.data.empty() && v.data.back() == '\0' &&
      v.data.find('\0') == v.data.size() - 1) {
    line += Quote(v.data.substr(0, v.data.size() - 1));
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    uint32_t d = 0;
    std::memcpy(&d, v.data.data(), 4);
    char b[16];
    std::snprintf(b, sizeof b, "dword:%08x", d);
    line += b;
  } else if (v.type == REG_BINARY) {
    line += "hex:" + HexBytes(v.data);
  } else {
    line += "hex(" + std::to_string(v.type) + "):" + HexBytes(v.data);
  }
  return line;
}

// The line must not be empty, as line[0] is read at once; ParseStore skips empty lines. On false,
// v may be partly filled.
bool ParseValue(const std::string& line, Value& v) {
  size_t pos = 0;
  if (line[0] == '@') {
    v.name.clear();
    pos = 1;
  } else if (!Unquote(line, pos, v.name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  std::string rest = line.substr(pos + 1);
  if (!rest.empty() && rest[0] == '"') {
    size_t p = 0;
    if (!Unquote(rest, p, v.data)) return false;
    // Puts back the terminator that FormatValue left out.
    v.data.push_back('\0');
    v.type = REG_SZ;
    return true;
  }
  if (rest.rfind("dword:", 0) == 0) {
    char* end = nullptr;
    uint32_t d = static_cast<uint32_t>(std::strtoul(rest.c_str() + 6, &end, 16));
    v.type = REG_DWORD;
    v.data.assign(reinterpret_cast<const char*>(&d), 4);
    // With no digit after "dword:", strtoul leaves end where it began, and the line counts as
    // damaged.
    return end != rest.c_str() + 6;
  }
  if (rest.rfind("hex:", 0) == 0) {
    v.type = REG_BINARY;
    return ParseHexBytes(rest.substr(4), v.data);
  }
  if (rest.rfind("hex(", 0) == 0) {
    size_t close = rest.find("):");
    if (close == std::string::npos) return false;
    v.type = static_cast<DWORD>(std::strtoul(rest.c_str() + 4, nullptr, 10));
    return ParseHexBytes(rest.substr(close + 2), v.data);
  }
  return false;
}

// An empty path gives the root. With create, missing parts are made on the way down; parts that
// exist keep the case they were created with. *created is only ever set to true, so the caller
// must start it at false.
Node* Walk(Node& root, const std::vector<std::string>& path, bool create, bool* created = nullptr) {
  Node* n = &root;
  for (const auto& part : path) {
    Node* c = n->Child(part);
    if (c == nullptr) {
      if (!create) return nullptr;
      auto fresh = std::make_unique<Node>();
      fresh->name = part;
      c = fresh.get();
      n->kids[sys::ToLower(part)] = std::move(fresh);
      if (created) *created = true;
    }
    n = c;
  }
  return n;
}

void Seed(Store& s) {
  // Programs ask this to tell the system family; ours is of the NT family.
  Node* n = Walk(s.roots[2], {"SYSTEM", "CurrentControlSet", "Control", "ProductOptions"}, true);
  // Length 6 takes in the terminator after the five letters. The value is added to the tree only
  // when the file has none, and reaches the file with the next write.
  if (n->FindValue("ProductType") == nullptr) n->values.push_back({"ProductType", REG_SZ, std::string("WinNT", 6)});
}

// Replaces the whole tree. Comment lines and lines that cannot be parsed are not kept, so they are
// gone from the file after the next write.
void ParseStore(const std::string& text, Store& s) {
  for (auto& r : s.roots) {
    r.kids.clear();
    r.values.clear();
  }
  Node* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, (nl == std::string::npos ? text.size() : nl) - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // Reset before the header is checked: after a broken header or an unknown root, the values
      // that follow are skipped rather than added to the key before it.
      current = nullptr;
      // Searches from the end because a key name may itself contain a closing bracket.
      size_t close = line.rfind(']');
      if (close == std::string::npos) continue;
      std::vector<std::string> parts = SplitKeyPath(line.substr(1, close - 1));
      if (parts.empty()) continue;
      for (int r = 0; r < kRootCount; ++r)
        if (sys::EqualNoCase(parts[0], kRootNames[r])) {
          parts.erase(parts.begin());  // "[HKEY_CURRENT_USER]" leaves no parts: the root itself
          // A section that appears twice leads to the same node, so its values are merged.
          current = Walk(s.roots[r], parts, true);
          break;
        }
      continue;
    }
    Value v;
    if (current && ParseValue(line, v)) {  // a damaged line is skipped, not fatal
      // When a name is repeated within a key, the last line wins but keeps the place of the first.
      if (Value* old = current->FindValue(v.name))
        *old = v;
      else
        current->values.push_back(v);
    }
  }
  Seed(s);
}

void FormatNode(const Node& n, const std::string& path, bool isRoot, std::string& out) {
  // A key below a root gets its section even without values, since otherwise an empty key would
  // vanish at the next reload. A root always exists and needs a section only for its values.
  if (!isRoot || !n.values.empty()) {
    out += "[" + path + "]\r\n";
    for (const auto& v : n.values) out += FormatValue(v) + "\r\n";
    out += "\r\n";
  }
  for (const auto& kv : n.kids) FormatNode(*kv.second, path + "\\" + kv.second->name, false, out);
}

std::string FormatStore(const Store& s) {
  std::string out = "; Registry of the Sarvek tool set: one section per key.\r\n\r\n";
  for (int r = 0; r < kRootCount; ++r) FormatNode(s.roots[r], kRootNames[r], true, out);
  return out;
}

// The open write batch: while one lives, the file stays locked, calls skip the reload, and
// changes are written once when the outermost batch ends.
int g_batchDepth = 0;
// Set by Session::Commit inside a batch, so that a batch which changed nothing leaves the file
// alone.
bool g_batchDirty = false;
int g_batchLockFd = -1;

// Takes the file lock (exclusive for a write) and reloads the store when the file changed.
int LockAndLoad(bool write) {
  std::string path = preg::RegistryFilePath();
  std::string folder = path.substr(0, path.find_last_of('/'));
  // Only a write makes the folder; a read with no folder finds no file and loads an empty store.
  if (write && !folder.empty()) {
    pfs::CreateFolderTree(folder);
    ::chmod(folder.c_str(), 0700);
  }
  // The lock sits on a file of its own because a write replaces the registry file by a rename, and
  // a lock on the replaced file would no longer keep out a process that opens the new one.
  int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::flock(fd, write ? LOCK_EX : LOCK_SH);
  // Taken after the lock, so that a writer that held it has finished and its result is seen.
  Identity id = IdentityOf(path);
  if (!g_store.loaded || g_store.path != path || !(g_store.identity == id)) {
    std::string text;
    if (!id.present || !pfs::ReadFileBytes(path, text)) text.clear();
    ParseStore(text, g_store);
    g_store.path = path;
    g_store.identity = id;
    g_store.loaded = true;
  }
  return fd;
}

LSTATUS WriteStore() {
  if (!pfs::WriteFileAtomic(g_store.path, FormatStore(g_store))) {
    // The tree in memory now holds changes the file lacks; clearing the flag makes the next
    // LockAndLoad drop them and read the file again.
    g_store.loaded = false;
    return ERROR_CANTWRITE;
  }
  // Must happen while the file lock is still held. It makes the process's own write count as
  // current, so the next call does not parse it again.
  g_store.identity = IdentityOf(g_store.path);
  return ERROR_SUCCESS;
}

// Holds the process lock and the file lock for one call; reloads the file when
// it changed and, for a change, writes it back (inside a batch: when the batch ends).
class Session {
 public:
  // The mutex comes first, as g_batchDepth may be read only under it. Outside a batch, a call
  // holding a write Session must not open another: flock treats the second descriptor as a
  // separate owner, and it would wait for the first for ever.
  explicit Session(bool write) : lock_(g_mutex), write_(write) {
    if (g_batchDepth == 0) lockFd_ = LockAndLoad(write);
  }
  ~Session() {
    // Runs before lock_ is destroyed, so the file lock goes first and the mutex last.
    if (lockFd_ >= 0) ::close(lockFd_);  // closing drops the lock
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Writes the changed store; on failure the next call reloads the file.
  LSTATUS Commit() {
    if (!write_) return ERROR_SUCCESS;
    if (g_batchDepth > 0) {
      g_batchDirty = true;
      return ERROR_SUCCESS;
    }
    return WriteStore();
  }

 private:
  std::lock_guard<std::recursive_mutex> lock_;
  bool write_;
  int lockFd_ = -1;
};

// The root and path of a handle plus a sub-key; false for a bad handle or name.
bool Locate(HKEY h, LPCSTR subKey, int& root, std::vector<std::string>& path) {
  root = RootIndexOf(h);
  path.clear();
  if (root < 0) {
    auto* kh = reinterpret_cast<KeyHandle*>(h);
    if (g_handles.count(kh) == 0) return false;
    root = kh->root;
    path = kh->path;
  }
  if (subKey)
    for (auto& part : SplitKeyPath(subKey)) {
      if (!ValidKeyName(part)) return false;
      path.push_back(part);
    }
  return true;
}

// Locate fails for two reasons. This tells them apart: an unknown handle gets
// ERROR_INVALID_HANDLE, a bad sub-key name gets the code the caller chose.
LSTATUS BadHandleOr(HKEY h, LSTATUS other) {
  if (RootIndexOf(h) < 0 && g_handles.count(reinterpret_cast<KeyHandle*>(h)) == 0) return ERROR_INVALID_HANDLE;
  return other;
}

// The node of a handle (the handle's own key must still exist).
Node* NodeOf(HKEY h, LSTATUS& err) {
  int root;
  std::vector<std::string> path;
  if (!Locate(h, nullptr, root, path)) {
    err = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  Node* n = Walk(g_store.roots[root], path, false);
  err = n ? ERROR_SUCCESS : ERROR_KEY_DELETED;
  return n;
}

// The result belongs to the caller and stays in g_handles until RegCloseKey.
HKEY NewHandle(int root, const std::vector<std::string>& path) {
  auto* kh = new KeyHandle{root, path};
  g_handles.insert(kh);
  return reinterpret_cast<HKEY>(kh);
}

LSTATUS CopyName(const std::string& name, LPSTR buf, LPDWORD cch) {
  if (buf == nullptr || cch == nullptr) return ERROR_INVALID_PARAMETER;
  // The terminator must fit too: a name of 5 characters needs *cch of at least 6, and 5 is
  // returned. When it does not fit, *cch is left as it was.
  if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
  std::memcpy(buf, name.c_str(), name.size() + 1);
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The type is set before the size checks, so the caller gets it even with ERROR_MORE_DATA. Null
// data with cb set is a size query and succeeds.
LSTATUS CopyData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD cb) {
  if (type) *type = v.type;
  if (data != nullptr && cb == nullptr) return ERROR_INVALID_PARAMETER;
  if (cb == nullptr) return ERROR_SUCCESS;
  DWORD need = static_cast<DWORD>(v.data.size());
  if (data != nullptr && *cb < need) {
    *cb = need;
    return ERROR_MORE_DATA;
  }
  if (data != nullptr) std::memcpy(data, v.data.data(), need);
  *cb = need;
  return ERROR_SUCCESS;
}

}  // namespace

// ---------------------------------------------------------------------------
// The Reg* calls
// ---------------------------------------------------------------------------

LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM, LPVOID, PHKEY phkResult,
                       LPDWORD lpdwDisposition) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  Session s(true);
  int root;
  std::vector<std::string> path;
  if (!Locate(hKey, lpSubKey, root, path)) return BadHandleOr(hKey, ERROR_INVALID_PARAMETER);
  LSTATUS err;
  // Without this check, Walk with create would silently bring back the deleted key of an old
  // handle along with the new sub-key.
  if (NodeOf(hKey, err) == nullptr) return err;
  bool created = false;
  Walk(g_store.roots[root], path, true, &created);
  // Opening an existing key writes nothing. If the write fails, no handle is made.
  if (created) {
    LSTATUS r = s.Commit();
    if (r != ERROR_SUCCESS) return r;
  }
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(root, path);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, phkResult, nullptr);
}

LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  Session s(false);
  int root;
  std::vector<std::string> path;
  if (!Locate(hKey, lpSubKey, root, path)) return BadHandleOr(hKey, ERROR_FILE_NOT_FOUND);
  // Looks up the full path at once, so a handle whose own key is gone gives ERROR_FILE_NOT_FOUND
  // here, not ERROR_KEY_DELETED.
  if (Walk(g_store.roots[root], path, false) == nullptr) return ERROR_FILE_NOT_FOUND;
  *phkResult = NewHandle(root, path);
  return ERROR_SUCCESS;
}

// Needs no Session because neither the tree nor the file is touched. Closing a root succeeds and
// does nothing.
LSTATUS RegCloseKey(HKEY hKey) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (RootIndexOf(hKey) >= 0) return ERROR_SUCCESS;
  auto* kh = reinterpret_cast<KeyHandle*>(hKey);
  // Removal from the set decides: a pointer that is not in it is never deleted.
  if (g_handles.erase(kh) == 0) return ERROR_INVALID_HANDLE;
  delete kh;
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  Session s(false);
  LSTATUS err;
  Node* n = NodeOf(hKey, err);
  if (n == nullptr) return err;
  const Value* v = n->FindValue(lpValueName ? lpValueName : "");
  if (v == nullptr) return ERROR_FILE_NOT_FOUND;
  return CopyData(*v, lpType, lpData, lpcbData);
}

LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (lpData == nullptr && cbData != 0) return ERROR_INVALID_PARAMETER;
  Session s(true);
  LSTATUS err;
  Node* n = NodeOf(hKey, err);
  if (n == nullptr) return err;
  std::string name = lpValueName ? lpValueName : "";
  std::string data(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
  // An existing value keeps its place in the order and the case of its name; only type and data
  // change.
  if (Value* v = n->FindValue(name)) {
    if (v->type == dwType && v->data == data) return ERROR_SUCCESS;  // nothing changed: nothing written
    v->type = dwType;
    v->data = data;
  } else {
    n->values.push_back({name, dwType, data});
  }
  return s.Commit();
}

LSTATUS RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD) {
  if (dwType != REG_SZ || lpData == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY k = hKey;
  // With a null or empty sub-key the value goes on hKey itself, and no handle is opened that would
  // need closing.
  bool opened = lpSubKey && *lpSubKey;
  if (opened) {
    LSTATUS r = RegCreateKey(hKey, lpSubKey, &k);
    if (r != ERROR_SUCCESS) return r;
  }
  // The text with its terminator, whatever size the caller gave.
  LSTATUS r = RegSetValueEx(k, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                            static_cast<DWORD>(std::strlen(lpData) + 1));
  if (opened) RegCloseKey(k);
  return r;
}

LSTATUS RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG* lpcbData) {
  Session s(false);
  int root;
  std::vector<std::string> path;
  if (!Locate(hKey, lpSubKey, root, path)) return BadHandleOr(hKey, ERROR_FILE_NOT_FOUND);
  Node* n = Walk(g_store.roots[root], path, false);
  if (n == nullptr) return ERROR_FILE_NOT_FOUND;
  const Value* v = n->FindValue("");
  Value empty{"", REG_SZ, std::string(1, '\0')};  // an unset default reads as empty text
  if (v == nullptr) v = &empty;
  if (lpcbData == nullptr) return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  // A negative size counts as no room. The result of CopyData goes back through cb, so the caller
  // learns the needed size even with ERROR_MORE_DATA.
  DWORD cb = static_cast<DWORD>(*lpcbData < 0 ? 0 : *lpcbData);
  LSTATUS r = CopyData(*v, nullptr, reinterpret_cast<LPBYTE>(lpData), &cb);
  *lpcbData = static_cast<LONG>(cb);
  return r;
}

LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
  Session s(true);
  LSTATUS err;
  Node* n = NodeOf(hKey, err);
  if (n == nullptr) return err;
  std::string name = lpValueName ? lpValueName : "";
  for (auto it = n->values.begin(); it != n->values.end(); ++it)
    if (sys::EqualNoCase(it->name, name)) {
      // Names are unique, so the first match is the only one; the loop must end here because erase
      // invalidates the iterator.
      n->values.erase(it);
      return s.Commit();
    }
  return ERROR_FILE_NOT_FOUND;
}

namespace {
LSTATUS DeleteKeyImpl(HKEY hKey, LPCSTR lpSubKey, bool tree) {
  Session s(true);
  int root;
  std::vector<std::string> path;
  if (!Locate(hKey, lpSubKey, root, path)) return BadHandleOr(hKey, ERROR_FILE_NOT_FOUND);
  LSTATUS err;
  // Checked before the target is looked up, so that a deleted handle key is reported as
  // ERROR_KEY_DELETED instead of as a missing sub-key.
  if (NodeOf(hKey, err) == nullptr) return err;
  Node* n = Walk(g_store.roots[root], path, false);
  if (n == nullptr) return ERROR_FILE_NOT_FOUND;
  // The key itself stays and its handles remain usable. This also works on a root.
  if (tree && (lpSubKey == nullptr || SplitKeyPath(lpSubKey).empty())) {  // empty the key itself
    n->kids.clear();
    n->values.clear();
    return s.Commit();
  }
  if (path.empty()) return ERROR_ACCESS_DENIED;  // a root stays
  if (!tree && !n->kids.empty()) return ERROR_ACCESS_DENIED;
  // The path has at least one part here, which both end() - 1 and back() need. The parent exists
  // because n was reached through it.
  std::vector<std::string> parentPath(path.begin(), path.end() - 1);
  Node* parent = Walk(g_store.roots[root], parentPath, false);
  // The parent owns the node, so this frees the whole subtree and n must not be used afterwards.
  // Open handles below it stay registered until closed.
  parent->kids.erase(sys::ToLower(path.back()));
  return s.Commit();
}
}  // namespace

LSTATUS RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
  // A sub-key of separators only, such as "\", names no key and is refused as well.
  if (lpSubKey == nullptr || SplitKeyPath(lpSubKey).empty()) return ERROR_INVALID_PARAMETER;
  return DeleteKeyImpl(hKey, lpSubKey, false);
}

LSTATUS RegDeleteTree(HKEY hKey, LPCSTR lpSubKey) { return DeleteKeyImpl(hKey, lpSubKey, true); }

LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                     LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
  Session s(false);
  LSTATUS err;
  Node* n = NodeOf(hKey, err);
  if (n == nullptr) return err;
  if (dwIndex >= n->kids.size()) return ERROR_NO_MORE_ITEMS;
  auto it = n->kids.begin();
  // The index is a position in the current name order. After key 0 is deleted, the former key 1
  // has index 0, so a loop that deletes as it goes should keep asking for index 0.
  std::advance(it, dwIndex);
  LSTATUS r = CopyName(it->second->name, lpName, lpcchName);
  if (r != ERROR_SUCCESS) return r;
  if (lpClass && lpcchClass && *lpcchClass > 0) {
    lpClass[0] = '\0';
    *lpcchClass = 0;
  }
  // Keys have no times of their own; the time reported is that of the registry file.
  if (lpftLastWriteTime) pfs::GetFileTimes(g_store.path, nullptr, nullptr, lpftLastWriteTime);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  // cchName is the function's own copy, so the returned name length does not reach the caller.
  return RegEnumKeyEx(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                     LPBYTE lpData, LPDWORD lpcbData) {
  Session s(false);
  LSTATUS err;
  Node* n = NodeOf(hKey, err);
  if (n == nullptr) return err;
  if (dwIndex >= n->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = n->values[dwIndex];
  // The name is copied before the data, so when only the data buffer is too small the name has
  // already been filled in.
  LSTATUS r = CopyName(v.name, lpValueName, lpcchValueName);
  if (r != ERROR_SUCCESS) return r;
  return CopyData(v, lpType, lpData, lpcbData);
}

LSTATUS RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                        LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                        LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                        FILETIME* lpftLastWriteTime) {
  Session s(false);
  LSTATUS err;
  Node* n = NodeOf(hKey, err);
  if (n == nullptr) return err;
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  // Name lengths leave out the terminator, as CopyName's result does: a maximum of 5 means a
  // buffer of 6 for RegEnumKeyEx.
  for (const auto& kv : n->kids) maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(kv.second->name.size()));
  for (const auto& v : n->values) {
    maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
    maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
  }
  if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = '\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(n->kids.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxKey;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = static_cast<DWORD>(n->values.size());
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) {
    *lpftLastWriteTime = FILETIME{};
    pfs::GetFileTimes(g_store.path, nullptr, nullptr, lpftLastWriteTime);
  }
  return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------
// C++ helpers
// ---------------------------------------------------------------------------
namespace preg {

WriteBatch::WriteBatch() {
  // Stays locked after the constructor returns and is released in Finish, so a batch must be ended
  // on the thread that began it.
  g_mutex.lock();
  // Only the outermost batch locks and loads. It takes the exclusive lock at once, even if the
  // batch turns out only to read.
  if (g_batchDepth++ == 0) {
    g_batchDirty = false;
    g_batchLockFd = LockAndLoad(true);
  }
}

WriteBatch::~WriteBatch() { Finish(); }

bool WriteBatch::Finish() {
  // Makes a second call harmless: the destructor after an explicit Finish neither unlocks again
  // nor lowers the depth again.
  if (finished_) return ok_;
  finished_ = true;
  if (--g_batchDepth == 0) {
    // The write comes before the lock file is closed, so no other process can change the file in
    // between. An inner batch skips this and returns true with its changes still pending; the
    // outermost one reports the write.
    if (g_batchDirty) ok_ = WriteStore() == ERROR_SUCCESS;
    g_batchDirty = false;
    if (g_batchLockFd >= 0) ::close(g_batchLockFd);
    g_batchLockFd = -1;
  }
  g_mutex.unlock();
  return ok_;
}

std::string RegistryFilePath() {
  const char* env = std::getenv("SARVEK_REGISTRY_FILE");
  if (env && *env) return pfs::FullPath(env);
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative XDG_CONFIG_HOME is ignored in favour of HOME, and without HOME the base is
  // /tmp/.config.
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  return pfs::FullPath(base + "/sarvek-toolset/registry.ini");
}

namespace {
// Runs f on an opened (or created) key, closing it afterwards.
template <typename F>
bool WithKey(HKEY root, const std::string& path, bool create, F f) {
  HKEY k = nullptr;
  LSTATUS r = create ? RegCreateKey(root, path.c_str(), &k) : RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &k);
  if (r != ERROR_SUCCESS) return false;
  bool ok = f(k);
  RegCloseKey(k);
  return ok;
}

bool ReadRaw(HKEY root, const std::string& path, const std::string& name, DWORD& type, std::string& data) {
  return WithKey(root, path, false, [&](HKEY k) {
    DWORD cb = 0;
    // The first query asks only for the size, the second fills a buffer of that size.
    if (RegQueryValueEx(k, name.c_str(), nullptr, &type, nullptr, &cb) != ERROR_SUCCESS) return false;
    data.assign(cb, '\0');
    return RegQueryValueEx(k, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &cb) ==
           ERROR_SUCCESS;
  });
}

// Creates the key and missing parents first; outside a batch, a new key and its value are two
// writes of the file.
bool WriteRaw(HKEY root, const std::string& path, const std::string& name, DWORD type, const void* data, size_t n) {
  return WithKey(root, path, true, [&](HKEY k) {
    return RegSetValueEx(k, name.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(n)) ==
           ERROR_SUCCESS;
  });
}
}  // namespace

bool KeyExists(HKEY root, const std::string& path) {
  // An empty path means the root itself.
  return WithKey(root, path, false, [](HKEY) { return true; });
}

bool ReadString(HKEY root, const std::string& path, const std::string& name, std::string& out) {
  DWORD type;
  std::string data;
  if (!ReadRaw(root, path, name, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  size_t nul = data.find('\0');
  // Cuts at the first NUL, not only at a final one: the data "ab\0cd\0" read as "ab".
  out = nul == std::string::npos ? data : data.substr(0, nul);
  return true;
}

bool WriteString(HKEY root, const std::string& path, const std::string& name, const std::string& value) {
  // The extra byte is the terminator, with which FormatValue can store the text in quotes.
  return WriteRaw(root, path, name, REG_SZ, value.c_str(), value.size() + 1);
}

bool ReadDword(HKEY root, const std::string& path, const std::string& name, DWORD& out) {
  DWORD type;
  std::string data;
  // The size is checked as well as the type, since RegSetValueEx stores a REG_DWORD of any length.
  if (!ReadRaw(root, path, name, type, data) || type != REG_DWORD || data.size() != 4) return false;
  std::memcpy(&out, data.data(), 4);
  return true;
}

bool WriteDword(HKEY root, const std::string& path, const std::string& name, DWORD value) {
  return WriteRaw(root, path, name, REG_DWORD, &value, 4);
}

bool ReadBinary(HKEY root, const std::string& path, const std::string& name, std::vector<BYTE>& out) {
  DWORD type;
  std::string data;
  // The type is not checked, so this returns the raw bytes of any value, with the terminator of a
  // text included.
  if (!ReadRaw(root, path, name, type, data)) return false;
  out.assign(data.begin(), data.end());
  return true;
}

bool WriteBinary(HKEY root, const std::string& path, const std::string& name, const void* data, size_t size) {
  return WriteRaw(root, path, name, REG_BINARY, data, size);
}

bool DeleteValue(HKEY root, const std::string& path, const std::string& name) {
  return WithKey(root, path, false, [&](HKEY k) { return RegDeleteValue(k, name.c_str()) == ERROR_SUCCESS; });
}

bool DeleteKey(HKEY root, const std::string& path) {
  // Without this check an empty path would reach RegDeleteTree and empty the whole root.
  if (SplitKeyPath(path).empty()) return false;
  return RegDeleteTree(root, path.c_str()) == ERROR_SUCCESS;
}

std::vector<std::string> SubKeyNames(HKEY root, const std::string& path) {
  std::vector<std::string> out;
  WithKey(root, path, false, [&](HKEY k) {
    char name[1024];
    for (DWORD i = 0;; ++i) {
      // Set anew on each pass because the call replaces it with the length of the name.
      DWORD cch = sizeof name;
      // Any failure ends the list, normally ERROR_NO_MORE_ITEMS. A missing key gives an empty
      // list, just like a key without sub-keys.
      if (RegEnumKeyEx(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      out.emplace_back(name, cch);
    }
    return true;
  });
  return out;
}

std::vector<std::string> ValueNames(HKEY root, const std::string& path) {
  std::vector<std::string> out;
  WithKey(root, path, false, [&](HKEY k) {
    char name[1024];
    for (DWORD i = 0;; ++i) {
      DWORD cch = sizeof name;
      if (RegEnumValue(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      // A default value that is set appears in the list as an empty name.
      out.emplace_back(name, cch);
    }
    return true;
  });
  return out;
}

}  // namespace preg
