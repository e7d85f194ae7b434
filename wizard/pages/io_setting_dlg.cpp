#include "wizard/pages/io_setting_dlg.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/chip_info_interfaces.h"
#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/cu_element_list.h"
#include "base/item_property.h"
#include "base/module_helpers.h"
#include "outside/lumetrautil/lumetra_util.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/sys/console.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/pages/io_page_tables.h"
#include "wizard/pages/pin_mapping_dlg.h"
#include "wizard/pages/pin_page_helpers.h"
#include "wizard/pages/project_info_copy.h"
#include "wizard/pages/system_clock_dlg.h"

namespace {

constexpr COLORREF kProblem = RGB(192, 0, 0);
constexpr COLORREF kGood = RGB(0, 192, 0);
constexpr COLORREF kConflictText = RGB(255, 255, 255);
constexpr COLORREF kBlueText = RGB(0, 0, 192);
constexpr UINT kTimerPeriod = 666;
const char kDefaultDebounce[] = "40ms";
const char kOutIn[] = "Out\\In";

// Count editors by kind 3..8: key inputs, key outputs, triggers, output pins, volume meters, mode keys.
const int kEditIds[6] = {IDC_IOSET_EDIT_KEY_INPUT, IDC_IOSET_EDIT_KEY_OUTPUT, IDC_IOSET_EDIT_TRIGGER,
                         IDC_IOSET_EDIT_OUTPUT,    IDC_IOSET_EDIT_METER,      IDC_IOSET_EDIT_MODE_KEY};
const int kSpinIds[6] = {IDC_IOSET_SPIN_KEY_INPUT, IDC_IOSET_SPIN_KEY_OUTPUT, IDC_IOSET_SPIN_TRIGGER,
                         IDC_IOSET_SPIN_OUTPUT,    IDC_IOSET_SPIN_METER,      IDC_IOSET_SPIN_MODE_KEY};
const char* const kEditNames[6] = {"IDC_EDIT_KEYPAD_INPUT", "IDC_EDIT_KEYPAD_OUTPUT", "IDC_EDIT_DIRECT_TRIGGER",
                                   "IDC_EDIT_OUTPUT_PIN",   "IDC_EDIT_VOLUME_METER",  "IDC_EDIT_MODE_KEY"};

struct NamedControl {
  int id;
  const char* name;
};
const NamedControl kHintNames[] = {
    {IDC_IOSET_KEYPAD_TAB, "IDC_TAB_KEYPAD"},
    {IDC_IOSET_KEY_NAMES, "IDC_LIST_KEYPAD_NAME"},
    {IDC_IOSET_KEY_DEBOUNCE, "IDC_LIST_KEYPAD_DEBOUNCE"},
    {IDC_IOSET_MODE_KEYS, "IDC_LIST_MODE_KEY"},
    {IDC_IOSET_TRIGGERS, "IDC_LIST_DIRECT_TRIGGER"},
    {IDC_IOSET_OUTPUTS, "IDC_LIST_OUTPUT_PIN"},
    {IDC_IOSET_METERS, "IDC_LIST_VOLUME_METER"},
    {IDC_IOSET_DEBOUNCE_LIST, "IDC_LIST_DEBOUNCE_TIME"},
    {3192, "IDC_CHECK_DEBOUNCE_IR"},
    {3193, "IDC_CHECK_DEBOUNCE_SIM"},
    {3194, "IDC_RADIO_DEBOUNCE_K77F"},
    {3195, "IDC_RADIO_DEBOUNCE_SPI"},
    {3196, "IDC_CHECK_DEBOUNCE_K779C320"},
    {IDC_IOSET_DEBOUNCE_RESET, "IDC_BUTTON_DEBOUNCE_RESET"},
    {IDC_IOSET_MAPPING_GRID, "IDC_LIST_PIN_MAPPING"},
    {IDC_IOSET_KEYPAD_ACTION, "IDC_BUTTON_DEFINE_KEYPAD_ACTION"},
    {IDC_IOSET_OUTPUT_STATE, "IDC_BUTTON_DEFINE_OUTPUT_STATE"},
    {IDC_IOSET_INPUT_ACTION, "IDC_BUTTON_DEFINE_INPUT_ACTION"},
    {IDC_IOSET_LUMETRA, "IDC_BUTTON_DEFINE_LUMETRA"},
    {IDC_IOSET_PAGE_RESET, "IDC_BUTTON_PAGE_RESET"},
    {IDC_IOSET_SPECIAL_PINS, "IDC_COMBO_SPECIAL_PINS"},
};

I_KestrulInfoMgr2* ScriptOf(I_ModuleStatInfoMgr* mgr, int part = kPartKestrulInfo) {
  void* p = nullptr;
  if (!mgr || !mgr->QueryPart(part, &p)) return nullptr;
  return static_cast<I_KestrulInfoMgr2*>(p);
}

template <class T>
T* PartOf(I_ModuleStatInfoMgr* mgr, int part) {
  void* p = nullptr;
  if (!mgr || !mgr->QueryPart(part, &p)) return nullptr;
  return static_cast<T*>(p);
}

void AddItem(ui::DialogTemplate& t, int id, const char* kind, const char* text, int x, int y, int cx, int cy,
             DWORD style, bool hidden = false, DWORD exStyle = 0) {
  t.items.push_back({id, kind, text, static_cast<short>(x), static_cast<short>(y), static_cast<short>(cx),
                     static_cast<short>(cy), WS_CHILD | style, exStyle, hidden});
}

// Moves and shows a control that the base put on the template hidden.
void Place(ui::DialogTemplate& t, int id, int x, int y, int cx, int cy) {
  for (ui::DialogItem& item : t.items)
    if (item.id == id) {
      item.x = static_cast<short>(x);
      item.y = static_cast<short>(y);
      item.cx = static_cast<short>(cx);
      item.cy = static_cast<short>(cy);
      item.hidden = false;
    }
}

const ui::DialogTemplate& IoSettingTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    d.id = IDD_IO_SETTING;
    d.caption = "";
    d.font = "MS Shell Dlg";
    d.point_size = 8;
    d.cx = 362;
    d.cy = 236;
    d.style = WS_CHILD | DS_CONTROL;
    AddPinPageBaseControls(d);
    const DWORD list = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP;
    const DWORD label = SS_LEFT;
    // Shown: the counts, the pin lists, the default debounce times, the grid and its texts.
    AddItem(d, -1, WC_STATIC, "In x Out:", 6, 8, 42, 8, label);
    Place(d, IDC_PINPAGE_KEY_INPUT, 50, 6, 34, 100);
    AddItem(d, -1, WC_STATIC, "x", 88, 8, 6, 8, label);
    Place(d, IDC_PINPAGE_KEY_OUTPUT, 96, 6, 34, 100);
    AddItem(d, IDC_IOSET_KEYPAD_LABEL, WC_STATIC, "Keypad:", 6, 24, 60, 8, label);
    AddItem(d, IDC_IOSET_KEYPAD_TAB, WC_TABCONTROL, "", 6, 22, 184, 12, WS_TABSTOP, true);
    AddItem(d, IDC_IOSET_KEY_NAMES, WC_LISTVIEW, "", 6, 34, 184, 62, list);
    AddItem(d, IDC_IOSET_KEY_DEBOUNCE, WC_LISTVIEW, "", 6, 34, 184, 62, list, true);
    AddItem(d, IDC_IOSET_TRIGGER_LABEL, WC_STATIC, "Direct Trigger:", 6, 104, 70, 8, label);
    Place(d, IDC_PINPAGE_TRIGGER, 76, 102, 30, 100);
    AddItem(d, IDC_IOSET_TRIGGERS, WC_LISTVIEW, "", 6, 118, 84, 62, list);
    AddItem(d, IDC_IOSET_MODE_LABEL, WC_STATIC, "Mode Key:", 6, 104, 40, 8, label, true);
    AddItem(d, IDC_IOSET_MODE_KEYS, WC_LISTVIEW, "", 6, 118, 84, 62, list, true);
    AddItem(d, IDC_IOSET_OUTPUT_LABEL, WC_STATIC, "Output Pin:", 110, 104, 52, 8, label);
    Place(d, IDC_PINPAGE_OUTPUT, 160, 102, 30, 100);
    AddItem(d, IDC_IOSET_OUTPUTS, WC_LISTVIEW, "", 94, 118, 96, 62, list);
    AddItem(d, IDC_IOSET_METER_LABEL, WC_STATIC, "Volume Meter:", 110, 104, 52, 8, label, true);
    AddItem(d, IDC_IOSET_METERS, WC_LISTVIEW, "", 94, 118, 96, 62, list, true);
    AddItem(d, IDC_IOSET_DEBOUNCE_GROUP, WC_BUTTON, "Default Debounce Time", 6, 184, 184, 46, BS_GROUPBOX);
    AddItem(d, IDC_IOSET_DEBOUNCE_LIST, WC_LISTVIEW, "", 11, 195, 174, 31, list);
    AddItem(d, IDC_IOSET_MAPPING_GROUP, WC_BUTTON, "Key Mapping", 196, 2, 160, 148, BS_GROUPBOX);
    AddItem(d, IDC_IOSET_MAPPING_GRID, WC_LISTVIEW, "", 201, 13, 150, 60, list);
    static const char* const legends[6] = {"KO: Keypad Output Pin", "KI: Keypad Input Pin", "TG: Direct Trigger",
                                           "MK: Mode Key",          "OUT: Output Pin",      "VM: Volume Meter"};
    for (int i = 0; i < 6; ++i)
      AddItem(d, IDC_IOSET_LEGEND0 + i, WC_STATIC, legends[i], 201, 76 + 9 * i, 150, 8, label);
    AddItem(d, IDC_IOSET_IR_LABEL, WC_STATIC, "IR Pins: Disabled.", 201, 132, 150, 9, label);
    AddItem(d, IDC_IOSET_MESSAGE_GROUP, WC_BUTTON, "Setting Message", 196, 152, 160, 58, BS_GROUPBOX);
    AddItem(d, IDC_IOSET_PIN_CHECK, WC_STATIC, "", 201, 163, 150, 43, label);
    AddItem(d, IDC_IOSET_LUMETRA, WC_BUTTON, "Lumetra Setting...", 196, 214, 90, 14, BS_OWNERDRAW | WS_TABSTOP);
    AddItem(d, IDC_IOSET_HELP, WC_BUTTON, "", 338, 212, 18, 18, BS_PUSHBUTTON);
    // Kept hidden: the page still writes into them and handles their messages.
    AddItem(d, IDC_IOSET_WARNING, WC_STATIC, "", 6, 232, 100, 8, label, true);
    AddItem(d, IDC_IOSET_OSCILLATOR, WC_STATIC, "", 6, 232, 300, 8, label, true);
    AddItem(d, IDC_IOSET_MASK_OPTION, WC_BUTTON, "MaskOption...", 180, 232, 60, 14, BS_OWNERDRAW, true);
    AddItem(d, IDC_IOSET_SYSTEM_CLOCK, WC_BUTTON, "SystemClock...", 240, 232, 60, 14, BS_OWNERDRAW, true);
    AddItem(d, IDC_IOSET_IO_PIN, WC_BUTTON, "IO Pin...", 180, 232, 40, 14, BS_PUSHBUTTON, true);
    AddItem(d, IDC_IOSET_LMT_PIN, WC_BUTTON, "LMT PIN", 220, 232, 40, 14, BS_PUSHBUTTON, true);
    for (int i = 0; i < 6; ++i) {
      AddItem(d, kEditIds[i], WC_EDIT, "0", 120 + 0 * i, 6, 20, 12, ES_NUMBER | WS_BORDER, true);
      AddItem(d, kSpinIds[i], UPDOWN_CLASS, "", 140, 6, 10, 12, UDS_ARROWKEYS, true);
    }
    AddItem(d, IDC_IOSET_DEBOUNCE_RESET, WC_BUTTON, "Reset", 120, 184, 40, 12, BS_PUSHBUTTON, true);
    static const char* const specials[5] = {"IR", "SIM", "K77F", "SPI", "K779C320"};
    for (int i = 0; i < 5; ++i)
      AddItem(d, IDC_IOSET_CHECK_IR + i, WC_BUTTON, specials[i], 120, 184, 40, 12, BS_AUTOCHECKBOX, true);
    AddItem(d, IDC_IOSET_SPECIAL_PINS, WC_COMBOBOX, "", 120, 184, 50, 80, CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, true);
    AddItem(d, IDC_IOSET_RAM, WC_STATIC, "", 185, 232, 136, 8, label, true);
    AddItem(d, IDC_IOSET_KEYPAD_ACTION, WC_BUTTON, "Keypad Action", 180, 232, 50, 14, WS_DISABLED, true);
    AddItem(d, IDC_IOSET_INPUT_ACTION, WC_BUTTON, "Input Action", 230, 232, 50, 14, WS_DISABLED, true);
    AddItem(d, IDC_IOSET_OUTPUT_STATE, WC_BUTTON, "Output State", 280, 232, 50, 14, WS_DISABLED, true);
    AddItem(d, IDC_IOSET_HINT, WC_STATIC, "", 6, 232, 320, 20, label, true);
    AddItem(d, IDC_IOSET_PAGE_RESET, WC_BUTTON, "Reset", 264, 214, 40, 14, BS_PUSHBUTTON, true);
    return d;
  }();
  return t;
}

