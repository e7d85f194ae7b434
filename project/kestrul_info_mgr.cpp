// Script-project information: lists, pin tables and the "KestrulInfo" section (with the library configuration).
#include "project/kestrul_info_mgr.h"

#include "base/file_helpers.h"
#include "platform/profile/profile.h"
#include "project/stat_names.h"

namespace {

// C_KestrulExtendInfoMgr uses the same section name, so key names must not clash between the two
// classes. It also reads the OptionalFunctionFlag key that is written here.
const char kSection[] = "KestrulInfo";

struct VoltageEntry {
  const char* text;
  DWORD bit;
};
// Ordered by rising voltage, not by bit value. GetNextVoltageText counts positions in this table
// and has the size 6 written into its loop, so a new entry needs a change there too.
const VoltageEntry kVoltages[6] = {{"2.2V", 0x20}, {"2.4V", 0x10}, {"2.7V", 0x01},
                                   {"3.3V", 0x02}, {"4.0V", 0x04}, {"4.7V", 0x08}};

// Counts read from a store bound the loops that follow; a damaged store cannot make them endless.
constexpr int kMaxStoredEntries = 4096;
// Clamps to 0..4096: -5 becomes 0, 12 stays 12 and 5000 becomes 4096.
int Bounded(int n) { return n < 0 ? 0 : (n > kMaxStoredEntries ? kMaxStoredEntries : n); }

// The format must hold exactly one %s, since a single text is passed.
C_CUString Fmt(const char* format, const char* a) {
  C_CUString k;
  k.Format(format, a);
  return k;
}
// Builds the key of one list entry, with no zero padding: "RandomRange", 1 and "_LowerBound" give
// "RandomRange1_LowerBound". Save and Load both build keys here, which keeps them matched.
C_CUString Numbered(const char* list, int i, const char* suffix) {
  C_CUString k;
  k.Format("%s%d%s", list, i, suffix);
  return k;
}

}  // namespace

// Either output may be null if it is not wanted. For an index without an entry the outputs are
// left untouched.
int C_KestrulInfoMgr::GetRandomRange(int index, int* lower, int* upper) {
  C_RandomRange* r = m_randomRanges.At(index);
  if (!r) return 0;
  if (lower) *lower = r->lower;
  if (upper) *upper = r->upper;
  return 1;
}

int C_KestrulInfoMgr::AddRandomRange(int lower, int upper) {
  auto* r = new C_RandomRange;
  r->lower = lower;
  r->upper = upper;
  return m_randomRanges.Add(r) ? 1 : 0;
}

void C_KestrulInfoMgr::ReplaceNames(C_CUStringList& target, I_CUStringList* list) {
  // Clearing the target first would empty the source when both are the same list.
  if (list == &target) return;
  target.RemoveAll();
  target.Append(list);
}

const char* C_KestrulInfoMgr::ValueNameAt(C_ValueNameList& list, int index, int* value) {
  C_ValueName* e = list.At(index);
  // A missing entry reports value 0, which a real entry may also have; only the null name tells
  // the two apart.
  if (value) *value = e ? e->value : 0;
  return e ? e->name.GetString() : nullptr;
}

// Replaces the whole list from two parallel lists; null names simply leave it empty.
void C_KestrulInfoMgr::SetValueNames(C_ValueNameList& list, I_CUStringList* names, ULongList* values) {
  list.DeleteAll();
  if (!names) return;
  for (int i = 0; i < names->GetCount(); ++i) {
    unsigned long v = 0;
    // Stops at the first name that has no value, so each stored entry is a full pair. Three names
    // with two values give two entries.
    if (!values || !values->GetAt(i, &v)) break;
    auto* e = new C_ValueName;
    e->name.Assign(names->GetAt(i));
    e->value = static_cast<int>(v);
    list.Add(e);
  }
}

