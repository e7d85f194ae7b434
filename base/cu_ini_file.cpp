// C_CUIniFile: the ini store, read from plain or enciphered files and written back as text.
#include "base/cu_ini_file.h"

#include <cstdlib>
#include <cstring>

#include "base/cipher_settings.h"
#include "base/cu_msg_handler.h"
#include "base/cu_path.h"
#include "base/cu_tokenizer.h"
#include "base/encrypt_new_pc1.h"
#include "base/file_helpers.h"
#include "base/mb_text.h"
#include "base/safe_file.h"
#include "platform/fs/fs.h"

namespace {
std::string Upper(const char* s) {
  std::string u = s ? s : "";
  cu_mb::MakeUpper(u);
  return u;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A value that begins with a double quote runs to the matching quote ("" inside stands for one).
// Returns the position after the closing quote, or npos when it is not closed.
size_t QuotedEnd(const std::string& s, size_t open) {
  for (size_t i = open + 1; i < s.size(); ++i) {
    if (s[i] != '"') continue;
    if (i + 1 < s.size() && s[i + 1] == '"') {
      ++i;
      continue;
    }
    return i + 1;
  }
  return std::string::npos;
}

// Start of the value of a key line (after "=" and blanks), npos for other lines.
size_t ValueStart(const std::string& line) {
  if (!line.empty() && line[0] == '[') return std::string::npos;
  size_t eq = line.find('=');
  if (eq == std::string::npos) return std::string::npos;
  size_t v = eq + 1;
  while (v < line.size() && IsBlank(line[v])) ++v;
  return v;
}

// Values that would not read back as written are stored quoted.
bool NeedsQuotes(const char* v) {
  if (!*v) return false;
  size_t n = std::strlen(v);
  if (std::strchr(v, ';') || v[0] == '"' || IsBlank(v[0]) || IsBlank(v[n - 1])) return true;
  return false;
}

std::string Quote(const char* v) {
  std::string q = "\"";
  for (const char* p = v; *p; ++p) {
    if (*p == '"') q += '"';
    q += *p;
  }
  q += '"';
  return q;
}

// The value as stored: a well-formed quoted value loses its quotes, anything else stays as read.
std::string Unquote(const std::string& v) {
  if (v.size() < 2 || v[0] != '"') return v;
  size_t end = QuotedEnd(v, 0);
  if (end != v.size()) return v;
  std::string out;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    out += v[i];
    if (v[i] == '"') ++i;
  }
  return out;
}
}  // namespace

C_CUIniFile::C_CUIniFile() = default;
C_CUIniFile::C_CUIniFile(const char* fileName) : m_fileName(fileName) {}

C_CUIniFile::~C_CUIniFile() { Clear(); }

void C_CUIniFile::SetError(int code, const char* section, const char* key, const char* value) {
  m_nError = code;
  m_errorSection.Assign(section);
  m_errorKey.Assign(key);
  m_errorValue.Assign(value);
}

const char* C_CUIniFile::GetErrorText() {
  switch (m_nError) {
    case kIniOk:
      m_errorText.Assign("No error.");
      break;
    case kIniNoSection:
      m_errorText.Format("Unable to locate specified section [%s]\nin file '%s'", m_errorSection.GetString(),
                         m_fileName.GetString());
      break;
    case kIniNoKey:
      m_errorText.Format("Unable to locate specified label '%s' of section [%s]\nin file '%s'", m_errorKey.GetString(),
                         m_errorSection.GetString(), m_fileName.GetString());
      break;
    case kIniNotFile:
      m_errorText.Format("Key value is not an existing file: '%s:[%s][%s]=%s'", m_fileName.GetString(),
                         m_errorSection.GetString(), m_errorKey.GetString(), m_errorValue.GetString());
      break;
    case kIniNotDirectory:
      m_errorText.Format("Key value is not an existing directory: '%s:[%s][%s]=%s'", m_fileName.GetString(),
                         m_errorSection.GetString(), m_errorKey.GetString(), m_errorValue.GetString());
      break;
    default:
      m_errorText.Clear();
  }
  return m_errorText.GetString();
}

void C_CUIniFile::Clear() {
  for (Section* s : m_sections) delete s;
  m_sections.clear();
  m_sectionIndex.clear();
  m_fileName.Clear();
  m_bEnciphered = 0;
  m_nError = kIniOk;
}

int C_CUIniFile::AddSection(const char* name) {
  std::string key = Upper(name);
  auto it = m_sectionIndex.find(key);
  if (it != m_sectionIndex.end()) return it->second->index;
  auto* s = new Section;
  s->name.Assign(name);
  s->index = static_cast<int>(m_sections.size());
  m_sections.push_back(s);
  m_sectionIndex[key] = s;
  return s->index;
}

