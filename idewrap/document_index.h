// C_DocumentIndex: the JSON document index beside the wrapper: document ids to (file index, tag),
// file indices to full paths, and tag names to lists of file indices.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class C_DocumentIndex {
 public:
  enum LookupResult { kNotFound = 0, kTagOnly = 1, kFound = 2 };

  // 1 when all three maps hold something after reading, else 0.
  int Load(const char* path);
  // The same from a JSON text; folder is what file names are combined with.
  int LoadText(const std::string& text, const std::string& folder);
  LookupResult Lookup(uint32_t id, std::string* tag, std::string* path) const;
  // Paths of the files of every tag name that begins with prefix (case ignored), each once.
  std::vector<std::string> FindFiles(const char* prefix) const;

  bool LoadStarted() const { return m_loadStarted; }
  bool LoadIncomplete() const { return m_loadIncomplete; }
  // Why the last text was refused as JSON; empty when it parsed.
  const std::string& ParseError() const { return m_parseError; }

  const std::map<int, std::pair<int, std::string>>& FileMap() const { return m_files; }
  const std::map<uint32_t, std::pair<int, std::string>>& TagMap() const { return m_tags; }
  const std::map<std::string, std::vector<uint32_t>>& NameMap() const { return m_names; }

  // "0x1F" -> 31, "12" -> 12: unsigned, stopping at the first character that does not fit.
  static uint32_t ParseId(const std::string& text);
  // The wrapper's path combination (folder + "\" + name, ".\" and "..\" folded); empty past 259 characters.
  static std::string CombinePath(const std::string& folder, const std::string& name);

 private:
  void Begin();
  int Finish();

  std::map<int, std::pair<int, std::string>> m_files;
  std::map<uint32_t, std::pair<int, std::string>> m_tags;
  std::map<std::string, std::vector<uint32_t>> m_names;
  bool m_loadStarted = false;
  bool m_loadIncomplete = false;
  std::string m_parseError;
};