// Returns the number of pins stored, so 0 stands for an empty list as well as for a failure. The
// old pins are gone in either case, and on a failure part way the entries added so far remain.
int C_KestrulInfoMgr::SetPins(C_UserDefinedPinInfoList& list, ULongList* keyOrders, ULongList* ports, ULongList* pins) {
  list.DeleteAll();
  if (!ports) return 0;
  int n = ports->GetCount();
  for (int i = 0; i < n; ++i) {
    unsigned long order = 0, port = 0, pin = 0;
    // Key orders are optional and default to 0, but a list that is given must cover each port.
    if (keyOrders && !keyOrders->GetAt(i, &order)) return 0;
    if (!ports->GetAt(i, &port) || !pins || !pins->GetAt(i, &pin)) return 0;
    auto* e = new C_UserDefinedPinInfo;
    e->keyOrder = static_cast<int>(order);
    e->port = static_cast<int>(port);
    e->pin = static_cast<int>(pin);
    list.Add(e);
  }
  return n;
}

int C_KestrulInfoMgr::GetPin(C_UserDefinedPinInfoList& list, int index, int* keyOrder, int* port, int* pin) {
  C_UserDefinedPinInfo* e = list.At(index);
  if (!e) return 0;
  if (keyOrder) *keyOrder = e->keyOrder;
  if (port) *port = e->port;
  if (pin) *pin = e->pin;
  return 1;
}

void C_KestrulInfoMgr::SetVolumeMeterVolumeLevels(ULongList* list) {
  // As in ReplaceNames, a list set to itself must return before the clearing.
  if (list == &m_volumeLevels) return;
  m_volumeLevels.RemoveAll();
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) {
    unsigned long v = 0;
    // A level that cannot be read is skipped, so those after it move down one place.
    if (list->GetAt(i, &v)) m_volumeLevels.Add(v);
  }
}

I_KeyEntryMapAction* C_KestrulInfoMgr::FindKeyEntryMapAction(const char* keyEntry) {
  if (!keyEntry) return nullptr;
  for (C_KeyEntryMapAction* a : m_keyActions.Elements())
    if (prj_stat::NamesEqual(a->GetKeyEntry(), keyEntry)) return a;
  return nullptr;
}

// Stores a new entry filled from the given action, so the caller keeps its own object. A null
// action still adds an entry, with nothing set on it.
int C_KestrulInfoMgr::AddKeyEntryMapAction(I_KeyEntryMapAction* action) {
  auto* a = new C_KeyEntryMapAction;
  if (action) {
    a->SetKeyEntry(action->GetKeyEntry());
    a->SetAction(action->GetAction());
  }
  m_keyActions.Add(a);
  return 1;
}

// The caller keeps the cursor, starts it at 0 and calls until null comes back. With mask 0x21 the
// first call returns "2.2V" and leaves the cursor at 1, the second passes over "2.4V", returns
// "2.7V" and leaves 3, and the third runs to 6 and returns null.
const char* C_KestrulInfoMgr::GetNextVoltageText(unsigned char* cursor) {
  if (!cursor) return nullptr;
  while (*cursor < 6) {
    const VoltageEntry& e = kVoltages[*cursor];
    // Moving on before the test lets the next call resume after the entry returned here.
    ++*cursor;
    if (m_voltageMask & e.bit) return e.text;
  }
  return nullptr;
}

