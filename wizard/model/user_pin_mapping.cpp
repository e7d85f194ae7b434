// User-defined pin mapping: sorted key, output and trigger/mode tables and the key-scan tables.
#include "wizard/model/user_pin_mapping.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "base/chip_info_loader.h"
#include "project/kestrul_info_mgr.h"
#include "wizard/model/chip_family.h"
#include "wizard/model/pin_mapping.h"

namespace {

// Packed tables hold ports and pins in bytes; a field outside 0..255 cannot be packed.
bool FitsByte(int v) { return v >= 0 && v <= 255; }

// With the port in the top byte and the pin below it, sorting the plain integers brings entries of
// one port together, ordered by pin. Port 2, pin 5, number 3 becomes 0x02050003.
int Pack(int port, int pin, int number) { return (port << 24) | (pin << 16) | (number & 0xFFFF); }
// The mask is needed because the right shift of a negative value, which a port of 128 or more
// produces, would bring in sign bits.
int PackedPort(int v) { return (v >> 24) & 0xFF; }
int PackedPin(int v) { return (v >> 16) & 0xFF; }

}  // namespace

// Each map value holds the port number in its high 16 bits and the register in its low 16 bits. If
// two names share a port number, the first in alphabetical order wins; when none matches, name is
// left untouched.
bool PortNameOfNumber(const std::map<std::string, int>& map, int portNumber, std::string& name) {
  for (const auto& e : map) {
    if (((e.second >> 16) & 0xFFFF) == portNumber) {
      name = e.first;
      return true;
    }
  }
  return false;
}

