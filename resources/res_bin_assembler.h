// C_ResBinAssembler: sections, symbols, address expressions and relocations of one resource object.
#pragma once

#include <cstdint>
#include <string>

#include "resources/asm_class.h"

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

  C_Symbol* Find(const char* name) { return m_asm.FindSymbol(name); }
  size_t CurrentSectionSize() { return m_asm.CurrentSectionSize(); }
  int SymbolCount() const { return m_asm.m_symbolCount; }
  int GlobalCount() const { return m_asm.m_globalCount; }
  C_AsmClass& GetAsm() { return m_asm; }

 private:
  bool FillObject(C_ElfObjectFile& obj, const std::string& path, const std::string& fileName, uint32_t moduleValue);

  C_AsmClass m_asm;
  bool m_numbered = false;
};
