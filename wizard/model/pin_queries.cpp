// Pin queries, bit patterns and counts of the pin model.
#include <algorithm>
#include <vector>

#include "project/kestrul_info_mgr.h"
#include "wizard/model/pin_mapping.h"

namespace {

// The n-th pin of a range whose usage has a bit of mask: its port name, bit, usage and index. n
// counts down over the range's pins of that use, so a walk over several ranges carries it on.
int TakeNthUsedPin(const C_TFPinMapping& pins, I_ChipPortRange* r, int& n, int mask, C_CUString& name, int* bit,
                   int* usage, int* pinIndex) {
  // Pin(k) indexes the chip-wide usage table and Bit(k) is the position inside the port. Both are
  // read with the same k, so the bit and the pin index handed back belong to one pin.
  C_TFPinRangeWalk w(r);
  for (int k = 0; k < w.Count(); ++k) {
    const int u = pins.GetUsage(w.Pin(k));
    if (!(u & mask)) continue;
    // Passes over the first n matches, so n = 2 takes the third one. A range that ends too early
    // leaves n reduced by its own matches: n = 5 is 3 after a range with two.
    if (n-- > 0) continue;
    name.Assign(r->GetName());
    if (bit) *bit = w.Bit(k);
    if (usage) *usage = u;
    if (pinIndex) *pinIndex = w.Pin(k);
    return 1;
  }
  return 0;
}

}  // namespace

// Walks the ranges in list order while TakeNthUsedPin counts n down across them. Returns 0 and
// leaves name and the output pointers untouched when the list is null, n is negative or no more
// than n pins match. A mask of several bits accepts a pin that has at least one of them.
int C_TFPinMapping::FindNthPin(I_ChipPortList* list, int n, int mask, C_CUString& name, int* bit, int* usage,
                               int* pinIndex) {
  if (!list || n < 0) return 0;
  // The mask is compared as a whole, so a combined mask keeps list order here. Exactly four inputs
  // or outputs also keep it; from five on the pins are numbered by port size.
  if (IsK720Family(true) && ((mask == kUseKeyInput && Inputs() > 4) || (mask == kUseKeyOutput && Outputs() > 4)))
    return FindNthKeyPinByPortSize(list, n, mask, name, bit, usage, pinIndex);
  for (int i = 0; i < list->GetCount(); ++i)
    if (TakeNthUsedPin(*this, list->GetAt(i), n, mask, name, bit, usage, pinIndex)) return 1;
  return 0;
}

// Numbers the pins by port size: ranges with more matching pins come first. With 2, 5 and 4
// matches in list order, n = 6 passes the five of the second range and ends at the second matching
// pin of the third.
int C_TFPinMapping::FindNthKeyPinByPortSize(I_ChipPortList* list, int n, int mask, C_CUString& name, int* bit,
                                            int* usage, int* pinIndex) {
  if (!list) return 0;
  struct Entry {
    int index, count;
  };
  std::vector<Entry> ranges;
  for (int i = 0; i < list->GetCount(); ++i) {
    C_TFPinRangeWalk w(list->GetAt(i));
    int c = 0;
    for (int k = 0; k < w.Count(); ++k)
      if (GetUsage(w.Pin(k)) & mask) ++c;
    // A range without a match takes part in no numbering, so it is dropped before the sort.
    if (c > 0) ranges.push_back({i, c});
  }
  // The sort must be stable. Ranges with equal counts keep their list order, which fixes the
  // number of each pin; an unstable sort could swap such ports and renumber their pins.
  std::stable_sort(ranges.begin(), ranges.end(), [](const Entry& a, const Entry& b) { return a.count > b.count; });
  for (const Entry& e : ranges) {
    if (n >= e.count) {
      n -= e.count;
      continue;
    }
    // The range of that name, first in list order (names are compared exactly).
    std::string wanted = list->GetAt(e.index)->GetName();
    for (int i = 0; i < list->GetCount(); ++i) {
      I_ChipPortRange* r = list->GetAt(i);
      if (wanted != r->GetName()) continue;
      return TakeNthUsedPin(*this, r, n, mask, name, bit, usage, pinIndex);
    }
  }
  return 0;
}

