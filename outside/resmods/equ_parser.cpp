// Stand-in of the equation parser modules KSSndEquParser.dll and K744AudEquParser.dll (one source, two forms).
// Grammar (the complete-equation texts of the item lists, so texts round-trip):
//   equation := term ('+' term)*          term := [count '*'] (silence | resource | '(' equation ')')
//   silence  := '[' ms 'msec' ']' | '([' ms 'msec' '])'
//   resource := name ['<' field (',' field)* '>']
//   fields   : K744 form  channel, left volume, right volume, sample rate
//              K722 form  channel, sample rate
//              anywhere   FORMAT=<ext or type id>, TEMPO=n, VOLUME=n, LPAN=n, RPAN=n
// Calls are logged to $KSSNDEQUPARSER_LOG or $K744AUDEQUPARSER_LOG.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "interfaces/equ_parser.h"
#include "outside/resmods/standin_log.h"
#include "platform/core/wintypes.h"
#include "resources/equation_item.h"

namespace {

#ifdef K744_FORM
constexpr bool kK744Form = true;
void Log(const std::string& line) { AppendLog("K744AUDEQUPARSER_LOG", "%s", line.c_str()); }
#else
constexpr bool kK744Form = false;
void Log(const std::string& line) { AppendLog("KSSNDEQUPARSER_LOG", "%s", line.c_str()); }
#endif

// One item of the parsed list: kind 0 is a resource, 1 a silence. A value the text leaves out
// keeps its default, so a sample rate of 0 can mean omitted as well as written. The strings handed
// out live only as long as the entry.
struct S_Entry final : I_EquParsedEntry {
  int kind = 0;
  std::string name, channel;
  int repeat = 1, left = 0, right = 0, rate = 0, silence = 0, format = 0, lpan = 0, rpan = 0, volume = 0, tempo = 0;
  int GetKind() override { return kind; }
  const char* GetName() override { return name.c_str(); }
  int GetRepeatCount() override { return repeat; }
  const char* GetChannel() override { return channel.c_str(); }
  int GetLeftVolume() override { return left; }
  int GetRightVolume() override { return right; }
  int GetSampleRate() override { return rate; }
  int GetSilenceLength() override { return silence; }
  int GetFormat() override { return format; }
  int GetLeftPan() override { return lpan; }
  int GetRightPan() override { return rpan; }
  int GetVolume() override { return volume; }
  int GetValue13() override { return 0; }
  int GetValue14() override { return 0; }
  int GetTempo() override { return tempo; }
};

// Owns its copy of the entries. The destructor is private, so Release is the way to end it, and
// every entry pointer and string obtained through GetEntry ends with it.
class C_Results final : public I_EquParseResults {
 public:
  explicit C_Results(std::vector<S_Entry> entries) : m_entries(std::move(entries)) {}
  void Release() override { delete this; }
  int GetCount() override { return static_cast<int>(m_entries.size()); }
  I_EquParsedEntry* GetEntry(int index) override {
    return index >= 0 && index < GetCount() ? &m_entries[static_cast<size_t>(index)] : nullptr;
  }

 private:
  ~C_Results() override = default;
  std::vector<S_Entry> m_entries;
};

// Reads a whole decimal number after trimming and leaves out unchanged on failure. A leading minus
// passes; a plus, a lone minus or trailing text does not.
bool ToInt(const std::string& text, int& out) {
  std::string t = cu_text::Trimmed(text);
  // Nine characters hold at most 999999999, which fits an int, so atoi below cannot overflow.
  if (t.empty() || t.size() > 9) return false;
  size_t i = t[0] == '-' ? 1 : 0;
  if (i == t.size()) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
  out = std::atoi(t.c_str());
  return true;
}

// Accepts both silence forms in either build: "([500msec])" loses its parentheses, then its
// brackets, then the unit, and leaves 500. The unit must be lower case. The kind is set before the
// number is checked, so the entry counts only when the result is true.
bool ParseSilence(std::string t, S_Entry& e) {
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = cu_text::Trimmed(t.substr(1, t.size() - 2));
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  t = cu_text::Trimmed(t.substr(1, t.size() - 2));
  if (t.size() < 4 || t.compare(t.size() - 4, 4, "msec") != 0) return false;
  e.kind = 1;
  return ToInt(t.substr(0, t.size() - 4), e.silence) && e.silence >= 0;
}

// The type ids of the format names an equation may give (those of the audio library's type table); the
// module stays small, so loading it for every parse stays cheap.
int FormatOfName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const struct {
    const char* name;
    int type;
  } kFormats[] = {{"WAV", 2}, {"KAM", 3}, {"KMD", 4}, {"APM", 5}, {"MPM", 6}, {"PC8", 8}, {"MID", 9}, {"P10", 12},
                  {"MDM", 15}, {"20M", 43}, {"20P", 44}, {"MDR", 48}, {"20R", 49}, {"QM4", 50}, {"Q4S", 52},
                  {"Q20R", 58}, {"20EV", 59}};
  for (const auto& f : kFormats)
    if (name == f.name) return f.type;
  return 0;
}

