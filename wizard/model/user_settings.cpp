// The generators' state and entry sections in the project's settings file.
#include "wizard/model/user_settings.h"

#include <cstdio>

#include "base/path_text.h"
#include "wizard/model/gen_constants.h"
#include "wizard/model/gen_text.h"
#include "wizard/model/sv_ini_file.h"

namespace user_settings {

namespace {

// State sections and entry sections share one prefix, and the word State keeps their numbering
// apart: with prefix "Key" and n = 2 this gives "Key_State_2", while EntrySection gives "Key_2".
std::string StateSection(const std::string& prefix, int n) {
  char buf[300];
  std::snprintf(buf, sizeof buf, "%s_State_%d", prefix.c_str(), n);
  return buf;
}

std::string EntrySection(const std::string& prefix, int n) {
  char buf[300];
  std::snprintf(buf, sizeof buf, "%s_%d", prefix.c_str(), n);
  return buf;
}

std::string GeneralSection(const std::string& prefix) { return prefix + "_General"; }

// One 64-bit set: the LO/HI pair, or the plain 32-bit key of older files.
bool ReadSet(const C_SvIniFile& ini, const char* section, const char* key, uint64_t& out) {
  int lo = 0, hi = 0;
  if (ini.ReadInt64(section, key, lo, hi)) {
    // Both halves go through uint32_t before they are widened. A negative lo would otherwise
    // sign-extend and set all upper 32 bits. With lo = -1 and hi = 1 the result is 0x1FFFFFFFF.
    out = static_cast<uint64_t>(static_cast<uint32_t>(lo)) | (static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32);
    return true;
  }
  int plain = 0;
  if (!ini.ReadInt(section, key, plain)) return false;
  // The same cast keeps a plain value with bit 31 set from spilling into bits 32 to 63, so the
  // upper half of an older set is zero.
  out = static_cast<uint32_t>(plain);
  return true;
}

}  // namespace

bool SaveStates(const std::string& path, const std::string& prefix, std::vector<StateInfo>& states) {
  const C_SvIniFile ini(path.c_str());
  const int count = static_cast<int>(states.size());
  for (int n = 0; n < count; ++n) {
    StateInfo& s = states[n];
    const std::string section = StateSection(prefix, n);
    ini.WriteInt(section.c_str(), gen::KEY_STATE_KEY, s.id);
    ini.WriteInt(section.c_str(), gen::KEY_STATE_INDEX, s.index);
    ini.WriteInt(section.c_str(), gen::KEY_STATE_ENABLED, s.enabled ? 1 : 0);
    // Trims the caller's own table, not a copy, so the name in memory matches the stored one.
    s.name = cu_text::Trimmed(s.name);
    if (!s.name.empty()) ini.WriteString(section.c_str(), gen::KEY_STATE_NAME, s.name.c_str());
  }
  // LoadStates stops at the first section without a name, so removing the one just past the end
  // marks the new length. After shrinking from five states to three, section 3 is removed; section
  // 4 may stay, but loading never gets to it.
  ini.DeleteSection(StateSection(prefix, count).c_str());
  return true;
}

bool LoadStates(const std::string& path, const std::string& prefix, std::vector<StateInfo>& states) {
  const C_SvIniFile ini(path.c_str());
  states.clear();
  for (int n = 0;; ++n) {
    const std::string section = StateSection(prefix, n);
    std::string name;
    if (!ini.ReadString(section.c_str(), gen::KEY_STATE_NAME, name)) break;
    StateInfo s;
    s.name = name;
    int id = 0, enabled = 1, index = -1;
    const bool haveId = ini.ReadInt(section.c_str(), gen::KEY_STATE_KEY, id);
    const bool haveEnabled = ini.ReadInt(section.c_str(), gen::KEY_STATE_ENABLED, enabled);
    const bool haveIndex = ini.ReadInt(section.c_str(), gen::KEY_STATE_INDEX, index);
    s.id = id;
    s.enabled = enabled != 0;
    s.index = index;
    states.push_back(s);
    // A state that lacks one of the three numbers is still kept, but it is the last one read.
    if (!haveId || !haveEnabled || !haveIndex) break;
  }
  return !states.empty();
}

bool SaveEntries(const std::string& path, const std::string& prefix, EntryMap& entries) {
  const C_SvIniFile ini(path.c_str());
  bool ok = true;
  int n = 0;
  for (auto& [key, entry] : entries) {
    (void)key;
    const std::string section = EntrySection(prefix, n++);
    // The section is emptied first because blank actions are not written below, and an old action
    // text would otherwise survive. The call stands left of && so that it runs even after an
    // earlier failure; with ok in front, one failed write would skip all later ones.
    ok = ini.DeleteSection(section.c_str()) && ok;
    KeySettings& e = *entry;
    if (e.state < 0) continue;
    const char* s = section.c_str();
    ok = ini.WriteInt(s, gen::KEY_ENTRY_STATE, e.state) && ok;
    ok = ini.WriteInt(s, gen::KEY_ENTRY_ITEM, e.item) && ok;
    // Stored as low half, then high half, the order ReadSet joins them in: 0x500000003 is written
    // as 3 and 5.
    ok = ini.WriteInt64(s, gen::KEY_ENTRY_SET1, static_cast<int>(static_cast<uint32_t>(e.set1)),
                        static_cast<int>(static_cast<uint32_t>(e.set1 >> 32))) &&
         ok;
    ok = ini.WriteInt64(s, gen::KEY_ENTRY_SET2, static_cast<int>(static_cast<uint32_t>(e.set2)),
                        static_cast<int>(static_cast<uint32_t>(e.set2 >> 32))) &&
         ok;
    // The trimmed text goes back into the entry itself. An action of blanks only becomes empty and
    // gets no key.
    e.fallingAction = cu_text::Trimmed(e.fallingAction);
    e.risingAction = cu_text::Trimmed(e.risingAction);
    if (!e.fallingAction.empty()) ok = ini.WriteString(s, gen::KEY_ENTRY_FALLING, e.fallingAction.c_str()) && ok;
    if (!e.risingAction.empty()) ok = ini.WriteString(s, gen::KEY_ENTRY_RISING, e.risingAction.c_str()) && ok;
  }
  // n is now the number of sections used. Removing the next one leaves no state key there, which
  // is where LoadEntries ends.
  ok = ini.DeleteSection(EntrySection(prefix, n).c_str()) && ok;
  return ok;
}

bool LoadEntries(const std::string& path, const std::string& prefix, EntryMap& entries) {
  const C_SvIniFile ini(path.c_str());
  for (int n = 0;; ++n) {
    const std::string section = EntrySection(prefix, n);
    const char* s = section.c_str();
    int state = 0;
    // A section without a state key is the normal end of the entries.
    if (!ini.ReadInt(s, gen::KEY_ENTRY_STATE, state)) break;
    auto e = std::make_unique<KeySettings>();
    e->state = state;
    int item = 0;
    // Each set is the LO/HI pair when stored so (0 and all ones included), else the plain key of older files.
    const bool complete = ini.ReadInt(s, gen::KEY_ENTRY_ITEM, item) && ReadSet(ini, s, gen::KEY_ENTRY_SET1, e->set1) &&
                          ReadSet(ini, s, gen::KEY_ENTRY_SET2, e->set2);
    // Entries taken before this point stay in the map; the incomplete one is freed with its
    // unique_ptr.
    if (!complete || state < 0) break;
    e->item = item;
    // The mask has no key of its own in the file, so it is restored from the first set.
    e->mask = e->set1;
    std::string text;
    if (ini.ReadString(s, gen::KEY_ENTRY_FALLING, text)) e->fallingAction = text;
    text.clear();
    if (ini.ReadString(s, gen::KEY_ENTRY_RISING, text)) e->risingAction = text;
    // The map key is rebuilt from state and item, not from the section number. If two sections
    // hold the same pair, the later one wins.
    entries[EntryKey(state, item)] = std::move(e);
  }
  return !entries.empty();
}

bool ReadGenerateFlag(const std::string& path, const std::string& prefix, int& out) {
  const C_SvIniFile ini(path.c_str());
  return ini.ReadInt(GeneralSection(prefix).c_str(), gen::KEY_GENERAL_FLAGS, out);
}

bool WriteGenerateFlag(const std::string& path, const std::string& prefix, int value) {
  const C_SvIniFile ini(path.c_str());
  return ini.WriteInt(GeneralSection(prefix).c_str(), gen::KEY_GENERAL_FLAGS, value);
}

}  // namespace user_settings
