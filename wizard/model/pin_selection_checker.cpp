// Pin-selection checker: allowed pin counts per function from trial allocations on its own model.
#include "wizard/model/pin_selection_checker.h"

#include "project/module_stat_info_mgr.h"
#include "wizard/model/chip_family.h"
#include "wizard/model/ext_storage_settings.h"

namespace {

// Hands the ids the checker's information does not know to the host's external-storage information.
class C_HostExtStorageAgent final : public I_ExtendInterface {
 public:
  // The host pointer is borrowed and may be null; QueryExtend then answers 0 for every id.
  explicit C_HostExtStorageAgent(I_ExtStorageInfoMgr* host) : m_pHost(host) {}
  int QueryExtend(int id, void** out) override { return m_pHost ? m_pHost->QueryPart(id, out) : 0; }
  // Save and Load report success without touching the file, because the agent holds nothing but
  // the host pointer.
  int Save(I_CUIniFile*) override { return 1; }
  int Load(I_CUIniFile*) override { return 1; }

 private:
  I_ExtStorageInfoMgr* m_pHost;
};

}  // namespace

C_TFPinSelectionChecker::C_TFPinSelectionChecker() = default;

C_TFPinSelectionChecker::~C_TFPinSelectionChecker() {
  // The pin model keeps pointers into the project information: forget them before it goes.
  delete m_pProject;
  m_pProject = nullptr;
}

// Reads the stored chip name, so the answer only means something once Initialize has assigned
// m_chipName.
bool C_TFPinSelectionChecker::IsK720Family() const {
  return ChipPrefix(m_chipName.GetString(), "K720") || ChipPrefix(m_chipName.GetString(), "Q720");
}

int C_TFPinSelectionChecker::Initialize(const char* chipName, I_ModuleStatInfoMgr* host, I_ChipObject* chip) {
  // Initialize may run again on the same object. The old project goes first and the part pointers
  // are cleared, so an early return leaves GetCount answering 0 and SetCount doing nothing instead
  // of using freed parts.
  delete m_pProject;
  m_pProject = nullptr;
  m_pKestrul = nullptr;
  m_pSynthLib = nullptr;
  m_pPorts = C_ChipInfoLoader::GetChipInterface3(chip);
  m_pIo = C_ChipInfoLoader::GetChipInterface4(chip);
  if (!m_pPorts || !m_pIo) return 0;
  // Must come before the first IsK720Family call below, which tests this stored name.
  m_chipName.Assign(chipName);
  m_pProject = new C_ModuleStatInfoMgr();
  m_pKestrul = Part<I_KestrulInfoMgr2>(m_pProject, kPartKestrulInfo);
  m_pSynthLib = Part<I_SynthLibConfigInfoMgr>(m_pProject, kPartSynthLibConfig);
  I_SynthLibConfigInfoMgr* hostLib = Part<I_SynthLibConfigInfoMgr>(host, kPartSynthLibConfig);
  I_KestrulInfoMgr2* hostInfo = Part<I_KestrulInfoMgr2>(host, kPartKestrulInfo);
  if (IsK720Family() && hostInfo) m_pKestrul->SetSpareValue1(hostInfo->GetSpareValue1());
  if (auto* storage = Part<I_ExtStorageInfoMgr>(host, kPartExtStorage)) {
    // The project gets a raw pointer to the agent, while m_pAgent owns it. The destructor deletes
    // the project in its body, before the members go, so the agent outlives the project that
    // refers to it.
    m_pAgent.reset(new C_HostExtStorageAgent(storage));
    m_pProject->SetExtendInfoAgent(m_pAgent.get());
  }
  if (ChipPrefix(chipName, "K786P") && hostInfo) m_pKestrul->SetOptionalFunctionFlag(hostInfo->GetOptionalFunctionFlag());
  // The library settings are copied by value: a later change in the host reaches the trials only
  // through another Initialize.
  if (hostLib && m_pSynthLib) {
    WORD before = 0, after = 0;
    hostLib->GetLibUsedRAM(&before, &after);
    m_pSynthLib->SetLibUsedRAM(before, after);
    m_pSynthLib->SetStackUsedRAM(hostLib->GetStackUsedRAM());
    m_pSynthLib->SetEnableSIM(hostLib->GetEnableSIM());
    m_pSynthLib->SetSIMType(hostLib->GetSIMType());
    m_pSynthLib->SetExtMemoryChipSelectPinNum(hostLib->GetExtMemoryChipSelectPinNum());
    m_pSynthLib->SetCapability(hostLib->GetCapability());
    m_pSynthLib->SetEnableStdSPI(hostLib->GetEnableStdSPI());
  }
  // Loaded last, so that the pin model starts on project information that already carries the
  // copied settings; its result is the result of Initialize.
  return m_pins.Load(chipName, m_pProject);
}

