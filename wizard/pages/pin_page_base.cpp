/*
 * Runs the controls shared by the pin selection pages: it binds whatever controls a page's
 * template has, fills them from the chip's limits and keeps the pin counts within range.
 * Initialize has to come before the window is created, because OnInitDialog works from the chip
 * interfaces, checker and m_info set up there. The counts form a chain (ADC, mode pins, direct
 * triggers, key inputs, key outputs, output pins) in which a change refills the combos after it
 * with the ranges m_checker still allows. The counts are then stored in m_info, from which the
 * debounce lists are rebuilt. Several hooks are empty at this level.
 */
#include "wizard/pages/pin_page_base.h"

#include "platform/ui/scrollbar.h"
#include "wizard/pages/pin_page_base_internal.h"

using namespace pinpage;


// Appends the common controls to a page's template. The binding table in DoDataExchange knows more
// ids than are added here: the ADC pair, the mode debounce label, the two debounce lists and the
// key list's label must come from the page's own template if it wants them. Item order matters for
// labels with an "&" mnemonic, because the dialog manager moves the focus to the next control that
// can take it.
void AddPinPageBaseControls(ui::DialogTemplate& t) {
  auto add = [&t](int id, const char* kind, const char* text, int x, int y, int cx, int cy, DWORD style) {
    t.items.push_back({id, kind, text, static_cast<short>(x), static_cast<short>(y), static_cast<short>(cx),
                       static_cast<short>(cy), WS_CHILD | style, 0, true});
  };
  // For a drop-down combo the template height includes the opened list, which is why the combos
  // are 100 high while the edits beside them are 12.
  const DWORD combo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  add(IDC_PINPAGE_MODE_LABEL, WC_STATIC, "&Mode Pin:", 7, 20, 40, 8, 0);
  add(IDC_PINPAGE_MODE, WC_COMBOBOX, "", 50, 18, 40, 100, combo);
  add(IDC_PINPAGE_MODE_DEBOUNCE, WC_COMBOBOX, "", 95, 18, 40, 100, combo);
  add(IDC_PINPAGE_TRIGGER, WC_COMBOBOX, "", 50, 34, 40, 100, combo);
  add(IDC_PINPAGE_TRIGGER_DEBOUNCE, WC_COMBOBOX, "", 95, 34, 40, 100, combo);
  add(IDC_PINPAGE_KEYPAD_LABEL, WC_STATIC, "&K:", 7, 52, 20, 8, 0);
  add(IDC_PINPAGE_KEYPAD_SIZE, WC_COMBOBOX, "", 50, 50, 40, 100, combo);
  add(IDC_PINPAGE_KEY_INPUT, WC_COMBOBOX, "", 50, 66, 30, 100, combo);
  add(IDC_PINPAGE_TIMES, WC_STATIC, "*", 82, 68, 6, 8, 0);
  add(IDC_PINPAGE_KEY_OUTPUT, WC_COMBOBOX, "", 90, 66, 30, 100, combo);
  add(IDC_PINPAGE_KEY_DEBOUNCE_LABEL, WC_STATIC, "Keypad:", 7, 84, 40, 8, 0);
  add(IDC_PINPAGE_KEY_DEBOUNCE, WC_COMBOBOX, "", 50, 82, 40, 100, combo);
  add(IDC_PINPAGE_OUTPUT, WC_COMBOBOX, "", 50, 98, 40, 100, combo);
  add(IDC_PINPAGE_EVENT, WC_EDIT, "", 50, 114, 30, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP);
  add(IDC_PINPAGE_EVENT_SPIN, UPDOWN_CLASS, "", 80, 114, 10, 12, UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
  add(IDC_PINPAGE_INSTRUMENT_LABEL, WC_STATIC, "&Instrument Number:", 7, 132, 70, 8, 0);
  add(IDC_PINPAGE_INSTRUMENT, WC_EDIT, "", 80, 130, 30, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP);
  add(IDC_PINPAGE_INSTRUMENT_SPIN, UPDOWN_CLASS, "", 110, 130, 10, 12, UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
  add(IDC_PINPAGE_RAM, WC_STATIC, "Avaliable Scratchpad RAM:", 7, 146, 150, 26, 0);
  add(IDC_PINPAGE_AUDIO_OUTPUT, WC_COMBOBOX, "", 50, 176, 50, 100, combo);
  add(IDC_PINPAGE_LIBRARY_LABEL, WC_STATIC, "static", 7, 194, 40, 8, 0);
  add(IDC_PINPAGE_LIBRARY, WC_COMBOBOX, "", 50, 192, 80, 100, combo);
  // LBS_NOTIFY is needed for the ON_LBN_SELCHANGE entry in the message map to fire. LBS_HASSTRINGS
  // makes the owner-drawn list keep its own copy of the item texts.
  add(IDC_PINPAGE_OPTIONAL_FUNCTIONS, WC_LISTBOX, "", 7, 210, 100, 60,
      LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
}

// Windows sends CBN_SELCHANGE for a user's choice but not for SetCurSel, so handlers may refill or
// reset combos without calling themselves again. The keypad size goes to OnKeypadSizeChosen, not
// to OnKeypadSizeChanged, so that m_unlistedKeypad is cleared before the hook runs.
BEGIN_MESSAGE_MAP(C_TFWPinSelPropertyPageBase, C_IDEBaseTabDlg)
  ON_CBN_SELCHANGE(IDC_PINPAGE_MODE, OnModePinCountChanged)
  ON_CBN_SELCHANGE(IDC_PINPAGE_TRIGGER, OnDirectTriggerCountChanged)
  ON_CBN_SELCHANGE(IDC_PINPAGE_OUTPUT, OnOutputPinCountChanged)
  ON_CBN_SELCHANGE(IDC_PINPAGE_KEYPAD_SIZE, OnKeypadSizeChosen)
  ON_CBN_SELCHANGE(IDC_PINPAGE_KEY_INPUT, OnKeyInputCountChanged)
  ON_CBN_SELCHANGE(IDC_PINPAGE_KEY_OUTPUT, OnKeyOutputCountChanged)
  ON_CBN_SELCHANGE(IDC_PINPAGE_KEY_DEBOUNCE, OnKeyDebounceChanged)
  ON_CBN_SELCHANGE(IDC_PINPAGE_TRIGGER_DEBOUNCE, OnTriggerDebounceChanged)
  ON_CBN_SELCHANGE(IDC_PINPAGE_AUDIO_OUTPUT, OnAudioOutputChanged)
  ON_LBN_SELCHANGE(IDC_PINPAGE_OPTIONAL_FUNCTIONS, OnOptionalFunctionChanged)
  ON_CBN_SELCHANGE(IDC_PINPAGE_LIBRARY, OnSynthesisLibraryChanged)
END_MESSAGE_MAP()

C_TFWPinSelPropertyPageBase::C_TFWPinSelPropertyPageBase(const ui::DialogTemplate* tmpl, HWND parent)
    : C_IDEBaseTabDlg(tmpl, parent) {
  // Both pointers refer to parts of the page's own m_info. Initialize fills in the wizard and host
  // counterparts but does not fetch these two again.
  m_pOwnInfo = ScriptInfo(&m_info, kPartKestrulInfo);
  m_pOwnInfo6 = ScriptInfo(&m_info, kPartKestrulInfo2);
}

// Destroys the window while the control members still exist; they are gone by the time the base
// class destructor runs. Any derived part has already been destroyed here, so messages sent during
// DestroyWindow reach this class's handlers at most.
C_TFWPinSelPropertyPageBase::~C_TFWPinSelPropertyPageBase() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

// A control missing from the page's template is skipped, so callers can hide controls without
// testing for them first.
void C_TFWPinSelPropertyPageBase::ShowControl(CWnd& control, bool show) {
  if (Exists(control)) control.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Keeps plain pointers to the register map, wizard, chip and host. The page does not free them,
// and they must outlive it because later steps still use them. A null chip leaves the port and
// feature interfaces null, which the code below and OnInitDialog test for. m_initialised is not
// reset, so a page that was already filled once loads from the wizard's info the next time its
// window is created.
int C_TFWPinSelPropertyPageBase::Initialize(const char* chipName, std::map<std::string, int>* registerMap,
                                            C_ModuleStatInfoMgr* wizard, I_ChipObject* chip, I_ModuleStatInfoMgr* host,
                                            int useDefaults, int readOnly) {
  m_pRegisterMap = registerMap;
  m_pWizard = wizard;
  m_pWizardInfo = ScriptInfo(wizard, kPartKestrulInfo);
  m_pWizardInfo6 = ScriptInfo(wizard, kPartKestrulInfo2);
  m_pChip = chip;
  m_pChipPorts = chip ? C_ChipInfoLoader::GetChipInterface3(chip) : nullptr;
  m_pChipFeatures = chip ? C_ChipInfoLoader::GetChipInterface4(chip) : nullptr;
  m_pHostInfo = ScriptInfo(host, kPartKestrulInfo);
  m_pHostInfo6 = ScriptInfo(host, kPartKestrulInfo2);
  if (host) {
    if (wizard) wizard->SetUserValue(host->GetUserValue());
    m_info.SetUserValue(host->GetUserValue());
  }
  if (m_pHostInfo && m_pOwnInfo) m_pOwnInfo->SetUnsavedValue(m_pHostInfo->GetUnsavedValue());
  m_checker.Initialize(chipName, host, chip);
  m_pHost = host;
  m_useDefaults = useDefaults;
  m_chipName.Assign(chipName ? chipName : "");
  m_readOnly = readOnly;
  // The library settings are copied from the host into the page's own m_info only, whereas the pin
  // map further down goes to both the wizard and m_info.
  auto* hostLib = Part<I_SynthLibConfigInfoMgr>(host, kPartSynthLibConfig);
  auto* ownLib = Part<I_SynthLibConfigInfoMgr>(&m_info, kPartSynthLibConfig);
  if (hostLib && ownLib) {
    WORD before = 0, after = 0;
    hostLib->GetLibUsedRAM(&before, &after);
    ownLib->SetLibUsedRAM(before, after);
    ownLib->SetStackUsedRAM(hostLib->GetStackUsedRAM());
    ownLib->SetEnableSIM(hostLib->GetEnableSIM());
    ownLib->SetSIMType(hostLib->GetSIMType());
    ownLib->SetExtMemoryChipSelectPinNum(hostLib->GetExtMemoryChipSelectPinNum());
    ownLib->SetCapability(hostLib->GetCapability());
    ownLib->SetMultiMidiNums(hostLib->GetMultiMidiNums());
    ownLib->SetEnableStdSPI(hostLib->GetEnableStdSPI());
  }
  auto* hostMap = Part<I_LumetraPinMapInfoMgr>(host, kPartLumetraPinMap);
  if (hostMap) {
    if (auto* wizardMap = Part<I_LumetraPinMapInfoMgr>(wizard, kPartLumetraPinMap)) CopyLumetraPinMap(hostMap, wizardMap);
    if (auto* ownMap = Part<I_LumetraPinMapInfoMgr>(&m_info, kPartLumetraPinMap)) CopyLumetraPinMap(hostMap, ownMap);
  }
  // Load takes m_info, so it comes after the library settings and the pin map have been copied
  // there. OnInitDialog repeats it once the project's selection has been stored.
  m_pins.Load(m_chipName.GetString(), &m_info);
  // The lists are emptied first so that a second call does not add another chip's ports to the
  // earlier ones. Key inputs and key outputs start from the same matrix ports.
  m_keyInputPorts.RemoveAll();
  m_keyOutputPorts.RemoveAll();
  m_inputPorts.RemoveAll();
  m_outputPorts.RemoveAll();
  m_keyMatrixPorts.RemoveAll();
  if (m_pChipFeatures) {
    AddList(m_keyInputPorts, m_pChipFeatures->GetKeyMatrixPorts());
    AddList(m_keyOutputPorts, m_pChipFeatures->GetKeyMatrixPorts());
    AddList(m_inputPorts, m_pChipFeatures->GetInputPorts());
    AddList(m_outputPorts, m_pChipFeatures->GetOutputPorts());
  }
  m_keyMatrixPorts.Append(&m_keyInputPorts);
  m_keyMatrixPorts.Append(&m_keyOutputPorts);
  return 1;
}

void C_TFWPinSelPropertyPageBase::DoDataExchange(CDataExchange* pDX) {
  C_IDEBaseTabDlg::DoDataExchange(pDX);
  struct Binding {
    int id;
    CWnd* control;
  };
  // One table serves pages with different templates. A control that the template lacks stays
  // unbound and has no window, which is why the other methods test Exists before touching one.
  const Binding bindings[] = {
      {IDC_PINPAGE_ADC_LABEL, &m_adcLabel},
      {IDC_PINPAGE_ADC, &m_adcCombo},
      {IDC_PINPAGE_MODE_LABEL, &m_modeLabel},
      {IDC_PINPAGE_MODE, &m_modeCombo},
      {IDC_PINPAGE_MODE_DEBOUNCE, &m_modeDebounceCombo},
      {IDC_PINPAGE_MODE_DEBOUNCE_LABEL, &m_modeDebounceLabel},
      {IDC_PINPAGE_TRIGGER, &m_triggerCombo},
      {IDC_PINPAGE_TRIGGER_DEBOUNCE, &m_triggerDebounceCombo},
      {IDC_PINPAGE_TRIGGER_DEBOUNCE_LIST, &m_triggerDebounceList},
      {IDC_PINPAGE_KEYPAD_LABEL, &m_keypadLabel},
      {IDC_PINPAGE_KEYPAD_SIZE, &m_keypadSizeCombo},
      {IDC_PINPAGE_KEY_INPUT, &m_keyInputCombo},
      {IDC_PINPAGE_TIMES, &m_timesLabel},
      {IDC_PINPAGE_KEY_OUTPUT, &m_keyOutputCombo},
      {IDC_PINPAGE_KEY_DEBOUNCE_LABEL, &m_keyDebounceLabel},
      {IDC_PINPAGE_KEY_DEBOUNCE, &m_keyDebounceCombo},
      {IDC_PINPAGE_KEY_DEBOUNCE_LIST_LABEL, &m_keyDebounceListLabel},
      {IDC_PINPAGE_KEY_DEBOUNCE_LIST, &m_keyDebounceList},
      {IDC_PINPAGE_OUTPUT, &m_outputCombo},
      {IDC_PINPAGE_EVENT, &m_eventEdit},
      {IDC_PINPAGE_EVENT_SPIN, &m_eventSpin},
      {IDC_PINPAGE_INSTRUMENT_LABEL, &m_instrumentLabel},
      {IDC_PINPAGE_INSTRUMENT, &m_instrumentEdit},
      {IDC_PINPAGE_INSTRUMENT_SPIN, &m_instrumentSpin},
      {IDC_PINPAGE_RAM, &m_ramLabel},
      {IDC_PINPAGE_AUDIO_OUTPUT, &m_audioOutputCombo},
      {IDC_PINPAGE_LIBRARY_LABEL, &m_libraryLabel},
      {IDC_PINPAGE_LIBRARY, &m_libraryCombo},
      {IDC_PINPAGE_OPTIONAL_FUNCTIONS, &m_optionalFunctions},
  };
  // An id of -1 is skipped because Windows dialogs use it for static items that nobody addresses,
  // so it does not identify a single control.
  for (const Binding& b : bindings)
    if (b.id != -1 && ::GetDlgItem(m_hWnd, b.id)) DDX_Control(pDX, b.id, *b.control);
}

// A chip without features, a null text and an empty text all count as having no mode pins.
bool C_TFWPinSelPropertyPageBase::HasModePins() {
  const char* text = m_pChipFeatures ? m_pChipFeatures->GetModePinText() : nullptr;
  return text && *text;
}

// Sets up the controls in three stages: hide what the chip cannot offer, fill the choices, then
// load the values. The choices must be in the combos before the load so that there are entries to
// select.
BOOL C_TFWPinSelPropertyPageBase::OnInitDialog() {
  C_IDEBaseTabDlg::OnInitDialog();
  int lo = 0, hi = 0;
  m_checker.GetAdcRange(&lo, &hi);
  if (hi == 0) {
    ShowControl(m_adcLabel, false);
    ShowControl(m_adcCombo, false);
  }
  if (!HasModePins()) HideModePinControls();
  // "None" takes index 0, so the chip's sizes start at index 1. GetKeypadSize relies on this when
  // it treats an index of 0 or less as no size chosen.
  if (Exists(m_keypadSizeCombo)) m_keypadSizeCombo.AddString("None");
  auto hideKeyDebounce = [this] {
    ShowControl(m_keyDebounceCombo, false);
    ShowControl(m_keyDebounceLabel, false);
    ShowControl(m_keyDebounceList, false);
    ShowControl(m_keyDebounceListLabel, false);
  };
  // A chip offers either a fixed list of matrix sizes or free input and output counts. The
  // controls of the other style are hidden in each branch, and the key debounce controls go too
  // when no matrix is possible.
  if (m_pChipPorts && m_pChipPorts->HasKeypadSizeList()) {
    const int n = m_pChipPorts->GetKeypadSizeCount();
    if (n > 0) {
      for (int i = 0; i < n; ++i) {
        int in = 0, out = 0;
        m_pChipPorts->GetKeypadSize(i, &in, &out);
        // Inputs come first: 4 inputs and 3 outputs give the entry "4*3".
        const std::string entry = std::to_string(in) + "*" + std::to_string(out);
        if (Exists(m_keypadSizeCombo)) m_keypadSizeCombo.AddString(entry.c_str());
      }
    } else {
      ShowControl(m_keypadLabel, false);
      ShowControl(m_keypadSizeCombo, false);
      hideKeyDebounce();
    }
    ShowControl(m_keyInputCombo, false);
    ShowControl(m_keyOutputCombo, false);
    ShowControl(m_timesLabel, false);
  } else {
    const int maxIn = m_pChipPorts ? m_pChipPorts->GetMaxKeyInputs() : 0;
    const int maxOut = m_pChipPorts ? m_pChipPorts->GetMaxKeyOutputs() : 0;
    // A matrix needs both sides, so a limit of 8 inputs with 0 outputs hides the whole group.
    if (maxIn != 0 && maxOut != 0) {
      FillComboRange(0, maxIn, 1, &m_keyInputCombo);
      FillComboRange(0, maxOut, 1, &m_keyOutputCombo);
    } else {
      ShowControl(m_keypadLabel, false);
      ShowControl(m_keyInputCombo, false);
      ShowControl(m_keyOutputCombo, false);
      ShowControl(m_timesLabel, false);
      hideKeyDebounce();
    }
    ShowControl(m_keypadSizeCombo, false);
  }
  // Keys have their own debounce choices, while direct triggers and mode pins share one set. A
  // null text is still added, as an empty entry, so that combo indexes stay in step with the
  // chip's indexes.
  if (m_pChipPorts) {
    for (int i = 0; i < m_pChipPorts->GetKeyDebounceCount(); ++i) {
      const char* text = nullptr;
      m_pChipPorts->GetKeyDebounce(i, &text);
      if (Exists(m_keyDebounceCombo)) m_keyDebounceCombo.AddString(text ? text : "");
    }
    for (int i = 0; i < m_pChipPorts->GetDebounceCount(); ++i) {
      const char* text = nullptr;
      m_pChipPorts->GetDebounce(i, &text);
      if (Exists(m_triggerDebounceCombo)) m_triggerDebounceCombo.AddString(text ? text : "");
      if (Exists(m_modeDebounceCombo)) m_modeDebounceCombo.AddString(text ? text : "");
    }
  }
  for (CPropertyListCtrl* list : {&m_triggerDebounceList, &m_keyDebounceList}) {
    if (!Exists(*list)) continue;
    list->m_bBoldSelection = 1;
    list->SetGridPen(RGB(74, 109, 132), PS_SOLID);
    // WM_GETFONT hands out the dialog's own font without passing on ownership, so the lists must
    // not delete it.
    list->SetFont(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    list->SetItemHeight(0, 24);
  }
  if (m_pChipFeatures) {
    if (Exists(m_eventSpin)) m_eventSpin.SetRange32(0, m_pChipFeatures->GetMaxEventCount());
    // The cast keeps the low 16 bits, so a count of -1 would become an upper limit of 65535.
    if (Exists(m_instrumentSpin))
      m_instrumentSpin.SetRange32(0, static_cast<unsigned short>(m_pChipFeatures->GetMaxInstrumentCount()));
    if (m_pChipFeatures->GetDefaultInstrumentCount() == -1) {
      ShowControl(m_instrumentLabel, false);
      ShowControl(m_instrumentSpin, false);
      ShowControl(m_instrumentEdit, false);
    }
  }
  const int result = GetInitDialogResult();
  // The first time, the host's project info goes to the wizard's before LoadFromProject runs; the
  // result is stored in m_info, and m_pins is reloaded from it. Later windows of the same page
  // take the wizard's info instead, so the host copy is not repeated over it.
  if (m_initialised) {
    LoadFromWizardInfo();
  } else {
    CopyScriptProjectInfo(m_chipName.GetString(), m_pHostInfo, m_pHostInfo6, m_pWizardInfo, m_pWizardInfo6, 1);
    LoadFromProject();
    StoreToProjectInfo(&m_info);
    m_pins.Load(m_chipName.GetString(), &m_info);
    m_initialised = 1;
  }
  // Called directly, as if the user had changed the last combo, so that both load paths end with
  // the refill-end hook, a store to m_info and ApplyPinChange.
  OnOutputPinCountChanged();
  if (m_readOnly) DisableControls();
  return result;
}

// ---- the pin-count chain -----------------------------------------------------------------------------

int C_TFWPinSelPropertyPageBase::ComboNumber(CComboBox& combo, int fallback) {
  int v = fallback;
  if (!Exists(combo) || !GetComboInt(&combo, &v)) return fallback;
  return v;
}

void C_TFWPinSelPropertyPageBase::RefillCountRange(CComboBox& combo, int lo, int hi) {
  if (Exists(combo)) RefillCountCombo(&combo, lo, hi);
}

// Head of the chain, and the only place that calls OnPinRefillStart. Each refill method calls the
// next one, down to RefillOutputPinCombo.
void C_TFWPinSelPropertyPageBase::RefillAdcCombo() {
  OnPinRefillStart();
  RefillCount(m_adcCombo, &C_TFPinSelectionChecker::GetAdcRange);
  RefillModePinCombo();
}

void C_TFWPinSelPropertyPageBase::HideModePinControls() {
  ShowControl(m_modeLabel, false);
  ShowControl(m_modeCombo, false);
  ShowControl(m_modeDebounceCombo, false);
  ShowControl(m_modeDebounceLabel, false);
}

// Without mode pins the range stays 0 to 0, so a combo that exists but is hidden cannot keep a
// count that takes pins from the later ranges.
void C_TFWPinSelPropertyPageBase::RefillModePinCount() {
  int lo = 0, hi = 0;
  if (HasModePins())
    m_checker.GetRangePerGroup(&lo, &hi);
  else
    HideModePinControls();
  RefillCountRange(m_modeCombo, lo, hi);
}

// The only step that passes the ADC count to the checker. Chains that start further down rely on
// the value set here earlier.
void C_TFWPinSelPropertyPageBase::RefillModePinCombo() {
  m_checker.SetAdcCount(ComboNumber(m_adcCombo, 0));
  RefillModePinCount();
  RefillDirectTriggerCombo();
}

void C_TFWPinSelPropertyPageBase::RefillDirectTriggerCombo() {
  m_checker.SetModePinCount(ComboNumber(m_modeCombo, 0));
  RefillCount(m_triggerCombo, &C_TFPinSelectionChecker::GetRangeLessReserved);
  RefillKeyInputCombo();
}

// The earlier counts are passed to the checker again because a chain can start at this step, when
// the direct trigger count changes. They must be set before the range is asked for.
void C_TFWPinSelPropertyPageBase::RefillKeyInputCombo() {
  const int modes = ComboNumber(m_modeCombo, 0);
  m_checker.SetModePinCount(modes);
  m_checker.SetDirectTriggerCount(ComboNumber(m_triggerCombo, 0));
  RefillCount(m_keyInputCombo, &C_TFPinSelectionChecker::GetKeyInputRange);
  RefillKeyOutputCombo();
}

void C_TFWPinSelPropertyPageBase::RefillKeyOutputCombo() {
  const int modes = ComboNumber(m_modeCombo, 0);
  m_checker.SetModePinCount(modes);
  m_checker.SetDirectTriggerCount(ComboNumber(m_triggerCombo, 0));
  m_checker.SetKeyInputCount(ComboNumber(m_keyInputCombo, 0));
  RefillCount(m_keyOutputCombo, &C_TFPinSelectionChecker::GetKeyOutputRange);
  RefillOutputPinCombo();
}

// End of every chain. The output range comes last because it depends on what the other roles leave
// over, and the refill-end hook and the allocation update run once here rather than at each step.
void C_TFWPinSelPropertyPageBase::RefillOutputPinCombo() {
  const int inputs = ComboNumber(m_keyInputCombo, 0);
  m_checker.SetKeyInputCount(inputs);
  m_checker.SetKeyOutputCount(ComboNumber(m_keyOutputCombo, 0));
  m_checker.SetModePinCount(ComboNumber(m_modeCombo, 0));
  m_checker.SetDirectTriggerCount(ComboNumber(m_triggerCombo, 0));
  RefillCount(m_outputCombo, &C_TFPinSelectionChecker::GetOutputRange);
  OnPinRefillEnd();
  UpdatePinAllocation();
}

// Each pointer may be null. In the branch with separate combos, a missing combo leaves the
// caller's value as it was, so callers should set both to 0 beforehand.
void C_TFWPinSelPropertyPageBase::GetKeypadSize(int* inputs, int* outputs) {
  if (m_pChipPorts && m_pChipPorts->HasKeypadSizeList()) {
    // Keeps a project's size that the chip's list does not contain. With a stored 5*3 and the
    // combo at "None" or without a selection, the result is still 5 and 3. Once the user picks an
    // entry, even "None", OnKeypadSizeChosen has cleared the flag and the combo decides.
    if (m_unlistedKeypad && Exists(m_keypadSizeCombo) && m_keypadSizeCombo.GetCurSel() <= 0) {
      if (inputs) *inputs = m_unlistedInputs;
      if (outputs) *outputs = m_unlistedOutputs;
      return;
    }
    ReadKeypadSize(&m_keypadSizeCombo, inputs, outputs);
    return;
  }
  // The selection index serves as the count, which holds for a list that starts at 0 and rises by
  // 1, as OnInitDialog fills it: index 3 is the entry 3. No selection gives -1, which becomes 0
  // below.
  if (inputs && Exists(m_keyInputCombo)) *inputs = m_keyInputCombo.GetCurSel();
  if (outputs && Exists(m_keyOutputCombo)) *outputs = m_keyOutputCombo.GetCurSel();
  if (inputs && *inputs < 0) *inputs = 0;
  if (outputs && *outputs < 0) *outputs = 0;
}

// ---- reactions -----------------------------------------------------------------------------------------

void C_TFWPinSelPropertyPageBase::FollowCountChange(int followUp) {
  if (followUp & kTriggerDebounce) FillTriggerDebounce(&m_info, nullptr);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
  if (followUp & kShowAllocation) UpdatePinAllocation();
}

// The order matters: the refill may narrow later counts, the store then records the narrowed
// values, and the follow-up reads them back from m_info. Handlers pass the refill step after their
// own combo, so the one the user has just set is not refilled.
void C_TFWPinSelPropertyPageBase::CountChanged(void (C_TFWPinSelPropertyPageBase::*refill)(), int followUp) {
  (this->*refill)();
  StoreCountChange();
  FollowCountChange(followUp);
}

void C_TFWPinSelPropertyPageBase::OnAdcCountChanged() {
  CountChanged(&C_TFWPinSelPropertyPageBase::RefillModePinCombo, kTriggerDebounce);
}

void C_TFWPinSelPropertyPageBase::OnModePinCountChanged() {
  CountChanged(&C_TFWPinSelPropertyPageBase::RefillDirectTriggerCombo, kTriggerDebounce);
}

void C_TFWPinSelPropertyPageBase::OnDirectTriggerCountChanged() {
  CountChanged(&C_TFWPinSelPropertyPageBase::RefillKeyInputCombo, kTriggerDebounce);
}

void C_TFWPinSelPropertyPageBase::OnKeypadSizeChanged() {}

void C_TFWPinSelPropertyPageBase::OnKeypadSizeChosen() {
  m_unlistedKeypad = false;  // the user's choice replaces a project size the list lacks
  OnKeypadSizeChanged();
}

// Key counts leave the direct triggers alone, so their debounce list is not rebuilt. The refill
// has already updated the allocation, but before the store; kShowAllocation repeats it once the
// new counts are stored and applied.
void C_TFWPinSelPropertyPageBase::OnKeyInputCountChanged() {
  CountChanged(&C_TFWPinSelPropertyPageBase::RefillKeyOutputCombo, kShowAllocation);
}

void C_TFWPinSelPropertyPageBase::OnKeyOutputCountChanged() {
  CountChanged(&C_TFWPinSelPropertyPageBase::RefillOutputPinCombo, kShowAllocation);
}

// No combo follows the output pins, so there is nothing to refill. The end hook is called here
// because the chain that normally calls it does not run.
void C_TFWPinSelPropertyPageBase::OnOutputPinCountChanged() {
  OnPinRefillEnd();
  StoreToProjectInfo(&m_info);
  ApplyPinChange();
}

// The combo works as a command: its text is handed to the debounce list and the selection is then
// cleared, so it shows no value of its own. Without the list there is nothing to apply the text
// to, and the choice stays in the combo.
void C_TFWPinSelPropertyPageBase::OnKeyDebounceChanged() {
  if (!Exists(m_keyDebounceList)) return;
  const std::string text = WindowText(m_keyDebounceCombo);
  FillKeyDebounce(nullptr, text.c_str());
  m_keyDebounceCombo.SetCurSel(-1);
}

void C_TFWPinSelPropertyPageBase::OnTriggerDebounceChanged() {
  if (!Exists(m_triggerDebounceList)) return;
  const std::string text = WindowText(m_triggerDebounceCombo);
  FillTriggerDebounce(nullptr, text.c_str());
  m_triggerDebounceCombo.SetCurSel(-1);
}

// The store comes first because the library choices are filled from m_info and would otherwise
// follow the previous audio output.
void C_TFWPinSelPropertyPageBase::OnAudioOutputChanged() {
  StoreToProjectInfo(&m_info);
  FillSynthesisLibraryCombo(&m_info);
}

// This change does not pass through the refill chain, so the allocation update that normally comes
// at its end is requested here, after the store.
void C_TFWPinSelPropertyPageBase::OnOptionalFunctionChanged() {
  StoreToProjectInfo(&m_info);
  ApplyPinChange();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPageBase::OnSynthesisLibraryChanged() { UpdatePinAllocation(); }

void C_TFWPinSelPropertyPageBase::RequestPinAllocation(int flag) {
  if (flag) UpdatePinAllocation();
}

// A nonzero result from OnInitDialog lets Windows set the initial focus. Code that returns 0
// instead has to set the focus itself.
int C_TFWPinSelPropertyPageBase::GetInitDialogResult() { return 1; }
// The start and end hooks are not paired. The end hook also runs for chains that begin below the
// ADC combo and from OnOutputPinCountChanged, which includes every window creation, so an override
// must cope with an end that had no start.
void C_TFWPinSelPropertyPageBase::OnPinRefillStart() {}
void C_TFWPinSelPropertyPageBase::OnPinRefillEnd() {}
void C_TFWPinSelPropertyPageBase::ApplyPinChange() {}

// Runs last in OnInitDialog, once the values are loaded. Controls that the page's template lacks
// are skipped.
void C_TFWPinSelPropertyPageBase::DisableControls() {
  CWnd* controls[] = {&m_adcCombo,         &m_modeCombo,       &m_modeDebounceCombo, &m_triggerCombo,
                      &m_triggerDebounceCombo, &m_keypadSizeCombo, &m_keyInputCombo,   &m_keyOutputCombo,
                      &m_keyDebounceCombo, &m_outputCombo,     &m_eventEdit,         &m_eventSpin,
                      &m_instrumentEdit,   &m_instrumentSpin,  &m_audioOutputCombo,  &m_libraryCombo,
                      &m_optionalFunctions, &m_triggerDebounceList, &m_keyDebounceList};
  for (CWnd* c : controls)
    if (Exists(*c)) c->EnableWindow(FALSE);
  // A read-only page is still read through: the lists keep scrolling.
  for (CPropertyListCtrl* list : {&m_triggerDebounceList, &m_keyDebounceList})
    if (Exists(*list)) ::EnableScrollBar(list->m_hWnd, SB_BOTH, ESB_ENABLE_BOTH);
  if (Exists(m_optionalFunctions)) ::ShowScrollBar(m_optionalFunctions.m_hWnd, SB_BOTH, TRUE);
}
