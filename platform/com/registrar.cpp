// Registry scripts: tokenizer, key tree and the register / unregister walks.
#include "platform/com/registrar.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

#include "platform/com/com.h"
#include "platform/registry/registry.h"

namespace com {
namespace {

// Runs registry scripts that add or remove a component's keys. A script passes through Substitute,
// which fills in the %name% parts, then through Lexer and Parser, which build a tree of keys under
// each root; Register or Unregister finally walks that tree against the emulated registry. Parsing
// finishes before the first registry access, so a script with a syntax error changes nothing. The
// first failure puts its reason into the caller's error string, if one was given.
bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Works in one pass, and inserted values are not scanned again, so a % inside a value stays as it
// is. Two percent signs in a row give one: "50%%" becomes "50%". This runs before tokenizing, so a
// value placed between quotes must already have its own single quotes doubled.
bool Substitute(const std::string& in, const Replacements& map, std::string* out, std::string* error) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out->push_back(in[i]);
      continue;
    }
    size_t end = in.find('%', i + 1);
    if (end == std::string::npos) {
      if (error) *error = "unclosed replacement";
      return false;
    }
    std::string name = in.substr(i + 1, end - i - 1);
    if (name.empty()) {
      out->push_back('%');
    } else {
      bool found = false;
      for (const auto& [key, value] : map)
        if (Same(key, name.c_str())) {
          *out += value;
          found = true;
          break;
        }
      if (!found) {
        if (error) *error = "no replacement for %" + name + "%";
        return false;
      }
    }
    // Continues from the closing percent sign, which the loop's increment then steps over.
    i = end;
  }
  return true;
}

struct Token {
  enum Kind { Word, Quoted, Equals, Open, Close, End } kind = End;
  std::string text;
};

// Keeps a reference to the script, not a copy, so the string must outlive the lexer. Each call to
// Next skips white space and yields one token; at the end of the text it goes on yielding End.
class Lexer {
 public:
  explicit Lexer(const std::string& s) : s_(s) {}

  bool Next(Token* t, std::string* error) {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    t->text.clear();
    if (pos_ >= s_.size()) {
      t->kind = Token::End;
      return true;
    }
    char c = s_[pos_];
    // A brace stands alone; one that starts a word belongs to it, as in a key named {class id}.
    bool alone = pos_ + 1 >= s_.size() || std::isspace(static_cast<unsigned char>(s_[pos_ + 1]));
    if (c == '=' || ((c == '{' || c == '}') && alone)) {
      t->kind = c == '=' ? Token::Equals : c == '{' ? Token::Open : Token::Close;
      ++pos_;
      return true;
    }
    if (c == '\'') {
      t->kind = Token::Quoted;
      ++pos_;
      // Everything up to the closing quote is taken as it stands, white space and braces included:
      // 'it''s {x}' gives it's {x}.
      for (;;) {
        if (pos_ >= s_.size()) {
          if (error) *error = "unclosed quote";
          return false;
        }
        char q = s_[pos_++];
        if (q == '\'') {
          if (pos_ < s_.size() && s_[pos_] == '\'') {  // '' stands for one quote
            t->text.push_back('\'');
            ++pos_;
            continue;
          }
          return true;
        }
        t->text.push_back(q);
      }
    }
    t->kind = Token::Word;
    // Braces do not end a word, so {class id} without spaces stays whole, but so does Key{ in one
    // piece; an opening brace needs white space on both sides of it to count as one.
    while (pos_ < s_.size()) {
      char w = s_[pos_];
      if (std::isspace(static_cast<unsigned char>(w)) || w == '=' || w == '\'') break;
      t->text.push_back(w);
      ++pos_;
    }
    return true;
  }

 private:
  const std::string& s_;
  size_t pos_ = 0;
};

// Recursive descent with one token of lookahead. Each parsing method expects tok_ to be the first
// token of its part and on success leaves it on the token after that part, so callers test tok_
// without advancing first.
class Parser {
 public:
  Parser(const std::string& text, std::string* error) : lex_(text), error_(error) {}