// Rebuilds all tables from the project information; the other methods read only what is loaded
// here. Returns 0 when a chip interface is missing and 1 otherwise, including the case of no
// project information, where the tables stay empty. The register map is kept as a pointer, so it
// must outlive this object or the next Load.
int C_KSUserDefPinMapping::Load(I_KestrulInfoMgr2* info, I_ChipObject* chip, const std::map<std::string, int>* map,
                                const char* chipName, int hasOwnIoMap) {
  m_chipName = chipName ? chipName : "";
  m_pChip = chip;
  m_hasOwnIoMap = hasOwnIoMap;
  // Everything is emptied before the first early return, so a failed load never leaves pins of an
  // earlier project behind.
  m_keyTable.clear();
  m_keyOutputs.clear();
  m_keyColumns.clear();
  m_triggersModes.clear();
  m_keys.clear();
  m_triggers.clear();
  m_modes.clear();
  m_outputs.clear();
  m_adcs.clear();
  m_inputs = m_outputCount = m_adcCount = m_modeCount = m_triggerCount = m_outputPins = m_meters = 0;
  m_pPorts = C_ChipInfoLoader::GetChipInterface3(chip);
  m_pIo = C_ChipInfoLoader::GetChipInterface4(chip);
  m_pRegisterMap = map;
  m_pInfo = info;
  if (!m_pPorts || !m_pIo) return 0;
  if (!info) return 1;
  // Negative counts become 0, so the loops and index products below can rely on them.
  m_inputs = std::max(0, info->GetKeyMatrixInputPinNum());
  m_outputCount = std::max(0, info->GetKeyMatrixOutputPinNum());
  m_adcCount = std::max(0, info->GetADCPinNum());
  m_modeCount = std::max(0, info->GetModePinNum());
  m_triggerCount = std::max(0, info->GetDirectTriggerNum());
  m_outputPins = std::max(0, info->GetOutputPinNum());
  m_meters = static_cast<int>(info->GetVolumeMeterPinNum());

  for (int i = 0; i < m_inputs * m_outputCount; ++i) {
    Key k;
    // Reading stops at the first failure, so m_keys may hold fewer than m_inputs * m_outputCount
    // entries. Later access goes through KeyAt, which checks the real size.
    if (!info->GetUserDefinedKeyMatrixInfo(i, &k.key, &k.ports, &k.pins)) break;
    m_keys.push_back(k);
  }
  auto readPins = [](int count, std::vector<Pin>& out, auto get) {
    for (int i = 0; i < count; ++i) {
      Pin p;
      // Stopping instead of skipping keeps each position in the vector equal to the index used in
      // the project information.
      if (!get(i, &p.port, &p.pin)) break;
      out.push_back(p);
    }
  };
  readPins(m_triggerCount, m_triggers, [&](int i, int* a, int* b) { return info->GetUserDefinedDirectTriggerInfo(i, a, b); });
  readPins(m_modeCount, m_modes, [&](int i, int* a, int* b) { return info->GetUserDefinedModePinInfo(i, a, b); });
  // Outputs and volume-meter pins share one vector: the meters start at index m_outputPins, which
  // the counting and pattern methods use to separate them.
  readPins(m_outputPins + m_meters, m_outputs, [&](int i, int* a, int* b) { return info->GetUserDefinedOutputPinInfo(i, a, b); });
  readPins(m_adcCount, m_adcs, [&](int i, int* a, int* b) { return info->GetUserDefinedADCPinInfo(i, a, b); });

  // Entries whose ports or pins do not fit a byte are left out of the packed tables.
  auto fits = [](const Key& k) {
    return FitsByte(k.ports & 0xFFFF) && FitsByte((k.ports >> 16) & 0xFFFF) && FitsByte(k.pins & 0xFFFF) &&
           FitsByte((k.pins >> 16) & 0xFFFF);
  };
  for (const Key& k : m_keys) {
    if (!fits(k)) continue;
    int outPort = (k.ports >> 16) & 0xFF, inPort = k.ports & 0xFF, outPin = (k.pins >> 16) & 0xFF, inPin = k.pins & 0xFF;
    // The four bytes are output port, output pin, input port and input pin. The map is keyed by
    // key number, so a repeated number keeps the entry read last.
    m_keyTable[k.key] = (outPort << 24) | (outPin << 16) | (inPort << 8) | inPin;
  }
  for (int j = 0; j < m_outputCount; ++j) {
    Key k;
    // The keys of one output lie together, so the first of each group, at m_inputs * j, stands for
    // the whole output. The stored number j + 1 keeps the original position through the sort.
    if (!KeyAt(m_inputs * j, k) || !fits(k)) continue;
    m_keyOutputs.push_back(Pack((k.ports >> 16) & 0xFF, (k.pins >> 16) & 0xFF, j + 1));
  }
  // The sort is required by RunTable, which makes one line for each run of equal ports and would
  // otherwise list a port more than once.
  std::sort(m_keyOutputs.begin(), m_keyOutputs.end());
  for (int j = 0; j < m_outputCount; ++j) {
    std::vector<int> column;
    for (int i = 0; i < m_inputs; ++i) {
      Key k;
      if (!KeyAt(i + m_inputs * j, k) || !fits(k)) continue;
      column.push_back(Pack(k.ports & 0xFF, k.pins & 0xFF, k.key));
    }
    // Each output's inputs are sorted separately and then appended. Sorting the whole vector at
    // once would mix the outputs, and column j could no longer be found at m_inputs * j.
    std::sort(column.begin(), column.end());
    m_keyColumns.insert(m_keyColumns.end(), column.begin(), column.end());
  }
  // Triggers are numbered from 1 and modes from 257, so after the common sort a number of 256 or
  // more still identifies a mode pin. C_TFTemplateGenerator::GetTimingValue depends on this
  // boundary.
  for (size_t i = 0; i < m_triggers.size(); ++i)
    if (FitsByte(m_triggers[i].port) && FitsByte(m_triggers[i].pin))
      m_triggersModes.push_back(Pack(m_triggers[i].port, m_triggers[i].pin, static_cast<int>(i) + 1));
  for (size_t i = 0; i < m_modes.size(); ++i)
    if (FitsByte(m_modes[i].port) && FitsByte(m_modes[i].pin))
      m_triggersModes.push_back(Pack(m_modes[i].port, m_modes[i].pin, 257 + static_cast<int>(i)));
  std::sort(m_triggersModes.begin(), m_triggersModes.end());
  return 1;
}

// On a bad index k is left as it was, so callers must test the result before using it.
bool C_KSUserDefPinMapping::KeyAt(int index, Key& k) const {
  if (index < 0 || index >= static_cast<int>(m_keys.size())) return false;
  k = m_keys[static_cast<size_t>(index)];
  return true;
}

