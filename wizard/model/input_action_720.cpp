// C_InputAction720: key table, entries, usage refresh and the text of "InputActionDefine.inc".
#include "wizard/model/input_action_720.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/path_text.h"
#include "platform/sys/console.h"
#include "wizard/model/gen_constants.h"
#include "wizard/model/gen_text.h"
#include "wizard/model/user_settings.h"

using namespace gen;

namespace {

// Upper-cases the file name and turns each dot into an underscore, because a dot cannot stand in a
// preprocessor symbol: "a.inc" becomes "A_INC".
std::string GuardName(const char* fileName) {
  std::string name = fileName;
  std::replace(name.begin(), name.end(), '.', '_');
  return ToUpper(name);
}

std::string Guard(const char* tpl, const char* fileName) {
  std::string g = tpl;
  ReplaceAll(g, PH_NAME, GuardName(fileName));
  return g;
}

// Swaps the layout tokens for real line breaks and tabs. The section builders may therefore leave
// tokens in their text, as long as it passes through here before it is written.
void ReplaceLayout(std::string& text) {
  ReplaceAll(text, PH_NEWLINE, LINE_BREAK);
  ReplaceAll(text, PH_TAB3, TAB_3);
  ReplaceAll(text, PH_TAB2, TAB_2);
  ReplaceAll(text, PH_TAB, TAB_1);
}

// The range test comes before the shift, since shifting by a negative count or by 64 is undefined.
// Bits outside 0..63 simply count as not set.
bool HasBit(uint64_t mask, int bit) { return bit >= 0 && bit < 64 && ((mask >> bit) & 1u) != 0; }

}  // namespace

C_InputAction720::C_InputAction720(C_AppWizard720* owner) : C_StateCodeGen(owner, SETTINGS_INPUT_ACTION) {
  m_generate = 1;
}

int C_InputAction720::GetOutputPath(char* path) { return MakeOutputPath(path, INPUT_ACTION_FILE); }

// Rebuilds the list from m_ramVariableCount, which SectionStateVariable sets. RefreshUsage and
// that section must have run since the last change of states, as CheckSettings does, or the names
// follow an old count. A null names still rebuilds the member list.
void C_InputAction720::GetRamVariableNames(I_CUStringList* names) {
  m_ramVariableNames.RemoveAll();
  if (m_ramVariableCount >= 1) m_ramVariableNames.Add(IN_ACTION_RAM_VAR_0);
  if (m_ramVariableCount == 2) m_ramVariableNames.Add(IN_ACTION_RAM_VAR_1);
  if (names) names->Append(&m_ramVariableNames);
}

// Keys and triggers share one 64-bit mask, keys in the low bits and triggers directly above. Keys
// are served first and triggers get what is left: 60 keys and 10 triggers become 60 and 4.
void C_InputAction720::SetKeyCounts(int keys, int triggers) {
  keys = std::clamp(keys, 0, 64);
  triggers = std::clamp(triggers, 0, 64 - keys);
  m_keyCount = keys;
  m_triggerCount = triggers;
  SetRows(keys, kKindMatrixKey, "KEY", triggers, kKindTrigger, "TG");
}