  // Roots are added to *out as they are completed, so after a failure it may hold the earlier
  // ones; ParseRegistrarScript passes a local vector for that reason.
  bool Roots(std::vector<RegRoot>* out) {
    if (!Advance()) return false;
    while (tok_.kind != Token::End) {
      if (tok_.kind != Token::Word) return Fail("root key expected");
      RegRoot root;
      if (Same(tok_.text, "HKCR") || Same(tok_.text, "HKEY_CLASSES_ROOT")) root.root = HKEY_CLASSES_ROOT;
      else if (Same(tok_.text, "HKCU") || Same(tok_.text, "HKEY_CURRENT_USER")) root.root = HKEY_CURRENT_USER;
      else if (Same(tok_.text, "HKLM") || Same(tok_.text, "HKEY_LOCAL_MACHINE")) root.root = HKEY_LOCAL_MACHINE;
      else return Fail("unknown root " + tok_.text);
      if (!Advance()) return false;
      if (tok_.kind != Token::Open) return Fail("'{' expected after the root");
      if (!Advance() || !Keys(&root.keys)) return false;
      out->push_back(std::move(root));
    }
    return true;
  }

 private:
  bool Advance() { return lex_.Next(&tok_, error_); }
  bool Fail(const std::string& why) {
    if (error_) *error_ = why;
    return false;
  }

  // Keys up to and including the closing brace.
  bool Keys(std::vector<RegKeyNode>* out) {
    for (;;) {
      if (tok_.kind == Token::Close) return Advance();
      if (tok_.kind == Token::End) return Fail("unclosed '{'");
      if (tok_.kind == Token::Word && Same(tok_.text, "val")) return Fail("'val' outside a key");
      if (!OneKey(out)) return false;
    }
  }

  // Named values and sub-keys of a key, up to and including its closing brace.
  bool Body(RegKeyNode* key) {
    std::vector<RegKeyNode> children;
    for (;;) {
      // Only an unquoted val starts a value, so a sub-key of that name can still be written as
      // 'val'.
      if (tok_.kind == Token::Word && Same(tok_.text, "val")) {
        if (!Advance()) return false;
        if (tok_.kind != Token::Word && tok_.kind != Token::Quoted) return Fail("value name expected");
        RegValue v;
        // Copied now because the next Advance overwrites tok_.
        std::string name = tok_.text;
        if (!Advance()) return false;
        if (tok_.kind != Token::Equals) return Fail("'=' expected after val " + name);
        if (!Advance() || !Value(&v)) return false;
        v.name = name;
        key->values.push_back(std::move(v));
        continue;
      }
      if (tok_.kind == Token::Close) {
        key->children = std::move(children);
        return Advance();
      }
      if (tok_.kind == Token::End) return Fail("unclosed '{'");
      if (!OneKey(&children)) return false;
    }
  }

  bool OneKey(std::vector<RegKeyNode>* out) {
    RegKeyNode key;
    // Modifiers may be repeated and combined in any order. They count only as unquoted words, so
    // 'Delete' in quotes is a key name.
    while (tok_.kind == Token::Word &&
           (Same(tok_.text, "NoRemove") || Same(tok_.text, "ForceRemove") || Same(tok_.text, "Delete"))) {
      if (Same(tok_.text, "NoRemove")) key.noRemove = true;
      else if (Same(tok_.text, "ForceRemove")) key.forceRemove = true;
      else key.deleteKey = true;
      if (!Advance()) return false;
    }
    if (tok_.kind != Token::Word && tok_.kind != Token::Quoted) return Fail("key name expected");
    key.name = tok_.text;
    if (!Advance()) return false;
    // The default value and the body are both optional, but the value must come first: Name = s
    // 'text' { ... }.
    if (tok_.kind == Token::Equals) {
      if (!Advance() || !Value(&key.defaultValue)) return false;
      key.hasDefault = true;
    }
    if (tok_.kind == Token::Open) {
      if (!Advance() || !Body(&key)) return false;
    }
    out->push_back(std::move(key));
    return true;
  }

  // s 'text' or d 'number' (decimal, or hex with 0x).
  bool Value(RegValue* v) {
    if (tok_.kind != Token::Word || (!Same(tok_.text, "s") && !Same(tok_.text, "d")))
      return Fail("value type 's' or 'd' expected");
    bool number = Same(tok_.text, "d");
    if (!Advance()) return false;
    if (tok_.kind != Token::Quoted) return Fail("quoted value expected");
    v->isNumber = number;
    if (number) {
      char* end = nullptr;
      // Base 0 takes the base from the prefix: 16 and 0x10 both give 16, while 010 gives 8.
      unsigned long n = std::strtoul(tok_.text.c_str(), &end, 0);
      // Empty text needs its own test, since there end already points at the terminator; a
      // remainder as in '12a' is refused through *end.
      if (tok_.text.empty() || *end != '\0' || n > 0xFFFFFFFFul) return Fail("bad number '" + tok_.text + "'");
      v->number = static_cast<DWORD>(n);
    } else {
      v->text = tok_.text;
    }
    return Advance();
  }

