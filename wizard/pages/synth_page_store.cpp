// The "Audio Synthesizer" page: its refill chain, the optional functions, storing, the checks and the RAM.
#include "wizard/pages/synth_page.h"

#include "wizard/pages/synth_page_internal.h"

using namespace synthpage;

// ---- the refill chain in this page's order ---------------------------------------------------------------

void C_TFWPinSelPropertyPage720::RefillChainFrom(ChainStep first) {
  using Checker = C_TFPinSelectionChecker;
  using Page = C_TFWPinSelPropertyPage720;
  // A step's combo, its range (none: the mode pins' own), and where its count goes before the next.
  struct Step {
    // A pointer to member lets the one static table serve every page object; the combo is reached
    // through this.
    CComboBox Page::*combo;
    void (*range)(Checker&, int*, int*);
    int (Checker::*limitNext)(int);
  };
  // The rows must stand in the order of the ChainStep values, because the step number is used as
  // the index. The last row has no setter, since no step follows the output pins.
  static const Step kChain[] = {
      {&Page::m_adcCombo, [](Checker& c, int* lo, int* hi) { c.GetAdcRange(lo, hi); }, &Checker::SetAdcCount},
      {&Page::m_keyInputCombo, [](Checker& c, int* lo, int* hi) { c.GetKeyInputRange(lo, hi); },
       &Checker::SetKeyInputCount},
      {&Page::m_keyOutputCombo, [](Checker& c, int* lo, int* hi) { c.GetKeyOutputRange(lo, hi); },
       &Checker::SetKeyOutputCount},
      {&Page::m_modeCombo, nullptr, &Checker::SetModePinCount},
      {&Page::m_triggerCombo, [](Checker& c, int* lo, int* hi) { c.GetRangeLessReserved(lo, hi); },
       &Checker::SetDirectTriggerCount},
      {&Page::m_outputCombo, [](Checker& c, int* lo, int* hi) { c.GetOutputRange(lo, hi); }, nullptr},
  };
  // A run that starts further down the chain skips the start call, but every run ends with the two
  // calls after the loop.
  if (first == kAdcStep) OnPinRefillStart();
  for (int i = first; i <= kOutputStep; ++i) {
    const Step& step = kChain[i];
    // The count chosen in the combo before must reach the checker before this step asks for its
    // range, or the range would rest on the old count. A run from step 2 first hands over the key
    // inputs of step 1; the counts before that are taken as already known to the checker.
    if (i > 0) (m_checker.*kChain[i - 1].limitNext)(ComboNumber(this->*kChain[i - 1].combo, 0));
    if (step.range) {
      int lo = 0, hi = 0;
      step.range(m_checker, &lo, &hi);
      RefillCountRange(this->*step.combo, lo, hi);
    } else {
      RefillModePinCount();
    }
  }
  // Both calls stand outside the loop, so that the pins and the RAM are worked out once, from the
  // final counts, and not after each combo.
  OnPinRefillEnd();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::OnAdcCountChanged() {
  // Each of these handlers hands CountChanged the refill of the combo that follows in the chain,
  // so the order of the table above and these pairs must be changed together.
  CountChanged(&C_TFWPinSelPropertyPageBase::RefillKeyInputCombo, kTriggerDebounce);
}

void C_TFWPinSelPropertyPage720::OnModePinCountChanged() {
  CountChanged(&C_TFWPinSelPropertyPageBase::OnDirectTriggerCountChanged, kTriggerDebounce);
}

void C_TFWPinSelPropertyPage720::OnDirectTriggerCountChanged() {
  CountChanged(&C_TFWPinSelPropertyPageBase::RefillOutputPinCombo, kShowAllocation);
}

void C_TFWPinSelPropertyPage720::OnKeyInputCountChanged() {
  CountChanged(&C_TFWPinSelPropertyPageBase::RefillKeyOutputCombo, kTriggerDebounce | kShowAllocation);
}

void C_TFWPinSelPropertyPage720::OnKeyOutputCountChanged() {
  CountChanged(&C_TFWPinSelPropertyPageBase::RefillModePinCombo, kShowAllocation);
}

// ---- optional functions --------------------------------------------------------------------------------

int C_TFWPinSelPropertyPage720::FindEntry(const char* name, bool ignoreCase) {
  // Returns -1 for a missing list, a null name or no match. DisableEntry accepts that -1, so the
  // two can be nested without a test between them.
  if (!Exists(m_optionalFunctions) || !name) return -1;
  for (int i = 0; i < m_optionalFunctions.GetCount(); ++i) {
    CString text;
    m_optionalFunctions.GetText(i, text);
    // The whole text has to match, so looking for "IR" does not stop at "Normal IR".
    if (ignoreCase ? strcasecmp(text.GetString(), name) == 0 : std::strcmp(text.GetString(), name) == 0) return i;
  }
  return -1;
}

void C_TFWPinSelPropertyPage720::DisableEntry(int index) {
  if (index < 0 || !Exists(m_optionalFunctions)) return;
  // The check is cleared as well as the entry greyed, because the flags are gathered from the
  // checks alone; a greyed but checked entry would still be stored.
  m_optionalFunctions.SetCheck(index, 0);
  m_optionalFunctions.Enable(index, FALSE);
}

// Works in a fixed order: build the rows, set their checks from the stored flags, then grey out
// what MIDI and IR do not allow, fit the clock, and last copy the result to the visible list. The
// MIDI and IR rules must follow the checks, since they clear some of them again.
void C_TFWPinSelPropertyPage720::FillOptionalFunctionList(I_ModuleStatInfoMgr* mgr) {
  const char* chip = m_chipName.GetString();
  bool playBackwards = false;
  if (m_pChipFeatures)
    if (I_CUStringList* types = m_pChipFeatures->GetResourceFileTypes())
      for (int i = 0; i < types->GetCount(); ++i)
        if (types->GetAt(i) && (strcasecmp(types->GetAt(i), ".20R") == 0 || strcasecmp(types->GetAt(i), ".Q20R") == 0))
          playBackwards = true;
  // Holds only the rows whose number differs from the function's index in the chip features. If
  // function 0 is left out below, function 1 lands in row 0 and the map gets 0 -> 1. A row without
  // an entry has the same number as its function.
  m_indexMap.clear();
  const int functions = m_pChipFeatures ? m_pChipFeatures->GetOptionalFunctionCount() : 0;
  // Compares against the chip's full count. While some functions are left out, the counts differ
  // and the rows are built anew at each call, which also refills the map cleared above.
  if (Exists(m_optionalFunctions) && m_optionalFunctions.GetCount() != functions) {
    m_optionalFunctions.ResetContent();
    for (int i = 0; i < functions; ++i) {
      I_ChipOptionalFunction* f = m_pChipFeatures->GetOptionalFunction(i);
      const char* name = f && f->GetName() ? f->GetName() : "";
      const bool irKind = !std::strcmp(name, "Normal IR_TX") || !std::strcmp(name, "Normal IR_RX") ||
                          !std::strcmp(name, "Against Noise IR_TX") || !std::strcmp(name, "Against Noise IR_RX");
      // The two plain kinds get no row at all; the four TX and RX kinds get one only in full mode.
      if (!std::strcmp(name, "Normal IR") || !std::strcmp(name, "Against Noise IR") || (!m_fullMode && irKind)) continue;
      const int row = m_optionalFunctions.AddString(name);
      if (row != i) m_indexMap[row] = i;
      // The mask travels with its row, so the checks can be turned into flags and back without
      // going through m_indexMap.
      m_optionalFunctions.SetItemData(row, f ? f->GetMask() : 0);
      // This is the default for a new row; when a script part is present, its stored flags replace
      // it below.
      if (!std::strcmp(name, "Initial RAM Clear")) m_optionalFunctions.SetCheck(row, 1);
    }
  }
  const int backwards = FindEntry("Play Backwards");
  // The entry can be used only when the chip lists the resource type .20R or .Q20R. The check set
  // here may still be replaced by the stored flags, the greying not.
  if (backwards >= 0) {
    m_optionalFunctions.SetCheck(backwards, playBackwards ? 1 : 0);
    m_optionalFunctions.Enable(backwards, playBackwards);
  }
  int irAvailable = (MaskBytes()[0] & kIrOffBit) == 0 ? 1 : 0;
  if (!irAvailable) {
    int receiver = 0;
    // With the mask bit saying IR is off, a receiver value of exactly 1 still makes IR available;
    // receiver stays 0 when there is no agent.
    if (I_SvExtendInfoAgent* agent = IrAgent(mgr)) agent->GetValue(kAgentIrReceiver, &receiver, 0, 0);
    irAvailable = receiver == 1 ? 1 : 0;
  }
  // A script part has the last word: its value replaces what the mask bit and the receiver gave.
  if (I_KestrulInfoMgr2* info = Script(mgr)) irAvailable = info->GetUnsavedValue();
  bool midiAllowed = false;
  if (mgr) {
    I_SynthLibConfigInfoMgr* lib = Library(mgr);
    // A stored count of 1 means that MIDI was switched off, which is what OnMidiSupport writes for
    // it. The chip must also support MIDI by its own property.
    midiAllowed = !(lib && lib->GetMultiMidiNums() == 1) && ItemInt(chip, "IsSupportMIDI") != 0;
    if (I_KestrulInfoMgr2* info = Script(mgr)) {
      unsigned flags = static_cast<unsigned>(info->GetOptionalFunctionFlag());
      // A group bit stored without any of its detail bits turns on both details, so that their
      // rows show checked: 0x20000 alone becomes 0x1A0000, and 0x40000 alone becomes 0x640000.
      if ((flags & 0x20000) && !(flags & 0x180000)) flags |= 0x180000;
      if ((flags & 0x40000) && !(flags & 0x600000)) flags |= 0x600000;
      for (int i = 0; Exists(m_optionalFunctions) && i < m_optionalFunctions.GetCount(); ++i)
        m_optionalFunctions.SetCheck(i, (flags & static_cast<unsigned>(m_optionalFunctions.GetItemData(i))) ? 1 : 0);
      // The bank switch has a check box of its own, so its bit 0x10000 is shown there.
      Check(m_hWnd, IDC_SYNTH_BANK_SWITCH, (flags & 0x10000) != 0);
    }
  }
  if (mgr && midiAllowed) {
    Enable(m_hWnd, IDC_SYNTH_MIDI, true);
    SetMidiSupport(1);
    const int tempo = FindEntry("Global Tempo"), change = FindEntry("Change Tempo");
    if (tempo >= 0) {
      // Global Tempo can be chosen only while Change Tempo is checked; otherwise it is greyed and
      // loses its check.
      if (change >= 0 && m_optionalFunctions.GetCheck(change) == 1)
        m_optionalFunctions.Enable(tempo, TRUE);
      else
        DisableEntry(tempo);
    }
  } else {
    SetMidiSupport(0);
    for (const char* name : kMidiGroup) DisableEntry(FindEntry(name));
  }
  const int ir = FindEntry("IR");
  if (ir >= 0) {
    // Outside full mode an available IR entry is greyed but keeps its check, whereas an
    // unavailable one loses it.
    if (irAvailable)
      m_optionalFunctions.Enable(ir, m_fullMode ? TRUE : FALSE);
    else
      DisableEntry(ir);
  }
  if (m_io.enableIrCheck) m_io.enableIrCheck(irAvailable, ir >= 0 ? m_optionalFunctions.GetCheck(ir) : 0);
  if (!synthclock::IsK720C(chip) && !IsQ720()) {
    synthclock::Clock c = ReadClock();
    const bool irOrMidi = irAvailable || midiAllowed;
    if (mgr || !irOrMidi) {
      // With neither IR nor MIDI a divided clock goes back to 8192000 undivided, and an undivided
      // one keeps its rate. With either of them any other rate becomes 4096000 through the
      // divider; a clock already at 4096000 keeps its divider setting.
      if (!irOrMidi && c.divided) {
        c.hz = 8192000;
        c.divided = false;
      } else if (irOrMidi && c.hz != 4096000) {
        c.divided = true;
        c.hz = 4096000;
      }
    } else {
      c.hz = c.divided ? 8192000 : 4096000;
    }
    // Runs after the IR and MIDI rules, so that the chip model's own rule can correct their result
    // before it is written.
    synthclock::ModelRule(chip, c);
    WriteClock(c);
  }
  SyncOptionalFunctionList();
  ShowOscillatorText();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPage720::SaveOptionalFunctionFlag(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = Script(mgr);
  // An empty or missing list stores nothing, so the flags already in the project stay as they are.
  if (!info || !Exists(m_optionalFunctions) || m_optionalFunctions.GetCount() == 0 || !m_pChipFeatures) return;
  unsigned flags = 0;
  for (int i = 0; i < m_optionalFunctions.GetCount(); ++i) {
    if (m_optionalFunctions.GetCheck(i) != 1) continue;
    auto it = m_indexMap.find(i);
    I_ChipOptionalFunction* f = m_pChipFeatures->GetOptionalFunction(it == m_indexMap.end() ? i : it->second);
    // Gives up before anything is stored, so a function that cannot be found does not leave half
    // of the flags in the project.
    if (!f) return;
    flags |= f->GetMask();
  }
  // Rebuilds the group bits from their details, the reverse of what the fill does. With the bank
  // switch off, 0x80000 alone sets 0x20000 and that sets 0x1000, giving 0xA1000. The 0x1000 line
  // must come last because it reads the two bits set just before it.
  if (IsQ720()) {
    flags = Checked(m_hWnd, IDC_SYNTH_BANK_SWITCH) ? flags | 0x10000 : flags & ~0x10000u;
    flags = (flags & 0x180000) ? flags | 0x20000 : flags & ~0x20000u;
    flags = (flags & 0x600000) ? flags | 0x40000 : flags & ~0x40000u;
    flags = (flags & 0x60000) ? flags | 0x1000 : flags & ~0x1000u;
  }
  if (!m_fullMode)
    for (int i = 0; i < m_optionalFunctions.GetCount(); ++i) {
      // The flags are already gathered here, so clearing an entry changes the list and not the
      // value stored below.
      auto it = m_indexMap.find(i);
      I_ChipOptionalFunction* f = m_pChipFeatures->GetOptionalFunction(it == m_indexMap.end() ? i : it->second);
      if (f && f->GetKind() == 1) DisableEntry(i);
    }
  info->SetOptionalFunctionFlag(static_cast<int>(flags));
}

void C_TFWPinSelPropertyPage720::SyncOptionalFunctionList() {
  if (!m_functions.m_hWnd || !Exists(m_optionalFunctions)) return;
  std::string chip = m_chipName.GetString();
  // toupper is undefined for negative values other than EOF, so a char above 127 has to pass
  // through unsigned char first.
  for (char& ch : chip) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  m_functions.m_strChipName = chip;
  // Stays set while the rows and checks are copied and is reset before the list is redrawn.
  m_functions.m_bUpdating = 1;
  const int n = m_optionalFunctions.GetCount();
  // The rows are rebuilt only when their number differs; enabled state and checks are copied each
  // time. Row i must mean the same function in both lists, because ItemUnderCursor returns a row
  // of the visible list and the callers compare it with rows of the other.
  if (m_functions.GetItemCount() != n) {
    m_functions.SetColumnWidth(0, 100);
    m_functions.EnableAllItems();
    m_functions.DeleteAllItems();
    for (int i = 0; i < n; ++i) {
      CString text;
      m_optionalFunctions.GetText(i, text);
      m_functions.InsertItem(i, text.GetString());
    }
  }
  for (int i = 0; i < n; ++i) {
    m_functions.SetItemEnabled(i, m_optionalFunctions.IsEnabled(i) ? 1 : 0);
    m_functions.SetCheck(i, m_optionalFunctions.GetCheck(i) == 1);
  }
  m_functions.m_bUpdating = 0;
  m_functions.Invalidate();
}

// Applies the rules between MIDI, IR and the entries after any of them changed. The base handler
// and the copy to the visible list come at the end, when this page's own rules are done.
void C_TFWPinSelPropertyPage720::OnOptionalFunctionChanged() {
  const char* chip = m_chipName.GetString();
  if (m_midi) {
    for (const char* name : {"External MIDI Note", "Global Instrument", "Change Tempo", "Synchronizer Sync"}) {
      const int i = FindEntry(name);
      // These entries are only made available again; their checks stay cleared until the user sets
      // them.
      if (i >= 0) m_optionalFunctions.Enable(i, TRUE);
    }
    const int tempo = FindEntry("Global Tempo"), change = FindEntry("Change Tempo");
    if (tempo >= 0) {
      if (change >= 0 && m_optionalFunctions.GetCheck(change) == 1)
        m_optionalFunctions.Enable(tempo, TRUE);
      else
        DisableEntry(tempo);
    }
  } else {
    for (const char* name : kMidiGroup) DisableEntry(FindEntry(name));
  }
  // MIDI has just gone off: the file names must be taken from the rows now, because OnMidiSupport
  // blanks the rows once this method returns.
  if (!m_midi && m_previousMidi) KeepEnvelopeFiles();
  ShowMidiControls();
  const int ir = FindEntry("IR");
  if (ir >= 0) {
    if (m_fullMode && IrReserved())
      m_optionalFunctions.Enable(ir, TRUE);
    else
      DisableEntry(ir);
  }
  const int normal = FindEntry("Normal IR"), noise = FindEntry("Against Noise IR");
  if (normal >= 0 && noise >= 0) {
    if (!m_fullMode) {
      DisableEntry(normal);
      DisableEntry(noise);
    } else {
      m_optionalFunctions.Enable(normal, TRUE);
      m_optionalFunctions.Enable(noise, TRUE);
      const int under = ItemUnderCursor();
      if (under == normal)
        m_optionalFunctions.SetCheck(noise, 0);
      else if (under == noise)
        m_optionalFunctions.SetCheck(normal, 0);
    }
  }
  // The names are compared with their case. Outside full mode the fill makes no rows for these
  // kinds, so the indexes are -1 and the call does nothing.
  ExcludeIrKinds(FindEntry("Normal IR_TX", false), FindEntry("Normal IR_RX", false),
                 FindEntry("Against Noise IR_TX", false), FindEntry("Against Noise IR_RX", false));
  unsigned flags = 0;
  for (int i = 0; Exists(m_optionalFunctions) && i < m_optionalFunctions.GetCount(); ++i)
    if (m_optionalFunctions.GetCheck(i) == 1) flags |= static_cast<unsigned>(m_optionalFunctions.GetItemData(i));
  if (I_SvExtendInfoAgent* agent = IrAgent(&m_info)) {
    const bool irOn = (MaskBytes()[0] & kIrOffBit) == 0;
    // In full mode the transmitter needs both IR switched on and the flag 0x1000 from a checked
    // entry; otherwise IR being on is enough.
    const int transmit = m_fullMode ? (irOn && (flags & 0x1000)) : irOn;
    agent->SetValue(kAgentIrTransmitter, transmit ? 1 : 0, 0);
    agent->SetValue(kAgentIrReceiver, 0, 0);
  }
  if (m_midi) KeepEnvelopeFiles();
  if (!synthclock::IsK720C(chip) && !IsQ720()) {
    synthclock::Clock c = ReadClock();
    // IR or MIDI forces 4096000. Without them a divided clock returns to 8192000, while an
    // undivided one keeps the rate it has.
    if (IrReserved() || m_midi) {
      c.hz = 4096000;
    } else if (c.divided) {
      c.hz = 8192000;
      c.divided = false;
    }
    WriteClock(c);
  }
  C_TFWPinSelPropertyPageBase::OnOptionalFunctionChanged();
  ShowOscillatorText();
  SyncOptionalFunctionList();
}

// The visible list's item under the mouse cursor, -1 when none.
int C_TFWPinSelPropertyPage720::ItemUnderCursor() {
  if (!m_functions.m_hWnd) return -1;
  POINT p;
  ::GetCursorPos(&p);
  // The cursor position comes in screen coordinates, but the item rectangles are relative to the
  // list.
  m_functions.ScreenToClient(&p);
  for (int i = 0; i < m_functions.GetItemCount(); ++i) {
    CRect r;
    if (m_functions.GetItemRect(i, &r, LVIR_BOUNDS) && r.PtInRect(p)) return i;
  }
  return -1;
}

// A click that checks an IR kind unchecks the two kinds of the other family; only the item under
// the mouse counts, whatever changed the check.
void C_TFWPinSelPropertyPage720::ExcludeIrKinds(int normalTx, int normalRx, int noiseTx, int noiseRx) {
  // All four rows must exist, otherwise SetCheck could be called with -1.
  if (normalTx < 0 || normalRx < 0 || noiseTx < 0 || noiseRx < 0) return;
  const int under = ItemUnderCursor();
  auto checked = [this](int i) { return m_optionalFunctions.GetCheck(i) == 1; };
  auto uncheck = [this](int a, int b) {
    m_optionalFunctions.SetCheck(a, 0);
    m_optionalFunctions.SetCheck(b, 0);
  };
  // Checking Normal IR_TX clears both Against Noise rows and leaves Normal IR_RX alone, so TX and
  // RX of one family can be on together. A click that removes a check changes nothing else.
  if ((under == normalTx && checked(normalTx)) || (under == normalRx && checked(normalRx))) {
    uncheck(noiseTx, noiseRx);
    return;
  }
  if ((under == noiseTx && checked(noiseTx)) || (under == noiseRx && checked(noiseRx))) uncheck(normalTx, normalRx);
}

void C_TFWPinSelPropertyPage720::OnMidiSupport() {
  SetMidiSupport(m_midi ? 0 : 1);
  // m_midi is read again after the switch above, so this stores the new state: 0 for on and 1 for
  // off, the value that the fill takes as MIDI switched off.
  if (I_SynthLibConfigInfoMgr* lib = Library(&m_info)) lib->SetMultiMidiNums(m_midi ? 0 : 1);
  // While IR is reserved the clock is not touched here.
  if (!IrReserved() && !IsQ720()) {
    synthclock::Clock c = ReadClock();
    synthclock::MidiRule(m_midi != 0, c);
    WriteClock(c);
  }
  // Turned on, the rows show the kept files before the change rules keep the rows' texts, so
  // that the files survive an off and on.
  if (m_midi && m_envelopes.m_hWnd) {
    bool any = false;
    for (unsigned i = 0; i < 16; ++i) {
      const char* f = m_extend.GetEvpFile(i);
      if (f && *f) any = true;
    }
    const std::string fallback = DefaultEnvelopeFolder() + "/x9_piano.evx";
    for (int i = 0; i < m_envelopes.GetItemCount(); ++i) {
      const char* f = m_extend.GetEvpFile(static_cast<unsigned>(i));
      // One kept name is enough to show all kept names: with only slot 3 filled, row 3 shows its
      // file and the other rows are blank. The default file goes into every row only when all 16
      // slots are empty.
      m_envelopes.SetItemText(i, 1, any ? (f ? f : "") : fallback.c_str());
    }
  }
  OnOptionalFunctionChanged();
  // The rows may be blanked only after the call above has copied them to m_extend; blanked
  // earlier, they would overwrite the kept names with empty ones.
  if (!m_midi && m_envelopes.m_hWnd)
    for (int i = 0; i < m_envelopes.GetItemCount(); ++i) m_envelopes.SetItemText(i, 1, "");
  Check(m_hWnd, IDC_SYNTH_MIDI, m_midi != 0);
  if (m_functions.m_hWnd) m_functions.Invalidate();
}

void C_TFWPinSelPropertyPage720::KeepEnvelopeFiles() {
  if (!m_envelopes.m_hWnd) return;
  // There are 16 slots, so further rows are not kept.
  for (int i = 0; i < m_envelopes.GetItemCount() && i < 16; ++i)
    m_extend.SetEvpFile(static_cast<unsigned>(i), m_envelopes.GetItemText(i, 1).GetString());
}

std::string C_TFWPinSelPropertyPage720::DefaultEnvelopeFolder() const {
  return sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&SynthTemplate))) +
         "/720DEFAULTFILES/ToneEvp";
}

