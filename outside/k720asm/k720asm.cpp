// K720Asm: the assembler stand-in. RunAsm "assembles" a source: every line "WARNING text" or
// "ERROR text" becomes an output record of that kind (source and line named), a line "STOP" asks
// the shell to stop the build; the object is the source's text behind a one-line header. Every
// call leaves "<output>.asmlog" with the record's fields, for the tests to read.
#include <atomic>
#include <cstring>
#include <string>

#include "base/messages.h"
#include "builder/tool_records.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "project/build_options_k720.h"

namespace {

std::atomic<int> g_stop{0};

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
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  log += g_stop ? "stopped=1\n" : "stopped=0\n";
  if (writeObject && !g_stop && r->errorsFound == 0)
    pfs::WriteFileAtomic(output, "OBJ " + source + "\n" + text);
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
