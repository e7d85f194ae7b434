// The pin page base: the settings it moves between the controls and the project informations, pin
// allocation and the RAM.
#include "wizard/pages/pin_page_base.h"

#include "wizard/pages/pin_page_base_internal.h"

using namespace pinpage;

// ---- settings transfer ---------------------------------------------------------------------------------

void C_TFWPinSelPropertyPageBase::SelectProjectKeypadSize(I_KestrulInfoMgr2* info) {
  // Cleared first, so that a null info or a size the list does hold also drops an unlisted matrix
  // remembered from an earlier load.
  m_unlistedKeypad = false;
  if (info && m_pChipPorts && m_pChipPorts->HasKeypadSizeList() &&
      !SelectKeypadSize(&m_keypadSizeCombo, info->GetKeyMatrixInputPinNum(), info->GetKeyMatrixOutputPinNum())) {
    m_unlistedKeypad = true;
    m_unlistedInputs = info->GetKeyMatrixInputPinNum();
    m_unlistedOutputs = info->GetKeyMatrixOutputPinNum();
  }
}

// The order of the steps matters. Each combo is refilled before its value is selected, the key
// matrix and trigger count are set before the debounce fills that take their row counts from them,
// and the audio output is chosen before the library combo, which filters by it.
void C_TFWPinSelPropertyPageBase::LoadFrom(I_ModuleStatInfoMgr* source, bool defaults, bool fromWizard) {
  I_KestrulInfoMgr2* info = ScriptInfo(source);
  // The argument is evaluated before the lambda runs, so the test inside does not protect the
  // getter calls; that is why each call below tests info itself.
  auto count = [&](int value) { return defaults || !info ? 0 : value; };
  RefillAdcCombo();
  if (Exists(m_adcCombo)) SelectComboInt(&m_adcCombo, count(info ? info->GetADCPinNum() : 0));
  RefillModePinCombo();
  SelectComboInt(&m_modeCombo, count(info ? info->GetModePinNum() : 0));
  RefillDirectTriggerCombo();
  SelectComboInt(&m_triggerCombo, count(info ? info->GetDirectTriggerNum() : 0));
  RefillKeyInputCombo();
  SelectComboInt(&m_keyInputCombo, count(info ? info->GetKeyMatrixInputPinNum() : 0));
  RefillKeyOutputCombo();
  SelectComboInt(&m_keyOutputCombo, count(info ? info->GetKeyMatrixOutputPinNum() : 0));
  RefillOutputPinCombo();
  SelectComboInt(&m_outputCombo, count(info ? info->GetOutputPinNum() : 0));
  SelectProjectKeypadSize(defaults ? nullptr : info);
  if (Exists(m_modeDebounceCombo) && m_modeDebounceCombo.GetCount() > 0) {
    int value = 0;
    const char* wanted = defaults || !info ? kDefaultDebounce : info->GetModePinDebounceTime(&value);
    // Stays -1 when no chip entry matches, which clears the combo's selection. StoreToProjectInfo
    // then skips the mode-pin debounce, and the information keeps the time it had.
    int found = -1;
    for (int i = 0; found < 0 && m_pChipPorts && i < m_pChipPorts->GetDebounceCount(); ++i) {
      const char* text = nullptr;
      m_pChipPorts->GetDebounce(i, &text);
      if (text && wanted && strcasecmp(text, wanted) == 0) found = i;
    }
    m_modeDebounceCombo.SetCurSel(found);
  }
  // Under defaults the fills get no source, and a row without a stored time takes
  // kDefaultDebounce.
  I_ModuleStatInfoMgr* fillFrom = defaults ? nullptr : source;
  FillKeyDebounce(fillFrom, nullptr);
  FillTriggerDebounce(fillFrom, nullptr);
  if (m_pChipFeatures) {
    SetWindowInt(&m_eventEdit, defaults ? m_pChipFeatures->GetDefaultEventCount() : (info ? info->GetEventNum() : 0));
    const int defaultInstruments = m_pChipFeatures->GetDefaultInstrumentCount();
    // A chip default of -1 means the field does not decide the count:
    // StoreEventAndInstrumentCounts then stores the chip's maximum. For such a chip a load from
    // the wizard shows the host's count, and other loads, defaults included, show the count in
    // info.
    int instruments = 0;
    if (defaults && defaultInstruments != -1)
      instruments = defaultInstruments;
    else if (fromWizard && defaultInstruments == -1)
      instruments = m_pHostInfo ? m_pHostInfo->GetInstrumentNum() : 0;
    else
      instruments = info ? info->GetInstrumentNum() : 0;
    SetWindowInt(&m_instrumentEdit, instruments);
    if (Exists(m_audioOutputCombo)) {
      m_audioOutputCombo.ResetContent();
      I_CUStringList* outputs = m_pChipFeatures->GetAudioOutputs();
      // Stays at entry 0 when no output has the stored speaker value. The loop does not stop at a
      // match, so with equal values the last one is selected.
      int remembered = 0;
      const int n = outputs ? outputs->GetCount() : 0;
      for (int i = 0; i < n; ++i) {
        const char* name = outputs->GetAt(i);
        m_audioOutputCombo.AddString(name ? name : "");
        int value = 0;
        if (!defaults && info && name && m_pChipFeatures->GetAudioOutputValue(name, &value) &&
            value == info->GetSpeakerTypeValue())
          remembered = i;
      }
      // Defaults take the last output the chip lists, not the first: with three outputs that is
      // index 2.
      if (n > 0) m_audioOutputCombo.SetCurSel(defaults ? n - 1 : remembered);
    }
  }
  // Both fills end in UpdatePinAllocation, which stores the controls into m_info, so they have to
  // follow the settings above. The second one repeats the allocation once the option checks are
  // loaded.
  FillSynthesisLibraryCombo(fromWizard ? source : m_pHost);
  FillOptionalFunctionList(defaults ? nullptr : source);
}

