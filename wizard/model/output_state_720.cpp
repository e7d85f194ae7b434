// C_OutputState720: output table, state entries, usage refresh and the text of "OutputStateDefine.inc".
#include "wizard/model/output_state_720.h"

#include <algorithm>
#include <cstdio>

#include "base/path_text.h"
#include "platform/sys/console.h"
#include "wizard/model/gen_constants.h"
#include "wizard/model/gen_text.h"

using namespace gen;

namespace {

// Fills the guard template with the file name in upper case and with underscores for dots, the
// same form at the beginning and the end of the file.
std::string Guard(const char* tpl) {
  std::string name = OUTPUT_STATE_FILE;
  std::replace(name.begin(), name.end(), '.', '_');
  std::string g = tpl;
  ReplaceAll(g, PH_NAME, ToUpper(name));
  return g;
}

// Testing the range first avoids an undefined shift; a bit outside 0..63 reads as not set.
bool HasBit(uint64_t mask, int bit) { return bit >= 0 && bit < 64 && ((mask >> bit) & 1u) != 0; }

// Texts joined with a separator as they are: a dot inside a value ("1.5") stays.
std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The separator goes in front of each part but the first, so an empty list gives an empty text
    // and a single part stays bare.
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace

C_OutputState720::C_OutputState720(C_AppWizard720* owner) : C_StateCodeGen(owner, SETTINGS_OUTPUT_STATE) {
  m_generate = 0;
}

int C_OutputState720::GetOutputPath(char* path) { return MakeOutputPath(path, OUTPUT_STATE_FILE); }

void C_OutputState720::GetRamVariableNames(I_CUStringList* names) {
  if (names) names->Append(&m_ramVariableNames);
}

// Outputs and VM rows share the 64 bits of a mask, outputs in the low part. Outputs take
// precedence: 62 outputs and 5 VM rows become 62 and 2.
void C_OutputState720::SetOutputCount(int outputs, int vm) {
  outputs = std::clamp(outputs, 0, 64);
  vm = std::clamp(vm, 0, 64 - outputs);
  m_outputCount = outputs;
  m_vmCount = vm;
  SetRows(outputs, kKindOutput, "OUT", vm, kKindVm, "VM");
}

// Creates or updates one entry of a state. A negative state is refused with 0. The value is kept
// in fallingAction, and risingAction stays empty for output entries.
int C_OutputState720::SetStateOutput(int state, int item, uint32_t maskLow, uint32_t maskHigh, const char* value) {
  if (state < 0) return 0;
  const uint64_t mask = static_cast<uint64_t>(maskLow) | (static_cast<uint64_t>(maskHigh) << 32);
  KeySettings* e = GetOrCreateEntry(state, item);
  e->state = state;
  // A zero mask leaves the stored outputs alone, so a caller can change just the value of an
  // existing entry.
  if (mask != 0) {
    e->mask = mask;
    e->set1 = mask & LowBits(m_outputCount);
    e->set2 = ShiftDown(mask, m_outputCount);
  }
  const std::string v = cu_text::Trimmed(value ? value : "");
  // A blank value is stored as "X", which RefreshUsage keeps here. An entry set this way thus
  // becomes inactive only through an empty mask.
  e->fallingAction = v.empty() ? "X" : v;
  e->risingAction.clear();
  return 1;
}

bool C_OutputState720::RemoveStateOutput(int state, int item) { return RemoveEntryAndClose(state, item); }

// Names the outputs first, then the VM rows, numbered from 1 and replaced by their alias if there
// is one. With no aliases, set1 = 5 and set2 = 1 give "OUT1 + OUT3 + VM1".
std::string C_OutputState720::FormatOutputNames(uint64_t set1, uint64_t set2) const {
  std::vector<std::string> names;
  char name[32];
  for (int i = 0; i < m_outputCount; ++i)
    if (HasBit(set1, i)) {
      const std::string alias = AliasOf(i, kKindOutput);
      std::snprintf(name, sizeof name, "%s%d", "OUT", i + 1);
      names.push_back(alias.empty() ? std::string(name) : alias);
    }
  for (int j = 0; j < m_vmCount; ++j)
    if (HasBit(set2, j)) {
      const std::string alias = AliasOf(j, kKindVm);
      std::snprintf(name, sizeof name, "%s%d", "VM", j + 1);
      names.push_back(alias.empty() ? std::string(name) : alias);
    }
  return Join(names, " + ");
}

std::string C_OutputState720::GetEntryText(const KeySettings* entry) const {
  return entry ? FormatOutputNames(entry->set1, entry->set2) : std::string();
}

// Counts the leading zeros to find the top bit: mask 0x12 has 59 of them, giving 4. The zero test
// is needed because __builtin_clzll is undefined for 0. An answer of 0 can mean either no output
// or only the first one.
int C_OutputState720::GetHighestOutputIndex(const KeySettings* entry) const {
  if (!entry || entry->mask == 0) return 0;
  return 63 - __builtin_clzll(entry->mask);
}

// One name per row in table order, so list positions can be used as row indexes and mask bits.
void C_OutputState720::GetOutputNames(C_CUStringList& names) const {
  names.RemoveAll();
  for (const KeyContext& row : m_rows) {
    const std::string alias = cu_text::Trimmed(row.alias);
    names.Add(alias.empty() ? cu_text::Trimmed(row.name).c_str() : alias.c_str());
  }
}

// Refreshes before counting, so the answer fits the latest edits; the call therefore also rewrites
// the derived fields.
bool C_OutputState720::HasOutputStates() {
  RefreshUsage();
  return CountActiveStates() > 0;
}

// Rebuilds masks, port texts, inactive flags and state fields from the stored data. CodeGenMain
// and HasOutputStates call it first, since the state checks they make afterwards depend on it.
void C_OutputState720::RefreshUsage() {
  for (KeyContext& row : m_rows) row.risingUsed = row.fallingUsed = row.risingUsedInState = row.fallingUsedInState = false;
  for (StateInfo& s : m_states) {
    s.inactive = false;
    s.activeEntryCount = 0;
  }
  for (auto& [key, e] : m_entries) {
    (void)key;
    // The bit position of a VM row depends on the output count, so mask is rebuilt from the two
    // sets: set2 = 1 is bit 8 with 8 outputs and bit 10 with 10.
    e->mask = e->set1 | ShiftUp(e->set2, m_outputCount);
    e->fallingAction = cu_text::Trimmed(e->fallingAction);
    e->risingAction = cu_text::Trimmed(e->risingAction);
    // For output entries comboName carries the readable port text, which CodeGenMain copies into
    // the port list of the state.
    e->comboName = FormatOutputNames(e->set1, e->set2);
    for (size_t k = 0; k < m_rows.size(); ++k)
      if (HasBit(e->mask, static_cast<int>(k))) m_rows[k].fallingUsed = !e->fallingAction.empty();
    e->inactive = (e->fallingAction.empty() && e->risingAction.empty()) || e->mask == 0;
  }
  // Aliases that match the row's own name, ignoring case, are cleared so that CodeGenMain writes
  // no define for them.
  for (KeyContext& row : m_rows)
    if (cu_text::EqualNoCase(cu_text::Trimmed(row.alias), cu_text::Trimmed(row.name))) row.alias.clear();
  DeriveStateFields();
}

// Assembles the file from templates after a refresh and a check. If the check fails, text holds
// its message and the answer is 0.
int C_OutputState720::CodeGenMain(std::string& text) {
  RefreshUsage();
  std::string message;
  const bool checked = CodeGen_PreCheck(message, [this](uint64_t m) {
    // The check hands over joined masks, so they are split at the output count before the names
    // can be looked up.
    return FormatOutputNames(m & LowBits(m_outputCount), ShiftDown(m, m_outputCount));
  });
  if (!checked) {
    text = message;
    OutputDebugString(("C_OutputState720::CodeGenMain() error: " + text).c_str());
    return 0;
  }
  std::string t;
  t += GENERATED_BANNER;
  t += PH_NEWLINE;
  t += Guard(TPL_GUARD_BEGIN);
  t += PH_NEWLINE;
  t += MARK_DECLARE_GEN_START;
  t += PH_NEWLINE;
  t += SECTION_DECLARATION;
  for (const KeyContext& row : m_rows) {
    const std::string alias = cu_text::Trimmed(row.alias);
    if (alias.empty()) continue;
    std::string l = TPL_ALIAS_DEFINE;
    ReplaceAll(l, PH_KEY_NAME, cu_text::Trimmed(row.name));
    ReplaceAll(l, PH_KEY_ALIAS, alias);
    // Outputs have no edges, so the suffix is emptied and each alias gets a single define.
    ReplaceAll(l, PH_R_F, "");
    t += l;
  }
  t += PH_NEWLINE;
  if (!m_states.empty()) {
    char line[96];
    std::snprintf(line, sizeof line, ";;ACTIVE STATE NUMBER is %d / %d.", CountActiveStates(),
                  static_cast<int>(m_states.size()));
    t += line;
    t += PH_NEWLINE;
  }
  for (size_t s = 0; s < m_states.size(); ++s) {
    if (!IsStateActive(static_cast<int>(s))) continue;
    std::vector<std::string> values, ports;
    // Items 0, 1, 2, ... up to the number of entries, in item order.
    const int limit = static_cast<int>(m_entries.size());
    for (const auto& [key, e] : EntriesOf(static_cast<int>(s))) {
      (void)key;
      // A skipped entry is left out of both lists. They must stay in step, because the nth value
      // belongs to the nth port.
      if (e->item < 0 || e->item >= limit || e->mask == 0) continue;
      const std::string v = cu_text::Trimmed(e->fallingAction);
      values.push_back(v.empty() ? "X" : v);
      ports.push_back(e->comboName);
    }
    if (values.empty()) continue;
    std::string v = TPL_STATE_VALUE;
    ReplaceAll(v, PH_STATE_NAME, m_states[s].name);
    // Values are joined by blanks and ports by commas: OUT1 with 1.5 and VM1 with X give "1.5 X"
    // and "OUT1, VM1".
    ReplaceAll(v, PH_VALUE_LIST, Join(values, " "));
    std::string p = TPL_STATE_PORT;
    ReplaceAll(p, PH_STATE_NAME, m_states[s].name);
    ReplaceAll(p, PH_PORT_LIST, Join(ports, ", "));
    t += v + p;
  }
  t += PH_NEWLINE;
  t += SECTION_MACRO;
  t += PH_NEWLINE;
  for (size_t s = 0; s < m_states.size(); ++s) {
    // Uses the same activity test as the value lists above, so a disabled or unused state gets
    // neither lists nor macro.
    if (!IsStateActive(static_cast<int>(s))) continue;
    std::string m = TPL_OUTPUT_STATE_MACRO;
    ReplaceAll(m, PH_STATE_NAME, m_states[s].name);
    t += m;
    t += PH_NEWLINE;
  }
  t += PH_NEWLINE;
  t += MARK_DECLARE_GEN_END;
  t += Guard(TPL_GUARD_END);
  ReplaceAll(t, PH_NEWLINE, LINE_BREAK);
  ReplaceAll(t, PH_TAB3, TAB_3);
  ReplaceAll(t, PH_TAB2, TAB_2);
  ReplaceAll(t, PH_TAB, TAB_1);
  // Guard has already put its upper-case symbol in place of PH_NAME, so this pass only reaches the
  // tokens left in other templates and gives them the plain file name.
  ReplaceAll(t, PH_NAME, OUTPUT_STATE_FILE);
  text = cu_text::Trimmed(t);
  OutputDebugString(("C_OutputState720::CodeGenMain() error: " + text).c_str());
  return 1;
}

// Text serves as both result and message: file content when the answer is 1, the reason when a
// check or the write fails and the answer is 0.
int C_OutputState720::GenerateAndWrite(std::string& text) {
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
  FindScriptFile(script);
  return result;
}