// Joins the port name and bit of FindNthPin with a dot, so bit 3 of port BP0 becomes "BP0.3". text
// stays as it was when no pin is found.
int C_TFPinMapping::GetNthPinName(I_ChipPortList* list, int n, int mask, C_CUString& text) {
  C_CUString port;
  int bit = 0;
  if (!FindNthPin(list, n, mask, port, &bit)) return 0;
  text.Format("%s.%d", port.GetString(), bit);
  return 1;
}

int C_TFPinMapping::GetAdcPin(int n, C_CUString& name, int* bit) {
  return m_pIo ? FindNthPin(m_pIo->GetAdcPorts(), n, kUseAdc, name, bit) : 0;
}

// Mode pins are searched in the trigger ports, the same list that GetDirectTriggerPinAt uses. The
// two differ just in the usage bit they ask for, so each kind has its own numbering from 0.
int C_TFPinMapping::GetModePin(int n, C_CUString& name, int* bit) {
  return m_pIo ? FindNthPin(m_pIo->GetTriggerPorts(), n, kUseMode, name, bit) : 0;
}

int C_TFPinMapping::GetVolumeMeterPin(int n, C_CUString& name, int* bit) {
  return m_pIo ? FindNthPin(m_pIo->GetOutputPorts(), n, kUseVolumeMeter, name, bit) : 0;
}

// One numbering over two kinds of pin in the output ports: plain outputs first, then volume
// meters. With OutputPins() = 3, n = 2 is the last plain output and n = 4 becomes meter pin 1.
int C_TFPinMapping::GetOutputOrMeterPin(int n, C_CUString& name, int* bit) {
  if (!m_pIo) return 0;
  if (n < OutputPins()) return FindNthPin(m_pIo->GetOutputPorts(), n, kUseOutput, name, bit);
  return FindNthPin(m_pIo->GetOutputPorts(), n - OutputPins(), kUseVolumeMeter, name, bit);
}

// The check against Inputs() bounds n by the configured number, even if more pins in the ports
// carry the key input usage.
int C_TFPinMapping::GetKeyInputPinName(int n, C_CUString& text) {
  if (!m_pIo || n >= Inputs()) return 0;
  return GetNthPinName(m_pIo->GetKeyInputPorts(), n, kUseKeyInput, text);
}

int C_TFPinMapping::GetKeyOutputPinName(int n, C_CUString& text) {
  if (!m_pIo || n >= Outputs()) return 0;
  return GetNthPinName(m_pIo->GetKeyOutputPorts(), n, kUseKeyOutput, text);
}

// Splits a key number into its input and output line, with the input running fastest. With 4
// inputs and 3 outputs, key 6 is input 6 % 4 = 2 and output 6 / 4 = 1; valid keys are 0 to 11.
int C_TFPinMapping::GetKeyMatrixPins(int key, C_CUString& inName, int* inBit, C_CUString& outName, int* outBit) {
  int inputs = Inputs(), outputs = Outputs();
  if (!m_pIo || inputs <= 0 || outputs <= 0 || key < 0 || key >= inputs * outputs) return 0;
  int a = FindNthPin(m_pIo->GetKeyInputPorts(), key % inputs, kUseKeyInput, inName, inBit);
  int b = FindNthPin(m_pIo->GetKeyOutputPorts(), key / inputs, kUseKeyOutput, outName, outBit);
  // Both lookups have run by now, so on a result of 0 one side may already hold a name and bit.
  return a && b ? 1 : 0;
}

// Finds the n-th trigger pin, or with withModes the n-th pin that is a trigger or a mode pin, and
// also reports its number within its own kind. For the pins trigger, mode, trigger and n = 2 it
// gives triggerNo 1 and modeNo 0.
int C_TFPinMapping::FindTriggerPin(int n, C_CUString& name, int* bit, int withModes, int* isMode, int* triggerNo,
                                   int* modeNo) {
  int mask = withModes ? (kUseTrigger | kUseMode) : kUseTrigger;
  // Both counters hold the index of the last pin seen of that kind, so -1 means none so far.
  int modes = -1, triggers = -1;
  if (isMode) *isMode = 0;
  I_ChipPortList* list = m_pIo ? m_pIo->GetTriggerPorts() : nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    I_ChipPortRange* r = list->GetAt(i);
    C_TFPinRangeWalk w(r);
    for (int k = 0; k < w.Count(); ++k) {
      int u = GetUsage(w.Pin(k));
      if (!(u & mask)) continue;
      // Counted before the n test, so that the pin being returned is included in its own number. A
      // pin with both usages raises both counters.
      if (u & kUseMode) ++modes;
      if (u & kUseTrigger) ++triggers;
      if (n-- > 0) continue;
      name.Assign(r->GetName());
      if (bit) *bit = w.Bit(k);
      if (isMode) *isMode = (u & kUseMode) ? 1 : 0;
      if (triggerNo) *triggerNo = triggers;
      if (modeNo) *modeNo = modes;
      return 1;
    }
  }
  // No n-th pin exists: the numbers are those of the last trigger and mode pin seen, and name and
  // bit keep the values the caller gave them.
  if (triggerNo) *triggerNo = triggers;
  if (modeNo) *modeNo = modes;
  return 1;
}

