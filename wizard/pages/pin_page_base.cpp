#include "wizard/pages/pin_page_base.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/chip_info_interfaces.h"
#include "base/chip_info_loader.h"
#include "base/cu_element_list.h"
#include "project/build_option_templates.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/pages/pin_mapping_checks.h"
#include "wizard/pages/pin_page_helpers.h"
#include "wizard/pages/project_info_copy.h"
#include "wizard/pages/user_pin_merge.h"

namespace {

const char kDefaultDebounce[] = "40ms";

I_KestrulInfoMgr2* ScriptInfo(I_ModuleStatInfoMgr* mgr, int part = kPartKestrulInfo) {
  void* p = nullptr;
  if (!mgr || !mgr->QueryPart(part, &p)) return nullptr;
  return static_cast<I_KestrulInfoMgr2*>(p);
}

template <class T>
T* Part(I_ModuleStatInfoMgr* mgr, int part) {
  void* p = nullptr;
  if (!mgr || !mgr->QueryPart(part, &p)) return nullptr;
  return static_cast<T*>(p);
}

bool EndsWithLic(const char* text) {
  const size_t n = text ? std::strlen(text) : 0;
  return n >= 4 && strcasecmp(text + n - 4, ".lic") == 0;
}

std::string WindowText(CWnd& w) {
  if (!w.m_hWnd) return "";
  CString text;
  w.GetWindowText(text);
  return text.GetString();
}

void AddList(C_CUStringList& to, I_ChipPortList* list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i)
    if (I_ChipPortRange* r = list->GetAt(i)) to.Add(r->GetName());
}

std::vector<std::string> Names(C_CUStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.emplace_back(list.GetAt(i) ? list.GetAt(i) : "");
  return out;
}

}  // namespace

void AddPinPageBaseControls(ui::DialogTemplate& t) {
  auto add = [&t](int id, const char* kind, const char* text, int x, int y, int cx, int cy, DWORD style) {
    t.items.push_back({id, kind, text, static_cast<short>(x), static_cast<short>(y), static_cast<short>(cx),
                       static_cast<short>(cy), WS_CHILD | style, 0, true});
  };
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
  add(IDC_PINPAGE_OPTIONAL_FUNCTIONS, WC_LISTBOX, "", 7, 210, 100, 60,
      LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
}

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
  m_pOwnInfo = ScriptInfo(&m_info, kPartKestrulInfo);
  m_pOwnInfo6 = ScriptInfo(&m_info, kPartKestrulInfo2);
}

C_TFWPinSelPropertyPageBase::~C_TFWPinSelPropertyPageBase() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void C_TFWPinSelPropertyPageBase::ShowControl(CWnd& control, bool show) {
  if (Exists(control)) control.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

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
  m_pins.Load(m_chipName.GetString(), &m_info);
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
  for (const Binding& b : bindings)
    if (b.id != -1 && ::GetDlgItem(m_hWnd, b.id)) DDX_Control(pDX, b.id, *b.control);
}

bool C_TFWPinSelPropertyPageBase::HasModePins() {
  const char* text = m_pChipFeatures ? m_pChipFeatures->GetModePinText() : nullptr;
  return text && *text;
}