std::string Trim(const CString& text) {
  CString t = text;
  t.Trim();
  return t.GetString();
}

std::string Text(CListCtrl& list, int row, int column) { return list.GetItemText(row, column).GetString(); }

int ColumnCount(CListCtrl& list) {
  HWND header = list.m_hWnd ? reinterpret_cast<HWND>(::SendMessage(list.m_hWnd, LVM_GETHEADER, 0, 0)) : nullptr;
  return header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// Widens each column to its widest text as the list's font draws it (the list's own fitting counts
// characters, which cuts texts of this font short); never narrower than the minimum.
void FitColumnsToText(CSvListCtrl& list, int minimum, int columns = -1) {
  if (!list.m_hWnd) return;
  HDC dc = ::GetDC(list.m_hWnd);
  if (!dc) return;
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(list.m_hWnd, WM_GETFONT, 0, 0)));
  auto width = [dc](const CString& text) {
    SIZE size{};
    ::GetTextExtentPoint32(dc, text.GetString(), text.GetLength(), &size);
    return static_cast<int>(size.cx) + 14;
  };
  const int last = columns < 0 ? list.GetColumnCount() : std::min(columns, list.GetColumnCount());
  for (int c = 0; c < last; ++c) {
    int w = std::max(minimum, width(list.GetColumnTitle(c)));
    for (int r = 0; r < list.GetItemCount(); ++r) w = std::max(w, width(list.GetItemText(r, c)));
    if (w > list.GetColumnWidth(c)) list.SetColumnWidth(c, w);
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(list.m_hWnd, dc);
}

// The debounce value of a text among the names (compared with regard to case); false when none is it.
bool DebounceValue(const std::map<int, std::string>& names, const std::string& text, int* value) {
  for (const auto& [v, name] : names)
    if (name == text) {
      *value = v;
      return true;
    }
  return false;
}

// The shared copy may be the wizard's own information: a copy onto itself would empty the lists
// it refills from itself.
void CopyScript(const char* chip, I_KestrulInfoMgr2* from, I_KestrulInfoMgr2* from6, I_KestrulInfoMgr2* to,
                I_KestrulInfoMgr2* to6, int userPins) {
  if (!from || !to || from == to) return;
  CopyScriptProjectInfo(chip, from, from6, to, to6, userPins);
}

}  // namespace

// ---- the grid ------------------------------------------------------------------------------------------

CString CPinMappingListCtrl::GetCellTipText(int row, int column) {
  if (column == 0) {
    m_tipTitle = "Pin";
    return CSvListCtrl::GetCellTipText(row, column);
  }
  m_tipTitle = iopage::GridTipTitle(GetColumnTitle(column).GetString(), Text(*this, row, 0));
  return iopage::KindLongName(Text(*this, row, column)).c_str();
}

// ---- construction and the wizard's calls -----------------------------------------------------------------

C_TFWIOSetting720::C_TFWIOSetting720(CWnd* parent)
    : C_TFWPinSelPropertyPageBase(&IoSettingTemplate(), parent ? parent->m_hWnd : nullptr),
      m_hParentWnd(parent ? parent->m_hWnd : nullptr) {}

C_TFWIOSetting720::~C_TFWIOSetting720() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  if (m_ramModule) ::FreeLibrary(m_ramModule);
}

BOOL C_TFWIOSetting720::CreatePage(CWnd* parent) {
  return CreateIndirect(&IoSettingTemplate(), parent ? parent : CWnd::FromHandle(m_hParentWnd));
}

int C_TFWIOSetting720::AttachModels(C_ModuleStatInfoMgr* shared, C_TFPinSelectionChecker* checker, C_TFPinMapping* pins) {
  m_pShared = shared;
  m_pSharedChecker = checker;
  m_pSharedPins = pins;
  void* p = nullptr;
  const int result = shared ? shared->QueryPart(kPartKestrulInfo, &p) : 0;
  m_pSharedInfo = static_cast<I_KestrulInfoMgr2*>(p);
  return result;
}

int C_TFWIOSetting720::Initialize(const char* chipName, std::map<std::string, int>* registerMap,
                                  C_ModuleStatInfoMgr* wizard, I_ChipObject* chip, I_ModuleStatInfoMgr* host,
                                  int useDefaults, int extra) {
  // The base keeps the chip, the project informations and the port lists; its own copy, checker and
  // pin model stay unused: this page works on the shared ones.
  C_TFWPinSelPropertyPageBase::Initialize(chipName, registerMap, wizard, chip, host, useDefaults, 0);
  (void)extra;
  if (!m_pShared) return 0;
  // The base's user-pin merge works on the shared copy.
  m_pOwnInfo = ScriptOf(m_pShared, kPartKestrulInfo);
  m_pOwnInfo6 = ScriptOf(m_pShared, kPartKestrulInfo2);
  if (host) m_pShared->SetUserValue(host->GetUserValue());
  if (m_pHostInfo && m_pSharedInfo) m_pSharedInfo->SetUnsavedValue(m_pHostInfo->GetUnsavedValue());
  auto* hostLib = PartOf<I_SynthLibConfigInfoMgr>(host, kPartSynthLibConfig);
  auto* sharedLib = PartOf<I_SynthLibConfigInfoMgr>(m_pShared, kPartSynthLibConfig);
  if (hostLib && sharedLib) {
    WORD before = 0, after = 0;
    hostLib->GetLibUsedRAM(&before, &after);
    sharedLib->SetLibUsedRAM(before, after);
    sharedLib->SetStackUsedRAM(hostLib->GetStackUsedRAM());
    sharedLib->SetEnableSIM(hostLib->GetEnableSIM());
    sharedLib->SetSIMType(hostLib->GetSIMType());
    sharedLib->SetExtMemoryChipSelectPinNum(hostLib->GetExtMemoryChipSelectPinNum());
    sharedLib->SetCapability(hostLib->GetCapability());
    sharedLib->SetMultiMidiNums(hostLib->GetMultiMidiNums());
    sharedLib->SetEnableStdSPI(hostLib->GetEnableStdSPI());
  }
  if (auto* hostMap = PartOf<I_LumetraPinMapInfoMgr>(host, kPartLumetraPinMap))
    if (auto* sharedMap = PartOf<I_LumetraPinMapInfoMgr>(m_pShared, kPartLumetraPinMap)) CopyLumetraPinMap(hostMap, sharedMap);
  if (m_pSharedChecker) m_pSharedChecker->Initialize(chipName, host, chip);
  if (m_pSharedPins) m_pSharedPins->Load(chipName, m_pShared);
  return 1;
}

void C_TFWIOSetting720::SetControlHint(const char* control, const char* hint) {
  m_hints[control ? control : ""] = hint ? hint : "";
}

int C_TFWIOSetting720::SetModifiedCallback(PFN_IoPageModified callback) {
  m_pModified = callback;
  return 1;
}

void C_TFWIOSetting720::ResetPinLists() {
  m_checkMessage.clear();
  ShowCheckMessage(0, "");
  for (CSvListCtrl* list : {static_cast<CSvListCtrl*>(&m_grid), &m_keyNames, &m_triggers, &m_modeKeys, &m_outputs, &m_meters})
    list->RemoveAllCellColors();
  m_refresh = 1;
}

int C_TFWIOSetting720::EnableIrCheck(int enable, int check) {
  if (!Exists(m_specialPins[0])) return 0;
  m_specialPins[0].SetCheck(check ? BST_CHECKED : BST_UNCHECKED);
  const int was = m_specialPins[0].IsWindowEnabled() ? 1 : 0;
  m_specialPins[0].EnableWindow(enable ? TRUE : FALSE);
  return was;
}

// ---- controls ------------------------------------------------------------------------------------------

void C_TFWIOSetting720::DoDataExchange(CDataExchange* pDX) {
  C_TFWPinSelPropertyPageBase::DoDataExchange(pDX);
  struct Binding {
    int id;
    CWnd* control;
  };
  std::vector<Binding> b = {
      {IDC_IOSET_WARNING, &m_warning},       {IDC_IOSET_OSCILLATOR, &m_oscillator},
      {IDC_IOSET_MASK_OPTION, &m_maskOption}, {IDC_IOSET_SYSTEM_CLOCK, &m_systemClock},
      {IDC_IOSET_KEYPAD_LABEL, &m_keypadLabel2}, {IDC_IOSET_KEYPAD_TAB, &m_keypadTab},
      {IDC_IOSET_MODE_LABEL, &m_modeKeyLabel}, {IDC_IOSET_METER_LABEL, &m_meterLabel},
      {IDC_IOSET_KEY_NAMES, &m_keyNames},    {IDC_IOSET_KEY_DEBOUNCE, &m_keyDebounce},
      {IDC_IOSET_TRIGGER_LABEL, &m_triggerLabel}, {IDC_IOSET_TRIGGERS, &m_triggers},
      {IDC_IOSET_MODE_KEYS, &m_modeKeys},    {IDC_IOSET_OUTPUT_LABEL, &m_outputLabel},
      {IDC_IOSET_OUTPUTS, &m_outputs},       {IDC_IOSET_METERS, &m_meters},
      {IDC_IOSET_DEBOUNCE_GROUP, &m_debounceGroup}, {IDC_IOSET_DEBOUNCE_LIST, &m_debounceList},
      {IDC_IOSET_DEBOUNCE_RESET, &m_debounceReset}, {IDC_IOSET_SPECIAL_PINS, &m_specialCombo},
      {IDC_IOSET_MESSAGE_GROUP, &m_messageGroup}, {IDC_IOSET_MAPPING_GROUP, &m_mappingGroup},
      {IDC_IOSET_MAPPING_GRID, &m_grid},     {IDC_IOSET_IR_LABEL, &m_irLabel},
      {IDC_IOSET_PIN_CHECK, &m_pinCheck},    {IDC_IOSET_RAM, &m_ramText},
      {IDC_IOSET_KEYPAD_ACTION, &m_actionButtons[0]}, {IDC_IOSET_INPUT_ACTION, &m_actionButtons[1]},
      {IDC_IOSET_OUTPUT_STATE, &m_actionButtons[2]}, {IDC_IOSET_LUMETRA, &m_lumetra},
      {IDC_IOSET_HINT, &m_hintEdit},         {IDC_IOSET_HELP, &m_help},
      {IDC_IOSET_PAGE_RESET, &m_pageReset},
  };
  for (int i = 0; i < 6; ++i) {
    b.push_back({kEditIds[i], &m_countEdits[i]});
    b.push_back({kSpinIds[i], &m_countSpins[i]});
  }
  for (int i = 0; i < 5; ++i) b.push_back({IDC_IOSET_CHECK_IR + i, &m_specialPins[i]});
  for (int i = 0; i < 6; ++i) b.push_back({IDC_IOSET_LEGEND0 + i, &m_legends[i]});
  for (const Binding& x : b)
    if (::GetDlgItem(m_hWnd, x.id) && !x.control->m_hWnd) DDX_Control(pDX, x.id, *x.control);
}

