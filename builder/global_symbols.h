// The global-symbol check before linking: the symbol tables of the per-source debug-information
// files (".dbi"), the table of defined globals and the project's symbol summary file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/st_l_hash_t.h"

// One global symbol; the name is kept upper-cased.
class C_Symbol8bit {
 public:
  explicit C_Symbol8bit(const char* name);
  C_Symbol8bit(const char* name, int attribute, int kind, uint32_t value, uint32_t size);
  virtual ~C_Symbol8bit() = default;

  std::string m_name;
  int m_attribute = 0;
  int m_kind = 0;
  uint32_t m_value = 0;
  uint32_t m_size = 0;
};

class C_Symbol8bitTable final : public C_StLHashT {
 public:
  C_Symbol8bitTable();
  uint32_t HashItem(const void* item) override;
  bool ItemsEqual(const void* a, const void* b) override;
  ~C_Symbol8bitTable() override = default;

  bool AddSymbol(const char* name, int attribute, int kind, uint32_t value, uint32_t size, C_Symbol8bit** out);
  bool FindSymbol(const char* name, C_Symbol8bit** out);
};

// Kinds of a symbol entry.
enum : int { kSymbolListed = 1, kSymbolGlobal = 2, kSymbolReference = 4 };

// What the check reads of one ".dbi" file. Offsets and sizes that point outside the file are not
// followed: the file then contributes what lies inside it.
struct tagDbiSymbol {
  std::string name;
  uint32_t value = 0;
  uint32_t size = 0;
  int attribute = 0;
  int kind = 0;
};

struct C_DbiFile {
  bool hasStrings = false;
  std::string sourceName;  // the first text of the string table
  std::vector<tagDbiSymbol> symbols;  // from the second entry on

  // False when the bytes are no readable header.
  bool Parse(const std::string& bytes);
  bool Load(const std::string& path);
};