int C_TFPinSelectionChecker::GetCount(int function) {
  if (!m_pKestrul) return 0;
  switch (function) {
    case kUseKeyInput: return m_pKestrul->GetKeyMatrixInputPinNum();
    case kUseKeyOutput: return m_pKestrul->GetKeyMatrixOutputPinNum();
    case kUseMode: return m_pKestrul->GetModePinNum();
    case kUseTrigger: return m_pKestrul->GetDirectTriggerNum();
    case kUseOutput: return m_pKestrul->GetOutputPinNum();
    case kUseAdc: return m_pKestrul->GetADCPinNum();
    case kUseVolumeMeter: return static_cast<int>(m_pKestrul->GetVolumeMeterPinNum());
    default: return 0;
  }
}

// Counterpart of GetCount. Both switches must cover the same functions, because ComputeRange saves
// a count with one and restores it with the other.
void C_TFPinSelectionChecker::SetCount(int function, int v) {
  if (!m_pKestrul) return;
  switch (function) {
    case kUseKeyInput: m_pKestrul->SetKeyMatrixInputPinNum(v); break;
    case kUseKeyOutput: m_pKestrul->SetKeyMatrixOutputPinNum(v); break;
    case kUseMode: m_pKestrul->SetModePinNum(v); break;
    case kUseTrigger: m_pKestrul->SetDirectTriggerNum(v); break;
    case kUseOutput: m_pKestrul->SetOutputPinNum(v); break;
    case kUseAdc: m_pKestrul->SetADCPinNum(v); break;
    case kUseVolumeMeter: m_pKestrul->SetVolumeMeterPinNum(static_cast<unsigned>(v)); break;
    default: break;
  }
}

// Returns 0 and keeps the old count when n is above the chip's maximum or the port information is
// missing.
int C_TFPinSelectionChecker::SetKeyInputCount(int n) {
  if (!m_pPorts || n > m_pPorts->GetMaxKeyInputs()) return 0;
  SetCount(kUseKeyInput, n);
  return 1;
}

int C_TFPinSelectionChecker::SetKeyOutputCount(int n) {
  if (!m_pPorts || n > m_pPorts->GetMaxKeyOutputs()) return 0;
  SetCount(kUseKeyOutput, n);
  return 1;
}

// Unlike the key setters, this one and the two below compare with no chip limit and return 1 in
// every case.
int C_TFPinSelectionChecker::SetModePinCount(int n) {
  SetCount(kUseMode, n);
  return 1;
}

int C_TFPinSelectionChecker::SetDirectTriggerCount(int n) {
  SetCount(kUseTrigger, n);
  return 1;
}

int C_TFPinSelectionChecker::SetAdcCount(int n) {
  SetCount(kUseAdc, n);
  return 1;
}

// Sets the counts named in clearMask to 0, runs a trial allocation, puts the counts back and
// returns how many pins the model still has for the function. Bit i of the mask stands for
// function code 1 << i: 0x52 is 0x40 + 0x10 + 0x02 and clears the functions at i = 6, 4 and 1.
// Functions outside the mask keep their counts during the trial.
int C_TFPinSelectionChecker::ComputeRange(int function, int clearMask, int a, int b) {
  if (!m_pKestrul) return 0;
  for (int i = 0; i < 7; ++i) {
    int f = 1 << i;
    if (!(clearMask & f)) continue;
    m_saved[i] = GetCount(f);
    SetCount(f, 0);
  }
  if (IsK720Family())
    m_pins.AllocatePinsCompact(a, b, 0, 1);
  else
    m_pins.AllocatePins(a, b, 0, 0);
  // Only the counts are restored; m_pins keeps the trial's allocation, which the next line
  // evaluates.
  for (int i = 0; i < 7; ++i)
    if (clearMask & (1 << i)) SetCount(1 << i, m_saved[i]);
  return m_pins.CountAvailableOfKind(function);
}