// For a port that is not in the register map, text stays unchanged. The name getters below do not
// pass this on: they return 1 whenever the index is valid.
bool C_KSUserDefPinMapping::PinText(const Pin& p, C_CUString& text, bool withPin) {
  std::string name;
  if (!m_pRegisterMap || !PortNameOfNumber(*m_pRegisterMap, p.port, name)) return false;
  if (withPin)
    text.Format("%s.%d", name.c_str(), p.pin);
  else
    text.Format("%s", name.c_str());
  return true;
}

// The text is the port name alone and the pin number goes to bit, which may be null. The mode and
// output getters that follow work the same way.
int C_KSUserDefPinMapping::GetTriggerPinName(int n, C_CUString& name, int* bit) {
  if (n < 0 || n >= static_cast<int>(m_triggers.size())) return 0;
  PinText(m_triggers[static_cast<size_t>(n)], name, false);
  if (bit) *bit = m_triggers[static_cast<size_t>(n)].pin;
  return 1;
}

int C_KSUserDefPinMapping::GetModePinNameEx(int n, C_CUString& name, int* bit) {
  if (n < 0 || n >= static_cast<int>(m_modes.size())) return 0;
  PinText(m_modes[static_cast<size_t>(n)], name, false);
  if (bit) *bit = m_modes[static_cast<size_t>(n)].pin;
  return 1;
}

int C_KSUserDefPinMapping::GetOutputOrMeterPinName(int n, C_CUString& name, int* bit) {
  if (n < 0 || n >= static_cast<int>(m_outputs.size())) return 0;
  PinText(m_outputs[static_cast<size_t>(n)], name, false);
  if (bit) *bit = m_outputs[static_cast<size_t>(n)].pin;
  return 1;
}

int C_KSUserDefPinMapping::GetVolumeMeterPin(int i, C_CUString& name, int* bit) {
  return GetOutputOrMeterPinName(m_outputPins + i, name, bit);
}

int C_KSUserDefPinMapping::GetModePinName(int n, C_CUString& text) {
  // Both limits are needed: m_modeCount is the number the project announced, and the vector is
  // shorter when reading stopped early.
  if (n < 0 || n >= m_modeCount || n >= static_cast<int>(m_modes.size())) return 0;
  PinText(m_modes[static_cast<size_t>(n)], text, true);
  return 1;
}

int C_KSUserDefPinMapping::GetTriggerPinNameEx(int n, C_CUString& text, int* groupHasMode) {
  if (n < 0 || n >= m_triggerCount || n >= static_cast<int>(m_triggers.size())) return 0;
  const Pin& t = m_triggers[static_cast<size_t>(n)];
  PinText(t, text, true);
  // The flag tells whether the other pin of the pair (0-1, 2-3 and so on) is a mode pin on the
  // same port; a trigger on pin 6 looks for a mode on pin 7.
  if (groupHasMode) {
    *groupHasMode = 0;
    for (const Pin& m : m_modes)
      if (m.port == t.port && m.pin == (t.pin ^ 1)) *groupHasMode = 1;
  }
  return 1;
}

// Translates a position in the chip's port list into a port number by looking the name up in the
// register map. Any missing step gives -1.
int C_KSUserDefPinMapping::PortNumberOf(I_ChipPortList* list, int index) {
  I_ChipPortRange* r = list ? list->GetAt(index) : nullptr;
  if (!r || !m_pRegisterMap) return -1;
  auto it = m_pRegisterMap->find(r->GetName() ? r->GetName() : "");
  return it == m_pRegisterMap->end() ? -1 : (it->second >> 16) & 0xFFFF;
}

