// C_StateCodeGen: the state table, key or output table and entry map that both script code generators keep,
// with their table operations, settings and the common check of state names and combinations.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "wizard/model/code_gen_base.h"
#include "wizard/model/gen_records.h"

class CListCtrl;

class C_StateCodeGen : public C_CodeGenBase {
 public:
  C_StateCodeGen(C_AppWizard720* owner, const char* settingsPrefix) : C_CodeGenBase(owner), m_prefix(settingsPrefix) {}

  void SetRamVariableNames(I_CUStringList* names) override;
  void GetNameList(I_CUStringList* names) override;
  void SetNameList(I_CUStringList* names) override;
  // Empties the state table, the entry map and the key or output table.
  void Reset() override;

  // -1 for a negative index; otherwise the state's id (a tick count given when first named).
  int SetState(int index, const char* name, bool enabled);
  int GetStateCount() const { return static_cast<int>(m_states.size()); }
  bool GetStateById(int id, StateInfo& out) const;
  bool RemoveState(int index);
  bool FindEntry(int state, int item, KeySettings** out);
  std::string GetFallingActionText(const KeySettings* entry) const;
  std::string GetRisingActionText(const KeySettings* entry) const;
  void SetReservedWords(const std::vector<std::string>& words) { m_reservedWords = words; }
  void FillStateListCtrl(CListCtrl& list) const;

  // Settings in the project folder's settings file under this generator's prefix.
  bool LoadSettings();
  bool SaveSettings();
  // The stored flag, 1 when absent; the generate flag becomes (value != 0).
  int LoadGenerateEnabled();
  void SetGenerateEnabled(int value);
  int GetGenerateFlag() const { return m_generate; }
  std::string GetSettingsPath();

  const std::vector<StateInfo>& States() const { return m_states; }
  const std::vector<KeyContext>& Rows() const { return m_rows; }
  const EntryMap& Entries() const { return m_entries; }
  // Texts by (index << 16) | kind, from which new rows take their alias.
  void SetAlias(int index, int kind, const std::string& alias) { m_aliases[(index << 16) | kind] = alias; }

 protected:
  // The entries of one state, in item order (the map is ordered by state, then item).
  struct EntryRange {
    EntryMap::const_iterator first, last;
    EntryMap::const_iterator begin() const { return first; }
    EntryMap::const_iterator end() const { return last; }
  };
  EntryRange EntriesOf(int state) const;
  // activeEntryCount and inactive of every state from the entries.
  void DeriveStateFields();
  // Number of active states and the name of the first one.
  int CountActiveStates(std::string* firstName = nullptr) const;
  bool IsStateActive(int position) const;
  // The common check; false with the message in text.
  bool CodeGen_PreCheck(std::string& text, const std::function<std::string(uint64_t)>& maskText);
  std::string AliasOf(int index, int kind) const;
  // Rows of two kinds named "<prefix><n>" from 1 with their aliases; every entry keeps only the bits of
  // rows that are left. The counts are taken as given (the callers clamp them).
  void SetRows(int firstCount, int firstKind, const char* firstPrefix, int secondCount, int secondKind,
               const char* secondPrefix);
  KeySettings* GetOrCreateEntry(int state, int item);
  // Deletes the entry (state, item) and moves later items of the state down by one until a gap.
  bool RemoveEntryAndClose(int state, int item);

  std::string m_prefix;
  std::vector<StateInfo> m_states;
  std::vector<KeyContext> m_rows;
  EntryMap m_entries;
  std::vector<std::string> m_reservedWords;
  std::map<int, std::string> m_aliases;
  C_CUStringList m_nameList;
  C_CUStringList m_ramVariableNames;
  int m_generate = 0;
};