BOOL C_TFWIOSetting720::OnInitDialog() {
  C_TFWPinSelPropertyPageBase::OnInitDialog();
  // The key matrix is chosen as inputs by outputs here, also on chips with a list of keypad sizes.
  ShowControl(m_keyInputCombo, true);
  ShowControl(m_keyOutputCombo, true);
  ShowControl(m_keypadSizeCombo, false);
  ShowControl(m_timesLabel, false);
  SetUpControls();
  if (m_pChipPorts) {
    const int maxIn = m_pChipPorts->GetMaxKeyInputs(), maxOut = m_pChipPorts->GetMaxKeyOutputs();
    if (maxIn && maxOut) {
      SetCountRange(3, 0, maxIn, 0);
      SetCountRange(4, 0, maxOut, 0);
    }
  }
  if (m_pSharedChecker) {
    int lo = 0, hi = 0;
    m_pSharedChecker->GetRangePerGroup(&lo, &hi);
    SetCountRange(8, lo, hi, 0);
    C_KestrulInfoMgr* checked = m_pSharedChecker->ProjectInfo() ? &m_pSharedChecker->ProjectInfo()->KestrulInfo() : nullptr;
    m_pSharedChecker->GetRangeLessReserved(&lo, &hi);
    SetCountRange(5, lo, hi, checked ? checked->GetDirectTriggerNum() : 0);
    m_pSharedChecker->GetOutputRange(&lo, &hi);
    SetCountRange(6, lo, hi, checked ? checked->GetOutputPinNum() : 0);
  }
  SetExtendFromItem(m_pShared);
  for (CColorButton* button : {&m_lumetra, &m_systemClock, &m_maskOption})
    if (Exists(*button)) button->SetTextColor(kBlueText);
  if (Exists(m_warning)) {
    m_warning.SetTextColor(kGood);
    m_warning.ShowWindow(SW_HIDE);
  }
  LoadFromProject();
  ShowOscillatorText();
  UpdatePinAllocation();
  for (const iopage::KindName& k : iopage::PageKindNames()) m_kindNames[k.code] = k.name;
  m_timerId = SetTimer(m_timerId, kTimerPeriod, nullptr);
  return TRUE;
}

void C_TFWIOSetting720::SetExtendFromItem(I_ModuleStatInfoMgr* mgr) {
  auto* item = PartOf<I_KestrulExtendInfoMgr>(mgr, kPartKestrulExtendInfo);
  if (!item) return;
  m_extend.SetChipName(GetChipName());
  m_extend.SetMaskOption(item->GetMaskOptionStore(), item->GetOptionBytes());
}

void C_TFWIOSetting720::SetUpControls() {
  LoadPinAliases();
  if (Exists(m_keypadLabel2)) m_keypadLabel2.SetTextColor(kBlueText);
  if (Exists(m_keypadTab)) {
    m_keypadTab.InsertItem(0, "Name");
    m_keypadTab.InsertItem(1, "Debounce");
  }
  for (int i : {0, 1, 2, 3}) {
    if (!Exists(m_countSpins[i])) continue;
    m_countSpins[i].SetBuddy(&m_countEdits[i]);
    m_countSpins[i].SetRange32(0, 0);
    m_countSpins[i].SetPos32(0);
  }
  const int scrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  for (CSvListCtrl* keys : {&m_keyNames, &m_keyDebounce}) {
    if (!Exists(*keys)) continue;
    keys->SetExtendedStyle(keys->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    keys->SetDefaultEditKind(CSvListCtrl::kKindReadOnly);
    keys->SetCellEditKind(0, 0, CSvListCtrl::kKindReadOnly);
    keys->SetCellEditKind(0, -1, CSvListCtrl::kKindDropDown);
    keys->SetCellEditKind(-1, 0, CSvListCtrl::kKindDropDown);
    keys->SetEditFlags(CSvListCtrl::kFlagEdit);
    if (!keys->LoadColumnWidths()) keys->SizeAllColumnsToFit(TRUE, scrollWidth + 42);
  }
  if (Exists(m_triggers)) {
    m_triggers.SetColumns("Name\tPin");
    m_triggers.SetCellEditKind(-1, 0, CSvListCtrl::kKindReadOnly);
    m_triggers.SetCellEditKind(-1, 1, CSvListCtrl::kKindDropDown);
    m_triggers.SetEditFlags(CSvListCtrl::kFlagEdit);
    if (!m_triggers.LoadColumnWidths()) m_triggers.SizeAllColumnsToFit(TRUE, 42);
  }
  if (Exists(m_outputs)) {
    m_outputs.SetColumns("Name\tPin\tInit Value");
    m_outputs.SetDefaultEditKind(CSvListCtrl::kKindDropDown);
    m_outputs.SetCellEditKind(-1, 0, CSvListCtrl::kKindReadOnly);
    m_outputs.SetCellEditKind(-1, 1, CSvListCtrl::kKindDropDown);
    m_outputs.SetEditFlags(CSvListCtrl::kFlagEdit);
    if (!m_outputs.LoadColumnWidths()) m_outputs.SizeAllColumnsToFit(TRUE, 42);
  }
  for (CWnd* hidden : {static_cast<CWnd*>(&m_modeKeyLabel), static_cast<CWnd*>(&m_countSpins[5]),
                       static_cast<CWnd*>(&m_modeKeys), static_cast<CWnd*>(&m_meterLabel),
                       static_cast<CWnd*>(&m_countSpins[4]), static_cast<CWnd*>(&m_meters)})
    ShowControl(*hidden, false);
  if (Exists(m_triggerLabel)) m_triggerLabel.SetTextColor(kBlueText);
  if (Exists(m_outputLabel)) m_outputLabel.SetTextColor(kBlueText);

  if (Exists(m_debounceList)) {
    m_debounceList.SetColumns("Options\tDefault");
    m_debounceList.SetContentText("Keypad Debounce\t\nDirect Trigger Debounce\t\n", FALSE);
    m_debounceList.SetCellColor(-1, 0, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWTEXT));
    m_debounceList.SetCellEditKind(-1, 0, CSvListCtrl::kKindReadOnly);
    m_debounceList.SetCellEditKind(-1, 1, CSvListCtrl::kKindDropDown);
    m_debounceList.SetEditFlags(CSvListCtrl::kFlagEdit);
    m_debounceList.SetSeparatorOption(1);
    if (!m_debounceList.LoadColumnWidths()) m_debounceList.SizeAllColumnsToFit(FALSE, 0);
  }
  std::vector<std::string> keyChoices, triggerChoices;
  if (m_pChipPorts) {
    for (int i = 0; i < m_pChipPorts->GetKeyDebounceCount(); ++i) {
      const char* text = nullptr;
      const int value = m_pChipPorts->GetKeyDebounce(i, &text);
      keyChoices.push_back(text ? text : "");
      // A value two choices share names the first of them.
      m_keypadDebounceNames.emplace(value, text ? text : "");
    }
    for (int i = 0; i < m_pChipPorts->GetDebounceCount(); ++i) {
      const char* text = nullptr;
      const int value = m_pChipPorts->GetDebounce(i, &text);
      triggerChoices.push_back(text ? text : "");
      m_triggerDebounceNames.emplace(value, text ? text : "");
    }
  }
  m_keyDebounceChoices = keyChoices;
  m_keyDebounceChoices.insert(m_keyDebounceChoices.end(), {"-", "Reset"});
  triggerChoices.insert(triggerChoices.end(), {"-", "Reset"});
  if (Exists(m_debounceList)) {
    m_debounceList.SetCellChoices(0, 1, m_keyDebounceChoices);
    m_debounceList.SetCellChoices(1, 1, triggerChoices);
  }
  if (Exists(m_specialCombo)) {
    for (const char* item : {"IR", "SIM", "K77F", "K779C320", "SPI"}) m_specialCombo.AddString(item);
    m_specialCombo.SetItemFlags(3, CSvOptionComboBox::kExclusive);
    m_specialCombo.SetItemFlags(4, CSvOptionComboBox::kExclusive);
  }
  if (Exists(m_grid)) {
    m_grid.SetDefaultEditKind(CSvListCtrl::kKindReadOnly);
    m_grid.SetColumns("Port\\Pin\tBP0\tBP1");
    m_grid.SetExtendedStyle(m_grid.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (!m_grid.LoadColumnWidths()) m_grid.SizeAllColumnsToFit(TRUE, 38);
  }
  for (CColorStaticST& legend : m_legends)
    if (Exists(legend)) legend.SetTextColor(RGB(192, 128, 0));
  if (Exists(m_irLabel)) m_irLabel.SetTextColor(kGood);
  if (Exists(m_messageGroup)) m_messageGroup.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
  if (Exists(m_help)) {
    SvRegisterHelpImages(AfxGetResourceHandle());
    m_help.m_nFlatStyle = CMFCButton::BUTTONSTYLE_NOBORDERS;
    m_help.SetImage(IDB_SV_HELP, IDB_SV_HELP_HOT);
    m_help.SetTooltip("Help");
    m_help.SetWindowText("");
  }
}

void C_TFWIOSetting720::SetCountRange(int kind, int minimum, int maximum, int value) {
  if (kind < 3 || kind > 8) return;
  const int i = kind - 3;
  if (Exists(m_countSpins[i])) m_countSpins[i].SetRange32(minimum, maximum);
  if (Exists(m_countEdits[i])) {
    SetWindowInt(&m_countEdits[i], value);
    m_countEdits[i].SetRange(minimum, maximum);
  }
}

// ---- messages ------------------------------------------------------------------------------------------

BOOL C_TFWIOSetting720::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (id) {
      case IDC_IOSET_MASK_OPTION: OnMaskOption(); return TRUE;
      case IDC_IOSET_SYSTEM_CLOCK: OnSystemClock(); return TRUE;
      case IDC_IOSET_IO_PIN: OnIoPinButton(); return TRUE;
      case IDC_IOSET_LMT_PIN:
      case IDC_IOSET_LUMETRA: OnLumetraSetting(); return TRUE;
      case IDC_IOSET_KEYPAD_ACTION: ::OutputDebugString("OnDefineKeypadAction"); return TRUE;
      case IDC_IOSET_INPUT_ACTION: ::OutputDebugString("OnDefineInputAction"); return TRUE;
      case IDC_IOSET_OUTPUT_STATE: ::OutputDebugString("OnDefineOutputState"); return TRUE;
      case IDC_IOSET_HELP:
        if (m_pNotify) m_pNotify(m_hWnd, 8);
        return TRUE;
      case IDC_IOSET_PAGE_RESET:
        if (Exists(m_grid)) m_grid.ClearCells(0, 1);
        CheckPage();
        return TRUE;
      default: break;
    }
  }
  return C_TFWPinSelPropertyPageBase::OnCommand(wParam, lParam);
}

BOOL C_TFWIOSetting720::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header) {
    if (header->code == NM_CONTROL_HOVER) ShowHint(reinterpret_cast<HWND>(wParam) ? reinterpret_cast<HWND>(wParam) : header->hwndFrom);
    if (header->code == TCN_SELCHANGE && static_cast<int>(header->idFrom) == IDC_IOSET_KEYPAD_TAB) {
      const bool names = m_keypadTab.GetCurSel() == 0;
      ShowControl(m_keyNames, names);
      ShowControl(m_keyDebounce, !names);
    }
    if (header->code == UDN_DELTAPOS && header->idFrom >= IDC_IOSET_SPIN_KEY_INPUT && header->idFrom <= IDC_IOSET_SPIN_METER) {
      OnSpinDeltaPos(reinterpret_cast<NMUPDOWN*>(lParam), static_cast<int>(header->idFrom));
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return C_TFWPinSelPropertyPageBase::OnNotify(wParam, lParam, pResult);
}

LRESULT C_TFWIOSetting720::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    OnTimerTick();
    return 0;
  }
  if (message == WM_LIST_CELL_CHANGED) {
    OnListCellChanged(static_cast<int>(wParam));
    return 0;
  }
  if (message == WM_DESTROY && m_timerId) KillTimer(m_timerId);
  return C_TFWPinSelPropertyPageBase::WindowProc(message, wParam, lParam);
}

void C_TFWIOSetting720::ShowHint(HWND control) {
  if (!control) return;
  const int id = ::GetDlgCtrlID(control);
  if (id == m_lastHinted) return;
  std::string text;
  bool found = false;
  for (const NamedControl& n : kHintNames)
    if (n.id == id) {
      auto it = m_hints.find(n.name);
      if (it != m_hints.end()) {
        text = it->second;
        found = true;
      }
    }
  for (int i = 0; i < 6; ++i) {
    if (id != kEditIds[i] && id != kSpinIds[i]) continue;
    auto it = m_hints.find(kEditNames[i]);
    if (it == m_hints.end()) continue;
    int lo = 0, hi = 0;
    if (i != 5 && Exists(m_countSpins[i])) m_countSpins[i].GetRange32(lo, hi);
    // The hint is text from the help file: only its number places are filled, it is never a format.
    text = iopage::FillCountHint(it->second, lo, hi);
    found = true;
  }
  if (!found) {
    char window[260] = "";
    ::GetWindowText(control, window, sizeof window);
    text = iopage::DefaultHint(id, window);
  }
  if (Exists(m_hintEdit)) m_hintEdit.SetWindowText(text.c_str());
  m_lastHinted = id;
}