// ---- storing, checks and RAM ---------------------------------------------------------------------------

int C_TFWPinSelPropertyPage720::SaveContents(I_ModuleStatInfoMgr* mgr, int) {
  I_KestrulInfoMgr2* info = Script(mgr);
  if (!info) return 0;
  if (Exists(m_eventEdit) && m_eventEdit.IsWindowVisible() && m_pChipFeatures) {
    const int events = GetWindowInt(&m_eventEdit), maximum = m_pChipFeatures->GetMaxEventCount();
    // Compared as unsigned, so one test catches both ends: -1 becomes 4294967295 and is above any
    // maximum.
    if (static_cast<unsigned>(events) > static_cast<unsigned>(maximum)) {
      ShowRangeError("# of Events", 0, maximum, this);
      m_eventEdit.SetFocus();
      return 0;
    }
    info->SetEventNum(events);
  }
  if (Exists(m_instrumentEdit) && m_instrumentEdit.IsWindowVisible() && m_pChipFeatures) {
    const int maximum = m_pChipFeatures->GetMaxInstrumentCount();
    // A default of -1 means that the chip has no number to choose: the maximum is stored and the
    // edit box is not read.
    if (m_pChipFeatures->GetDefaultInstrumentCount() == -1) {
      info->SetInstrumentNum(maximum);
    } else {
      const int n = GetWindowInt(&m_instrumentEdit);
      if (static_cast<unsigned>(n) > static_cast<unsigned>(maximum)) {
        ShowRangeError("# of Instruments", 0, maximum, this);
        m_instrumentEdit.SetFocus();
        return 0;
      }
      info->SetInstrumentNum(n);
    }
  }
  if (m_io.storePageSettings) {
    if (m_io.clearConflictFlag) m_io.clearConflictFlag();
    std::string message;
    if (!m_io.storePageSettings(mgr, message)) {
      // Kind 2 marks refused page settings, as opposed to kind 1, which ShowAvailableRam sets for
      // a RAM overflow.
      m_errorKind = 2;
      m_errorText = message;
      return 0;
    }
  }
  int speaker = 0;
  // A text that the chip does not know is stored as 0, whatever the failed call left in speaker.
  if (m_pChipFeatures && !m_pChipFeatures->GetAudioOutputValue(Text(m_audioOutputCombo).c_str(), &speaker)) speaker = 0;
  info->SetSpeakerTypeValue(speaker);
  SaveOptionalFunctionFlag(mgr);
  info->SetUserFunctionCallLevel(0);
  return 1;
}

