// The built-in assembler of resource objects: sections, labels, relocations and the object file.
#include "resources/res_bin_assembler.h"

#include <cstring>

namespace {

// Sections the object file holds before its data sections: null, ".shstrndx", ".strtab", ".symtab".
constexpr int kSectionsBeforeData = 4;

}  // namespace

// Brings the assembler to its starting state, so it must run before any label or byte is added.
// The first section created becomes m_code if Reset left that null, which is why CODE leads the
// list. Selecting CODE at the end gives later bytes and labels a current section.
void C_ResBinAssembler::ResetAssembler() {
  m_asm.Reset();
  m_numbered = false;
  // CHIPBODY is in every object and is not counted.
  m_asm.m_symbols->AddSymbol("CHIPBODY", kSymChipBody, 0, nullptr);
  for (const char* name : {"CODE", "DATA", "PAGE0"}) {
    C_UserSection* s = nullptr;
    if (m_asm.NewSection(name, &s) && !m_asm.m_code) m_asm.m_code = s;
  }
  SelectSection("CODE");
}

// Creates an unknown section and selects it, or goes back to a known one. A result of 1 does not
// prove a switch: a name that belongs to some other symbol also gives 1.
int C_ResBinAssembler::SelectSection(const char* name) {
  if (!name) return 0;
  C_UserSection* s = nullptr;
  if (!Find(name)) {
    if (!m_asm.NewSection(name, &s)) return 0;
  } else {
    s = m_asm.m_sections->FindUserSection(name);
    // A symbol that names no section leaves the current section as it is.
    if (!s) return 1;
    // A section may exist without a data section in the object; it gets one when first selected.
    if (s->dataSection < 0) s->dataSection = m_asm.m_object->AddDataSection(name, s->startAddress);
  }
  m_asm.m_sections->Push(s);
  m_asm.m_current = s;
  return 1;
}

// The label's value is the current size of the section, so call this before appending the bytes it
// names. After 5 bytes in an empty section, the label stands at 5.
int C_ResBinAssembler::DefineLabel(const char* name, bool isPublic) {
  return m_asm.DefineSymbol(name, isPublic ? kSymPublicLabel : kSymLocalLabel,
                            static_cast<uint32_t>(CurrentSectionSize()))
             ? 1
             : 0;
}

// Takes the offset as given, without comparing it with the section's size.
int C_ResBinAssembler::DefineLabelAt(const char* name, uint32_t offset, bool isPublic) {
  return m_asm.DefineSymbol(name, isPublic ? kSymPublicLabel : kSymLocalLabel, offset) ? 1 : 0;
}

int C_ResBinAssembler::DeclareExtern(const char* name) { return m_asm.DefineSymbol(name, kSymExtern, 0) ? 1 : 0; }

// Defines the name as a label first and then changes the kind. Only an exact label kind is
// changed, so a symbol that comes back with another kind keeps it.
int C_ResBinAssembler::DefineEqu(const char* name, uint32_t value, bool isPublic) {
  C_Symbol* s = m_asm.DefineSymbol(name, isPublic ? kSymPublicLabel : kSymLocalLabel, value);
  if (!s) return 0;
  if (s->kind == kSymLocalLabel) s->kind = kSymLocalEqu;
  if (s->kind == kSymPublicLabel) s->kind = kSymPublicEqu;
  return 1;
}

int C_ResBinAssembler::AppendBytes(const void* bytes, size_t count) {
  C_ElfCode* code = m_asm.m_current ? m_asm.m_object->DataSection(m_asm.m_current->dataSection) : nullptr;
  if (!code) return 0;
  // A count of 0 succeeds and may come with null bytes, but the flags are still set.
  if (count > 0) code->Append(bytes, count);
  code->flags = 2;
  return 1;
}