void C_TFWIOSetting720::OnSpinDeltaPos(NMUPDOWN* change, int spinId) {
  if (!change) return;
  CSpinButtonCtrl* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(spinId));
  int value = change->iPos + change->iDelta;
  if (spin && (spin->GetStyle() & UDS_WRAP)) {
    int lo = 0, hi = 0;
    spin->GetRange32(lo, hi);
    if (value < lo) value += hi + 1;
    value %= hi + 1;
  } else if (value < 0) {
    return;
  }
  static const char* const names[6] = {"IDC_SPIN_KEYPAD_INPUT",   "IDC_SPIN_KEYPAD_OUTPUT", "IDC_SPIN_MODE_KEY",
                                        "IDC_SPIN_DIRECT_TRIGGER", "IDC_SPIN_OUTPUT_PIN",    "IDC_SPIN_VOLUME_METER"};
  switch (spinId) {
    case IDC_IOSET_SPIN_KEY_INPUT: SelectComboInt(&m_keyInputCombo, value); OnKeyInputCountChanged(); break;
    case IDC_IOSET_SPIN_KEY_OUTPUT: SelectComboInt(&m_keyOutputCombo, value); OnKeyOutputCountChanged(); break;
    case IDC_IOSET_SPIN_MODE_KEY: SelectComboInt(&m_modeCombo, value); OnModePinCountChanged(); break;
    case IDC_IOSET_SPIN_TRIGGER: SelectComboInt(&m_triggerCombo, value); OnDirectTriggerCountChanged(); break;
    case IDC_IOSET_SPIN_OUTPUT: SelectComboInt(&m_outputCombo, value); OnOutputPinCountChanged(); break;
    default: break;
  }
  ::OutputDebugString(names[spinId - IDC_IOSET_SPIN_KEY_INPUT]);
  m_dirty = 1;
}

// ---- counts and the chain ------------------------------------------------------------------------------

int C_TFWIOSetting720::ComboValue(CComboBox& combo) {
  int v = 0;
  if (!Exists(combo) || !GetComboInt(&combo, &v)) return 0;
  return v;
}

void C_TFWIOSetting720::OnAdcCountChanged() {
  RefillKeyInputCombo();
  StoreToProjectInfo(m_pShared);
  FillTriggerDebounce(m_pShared, nullptr);
  FillKeyDebounce(m_pShared, nullptr);
  ApplyPinChange();
}

void C_TFWIOSetting720::OnModePinCountChanged() {
  m_dirty = 1;
  OnDirectTriggerCountChanged();
  StoreToProjectInfo(m_pShared);
  FillTriggerDebounce(m_pShared, nullptr);
  FillKeyDebounce(m_pShared, nullptr);
  ApplyPinChange();
}

void C_TFWIOSetting720::OnDirectTriggerCountChanged() {
  m_dirty = 1;
  RefillOutputPinCombo();
  StoreToProjectInfo(m_pShared);
  FillKeyDebounce(m_pShared, nullptr);
  ApplyPinChange();
  UpdatePinAllocation();
}

void C_TFWIOSetting720::OnKeyInputCountChanged() {
  m_dirty = 1;
  RefillKeyOutputCombo();
  StoreToProjectInfo(m_pShared);
  FillTriggerDebounce(m_pShared, nullptr);
  FillKeyDebounce(m_pShared, nullptr);
  ApplyPinChange();
  UpdatePinAllocation();
}

void C_TFWIOSetting720::OnKeyOutputCountChanged() {
  m_dirty = 1;
  RefillModePinCombo();
  StoreToProjectInfo(m_pShared);
  FillKeyDebounce(m_pShared, nullptr);
  ApplyPinChange();
  UpdatePinAllocation();
}

void C_TFWIOSetting720::OnOutputPinCountChanged() {
  m_dirty = 1;
  int lo = 0, hi = 0;
  if (Exists(m_countSpins[3])) m_countSpins[3].GetRange32(lo, hi);
  SetCountRange(6, lo, hi, ComboValue(m_outputCombo));
  OnPinRefillEnd();
  StoreToProjectInfo(m_pShared);
  ApplyPinChange();
}

void C_TFWIOSetting720::OnKeyDebounceChanged() {
  C_TFWPinSelPropertyPageBase::OnKeyDebounceChanged();
  UpdatePinAllocation();
}

void C_TFWIOSetting720::OnTriggerDebounceChanged() {
  C_TFWPinSelPropertyPageBase::OnTriggerDebounceChanged();
  UpdatePinAllocation();
}

void C_TFWIOSetting720::RefillAdcCombo() {
  OnPinRefillStart();
  RefillKeyInputCombo();
}

void C_TFWIOSetting720::RefillKeyInputCombo() {
  if (m_pSharedChecker) m_pSharedChecker->SetAdcCount(0);
  if (Exists(m_keyInputCombo) && m_pSharedChecker) {
    int lo = 0, hi = 0;
    m_pSharedChecker->GetKeyInputRange(&lo, &hi);
    SetCountRange(3, lo, hi, RefillCountCombo(&m_keyInputCombo, lo, hi));
  }
  RefillKeyOutputCombo();
}

void C_TFWIOSetting720::RefillKeyOutputCombo() {
  const int inputs = ComboValue(m_keyInputCombo);
  if (m_pSharedChecker) m_pSharedChecker->SetKeyInputCount(inputs);
  int lo = 0, hi = 0;
  if (Exists(m_countSpins[0])) m_countSpins[0].GetRange32(lo, hi);
  SetCountRange(3, lo, hi, inputs);
  if (Exists(m_keyOutputCombo) && m_pSharedChecker) {
    m_pSharedChecker->GetKeyOutputRange(&lo, &hi);
    SetCountRange(4, lo, hi, RefillCountCombo(&m_keyOutputCombo, lo, hi));
  }
  RefillModePinCombo();
}

void C_TFWIOSetting720::RefillModePinCombo() {
  const int outputs = ComboValue(m_keyOutputCombo);
  if (m_pSharedChecker) m_pSharedChecker->SetKeyOutputCount(outputs);
  int lo = 0, hi = 0;
  if (Exists(m_countSpins[1])) m_countSpins[1].GetRange32(lo, hi);
  SetCountRange(4, lo, hi, outputs);
  lo = hi = 0;
  if (HasModePins()) {
    if (m_pSharedChecker) m_pSharedChecker->GetRangePerGroup(&lo, &hi);
  } else {
    ShowControl(m_modeLabel, false);
    ShowControl(m_modeCombo, false);
    ShowControl(m_modeDebounceCombo, false);
    ShowControl(m_modeDebounceLabel, false);
  }
  if (Exists(m_modeCombo)) SetCountRange(8, lo, hi, RefillCountCombo(&m_modeCombo, lo, hi));
  RefillDirectTriggerCombo();
}

void C_TFWIOSetting720::RefillDirectTriggerCombo() {
  const int modes = ComboValue(m_modeCombo);
  if (m_pSharedChecker) m_pSharedChecker->SetModePinCount(modes);
  int lo = 0, hi = 0;
  if (Exists(m_countSpins[5])) m_countSpins[5].GetRange32(lo, hi);
  SetCountRange(8, lo, hi, modes);
  if (Exists(m_triggerCombo) && m_pSharedChecker) {
    m_pSharedChecker->GetRangeLessReserved(&lo, &hi);
    SetCountRange(5, lo, hi, RefillCountCombo(&m_triggerCombo, lo, hi));
  }
  RefillOutputPinCombo();
}

void C_TFWIOSetting720::RefillOutputPinCombo() {
  const int triggers = ComboValue(m_triggerCombo);
  if (m_pSharedChecker) m_pSharedChecker->SetDirectTriggerCount(triggers);
  int lo = 0, hi = 0;
  if (Exists(m_countSpins[2])) m_countSpins[2].GetRange32(lo, hi);
  SetCountRange(5, lo, hi, triggers);
  if (Exists(m_outputCombo) && m_pSharedChecker) {
    m_pSharedChecker->GetOutputRange(&lo, &hi);
    SetCountRange(6, lo, hi, RefillCountCombo(&m_outputCombo, lo, hi));
  }
  OnPinRefillEnd();
  UpdatePinAllocation();
}

bool C_TFWIOSetting720::KeyCounts(int* inputs, int* outputs) {
  *inputs = ComboValue(m_keyInputCombo);
  *outputs = ComboValue(m_keyOutputCombo);
  return true;
}

int C_TFWIOSetting720::StoreToProjectInfo(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = ScriptOf(mgr);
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
  // This page sets the key matrix with its two count combos whatever sizes the chip lists.
  int inputs = 0, outputs = 0;
  KeyCounts(&inputs, &outputs);
  info->SetKeyMatrixInputPinNum(inputs);
  info->SetKeyMatrixOutputPinNum(outputs);
  if (m_hWnd) {
    info->SetADCPinNum(0);
    int v = 0;
    if (Exists(m_modeCombo) && GetComboInt(&m_modeCombo, &v)) info->SetModePinNum(v);
    if (Exists(m_triggerCombo) && GetComboInt(&m_triggerCombo, &v)) info->SetDirectTriggerNum(v);
    if (Exists(m_outputCombo) && GetComboInt(&m_outputCombo, &v)) info->SetOutputPinNum(v);
  }
  if (Exists(m_debounceList) && m_debounceList.GetItemCount() > 1) {
    const std::string text = Text(m_debounceList, 1, 1);
    int value = 0;
    if (DebounceValue(m_triggerDebounceNames, text, &value)) info->SetModePinDebounceTime(text.c_str(), &value);
  }
  if (I_KestrulInfoMgr2* info6 = ScriptOf(mgr, kPartKestrulInfo2)) info6->SetUserFunctionCallLevel(0);
  return 1;
}

void C_TFWIOSetting720::FillTriggerDebounce(I_ModuleStatInfoMgr* mgr, const char* text) {
  I_KestrulInfoMgr2* info = ScriptOf(mgr);
  std::string wanted = text ? text : "";
  if (wanted.empty()) {
    int value = 0;
    const char* stored = info ? info->GetDirectTriggerDebounceTime(0, &value) : nullptr;
    wanted = stored ? stored : kDefaultDebounce;
  }
  C_TFWPinSelPropertyPageBase::FillTriggerDebounce(nullptr, wanted.c_str());
  if (Exists(m_debounceList) && m_debounceList.GetItemCount() > 1) m_debounceList.SetItemText(1, 1, wanted.c_str());
}

void C_TFWIOSetting720::FillKeyDebounce(I_ModuleStatInfoMgr* mgr, const char* text) {
  I_KestrulInfoMgr2* info = ScriptOf(mgr);
  std::string wanted = text ? text : "";
  if (wanted.empty()) {
    int value = 0;
    const char* stored = info ? info->GetKeyMatrixDebounceTime(0, &value) : nullptr;
    wanted = stored ? stored : kDefaultDebounce;
  }
  C_TFWPinSelPropertyPageBase::FillKeyDebounce(nullptr, wanted.c_str());
  if (Exists(m_debounceList) && m_debounceList.GetItemCount() > 0) m_debounceList.SetItemText(0, 1, wanted.c_str());
}

// ---- loading -------------------------------------------------------------------------------------------

