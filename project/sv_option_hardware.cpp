// C_SvOptionMgr hardware page (3) over the mask-option bytes, the oscillator and system-clock
// rules, the oscillator and MIDI-channel edits and the clock adjustment for IR.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/file_helpers.h"
#include "base/mb_text.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/sv_option_mgr.h"

namespace {

// Shows and edits the hardware options kept as bits in the mask-option bytes, and keeps
// oscillator, clock divider, MIDI and IR settings consistent with each other. Page 3 goes through
// GetInfoPage3, ChoicesPage3 and SetPage3, which share item numbers and choice texts. Bit 6 of
// byte 0 selects OSC/2, and the system clock is stored in two builder values that are written
// together. Changes made on the user's behalf are announced through ReportAutoAdjust.
constexpr int kFixedClock = 4096000;
constexpr char kOhm[] = " +/-3% ohm";

void Label(tagOptionItemInfo* rec, const char* text) { std::snprintf(rec->label, sizeof rec->label, "%s", text); }
// Null counts as unchecked, and case is ignored.
bool IsChecked(const char* text) { return text && cu_mb::CompareNoCase(text, "Checked") == 0; }
const char* CheckText(bool on) { return on ? "Checked" : "UnChecked"; }

C_CUString Hz(int value) {
  C_CUString s;
  s.Format("%dHz", value);
  return s;
}

// Mask bits of the input and output types of ports 0 to 4: {byte, bit}.
constexpr int kInputBits[5][2] = {{0, 7}, {1, 1}, {1, 3}, {1, 5}, {2, 0}};
// Indexed by port like the input table: the output type of port 1 is byte 1, bit 2.
constexpr int kOutputBits[5][2] = {{1, 0}, {1, 2}, {1, 4}, {1, 6}, {2, 1}};

// Page-3 port-type items: item, port, input side.
struct PortItem {
  int item;
  int port;
  // Selects the input or the output bit table for the item's port.
  bool input;
  const char* label;
};
// The numbers skip 415, which is the discharge resistance, so the port cannot be computed from the
// item and has to be looked up.
constexpr PortItem kPortItems[] = {
    {407, 0, true, "BP0 Input Type"},  {408, 0, false, "BP0 Output Type"}, {409, 1, true, "BP1 Input Type"},
    {410, 1, false, "BP1 Output Type"}, {411, 2, true, "BP2 Input Type"},  {412, 2, false, "BP2 Output Type"},
    {413, 3, true, "BP3 Input Type"},  {414, 3, false, "BP3 Output Type"}, {416, 4, true, "BP4 Input Type"},
    {417, 4, false, "BP4 Output Type"},
};

// Gives null for items that are not port types, which callers use as their test for an unknown
// item.
const PortItem* FindPortItem(int item) {
  for (const auto& p : kPortItems) {
    if (p.item == item) return &p;
  }
  return nullptr;
}

}  // namespace

bool C_SvOptionMgr::IsChipK720C() { return ChipBegins("K720C"); }

// Looks the resistor up by oscillator frequency, which is twice the system clock when the divider
// is on. A system clock of 4096000 with the divider means 8192000: 267K on a K720C chip, 150K on
// others. Without an exact match a K720C chip gets an empty text and others get "Others".
C_CUString C_SvOptionMgr::FormatRingResistor(int systemClock, bool divider) {
  struct Row {
    int oscillator, k720c, other;
  };
  // A 0 means that the chip family has no value for this oscillator.
  static const Row kRows[] = {{3072000, 0, 400}, {3584000, 400, 0},   {4096000, 300, 300}, {4608000, 0, 267},
                              {6144000, 0, 200}, {7680000, 0, 160},   {8192000, 267, 150}, {9216000, 0, 133}};
  // Doubled in 64 bits so that a large clock cannot overflow.
  long long oscillator = static_cast<long long>(systemClock) * (divider ? 2 : 1);
  const bool k720c = IsChipK720C();
  int value = 0;
  for (const Row& r : kRows) {
    if (r.oscillator == oscillator) value = k720c ? r.k720c : r.other;
  }
  C_CUString text;
  if (value) {
    text.Format("%dK%s", value, kOhm);
  } else if (!k720c) {
    text.Format("Others%s", kOhm);
  }
  return text;
}