int C_CUIniFile::FindSection(const char* name) {
  auto it = m_sectionIndex.find(Upper(name));
  if (it == m_sectionIndex.end()) {
    SetError(kIniNoSection, name, nullptr);
    return -1;
  }
  return it->second->index;
}

int C_CUIniFile::GetKeyCount(const char* section) {
  auto it = m_sectionIndex.find(Upper(section));
  if (it == m_sectionIndex.end()) return -1;
  return static_cast<int>(it->second->keys.GetItemCount());
}

const char* C_CUIniFile::GetSectionName(int index) {
  if (index < 0 || index >= GetSectionCount()) return nullptr;
  return m_sections[static_cast<size_t>(index)]->name.GetString();
}

tagSymbolEntry* C_CUIniFile::FindKey(int sectionIndex, const char* key) {
  if (sectionIndex < 0 || sectionIndex >= GetSectionCount()) {
    C_CUString where;
    where.Format("Section Index(%d)", sectionIndex);
    SetError(kIniNoSection, where.GetString(), key);
    return nullptr;
  }
  Section* s = m_sections[static_cast<size_t>(sectionIndex)];
  tagSymbolEntry* e = s->keys.Lookup(key);
  if (!e) {
    SetError(kIniNoKey, s->name.GetString(), key);
    return nullptr;
  }
  m_nError = kIniOk;
  return e;
}

bool C_CUIniFile::ReadLine(FILE* file, C_CUString& out) {
  out.Clear();
  if (!file || std::feof(file)) return false;
  std::string line;
  char chunk[2080];
  bool any = false;
  while (std::fgets(chunk, sizeof(chunk), file)) {
    any = true;
    line += chunk;
    if (std::strchr(chunk, '\n')) break;
  }
  if (!any) return false;
  CleanLine(line, out);
  return true;
}

void C_CUIniFile::CleanLine(std::string& line, C_CUString& out) {
  if (!line.empty() && line[0] == ';') {
    out.Clear();
    return;
  }
  // The first ";" cuts the line, except inside a quoted value.
  size_t from = 0;
  size_t v = ValueStart(line);
  if (v != std::string::npos && v < line.size() && line[v] == '"') {
    size_t end = QuotedEnd(line, v);
    if (end != std::string::npos) from = end;
  }
  size_t semi = line.find(';', from);
  if (semi != std::string::npos) line.resize(semi);
  out.Assign(line.c_str());
  out.TrimLeft(" \t\n");
  out.TrimRight(" \t\n");
}

bool C_CUIniFile::LoadFromStream(FILE* file) {
  int current = -1;
  C_CUString line;
  while (ReadLine(file, line)) TakeLine(line.str(), current);
  return true;
}

bool C_CUIniFile::LoadFromText(const std::string& text) {
  int current = -1;
  C_CUString line;
  std::string raw;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    raw.assign(text, pos, end - pos);
    pos = end;
    CleanLine(raw, line);
    TakeLine(line.str(), current);
  }
  return true;
}

void C_CUIniFile::TakeLine(const std::string& l, int& current) {
  if (l.empty()) return;
  if (l.front() == '[' && l.back() == ']') {
    size_t b = l.find_first_not_of('[');
    size_t e = l.find_last_not_of(']');
    std::string name = (b == std::string::npos || e == std::string::npos || e < b) ? "" : l.substr(b, e - b + 1);
    current = AddSection(name.c_str());
    return;
  }
  size_t eq = l.find('=');
  if (eq == std::string::npos || current < 0) return;
  std::string key = l.substr(0, eq);
  while (!key.empty() && IsBlank(key.back())) key.pop_back();
  size_t v = eq + 1;
  while (v < l.size() && IsBlank(l[v])) ++v;
  std::string value = Unquote(l.substr(v));
  SetValueAt(current, key.c_str(), value.c_str(), 1, 0);
}

bool C_CUIniFile::Load() { return Load(m_fileName.GetString()); }

bool C_CUIniFile::Load(const char* path) {
  if (!path || !*path) return false;
  C_EncryptNewPC1 cipher;
  if (cipher.IsEncryptedFile(path, nullptr, nullptr)) {
    // Deciphered in memory: no plain copy ever reaches the disk.
    std::string plain;
    if (cipher.DecryptToMemory(path, CU_IniPassPhrase().c_str(), plain) != kEncOk) return false;
    m_bEnciphered = 1;
    std::string text;
    text.reserve(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n') continue;  // text-mode reading
      text += plain[i];
    }
    return LoadFromText(text);
  }
  // The whole file in one read, as a text-mode reader sees it, then one pass over its lines.
  std::string text;
  if (!pfs::ReadTextFile(path, text)) return false;
  return LoadFromText(text);
}

