// Stand-in of the K744 instrument module CIns744x.dll: reads the tool set's own text form of an .ins file,
// answers its instrument information and converts it to a binary of its block bytes.
//   INS744                     first line
//   CHIP <name>                KIND <n>     VALUE <n>
//   PUBLIC <name>              EQU <equate line>
//   BLOCK CODE|AUDIO|<n> <label> <hex bytes...>
// Every call is logged to $CINS744X_LOG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outside/resmods/standin_log.h"
#include "platform/core/wintypes.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "resources/ins_info_interface.h"

namespace {

// Parses the text form of an instrument into an S_Ins, which feeds three exports: one hands it to
// a heap object that answers queries, one joins the block bytes into a binary, and one prints the
// blocks as assembler text. Each export parses its source afresh, so no parsed state is shared
// between calls. The query object lives until its Release is called.
struct S_Block {
  int kind = 0;
  std::string label;
  std::vector<uint8_t> bytes;
};

// The lists keep file order, which becomes the index order of C_InsInfo and the output order of
// both converters. A repeated CHIP, KIND or VALUE line replaces the earlier one; an absent one
// leaves the default.
struct S_Ins {
  std::string chip;
  int kind = 0;
  int value = 0;
  std::vector<std::string> publics;
  std::vector<std::string> equates;
  std::vector<S_Block> blocks;
};

// Stops with false at the first unknown key or malformed BLOCK line. By then ins may be partly
// filled, so callers must drop it on failure.
bool ReadIns(const char* path, S_Ins& ins) {
  std::string text;
  if (!path || !pfs::ReadTextFile(path, text)) return false;
  std::istringstream in(text);
  std::string line;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test and
  // text after the word is accepted.
  if (!std::getline(in, line) || line.rfind("INS744", 0) != 0) return false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    std::string rest;
    std::getline(words, rest);
    size_t s = rest.find_first_not_of(" \t");
    rest = s == std::string::npos ? std::string() : rest.substr(s);
    if (key == "CHIP") {
      ins.chip = rest;
    } else if (key == "KIND") {
      ins.kind = std::atoi(rest.c_str());
    } else if (key == "VALUE") {
      ins.value = std::atoi(rest.c_str());
    } else if (key == "PUBLIC") {
      ins.publics.push_back(rest);
    } else if (key == "EQU") {
      ins.equates.push_back(rest);
    } else if (key == "BLOCK") {
      std::istringstream b(rest);
      std::string kind;
      S_Block block;
      // Kind and label are required, but a block with no bytes is valid.
      if (!(b >> kind >> block.label)) return false;
      block.kind = kind == "CODE" ? kInsBlockCode : kind == "AUDIO" ? kInsBlockAudio : std::atoi(kind.c_str());
      std::string hex;
      while (b >> hex) {
        char* end = nullptr;
        unsigned long v = std::strtoul(hex.c_str(), &end, 16);
        // A character left over, as in "1G", or a value above one byte, as in "100" (256), rejects
        // the whole file.
        if (*end || v > 0xFF) return false;
        block.bytes.push_back(static_cast<uint8_t>(v));
      }
      ins.blocks.push_back(std::move(block));
    } else {
      return false;
    }
  }
  return true;
}