// Builds the oscillator choices, but also corrects the project: it may clear bit 6, and it writes
// the resulting clock back. Callers must therefore read old values before calling it. A null list
// is allowed when only the current text and the corrections are wanted.
void C_SvOptionMgr::BuildClockChoices(C_CUStringList* choices, tagClockChoices& out) {
  const int rememberedClock = m_pBuilder->GetSysClockFreq();
  const bool rememberedBit6 = MaskBit(0, 6);
  const C_CUString rememberedRing = FormatRingResistor(rememberedClock, rememberedBit6);
  int clock = rememberedClock;
  int scriptClock = m_pBuilder->GetSystemClockFrequency();
  // When the two stored clocks differ, the one from GetSystemClockFrequency wins; both are made
  // equal again below.
  if (scriptClock != clock) clock = scriptClock;
  auto add = [choices](const char* text) {
    if (choices) choices->Add(text);
  };
  out.systemClock = "OSC/1";
  out.freeEntry = false;
  C_CUString chip = ChipName();
  // IR and MIDI tie the system clock to 4096000; only the oscillator may still vary.
  bool fixed = m_pIROptions->IsIrOn() || m_pBuilder->IsMidiSupported();
  bool special = false;
  for (const char* c : {"K720A050", "K720A060", "K720B050", "K720B060"}) special = special || chip.CompareNoCase(c) == 0;
  if (special) {
    add("4096 KHz");
    clock = kFixedClock;
    // These chips offer no 8192 KHz choice, so the divider is switched off.
    SetMaskBit(0, 6, false);
    out.current = "4096 KHz";
    fixed = true;
  } else if (fixed) {
    add("4096 KHz");
    add("8192 KHz");
    // 8192 KHz divided by two and 4096 KHz undivided lead to the same system clock, so bit 6 alone
    // tells which choice is current.
    if (MaskBit(0, 6)) {
      out.systemClock = "OSC/2";
      out.current = "8192 KHz";
    } else {
      out.current = "4096 KHz";
    }
    clock = kFixedClock;
  } else {
    SetMaskBit(0, 6, false);
  }
  // Runs after the rules above and has the last word on the clock for this chip family.
  if (IsChipK720C()) {
    add("3584 KHz (3.58M)");
    add("4096 KHz (4M)");
    add("8192 KHz (8M)");
    // Any clock is moved to one of three: up to 3584000 gives 3584000, from 6144000 on gives
    // 8192000, and the range between, such as 3600000, gives 4096000.
    if (clock <= 3584000) {
      clock = 3584000;
      out.current = "3584 KHz";
    } else if (clock > 6143999) {
      clock = 8192000;
      out.current = "8192 KHz";
    } else {
      clock = kFixedClock;
      out.current = "4096 KHz";
    }
  } else if (!fixed) {
    static const char* const kChoices[] = {"3072 KHz", "4096 KHz", "4608 KHz", "6144 KHz",
                                           "7680 KHz", "8192 KHz", "9216 KHz"};
    out.freeEntry = true;
    out.current.Format("%d KHz", clock / 1000);
    bool listed = false;
    for (const char* c : kChoices) {
      add(c);
      listed = listed || out.current.CompareNoCase(c) == 0;
    }
    // A clock outside the standard list, such as 5000 KHz, is added at the end so that the current
    // value can still be selected.
    if (!listed) add(out.current.GetString());
  }
  m_pBuilder->SetSysClockFreq(clock);
  m_pBuilder->SetSystemClockFrequency(clock);
  out.clock = clock;
  // Read again because the branches above may have cleared the bit since it was remembered.
  const bool bit6 = MaskBit(0, 6);
  if (clock != rememberedClock) {
    ReportAutoAdjust("Oscillator Clock (OSC)", Hz(rememberedClock).GetString(), Hz(clock).GetString(), 0, 0);
    ReportAutoAdjust("Ring Resistor", rememberedRing.GetString(), FormatRingResistor(clock, bit6).GetString(), 0, 0);
  }
  if (rememberedBit6 && !bit6) {
    ReportAutoAdjust("Oscillator Clock (OSC)", "8192000Hz", "4096000Hz", 0, 0);
    ReportAutoAdjust("System Clock", "OSC/2", "OSC/1", 0, 0);
    ReportAutoAdjust("Ring Resistor", rememberedRing.GetString(), FormatRingResistor(clock, bit6).GetString(), 0, 0);
  }
}

