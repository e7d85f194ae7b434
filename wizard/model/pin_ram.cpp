// RAM figures of a pin configuration: used and free RAM and the user's free range per RAM bank.
#include <algorithm>
#include <set>

#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/model/chip_family.h"
#include "wizard/model/pin_mapping.h"

namespace {
// A missing manager counts as zero RAM, so the sums below can add these figures without a test of
// their own.
int LightRam(I_LumetraPinMapInfoMgr* l) { return l ? l->GetUsedRAMSize() : 0; }
int LightStack(I_LumetraPinMapInfoMgr* l) { return l ? l->GetUsedStackSize() : 0; }
}  // namespace

// Without m_pSynthLib this is 0, and GetRamRange then falls through to RamBankForm.
int C_TFPinMapping::HasSecondRamRange() { return m_pSynthLib ? m_pSynthLib->GetRuntimeValueD() : 0; }
int C_TFPinMapping::GetSecondRamRangeSize() { return m_pSynthLib ? m_pSynthLib->GetRuntimeValueE() : 0; }

// For families that are not listed the chip description supplies the figure. For listed ones it is
// built up from the name and the functions in use: Q722H250 with one trigger, no meters and none
// of the tested flags needs 8 + 2 = 10.
int C_TFPinMapping::GetBaseRam() {
  if (!IsListedFamily()) return m_pIo ? m_pIo->GetPinBaseRam() : 0;
  if (!m_pKestrul) return 0;
  int base = 5;
  if (PrefixIs("Q722H") || PrefixIs("Q722J")) {
    base = 7;
    static const char* const eight[] = {"Q722H000", "Q722H250", "Q722H340", "Q722J250", "Q722J340", "Q722H200",
                                        "Q722J200", "Q722H251", "Q722H341", "Q722H201", "Q722J251", "Q722J341",
                                        "Q722J201", "Q722H480", "Q722H650", "Q722J480", "Q722J650"};
    for (const char* n : eight)
      if (PrefixIs(n)) base = 8;
  }
  int flag = m_pKestrul->GetOptionalFunctionFlag();
  if ((flag & ((1 << 1) | (1 << 10) | (1 << 11) | (1 << 12) | (1 << 13))) || Meters() != 0) base += 1;
  // A key matrix needs both inputs and outputs to count; one trigger or mode pin is enough. The 2
  // is added once, however many of them there are.
  if ((Inputs() && Outputs()) || Triggers() || Modes()) base += 2;
  return base;
}

int C_TFPinMapping::GetTriggerRam() {
  if (!IsListedFamily() && !IsK786P()) return m_pIo ? m_pIo->GetPinTriggerRam() : 0;
  if (Triggers() <= 0 && Modes() <= 0) return 0;
  std::set<std::string> ports;
  // Trimming and upper case make different spellings of a port name one entry, which would
  // otherwise be missed by the lookup below.
  auto add = [&](C_CUString& name) {
    name.TrimLeft(" \t\n");
    name.TrimRight(" \t\n");
    C_CUString upper(name);
    upper.MakeUpper();
    ports.insert(upper.str());
  };
  for (int i = 0; i < Triggers(); ++i) {
    C_CUString name;
    int bit = 0;
    if (GetTriggerPinName(i, name, &bit)) add(name);
  }
  for (int i = 0; i < Modes(); ++i) {
    C_CUString name;
    int bit = 0;
    if (GetModePinNameEx(i, name, &bit)) add(name);
  }
  int ram = 0;
  for (const char* p : {"BP0", "BP1", "BP2", "IP0"})
    if (ports.count(p)) ram += 3;
  return ram;
}