// Stores one row of a state's table, growing the state table up to that state if needed. The two
// mask halves are joined into one 64-bit value. A negative state is refused with 0; null actions
// count as empty.
int C_InputAction720::SetKeyAction(int state, int item, uint32_t maskLow, uint32_t maskHigh, const char* falling,
                                   const char* rising) {
  if (state < 0) return 0;
  const uint64_t mask = static_cast<uint64_t>(maskLow) | (static_cast<uint64_t>(maskHigh) << 32);
  const std::string f = falling ? falling : "";
  const std::string r = rising ? rising : "";
  const auto present = [](const std::string& a) { return !a.empty() && a != "X"; };
  while (static_cast<int>(m_states.size()) < state + 1) m_states.push_back(StateInfo());
  // A row with no key and no action is not kept as an empty entry but erased. An action of "X"
  // stands for none here.
  if (mask == 0 && !present(f) && !present(r)) {
    m_entries.erase(EntryKey(state, item));
    return 1;
  }
  KeySettings* e = GetOrCreateEntry(state, item);
  e->state = state;
  e->stateId = m_states[state].id;
  e->mask = mask;
  // Splits the joined mask at the key count. With 4 keys, mask 0x31 gives set1 = 1 (first key) and
  // set2 = 3 (first two triggers), and keyCount = 3 makes it a combination. RefreshUsage later
  // rebuilds mask from these two parts.
  e->set1 = mask & LowBits(m_keyCount);
  e->set2 = ShiftDown(mask, m_keyCount);
  e->keyCount = BitCount(mask);
  e->isCombination = e->keyCount > 1;
  e->fallingAction = cu_text::Trimmed(f);
  e->risingAction = cu_text::Trimmed(r);
  return 1;
}

int C_InputAction720::RemoveKeyAction(int state, int item) {
  RemoveEntryAndClose(state, item);
  return 1;
}

// Answers a single bit, the lowest key of the entry or, if it has no key, its lowest trigger. With
// 4 keys, set1 = 0 and set2 = 2 give 1 << 5. A null or empty entry gives 0.
uint64_t C_InputAction720::GetKeyMask(const KeySettings* entry) const {
  if (!entry || entry->mask == 0) return 0;
  for (int i = 0; i < m_keyCount; ++i)
    if (HasBit(entry->set1, i)) return 1ull << i;
  for (int j = 0; j < m_triggerCount; ++j)
    if (HasBit(entry->set2, j)) return 1ull << (m_keyCount + j);
  return 0;
}

// Walks the key bits first, then the trigger bits, so the names come in row order. With 4 keys and
// at least one trigger, mask 0x11 reads "KEY1 + TG1" unless aliases are set. SectionComboInputs
// relies on the exact " + " separator.
std::string C_InputAction720::MaskText(uint64_t mask) const {
  // Every key and trigger of a combination is named, so its INPUT line lists all of its pins.
  std::string out;
  const auto add = [&out](const std::string& name) {
    if (!out.empty()) out += " + ";
    out += name;
  };
  const uint64_t keys = mask & LowBits(m_keyCount);
  const uint64_t triggers = ShiftDown(mask, m_keyCount);
  char name[32];
  for (int i = 0; i < m_keyCount; ++i)
    if (HasBit(keys, i)) {
      const std::string alias = AliasOf(i, kKindMatrixKey);
      std::snprintf(name, sizeof name, "%s%d", "KEY", i + 1);
      add(alias.empty() ? std::string(name) : alias);
    }
  for (int j = 0; j < m_triggerCount; ++j)
    if (HasBit(triggers, j)) {
      const std::string alias = AliasOf(j, kKindTrigger);
      std::snprintf(name, sizeof name, "%s%d", "TG", j + 1);
      add(alias.empty() ? std::string(name) : alias);
    }
  return out;
}

std::string C_InputAction720::GetKeyComboText(const KeySettings* entry) const {
  return entry ? MaskText(entry->mask) : std::string();
}

// Adds exactly one name per row, alias before plain name, so a position in the list is also the
// row's index and its bit in an entry's mask.
void C_InputAction720::GetKeyNames(C_CUStringList& names) const {
  names.RemoveAll();
  for (const KeyContext& row : m_rows) {
    const std::string alias = cu_text::Trimmed(row.alias);
    names.Add(alias.empty() ? cu_text::Trimmed(row.name).c_str() : alias.c_str());
  }
}