void C_TFWPinSelPropertyPageBase::LoadFromProject() { LoadFrom(m_pHost, m_useDefaults != 0, false); }

void C_TFWPinSelPropertyPageBase::LoadFromWizardInfo() { LoadFrom(m_pWizard, false, true); }

int C_TFWPinSelPropertyPageBase::StoreEventAndInstrumentCounts(I_KestrulInfoMgr2* info) {
  const int maxEvents = m_pChipFeatures ? m_pChipFeatures->GetMaxEventCount() : 0;
  const int events = GetWindowInt(&m_eventEdit);
  // The casts let one comparison reject both ends of the range: an entry of -1 becomes 4294967295
  // and exceeds the maximum. Without chip features the maximum is 0, so only 0 passes.
  if (static_cast<unsigned>(events) > static_cast<unsigned>(maxEvents)) {
    ShowRangeError("# of Events", 0, maxEvents, this);
    if (Exists(m_eventEdit)) m_eventEdit.SetFocus();
    return 0;
  }
  info->SetEventNum(events);
  const int maxInstruments = m_pChipFeatures ? m_pChipFeatures->GetMaxInstrumentCount() : 0;
  // With a chip default of -1, or without chip features, the instrument field is not read and
  // cannot cause a range error.
  if (!m_pChipFeatures || m_pChipFeatures->GetDefaultInstrumentCount() == -1) {
    info->SetInstrumentNum(maxInstruments);
  } else {
    const int instruments = GetWindowInt(&m_instrumentEdit);
    if (static_cast<unsigned>(instruments) > static_cast<unsigned>(maxInstruments)) {
      ShowRangeError("# of Instruments", 0, maxInstruments, this);
      if (Exists(m_instrumentEdit)) m_instrumentEdit.SetFocus();
      return 0;
    }
    info->SetInstrumentNum(instruments);
  }
  return 1;
}

int C_TFWPinSelPropertyPageBase::StoreToProjectInfo(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  // The event and instrument counts come first because they are the only entries checked here; a
  // range error ends the store before the pin counts, debounce times and sound settings are
  // written.
  if (!info || !StoreEventAndInstrumentCounts(info)) return 0;
  // Both start at 0 because GetKeypadSize leaves the outputs as given when no matrix is chosen.
  int inputs = 0, outputs = 0;
  GetKeypadSize(&inputs, &outputs);
  info->SetKeyMatrixInputPinNum(inputs);
  info->SetKeyMatrixOutputPinNum(outputs);
  info->SetADCPinNum(ComboNumber(m_adcCombo, 0));
  info->SetModePinNum(ComboNumber(m_modeCombo, 0));
  info->SetDirectTriggerNum(ComboNumber(m_triggerCombo, 0));
  info->SetOutputPinNum(ComboNumber(m_outputCombo, 0));
  const std::string library = WindowText(m_libraryCombo);
  // FillSynthesisLibraryCombo shows a .lic library in a disabled, hidden combo. It is not stored
  // from there, so info keeps the library it already has.
  if (Exists(m_libraryCombo) && !EndsWithLic(library.c_str())) info->SetSynthesisLibrary(library.c_str());
  if (Exists(m_modeDebounceCombo) && m_pChipPorts) {
    const int sel = m_modeDebounceCombo.GetCurSel();
    if (sel >= 0) {
      const char* text = nullptr;
      const int value = m_pChipPorts->GetDebounce(sel, &text);
      info->SetModePinDebounceTime(text ? text : "", &value);
    }
  }
  StoreKeyDebounce(mgr);
  StoreTriggerDebounce(mgr);
  int speaker = 0;
  const std::string output = WindowText(m_audioOutputCombo);
  // A failed lookup resets speaker, so nothing the call may have left in it is stored. An empty or
  // unknown output therefore goes in as 0.
  if (m_pChipFeatures && !m_pChipFeatures->GetAudioOutputValue(output.c_str(), &speaker)) speaker = 0;
  info->SetSpeakerTypeValue(speaker);
  StoreOptionalFunctions(mgr);
  // This setting goes to the second information part. When that part is absent the store still
  // counts as successful.
  if (I_KestrulInfoMgr2* info6 = ScriptInfo(mgr, kPartKestrulInfo2)) info6->SetUserFunctionCallLevel(0);
  return 1;
}

