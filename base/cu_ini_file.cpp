// C_CUIniFile: the ini store, read from plain or enciphered files and written back as text.
#include "base/cu_ini_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/cipher_settings.h"
#include "base/cu_msg_handler.h"
#include "base/cu_path.h"
#include "base/cu_tokenizer.h"
#include "base/encrypt_new_pc1.h"
#include "base/file_helpers.h"
#include "base/mb_text.h"
#include "base/path_text.h"
#include "base/safe_file.h"
#include "platform/fs/fs.h"

namespace {
std::string Upper(const char* s) {
  std::string u = s ? s : "";
  cu_mb::MakeUpper(u);
  return u;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A value that begins with a double quote runs to the matching quote ("" inside stands for one).
// Returns the place after the closing quote, or null when it is not closed before `end`.
const char* QuotedEnd(const char* open, const char* end) {
  for (const char* p = open + 1; p < end; ++p) {
    if (*p != '"') continue;
    if (p + 1 < end && p[1] == '"') {
      ++p;
      continue;
    }
    return p + 1;
  }
  return nullptr;
}

// What the store keeps of one line (its line end may be there or not): nothing of a comment line; a ";"
// outside a quoted value ends the line, so does a NUL byte; blanks and line ends around the rest go.
void CleanRange(const char* s, const char* e, const char*& b, const char*& t) {
  b = t = s;
  if (s == e || *s == ';') return;
  const char* from = s;
  if (*s != '[') {
    const auto* eq = static_cast<const char*>(std::memchr(s, '=', static_cast<size_t>(e - s)));
    if (eq) {
      const char* v = eq + 1;
      while (v < e && IsBlank(*v)) ++v;
      if (v < e && *v == '"') {
        const char* closed = QuotedEnd(v, e);
        if (closed) from = closed;
      }
    }
  }
  const auto* cut = static_cast<const char*>(std::memchr(from, ';', static_cast<size_t>(e - from)));
  if (!cut) cut = e;
  if (const auto* nul = static_cast<const char*>(std::memchr(s, '\0', static_cast<size_t>(cut - s)))) cut = nul;
  auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  while (s < cut && trimmed(*s)) ++s;
  while (cut > s && trimmed(cut[-1])) --cut;
  b = s;
  t = cut;
}

// Values that would not read back as written are stored quoted.
bool NeedsQuotes(const char* v) {
  if (!*v) return false;
  size_t n = std::strlen(v);
  if (std::strchr(v, ';') || v[0] == '"' || IsBlank(v[0]) || IsBlank(v[n - 1])) return true;
  return false;
}

std::string Quote(const char* v) {
  std::string q = "\"";
  for (const char* p = v; *p; ++p) {
    if (*p == '"') q += '"';
    q += *p;
  }
  q += '"';
  return q;
}

// Whether [v, v + n) is a well-formed quoted value; `out` then holds it without its quotes.
bool Unquote(const char* v, size_t n, std::string& out) {
  if (n < 2 || v[0] != '"' || QuotedEnd(v, v + n) != v + n) return false;
  out.clear();
  for (size_t i = 1; i + 1 < n; ++i) {
    out += v[i];
    if (v[i] == '"') ++i;
  }
  return true;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// ASCII letters of eight bytes in upper case at once; other bytes, those of 0x80 and above too, stay.
uint64_t UpperAscii8(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t low7 = x & ~kHigh;
  const uint64_t fromA = low7 + (0x80 - 'a') * kOnes;      // high bit set where the byte is 'a' or above
  const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // ... where it is above 'z'
  const uint64_t lower = fromA & ~pastZ & ~x & kHigh;
  return x ^ (lower >> 2);  // 0x80 >> 2 is the case bit
}

[[gnu::noinline]] uint32_t CaseBlindHashLong(const char* key, size_t n) {
  std::string upper(key, n);
  for (char& c : upper) c = UpperAscii(c);
  return HashLookup2(reinterpret_cast<const unsigned char*>(upper.data()), static_cast<uint32_t>(n), 305419896u);
}

// The hash keys have always had in the store: lookup2 of the key with ASCII letters in upper case.
uint32_t CaseBlindHash(const char* key, size_t n) {
  uint64_t words[4];
  if (n > sizeof words) return CaseBlindHashLong(key, n);
  words[0] = words[1] = words[2] = words[3] = 0;
  std::memcpy(words, key, n);
  for (size_t w = 0; w * 8 < n; ++w) words[w] = UpperAscii8(words[w]);
  return HashLookup2(reinterpret_cast<const unsigned char*>(words), static_cast<uint32_t>(n), 305419896u);
}

bool SameKey(const char* stored, const char* key, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (stored[i] == '\0' || UpperAscii(stored[i]) != UpperAscii(key[i])) return false;
  return stored[n] == '\0';
}
}  // namespace

namespace cu_ini {

// The entries a load brings in come from a few large blocks, freed together with the store: a
// 500,000-key file then takes some thirty allocations instead of a million.
class KeyArena {
 public:
  // `bytes` of 8-byte aligned room; null when there is no memory.
  void* Allocate(size_t bytes) {
    bytes = (bytes + 7) & ~size_t{7};
    if (bytes > m_left) {
      const size_t size = std::max(bytes, m_nextSize);
      std::unique_ptr<char[]> block(new (std::nothrow) char[size]);
      if (!block) return nullptr;
      m_blocks.push_back(std::move(block));
      m_next = m_blocks.back().get();
      m_left = size;
      m_nextSize = std::min(2 * m_nextSize, kLargestBlock);
    }
    void* p = m_next;
    m_next += bytes;
    m_left -= bytes;
    return p;
  }

 private:
  static constexpr size_t kLargestBlock = size_t{1} << 20;
  std::vector<std::unique_ptr<char[]>> m_blocks;
  char* m_next = nullptr;
  size_t m_left = 0;
  size_t m_nextSize = 4096;
};

// The keys of one section. Found by their case-blind hash in an open table; listed (saves, key names)
// in the order the store has always written them: by bucket of that hash in a table of 1024 buckets
// that doubles whenever it holds more than two keys a bucket, and the newest key of a bucket first.
class KeyTable {
 public:
  KeyTable() = default;
  KeyTable(const KeyTable&) = delete;
  KeyTable& operator=(const KeyTable&) = delete;
  ~KeyTable() {
    for (Entry* e : m_slots)
      if (e) Free(e);
  }

  size_t GetCount() const { return m_count; }

  tagSymbolEntry* Lookup(const char* key) {
    key = key ? key : "";
    const size_t n = std::strlen(key);
    Entry* e = m_slots.empty() ? nullptr : m_slots[SlotOf(key, n, CaseBlindHash(key, n))];
    return e ? &e->pair : nullptr;
  }

  // Gives the key the value; a missing key is added, in the arena when there is one. False when out
  // of memory or when the table cannot grow.
  bool Put(const char* key, size_t keyLength, const char* value, size_t valueLength, KeyArena* arena) {
    const uint32_t hash = CaseBlindHash(key, keyLength);
    if (!m_slots.empty()) {
      if (Entry* e = m_slots[SlotOf(key, keyLength, hash)]) return Assign(e, value, valueLength);
    }
    return Add(key, keyLength, hash, value, valueLength, arena);
  }

  static bool SetValue(tagSymbolEntry* pair, const char* value) {
    value = value ? value : "";
    return Assign(reinterpret_cast<Entry*>(pair), value, std::strlen(value));
  }

  bool Remove(const char* key) {
    key = key ? key : "";
    const size_t n = std::strlen(key);
    if (m_slots.empty()) return false;
    size_t i = SlotOf(key, n, CaseBlindHash(key, n));
    if (!m_slots[i]) return false;
    Free(m_slots[i]);
    // Later keys of the same run move up, so every key stays reachable from its home slot.
    const size_t mask = m_slots.size() - 1;
    for (size_t j = (i + 1) & mask; m_slots[j]; j = (j + 1) & mask) {
      const size_t home = m_slots[j]->hash & mask;
      const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (between) continue;
      m_slots[i] = m_slots[j];
      i = j;
    }
    m_slots[i] = nullptr;
    --m_count;
    m_orderValid = false;
    return true;
  }

  // The key at `index` of the listing order; null past its end.
  tagSymbolEntry* At(size_t index) {
    if (index >= m_count) return nullptr;
    if (!m_orderValid) {
      m_order.clear();
      for (Entry* e : m_slots)
        if (e) m_order.push_back(e);
      const uint32_t mask = static_cast<uint32_t>(m_buckets - 1);
      std::sort(m_order.begin(), m_order.end(), [mask](const Entry* a, const Entry* b) {
        const uint32_t ba = a->hash & mask, bb = b->hash & mask;
        return ba != bb ? ba < bb : a->seq > b->seq;
      });
      m_orderValid = true;
    }
    return &m_order[index]->pair;
  }

  // Every key in the order it came into the table.
  std::vector<tagSymbolEntry*> InOrderAdded() const {
    std::vector<Entry*> keys;
    for (Entry* e : m_slots)
      if (e) keys.push_back(e);
    std::sort(keys.begin(), keys.end(), [](const Entry* a, const Entry* b) { return a->seq < b->seq; });
    std::vector<tagSymbolEntry*> out;
    out.reserve(keys.size());
    for (Entry* e : keys) out.push_back(&e->pair);
    return out;
  }

 private:
  enum : uint8_t { kOwnBlock = 1, kOwnValue = 2 };
  struct Entry {
    tagSymbolEntry pair;  // first: callers get its address
    uint64_t seq;         // order of adding
    uint32_t hash;
    uint8_t flags;
  };
  static constexpr size_t kFirstBuckets = 1024;
  static constexpr size_t kMostBuckets = size_t{1} << 24;

  // The slot holding the key, or the empty slot where it would go.
  size_t SlotOf(const char* key, size_t n, uint32_t hash) const {
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (; m_slots[i]; i = (i + 1) & mask)
      if (m_slots[i]->hash == hash && SameKey(m_slots[i]->pair.key, key, n)) break;
    return i;
  }

  static void Free(Entry* e) {
    if (e->flags & kOwnValue) std::free(e->pair.value);
    if (e->flags & kOwnBlock) std::free(e);
  }

  // A shorter or equal value is written over the old one; a longer one gets its own block.
  static bool Assign(Entry* e, const char* value, size_t n) {
    if (n <= std::strlen(e->pair.value)) {
      std::memmove(e->pair.value, value, n);
      e->pair.value[n] = '\0';
      return true;
    }
    auto* v = static_cast<char*>(std::malloc(n + 1));
    if (!v) return false;
    std::memcpy(v, value, n);
    v[n] = '\0';
    if (e->flags & kOwnValue) std::free(e->pair.value);
    e->pair.value = v;
    e->flags |= kOwnValue;
    return true;
  }

  bool Add(const char* key, size_t keyLength, uint32_t hash, const char* value, size_t valueLength, KeyArena* arena) {
    if (m_count > 2 * m_buckets) {
      if (2 * m_buckets > kMostBuckets) return false;
      m_buckets *= 2;
    }
    if (2 * (m_count + 1) > m_slots.size() && !GrowSlots()) return false;
    const size_t bytes = sizeof(Entry) + keyLength + 1 + valueLength + 1;
    auto* e = static_cast<Entry*>(arena ? arena->Allocate(bytes) : std::malloc(bytes));
    if (!e) return false;
    char* text = reinterpret_cast<char*>(e + 1);
    e->pair.key = text;
    std::memcpy(text, key, keyLength);
    text[keyLength] = '\0';
    e->pair.value = text + keyLength + 1;
    std::memcpy(e->pair.value, value, valueLength);
    e->pair.value[valueLength] = '\0';
    e->seq = m_nextSeq++;
    e->hash = hash;
    e->flags = arena ? 0 : kOwnBlock;
    m_slots[SlotOf(key, keyLength, hash)] = e;
    ++m_count;
    m_orderValid = false;
    return true;
  }

  bool GrowSlots() {
    std::vector<Entry*> grown;
    try {
      grown.assign(m_slots.empty() ? 8 : 2 * m_slots.size(), nullptr);
    } catch (const std::bad_alloc&) {
      return false;
    }
    const size_t mask = grown.size() - 1;
    for (Entry* e : m_slots) {
      if (!e) continue;
      size_t i = e->hash & mask;
      while (grown[i]) i = (i + 1) & mask;
      grown[i] = e;
    }
    m_slots.swap(grown);
    return true;
  }

  std::vector<Entry*> m_slots;  // a power of two long, at most half full
  size_t m_count = 0;
  size_t m_buckets = kFirstBuckets;
  uint64_t m_nextSeq = 0;
  std::vector<Entry*> m_order;
  bool m_orderValid = false;
};

}  // namespace cu_ini

struct C_CUIniFile::Section {
  C_CUString name;
  cu_ini::KeyTable keys;
  int index = 0;
};

C_CUIniFile::C_CUIniFile() = default;
C_CUIniFile::C_CUIniFile(const char* fileName) : m_fileName(fileName) {}

C_CUIniFile::~C_CUIniFile() { Clear(); }

void C_CUIniFile::SetError(int code, const char* section, const char* key, const char* value) {
  m_nError = code;
  m_errorSection.Assign(section);
  m_errorKey.Assign(key);
  m_errorValue.Assign(value);
}

const char* C_CUIniFile::GetErrorText() {
  switch (m_nError) {
    case kIniOk:
      m_errorText.Assign("No error.");
      break;
    case kIniNoSection:
      m_errorText.Format("Unable to locate specified section [%s]\nin file '%s'", m_errorSection.GetString(),
                         m_fileName.GetString());
      break;
    case kIniNoKey:
      m_errorText.Format("Unable to locate specified label '%s' of section [%s]\nin file '%s'", m_errorKey.GetString(),
                         m_errorSection.GetString(), m_fileName.GetString());
      break;
    case kIniNotFile:
      m_errorText.Format("Key value is not an existing file: '%s:[%s][%s]=%s'", m_fileName.GetString(),
                         m_errorSection.GetString(), m_errorKey.GetString(), m_errorValue.GetString());
      break;
    case kIniNotDirectory:
      m_errorText.Format("Key value is not an existing directory: '%s:[%s][%s]=%s'", m_fileName.GetString(),
                         m_errorSection.GetString(), m_errorKey.GetString(), m_errorValue.GetString());
      break;
    default:
      m_errorText.Clear();
  }
  return m_errorText.GetString();
}

void C_CUIniFile::Clear() {
  for (Section* s : m_sections) delete s;
  m_sections.clear();
  m_sectionIndex.clear();
  m_arena.reset();
  m_fileName.Clear();
  m_bEnciphered = 0;
  m_nError = kIniOk;
}

int C_CUIniFile::AddSection(const char* name) {
  std::string key = Upper(name);
  auto it = m_sectionIndex.find(key);
  if (it != m_sectionIndex.end()) return it->second->index;
  auto* s = new Section;
  s->name.Assign(name);
  s->index = static_cast<int>(m_sections.size());
  m_sections.push_back(s);
  m_sectionIndex[key] = s;
  return s->index;
}

int C_CUIniFile::FindSection(const char* name) {
  auto it = m_sectionIndex.find(Upper(name));
  if (it == m_sectionIndex.end()) {
    SetError(kIniNoSection, name, nullptr);
    return -1;
  }
  return it->second->index;
}

int C_CUIniFile::GetKeyCount(const char* section) {
  auto it = m_sectionIndex.find(Upper(section));
  if (it == m_sectionIndex.end()) return -1;
  return static_cast<int>(it->second->keys.GetCount());
}

const char* C_CUIniFile::GetSectionName(int index) {
  if (index < 0 || index >= GetSectionCount()) return nullptr;
  return m_sections[static_cast<size_t>(index)]->name.GetString();
}

tagSymbolEntry* C_CUIniFile::FindKey(int sectionIndex, const char* key) {
  if (sectionIndex < 0 || sectionIndex >= GetSectionCount()) {
    C_CUString where;
    where.Format("Section Index(%d)", sectionIndex);
    SetError(kIniNoSection, where.GetString(), key);
    return nullptr;
  }
  Section* s = m_sections[static_cast<size_t>(sectionIndex)];
  tagSymbolEntry* e = s->keys.Lookup(key);
  if (!e) {
    SetError(kIniNoKey, s->name.GetString(), key);
    return nullptr;
  }
  m_nError = kIniOk;
  return e;
}

bool C_CUIniFile::ReadLine(FILE* file, C_CUString& out) {
  out.Clear();
  if (!file || std::feof(file)) return false;
  std::string line;
  char chunk[2080];
  bool any = false;
  while (std::fgets(chunk, sizeof(chunk), file)) {
    any = true;
    line += chunk;
    if (std::strchr(chunk, '\n')) break;
  }
  if (!any) return false;
  const char *b = nullptr, *e = nullptr;
  CleanRange(line.data(), line.data() + line.size(), b, e);
  out.str().assign(b, e);
  return true;
}

bool C_CUIniFile::LoadFromBytes(const std::string& bytes, cu_ini::KeyArena* arena) {
  int current = -1;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* lineEnd = nl ? nl : end;
    // CR LF reads as LF; a lone CR stays.
    const char* content = nl && lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    const char *b = nullptr, *e = nullptr;
    CleanRange(p, content, b, e);
    TakeLine(b, static_cast<size_t>(e - b), current, arena);
    p = nl ? nl + 1 : end;
  }
  return true;
}

void C_CUIniFile::TakeLine(const char* l, size_t n, int& current, cu_ini::KeyArena* arena) {
  if (n == 0) return;
  if (l[0] == '[' && l[n - 1] == ']') {
    size_t b = 0, e = n;
    while (b < n && l[b] == '[') ++b;
    while (e > 0 && l[e - 1] == ']') --e;
    std::string name = b < e ? std::string(l + b, e - b) : std::string();
    current = AddSection(name.c_str());
    return;
  }
  const auto* eq = static_cast<const char*>(std::memchr(l, '=', n));
  if (!eq || current < 0) return;
  size_t keyLength = static_cast<size_t>(eq - l);
  while (keyLength > 0 && IsBlank(l[keyLength - 1])) --keyLength;
  const char* v = eq + 1;
  const char* const end = l + n;
  while (v < end && IsBlank(*v)) ++v;
  const char* value = v;
  size_t valueLength = static_cast<size_t>(end - v);
  std::string unquoted;
  if (Unquote(v, valueLength, unquoted)) {
    value = unquoted.data();
    valueLength = unquoted.size();
  }
  Section* s = m_sections[static_cast<size_t>(current)];
  if (s->keys.Put(l, keyLength, value, valueLength, arena)) m_nError = kIniOk;
}

bool C_CUIniFile::Load() { return Load(m_fileName.GetString()); }

bool C_CUIniFile::Load(const char* path) {
  if (!path || !*path) return false;
  // The file's bytes in one read, then one pass over its lines.
  std::string bytes;
  C_EncryptNewPC1 cipher;
  if (cipher.IsEncryptedFile(path, nullptr, nullptr)) {
    // Deciphered in memory: no plain copy ever reaches the disk.
    if (cipher.DecryptToMemory(path, CU_IniPassPhrase().c_str(), bytes) != kEncOk) return false;
    m_bEnciphered = 1;
  } else if (!pfs::ReadFileBytes(path, bytes)) {
    return false;
  }
  // Keys of a load into an empty store come from a fresh arena (no key is left in the old one); a load
  // over kept keys gives its keys blocks of their own, so loading again and again piles nothing up.
  cu_ini::KeyArena* arena = nullptr;
  if (m_sections.empty()) {
    m_arena = std::make_unique<cu_ini::KeyArena>();
    arena = m_arena.get();
  }
  return LoadFromBytes(bytes, arena);
}

bool C_CUIniFile::Save() {
  if (m_bEnciphered) return false;  // never written back in plain
  if (m_fileName.IsEmpty()) return false;
  cu_file::C_AtomicOutput out;
  if (!out.Open(m_fileName.GetString(), "w")) return false;
  FILE* f = out.File();
  for (Section* s : m_sections) {
    std::fprintf(f, "[%s]\n", s->name.GetString());
    const size_t n = s->keys.GetCount();
    if (n == 0) continue;
    for (size_t i = 0; i < n; ++i) {
      tagSymbolEntry* e = s->keys.At(i);
      if (NeedsQuotes(e->value))
        std::fprintf(f, "%s = %s\n", e->key, Quote(e->value).c_str());
      else
        std::fprintf(f, "%s = %s\n", e->key, e->value);
    }
    std::fputs("\n", f);
  }
  return out.Commit();
}

bool C_CUIniFile::GetValue(const char* section, const char* key, C_CUString& out, int checkKind, int channel) {
  out.Clear();
  auto it = m_sectionIndex.find(Upper(section));
  if (it == m_sectionIndex.end()) {
    C_CUMsgHandler::Report(CU_GetMsgHandler(), channel, "Error", "No section [%s] found!%s:%d", 0,
                           section ? section : "", "cu_ini_file.cpp", __LINE__);
    SetError(kIniNoSection, section, key);
    return false;
  }
  tagSymbolEntry* e = it->second->keys.Lookup(key);
  if (!e) {
    SetError(kIniNoKey, section, key);
    return false;
  }
  if (checkKind == 0) {
    out.Assign(e->value);
    m_nError = kIniOk;
    return true;
  }
  C_CUPath file(m_fileName.GetString());
  C_CUString base = file.GetFolder();
  C_CUTokenizer fields(e->value);
  C_CUString first(fields.GetToken(1));
  if (ResolveAndCheckPath(base.GetString(), first, checkKind, 0)) {
    out = first;
    m_nError = kIniOk;
    return true;
  }
  C_CUString second(fields.GetToken(2));
  if (ResolveAndCheckPath(base.GetString(), second, checkKind, channel)) {
    out = second;
    m_nError = kIniOk;
    return true;
  }
  if (checkKind == 5 || checkKind == 6) {
    SetError(checkKind == 5 ? kIniNotFile : kIniNotDirectory, section, key, second.GetString());
    return false;
  }
  out = second;
  m_nError = kIniOk;
  return true;
}

const char* C_CUIniFile::GetString(const char* section, const char* key, int checkKind, int channel) {
  if (!GetValue(section, key, m_value, checkKind, channel)) return nullptr;
  return m_value.GetString();
}

bool C_CUIniFile::ReadNumberedKeys(const char* section, const char* prefix, C_CUStringList& list, int checkKind,
                                   int channel) {
  list.RemoveAll();
  C_CUString text;
  for (int i = 1;; ++i) {
    C_CUString key;
    key.Format("%s%d", prefix ? prefix : "", i);
    if (GetValue(section, key.GetString(), text, checkKind, 0)) {
      list.Add(text.GetString());
      continue;
    }
    if (m_nError == kIniNoSection || m_nError == kIniNoKey) break;
    C_CUMsgHandler::Report(CU_GetMsgHandler(), channel, "Error", "%s", 0, GetErrorText());
  }
  return true;
}

I_CUStringList* C_CUIniFile::GetStringList(const char* section, const char* prefix, int checkKind, int channel) {
  ReadNumberedKeys(section, prefix, m_list, checkKind, channel);
  return &m_list;
}

int C_CUIniFile::GetInt(const char* section, const char* key, int defaultValue) {
  C_CUString v;
  if (!GetValue(section, key, v, 0, 0)) return defaultValue;
  return std::atoi(v.GetString());
}

double C_CUIniFile::GetDouble(const char* section, const char* key, double defaultValue) {
  C_CUString v;
  if (!GetValue(section, key, v, 0, 0)) return defaultValue;
  return std::atof(v.GetString());
}

bool C_CUIniFile::SetValueAt(int sectionIndex, const char* key, const char* value, int create, int relative) {
  std::string stored = value ? value : "";
  if (relative) {
    std::string folder = cu_path::FolderOrEmptyOf(m_fileName.str());
    std::string rel;
    if (!cu_path::RelativePathTo(folder, stored, rel)) rel = stored;
    if (rel.size() > 2079) rel.resize(2079);
    stored = rel + "," + stored;
  }
  // A key about to be created is looked up without recording a missing-key error.
  const bool sectionExists = sectionIndex >= 0 && sectionIndex < GetSectionCount();
  tagSymbolEntry* e = nullptr;
  if (create && sectionExists)
    e = m_sections[static_cast<size_t>(sectionIndex)]->keys.Lookup(key);
  else
    e = FindKey(sectionIndex, key);
  if (e) {
    cu_ini::KeyTable::SetValue(e, stored.c_str());
  } else {
    if (!create || !sectionExists) return false;
    key = key ? key : "";
    if (!m_sections[static_cast<size_t>(sectionIndex)]->keys.Put(key, std::strlen(key), stored.data(), stored.size(),
                                                                 nullptr))
      return false;
  }
  m_nError = kIniOk;
  return true;
}

bool C_CUIniFile::SetString(const char* section, const char* key, const char* value, int create, int relative,
                            int unused) {
  (void)unused;
  int index = FindSection(section);
  if (index < 0) {
    if (!create) return false;
    index = AddSection(section);
  }
  return SetValueAt(index, key, value, create, relative);
}

bool C_CUIniFile::SetStringList(const char* section, const char* prefix, I_CUStringList* list, int create,
                                int relative, int unused) {
  (void)unused;
  int n = list ? list->GetCount() : 0;
  C_CUString key;
  for (int i = 0; i < n; ++i) {
    key.Format("%s%d", prefix ? prefix : "", i + 1);
    if (!SetString(section, key.GetString(), list->GetAt(i), create, relative)) return false;
  }
  for (int i = n + 1;; ++i) {
    key.Format("%s%d", prefix ? prefix : "", i);
    if (!DeleteKey(section, key.GetString())) break;
  }
  m_nError = kIniOk;
  return true;
}

bool C_CUIniFile::SetInt(const char* section, const char* key, int value, int create) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%d", value);
  return SetString(section, key, buf, create, 0);
}

