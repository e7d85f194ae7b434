// The project script against the generated input-action file: include lines first, labels the generated
// file defines given up behind ";{$KS}", given-up labels taken back, stubs for labels nobody defines.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/path_text.h"
#include "platform/fs/fs.h"
#include "wizard/model/gen_constants.h"
#include "wizard/model/gen_text.h"
#include "wizard/model/input_action_720.h"

namespace {

// Written in front of a label line to turn it into a comment that can later be told from the
// user's own comments.
constexpr const char* kGivenUpMarker = ";{$KS}";

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// The cast matters: std::isalnum is undefined for negative values, which a plain char above 127
// can have.
bool IsWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits at p; the value saturates (a number that large names no label anyway).
const char* ReadNumber(const char* p, long long& value) {
  value = 0;
  while (IsDigit(*p)) {
    // The test comes before the multiplication, so the value stays below 10,000,000,000. Further
    // digits are still skipped, leaving p on the character after the whole number.
    if (value < 1000000000) value = value * 10 + (*p - '0');
    ++p;
  }
  return p;
}

// Whether text (after "#include" and its blanks) is the quoted name, without regard to case.
bool IsQuotedName(const char* text, const char* name) {
  if (*text != '"') return false;
  // The index behind the name is only read after the prefix has matched, so it cannot pass the end
  // of text.
  return cu_text::StartsWithNoCase(text + 1, name) && text[1 + std::strlen(name)] == '"';
}

std::string BackupPath(const std::string& script) {
  const size_t slash = script.find_last_of("/\\");
  const size_t dot = script.rfind('.');
  // A dot before the last slash belongs to a folder: "my.dir/script" becomes "my.dir/script.bak",
  // while "a/b.asm" becomes "a/b.bak".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return script + ".bak";
  return script.substr(0, dot) + ".bak";
}

}  // namespace

// Decides what happens to one label line, with text starting at the number: 0 keeps the line as it
// is, 1 gives the label up, 2 takes a given-up label back. In each flag byte bit 2 stands for the
// R label and bit 1 for the F label.
int C_InputAction720::MarkScriptLabel(std::vector<unsigned char>& flags, const char* text, int count, bool marked) {
  if (!text || !IsDigit(*text)) return 0;
  long long number = 0;
  const char* p = ReadNumber(text, number);
  if (number == 0 || number > count || number > static_cast<long long>(flags.size())) return 0;
  unsigned char bit = 0;
  if (*p == 'R' || *p == 'r') bit = 2;
  else if (*p == 'F' || *p == 'f') bit = 1;
  // The colon must follow the letter directly; "3R :" is no label here.
  if (!bit || p[1] != ':') return 0;
  unsigned char& f = flags[static_cast<size_t>(number - 1)];
  // The label already has a definition: a live line must give way, while one behind the marker
  // stays there.
  if (f & bit) return marked ? 0 : 1;
  // The first line to claim a free label gets it. With the flag clear, ";{$KS}TG3R:" returns 2 and
  // sets the bit, so a live "TG3R:" further down returns 1.
  f = static_cast<unsigned char>(f | bit);
  return marked ? 2 : 0;
}

void C_InputAction720::MarkDefinedLabel(std::vector<unsigned char>& keyFlags, const char* text,
                                        std::vector<unsigned char>& triggerFlags, int triggerCount, int keyCount) {
  if (!text) return;
  // The first word followed by blanks and TG<n>R, TG<n>F, KEY<n>R or KEY<n>F (case-sensitive, anywhere).
  const char* p = text;
  while (*p) {
    while (*p && !IsWord(*p)) ++p;
    if (!*p) return;
    while (IsWord(*p)) ++p;
    const char* q = p;
    // p stays at the end of the word, so text rejected after it is tried again as the next word.
    if (!IsSpace(*q)) continue;
    while (IsSpace(*q)) ++q;
    bool trigger;
    if (std::strncmp(q, "TG", 2) == 0) {
      trigger = true;
      q += 2;
    } else if (std::strncmp(q, "KEY", 3) == 0) {
      trigger = false;
      q += 3;
    } else {
      continue;
    }
    if (!IsDigit(*q)) continue;
    long long number = 0;
    q = ReadNumber(q, number);
    if (*q != 'R' && *q != 'F') continue;
    const unsigned char bit = *q == 'R' ? 2 : 1;
    std::vector<unsigned char>& flags = trigger ? triggerFlags : keyFlags;
    const int count = trigger ? triggerCount : keyCount;
    if (number >= 1 && number <= count && number <= static_cast<long long>(flags.size()))
      flags[static_cast<size_t>(number - 1)] = static_cast<unsigned char>(flags[number - 1] | bit);
    // The search ends at the first well-formed label, even if its number was out of range and set
    // no flag.
    return;
  }
}

