// Assembler text (CR LF lines, DB lines of at most 8 values) and the object writer over the assembler.
#include "resources/convert_to_file.h"

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "base/text_utils.h"

namespace {

// Provides two writers with matching operations: one produces assembler text, the other feeds an
// assembler object that writes an object file. The text writer gathers output in memory, flushes
// it in blocks and makes the file final only in Finish; the object writer likewise writes its file
// only in Finish. Both fill data up to the requested total with 0xFF. Calls return 1 or 0, and the
// text writer's first failure makes its later ones fail too.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

C_ConvertToAsmFile::C_ConvertToAsmFile(const char* path) {
  // A null path or a failed open leaves m_open false, and from then on printing and Finish return
  // 0.
  m_open = path && m_out.Open(path, "w", pfs::Durability::Regenerable);
}

C_ConvertToAsmFile::~C_ConvertToAsmFile() {
  // Finish clears m_open, so this runs only for a writer dropped before Finish, whose partial
  // output is discarded.
  if (m_open) m_out.Abort();
}

bool C_ConvertToAsmFile::Flush() {
  if (!m_pending.empty() && std::fwrite(m_pending.data(), 1, m_pending.size(), m_out.File()) != m_pending.size())
    m_failed = true;
  // The buffer is emptied even after a short write; m_failed remembers the loss, so Finish will
  // abort rather than commit.
  m_pending.clear();
  return !m_failed;
}

int C_ConvertToAsmFile::Print(const char* format, ...) {
  if (!m_open || m_failed) return 0;
  char line[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) {
    m_failed = true;
    return 0;
  }
  // vsnprintf returns the length without the terminator. A text of 1023 characters fits the
  // 1024-byte buffer; one of 1024 would lose its last character and takes the longer path.
  if (static_cast<size_t>(n) < sizeof line) {
    m_pending.append(line, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    // The first formatting used up the argument list, so it has to be started again before the
    // second pass.
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    m_pending.append(big.data(), static_cast<size_t>(n));
  }
  // Text goes to the file once 65536 bytes are waiting, which saves a write for each short piece.
  if (m_pending.size() >= (64u << 10) && !Flush()) return 0;
  return 1;
}

int C_ConvertToAsmFile::WriteChipHeader(const char* chip) {
  return Print("    CHIP %s\n", chip ? chip : "") && Print("    LONGA OFF\n") && Print("    LONGI OFF\n") &&
                 Print("    LINEAR ON\n") && Print("    SYMBOLS\n") && Print("    DEBUG ASM\n")
             ? 1
             : 0;
}

int C_ConvertToAsmFile::AddPublic(const char* name) { return Print("    PUBLIC  %s\n", name ? name : ""); }
int C_ConvertToAsmFile::AddExtern(const char* name) { return Print("    EXTERN  %s\n", name ? name : ""); }
int C_ConvertToAsmFile::AddSection(const char* name) { return Print("    %s:      SECTION\n", name ? name : ""); }
int C_ConvertToAsmFile::AddLabel(const char* name) { return Print("%s:\n", name ? name : ""); }
int C_ConvertToAsmFile::AddLine(const char* text) { return Print("%s\n", text ? text : ""); }

int C_ConvertToAsmFile::WriteData(const uint8_t* bytes, size_t count, size_t total) {
  if (!m_open || m_failed) return 0;
  if (total == 0) return 1;
  for (size_t i = 0; i < total; ++i) {
    if (i % 8 == 0 && !Print("    DB      ")) return 0;
    // Positions past count, or all of them when bytes is null, become 0xFF. With count 9 and total
    // 10, the first DB line has eight values and the second has the ninth byte and FFH.
    unsigned v = i < count && bytes ? bytes[i] : 0xFF;
    bool last = i % 8 == 7 || i + 1 == total;
    if (!Print(last ? "%02XH\n" : "%02XH, ", v)) return 0;
  }
  return 1;
}

int C_ConvertToAsmFile::WriteAddressByte(const char*, const char* name, int part, uint32_t) {
  // The operator leaves the choice of address byte to the assembler, so the offset argument is not
  // needed in text form.
  const char* op = part == 0 ? ".LOW." : part == 1 ? ".HIGH." : part == 2 ? ".HIGH8." : "";
  return Print("    DB      %s\t%s\n", op, name ? name : "");
}

int C_ConvertToAsmFile::Finish() {
  if (!m_open) return 0;
  // Cleared before the outcome is known, so the destructor cannot abort a file already committed
  // or aborted here.
  m_open = false;
  if (!Flush() || m_failed) {
    m_out.Abort();
    return 0;
  }
  return m_out.Commit() ? 1 : 0;
}

C_ConvertToObjFile::C_ConvertToObjFile(const char* path, uint32_t moduleValue)
    : m_path(path ? path : ""), m_moduleValue(moduleValue) {}

std::string C_ConvertToObjFile::AppNameOf(const std::string& objectPath) {
  size_t sep = objectPath.find_last_of("\\/");
  size_t dot = objectPath.find_last_of('.');
  // A dot before the last separator belongs to a directory: "a.b\out" becomes "a.b\out.app", while
  // "a.b\out.obj" also becomes "a.b\out.app".
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return objectPath + ".app";
  return objectPath.substr(0, dot) + ".app";
}

bool ParseEquateLine(const char* text, std::string& name, uint32_t& value) {
  if (!text) return false;
  std::string line(text);
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  line.erase(0, start);
  // The upper-case copy is only for searching. It has the same length, so positions found in it
  // also fit line, and the name keeps its own case.
  std::string upper = line;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // EQU as a word of its own, so a name that holds the letters (FREQUENCY) is not cut there.
  size_t at = std::string::npos;
  // In "FREQUENCY EQU 5" the hit at 2 follows R and is passed over; the hit at 10 has blanks on
  // both sides, giving the name "FREQUENCY" and the number text "5".
  for (size_t p = upper.find("EQU"); p != std::string::npos; p = upper.find("EQU", p + 1)) {
    bool before = p > 0 && IsBlank(upper[p - 1]);
    bool after = p + 3 < upper.size() && IsBlank(upper[p + 3]);
    if (before && after) {
      at = p;
      break;
    }
  }
  if (at == std::string::npos) return false;
  size_t end = at;
  while (end > 0 && IsBlank(line[end - 1])) --end;
  name = line.substr(0, end);
  if (name.empty()) return false;
  size_t v = at + 3;
  while (v < line.size() && IsBlank(line[v])) ++v;
  std::string number = line.substr(v);
  while (!number.empty() && IsBlank(number.back())) number.pop_back();
  int parsed = 0;
  // The name is already stored by now, so callers should use neither output when the result is
  // false.
  if (!ParseNumber(number.c_str(), parsed)) return false;
  value = static_cast<uint32_t>(parsed);
  return true;
}

int C_ConvertToObjFile::AddLine(const char* text) {
  std::string name;
  uint32_t value = 0;
  // Only equate lines are accepted here; other text returns 0, unlike the text writer, which
  // prints any line.
  if (!ParseEquateLine(text, name, value)) return 0;
  return m_asm.DefineEqu(name.c_str(), value, true);
}

int C_ConvertToObjFile::WriteData(const uint8_t* bytes, size_t count, size_t total) {
  if (count > 0 && !m_asm.AppendBytes(bytes, count)) return 0;
  if (count < total) {
    // Pads the rest in one block: count 9 and total 12 append three bytes of 0xFF.
    std::vector<uint8_t> fill(total - count, 0xFF);
    if (!m_asm.AppendBytes(fill.data(), fill.size())) return 0;
  }
  return 1;
}

int C_ConvertToObjFile::WriteAddressByte(const char*, const char* name, int part, uint32_t offset) {
  const uint8_t zero = 0;
  if (!m_asm.AppendBytes(&zero, 1)) return 0;
  // The shift brings the wanted byte to the low end: for address 0x012345, part 1 leaves 0x0123
  // and part 2 leaves 0x01. The zero byte just appended holds its place in the data.
  int shift = part == 1 ? 8 : part == 2 ? 16 : 0;
  return m_asm.AddAddressRelocation(name, offset, shift);
}

int C_ConvertToObjFile::Finish() { return m_asm.WriteObjectFile(m_path, AppNameOf(m_path), m_moduleValue); }
