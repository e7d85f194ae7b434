// C_GenRamVarQ720H: construction and the RAM layout of a project's variables in the chip's working RAM
// and banked normal RAM.
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "backend/ramvars/gen_ram_var.h"
#include "backend/ramvars/text_format.h"
#include "base/chip_prop_loader.h"
#include "base/file_helpers.h"
#include "base/sv_logger.h"
#include "platform/sys/text.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/model/app_wizard_720.h"

namespace {

// The first 32 bytes of chip RAM are the working registers, and what lies above is cut into pages
// of 96. A page seen at 0x20 therefore ends at 0x7F, since 0x20 + 96 = 0x80.
constexpr int kWorkingRamSize = 32;
constexpr int kNormalBankSize = 96;
constexpr int kNormalBankBase = 0x20;
constexpr int kPortCount = 6;

// Looks at bits 0 to 3 only, so a caller can pass a whole inverted port byte without masking the
// upper half.
int PopCount4(unsigned v) {
  int n = 0;
  for (int i = 0; i < 4; ++i) n += (v >> i) & 1u;
  return n;
}

// Periods of 16384 clocks in a time given in nanoseconds, at least 1.
int DebounceCount(unsigned nanoseconds, unsigned clock) {
  // The division by 1e9 runs in floating point, and adding 0.5 before truncating rounds to the
  // nearest count. For example, 10000000 ns at 4000000 Hz is 40000 clocks, or 2.44 periods, which
  // gives 2.
  int n = static_cast<int>(std::trunc(nanoseconds / 1e9 * clock / 16384.0 + 0.5));
  // Short times round down to 0. For example, 1000000 ns at 4000000 Hz is 0.24 periods, which is
  // raised to 1 here.
  return n == 0 ? 1 : n;
}

}  // namespace

C_GenRamVarQ720H::C_GenRamVarQ720H(const char* chipName, I_ModuleStatInfoMgr* host, int scriptProject) {
  Load(chipName, host);
  m_chipLoader.LoadFromModuleDirectory(nullptr);
  m_pChipObject = nullptr;
  m_pAppWizard = nullptr;
  // Only the low byte is kept. RunLayout tests it for nonzero to decide whether the three kernel
  // variables get RAM.
  m_scriptProject = static_cast<unsigned char>(scriptProject & 0xFF);
  // RunLayout looks up the chip's item properties by this stored name, while the chip object comes
  // from the name passed to AllocateRam.
  m_chipName.Assign(chipName);
  m_moduleFolder = GetModuleDirectory(1).str();
  m_pLog = GetAppLogger().get();
}

C_GenRamVarQ720H::~C_GenRamVarQ720H() { ReleaseChipObject(); }

// Only the chip object is released. The two extra interfaces were taken from it and are merely
// cleared, so they must not be used afterwards. Repeated calls do nothing more, because the
// pointer is null after the first.
void C_GenRamVarQ720H::ReleaseChipObject() {
  if (m_pChipObject) m_pChipObject->Release();
  m_pChipObject = nullptr;
  m_pChip3 = nullptr;
  m_pChip4 = nullptr;
}

// Each bank gives size minus allocated minus lack: 96 bytes with 90 allocated and 10 refused count
// as -4. The normal figure is the sum over all banks, so a shortage in one bank is set against
// free bytes in another. Either output pointer may be null.
bool C_GenRamVarQ720H::FreeFigures(int* freeWorking, int* freeNormal) {
  // What was refused is owed as well: an overflowing layout shows as a negative figure.
  int working = m_workingRam.GetBankSize(0) - m_workingRam.GetAllocated(0) - m_workingRam.GetLack(0);
  int normal = 0;
  for (int b = 0; b < m_normalRam.GetBankCount(); ++b)
    normal += m_normalRam.GetBankSize(b) - m_normalRam.GetAllocated(b) - m_normalRam.GetLack(b);
  if (freeWorking) *freeWorking = working;
  if (freeNormal) *freeNormal = normal;
  return true;
}