// Adds up the pins of every kind selected in mask, so a pin used for two selected kinds counts
// twice. The bounds are inclusive positions in the list; the first missing entry ends the count,
// while a port unknown to the register map is only skipped.
int C_KSUserDefPinMapping::CountUsageInPortRange(I_ChipPortList* list, int from, int to, int mask) {
  int count = 0;
  for (int index = from; index <= to; ++index) {
    if (!list || !list->GetAt(index)) break;
    int port = PortNumberOf(list, index);
    if (port < 0) continue;
    if (mask & kUseKeyOutput)
      for (int j = 0; j < m_outputCount; ++j) {
        Key k;
        if (KeyAt(m_inputs * j, k) && ((k.ports >> 16) & 0xFFFF) == port) ++count;
      }
    // Only the first output's keys are looked at, so an input that serves several outputs is
    // counted once.
    if (mask & kUseKeyInput)
      for (int i = 0; i < m_inputs; ++i) {
        Key k;
        if (KeyAt(i, k) && (k.ports & 0xFFFF) == port) ++count;
      }
    // Takes a half-open range and also stops at the end of the vector. This lets the two calls for
    // outputs and meters split m_outputs at m_outputPins.
    auto on = [&](const std::vector<Pin>& v, size_t from2, size_t to2) {
      for (size_t i = from2; i < to2 && i < v.size(); ++i)
        if (v[i].port == port) ++count;
    };
    if (mask & kUseAdc) on(m_adcs, 0, m_adcs.size());
    if (mask & kUseMode) on(m_modes, 0, m_modes.size());
    if (mask & kUseTrigger) on(m_triggers, 0, m_triggers.size());
    if (mask & kUseOutput) on(m_outputs, 0, static_cast<size_t>(m_outputPins));
    if (mask & kUseVolumeMeter) on(m_outputs, static_cast<size_t>(m_outputPins), m_outputs.size());
  }
  return count;
}

int C_KSUserDefPinMapping::CountUsageInPorts(I_ChipPortList* list, int port, int mask) {
  if (!list) return 0;
  // Here port is a position in the list, not a port number, and -1 stands for the whole list.
  if (port == -1) return CountUsageInPortRange(list, 0, list->GetCount() - 1, mask);
  return CountUsageInPortRange(list, port, port, mask);
}

