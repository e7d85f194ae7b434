// The user's names of keys, triggers and outputs on the "IO Settings" page, kept by alias key
// (index << 16 | list code) and stored in section "PinAlias" of the project's "UserSettings.cfg".
#pragma once

#include <map>
#include <string>

class CListCtrl;

namespace iopage {

enum AliasCode : int { kAliasKey = 2, kAliasTrigger = 5, kAliasOutput = 6, kAliasMeter = 7, kAliasMode = 8 };
inline int AliasKey(int index, int code) { return (index << 16) | code; }

class C_PinAliases {
 public:
  std::map<int, std::string>& Map() { return m_aliases; }
  const std::map<int, std::string>& Map() const { return m_aliases; }
  bool Empty() const { return m_aliases.empty(); }
  // The alias of the key, empty when there is none.
  std::string Find(int key) const;

  // "UserSettings.cfg" of the folder; a missing file leaves the map as it is. True when the map is
  // not empty afterwards.
  bool Load(const std::string& folder);
  // Writes every entry, in key order, as Item0, Item1, ...; nothing for an empty map.
  void Save(const std::string& folder) const;

  // The key cells (rows and columns from 1) of a key name list into the map: the trimmed text,
  // or "KEY<n>" for an empty cell.
  void StoreKeys(CListCtrl& keyList);
  // Column 0 of every row of a list: an empty name gets "<prefix><n>", any other becomes the alias.
  void StoreList(CListCtrl& list, int code, const char* prefix);
  // The map's names into the key cells ("KEY<n>" where none) and into column 0 of a list.
  void ApplyKeys(CListCtrl& keyList) const;
  void ApplyList(CListCtrl& list, int code) const;

 private:
  std::map<int, std::string> m_aliases;
};

// Folder + "UserSettings.cfg".
std::string UserSettingsPath(const std::string& folder);

}  // namespace iopage