void C_TFWIOSetting720::LoadFromProject() {
  I_KestrulInfoMgr2* host = m_pHostInfo;
  SetExtendFromItem(m_pHost);
  if (m_pHostInfo && m_pSharedInfo) m_pSharedInfo->SetUnsavedValue(m_pHostInfo->GetUnsavedValue());
  TakeMidiSetting(m_pHost);
  static const std::map<std::string, int> none;
  const std::map<std::string, int>& map = m_pRegisterMap ? *m_pRegisterMap : none;
  auto pin = [&map](int port, int bit) {
    std::string text;
    pinmap::PortPinName(map, port, bit, text);
    return text;
  };

  RefillAdcCombo();
  if (!host) return;
  RefillKeyInputCombo();
  SelectComboInt(&m_keyInputCombo, host->GetKeyMatrixInputPinNum());
  const int inputs = ComboValue(m_keyInputCombo);
  RefillKeyOutputCombo();
  SelectComboInt(&m_keyOutputCombo, host->GetKeyMatrixOutputPinNum());
  const int outputs = ComboValue(m_keyOutputCombo);
  if (inputs && outputs && Exists(m_keyNames)) {
    m_keyNames.DeleteAllItems();
    m_keyNames.DeleteAllColumns();
    m_keyNames.InsertBlankColumns(inputs + 1);
    std::string first = kOutIn;
    for (int c = 0; c < inputs; ++c) {
      int key = 0, ports = 0, bits = 0;
      host->GetUserDefinedKeyMatrixInfo(c, &key, &ports, &bits);
      first += "\t" + pin(ports & 0xFFFF, bits & 0xFFFF);
    }
    std::string text = first + "\n";
    for (int r = 0; r < outputs; ++r) {
      int key = 0, ports = 0, bits = 0;
      host->GetUserDefinedKeyMatrixInfo(r * inputs, &key, &ports, &bits);
      text += pin((ports >> 16) & 0xFFFF, (bits >> 16) & 0xFFFF);
      for (int c = 0; c < inputs; ++c) {
        host->GetUserDefinedKeyMatrixInfo(r * inputs + c, &key, &ports, &bits);
        text += "\tKey" + std::to_string(key);
      }
      text += "\n";
    }
    m_keyNames.SetContentText(text.c_str(), FALSE);
    if (!m_keyNames.LoadColumnWidths()) m_keyNames.SizeAllColumnsToFit(TRUE, ::GetSystemMetrics(SM_CXVSCROLL) + 42);
  }
  RefillModePinCombo();
  SelectComboInt(&m_modeCombo, host->GetModePinNum());
  RefillDirectTriggerCombo();
  SelectComboInt(&m_triggerCombo, host->GetDirectTriggerNum());
  if (Exists(m_triggers) && ColumnCount(m_triggers) > 0) {
    std::string text;
    for (int i = 0; i < ComboValue(m_triggerCombo); ++i) {
      int port = 0, bit = 0;
      host->GetUserDefinedDirectTriggerInfo(i, &port, &bit);
      text += "TG" + std::to_string(i + 1) + "\t" + pin(port, bit) + "\n";
    }
    m_triggers.DeleteAllItems();
    m_triggers.SetContentText(text.c_str(), FALSE);
    ApplyListAliases(IDC_IOSET_TRIGGERS);
  }
  RefillOutputPinCombo();
  SelectComboInt(&m_outputCombo, host->GetOutputPinNum());
  if (Exists(m_outputs) && ColumnCount(m_outputs) > 0) {
    std::string text;
    for (int i = 0; i < ComboValue(m_outputCombo); ++i) {
      int flag = 0, port = 0, bit = 0;
      host->GetUserDefinedOutputPinInfoWithKeyOrder(i, &flag, &port, &bit);
      const std::string p = pin(port, bit);
      text += "OUT" + std::to_string(i + 1) + (p.empty() ? "" : "\t" + p) + "\t" + (flag == 0 ? "1" : "0") + "\n";
    }
    m_outputs.DeleteAllItems();
    m_outputs.SetContentText(text.c_str(), FALSE);
    ApplyListAliases(IDC_IOSET_OUTPUTS);
  }
  m_dirty = 1;
  CopyKeypadHeaders();
  if (Exists(m_modeDebounceCombo) && m_modeDebounceCombo.GetCount() > 0) {
    int value = 0;
    const char* wanted = host->GetModePinDebounceTime(&value);
    m_modeDebounceCombo.SetCurSel(-1);
    for (int i = 0; wanted && i < m_modeDebounceCombo.GetCount(); ++i) {
      CString text;
      m_modeDebounceCombo.GetLBText(i, text);
      if (strcasecmp(text.GetString(), wanted) == 0) {
        m_modeDebounceCombo.SetCurSel(i);
        break;
      }
    }
  }
  FillKeyDebounce(m_pHost, nullptr);
  FillTriggerDebounce(m_pHost, nullptr);
  if (Exists(m_debounceList)) {
    m_debounceList.SizeAllColumnsToFit(FALSE, 0);
    FitColumnsToText(m_debounceList, 0);
  }
  if (Exists(m_eventEdit)) SetWindowInt(&m_eventEdit, host->GetEventNum());
  if (Exists(m_instrumentEdit)) SetWindowInt(&m_instrumentEdit, host->GetInstrumentNum());
}

void C_TFWIOSetting720::TakeMidiSetting(I_ModuleStatInfoMgr* source) {
  // MIDI counts only on a chip that supports it; elsewhere both configurations say "no MIDI" (1).
  I_ItemProperty* item = GetChipItemProperty(GetChipName());
  const bool midiChip = item && item->GetBool("IsSupportMIDI");
  auto* sourceLib = PartOf<I_SynthLibConfigInfoMgr>(source, kPartSynthLibConfig);
  auto* sharedLib = PartOf<I_SynthLibConfigInfoMgr>(m_pShared, kPartSynthLibConfig);
  if (sourceLib && sharedLib && sourceLib != sharedLib) sharedLib->SetMultiMidiNums(sourceLib->GetMultiMidiNums());
  m_midi = midiChip && sharedLib && sharedLib->GetMultiMidiNums() != 1 ? 1 : 0;
  if (!midiChip) {
    if (auto* hostLib = PartOf<I_SynthLibConfigInfoMgr>(m_pHost, kPartSynthLibConfig)) hostLib->SetMultiMidiNums(1);
    if (sharedLib) sharedLib->SetMultiMidiNums(1);
  }
}

void C_TFWIOSetting720::LoadFromWizardInfo() {
  I_KestrulInfoMgr2* wizard = m_pWizardInfo;
  if (!wizard) return;
  SetExtendFromItem(m_pWizard);
  if (m_pSharedInfo) m_pSharedInfo->SetSystemClockFrequency(wizard->GetSystemClockFrequency());
  TakeMidiSetting(m_pWizard);
  static const char* const fixed[] = {"K720A050", "K720A060", "K720B050", "K720B060"};
  for (const char* chip : fixed)
    if (strcasecmp(chip, GetChipName()) == 0 && m_pSharedInfo) {
      m_pSharedInfo->SetSystemClockFrequency(4096000);
      m_extend.GetOptionBytes()[0] &= static_cast<unsigned char>(~0x40);
    }
  RefillAdcCombo();
  RefillKeyInputCombo();
  SelectComboInt(&m_keyInputCombo, wizard->GetKeyMatrixInputPinNum());
  RefillKeyOutputCombo();
  SelectComboInt(&m_keyOutputCombo, wizard->GetKeyMatrixOutputPinNum());
  RefillModePinCombo();
  SelectComboInt(&m_modeCombo, wizard->GetModePinNum());
  RefillDirectTriggerCombo();
  SelectComboInt(&m_triggerCombo, wizard->GetDirectTriggerNum());
  RefillOutputPinCombo();
  SelectComboInt(&m_outputCombo, wizard->GetOutputPinNum());
  FillKeyDebounce(m_pWizard, nullptr);
  FillTriggerDebounce(m_pWizard, nullptr);
  if (Exists(m_eventEdit)) SetWindowInt(&m_eventEdit, wizard->GetEventNum());
  const bool hostInstruments = m_pChipFeatures && m_pChipFeatures->GetDefaultInstrumentCount() == -1;
  I_KestrulInfoMgr2* instruments = hostInstruments && m_pHostInfo ? m_pHostInfo : wizard;
  if (Exists(m_instrumentEdit)) SetWindowInt(&m_instrumentEdit, instruments->GetInstrumentNum());
}

// ---- aliases -------------------------------------------------------------------------------------------

bool C_TFWIOSetting720::LoadPinAliases() {
  if (!m_pAppWizard || !m_pAppWizard->GetProjectFolder()) return false;
  return m_aliases.Load(m_pAppWizard->GetProjectFolder());
}

void C_TFWIOSetting720::SavePinAliases() {
  if (!m_fullMode || !m_pAppWizard || !m_pAppWizard->GetProjectFolder()) return;
  m_aliases.Save(m_pAppWizard->GetProjectFolder());
}

void C_TFWIOSetting720::StoreKeyAliases() {
  if (m_fullMode && Exists(m_keyNames)) m_aliases.StoreKeys(m_keyNames);
}

void C_TFWIOSetting720::StoreListAliases(int listId) {
  static const std::map<int, std::pair<int, const char*>> codes = {
      {IDC_IOSET_TRIGGERS, {iopage::kAliasTrigger, "TG"}}, {IDC_IOSET_OUTPUTS, {iopage::kAliasOutput, "OUT"}},
      {IDC_IOSET_METERS, {iopage::kAliasMeter, "VM"}},     {IDC_IOSET_MODE_KEYS, {iopage::kAliasMode, "MK"}}};
  CSvListCtrl* list = ListOf(listId);
  auto it = codes.find(listId);
  if (m_fullMode && list && Exists(*list) && it != codes.end()) m_aliases.StoreList(*list, it->second.first, it->second.second);
}

void C_TFWIOSetting720::ApplyKeyAliases() {
  if (!m_fullMode || m_aliases.Empty() || !Exists(m_keyNames)) return;
  m_aliases.ApplyKeys(m_keyNames);
  CopyKeypadHeaders();
}

void C_TFWIOSetting720::ApplyListAliases(int listId) {
  static const std::map<int, int> codes = {{IDC_IOSET_TRIGGERS, iopage::kAliasTrigger},
                                           {IDC_IOSET_OUTPUTS, iopage::kAliasOutput},
                                           {IDC_IOSET_METERS, iopage::kAliasMeter},
                                           {IDC_IOSET_MODE_KEYS, iopage::kAliasMode}};
  CSvListCtrl* list = ListOf(listId);
  auto it = codes.find(listId);
  if (!m_fullMode || m_aliases.Empty() || !list || !Exists(*list) || it == codes.end()) return;
  m_aliases.ApplyList(*list, it->second);
}

CSvListCtrl* C_TFWIOSetting720::ListOf(int listId) {
  switch (listId) {
    case IDC_IOSET_KEY_NAMES: return &m_keyNames;
    case IDC_IOSET_KEY_DEBOUNCE: return &m_keyDebounce;
    case IDC_IOSET_MODE_KEYS: return &m_modeKeys;
    case IDC_IOSET_TRIGGERS: return &m_triggers;
    case IDC_IOSET_OUTPUTS: return &m_outputs;
    case IDC_IOSET_METERS: return &m_meters;
    case IDC_IOSET_DEBOUNCE_LIST: return &m_debounceList;
    default: return nullptr;
  }
}

void C_TFWIOSetting720::OnListCellChanged(int listId) {
  if (listId == IDC_IOSET_KEY_NAMES || listId == IDC_IOSET_KEY_DEBOUNCE) {
    StoreKeyAliases();
    m_refresh = 1;
    if (Exists(m_keyNames)) m_keyNames.SizeAllColumnsToFit(TRUE, ::GetSystemMetrics(SM_CXVSCROLL) + 42);
    SavePinAliases();
  } else if (listId >= IDC_IOSET_MODE_KEYS && listId <= IDC_IOSET_METERS) {
    StoreListAliases(listId);
    m_refresh = 1;
    SavePinAliases();
  } else if (listId == IDC_IOSET_DEBOUNCE_LIST) {
    OnDebounceListChanged();
  }
}

void C_TFWIOSetting720::OnDebounceListChanged() {
  if (!Exists(m_debounceList) || m_debounceList.GetItemCount() < 2) return;
  auto reset = [this](int row, const std::map<int, std::string>& names, bool keys) {
    if (Text(m_debounceList, row, 1) != "Reset") return;
    int value = 0;
    if (m_pHostInfo) {
      if (keys)
        m_pHostInfo->GetKeyMatrixDebounceTime(0, &value);
      else
        m_pHostInfo->GetDirectTriggerDebounceTime(0, &value);
    }
    auto it = names.find(value);
    const std::string text = value && it != names.end() ? it->second : kDefaultDebounce;
    m_debounceList.SetItemText(row, 1, text.c_str());
  };
  reset(0, m_keypadDebounceNames, true);
  reset(1, m_triggerDebounceNames, false);
}

void C_TFWIOSetting720::CopyKeypadHeaders() {
  if (!Exists(m_keyNames) || !Exists(m_keyDebounce)) return;
  const bool namesShown = !m_keyDebounce.IsWindowVisible();
  CSvListCtrl& from = namesShown ? m_keyNames : m_keyDebounce;
  CSvListCtrl& to = namesShown ? m_keyDebounce : m_keyNames;
  const int columns = std::min(ColumnCount(from), ColumnCount(to));
  const int rows = std::min(from.GetItemCount(), to.GetItemCount());
  for (int c = 1; c < columns; ++c)
    if (rows > 0) to.SetItemText(0, c, from.GetItemText(0, c));
  for (int r = 1; r < rows; ++r) to.SetItemText(r, 0, from.GetItemText(r, 0));
}