bool C_CUIniFile::Save() {
  if (m_bEnciphered) return false;  // never written back in plain
  if (m_fileName.IsEmpty()) return false;
  cu_file::C_AtomicOutput out;
  if (!out.Open(m_fileName.GetString(), "w")) return false;
  FILE* f = out.File();
  for (Section* s : m_sections) {
    std::fprintf(f, "[%s]\n", s->name.GetString());
    if (s->keys.GetItemCount() == 0) continue;
    for (void* p = s->keys.GetFirst(); p; p = s->keys.GetNext()) {
      auto* e = static_cast<tagSymbolEntry*>(p);
      if (NeedsQuotes(e->value))
        std::fprintf(f, "%s = %s\n", e->key, Quote(e->value).c_str());
      else
        std::fprintf(f, "%s = %s\n", e->key, e->value);
    }
    std::fputs("\n", f);
  }
  return out.Commit();
}

bool C_CUIniFile::GetValue(const char* section, const char* key, C_CUString& out, int checkKind, int channel) {
  out.Clear();
  auto it = m_sectionIndex.find(Upper(section));
  if (it == m_sectionIndex.end()) {
    C_CUMsgHandler::Report(CU_GetMsgHandler(), channel, "Error", "No section [%s] found!%s:%d", 0,
                           section ? section : "", "cu_ini_file.cpp", __LINE__);
    SetError(kIniNoSection, section, key);
    return false;
  }
  tagSymbolEntry* e = it->second->keys.Lookup(key);
  if (!e) {
    SetError(kIniNoKey, section, key);
    return false;
  }
  if (checkKind == 0) {
    out.Assign(e->value);
    m_nError = kIniOk;
    return true;
  }
  C_CUPath file(m_fileName.GetString());
  C_CUString base = file.GetFolder();
  C_CUTokenizer fields(e->value);
  C_CUString first(fields.GetToken(1));
  if (ResolveAndCheckPath(base.GetString(), first, checkKind, 0)) {
    out = first;
    m_nError = kIniOk;
    return true;
  }
  C_CUString second(fields.GetToken(2));
  if (ResolveAndCheckPath(base.GetString(), second, checkKind, channel)) {
    out = second;
    m_nError = kIniOk;
    return true;
  }
  if (checkKind == 5 || checkKind == 6) {
    SetError(checkKind == 5 ? kIniNotFile : kIniNotDirectory, section, key, second.GetString());
    return false;
  }
  out = second;
  m_nError = kIniOk;
  return true;
}

const char* C_CUIniFile::GetString(const char* section, const char* key, int checkKind, int channel) {
  if (!GetValue(section, key, m_value, checkKind, channel)) return nullptr;
  return m_value.GetString();
}

bool C_CUIniFile::ReadNumberedKeys(const char* section, const char* prefix, C_CUStringList& list, int checkKind,
                                   int channel) {
  list.RemoveAll();
  C_CUString text;
  for (int i = 1;; ++i) {
    C_CUString key;
    key.Format("%s%d", prefix ? prefix : "", i);
    if (GetValue(section, key.GetString(), text, checkKind, 0)) {
      list.Add(text.GetString());
      continue;
    }
    if (m_nError == kIniNoSection || m_nError == kIniNoKey) break;
    C_CUMsgHandler::Report(CU_GetMsgHandler(), channel, "Error", "%s", 0, GetErrorText());
  }
  return true;
}

I_CUStringList* C_CUIniFile::GetStringList(const char* section, const char* prefix, int checkKind, int channel) {
  ReadNumberedKeys(section, prefix, m_list, checkKind, channel);
  return &m_list;
}

int C_CUIniFile::GetInt(const char* section, const char* key, int defaultValue) {
  C_CUString v;
  if (!GetValue(section, key, v, 0, 0)) return defaultValue;
  return std::atoi(v.GetString());
}

double C_CUIniFile::GetDouble(const char* section, const char* key, double defaultValue) {
  C_CUString v;
  if (!GetValue(section, key, v, 0, 0)) return defaultValue;
  return std::atof(v.GetString());
}

