// K720Asm: the assembler stand-in. RunAsm "assembles" a source: every line "WARNING text" or
// "ERROR text" becomes an output record of that kind (source and line named), a line "STOP" asks
// the shell to stop the build; the object is the source's text behind a one-line header, and the
// debug-information file beside it (".dbi") holds the symbols of the lines "GLOBAL name value",
// "EXTERN name" and "LABEL name value". Every call leaves "<output>.asmlog" with the record's
// fields, for the tests to read.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/messages.h"
#include "builder/tool_records.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "project/build_options_k720.h"

namespace {

std::atomic<int> g_stop{0};

struct Symbol {
  std::string name;
  uint32_t value;
  int kind;  // 1 listed, 2 global definition, 4 reference
};

void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Header of 56 bytes, the string table, the symbol table (entry 0 empty) and two section headers.
std::string DebugFile(const std::string& sourceName, const std::vector<Symbol>& symbols) {
  std::string strings = std::string(1, '\0') + sourceName + std::string(1, '\0');
  std::string table(14, '\0');
  for (const Symbol& s : symbols) {
    std::string entry(14, '\0');
    Put32(entry, 0, static_cast<uint32_t>(strings.size()));
    Put32(entry, 4, s.value);
    Put32(entry, 8, 1);
    entry[13] = static_cast<char>(s.kind);
    strings += s.name + std::string(1, '\0');
    table += entry;
  }
  std::string file(56, '\0');
  file.replace(0, 4, "\x7f" "DBI");
  size_t stringsAt = file.size();
  file += strings;
  size_t tableAt = file.size();
  file += table;
  size_t headersAt = file.size();
  std::string headers(80, '\0');
  Put32(headers, 4, 27);
  Put32(headers, 16, static_cast<uint32_t>(stringsAt));
  Put32(headers, 20, static_cast<uint32_t>(strings.size()));
  Put32(headers, 44, 26);
  Put32(headers, 56, static_cast<uint32_t>(tableAt));
  Put32(headers, 60, static_cast<uint32_t>(table.size()));
  file += headers;
  Put32(file, 36, static_cast<uint32_t>(headersAt));
  file[52] = 2;
  return file;
}

std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

void Send(const tagToolParam* r, int kind, const char* text, int line) {
  if (!r->hOutputWnd) return;
  PostToMessageWindow(r->hOutputWnd, kind, text, r->source, line);
}

std::string Describe(const char* entry, const tagToolParam* r, bool asmBlock) {
  std::string log;
  log += std::string("entry=") + entry + "\n";
  log += "chip=" + Field(r->chip, sizeof(r->chip)) + "\n";
  log += "project=" + Field(r->projectFile, sizeof(r->projectFile)) + "\n";
  log += "source=" + Field(r->source, sizeof(r->source)) + "\n";
  log += "output=" + Field(r->output, sizeof(r->output)) + "\n";
  log += std::string("include=") + (r->includeFolders ? r->includeFolders : "") + "\n";
  log += "errors_allowed=" + std::to_string(r->errorsAllowed) + "\n";
  log += "warnings_allowed=" + std::to_string(r->warningsAllowed) + "\n";
  log += "tool_value=" + std::to_string(r->toolValue) + "\n";
  log += "target_type=" + std::to_string(r->targetType) + "\n";
  bool reservedZero = true;
  for (uint8_t b : r->reserved) reservedZero = reservedZero && b == 0;
  log += std::string("reserved_zero=") + (reservedZero ? "1" : "0") + "\n";
  if (asmBlock && r->extension) {
    auto* block = static_cast<const tagAsmSettings*>(r->extension);
    log += std::string("defines=") + (block->defines ? block->defines : "") + "\n";
    log += "list_file=" + std::to_string(block->listFile) + "\n";
    log += std::string("stat_info=") + (block->statInfo ? "1" : "0") + "\n";
  } else if (r->extension) {
    auto* mask = static_cast<const unsigned char*>(r->extension);
    char hex[8];
    std::snprintf(hex, sizeof(hex), "%02x%02x%02x", mask[0], mask[1], mask[2]);
    log += std::string("mask=") + hex + "\n";
  }
  return log;
}

int Assemble(tagToolParam* r, const char* entry, bool writeObject) {
  g_stop = 0;
  std::string log = Describe(entry, r, true);
  std::string text;
  std::string source = Field(r->source, sizeof(r->source));
  std::string output = Field(r->output, sizeof(r->output));
  if (!pfs::ReadTextFile(source, text)) {
    Send(r, kOutputError, "cannot open source", 0);
    r->errorsFound = 1;
    pfs::WriteTextFileAtomic(output + ".asmlog", log + "result=0\n");
    return 0;
  }
  std::vector<Symbol> symbols;
  int lineNo = 0;
  size_t at = 0;
  while (at <= text.size() && !g_stop) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    ++lineNo;
    if (line.rfind("WARNING ", 0) == 0) {
      ++r->warningsFound;
      Send(r, kOutputWarning, line.c_str() + 8, lineNo);
    } else if (line.rfind("ERROR ", 0) == 0) {
      ++r->errorsFound;
      Send(r, kOutputError, line.c_str() + 6, lineNo);
    } else if (line == "STOP") {
      Send(r, kOutputInfo, "stop requested", lineNo);
    } else {
      char word[16] = {}, name[128] = {};
      unsigned value = 0;
      if (std::sscanf(line.c_str(), "%15s %127s %x", word, name, &value) >= 2) {
        std::string w = word;
        if (w == "GLOBAL") symbols.push_back({name, value, 2});
        if (w == "EXTERN") symbols.push_back({name, 0, 4});
        if (w == "LABEL") symbols.push_back({name, value, 1});
      }
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  log += g_stop ? "stopped=1\n" : "stopped=0\n";
  if (writeObject && !g_stop && r->errorsFound == 0) {
    pfs::WriteFileAtomic(output, "OBJ " + source + "\n" + text);
    std::string dbi = output;
    size_t dot = dbi.rfind('.');
    if (dot != std::string::npos && dbi.find('/', dot) == std::string::npos) dbi.erase(dot);
    size_t slash = source.find_last_of('/');
    pfs::WriteFileAtomic(dbi + ".dbi", DebugFile(slash == std::string::npos ? source : source.substr(slash + 1), symbols));
  }
  pfs::WriteTextFileAtomic(output + ".asmlog", log);
  return r->errorsFound == 0 && !g_stop ? 1 : 0;
}

}  // namespace

TOOLSET_EXPORT int RunAsm(tagToolParam* record) { return record ? Assemble(record, "RunAsm", true) : 0; }

TOOLSET_EXPORT int CollectResourceInfo(tagToolParam* record) {
  return record ? Assemble(record, "CollectResourceInfo", false) : 0;
}

// Wraps the linked file in a head and a tail line.
TOOLSET_EXPORT int AddHeadTail(tagToolParam* record) {
  if (!record) return 0;
  std::string linked = Field(record->output, sizeof(record->output));
  std::string bytes;
  if (!pfs::ReadFileBytes(linked, bytes)) return 0;
  if (!pfs::WriteFileAtomic(linked, "HEAD\n" + bytes + "TAIL\n")) return 0;
  pfs::WriteTextFileAtomic(linked + ".hdtlog", Describe("AddHeadTail", record, false));
  return 1;
}

TOOLSET_EXPORT void Stop() { g_stop = 1; }
