// The state tables both script code generators keep: table operations, settings and the common check.
#include "wizard/model/state_code_gen.h"

#include <cstdio>
#include <unordered_map>

#include "base/path_text.h"
#include "platform/fw/control_wrappers.h"
#include "platform/sys/clock.h"
#include "wizard/model/gen_constants.h"
#include "wizard/model/gen_text.h"
#include "wizard/model/sv_ini_file.h"
#include "wizard/model/user_settings.h"

namespace {

// Each of these followed by a number from 1 to 20 is refused as a state name.
const char* const kNumberedNames[] = {"ADC", "KEY", "KI", "KO", "TG", "OUT", "VM", "MK", "CAPKEY", "SELPIN"};

// Names of pins, modes and commands that a state may not take.
// A state's name becomes part of labels in the generated assembler ("<name>_PortEn"): it must be a label
// itself, a letter or "_" followed by letters, digits and "_".
bool IsLabelName(const std::string& name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// Compares without regard to case and against the exact spelling built here: "key7" is refused,
// while "KEY21" and "KEY07" pass unless the reserved words hold them.
bool IsInvalidStateName(const std::string& name, const std::vector<std::string>& reserved) {
  if (!IsLabelName(name)) return true;
  char buf[32];
  for (const char* prefix : kNumberedNames)
    for (int n = 1; n <= 20; ++n) {
      std::snprintf(buf, sizeof buf, "%s%d", prefix, n);
      if (cu_text::EqualNoCase(name, buf)) return true;
    }
  for (int n = 1; n <= 20; ++n) {
    std::snprintf(buf, sizeof buf, "MODE%d", n);
    if (cu_text::EqualNoCase(name, buf)) return true;
  }
  for (int n = 0; n <= 20; ++n) {
    // Two digits at least, so "CMD05" is refused here and "CMD5" is not.
    std::snprintf(buf, sizeof buf, "CMD%02d", n);
    if (cu_text::EqualNoCase(name, buf)) return true;
  }
  for (const std::string& word : reserved)
    if (cu_text::EqualNoCase(name, word)) return true;
  return false;
}

// Replaces the first %s by a and the second by b. Only the format is searched, never the inserted
// text, so a state name that contains "%s" is copied as it stands.
std::string Formatted(const char* format, const std::string& a, const std::string& b = std::string()) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += a;
      ++p;
      // The second argument for a second %s.
      for (const char* q = p + 1; *q; ++q)
        if (q[0] == '%' && q[1] == 's') {
          out.append(p + 1, q);
          out += b;
          out += q + 2;
          return out;
        }
      out += p + 1;
      return out;
    }
    out += *p;
  }
  return out;
}

}  // namespace

// Replaces the stored names by a copy; a null list just empties them.
void C_StateCodeGen::SetRamVariableNames(I_CUStringList* names) {
  m_ramVariableNames.RemoveAll();
  if (names) m_ramVariableNames.Append(names);
}

void C_StateCodeGen::GetNameList(I_CUStringList* names) {
  if (names) names->Append(&m_nameList);
}

void C_StateCodeGen::SetNameList(I_CUStringList* names) {
  m_nameList.RemoveAll();
  if (names) m_nameList.Append(names);
}

// Clears states, entries and rows only; aliases, name lists and reserved words stay.
void C_StateCodeGen::Reset() {
  m_states.clear();
  m_entries.clear();
  m_rows.clear();
}

// Writes the state at index, growing the table with default states if needed, and returns its id,
// or -1 for a negative index.
int C_StateCodeGen::SetState(int index, const char* name, bool enabled) {
  if (index < 0) return -1;
  while (static_cast<int>(m_states.size()) < index + 1) m_states.push_back(StateInfo());
  StateInfo& s = m_states[index];
  s.index = index;
  s.name = name ? name : "";
  s.enabled = enabled;
  // An id is given once and then kept, so renaming or disabling a state does not change it.
  if (s.id == 0) s.id = static_cast<int>(GetTickCount());
  return s.id;
}

// Fills only these four fields; the derived ones in out, such as activeEntryCount, keep what the
// caller had there.
bool C_StateCodeGen::GetStateById(int id, StateInfo& out) const {
  for (const StateInfo& s : m_states)
    if (s.id == id) {
      out.id = s.id;
      out.index = s.index;
      out.name = s.name;
      out.enabled = s.enabled;
      return true;
    }
  return false;
}

// Entries are keyed by state number, so removing a state means giving all later ones new keys.
// Removing state 1 drops its entries and turns the entry for state 2, item 0 into state 1, item 0.
bool C_StateCodeGen::RemoveState(int index) {
  if (index < 0 || index >= static_cast<int>(m_states.size())) return false;
  // The entries go into a second map, because changing keys in the map being walked would disturb
  // the loop.
  EntryMap moved;
  for (auto& [key, entry] : m_entries) {
    (void)key;
    if (entry->state == index) continue;  // deleted with its state
    if (entry->state > index) --entry->state;
    const uint32_t k = EntryKey(entry->state, entry->item);
    moved[k] = std::move(entry);
  }
  m_entries.swap(moved);
  m_states.erase(m_states.begin() + index);
  for (StateInfo& s : m_states)
    if (s.index > index) --s.index;
  return true;
}