void C_TFWPinSelPropertyPage720::LoadRamService() {
  // The module is loaded once and then kept. A failed load leaves the handle null, so the next
  // call tries again.
  if (m_ramModule) return;
  const char* chip = m_chipName.GetString();
  // Q720 is asked first, so a chip that belongs to both families gets the Q720 module. Any other
  // chip has no RAM service, and the RAM check is then left out.
  const char* file = ItemIsA(chip, "Q720") ? "GenRamVarQ720H.dll" : ItemIsA(chip, "K720") ? "GenRamVar720.dll" : "";
  if (!*file) return;
  const std::string path =
      sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&SynthTemplate))) + "/" + file;
  m_ramModule = LoadLibraryWithMessage(path.c_str(), "Synthesis Library Wizard", m_hWnd, 1);
  if (!m_ramModule) return;
  m_ramEntry = GetProcAddressWithMessage(m_ramModule, "GetAvailableRam", "Synthesis Library Wizard", m_hWnd, 1);
  // This entry is optional, so it is looked up without a message when missing; QueryRam then falls
  // back to the plain one.
  m_ramEntryEx = GetProcAddress(m_ramModule, "GetAvailableRamEx");
}

// Free working and normal RAM; the normal bytes requested but not placed tell an overflow that
// the free counts alone do not show.
int C_TFWPinSelPropertyPage720::QueryRam(int* working, int* normal, int* shortfall) {
  *working = *normal = *shortfall = 0;
  // The extended entry is preferred because it alone reports the shortfall, which stays 0 on the
  // other path. It gives the normal RAM as two banks, which are added up.
  if (m_ramEntryEx) {
    int bank0 = 0, bank1 = 0;
    const int ok = reinterpret_cast<PFN_GetAvailableRamEx>(m_ramEntryEx)(
        static_cast<I_ModuleStatInfoMgr*>(&m_info), m_chipName.GetString(), working, &bank0, &bank1, shortfall, 1,
        m_fullMode);
    *normal = bank0 + bank1;
    return ok ? 1 : 0;
  }
  if (!m_ramEntry) return 0;
  return reinterpret_cast<PFN_GetAvailableRam>(m_ramEntry)(static_cast<I_ModuleStatInfoMgr*>(&m_info),
                                                           m_chipName.GetString(), working, normal, 1, m_fullMode)
             ? 1
             : 0;
}

