// Pin model: loading a chip and a project, the register map, and the reservations of chip functions.
#include "wizard/model/pin_mapping.h"

#include <cstdlib>

#include "base/cu_element_list.h"
#include "base/cu_ini_file.h"
#include "base/file_helpers.h"
#include "base/text_utils.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/model/chip_family.h"
#include "wizard/model/ext_storage_settings.h"
#include "wizard/model/register_map_file.h"

// Builds and prepares the pin model of one chip for one project. Load fetches the chip, sizes the
// usage and lock arrays, checks the description, reads the register map and runs the allocation.
// Unless the project has its own pin mapping, the result is written back as the project's default
// lists and the user mapping is loaded again from them. Prepare is the step the allocators call
// after clearing the arrays: it marks fixed pins, then reserves those that chip functions need,
// collecting their names in m_names.
C_TFPinRangeWalk::C_TFPinRangeWalk(I_ChipPortRange* r) {
  if (!r) return;
  int first = r->GetFirstPin(), last = r->GetLastPin();
  m_firstPin = first;
  m_pinStep = last >= first ? 1 : -1;
  // Both ends count: first pin 7 and last pin 4 give four pins, visited as 7, 6, 5, 4. A null
  // range keeps the default count of 0, so loops over it do nothing.
  m_count = std::abs(last - first) + 1;
  m_firstBit = r->GetFirstBit();
  // The bit direction comes from the bit numbers alone, so pins 7 down to 4 may carry bits 0 up to
  // 3.
  m_bitStep = r->GetLastBit() >= r->GetFirstBit() ? 1 : -1;
}

C_TFPinMapping::C_TFPinMapping() { m_loader.LoadFromModuleDirectory(nullptr); }

C_TFPinMapping::~C_TFPinMapping() { ReleaseChip(); }

// Only the chip object is released. The two interface pointers were obtained from it, so they are
// dropped at the same time and must not outlive it.
void C_TFPinMapping::ReleaseChip() {
  if (m_pChip) m_pChip->Release();
  m_pChip = nullptr;
  m_pPorts = nullptr;
  m_pIo = nullptr;
}

bool C_TFPinMapping::PrefixIs(const char* prefix, bool caseSensitive) const {
  return ChipPrefix(m_chipName.GetString(), prefix, caseSensitive);
}

bool C_TFPinMapping::IsK720Family(bool caseSensitive) const {
  return PrefixIs("K720", caseSensitive) || PrefixIs("Q720", caseSensitive);
}

bool C_TFPinMapping::IsListedFamily() const { return IsListedMelodyFamily(m_chipName.GetString()); }

bool C_TFPinMapping::IsPositionRuleFamily() const { return PrefixIs("Q745", true) || PrefixIs("Q722L", true); }

bool C_TFPinMapping::IsK786P() const { return PrefixIs("K786P"); }

int C_TFPinMapping::HasOwnIoMap() {
  if (!m_pChip) return 0;
  // Compares bits 12 to 27 of the chip id: an id of 0x7454001 gives 0x7454, which is 29780. The
  // answer selects the register map file in Load and is passed on to the user mapping.
  return static_cast<uint16_t>(static_cast<unsigned>(m_pChip->GetChipId()) >> 12) == 29780 ? 1 : 0;
}

// Every range the model walks must name pins of the chip, and the groups need a size of at least 1;
// a description that breaks this would make the model write outside its arrays.
bool C_TFPinMapping::DescriptionFits() {
  // The pin count is the size of m_usage, so Load has to size the arrays before calling this.
  int count = GetPinCount();
  if (count <= 0 || m_pPorts->GetGroupSize() < 1 || m_pPorts->GetOutputGroupSize() < 1) return false;
  I_ChipPortList* lists[] = {m_pIo->GetKeyInputPorts(),   m_pIo->GetKeyOutputPorts(),   m_pIo->GetAdcPorts(),
                             m_pIo->GetTriggerPorts(),    m_pIo->GetOutputPorts(),      m_pIo->GetLibraryPinRanges(),
                             m_pIo->GetFixedPinRanges(),  m_pIo->GetProjectPinRanges()};
  for (I_ChipPortList* list : lists) {
    // A list the chip does not have is no error; the code that walks it has to cope with null as
    // well.
    if (!list) continue;
    for (int i = 0; i < list->GetCount(); ++i) {
      I_ChipPortRange* r = list->GetAt(i);
      if (r && (r->GetFirstPin() >= count || r->GetLastPin() >= count)) return false;
    }
  }
  return true;
}