bool C_CUIniFile::SetValueAt(int sectionIndex, const char* key, const char* value, int create, int relative) {
  std::string stored = value ? value : "";
  if (relative) {
    std::string folder = cu_file::FolderOf(m_fileName.str());
    std::string rel;
    if (!cu_path::RelativePathTo(folder, stored, rel)) rel = stored;
    if (rel.size() > 2079) rel.resize(2079);
    stored = rel + "," + stored;
  }
  // A key about to be created is looked up without recording a missing-key error (a load makes 500,000).
  const bool sectionExists = sectionIndex >= 0 && sectionIndex < GetSectionCount();
  tagSymbolEntry* e = nullptr;
  if (create && sectionExists)
    e = m_sections[static_cast<size_t>(sectionIndex)]->keys.Lookup(key);
  else
    e = FindKey(sectionIndex, key);
  if (e) {
    m_sections[static_cast<size_t>(sectionIndex)]->keys.SetValue(e, stored.c_str());
  } else {
    if (!create || !sectionExists) return false;
    if (!m_sections[static_cast<size_t>(sectionIndex)]->keys.Insert(key ? key : "", stored.c_str())) return false;
  }
  m_nError = kIniOk;
  return true;
}

bool C_CUIniFile::SetString(const char* section, const char* key, const char* value, int create, int relative,
                            int unused) {
  (void)unused;
  int index = FindSection(section);
  if (index < 0) {
    if (!create) return false;
    index = AddSection(section);
  }
  return SetValueAt(index, key, value, create, relative);
}

bool C_CUIniFile::SetStringList(const char* section, const char* prefix, I_CUStringList* list, int create,
                                int relative, int unused) {
  (void)unused;
  int n = list ? list->GetCount() : 0;
  C_CUString key;
  for (int i = 0; i < n; ++i) {
    key.Format("%s%d", prefix ? prefix : "", i + 1);
    if (!SetString(section, key.GetString(), list->GetAt(i), create, relative)) return false;
  }
  for (int i = n + 1;; ++i) {
    key.Format("%s%d", prefix ? prefix : "", i);
    if (!DeleteKey(section, key.GetString())) break;
  }
  m_nError = kIniOk;
  return true;
}

bool C_CUIniFile::SetInt(const char* section, const char* key, int value, int create) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%d", value);
  return SetString(section, key, buf, create, 0);
}

bool C_CUIniFile::SetDouble(const char* section, const char* key, double value, int create) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%e", value);
  return SetString(section, key, buf, create, 0);
}

bool C_CUIniFile::DeleteKey(const char* section, const char* key) {
  int index = FindSection(section);
  if (index < 0) return false;
  if (!FindKey(index, key)) return false;
  m_sections[static_cast<size_t>(index)]->keys.Remove(key);
  m_nError = kIniOk;
  return true;
}

bool C_CUIniFile::DeleteSection(const char* section) {
  int index = FindSection(section);
  if (index < 0) return false;
  Section* s = m_sections[static_cast<size_t>(index)];
  m_sections.erase(m_sections.begin() + index);
  for (size_t i = static_cast<size_t>(index); i < m_sections.size(); ++i) m_sections[i]->index = static_cast<int>(i);
  m_sectionIndex.erase(Upper(s->name.GetString()));
  delete s;
  return true;
}

const char* C_CUIniFile::GetKeyName(const char* section, int index) {
  int si = FindSection(section);
  if (si < 0) return nullptr;
  Section* s = m_sections[static_cast<size_t>(si)];
  if (index < 0 || static_cast<size_t>(index) >= s->keys.GetItemCount()) return nullptr;
  int i = 0;
  for (void* p = s->keys.GetFirst(); p; p = s->keys.GetNext(), ++i)
    if (i == index) return static_cast<tagSymbolEntry*>(p)->key;
  return nullptr;
}

bool ReadIniPathList(const char* iniPath, const char* section, const char* prefix, I_CUStringList* list,
                     int checkKind, int channel) {
  C_CUIniFile ini(iniPath);
  ini.Load();
  C_CUPath file(iniPath);
  C_CUString base = file.GetFolder();
  for (int i = 1;; ++i) {
    C_CUString key, value;
    key.Format("%s%d", prefix ? prefix : "", i);
    if (!ini.GetValue(section, key.GetString(), value, 0, 0)) break;
    if (!list) continue;
    if (checkKind == 0) {
      list->Add(value.GetString());
      continue;
    }
    C_CUTokenizer fields(value.GetString());
    C_CUString candidate(fields.GetToken(1));
    bool ok = ResolveAndCheckPath(base.GetString(), candidate, checkKind, 0);
    if (!ok) {
      candidate.Assign(fields.GetToken(2));
      ok = ResolveAndCheckPath(base.GetString(), candidate, checkKind, channel);
    }
    if (ok || (checkKind != 5 && checkKind != 6)) list->Add(candidate.GetString());
  }
  return true;
}
