// C_GenRamVarQ720H::WriteIceIoFile: the in-circuit emulator's "[IO Mapping]" of keys, triggers, outputs,
// their enable bytes and the free user registers.
#include "backend/ramvars/gen_ram_var.h"
#include "backend/ramvars/text_files.h"
#include "backend/ramvars/text_format.h"
#include "project/kestrul_info_mgr.h"

using ramvars::Format;

namespace {
// Builds the IO map from a finished layout and the pin mapping inherited from the base class.
// WriteIceIoFile first makes sure that the scanner's start address was placed; BuildIceIoText then
// lists the pins, moves one running address E through the enable bytes and ends with the registers
// the layout left free. Ports appear as register addresses two apart from 0x10, so port 3 becomes
// 0x16.
int PortRegister(int port) { return 0x10 + 2 * port; }
}  // namespace

// Ports are known by their place in the register map; a port the map does not list is read by the
// number its name ends in, whatever its length.
int C_GenRamVarQ720H::PortNumberOf(const char* portName) {
  if (!portName) return -1;
  auto it = RegisterMap().find(portName);
  // The port number sits in the upper 16 bits of the map value: 0x00020001 gives port 2.
  if (it != RegisterMap().end()) return (it->second >> 16) & 0xFFFF;
  return ramvars::TrailingNumber(portName);
}

bool C_GenRamVarQ720H::ParsePinName(const char* pin, int* port, int* bit) {
  std::string name;
  int b = 0;
  if (!ramvars::SplitPinText(pin, name, &b)) return false;
  int p = PortNumberOf(name.c_str());
  if (p < 0) return false;
  // Written only after both lookups succeeded, so a failed parse leaves the caller's values alone;
  // the key loop below depends on that.
  if (port) *port = p;
  if (bit) *bit = b;
  return true;
}