bool C_CUIniFile::SetDouble(const char* section, const char* key, double value, int create) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%e", value);
  return SetString(section, key, buf, create, 0);
}

bool C_CUIniFile::DeleteKey(const char* section, const char* key) {
  int index = FindSection(section);
  if (index < 0) return false;
  if (!FindKey(index, key)) return false;
  m_sections[static_cast<size_t>(index)]->keys.Remove(key);
  m_nError = kIniOk;
  return true;
}

bool C_CUIniFile::DeleteSection(const char* section) {
  int index = FindSection(section);
  if (index < 0) return false;
  Section* s = m_sections[static_cast<size_t>(index)];
  m_sections.erase(m_sections.begin() + index);
  for (size_t i = static_cast<size_t>(index); i < m_sections.size(); ++i) m_sections[i]->index = static_cast<int>(i);
  m_sectionIndex.erase(Upper(s->name.GetString()));
  delete s;
  return true;
}

const char* C_CUIniFile::GetKeyName(const char* section, int index) {
  int si = FindSection(section);
  if (si < 0) return nullptr;
  Section* s = m_sections[static_cast<size_t>(si)];
  if (index < 0) return nullptr;
  tagSymbolEntry* e = s->keys.At(static_cast<size_t>(index));
  return e ? e->key : nullptr;
}