// Takes one field; position counts only the fields without '=' before it. An unknown key, a
// surplus field or an unreadable number fails the whole equation.
bool ParseField(const std::string& field, int position, S_Entry& e) {
  std::string f = cu_text::Trimmed(field);
  size_t eq = f.find('=');
  if (eq != std::string::npos) {
    std::string key = cu_text::Trimmed(f.substr(0, eq)), value = cu_text::Trimmed(f.substr(eq + 1));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (key == "FORMAT") {
      // The number goes first: "44" is taken as a type id, while "20P" fails on its letter and is
      // looked up in the table, giving 44 too. An unknown name gives 0 and is refused.
      if (ToInt(value, e.format)) return true;
      e.format = FormatOfName(value);
      return e.format != 0;
    }
    if (key == "TEMPO") return ToInt(value, e.tempo);
    if (key == "VOLUME") return ToInt(value, e.volume);
    if (key == "LPAN") return ToInt(value, e.lpan);
    if (key == "RPAN") return ToInt(value, e.rpan);
    return false;
  }
  if (position == 0) {
    e.channel = f;
    return true;
  }
  if (kK744Form) {
    if (position == 1) return ToInt(f, e.left);
    if (position == 2) return ToInt(f, e.right);
    if (position == 3) return ToInt(f, e.rate);
    return false;
  }
  return position == 1 && ToInt(f, e.rate);
}

