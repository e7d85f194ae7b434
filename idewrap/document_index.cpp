// C_DocumentIndex: reading the index through JsonCpp's character reader, lookups and tag searches.
#include "idewrap/document_index.h"

#include <memory>
#include <sstream>

#include <json/json.h>

#include "base/cu_path.h"
#include "base/path_text.h"
#include "platform/fs/fs.h"
#include "platform/sys/console.h"
#include "platform/sys/text.h"

namespace {

// A JSON integer that fits an int, else the default.
bool IntOf(const Json::Value& v, int& out) {
  // A missing member reads as null and counts as 0, so an entry without "index" is filed under 0.
  if (v.isNull()) {
    out = 0;
    return true;
  }
  // JsonCpp also accepts a real without a fraction: 3.0 gives 3, while 3.5 or 3000000000 is
  // refused and the caller skips the entry.
  if (!v.isInt()) return false;
  out = v.asInt();
  return true;
}

bool UIntOf(const Json::Value& v, uint32_t& out) {
  if (v.isNull()) {
    out = 0;
    return true;
  }
  // JsonCpp does not count a boolean as a number, so true needs this branch to be read as 1.
  if (v.isBool()) {
    out = v.asBool() ? 1 : 0;
    return true;
  }
  if (!v.isUInt()) return false;
  out = v.asUInt();
  return true;
}

std::string TextOf(const Json::Value& v) { return v.isString() ? v.asString() : std::string(); }

}  // namespace

// The prefix picks the base: "0x2G" gives 2 and stops at the G. Values past 32 bits wrap around,
// and a text without a leading digit gives 0, the same id as "0".
uint32_t C_DocumentIndex::ParseId(const std::string& text) {
  uint32_t v = 0;
  size_t i = 0;
  bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) {
    for (i = 2; i < text.size(); ++i) {
      char c = text[i];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) break;
      v = v * 16 + static_cast<uint32_t>(d);
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  return v;
}

std::string C_DocumentIndex::CombinePath(const std::string& folder, const std::string& name) {
  std::string path = name.empty() ? folder : ResolveRelativePath(folder, name);
  if (path.size() >= 260) return "";
  return path;
}

// The old maps go before anything can fail, so a refused file leaves empty maps and not stale
// ones.
void C_DocumentIndex::Begin() {
  m_files.clear();
  m_tags.clear();
  m_names.clear();
  m_loadStarted = true;
  m_loadIncomplete = false;
  m_parseError.clear();
}

// One empty map is enough for 0, but what the others hold stays available. An unreadable file or a
// parse error returns earlier, with m_loadIncomplete still false.
int C_DocumentIndex::Finish() {
  if (m_files.empty() || m_tags.empty() || m_names.empty()) {
    m_loadIncomplete = true;
    return 0;
  }
  return 1;
}

int C_DocumentIndex::Load(const char* path) {
  // LoadText begins again by itself; this call covers the two early returns below.
  Begin();
  if (!path || !*path) return 0;
  std::string text;
  if (!pfs::ReadFileBytes(path, text)) return 0;
  return LoadText(text, cu_path::BackslashFolderOf(path));
}

int C_DocumentIndex::LoadText(const std::string& text, const std::string& folder) {
  Begin();
  Json::CharReaderBuilder builder;
  Json::Value root;
  std::string errors;
  std::istringstream in(text);
  bool parsed = false;
  // The reader throws on some damage (nesting past its limit): that is a parse failure like any other.
  try {
    parsed = Json::parseFromStream(builder, in, &root, &errors);
  } catch (const std::exception& e) {
    errors = e.what();
  }
  if (!parsed) {
    m_parseError = errors.empty() ? std::string("not a JSON text") : errors;
    OutputDebugString(("Document index refused: " + m_parseError + "\n").c_str());
    return 0;
  }
  if (!root.isObject()) return Finish();

  // A missing key yields a null value, which fails the type test and leaves its map empty for
  // Finish to notice.
  const Json::Value& files = root["file_index"];
  if (files.isArray()) {
    for (const Json::Value& e : files) {
      if (!e.isObject()) continue;
      int index = 0;
      if (!IntOf(e["index"], index)) continue;
      m_files[index] = {index, CombinePath(folder, TextOf(e["name"]))};
    }
  }
  const Json::Value& tags = root["id_to_file_tag"];
  if (tags.isObject()) {
    for (auto it = tags.begin(); it != tags.end(); ++it) {
      const Json::Value& v = *it;
      if (!v.isObject()) continue;
      int file = 0;
      if (!IntOf(v["f"], file)) continue;
      // Keys are compared as numbers, so "0x10" and "16" are one id and the entry read later wins.
      m_tags[ParseId(it.name())] = {file, TextOf(v["t"])};
    }
  }
  const Json::Value& names = root["tag_from_file"];
  if (names.isObject()) {
    for (auto it = names.begin(); it != names.end(); ++it) {
      std::vector<uint32_t> list;
      if (it->isArray()) {
        for (const Json::Value& e : *it) {
          uint32_t n = 0;
          if (UIntOf(e, n)) list.push_back(n);
        }
      }
      // A value that is not an array still records its name, with an empty list.
      m_names[it.name()] = std::move(list);
    }
  }
  return Finish();
}

C_DocumentIndex::LookupResult C_DocumentIndex::Lookup(uint32_t id, std::string* tag, std::string* path) const {
  auto t = m_tags.find(id);
  if (t == m_tags.end()) return kNotFound;
  // The tag is handed out even when its file is unknown; path is then left untouched.
  if (tag) *tag = t->second.second;
  auto f = m_files.find(t->second.first);
  if (f == m_files.end()) return kTagOnly;
  if (path) *path = f->second.second;
  return kFound;
}

std::vector<std::string> C_DocumentIndex::FindFiles(const char* prefix) const {
  std::vector<std::string> out;
  if (!prefix || !*prefix) return out;
  const std::string p = prefix;
  for (const auto& [name, indices] : m_names) {
    if (name.size() < p.size() || !sys::EqualNoCase(name.substr(0, p.size()), p)) continue;
    for (uint32_t index : indices) {
      // A larger index would turn negative in the cast below and could match a negative key.
      if (index > static_cast<uint32_t>(INT32_MAX)) continue;
      auto f = m_files.find(static_cast<int>(index));
      if (f == m_files.end()) continue;
      bool seen = false;
      for (const std::string& s : out) seen = seen || s == f->second.second;
      if (!seen) out.push_back(f->second.second);
    }
  }
  return out;
}