// Keep this order: the page's values go into m_info first, the pins are allocated next, and the
// RAM is asked last, because the service reads m_info. The result of the save is not used here;
// callers look at m_errorKind.
void C_TFWPinSelPropertyPage720::UpdatePinAllocation() {
  LoadRamService();
  SaveContents(&m_info);
  m_pins.AllocatePins(1, 1, 0, 1);
  CheckUserDefinedPins();
  if (!m_ramEntry && !m_ramEntryEx) return;
  int working = 0, normal = 0, shortfall = 0;
  const int laidOut = QueryRam(&working, &normal, &shortfall);
  // 1023 is the mark for an overflow in either half of the packed value.
  if (working < 0) working = 1023;
  if (normal < 0 || shortfall > 0 || !laidOut) normal = 1023;
  m_ramWorking = working;
  m_ramNormal = normal;
  m_ramOverflow = working == 1023 || normal == 1023;
  // Shown unpacked: a count of 1023 or more free bytes would not fit the packed form.
  const int packed = working * 1024 + (normal >= 1023 && !m_ramOverflow ? 1022 : normal);
  // Working RAM stands above the low ten bits and normal RAM in them: 50 and 200 give 50 * 1024 +
  // 200 = 51400. With 1500 normal bytes the low half holds 1022, so that it is not taken for an
  // overflow, and the label takes 1500 from m_ramNormal.
  ShowAvailableRam(packed);
}

