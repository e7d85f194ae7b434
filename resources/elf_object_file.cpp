// The ".oc" object format: 56-byte header, section contents in index order, then 40-byte section headers.
#include "resources/elf_object_file.h"

#include <cstring>

#include "base/file_helpers.h"
#include "base/safe_file.h"

namespace {

// Builds a relocatable object in memory, puts it on disk as one atomic write, and parses such
// bytes back for checking. StartObjectFile must come before symbols are written, because it fixes
// the size of the symbol table. Data sections, relocations and expressions grow separately in
// block-based builders. BuildImage then copies them out, gives them section indices, patches the
// two string tables and lays out the offsets. Numbers are stored low byte first through the Put
// helpers, and ReadObjectImage reads the same positions with the Get helpers, so a layout change
// must be made on both sides.
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The order of f is the order on disk, ten words making up the 40 bytes of kElfSectionHeaderSize.
// ReadObjectImage lists the same fields in the same order.
void PutHeader(uint8_t* out, const S_ElfSectionHeader& h) {
  const uint32_t f[10] = {h.name, h.type, h.flags, h.address, h.offset, h.size, h.link, h.info, h.align, h.entrySize};
  for (int i = 0; i < 10; ++i) PutU32(out + 4 * i, f[i]);
}

// Name, offset and size stay 0 here: BuildImage sets name and size when it adds the section, and
// the offset once the sizes are final.
S_ElfSectionHeader TableHeader(uint32_t type, uint32_t link, uint32_t info, uint32_t entrySize) {
  S_ElfSectionHeader h;
  h.type = type;
  h.flags = 2;
  h.address = kElfNoAddress;
  h.link = link;
  h.info = info;
  h.align = 1;
  h.entrySize = entrySize;
  return h;
}

}  // namespace

// Blocks are full except perhaps the last, so the remaining size decides how much of a block
// counts. With 1024-byte blocks and 1100 bytes, the copies are 1024 and 76; the unused tail of a
// block is uninitialised and must not be copied.
std::string C_ElfBase::GetContents() const {
  std::string out;
  out.reserve(m_size);
  size_t left = m_size;
  for (const auto& block : m_blocks) {
    size_t n = left < m_blockSize ? left : m_blockSize;
    out.append(reinterpret_cast<const char*>(block.get()), n);
    left -= n;
  }
  return out;
}

size_t C_ElfBase::WriteTo(std::FILE* fp) const {
  size_t written = 0;
  size_t left = m_size;
  for (const auto& block : m_blocks) {
    size_t n = left < m_blockSize ? left : m_blockSize;
    written += std::fwrite(block.get(), 1, n, fp);
    left -= n;
  }
  return written;
}

// Splits the bytes over blocks. With 1000 bytes held in 1024-byte blocks, 100 more put 24 in block
// 0 and 76 in block 1, and the answer is 1000. An append of no bytes still counts as an entry.
size_t C_ElfBase::Append(const void* bytes, size_t count) {
  size_t at = m_size;
  const uint8_t* src = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    size_t used = m_size % m_blockSize;
    // A block is made when the size reaches the end of the last one and bytes remain, so an
    // exactly filled block has no empty follower.
    if (used == 0 && m_size / m_blockSize == m_blocks.size()) m_blocks.emplace_back(new uint8_t[m_blockSize]);
    size_t room = m_blockSize - used;
    size_t n = count < room ? count : room;
    std::memcpy(m_blocks[m_size / m_blockSize].get() + used, src, n);
    src += n;
    count -= n;
    m_size += n;
  }
  ++m_entries;
  return at;
}

// The leading zero makes offset 0 the empty text, which is what the null section's name field of 0
// points at.
C_ElfStr::C_ElfStr() {
  const char zero = 0;
  Append(&zero, 1);
}

// The ending zero is stored too, so "ab" takes 3 bytes. A null text is stored as an empty one.
size_t C_ElfStr::AddString(const char* text) {
  if (!text) text = "";
  return Append(text, std::strlen(text) + 1);
}

// Only texts added through this method are remembered; one stored by AddString is not found here
// and would be stored again.
size_t C_ElfStr::AddUniqueString(const char* text) {
  if (!text) text = "";
  auto it = m_seen.find(text);
  if (it != m_seen.end()) return it->second;
  size_t at = AddString(text);
  m_seen.emplace(text, at);
  return at;
}

size_t C_ElfExpr::AddEntry(uint32_t operation, uint32_t operand) {
  uint8_t b[kElfExprSize];
  PutU32(b, operation);
  PutU32(b + 4, operand);
  Append(b, sizeof b);
  // Append has already counted this entry, so the index is the count less one. Relocations refer
  // to entries by this index, not by byte offset.
  return EntryCount() - 1;
}