std::string C_GenRamVarQ720H::BuildIceIoText() {
  std::string t = "[IO Mapping]\n";
  const int triggers = m_pScript->GetDirectTriggerNum();
  const int keys = m_pScript->GetKeyMatrixOutputPinNum() * m_pScript->GetKeyMatrixInputPinNum();
  const int outputs = m_pScript->GetOutputPinNum();

  struct KeyPins {
    int inPort = 0, inBit = 0, outPort = 0, outBit = 0;
  };
  std::vector<KeyPins> keyPins;
  // Starts as port 0, bit 0, which is what the first key gets when its pins cannot be read.
  KeyPins current;
  for (int k = 0; k < keys; ++k) {
    C_CUString in, out;
    int position = 0, column = 0, group = 0;
    GetUserKeyPins(k, in, out, &position, &column, &group);
    // A pin text that cannot be read keeps the previous key's port and bit.
    ParsePinName(in.GetString(), &current.inPort, &current.inBit);
    ParsePinName(out.GetString(), &current.outPort, &current.outBit);
    keyPins.push_back(current);
    t += Format("Key%d_In=0x%02X, %d\n", k + 1, PortRegister(current.inPort), current.inBit);
    t += Format("Key%d_Out=0x%02X, %d\n", k + 1, PortRegister(current.outPort), current.outBit);
  }
  struct PortPin {
    std::string port;
    int number = 0, bit = 0;
  };
  std::vector<PortPin> triggerPins;
  for (int i = 0; i < triggers; ++i) {
    C_CUString port;
    int bit = 0;
    GetTriggerPinName(i, port, &bit);
    int number = PortNumberOf(port.GetString());
    // An unknown port is written as port 0, but its name is kept because the enable bytes are
    // grouped by name.
    triggerPins.push_back({port.str(), number < 0 ? 0 : number, bit});
    t += Format("TG%d=0x%02X, %d\n", i + 1, PortRegister(triggerPins.back().number), bit);
  }
  for (int j = 0; j < outputs; ++j) {
    C_CUString port;
    int bit = 0;
    GetOutputOrMeterPinName(j, port, &bit);
    int number = PortNumberOf(port.GetString());
    t += Format("OUT%d=0x%02X, %d\n", j + 1, PortRegister(number < 0 ? 0 : number), bit);
  }

  const tagRAMBlock* scanner = m_normalRam.FindBlock("TG/Key NRAM");
  int E = 0;
  if (scanner)
    for (const tagRAMVariable& v : scanner->variables)
      if (v.name == "KEY_START_ADDR") E = v.address;
  // All R bytes come before the F bytes, and E steps whenever the port name differs from the
  // preceding trigger's. Ports A, A, B from 0x40 give R at 0x40, 0x40, 0x41 and F at 0x42, 0x42,
  // 0x43.
  for (const char* edge : {"R", "F"}) {
    std::string previous;
    for (int i = 0; i < triggers; ++i) {
      if (previous.empty()) {
        previous = triggerPins[static_cast<size_t>(i)].port;
      } else if (previous != triggerPins[static_cast<size_t>(i)].port) {
        previous = triggerPins[static_cast<size_t>(i)].port;
        ++E;
      }
      t += Format("TG%d%s_EN=0x%02X, %d\n", i + 1, edge, E, triggerPins[static_cast<size_t>(i)].bit);
    }
    if (triggers > 0) ++E;
  }
  // Keys continue at the E the triggers left. A new byte starts when the input port or the output
  // bit changes: four keys on one input port with output bits 0, 0, 1, 1 from 0x44 give R at 0x44,
  // 0x44, 0x45, 0x45 and F from 0x46.
  for (int pass = 0; pass < 2; ++pass) {
    const char* edge = pass == 0 ? "R" : "F";
    for (int k = 0; k < keys; ++k) {
      const KeyPins& kp = keyPins[static_cast<size_t>(k)];
      if (k > 0) {
        const KeyPins& prev = keyPins[static_cast<size_t>(k - 1)];
        if (kp.inPort != prev.inPort || kp.outBit != prev.outBit) ++E;
      }
      t += Format("KEY%d%s_EN=0x%02X, %d\n", k + 1, edge, E, kp.inBit);
    }
    if (pass == 0 && keys > 0) ++E;
  }

  // Numbering restarts at 0 in each bank, from the first address behind the allocated bytes.
  for (int bank = 0; bank < 2 && bank < m_normalRam.GetBankCount(); ++bank) {
    const int base = m_normalRam.GetBankBase(bank), allocated = m_normalRam.GetAllocated(bank);
    for (int n = 0; n < m_normalRam.GetBankSize(bank) - allocated; ++n)
      t += Format("%s%d=0x%02X\n", bank == 0 ? "R" : "RA", n, base + allocated + n);
  }
  // With 10 bytes allocated, WR0 is 0x0A and WR21 is 0x1F.
  const int A = m_workingRam.GetAllocated(0);
  for (int n = 0; A + n < 32; ++n) t += Format("WR%d=0x%02X\n", n, A + n);
  return t;
}

int C_GenRamVarQ720H::WriteIceIoFile(const char* path) {
  if (!path) return 1;
  // The enable bytes are counted from KEY_START_ADDR: without it in RAM their addresses would be made up.
  const tagRAMBlock* scanner = m_normalRam.FindBlock("TG/Key NRAM");
  bool placed = false;
  if (scanner)
    for (const tagRAMVariable& v : scanner->variables) placed = placed || v.name == "KEY_START_ADDR";
  // Keys exist only when both matrix sides have pins. A project with outputs alone has no enable
  // bytes and is written without the scanner block.
  const bool enables = m_pScript->GetDirectTriggerNum() > 0 ||
                       m_pScript->GetKeyMatrixOutputPinNum() * m_pScript->GetKeyMatrixInputPinNum() > 0;
  if (enables && !placed) return 0;
  return ramvars::WriteTextFiles({{path, BuildIceIoText()}}) ? 1 : 0;
}