// Reads this object's own mapping even when m_userMapped is set, whereas GetTriggerPinName hands
// the question to m_user in that case.
int C_TFPinMapping::GetDirectTriggerPinAt(int n, C_CUString& name, int* bit) {
  return m_pIo ? FindNthPin(m_pIo->GetTriggerPorts(), n, kUseTrigger, name, bit) : 0;
}

int C_TFPinMapping::GetModePinName(int n, C_CUString& text) {
  if (m_userMapped) return m_user.GetModePinName(n, text);
  return m_pIo ? GetNthPinName(m_pIo->GetTriggerPorts(), n, kUseMode, text) : 0;
}

int C_TFPinMapping::GetModePinNameEx(int n, C_CUString& name, int* bit) {
  if (m_userMapped) return m_user.GetModePinNameEx(n, name, bit);
  return GetModePin(n, name, bit);
}

int C_TFPinMapping::GetTriggerPinName(int n, C_CUString& name, int* bit) {
  if (m_userMapped) return m_user.GetTriggerPinName(n, name, bit);
  return m_pIo ? FindNthPin(m_pIo->GetTriggerPorts(), n, kUseTrigger, name, bit) : 0;
}

// Gives the n-th trigger pin as "port.bit" and, on request, tells whether its pin group contains a
// mode pin. A user mapping answers both itself.
int C_TFPinMapping::GetTriggerPinNameEx(int n, C_CUString& text, int* groupHasMode) {
  if (m_userMapped) return m_user.GetTriggerPinNameEx(n, text, groupHasMode);
  C_CUString port;
  int bit = 0, pin = -1;
  if (!m_pIo || !FindNthPin(m_pIo->GetTriggerPorts(), n, kUseTrigger, port, &bit, nullptr, &pin)) return 0;
  text.Format("%s.%d", port.GetString(), bit);
  if (groupHasMode) {
    *groupHasMode = 0;
    // Groups are aligned blocks of the pin index: with g = 4, pin 10 lies in the group 8 to 11.
    // The usage must equal kUseMode exactly, so a pin that combines mode with another usage does
    // not set the flag.
    int g = m_pPorts->GetGroupSize();
    if (g >= 1)
      for (int p = pin - pin % g; p < pin - pin % g + g; ++p)
        if (GetUsage(p) == kUseMode) *groupHasMode = 1;
  }
  return 1;
}

int C_TFPinMapping::GetOutputOrMeterPinName(int n, C_CUString& name, int* bit) {
  if (m_userMapped) return m_user.GetOutputOrMeterPinName(n, name, bit);
  return GetOutputOrMeterPin(n, name, bit);
}

// A pin of -1 asks for the port name alone; other values are appended after a dot. An unknown port
// number returns 0 and leaves text alone.
int C_TFPinMapping::GetPortName(int portNumber, int pin, C_CUString& text) {
  std::string name;
  if (!PortNameOfNumber(m_registerMap, portNumber, name)) return 0;
  if (pin == -1)
    text.Format("%s", name.c_str());
  else
    text.Format("%s.%d", name.c_str(), pin);
  return 1;
}