size_t C_ElfRelxe::AddRecord(uint32_t offset, uint16_t widthCode, uint32_t firstExpr, uint32_t lastExpr) {
  // Zeroed first because bytes 4 to 9 are not set below and still go into the file. Unlike
  // AddEntry, the answer is a byte offset.
  uint8_t b[kElfRelxeSize] = {};
  PutU32(b, offset);
  PutU16(b + 10, widthCode);
  PutU32(b + 12, firstExpr);
  PutU32(b + 16, lastExpr);
  return Append(b, sizeof b);
}

// With 3 locals and 2 globals there are 7 entries, 112 zeroed bytes: 0 is empty, 1 to 3 are
// locals, 4 is CHIPBODY and 5 the first global. The path is stored first, so it lands at offset 1
// of the string table.
void C_ElfSym::Start(const std::string& path, int localCount, int globalCount) {
  m_str.AddString(path.c_str());
  m_entries.assign(static_cast<size_t>(localCount + 2 + globalCount) * kElfSymbolSize, 0);
  m_firstGlobal = localCount + 2;
}

bool C_ElfSym::WriteSymbol(int index, const char* name, uint32_t value, uint8_t type, uint32_t size,
                           uint16_t section) {
  // Before Start the total is 0, so every index is refused.
  if (index <= 0 || static_cast<size_t>(index) >= GetEntryTotal()) return false;
  uint8_t* e = &m_entries[static_cast<size_t>(index) * kElfSymbolSize];
  PutU32(e, static_cast<uint32_t>(m_str.AddString(name)));
  PutU32(e + 4, value);
  PutU32(e + 8, size);
  // The low half holds the type and the high half the binding: type 1 gives 0x11 from the first
  // global index on and 0x01 below it.
  e[12] = static_cast<uint8_t>((type & 0x0F) | (index >= m_firstGlobal ? 0x10 : 0));
  e[13] = 0;
  PutU16(e + 14, section);
  return true;
}

// The entries live in m_entries and not in the base class blocks, so both output methods are
// overridden. Size() still answers for the base blocks and does not tell the size of this table.
std::string C_ElfSym::GetContents() const { return std::string(m_entries.begin(), m_entries.end()); }

size_t C_ElfSym::WriteTo(std::FILE* fp) const { return std::fwrite(m_entries.data(), 1, m_entries.size(), fp); }

// The three vectors grow together, so one number finds a section's bytes, its relocations and its
// line records.
int C_ElfObjectFile::AddDataSection(const std::string& name, uint32_t startAddress) {
  int number = static_cast<int>(m_code.size());
  m_code.push_back(std::make_unique<C_ElfCode>(name, startAddress));
  m_relocs.push_back(std::make_unique<C_ElfRelxe>(number));
  m_lines.push_back(std::make_unique<C_ElfSrcLine>(number));
  return number;
}

int C_ElfObjectFile::StartObjectFile(uint32_t moduleValue, const std::string& path, int localCount, int globalCount) {
  // Negative counts are refused before m_started is set, so a later call with good counts can
  // still succeed.
  if (m_started || localCount < 0 || globalCount < 0) return -1;
  m_started = true;
  m_moduleValue = moduleValue;
  m_sym.Start(path, localCount, globalCount);
  return 0;
}

// Entries go after those already in the table; a second call extends it and does not replace it.
void C_ElfObjectFile::SetExpressions(const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
  for (const auto& e : entries) m_expr.AddEntry(e.first, e.second);
}

bool C_ElfObjectFile::WriteSymbol(int index, const char* name, uint32_t value, uint8_t type, uint32_t size,
                                  uint16_t section) {
  return m_started && m_sym.WriteSymbol(index, name, value, type, size, section);
}