// The old model is dropped first, so after a failed load the pin count is 0 and usage queries
// answer 0.
int C_TFPinMapping::Load(const char* chipName, I_ModuleStatInfoMgr* project) {
  ReleaseChip();
  m_usage.clear();
  m_lock.clear();
  m_names.RemoveAll();
  I_ChipInfoService* service = m_loader.GetService();
  m_pChip = service ? service->GetChip(chipName) : nullptr;
  if (!m_pChip) return 0;
  m_pPorts = C_ChipInfoLoader::GetChipInterface3(m_pChip);
  m_pIo = C_ChipInfoLoader::GetChipInterface4(m_pChip);
  if (!m_pPorts || !m_pIo) {
    ReleaseChip();
    return 0;
  }
  m_chipName.Assign(chipName);
  m_pProject = project;
  m_pSynthLib = nullptr;
  m_pKestrul = m_pKestrul6 = nullptr;
  m_pLightIo = nullptr;
  m_pSynthLib = Part<I_SynthLibConfigInfoMgr>(project, kPartSynthLibConfig);
  m_pKestrul = Part<I_KestrulInfoMgr2>(project, kPartKestrulInfo);
  m_pKestrul6 = Part<I_KestrulInfoMgr2>(project, kPartKestrulInfo2);
  m_pLightIo = Part<I_LumetraPinMapInfoMgr>(project, kPartLumetraPinMap);
  // Pins are numbered straight through the three ports, and this sum is the bound for each pin
  // index in the model.
  int count = m_pPorts->GetPortPinCount0() + m_pPorts->GetPortPinCount1() + m_pPorts->GetPortPinCount2();
  if (count > 0) {
    m_usage.assign(static_cast<size_t>(count), 0);
    m_lock.assign(static_cast<size_t>(count), 0);
  }
  if (!DescriptionFits()) {
    m_usage.clear();
    m_lock.clear();
    ReleaseChip();
    return 0;
  }
  C_CUString path = GetModuleDirectory(1);
  path.str() += HasOwnIoMap() ? "Q745H001_IOMap.ini" : "IOMap.ini";
  ReadRegisterMapping(path.GetString());
  // Needs the register map just read, since it is given a pointer to it.
  m_user.Load(m_pKestrul, m_pChip, &m_registerMap, chipName, HasOwnIoMap());
  m_userMapped = m_pKestrul6 ? m_pKestrul6->GetUserDefinedPinInfo() : 0;
  // Non-strict, with triggers before keys. The result is not checked: a project asking for more
  // pins than the chip can give still loads, with a partial allocation.
  AllocatePins(0, 0, 0, 0);
  if (!m_userMapped) {
    WriteDefaultUserPinInfo();
    // The tables follow the lists just written, so a first generation sees the new defaults.
    m_user.Load(m_pKestrul, m_pChip, &m_registerMap, chipName, HasOwnIoMap());
  }
  return 1;
}

// Looks among the names of reserved pins, which have the form "BP1.0"; case is ignored.
int C_TFPinMapping::IsInNameList(const char* name) {
  if (!name) return 0;
  for (int i = 0; i < m_names.GetCount(); ++i) {
    C_CUString n(m_names.GetAt(i));
    if (n.CompareNoCase(name) == 0) return 1;
  }
  return 0;
}

void C_TFPinMapping::ReadRegisterMapping(const char* path) { ReadRegisterMapFile(path, m_registerMap, m_firstRegister); }

int C_TFPinMapping::GetPortNumber(const char* portName) {
  if (!portName) return 0;
  auto it = m_registerMap.find(portName);
  // The port number is the upper half of the map value: 0x00030010 gives 3. Unlike the reserved
  // names, port names are looked up with exact case.
  return it == m_registerMap.end() ? 0 : (it->second >> 16) & 0xFFFF;
}

void C_TFPinMapping::SetUsage(int pin, int usage) {
  if (pin >= 0 && pin < GetPinCount()) m_usage[static_cast<size_t>(pin)] = usage;
}

