/*
 * Merges a project's earlier pin choices into a freshly allocated assignment and compares the pin
 * counts of two projects. The merge starts from a copy of the fresh assignment and overwrites
 * single entries, so list lengths follow the new allocation. The chip name selects one of two rule
 * sets, which share the same key and group helpers. Whether an earlier pin may stay is decided by
 * the caller's rule, which receives port, bit and a usage number.
 */
#include "wizard/pages/user_pin_merge.h"

#include <strings.h>

#include <algorithm>

#include "project/kestrul_info_mgr.h"

namespace userpins {

namespace {

// Each half of a key follows its own pin: an earlier output may stay with a new input and back.
Key MergeKey(const Key& before, const Key& now, const KeepRule& keep) {
  Key k;
  k.key = before.key;
  // The high halves describe the output pin and the low halves the input pin. With earlier ports
  // 1/1 and bits 7/1, a refused output 1.7 and new output 2.11 give ports 2/1 and bits 11/1.
  const bool keepOut = keep(before.ports >> 16, before.bits >> 16, 2);
  const bool keepIn = keep(before.ports & 0xFFFF, before.bits & 0xFFFF, 1);
  // Port and bit of one half must come from the same source, or the result would name a pin nobody
  // chose.
  const unsigned long outPort = (keepOut ? before.ports : now.ports) >> 16;
  const unsigned long outBit = (keepOut ? before.bits : now.bits) >> 16;
  const unsigned long inPort = (keepIn ? before.ports : now.ports) & 0xFFFF;
  const unsigned long inBit = (keepIn ? before.bits : now.bits) & 0xFFFF;
  k.ports = (outPort << 16) | inPort;
  k.bits = (outBit << 16) | inBit;
  return k;
}

// Entry i keeps the earlier pin when the earlier project had one there and it may stay.
std::vector<Pin> MergeGroup(const std::vector<Pin>& before, int beforeCount, const std::vector<Pin>& now,
                            int usage, const KeepRule& keep) {
  std::vector<Pin> out = now;
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge bound.
  // The list size also limits it, so before[i] stays in range.
  const size_t bound = std::min(before.size(), static_cast<size_t>(std::max(beforeCount, 0)));
  for (size_t i = 0; i < out.size(); ++i)
    if (i < bound && keep(before[i].port, before[i].bit, usage)) out[i] = before[i];
  return out;
}

}  // namespace

bool IsPortAllowed(const std::string& pinName, int usage, const std::vector<std::string>& keyMatrixPorts,
                   const std::vector<std::string>& inputPorts, const std::vector<std::string>& outputPorts) {
  const std::vector<std::string>* list = nullptr;
  switch (usage) {
    case 1: case 2: case 4: case 32: list = &keyMatrixPorts; break;
    case 8: list = &inputPorts; break;
    case 16: case 64: list = &outputPorts; break;
    // Leaving here for other usages means list is set whenever the loop below runs.
    default: return false;
  }
  // Without a dot, find returns npos and the whole name is the port. Full names are compared, so
  // BP1 does not match BP12.
  const std::string port = pinName.substr(0, pinName.find('.'));
  for (const std::string& p : *list)
    if (strcasecmp(p.c_str(), port.c_str()) == 0) return true;
  return false;
}

bool IsK720Family(const char* chipName) {
  // A null name is no family member, so the merge then follows the general rules.
  return chipName && (strncasecmp(chipName, "K720", 4) == 0 || strncasecmp(chipName, "Q720", 4) == 0);
}

Assignment MergeUserPins(const char* chipName, const Assignment& earlier, const Assignment& fresh, const KeepRule& keep) {
  Assignment out = fresh;
  if (IsK720Family(chipName)) {
    // Keys are matched by index here, which only lines up when both matrix dimensions are
    // unchanged.
    if (earlier.inputs == fresh.inputs && earlier.outputs == fresh.outputs)
      for (size_t k = 0; k < out.keys.size() && k < earlier.keys.size(); ++k)
        out.keys[k] = MergeKey(earlier.keys[k], fresh.keys[k], keep);
    out.triggers = MergeGroup(earlier.triggers, earlier.triggerCount, fresh.triggers, 8, keep);
    // The rebuilt output list holds the output pins only.
    std::vector<Pin> outputs(fresh.outputPins.begin(),
                             fresh.outputPins.begin() +
                                 std::min(fresh.outputPins.size(), static_cast<size_t>(std::max(fresh.outputCount, 0))));
    // Only the earlier output count bounds this, so earlier meter pins are not carried into output
    // entries.
    out.outputPins = MergeGroup(earlier.outputPins, earlier.outputCount, outputs, 16, keep);
    return out;
  }
  // If either dimension shrank, the fresh keys stay as they are.
  if (fresh.inputs >= earlier.inputs && fresh.outputs >= earlier.outputs) {
    // A separate counter is needed because a wider matrix shifts positions: growing 2 inputs by 2
    // outputs to 3 by 2 puts earlier entries 0 to 3 at positions 0, 1, 3 and 4.
    size_t next = 0;  // earlier entries are consumed in their order
    for (int o = 0; o < fresh.outputs; ++o)
      for (int i = 0; i < fresh.inputs; ++i) {
        const size_t position = static_cast<size_t>(o * fresh.inputs + i);
        // The key list may be shorter than the matrix counts suggest.
        if (position >= out.keys.size()) continue;
        if (o < earlier.outputs && i < earlier.inputs && next < earlier.keys.size())
          out.keys[position] = MergeKey(earlier.keys[next++], fresh.keys[position], keep);
      }
  }
  out.adcs = MergeGroup(earlier.adcs, earlier.adcCount, fresh.adcs, 32, keep);
  out.modes = MergeGroup(earlier.modes, earlier.modeCount, fresh.modes, 4, keep);
  out.triggers = MergeGroup(earlier.triggers, earlier.triggerCount, fresh.triggers, 8, keep);
  // Both sides are cleared before merging because MergeGroup copies whole entries, third value
  // included.
  for (Pin& p : out.outputPins) p.third = 0;  // two-value form
  std::vector<Pin> before = earlier.outputPins;
  for (Pin& p : before) p.third = 0;
  out.outputPins = MergeGroup(before, earlier.outputCount + earlier.meterCount, out.outputPins, 16, keep);
  return out;
}

}  // namespace userpins

int IsSameIoConfiguration(I_KestrulInfoMgr2* a, I_KestrulInfoMgr2* b) {
  // Two null managers count as equal, a single null as different.
  if (!a || !b) return a == b ? 1 : 0;
  return a->GetEnableSIM() == b->GetEnableSIM() && a->GetKeyMatrixInputPinNum() == b->GetKeyMatrixInputPinNum() &&
                 a->GetKeyMatrixOutputPinNum() == b->GetKeyMatrixOutputPinNum() && a->GetADCPinNum() == b->GetADCPinNum() &&
                 a->GetModePinNum() == b->GetModePinNum() && a->GetDirectTriggerNum() == b->GetDirectTriggerNum() &&
                 a->GetOutputPinNum() == b->GetOutputPinNum() && a->GetVolumeMeterPinNum() == b->GetVolumeMeterPinNum()
             ? 1
             : 0;
}
