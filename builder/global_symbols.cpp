// C_Symbol8bit, C_Symbol8bitTable and the .dbi reader.
#include "builder/global_symbols.h"

#include <cctype>
#include <cstring>

#include "platform/fs/fs.h"

namespace {

// Keeps symbols in a hash table keyed by upper-case name and reads symbols out of .dbi images. The
// table side builds on C_StLHashT, which works on void pointers, so the hash, compare and free
// functions cast back to C_Symbol8bit. The reader side goes from the header to the section
// headers, picks out the string and symbol tables, then resolves each symbol's name through the
// string table. It checks offsets against the file size before reading, so a cut file gives fewer
// symbols instead of a failure.
constexpr size_t kHeaderSize = 56;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kSymbolSize = 14;
constexpr uint32_t kSymbolTable = 26;
constexpr uint32_t kStringTable = 27;

std::string Upper(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Does no range check: the caller must make sure that four bytes exist at this place. The unsigned
// casts keep a byte such as 0x80 from being sign-extended over the higher bits.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The cast back to the real type is needed so that delete runs the destructor and frees the name.
void FreeSymbol(void* item) { delete static_cast<C_Symbol8bit*>(item); }

// The zero-terminated text at an offset of the string table; empty outside it.
std::string TextAt(const std::string& strings, uint32_t offset) {
  if (offset >= strings.size()) return "";
  // A text without a terminator runs to the end of the table.
  size_t end = strings.find('\0', offset);
  return strings.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

}  // namespace

// Also makes the search key in FindSymbol. Since names become upper case here, lookups ignore
// case; a null name becomes an empty one.
C_Symbol8bit::C_Symbol8bit(const char* name) : m_name(Upper(name)) {}

C_Symbol8bit::C_Symbol8bit(const char* name, int attribute, int kind, uint32_t value, uint32_t size)
    : m_name(Upper(name)), m_attribute(attribute), m_kind(kind), m_value(value), m_size(size) {}

C_Symbol8bitTable::C_Symbol8bitTable() : C_StLHashT(200, 2.0, &FreeSymbol) {}

// Must depend on the name alone, as ItemsEqual does, or equal symbols could land in different
// chains.
uint32_t C_Symbol8bitTable::HashItem(const void* item) {
  return HashStringElf(static_cast<const C_Symbol8bit*>(item)->m_name.c_str());
}

bool C_Symbol8bitTable::ItemsEqual(const void* a, const void* b) {
  return static_cast<const C_Symbol8bit*>(a)->m_name == static_cast<const C_Symbol8bit*>(b)->m_name;
}

// A symbol that InsertItem refuses is deleted here and out becomes null. On success out points to
// the very object in the table, not to a copy.
bool C_Symbol8bitTable::AddSymbol(const char* name, int attribute, int kind, uint32_t value, uint32_t size,
                                  C_Symbol8bit** out) {
  auto* symbol = new C_Symbol8bit(name, attribute, kind, value, size);
  if (!InsertItem(symbol)) {
    delete symbol;
    if (out) *out = nullptr;
    return false;
  }
  if (out) *out = symbol;
  return true;
}

bool C_Symbol8bitTable::FindSymbol(const char* name, C_Symbol8bit** out) {
  C_Symbol8bit key(name);
  auto* found = static_cast<C_Symbol8bit*>(Find(&key));
  if (out) *out = found;
  return found != nullptr;
}

// Clears old results first, so an object can be reused. Only an image shorter than the header
// fails; one without strings or symbols succeeds with an empty list.
bool C_DbiFile::Parse(const std::string& bytes) {
  hasStrings = false;
  sourceName.clear();
  symbols.clear();
  if (bytes.size() < kHeaderSize) return false;
  uint32_t tableOffset = Le32(bytes, 36);
  uint16_t count = Le16(bytes, 52);
  uint32_t symOffset = 0, symSize = 0, strOffset = 0, strSize = 0;
  bool haveSymbols = false;
  for (uint32_t i = 0; i < count; ++i) {
    // Computed in 64 bits, because a large offset from the file could wrap in 32 bits and pass the
    // size check.
    uint64_t at = static_cast<uint64_t>(tableOffset) + static_cast<uint64_t>(i) * kSectionHeaderSize;
    // Section headers beyond the end of the file are not there.
    if (at + kSectionHeaderSize > bytes.size()) break;
    uint32_t type = Le32(bytes, static_cast<size_t>(at) + 4);
    uint32_t offset = Le32(bytes, static_cast<size_t>(at) + 16);
    uint32_t size = Le32(bytes, static_cast<size_t>(at) + 20);
    // If a type occurs more than once, the last section wins.
    if (type == kSymbolTable) {
      symOffset = offset;
      symSize = size;
      haveSymbols = true;
    } else if (type == kStringTable) {
      strOffset = offset;
      strSize = size;
      hasStrings = true;
    }
  }
  std::string strings;
  if (hasStrings && strSize != 0) {
    // The table is clipped to the file: with 1000 bytes, offset 900 and size 300, only 100 bytes
    // are taken.
    uint64_t end = static_cast<uint64_t>(strOffset) + strSize;
    if (strOffset < bytes.size()) strings = bytes.substr(strOffset, static_cast<size_t>(end > bytes.size() ? bytes.size() - strOffset : strSize));
  }
  // From here on the flag means that there is text to read, not just that a section header was
  // found.
  if (strings.empty()) hasStrings = false;
  if (hasStrings) sourceName = TextAt(strings, 1);
  if (!hasStrings || !haveSymbols) return true;
  uint32_t entries = symSize / kSymbolSize;
  // Entry 0 is skipped, and an incomplete last entry is dropped: 50 bytes hold 3 entries, of which
  // 1 and 2 are read.
  for (uint32_t e = 1; e < entries; ++e) {
    uint64_t at = static_cast<uint64_t>(symOffset) + static_cast<uint64_t>(e) * kSymbolSize;
    if (at + kSymbolSize > bytes.size()) break;
    size_t p = static_cast<size_t>(at);
    tagDbiSymbol s;
    // A name offset outside the table gives an empty name, but the symbol is still kept.
    s.name = TextAt(strings, Le32(bytes, p));
    s.value = Le32(bytes, p + 4);
    s.size = Le32(bytes, p + 8);
    s.attribute = static_cast<unsigned char>(bytes[p + 12]);
    s.kind = static_cast<unsigned char>(bytes[p + 13]);
    symbols.push_back(std::move(s));
  }
  return true;
}

// If the file cannot be read, Parse does not run and earlier results stay in place.
bool C_DbiFile::Load(const std::string& path) {
  std::string bytes;
  if (!pfs::ReadFileBytes(path, bytes)) return false;
  return Parse(bytes);
}
