/*
 * Checks a chosen pin mapping, marks its pins in the chip's usage array, words the result of the
 * RAM query and hands the mapping to the project information. CheckSelection compares the chosen
 * pins only with one another, while MarkPinUsage also needs the chip's port ranges. Both stop at
 * the first failure and return 0 with a message. The functions share no state: what they need
 * comes in as arguments and results leave through references. Port names become numbers only when
 * the mapping is stored, through the register map.
 */
#include "wizard/pages/pin_mapping_checks.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "base/cu_element_list.h"
#include "interfaces/partlore.h"
#include "project/kestrul_info_mgr.h"

namespace pinmap {

namespace {

template <typename... A>
std::string Format(const char* format, A... args) {
  // Longer text is cut at 511 characters, so a very long port name shortens the message instead of
  // overrunning the buffer.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Returns 0 so that a check can leave with its message in one statement. For a missing pin the
// offending text is empty.
int Fail(std::string& message, std::string* offending, const std::string& text, const std::string& pin) {
  message = text;
  if (offending) *offending = pin;
  return 0;
}

struct Role {
  const std::vector<std::string>* pins;
  const char* missing;
  const char* doubled;
  const char* order;
};

// Follows one role's pins through their ports: a port once left may not be taken up again and
// its bits must rise by one.
class PortRun {
 public:
  bool Seen(const std::string& port) const { return m_seen.count(port) != 0; }
  // A port may start at any bit. P0.2, P0.3, P1.0 is accepted, but a following P0.4 is refused
  // because P1 has become the current port.
  bool Take(const PinName& pin) {
    if (!Seen(pin.port)) {
      m_seen.insert(pin.port);
      m_current = pin.port;
      m_last = pin.bit;
      return true;
    }
    if (pin.port != m_current || pin.bit != m_last + 1) return false;
    m_last = pin.bit;
    return true;
  }

 private:
  std::set<std::string> m_seen;
  std::string m_current;
  int m_last = 0;
};

}  // namespace

PinName SplitPin(const std::string& pin) {
  PinName out;
  const size_t dot = pin.find('.');
  if (dot == std::string::npos) {
    out.port = pin;
    return out;
  }
  out.port = pin.substr(0, dot);
  const char* digits = pin.c_str() + dot + 1;
  char* end = nullptr;
  const long bit = std::strtol(digits, &end, 10);
  // Text without digits, negative numbers and numbers above 65535 leave the bit at -1;
  // StoreMapping packs a bit into 16 bits. Characters after the digits are ignored, so "P1.3x"
  // gives bit 3.
  if (end != digits && bit >= 0 && bit < 65536) out.bit = static_cast<int>(bit);
  return out;
}

int CheckSelection(const PinSelection& s, SharedPortText kind, std::string& message, std::string* offending) {
  message.clear();
  const Role roles[4] = {
      {&s.keyInputs, "Keypad input pin %d is not found. Please select. ",
       "%s has been used. Please select another pin for KeyPad Input. ",
       "KeyPad Input pin %s error. Pins in one port must be used sequentially. "},
      {&s.keyOutputs, "Keypad output pin %d is not found. Please select. ",
       "%s has been used. Please select another pin for KeyPad Output. ",
       "KeyPad output pin %s error. Pins in one port must be used sequentially. "},
      {&s.triggers, "Direct Trigger %d has not specified pin. Please select. ",
       "%s has been used. Please select another pin for Direct Trigger. ",
       "Direct Trigger pin %s error. Pins in one port must be used sequentially. "},
      {&s.outputs, "Output pin %d has not specified pin. Please select. ",
       "%s has been used. Please select another pin for Output pin. ",
       "Output pin %s error. Pins in one port must be used sequentially. "},
  };
  // One set serves all four roles, so a pin chosen in two roles is reported under the later one.
  // This pass ends before the sequence check begins, so a missing or doubled pin is reported ahead
  // of any wrong order.
  std::set<std::string> used;
  for (const Role& r : roles) {
    int n = 0;
    for (const std::string& pin : *r.pins) {
      ++n;
      if (pin.empty()) return Fail(message, offending, Format(r.missing, n), pin);
      if (!used.insert(pin).second) return Fail(message, offending, Format(r.doubled, pin.c_str()), pin);
    }
  }
  // The key-input run lives outside the loop because the key outputs must ask it which ports are
  // taken. The other roles each start with a fresh run, so triggers and outputs may share a port
  // with another role.
  PortRun inputs;
  for (int role = 0; role < 4; ++role) {
    PortRun own;
    PortRun& run = role == 0 ? inputs : own;
    for (const std::string& pin : *roles[role].pins) {
      const PinName p = SplitPin(pin);
      if (role == 1 && inputs.Seen(p.port)) {
        const std::string text =
            kind == SharedPortText::Dialog
                ? Format("Keypad output pin %s error, %s has been used by Keypad input. ", pin.c_str(), p.port.c_str())
                : Format("Keypad input and output cannot use the same port. \r\nPort %s has been used by Keypad input. ",
                         p.port.c_str());
        return Fail(message, offending, text, pin);
      }
      if (!run.Take(p)) return Fail(message, offending, Format(roles[role].order, pin.c_str()), pin);
    }
  }
  return 1;
}

std::vector<PortSpan> SpansOf(I_ChipPortList* list) {
  std::vector<PortSpan> spans;
  if (!list) return spans;
  for (int i = 0; i < list->GetCount(); ++i) {
    I_ChipPortRange* r = list->GetAt(i);
    if (!r || !r->GetName()) continue;
    spans.push_back({r->GetName(), r->GetFirstBit(), r->GetLastBit(), r->GetFirstPin()});
  }
  return spans;
}

int MarkPinUsage(const PinSelection& s, const RolePorts& ports, std::vector<int>& usage, std::string& message) {
  message.clear();
  // Each call starts from an empty array. After a failure the pins handled before the refused one
  // stay marked until the next call clears them.
  for (int& u : usage) u = 0;
  struct Mark {
    const std::vector<std::string>* pins;
    const std::vector<PortSpan>* spans;
    int value;
    const char* text;
  };
  const Mark marks[4] = {
      {&s.keyInputs, &ports.keyInputs, 1, "Keypad input pin %s has been used. Please select another pin. "},
      {&s.keyOutputs, &ports.keyOutputs, 2, "Keypad output pin %s has been used. Please select another pin. "},
      {&s.triggers, &ports.triggers, 8, "Direct Trigger pin %s has been used. Please select another pin. "},
      {&s.outputs, &ports.outputs, 16, "Output pin %s has been used. Please select another pin. "},
  };
  for (const Mark& m : marks) {
    for (const std::string& pin : *m.pins) {
      const PinName p = SplitPin(pin);
      const PortSpan* span = nullptr;
      // There is no early exit, so the last range with a matching name counts if a port is listed
      // twice.
      for (const PortSpan& candidate : *m.spans)
        if (candidate.name == p.port) span = &candidate;
      long element = -1;
      // Turns port and bit into a position in the array: with first bit 0 and first pin 16, bit 3
      // is element 19. An unknown port or a bit outside the range leaves -1.
      if (span && p.bit >= span->firstBit && p.bit <= span->lastBit)
        element = static_cast<long>(span->firstPin) + (p.bit - span->firstBit);
      // An unplaceable pin, an element beyond the array and an element already marked by any role
      // are refused with the same text.
      if (element < 0 || element >= static_cast<long>(usage.size()) || usage[static_cast<size_t>(element)] != 0) {
        message = Format(m.text, pin.c_str());
        return 0;
      }
      usage[static_cast<size_t>(element)] = m.value;
    }
  }
  return 1;
}

int FormatRamSummary(bool anyPins, const RamFigures& f, std::string& status, unsigned& colour, std::string& message) {
  const std::string prefix = anyPins ? "Allocate pin successfully. " : "";
  message.clear();
  // The generator places what fits and reports the rest as a shortfall, so the free figures alone
  // never show an overflow.
  const char* error = nullptr;
  // Working RAM is tested first, so when both kinds overflow only its message appears.
  if (f.working < 0)
    error = "Error: Library required Working RAM size overflow. ";
  else if (f.normal < 0 || f.shortfall > 0)
    error = "Error: Library required Normal RAM size overflow. ";
  if (error) {
    status = prefix + error;
    colour = kBadColour;
    message = error;
    return 0;
  }
  // The text names the last free register, not the number of them: 16 free bytes read "WR0 ~ WR15"
  // and a single one "WR0 ~ WR0".
  status = prefix;
  status += f.working < 1 ? std::string("Available Working RAM: (None). ")
                          : Format("Available Working RAM: WR0 ~ WR%d. ", f.working - 1);
  status += f.normal < 1 ? std::string("Available Normal RAM: (None). ")
                         : Format("Available Normal RAM: R0 ~ R%d. ", f.normal - 1);
  colour = kGoodColour;
  return 1;
}

int PortIndex(const std::map<std::string, int>& registerMap, const std::string& port) {
  auto it = registerMap.find(port);
  // The cast to unsigned comes before the shift so that a value with its top bit set is not
  // sign-extended. A value of 0x00020005 gives index 2.
  return it == registerMap.end() ? 0 : static_cast<int>((static_cast<unsigned>(it->second) >> 16) & 0xFFFF);
}

bool PortPinName(const std::map<std::string, int>& registerMap, int portIndex, int bit, std::string& text) {
  // The map is walked in name order, so the alphabetically first name is used when several share
  // an index.
  for (const auto& [name, code] : registerMap) {
    if (static_cast<int>((static_cast<unsigned>(code) >> 16) & 0xFFFF) != portIndex) continue;
    text = bit == -1 ? name : Format("%s.%d", name.c_str(), bit);
    return true;
  }
  return false;
}

int StoreMapping(I_KestrulInfoMgr2* info, const std::map<std::string, int>& registerMap, const MappingRows& rows) {
  if (!info) return 0;
  // A pin without a bit number is stored as bit 0.
  auto bitOf = [](const PinName& p) { return static_cast<unsigned long>(p.bit < 0 ? 0 : p.bit) & 0xFFFF; };
  C_CUElementList<unsigned long> keys, keyPorts, keyBits;
  // Stops at the shortest of the three lists, so a key without both its pins is not stored.
  const size_t keyCount = std::min(rows.keyNames.size(), std::min(rows.keyOutputs.size(), rows.keyInputs.size()));
  for (size_t k = 0; k < keyCount; ++k) {
    const std::string& name = rows.keyNames[k];
    // Skips the three letters of "KEY": "KEY12" is stored as 12, and a name of three characters or
    // fewer as 0.
    keys.Add(name.size() > 3 ? std::strtoul(name.c_str() + 3, nullptr, 10) : 0ul);
    const PinName out = SplitPin(rows.keyOutputs[k]), in = SplitPin(rows.keyInputs[k]);
    // The output goes into the upper 16 bits and the input into the lower: output port 2 with
    // input port 1 gives 0x20001. The bits are packed the same way, and a reader must split both
    // values alike.
    keyPorts.Add((static_cast<unsigned long>(PortIndex(registerMap, out.port)) << 16) |
                 static_cast<unsigned long>(PortIndex(registerMap, in.port)));
    keyBits.Add((bitOf(out) << 16) | bitOf(in));
  }
  info->SetUserDefinedKeyMatrixInfo(&keys, &keyPorts, &keyBits);

  C_CUElementList<unsigned long> triggerPorts, triggerBits;
  for (const std::string& pin : rows.triggers) {
    const PinName p = SplitPin(pin);
    triggerPorts.Add(static_cast<unsigned long>(PortIndex(registerMap, p.port)));
    triggerBits.Add(bitOf(p));
  }
  info->SetUserDefinedDirectTriggerInfo(&triggerPorts, &triggerBits);

  C_CUElementList<unsigned long> flags, outPorts, outBits;
  for (size_t k = 0; k < rows.outputs.size(); ++k) {
    const PinName p = SplitPin(rows.outputs[k]);
    // A row without an initial value starts high, as a shown "1" does.
    const bool low = k < rows.initValues.size() && rows.initValues[k] == "0";
    flags.Add(low ? 1ul : 0ul);
    outPorts.Add(static_cast<unsigned long>(PortIndex(registerMap, p.port)));
    outBits.Add(bitOf(p));
  }
  info->SetUserDefinedOutputPinInfoWithKeyOrder(&flags, &outPorts, &outBits);
  return 1;
}

}  // namespace pinmap
