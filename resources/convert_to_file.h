// The two output writers of resources: assembler text and object files, behind one interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/safe_file.h"
#include "resources/res_bin_assembler.h"

class C_ConvertToFile {
 public:
  virtual ~C_ConvertToFile() = default;
  virtual int WriteChipHeader(const char* chip) = 0;
  virtual int AddPublic(const char* name) = 0;
  virtual int AddSection(const char* name) = 0;
  virtual int AddLabel(const char* name) = 0;
  virtual int AddLine(const char* text) = 0;
  virtual int WriteData(const uint8_t* bytes, size_t count, size_t total) = 0;
  virtual int AddExtern(const char* name) = 0;
  virtual int WriteAddressByte(const char* reference, const char* name, int part, uint32_t offset) = 0;
  virtual int AddLabelAt(const char*, uint32_t) { return 1; }
  // Puts the output in place; until then the target is untouched, and a writer destroyed without it
  // leaves no output at all. 1 on success.
  virtual int Finish() = 0;
};

class C_ConvertToAsmFile final : public C_ConvertToFile {
 public:
  explicit C_ConvertToAsmFile(const char* path);
  ~C_ConvertToAsmFile() override;
  int WriteChipHeader(const char* chip) override;
  int AddPublic(const char* name) override;
  int AddSection(const char* name) override;
  int AddLabel(const char* name) override;
  int AddLine(const char* text) override;
  int WriteData(const uint8_t* bytes, size_t count, size_t total) override;
  int AddExtern(const char* name) override;
  int WriteAddressByte(const char* reference, const char* name, int part, uint32_t offset) override;
  int Finish() override;

 private:
  int Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The text stream writes through at once: lines are gathered and written in large blocks.
  bool Flush();
  cu_file::C_AtomicOutput m_out;
  std::string m_pending;
  bool m_open = false;
  bool m_failed = false;
};

class C_ConvertToObjFile final : public C_ConvertToFile {
 public:
  C_ConvertToObjFile(const char* path, uint32_t moduleValue);
  ~C_ConvertToObjFile() override = default;
  int WriteChipHeader(const char*) override { return 1; }
  int AddPublic(const char*) override { return 1; }
  int AddSection(const char* name) override { return m_asm.SelectSection(name); }
  int AddLabel(const char* name) override { return m_asm.DefineLabel(name, true); }
  int AddLine(const char* text) override;
  int WriteData(const uint8_t* bytes, size_t count, size_t total) override;
  int AddExtern(const char* name) override { return m_asm.DeclareExtern(name); }
  int WriteAddressByte(const char* reference, const char* name, int part, uint32_t offset) override;
  int AddLabelAt(const char* name, uint32_t offset) override { return m_asm.DefineLabelAt(name, offset, true); }
  int Finish() override;

  C_ResBinAssembler& Assembler() { return m_asm; }
  // The name recorded in the file-name table: the object path with ".app" for its extension.
  static std::string AppNameOf(const std::string& objectPath);

 private:
  std::string m_path;
  uint32_t m_moduleValue;
  C_ResBinAssembler m_asm;
};

// An equate line "NAME EQU value": false when the line holds no EQU word or the value is no number.
bool ParseEquateLine(const char* text, std::string& name, uint32_t& value);
