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

  // Appends and answers the offset at which the bytes landed; every append is one entry.
  size_t Append(const void* bytes, size_t count);
  size_t Size() const { return m_size; }
  size_t EntryCount() const { return m_entries; }
  S_ElfSectionHeader header;

 private:
  size_t m_blockSize;
  std::vector<std::unique_ptr<uint8_t[]>> m_blocks;
  size_t m_size = 0;
  size_t m_entries = 0;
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

// The expression table: 8-byte entries of an operation and its operand, in postfix order.
class C_ElfExpr : public C_ElfBase {
 public:
  C_ElfExpr() : C_ElfBase(512 * kElfExprSize) {}
  // Answers the entry's index in the table.
  size_t AddEntry(uint32_t operation, uint32_t operand);
};

// The relocations of one data section: 20-byte records that point into the expression table.
class C_ElfRelxe : public C_ElfBase {
 public:
  explicit C_ElfRelxe(int dataSection) : C_ElfBase(512 * kElfRelxeSize), m_dataSection(dataSection) {}
  // The field at offset, widthCode = its bits - 1, computed by the expression entries first..last.
  size_t AddRecord(uint32_t offset, uint16_t widthCode, uint32_t firstExpr, uint32_t lastExpr);
  int GetDataSection() const { return m_dataSection; }

 private:
  int m_dataSection;
};

// The line records of one data section (12 bytes each); the format reserves them and nothing here
// writes one.
class C_ElfSrcLine : public C_ElfBase {
 public:
  explicit C_ElfSrcLine(int dataSection) : C_ElfBase(512 * kElfLineSize), m_dataSection(dataSection) {}
  int GetDataSection() const { return m_dataSection; }

 private:
  int m_dataSection;
};

// The symbol table as one array of 16-byte entries, filled by index, and its string table (the object
// path first, then the names in the order the symbols are written).
class C_ElfSym : public C_ElfBase {
 public:
  // Entry 0, the locals, the uncounted CHIPBODY, then the globals.
  void Start(const std::string& path, int localCount, int globalCount);
  // The binding is global from the first global index on; entry 0 and indices past the end are refused.
  bool WriteSymbol(int index, const char* name, uint32_t value, uint8_t type, uint32_t size, uint16_t section);
  std::string GetContents() const override;
  size_t WriteTo(std::FILE* fp) const override;
  int GetFirstGlobal() const { return m_firstGlobal; }
  size_t GetEntryTotal() const { return m_entries.size() / kElfSymbolSize; }
  const C_ElfStr& Strings() const { return m_str; }

 private:
  std::vector<uint8_t> m_entries;
  C_ElfStr m_str;
  int m_firstGlobal = 0;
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
  C_ElfRelxe* Relocations(int number) { return m_relocs[number].get(); }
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
  C_ElfSym m_sym;
  C_ElfExpr m_expr;
  C_ElfStr m_fileStr;
  std::vector<std::unique_ptr<C_ElfCode>> m_code;
  std::vector<std::unique_ptr<C_ElfRelxe>> m_relocs;
  std::vector<std::unique_ptr<C_ElfSrcLine>> m_lines;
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