// Builds one byte and its text by one of two routes. Normally the pins of the given port are
// marked by number and handed to BuildPortPattern. With perGroup set on a Q745 or Q722 chip,
// specialMark moves output and mode pins to bits chosen by port and pin.
void C_KSUserDefPinMapping::BuildBitPattern(I_ChipPortList* list, int port, BYTE* byte, C_CUString& text, int perGroup,
                                            int step, int mask, int variant) {
  (void)list;
  int marks[8] = {0};
  int special[8] = {0};
  const char* chip = m_chipName.c_str();
  bool q745 = ChipPrefix(chip, "Q745") || ChipPrefix(chip, "Q722L");
  // Q722L is handled with Q745 and must be excluded here, since its name begins with Q722 as well.
  bool q722 = !q745 && ChipPrefix(chip, "Q722");
  bool useSpecial = perGroup && (q745 || q722);
  auto mark = [&](int pin) {
    if (pin >= 0 && pin < 8) marks[pin] = 1;
  };
  // The special maps place a pin by the first three characters of its name (its port).
  auto specialMark = [&](const Pin& p, int kind) {
    std::string name;
    if (!m_pRegisterMap || !PortNameOfNumber(*m_pRegisterMap, p.port, name)) return;
    std::string p3 = name.substr(0, 3);
    for (char& c : p3) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    int pin = p.pin;
    int m = -1;
    // The letter selects one of three bit maps: B for Q722, and A or C for the other group. Mode
    // pins choose between A and C by the own I/O map, other kinds by variant.
    char which;
    if (q722)
      which = 'B';
    else if (kind == kUseMode)
      which = (m_hasOwnIoMap && p3 == "BP0") ? 'C' : 'A';
    else
      which = variant == 0 ? 'A' : 'C';
    // Keeps every computed place within the eight entries of special; the largest, 4 + pin / 2 for
    // pin 7, is 7.
    if (pin < 0 || pin > 7) return;
    if (which == 'A') {
      // Several pins share one bit in this map: pin 6 of BP1 goes to bit 3, and pin 5 of IP0 to 4
      // + 2 = 6. BP0 and IP0 use the same places, so a bit alone does not tell which of them set
      // it.
      if (p3 == "BP0") m = pin < 4 ? 4 : 5;
      else if (p3 == "BP1") m = pin == 0 ? 0 : pin == 1 ? 1 : pin < 4 ? 2 : 3;
      else if (p3 == "BP2") m = pin < 4 ? 6 : 7;
      else if (p3 == "IP0") m = 4 + pin / 2;
    } else if (which == 'B') {
      if (p3 == "BP0" || p3 == "BP1") m = pin;
      else if (p3 == "BP2") m = kind == kUseMode ? pin : (pin < 4 ? 0 : 1);
      else if (p3 == "IP0") m = pin / 2;
    } else {
      // Only BP0 has a place in this map; pins of other ports leave no mark.
      if (p3 == "BP0") m = pin;
    }
    if (m >= 0) special[m] = 1;
  };
  // The order decides the result on Q745 chips, because the first special kind found in mask ends
  // the method.
  static const int kOrder[] = {kUseKeyOutput, kUseKeyInput, kUseAdc, kUseMode, kUseTrigger, kUseOutput, kUseVolumeMeter};
  for (int kind : kOrder) {
    if (!(mask & kind)) continue;
    bool specialKind = useSpecial && (kind == kUseKeyOutput || kind == kUseMode || kind == kUseOutput || kind == kUseVolumeMeter);
    auto visit = [&](const Pin& p, bool anyPort) {
      if (specialKind) {
        if (anyPort || p.port == port) specialMark(p, kind);
      } else if (p.port == port) {
        mark(p.pin);
      }
    };
    // On Q745 chips the bit place already reflects the port, so outputs of all ports are gathered
    // in one byte. Mode pins are still limited to the requested port.
    bool anyPort = q745 && kind != kUseMode;
    switch (kind) {
      case kUseKeyOutput:
        for (int j = 0; j < m_outputCount; ++j) {
          Key k;
          if (KeyAt(m_inputs * j, k)) visit(Pin{(k.ports >> 16) & 0xFFFF, (k.pins >> 16) & 0xFFFF}, anyPort);
        }
        break;
      case kUseKeyInput:
        for (int i = 0; i < m_inputs; ++i) {
          Key k;
          if (KeyAt(i, k)) visit(Pin{k.ports & 0xFFFF, k.pins & 0xFFFF}, false);
        }
        break;
      case kUseAdc:
        for (const Pin& p : m_adcs) visit(p, false);
        break;
      case kUseMode:
        for (const Pin& p : m_modes) visit(p, false);
        break;
      case kUseTrigger:
        for (const Pin& p : m_triggers) visit(p, false);
        break;
      case kUseOutput:
        for (size_t i = 0; i < m_outputs.size() && static_cast<int>(i) < m_outputPins; ++i) visit(m_outputs[i], anyPort);
        break;
      case kUseVolumeMeter:
        for (size_t i = static_cast<size_t>(m_outputPins); i < m_outputs.size(); ++i) visit(m_outputs[i], anyPort);
        break;
      default:
        break;
    }
    if (specialKind && q745) {
      // The special map is the pattern itself; the other kinds of the mask are not looked at.
      BYTE b = 0;
      for (int i = 0; i < 8; ++i)
        if (special[i]) b = static_cast<BYTE>(b | (1 << i));
      if (byte) *byte = b;
      text.Clear();
      for (int i = 7; i >= 0; --i) text.str().push_back((b >> i) & 1 ? '1' : '0');
      return;
    }
  }
  // On Q722 chips the special places are merged with the plain ones and pass through the same
  // grouping by step as an ordinary pattern.
  if (useSpecial && q722)
    for (int i = 0; i < 8; ++i) marks[i] |= special[i];
  BuildPortPattern(marks, byte, text, port, step, 1, 0);
}

// Walks from pin 7 down in groups of step pins and shifts in one bit per group, set if any pin of
// it is marked. With step 2 and only pin 5 marked, the groups give 0, 1, 0, 0, that is "00000100".
// Groups kept per pin add one bit for each pin, so the result grows longer.
void C_KSUserDefPinMapping::BuildPortPattern(const int marks[8], BYTE* byte, C_CUString& text, int port, int step,
                                             int value, int invert) {
  // A step of 0 would leave c unchanged and the loop would never end.
  if (step < 1) step = 1;
  std::string name;
  if (m_pRegisterMap) PortNameOfNumber(*m_pRegisterMap, port, name);
  const char* chip = m_chipName.c_str();
  static const char* const fam[] = {"K722D", "K722C", "K722L", "K728C", "K745D", "K745C", "K745J"};
  bool melody = false;
  for (const char* f : fam)
    if (ChipPrefix(chip, f)) melody = true;
  bool q722hj = ChipPrefix(chip, "Q722H") || ChipPrefix(chip, "Q722J");
  bool bp01 = name == "BP0" || name == "BP1";
  unsigned b = 0;
  for (int c = 7; c >= 0; c -= step) {
    int lo = std::max(0, c - step + 1);
    bool perPin = false;
    if (step > 1 && bp01) {
      // With step 2 on a melody chip, pins 1 and 0 keep a bit each while the others share in
      // pairs, five bits in all. Pins 6 and 7 then land on bit 4, as in bp1Rule of GetTimingValue.
      if (melody) perPin = lo <= 1;  // the group holds pin 0 or 1 of BP0/BP1
      if (q722hj) perPin = true;
    }
    if (perPin) {
      for (int m = c; m >= lo; --m) b = b * 2 + (marks[m] ? 1 : 0);
      continue;
    }
    int bit = marks[c];
    if (step > 1) {
      bit = marks[c];
      for (int m = lo; m <= c; ++m)
        if (marks[m] == value) bit = value;
    }
    b = b * 2 + (bit ? 1 : 0);
  }
  // The inversion covers all eight bits, including the high ones that grouping left empty:
  // "00000100" becomes "11111011".
  if (invert) b = ~b;
  b &= 0xFF;
  if (byte) *byte = static_cast<BYTE>(b);
  text.Clear();
  for (int i = 7; i >= 0; --i) text.str().push_back((b >> i) & 1 ? '1' : '0');
}