// Records that one byte at the offset depends on an extern symbol. For a known symbol that is not
// extern it returns 1 and records nothing, so the caller must supply that byte's value itself. An
// unknown name gives 0.
int C_ResBinAssembler::AddAddressRelocation(const char* name, uint32_t offset, int shift) {
  C_Symbol* s = Find(name);
  if (!s) return 0;
  if (!(s->kind & kSymExtern)) return 1;
  if (!m_asm.m_current) return 0;
  uint32_t first = static_cast<uint32_t>(m_asm.m_expr.size());
  m_asm.m_expr.push_back(C_AsmClass::S_Expr{12, 0, nullptr});
  // Keeps the symbol's pointer, because its index is only assigned later, in FillObject.
  m_asm.m_expr.push_back(C_AsmClass::S_Expr{13, 0, s});
  m_asm.m_expr.push_back(C_AsmClass::S_Expr{1, 0, nullptr});
  // Other shift values add no entries and are treated as no shift.
  if (shift == 8 || shift == 16) {
    m_asm.m_expr.push_back(C_AsmClass::S_Expr{12, static_cast<uint32_t>(shift), nullptr});
    m_asm.m_expr.push_back(C_AsmClass::S_Expr{14, 0, nullptr});
  }
  // The range includes both ends. Starting from an empty m_expr, shift 8 gives five entries and
  // the range 0 to 4; shift 0 gives three and 0 to 2.
  uint32_t last = static_cast<uint32_t>(m_asm.m_expr.size() - 1);
  // One byte: the width code is bits - 1.
  m_asm.m_object->Relocations(m_asm.m_current->dataSection)->AddRecord(offset, 7, first, last);
  return 1;
}

bool C_ResBinAssembler::FillObject(C_ElfObjectFile& obj, const std::string& path, const std::string& fileName,
                                   uint32_t moduleValue) {
  // The counts are locals, then globals: 10 symbols with 3 global pass 7 and 3.
  if (obj.StartObjectFile(moduleValue, path, m_asm.m_symbolCount - m_asm.m_globalCount, m_asm.m_globalCount) != 0)
    return false;
  // Must precede the loops below, since both the expressions and the symbol records use the
  // indexes it assigns.
  m_asm.NumberSymbols();
  m_numbered = true;
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  for (const C_AsmClass::S_Expr& e : m_asm.m_expr)
    entries.emplace_back(e.op, e.symbol ? static_cast<uint32_t>(e.symbol->index) : e.operand);
  obj.SetExpressions(entries);
  for (void* p = m_asm.m_symbols->GetFirst(); p; p = m_asm.m_symbols->GetNext()) {
    C_Symbol* s = static_cast<C_Symbol*>(p);
    uint32_t value = s->value;
    // Symbols that match none of the branches below stay absolute, with their value unchanged.
    uint16_t section = kElfAbsoluteSection;
    uint8_t type = 0;
    if (s->kind == kSymExtern) {
      // Section 0 is ELF's undefined section, which leaves the symbol for the linker to find.
      section = 0;
    } else if ((s->kind & 0xFF) == kSymLocalLabel) {
      // Data sections follow the four fixed ones, so section 2 becomes index 6. Comparing only the
      // low byte ignores flags in the higher bits.
      section = static_cast<uint16_t>(s->section + kSectionsBeforeData);
    } else if (s->kind == kSymSection) {
      section = static_cast<uint16_t>(s->section + kSectionsBeforeData);
      // ELF symbol type 3 marks a section symbol.
      type = 3;
    }
    if (!obj.WriteSymbol(s->index, s->name.c_str(), value, type, 0, section)) return false;
  }
  obj.AddFileName(fileName.c_str());
  return true;
}

int C_ResBinAssembler::WriteObjectFile(const std::string& path, const std::string& fileName, uint32_t moduleValue) {
  if (!FillObject(*m_asm.m_object, path, fileName, moduleValue)) return 0;
  // The writer returns 0 on success, which is turned into this class's 1.
  return m_asm.m_object->WriteObjectFileTo(path) == 0 ? 1 : 0;
}

// Fills the object as WriteObjectFile does but returns the image as bytes; an empty string means
// filling failed. The path is still passed on to StartObjectFile.
std::string C_ResBinAssembler::BuildObjectImage(const std::string& path, const std::string& fileName,
                                                uint32_t moduleValue) {
  if (!FillObject(*m_asm.m_object, path, fileName, moduleValue)) return std::string();
  return m_asm.m_object->BuildImage();
}