void C_TFWPinSelPropertyPage720::ShowAvailableRam(int packed) {
  const int working = packed / 1024, normal = packed & 0x3FF;
  if (working == 1023 || normal == 1023) {
    const char* text = working == 1023 ? "Error: Library required Working RAM size overflow ! "
                                       : "Error: Library required Normal RAM size overflow ! ";
    m_ramLabel.SetTextColor(kRed);
    m_ramLabel.SetWindowText(text);
    // ValidateAndStore reads this after UpdatePinAllocation, which returns nothing itself.
    m_errorKind = 1;
    m_errorText = text;
    // All overflows count as one value, so going from one overflow to another does not report a
    // change below.
    packed = -1;
  } else if (packed > 0) {
    // The real figures, which may exceed what the packed value holds.
    const int w = m_ramWorking > 0 || packed / 1024 == 0 ? m_ramWorking : working;
    const int n = m_ramNormal > 0 || (packed & 0x3FF) == 0 ? m_ramNormal : normal;
    char text[160];
    std::string s;
    // The text names the free registers, which start at 0: a count of 50 is shown as WR0 ~ WR49. A
    // count below 1 has no last register and needs its own text.
    if (w < 1) {
      s = "Available Working RAM: (None). ";
    } else {
      std::snprintf(text, sizeof text, "Available Working RAM: WR0 ~ WR%d. ", w - 1);
      s = text;
    }
    if (n < 1) {
      s += "Available Normal RAM: (None). ";
    } else {
      std::snprintf(text, sizeof text, "Available Normal RAM: R0 ~ R%d. ", n - 1);
      s += text;
    }
    m_ramLabel.SetTextColor(kGreen);
    m_ramLabel.SetWindowText(s.c_str());
  }
  // The page is reported as modified only when the value differs from the last one shown, and only
  // if a callback is set.
  if (packed != m_lastPacked) {
    m_lastPacked = packed;
    if (m_pModified) m_pModified(0);
  }
}