// Takes the leading number of the text as KHz, so "3584 KHz (3.58M)" gives 3584000. Text without a
// number gives 0, which ends at the lower limit, or at 4096000 when the clock is fixed. Returns 1
// if this edit changed the clock or the divider.
int C_SvOptionMgr::EditOscillator(const char* text) {
  if (!text) text = "";
  // Kilohertz past the int range stay at its end instead of overflowing; the clock is clamped below anyway.
  const long long kHz = std::clamp(std::strtoll(text, nullptr, 10), static_cast<long long>(INT_MIN / 1000),
                                   static_cast<long long>(INT_MAX / 1000));
  const int entered = static_cast<int>(kHz) * 1000;
  // Remembered before BuildClockChoices, which can change both values; the ring resistor report at
  // the end then covers its corrections too.
  const int rememberedClock = m_pBuilder->GetSysClockFreq();
  const bool rememberedBit6 = MaskBit(0, 6);
  const C_CUString rememberedRing = FormatRingResistor(rememberedClock, rememberedBit6);
  tagClockChoices clock;
  BuildClockChoices(nullptr, clock);
  if (clock.current.CompareNoCase(text) != 0) {
    ReportAutoAdjust("Oscillator Clock (OSC)", clock.current.GetString(), text, 1, 0);
  }
  C_CUString chip = ChipName();
  bool fixed = m_pIROptions->IsIrOn() || m_pBuilder->IsMidiSupported();
  for (const char* c : {"K720A050", "K720A060", "K720B050", "K720B060"}) fixed = fixed || chip.CompareNoCase(c) == 0;
  // Taken after BuildClockChoices, so the test below sees only what the user's edit changes.
  const bool bit6Before = MaskBit(0, 6);
  int newClock = entered;
  if (fixed) {
    // With a fixed system clock the entry only picks the oscillator: 4096 KHz clears the divider,
    // 8192 KHz sets it. SetMaskBit tells whether the bit moved, so an unchanged divider is not
    // reported.
    if (entered < 6144000) {
      if (SetMaskBit(0, 6, false)) ReportAutoAdjust("System Clock", "OSC/2", "OSC/1", 0, 0);
    } else if (SetMaskBit(0, 6, true)) {
      ReportAutoAdjust("System Clock", "OSC/1", "OSC/2", 0, 0);
    }
    newClock = kFixedClock;
  }
  bool changed = false;
  // Switching between 4096 and 8192 KHz in fixed mode leaves the system clock at 4096000, so the
  // divider bit has to be compared as well.
  if (newClock != m_pBuilder->GetSysClockFreq() || MaskBit(0, 6) != bit6Before) {
    // The same limits as in CheckSystemClock, so an entry of 500 KHz becomes 1000000.
    if (newClock < 1000000) newClock = 1000000;
    if (newClock > 10000000) newClock = 10000000;
    m_pBuilder->SetSysClockFreq(newClock);
    m_pBuilder->SetSystemClockFrequency(newClock);
    changed = true;
  }
  if (MaskBit(0, 6) != rememberedBit6 || m_pBuilder->GetSysClockFreq() != rememberedClock) {
    ReportAutoAdjust("Ring Resistor", rememberedRing.GetString(),
                     FormatRingResistor(m_pBuilder->GetSysClockFreq(), MaskBit(0, 6)).GetString(), 0, 0);
  }
  if (changed) NotifyHost(1);
  return changed ? 1 : 0;
}

