/*
 * Keeps the user's pin names in a map and moves them between that map, the settings file and the
 * list controls. The Store methods read names out of the lists and the Apply methods put them
 * back. A name is tied to its place by a running number, so a key list must have as many columns
 * when names are applied as it had when they were stored.
 */
#include "wizard/pages/pin_aliases.h"

#include "base/path_text.h"
#include "platform/fs/fs.h"
#include "platform/fw/fw.h"
#include "wizard/model/sv_ini_file.h"

namespace iopage {

namespace {

const char kSection[] = "PinAlias";

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// Gives 0 for a list without a window or header, which makes the key loops below do nothing.
int ColumnCount(CListCtrl& list) {
  HWND header = list.m_hWnd ? reinterpret_cast<HWND>(::SendMessage(list.m_hWnd, LVM_GETHEADER, 0, 0)) : nullptr;
  return header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

}  // namespace

std::string UserSettingsPath(const std::string& folder) {
  if (folder.empty()) return "UserSettings.cfg";
  const char last = folder.back();
  return folder + (last == '/' || last == '\\' ? "" : "/") + "UserSettings.cfg";
}

std::string C_PinAliases::Find(int key) const {
  auto it = m_aliases.find(key);
  return it == m_aliases.end() ? std::string() : it->second;
}

bool C_PinAliases::Load(const std::string& folder) {
  const std::string path = UserSettingsPath(folder);
  if (!::PathFileExists(path.c_str())) return !m_aliases.empty();
  C_SvIniFile ini(path.c_str());
  // Entries are merged over those already in the map. Reading stops at the first missing number,
  // so the items must run from 0 without a gap; Save numbers them that way.
  for (int n = 0;; ++n) {
    const std::string item = "Item" + std::to_string(n);
    int key = 0;
    if (!ini.ReadInt(kSection, (item + "D").c_str(), key)) break;
    std::string text;
    ini.ReadString(kSection, (item + "S").c_str(), text);
    m_aliases[key] = text;
  }
  return !m_aliases.empty();
}

void C_PinAliases::Save(const std::string& folder) const {
  if (m_aliases.empty()) return;
  C_SvIniFile ini(UserSettingsPath(folder).c_str());
  int n = 0;
  for (const auto& [key, text] : m_aliases) ini.WriteIntString(kSection, ("Item" + std::to_string(n++)).c_str(), key, text);
}

void C_PinAliases::StoreKeys(CListCtrl& keyList) {
  const int rows = keyList.GetItemCount();
  const int columns = ColumnCount(keyList);
  int i = 0;
  for (int r = 1; r < rows; ++r)
    for (int c = 1; c < columns; ++c, ++i) {
      std::string text = cu_text::Trimmed(keyList.GetItemText(r, c));
      if (text.empty()) text = Numbered("KEY", i + 1);
      m_aliases[AliasKey(i, kAliasKey)] = text;
    }
}

void C_PinAliases::StoreList(CListCtrl& list, int code, const char* prefix) {
  for (int e = 0; e < list.GetItemCount(); ++e) {
    const std::string text = cu_text::Trimmed(list.GetItemText(e, 0));
    // Unlike in StoreKeys, the default name goes to the list only and is not entered in the map.
    if (text.empty())
      list.SetItemText(e, 0, Numbered(prefix, e + 1).c_str());
    else
      m_aliases[AliasKey(e, code)] = text;
  }
}

void C_PinAliases::ApplyKeys(CListCtrl& keyList) const {
  const int rows = keyList.GetItemCount();
  const int columns = ColumnCount(keyList);
  int i = 0;
  for (int r = 1; r < rows; ++r)
    for (int c = 1; c < columns; ++c, ++i) {
      std::string text = Find(AliasKey(i, kAliasKey));
      if (text.empty()) text = Numbered("KEY", i + 1);
      keyList.SetItemText(r, c, text.c_str());
    }
}

void C_PinAliases::ApplyList(CListCtrl& list, int code) const {
  for (int row = 0; row < list.GetItemCount(); ++row) {
    auto it = m_aliases.find(AliasKey(row, code));
    // A row without an alias keeps the text it already shows, whereas ApplyKeys writes a default.
    if (it != m_aliases.end()) list.SetItemText(row, 0, it->second.c_str());
  }
}

}  // namespace iopage
