// K720Asm: the assembler stand-in. RunAsm assembles a small subset of the chip's assembly and
// script sources (labels, EQU, data words, NOP, PLAY of a named resource, includes, comments, and the
// script's preprocessor, declarations, macros and flow statements; see README.md) into a text object of 10-bit words and references the linker resolves; an unknown
// statement is an error record naming the file and line. Every line "WARNING text" or "ERROR text"
// becomes an output record of that kind, a line "STOP" asks the shell to stop the build; the
// debug-information file beside the object (".dbi") holds the labels and the symbols of the lines
// "GLOBAL name value", "EXTERN name" and "LABEL name value". With $K720ASM_LOG set (not "0") every call
// leaves "<output>.asmlog" (and AddHeadTail "<linked>.hdtlog") with the record's fields, for the tests to read.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/path_text.h"
#include "builder/tool_records.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "platform/module/resources.h"
#include "platform/msg/msg.h"
#include "project/build_options_k720.h"

namespace {
// The kind prefixes of the records this module posts: each module looks up its own string table.
const sys::StringEntry kStrings[] = {{IDS_CU_ERROR_PREFIX, "Error: "}, {IDS_CU_WARNING_PREFIX, "Warning: "}};
sys::ResourceRegistrar g_registrar(kStrings);


std::atomic<int> g_stop{0};

// The call logs beside the outputs are for the tests; a person's build leaves none in the project.
void WriteCallLog(const std::string& path, const std::string& text) {
  const char* v = std::getenv("K720ASM_LOG");
  if (v && *v && std::strcmp(v, "0") != 0) pfs::WriteTextFileAtomic(path, text, pfs::Durability::Regenerable);
}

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

// ---- the statement subset --------------------------------------------------------------------
// One statement a line, ";" starts a comment: "name:" labels the next word, "name EQU value" a
// constant, "DW v, v, ..." data words, "NOP" a zero word, "PLAY name" the play word of a named
// resource, "INCLUDE "file"" the text of a file from the include folders. Values are decimal, 0x
// hexadecimal or names; a word holds 10 bits.

constexpr uint32_t kWordMask = 0x3FF;
constexpr uint32_t kPlayWord = 0x3C0;
// The word that ends a key or trigger routine of the script.
constexpr uint32_t kEndWord = 0x3C1;
// The words of the script's flow statements (each followed by its operands, see README.md).
constexpr uint32_t kJumpWord = 0x3C2, kLoadWord = 0x3C3, kSwitchWord = 0x3C4, kCaseWord = 0x3C5, kBreakWord = 0x3C6,
                   kIfWord = 0x3C7, kElseIfWord = 0x3C8, kElseWord = 0x3C9;
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxMacroDepth = 8;

struct Unit {
  std::vector<std::string> objectLines;  // "W hex" and "R name part" entries in word order
  uint32_t words = 0;
  std::vector<std::pair<std::string, uint32_t>> labels;
  std::vector<std::pair<std::string, uint32_t>> constants;
  std::vector<std::string> globals, externs, plays, includes;
  int errors = 0;
};

std::string Upper(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

bool IsName(const std::string& t) {
  if (t.empty() || !(std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_')) return false;
  for (char c : t)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// A resource's label as the resource pipeline names it: "_", the file name in capitals ("_TUNE.MID").
bool IsResourceLabel(const std::string& t) {
  if (t.size() < 2 || t[0] != '_') return false;
  for (char c : t)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '{' || c == '}')) return false;
  return true;
}

bool Number(const std::string& t, uint32_t* out) {
  if (t.empty()) return false;
  char* end = nullptr;
  // "01H": the assembler's hexadecimal form.
  if (t.size() > 1 && (t.back() == 'H' || t.back() == 'h') && std::isdigit(static_cast<unsigned char>(t[0]))) {
    std::string digits = t.substr(0, t.size() - 1);
    unsigned long h = std::strtoul(digits.c_str(), &end, 16);
    if (!end || *end || h > 0xFFFFFFFFul) return false;
    *out = static_cast<uint32_t>(h);
    return true;
  }
  // Decimal, or hexadecimal after 0x; a leading zero is no octal mark.
  if (!std::isdigit(static_cast<unsigned char>(t[0]))) return false;
  bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
  unsigned long v = std::strtoul(t.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
  if (!end || *end || v > 0xFFFFFFFFul) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

class Assembler {
 public:
  Assembler(tagToolParam* r, std::vector<std::string> folders) : m_r(r), m_folders(std::move(folders)) {}
  Unit unit;

  void Error(const std::string& file, int line, const std::string& text) {
    ++unit.errors;
    Record(kOutputError, file, line, "line " + std::to_string(line) + ": " + text);
  }

  // An error or warning record; past the record's error allowance one closing line is sent, no more
  // records follow and the assembly stops.
  void Record(int kind, const std::string& file, int line, const std::string& text) {
    const int allowed = m_r->errorsAllowed;
    if (kind == kOutputError) {
      if (allowed > 0 && m_r->errorsFound >= allowed) {
        if (!m_capped && m_r->hOutputWnd) {
          std::string stop = "more than " + std::to_string(allowed) + " errors; assembly stopped";
          PostToMessageWindow(m_r->hOutputWnd, kOutputError, stop.c_str(), file.c_str(), line);
        }
        m_capped = true;
        ++m_r->errorsFound;
        return;
      }
      ++m_r->errorsFound;
    } else {
      ++m_r->warningsFound;
    }
    if (m_r->hOutputWnd) PostToMessageWindow(m_r->hOutputWnd, kind, text.c_str(), file.c_str(), line);
  }
  bool Capped() const { return m_capped; }

  // A statement of the subset; false when the line is none of them (the older test lines are then tried).
  bool Statement(const std::string& file, int lineNo, std::string line, int depth) {
    size_t semi = line.find(';');
    if (semi != std::string::npos) line.erase(semi);
    line = cu_text::Trimmed(line);
    if (line.empty()) return true;
    size_t colon = line.find(':');
    // "CODE: SECTION" opens a section and "ENDS" closes it; the object has one word space.
    if (colon != std::string::npos && Upper(cu_text::Trimmed(line.substr(colon + 1))) == "SECTION") return true;
    if (Upper(line) == "ENDS") return true;
    // The script's part headers (the format wizard writes them into the main script and its files).
    const std::string upper = Upper(line);
    if (upper == "[DECLARATION]" || upper == "[MACRO]" || upper == "[PROGRAM]") return true;
    if (colon != std::string::npos && IsName(cu_text::Trimmed(line.substr(0, colon)))) {
      std::string name = cu_text::Trimmed(line.substr(0, colon));
      if (Defined(name) || m_macros.count(name)) Error(file, lineNo, "label '" + name + "' defined twice");
      else unit.labels.emplace_back(name, unit.words);
      line = cu_text::Trimmed(line.substr(colon + 1));
      if (line.empty()) return true;
    }
    std::string word = line.substr(0, line.find_first_of(" \t"));
    std::string rest = cu_text::Trimmed(line.substr(word.size()));
    std::string op = Upper(word);
    if (op == "PUBLIC" && IsName(rest)) {
      unit.globals.push_back(rest);
      return true;
    }
    if (op == "NOP" && rest.empty()) {
      Emit(0);
      return true;
    }
    if (op == "END" && rest.empty()) {
      Emit(kEndWord);
      return true;
    }
    if (rest.empty() && m_macros.count(word)) {
      Expand(file, lineNo, word, depth);
      return true;
    }
    if (ScriptStatement(file, lineNo, op, rest)) return true;
    if (op == "DW") {
      if (rest.empty()) Error(file, lineNo, "DW without a value");
      size_t at = 0;
      while (!rest.empty() && at <= rest.size()) {
        size_t comma = rest.find(',', at);
        std::string v = cu_text::Trimmed(rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        Value(file, lineNo, v, 0);
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
      return true;
    }
    if (op == "PLAY") {
      if (!IsName(rest) && !IsResourceLabel(rest)) {
        Error(file, lineNo, "PLAY needs a resource name");
        return true;
      }
      Emit(kPlayWord);
      unit.objectLines.push_back("R " + rest + " 1");
      unit.objectLines.push_back("R " + rest + " 2");
      unit.words += 2;
      unit.plays.push_back(rest);
      return true;
    }
    if (op == "INCLUDE") {
      std::string name = rest;
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
      if (name.empty()) {
        Error(file, lineNo, "INCLUDE needs a file name");
        return true;
      }
      std::string path = Find(name, file);
      std::string text;
      if (path.empty() || !pfs::ReadTextFile(path, text)) {
        Error(file, lineNo, "cannot open include file '" + name + "'");
        return true;
      }
      if (depth >= kMaxIncludeDepth) {
        Error(file, lineNo, "includes nested deeper than " + std::to_string(kMaxIncludeDepth));
        return true;
      }
      unit.includes.push_back(path);
      Text(path, text, depth + 1);
      return true;
    }
    std::string second = rest.substr(0, rest.find_first_of(" \t"));
    if (Upper(second) == "EQU" && IsName(word)) {
      std::string v = cu_text::Trimmed(rest.substr(second.size()));
      uint32_t value = 0;
      if (!Constant(v, &value)) Error(file, lineNo, "EQU value '" + v + "' is not a number or a constant");
      else if (Defined(word)) Error(file, lineNo, "'" + word + "' defined twice");
      else unit.constants.emplace_back(word, value);
      return true;
    }
    return false;
  }

  void Text(const std::string& file, const std::string& text, int depth) {
    int lineNo = 0;
    size_t at = 0;
    // Conditions and macros do not reach past the end of the file that opened them.
    const size_t conditions = m_conditions.size();
    while (at <= text.size() && !g_stop && !m_capped) {
      size_t end = text.find('\n', at);
      std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      ++lineNo;
      Line(file, lineNo, line, depth);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (!m_recording.empty() && m_recordingFile == file) {
      Error(file, m_macros[m_recording].line, "MACRO '" + m_recording + "' without ENDM");
      m_recording.clear();
    }
    for (; m_conditions.size() > conditions; m_conditions.pop_back())
      Error(file, m_conditions.back().line, "#IFDEF or #IFNDEF without #ENDIF");
    if (depth == 0)
      for (; !m_blocks.empty(); m_blocks.pop_back()) Error(file, lineNo, BlockText(m_blocks.back()));
  }

  // One line: the preprocessor's, a macro body's, or a statement.
  void Line(const std::string& file, int lineNo, const std::string& line, int depth) {
    std::string code = line;
    size_t semi = code.find(';');
    if (semi != std::string::npos) code.erase(semi);
    code = cu_text::Trimmed(code);
    if (Preprocess(file, lineNo, code, depth)) return;
    if (RecordMacro(file, lineNo, line, code)) return;
    if (!Legacy(file, line, lineNo) && !Statement(file, lineNo, line, depth)) {
      std::string w = cu_text::Trimmed(line).substr(0, cu_text::Trimmed(line).find_first_of(" \t"));
      Error(file, lineNo, "unknown statement '" + w + "'");
    }
  }

  std::vector<Symbol> symbols;

 private:
  struct Condition {
    bool active;  // the lines under it are read
    bool outer;   // the lines around it are read
    int line;     // where it opened
  };
  struct Macro {
    std::string file;
    int line = 0;
    std::vector<std::pair<int, std::string>> body;
  };

  bool Skipping() const {
    for (const Condition& c : m_conditions)
      if (!c.active) return true;
    return false;
  }

  // "#IFDEF", "#IFNDEF", "#ELSE", "#ENDIF", "#DEFINE" and "#INCLUDE"; the lines of a condition
  // that does not hold are passed over. True when the line is taken.
  bool Preprocess(const std::string& file, int lineNo, const std::string& code, int depth) {
    const bool skipping = Skipping();
    if (code.empty() || code[0] != '#') return skipping;
    const std::string word = Upper(code.substr(0, code.find_first_of(" \t")));
    const std::string rest = cu_text::Trimmed(code.substr(word.size()));
    if (word == "#IFDEF" || word == "#IFNDEF") {
      if (!IsName(rest)) Error(file, lineNo, word + " needs a name");
      const bool defined = m_defines.count(rest) != 0;
      m_conditions.push_back({!skipping && defined == (word == "#IFDEF"), !skipping, lineNo});
      return true;
    }
    if (word == "#ELSE" || word == "#ENDIF") {
      if (m_conditions.empty()) {
        Error(file, lineNo, word + " without #IFDEF or #IFNDEF");
      } else if (word == "#ELSE") {
        m_conditions.back().active = m_conditions.back().outer && !m_conditions.back().active;
      } else {
        m_conditions.pop_back();
      }
      return true;
    }
    if (skipping) return true;
    if (word == "#DEFINE") {
      const std::string name = rest.substr(0, rest.find_first_of(" \t"));
      if (!IsName(name)) Error(file, lineNo, "#DEFINE needs a name");
      else
        m_defines[name] = cu_text::Trimmed(rest.substr(name.size()));
      return true;
    }
    if (word == "#INCLUDE") return Statement(file, lineNo, "INCLUDE " + rest, depth);
    Error(file, lineNo, "unknown statement '" + word + "'");
    return true;
  }

  // "name MACRO" ... "ENDM": the body is kept for the name's uses. True when the line is taken.
  bool RecordMacro(const std::string& file, int lineNo, const std::string& line, const std::string& code) {
    const std::string first = code.substr(0, code.find_first_of(" \t"));
    const std::string rest = cu_text::Trimmed(code.substr(first.size()));
    if (!m_recording.empty()) {
      if (Upper(code) == "ENDM") {
        m_recording.clear();
      } else if (Upper(rest) == "MACRO") {
        Error(file, lineNo, "MACRO '" + first + "' inside MACRO '" + m_recording + "'");
      } else {
        m_macros[m_recording].body.emplace_back(lineNo, line);
      }
      return true;
    }
    if (Upper(code) == "ENDM") {
      Error(file, lineNo, "ENDM without MACRO");
      return true;
    }
    if (Upper(rest) != "MACRO" || !IsName(first)) return false;
    if (m_macros.count(first) || Defined(first)) {
      Error(file, lineNo, "'" + first + "' defined twice");
    } else {
      m_recording = first;
      m_recordingFile = file;
      m_macros[first] = Macro{file, lineNo, {}};
    }
    return true;
  }

  // A macro's use: its body in its place. Errors name the body's own lines.
  void Expand(const std::string& file, int lineNo, const std::string& name, int depth) {
    if (m_expanding >= kMaxMacroDepth) {
      Error(file, lineNo, "macros nested deeper than " + std::to_string(kMaxMacroDepth));
      return;
    }
    ++m_expanding;
    const Macro macro = m_macros[name];
    const size_t blocks = m_blocks.size();
    for (const auto& [bodyLine, text] : macro.body) Line(macro.file, bodyLine, text, depth);
    for (; m_blocks.size() > blocks; m_blocks.pop_back())
      Error(macro.file, macro.line, BlockText(m_blocks.back()) + " in MACRO '" + name + "'");
    --m_expanding;
  }

  static std::string BlockText(char block) {
    return block == 'S' ? "SWITCH without ENDSWITCH" : "IF without ENDIF";
  }

  // The name an alias stands for ("Define name value"), followed through aliases of aliases.
  std::string Resolve(std::string name) const {
    for (int i = 0; i < 8; ++i) {
      auto it = m_aliases.find(name);
      if (it == m_aliases.end() || it->second == name) break;
      name = it->second;
    }
    return name;
  }

  bool Parenthesised(const std::string& t) const { return t.size() >= 2 && t.front() == '(' && t.back() == ')'; }

  // The script's declarations and flow statements (see README.md).
  bool ScriptStatement(const std::string& file, int lineNo, const std::string& op, const std::string& rest) {
    if (op == "DEFINE") {
      const std::string name = rest.substr(0, rest.find_first_of(" \t"));
      const std::string value = cu_text::Trimmed(rest.substr(name.size()));
      uint32_t number = 0;
      if (!IsName(name) || value.empty()) Error(file, lineNo, "Define needs a name and a value");
      else if (Defined(name) || m_aliases.count(name)) Error(file, lineNo, "'" + name + "' defined twice");
      else if (Constant(value, &number)) unit.constants.emplace_back(name, number);
      else m_aliases[name] = value;
      return true;
    }
    if (op == "TYPE_8BIT" || op == "ENABLE" || op == "INPUT" || op == "OUTPUT") {
      const size_t eq = rest.find('=');
      const std::string name = cu_text::Trimmed(rest.substr(0, eq));
      const std::string list = eq == std::string::npos ? "" : cu_text::Trimmed(rest.substr(eq + 1));
      if (!IsName(name) || list.size() < 2 || list.front() != '{' || list.back() != '}')
        Error(file, lineNo, op + " needs the form name = {...}");
      else if (Defined(name) || m_aliases.count(name)) Error(file, lineNo, "'" + name + "' defined twice");
      else m_aliases[name] = name;
      return true;
    }
    if (op == "JP") {
      const std::string target = Resolve(rest);
      if (!IsName(target)) {
        Error(file, lineNo, "JP needs a label");
        return true;
      }
      Emit(kJumpWord);
      unit.objectLines.push_back("R " + target + " 1");
      unit.objectLines.push_back("R " + target + " 2");
      unit.words += 2;
      return true;
    }
    if (op == "LD") {
      const size_t comma = rest.find(',');
      const std::string to = cu_text::Trimmed(rest.substr(0, comma)),
                        from = comma == std::string::npos ? "" : cu_text::Trimmed(rest.substr(comma + 1));
      uint32_t v = 0;
      if (!IsName(to) || (!IsName(from) && !Constant(from, &v))) Error(file, lineNo, "LD needs a target and a value");
      else Emit(kLoadWord);
      return true;
    }
    if (op == "SWITCH" || op == "IF" || op == "ELSEIF") {
      if (!Parenthesised(rest)) {
        Error(file, lineNo, op + " needs a condition in parentheses");
      } else if (op == "ELSEIF" && (m_blocks.empty() || m_blocks.back() != 'I')) {
        Error(file, lineNo, "ELSEIF without IF");
      } else {
        Emit(op == "SWITCH" ? kSwitchWord : op == "IF" ? kIfWord : kElseIfWord);
        if (op != "ELSEIF") m_blocks.push_back(op == "SWITCH" ? 'S' : 'I');
      }
      return true;
    }
    if (op == "CASE") {
      std::string value = rest;
      if (!value.empty() && value.back() == ':') value = cu_text::Trimmed(value.substr(0, value.size() - 1));
      uint32_t v = 0;
      if (m_blocks.empty() || m_blocks.back() != 'S') {
        Error(file, lineNo, "CASE outside SWITCH");
      } else if (!Constant(value, &v) || v > kWordMask) {
        Error(file, lineNo, "CASE needs a number of 10 bits");
      } else {
        Emit(kCaseWord);
        Emit(v);
      }
      return true;
    }
    if ((op == "BREAK" || op == "ELSE" || op == "ENDIF" || op == "ENDSWITCH") && rest.empty()) {
      const char block = op == "BREAK" || op == "ENDSWITCH" ? 'S' : 'I';
      const bool open = op == "BREAK" ? std::find(m_blocks.begin(), m_blocks.end(), 'S') != m_blocks.end()
                                      : !m_blocks.empty() && m_blocks.back() == block;
      if (!open) {
        Error(file, lineNo, op + (block == 'S' ? " without SWITCH" : " without IF"));
      } else if (op == "BREAK") {
        Emit(kBreakWord);
      } else if (op == "ELSE") {
        Emit(kElseWord);
      } else {
        m_blocks.pop_back();
      }
      return true;
    }
    return false;
  }

  // The lines the builder's tests give: messages, a stop request and symbols for the .dbi.
  bool Legacy(const std::string& file, const std::string& line, int lineNo) {
    if (line.rfind("WARNING ", 0) == 0) {
      Record(kOutputWarning, file, lineNo, line.substr(8));
      return true;
    }
    if (line.rfind("ERROR ", 0) == 0) {
      Record(kOutputError, file, lineNo, line.substr(6));
      return true;
    }
    if (line == "STOP") {
      if (m_r->hOutputWnd) PostToMessageWindow(m_r->hOutputWnd, kOutputInfo, "stop requested", file.c_str(), lineNo);
      return true;
    }
    char word[16] = {}, name[128] = {};
    unsigned value = 0;
    if (std::sscanf(line.c_str(), "%15s %127s %x", word, name, &value) >= 2) {
      std::string w = word;
      if (w == "GLOBAL") {
        symbols.push_back({name, value, 2});
        unit.globals.push_back(name);
        return true;
      }
      if (w == "EXTERN") {
        symbols.push_back({name, 0, 4});
        unit.externs.push_back(name);
        return true;
      }
      if (w == "LABEL") {
        symbols.push_back({name, value, 1});
        return true;
      }
    }
    return false;
  }

  void Emit(uint32_t w) {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "W %03x", w & kWordMask);
    unit.objectLines.push_back(hex);
    ++unit.words;
  }

  bool Defined(const std::string& name) const {
    for (const auto& l : unit.labels)
      if (l.first == name) return true;
    for (const auto& c : unit.constants)
      if (c.first == name) return true;
    return false;
  }

  bool Constant(const std::string& v, uint32_t* out) const {
    if (Number(v, out)) return true;
    for (const auto& c : unit.constants)
      if (c.first == v) return (*out = c.second), true;
    return false;
  }

  // A data word: a number or constant now, a label or outside name at link time.
  void Value(const std::string& file, int lineNo, std::string v, int part) {
    uint32_t value = 0;
    // ".LOW.name" and ".HIGH.name": the low and the high part of an address.
    if (Upper(v).rfind(".LOW.", 0) == 0) v = v.substr(5), part = 2;
    else if (Upper(v).rfind(".HIGH.", 0) == 0) v = v.substr(6), part = 1;
    if (Constant(v, &value)) {
      if (value > kWordMask) Error(file, lineNo, "value " + v + " does not fit a 10-bit word");
      Emit(value);
    } else if (IsName(v)) {
      unit.objectLines.push_back("R " + v + " " + std::to_string(part));
      ++unit.words;
    } else {
      Error(file, lineNo, "bad value '" + v + "'");
    }
  }

  std::string Find(const std::string& name, const std::string& from) const {
    if (!name.empty() && name[0] == '/') return pfs::IsRegularFile(name) ? name : "";
    std::vector<std::string> folders;
    size_t slash = from.find_last_of('/');
    if (slash != std::string::npos) folders.push_back(from.substr(0, slash + 1));
    folders.insert(folders.end(), m_folders.begin(), m_folders.end());
    for (std::string f : folders) {
      if (f.empty()) continue;
      if (f.back() != '/') f += "/";
      if (pfs::IsRegularFile(f + name)) return f + name;
    }
    return "";
  }

  tagToolParam* m_r;
  std::vector<std::string> m_folders;
  bool m_capped = false;
  std::vector<Condition> m_conditions;
  std::map<std::string, std::string> m_defines;  // "#DEFINE" names
  std::map<std::string, std::string> m_aliases;  // "Define" names and declared names
  std::map<std::string, Macro> m_macros;
  std::string m_recording, m_recordingFile;  // the macro being read and its file
  std::vector<char> m_blocks;                // open SWITCH ('S') and IF ('I') statements
  int m_expanding = 0;
};

std::vector<std::string> CommaList(const char* text) {
  std::vector<std::string> out;
  std::string t = text ? text : "", item;
  for (char c : t + ",") {
    if (c == ',') {
      if (!item.empty()) out.push_back(item);
      item.clear();
    } else {
      item += c == '\\' ? '/' : c;
    }
  }
  return out;
}

// The object: a text the linker reads (see README.md).
std::string ObjectText(const std::string& source, const Unit& u) {
  std::string o = "K720OBJ 1\nSOURCE " + source + "\nWORDS " + std::to_string(u.words) + "\n";
  for (const auto& l : u.labels) o += "LABEL " + l.first + " " + std::to_string(l.second) + "\n";
  for (const auto& c : u.constants) o += "CONST " + c.first + " " + std::to_string(c.second) + "\n";
  for (const std::string& g : u.globals) o += "GLOBAL " + g + "\n";
  for (const std::string& e : u.externs) o += "EXTERN " + e + "\n";
  for (const std::string& l : u.objectLines) o += l + "\n";
  return o;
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
    WriteCallLog(output + ".asmlog", log + "result=0\n");
    return 0;
  }
  Assembler a(r, CommaList(r->includeFolders));
  a.Text(source, text, 0);
  const Unit& u = a.unit;
  std::vector<Symbol> symbols = a.symbols;
  for (const auto& l : u.labels) symbols.push_back({l.first, l.second, 1});
  log += g_stop ? "stopped=1\n" : "stopped=0\n";
  log += "words=" + std::to_string(u.words) + "\n";
  for (const std::string& p : u.plays) log += "play=" + p + "\n";
  for (const std::string& i : u.includes) log += "included=" + i + "\n";
  if (writeObject && !g_stop && r->errorsFound == 0) {
    std::string dbi = output;
    size_t dot = dbi.rfind('.');
    if (dot != std::string::npos && dbi.find('/', dot) == std::string::npos) dbi.erase(dot);
    size_t slash = source.find_last_of('/');
    // An object or debug file that cannot be written (a full disk) fails the assembly; an object
    // without its .dbi does not stay.
    if (!pfs::WriteFileAtomic(output, ObjectText(source, u), pfs::NameRule::CaseBlind, pfs::Durability::Regenerable)) {
      Send(r, kOutputError, ("cannot write the object file " + output).c_str(), 0);
      ++r->errorsFound;
    } else if (!pfs::WriteFileAtomic(dbi + ".dbi",
                                     DebugFile(slash == std::string::npos ? source : source.substr(slash + 1), symbols),
                                     pfs::NameRule::CaseBlind, pfs::Durability::Regenerable)) {
      Send(r, kOutputError, ("cannot write the debug file " + dbi + ".dbi").c_str(), 0);
      ++r->errorsFound;
      DeleteFile(output.c_str());
    }
  }
  WriteCallLog(output + ".asmlog", log);
  return r->errorsFound == 0 && !g_stop ? 1 : 0;
}

}  // namespace

TOOLSET_EXPORT int RunAsm(tagToolParam* record) { return record ? Assemble(record, "RunAsm", true) : 0; }

TOOLSET_EXPORT int CollectResourceInfo(tagToolParam* record) {
  return record ? Assemble(record, "CollectResourceInfo", false) : 0;
}

// The head of the linked image (words 0 to 0x1E, see README.md): the program start as its high and
// low 10 bits, then the first three mask-option bytes when the builder hands the buffer over. The
// linker left the head, the checksum word and the trailer's 8 words free; the image keeps its length,
// so a second call writes the same head.
constexpr uint32_t kProgramStart = 0x800;
constexpr size_t kTrailerWords = 8;

void PutRomWord(std::string& image, size_t word, uint32_t value) {
  value &= kWordMask;
  image[2 * word] = static_cast<char>(value >> 2);
  image[2 * word + 1] = static_cast<char>((value & 3) << 6);
}

TOOLSET_EXPORT int AddHeadTail(tagToolParam* record) {
  if (!record) return 0;
  std::string linked = Field(record->output, sizeof(record->output));
  std::string bytes;
  if (!pfs::ReadFileBytes(linked, bytes)) return 0;
  // An image without room for the head, the program region and the trailer is none the linker placed.
  if (bytes.size() % 2 || bytes.size() < 2 * (kProgramStart + kTrailerWords)) {
    Send(record, kOutputError, "the linked file is no placed ROM image", 0);
    return 0;
  }
  PutRomWord(bytes, 0, kProgramStart >> 10);
  PutRomWord(bytes, 1, kProgramStart & kWordMask);
  const auto* mask = static_cast<const unsigned char*>(record->extension);
  for (size_t i = 0; i < 3; ++i) PutRomWord(bytes, 2 + i, mask ? mask[i] : 0);
  if (!pfs::WriteFileAtomic(linked, bytes, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable)) return 0;
  WriteCallLog(linked + ".hdtlog", Describe("AddHeadTail", record, false));
  return 1;
}

TOOLSET_EXPORT void Stop() { g_stop = 1; }