// Switches MIDI on for "Dual-Tone" and off for any other text, and adjusts the files, melody flags
// and clock that depend on it. Returns 1 only if the MIDI-off value changed.
int C_SvOptionMgr::EditMidiChannel(const char* text) {
  if (!m_pBuilder->HasSynthLibConfig()) return 0;
  I_KestrulExtendInfoMgr* extend = m_pBuilder->GetExtendInfo();
  const bool irOn = m_pIROptions->IsIrOn();
  int wantedOff = m_pBuilder->GetMidiOff();
  auto setClock = [this](int hz) {
    m_pBuilder->SetSysClockFreq(hz);
    m_pBuilder->SetSystemClockFrequency(hz);
  };
  if (cu_mb::CompareNoCase(text, "Dual-Tone") != 0) {
    if (m_pBuilder->IsMidiSupported()) ReportAutoAdjust("MIDI Channel", "Dual-Tone", text, 1, 0);
    // Without extended info the loop does not run; empty slots are skipped so that only real
    // removals are reported.
    for (unsigned i = 0; extend && i < kEvpFileCount; ++i) {
      const char* file = extend->GetEvpFile(i);
      if (!file || !*file) continue;
      C_CUString line;
      line.Format("Auto clear EVP file(%u) - %s\n", i, file);
      ReportAutoAdjustText(line.GetString(), 0, 0);
      extend->SetEvpFile(i, "");
    }
    static const struct {
      int bit;
      const char* name;
    } kMelody[] = {{0x10, "External MIDI Note"}, {0x80, "Global Instrument"}, {0x100, "Change Tempo"},
                   {0x200, "Global Tempo"}};
    int flags = m_pBuilder->GetOptionalFunctionFlag();
    for (const auto& m : kMelody) {
      if (!(flags & m.bit)) continue;
      C_CUString line;
      line.Format("Auto disable melody function '%s'\n", m.name);
      ReportAutoAdjustText(line.GetString(), 0, 0);
      // Clears just this melody bit: flags 0x1090 end as 0x1000, with the IR bit 0x1000 untouched.
      flags &= ~m.bit;
    }
    m_pBuilder->SetOptionalFunctionFlag(flags);
    // Without MIDI and IR the divider is no longer needed. Doubling the system clock keeps the
    // oscillator where it was: 4096000 at OSC/2 becomes 8192000 at OSC/1. With IR on, the clock
    // must stay.
    if (!irOn && MaskBit(0, 6)) {
      ReportAutoAdjust("System Clock", "OSC/2", "OSC/1", 0, 0);
      SetMaskBit(0, 6, false);
      setClock(m_pBuilder->GetSysClockFreq() * 2);
    }
    wantedOff = 1;
  } else {
    if (m_pBuilder->IsMidiSupported()) return 0;
    ReportAutoAdjust("MIDI Channel", "None", text, 1, 0);
    C_CUString evp = GetModuleDirectory(1) + "720DEFAULTFILES/ToneEvp/x9_piano.evx";
    // Each slot gets the same default tone file, replacing what was there.
    for (unsigned i = 0; extend && i < kEvpFileCount; ++i) {
      extend->SetEvpFile(i, evp.GetString());
      C_CUString line;
      line.Format("Auto set EVP file(%u) - %s\n", i, evp.GetString());
      ReportAutoAdjustText(line.GetString(), 0, 0);
    }
    // With IR on, the clock already follows the same 4096000 rule and is left alone.
    if (!irOn) {
      int clock = m_pBuilder->GetSysClockFreq();
      // Faster clocks move to the 8192000 oscillator, and setting the divider halves that: 6144000
      // at OSC/1 ends as a system clock of 4096000 at OSC/2. Slower ones go straight to 4096000 at
      // OSC/1, and exactly 4096000 is not touched.
      if (clock > kFixedClock) {
        if (clock != 8192000) ReportAutoAdjust("Oscillator Clock (OSC)", Hz(clock).GetString(), "8192000Hz", 0, 0);
        clock = 8192000;
        setClock(clock);
        if (!MaskBit(0, 6)) {
          ReportAutoAdjust("System Clock", "OSC/1", "OSC/2", 0, 0);
          SetMaskBit(0, 6, true);
          setClock(clock / 2);
        }
      } else if (clock < kFixedClock) {
        ReportAutoAdjust("Oscillator Clock (OSC)", Hz(clock).GetString(), "4096000Hz", 0, 0);
        setClock(kFixedClock);
        if (MaskBit(0, 6)) {
          ReportAutoAdjust("System Clock", "OSC/2", "OSC/1", 0, 0);
          SetMaskBit(0, 6, false);
          setClock(kFixedClock);
        }
      }
    }
    wantedOff = 0;
  }
  // Stops here if nothing changed, which spares the wizard generation.
  if (wantedOff == m_pBuilder->GetMidiOff()) return 0;
  // The new state is stored before the chip is set and the generation runs; the host is notified
  // last.
  m_pBuilder->SetMidiOff(wantedOff);
  m_pBuilder->SetResourceManagerChip();
  m_pBuilder->RunWizardGeneration();
  NotifyHost(0);
  return 1;
}

// Bit 4 of byte 0 is inverted: 0 means that the IR output is on. If the bit already agrees,
// nothing is written or reported, so repeated calls do no harm.
void C_SvOptionMgr::SyncIrOutputBit(bool on, bool report) {
  if (!m_pBuilder || !m_pBuilder->GetMaskOptionBytes()) return;
  if (MaskBit(0, 4) == !on) return;
  if (report) ReportAutoAdjust("IR Output On BP03", on ? "Disable" : "Enable", on ? "Enable" : "Disable", 0, 0);
  SetMaskBit(0, 4, !on);
}

