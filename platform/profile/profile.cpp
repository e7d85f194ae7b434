// Private-profile files: parsing, the buffer rules of the read calls, line-keeping writes.
#include "platform/profile/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/fs/fs.h"
#include "platform/sys/text.h"

namespace {

// Reads and edits ini files by way of a line-by-line parse that is shared through a cache. Load
// splits a file into lines, Index finds the sections and keys in them, and the result stays in
// g_cache until the file's stamps change. The read calls look names up in that parse and copy the
// answer out under one of two buffer rules. The write calls lock the folder first, then load, copy
// the parse, edit the copy's lines and save the whole file. A cached parse is not modified again,
// so readers use it without holding g_cacheMutex.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string TrimRight(const std::string& s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

std::string Unquote(const std::string& v) {
  // The size test keeps a lone quote character from counting as both opening and closing quote.
  // One pair goes at most, and blanks inside it stay because trimming was done earlier.
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

struct Key {
  std::string name;
  std::string value;  // trimmed, quotes kept
  // Index into Parsed::lines; it goes stale as soon as lines are inserted or erased above it.
  size_t line = 0;
  // Tells a bare "NoEquals" line from "NoEquals=", which both have an empty value.
  bool hasEquals = false;
};

struct Section {
  std::string name;
  size_t header = 0;  // line of "[name]"
  size_t end = 0;     // one past the section's last line
  std::vector<Key> keys;
};

// A file as lines (line ends removed) and the sections found in them.
struct Parsed {
  std::vector<std::string> lines;
  std::vector<Section> sections;

  // The first section of each name (lower case), so a lookup does not walk every section.
  std::unordered_map<std::string, size_t> firstSection;

  // The pointer leads into this object's own sections, so it lives no longer than the Parsed.
  const Section* Find(const std::string& name) const {
    auto it = firstSection.find(sys::ToLower(name));
    return it == firstSection.end() ? nullptr : &sections[it->second];
  }
  static const Key* FindKey(const Section& s, const std::string& name) {
    for (const auto& k : s.keys)
      if (sys::EqualNoCase(k.name, name)) return &k;
    return nullptr;
  }
};

// Rebuilds the sections from the lines in one pass. Line numbers are recorded as found, so they
// fit only the lines as they stand now.
void Index(Parsed& p) {
  p.sections.clear();
  p.firstSection.clear();
  for (size_t i = 0; i < p.lines.size(); ++i) {
    std::string t = sys::Trimmed(p.lines[i]);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      // A section runs up to the next header, so its end is known only here; comments and blank
      // lines in between belong to it.
      if (!p.sections.empty()) p.sections.back().end = i;
      Section s;
      size_t close = t.find(']');
      // For "[ Paths ]" the text between the brackets is trimmed to "Paths". Without a closing
      // bracket the rest of the line is the name.
      s.name = sys::Trimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      s.header = i;
      // emplace leaves an existing entry alone, so with duplicate sections the first one answers
      // lookups.
      p.firstSection.emplace(sys::ToLower(s.name), p.sections.size());
      p.sections.push_back(s);
      continue;
    }
    if (p.sections.empty()) continue;  // keys before the first section belong to none
    Key k;
    // The first "=" splits the line: "a=b=c" is key "a" with value "b=c".
    size_t eq = t.find('=');
    k.hasEquals = eq != std::string::npos;
    k.name = sys::Trimmed(k.hasEquals ? t.substr(0, eq) : t);
    k.value = k.hasEquals ? sys::Trimmed(t.substr(eq + 1)) : std::string();
    k.line = i;
    p.sections.back().keys.push_back(k);
  }
  if (!p.sections.empty()) p.sections.back().end = p.lines.size();
}

// A line end at the end of the file adds no empty last line: "a\r\nb\r\n" and "a\r\nb" both give
// two lines.
void SplitLines(const std::string& raw, std::vector<std::string>& lines) {
  lines.clear();
  size_t pos = 0;
  while (pos < raw.size()) {
    size_t nl = raw.find('\n', pos);
    size_t end = nl == std::string::npos ? raw.size() : nl;
    std::string line = raw.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = nl == std::string::npos ? raw.size() : nl + 1;
  }
}

// Parses are kept while the file stays the same (identity, size, change time).
struct CacheEntry {
  dev_t dev;
  ino_t ino;
  off_t size;
  struct timespec mtime;
  struct timespec ctime;
  std::shared_ptr<const Parsed> parsed;
};

std::mutex g_cacheMutex;
std::map<std::string, CacheEntry> g_cache;

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The resolved path serves as cache key, as source of the folder to lock and as the file to read
// or write, so these all agree on one spelling.
std::string FileKey(LPCSTR fileName) { return pfs::ResolvePath(fileName); }

// Null when the file cannot be read.
std::shared_ptr<const Parsed> Load(const std::string& path) {
  struct stat st;
  // Folders and devices count as unreadable too, as only regular files are parsed.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    auto it = g_cache.find(path);
    // All five stamps must match. The change time also catches a rewrite that kept the size and
    // had its modification time set back.
    if (it != g_cache.end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino &&
        it->second.size == st.st_size && SameTime(it->second.mtime, st.st_mtim) &&
        SameTime(it->second.ctime, st.st_ctim))
      return it->second.parsed;
  }
  std::string raw;
  // Reading and parsing run without the mutex, so a slow file does not hold up other paths. Two
  // threads may parse the same file at once; the later one replaces the entry.
  if (!pfs::ReadFileBytes(path, raw)) return nullptr;
  auto p = std::make_shared<Parsed>();
  SplitLines(raw, p->lines);
  Index(*p);
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  // The stamps date from before the read, so a write that slipped in between normally leaves an
  // entry that fails the next comparison and is read afresh.
  g_cache[path] = CacheEntry{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, p};
  return p;
}