// The map keeps ownership: the pointer is good only until the entry is removed or the tables are
// reset or reloaded. When nothing is found, out is left untouched.
bool C_StateCodeGen::FindEntry(int state, int item, KeySettings** out) {
  const auto it = m_entries.find(EntryKey(state, item));
  if (it == m_entries.end()) return false;
  if (out) *out = it->second.get();
  return true;
}

std::string C_StateCodeGen::GetFallingActionText(const KeySettings* entry) const {
  return entry ? entry->fallingAction : std::string();
}

std::string C_StateCodeGen::GetRisingActionText(const KeySettings* entry) const {
  return entry ? entry->risingAction : std::string();
}

void C_StateCodeGen::FillStateListCtrl(CListCtrl& list) const {
  for (size_t i = 0; i < m_states.size(); ++i) {
    const int at = list.InsertItem(list.GetItemCount(), m_states[i].name.c_str());
    if (at < 0) continue;
    list.SetItemData(at, static_cast<DWORD_PTR>(i + GetTickCount()));
    list.SetCheck(at, m_states[i].enabled ? TRUE : FALSE);
  }
}

std::string C_StateCodeGen::GetSettingsPath() {
  std::string folder = GetProjectFolder();
  // An empty folder gets no slash, which would otherwise turn the bare file name into a path from
  // the root.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + gen::SETTINGS_FILE;
}

bool C_StateCodeGen::LoadSettings() {
  const std::string path = GetSettingsPath();
  // Both results are taken before they are combined, so entries are loaded even if the states
  // failed; joining the calls with && would skip the second. SaveSettings does the same.
  const bool a = user_settings::LoadStates(path, m_prefix, m_states);
  const bool b = user_settings::LoadEntries(path, m_prefix, m_entries);
  return a && b;
}

bool C_StateCodeGen::SaveSettings() {
  const std::string path = GetSettingsPath();
  const bool a = user_settings::SaveStates(path, m_prefix, m_states);
  const bool b = user_settings::SaveEntries(path, m_prefix, m_entries);
  return a && b;
}

int C_StateCodeGen::LoadGenerateEnabled() {
  int value = 1;
  // Set again on failure, so whatever the read left in value does not count and generation stays
  // on by default.
  if (!user_settings::ReadGenerateFlag(GetSettingsPath(), m_prefix, value)) value = 1;
  m_generate = value != 0;
  return value;
}

void C_StateCodeGen::SetGenerateEnabled(int value) {
  m_generate = value != 0;
  user_settings::WriteGenerateFlag(GetSettingsPath(), m_prefix, value);
}

// Relies on the keys sorting by state first and item second, which puts a state's entries next to
// each other in the map.
C_StateCodeGen::EntryRange C_StateCodeGen::EntriesOf(int state) const {
  if (state < 0) return {m_entries.end(), m_entries.end()};
  const auto first = m_entries.lower_bound(EntryKey(state, 0));
  // State 0xFFFF runs to the end of the map, so no key is ever asked for state 0x10000.
  const auto last = state >= 0xFFFF ? m_entries.end() : m_entries.lower_bound(EntryKey(state + 1, 0));
  return {first, last};
}

// Refreshes the fields that IsStateActive reads, so it has to run again after entries or enabled
// flags change. A state with three entries, one of them inactive, gets a count of 2; it is
// inactive when the count is 0 or the state is disabled.
void C_StateCodeGen::DeriveStateFields() {
  std::map<int, int> active;  // by state index
  for (const auto& [key, e] : m_entries) {
    (void)key;
    if (!e->inactive) ++active[e->state];
  }
  for (StateInfo& s : m_states) {
    const auto it = active.find(s.index);
    s.activeEntryCount = it == active.end() ? 0 : it->second;
    s.inactive = s.activeEntryCount < 1 || !s.enabled;
  }
}

bool C_StateCodeGen::IsStateActive(int position) const {
  if (position < 0 || position >= static_cast<int>(m_states.size())) return false;
  const StateInfo& s = m_states[position];
  return s.enabled && !s.inactive;
}

int C_StateCodeGen::CountActiveStates(std::string* firstName) const {
  int n = 0;
  for (size_t i = 0; i < m_states.size(); ++i)
    if (IsStateActive(static_cast<int>(i))) {
      // firstName is written only if there is an active state; otherwise it keeps the caller's
      // text.
      if (n == 0 && firstName) *firstName = m_states[i].name;
      ++n;
    }
  return n;
}