// Brings the IR flag, divider and clock in line with whether the transmitter or receiver is on.
// Call it after the IR options have changed, since it reads their state.
void C_SvOptionMgr::AutoAdjustClockForIr() {
  if (!m_pBuilder) return;
  const bool inUse = m_pIROptions->IsIrOn();
  int flags = m_pBuilder->GetOptionalFunctionFlag();
  // The IR function bit is set only for project type 2 and cleared otherwise: flags 0x90 become
  // 0x1090 with IR in use.
  int wanted = inUse && GetProjectType() == 2 ? (flags | 0x1000) : (flags & ~0x1000);
  if (wanted != flags) m_pBuilder->SetOptionalFunctionFlag(wanted);
  auto setClock = [this](int hz) {
    m_pBuilder->SetSysClockFreq(hz);
    m_pBuilder->SetSystemClockFrequency(hz);
  };
  // MIDI holds the system clock at 4096000 by itself, so switching IR on or off must not move it
  // then.
  if (!m_pBuilder->IsMidiSupported()) {
    int clock = m_pBuilder->GetSysClockFreq();
    if (inUse) {
      if (clock > kFixedClock) {
        if (clock != 8192000) ReportAutoAdjust("Oscillator Clock (OSC)", Hz(clock).GetString(), "8192000Hz", 0, 0);
        setClock(8192000);
        if (!MaskBit(0, 6)) {
          ReportAutoAdjust("System Clock", "OSC/1", "OSC/2", 0, 0);
          SetMaskBit(0, 6, true);
          setClock(8192000 / 2);
        }
      } else if (clock < kFixedClock) {
        ReportAutoAdjust("Oscillator Clock (OSC)", Hz(clock).GetString(), "4096000Hz", 0, 0);
        setClock(kFixedClock);
        if (MaskBit(0, 6)) {
          ReportAutoAdjust("System Clock", "OSC/2", "OSC/1", 0, 0);
          SetMaskBit(0, 6, false);
          setClock(kFixedClock);
        }
      }
    } else if (MaskBit(0, 6)) {
      ReportAutoAdjust("System Clock", "OSC/2", "OSC/1", 0, 0);
      SetMaskBit(0, 6, false);
      // Undoes the halving: with the divider off, 4096000 becomes 8192000 and the oscillator
      // frequency is kept.
      setClock(clock * 2);
    }
  }
  m_pBuilder->SetMaskFlag(inUse ? 1 : 0);
}

// ---- Page 3 ----

int C_SvOptionMgr::GetInfoPage3(int item, tagOptionItemInfo* rec, C_CUString& value) {
  if (!m_pBuilder || !m_pBuilder->GetMaskOptionBytes()) return 0;
  auto check = [&](const char* label, int byte, int bit) {
    Label(rec, label);
    rec->style = kStyleCheck;
    value = CheckText(MaskBit(byte, bit));
  };
  // This family has just the discharge resistance on the page; other items return 0 with the
  // record untouched.
  if (IsChipK720C()) {
    if (item != 415) return 0;
    check("Discharge Resistance", 1, 7);
    return 1;
  }
  const bool irOutputOn = !MaskBit(0, 4);
  switch (item) {
    case 400:
      check("Watch Dog Timer", 0, 0);
      return 1;
    case 401:
      check("Low Voltage Reset", 0, 5);
      return 1;
    case 402:
      Label(rec, "Reset Voltage");
      value = "1.9+/-0.2V";
      // The voltage applies only while low voltage reset, bit 5, is set.
      return MaskBit(0, 5) ? 1 : 0;
    case 403:
      Label(rec, "DAC Current");
      rec->style = kStyleDropList;
      // On these chips the current is fixed at 5 mA, so reading the item also corrects the bit.
      // The report appears once, because the next read finds the bit set.
      if (ChipBegins("Q720L")) {
        if (SetMaskBit(0, 2, true)) ReportAutoAdjust("DAC Current", "3mA", "5mA", 0, 0);
        value = "5 mA";
        return 0;
      }
      value = MaskBit(0, 2) ? "5 mA" : "3 mA";
      return 1;
    case 404:
      Label(rec, "IR Output On BP03");
      rec->style = kStyleCheck;
      value = CheckText(irOutputOn);
      return 1;
    case 405:
      Label(rec, "IR Carrier");
      rec->style = kStyleDropList;
      value = MaskBit(0, 1) ? "38 KHz" : "56 KHz";
      // Carrier and modulation have a meaning only while the IR output is on.
      return irOutputOn ? 1 : 0;
    case 406:
      Label(rec, "IR Modulation");
      rec->style = kStyleDropList;
      value = MaskBit(0, 3) ? "High" : "Low";
      return irOutputOn ? 1 : 0;
    case 415:
      return 0;
    default:
      break;
  }
  const PortItem* p = FindPortItem(item);
  if (!p) return 0;
  Label(rec, p->label);
  rec->style = kStyleDropList;
  const int* bits = p->input ? kInputBits[p->port] : kOutputBits[p->port];
  bool on = MaskBit(bits[0], bits[1]);
  value = p->input ? (on ? "Pull High 450Kohm on 3.0V" : "Floating") : (on ? "CMOS" : "Open Drain");
  // Four pins make a port, rounded up: 18 pins give 5 ports, so port 4 applies, while 16 give 4
  // and it does not.
  int ports = (GetTotalPinCount() + 3) / 4;
  return ports > p->port ? 1 : 0;
}