std::vector<tagSymbolEntry*> C_CUIniFile::KeysInOrderAdded(const char* section) {
  auto it = m_sectionIndex.find(Upper(section));
  return it == m_sectionIndex.end() ? std::vector<tagSymbolEntry*>() : it->second->keys.InOrderAdded();
}

bool ReadIniPathList(const char* iniPath, const char* section, const char* prefix, I_CUStringList* list,
                     int checkKind, int channel) {
  C_CUIniFile ini(iniPath);
  ini.Load();
  C_CUPath file(iniPath);
  C_CUString base = file.GetFolder();
  for (int i = 1;; ++i) {
    C_CUString key, value;
    key.Format("%s%d", prefix ? prefix : "", i);
    if (!ini.GetValue(section, key.GetString(), value, 0, 0)) break;
    if (!list) continue;
    if (checkKind == 0) {
      list->Add(value.GetString());
      continue;
    }
    C_CUTokenizer fields(value.GetString());
    C_CUString candidate(fields.GetToken(1));
    bool ok = ResolveAndCheckPath(base.GetString(), candidate, checkKind, 0);
    if (!ok) {
      candidate.Assign(fields.GetToken(2));
      ok = ResolveAndCheckPath(base.GetString(), candidate, checkKind, channel);
    }
    if (ok || (checkKind != 5 && checkKind != 6)) list->Add(candidate.GetString());
  }
  return true;
}