// Turns eight marks into a byte and its text of eight digits, highest bit first. With s above 1, s
// neighbouring marks shrink to one bit, and the result is packed at the low end: for s = 2 and
// value 1, a mark on bit 5 alone gives 00000100.
void C_TFPinMapping::BuildBitPatternText(const int marks[8], BYTE* byte, C_CUString& text, int s, int value,
                                         int invert) {
  if (s < 1) s = 1;
  unsigned b = 0;
  // Groups are formed from bit 7 downwards. If s does not divide 8, the lowest group is shorter,
  // and std::max keeps its start from falling below 0: s = 3 gives 5 to 7, 2 to 4 and 0 to 1.
  for (int c = 7; c >= 0; c -= s) {
    int bit = marks[c] ? 1 : 0;
    // One mark equal to value decides the whole group. With value 1 a single set mark sets the
    // bit; with value 0 a single cleared mark clears it.
    if (s > 1)
      for (int m = std::max(0, c - s + 1); m <= c; ++m)
        if (marks[m] == value) bit = value ? 1 : 0;
    b = b * 2 + static_cast<unsigned>(bit);
  }
  if (invert) b = ~b;
  // The complement also sets the bits above the low eight, so they are cut off here. With
  // grouping, the unused high digits turn to 1: 00000100 becomes 11111011.
  b &= 0xFF;
  if (byte) *byte = static_cast<BYTE>(b);
  text.Clear();
  for (int i = 7; i >= 0; --i) text.str().push_back((b >> i) & 1 ? '1' : '0');
}

namespace {
// Flips a finished pattern and rebuilds the text from the flipped byte, so the two stay in step.
void Invert(BYTE* byte, C_CUString& text) {
  BYTE b = static_cast<BYTE>(~(byte ? *byte : 0));
  if (byte) *byte = b;
  text.Clear();
  for (int i = 7; i >= 0; --i) text.str().push_back((b >> i) & 1 ? '1' : '0');
}
}  // namespace

// Marks the bits of one port whose pins have a usage in mask and passes them to
// BuildBitPatternText. A null list or a port without a range gives an all-zero pattern. The
// unnamed int parameter has no effect.
void C_TFPinMapping::BuildPortBitPattern(I_ChipPortList* list, int port, BYTE* byte, C_CUString& text, int, int s,
                                         int mask) {
  int marks[8] = {0};
  I_ChipPortRange* r = list ? list->GetAt(port) : nullptr;
  if (r) {
    C_TFPinRangeWalk w(r);
    for (int k = 0; k < w.Count(); ++k)
      if ((GetUsage(w.Pin(k)) & mask) && w.Bit(k) >= 0 && w.Bit(k) < 8) marks[w.Bit(k)] = 1;
  }
  BuildBitPatternText(marks, byte, text, s, 1, 0);
}

// Without m_pIo neither byte nor text is written. perGroup selects one bit per pin group instead
// of one per pin; a user mapping receives both the flag and the group size.
void C_TFPinMapping::BuildKeyInputBitPattern(int port, BYTE* byte, C_CUString& text, int perGroup) {
  if (!m_pIo) return;
  int s = perGroup ? m_pPorts->GetGroupSize() : 1;
  if (m_userMapped)
    m_user.BuildBitPattern(m_pIo->GetKeyInputPorts(), port, byte, text, perGroup, s, kUseKeyInput, 0);
  else
    BuildPortBitPattern(m_pIo->GetKeyInputPorts(), port, byte, text, 0, s, kUseKeyInput);
}

void C_TFPinMapping::BuildKeyOutputBitPattern(int port, BYTE* byte, C_CUString& text, int invert, int perGroup,
                                              int variant) {
  if (!m_pIo) return;
  // The pattern is built in a local byte because Invert needs the real value even if the caller
  // passes no byte pointer.
  BYTE b = 0;
  int s = perGroup ? m_pPorts->GetGroupSize() : 1;
  if (m_userMapped)
    m_user.BuildBitPattern(m_pIo->GetKeyOutputPorts(), port, &b, text, perGroup, s, kUseKeyOutput, variant);
  else
    BuildPortBitPattern(m_pIo->GetKeyOutputPorts(), port, &b, text, 0, s, kUseKeyOutput);
  if (invert) Invert(&b, text);
  if (byte) *byte = b;
}

void C_TFPinMapping::BuildTriggerBitPattern(int port, BYTE* byte, C_CUString& text, int perGroup, int withModes) {
  if (!m_pIo) return;
  int s = perGroup ? m_pPorts->GetGroupSize() : 1;
  int mask = withModes ? (kUseTrigger | kUseMode) : kUseTrigger;
  if (m_userMapped)
    m_user.BuildBitPattern(m_pIo->GetTriggerPorts(), port, byte, text, perGroup, s, mask, 0);
  else
    BuildPortBitPattern(m_pIo->GetTriggerPorts(), port, byte, text, 0, s, mask);
}