// Stops at the first problem and puts its message in text, which is left alone on success. Names
// are checked before entries, so the messages about entries can quote a valid, unique name.
bool C_StateCodeGen::CodeGen_PreCheck(std::string& text, const std::function<std::string(uint64_t)>& maskText) {
  for (StateInfo& s : m_states) {
    // Trims the name in the table itself, so the change stays whatever the check returns.
    s.name = cu_text::Trimmed(s.name);
    if (s.name.empty()) {
      text = "The state name cannot be empty. Please type a non-empty string.";
      return false;
    }
    if (IsInvalidStateName(s.name, m_reservedWords)) {
      text = Formatted("The state name \"%s\" is invalid. Please change a name.", s.name);
      return false;
    }
  }
  // The first state whose name comes again later (the first equal pair by its first member), counted in
  // one pass so that long state tables stay quick.
  std::unordered_map<std::string, int> uses;
  // Counted in upper case, so "Idle" and "IDLE" are the same name.
  for (const StateInfo& s : m_states) ++uses[gen::ToUpper(s.name)];
  for (const StateInfo& s : m_states)
    if (uses[gen::ToUpper(s.name)] > 1) {
      text = Formatted("The state name \"%s\" cannot be defined multiple times in a project. Please change a name.",
                       s.name);
      return false;
    }
  for (size_t s = 0; s < m_states.size(); ++s) {
    std::vector<uint64_t> seen;
    for (const auto& [key, e] : EntriesOf(static_cast<int>(s))) {
      (void)key;
      if (e->state != static_cast<int>(s)) continue;
      if (e->mask == 0) {
        text = Formatted("Empty key-combination is not allowed in state \"%s\".", m_states[s].name);
        return false;
      }
      // maskText is called only for a repeated combination, to word the message.
      for (uint64_t m : seen)
        if (m == e->mask) {
          text = Formatted("Key-combination \"%s\" cannot be defined multiple times in one state \"%s\".",
                           maskText(e->mask), m_states[s].name);
          return false;
        }
      seen.push_back(e->mask);
    }
  }
  return true;
}

// Rebuilds the rows, the first kind before the second and each numbered from 1, then fits the
// entries to the new counts.
void C_StateCodeGen::SetRows(int firstCount, int firstKind, const char* firstPrefix, int secondCount, int secondKind,
                             const char* secondPrefix) {
  m_rows.clear();
  char name[32];
  auto add = [&](int count, int kind, const char* prefix) {
    for (int i = 0; i < count; ++i) {
      KeyContext row;
      row.kind = kind;
      row.index = i;
      std::snprintf(name, sizeof name, "%s%d", prefix, i + 1);
      row.name = name;
      row.alias = AliasOf(i, kind);
      m_rows.push_back(row);
    }
  };
  add(firstCount, firstKind, firstPrefix);
  add(secondCount, secondKind, secondPrefix);
  for (auto& [key, e] : m_entries) {
    (void)key;
    // Bits beyond the new counts are dropped for good: raising a count again later does not bring
    // them back.
    e->set1 &= gen::LowBits(firstCount);
    e->set2 &= gen::LowBits(secondCount);
    // The second set sits above the bits of the first: with firstCount 4, set1 = 0x3 and set2 =
    // 0x1 give 0x3 | 0x10 = 0x13. It must be rebuilt here because its layout depends on
    // firstCount.
    e->mask = e->set1 | gen::ShiftUp(e->set2, firstCount);
  }
}

std::string C_StateCodeGen::AliasOf(int index, int kind) const {
  // The key holds the index above the low 16 bits and the kind within them: index 2 of kind 1 is
  // 0x20001.
  const auto it = m_aliases.find((index << 16) | kind);
  return it == m_aliases.end() ? std::string() : cu_text::Trimmed(it->second);
}

KeySettings* C_StateCodeGen::GetOrCreateEntry(int state, int item) {
  // Indexing adds an empty slot for a new key, which is filled at once; the map owns the entry and
  // the caller only borrows it.
  auto& slot = m_entries[EntryKey(state, item)];
  if (!slot) {
    slot = std::make_unique<KeySettings>();
    slot->item = item;
  }
  return slot.get();
}

// Removes an item and moves the following ones down by one, so the numbering has no gap: after
// removing 1 from 0, 1, 2, 3, the old 2 and 3 become 1 and 2. It stops at the first missing
// number, and the result tells whether the item itself existed.
bool C_StateCodeGen::RemoveEntryAndClose(int state, int item) {
  const bool existed = m_entries.erase(EntryKey(state, item)) > 0;
  for (int next = item + 1;; ++next) {
    auto it = m_entries.find(EntryKey(state, next));
    if (it == m_entries.end()) break;
    // Taken out before the erase, which would otherwise delete the entry. Going upwards, the slot
    // at next - 1 has always been freed already.
    std::unique_ptr<KeySettings> e = std::move(it->second);
    m_entries.erase(it);
    e->item = next - 1;
    m_entries[EntryKey(state, next - 1)] = std::move(e);
  }
  return existed;
}
