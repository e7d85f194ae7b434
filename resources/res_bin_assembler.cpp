// The built-in assembler of resource objects: symbol and section tables over the chained hash table.
#include "resources/res_bin_assembler.h"

#include <cstring>
#include <new>

namespace {

void FreeSymbol(void* item) { delete static_cast<C_Symbol*>(item); }
void FreeSection(void* item) { delete static_cast<C_UserSection*>(item); }

// Sections the object file holds before its data sections: null, ".shstrndx", ".strtab", ".symtab".
constexpr int kSectionsBeforeData = 4;

}  // namespace

C_SymbolTable::C_SymbolTable() : C_StLHashT(200, 2, &FreeSymbol) {}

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

void C_ResBinAssembler::ResetAssembler() {
  m_symbols = std::make_unique<C_SymbolTable>();
  m_sections = std::make_unique<C_UserSectionTable>();
  m_object = std::make_unique<C_ElfObjectFile>();
  m_expr.clear();
  m_current = nullptr;
  m_symbolCount = 0;
  m_globalCount = 0;
  m_numbered = false;
  // CHIPBODY is in every object and is not counted.
  m_symbols->AddSymbol("CHIPBODY", kSymChipBody, 0, nullptr);
  for (const char* name : {"CODE", "DATA", "PAGE0"}) {
    C_UserSection* s = nullptr;
    NewSection(name, &s);
  }
  SelectSection("CODE");
}

bool C_ResBinAssembler::NewSection(const char* name, C_UserSection** out) {
  C_Symbol* sym = DefineSymbol(name, kSymSection, 0);
  if (!sym) return false;
  C_UserSection* s = nullptr;
  if (m_sections->AddUserSection(name, &s) != 0) return false;
  s->dataSection = m_object->AddDataSection(name, s->startAddress);
  sym->section = s->dataSection;
  *out = s;
  return true;
}

C_Symbol* C_ResBinAssembler::Find(const char* name) {
  C_Symbol* s = nullptr;
  return m_symbols->FindSymbol(name, &s) == 0 ? s : nullptr;
}