// Replaces whatever use the pin had, fixed included. A pin outside the chip leaves no name behind
// either.
void C_TFPinMapping::ReservePin(int pin, const char* name) {
  if (pin < 0 || pin >= GetPinCount()) return;
  m_usage[static_cast<size_t>(pin)] = kUseReserved;
  m_names.Add(name);
}

void C_TFPinMapping::ReserveRange(I_ChipPortRange* range) {
  if (!range) return;
  int first = range->GetFirstPin(), last = range->GetLastPin();
  for (int pin = first; pin <= last; ++pin) {
    C_CUString name;
    // The bit advances with the pin: pins 8 to 11 with first bit 4 are named with bits 4 to 7.
    name.Format("%s.%d", range->GetName(), range->GetFirstBit() + (pin - first));
    ReservePin(pin, name.GetString());
  }
}

void C_TFPinMapping::MarkFixedPins() {
  I_ChipPortList* fixed = m_pIo ? m_pIo->GetFixedPinRanges() : nullptr;
  if (!fixed) return;
  for (int i = 0; i < fixed->GetCount(); ++i) {
    I_ChipPortRange* r = fixed->GetAt(i);
    // Ranges that run downwards are skipped.
    if (!r || r->GetLastPin() < r->GetFirstPin()) continue;
    for (int pin = r->GetFirstPin(); pin <= r->GetLastPin() && pin < GetPinCount(); ++pin) {
      m_usage[static_cast<size_t>(pin)] = kUseFixed;
      // Allocation later overwrites the usage but not the lock, so GetLock still tells that a pin
      // was fixed after it has been given out.
      m_lock[static_cast<size_t>(pin)] = 1;
    }
  }
}

void C_TFPinMapping::ReserveLibraryPins() {
  I_ChipPortList* ranges = m_pIo ? m_pIo->GetLibraryPinRanges() : nullptr;
  if (!ranges || !m_pSynthLib || !m_pSynthLib->GetEnableSIM()) return;
  // Chips outside the listed family reserve every library range once SIM is enabled, whatever its
  // type.
  if (!IsListedFamily()) {
    for (int i = 0; i < ranges->GetCount(); ++i) ReserveRange(ranges->GetAt(i));
    return;
  }
  bool memoryType = m_pSynthLib->GetSIMType() != 0;
  bool chipSelect = m_pSynthLib->GetSIMType() == 0 && m_pSynthLib->GetExtMemoryChipSelectPinNum() != 0;
  for (int i = 0; i < ranges->GetCount(); ++i) {
    // Range 1 belongs to type 0 with a chip-select pin, range 2 to a non-zero type, so at most one
    // of them is taken; the other ranges always are.
    if (i == 1 && !chipSelect) continue;
    if (i == 2 && !memoryType) continue;
    ReserveRange(ranges->GetAt(i));
  }
}

void C_TFPinMapping::ReserveProjectPins() {
  if (!m_pProject) return;
  auto* script = Part<I_KestrulInfoMgr2>(m_pProject, kPartKestrulInfo);
  if (!script) return;
  int flag = script->GetSpareValue1();  // the function-pin flag
  I_ChipPortList* project = m_pIo->GetProjectPinRanges();
  if (!project) return;
  // The default of 1 lets the function-pin flag decide alone when the project has no external
  // storage settings.
  int kind = 1;
  if (auto* ext = Part<I_ExtStorageInfoMgr>(m_pProject, kPartExtStorage)) {
    auto* settings = Part<I_ExtStorageSettings>(ext, kExtStorageSettingsId);
    if (settings) {
      int enabled = 0;
      settings->GetValue(kExtStorageKind, &kind, 0, 0);
      settings->GetValue(kExtStorageEnabled, &enabled, 0, 0);
      if (enabled) {
        int reference = 0;
        settings->GetValue(kExtStoragePin, &reference, 0, 0);
        // Port index in the upper half, pin in the lower: 65539 is 0x10003, port 1 and pin 3.
        int port = (reference >> 16) & 0xFFFF, pin = reference & 0xFFFF;
        I_ChipPortList* triggers = m_pIo->GetTriggerPorts();
        I_ChipPortRange* range = triggers ? triggers->GetAt(port) : nullptr;
        // A port index without a trigger range falls back to port 1, pin 3, and the fallback is
        // stored in the settings so that the project agrees with the pin reserved here.
        if (!range) {
          port = 1;
          pin = 3;
          range = triggers ? triggers->GetAt(1) : nullptr;
          if (range) settings->SetValue(kExtStoragePin, 65539, 0);
        }
        // The index counts the ports before this one as being equally wide: for bits 0 to 7, port
        // 1 and pin 3 it is 8 * 1 + 3 = 11.
        if (range) {
          // The stored reference comes from the project file: an index outside the chip is ignored.
          int index = (range->GetLastBit() - range->GetFirstBit() + 1) * port + pin;
          C_CUString name;
          name.Format("%s.%d", range->GetName(), pin);
          ReservePin(index, name.GetString());
        }
      }
    }
  }
  if (flag && kind == 1)
    for (int i = 0; i < project->GetCount(); ++i) ReserveRange(project->GetAt(i));
}