// Adds up the RAM of pins, key matrix, random ranges and optional functions. keyGroups is the
// number of input port groups stored per output; -1 leaves the choice to this method.
int C_TFPinMapping::GetPinRam(int keyGroups) {
  int ram = GetBaseRam();
  // A call level of 2 costs 3 * 2 + 1 = 7, while level 0 costs nothing, not even the 1.
  if (m_pKestrul6 && m_pKestrul6->GetUserFunctionCallLevel() != 0) ram += 3 * m_pKestrul6->GetUserFunctionCallLevel() + 1;
  if (Triggers() + Modes() != 0) {
    ram += GetTriggerRam();
    if (m_pIo && CountTriggerPinsInKeyInputPorts(1)) ram += m_pIo->GetKeyInputPortTriggerRam();
    if (m_pIo && CountTriggerPinsInKeyOutputPorts(1)) ram += m_pIo->GetKeyOutputPortTriggerRam();
  }
  int inputs = Inputs(), outputs = Outputs();
  if ((inputs || outputs) && m_pIo) {
    int matrix = m_pIo->GetKeyMatrixRam(), perOutput = m_pIo->GetKeyOutputRam();
    if (!m_pKestrul6) {
      ram += matrix + outputs * perOutput;
    } else if (m_pKestrul6->GetUserDefinedPinInfo()) {
      int groups = keyGroups;
      if (groups == -1) {
        // Inputs on the same port share a group, so distinct ports are counted by their low 16
        // bits: four inputs on two ports give two groups.
        std::set<int> ports;
        for (int i = 0; i < inputs; ++i) {
          int key = 0, port = 0, pin = 0;
          if (m_pKestrul6->GetUserDefinedKeyMatrixInfo(i, &key, &port, &pin)) ports.insert(port & 0xFFFF);
        }
        groups = static_cast<int>(ports.size());
      }
      // One unit per output is replaced by one per group. With perOutput = 2, three outputs and
      // two groups this is matrix + 3 + 6. The last branch gives the same result for an explicit
      // keyGroups, and the -1 branch equals one group.
      ram += matrix + (perOutput - 1) * outputs + outputs * groups;
    } else if (keyGroups == -1) {
      ram += matrix + perOutput * outputs;
    } else {
      ram += matrix + (perOutput - 1 + keyGroups) * outputs;
    }
  }
  if (m_pKestrul && m_pIo) ram += m_pKestrul->GetRandomRangeCount() * m_pIo->GetRandomRangeRam();
  if (m_pKestrul && m_pIo) {
    int flag = m_pKestrul->GetOptionalFunctionFlag();
    for (int i = 0; i < m_pIo->GetOptionalFunctionCount(); ++i) {
      I_ChipOptionalFunction* f = m_pIo->GetOptionalFunction(i);
      // Kind 1 is counted here and kind 2 in GetLibraryOptionRam, so an option enters the totals
      // once.
      if (!f || !(f->GetMask() & static_cast<DWORD>(flag)) || f->GetKind() != 1) continue;
      // On these chips the cost of IR depends on its settings, not on the size in the chip
      // description. The record starts zeroed, so missing settings cost 0.
      if (std::string(f->GetName() ? f->GetName() : "") == "IR" && (PrefixIs("Q722H") || PrefixIs("Q722J"))) {
        IROptionsExRecord r{};
        auto* ir = static_cast<C_SvIROptionsExInfoMgr*>(m_pKestrul->GetIROptionsExInfo());
        if (ir) ir->CopyTo(&r);
        // Reads the record as 32-bit integers, so the indexes below depend on the field layout of
        // IROptionsExRecord. Entry 6 is tested first and wins if both are 1.
        const int32_t* v = reinterpret_cast<const int32_t*>(&r);
        ram += v[6] == 1 ? 9 : v[5] == 1 ? 5 : 0;
      } else {
        ram += f->GetRamSize();
      }
    }
  }
  return ram;
}