bool ParseResource(const std::string& t, S_Entry& e) {
  size_t open = t.find('<');
  e.name = cu_text::Trimmed(t.substr(0, open));
  if (e.name.empty() || e.name.find_first_of("[]()>") != std::string::npos) return false;
  if (open == std::string::npos) return true;
  if (t.back() != '>') return false;
  std::string inside = t.substr(open + 1, t.size() - open - 2);
  int position = 0;
  size_t start = 0;
  for (;;) {
    size_t comma = inside.find(',', start);
    std::string field = inside.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // A keyed field does not move the position on, so it can stand anywhere: "a<TEMPO=120,1,8000>"
    // in the K722 form still gives channel 1 and rate 8000.
    bool keyed = field.find('=') != std::string::npos;
    if (!ParseField(field, position, e)) return false;
    if (!keyed) ++position;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Appends the terms of text to out in order, calling itself for groups. On false, out may already
// hold the terms before the bad one, so its content counts only with a true result.
bool ParseEquation(const std::string& text, std::vector<S_Entry>& out, int nesting = 0) {
  std::string t = cu_text::Trimmed(text);
  // The limit bounds the recursion: up to 16 groups inside one another are read, a deeper one
  // fails the parse.
  if (t.empty() || nesting > 16) return false;
  // Split at '+' outside angle brackets.
  std::vector<std::string> terms;
  int depth = 0;
  std::string cur;
  // Parentheses are counted as well, so a group stays whole: "2*(a+b)+c" is cut into "2*(a+b)" and
  // "c".
  int parens = 0;
  for (char c : t) {
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (c == '(') ++parens;
    if (c == ')') --parens;
    if (c == '+' && depth == 0 && parens == 0) {
      terms.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // A trailing '+' leaves an empty last term, which the loop below refuses.
  terms.push_back(cur);
  for (std::string term : terms) {
    term = cu_text::Trimmed(term);
    S_Entry e;
    size_t star = term.find('*');
    // Only a star before the first '<' marks a count. Without a '<', find gives npos, which is
    // greater than any position.
    if (star != std::string::npos && star < term.find('<')) {
      if (!ToInt(term.substr(0, star), e.repeat) || e.repeat < 0) return false;
      term = cu_text::Trimmed(term.substr(star + 1));
    }
    if (term.empty()) return false;
    // A group "(...)" that is no K722 silence holds an equation of its own.
    if (term[0] == '(' && term.back() == ')' && cu_text::Trimmed(term.substr(1))[0] != '[') {
      // Groups are flattened by multiplying counts: "2*(a+3*b)" adds a with repeat 2 and b with
      // repeat 6, and no entry for the group itself.
      std::vector<S_Entry> inner;
      if (!ParseEquation(term.substr(1, term.size() - 2), inner, nesting + 1)) return false;
      for (S_Entry& x : inner) {
        x.repeat *= e.repeat;
        out.push_back(std::move(x));
      }
      continue;
    }
    // The count already in e is kept by both parsers, so "3*[100msec]" is one silence entry of 100
    // with repeat 3.
    bool ok = term[0] == '[' || term[0] == '(' ? ParseSilence(term, e) : ParseResource(term, e);
    if (!ok) return false;
    out.push_back(std::move(e));
  }
  return true;
}

// Parse fills m_entries and GetResults hands out copies. The settings and the chip name are only
// logged and do not change how a text is read.
class C_Parser final : public I_EquParser {
 public:
  void Release() override {
    Log("Release");
    delete this;
  }
  unsigned char Parse(const char* text) override {
    Log(std::string("Parse ") + (text ? text : ""));
    m_entries.clear();
    return text && ParseEquation(text, m_entries) ? 1 : 0;
  }
  void SetSetting2(int v) override { Log("Setting2 " + std::to_string(v)); }
  void SetSetting3(int v) override { Log("Setting3 " + std::to_string(v)); }
  void SetSetting5(int v) override { Log("Setting5 " + std::to_string(v)); }
  void SetSetting6(int v) override { Log("Setting6 " + std::to_string(v)); }
  // Each call makes a new copy, which stays valid after the next Parse or the parser's Release;
  // the caller must release it.
  I_EquParseResults* GetResults() override { return new C_Results(m_entries); }
  void SetChipName(const char* chip) override { Log(std::string("Chip ") + (chip ? chip : "")); }

 private:
  ~C_Parser() override = default;
  std::vector<S_Entry> m_entries;
};

}  // namespace

TOOLSET_EXPORT I_EquParser* CreateInstance() {
  Log("CreateInstance");
  return new C_Parser;
}

// The list's text in this module's form.
TOOLSET_EXPORT int GetCompleteEquation(I_EquationItemList* list) {
  Log("GetCompleteEquation");
  if (!list) return 0;
  std::string text;
  for (int i = 0; i < list->GetCount(); ++i) {
    I_EquationItem* item = list->GetAt(i);
    // Returning before SetCompleteEquation leaves the list's stored text as it was.
    if (!item) return 0;
    if (!text.empty()) text += "+";
    // A count of 1 is left out, since the parser assumes it. Two items give
    // "2*beep<L,50,60,8000>+[100msec]" in the K744 form and "2*beep<L,8000>+([100msec])" in the
    // K722 form.
    if (item->GetRepeatCount() != 1) text += std::to_string(item->GetRepeatCount()) + "*";
    if (item->IsSilence()) {
      std::string s = "[" + std::to_string(item->GetSilenceLength()) + "msec]";
      text += kK744Form ? s : "(" + s + ")";
    } else {
      text += std::string(item->GetResourceName()) + "<" + item->GetChannel() + ",";
      if (kK744Form)
        text += std::to_string(item->GetLeftVolume()) + "," + std::to_string(item->GetRightVolume()) + ",";
      text += std::to_string(item->GetSampleRate()) + ">";
    }
  }
  list->SetCompleteEquation(text.c_str());
  return 1;
}