std::string C_ElfObjectFile::BuildImage() {
  if (!m_started) return std::string();
  // Section headers in index order; the contents are pointers to the builders that hold them.
  std::vector<S_ElfSectionHeader> headers;
  // contents[i] belongs to headers[i], so the two vectors must grow together, which add takes care
  // of. Index 0 is the null section with no bytes.
  std::vector<std::string> contents;
  headers.emplace_back();
  contents.emplace_back();
  C_ElfStr shstr;
  auto add = [&](const char* name, S_ElfSectionHeader h, std::string bytes) {
    h.name = static_cast<uint32_t>(shstr.AddUniqueString(name));
    h.size = static_cast<uint32_t>(bytes.size());
    headers.push_back(h);
    contents.push_back(std::move(bytes));
    return static_cast<uint32_t>(headers.size() - 1);
  };
  // The name table's own contents are known only at the end: reserve its slot now.
  uint32_t shstrIndex = add(".shstrndx", TableHeader(kElfTypeStrTab, 0, 0, 1), std::string());
  // Reserved empty like the name table and filled below. With the null section at 0, the names
  // take index 1, these strings 2 and the symbols 3.
  uint32_t strIndex = add(".strtab", TableHeader(kElfTypeStrTab, 0, 0, 1), std::string());
  // The symbol table's info field carries the first global index, as in standard ELF, and its link
  // field names the string table.
  const uint32_t firstGlobal = static_cast<uint32_t>(m_sym.GetFirstGlobal());
  uint32_t symIndex = add(".symtab", TableHeader(kElfTypeSymTab, strIndex, firstGlobal, kElfSymbolSize),
                          m_sym.GetContents());
  (void)symIndex;
  std::vector<uint32_t> dataIndex;
  for (const auto& code : m_code) {
    S_ElfSectionHeader h;
    h.type = kElfTypeProgBits;
    h.flags = code->flags;
    // A start address of 0 counts as none: it is stored as kElfNoAddress with link 0.
    h.address = code->GetStartAddress() ? code->GetStartAddress() : kElfNoAddress;
    h.link = code->GetStartAddress() ? 2 : 0;
    h.align = 1;
    h.entrySize = 1;
    // Maps a data section's number to its header index: number 0 becomes header 4. Relocation and
    // line sections need the header index in their info field.
    dataIndex.push_back(add(code->GetName().c_str(), h, code->GetContents()));
  }
  uint32_t exprIndex = 0;
  if (m_expr.Size() > 0)
    exprIndex = add(".exprtab", TableHeader(kElfTypeExprTab, symIndex, 0, kElfExprSize), m_expr.GetContents());
  int relNumber = 0;
  for (size_t i = 0; i < m_relocs.size(); ++i) {
    // Sections without relocations are skipped and do not use up a number. If data sections 0 and
    // 2 have some, the names are .relxeb and .relxeb1, so the info field, not the name, tells
    // which section is meant.
    if (m_relocs[i]->Size() == 0) continue;
    std::string name = relNumber == 0 ? std::string(".relxeb") : ".relxeb" + std::to_string(relNumber);
    ++relNumber;
    add(name.c_str(), TableHeader(kElfTypeRelxeb, exprIndex, dataIndex[i], kElfRelxeSize), m_relocs[i]->GetContents());
  }
  uint32_t fileStrIndex = 0;
  if (!m_code.empty())
    fileStrIndex = add(".filestrtab", TableHeader(kElfTypeStrTab, 0, 0, 1), m_fileStr.GetContents());
  int lineNumber = 0;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (m_lines[i]->Size() == 0) continue;
    std::string name = lineNumber == 0 ? std::string(".linetab") : ".linetab" + std::to_string(lineNumber);
    ++lineNumber;
    add(name.c_str(), TableHeader(kElfTypeLineTab, fileStrIndex, dataIndex[i], kElfLineSize),
        m_lines[i]->GetContents());
  }
  // The last section name has been added by now. Both patches must come before the offsets are
  // laid out, since those add up the sizes.
  contents[shstrIndex] = shstr.GetContents();
  headers[shstrIndex].size = static_cast<uint32_t>(contents[shstrIndex].size());
  contents[strIndex] = m_sym.Strings().GetContents();
  headers[strIndex].size = static_cast<uint32_t>(contents[strIndex].size());

  // Contents follow the header without padding and the section headers come last. Sizes of 13 and
  // 20 give offsets 56 and 69, and the header table starts at 89. The null section keeps offset 0.
  uint32_t offset = kObjHeaderSize;
  for (size_t i = 1; i < headers.size(); ++i) {
    headers[i].offset = offset;
    offset += headers[i].size;
  }
  uint8_t head[kObjHeaderSize] = {0x7F, 'E', 'L', 'F', 0, 1, 2};
  PutU32(head + 16, 1);
  PutU32(head + 20, m_moduleValue);
  PutU32(head + 24, 2);
  PutU32(head + 36, offset);
  PutU32(head + 40, 1);
  PutU32(head + 44, kObjHeaderSize);
  PutU16(head + 50, kElfSectionHeaderSize);
  PutU16(head + 52, static_cast<uint16_t>(headers.size()));
  PutU16(head + 54, static_cast<uint16_t>(shstrIndex));

  std::string image(reinterpret_cast<const char*>(head), kObjHeaderSize);
  // The order must be that of the offset loop: header, contents by index, then section headers.
  for (const auto& c : contents) image += c;
  for (const auto& h : headers) {
    uint8_t b[kElfSectionHeaderSize];
    PutHeader(b, h);
    image.append(reinterpret_cast<const char*>(b), kElfSectionHeaderSize);
  }
  return image;
}

