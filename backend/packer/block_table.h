// C_BlockTable: the block table of a packed file, right after its header: entries of five 32-bit words
// (name offset, name length, data offset, data length, a spare word) and the names they point at.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/cu_string_list.h"

class C_BlockTable {
 public:
  struct Entry {
    uint32_t nameOffset = 0;
    uint32_t nameLength = 0;
    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;
    uint32_t spare = 0;
  };
  static constexpr int kEntrySize = 20;

  // Reads the table at the offset of the open file of the given size. False when no entry count can be
  // read or the entries do not fit the file; a name outside the file is read as an empty text.
  bool Read(FILE* f, int64_t at, int64_t fileSize);
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  const Entry* GetAt(int index) const;
  // The entry's name; null outside the table.
  const char* GetName(int index);

 private:
  std::vector<Entry> m_entries;
  C_CUStringList m_names;
};