// Recomputes all derived data from the stored sets, actions and aliases: entry masks, inactive
// flags, combination names and the used edges of each row. The section builders read these results
// without checking them, so this has to run after an edit and before any of them.
void C_InputAction720::RefreshUsage() {
  for (KeyContext& row : m_rows) {
    row.risingUsed = row.fallingUsed = row.risingUsedInState = row.fallingUsedInState = false;
    row.name = cu_text::Trimmed(row.name);
    row.alias = cu_text::Trimmed(row.alias);
    // An alias that only repeats the row's name is dropped, so that no define maps a name to
    // itself.
    if (row.alias == row.name) row.alias.clear();
  }
  for (StateInfo& s : m_states) {
    s.inactive = false;
    s.activeEntryCount = 0;
  }
  for (auto& [key, e] : m_entries) {
    (void)key;
    e->inactive = false;
    // The two sets are the source and mask follows from them, because the trigger position depends
    // on the current key count: set2 = 1 means bit 4 with 4 keys but bit 5 with 5 keys.
    e->mask = e->set1 | ShiftUp(e->set2, m_keyCount);
    e->fallingAction = cu_text::Trimmed(e->fallingAction);
    e->risingAction = cu_text::Trimmed(e->risingAction);
    // "X" in either case becomes an empty action. This must happen before the inactive test below,
    // which only looks for empty texts.
    if (cu_text::EqualNoCase(e->fallingAction, "X")) e->fallingAction.clear();
    if (cu_text::EqualNoCase(e->risingAction, "X")) e->risingAction.clear();
    // An entry counts only if it has at least one key or trigger and at least one action.
    e->inactive = (e->set1 == 0 && e->set2 == 0) || (e->fallingAction.empty() && e->risingAction.empty());
    // Derived from the mask, so that entries read back from the settings are combinations again.
    e->keyCount = BitCount(e->mask);
    e->isCombination = e->keyCount > 1;
  }
  // The list borrows pointers owned by m_entries. Erasing an entry leaves its pointer here invalid
  // until the next refresh, so m_combos may only be read right after this method.
  m_combos.clear();
  int number = 0;
  for (size_t s = 0; s < m_states.size(); ++s) {
    if (!m_states[s].enabled) continue;
    for (int item = 0; item < static_cast<int>(m_entries.size()); ++item) {
      const auto it = m_entries.find(EntryKey(static_cast<int>(s), item));
      // Items of a state are expected to run 0, 1, 2 and so on without a gap; the first missing
      // number ends the walk.
      if (it == m_entries.end()) break;
      KeySettings* e = it->second.get();
      if (!e->isCombination) continue;
      char name[32];
      // Numbers run on across states, starting at CombKeys_1, so a name is unique in the whole
      // output. An inactive combination still uses up a number, which can leave gaps in the INPUT
      // lines.
      std::snprintf(name, sizeof name, "CombKeys_%d", ++number);
      e->comboName = name;
      m_combos.push_back(e);
    }
  }
  // Placed after the entries' inactive flags are settled and before IsStateActive is first asked
  // below.
  DeriveStateFields();
  for (auto& [key, e] : m_entries) {
    (void)key;
    if (!IsStateActive(e->state)) continue;
    for (size_t k = 0; k < m_rows.size(); ++k) {
      if (!HasBit(e->mask, static_cast<int>(k))) continue;
      if (!e->fallingAction.empty()) m_rows[k].fallingUsed = true;
      // Rising edges are counted for single keys only; a combination marks its rows as used on the
      // falling edge alone. These flags decide which dispatch macros and labels are written.
      if (!e->isCombination && !e->risingAction.empty()) m_rows[k].risingUsed = true;
    }
  }
}