int C_TFPinMapping::GetLibraryOptionRam() {
  if (!m_pIo || !m_pKestrul) return 0;
  m_pIo->FindLibrary(m_pKestrul->GetSynthesisLibrary());
  int flag = m_pKestrul->GetOptionalFunctionFlag(), ram = 0;
  for (int i = 0; i < m_pIo->GetOptionalFunctionCount(); ++i) {
    I_ChipOptionalFunction* f = m_pIo->GetOptionalFunction(i);
    if (f && (f->GetMask() & static_cast<DWORD>(flag)) && f->GetKind() == 2) ram += f->GetRamSize();
  }
  return ram;
}

int C_TFPinMapping::GetLibraryRam() {
  I_ChipLibraryInfo* lib = m_pIo && m_pKestrul ? m_pIo->FindLibrary(m_pKestrul->GetSynthesisLibrary()) : nullptr;
  return (lib ? lib->GetRamSize() : 0) + GetLibraryOptionRam();
}

int C_TFPinMapping::GetStackRam(int withLightIo) {
  I_ChipLibraryInfo* lib = m_pIo ? m_pIo->GetProjectLibrary(m_pProject) : nullptr;
  return (lib ? lib->GetStackRam() : 0) + (withLightIo ? LightStack(m_pLightIo) : 0);
}

int C_TFPinMapping::GetPinAndProjectRam(int keyGroups) {
  I_ChipLibraryInfo* lib = m_pIo ? m_pIo->GetProjectLibrary(m_pProject) : nullptr;
  return (lib ? lib->GetProjectRam() : 0) + GetPinRam(keyGroups);
}

// Sums light IO, including its stack, with pins and kind 2 options. Project, library and library
// stack RAM are not part of it; GetFreeRam accounts for those. The two optional outputs add up to
// the result.
int C_TFPinMapping::GetUsedRam(int keyGroups, int* pinAndOptionRam, int* lightIoRam) {
  int light = LightRam(m_pLightIo) + LightStack(m_pLightIo);
  int pins = GetPinRam(keyGroups) + GetLibraryOptionRam();
  if (lightIoRam) *lightIoRam = light;
  if (pinAndOptionRam) *pinAndOptionRam = pins;
  return light + pins;
}

// Can be negative if the configuration needs more than the chip has. Clearing withLightIo leaves
// out both the RAM and the stack of light IO.
int C_TFPinMapping::GetFreeRam(int keyGroups, int withLightIo) {
  int total = m_pIo ? m_pIo->GetTotalRam() : 0;
  return total - (GetPinAndProjectRam(keyGroups) + GetLibraryRam() + GetStackRam(withLightIo) +
                  (withLightIo ? LightRam(m_pLightIo) : 0));
}

// Gives the user's part of bank k as addresses first to last, and as positions freeFirst to
// freeLast in a count that runs on across the banks. Returns 0 if the bank has no room.
int C_TFPinMapping::GetRamRange(int k, int* bankId, int* first, int* last, int* freeFirst, int* freeLast) {
  // Null outputs are pointed at scratch space, so the forms below can write without checks. The
  // free range starts as 0 to -1, an empty range that RamBankForm adds to.
  int dummy[5];
  if (!bankId) bankId = &dummy[0];
  if (!first) first = &dummy[1];
  if (!last) last = &dummy[2];
  if (!freeFirst) freeFirst = &dummy[3];
  if (!freeLast) freeLast = &dummy[4];
  *freeFirst = 0;
  *freeLast = -1;
  if (PrefixIs("K745D") || PrefixIs("K745C") || PrefixIs("K745J") || PrefixIs("Q745") || PrefixIs("Q722L")) {
    if (PrefixIs("K745C000") || PrefixIs("Q745H000") || HasOwnIoMap())
      return RamSharedForm(k, bankId, first, last, freeFirst, freeLast);
    if (HasSecondRamRange()) return RamSecondBankForm(k, bankId, first, last, freeFirst, freeLast);
    return RamBankForm(k, bankId, first, last, freeFirst, freeLast);
  }
  if (IsK786P()) return RamK786PForm(k, bankId, first, last, freeFirst, freeLast);
  return RamBankForm(k, bankId, first, last, freeFirst, freeLast);
}

