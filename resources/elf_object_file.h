// The ELF-derived relocatable object (".oc") the outside linker reads: section builders and the file writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Section types of the object format (the standard ELF ones and the linker's own).
enum : uint32_t {
  kElfTypeNull = 0,
  kElfTypeProgBits = 1,
  kElfTypeSymTab = 2,
  kElfTypeStrTab = 3,
  kElfTypeExprTab = 18,
  kElfTypeRelxeb = 22,
  kElfTypeLineTab = 25,
};
constexpr uint32_t kElfNoAddress = 0xFFFFFFFFu;
constexpr uint16_t kElfAbsoluteSection = 0xFFF1;
constexpr size_t kObjHeaderSize = 56;
constexpr size_t kElfSectionHeaderSize = 40;
constexpr size_t kElfSymbolSize = 16;
constexpr size_t kElfExprSize = 8;
constexpr size_t kElfRelxeSize = 20;
constexpr size_t kElfLineSize = 12;

// The ten 32-bit fields of one section header.
struct S_ElfSectionHeader {
  uint32_t name = 0, type = 0, flags = 0, address = 0, offset = 0, size = 0, link = 0, info = 0, align = 0,
           entrySize = 0;
};

// One section: its header and its contents. Contents grow in fixed blocks, so an append never moves
// the bytes before it.
class C_ElfBase {
 public:
  explicit C_ElfBase(size_t blockSize = 1024) : m_blockSize(blockSize) {}
  virtual ~C_ElfBase() = default;
  // The contents as one block.
  virtual std::string GetContents() const;
  // Writes the contents; answers the number of bytes written.
  virtual size_t WriteTo(std::FILE* fp) const;

  // Appends and answers the offset at which the bytes landed.
  size_t Append(const void* bytes, size_t count);
  size_t Size() const { return m_size; }
  S_ElfSectionHeader header;

 private:
  size_t m_blockSize;
  std::vector<std::unique_ptr<uint8_t[]>> m_blocks;
  size_t m_size = 0;
};

// String table: a zero byte at offset 0, then zero-ended texts.
class C_ElfStr : public C_ElfBase {
 public:
  C_ElfStr();
  size_t AddString(const char* text);
  // Each text once: an equal text already present is reused (the section-name table).
  size_t AddUniqueString(const char* text);

 private:
  std::unordered_map<std::string, size_t> m_seen;
};

// A data section with its name and start address.
class C_ElfCode : public C_ElfBase {
 public:
  C_ElfCode(const std::string& name, uint32_t startAddress) : m_name(name), m_startAddress(startAddress) {}
  const std::string& GetName() const { return m_name; }
  uint32_t GetStartAddress() const { return m_startAddress; }
  uint32_t flags = 0;

 private:
  std::string m_name;
  uint32_t m_startAddress;
};

// Tables of fixed-size entries that belong to one data section (relocations, line records).
class C_ElfSectionTable : public C_ElfBase {
 public:
  C_ElfSectionTable(size_t entrySize, int dataSection)
      : C_ElfBase(512 * entrySize), m_entrySize(entrySize), m_dataSection(dataSection) {}
  size_t EntryCount() const { return Size() / m_entrySize; }
  int GetDataSection() const { return m_dataSection; }

 private:
  size_t m_entrySize;
  int m_dataSection;
};

// The object-file builder of one assembler run.
class C_ElfObjectFile {
 public:
  C_ElfObjectFile() = default;
  C_ElfObjectFile(const C_ElfObjectFile&) = delete;
  C_ElfObjectFile& operator=(const C_ElfObjectFile&) = delete;

  // A new data section; answers its number (0, 1, ...).
  int AddDataSection(const std::string& name, uint32_t startAddress);
  C_ElfCode* DataSection(int number) { return number >= 0 && number < (int)m_code.size() ? m_code[number].get() : nullptr; }
  C_ElfSectionTable* Relocations(int number) { return m_relocs[number].get(); }
  size_t DataSectionCount() const { return m_code.size(); }

  // Header, null section, name table, string table (object path first) and the symbol table sized for
  // locals + 2 + globals entries. 0, or -1 when already started.
  int StartObjectFile(uint32_t moduleValue, const std::string& path, int localCount, int globalCount);
  void SetExpressions(const std::vector<std::pair<uint32_t, uint32_t>>& entries);
  // Fills one symbol entry; the binding is global from the first global index on.
  bool WriteSymbol(int index, const char* name, uint32_t value, uint8_t type, uint32_t size, uint16_t section);
  size_t AddFileName(const char* name) { return m_fileStr.AddString(name); }
  // 0 written, -1 failure; nothing is written (0) before StartObjectFile.
  int WriteObjectFileTo(const std::string& path);
  // The whole file as bytes (what WriteObjectFileTo writes); empty before StartObjectFile.
  std::string BuildImage();

 private:
  bool m_started = false;
  uint32_t m_moduleValue = 0;
  C_ElfStr m_shstr;
  C_ElfStr m_str;
  C_ElfBase m_symtab{512 * kElfSymbolSize};
  C_ElfBase m_expr{512 * kElfExprSize};
  C_ElfStr m_fileStr;
  std::vector<std::unique_ptr<C_ElfCode>> m_code;
  std::vector<std::unique_ptr<C_ElfSectionTable>> m_relocs;
  std::vector<std::unique_ptr<C_ElfSectionTable>> m_lines;
  std::vector<uint8_t> m_symbols;  // (locals + 2 + globals) entries of 16 bytes
  int m_firstGlobal = 0;
};

// A reader of the object format, for checks of what the writer produced and for damaged files.
struct S_ObjSymbol {
  std::string name;
  uint32_t value = 0;
  uint8_t info = 0;
  uint16_t section = 0;
};
struct S_ObjSection {
  std::string name;
  S_ElfSectionHeader header;
  std::string contents;
};
struct S_ObjImage {
  uint32_t moduleValue = 0;
  std::vector<S_ObjSection> sections;
  std::vector<S_ObjSymbol> symbols;
  uint32_t firstGlobal = 0;
};
// False for anything that is not a complete, consistent object of this format.
bool ReadObjectImage(const std::string& bytes, S_ObjImage& out);