// The position n counts in the sorted first column, not in the order of the project's inputs. A
// position outside it gives a pattern with no pin marked.
int C_KSUserDefPinMapping::BuildKeyInputPinPattern(int n, BYTE* byte, C_CUString& text) {
  int marks[8] = {0};
  if (n >= 0 && n < static_cast<int>(m_keyColumns.size()) && n < m_inputs) {
    int pin = PackedPin(m_keyColumns[static_cast<size_t>(n)]);
    if (pin < 8) marks[pin] = 1;
  }
  C_TFPinMapping::BuildBitPatternText(marks, byte, text, 1, 1, 0);
  return 1;
}

int C_KSUserDefPinMapping::BuildKeyOutputPinPattern(int n, BYTE* byte, C_CUString& text) {
  // The selected output is the only 0 among ones. Unlike the input pattern, n is the project's own
  // output order, since the key is read from the unsorted m_keys.
  int marks[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  Key k;
  if (KeyAt(m_inputs * n, k)) {
    int pin = (k.pins >> 16) & 0xFFFF;
    if (pin < 8) marks[pin] = 0;
  }
  C_TFPinMapping::BuildBitPatternText(marks, byte, text, 1, 1, 0);
  return 1;
}

// Marks all outputs on the same port as output j, so outputs sharing a port get the same pattern.
void C_KSUserDefPinMapping::BuildKeyOutputPortPattern(int j, BYTE* byte, C_CUString& text, int invert) {
  int marks[8] = {0};
  Key kj;
  if (KeyAt(m_inputs * j, kj)) {
    int port = (kj.ports >> 16) & 0xFFFF;
    for (int o = 0; o < m_outputCount; ++o) {
      Key k;
      if (!KeyAt(m_inputs * o, k) || ((k.ports >> 16) & 0xFFFF) != port) continue;
      int pin = (k.pins >> 16) & 0xFFFF;
      if (pin < 8) marks[pin] = 1;
    }
  }
  C_TFPinMapping::BuildBitPatternText(marks, byte, text, 1, 1, invert);
}

// For an unknown port the previous register is returned, so a table keeps its number of lines and
// repeats the last value.
int C_KSUserDefPinMapping::RegisterOf(int portNumber, int previous) {
  std::string name;
  if (!m_pRegisterMap || !PortNameOfNumber(*m_pRegisterMap, portNumber, name)) return previous;
  return m_pRegisterMap->at(name) & 0xFFFF;
}

// Writes one DB line for each run of equal ports: either the port's register or a pattern of all
// its pins. Sorted ports 1, 1, 2 give two lines. Called twice on the same values, it yields
// register and pattern tables whose lines match one to one. New lines are appended, so callers
// clear text first.
void C_KSUserDefPinMapping::RunTable(const std::vector<int>& values, size_t count, C_CUString& text, bool patterns,
                                     int invert) {
  count = std::min(count, values.size());
  int reg = 0;
  for (size_t i = 0; i < count;) {
    int port = PackedPort(values[i]);
    int marks[8] = {0};
    size_t j = i;
    for (; j < count && PackedPort(values[j]) == port; ++j) {
      int pin = PackedPin(values[j]);
      if (pin < 8) marks[pin] = 1;
    }
    C_CUString line;
    if (patterns) {
      BYTE b = 0;
      C_CUString bits;
      C_TFPinMapping::BuildBitPatternText(marks, &b, bits, 1, 1, invert);
      line.Format("\tDB %sB\n", bits.GetString());
    } else {
      reg = RegisterOf(port, reg);
      line.Format("\tDB %d\n", reg);
    }
    text.str() += line.str();
    i = j;
  }
}

void C_KSUserDefPinMapping::WriteKeyOutputRegisterTable(C_CUString& text) {
  text.Clear();
  RunTable(m_keyOutputs, m_keyOutputs.size(), text, false, 0);
}

void C_KSUserDefPinMapping::WriteKeyOutputPatternTable(C_CUString& text, int invert) {
  text.Clear();
  RunTable(m_keyOutputs, m_keyOutputs.size(), text, true, invert);
}

void C_KSUserDefPinMapping::WriteKeyInputRegisterTable(C_CUString& text) {
  text.Clear();
  // The first m_inputs entries are the first output's column, which is taken to represent the
  // inputs of the whole matrix.
  RunTable(m_keyColumns, static_cast<size_t>(m_inputs), text, false, 0);
}

void C_KSUserDefPinMapping::WriteKeyInputPatternTable(C_CUString& text, int invert) {
  text.Clear();
  RunTable(m_keyColumns, static_cast<size_t>(m_inputs), text, true, invert);
}

// Writes the position at which each port run of the first column begins. Four inputs on ports 1,
// 1, 2, 2 give 0 and 2, in the same order as the lines of the register table.
void C_KSUserDefPinMapping::WriteKeyInputStartIndexTable(C_CUString& text) {
  text.Clear();
  size_t count = std::min(static_cast<size_t>(m_inputs), m_keyColumns.size());
  if (count == 0) return;
  text.str() += "\tDB 0\n";
  for (size_t i = 1; i < count; ++i)
    if (PackedPort(m_keyColumns[i]) != PackedPort(m_keyColumns[i - 1])) {
      C_CUString line;
      line.Format("\tDB %d\n", static_cast<int>(i));
      text.str() += line.str();
    }
}

// The end positions are exclusive: ports 1, 1, 2, 2 give 2 and 4. Every end but the last is also
// the start of the next run, which is why the loop equals the one for the start table.
void C_KSUserDefPinMapping::WriteKeyInputEndIndexTable(C_CUString& text) {
  text.Clear();
  size_t count = std::min(static_cast<size_t>(m_inputs), m_keyColumns.size());
  if (count == 0) return;
  for (size_t i = 1; i < count; ++i)
    if (PackedPort(m_keyColumns[i]) != PackedPort(m_keyColumns[i - 1])) {
      C_CUString line;
      line.Format("\tDB %d\n", static_cast<int>(i));
      text.str() += line.str();
    }
  C_CUString last;
  last.Format("\tDB %d\n", m_inputs);
  text.str() += last.str();
}

void C_KSUserDefPinMapping::WriteKeyInputColumnPortTable(C_CUString& text) {
  C_CUString block;
  RunTable(m_keyColumns, static_cast<size_t>(m_inputs), block, false, 0);
  text.Clear();
  // The block for one column is written once per output, so a line is found at output * runs +
  // run.
  for (int j = 0; j < m_outputCount; ++j) text.str() += block.str();
}

// Numbers the port runs 0, 1, 2 and so on, then repeats that block per output, so its lines pair
// with those of the column port table.
void C_KSUserDefPinMapping::WriteKeyInputColumnIndexTable(C_CUString& text) {
  text.Clear();
  size_t count = std::min(static_cast<size_t>(m_inputs), m_keyColumns.size());
  int runs = 0;
  for (size_t i = 0; i < count; ++i)
    if (i == 0 || PackedPort(m_keyColumns[i]) != PackedPort(m_keyColumns[i - 1])) ++runs;
  C_CUString block;
  for (int r = 0; r < runs; ++r) {
    C_CUString line;
    line.Format("\tDB %d\n", r);
    block.str() += line.str();
  }
  for (int j = 0; j < m_outputCount; ++j) text.str() += block.str();
}

// Takes the output in project order and returns -1 for a missing key or an unknown port, where
// RegisterOf would fall back to an earlier value.
int C_KSUserDefPinMapping::GetKeyOutputRegister(int j) {
  Key k;
  if (!KeyAt(m_inputs * j, k)) return -1;
  std::string name;
  if (!m_pRegisterMap || !PortNameOfNumber(*m_pRegisterMap, (k.ports >> 16) & 0xFFFF, name)) return -1;
  return m_pRegisterMap->at(name) & 0xFFFF;
}

int C_KSUserDefPinMapping::CountKeyOutputPorts() {
  // The set removes repeats, so several outputs on one port count as one.
  std::set<int> ports;
  for (int j = 0; j < m_outputCount; ++j) {
    Key k;
    if (KeyAt(m_inputs * j, k)) ports.insert((k.ports >> 16) & 0xFFFF);
  }
  return static_cast<int>(ports.size());
}

int C_KSUserDefPinMapping::CountKeyInputPorts() {
  std::set<int> ports;
  for (int i = 0; i < m_inputs; ++i) {
    Key k;
    if (KeyAt(i, k)) ports.insert(k.ports & 0xFFFF);
  }
  return static_cast<int>(ports.size());
}

// The position is that of the sorted columns, and the return value is the key number. A position
// out of range gives 0 and leaves portAndPin unset. The latter receives the port in the high and
// the pin in the low 16 bits.
int C_KSUserDefPinMapping::GetKeyNumberAt(int position, int* portAndPin) {
  if (position < 0 || position >= static_cast<int>(m_keyColumns.size())) return 0;
  int v = m_keyColumns[static_cast<size_t>(position)];
  if (portAndPin) *portAndPin = (PackedPort(v) << 16) | PackedPin(v);
  return v & 0xFFFF;
}

// Same packing as GetKeyNumberAt, but over the merged trigger and mode table, so results from 257
// up are mode pins.
int C_KSUserDefPinMapping::GetTriggerOrModeNumber(int position, int* portAndPin) {
  if (position < 0 || position >= static_cast<int>(m_triggersModes.size())) return 0;
  int v = m_triggersModes[static_cast<size_t>(position)];
  if (portAndPin) *portAndPin = (PackedPort(v) << 16) | PackedPin(v);
  return v & 0xFFFF;
}

int C_KSUserDefPinMapping::GetUserKeyPins(int k, C_CUString& inName, C_CUString& outName, int* position, int* column,
                                          int* group) {
  if (k < 0 || k >= m_inputs * m_outputCount) return 0;
  // Callers count keys from 0 while the table is keyed by numbers from 1. A key left out of the
  // packed table is reported as missing.
  auto it = m_keyTable.find(k + 1);
  if (it == m_keyTable.end()) return 0;
  int v = it->second;
  Pin out{(v >> 24) & 0xFF, (v >> 16) & 0xFF}, in{(v >> 8) & 0xFF, v & 0xFF};
  PinText(out, outName, true);
  PinText(in, inName, true);
  int col = 0;
  for (int j = 0; j < m_outputCount; ++j) {
    Key kj;
    // The output is recognised by its port and pin, as the packed entry does not store its index.
    // The first match is taken.
    if (KeyAt(m_inputs * j, kj) && ((kj.ports >> 16) & 0xFFFF) == out.port && ((kj.pins >> 16) & 0xFFFF) == out.pin) {
      col = j;
      break;
    }
  }
  size_t start = static_cast<size_t>(col) * static_cast<size_t>(m_inputs);
  size_t end = std::min(start + static_cast<size_t>(m_inputs), m_keyColumns.size());
  int runs = 0, runOfKey = 0, pos = 0;
  for (size_t i = start; i < end; ++i) {
    // The loop runs to the end of the column even after the key is found, because the group number
    // below needs the total number of runs.
    if (i == start || PackedPort(m_keyColumns[i]) != PackedPort(m_keyColumns[i - 1])) ++runs;
    if ((m_keyColumns[i] & 0xFFFF) == k + 1) {
      pos = static_cast<int>(i - start);
      runOfKey = runs - 1;
    }
  }
  if (position) *position = pos;
  if (column) *column = col;
  // Gives the key's line in a table that repeats its runs for each output: column 2 with two runs
  // and the key in the second run gives 2 * 2 + 1 = 5. This is the layout of
  // WriteKeyInputColumnPortTable.
  if (group) *group = col * runs + runOfKey;
  return 1;
}