// Returns 1 after a complete layout and 0 otherwise. The laid-out mark is cleared first and the
// two figures are written only on success, so after a 0 the caller's variables still hold what
// they held before the call.
int C_GenRamVarQ720H::AllocateRam(I_ModuleStatInfoMgr* host, const char* chipName, int* freeWorking,
                                  int* freeNormal, int includeLightIo) {
  m_bLaidOut = 0;
  ReleaseChipObject();
  I_ChipInfoService* service = m_chipLoader.GetService();
  if (!service || !chipName) return 0;
  // This object is held after the call, also when a later step returns 0. The next AllocateRam or
  // the destructor releases it.
  m_pChipObject = service->GetChip(chipName);
  if (!m_pChipObject) return 0;
  m_pChip3 = C_ChipInfoLoader::GetChipInterface3(m_pChipObject);
  m_pChip4 = C_ChipInfoLoader::GetChipInterface4(m_pChipObject);
  if (!m_pChip3 || !m_pChip4) return 0;
  // Pins have to be placed before RunLayout, which sizes the scanner variables from the trigger
  // and key patterns of each port.
  AllocatePins(1, 1, 0, 1);
  // Loading the model placed the pins triggers first; the layout places keys first. Without a mapping of
  // the user's own, the key pins are read back from the same allocation as the triggers and outputs.
  if (!IsUserMapped() && Kestrul()) {
    WriteDefaultUserPinInfo();
    UserMapping().Load(Kestrul(), m_pChipObject, &RegisterMap(), chipName, HasOwnIoMap());
  }
  if (!host) return 0;
  void* p = nullptr;
  if (!host->QueryPart(kPartLumetraPinMap, &p) || !p) return 0;
  m_pLightIo = static_cast<I_LumetraPinMapInfoMgr*>(p);
  p = nullptr;
  if (!host->QueryPart(kPartKestrulInfo, &p) || !p) return 0;
  m_pScript = static_cast<I_KestrulInfoMgr2*>(p);
  p = nullptr;
  if (!host->QueryPart(kPartSynthLibConfig, &p) || !p) return 0;
  m_pSynth = static_cast<I_SynthLibConfigInfoMgr*>(p);
  p = nullptr;
  if (!host->QueryPart(kPartKestrulExtendInfo, &p) || !p) return 0;
  m_pExtend = static_cast<I_KestrulExtendInfoMgr*>(p);
  p = nullptr;
  if (!host->QueryPart(kPartHub2, &p) || !p) return 0;
  void* wizard = nullptr;
  // Only a failed query stops the layout here. A null wizard pointer is accepted, and RunLayout
  // then reserves nothing for the wizard.
  if (!static_cast<I_ModuleStatInfoMgr2*>(p)->QueryPart(kPartAttached10, &wizard)) return 0;
  m_pAppWizard = static_cast<I_AppWizard*>(wizard);

  try {
    // RunLayout has no failing return of its own, so a layout that cannot be completed arrives as
    // an exception, which is logged and turned into 0.
    if (!RunLayout(includeLightIo)) return 0;
  } catch (const std::exception& e) {
    if (m_pLog) m_pLog->LogAt("Ram allocation error:%s", SVLOG_ERROR, "gen_ram_layout.cpp", __LINE__, e.what());
    return 0;
  }
  m_bLaidOut = 1;
  FreeFigures(freeWorking, freeNormal);
  return 1;
}