C_Symbol* C_ResBinAssembler::DefineSymbol(const char* name, int kind, uint32_t value) {
  if (!name) return nullptr;
  if (C_Symbol* s = Find(name)) {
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

int C_ResBinAssembler::SelectSection(const char* name) {
  if (!name) return 0;
  C_UserSection* s = nullptr;
  if (!Find(name)) {
    if (!NewSection(name, &s)) return 0;
  } else {
    s = m_sections->FindUserSection(name);
    // A symbol that names no section leaves the current section as it is.
    if (!s) return 1;
    if (s->dataSection < 0) s->dataSection = m_object->AddDataSection(name, s->startAddress);
  }
  m_sections->Push(s);
  m_current = s;
  return 1;
}

size_t C_ResBinAssembler::CurrentSectionSize() {
  C_ElfCode* code = m_current ? m_object->DataSection(m_current->dataSection) : nullptr;
  return code ? code->Size() : 0;
}

int C_ResBinAssembler::DefineLabel(const char* name, bool isPublic) {
  return DefineSymbol(name, isPublic ? kSymPublicLabel : kSymLocalLabel, static_cast<uint32_t>(CurrentSectionSize()))
             ? 1
             : 0;
}

int C_ResBinAssembler::DefineLabelAt(const char* name, uint32_t offset, bool isPublic) {
  return DefineSymbol(name, isPublic ? kSymPublicLabel : kSymLocalLabel, offset) ? 1 : 0;
}

int C_ResBinAssembler::DeclareExtern(const char* name) { return DefineSymbol(name, kSymExtern, 0) ? 1 : 0; }

int C_ResBinAssembler::DefineEqu(const char* name, uint32_t value, bool isPublic) {
  C_Symbol* s = DefineSymbol(name, isPublic ? kSymPublicLabel : kSymLocalLabel, value);
  if (!s) return 0;
  if (s->kind == kSymLocalLabel) s->kind = kSymLocalEqu;
  if (s->kind == kSymPublicLabel) s->kind = kSymPublicEqu;
  return 1;
}

int C_ResBinAssembler::AppendBytes(const void* bytes, size_t count) {
  C_ElfCode* code = m_current ? m_object->DataSection(m_current->dataSection) : nullptr;
  if (!code) return 0;
  if (count > 0) code->Append(bytes, count);
  code->flags = 2;
  return 1;
}

int C_ResBinAssembler::AddAddressRelocation(const char* name, uint32_t offset, int shift) {
  C_Symbol* s = Find(name);
  if (!s) return 0;
  if (!(s->kind & kSymExtern)) return 1;
  if (!m_current) return 0;
  uint32_t first = static_cast<uint32_t>(m_expr.size());
  m_expr.push_back({12, 0, nullptr});
  m_expr.push_back({13, 0, s});
  m_expr.push_back({1, 0, nullptr});
  if (shift == 8 || shift == 16) {
    m_expr.push_back({12, static_cast<uint32_t>(shift), nullptr});
    m_expr.push_back({14, 0, nullptr});
  }
  uint32_t last = static_cast<uint32_t>(m_expr.size() - 1);
  uint8_t rec[kElfRelxeSize] = {};
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) rec[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, offset);
  rec[10] = 7;  // one byte: bits - 1
  put32(12, first);
  put32(16, last);
  m_object->Relocations(m_current->dataSection)->Append(rec, sizeof rec);
  return 1;
}

void C_ResBinAssembler::NumberSymbols() {
  int n = m_symbolCount;
  int g = m_globalCount;
  int local = 1;
  int global = n - g + 2;
  for (void* p = m_symbols->GetFirst(); p; p = m_symbols->GetNext()) {
    C_Symbol* s = static_cast<C_Symbol*>(p);
    s->index = s->kind < 256 ? local++ : global++;
  }
  m_numbered = true;
}

bool C_ResBinAssembler::FillObject(C_ElfObjectFile& obj, const std::string& path, const std::string& fileName,
                                   uint32_t moduleValue) {
  if (obj.StartObjectFile(moduleValue, path, m_symbolCount - m_globalCount, m_globalCount) != 0) return false;
  NumberSymbols();
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  for (const S_Expr& e : m_expr)
    entries.emplace_back(e.op, e.symbol ? static_cast<uint32_t>(e.symbol->index) : e.operand);
  obj.SetExpressions(entries);
  for (void* p = m_symbols->GetFirst(); p; p = m_symbols->GetNext()) {
    C_Symbol* s = static_cast<C_Symbol*>(p);
    uint32_t value = s->value;
    uint16_t section = kElfAbsoluteSection;
    uint8_t type = 0;
    if (s->kind == kSymExtern) {
      section = 0;
    } else if ((s->kind & 0xFF) == kSymLocalLabel) {
      section = static_cast<uint16_t>(s->section + kSectionsBeforeData);
    } else if (s->kind == kSymSection) {
      section = static_cast<uint16_t>(s->section + kSectionsBeforeData);
      type = 3;
    }
    if (!obj.WriteSymbol(s->index, s->name.c_str(), value, type, 0, section)) return false;
  }
  obj.AddFileName(fileName.c_str());
  return true;
}

int C_ResBinAssembler::WriteObjectFile(const std::string& path, const std::string& fileName, uint32_t moduleValue) {
  if (!FillObject(*m_object, path, fileName, moduleValue)) return 0;
  return m_object->WriteObjectFileTo(path) == 0 ? 1 : 0;
}

std::string C_ResBinAssembler::BuildObjectImage(const std::string& path, const std::string& fileName,
                                                uint32_t moduleValue) {
  if (!FillObject(*m_object, path, fileName, moduleValue)) return std::string();
  return m_object->BuildImage();
}
