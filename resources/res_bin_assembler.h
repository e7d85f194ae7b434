// C_ResBinAssembler: sections, symbols, address expressions and relocations of one resource object.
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

class C_ResBinAssembler {
 public:
  C_ResBinAssembler() { ResetAssembler(); }
  virtual ~C_ResBinAssembler() = default;
  C_ResBinAssembler(const C_ResBinAssembler&) = delete;
  C_ResBinAssembler& operator=(const C_ResBinAssembler&) = delete;

  void ResetAssembler();
  int SelectSection(const char* name);
  int DefineLabel(const char* name, bool isPublic);
  int DefineLabelAt(const char* name, uint32_t offset, bool isPublic);
  int DeclareExtern(const char* name);
  int DefineEqu(const char* name, uint32_t value, bool isPublic);
  int AppendBytes(const void* bytes, size_t count);
  // 0 for an unknown symbol; 1 (nothing recorded) for a symbol that is not external.
  int AddAddressRelocation(const char* name, uint32_t offset, int shift);
  // Builds the object; 1 when the file was written.
  int WriteObjectFile(const std::string& path, const std::string& fileName, uint32_t moduleValue);
  // The object's bytes without writing a file (empty on failure).
  std::string BuildObjectImage(const std::string& path, const std::string& fileName, uint32_t moduleValue);

  C_Symbol* Find(const char* name);
  size_t CurrentSectionSize();
  int SymbolCount() const { return m_symbolCount; }
  int GlobalCount() const { return m_globalCount; }

 private:
  C_Symbol* DefineSymbol(const char* name, int kind, uint32_t value);
  bool NewSection(const char* name, C_UserSection** out);
  void NumberSymbols();
  bool FillObject(C_ElfObjectFile& obj, const std::string& path, const std::string& fileName, uint32_t moduleValue);

  struct S_Expr {
    uint32_t op;
    uint32_t operand;
    C_Symbol* symbol;  // operand of op 13, numbered when the file is written
  };

  std::unique_ptr<C_SymbolTable> m_symbols;
  std::unique_ptr<C_UserSectionTable> m_sections;
  std::unique_ptr<C_ElfObjectFile> m_object;
  std::vector<S_Expr> m_expr;
  C_UserSection* m_current = nullptr;
  int m_symbolCount = 0;
  int m_globalCount = 0;
  bool m_numbered = false;
};
