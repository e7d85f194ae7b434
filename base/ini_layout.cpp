// SaveKeepingLayout: the file as it stands, line by line, with the store's changes put in.
#include "base/ini_layout.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/mb_text.h"
#include "base/safe_file.h"
#include "platform/fs/fs.h"

namespace cu_ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Upper(const std::string& s) {
  std::string u = s;
  cu_mb::MakeUpper(u);
  return u;
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The store writes such values quoted, so that they read back as they are.
std::string ValueText(const char* v) {
  const size_t n = std::strlen(v);
  if (!n || !(std::strchr(v, ';') || v[0] == '"' || IsBlank(v[0]) || IsBlank(v[n - 1]))) return v;
  std::string q = "\"";
  for (const char* p = v; *p; ++p) {
    if (*p == '"') q += '"';
    q += *p;
  }
  return q + '"';
}

struct Line {
  std::string text, end;  // without and with its line end
  enum Kind { kOther, kHeader, kKey } kind = kOther;
  std::string section;  // upper case; of the header, or of the section a key line is in
  std::string key;      // as written
  size_t valueBegin = 0, valueEnd = 0;
};

// What the store reads from a line: a header, a key (a ';' before the '=' makes it a comment), or neither.
void Classify(Line& l, const std::string& section) {
  const std::string t = Trimmed(l.text);
  l.section = section;
  if (t.empty() || t[0] == ';') return;
  const size_t cut = t.find(';');
  const std::string clean = Trimmed(t.substr(0, cut));
  if (clean.size() >= 2 && clean.front() == '[' && clean.back() == ']') {
    size_t b = 0, e = clean.size();
    while (b < e && clean[b] == '[') ++b;
    while (e > b && clean[e - 1] == ']') --e;
    l.kind = Line::kHeader;
    l.section = Upper(clean.substr(b, e - b));
    return;
  }
  const size_t eq = l.text.find('=');
  const size_t semi = l.text.find(';');
  if (eq == std::string::npos || (semi != std::string::npos && semi < eq) || section.empty()) return;
  l.kind = Line::kKey;
  l.key = Trimmed(l.text.substr(0, eq));
  size_t v = eq + 1;
  while (v < l.text.size() && IsBlank(l.text[v])) ++v;
  size_t e = v;
  if (v < l.text.size() && l.text[v] == '"') {
    for (size_t p = v + 1; p < l.text.size(); ++p) {
      if (l.text[p] != '"') continue;
      if (p + 1 < l.text.size() && l.text[p + 1] == '"') {
        ++p;
        continue;
      }
      e = p + 1;
      break;
    }
  }
  if (e == v) {
    e = l.text.find(';', v);
    if (e == std::string::npos) e = l.text.size();
    while (e > v && IsBlank(l.text[e - 1])) --e;
  }
  l.valueBegin = v;
  l.valueEnd = e;
}

tagSymbolEntry* Entry(C_CUIniFile& store, const std::string& section, const char* key) {
  const int index = store.FindSection(section.c_str());
  return index < 0 ? nullptr : store.FindKey(index, key);
}

}  // namespace

bool SaveKeepingLayout(C_CUIniFile& store) {
  const std::string path = store.GetFileName();
  std::string bytes;
  C_CUIniFile before(path.c_str());
  if (path.empty() || store.IsFromEncipheredFile()) return store.Save();
  // A file not there yet is written as over an empty one: every section and key in the order set.
  if (pfs::FileExists(path) && (!pfs::ReadFileBytes(path, bytes) || !before.Load() || before.IsFromEncipheredFile()))
    return store.Save();

  std::vector<Line> lines;
  std::string section;
  for (size_t p = 0; p < bytes.size();) {
    size_t nl = bytes.find('\n', p);
    const size_t stop = nl == std::string::npos ? bytes.size() : nl;
    const size_t content = nl != std::string::npos && stop > p && bytes[stop - 1] == '\r' ? stop - 1 : stop;
    Line l;
    l.text = bytes.substr(p, content - p);
    l.end = bytes.substr(content, (nl == std::string::npos ? stop : stop + 1) - content);
    Classify(l, section);
    if (l.kind == Line::kHeader) section = l.section;
    lines.push_back(std::move(l));
    p = nl == std::string::npos ? bytes.size() : nl + 1;
  }
  const std::string eol = !lines.empty() && !lines.front().end.empty() ? lines.front().end : "\r\n";

  // The store keeps the last line of a key; new keys of a section follow its last key line.
  std::map<std::string, size_t> owner, sectionEnd;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.kind == Line::kKey) owner[l.section + '\n' + Upper(l.key)] = i;
    if (l.kind != Line::kOther) sectionEnd[l.section] = i;
  }
  std::map<size_t, std::string> added;
  for (const auto& [name, at] : sectionEnd) {
    if (store.FindSection(name.c_str()) < 0) continue;
    std::string text;
    for (const tagSymbolEntry* e : store.KeysInOrderAdded(name.c_str()))
      if (!Entry(before, name, e->key)) text += std::string(e->key) + " = " + ValueText(e->value) + eol;
    if (!text.empty()) added[at] = text;
  }

  std::string out;
  bool dropped = false;  // in a section the store no longer has
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.kind == Line::kHeader) dropped = store.FindSection(l.section.c_str()) < 0;
    if (dropped && !l.section.empty()) continue;
    if (l.kind == Line::kKey) {
      tagSymbolEntry* now = Entry(store, l.section, l.key.c_str());
      if (!now) continue;
      tagSymbolEntry* was = Entry(before, l.section, l.key.c_str());
      if (owner[l.section + '\n' + Upper(l.key)] == i && (!was || std::strcmp(was->value, now->value) != 0)) {
        out += l.text.substr(0, l.valueBegin) + ValueText(now->value) + l.text.substr(l.valueEnd) + l.end;
      } else {
        out += l.text + l.end;
      }
    } else {
      out += l.text + l.end;
    }
    auto more = added.find(i);
    if (more != added.end()) {
      if (l.end.empty()) out += eol;
      out += more->second;
    }
  }

  // Sections the file did not have, at its end.
  for (int s = 0; const char* name = store.GetSectionName(s); ++s) {
    if (before.FindSection(name) >= 0) continue;
    if (!out.empty() && out.back() != '\n') out += eol;
    const size_t last = out.empty() ? 0 : out.find_last_not_of("\r\n");
    if (!out.empty() && last != std::string::npos && out.find('\n', last) + 1 == out.size()) out += eol;  // a blank line before it
    out += std::string("[") + name + "]" + eol;
    for (const tagSymbolEntry* e : store.KeysInOrderAdded(name))
      out += std::string(e->key) + " = " + ValueText(e->value) + eol;
  }

  cu_file::C_AtomicOutput file;
  if (!file.Open(path, "wb")) return false;
  if (!out.empty() && std::fwrite(out.data(), 1, out.size(), file.File()) != out.size()) {
    file.Abort();
    return false;
  }
  return file.Commit();
}

}  // namespace cu_ini