// Besides returning the declaration, this sets m_ramVariableCount, and some callers want only
// that. Up to 16 active states fit the nibble form with one variable; 17 to 255 take the byte form
// with two; any other count asks for none.
std::string C_InputAction720::SectionStateVariable() {
  const int total = static_cast<int>(m_states.size());
  const int active = CountActiveStates();
  std::string s;
  if (total > 0) {
    char line[96];
    std::snprintf(line, sizeof line, ";;ACTIVE STATE NUMBER is %d / %d.", active, total);
    s += line;
    s += PH_NEWLINE;
  }
  if (active >= 1 && active <= 16) {
    s += TPL_IN_ACTION_NIBBLE;
    m_ramVariableCount = 1;
  } else if (active >= 17 && active <= 255) {
    s += TPL_IN_ACTION_BYTE;
    m_ramVariableCount = 2;
  } else {
    // No declaration holds 256 states or more: the file says so and asks for no RAM.
    if (active > 255) s += ";;TOO MANY ACTIVE STATES. \"_InAction_\" STATEMENTS WON'T BE GENERATED.";
    m_ramVariableCount = 0;
  }
  ReplaceAll(s, PH_IN_R0, IN_ACTION_RAM_VAR_0);
  ReplaceAll(s, PH_IN_R1, IN_ACTION_RAM_VAR_1);
  s = cu_text::Trimmed(s);
  // Reached only when the state table is empty, because the count line above already fills the
  // text as soon as one state exists.
  if (s.empty()) s = ";;NO ACTIVE STATE FOUND. \"_InAction_\" STATEMENTS WON'T BE GENERATED.";
  return s;
}

// Writes one line per enabled state with the edges it uses, such as "KEY1F, KEY1R". The InState
// flags of the rows are scratch space, cleared for each state and holding the last enabled state's
// values afterwards.
std::string C_InputAction720::SectionEnableMasks() {
  std::string out;
  for (size_t s = 0; s < m_states.size(); ++s) {
    if (!m_states[s].enabled) continue;
    std::string list;
    for (KeyContext& row : m_rows) row.fallingUsedInState = row.risingUsedInState = false;
    for (const auto& [key, e] : EntriesOf(static_cast<int>(s))) {
      (void)key;
      if (e->state != static_cast<int>(s)) continue;
      // m &= m - 1 clears the lowest set bit, so only set bits are visited, in rising order: 0x14
      // gives 2, then 4. That order is why the first bit beyond the table can end the loop.
      for (uint64_t m = e->mask; m; m &= m - 1) {
        const size_t k = static_cast<size_t>(__builtin_ctzll(m));
        if (k >= m_rows.size()) break;
        if (!e->fallingAction.empty()) m_rows[k].fallingUsedInState = true;
        if (!e->isCombination && !e->risingAction.empty()) m_rows[k].risingUsedInState = true;
      }
    }
    for (size_t k = 0; k < m_rows.size(); ++k) {
      const KeyContext& row = m_rows[k];
      const std::string name = DisplayName(row);
      if (row.fallingUsedInState) list += (list.empty() ? "" : ", ") + name + "F";
      if (row.risingUsedInState) list += (list.empty() ? "" : ", ") + name + "R";
    }
    if (list.empty()) continue;
    std::string line = TPL_STATE_PORT_ENABLE;
    ReplaceAll(line, PH_STATE_NAME, m_states[s].name);
    ReplaceAll(line, PH_KEY_LIST, list);
    out += line;
    out += PH_NEWLINE;
  }
  out = cu_text::Trimmed(out);
  if (out.empty()) out = std::string(";;NO ACTIVE STATE FOUND. \"Enable\" STATEMENTS WONT'T BE GENERATED.") + PH_NEWLINE;
  return out;
}

// Declares the pins of each active combination under its CombKeys name, the same name that
// ComboTests uses in its conditions. Both take it from the last RefreshUsage.
std::string C_InputAction720::SectionComboInputs() {
  std::string out;
  for (const KeySettings* e : m_combos) {
    if (e->inactive) continue;
    std::string list = MaskText(e->mask);
    ReplaceAll(list, " + ", ", ");
    std::string line = TPL_COMBO_INPUT;
    ReplaceAll(line, PH_KEY_LIST, list);
    ReplaceAll(line, PH_COMBO_KEY_INDEX, e->comboName);
    out += line;
    out += PH_NEWLINE;
  }
  out = cu_text::Trimmed(out);
  if (out.empty()) out = std::string(";;NO ACTIVE COMBO KEY FOUND.") + PH_NEWLINE;
  return out;
}