namespace {

// The same debounce texts in two forms: a list for finding an index, and one string for the rows
// of a CPropertyListCtrl. An index means the same entry in both.
struct Choices {
  C_CUStringList texts;
  std::string joined;
};

// Keys and the other pins have separate tables in the chip, chosen by the flag. A null text is
// kept as an empty entry, so that index i remains the chip's entry i; StoreDebounce passes the
// chosen index straight back to the chip. Null ports give no choices.
Choices DebounceChoices(I_ChipPortInfo* ports, bool keys) {
  Choices c;
  const int n = !ports ? 0 : keys ? ports->GetKeyDebounceCount() : ports->GetDebounceCount();
  for (int i = 0; i < n; ++i) {
    const char* text = nullptr;
    if (keys)
      ports->GetKeyDebounce(i, &text);
    else
      ports->GetDebounce(i, &text);
    c.texts.Add(text ? text : "");
    // The separator goes before every entry but the first: "20ms" and "40ms" become "20ms!40ms".
    if (i) c.joined += "!";
    c.joined += text ? text : "";
  }
  return c;
}

// Compares without regard to case. A null or unmatched text gives 0, which callers cannot tell
// from a match on the first entry.
int IndexOf(C_CUStringList& list, const char* text) {
  for (int i = 0; text && i < list.GetCount(); ++i)
    if (list.GetAt(i) && strcasecmp(list.GetAt(i), text) == 0) return i;
  return 0;
}

}  // namespace

// A given text applies to every row; otherwise row j shows the time stored for trigger j. Without
// the list control there is a single pass, and the combo shows the time of trigger 0.
void C_TFWPinSelPropertyPageBase::FillTriggerDebounce(I_ModuleStatInfoMgr* mgr, const char* text) {
  Choices c = DebounceChoices(m_pChipPorts, false);
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  int rows = 1;
  const bool list = Exists(m_triggerDebounceList);
  if (list) {
    m_triggerDebounceList.RemoveAllItems();
    // The row count comes from the trigger combo, so that combo must be set before this call: a
    // choice of 3 gives TG1 to TG3, and 0 leaves the list empty.
    rows = ComboNumber(m_triggerCombo, 0);
  }
  for (int j = 0; j < rows; ++j) {
    int value = 0;
    const char* wanted = text;
    if (!wanted && info) {
      // Only the text is used to find the entry; the number returned with it plays no part here.
      wanted = info->GetDirectTriggerDebounceTime(j, &value);
      if (!wanted) wanted = kDefaultDebounce;
    }
    if (!wanted) wanted = kDefaultDebounce;
    const int index = IndexOf(c.texts, wanted);
    if (!list) {
      if (Exists(m_triggerDebounceCombo)) m_triggerDebounceCombo.SetCurSel(index);
    } else {
      const std::string name = "TG" + std::to_string(j + 1);
      m_triggerDebounceList.AddItem(name.c_str(), CPropertyListCtrl::kChoice, c.joined.c_str(), index);
    }
  }
  if (list) m_triggerDebounceList.Invalidate();
}