// Writes in a fixed sequence and gives up at the first checked failure. Keys already written are
// not taken back, so after a false result the store may hold a mix of new and old values.
bool C_KestrulInfoMgr::Save(I_CUIniFile* s) {
  if (!s) return false;
  const char* sec = kSection;
  auto put = [&](const char* key, int v) { return s->SetInt(sec, key, v, 1); };
  auto putText = [&](const char* key, const char* v) { return s->SetString(sec, key, v, 1, 0); };

  char version[128] = "";
  // A configured path wins; otherwise Qide.cfg is looked up in the directory given by
  // GetModuleDirectory(1). If the key is absent the version is the empty default, and that is
  // still written to the project.
  C_CUString cfg = m_ideConfigPath.IsEmpty() ? GetModuleDirectory(1) + "Qide.cfg" : m_ideConfigPath;
  GetPrivateProfileString("IDESystem", "OVXVersion", "", version, sizeof version, cfg.GetString());
  if (!s->SetString("Project", "OVXVersion", version, 1, 0)) return false;

  // These key names must match the intKeys table in Load, because a name changed on one side only
  // would load as 0.
  const std::pair<const char*, int> ints[] = {
      {"KeyMatrixInputPinNum", m_keyMatrixIn}, {"KeyMatrixOutputPinNum", m_keyMatrixOut},
      {"ADCPinNum", m_adcPinNum},              {"ModePinNum", m_modePinNum},
      {"DirectTriggerNum", m_directTriggerNum}, {"OutputPinNum", m_outputPinNum},
      {"EventNum", m_eventNum},                {"InstrumentNum", m_instrumentNum},
      {"DefaultSampleRate", m_defaultSampleRate}, {"DefaultLeftVolume", m_leftVolume},
      {"DefaultRightVolume", m_rightVolume},   {"SystemClockFrequency", m_systemClock},
      {"SpeakerTypeValue", m_speakerType},     {"ExtIndirectJumpTableSize", m_extJumpTableSize},
      {"OptionalFunctionFlag", m_optionalFunctionFlag},
  };
  for (const auto& [k, v] : ints)
    if (!put(k, v)) return false;

  if (!put("RandomRangeNum", m_randomRanges.GetCount())) return false;
  // Stored numbers start at 1 while list positions start at 0, hence the i - 1. The other numbered
  // lists follow the same rule.
  for (int i = 1; i <= m_randomRanges.GetCount(); ++i) {
    C_RandomRange* r = m_randomRanges.At(i - 1);
    if (!put(Numbered("RandomRange", i, "_LowerBound").GetString(), r->lower) ||
        !put(Numbered("RandomRange", i, "_UpperBound").GetString(), r->upper))
      return false;
  }
  if (!s->SetStringList(sec, "KeyMatrixName", &m_keyMatrixNames, 1, 0) ||
      !s->SetStringList(sec, "DirectTriggerName", &m_directTriggerNames, 1, 0) ||
      !s->SetStringList(sec, "OutputPinName", &m_outputPinNames, 1, 0))
    return false;

  // Writes the count under the name plus "Num", then a _Name and _Value pair per entry, for
  // example ADCConversionRateNum followed by ADCConversionRate1_Name. Load needs that count to
  // know how many entries to read.
  auto putValueNames = [&](const char* name, C_ValueNameList& list) {
    if (!put(Fmt("%sNum", name).GetString(), list.GetCount())) return false;
    for (int i = 1; i <= list.GetCount(); ++i) {
      C_ValueName* e = list.At(i - 1);
      if (!putText(Numbered(name, i, "_Name").GetString(), e->name.GetString()) ||
          !put(Numbered(name, i, "_Value").GetString(), e->value))
        return false;
    }
    return true;
  };
  if (!putValueNames("KeyMatrix_DebounceTime", m_keyDebounce) ||
      !putValueNames("DirectTrigger_DebounceTime", m_triggerDebounce))
    return false;
  if (!putText("ModePin_DebounceTime_Name", m_modeDebounce.name.GetString()) ||
      !put("ModePin_DebounceTime_Value", m_modeDebounce.value))
    return false;
  if (!putText("SynthesisLibrary", m_synthesisLibrary.GetString())) return false;
  if (!putValueNames("ADCConversionRate", m_adcRates)) return false;

  if (!put("VolumeMeterPinNum", static_cast<int>(m_volumeMeterPinNum)) ||
      !put("VolumeMeterLEDOnValue", m_volumeMeterLEDOn))
    return false;
  for (unsigned i = 1; i <= m_volumeMeterPinNum; ++i) {
    unsigned long v = 0;
    // The loop follows the pin number, not the length of the level list. With 4 pins and 2 levels
    // only levels 1 and 2 are written; in a fresh store the other two then load as 0.
    if (!m_volumeLevels.GetAt(static_cast<int>(i - 1), &v)) continue;
    if (!put(Numbered("VolumeMeterVolumeLevel", static_cast<int>(i), "").GetString(), static_cast<int>(v))) return false;
  }
  if (!put("UserFunctionCallLevel", m_userFunctionCallLevel)) return false;
  // The results of these three writes are not tested, so a failure here does not end the save.
  put("UserTimerType", m_userTimerType);
  put("KSUsedRamSize", m_ksRam);
  put("KSUsedStackSize", m_ksStack);
  if (!put("KeyPadDetectDelay", m_keyPadDetectDelay) || !put("ScanDelayCount", m_scanDelayCount) ||
      !put("UserDefinedPinInfo", m_userDefinedPinInfo))
    return false;

  // Same layout as the name and value lists, but with three keys per pin. An empty list still
  // writes its count of 0, so Load does not bring back pins from entries left in the store.
  auto putPins = [&](const char* name, C_UserDefinedPinInfoList& list) {
    if (!put(Fmt("%sNum", name).GetString(), list.GetCount())) return false;
    for (int i = 1; i <= list.GetCount(); ++i) {
      C_UserDefinedPinInfo* e = list.At(i - 1);
      if (!put(Numbered(name, i, "_KeyOrder").GetString(), e->keyOrder) ||
          !put(Numbered(name, i, "_PortIndex").GetString(), e->port) ||
          !put(Numbered(name, i, "_PinIndex").GetString(), e->pin))
        return false;
    }
    return true;
  };
  if (!putPins("UserDefinedKeyMatrixInfo", m_udKeyMatrix) || !putPins("UserDefinedDirectTriggerInfo", m_udTrigger) ||
      !putPins("UserDefinedModePinInfo", m_udMode) || !putPins("UserDefinedOutputPinInfo", m_udOutput) ||
      !putPins("UserDefinedADCPinInfo", m_udADC))
    return false;
  // The synthesis library writes to the same store last, and its result decides the outcome.
  // Having no library counts as success.
  return m_pSynthLib ? m_pSynthLib->Save(s) != 0 : true;
}