void C_TFPinMapping::BuildModeBitPattern(int port, BYTE* byte, C_CUString& text, int perGroup) {
  if (!m_pIo) return;
  int s = perGroup ? m_pPorts->GetGroupSize() : 1;
  if (m_userMapped)
    m_user.BuildBitPattern(m_pIo->GetTriggerPorts(), port, byte, text, perGroup, s, kUseMode, 0);
  else
    BuildPortBitPattern(m_pIo->GetTriggerPorts(), port, byte, text, 0, s, kUseMode);
}

// Looks for mode pins among the key input ports, in the first range only, and works on this
// object's own mapping.
void C_TFPinMapping::BuildModeBitPatternOfKeyInputPort(BYTE* byte, C_CUString& text, int perGroup) {
  if (!m_pIo) return;
  BuildPortBitPattern(m_pIo->GetKeyInputPorts(), 0, byte, text, 0, perGroup ? m_pPorts->GetGroupSize() : 1, kUseMode);
}

void C_TFPinMapping::BuildTriggerBitPatternOfKeyInputPort(BYTE* byte, C_CUString& text, int perGroup, int withModes) {
  if (!m_pIo) return;
  BuildPortBitPattern(m_pIo->GetKeyInputPorts(), 0, byte, text, 0, perGroup ? m_pPorts->GetGroupSize() : 1,
                      withModes ? (kUseTrigger | kUseMode) : kUseTrigger);
}

void C_TFPinMapping::BuildModeBitPatternOfKeyOutputPort(BYTE* byte, C_CUString& text, int perGroup) {
  if (!m_pIo) return;
  BuildPortBitPattern(m_pIo->GetKeyOutputPorts(), 0, byte, text, 0, perGroup ? m_pPorts->GetOutputGroupSize() : 1,
                      kUseMode);
}

void C_TFPinMapping::BuildTriggerBitPatternOfKeyOutputPort(BYTE* byte, C_CUString& text, int perGroup,
                                                           int withModes) {
  if (!m_pIo) return;
  BuildPortBitPattern(m_pIo->GetKeyOutputPorts(), 0, byte, text, 0, perGroup ? m_pPorts->GetOutputGroupSize() : 1,
                      withModes ? (kUseTrigger | kUseMode) : kUseTrigger);
}

void C_TFPinMapping::BuildOutputBitPattern(int port, BYTE* byte, C_CUString& text, int invert, int perGroup,
                                           int variant) {
  if (!m_pIo) return;
  BYTE b = 0;
  int s = perGroup ? m_pPorts->GetOutputGroupSize() : 1;
  // Plain outputs and volume meters share the output ports, so both count here;
  // BuildVolumeMeterBitPattern picks out the meters alone.
  const int mask = kUseOutput | kUseVolumeMeter;
  if (m_userMapped)
    m_user.BuildBitPattern(m_pIo->GetOutputPorts(), port, &b, text, perGroup, s, mask, variant);
  else
    BuildPortBitPattern(m_pIo->GetOutputPorts(), port, &b, text, 0, s, mask);
  if (invert) Invert(&b, text);
  if (byte) *byte = b;
}

void C_TFPinMapping::BuildVolumeMeterBitPattern(int port, BYTE* byte, C_CUString& text, int invert, int perGroup,
                                                int variant) {
  if (!m_pIo) return;
  BYTE b = 0;
  int s = perGroup ? m_pPorts->GetOutputGroupSize() : 1;
  if (m_userMapped)
    m_user.BuildBitPattern(m_pIo->GetOutputPorts(), port, &b, text, perGroup, s, kUseVolumeMeter, variant);
  else
    BuildPortBitPattern(m_pIo->GetOutputPorts(), port, &b, text, 0, s, kUseVolumeMeter);
  if (invert) Invert(&b, text);
  if (byte) *byte = b;
}

// Sets the bit of the n-th trigger pin in an otherwise empty pattern. The port is not part of the
// result, so the caller has to get its name elsewhere.
void C_TFPinMapping::BuildSingleTriggerPattern(int n, BYTE* byte, C_CUString& text, int perGroup, int invert,
                                               int withModes) {
  int marks[8] = {0};
  C_CUString name;
  int bit = -1, isMode = 0, t = 0, m = 0;
  FindTriggerPin(n, name, &bit, withModes, &isMode, &t, &m);
  // bit is still -1 if FindTriggerPin met no such pin, which leaves the pattern empty before any
  // inversion.
  if (bit >= 0 && bit < 8) marks[bit] = 1;
  BuildBitPatternText(marks, byte, text, perGroup && m_pPorts ? m_pPorts->GetGroupSize() : 1, 1, invert);
}