std::string C_InputAction720::SectionStateMacros() {
  std::string out;
  for (size_t i = 0; i < m_states.size(); ++i) {
    if (!IsStateActive(static_cast<int>(i))) continue;
    std::string m = TPL_STATE_MACRO;
    ReplaceAll(m, PH_STATE_NAME, m_states[i].name);
    // The number is the state's position in the table, not its rank among the active ones: with
    // state 1 disabled, states 0 and 2 keep 0 and 2. DispatchMacro uses the same positions for its
    // cases, so the two must change together.
    ReplaceAll(m, PH_STATE_INDEX, Decimal(static_cast<long long>(i)));
    out += m;
    out += PH_NEWLINE;
  }
  out = cu_text::Trimmed(out);
  if (out.empty()) out = ";;NO ACTIVE STATE FOUND. \"MACRO FOR STATES\" WONT'T BE GENERATED.";
  out += PH_NEWLINE;
  return out;
}

// Builds the tests for the combinations of one state that contain the given row. An empty result
// means the state has none, and DispatchMacro then leaves out the extra line break as well.
std::string C_InputAction720::ComboTests(int state, int row) {
  std::vector<const KeySettings*> candidates;
  for (const auto& [key, e] : EntriesOf(state)) {
    (void)key;
    if (e->state == state && e->isCombination && !e->inactive && HasBit(e->mask, row)) candidates.push_back(e.get());
  }
  // Larger combinations are tested first. Otherwise KEY1 + KEY2 would match while KEY1 + KEY2 +
  // KEY3 is held, and the three-key action would never be reached. Equal sizes keep their existing
  // order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const KeySettings* a, const KeySettings* b) { return a->keyCount > b->keyCount; });
  std::string list;
  for (size_t p = 0; p < candidates.size(); ++p) {
    const KeySettings* c = candidates[p];
    std::string zeros;
    // One zero per pin, separated by blanks: a combination of three keys is compared with "0 0 0".
    for (int z = 0; z < c->keyCount; ++z) zeros += z ? " 0" : "0";
    std::string t = TPL_COMBO_IF;
    ReplaceAll(t, PH_COMBO_KEY_NAME, c->comboName);
    ReplaceAll(t, PH_ZERO_LIST, zeros);
    if (!c->fallingAction.empty()) {
      if (p > 0) t = TPL_ELSE + t;
      std::string jump = TPL_COMBO_JUMP;
      ReplaceAll(jump, PH_FUNC_NAME, c->fallingAction);
      t += jump;
    }
    list += PH_NEWLINE;
    list += PH_TAB3;
    list += t;
  }
  if (!list.empty()) list += TPL_COMBO_ENDIF;
  return list;
}

// Builds the macro for one row and one edge, with a case for each active state that has an action
// there. CodeGenMain calls it only for edges that RefreshUsage marked as used.
std::string C_InputAction720::DispatchMacro(int row, bool falling) {
  std::string cases;
  for (size_t s = 0; s < m_states.size(); ++s) {
    const int state = static_cast<int>(s);
    if (!IsStateActive(state)) continue;
    bool qualifies = false;
    for (const auto& [key, e] : EntriesOf(state)) {
      (void)key;
      // Combinations qualify too, so a state gets its falling case even if the key has no action
      // of its own there.
      if (e->state == state && HasBit(e->mask, row) && !(falling ? e->fallingAction : e->risingAction).empty())
        qualifies = true;
    }
    if (!qualifies) continue;
    std::string c = falling ? TPL_CASE_WITH_IF : TPL_CASE;
    ReplaceAll(c, PH_STATE_INDEX, Decimal(state));
    if (falling) {
      const std::string tests = ComboTests(state, row);
      ReplaceAll(c, PH_IF_LIST, tests);
      if (!tests.empty()) c += PH_NEWLINE;
    }
    std::string action;
    for (int item = 0;; ++item) {
      const auto it = m_entries.find(EntryKey(state, item));
      if (it == m_entries.end()) break;
      const KeySettings* e = it->second.get();
      // The mask must equal this one bit exactly, which picks the key's own action and passes over
      // combinations; those are covered by ComboTests. The first matching item wins.
      if (!e->inactive && e->mask == (1ull << row)) {
        action = falling ? e->fallingAction : e->risingAction;
        break;
      }
    }
    if (!action.empty()) ReplaceAll(c, PH_FUNC_NAME, action);
    // Has to follow the insertion of the action name, since it removes only jump text that still
    // matches the unfilled template.
    ReplaceAll(c, TPL_CASE_JUMP, "");
    cases += c;
  }
  std::string m = TPL_DISPATCH_MACRO;
  ReplaceAll(m, PH_KEY_ALIAS, DisplayName(m_rows[row]));
  ReplaceAll(m, PH_R_F, falling ? "F" : "R");
  ReplaceAll(m, PH_CASE_LIST, cases);
  return m;
}