// Acts only when max is above limit: cuts it to limit, then takes one more off if the groups of
// four do not suffice. With limit 16, q is 4; if count plus the port's pins is 22 and n is 2,
// available is 22 / 4 - 2 = 3, which is below 4, so max becomes 15.
void C_TFPinSelectionChecker::LimitStep(int& max, int limit, int count) {
  if (max <= limit) return;
  max = limit;
  auto* settings = Part<I_ExtStorageSettings>(m_pProject, kExtStorageSettingsId);
  if (!settings) return;
  int q = max / 4, kind = 0, enabled = 0, pin = 0, n = 0;
  settings->GetValue(kExtStorageKind, &kind, 0, 0);
  settings->GetValue(kExtStorageEnabled, &enabled, 0, 0);
  settings->GetValue(kExtStoragePin, &pin, 0, 0);
  if (kind != 0) n += 1;
  // Only the upper 16 bits of the pin value decide here; the cast makes the shift fill with zeros
  // for a negative value too.
  if (enabled != 0 && (static_cast<unsigned>(pin) >> 16) != 0) n += 1;
  int available = (count + m_pPorts->GetPortPinCount2()) / 4 - n;
  if (available < q) max -= 1;
}

void C_TFPinSelectionChecker::GetKeyInputRange(int* min, int* max) {
  int m = IsK720Family() ? ComputeRange(kUseKeyInput, 0x5A, 1, 0) : ComputeRange(kUseKeyInput, 0x52, 1, 1);
  if (m_pPorts) {
    int limit = m_pPorts->GetMaxKeyInputs();
    // Has to run before the plain clamp below: LimitStep does nothing unless m is still above the
    // limit.
    if (IsK720Family()) LimitStep(m, limit, m_pPorts->GetPortPinCount0());
    if (m > limit) m = limit;
  }
  // The lower bound is always 0, and either pointer may be null if the caller does not want that
  // end.
  if (min) *min = 0;
  if (max) *max = m;
}

void C_TFPinSelectionChecker::GetKeyOutputRange(int* min, int* max) {
  int m = IsK720Family() ? ComputeRange(kUseKeyOutput, 0x58, 1, 0) : ComputeRange(kUseKeyOutput, 0x50, 1, 1);
  if (m_pPorts) {
    int limit = m_pPorts->GetMaxKeyOutputs();
    if (IsK720Family()) LimitStep(m, limit, m_pPorts->GetPortPinCount1());
    if (m > limit) m = limit;
  }
  if (min) *min = 0;
  if (max) *max = m;
}

void C_TFPinSelectionChecker::GetTriggerRange(int* min, int* max) {
  int m = IsK720Family() ? ComputeRange(kUseTrigger, 0x50, 1, 0) : ComputeRange(kUseTrigger, 0x53, 1, 1);
  if (min) *min = 0;
  if (max) *max = m;
}

void C_TFPinSelectionChecker::GetOutputRange(int* min, int* max) {
  int m = ComputeRange(kUseOutput, 0x40, 1, IsK720Family() ? 0 : 1);
  if (min) *min = 0;
  if (max) *max = m;
}

// 0x5F has every bit of the seven except 0x20, so all counts but the one with that code are out of
// the way during the trial.
void C_TFPinSelectionChecker::GetAdcRange(int* min, int* max) {
  int m = ComputeRange(kUseAdc, 0x5F, 1, 0);
  if (min) *min = 0;
  if (max) *max = m;
}

// Takes the current mode pins off the trigger maximum and returns their number: a maximum of 12
// with 3 mode pins gives *max = 9 and returns 3.
int C_TFPinSelectionChecker::GetRangeLessReserved(int* min, int* max) {
  int m = 0;
  GetTriggerRange(min, &m);
  int modes = GetCount(kUseMode);
  if (max) *max = m - modes;
  return modes;
}

void C_TFPinSelectionChecker::GetRangePerGroup(int* min, int* max) {
  int m = 0;
  GetTriggerRange(min, &m);
  // A description with a group size of 0 has no whole ports to offer.
  int g = m_pPorts ? m_pPorts->GetGroupSize() : 0;
  // Whole groups only: 14 pins in groups of 4 give 3.
  if (max) *max = g > 0 ? m / g : 0;
}