BOOL C_TFWPinSelPropertyPageBase::OnInitDialog() {
  C_IDEBaseTabDlg::OnInitDialog();
  int lo = 0, hi = 0;
  m_checker.GetAdcRange(&lo, &hi);
  if (hi == 0) {
    ShowControl(m_adcLabel, false);
    ShowControl(m_adcCombo, false);
  }
  if (!HasModePins()) {
    ShowControl(m_modeLabel, false);
    ShowControl(m_modeCombo, false);
    ShowControl(m_modeDebounceCombo, false);
    ShowControl(m_modeDebounceLabel, false);
  }
  if (Exists(m_keypadSizeCombo)) m_keypadSizeCombo.AddString("None");
  auto hideKeyDebounce = [this] {
    ShowControl(m_keyDebounceCombo, false);
    ShowControl(m_keyDebounceLabel, false);
    ShowControl(m_keyDebounceList, false);
    ShowControl(m_keyDebounceListLabel, false);
  };
  if (m_pChipPorts && m_pChipPorts->HasKeypadSizeList()) {
    const int n = m_pChipPorts->GetKeypadSizeCount();
    if (n > 0) {
      for (int i = 0; i < n; ++i) {
        int in = 0, out = 0;
        m_pChipPorts->GetKeypadSize(i, &in, &out);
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
    list->SetFont(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    list->SetItemHeight(0, 24);
  }
  if (m_pChipFeatures) {
    if (Exists(m_eventSpin)) m_eventSpin.SetRange32(0, m_pChipFeatures->GetMaxEventCount());
    if (Exists(m_instrumentSpin))
      m_instrumentSpin.SetRange32(0, static_cast<unsigned short>(m_pChipFeatures->GetMaxInstrumentCount()));
    if (m_pChipFeatures->GetDefaultInstrumentCount() == -1) {
      ShowControl(m_instrumentLabel, false);
      ShowControl(m_instrumentSpin, false);
      ShowControl(m_instrumentEdit, false);
    }
  }
  const int result = GetInitDialogResult();
  if (m_initialised) {
    LoadFromWizardInfo();
  } else {
    CopyScriptProjectInfo(m_chipName.GetString(), m_pHostInfo, m_pHostInfo6, m_pWizardInfo, m_pWizardInfo6, 1);
    LoadFromProject();
    StoreToProjectInfo(&m_info);
    m_pins.Load(m_chipName.GetString(), &m_info);
    m_initialised = 1;
  }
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

void C_TFWPinSelPropertyPageBase::RefillAdcCombo() {
  OnPinRefillStart();
  if (Exists(m_adcCombo)) {
    int lo = 0, hi = 0;
    m_checker.GetAdcRange(&lo, &hi);
    RefillCountCombo(&m_adcCombo, lo, hi);
  }
  RefillModePinCombo();
}

void C_TFWPinSelPropertyPageBase::RefillModePinCombo() {
  m_checker.SetAdcCount(ComboNumber(m_adcCombo, 0));
  int lo = 0, hi = 0;
  if (HasModePins()) {
    m_checker.GetRangePerGroup(&lo, &hi);
  } else {
    ShowControl(m_modeLabel, false);
    ShowControl(m_modeCombo, false);
    ShowControl(m_modeDebounceCombo, false);
    ShowControl(m_modeDebounceLabel, false);
  }
  RefillCountCombo(&m_modeCombo, lo, hi);
  RefillDirectTriggerCombo();
}

void C_TFWPinSelPropertyPageBase::RefillDirectTriggerCombo() {
  m_checker.SetModePinCount(ComboNumber(m_modeCombo, 0));
  int lo = 0, hi = 0;
  m_checker.GetRangeLessReserved(&lo, &hi);
  RefillCountCombo(&m_triggerCombo, lo, hi);
  RefillKeyInputCombo();
}

void C_TFWPinSelPropertyPageBase::RefillKeyInputCombo() {
  const int modes = ComboNumber(m_modeCombo, 0);
  m_checker.SetModePinCount(modes);
  m_checker.SetDirectTriggerCount(ComboNumber(m_triggerCombo, 0));
  int lo = 0, hi = 0;
  m_checker.GetKeyInputRange(&lo, &hi);
  RefillCountCombo(&m_keyInputCombo, lo, hi);
  RefillKeyOutputCombo();
}

void C_TFWPinSelPropertyPageBase::RefillKeyOutputCombo() {
  const int modes = ComboNumber(m_modeCombo, 0);
  m_checker.SetModePinCount(modes);
  m_checker.SetDirectTriggerCount(ComboNumber(m_triggerCombo, 0));
  m_checker.SetKeyInputCount(ComboNumber(m_keyInputCombo, 0));
  int lo = 0, hi = 0;
  m_checker.GetKeyOutputRange(&lo, &hi);
  RefillCountCombo(&m_keyOutputCombo, lo, hi);
  RefillOutputPinCombo();
}

void C_TFWPinSelPropertyPageBase::RefillOutputPinCombo() {
  const int inputs = ComboNumber(m_keyInputCombo, 0);
  m_checker.SetKeyInputCount(inputs);
  m_checker.SetKeyOutputCount(ComboNumber(m_keyOutputCombo, 0));
  m_checker.SetModePinCount(ComboNumber(m_modeCombo, 0));
  m_checker.SetDirectTriggerCount(ComboNumber(m_triggerCombo, 0));
  int lo = 0, hi = 0;
  m_checker.GetOutputRange(&lo, &hi);
  RefillCountCombo(&m_outputCombo, lo, hi);
  OnPinRefillEnd();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPageBase::GetKeypadSize(int* inputs, int* outputs) {
  if (m_pChipPorts && m_pChipPorts->HasKeypadSizeList()) {
    if (m_unlistedKeypad && Exists(m_keypadSizeCombo) && m_keypadSizeCombo.GetCurSel() <= 0) {
      if (inputs) *inputs = m_unlistedInputs;
      if (outputs) *outputs = m_unlistedOutputs;
      return;
    }
    ReadKeypadSize(&m_keypadSizeCombo, inputs, outputs);
    return;
  }
  if (inputs && Exists(m_keyInputCombo)) *inputs = m_keyInputCombo.GetCurSel();
  if (outputs && Exists(m_keyOutputCombo)) *outputs = m_keyOutputCombo.GetCurSel();
  if (inputs && *inputs < 0) *inputs = 0;
  if (outputs && *outputs < 0) *outputs = 0;
}

// ---- reactions -----------------------------------------------------------------------------------------

void C_TFWPinSelPropertyPageBase::OnAdcCountChanged() {
  RefillModePinCombo();
  StoreToProjectInfo(&m_info);
  FillTriggerDebounce(&m_info, nullptr);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
}

void C_TFWPinSelPropertyPageBase::OnModePinCountChanged() {
  RefillDirectTriggerCombo();
  StoreToProjectInfo(&m_info);
  FillTriggerDebounce(&m_info, nullptr);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
}

void C_TFWPinSelPropertyPageBase::OnDirectTriggerCountChanged() {
  RefillKeyInputCombo();
  StoreToProjectInfo(&m_info);
  FillTriggerDebounce(&m_info, nullptr);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
}

void C_TFWPinSelPropertyPageBase::OnKeypadSizeChanged() {}

void C_TFWPinSelPropertyPageBase::OnKeypadSizeChosen() {
  m_unlistedKeypad = false;  // the user's choice replaces a project size the list lacks
  OnKeypadSizeChanged();
}

void C_TFWPinSelPropertyPageBase::OnKeyInputCountChanged() {
  RefillKeyOutputCombo();
  StoreToProjectInfo(&m_info);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPageBase::OnKeyOutputCountChanged() {
  RefillOutputPinCombo();
  StoreToProjectInfo(&m_info);
  FillKeyDebounce(&m_info, nullptr);
  ApplyPinChange();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPageBase::OnOutputPinCountChanged() {
  OnPinRefillEnd();
  StoreToProjectInfo(&m_info);
  ApplyPinChange();
}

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

void C_TFWPinSelPropertyPageBase::OnAudioOutputChanged() {
  StoreToProjectInfo(&m_info);
  FillSynthesisLibraryCombo(&m_info);
}

void C_TFWPinSelPropertyPageBase::OnOptionalFunctionChanged() {
  StoreToProjectInfo(&m_info);
  ApplyPinChange();
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPageBase::OnSynthesisLibraryChanged() { UpdatePinAllocation(); }

void C_TFWPinSelPropertyPageBase::RequestPinAllocation(int flag) {
  if (flag) UpdatePinAllocation();
}

int C_TFWPinSelPropertyPageBase::GetInitDialogResult() { return 1; }
void C_TFWPinSelPropertyPageBase::OnPinRefillStart() {}
void C_TFWPinSelPropertyPageBase::OnPinRefillEnd() {}
void C_TFWPinSelPropertyPageBase::ApplyPinChange() {}

void C_TFWPinSelPropertyPageBase::DisableControls() {
  CWnd* controls[] = {&m_adcCombo,         &m_modeCombo,       &m_modeDebounceCombo, &m_triggerCombo,
                      &m_triggerDebounceCombo, &m_keypadSizeCombo, &m_keyInputCombo,   &m_keyOutputCombo,
                      &m_keyDebounceCombo, &m_outputCombo,     &m_eventEdit,         &m_eventSpin,
                      &m_instrumentEdit,   &m_instrumentSpin,  &m_audioOutputCombo,  &m_libraryCombo,
                      &m_optionalFunctions, &m_triggerDebounceList, &m_keyDebounceList};
  for (CWnd* c : controls)
    if (Exists(*c)) c->EnableWindow(FALSE);
}

// ---- settings transfer ---------------------------------------------------------------------------------

void C_TFWPinSelPropertyPageBase::LoadFrom(I_ModuleStatInfoMgr* source, bool defaults, bool fromWizard) {
  I_KestrulInfoMgr2* info = ScriptInfo(source);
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
  // The keypad-size combo shows the project's matrix, so that the next store keeps it.
  // A size the list lacks is kept as the project has it until the user picks one.
  m_unlistedKeypad = false;
  if (!defaults && info && m_pChipPorts && m_pChipPorts->HasKeypadSizeList() &&
      !SelectKeypadSize(&m_keypadSizeCombo, info->GetKeyMatrixInputPinNum(), info->GetKeyMatrixOutputPinNum())) {
    m_unlistedKeypad = true;
    m_unlistedInputs = info->GetKeyMatrixInputPinNum();
    m_unlistedOutputs = info->GetKeyMatrixOutputPinNum();
  }
  if (Exists(m_modeDebounceCombo) && m_modeDebounceCombo.GetCount() > 0) {
    int value = 0;
    const char* wanted = defaults || !info ? kDefaultDebounce : info->GetModePinDebounceTime(&value);
    int found = -1;
    for (int i = 0; found < 0 && m_pChipPorts && i < m_pChipPorts->GetDebounceCount(); ++i) {
      const char* text = nullptr;
      m_pChipPorts->GetDebounce(i, &text);
      if (text && wanted && strcasecmp(text, wanted) == 0) found = i;
    }
    m_modeDebounceCombo.SetCurSel(found);
  }
  I_ModuleStatInfoMgr* fillFrom = defaults ? nullptr : source;
  FillKeyDebounce(fillFrom, nullptr);
  FillTriggerDebounce(fillFrom, nullptr);
  if (m_pChipFeatures) {
    SetWindowInt(&m_eventEdit, defaults ? m_pChipFeatures->GetDefaultEventCount() : (info ? info->GetEventNum() : 0));
    const int defaultInstruments = m_pChipFeatures->GetDefaultInstrumentCount();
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
      if (n > 0) m_audioOutputCombo.SetCurSel(defaults ? n - 1 : remembered);
    }
  }
  FillSynthesisLibraryCombo(fromWizard ? source : m_pHost);
  FillOptionalFunctionList(defaults ? nullptr : source);
}

void C_TFWPinSelPropertyPageBase::LoadFromProject() { LoadFrom(m_pHost, m_useDefaults != 0, false); }

void C_TFWPinSelPropertyPageBase::LoadFromWizardInfo() { LoadFrom(m_pWizard, false, true); }

int C_TFWPinSelPropertyPageBase::StoreToProjectInfo(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  if (!info) return 0;
  const int maxEvents = m_pChipFeatures ? m_pChipFeatures->GetMaxEventCount() : 0;
  const int events = GetWindowInt(&m_eventEdit);
  if (static_cast<unsigned>(events) > static_cast<unsigned>(maxEvents)) {
    ShowRangeError("# of Events", 0, maxEvents, this);
    if (Exists(m_eventEdit)) m_eventEdit.SetFocus();
    return 0;
  }
  info->SetEventNum(events);
  const int maxInstruments = m_pChipFeatures ? m_pChipFeatures->GetMaxInstrumentCount() : 0;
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
  int inputs = 0, outputs = 0;
  GetKeypadSize(&inputs, &outputs);
  info->SetKeyMatrixInputPinNum(inputs);
  info->SetKeyMatrixOutputPinNum(outputs);
  info->SetADCPinNum(ComboNumber(m_adcCombo, 0));
  info->SetModePinNum(ComboNumber(m_modeCombo, 0));
  info->SetDirectTriggerNum(ComboNumber(m_triggerCombo, 0));
  info->SetOutputPinNum(ComboNumber(m_outputCombo, 0));
  const std::string library = WindowText(m_libraryCombo);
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
  if (m_pChipFeatures && !m_pChipFeatures->GetAudioOutputValue(output.c_str(), &speaker)) speaker = 0;
  info->SetSpeakerTypeValue(speaker);
  StoreOptionalFunctions(mgr);
  if (I_KestrulInfoMgr2* info6 = ScriptInfo(mgr, kPartKestrulInfo2)) info6->SetUserFunctionCallLevel(0);
  return 1;
}

namespace {

struct Choices {
  C_CUStringList texts;
  std::string joined;
};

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
    if (i) c.joined += "!";
    c.joined += text ? text : "";
  }
  return c;
}

int IndexOf(C_CUStringList& list, const char* text) {
  for (int i = 0; text && i < list.GetCount(); ++i)
    if (list.GetAt(i) && strcasecmp(list.GetAt(i), text) == 0) return i;
  return 0;
}

}  // namespace

void C_TFWPinSelPropertyPageBase::FillTriggerDebounce(I_ModuleStatInfoMgr* mgr, const char* text) {
  Choices c = DebounceChoices(m_pChipPorts, false);
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  int rows = 1;
  const bool list = Exists(m_triggerDebounceList);
  if (list) {
    m_triggerDebounceList.RemoveAllItems();
    rows = ComboNumber(m_triggerCombo, 0);
  }
  for (int j = 0; j < rows; ++j) {
    int value = 0;
    const char* wanted = text;
    if (!wanted && info) {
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

void C_TFWPinSelPropertyPageBase::FillKeyDebounce(I_ModuleStatInfoMgr* mgr, const char* text) {
  Choices c = DebounceChoices(m_pChipPorts, true);
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  int rows = 1;
  const bool list = Exists(m_keyDebounceList);
  if (list) {
    m_keyDebounceList.RemoveAllItems();
    int inputs = 0, outputs = 0;
    GetKeypadSize(&inputs, &outputs);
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

void C_TFWPinSelPropertyPageBase::StoreKeyDebounce(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  if (!info || !m_pChipPorts) return;
  C_CUStringList names;
  C_CUElementList<unsigned long> values;
  auto add = [&](int index) {
    const char* text = nullptr;
    const int value = m_pChipPorts->GetKeyDebounce(index, &text);
    names.Add(text ? text : "");
    values.Add(static_cast<unsigned long>(value));
  };
  if (Exists(m_keyDebounceList)) {
    for (int r = 0; r < m_keyDebounceList.GetCount(); ++r) {
      int index = 0;
      m_keyDebounceList.GetItemValue(r, &index);
      add(index);
    }
  } else {
    const int sel = Exists(m_keyDebounceCombo) ? m_keyDebounceCombo.GetCurSel() : -1;
    add(sel < 0 ? 0 : sel);
  }
  info->SetKeyMatrixDebounceTimes(&names, &values);
}

void C_TFWPinSelPropertyPageBase::StoreTriggerDebounce(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  if (!info || !m_pChipPorts) return;
  C_CUStringList names;
  C_CUElementList<unsigned long> values;
  auto add = [&](int index) {
    const char* text = nullptr;
    const int value = m_pChipPorts->GetDebounce(index, &text);
    names.Add(text ? text : "");
    values.Add(static_cast<unsigned long>(value));
  };
  if (Exists(m_triggerDebounceList)) {
    for (int r = 0; r < m_triggerDebounceList.GetCount(); ++r) {
      int index = 0;
      m_triggerDebounceList.GetItemValue(r, &index);
      add(index);
    }
  } else {
    const int sel = Exists(m_triggerDebounceCombo) ? m_triggerDebounceCombo.GetCurSel() : -1;
    add(sel < 0 ? 0 : sel);
  }
  info->SetDirectTriggerDebounceTimes(&names, &values);
}

void C_TFWPinSelPropertyPageBase::FillSynthesisLibraryCombo(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  const char* current = info ? info->GetSynthesisLibrary() : nullptr;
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
  const std::string output = WindowText(m_audioOutputCombo);
  if (Exists(m_libraryCombo) && m_pChipFeatures) {
    m_libraryCombo.ResetContent();
    I_CUStringList* libraries = m_pChipFeatures->GetSynthesisLibraries();
    for (int i = 0; libraries && i < libraries->GetCount(); ++i) {
      const char* name = libraries->GetAt(i);
      if (!name) continue;
      bool fits = true;
      if (I_ChipSynthesisLibrary* lib = m_pChipFeatures->GetSynthesisLibrary(name)) {
        I_CUStringList* outputs = lib->GetAudioOutputs();
        if (outputs && outputs->GetCount() > 0) {
          fits = false;
          for (int k = 0; k < outputs->GetCount(); ++k)
            if (outputs->GetAt(k) && strcasecmp(outputs->GetAt(k), output.c_str()) == 0) fits = true;
        }
        lib->Release();
      }
      if (fits) m_libraryCombo.AddString(name);
    }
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
    if (m_optionalFunctions.GetCount() == 0) {
      for (int i = 0; i < m_pChipFeatures->GetOptionalFunctionCount(); ++i) {
        I_ChipOptionalFunction* f = m_pChipFeatures->GetOptionalFunction(i);
        const char* name = f ? f->GetName() : "";
        const int row = m_optionalFunctions.AddString(name ? name : "");
        m_optionalFunctions.SetItemData(row, f ? f->GetMask() : 0);
        if (name && std::strcmp(name, "Initial RAM Clear") == 0) m_optionalFunctions.SetCheck(row, 1);
      }
    }
    if (I_KestrulInfoMgr2* info = ScriptInfo(mgr)) {
      const unsigned flags = static_cast<unsigned>(info->GetOptionalFunctionFlag());
      for (int i = 0; i < m_optionalFunctions.GetCount(); ++i)
        m_optionalFunctions.SetCheck(i, (flags & static_cast<unsigned>(m_optionalFunctions.GetItemData(i))) ? 1 : 0);
    }
  }
  UpdatePinAllocation();
}

void C_TFWPinSelPropertyPageBase::StoreOptionalFunctions(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  if (!info || !Exists(m_optionalFunctions)) return;
  unsigned flags = 0;
  for (int i = 0; i < m_optionalFunctions.GetCount(); ++i)
    if (m_optionalFunctions.GetCheck(i) == 1) flags |= static_cast<unsigned>(m_optionalFunctions.GetItemData(i));
  info->SetOptionalFunctionFlag(static_cast<int>(flags));
}

// ---- pin allocation and RAM ---------------------------------------------------------------------------

void C_TFWPinSelPropertyPageBase::UpdatePinAllocation() {
  StoreToProjectInfo(&m_info);
  m_pins.AllocatePins(1, 1, 0, 1);
  if (!BuildPinAssignments(&m_info, 1)) BuildPinAssignments(&m_info, 0);
  CheckUserDefinedPins();
  const int freeRam = m_pins.GetFreeRam(-1, 1);
  int script = 0, light = 0;
  const int used = m_pins.GetUsedRam(-1, &script, &light);
  ShowRamSummary(freeRam, used, script, light);
}

void C_TFWPinSelPropertyPageBase::ShowRamSummary(int freeRam, int usedRam, int scriptRam, int lightIoRam) {
  (void)freeRam;
  char text[160];
  std::snprintf(text, sizeof text, "Kestrul RAM: %d\nLMT RAM: %d\nTotal RAM: %d", scriptRam, lightIoRam, usedRam);
  if (Exists(m_ramLabel)) m_ramLabel.SetWindowText(text);
  if (m_hWnd) {
    ::PostMessage(m_hWnd, kPageNoticeMessage, 2, scriptRam);
    ::PostMessage(m_hWnd, kPageNoticeMessage, 3, lightIoRam);
  }
}

int C_TFWPinSelPropertyPageBase::GetPortPinName(int port, int bit, C_CUString& text) {
  if (!m_pRegisterMap) return 0;
  std::string s;
  if (!pinmap::PortPinName(*m_pRegisterMap, port, bit, s)) return 0;
  text.Assign(s.c_str());
  return 1;
}

int C_TFWPinSelPropertyPageBase::IsPortAllowed(const char* pinName, int usage) {
  return userpins::IsPortAllowed(pinName ? pinName : "", usage, Names(m_keyInputPorts), Names(m_inputPorts),
                                 Names(m_outputPorts))
             ? 1
             : 0;
}

int C_TFWPinSelPropertyPageBase::BuildPinAssignments(I_ModuleStatInfoMgr* mgr, int flag) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr, kPartKestrulInfo2);
  if (!info) return 0;
  if (!m_pins.AllocatePins(1, 1, flag, 1)) return 0;
  static const std::map<std::string, int> none;
  const std::map<std::string, int>& map = m_pRegisterMap ? *m_pRegisterMap : none;
  auto port = [&map](const C_CUString& name) {
    return static_cast<unsigned long>(pinmap::PortIndex(map, name.GetString() ? name.GetString() : ""));
  };
  const int keys = info->GetKeyMatrixInputPinNum() * info->GetKeyMatrixOutputPinNum();
  C_CUElementList<unsigned long> numbers, keyPorts, keyBits;
  for (int k = 0; k < keys; ++k) {
    C_CUString inName, outName;
    int inBit = 0, outBit = 0;
    m_pins.GetKeyMatrixPins(k, inName, &inBit, outName, &outBit);
    const unsigned long in = port(inName), out = port(outName);
    const bool known = map.count(inName.GetString() ? inName.GetString() : "") &&
                       map.count(outName.GetString() ? outName.GetString() : "");
    numbers.Add(static_cast<unsigned long>(k + 1));
    keyPorts.Add(known ? (out << 16) + in : 0);
    keyBits.Add((static_cast<unsigned long>(outBit) << 16) + static_cast<unsigned long>(inBit));
  }
  info->SetUserDefinedKeyMatrixInfo(&numbers, &keyPorts, &keyBits);
  using Lookup = int (C_TFPinMapping::*)(int, C_CUString&, int*);
  auto group = [&](int count, Lookup lookup, C_CUElementList<unsigned long>& ports,
                   C_CUElementList<unsigned long>& bits) {
    for (int i = 0; i < count; ++i) {
      C_CUString name;
      int bit = 0;
      (m_pins.*lookup)(i, name, &bit);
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
    group(info->GetDirectTriggerNum(), &C_TFPinMapping::GetTriggerPinName, ports, bits);
    info->SetUserDefinedDirectTriggerInfo(&ports, &bits);
  }
  {
    C_CUElementList<unsigned long> ports, bits;
    group(info->GetOutputPinNum(), &C_TFPinMapping::GetOutputOrMeterPin, ports, bits);
    group(static_cast<int>(info->GetVolumeMeterPinNum()), &C_TFPinMapping::GetVolumeMeterPin, ports, bits);
    info->SetUserDefinedOutputPinInfo(&ports, &bits);
  }
  return 1;
}

namespace {

// A script project's counts and user pins, read in the list form the chip family uses.
userpins::Assignment ReadAssignment(I_KestrulInfoMgr2* info, bool threeValues) {
  userpins::Assignment a;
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
  for (int i = 0; i < a.outputCount + a.meterCount; ++i) {
    int third = 0, port = 0, bit = 0;
    const int ok = threeValues ? info->GetUserDefinedOutputPinInfoWithKeyOrder(i, &third, &port, &bit)
                               : info->GetUserDefinedOutputPinInfo(i, &port, &bit);
    if (!ok) break;
    a.outputPins.push_back({static_cast<unsigned long>(port), static_cast<unsigned long>(bit),
                            static_cast<unsigned long>(threeValues ? third : 0)});
  }
  return a;
}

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

bool IsWhole(const userpins::Assignment& a) {
  return a.keys.size() == static_cast<size_t>(a.inputs * a.outputs) && a.adcs.size() == static_cast<size_t>(a.adcCount) &&
         a.modes.size() == static_cast<size_t>(a.modeCount) && a.triggers.size() == static_cast<size_t>(a.triggerCount) &&
         a.outputPins.size() >= static_cast<size_t>(a.outputCount);
}

}  // namespace

bool C_TFWPinSelPropertyPageBase::HasWholeAssignment() {
  return m_pOwnInfo6 && IsWhole(ReadAssignment(m_pOwnInfo6, userpins::IsK720Family(m_chipName.GetString())));
}

int C_TFWPinSelPropertyPageBase::CheckUserDefinedPins() {
  if (!m_pOwnInfo6) return 1;
  const bool k720 = userpins::IsK720Family(m_chipName.GetString());
  const userpins::Assignment fresh = ReadAssignment(m_pOwnInfo6, k720);
  // Without a whole assignment there is nothing to keep earlier pins in; writing would leave the
  // lists short of their counts and mark them as the user's.
  if (!IsWhole(fresh)) return 1;
  m_pOwnInfo6->SetUserDefinedPinInfo(1);
  const userpins::Assignment earlier = ReadAssignment(m_pHostInfo6, k720);
  auto keep = [this](unsigned long port, unsigned long bit, int usage) {
    C_CUString name;
    if (!GetPortPinName(static_cast<int>(port), static_cast<int>(bit), name)) return false;
    return IsPortAllowed(name.GetString(), usage) != 0 && !m_pins.IsInNameList(name.GetString());
  };
  WriteAssignment(m_pOwnInfo6, userpins::MergeUserPins(m_chipName.GetString(), earlier, fresh, keep), k720);
  return 1;
}