void C_TFPinMapping::ReserveIrPins() {
  // Bit 9 of the optional function flag switches this reservation on.
  if (!m_pKestrul || !(m_pKestrul->GetOptionalFunctionFlag() & 512)) return;
  // Pins the chip does not have are skipped (ReservePin checks the pin count).
  for (int pin = 8; pin <= 11; ++pin) {
    C_CUString name;
    name.Format("BP1.%d", pin - 8);
    ReservePin(pin, name.GetString());
  }
  for (int pin = 22; pin <= 23; ++pin) {
    C_CUString name;
    // Subtracting 16 turns the pin index into the port bit, so pins 22 and 23 become BP2.6 and
    // BP2.7.
    name.Format("BP2.%d", pin - 16);
    ReservePin(pin, name.GetString());
  }
}

void C_TFPinMapping::PrepareK786P() {
  // Preparation runs again with each allocation, so the names of the previous run have to go
  // first.
  m_names.RemoveAll();
  if (m_chipName.CompareNoCase("K786P116") == 0) {
    I_ChipPortList* fixed = m_pIo->GetFixedPinRanges();
    if (!fixed) return;
    // On this chip the fixed pins become reserved instead of kUseFixed, which keeps the
    // allocators' fixed-pin fallback away from them.
    for (int i = 0; i < fixed->GetCount(); ++i) ReserveRange(fixed->GetAt(i));
  }
  ReserveIrPins();
  // At most one of the three memory flags gets set; stdSpi is independent and can be set with any
  // of them or alone.
  bool memoryType = false, chipSelect = false, plainMemory = false, stdSpi = false;
  if (m_pSynthLib) {
    if (m_pSynthLib->GetEnableSIM()) {
      if (m_pSynthLib->GetSIMType())
        memoryType = true;
      else if (m_pSynthLib->GetExtMemoryChipSelectPinNum())
        chipSelect = true;
      else
        plainMemory = true;
    }
    stdSpi = m_pSynthLib->GetEnableStdSPI() != 0;
  }
  I_ChipPortList* ranges = m_pIo->GetLibraryPinRanges();
  if (!(stdSpi || memoryType || chipSelect || plainMemory) || !ranges) return;
  for (int i = 0; i < ranges->GetCount(); ++i) {
    // Ranges 0 to 3 each follow their own flag, while those from 4 on are taken as soon as any
    // flag is set. With stdSpi alone, that means range 3 and everything from 4 up.
    bool take = i >= 4 || (i == 0 && plainMemory) || (i == 1 && chipSelect) || (i == 2 && memoryType) ||
                (i == 3 && stdSpi);
    if (take) ReserveRange(ranges->GetAt(i));
  }
}

// Fixed pins are marked before the reservations, so that a pin in both ends up reserved. In strict
// mode they are not marked at all and stay free for the normal walks.
int C_TFPinMapping::Prepare() {
  if (!m_pIo) return 0;
  if (IsK786P()) {
    PrepareK786P();
  } else if (IsK720Family(false)) {
    if (!m_strict) MarkFixedPins();
    ReserveLibraryPins();
    ReserveProjectPins();
  } else {
    if (!m_strict) MarkFixedPins();
    ReserveLibraryPins();
  }
  return 1;
}

