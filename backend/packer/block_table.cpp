// C_BlockTable: reading a packed file's block table and its entry names.
#include "backend/packer/block_table.h"

#include <string>

namespace {

// Loads a table of 20-byte entries from an open file and keeps the entries and their names in two
// parallel lists, so one index serves both GetAt and GetName. Read empties both lists first and
// checks the stored count against the file size before it allocates. Words are put together byte
// by byte, low byte first, whatever the byte order of the host.
uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool ReadAt(FILE* f, int64_t at, void* into, size_t size) {
  return std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 && std::fread(into, 1, size, f) == size;
}

}  // namespace

bool C_BlockTable::Read(FILE* f, int64_t at, int64_t fileSize) {
  m_entries.clear();
  m_names.RemoveAll();
  uint8_t count[4];
  if (!f || at < 0 || at + 4 > fileSize || !ReadAt(f, at, count, sizeof count)) return false;
  const uint32_t n = Word(count);
  // A count the file cannot hold is a damaged table.
  if (static_cast<int64_t>(n) * kEntrySize > fileSize - at - 4) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(n) * kEntrySize);
  if (n > 0 && !ReadAt(f, at + 4, raw.data(), raw.size())) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = raw.data() + static_cast<size_t>(i) * kEntrySize;
    Entry entry{Word(e), Word(e + 4), Word(e + 8), Word(e + 12), Word(e + 16)};
    std::string name;
    // The sum is made in 64 bits, so an offset near 0xFFFFFFFF cannot wrap to a small number and
    // pass.
    if (entry.nameLength > 0 && static_cast<int64_t>(entry.nameOffset) + entry.nameLength <= fileSize) {
      name.resize(entry.nameLength);
      if (!ReadAt(f, entry.nameOffset, name.data(), name.size())) name.clear();
      name = name.c_str();  // the text ends at its first zero
    }
    m_entries.push_back(entry);
    // An empty name is added too; skipping it would shift the index of the names behind it.
    m_names.Add(name.c_str());
  }
  return true;
}

const C_BlockTable::Entry* C_BlockTable::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? &m_entries[static_cast<size_t>(index)] : nullptr;
}

const char* C_BlockTable::GetName(int index) {
  return index >= 0 && index < m_names.GetCount() ? m_names.GetAt(index) : nullptr;
}
