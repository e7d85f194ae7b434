// C_AsmClass: the symbol and section tables, expressions and object-file builder of one assembler, over
// the chained hash table; the symbol and section records they hold.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/st_l_hash_t.h"
#include "resources/elf_object_file.h"

// Symbol kinds; 256 and more are global, the low byte is the type.
enum : int {
  kSymLocalEqu = 1,
  kSymLocalLabel = 2,
  kSymChipBody = 3,
  kSymSection = 5,
  kSymPublicEqu = 257,
  kSymPublicLabel = 258,
  kSymExtern = 512,
};

struct C_Symbol {
  std::string name;
  int kind = 0;
  uint32_t value = 0;
  int index = 0;    // in the written symbol table; 0 until numbered
  int section = 0;  // data section it was defined in
};

class C_SymbolTable : public C_StLHashT {
 public:
  C_SymbolTable();
  uint32_t HashItem(const void* item) override;
  bool ItemsEqual(const void* a, const void* b) override;
  // 0 and the new symbol; -3 null name, -5 no memory, -2 insertion failed.
  int AddSymbol(const char* name, int kind, uint32_t value, C_Symbol** out);
  // 0 and the symbol; 2 not found; -3 null name.
  int FindSymbol(const char* name, C_Symbol** out);
};

struct C_UserSection {
  std::string name;
  int dataSection = -1;
  uint32_t startAddress = 0;
};

class C_UserSectionHashTable : public C_StLHashT {
 public:
  C_UserSectionHashTable();
  uint32_t HashItem(const void* item) override;
  bool ItemsEqual(const void* a, const void* b) override;
};

class C_UserSectionTable {
 public:
  // 0 and the new section; -3 null name, -5 no memory, -2 insertion failed.
  int AddUserSection(const char* name, C_UserSection** out);
  C_UserSection* FindUserSection(const char* name);
  void Push(C_UserSection* section) { m_stack.push_back(section); }
  const std::vector<C_UserSection*>& Sections() const { return m_order; }

 private:
  C_UserSectionHashTable m_table;  // owns the sections
  std::vector<C_UserSection*> m_order;
  std::vector<C_UserSection*> m_stack;
};

// One assembler's state: tables, expressions, counts and the current section.
class C_AsmClass {
 public:
  struct S_Expr {
    uint32_t op;
    uint32_t operand;
    C_Symbol* symbol;  // operand of op 13, numbered when the file is written
  };

  C_AsmClass() { Reset(); }
  // Drops every table and makes new, empty ones.
  void Reset();
  C_Symbol* FindSymbol(const char* name);
  // A null name gives null. An existing symbol takes the kind and value; a new one belongs to the
  // current section and is counted (globals, kind 256 and more, also in the global count).
  C_Symbol* DefineSymbol(const char* name, int kind, uint32_t value);
  // A section symbol (kind 5) and a section with its data section.
  bool NewSection(const char* name, C_UserSection** out);
  // Locals from 1, globals from symbols - globals + 2, in the table's walk order.
  void NumberSymbols();
  // Bytes the current section holds.
  size_t CurrentSectionSize();

  std::unique_ptr<C_SymbolTable> m_symbols;
  std::unique_ptr<C_UserSectionTable> m_sections;
  std::unique_ptr<C_ElfObjectFile> m_object;
  std::vector<S_Expr> m_expr;
  C_UserSection* m_code = nullptr;     // the section "CODE"
  C_UserSection* m_current = nullptr;  // its data and relocations are the current ones
  int m_symbolCount = 0;
  int m_globalCount = 0;
};