// Stores the automatic allocation as if the user had entered it. Load calls it only when no
// user-defined mapping is active, since it replaces the lists in the project.
void C_TFPinMapping::WriteDefaultUserPinInfo() {
  if (!m_pKestrul) return;
  C_CUElementList<unsigned long> keys, ports, bits;
  int inputs = Inputs(), outputs = Outputs();
  for (int k = 0; k < inputs * outputs; ++k) {
    C_CUString inName, outName;
    int inBit = 0, outBit = 0;
    GetKeyMatrixPins(k, inName, &inBit, outName, &outBit);
    keys.Add(static_cast<unsigned long>(k + 1));
    // If either port name is missing from the register map, the whole port entry is 0 rather than
    // half filled; the bits are stored regardless.
    bool known = m_registerMap.count(inName.str()) && m_registerMap.count(outName.str());
    unsigned long port = known ? (static_cast<unsigned long>(GetPortNumber(outName.GetString())) << 16) |
                                     static_cast<unsigned long>(GetPortNumber(inName.GetString()))
                               : 0;
    ports.Add(port);
    // The output half is on top, as in the port entry: output bit 2 and input bit 3 give 2 * 65536
    // + 3 = 131075.
    bits.Add(static_cast<unsigned long>(outBit) * 65536ul + static_cast<unsigned long>(inBit));
  }
  m_pKestrul->SetUserDefinedKeyMatrixInfo(&keys, &ports, &bits);
  // Collects one port and one bit per pin and passes both lists on together. The lookup result is
  // ignored, so the lists have count entries even when a pin is not found.
  auto group = [&](int count, auto get, auto set) {
    C_CUElementList<unsigned long> p, b;
    for (int i = 0; i < count; ++i) {
      C_CUString name;
      int bit = 0;
      get(i, name, &bit);
      p.Add(static_cast<unsigned long>(GetPortNumber(name.GetString())));
      b.Add(static_cast<unsigned long>(bit));
    }
    set(&p, &b);
  };
  group(Adcs(), [&](int i, C_CUString& n, int* b) { return GetAdcPin(i, n, b); },
        [&](ULongList* p, ULongList* b) { m_pKestrul->SetUserDefinedADCPinInfo(p, b); });
  group(Modes(), [&](int i, C_CUString& n, int* b) { return GetModePin(i, n, b); },
        [&](ULongList* p, ULongList* b) { m_pKestrul->SetUserDefinedModePinInfo(p, b); });
  group(Triggers(),
        [&](int i, C_CUString& n, int* b) {
          int isMode = 0, t = 0, m = 0;
          return FindTriggerPin(i, n, b, 0, &isMode, &t, &m);
        },
        [&](ULongList* p, ULongList* b) { m_pKestrul->SetUserDefinedDirectTriggerInfo(p, b); });
  int outputsPins = OutputPins();
  // Outputs and meters share one list, meters last: with 3 outputs and 2 meters, entries 0 to 2
  // are outputs, and entry 3 asks for meter 0.
  group(outputsPins + Meters(),
        [&](int i, C_CUString& n, int* b) {
          return i < outputsPins ? GetOutputOrMeterPin(i, n, b) : GetVolumeMeterPin(i - outputsPins, n, b);
        },
        [&](ULongList* p, ULongList* b) { m_pKestrul->SetUserDefinedOutputPinInfo(p, b); });
}

int C_TFPinMapping::Inputs() { return m_pKestrul ? m_pKestrul->GetKeyMatrixInputPinNum() : 0; }
int C_TFPinMapping::Outputs() { return m_pKestrul ? m_pKestrul->GetKeyMatrixOutputPinNum() : 0; }
int C_TFPinMapping::Modes() { return m_pKestrul ? m_pKestrul->GetModePinNum() : 0; }
int C_TFPinMapping::Triggers() { return m_pKestrul ? m_pKestrul->GetDirectTriggerNum() : 0; }
int C_TFPinMapping::OutputPins() { return m_pKestrul ? m_pKestrul->GetOutputPinNum() : 0; }
int C_TFPinMapping::Adcs() { return m_pKestrul ? m_pKestrul->GetADCPinNum() : 0; }
int C_TFPinMapping::Meters() { return m_pKestrul ? static_cast<int>(m_pKestrul->GetVolumeMeterPinNum()) : 0; }

// Without a user-defined mapping keys are numbered in order from 1, matching the numbers written
// by WriteDefaultUserPinInfo, and portAndPin is left untouched.
int C_TFPinMapping::GetKeyNumber(int position, int* portAndPin) {
  if (m_userMapped) return m_user.GetKeyNumberAt(position, portAndPin);
  return position + 1;
}