// ---- the timer and the grid ----------------------------------------------------------------------------

void C_TFWIOSetting720::OnTimerTick() {
  if (m_refresh) {
    std::string pin;
    CheckPinConflicts(m_pWizard, pin, 0);
    RefreshKeyMapping(pin);
    CopyKeypadHeaders();
    if (!m_conflict) {
      m_lastRam = 0;
      std::string message;
      if (CheckPinAvailability(message, pin) != 1) {
        m_conflict = 1;
        m_checkMessage = message;
      }
      ShowCheckMessage(m_conflict, m_checkMessage);
    }
    RefreshAvailableRam();
    m_refresh = 0;
    return;
  }
  if (!m_dirty) return;
  if (!CheckKeypad()) {
    m_dirty = 0;
    return;
  }
  RebuildPinLists();
  RefreshKeyMapping("");
  m_lastRam = 0;
  m_dirty = 0;
}

void C_TFWIOSetting720::RebuildPinLists() {
  C_TFWPinMappingPropertyPage720 mapping;
  mapping.Initialize(GetChipName(), m_pRegisterMap, m_pWizard, m_pChip, m_pHost, 1, 0);
  m_portNames.clear();
  m_pinsPerPort = 0;
  static const std::map<std::string, int> none;
  IoPageTables t;
  PrepareIoPageTables(mapping, m_pRegisterMap ? *m_pRegisterMap : none, m_pWizardInfo, t);
  m_portNames = t.portNames;
  m_pinsPerPort = t.pinCount;
  const int scrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  const int inputs = m_pWizardInfo ? m_pWizardInfo->GetKeyMatrixInputPinNum() : 0;
  if (Exists(m_keyNames)) {
    m_keyNames.DeleteAllItems();
    m_keyNames.DeleteAllColumns();
    m_keyNames.InsertBlankColumns(inputs + 1);
    m_keyNames.SetContentText(t.keyText.c_str(), FALSE);
    ApplyKeyAliases();
    m_keyNames.ReplaceCellChoices(0, -1, t.keyInputChoices, FALSE);
    m_keyNames.ReplaceCellChoices(-1, 0, t.keyOutputChoices, FALSE);
    m_keyNames.SizeAllColumnsToFit(TRUE, scrollWidth + 42);
  }
  if (Exists(m_keyDebounce)) {
    m_keyDebounce.DeleteAllItems();
    m_keyDebounce.DeleteAllColumns();
    m_keyDebounce.InsertBlankColumns(inputs + 1);
    m_keyDebounce.SetContentText(t.keyCopy.c_str(), FALSE);
    const std::string defaultText = Exists(m_debounceList) ? Text(m_debounceList, 0, 1) : "";
    for (int r = 1; r < m_keyDebounce.GetItemCount(); ++r)
      for (int c = 1; c < ColumnCount(m_keyDebounce); ++c) {
        if (!defaultText.empty()) m_keyDebounce.SetItemText(r, c, defaultText.c_str());
        m_keyDebounce.SetCellChoices(r, c, m_keyDebounceChoices);
      }
    if (!m_keyDebounce.LoadColumnWidths()) m_keyDebounce.SizeAllColumnsToFit(TRUE, 42);
    if (ColumnCount(m_keyNames) == 0 || m_keyNames.GetItemCount() == 0) {
      m_keyNames.RemoveAllCellColors();
      m_keyDebounce.RemoveAllCellColors();
    }
  }
  if (Exists(m_triggers)) {
    m_triggers.DeleteAllItems();
    m_triggers.SetContentText(t.triggerText.c_str(), FALSE);
    ApplyListAliases(IDC_IOSET_TRIGGERS);
    m_triggers.ReplaceCellChoices(-1, 1, t.triggerChoices, FALSE);
    m_triggers.SizeAllColumnsToFit(TRUE, 42);
    FitColumnsToText(m_triggers, 42);
  }
  if (Exists(m_outputs)) {
    m_outputs.DeleteAllItems();
    m_outputs.SetContentText(t.outputText.c_str(), FALSE);
    ApplyListAliases(IDC_IOSET_OUTPUTS);
    m_outputs.ReplaceCellChoices(-1, 1, t.outputChoices, FALSE);
    m_outputs.ReplaceCellChoices(-1, 2, t.initValueChoices, FALSE);
    m_outputs.SizeAllColumnsToFit(TRUE, 42);
    FitColumnsToText(m_outputs, 42);
  }
  if (Exists(m_grid)) {
    m_grid.DeleteAllItems();
    m_grid.DeleteAllColumns();
    m_grid.InsertColumn(0, "Pin\\Port", LVCFMT_CENTER, 44);
    for (size_t i = 0; i < m_portNames.size(); ++i)
      m_grid.InsertColumn(static_cast<int>(i + 1), m_portNames[i].c_str(), LVCFMT_CENTER, 36);
    for (int r = 0; r < m_pinsPerPort; ++r) m_grid.InsertItem(r, std::to_string(r).c_str());
  }
}

iopage::ListPins C_TFWIOSetting720::CollectPins() {
  iopage::ListPins p;
  if (Exists(m_keyNames) && m_keyNames.GetItemCount() > 0) {
    for (int c = 1; c < ColumnCount(m_keyNames); ++c) p.keyInputs.push_back(Text(m_keyNames, 0, c));
    for (int r = 1; r < m_keyNames.GetItemCount(); ++r) p.keyOutputs.push_back(Text(m_keyNames, r, 0));
  }
  auto column1 = [](CSvListCtrl& list, std::vector<std::string>& out) {
    if (!Exists(list) || ColumnCount(list) < 2) return;
    for (int r = 0; r < list.GetItemCount(); ++r) out.push_back(Text(list, r, 1));
  };
  column1(m_triggers, p.triggers);
  column1(m_outputs, p.outputs);
  column1(m_modeKeys, p.modes);
  column1(m_meters, p.meters);
  return p;
}

void C_TFWIOSetting720::ColourCell(CSvListCtrl& list, int row, int column) {
  list.SetCellColor(row, column, kProblem, kConflictText);
}

int C_TFWIOSetting720::RefreshKeyMapping(const std::string& highlight) {
  m_conflict = 0;
  m_checkMessage.clear();
  if (!Exists(m_grid)) return 1;
  m_grid.RemoveAllCellColors();
  m_grid.SetCellColor(-1, 0, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWTEXT));
  m_grid.ClearCells(0, 1);
  for (CSvListCtrl* list : {&m_keyNames, &m_triggers, &m_modeKeys, &m_outputs, &m_meters}) list->RemoveAllCellColors();
  std::vector<std::string> ports;
  for (int c = 1; c < ColumnCount(m_grid); ++c) ports.push_back(m_grid.GetColumnTitle(c).GetString());
  const iopage::GridScan scan = iopage::ScanKeyMapping(ports, m_grid.GetItemCount(), CollectPins(), highlight);
  for (size_t r = 0; r < scan.codes.size(); ++r)
    for (size_t c = 0; c < scan.codes[r].size(); ++c)
      if (!scan.codes[r][c].empty())
        m_grid.SetItemText(static_cast<int>(r), static_cast<int>(c + 1), scan.codes[r][c].c_str());
  for (const auto& cell : scan.redGrid) ColourCell(m_grid, cell.row, cell.column + 1);
  for (const iopage::ListCell& cell : scan.redLists)
    if (CSvListCtrl* list = ListOf(cell.list)) ColourCell(*list, cell.row, cell.column);
  if (scan.conflict) {
    m_conflict = 1;
    m_checkMessage = scan.message;
    ShowCheckMessage(1, m_checkMessage);
    m_grid.SetFocus();
  }
  if (!m_grid.LoadColumnWidths()) m_grid.SizeAllColumnsToFit(TRUE, 38);
  // The port columns keep their narrow width; the bit column shows its whole title.
  FitColumnsToText(m_grid, 38, 1);
  for (CSvListCtrl* list : {static_cast<CSvListCtrl*>(&m_grid), &m_keyNames, &m_triggers, &m_modeKeys, &m_outputs, &m_meters})
    if (Exists(*list)) list->RedrawWindow();
  return scan.conflict ? 0 : 1;
}

void C_TFWIOSetting720::CollectRows(pinmap::MappingRows& rows) {
  if (Exists(m_keyNames))
    for (int r = 1; r < m_keyNames.GetItemCount(); ++r)
      for (int c = 1; c < ColumnCount(m_keyNames); ++c) {
        rows.keyNames.push_back(Text(m_keyNames, r, c));
        rows.keyOutputs.push_back(Text(m_keyNames, r, 0));
        rows.keyInputs.push_back(Text(m_keyNames, 0, c));
      }
  const iopage::ListPins p = CollectPins();
  rows.triggers = p.triggers;
  rows.outputs = p.outputs;
  if (Exists(m_outputs))
    for (int r = 0; r < m_outputs.GetItemCount(); ++r) rows.initValues.push_back(Text(m_outputs, r, 2));
}

int C_TFWIOSetting720::IsIrEnabled() {
  if (!m_fullMode) return 0;
  auto* item = PartOf<I_KestrulExtendInfoMgr>(m_pShared, kPartKestrulExtendInfo);
  return item && !(item->GetOptionBytes()[0] & 0x10) ? 1 : 0;
}

int C_TFWIOSetting720::CheckPinConflicts(C_ModuleStatInfoMgr* mgr, std::string& pin, int apply) {
  C_TFWPinMappingPropertyPage720 mapping;
  mapping.Initialize(GetChipName(), m_pRegisterMap, m_pWizard, m_pChip, m_pHost, 1, 0);
  PinArrayApply block;
  const iopage::ListPins p = CollectPins();
  block.pins.keyInputs = p.keyInputs;
  block.pins.keyOutputs = p.keyOutputs;
  block.pins.triggers = p.triggers;
  block.pins.outputs = p.outputs;
  CollectRows(block.rows);
  I_KestrulInfoMgr2* info6 = ScriptOf(mgr, kPartKestrulInfo2);
  block.irFlags = m_pChipFeatures && info6 ? iopage::IrPinFlags(info6->GetOptionalFunctionFlag()) : 0;
  block.irOutputOption = IsIrEnabled();
  const int result = mapping.ApplyMappingArrays(block);
  pin = block.offending;
  m_conflict = result != 1;
  m_checkMessage = block.message;
  ShowCheckMessage(m_conflict, m_checkMessage);
  static const std::map<std::string, int> none;
  if (apply && result == 1) pinmap::StoreMapping(info6, m_pRegisterMap ? *m_pRegisterMap : none, block.rows);
  // The host hears of the user pins only through an apply that passed; a refresh or a refused
  // check leaves it as it is.
  CopyUserPinsFromWizard(apply && result == 1);
  return result;
}

void C_TFWIOSetting720::CopyUserPinsFromWizard(bool toHost) {
  I_KestrulInfoMgr2* from = m_pWizardInfo;
  if (!from) return;
  std::vector<I_KestrulInfoMgr2*> targets;
  if (m_pSharedInfo) targets.push_back(m_pSharedInfo);
  if (toHost && m_pHostInfo) targets.push_back(m_pHostInfo);
  const int keys = from->GetKeyMatrixInputPinNum() * from->GetKeyMatrixOutputPinNum();
  C_CUElementList<unsigned long> kn, kp, kb, tp, tb, of, op, ob;
  for (int k = 0; k < keys; ++k) {
    int key = 0, port = 0, bit = 0;
    if (!from->GetUserDefinedKeyMatrixInfo(k, &key, &port, &bit)) break;
    kn.Add(static_cast<unsigned long>(key));
    kp.Add(static_cast<unsigned long>(port));
    kb.Add(static_cast<unsigned long>(bit));
  }
  for (int t = 0; t < from->GetDirectTriggerNum(); ++t) {
    int port = 0, bit = 0;
    if (!from->GetUserDefinedDirectTriggerInfo(t, &port, &bit)) break;
    tp.Add(static_cast<unsigned long>(port));
    tb.Add(static_cast<unsigned long>(bit));
  }
  const int outputs = from->GetOutputPinNum() + static_cast<int>(from->GetVolumeMeterPinNum());
  for (int o = 0; o < outputs; ++o) {
    int flag = 0, port = 0, bit = 0;
    if (!from->GetUserDefinedOutputPinInfoWithKeyOrder(o, &flag, &port, &bit)) {
      flag = 0;
      if (!from->GetUserDefinedOutputPinInfo(o, &port, &bit)) break;
    }
    of.Add(static_cast<unsigned long>(flag));
    op.Add(static_cast<unsigned long>(port));
    ob.Add(static_cast<unsigned long>(bit));
  }
  for (I_KestrulInfoMgr2* to : targets) {
    to->SetUserDefinedKeyMatrixInfo(&kn, &kp, &kb);
    to->SetUserDefinedDirectTriggerInfo(&tp, &tb);
    to->SetUserDefinedOutputPinInfoWithKeyOrder(&of, &op, &ob);
  }
}