void C_TFWPinSelPropertyPage720::ApplyPinChange() {
  SaveContents(&m_info);
  m_pins.AllocatePins(1, 1, 0, 1);
  // An old warning is hidden before the user's pins are checked anew.
  m_warning.ShowWindow(SW_HIDE);
  CheckUserDefinedPins();
  RunLumetraUtil(&m_info, m_pWizard, 0, m_fullMode);
}

int C_TFWPinSelPropertyPage720::ValidateAndStore() {
  // Brings the controls' values into the members, which the silence settings below are read from.
  UpdateData(TRUE);
  // Must be cleared before the update, since the test after it takes any kind other than 0 as a
  // failure of this run.
  m_errorKind = 0;
  m_errorText.clear();
  UpdatePinAllocation();
  if (m_errorKind != 0) return 0;
  if (!ExtendOf(m_pHost)) {
    ::OutputDebugString("CheckSystemClock() failed.");
    return 0;
  }
  KeepEnvelopeFiles();
  // The clock is fitted to the model before SaveContents runs, so a chip with a model rule is not
  // stored with a rate that breaks it.
  if (synthclock::IsModelChip(m_chipName.GetString())) {
    synthclock::Clock c = ReadClock();
    synthclock::ModelRule(m_chipName.GetString(), c);
    WriteClock(c);
  }
  // With silence detection off both values return to 0 and 10, so no leftover entry is stored.
  if (!m_silence) {
    m_silencePcm = 0;
    m_silenceLimit = 10;
  }
  I_SynthLibConfigInfoMgr* lib = Library(&m_info);
  if (lib) {
    lib->SetSilenceConditionFlag(m_silence);
    lib->SetSilencePCMRange(m_silencePcm);
    lib->SetSilenceLimitLength(m_silenceLimit);
    lib->SetEnableSpeechDBAdjustment(Checked(m_hWnd, IDC_SYNTH_BOOST) ? 1 : 0);
    CComboBox* boost = m_boostLevel.m_hWnd ? &m_boostLevel : nullptr;
    const int sel = boost ? boost->GetCurSel() : -1;
    // The item data carries the level itself, not the row number; without a combo or a selection
    // 0.0 is stored.
    lib->SetSpeechDBAdjustmentValue(sel >= 0 ? static_cast<double>(boost->GetItemData(sel)) : 0.0);
  }
  if (!SaveContents(&m_info)) {
    ::OutputDebugString("SaveContents() failed.");
    return 0;
  }
  // The wizard is written below only when the later store will pass as well.
  if (m_hWnd && !CheckStoredValues()) return 0;
  I_SynthLibConfigInfoMgr* hostLib = Library(m_pHost);
  // The pins are worked out again when the host's runtime flag is set, the I/O configuration
  // differs from the wizard's, or the unsaved values differ. Otherwise pins the user has already
  // defined in the wizard are left alone.
  const bool rebuild = (hostLib && hostLib->GetRuntimeFlagA() != 0) || !IsSameIoConfiguration(m_pOwnInfo, m_pWizardInfo) ||
                       (m_pOwnInfo && m_pWizardInfo && m_pOwnInfo->GetUnsavedValue() != m_pWizardInfo->GetUnsavedValue());
  if (!rebuild && m_pWizardInfo && m_pWizardInfo->GetUserDefinedPinInfo()) {
    m_pOwnInfo->SetUserDefinedPinInfo(1);
    CopyScriptProjectInfo(m_chipName.GetString(), m_pOwnInfo, m_pOwnInfo6, m_pWizardInfo, m_pWizardInfo6, 0);
  } else {
    m_pOwnInfo->SetUserDefinedPinInfo(1);
    CheckUserDefinedPins();
    CopyScriptProjectInfo(m_chipName.GetString(), m_pOwnInfo, m_pOwnInfo6, m_pWizardInfo, m_pWizardInfo6, 1);
  }
  return hostLib ? 1 : 0;
}