void Forget(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  g_cache.erase(path);
}

// Each line gets CR LF, the last one included, whatever ending it had when read.
bool Save(const std::string& path, const Parsed& p) {
  std::string out;
  for (const auto& l : p.lines) {
    out += l;
    out += "\r\n";
  }
  Forget(path);
  return pfs::WriteFileAtomic(path, out);
}

// Serialises read-modify-write of files in one folder across threads and
// processes: the folder is locked, as the file itself is replaced by a rename.
class FolderLock {
 public:
  explicit FolderLock(const std::string& file) {
    size_t slash = file.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    // The close-on-exec flag keeps a program started meanwhile from inheriting the descriptor and
    // with it the lock. Each FolderLock opens the folder itself, and flock belongs to the open
    // file, so threads of one process exclude each other too.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    // Closing the descriptor releases the lock.
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

// A value copied with the single-string rule: cut to size-1, returning size-1.
DWORD CopyValue(const std::string& v, LPSTR buf, DWORD size) {
  if (buf == nullptr || size == 0) return 0;
  // Equality counts as too long, since the NUL needs a byte: "hello" with size 5 gives "hell" and
  // 4, with size 6 it fits and gives 5.
  if (v.size() >= size) {
    std::memcpy(buf, v.data(), size - 1);
    buf[size - 1] = '\0';
    return size - 1;
  }
  std::memcpy(buf, v.c_str(), v.size() + 1);
  return static_cast<DWORD>(v.size());
}

// A list copied with the double-NUL rule: cut to fit and returning size-2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buf, DWORD size) {
  if (buf == nullptr || size == 0) return 0;
  std::string all;
  for (const auto& s : items) {
    all += s;
    all.push_back('\0');
  }
  // "Main" and "Paths" make 11 bytes with their NULs, so size 12 is the least that fits and 11 is
  // returned.
  if (all.size() + 1 <= size) {
    std::memcpy(buf, all.data(), all.size());
    buf[all.size()] = '\0';
    // An empty list has no item NUL to pair with the final one, so the second is written here when
    // there is room.
    if (all.empty() && size >= 2) buf[1] = '\0';
    return static_cast<DWORD>(all.empty() ? 0 : all.size());
  }
  if (size < 2) {
    buf[0] = '\0';
    return 0;
  }
  // With size 11 for those 11 bytes, 9 are copied, two NULs follow and 9 is returned; the cut may
  // fall inside a name.
  std::memcpy(buf, all.data(), size - 2);
  buf[size - 2] = '\0';
  buf[size - 1] = '\0';
  return size - 2;
}

// A null parse gives an empty list, so a missing file reads like a file without sections.
// Duplicates are listed as often as they occur.
std::vector<std::string> NamesOfSections(const Parsed* p) {
  std::vector<std::string> out;
  if (p)
    for (const auto& s : p->sections) out.push_back(s.name);
  return out;
}

std::vector<std::string> NamesOfKeys(const Parsed* p, const std::string& section) {
  std::vector<std::string> out;
  if (!p) return out;
  if (const Section* s = p->Find(section))
    for (const auto& k : s->keys) out.push_back(k.name);
  return out;
}

// Names and values that would change the file's structure are refused.
bool SafeSectionName(const std::string& s) { return s.find_first_of("]\r\n") == std::string::npos; }
// The first character is checked after trimming because Index trims as well: "  ;x" would come
// back as a comment and "[x" as a header.
bool SafeKeyName(const std::string& k) {
  std::string t = sys::Trimmed(k);
  return !t.empty() && t[0] != '[' && t[0] != ';' && k.find_first_of("=\r\n") == std::string::npos;
}
// Line breaks become spaces, one for one, so the value stays on its line and the write still goes
// ahead.
std::string SafeValue(const std::string& v) {
  std::string out = v;
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// Applies one change to the lines of a file; true when the lines changed.
bool Change(Parsed& p, const char* section, const char* key, const char* value) {
  bool changed = false;
  if (key == nullptr) {  // delete the section (every copy of it)
    // Going from the last section to the first keeps the line numbers of those still to be visited
    // valid.
    for (size_t i = p.sections.size(); i-- > 0;) {
      const Section& sec = p.sections[i];
      if (!sys::EqualNoCase(sec.name, section)) continue;
      p.lines.erase(p.lines.begin() + static_cast<long>(sec.header), p.lines.begin() + static_cast<long>(sec.end));
      changed = true;
    }
    return changed;
  }
  const Section* s = p.Find(section);
  if (value == nullptr) {  // delete the key
    const Key* k = s ? Parsed::FindKey(*s, key) : nullptr;
    if (k == nullptr) return false;
    p.lines.erase(p.lines.begin() + static_cast<long>(k->line));
    return true;
  }
  std::string v = SafeValue(value);
  if (s == nullptr) {
    p.lines.push_back(std::string("[") + section + "]");
    p.lines.push_back(std::string(key) + "=" + v);
  } else if (const Key* k = Parsed::FindKey(*s, key)) {
    std::string line = k->name + "=" + v;  // the key keeps the spelling it has in the file
    // An identical line means no change, and the caller then leaves the file unwritten.
    if (p.lines[k->line] == line) return false;
    p.lines[k->line] = line;
  } else {
    // After the section's last non-blank line, so blank separators stay below.
    size_t at = s->end;
    while (at > s->header + 1 && sys::Trimmed(p.lines[at - 1]).empty()) --at;
    p.lines.insert(p.lines.begin() + static_cast<long>(at), std::string(key) + "=" + v);
  }
  return true;
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName) {
  if (lpReturnedString == nullptr || nSize == 0) return 0;
  // No file name is treated as a file that cannot be read: the default or an empty list follows.
  auto p = (lpFileName && *lpFileName) ? Load(FileKey(lpFileName)) : nullptr;
  if (lpAppName == nullptr) return CopyList(NamesOfSections(p.get()), lpReturnedString, nSize);
  if (lpKeyName == nullptr) return CopyList(NamesOfKeys(p.get(), lpAppName), lpReturnedString, nSize);
  if (p) {
    // A key that exists with an empty value returns "" here and does not fall through to the
    // default.
    if (const Section* s = p->Find(lpAppName))
      if (const Key* k = Parsed::FindKey(*s, lpKeyName)) return CopyValue(Unquote(k->value), lpReturnedString, nSize);
  }
  return CopyValue(TrimRight(lpDefault ? lpDefault : ""), lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  std::string v;
  if (lpAppName == nullptr || lpKeyName == nullptr || lpFileName == nullptr ||
      !profile::ReadString(lpFileName, lpAppName, lpKeyName, v) || v.empty())
    return static_cast<UINT>(nDefault);
  const char* c = v.c_str();
  bool negative = false;
  // The sign is stepped over in either case, but only "-" sets the flag.
  if (*c == '-' || *c == '+') negative = *c++ == '-';
  uint32_t n = 0;
  while (*c >= '0' && *c <= '9') n = n * 10u + static_cast<uint32_t>(*c++ - '0');  // wraps as the original did
  // Unsigned negation gives the two's complement pattern: "-7" returns 4294967289, which is -7 as
  // an INT.
  return negative ? 0u - n : n;
}

DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (lpReturnedString == nullptr || nSize == 0) return 0;
  std::vector<std::string> lines;
  auto p = (lpAppName && lpFileName && *lpFileName) ? Load(FileKey(lpFileName)) : nullptr;
  if (p) {
    // Lines are rebuilt from the parts, so "Version = 1.25" is returned as "Version=1.25"; unlike
    // single values they keep their quotes.
    if (const Section* s = p->Find(lpAppName))
      for (const auto& k : s->keys) lines.push_back(k.hasEquals ? k.name + "=" + k.value : k.name);
  }
  return CopyList(lines, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (lpFileName == nullptr || *lpFileName == '\0') return FALSE;
  if (lpAppName == nullptr) {
    if (lpKeyName == nullptr && lpString == nullptr) {  // the flush request of the original
      profile::FlushCache();
      return TRUE;
    }
    return FALSE;
  }
  if (!SafeSectionName(lpAppName) || (lpKeyName && !SafeKeyName(lpKeyName))) return FALSE;
  std::string path = FileKey(lpFileName);
  // The lock comes before Load so that the parse already holds what the previous writer saved;
  // loading first could write back older lines.
  FolderLock lock(path);
  auto loaded = Load(path);
  if (!loaded && pfs::FileExists(path)) return FALSE;  // there but unreadable: never overwrite it
  Parsed p;
  // A copy is edited because the loaded parse is shared with the cache and with other readers. A
  // missing file starts from an empty Parsed.
  if (loaded) p = *loaded;
  // Nothing to change is a success, so deleting an absent key neither creates nor rewrites a file.
  if (!Change(p, lpAppName, lpKeyName, lpString)) return TRUE;
  return Save(path, p) ? TRUE : FALSE;
}

BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  if (lpAppName == nullptr || lpFileName == nullptr || *lpFileName == '\0' || !SafeSectionName(lpAppName))
    return FALSE;
  std::string path = FileKey(lpFileName);
  FolderLock lock(path);
  auto loaded = Load(path);
  if (!loaded && pfs::FileExists(path)) return FALSE;
  Parsed p;
  if (loaded) p = *loaded;
  std::vector<std::string> body;
  if (lpString)
    for (const char* c = lpString; *c; c += std::strlen(c) + 1) body.push_back(SafeValue(c));
  const Section* s = p.Find(lpAppName);
  if (lpString == nullptr && s == nullptr) return TRUE;
  if (s == nullptr) {
    p.lines.push_back(std::string("[") + lpAppName + "]");
    p.lines.insert(p.lines.end(), body.begin(), body.end());
  } else {
    // The old key lines go; comments and blank lines of the section stay.
    size_t header = s->header;
    std::vector<size_t> keyLines;
    for (const auto& k : s->keys) keyLines.push_back(k.line);
    // Keys were recorded in rising line order; erasing from the back leaves the remaining numbers
    // right. The header lies above them all and does not move.
    for (size_t i = keyLines.size(); i-- > 0;) p.lines.erase(p.lines.begin() + static_cast<long>(keyLines[i]));
    if (lpString == nullptr) {
      p.lines.erase(p.lines.begin() + static_cast<long>(header));
    } else {
      // New lines go directly below the header, above the comments that were kept.
      p.lines.insert(p.lines.begin() + static_cast<long>(header + 1), body.begin(), body.end());
    }
  }
  return Save(path, p) ? TRUE : FALSE;
}

namespace profile {

bool ReadString(const std::string& file, const std::string& section, const std::string& key, std::string& out) {
  auto p = file.empty() ? nullptr : Load(FileKey(file.c_str()));
  if (!p) return false;
  const Section* s = p->Find(section);
  if (s == nullptr) return false;
  const Key* k = Parsed::FindKey(*s, key);
  if (k == nullptr) return false;
  out = Unquote(k->value);
  return true;
}

bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
  // The value pointer is never null on this way, so an empty value writes "key=" and does not
  // delete the key.
  return WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

std::vector<std::string> SectionNames(const std::string& file) {
  auto p = file.empty() ? nullptr : Load(FileKey(file.c_str()));
  return NamesOfSections(p.get());
}

std::vector<std::string> KeyNames(const std::string& file, const std::string& section) {
  auto p = file.empty() ? nullptr : Load(FileKey(file.c_str()));
  return NamesOfKeys(p.get(), section);
}

void FlushCache() {
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  // Readers that still hold a parse keep it alive through their shared_ptr.
  g_cache.clear();
}

}  // namespace profile