int C_TFWIOSetting720::CheckPinAvailability(std::string& message, std::string& pin) {
  const iopage::ListPins p = CollectPins();
  std::vector<std::string> chosen;
  for (const auto* list : {&p.keyInputs, &p.keyOutputs, &p.triggers, &p.outputs})
    for (const std::string& s : *list)
      if (!s.empty()) chosen.push_back(s);
  std::sort(chosen.begin(), chosen.end());
  if (!chosen.empty()) {
    std::vector<std::string> all;
    CollectAllChipPins(GetChipName(), m_pChip, all);
    for (const std::string& chipPin : all) {
      auto it = std::find_if(chosen.begin(), chosen.end(),
                             [&chipPin](const std::string& c) { return strcasecmp(c.c_str(), chipPin.c_str()) == 0; });
      if (it != chosen.end()) chosen.erase(it);
    }
    // A pin taken twice is the grid's to report; only pins the chip lacks are named here.
    chosen.erase(std::remove_if(chosen.begin(), chosen.end(),
                                [&all](const std::string& c) {
                                  return std::any_of(all.begin(), all.end(), [&c](const std::string& a) {
                                    return strcasecmp(a.c_str(), c.c_str()) == 0;
                                  });
                                }),
                 chosen.end());
    if (!chosen.empty()) {
      pin = chosen.front();
      message = pin + " is not avaiable for " + GetChipName() + ".";
      return 0;
    }
  }
  I_KestrulInfoMgr2* info6 = ScriptOf(m_pWizard, kPartKestrulInfo2);
  const int flags = m_pChipFeatures && info6 ? iopage::IrPinFlags(info6->GetOptionalFunctionFlag()) : 0;
  const int third = m_pChipPorts ? m_pChipPorts->GetPortPinCount2() : 0;
  iopage::IrPin tx, rx;
  GetIrPinDefault(GetChipName(), third, 1, tx.name, tx.port, tx.bit);
  GetIrPinDefault(GetChipName(), third, 2, rx.name, rx.port, rx.bit);
  bool active = false;
  const std::string irText = iopage::FormatIrLabel(IsIrEnabled() != 0, flags, tx, rx, active);
  if (Exists(m_irLabel)) {
    m_irLabel.SetTextColor(active ? kGood : ::GetSysColor(COLOR_GRAYTEXT));
    m_irLabel.SetWindowText(irText.c_str());
  }
  C_TFWPinMappingPropertyPage720 mapping;
  mapping.Initialize(GetChipName(), m_pRegisterMap, m_pWizard, m_pChip, m_pHost, 1, 0);
  PinArrayCheck block;
  block.pins.keyInputs = p.keyInputs;
  block.pins.keyOutputs = p.keyOutputs;
  block.pins.triggers = p.triggers;
  block.pins.outputs = p.outputs;
  block.irFlags = flags;
  block.irOutputOption = IsIrEnabled();
  const int result = mapping.CheckMappingArrays(block);
  if (result != 1) {
    message = block.message;
    pin = block.offending;
  }
  return result;
}

void C_TFWIOSetting720::ShowCheckMessage(int problem, const std::string& text) {
  if (!Exists(m_pinCheck)) return;
  m_pinCheck.SetTextColor(problem ? kProblem : kGood);
  m_pinCheck.SetWindowText(Trim(text.c_str()).c_str());
}

// ---- check and apply -----------------------------------------------------------------------------------

bool C_TFWIOSetting720::HostNeedsRebuild(bool irCheck) {
  auto* hostLib = PartOf<I_SynthLibConfigInfoMgr>(m_pHost, kPartSynthLibConfig);
  if (hostLib && hostLib->GetRuntimeFlagA()) return true;
  if (!m_pSharedInfo || !m_pWizardInfo) return false;
  if (!IsSameIoConfiguration(m_pSharedInfo, m_pWizardInfo)) return true;
  I_KestrulInfoMgr2* other = irCheck ? m_pWizardInfo : m_pHostInfo;
  if (other && other->GetUnsavedValue() != m_pSharedInfo->GetUnsavedValue()) return true;
  return m_pWizardInfo->GetUserDefinedPinInfo() == 0;
}

int C_TFWIOSetting720::CheckKeypad() {
  m_conflict = 0;
  m_lastRam = 0;
  m_checkMessage.clear();
  int inputs = 0, outputs = 0;
  KeyCounts(&inputs, &outputs);
  if ((inputs == 0) != (outputs == 0)) {
    if (Exists(m_keyNames)) {
      m_keyNames.DeleteAllItems();
      m_keyNames.DeleteAllColumns();
      if (m_keyNames.GetItemCount() == 0) {
        m_keyNames.InsertColumn(0, "", LVCFMT_LEFT, 60);
        m_keyNames.InsertItem(0, kOutIn);
      }
      if (!m_keyNames.LoadColumnWidths()) m_keyNames.SizeAllColumnsToFit(TRUE, ::GetSystemMetrics(SM_CXVSCROLL) + 42);
    }
    CopyKeypadHeaders();
    m_checkMessage = iopage::KeypadPageMessage(inputs, outputs);
    m_conflict = 1;
    ShowCheckMessage(1, m_checkMessage);
    return 0;
  }
  if (!StoreToProjectInfo(m_pShared)) return 0;
  if (!m_pSharedInfo || !m_pWizardInfo) return 1;
  const bool rebuild = HostNeedsRebuild(true);
  m_pSharedInfo->SetUserDefinedPinInfo(1);
  if (rebuild) {
    if (!BuildPinAssignments(m_pShared, 1)) BuildPinAssignments(m_pShared, 0);
    m_pSharedInfo->SetUserDefinedPinInfo(1);
    CheckUserDefinedPins();
    CopyScript(GetChipName(), m_pSharedInfo, m_pSharedInfo, m_pWizardInfo, m_pWizardInfo6, 1);
  } else {
    CopyScript(GetChipName(), m_pSharedInfo, m_pSharedInfo, m_pWizardInfo, m_pWizardInfo6, 0);
  }
  return 1;
}

int C_TFWIOSetting720::QueryAvailableRam() {
  int working = 0, normal = 0;
  if (m_ramEntry && m_pShared) {
    typedef int (*PFN_GetAvailableRam)(void*, const char*, int*, int*, int, int);
    reinterpret_cast<PFN_GetAvailableRam>(m_ramEntry)(static_cast<I_ModuleStatInfoMgr*>(m_pShared), GetChipName(), &working,
                                                      &normal, 1, m_fullMode);
  }
  return iopage::PackAvailableRam(working, normal);
}

int C_TFWIOSetting720::ApplyPage() {
  auto* hostItem = PartOf<I_KestrulExtendInfoMgr>(m_pHost, kPartKestrulExtendInfo);
  auto* sharedItem = PartOf<I_KestrulExtendInfoMgr>(m_pShared, kPartKestrulExtendInfo);
  auto writeItem = [&] {
    if (!hostItem || !sharedItem) return;
    hostItem->SetChipName(GetChipName());
    hostItem->SetOptionBytes(sharedItem->GetOptionBytes());
  };
  auto* wizardMap = PartOf<I_LumetraPinMapInfoMgr>(m_pWizard, kPartLumetraPinMap);
  auto* hostMap = PartOf<I_LumetraPinMapInfoMgr>(m_pHost, kPartLumetraPinMap);
  if (!m_hWnd) {
    writeItem();
    if (wizardMap && hostMap) CopyLumetraPinMap(wizardMap, hostMap);
    return 1;
  }
  int inputs = 0, outputs = 0;
  KeyCounts(&inputs, &outputs);
  if ((inputs == 0) != (outputs == 0)) {
    MessageBox(iopage::KeypadBoxMessage(inputs, outputs).c_str(), "Keypad Error", MB_ICONWARNING);
    return 0;
  }
  if (!StoreToProjectInfo(m_pShared)) return 0;
  LoadRamService();
  if (m_pSharedPins) m_pSharedPins->AllocatePins(1, 1, 0, 1);
  if (m_pSharedInfo && m_pWizardInfo && !IsSameIoConfiguration(m_pSharedInfo, m_pWizardInfo)) BuildPinAssignments(m_pShared, 0);
  const int ram = QueryAvailableRam();
  if (ram / 1024 == 1023) {
    MessageBox("Error: Library required Working RAM size overflow. ", "Error", MB_ICONERROR);
    return 0;
  }
  if (ram % 1024 == 1023) {
    MessageBox("Error: Library required Normal RAM size overflow. ", "Error", MB_ICONERROR);
    return 0;
  }
  I_KestrulInfoMgr2* source = m_pWizardInfo;
  if (HostNeedsRebuild(false)) {
    if (!BuildPinAssignments(m_pShared, 1)) BuildPinAssignments(m_pShared, 0);
    CheckUserDefinedPins();
    source = m_pSharedInfo;
  } else {
    CheckUserDefinedPins();
    if (m_pSharedInfo && m_pWizardInfo)
      CopyScript(GetChipName(), m_pSharedInfo, m_pSharedInfo, m_pWizardInfo, m_pWizardInfo6, 1);
  }
  // Every check has passed: only now does the host hear of the page.
  writeItem();
  if (source && m_pHostInfo) CopyScript(GetChipName(), source, source, m_pHostInfo, m_pHostInfo6, 1);
  if (wizardMap && hostMap) CopyLumetraPinMap(wizardMap, hostMap);
  return 1;
}

int C_TFWIOSetting720::CheckPage() {
  if (!CheckKeypad()) return 0;
  // The pin check comes before the apply, so that a refused check leaves the host untouched.
  std::string pin;
  if (CheckPinConflicts(m_pWizard, pin, 0) != 1) {
    MessageBox(pin.c_str(), "Pin Mapping Conflicted.", MB_ICONWARNING);
    if (ShowPinMappingDialog() != IDOK) return 0;
    if (!ApplyPage()) return 0;
    if (m_pWizardInfo && m_pHostInfo)
      CopyScript(GetChipName(), m_pWizardInfo, m_pWizardInfo6, m_pHostInfo, m_pHostInfo6, 1);
    RunLumetraUtil(m_pWizard, m_pHost, 0);
    return 1;
  }
  if (!ApplyPage()) return 0;
  CheckPinConflicts(m_pWizard, pin, 1);
  return 1;
}

int C_TFWIOSetting720::StorePageSettings(I_ModuleStatInfoMgr* mgr, std::string& message) {
  std::string pin, text;
  if (!CheckPinAvailability(text, pin)) {
    m_checkMessage = text;
    m_conflict = 1;
    ShowCheckMessage(1, text);
    message = text;
    return 0;
  }
  if (m_conflict) {
    message = m_checkMessage;
    ShowCheckMessage(1, m_checkMessage);
    return 0;
  }
  ShowCheckMessage(0, "");
  if (!mgr) return 1;
  if (I_KestrulInfoMgr2* info = ScriptOf(mgr)) {
    info->SetADCPinNum(0);
    info->SetModePinNum(GetWindowInt(&m_countEdits[5]));
    info->SetKeyMatrixInputPinNum(GetWindowInt(&m_countEdits[0]));
    info->SetKeyMatrixOutputPinNum(GetWindowInt(&m_countEdits[1]));
    info->SetDirectTriggerNum(GetWindowInt(&m_countEdits[2]));
    info->SetOutputPinNum(GetWindowInt(&m_countEdits[3]));
    if (Exists(m_debounceList) && m_debounceList.GetItemCount() > 1) {
      auto store = [](const std::string& text, const std::map<int, std::string>& names, bool keys, I_KestrulInfoMgr2* to) {
        int value = 0;
        // A text that is none of the chip's names keeps value 0 beside it.
        DebounceValue(names, text, &value);
        C_CUStringList texts;
        C_CUElementList<unsigned long> values;
        texts.Add(text.c_str());
        values.Add(static_cast<unsigned long>(value));
        if (keys)
          to->SetKeyMatrixDebounceTimes(&texts, &values);
        else
          to->SetDirectTriggerDebounceTimes(&texts, &values);
      };
      store(Text(m_debounceList, 0, 1), m_keypadDebounceNames, true, info);
      store(Text(m_debounceList, 1, 1), m_triggerDebounceNames, false, info);
    }
  }
  const int result = CheckKeypad();
  if (result != 1) message = m_checkMessage;
  return result;
}