// The silence values, the keypad and the RAM, with their boxes; 1 when all hold.
int C_TFWPinSelPropertyPage720::CheckStoredValues() {
  // The limits are inclusive and apply only while silence detection is on.
  if (m_silence) {
    if (m_silencePcm < 0 || m_silencePcm > 32767) {
      MessageBox("Silence PCM Range must be 0 ~ 32767", "Silence PCM Range Error", MB_ICONERROR);
      m_pcmEdit.SetFocus();
      return 0;
    }
    if (m_silenceLimit < 1 || m_silenceLimit > 100) {
      MessageBox("Silence Limit Length must be 1 ~ 100", "Silence Limit Length Error", MB_ICONERROR);
      m_limitEdit.SetFocus();
      return 0;
    }
  }
  const int inputs = ComboNumber(m_keyInputCombo, 0), outputs = ComboNumber(m_keyOutputCombo, 0);
  // Inputs and outputs must both be zero or both be above it: 0 * 0 means no keypad and passes,
  // while 4 * 0 is refused.
  if ((inputs == 0) != (outputs == 0)) {
    char text[96];
    std::snprintf(text, sizeof text, "Keypad (In*Out) %d * %d is wrong. ", inputs, outputs);
    MessageBox(text, "Keypad Error", MB_ICONWARNING);
    return 0;
  }
  // The RAM service reads m_info, so the current values and pins have to be in it before the
  // query.
  if (!SaveContents(&m_info)) return 0;
  LoadRamService();
  m_pins.AllocatePins(1, 1, 0, 1);
  int working = 0, normal = 0, shortfall = 0;
  // Without a RAM service the result counts as laid out and the zeros pass, so a chip that has no
  // module is not refused.
  const int laidOut = (m_ramEntry || m_ramEntryEx) ? QueryRam(&working, &normal, &shortfall) : 1;
  const bool workingOver = working < 0, normalOver = normal < 0 || shortfall > 0 || !laidOut;
  if (workingOver || normalOver) {
    MessageBox(workingOver ? "Error: Library required Working RAM size overflow !!"
                           : "Error: Library required Normal RAM size overflow !!",
               "Error", MB_ICONERROR);
    return 0;
  }
  return 1;
}