std::string C_InputAction720::SectionDispatchLabels() {
  std::string out;
  for (const KeyContext& row : m_rows)
    for (int edge = 0; edge < 2; ++edge) {
      // Edge 0 is falling and 1 is rising. The flags are the same ones that select the macros in
      // CodeGenMain, so each label written here has a macro to go with it.
      if (edge == 0 ? !row.fallingUsed : !row.risingUsed) continue;
      std::string l = TPL_DISPATCH_LABEL;
      ReplaceAll(l, PH_KEY_NAME, row.name);
      ReplaceAll(l, PH_KEY_ALIAS, DisplayName(row));
      ReplaceAll(l, PH_R_F, edge == 0 ? "F" : "R");
      out += l;
    }
  // Layout tokens are expanded before trimming, so the trim meets real line breaks. The PH_NEWLINE
  // added afterwards is left for the final pass in CodeGenMain.
  ReplaceLayout(out);
  out = cu_text::Trimmed(out);
  if (out.empty()) out = ";;NO ACTIVE KEY USED. \"DISPATCH\" STATEMENTS WON'T BE GENERATED.";
  out += PH_NEWLINE;
  return out;
}

// Refreshes, checks, then joins the sections in file order. On a failed check text holds the
// message instead of code and the answer is 0, so callers must look at the result before using
// text as file content.
int C_InputAction720::CodeGenMain(std::string& text) {
  RefreshUsage();
  std::string message;
  if (!CodeGen_PreCheck(message, [this](uint64_t m) { return MaskText(m); })) {
    text = message;
    OutputDebugString("C_InputAction720::CodeGen_PreCheck failed.\r\n");
    return 0;
  }
  std::string aliases;
  for (const KeyContext& row : m_rows) {
    if (row.alias.empty() || cu_text::EqualNoCase(row.alias, row.name)) continue;
    // Each alias is defined plain and with the suffixes F and R, because the enable lines build
    // their edge names from the alias plus that letter.
    for (const char* rf : {"", "F", "R"}) {
      std::string l = TPL_ALIAS_DEFINE;
      ReplaceAll(l, PH_KEY_ALIAS, row.alias);
      ReplaceAll(l, PH_KEY_NAME, row.name);
      ReplaceAll(l, PH_R_F, rf);
      aliases += l;
    }
    aliases += LINE_BREAK;
  }
  aliases = cu_text::Trimmed(aliases);

  std::string t;
  t += GENERATED_BANNER;
  t += PH_NEWLINE;
  t += Guard(TPL_GUARD_BEGIN, INPUT_ACTION_FILE);
  t += PH_NEWLINE;
  char include[300];
  std::snprintf(include, sizeof include, FMT_INCLUDE, RAM_VAR_FILE);
  t += include;
  t += PH_NEWLINE;
  t += PH_NEWLINE;
  t += MARK_DECLARE_GEN_START;
  t += PH_NEWLINE;
  t += SECTION_DECLARATION;
  t += PH_NEWLINE;
  t += aliases + PH_NEWLINE;
  t += SectionStateVariable() + PH_NEWLINE;
  t += SectionEnableMasks() + PH_NEWLINE;
  t += SectionComboInputs() + PH_NEWLINE;
  t += SECTION_MACRO;
  t += PH_NEWLINE;
  t += SectionStateMacros() + PH_NEWLINE;
  std::string dispatch;
  for (size_t k = 0; k < m_rows.size(); ++k) {
    if (m_rows[k].fallingUsed) dispatch += DispatchMacro(static_cast<int>(k), true);
    if (m_rows[k].risingUsed) dispatch += DispatchMacro(static_cast<int>(k), false);
  }
  t += dispatch + PH_NEWLINE;
  std::string first;
  // The first active state becomes the default; without one the whole block is left out.
  if (CountActiveStates(&first) > 0) {
    std::string g = TPL_DEFAULT_STATE;
    ReplaceAll(g, PH_STATE_NAME, first);
    t += SECTION_DECLARATION;
    t += PH_NEWLINE;
    t += g + PH_NEWLINE + PH_NEWLINE;
  }
  t += SECTION_PROGRAM;
  t += PH_NEWLINE;
  t += SectionDispatchLabels() + PH_NEWLINE;
  t += MARK_DECLARE_GEN_END;
  t += Guard(TPL_GUARD_END, INPUT_ACTION_FILE);
  ReplaceLayout(t);
  text = cu_text::Trimmed(t);
  return 1;
}