// ---- pins, RAM and tools -------------------------------------------------------------------------------

int C_TFWIOSetting720::BuildPinAssignments(I_ModuleStatInfoMgr* mgr, int flag) {
  I_KestrulInfoMgr2* info = ScriptOf(mgr, kPartKestrulInfo2);
  if (!info || !m_pSharedPins) return 0;
  C_TFPinMapping& pins = *m_pSharedPins;
  if (!pins.AllocatePins(1, 1, flag, 1)) return 0;
  static const std::map<std::string, int> none;
  const std::map<std::string, int>& map = m_pRegisterMap ? *m_pRegisterMap : none;
  auto code = [&map](const C_CUString& name) {
    return static_cast<unsigned long>(pinmap::PortIndex(map, name.GetString() ? name.GetString() : ""));
  };
  const int keys = info->GetKeyMatrixInputPinNum() * info->GetKeyMatrixOutputPinNum();
  C_CUElementList<unsigned long> numbers, keyPorts, keyBits;
  for (int k = 0; k < keys; ++k) {
    C_CUString inName, outName;
    int inBit = 0, outBit = 0;
    pins.GetKeyMatrixPins(k, inName, &inBit, outName, &outBit);
    numbers.Add(static_cast<unsigned long>(k + 1));
    keyPorts.Add((code(outName) << 16) | code(inName));
    keyBits.Add((static_cast<unsigned long>(outBit) << 16) | static_cast<unsigned long>(inBit));
  }
  info->SetUserDefinedKeyMatrixInfo(&numbers, &keyPorts, &keyBits);
  using Lookup = int (C_TFPinMapping::*)(int, C_CUString&, int*);
  auto group = [&](int count, Lookup lookup, C_CUElementList<unsigned long>& ports, C_CUElementList<unsigned long>& bits) {
    for (int i = 0; i < count; ++i) {
      C_CUString name;
      int bit = 0;
      (pins.*lookup)(i, name, &bit);
      ports.Add(code(name));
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
    C_CUElementList<unsigned long> flags, ports, bits;
    group(info->GetOutputPinNum(), &C_TFPinMapping::GetOutputOrMeterPin, ports, bits);
    group(static_cast<int>(info->GetVolumeMeterPinNum()), &C_TFPinMapping::GetVolumeMeterPin, ports, bits);
    for (int i = 0; i < ports.GetCount(); ++i) flags.Add(0);
    info->SetUserDefinedOutputPinInfoWithKeyOrder(&flags, &ports, &bits);
  }
  return 1;
}

void C_TFWIOSetting720::ApplyPinChange() {
  StoreToProjectInfo(m_pShared);
  if (m_pSharedPins) m_pSharedPins->AllocatePins(1, 1, 0, 1);
  BuildPinAssignments(m_pShared, 0);
  if (m_pSharedInfo && m_pWizardInfo && !IsSameIoConfiguration(m_pSharedInfo, m_pWizardInfo)) BuildPinAssignments(m_pShared, 0);
  if (Exists(m_warning)) m_warning.ShowWindow(SW_HIDE);
  CheckUserDefinedPins();
  RunLumetraUtil(m_pShared, m_pWizard, 0);
}

void C_TFWIOSetting720::UpdatePinAllocation() {
  LoadRamService();
  if (!StoreToProjectInfo(m_pShared)) return;
  if (m_pSharedPins) m_pSharedPins->AllocatePins(1, 1, 0, 1);
  if (m_pSharedInfo && m_pWizardInfo && !IsSameIoConfiguration(m_pSharedInfo, m_pWizardInfo)) BuildPinAssignments(m_pShared, 0);
  CheckUserDefinedPins();
  ShowAvailableRam(QueryAvailableRam());
}

void C_TFWIOSetting720::RefreshAvailableRam() {
  LoadRamService();
  ShowAvailableRam(QueryAvailableRam());
}

void C_TFWIOSetting720::ShowAvailableRam(int value) {
  const iopage::RamText r = iopage::FormatAvailableRam(value);
  if (r.error) {
    if (Exists(m_ramText)) {
      m_ramText.SetTextColor(kProblem);
      m_ramText.SetWindowText(r.text.c_str());
    }
    m_checkMessage = r.text;
  } else if (!r.text.empty() && Exists(m_ramText)) {
    m_ramText.SetTextColor(kGood);
    m_ramText.SetWindowText(r.text.c_str());
  }
  char line[160];
  std::snprintf(line, sizeof line, "WIO.RAM:nLast=%d, nMaxRAM=%d (W:%d, N:%d), bCallback=%d\r\n", m_lastRam, r.shown,
                value / 1024, value % 1024, m_pModified ? 1 : 0);
  ::OutputDebugString(line);
  if (r.shown != m_lastRam) {
    m_lastRam = r.shown;
    int debug = 1;
    if (m_pModified) {
      m_pModified(0);
      debug = 2;
    }
    std::snprintf(line, sizeof line, "WIO_PAUSE, nDbg=%d", debug);
    ::OutputDebugString(line);
  }
}

void C_TFWIOSetting720::LoadRamService() {
  if (m_ramModule) return;
  I_ItemProperty* item = GetChipItemProperty(GetChipName());
  const char* name = item && item->IsA("Q720") ? "GenRamVarQ720H.dll" : item && item->IsA("K720") ? "GenRamVar720.dll" : nullptr;
  if (!name) return;
  m_ramModule = LoadLibraryWithMessage(ModuleFolderFile(name).c_str(), "Synthesis Library Wizard", m_hWnd, 1);
  if (m_ramModule)
    m_ramEntry = GetProcAddressWithMessage(m_ramModule, "GetAvailableRam", "Synthesis Library Wizard", m_hWnd, 1);
}

std::string C_TFWIOSetting720::ModuleFolderFile(const char* name) const {
  return sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&IoSettingTemplate))) + "/" + name;
}

void C_TFWIOSetting720::ShowOscillatorText() {
  if (!Exists(m_oscillator) || !m_pSharedInfo) return;
  const bool half = (m_extend.GetOptionBytes()[0] & 0x40) != 0;
  const unsigned clock = static_cast<unsigned>(m_pSharedInfo->GetSystemClockFrequency());
  m_oscillator.SetTextColor(RGB(0, 128, 0));
  m_oscillator.SetWindowText(iopage::FormatOscillatorText(half ? 2 * clock : clock, half).c_str());
}

INT_PTR C_TFWIOSetting720::ShowPinMappingDialog() {
  if (!CheckKeypad()) return 2;
  C_TFWPinMappingPropertyPage720 dialog;
  dialog.Initialize(GetChipName(), m_pRegisterMap, m_pWizard, m_pChip, m_pHost, 1, 0);
  dialog.SetFullMode(m_fullMode);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) {
    if (m_pWizardInfo && m_pSharedInfo)
      CopyScript(GetChipName(), m_pWizardInfo, m_pWizardInfo6, m_pSharedInfo, m_pSharedInfo, 1);
    RunLumetraUtil(m_pWizard, m_pShared, 0);
    m_initialised = 1;
    LoadFromWizardInfo();
  }
  UpdatePinAllocation();
  return result;
}

void C_TFWIOSetting720::OnLumetraSetting() {
  if (!CheckKeypad()) return;
  ApplyPage();
  RunLumetraUtil(m_pWizard, m_pShared, 1);
}

void C_TFWIOSetting720::RunLumetraUtil(I_ModuleStatInfoMgr* source, I_ModuleStatInfoMgr* target, int show) {
  const std::string path = ModuleFolderFile("LumetraUtil.dll");
  if (!::PathFileExists(sys::MapModuleName(path).c_str())) return;
  HMODULE module = LoadLibraryWithMessage(path.c_str(), "K722x KSF Builder", m_hWnd, 1);
  if (!module) return;
  typedef int (*PFN_Create)(int, void**);
  auto create = reinterpret_cast<PFN_Create>(GetProcAddressWithMessage(module, "CreateServiceInstance", "K720x KSF Builder", m_hWnd, 1));

  void* object = nullptr;
  if (!create || !create(1, &object) || !object) {
    ::FreeLibrary(module);
    return;
  }
  auto* service = static_cast<I_LumetraUtilService*>(object);
  if (service->AcceptChip(nullptr, GetChipName())) service->RefreshLightIO(m_fullMode ? 2 : 0, source, 1, 1, show, 0, 0);
  auto* from = PartOf<I_LumetraPinMapInfoMgr>(source, kPartLumetraPinMap);
  auto* to = PartOf<I_LumetraPinMapInfoMgr>(target, kPartLumetraPinMap);
  if (from && to) CopyLumetraPinMap(from, to);
  service->Release();
  ::FreeLibrary(module);
  UpdatePinAllocation();
}

void C_TFWIOSetting720::OnMaskOption() {
  auto* item = PartOf<I_KestrulExtendInfoMgr>(m_pShared, kPartKestrulExtendInfo);
  if (!item || !m_pSharedInfo) return;
  // The chip's mask-option editor edits the shared project item's option bytes.
  if (HMODULE module = LoadLibraryWithMessage(ModuleFolderFile("MaskOptionK720.dll").c_str(), "Mask Option", m_hWnd, 1)) {
    typedef int (*PFN_SetOption)(HWND, const char*, unsigned char*);
    if (auto set = reinterpret_cast<PFN_SetOption>(GetProcAddressWithMessage(module, "SetOption", "Mask Option", m_hWnd, 0)))
      set(m_hWnd, GetChipName(), item->GetOptionBytes());
    ::FreeLibrary(module);
  }
  const int ir = (item->GetOptionBytes()[0] & 0x10) ? 0 : 1;
  const bool changed = ir != m_pSharedInfo->GetUnsavedValue();
  m_pSharedInfo->SetUnsavedValue(ir);
  if (m_pSharedChecker && m_pSharedChecker->ProjectInfo()) m_pSharedChecker->ProjectInfo()->KestrulInfo().SetUnsavedValue(ir);
  if (!changed) return;
  if (!m_midi) {
    unsigned char& b = m_extend.GetOptionBytes()[0];
    if (!(b & 0x10) && m_pSharedInfo->GetSystemClockFrequency() > 4096000) {
      b |= 0x40;
      m_pSharedInfo->SetSystemClockFrequency(4096000);
    } else if ((b & 0x10) && (b & 0x40)) {
      m_pSharedInfo->SetSystemClockFrequency(2 * m_pSharedInfo->GetSystemClockFrequency());
      b &= static_cast<unsigned char>(~0x40);
    }
  }
  RefillKeyInputCombo();
  OnKeyInputCountChanged();
  ResetPinLists();
}

void C_TFWIOSetting720::OnSystemClock() {
  if (!m_pSharedInfo) return;
  const unsigned clock = static_cast<unsigned>(m_pSharedInfo->GetSystemClockFrequency());
  unsigned char& b = m_extend.GetOptionBytes()[0];
  const bool k720c = strncasecmp(GetChipName(), "K720C", 5) == 0;
  unsigned fosc = clock;
  bool fixed = false;
  if (!k720c) {
    for (const char* chip : {"K720A050", "K720A060", "K720B050", "K720B060"})
      if (strcasecmp(chip, GetChipName()) == 0) {
        m_pSharedInfo->SetSystemClockFrequency(4096000);
        b &= static_cast<unsigned char>(~0x40);
      }
    fosc = (b & 0x40) ? 2 * clock : clock;
    fixed = m_pSharedInfo->GetUnsavedValue() != 0 || m_midi != 0;
  }
  if (fixed) {
    if (fosc == 8192000) {
      b |= 0x40;
    } else {
      b &= static_cast<unsigned char>(~0x40);
      fosc = 4096000;
    }
  }
  C_SystemClockDlgK720 dialog(GetChipName(), this);
  dialog.m_nFixedClock = fixed ? 1 : 0;
  dialog.m_nFosc = fosc;
  if (dialog.DoModal() == IDOK) {
    const unsigned f = dialog.m_nFosc;
    if (k720c || !fixed) {
      b &= static_cast<unsigned char>(~0x40);
      m_pSharedInfo->SetSystemClockFrequency(static_cast<int>(f));
    } else {
      if (f == 8192000)
        b |= 0x40;
      else
        b &= static_cast<unsigned char>(~0x40);
      m_pSharedInfo->SetSystemClockFrequency(4096000);
    }
    UpdatePinAllocation();
    ShowOscillatorText();
  }
}