// Fills the banks in order, first with used RAM, then with free RAM. For two banks of 100 with
// nothing reserved, used = 30 and free = 120, bank 0 takes 70 and bank 1 the other 50, so k = 1
// gives the free range 70 to 119.
int C_TFPinMapping::RamBankForm(int k, int* bankId, int* first, int* last, int* freeFirst, int* freeLast) {
  I_ChipRamBankList* banks = m_pIo ? m_pIo->GetRamLocationTable() : nullptr;
  if (!banks || k < 0) return 0;
  int used = GetPinAndProjectRam(-1), free = GetFreeRam(-1, 1);
  int stackBank = -1, stackAddress = -1;
  m_pIo->GetStackLocation(&stackBank, &stackAddress);
  for (int b = 0; b <= k; ++b) {
    I_ChipRamBank* bank = banks->GetAt(b);
    if (!bank) return 0;
    int size = bank->GetLast() - bank->GetFirst() + 1;
    // Stack and light IO RAM only shorten the bank. As first is counted from the bank's start, the
    // space kept for them lies at its end.
    if (stackBank == bank->GetId() && stackAddress >= bank->GetFirst() && stackAddress <= bank->GetLast())
      size -= GetStackRam(1);
    if (b == banks->GetCount() - 1) size -= LightRam(m_pLightIo);
    if (b < k) {
      if (size < used) {
        used -= size;
      } else {
        int rest = size - used;
        // The free RAM already fits into the earlier banks, so nothing is left for bank k.
        if (rest >= free) return 0;
        *freeFirst += rest;
        *freeLast += rest;
        free -= rest;
        used = 0;
      }
      continue;
    }
    if (size <= used) return 0;
    *bankId = bank->GetId();
    *first = bank->GetFirst() + used;
    // The last bank used may have more room than there is free RAM left, so the smaller figure
    // sets the end.
    int amount = std::min(size - used, free);
    *last = *first - 1 + amount;
    *freeLast += amount;
  }
  return 1;
}

// Handles two banks with separate reserves: page 0 RAM and stack in the first, the rest in the
// second. With bank 0 at 0 to 127, page0 = 20 and stack = 16, k = 0 gives 20 to 111 and free
// positions 0 to 91; k = 1 continues at 92.
int C_TFPinMapping::RamSharedForm(int k, int* bankId, int* first, int* last, int* freeFirst, int* freeLast) {
  *first = *last = 0;
  I_ChipRamBankList* banks = m_pIo ? m_pIo->GetRamLocationTable() : nullptr;
  I_ChipRamBank* b0 = banks ? banks->GetAt(0) : nullptr;
  I_ChipRamBank* b1 = banks ? banks->GetAt(1) : nullptr;
  if (!b0 || !b1 || (k != 0 && k != 1)) return 0;
  int page0 = m_pSynthLib ? m_pSynthLib->GetFWLibUsedPage0RamSize() : 0;
  int other = (m_pSynthLib ? m_pSynthLib->GetFWLibUsedNonPage0RamSize() : 0) +
              (m_pKestrul ? m_pKestrul->GetKSUsedRamSize() : 0) + LightRam(m_pLightIo);
  int stack = m_pSynthLib ? m_pSynthLib->GetStackUsedRAM() : 0;
  // A bank may be described as larger than the chip's RAM, so both ends are cut at the last
  // existing address.
  int end = m_pIo->GetTotalRam() - 1;
  int last0 = std::min(b0->GetLast(), end), last1 = std::min(b1->GetLast(), end);
  int size0 = last0 - b0->GetFirst() + 1;
  if (k == 0) {
    *bankId = b0->GetId();
    int free = size0 - (stack + page0);
    if (free <= 0) return 0;
    *first = b0->GetFirst() + page0;
    *last = *first + free - 1;
    *freeFirst = 0;
    *freeLast = free - 1;
    return 1;
  }
  *bankId = b1->GetId();
  int free = last1 - b1->GetFirst() - other + 1;
  if (free <= 0) return 0;
  *first = b1->GetFirst() + other;
  *last = last1;
  *freeFirst = size0 - (stack + page0);
  *freeLast = *freeFirst - 1 + free;
  return 1;
}