// Missing keys are no error, since each one falls back to a default. A false result means a null
// store or a synthesis library that failed to load, and in the second case the fields here have
// already been replaced.
bool C_KestrulInfoMgr::Load(I_CUIniFile* s) {
  if (!s) return false;
  const char* sec = kSection;
  auto get = [&](const char* key, int def) { return s->GetInt(sec, key, def); };
  auto text = [&](const char* key) {
    const char* v = s->GetString(sec, key, 0, 0);
    return C_CUString(v ? v : "");
  };
  // Paired by position with intKeys below: entry i of one belongs to entry i of the other. A field
  // inserted in just one table would shift the values after it into the wrong members.
  int* ints[] = {&m_keyMatrixIn, &m_keyMatrixOut, &m_adcPinNum,     &m_modePinNum,       &m_directTriggerNum,
                 &m_outputPinNum, &m_eventNum,    &m_instrumentNum, &m_defaultSampleRate, &m_leftVolume,
                 &m_rightVolume,  &m_systemClock, &m_speakerType,   &m_extJumpTableSize, &m_optionalFunctionFlag};
  const char* intKeys[] = {"KeyMatrixInputPinNum", "KeyMatrixOutputPinNum", "ADCPinNum", "ModePinNum",
                           "DirectTriggerNum", "OutputPinNum", "EventNum", "InstrumentNum", "DefaultSampleRate",
                           "DefaultLeftVolume", "DefaultRightVolume", "SystemClockFrequency", "SpeakerTypeValue",
                           "ExtIndirectJumpTableSize", "OptionalFunctionFlag"};
  for (size_t i = 0; i < sizeof ints / sizeof ints[0]; ++i) *ints[i] = get(intKeys[i], 0);

  // Every list is replaced, so loading twice gives what loading once gives.
  m_randomRanges.DeleteAll();
  int n = Bounded(get("RandomRangeNum", 0));
  for (int i = 1; i <= n; ++i) {
    int lo = get(Numbered("RandomRange", i, "_LowerBound").GetString(), 0);
    int hi = get(Numbered("RandomRange", i, "_UpperBound").GetString(), 0);
    AddRandomRange(lo, hi);
  }
  // The cast gives null for a store that is another implementation of I_CUIniFile. The name lists
  // are then read through the interface's own GetStringList.
  auto c = dynamic_cast<C_CUIniFile*>(s);
  auto readNames = [&](const char* prefix, C_CUStringList& list) {
    if (c) {
      c->ReadNumberedKeys(sec, prefix, list);
    } else {
      I_CUStringList* got = s->GetStringList(sec, prefix, 0, 0);
      // Needed because Append adds to what is there; without it a second load would double the
      // names.
      list.RemoveAll();
      list.Append(got);
    }
  };
  readNames("KeyMatrixName", m_keyMatrixNames);
  readNames("DirectTriggerName", m_directTriggerNames);
  readNames("OutputPinName", m_outputPinNames);
  // Reads what putValueNames wrote. An entry whose keys are missing still takes its place, with an
  // empty name and value 0, so later entries keep their positions.
  auto readValueNames = [&](const char* name, C_ValueNameList& list) {
    list.DeleteAll();
    int count = Bounded(get(Fmt("%sNum", name).GetString(), 0));
    for (int i = 1; i <= count; ++i) {
      auto* e = new C_ValueName;
      e->name = text(Numbered(name, i, "_Name").GetString());
      e->value = get(Numbered(name, i, "_Value").GetString(), 0);
      list.Add(e);
    }
  };
  readValueNames("KeyMatrix_DebounceTime", m_keyDebounce);
  readValueNames("DirectTrigger_DebounceTime", m_triggerDebounce);
  m_modeDebounce.name = text("ModePin_DebounceTime_Name");
  m_modeDebounce.value = get("ModePin_DebounceTime_Value", 0);
  m_synthesisLibrary = text("SynthesisLibrary");
  readValueNames("ADCConversionRate", m_adcRates);
  m_volumeMeterPinNum = static_cast<unsigned>(get("VolumeMeterPinNum", 0));
  // Unlike most keys here, this one, UserFunctionCallLevel and ScanDelayCount have defaults other
  // than 0, so a store without them still gives 1, 2 and 1.
  m_volumeMeterLEDOn = get("VolumeMeterLEDOnValue", 1);
  m_volumeLevels.RemoveAll();
  // Only the number of levels read is limited; the pin number keeps its stored value. A stored -1
  // turns back into -1 in the cast to int, so Bounded gives 0 and no level is read.
  unsigned levels = static_cast<unsigned>(Bounded(static_cast<int>(m_volumeMeterPinNum)));
  for (unsigned i = 1; i <= levels; ++i)
    m_volumeLevels.Add(static_cast<unsigned long>(get(Numbered("VolumeMeterVolumeLevel", static_cast<int>(i), "").GetString(), 0)));
  m_userFunctionCallLevel = get("UserFunctionCallLevel", 2);
  m_userTimerType = get("UserTimerType", 0);
  m_ksRam = get("KSUsedRamSize", 0);
  m_ksStack = get("KSUsedStackSize", 0);
  m_keyPadDetectDelay = get("KeyPadDetectDelay", 0);
  m_scanDelayCount = get("ScanDelayCount", 1);
  m_userDefinedPinInfo = get("UserDefinedPinInfo", 0);
  // The counterpart of putPins, with the same three key suffixes. The count comes from the store
  // and is bounded before the loop allocates an entry for each pin.
  auto readPins = [&](const char* name, C_UserDefinedPinInfoList& list) {
    list.DeleteAll();
    int count = Bounded(get(Fmt("%sNum", name).GetString(), 0));
    for (int i = 1; i <= count; ++i) {
      auto* e = new C_UserDefinedPinInfo;
      e->keyOrder = get(Numbered(name, i, "_KeyOrder").GetString(), 0);
      e->port = get(Numbered(name, i, "_PortIndex").GetString(), 0);
      e->pin = get(Numbered(name, i, "_PinIndex").GetString(), 0);
      list.Add(e);
    }
  };
  readPins("UserDefinedKeyMatrixInfo", m_udKeyMatrix);
  readPins("UserDefinedDirectTriggerInfo", m_udTrigger);
  readPins("UserDefinedModePinInfo", m_udMode);
  readPins("UserDefinedOutputPinInfo", m_udOutput);
  readPins("UserDefinedADCPinInfo", m_udADC);
  // Runs after the fields above are filled and reads from the same store; without a library the
  // load succeeds.
  return m_pSynthLib ? m_pSynthLib->Load(s) != 0 : true;
}