// Appends to m_choices without clearing it. The texts must stay equal to those GetInfoPage3 shows
// and SetPage3 compares, since the text is what identifies a choice.
int C_SvOptionMgr::ChoicesPage3(int item) {
  auto two = [this](const char* a, const char* b) {
    m_choices.Add(a);
    m_choices.Add(b);
    return 1;
  };
  switch (item) {
    case 402:
      return two(" ", "1.9+/-0.2V");
    case 403:
      return two("3 mA", "5 mA");
    case 405:
      return two("38 KHz", "56 KHz");
    case 406:
      return two("Low", "High");
    default:
      break;
  }
  const PortItem* p = FindPortItem(item);
  if (!p) return 0;
  return p->input ? two("Floating", "Pull High 450Kohm on 3.0V") : two("Open Drain", "CMOS");
}

// Stores the choice and returns 1 if the bit really changed. The builder must exist, as it is used
// without a test.
int C_SvOptionMgr::SetPage3(int item, const char* text) {
  if (!m_pBuilder->GetMaskOptionBytes()) return 0;
  switch (item) {
    case 400:
      return SetMaskBit(0, 0, IsChecked(text)) ? 1 : 0;
    case 401: {
      bool changed = SetMaskBit(0, 5, IsChecked(text));
      // The reset voltage item depends on this bit, so the host is told when it changes.
      if (changed) NotifyHost(3);
      return changed ? 1 : 0;
    }
    case 415:
      return SetMaskBit(1, 7, IsChecked(text)) ? 1 : 0;
    case 403:
      // Any text other than "3 mA" selects 5 mA.
      return SetMaskBit(0, 2, cu_mb::CompareNoCase(text, "3 mA") != 0) ? 1 : 0;
    case 405:
      return SetMaskBit(0, 1, cu_mb::CompareNoCase(text, "38 KHz") == 0) ? 1 : 0;
    case 406:
      return SetMaskBit(0, 3, cu_mb::CompareNoCase(text, "Low") != 0) ? 1 : 0;
    case 404: {
      bool checked = IsChecked(text);
      bool current = !MaskBit(0, 4);
      if (checked == current) return 0;
      const char* from = checked ? "Disable" : "Enable";
      const char* to = checked ? "Enable" : "Disable";
      ReportAutoAdjust("IR Output On BP03", from, to, 1, 0);
      // Stored before SetTransmitter, so a SyncIrOutputBit call made after this finds the bit in
      // agreement and does not report it a second time.
      SetMaskBit(0, 4, !checked);
      if (GetProjectType() == 2) ReportAutoAdjust("IR Transmitter", from, to, 0, 0);
      m_pIROptions->SetTransmitter(checked, 0);
      NotifyHost(0);
      return 1;
    }
    default:
      break;
  }
  const PortItem* p = FindPortItem(item);
  if (!p) return 0;
  const int* bits = p->input ? kInputBits[p->port] : kOutputBits[p->port];
  // Unknown text falls to different sides: an input becomes pull high, because only "Floating"
  // clears its bit, and an output becomes open drain, because only "CMOS" sets it.
  bool on = p->input ? cu_mb::CompareNoCase(text, "Floating") != 0 : cu_mb::CompareNoCase(text, "CMOS") == 0;
  bool changed = SetMaskBit(bits[0], bits[1], on);
  if (changed) NotifyHost(9);
  return changed ? 1 : 0;
}