// The range check comes before the user mapping, so m_user is asked only for valid numbers. In
// this object's own mapping, a valid n whose pin is not found still returns 1, with an all-zero
// pattern.
int C_TFPinMapping::BuildKeyInputPinPattern(int n, BYTE* byte, C_CUString& text) {
  if (n < 0 || n >= Inputs()) return 0;
  if (m_userMapped) return m_user.BuildKeyInputPinPattern(n, byte, text);
  int marks[8] = {0};
  C_CUString name;
  int bit = -1;
  if (m_pIo && FindNthPin(m_pIo->GetKeyInputPorts(), n, kUseKeyInput, name, &bit) && bit >= 0 && bit < 8) marks[bit] = 1;
  BuildBitPatternText(marks, byte, text, 1, 1, 0);
  return 1;
}

int C_TFPinMapping::BuildKeyOutputPinPattern(int n, BYTE* byte, C_CUString& text) {
  if (n < 0 || n >= Outputs()) return 0;
  if (m_userMapped) return m_user.BuildKeyOutputPinPattern(n, byte, text);
  // Key outputs are shown active low: the pattern starts with ones and the selected pin gets the
  // only zero. Bit 3 gives 11110111.
  int marks[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  C_CUString name;
  int bit = -1;
  if (m_pIo && FindNthPin(m_pIo->GetKeyOutputPorts(), n, kUseKeyOutput, name, &bit) && bit >= 0 && bit < 8)
    marks[bit] = 0;
  BuildBitPatternText(marks, byte, text, 1, 1, 0);
  return 1;
}

// Shows which meter pins of a port are lit at a level. With thresholds 10, 20 and 30 on bits 0, 1
// and 2, level 20 gives 00000011, or 11111100 if the on value is 0. Without a range or m_pKestrul
// the outputs stay untouched.
void C_TFPinMapping::BuildVolumeMeterLevelPattern(int port, int level, BYTE* byte, C_CUString& text) {
  I_ChipPortList* list = m_pIo ? m_pIo->GetOutputPorts() : nullptr;
  I_ChipPortRange* r = list ? list->GetAt(port) : nullptr;
  if (!r || !m_pKestrul) return;
  C_CUString portName(r->GetName());
  int marks[8] = {0};
  for (int i = 0; i < Meters(); ++i) {
    C_CUString name;
    int bit = -1;
    int found = m_userMapped ? m_user.GetVolumeMeterPin(i, name, &bit) : GetVolumeMeterPin(i, name, &bit);
    // Meters are numbered across the output ports, so those on other ports are skipped by name,
    // ignoring case.
    if (!found || portName.CompareNoCase(name.GetString()) != 0) continue;
    if (level >= static_cast<int>(m_pKestrul->GetVolumeMeterVolumeLevel(i)) && bit >= 0 && bit < 8) marks[bit] = 1;
  }
  int invert = m_pKestrul->GetVolumeMeterLEDOnValue() == 0 ? 1 : 0;
  if (m_userMapped)
    m_user.BuildPortPattern(marks, byte, text, GetPortNumber(r->GetName()), 1, 1, invert);
  else
    BuildBitPatternText(marks, byte, text, 1, 1, invert);
}

// Both ends are included, and the first missing range ends the count. A pin with several usages of
// mask counts once.
int C_TFPinMapping::CountUsageInPortRange(I_ChipPortList* list, int from, int to, int mask) {
  int count = 0;
  for (int i = from; list && i <= to; ++i) {
    I_ChipPortRange* r = list->GetAt(i);
    if (!r) break;
    C_TFPinRangeWalk w(r);
    for (int k = 0; k < w.Count(); ++k)
      if (GetUsage(w.Pin(k)) & mask) ++count;
  }
  return count;
}

// Port -1 means the whole list. An empty list then gives the range 0 to -1, which counts 0.
int C_TFPinMapping::CountUsageInPorts(I_ChipPortList* list, int port, int mask) {
  if (!list) return 0;
  if (port == -1) return CountUsageInPortRange(list, 0, list->GetCount() - 1, mask);
  return CountUsageInPortRange(list, port, port, mask);
}

int C_TFPinMapping::CountTriggerPinsOfPort(int port, int withModes) {
  if (!m_pIo) return 0;
  int mask = withModes ? (kUseTrigger | kUseMode) : kUseTrigger;
  if (m_userMapped) return m_user.CountUsageInPorts(m_pIo->GetTriggerPorts(), port, mask);
  return CountUsageInPorts(m_pIo->GetTriggerPorts(), port, mask);
}

int C_TFPinMapping::CountTriggerPinsInKeyInputPorts(int withModes) {
  return m_pIo ? CountUsageInPorts(m_pIo->GetKeyInputPorts(), -1, withModes ? (kUseTrigger | kUseMode) : kUseTrigger)
               : 0;
}

int C_TFPinMapping::CountTriggerPinsInKeyOutputPorts(int withModes) {
  return m_pIo ? CountUsageInPorts(m_pIo->GetKeyOutputPorts(), -1, withModes ? (kUseTrigger | kUseMode) : kUseTrigger)
               : 0;
}

int C_TFPinMapping::CountVolumeMeterPinsOfPort(int port) {
  if (!m_pIo) return 0;
  if (m_userMapped) return m_user.CountUsageInPorts(m_pIo->GetOutputPorts(), port, kUseVolumeMeter);
  return CountUsageInPorts(m_pIo->GetOutputPorts(), port, kUseVolumeMeter);
}

// Counts the pins that could serve one kind of use, including those that already do. accept lists
// the usages a pin may have and still qualify; groupMask goes to IsGroupCompatible, which judges
// the rest of the pin's group. Kinds outside the switch give 0.
int C_TFPinMapping::CountAvailableOfKind(int kind) {
  if (!m_pIo || !m_pPorts) return 0;
  bool k720 = IsK720Family(false);
  I_ChipPortList* list = nullptr;
  int g = 0, accept = 0, groupMask = 0;
  switch (kind) {
    case kUseKeyInput:
      list = m_pIo->GetKeyInputPorts(), g = m_pPorts->GetGroupSize(), accept = k720 ? 95 : 83, groupMask = 127;
      break;
    case kUseKeyOutput:
      list = m_pIo->GetKeyOutputPorts(), g = m_pPorts->GetOutputGroupSize(), accept = k720 ? 94 : 82, groupMask = 210;
      break;
    case kUseTrigger:
      list = m_pIo->GetTriggerPorts(), g = m_pPorts->GetGroupSize(), accept = k720 ? 92 : 95, groupMask = 127;
      break;
    case kUseOutput:
      list = m_pIo->GetOutputPorts(), g = m_pPorts->GetOutputGroupSize(), accept = 80, groupMask = 210;
      break;
    case kUseAdc:
      list = m_pIo->GetAdcPorts(), g = m_pPorts->GetGroupSize(), accept = 127, groupMask = 127;
      break;
    default:
      return 0;
  }
  // Stops before IsGroupCompatible could be asked with a group size below 1.
  if (!list || g < 1) return 0;
  bool k720Exact = IsK720Family(true);
  int count = 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    C_TFPinRangeWalk w(list->GetAt(i));
    // On this family key inputs and key outputs do not share a range: one pin used purely for the
    // other side rules out the whole range.
    if (k720Exact && (kind == kUseKeyInput || kind == kUseKeyOutput)) {
      int other = kind == kUseKeyInput ? kUseKeyOutput : kUseKeyInput;
      bool skip = false;
      for (int k = 0; k < w.Count(); ++k)
        if (GetUsage(w.Pin(k)) == other) skip = true;
      if (skip) continue;
    }
    for (int k = 0; k < w.Count(); ++k) {
      int pin = w.Pin(k), u = GetUsage(pin);
      // Outside strict mode a fixed pin counts at once, without the accept and group tests.
      if (!m_strict && u == kUseFixed) {
        ++count;
      } else if (u == 0 || (u & accept)) {
        // Outside strict mode a lock value of 1 is enough by itself; otherwise the pin's group has
        // to be compatible.
        if ((!m_strict && GetLock(pin) == 1) || IsGroupCompatible(pin, g, groupMask)) ++count;
      }
    }
  }
  return count;
}