// Expects the chip, script, synth and light pointers set by AllocateRam and does not check them
// again. Banks and blocks are declared first, then sizes are worked out, then variables are
// allocated. The wizard comes last in each RAM because its register numbers depend on what is
// already taken.
int C_GenRamVarQ720H::RunLayout(int includeLightIo) {
  I_ItemProperty* item = GetChipItemProperty(m_chipName.GetString());
  const int ramSize = m_pChip4->GetRamSize();
  const unsigned flags = static_cast<unsigned>(m_pScript->GetOptionalFunctionFlag());
  const int chipIo = m_pChip3->GetIoPinCount();
  // A chip without an item entry counts as having no MIDI support.
  const bool supportMidi = item && item->GetBool("IsSupportMIDI");

  // Working RAM: one bank of 32 bytes at 0.
  m_workingRam.Reset();
  {
    int size = kWorkingRamSize, base = 0;
    m_workingRam.SetBanks(&size, &base, 1);
  }
  for (const char* block : {"Common WRAM", "Sentence WRAM", "Melody WRAM", "Speech WRAM", "Lumetra WRAM",
                            "Scanning WRAM", "TG/Key WRAM", "IR WRAM", "Cap Sensor WRAM", "AppWizard WRAM",
                            "EVO WRAM"})
    m_workingRam.AddRAMBlock(block, 0);

  // Normal RAM: 96-byte pages from the bottom, all seen through one window at 0x20. A chip without RAM
  // above the working bytes has no normal bank, and the first block below fails the layout.
  m_normalRam.Reset();
  {
    std::vector<int> sizes, bases;
    // The last page takes the remainder. For example, 160 bytes of RAM leave 128 above the working
    // bytes, giving banks of 96 and 32.
    for (int left = ramSize - kWorkingRamSize; left > 0; left -= kNormalBankSize) {
      sizes.push_back(left > kNormalBankSize ? kNormalBankSize : left);
      bases.push_back(kNormalBankBase);
    }
    m_normalRam.SetBanks(sizes.data(), bases.data(), static_cast<int>(sizes.size()));
  }
  const bool banked = m_normalRam.GetBankCount() > 1;
  // Flag bit 16 moves the selectable blocks to bank 1. With a single bank it is ignored, so no
  // block is sent to a bank that does not exist.
  const int bankSel = banked ? static_cast<int>((flags >> 16) & 1u) : 0;
  const bool tmp4 = (flags >> 23) & 1u;
  const bool evo = m_pSynth->GetEVONums() > 0;
  const bool midi = m_pSynth->GetMultiMidiNums() == 0 && supportMidi;
  // Either bit 17 or bit 18 turns on the IR variables.
  const bool ir = (flags & 0x60000u) != 0;
  const int capKeys = m_pSynth->CountTouchKeys(0);

  m_normalRam.AddRAMBlock("Common NRAM", 0);
  m_normalRam.AddRAMBlock("Common NRAM - BK 1", banked ? 1 : 0);
  for (const char* block : {"Sentence NRAM", "Melody NRAM", "Speech NRAM", "Lumetra NRAM"})
    m_normalRam.AddRAMBlock(block, bankSel);
  m_normalRam.AddRAMBlock("EVO NRAM", 0);
  m_normalRam.AddRAMBlock("TG/Key NRAM", 0);
  m_normalRam.AddRAMBlock("Kestul Kernel NRAM", 0);
  m_normalRam.AddRAMBlock("Optional RAM - Bank Select By User", bankSel);
  m_normalRam.AddRAMBlock("Optional RAM - Bank0", 0);
  // The touch-key variables go to the second bank when there is one, else they share the only bank.
  m_normalRam.AddRAMBlock("Cap Sensor NRAM", banked ? 1 : 0);
  m_normalRam.AddRAMBlock("AppWizard NRAM", bankSel);

  // Scanner counts from the pin model.
  int triggerPorts = 0, keyInputPorts = 0, keyOutputLines = 0;
  for (int port = 0; port < kPortCount; ++port) {
    BYTE b = 0;
    C_CUString text;
    BuildTriggerBitPattern(port, &b, text, 0, 1);
    // A port counts once however many trigger pins it has, because the scanner variables are kept
    // per port.
    if (b) ++triggerPorts;
    b = 0;
    BuildKeyInputBitPattern(port, &b, text, 0);
    if (b) ++keyInputPorts;
    // Output lines are the cleared bits, so the byte starts as 0xFF and is inverted for counting:
    // 0xFC becomes 0x03, which is two lines.
    b = 0xFF;
    BuildKeyOutputBitPattern(port, &b, text, 1, 0, 0);
    keyOutputLines += PopCount4(static_cast<BYTE>(~b));
  }
  m_nTriggerPorts = triggerPorts;
  // Inputs enter as ports, not pins: 4 output lines and 2 input ports give 8, one for each port
  // reading in a full scan.
  m_nKeys = keyOutputLines * keyInputPorts;

  // Optional-function switches.
  bool evtCtl = false, pinCtl = false, chgTempo = false, backwards = false;
  m_nOptionalFunctions = m_pChip4->GetOptionalFunctionCount();
  for (int i = 0; i < m_nOptionalFunctions; ++i) {
    I_ChipOptionalFunction* f = m_pChip4->GetOptionalFunction(i);
    // One shared bit between the option's mask and the flags is enough to count it as switched on.
    if (!f || !(f->GetMask() & flags)) continue;
    std::string name = ramvars::StripBlanks(f->GetName());
    if (sys::EqualNoCase(name, "LMTEventControl") || sys::EqualNoCase(name, "GlobalTempo") ||
        sys::EqualNoCase(name, "GlobalInstrument"))
      evtCtl = true;
    else if (sys::EqualNoCase(name, "LMTPinControl"))
      pinCtl = true;
    else if (sys::EqualNoCase(name, "ChangeTempo"))
      chgTempo = true;
    else if (sys::EqualNoCase(name, "PLAYBACKWARDS"))
      backwards = true;
  }

  // Light/IO figures.
  int pwm = 0, plain = 0, multi = 0, lmtSize = 0;
  // When light/IO is left out, the counts stay 0 and so does the size, unless EVO sets its own
  // figure below.
  if (includeLightIo) {
    for (int k = 0; k < 32; ++k) {
      WORD portIndex = 0;
      BYTE pinIndex = 0, pwmType = 0, stop = 0, keep = 0, multiPin = 0;
      if (!m_pLightIo->GetPinMapByte(k, &portIndex, &pinIndex, &pwmType, &stop, &keep, &multiPin)) continue;
      if (!m_pLightIo->GetPinConvert(k)) continue;
      if (pwmType == 2) ++pwm;
      if (pwmType == 0) ++plain;
      // An extra byte is needed only when the mask names more than the pin itself. Pin 2 with mask
      // 0x04 adds nothing, with 0x0C it adds one. For pin numbers of 8 and above, any nonzero mask
      // counts.
      if (multiPin != 0 && pinIndex < 8 && multiPin != (1u << pinIndex)) ++multi;
      else if (multiPin != 0 && pinIndex >= 8) ++multi;
    }
    // (n - 1) / 4 + 1 rounds up to groups of four. It would give 1 for n = 0, hence the tests for
    // more than zero. With 5 PWM pins, 3 plain pins and pin control on, the sum is 1 + 20 + 1 =
    // 22, plus 2, plus the multi-pin bytes.
    lmtSize = (pwm > 0 ? (pwm - 1) / 4 + 4 * pwm + 1 : 0) + (pinCtl && plain + pwm > 0 ? (plain + pwm - 1) / 4 + 1 : 0) +
              multi;
  }
  // EVO replaces the figure above rather than adding to it. With flag bit 10 set it takes one byte
  // per four chip pins, so 10 pins need 3.
  if (evo) lmtSize = (flags & (1u << 10)) ? (chipIo - 1) / 4 + 1 : 0;

  // Debounce counts and scanner sizes.
  int tgDebounce = 0, keyDebounce = 0;
  {
    int tg = 0, kt = 0;
    m_pScript->GetDirectTriggerDebounceTime(0, &tg);
    m_pScript->GetKeyMatrixDebounceTime(0, &kt);
    const unsigned clk = static_cast<unsigned>(m_pScript->GetSystemClockFrequency());
    if (static_cast<unsigned>(tg) > 0 && triggerPorts > 0) tgDebounce = DebounceCount(static_cast<unsigned>(tg), clk);
    if (static_cast<unsigned>(kt) > 0 && m_nKeys > 0) keyDebounce = DebounceCount(static_cast<unsigned>(kt), clk);
  }
  const bool hasScan = triggerPorts > 0 || m_nKeys > 0;
  // A debounce count above 16 on either scanner adds a high byte to the shared counter; exactly 16
  // still fits in one.
  const int scan = hasScan ? 1 + (tgDebounce > 16 || keyDebounce > 16 ? 1 : 0) : 0;
  // tgIn and keyIn serve below only as nonzero tests, while the two start sizes are added up for
  // KEY_START_ADDR.
  const int tgIn = triggerPorts > 0 ? triggerPorts + 1 : 0;
  const int tgStart = triggerPorts > 0 ? 2 * triggerPorts + 1 : 0;
  const int keyIn = m_nKeys > 0 ? (keyOutputLines + 1) * keyInputPorts : 0;
  const int keyStart = m_nKeys > 0 ? 2 * m_nKeys + 1 + (keyInputPorts > 1 ? 1 : 0) : 0;

  // Key-input groups: changes of the group number over the matrix inputs.
  int groups = 0;
  {
    int previous = 0;
    for (int k = 0; k < m_pScript->GetKeyMatrixInputPinNum(); ++k) {
      C_CUString in, out;
      int position = 0, column = 0, group = 0;
      GetUserKeyPins(k, in, out, &position, &column, &group);
      // Runs are counted, not distinct numbers: groups 0, 0, 1, 1, 0 give 3. The first input opens
      // a run even when its group is 0, which equals the initial value of previous.
      if (k == 0 || group != previous) ++groups;
      previous = group;
    }
  }
  m_nKeyGroups = groups;

  auto W = [&](const char* block, const char* name, int size) { m_workingRam.Allocate(block, name, size); };
  auto N = [&](const char* block, const char* name, int size) { m_normalRam.Allocate(block, name, size); };

  // Working RAM.
  for (const char* v : {"wTMP_VAR_0", "wTMP_VAR_1", "wTMP_VAR_2", "wTMP_VAR_3", "wSP_STATUS", "wCOMMON_STATUS",
                        "wACC_BACKUP", "wFLAG_BACKUP", "wBANK_TMP_0", "wBANK_TMP_1"})
    W("Common WRAM", v, 1);
  // A bool passed as the size means one byte when true and zero when false. The same form is used
  // for the conditional variables below.
  W("Common WRAM", "wTMP_VAR_4", tmp4);
  W("Common WRAM", "wTMP_VAR_5", 0);
  W("Common WRAM", "wTMP_VAR_6", 0);
  W("Common WRAM", "wTMP_VAR_7", evo);
  W("Common WRAM", "wTMP_VAR_8", 0);
  // The bank register needs a backup as soon as touch keys are used or the selectable blocks sit
  // in bank 1.
  W("Common WRAM", "wRBANK_BACKUP", capKeys > 0 || bankSel);
  W("Sentence WRAM", "wSP_REPEAT_NUMBER", 1);
  W("Sentence WRAM", "wMD_REPEAT_NUMBER", midi);
  W("Melody WRAM", "wDELTA_TIME_FRAC", chgTempo);
  for (const char* v : {"wDELTA_TIME_0", "wDELTA_TIME_1", "wP_EVP_PTR_00", "wP_EVP_PTR_01", "wP_EVP_PTR_10",
                        "wP_EVP_PTR_11"})
    W("Melody WRAM", v, midi);
  for (const char* v : {"wSP_SILENCE_0", "wSP_SILENCE_1", "wSP_SILENCE_2"}) W("Speech WRAM", v, 1);
  for (int i = 0; i < 6; ++i) W("Speech WRAM", ramvars::Format("wSP_ADDR_%d", i).c_str(), backwards);
  if (includeLightIo) {
    W("Lumetra WRAM", "wLMT_PWM_COUNTER_0", !evo && pwm > 0);
    W("Lumetra WRAM", "wLMT_PWM_COUNTER_1", !evo && pwm > 0);
  }
  W("EVO WRAM", "wEVO_REPEAT_NUMBER", evo);
  for (int i = 0; i < 4; ++i) W("EVO WRAM", ramvars::Format("wEVO_DELTA_TIME_%d", i).c_str(), evo);
  if (scan > 0) {
    W("Scanning WRAM", "wSCAN_DBN_COUNT", 1);
    W("Scanning WRAM", "wSCAN_DBN_COUNT_H", scan > 1);
  }
  if (tgIn > 0) {
    W("TG/Key WRAM", "wTG_PORT_IN_VAL_DBN", 1);
    for (int i = 0; i < triggerPorts; ++i) W("TG/Key WRAM", ramvars::Format("wTG_PORT_IN_VAL_%d", i).c_str(), 1);
  }
  if (keyIn > 0) {
    // Each group has one debounced value plus one for every matrix output, so 2 groups and 4
    // outputs take 2 + 8 = 10 bytes.
    for (int j = 1; j <= groups; ++j) W("TG/Key WRAM", ramvars::Format("wKY_PORT_IN_VAL_DBN_%d", j).c_str(), 1);
    for (int g = 0; g < m_pScript->GetKeyMatrixOutputPinNum(); ++g)
      for (int j = 1; j <= groups; ++j) W("TG/Key WRAM", ramvars::Format("wKY_PORT_IN_VAL_%d_%d", g, j).c_str(), 1);
  }
  for (const char* v : {"wIR_DELAY_COUNT", "wIR_SAMPLE_VALUE_LOW", "wIR_SAMPLE_VALUE_HIGH", "wIR_DATA_COUNT",
                        "wIR_TMV_INTERVAL", "wBP13_STATUS", "wIR_DELAY_COUNT_0", "wIR_SAMPLE_VALUE_LOW_0",
                        "wIR_SAMPLE_VALUE_HIGH_0", "wIR_CARRY_CHECK_FLAG", "wIR_SAMPLE_VALUE_LOW_PRE",
                        "wIR_SAMPLE_VALUE_LOW_CUR"})
    W("IR WRAM", v, ir);
  for (const char* v : {"wTMP_VAR_C0", "wTMP_VAR_C1", "wTMP_VAR_C2"}) W("Cap Sensor WRAM", v, capKeys > 0);

  // The application wizard's variables take the highest user registers of their banks.
  struct WizardNames {
    C_CUStringList working, normal;
  };
  std::vector<WizardNames> wizardNames;
  // Both totals must be complete before the first register is named, since numbering starts at the
  // free size minus the total.
  int totalW = 0, totalN = 0;
  if (m_pAppWizard) {
    for (unsigned i = 0; i < m_pAppWizard->GetGeneratorCount(); ++i) {
      C_CodeGenBase* gen = m_pAppWizard->GetGenerator(i);
      wizardNames.emplace_back();
      if (!gen) continue;
      gen->GetNameList(&wizardNames.back().working);
      gen->GetRamVariableNames(&wizardNames.back().normal);
      totalW += wizardNames.back().working.GetCount();
      totalN += wizardNames.back().normal.GetCount();
    }
  }
  const int wizardWBank = m_workingRam.FindBlock("AppWizard WRAM")->bank;
  // Read once, after all other working variables are in place. Reading it again inside the loop
  // would shift the numbers, because w already counts the wizard's own variables.
  const int SW = m_workingRam.GetBankSize(wizardWBank), AW = m_workingRam.GetAllocated(wizardWBank);
  m_wizardWorking.clear();
  m_wizardNormal.clear();
  int w = 0;
  for (WizardNames& names : wizardNames)
    for (int i = 0; i < names.working.GetCount(); ++i, ++w) {
      // With 32 bytes, 20 allocated and 3 wizard names, the registers are WR9, WR10 and WR11,
      // which leaves WR0 to WR8 below them.
      std::string reg = ramvars::Format("WR%d", SW - AW - totalW + w);
      W("AppWizard WRAM", reg.c_str(), 1);
      m_wizardWorking.emplace_back(names.working.GetAt(i), reg);
    }

  // Normal RAM.
  N("Common NRAM", "mCOMMON_STATUS_2", 1);
  N("Common NRAM", "mCOMMON_STATUS_5", 1);
  for (const char* v : {"mBANK_TMP_0", "mBANK_TMP_1", "mBANK_TMP_2"}) N("Common NRAM - BK 1", v, 1);
  N("Common NRAM", "mCOMMON_STATUS_3", evtCtl && !evo);
  for (int i = 0; i < 4; ++i) N("Sentence NRAM", ramvars::Format("mSP_SENTENCE_LIST_ADDR_%d", i).c_str(), 1);
  for (int i = 0; i < 4; ++i) N("Sentence NRAM", ramvars::Format("mMD_SENTENCE_LIST_ADDR_%d", i).c_str(), midi);
  for (const char* v : {"mMD_STATUS", "mMD_DATA_PTR_0", "mMD_DATA_PTR_1", "mMD_DATA_PTR_2", "mMD_DATA_PTR_3",
                        "mMD_INST_CH0", "mMD_INST_CH1", "mP_STATUS_0", "mP_STATUS_2_0", "mP_INST_0", "mP_STATUS_1",
                        "mP_STATUS_2_1", "mP_INST_1", "mP_EVP_LOOP_START_00", "mP_EVP_LOOP_START_01",
                        "mP_EVP_LOOP_START_10", "mP_EVP_LOOP_START_11", "mTMP_VAR_0", "mTMP_VAR_1", "mTMP_VAR_2"})
    N("Melody NRAM", v, midi);
  for (const char* v : {"mSP_OPERAND_0", "mSP_OPERAND_1", "mSCON0_BACKUP"}) N("Speech NRAM", v, 1);
  N("Speech NRAM", "mSCON1_BACKUP", m_pSynth->GetSpeakerSwitch() == 1);
  N("Lumetra NRAM", "LMT_START_ADDR", lmtSize);
  for (int i = 0; i < 4; ++i) N("EVO NRAM", ramvars::Format("mEVO_SENTENCE_LIST_ADDR_%d", i).c_str(), evo);
  N("EVO NRAM", "mEVO_STATUS", evo);
  for (int i = 0; i < 4; ++i) N("EVO NRAM", ramvars::Format("mEVO_DATA_PTR_%d", i).c_str(), evo);
  // One mask per started group of four pins: a chip with 10 pins gets masks 0, 1 and 2, and the
  // fourth has size 0.
  for (int i = 0; i < 4; ++i) N("EVO NRAM", ramvars::Format("mEVO_MASK_PORT_%d", i).c_str(), evo && chipIo > 4 * i);
  // One scan byte plus both scanners' shares in a single block. 8 keys on 2 input ports take 18
  // and 3 trigger ports take 7, so the block has 26 bytes.
  N("TG/Key NRAM", "KEY_START_ADDR", (hasScan ? 1 : 0) + keyStart + tgStart);
  if (m_scriptProject)
    for (const char* v : {"KERNEL_STATUS", "KERNEL_FXF_FUNC", "mTMP_VAR_1_BACKUP"}) N("Kestul Kernel NRAM", v, 1);
  for (int i = 0; i < m_nOptionalFunctions; ++i) {
    I_ChipOptionalFunction* f = m_pChip4->GetOptionalFunction(i);
    if (!f) continue;
    std::string name = ramvars::StripBlanks(f->GetName());
    if (sys::EqualNoCase(name, "ExternalMIDINote")) name = "ExternalNote";
    const bool on = (f->GetMask() & flags) != 0;
    // Options of kind 2 keep their entry with size 0 while switched off; the others are left out
    // altogether.
    if (f->GetKind() != 2 && !on) continue;
    // Delay and Random stay in bank 0 whatever the user's bank choice is.
    const char* block = sys::EqualNoCase(name, "Delay") || sys::EqualNoCase(name, "Random") ? "Optional RAM - Bank0"
                                                                                 : "Optional RAM - Bank Select By User";
    N(block, (name + "_FUNC").c_str(), on ? f->GetRamSize() : 0);
  }
  if (ir) N("Optional RAM - Bank Select By User", "IR_FUNC", 7);
  if (capKeys > 0) {
    for (const char* v : {"mTMP_VAR_C3", "mTMP_VAR_C4", "mTMP_VAR_C5", "SCAN_NUM", "SCAN_IDX", "CS_SUM_NOW_L4",
                          "CS_SUM_NOW_L8", "CS_SUM_NOW_H4", "PORT_MASK", "PORT_SC", "STATUS_SC"})
      N("Cap Sensor NRAM", v, 1);
    // Sizes round up: 5 touch keys need 2 mask bytes, 3 debounce bytes and 2 bytes for each key
    // status. The averages below then take 3 bytes for each of the 5 keys.
    N("Cap Sensor NRAM", "SCAN_MASK", (capKeys + 3) / 4);
    N("Cap Sensor NRAM", "SCAN_DEB", (capKeys + 1) / 2);
    N("Cap Sensor NRAM", "CS_KEY_STATUS", capKeys > 4 ? 2 : 1);
    N("Cap Sensor NRAM", "CS_OLD_KEY_STATUS", capKeys > 4 ? 2 : 1);
    for (int i = 0; i < 8; ++i)
      N("Cap Sensor NRAM", ramvars::Format("CS_SUM_AVERAGE_PRE%d", i).c_str(), i < capKeys ? 3 : 0);
  }
  const int wizardNBank = m_normalRam.FindBlock("AppWizard NRAM")->bank;
  // Has to follow every other normal variable, including the touch-key ones, which may share the
  // wizard's bank.
  const int SN = m_normalRam.GetBankSize(wizardNBank), AN = m_normalRam.GetAllocated(wizardNBank);
  const char* prefix = wizardNBank == 0 ? "R" : "RA";
  int n = 0;
  for (WizardNames& names : wizardNames)
    for (int i = 0; i < names.normal.GetCount(); ++i, ++n) {
      // Numbers count from the start of the bank and leave out the 0x20 base. In bank 1 with 96
      // bytes, 70 allocated and 5 names, they run from RA21 to RA25.
      std::string reg = ramvars::Format("%s%d", prefix, SN - AN - totalN + n);
      N("AppWizard NRAM", reg.c_str(), 1);
      m_wizardNormal.emplace_back(names.normal.GetAt(i), reg);
    }
  return 1;
}
