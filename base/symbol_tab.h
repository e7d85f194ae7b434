// C_SymbolTab and C_IniSymbolTab: key/value tables over C_StLHashT (ELF hash, lookup2 hash).
#pragma once

#include <cstdint>

#include "base/st_l_hash_t.h"

struct tagSymbolEntry {
  char* key;
  char* value;
};

class C_SymbolTab : public C_StLHashT {
 public:
  C_SymbolTab();
  uint32_t HashItem(const void* item) override;
  bool ItemsEqual(const void* a, const void* b) override;
  ~C_SymbolTab() override = default;

  // A new entry with copies of both texts; false when the table could not take it.
  bool Insert(const char* key, const char* value);
  tagSymbolEntry* Lookup(const char* key);
  bool SetValue(tagSymbolEntry* entry, const char* value);
  // Removes and frees the entry of the key; false when missing.
  bool Remove(const char* key);
  uint16_t GetInsertedCount() const { return m_nInserted; }

  static void FreeEntry(void* item);

 private:
  uint16_t m_nInserted = 0;
};

class C_IniSymbolTab : public C_SymbolTab {
 public:
  uint32_t HashItem(const void* item) override;
};

// Bob Jenkins' lookup2 hash; bytes taken as signed.
uint32_t HashLookup2(const unsigned char* key, uint32_t length, uint32_t initval);