int C_ElfObjectFile::WriteObjectFileTo(const std::string& path) {
  if (!m_started) return 0;
  std::string image = BuildImage();
  // A failed write leaves the old file (or none), never a part of the new one.
  cu_file::C_AtomicOutput out;
  if (!out.Open(path, "wb", pfs::Durability::Regenerable)) return -1;
  // A short write, as on a full disk, gives up before Commit, the step that puts the file in
  // place.
  if (std::fwrite(image.data(), 1, image.size(), out.File()) != image.size()) {
    out.Abort();
    return -1;
  }
  return out.Commit() ? 0 : -1;
}

bool ReadObjectImage(const std::string& bytes, S_ObjImage& out) {
  // Clears what an earlier read left. After a false answer out may be partly filled, so use it
  // only on true.
  out = S_ObjImage();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  if (n < kObjHeaderSize || std::memcmp(p, "\x7F" "ELF", 4) != 0) return false;
  if (GetU16(p + 50) != kElfSectionHeaderSize || GetU32(p + 44) != kObjHeaderSize) return false;
  uint32_t shoff = GetU32(p + 36);
  uint32_t count = GetU16(p + 52);
  uint32_t shstr = GetU16(p + 54);
  // The test shoff > n comes before the subtraction, which would wrap otherwise. Dividing the room
  // left avoids a product: 240 bytes after shoff hold 6 headers, so a count of 7 fails.
  if (shoff < kObjHeaderSize || shoff > n || (n - shoff) / kElfSectionHeaderSize < count || count == 0 ||
      shstr >= count)
    return false;
  out.moduleValue = GetU32(p + 20);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* h = p + shoff + i * kElfSectionHeaderSize;
    S_ObjSection s;
    uint32_t* f[10] = {&s.header.name, &s.header.type,  &s.header.flags, &s.header.address,
                       &s.header.offset, &s.header.size, &s.header.link, &s.header.info,
                       &s.header.align, &s.header.entrySize};
    for (int k = 0; k < 10; ++k) *f[k] = GetU32(h + 4 * k);
    if (i > 0) {
      // Contents must lie between the file header and the section headers. Comparing with the room
      // left avoids a sum that wraps: offset 100 plus size 0xFFFFFFF0 would come out as 84 and
      // pass. An empty section may start exactly at shoff, as the last one can in BuildImage.
      if (s.header.offset < kObjHeaderSize || s.header.offset > shoff || s.header.size > shoff - s.header.offset)
        return false;
      s.contents.assign(bytes, s.header.offset, s.header.size);
    }
    out.sections.push_back(std::move(s));
  }
  // A text must start inside the table and have its ending zero there too, so a cut-off table is
  // refused.
  auto stringAt = [](const std::string& table, uint32_t at, std::string& text) {
    if (at >= table.size()) return false;
    size_t end = table.find('\0', at);
    if (end == std::string::npos) return false;
    text = table.substr(at, end - at);
    return true;
  };
  const std::string& names = out.sections[shstr].contents;
  // Names need a second pass because the name table may come after sections that use it.
  for (uint32_t i = 1; i < count; ++i)
    if (!stringAt(names, out.sections[i].header.name, out.sections[i].name)) return false;
  for (uint32_t i = 1; i < count; ++i) {
    const S_ObjSection& s = out.sections[i];
    if (s.header.type != kElfTypeSymTab) continue;
    // Checked before use: whole 16-byte entries, and a link that is a valid index into sections.
    if (s.header.entrySize != kElfSymbolSize || s.contents.size() % kElfSymbolSize || s.header.link >= count)
      return false;
    const std::string& strings = out.sections[s.header.link].contents;
    out.firstGlobal = s.header.info;
    for (size_t k = 0; k < s.contents.size() / kElfSymbolSize; ++k) {
      const uint8_t* e = reinterpret_cast<const uint8_t*>(s.contents.data()) + k * kElfSymbolSize;
      S_ObjSymbol sym;
      // Entry 0 is the empty symbol, so its name is not looked up.
      if (k > 0 && !stringAt(strings, GetU32(e), sym.name)) return false;
      sym.value = GetU32(e + 4);
      sym.info = e[12];
      sym.section = GetU16(e + 14);
      out.symbols.push_back(std::move(sym));
    }
  }
  return true;
}