// Cuts text that is too long and still terminates it: a size of 4 turns "ABCDE" into "ABC".
void CopyText(char* buffer, int size, const std::string& text) {
  if (!buffer || size <= 0) return;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

// Owns the parsed instrument, so its answers need no further reading of the file.
class C_InsInfo final : public I_InsInfo {
 public:
  explicit C_InsInfo(S_Ins ins) : m_ins(std::move(ins)) {}
  int GetEquateLine(int index, int, int, char* buffer) override {
    AppendLog("CINS744X_LOG", "GetEquateLine %d", index);
    if (index < 0 || index >= static_cast<int>(m_ins.equates.size())) return 0;
    // The call passes no buffer size, so the caller's buffer must hold kInsTextBufferSize
    // characters.
    CopyText(buffer, kInsTextBufferSize, m_ins.equates[index]);
    return 1;
  }
  int IsCodeBlock(int kind) override { return kind == kInsBlockCode; }
  int IsAudioBlock(int kind) override { return kind == kInsBlockAudio; }
  int GetValue() override { return m_ins.value; }
  int GetKind() override { return m_ins.kind; }
  int GetChipName(char* buffer, int size) override {
    CopyText(buffer, size, m_ins.chip);
    return 1;
  }
  int GetBlockCount() override { return static_cast<int>(m_ins.blocks.size()); }
  // The result is the block's kind, which IsCodeBlock and IsAudioBlock interpret. Each of the
  // three outputs may be null.
  int GetBlock(int index, char* label, int* value, int* size) override {
    AppendLog("CINS744X_LOG", "GetBlock %d", index);
    if (index < 0 || index >= GetBlockCount()) return 0;
    const S_Block& b = m_ins.blocks[index];
    CopyText(label, kInsTextBufferSize, b.label);
    if (value) *value = 0;
    if (size) *size = static_cast<int>(b.bytes.size());
    return b.kind;
  }
  // GetName must pick its list by the same selector test, or its indexes would not fit this count.
  int GetNameCount(int selector0, int) override {
    return static_cast<int>(selector0 == 1 ? m_ins.publics.size() : m_ins.equates.size());
  }
  int GetName(int index, char* buffer, int selector0, int) override {
    const auto& list = selector0 == 1 ? m_ins.publics : m_ins.equates;
    if (index < 0 || index >= static_cast<int>(list.size())) return 0;
    CopyText(buffer, kInsTextBufferSize, list[index]);
    return 1;
  }
  // Deletes the object itself, so the pointer is dead afterwards and the object must have come
  // from new.
  void Release() override {
    AppendLog("CINS744X_LOG", "Release");
    delete this;
  }

 private:
  // Being private, it keeps code outside the class from placing a C_InsInfo on the stack, where
  // Release would be wrong.
  ~C_InsInfo() override = default;
  S_Ins m_ins;
};

// Joins the blocks with no header, label or padding: blocks of 3 and 5 bytes give a file of 8.
bool WriteBlocks(const S_Ins& ins, const char* dst) {
  std::string bytes;
  for (const S_Block& b : ins.blocks) bytes.append(b.bytes.begin(), b.bytes.end());
  return dst && pfs::WriteFileAtomic(dst, bytes, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable);
}

}  // namespace

TOOLSET_EXPORT int GetInsInfo(const char* path, I_InsInfo** out) {
  AppendLog("CINS744X_LOG", "GetInsInfo %s", path ? path : "(null)");
  if (!out) return 0;
  *out = nullptr;
  S_Ins ins;
  // The caller's pointer is already null here, so a failed parse leaves no stale object behind.
  if (!ReadIns(path, ins)) return 0;
  *out = new C_InsInfo(std::move(ins));
  return 1;
}

// The .rbf of an instrument: its block bytes in block order.
TOOLSET_EXPORT int ConvertResourceToBinaryByChipItem(HWND, const char* chip, const char* src, const char* dst,
                                                     void*) {
  AppendLog("CINS744X_LOG", "ConvertResourceToBinaryByChipItem %s %s %s", chip ? chip : "", src ? src : "",
            dst ? dst : "");
  S_Ins ins;
  // The short circuit leaves dst untouched when the source does not parse.
  return ReadIns(src, ins) && WriteBlocks(ins, dst) ? 1 : 0;
}

// The application output of an instrument: assembler text of its blocks.
TOOLSET_EXPORT int ConvertResourceByChipItem(HWND, const char* chip, const char* src, const char* dst, void*) {
  AppendLog("CINS744X_LOG", "ConvertResourceByChipItem %s %s %s", chip ? chip : "", src ? src : "", dst ? dst : "");
  S_Ins ins;
  if (!ReadIns(src, ins) || !dst) return 0;
  std::string text = "    CHIP 65816\n";
  for (const std::string& p : ins.publics) text += "    PUBLIC  " + p + "\n";
  for (const std::string& e : ins.equates) text += e + "\n";
  for (const S_Block& b : ins.blocks) {
    text += std::string("    ") + (b.kind == kInsBlockCode ? "CODE" : "AUDIO_DATA") + ":      SECTION\n";
    text += b.label + ":\n";
    for (size_t i = 0; i < b.bytes.size(); ++i) {
      char v[8];
      std::snprintf(v, sizeof v, "%02XH", b.bytes[i]);
      text += (i % 8 == 0 ? "    DB      " : ", ") + std::string(v);
      // Ends a row after eight bytes or at the last one: 10 bytes give rows of 8 and 2, while
      // exactly 8 meet both conditions at once and get a single line end.
      if (i % 8 == 7 || i + 1 == b.bytes.size()) text += "\n";
    }
  }
  return pfs::WriteTextFileAtomic(dst, text, pfs::Durability::Regenerable) ? 1 : 0;
}