  Lexer lex_;
  std::string* error_;
  Token tok_;
};

bool SetValue(HKEY root, const std::string& path, const RegValue& v) {
  if (v.isNumber) return preg::WriteDword(root, path, v.name, v.number);
  return preg::WriteString(root, path, v.name, v.text);
}

// Writes a key before its children and stops at the first failure. What was written up to then
// stays in the registry.
bool Register(HKEY root, const std::string& parent, const RegKeyNode& key, std::string* error) {
  std::string path = parent.empty() ? key.name : parent + "\\" + key.name;
  if (key.deleteKey) {
    // The result is ignored, so a key that does not exist is no error. Any values and children
    // listed under a Delete entry are not looked at.
    preg::DeleteKey(root, path);
    return true;
  }
  // Removes what an earlier registration left, so the key ends up with only what the script gives
  // it.
  if (key.forceRemove) preg::DeleteKey(root, path);
  HKEY made = nullptr;
  // Creating the key explicitly makes it exist even when the script gives it no values. The handle
  // is closed at once because the later writes go by root and path.
  if (RegCreateKeyEx(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr) != ERROR_SUCCESS) {
    if (error) *error = "cannot create " + path;
    return false;
  }
  RegCloseKey(made);
  if (key.hasDefault && !SetValue(root, path, key.defaultValue)) {
    if (error) *error = "cannot set the value of " + path;
    return false;
  }
  for (const RegValue& v : key.values)
    if (!SetValue(root, path, v)) {
      if (error) *error = "cannot set " + path + "\\" + v.name;
      return false;
    }
  for (const RegKeyNode& child : key.children)
    if (!Register(root, path, child, error)) return false;
  return true;
}

// Undoes Register as far as the modifiers allow. A key that is already gone ends its branch
// quietly, so running it twice does no harm, and no failure is reported.
void Unregister(HKEY root, const std::string& parent, const RegKeyNode& key) {
  std::string path = parent.empty() ? key.name : parent + "\\" + key.name;
  if (!preg::KeyExists(root, path)) return;
  // Tested before forceRemove, so a key marked with both stays. Its own values stay too; only the
  // children are visited.
  if (key.noRemove) {
    for (const RegKeyNode& child : key.children) Unregister(root, path, child);
    return;
  }
  if (key.forceRemove) {
    preg::DeleteKey(root, path);
    return;
  }
  // Children go first so that the sub-key test at the end sees what is really left.
  for (const RegKeyNode& child : key.children) Unregister(root, path, child);
  for (const RegValue& v : key.values) preg::DeleteValue(root, path, v.name);
  // A sub-key that the script does not list, or one marked NoRemove, keeps this key in place. The
  // key then loses its named values but keeps its default value.
  if (preg::SubKeyNames(root, path).empty()) preg::DeleteKey(root, path);
}

}  // namespace

bool ParseRegistrarScript(const std::string& script, const Replacements& replacements, std::vector<RegRoot>* out,
                          std::string* error) {
  std::string text;
  if (!Substitute(script, replacements, &text, error)) return false;
  std::vector<RegRoot> roots;
  // The parser's lexer refers to this string, so text has to live until Roots returns.
  Parser p(text, error);
  if (!p.Roots(&roots)) return false;
  *out = std::move(roots);
  return true;
}

HRESULT RunRegistrarScript(const std::string& script, const Replacements& replacements, bool doRegister,
                           std::string* error) {
  std::vector<RegRoot> roots;
  // With a null error the caller still gets SELFREG_E_CLASS, only without the reason.
  if (!ParseRegistrarScript(script, replacements, &roots, error)) return SELFREG_E_CLASS;
  for (const RegRoot& r : roots)
    for (const RegKeyNode& k : r.keys) {
      if (doRegister) {
        if (!Register(r.root, "", k, error)) return SELFREG_E_CLASS;
      } else {
        // Passes the top-level key with an empty parent, so its path is the bare name without a
        // leading backslash.
        Unregister(r.root, "", k);
      }
    }
  return S_OK;
}

}  // namespace com