int C_TFWPinSelPropertyPage720::StoreToProjects() {
  UpdateData(TRUE);
  const char* chip = m_chipName.GetString();
  // Every check first: the wizard and the host change only when all of them pass.
  if (m_hWnd && !CheckStoredValues()) return 0;
  // Then the writes.
  I_KestrulExtendInfoMgr* wizardExt = ExtendOf(m_pWizard);
  I_KestrulExtendInfoMgr* hostExt = ExtendOf(m_pHost);
  // Without the envelope list nothing is copied, and the names in both projects stay as they are.
  for (unsigned i = 0; m_envelopes.m_hWnd && i < 16; ++i) {
    const char* f = m_extend.GetEvpFile(i);
    if (wizardExt) wizardExt->SetEvpFile(i, f ? f : "");
    if (hostExt) hostExt->SetEvpFile(i, f ? f : "");
  }
  if (synthclock::IsModelChip(chip)) {
    synthclock::Clock c = ReadClock();
    synthclock::ModelRule(chip, c);
    WriteClock(c);
  }
  for (I_KestrulExtendInfoMgr* e : {wizardExt, hostExt}) {
    if (!e) continue;
    e->SetChipName(chip);
    e->SetMaskOption(m_extend.GetMaskOptionStore(), m_extend.GetOptionBytes());
    e->SetMiddleCOctave(m_extend.GetMiddleCOctave());
  }
  I_SynthLibConfigInfoMgr* own = Library(&m_info);
  I_SynthLibConfigInfoMgr* wizard = Library(m_pWizard);
  I_SynthLibConfigInfoMgr* host = Library(m_pHost);
  // Called first from the page to the wizard and then from the wizard to the host, so the host
  // gets what the wizard now holds. If the wizard has no library part, neither call copies
  // anything.
  auto carry = [](I_SynthLibConfigInfoMgr* from, I_SynthLibConfigInfoMgr* to) {
    if (!from || !to) return;
    to->SetMultiMidiNums(from->GetMultiMidiNums());
    to->SetSpeakerSwitch(from->GetSpeakerSwitch());
    to->SetEnableSpeechDBAdjustment(from->GetEnableSpeechDBAdjustment());
    to->SetSpeechDBAdjustmentValue(from->GetSpeechDBAdjustmentValue());
  };
  carry(own, wizard);
  carry(wizard, host);
  if (!m_silence) {
    m_silencePcm = 0;
    m_silenceLimit = 10;
  }
  for (I_SynthLibConfigInfoMgr* l : {wizard, host}) {
    if (!l) continue;
    l->SetSilenceConditionFlag(m_silence);
    l->SetSilencePCMRange(m_silencePcm);
    l->SetSilenceLimitLength(m_silenceLimit);
    // The touch thresholds and the EVO settings come from the page's own library part and are
    // skipped without one.
    for (int key = 0; own && key < kTouchKeyCount; ++key) l->SetTouchKeyThreshold(key, own->GetTouchKeyThreshold(key, 0), 0);
    if (own) {
      l->SetEVONums(own->GetEVONums());
      l->SetEVOSR(own->GetEVOSR());
    }
  }
  if (m_pOwnInfo) {
    if (m_pHostInfo) m_pHostInfo->SetSystemClockFrequency(m_pOwnInfo->GetSystemClockFrequency());
    if (m_pWizardInfo) m_pWizardInfo->SetSystemClockFrequency(m_pOwnInfo->GetSystemClockFrequency());
  }
  I_LumetraPinMapInfoMgr* wizardMap = PinMap(m_pWizard);
  I_LumetraPinMapInfoMgr* hostMap = PinMap(m_pHost);
  // With no window there are no controls to work out the pins from, so just the pin map goes from
  // the wizard to the host.
  if (!m_hWnd) {
    CopyLumetraPinMap(wizardMap, hostMap);
    return 1;
  }
  // Unlike in ValidateAndStore, the unsaved value is compared with the host's, and a wizard
  // without user defined pins also counts as a reason.
  const bool rebuild = (host && host->GetRuntimeFlagA() != 0) || !IsSameIoConfiguration(m_pOwnInfo, m_pWizardInfo) ||
                       (m_pOwnInfo && m_pHostInfo && m_pOwnInfo->GetUnsavedValue() != m_pHostInfo->GetUnsavedValue()) ||
                       (m_pWizardInfo && m_pWizardInfo->GetUserDefinedPinInfo() == 0);
  m_pOwnInfo->SetUserDefinedPinInfo(1);
  CheckUserDefinedPins();
  // On a rebuild the page's data goes straight to the host and the wizard's script data is not
  // written here; otherwise it goes to the wizard first and from there to the host.
  if (rebuild) {
    CopyScriptProjectInfo(chip, m_pOwnInfo, m_pOwnInfo6, m_pHostInfo, m_pHostInfo6, 0);
  } else {
    CopyScriptProjectInfo(chip, m_pOwnInfo, m_pOwnInfo6, m_pWizardInfo, m_pWizardInfo6, 0);
    CopyScriptProjectInfo(chip, m_pWizardInfo, m_pWizardInfo6, m_pHostInfo, m_pHostInfo6, 0);
  }
  CopyLumetraPinMap(wizardMap, hostMap);
  return 1;
}

// Runs the whole check and store: StoreToProjects is reached only after ValidateAndStore has
// passed, and the final copy and the utility run only after both.
int C_TFWPinSelPropertyPage720::CheckPage() {
  m_errorKind = 0;
  if (!ValidateAndStore()) {
    // Some failures show their own box and leave the kind at 0; it is raised to 1 so that a return
    // of 0 comes with a kind other than 0.
    if (m_errorKind == 0) m_errorKind = 1;
    return 0;
  }
  if (!StoreToProjects()) {
    if (m_errorKind == 0) m_errorKind = 1;
    return 0;
  }
  // Comes after the store, so that the host takes over the wizard's final state before the utility
  // works on the two projects.
  CopyScriptProjectInfo(m_chipName.GetString(), m_pWizardInfo, m_pWizardInfo6, m_pHostInfo, m_pHostInfo6, 1);
  RunLumetraUtil(m_pWizard, m_pHost, 0, m_fullMode);
  return 1;
}
