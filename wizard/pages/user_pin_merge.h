// Keeping the user's earlier pin choices when the pin pages allocate pins anew: every group is
// rebuilt entry by entry, an entry keeping the earlier pin where that pin is still allowed for its
// group and not reserved by another feature.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace userpins {

struct Pin {
  unsigned long port = 0, bit = 0;
  unsigned long third = 0;  // the output pins' optional third value (K720/Q720 form)
  bool operator==(const Pin& o) const { return port == o.port && bit == o.bit && third == o.third; }
};
// One key: key number, (output port << 16) + input port, (output bit << 16) + input bit.
struct Key {
  unsigned long key = 0, ports = 0, bits = 0;
  bool operator==(const Key& o) const { return key == o.key && ports == o.ports && bits == o.bits; }
};

// A script project's counts and user-defined pin lists.
struct Assignment {
  int inputs = 0, outputs = 0;  // key matrix
  int adcCount = 0, modeCount = 0, triggerCount = 0, outputCount = 0, meterCount = 0;
  std::vector<Key> keys;
  std::vector<Pin> adcs, modes, triggers;
  std::vector<Pin> outputPins;  // output pins, then volume-meter pins
};

// Whether an earlier pin (port index, bit) may stay for the usage (1 key input, 2 key output,
// 4 mode, 8 trigger, 16 output, 32 ADC).
using KeepRule = std::function<bool(unsigned long port, unsigned long bit, int usage)>;

// Whether the port of a pin name (text before the first ".") is, in any case, among the chip's
// ports for the usage: key-matrix ports for 1, 2, 4 and 32, input ports for 8, output ports for 16
// and 64; other usages never.
bool IsPortAllowed(const std::string& pinName, int usage, const std::vector<std::string>& keyMatrixPorts,
                   const std::vector<std::string>& inputPorts, const std::vector<std::string>& outputPorts);

// True for chip names whose first four characters are "K720" or "Q720" in any case.
bool IsK720Family(const char* chipName);

// The new lists: fresh as just allocated, with earlier choices kept by the chip family's rules.
Assignment MergeUserPins(const char* chipName, const Assignment& earlier, const Assignment& fresh, const KeepRule& keep);

}  // namespace userpins

class I_KestrulInfoMgr2;
// 1 when the SIM flag and every pin count are equal in both.
int IsSameIoConfiguration(I_KestrulInfoMgr2* a, I_KestrulInfoMgr2* b);