// Builds the new script in out, line by line. The flags come in with the labels already defined
// and are updated in line order, so earlier lines win over later ones. The result tells of label
// changes and stubs only; rewrite also covers include lines.
bool C_InputAction720::UpdateScriptText(const std::string& script, std::string& out, bool& rewrite,
                                        std::vector<unsigned char>& keyFlags,
                                        std::vector<unsigned char>& triggerFlags, int triggerCount, int keyCount,
                                        bool includeInput, bool includeOutput) {
  bool changed = false, seenInput = false, seenOutput = false, programWritten = false;
  out.clear();
  if (includeInput) out += std::string("#include \"") + gen::INPUT_ACTION_FILE + "\"\n";
  if (includeOutput) out += std::string("#include \"") + gen::OUTPUT_STATE_FILE + "\"\n";
  // Whole lines, however long.
  size_t pos = 0;
  while (pos < script.size()) {
    size_t end = script.find('\n', pos);
    // The line keeps its own line end, and a last line without one is copied without one.
    end = end == std::string::npos ? script.size() : end + 1;
    const std::string line = script.substr(pos, end - pos);
    pos = end;
    size_t lead = 0;
    while (lead < line.size() && IsBlankOrTab(line[lead])) ++lead;
    size_t at = lead;  // q is the line from here on; lines are written as strings, NUL bytes and all
    const char* q = line.c_str() + at;
    // A colon anywhere in the line selects this branch, ahead of the include and DEFINE tests; a
    // line that is no label is copied unchanged.
    if (line.find(':', lead) != std::string::npos) {
      bool marked = false;
      if (*q == ';') {
        if (!cu_text::StartsWithNoCase(q, kGivenUpMarker)) {
          out += line;
          continue;
        }
        marked = true;
        at += std::strlen(kGivenUpMarker);
        q = line.c_str() + at;
      }
      int r = 0;
      if (cu_text::StartsWithNoCase(q, "TG"))
        r = MarkScriptLabel(triggerFlags, q + 2, triggerCount, marked);
      else if (cu_text::StartsWithNoCase(q, "KEY"))
        r = MarkScriptLabel(keyFlags, q + 3, keyCount, marked);
      if (r == 1) {
        out += kGivenUpMarker;
        // Copies from the label on, so blanks that stood before it are dropped.
        out.append(line, at, std::string::npos);
        changed = true;
      } else if (r == 2) {
        out.append(line, at, std::string::npos);
        changed = true;
      } else {
        out += line;
      }
    } else if (cu_text::StartsWithNoCase(q, "#include")) {
      const char* t = q + 8;
      while (IsBlankOrTab(*t)) ++t;
      if (IsQuotedName(t, gen::INPUT_ACTION_FILE)) {
        // Not copied, since the wanted include lines already stand at the top of out; seeing it is
        // only noted for the rewrite decision.
        seenInput = true;
      } else if (IsQuotedName(t, gen::OUTPUT_STATE_FILE)) {
        seenOutput = true;
      } else {
        out += line;
      }
    } else {
      if (cu_text::StartsWithNoCase(q, "DEFINE"))
        MarkDefinedLabel(keyFlags, q + 6, triggerFlags, triggerCount, keyCount);
      out += line;
    }
  }
  const auto stubs = [&](std::vector<unsigned char>& flags, int count, const char* prefix) {
    bool any = false;
    char label[48];
    for (int j = 0; j < count && j < static_cast<int>(flags.size()); ++j) {
      // 3 means that both labels exist. A flag of 2 at j = 4 gets only the F stub, number 5.
      if (flags[j] == 3) continue;
      // Shared by both calls below, so the section header appears once at most, ahead of the first
      // stub.
      if (!programWritten) {
        out += "\n[Program]\n";
        programWritten = true;
      }
      changed = true;
      any = true;
      if (!(flags[j] & 2)) {
        std::snprintf(label, sizeof label, "%s%dR:\n", prefix, j + 1);
        out += label;
      }
      if (!(flags[j] & 1)) {
        std::snprintf(label, sizeof label, "%s%dF:\n", prefix, j + 1);
        out += label;
      }
    }
    // All stubs of one prefix run down to this single END.
    if (any) out += "\tEND\n";
  };
  stubs(triggerFlags, triggerCount, "TG");
  stubs(keyFlags, keyCount, "KEY");
  // An include line that is present but not at the top does not cause a rewrite by itself.
  rewrite = changed || includeInput != seenInput || includeOutput != seenOutput;
  return changed;
}

bool C_InputAction720::UpdateScriptFile(std::vector<unsigned char>& keyFlags, const char* scriptPath,
                                        std::vector<unsigned char>& triggerFlags, int triggerCount, int keyCount,
                                        bool includeInput, bool includeOutput) {
  if (!scriptPath || !pfs::IsReadableRegularFile(pfs::ResolvePath(scriptPath))) return false;
  std::string script;
  if (!pfs::ReadTextFile(scriptPath, script)) return false;
  std::string out;
  bool rewrite = false;
  const bool changed = UpdateScriptText(script, out, rewrite, keyFlags, triggerFlags, triggerCount, keyCount,
                                        includeInput, includeOutput);
  // Any label change also sets rewrite, so nothing has changed at this point.
  if (!rewrite) return false;
  // The previous script is copied to its backup and the new one renamed over it, so the script is never
  // missing under its own name; without a backup nothing is replaced.
  const std::string backup = BackupPath(scriptPath);
  // FALSE lets the copy overwrite the backup of an earlier run.
  if (!CopyFile(scriptPath, backup.c_str(), FALSE)) return changed;
  pfs::WriteTextFileAtomic(scriptPath, out);
  return changed;
}