// Works as FillTriggerDebounce does, but with the chip's key debounce table and one row for each
// key of the matrix.
void C_TFWPinSelPropertyPageBase::FillKeyDebounce(I_ModuleStatInfoMgr* mgr, const char* text) {
  Choices c = DebounceChoices(m_pChipPorts, true);
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  int rows = 1;
  const bool list = Exists(m_keyDebounceList);
  if (list) {
    m_keyDebounceList.RemoveAllItems();
    int inputs = 0, outputs = 0;
    GetKeypadSize(&inputs, &outputs);
    // A matrix of 4 inputs and 3 outputs gives 12 rows, Key1 to Key12. Row j uses the same
    // zero-based key index as the loop over the key pins in StorePinAssignments.
    rows = inputs * outputs;
  }
  for (int j = 0; j < rows; ++j) {
    int value = 0;
    const char* wanted = text;
    if (!wanted && info) {
      wanted = info->GetKeyMatrixDebounceTime(j, &value);
      if (!wanted) wanted = kDefaultDebounce;
    }
    if (!wanted) wanted = kDefaultDebounce;
    const int index = IndexOf(c.texts, wanted);
    if (!list) {
      if (Exists(m_keyDebounceCombo)) m_keyDebounceCombo.SetCurSel(index);
    } else {
      const std::string name = "Key" + std::to_string(j + 1);
      m_keyDebounceList.AddItem(name.c_str(), CPropertyListCtrl::kChoice, c.joined.c_str(), index);
    }
  }
  if (list) m_keyDebounceList.Invalidate();
}

// The getter has to name the table that FillKeyDebounce offered, because only an index passes from
// the control to the store; another table would turn the same index into a different time.
void C_TFWPinSelPropertyPageBase::StoreKeyDebounce(I_ModuleStatInfoMgr* mgr) {
  StoreDebounce(mgr, m_keyDebounceList, m_keyDebounceCombo, &I_ChipPortInfo::GetKeyDebounce,
                &I_KestrulInfoMgr2::SetKeyMatrixDebounceTimes);
}

// Direct triggers share the GetDebounce table with the mode pins, matching what
// FillTriggerDebounce offers.
void C_TFWPinSelPropertyPageBase::StoreTriggerDebounce(I_ModuleStatInfoMgr* mgr) {
  StoreDebounce(mgr, m_triggerDebounceList, m_triggerDebounceCombo, &I_ChipPortInfo::GetDebounce,
                &I_KestrulInfoMgr2::SetDirectTriggerDebounceTimes);
}

void C_TFWPinSelPropertyPageBase::StoreDebounce(I_ModuleStatInfoMgr* mgr, CPropertyListCtrl& list, CComboBox& combo,
                                                int (I_ChipPortInfo::*debounce)(int, const char**),
                                                void (I_KestrulInfoMgr2::*store)(I_CUStringList*,
                                                                                 I_CUElementList<unsigned long>*)) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  if (!info || !m_pChipPorts) return;
  C_CUStringList names;
  C_CUElementList<unsigned long> values;
  // Adds the text and its time together, so position i in both lists describes the same key or
  // trigger.
  auto add = [&](int index) {
    const char* text = nullptr;
    const int value = (m_pChipPorts->*debounce)(index, &text);
    names.Add(text ? text : "");
    values.Add(static_cast<unsigned long>(value));
  };
  if (Exists(list)) {
    for (int r = 0; r < list.GetCount(); ++r) {
      // Starts at 0, so a row whose value is not delivered is stored as the chip's first entry.
      int index = 0;
      list.GetItemValue(r, &index);
      add(index);
    }
  } else {
    // The combo gives one entry, however many keys or triggers there are. A missing combo or an
    // empty selection counts as entry 0.
    const int sel = Exists(combo) ? combo.GetCurSel() : -1;
    add(sel < 0 ? 0 : sel);
  }
  (info->*store)(&names, &values);
}

