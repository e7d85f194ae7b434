// C_AsmClass and its symbol and section tables over the chained hash table.
#include "resources/asm_class.h"

#include <cstring>
#include <new>

namespace {

// Keeps an assembler's symbols and user sections in hash tables keyed by name, and ties them to
// data sections of an object file. The tables own their records and free them through the
// functions given to the base class, so record pointers are good only until Reset replaces the
// tables. NewSection makes a symbol, a section record and a data section, in that order.
// DefineSymbol keeps the symbol counts that NumberSymbols relies on, so symbols have to be added
// through it and numbered after the last one.
void FreeSymbol(void* item) { delete static_cast<C_Symbol*>(item); }
void FreeSection(void* item) { delete static_cast<C_UserSection*>(item); }

}  // namespace

C_SymbolTable::C_SymbolTable() : C_StLHashT(200, 2, &FreeSymbol) {}

// Uses the name alone, just as ItemsEqual does. The two must agree, or the name-only key built in
// FindSymbol would not find its record.
uint32_t C_SymbolTable::HashItem(const void* item) {
  return HashStringElf(static_cast<const C_Symbol*>(item)->name.c_str());
}

bool C_SymbolTable::ItemsEqual(const void* a, const void* b) {
  return static_cast<const C_Symbol*>(a)->name == static_cast<const C_Symbol*>(b)->name;
}

int C_SymbolTable::AddSymbol(const char* name, int kind, uint32_t value, C_Symbol** out) {
  if (!name) return -3;
  C_Symbol* s = new (std::nothrow) C_Symbol;
  if (!s) return -5;
  s->name = name;
  s->kind = kind;
  s->value = value;
  if (!InsertItem(s)) {
    // A record that was not inserted has no owner yet, so it is freed here.
    delete s;
    return -2;
  }
  if (out) *out = s;
  return 0;
}

int C_SymbolTable::FindSymbol(const char* name, C_Symbol** out) {
  if (!name) return -3;
  C_Symbol key;
  key.name = name;
  C_Symbol* s = static_cast<C_Symbol*>(Find(&key));
  if (!s) return 2;
  if (out) *out = s;
  return 0;
}

C_UserSectionHashTable::C_UserSectionHashTable() : C_StLHashT(200, 2, &FreeSection) {}

uint32_t C_UserSectionHashTable::HashItem(const void* item) {
  return HashStringElf(static_cast<const C_UserSection*>(item)->name.c_str());
}

bool C_UserSectionHashTable::ItemsEqual(const void* a, const void* b) {
  return static_cast<const C_UserSection*>(a)->name == static_cast<const C_UserSection*>(b)->name;
}

int C_UserSectionTable::AddUserSection(const char* name, C_UserSection** out) {
  if (!name) return -3;
  C_UserSection* s = new (std::nothrow) C_UserSection;
  if (!s) return -5;
  s->name = name;
  if (!m_table.InsertItem(s)) {
    delete s;
    return -2;
  }
  // Keeps the sections in order of creation. These pointers own nothing; the hash table does.
  m_order.push_back(s);
  if (out) *out = s;
  return 0;
}

C_UserSection* C_UserSectionTable::FindUserSection(const char* name) {
  if (!name) return nullptr;
  C_UserSection key;
  key.name = name;
  return static_cast<C_UserSection*>(m_table.Find(&key));
}

void C_AsmClass::Reset() {
  m_symbols = std::make_unique<C_SymbolTable>();
  m_sections = std::make_unique<C_UserSectionTable>();
  m_object = std::make_unique<C_ElfObjectFile>();
  // Expressions and the two section pointers refer to records of the tables just replaced, so they
  // are cleared along with them.
  m_expr.clear();
  m_code = nullptr;
  m_current = nullptr;
  m_symbolCount = 0;
  m_globalCount = 0;
}

bool C_AsmClass::NewSection(const char* name, C_UserSection** out) {
  C_Symbol* sym = DefineSymbol(name, kSymSection, 0);
  if (!sym) return false;
  C_UserSection* s = nullptr;
  if (m_sections->AddUserSection(name, &s) != 0) return false;
  s->dataSection = m_object->AddDataSection(name, s->startAddress);
  // DefineSymbol gave a new symbol the section that was current; a section's symbol belongs to its
  // own data section instead.
  sym->section = s->dataSection;
  *out = s;
  return true;
}

C_Symbol* C_AsmClass::FindSymbol(const char* name) {
  C_Symbol* s = nullptr;
  return m_symbols->FindSymbol(name, &s) == 0 ? s : nullptr;
}

C_Symbol* C_AsmClass::DefineSymbol(const char* name, int kind, uint32_t value) {
  if (!name) return nullptr;
  if (C_Symbol* s = FindSymbol(name)) {
    // Keep the two counts right when a redefinition moves the symbol across the local/global line.
    if ((s->kind >= 256) != (kind >= 256)) m_globalCount += kind >= 256 ? 1 : -1;
    s->kind = kind;
    s->value = value;
    return s;
  }
  C_Symbol* s = nullptr;
  if (m_symbols->AddSymbol(name, kind, value, &s) != 0) return nullptr;
  s->section = m_current ? m_current->dataSection : 0;
  ++m_symbolCount;
  if (kind >= 256) ++m_globalCount;
  return s;
}

size_t C_AsmClass::CurrentSectionSize() {
  C_ElfCode* code = m_current ? m_object->DataSection(m_current->dataSection) : nullptr;
  return code ? code->Size() : 0;
}

void C_AsmClass::NumberSymbols() {
  int n = m_symbolCount;
  int g = m_globalCount;
  int local = 1;
  // With 5 symbols, 2 of them global, the locals get 1 to 3 and the globals start at 5 - 2 + 2 =
  // 5. Index 0 is given to none, as ELF reserves it for the undefined symbol.
  int global = n - g + 2;
  for (void* p = m_symbols->GetFirst(); p; p = m_symbols->GetNext()) {
    C_Symbol* s = static_cast<C_Symbol*>(p);
    s->index = s->kind < 256 ? local++ : global++;
  }
}