// Both ranges lie in the first bank: k = 0 is the second RAM range directly after page 0 RAM, k =
// 1 what remains behind it and the other reserves. bankId is therefore the same for both.
int C_TFPinMapping::RamSecondBankForm(int k, int* bankId, int* first, int* last, int* freeFirst, int* freeLast) {
  *first = *last = 0;
  I_ChipRamBankList* banks = m_pIo ? m_pIo->GetRamLocationTable() : nullptr;
  I_ChipRamBank* b0 = banks ? banks->GetAt(0) : nullptr;
  if (!b0 || !m_pSynthLib || !m_pKestrul || !m_pLightIo || (k != 0 && k != 1)) return 0;
  int page0 = m_pSynthLib->GetFWLibUsedPage0RamSize(), nonPage0 = m_pSynthLib->GetFWLibUsedNonPage0RamSize();
  int stack = m_pSynthLib->GetStackUsedRAM(), second = GetSecondRamRangeSize();
  int lightRam = LightRam(m_pLightIo), lightStack = LightStack(m_pLightIo), ks = m_pKestrul->GetKSUsedRamSize();
  int cutLast = std::min(b0->GetLast(), m_pIo->GetTotalRam() - 1);
  *bankId = b0->GetId();
  if (k == 0) {
    if (second <= 0) return 0;
    *first = b0->GetFirst() + page0;
    *last = *first + second - 1;
    *freeFirst = 0;
    *freeLast = second - 1;
    return 1;
  }
  // With a bank of 0 to 255, page0 = 20, nonPage0 = 10, second = 32, lightRam = 8, lightStack = 4,
  // ks = 6 and stack = 16, free is 256 - 96 = 160. The addresses are 76 to 235 and the free
  // positions 32 to 191.
  int free = cutLast - b0->GetFirst() + 1 - (second + lightStack + lightRam + ks + stack + nonPage0 + page0);
  if (free <= 0) return 0;
  *first = b0->GetFirst() + page0 + lightRam + second + ks + nonPage0;
  *last = cutLast - lightStack - stack;
  *freeFirst = second;
  *freeLast = free + second - 1;
  return 1;
}

// This form has a single range, so k must be 0. Light IO, library and m_pKestrul RAM lie before it
// and the stack behind it.
int C_TFPinMapping::RamK786PForm(int k, int* bankId, int* first, int* last, int* freeFirst, int* freeLast) {
  I_ChipRamBankList* banks = m_pIo ? m_pIo->GetRamLocationTable() : nullptr;
  I_ChipRamBank* b0 = banks ? banks->GetAt(0) : nullptr;
  if (k != 0 || !b0) return 0;
  WORD before = 0, after = 0;
  if (m_pSynthLib) m_pSynthLib->GetLibUsedRAM(&before, &after);
  int stack = m_pSynthLib ? m_pSynthLib->GetStackUsedRAM() : 0;
  int lightRam = LightRam(m_pLightIo), ks = m_pKestrul ? m_pKestrul->GetKSUsedRamSize() : 0;
  *bankId = b0->GetId();
  // A bank of 0 to 255 with lightRam = 8, before = 30, ks = 10 and stack = 16 leaves 192, at
  // addresses 48 to 239.
  int free = b0->GetLast() - b0->GetFirst() - lightRam - before - ks - stack + 1;
  if (free <= 0) return 0;
  *first = b0->GetFirst() + lightRam + before + ks;
  *last = b0->GetLast() - stack;
  *freeFirst = 0;
  *freeLast = free - 1;
  return 1;
}