void C_TFWPinSelPropertyPageBase::FillSynthesisLibraryCombo(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  const char* current = info ? info->GetSynthesisLibrary() : nullptr;
  // A .lic library leaves no choice: its name becomes the combo's only entry, and combo and label
  // are hidden. The allocation is still updated before returning, as on the normal path.
  if (info && EndsWithLic(current)) {
    if (Exists(m_libraryCombo)) {
      m_libraryCombo.ResetContent();
      m_libraryCombo.AddString(current);
      m_libraryCombo.SetCurSel(0);
      m_libraryCombo.EnableWindow(FALSE);
    }
    ShowControl(m_libraryCombo, false);
    ShowControl(m_libraryLabel, false);
    UpdatePinAllocation();
    return;
  }
  // The selected audio output decides which libraries are offered, so its combo must already be
  // filled and set.
  const std::string output = WindowText(m_audioOutputCombo);
  if (Exists(m_libraryCombo) && m_pChipFeatures) {
    m_libraryCombo.ResetContent();
    I_CUStringList* libraries = m_pChipFeatures->GetSynthesisLibraries();
    for (int i = 0; libraries && i < libraries->GetCount(); ++i) {
      const char* name = libraries->GetAt(i);
      if (!name) continue;
      // A library is left out only when it names audio outputs and the selected one is not among
      // them. One that names none, or whose object cannot be had, is offered for every output.
      bool fits = true;
      if (I_ChipSynthesisLibrary* lib = m_pChipFeatures->GetSynthesisLibrary(name)) {
        I_CUStringList* outputs = lib->GetAudioOutputs();
        if (outputs && outputs->GetCount() > 0) {
          fits = false;
          for (int k = 0; k < outputs->GetCount(); ++k)
            if (outputs->GetAt(k) && strcasecmp(outputs->GetAt(k), output.c_str()) == 0) fits = true;
        }
        // Gives back the library object obtained above; neither it nor its output list is used
        // after this.
        lib->Release();
      }
      if (fits) m_libraryCombo.AddString(name);
    }
    // When the stored library is missing or was filtered out, the first one offered is selected,
    // and the UpdatePinAllocation below stores that choice in m_info.
    int sel = 0;
    if (info && current) {
      for (int i = 0; i < m_libraryCombo.GetCount(); ++i) {
        CString text;
        m_libraryCombo.GetLBText(i, text);
        if (strcasecmp(text.GetString(), current) == 0) {
          sel = i;
          break;
        }
      }
    }
    if (m_libraryCombo.GetCount() > 0) m_libraryCombo.SetCurSel(sel);
  }
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPageBase::FillOptionalFunctionList(I_ModuleStatInfoMgr* mgr) {
  if (Exists(m_optionalFunctions) && m_pChipFeatures) {
    // The rows are built once; later calls find them there and only set the checks again.
    if (m_optionalFunctions.GetCount() == 0) {
      for (int i = 0; i < m_pChipFeatures->GetOptionalFunctionCount(); ++i) {
        I_ChipOptionalFunction* f = m_pChipFeatures->GetOptionalFunction(i);
        const char* name = f ? f->GetName() : "";
        const int row = m_optionalFunctions.AddString(name ? name : "");
        // The mask is attached to the row AddString returned, not to i, because a sorted list box
        // may insert the text at another position. A missing function gets mask 0 and so never
        // appears checked from stored flags.
        m_optionalFunctions.SetItemData(row, f ? f->GetMask() : 0);
        // This initial check lasts only when there is no information to read; otherwise the loop
        // below sets every row from the stored flags.
        if (name && std::strcmp(name, "Initial RAM Clear") == 0) m_optionalFunctions.SetCheck(row, 1);
      }
    }
    if (I_KestrulInfoMgr2* info = ScriptInfo(mgr)) {
      // One shared bit is enough to check a row: flags 0x02 check a row with mask 0x06, and
      // StoreOptionalFunctions then writes the whole 0x06 back.
      const unsigned flags = static_cast<unsigned>(info->GetOptionalFunctionFlag());
      for (int i = 0; i < m_optionalFunctions.GetCount(); ++i)
        m_optionalFunctions.SetCheck(i, (flags & static_cast<unsigned>(m_optionalFunctions.GetItemData(i))) ? 1 : 0);
    }
  }
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPageBase::StoreOptionalFunctions(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  // Without the list control the stored flags stay as they are instead of being cleared to 0.
  if (!info || !Exists(m_optionalFunctions)) return;
  // Built from 0, so the stored value holds only the masks of checked rows; a bit that belongs to
  // no checked row is dropped.
  unsigned flags = 0;
  for (int i = 0; i < m_optionalFunctions.GetCount(); ++i)
    if (m_optionalFunctions.GetCheck(i) == 1) flags |= static_cast<unsigned>(m_optionalFunctions.GetItemData(i));
  info->SetOptionalFunctionFlag(static_cast<int>(flags));
}

// ---- pin allocation and RAM ---------------------------------------------------------------------------

void C_TFWPinSelPropertyPageBase::UpdatePinAllocation() {
  // The controls are stored first, because the pin counts used below are read from the
  // information. FillSynthesisLibraryCombo and FillOptionalFunctionList both end in this method,
  // so calling either from here would recurse without end.
  StoreToProjectInfo(&m_info);
  m_pins.AllocatePins(1, 1, 0, 1);
  // Flag 0 is tried only when the allocation with flag 1 fails. If both fail, the pin lists in the
  // working copy stay as they were.
  if (!BuildPinAssignments(&m_info, 1)) BuildPinAssignments(&m_info, 0);
  // Has to follow the build, since it reads the freshly stored pins and lays the host's earlier
  // ones over them.
  CheckUserDefinedPins();
  const int freeRam = m_pins.GetFreeRam(-1, 1);
  int script = 0, light = 0;
  const int used = m_pins.GetUsedRam(-1, &script, &light);
  ShowRamSummary(freeRam, used, script, light);
}

void C_TFWPinSelPropertyPageBase::ShowRamSummary(int freeRam, int usedRam, int scriptRam, int lightIoRam) {
  (void)freeRam;
  char text[160];
  // The total is the figure GetUsedRam returned, not a sum made here.
  std::snprintf(text, sizeof text, "Kestrul RAM: %d\nLMT RAM: %d\nTotal RAM: %d", scriptRam, lightIoRam, usedRam);
  if (Exists(m_ramLabel)) m_ramLabel.SetWindowText(text);
  // The page's own window also gets both figures, notice 2 for the script RAM and 3 for the light
  // and I/O RAM. They are posted, so they are handled after this call has returned.
  if (m_hWnd) {
    ::PostMessage(m_hWnd, kPageNoticeMessage, 2, scriptRam);
    ::PostMessage(m_hWnd, kPageNoticeMessage, 3, lightIoRam);
  }
}

int C_TFWPinSelPropertyPageBase::GetPortPinName(int port, int bit, C_CUString& text) {
  if (!m_pRegisterMap) return 0;
  std::string s;
  if (!pinmap::PortPinName(*m_pRegisterMap, port, bit, s)) return 0;
  // Written only on success; after a 0 the caller's text is unchanged.
  text.Assign(s.c_str());
  return 1;
}

int C_TFWPinSelPropertyPageBase::IsPortAllowed(const char* pinName, int usage) {
  // A null name is checked as an empty one.
  return userpins::IsPortAllowed(pinName ? pinName : "", usage, Names(m_keyInputPorts), Names(m_inputPorts),
                                 Names(m_outputPorts))
             ? 1
             : 0;
}

int C_TFWPinSelPropertyPageBase::BuildPinAssignments(I_ModuleStatInfoMgr* mgr, int flag) {
  return StorePinAssignments(ScriptInfo(mgr, kPartKestrulInfo2), m_pins, flag, PinStore::ThisPage);
}

int C_TFWPinSelPropertyPageBase::StorePinAssignments(I_KestrulInfoMgr2* info, C_TFPinMapping& pins, int flag,
                                                     PinStore how) {
  if (!info) return 0;
  // Nothing has been written yet when this fails, so the caller can try again with another flag.
  if (!pins.AllocatePins(1, 1, flag, 1)) return 0;
  // Takes the place of a missing register map. No name is known in it, so for ThisPage every key
  // is stored as port 0.
  static const std::map<std::string, int> none;
  const std::map<std::string, int>& map = m_pRegisterMap ? *m_pRegisterMap : none;
  auto port = [&map](const C_CUString& name) {
    return static_cast<unsigned long>(pinmap::PortIndex(map, name.GetString() ? name.GetString() : ""));
  };
  auto known = [&map](const C_CUString& name) { return map.count(name.GetString() ? name.GetString() : "") != 0; };
  const int keys = info->GetKeyMatrixInputPinNum() * info->GetKeyMatrixOutputPinNum();
  C_CUElementList<unsigned long> numbers, keyPorts, keyBits;
  for (int k = 0; k < keys; ++k) {
    C_CUString inName, outName;
    int inBit = 0, outBit = 0;
    pins.GetKeyMatrixPins(k, inName, &inBit, outName, &outBit);
    const bool kept = how == PinStore::IoPage || (known(inName) && known(outName));
    numbers.Add(static_cast<unsigned long>(k + 1));
    // One value holds both sides of a key, the output in the upper 16 bits and the input in the
    // lower; output bit 3 with input bit 5 is stored as 0x00030005. If either name is unknown,
    // both port halves become 0 while the bits are kept. Key numbers start at 1.
    keyPorts.Add(kept ? (port(outName) << 16) | port(inName) : 0);
    keyBits.Add((static_cast<unsigned long>(outBit) << 16) | static_cast<unsigned long>(inBit));
  }
  info->SetUserDefinedKeyMatrixInfo(&numbers, &keyPorts, &keyBits);
  using Lookup = int (C_TFPinMapping::*)(int, C_CUString&, int*);
  // Adds to the lists without emptying them, which lets the output and volume meter pins below
  // share one pair. Port and bit are added together, so equal positions belong to the same pin.
  auto group = [&](int count, Lookup lookup, C_CUElementList<unsigned long>& ports,
                   C_CUElementList<unsigned long>& bits) {
    for (int i = 0; i < count; ++i) {
      C_CUString name;
      int bit = 0;
      (pins.*lookup)(i, name, &bit);
      ports.Add(port(name));
      bits.Add(static_cast<unsigned long>(bit));
    }
  };
  {
    C_CUElementList<unsigned long> ports, bits;
    group(info->GetADCPinNum(), &C_TFPinMapping::GetAdcPin, ports, bits);
    info->SetUserDefinedADCPinInfo(&ports, &bits);
  }
  {
    C_CUElementList<unsigned long> ports, bits;
    group(info->GetModePinNum(), &C_TFPinMapping::GetModePin, ports, bits);
    info->SetUserDefinedModePinInfo(&ports, &bits);
  }
  {
    C_CUElementList<unsigned long> ports, bits;
    group(info->GetDirectTriggerNum(), &C_TFPinMapping::GetDirectTriggerPinAt, ports, bits);
    info->SetUserDefinedDirectTriggerInfo(&ports, &bits);
  }
  C_CUElementList<unsigned long> ports, bits;
  group(info->GetOutputPinNum(), &C_TFPinMapping::GetOutputOrMeterPin, ports, bits);
  // The meter pins follow the output pins: with 4 outputs and 2 meters, entries 4 and 5 are the
  // meters. ReadAssignment counts on this when it reads both counts from one list.
  group(static_cast<int>(info->GetVolumeMeterPinNum()), &C_TFPinMapping::GetVolumeMeterPin, ports, bits);
  if (how == PinStore::IoPage) {
    // The form with key order takes a third list of equal length, filled with 0 for each pin here.
    C_CUElementList<unsigned long> flags;
    for (int i = 0; i < ports.GetCount(); ++i) flags.Add(0);
    info->SetUserDefinedOutputPinInfoWithKeyOrder(&flags, &ports, &bits);
  } else {
    info->SetUserDefinedOutputPinInfo(&ports, &bits);
  }
  return 1;
}

namespace {

// A script project's counts and user pins, read in the list form the chip family uses.
userpins::Assignment ReadAssignment(I_KestrulInfoMgr2* info, bool threeValues) {
  userpins::Assignment a;
  // Null information gives an assignment without pins, which the merge can still take as the
  // earlier side.
  if (!info) return a;
  a.inputs = info->GetKeyMatrixInputPinNum();
  a.outputs = info->GetKeyMatrixOutputPinNum();
  a.adcCount = info->GetADCPinNum();
  a.modeCount = info->GetModePinNum();
  a.triggerCount = info->GetDirectTriggerNum();
  a.outputCount = info->GetOutputPinNum();
  a.meterCount = static_cast<int>(info->GetVolumeMeterPinNum());
  for (int k = 0; k < a.inputs * a.outputs; ++k) {
    int key = 0, ports = 0, bits = 0;
    // Reading stops at the first entry the information lacks, here and in the groups below. A list
    // shorter than its count thus stays visible, and IsWhole can detect it.
    if (!info->GetUserDefinedKeyMatrixInfo(k, &key, &ports, &bits)) break;
    a.keys.push_back({static_cast<unsigned long>(key), static_cast<unsigned long>(ports), static_cast<unsigned long>(bits)});
  }
  using Getter = int (I_KestrulInfoMgr2::*)(int, int*, int*);
  auto group = [info](int count, Getter get, std::vector<userpins::Pin>& out) {
    for (int i = 0; i < count; ++i) {
      int port = 0, bit = 0;
      if (!(info->*get)(i, &port, &bit)) break;
      out.push_back({static_cast<unsigned long>(port), static_cast<unsigned long>(bit), 0});
    }
  };
  group(a.adcCount, &I_KestrulInfoMgr2::GetUserDefinedADCPinInfo, a.adcs);
  group(a.modeCount, &I_KestrulInfoMgr2::GetUserDefinedModePinInfo, a.modes);
  group(a.triggerCount, &I_KestrulInfoMgr2::GetUserDefinedDirectTriggerInfo, a.triggers);
  // Output and meter pins lie in one list, so both counts are needed to read to its end.
  for (int i = 0; i < a.outputCount + a.meterCount; ++i) {
    int third = 0, port = 0, bit = 0;
    // The getter has to fit the form in which the chip family's list was stored; only the form
    // with key order carries a third value.
    const int ok = threeValues ? info->GetUserDefinedOutputPinInfoWithKeyOrder(i, &third, &port, &bit)
                               : info->GetUserDefinedOutputPinInfo(i, &port, &bit);
    if (!ok) break;
    a.outputPins.push_back({static_cast<unsigned long>(port), static_cast<unsigned long>(bit),
                            static_cast<unsigned long>(threeValues ? third : 0)});
  }
  return a;
}

// The flag must be the one ReadAssignment was given, so that the output pins go back in the form
// they were read in.
void WriteAssignment(I_KestrulInfoMgr2* info, const userpins::Assignment& a, bool k720) {
  C_CUElementList<unsigned long> numbers, keyPorts, keyBits;
  for (const userpins::Key& k : a.keys) {
    numbers.Add(k.key);
    keyPorts.Add(k.ports);
    keyBits.Add(k.bits);
  }
  auto pins = [](const std::vector<userpins::Pin>& v, C_CUElementList<unsigned long>& ports,
                 C_CUElementList<unsigned long>& bits, C_CUElementList<unsigned long>* thirds) {
    for (const userpins::Pin& p : v) {
      ports.Add(p.port);
      bits.Add(p.bit);
      // Only the K720 output pins pass a third list; the other groups drop the value.
      if (thirds) thirds->Add(p.third);
    }
  };
  if (k720) {
    // Keys only when the matrix kept its size; ADC and mode pins stay as allocated.
    info->SetUserDefinedKeyMatrixInfo(&numbers, &keyPorts, &keyBits);
    C_CUElementList<unsigned long> tp, tb, op, ob, ot;
    pins(a.triggers, tp, tb, nullptr);
    info->SetUserDefinedDirectTriggerInfo(&tp, &tb);
    pins(a.outputPins, op, ob, &ot);
    info->SetUserDefinedOutputPinInfoWithKeyOrder(&ot, &op, &ob);
    return;
  }
  info->SetUserDefinedKeyMatrixInfo(&numbers, &keyPorts, &keyBits);
  C_CUElementList<unsigned long> ap, ab, mp, mb, tp, tb, op, ob;
  pins(a.adcs, ap, ab, nullptr);
  info->SetUserDefinedADCPinInfo(&ap, &ab);
  pins(a.modes, mp, mb, nullptr);
  info->SetUserDefinedModePinInfo(&mp, &mb);
  pins(a.triggers, tp, tb, nullptr);
  info->SetUserDefinedDirectTriggerInfo(&tp, &tb);
  pins(a.outputPins, op, ob, nullptr);
  info->SetUserDefinedOutputPinInfo(&op, &ob);
}

}  // namespace

namespace {

// Compares what was read with the counts. Outputs need only reach theirs, because their list also
// holds the meter pins: 4 outputs and 2 meters read as 6 entries, and 4 would be enough. The other
// groups must match exactly, and a count of 0 with an empty list passes.
bool IsWhole(const userpins::Assignment& a) {
  return a.keys.size() == static_cast<size_t>(a.inputs * a.outputs) && a.adcs.size() == static_cast<size_t>(a.adcCount) &&
         a.modes.size() == static_cast<size_t>(a.modeCount) && a.triggers.size() == static_cast<size_t>(a.triggerCount) &&
         a.outputPins.size() >= static_cast<size_t>(a.outputCount);
}

}  // namespace

bool C_TFWPinSelPropertyPageBase::HasWholeUserPins(I_KestrulInfoMgr2* info) {
  // Null information counts as not whole.
  return info && IsWhole(ReadAssignment(info, userpins::IsK720Family(m_chipName.GetString())));
}

bool C_TFWPinSelPropertyPageBase::HasWholeAssignment() {
  return m_pOwnInfo6 && IsWhole(ReadAssignment(m_pOwnInfo6, userpins::IsK720Family(m_chipName.GetString())));
}

int C_TFWPinSelPropertyPageBase::CheckUserDefinedPins() {
  // The result is 1 on every path, so it does not tell a caller whether any earlier pin was kept.
  if (!m_pOwnInfo6) return 1;
  const bool k720 = userpins::IsK720Family(m_chipName.GetString());
  const userpins::Assignment fresh = ReadAssignment(m_pOwnInfo6, k720);
  // Without a whole assignment there is nothing to keep earlier pins in; writing would leave the
  // lists short of their counts and mark them as the user's.
  if (!IsWhole(fresh)) return 1;
  m_pOwnInfo6->SetUserDefinedPinInfo(1);
  const userpins::Assignment earlier = ReadAssignment(m_pHostInfo6, k720);
  // Decides whether an earlier pin may stay. The register map must be able to name it, its port
  // must be allowed for the usage, and the pin model's name list must not contain it.
  auto keep = [this](unsigned long port, unsigned long bit, int usage) {
    C_CUString name;
    if (!GetPortPinName(static_cast<int>(port), static_cast<int>(bit), name)) return false;
    return IsPortAllowed(name.GetString(), usage) != 0 && !m_pins.IsInNameList(name.GetString());
  };
  // Both assignments are copies read beforehand, so writing the merged lists over m_pOwnInfo6 does
  // not disturb the merge.
  WriteAssignment(m_pOwnInfo6, userpins::MergeUserPins(m_chipName.GetString(), earlier, fresh, keep), k720);
  return 1;
}