// The returned section text is dropped on purpose: the call is there to bring m_ramVariableCount
// up to date without generating the file.
int C_InputAction720::CheckSettings() {
  RefreshUsage();
  SectionStateVariable();
  return 1;
}

// Derived data is refreshed even if loading failed, so it matches whatever the tables hold by
// then. The answer is that of the load itself.
bool C_InputAction720::LoadSettings() {
  const bool ok = C_StateCodeGen::LoadSettings();
  RefreshUsage();
  SectionStateVariable();
  return ok;
}

// On success text is the generated file; on a failed check or write it is the message to show,
// with 0 as the answer. Blank text is not written at all.
int C_InputAction720::GenerateAndWrite(std::string& text) {
  text.clear();
  const int result = CodeGenMain(text);
  if (!result) return result;
  if (cu_text::Trimmed(text).empty()) return result;
  std::string failed;
  if (!WriteIfChanged(text, m_generate, &failed)) {
    // A generated file that is not on disk is no success: the page shows why.
    text = WriteFailedText(failed);
    return 0;
  }
  char script[260] = {};
  // Comes last because the labels depend on the used flags from CodeGenMain, and the script should
  // only follow a definition file that was written successfully.
  if (FindScriptFile(script)) UpdateScriptLabels(script);
  return result;
}

int C_InputAction720::UpdateScriptLabels(const char* scriptPath) {
  std::vector<unsigned char> keyFlags(static_cast<size_t>(m_keyCount), 0);
  std::vector<unsigned char> triggerFlags(static_cast<size_t>(m_triggerCount), 0);
  int used = 0;
  for (const KeyContext& row : m_rows) {
    // Packs the edges into one value per row: 1 falling, 2 rising, 3 both, 0 unused. The index
    // tests keep rows outside the current counts from writing past the vectors.
    const unsigned char flags = static_cast<unsigned char>((row.fallingUsed ? 1 : 0) + (row.risingUsed ? 2 : 0));
    used += (row.fallingUsed ? 1 : 0) + (row.risingUsed ? 1 : 0);
    if (row.kind == kKindMatrixKey && row.index < m_keyCount) keyFlags[row.index] = flags;
    if (row.kind == kKindTrigger && row.index < m_triggerCount) triggerFlags[row.index] = flags;
  }
  UpdateScriptFile(keyFlags, scriptPath, triggerFlags, m_triggerCount, m_keyCount, used > 0,
                   m_outputStatesAvailable == 1);
  return 1;
}
