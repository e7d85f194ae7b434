/*
 * Drives the wizard page on which key matrix, trigger and output counts and their pins are chosen.
 * The dialog template is built in code and registered at load. The wizard has to call AttachModels
 * before Initialize, which copies the host's project values into the shared manager, and create
 * the window last, since OnInitDialog reads what both left behind. From then on window messages
 * lead the way: spins feed the count combos, hovering shows hints, a timer ticks, and the scroll
 * bars move the page when the window is smaller than the layout.
 */
#include "wizard/pages/io_setting_dlg.h"
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/cu_element_list.h"
#include "base/item_property.h"
#include "base/module_helpers.h"
#include "interfaces/lumetrautil.h"
#include "interfaces/partlore.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/sys/console.h"
#include "platform/ui/dialog_resource.h"
#include "platform/ui/scrollbar.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/pages/io_page_tables.h"
#include "wizard/pages/io_setting_internal.h"
#include "wizard/pages/pin_mapping_dlg.h"
#include "wizard/pages/pin_page_helpers.h"
#include "wizard/pages/project_info_copy.h"
#include "wizard/pages/system_clock_dlg.h"

using namespace iosetting;

namespace {

// Count editors by kind 3..8: key inputs, key outputs, triggers, output pins, volume meters, mode keys.
const int kEditIds[6] = {IDC_IOSET_EDIT_KEY_INPUT, IDC_IOSET_EDIT_KEY_OUTPUT, IDC_IOSET_EDIT_TRIGGER,
                         IDC_IOSET_EDIT_OUTPUT,    IDC_IOSET_EDIT_METER,      IDC_IOSET_EDIT_MODE_KEY};
// Runs parallel to kEditIds: the index in both is the kind minus 3, as SetCountRange computes it.
// A change of order in one array has to be made in the other and in kEditNames.
const int kSpinIds[6] = {IDC_IOSET_SPIN_KEY_INPUT, IDC_IOSET_SPIN_KEY_OUTPUT, IDC_IOSET_SPIN_TRIGGER,
                         IDC_IOSET_SPIN_OUTPUT,    IDC_IOSET_SPIN_METER,      IDC_IOSET_SPIN_MODE_KEY};
// Keys into m_hints for the count editors. ShowHint uses the same name for an editor and for its
// spin.
const char* const kEditNames[6] = {"IDC_EDIT_KEYPAD_INPUT", "IDC_EDIT_KEYPAD_OUTPUT", "IDC_EDIT_DIRECT_TRIGGER",
                                   "IDC_EDIT_OUTPUT_PIN",   "IDC_EDIT_VOLUME_METER",  "IDC_EDIT_MODE_KEY"};

// Ties a control id to the name under which SetControlHint stores the hint for it.
struct NamedControl {
  int id;
  const char* name;
};
// ShowHint searches this table by id. A control that is neither here nor among the count editors
// and spins gets the default hint.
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


// Appends one item in dialog units. WS_CHILD is added here, so callers pass only the styles that
// differ; hidden is kept as a flag of the item and not as a style.
void AddItem(ui::DialogTemplate& t, int id, const char* kind, const char* text, int x, int y, int cx, int cy,
             DWORD style, bool hidden = false, DWORD exStyle = 0) {
  t.items.push_back({id, kind, text, static_cast<short>(x), static_cast<short>(y), static_cast<short>(cx),
                     static_cast<short>(cy), WS_CHILD | style, exStyle, hidden});
}

// Moves and shows a control that the base put on the template hidden.
void Place(ui::DialogTemplate& t, int id, int x, int y, int cx, int cy) {
  // The loop does not stop at the first match, so each item with this id is moved. An id that is
  // not on the template changes nothing.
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
  // Built once, on the first call, and shared from then on by the constructor, CreatePage and the
  // resource table, which all refer to this one object.
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    d.id = IDD_IO_SETTING;
    d.caption = "";
    d.font = "MS Shell Dlg";
    d.point_size = 8;
    // Wider than first laid out: the output list shows its three columns and the Key Mapping grid
    // every port of the larger chips, whole. The lists are as tall as whole rows of the dialog font.
    d.cx = 452;
    // Many hidden controls sit at y 232 with a height of 14 and so reach down to 246, past this
    // edge. That does no harm while they are hidden, but one that is to be shown needs a new
    // place.
    d.cy = 236;
    d.style = WS_CHILD | DS_CONTROL;
    // Has to come before the Place calls below, which can only move items that are already in the
    // list.
    AddPinPageBaseControls(d);
    const DWORD list = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP;
    const DWORD label = SS_LEFT;
    // Shown: the counts, the pin lists, the default debounce times, the grid and its texts.
    AddItem(d, -1, WC_STATIC, "In x Out:", 6, 8, 42, 8, label);
    // The first row is laid out from left to right: this combo ends at 50 + 34 = 84, the "x" takes
    // 88 to 94 and the second combo starts at 96. The height of 100 is that of the opened
    // drop-down list.
    Place(d, IDC_PINPAGE_KEY_INPUT, 50, 6, 34, 100);
    AddItem(d, -1, WC_STATIC, "x", 88, 8, 6, 8, label);
    Place(d, IDC_PINPAGE_KEY_OUTPUT, 96, 6, 34, 100);
    AddItem(d, IDC_IOSET_KEYPAD_LABEL, WC_STATIC, "Keypad:", 6, 24, 60, 10, label);
    AddItem(d, IDC_IOSET_KEYPAD_TAB, WC_TABCONTROL, "", 6, 22, 214, 12, WS_TABSTOP, true);
    // Has the same rectangle as the debounce list on the next line. Only one of the two may be
    // visible at a time; OnNotify swaps them when the tab changes.
    AddItem(d, IDC_IOSET_KEY_NAMES, WC_LISTVIEW, "", 6, 34, 214, 66, list);
    AddItem(d, IDC_IOSET_KEY_DEBOUNCE, WC_LISTVIEW, "", 6, 34, 214, 66, list, true);
    AddItem(d, IDC_IOSET_TRIGGER_LABEL, WC_STATIC, "Direct Trigger:", 6, 104, 71, 10, label);
    Place(d, IDC_PINPAGE_TRIGGER, 77, 102, 27, 100);
    AddItem(d, IDC_IOSET_TRIGGERS, WC_LISTVIEW, "", 6, 118, 84, 57, list);
    // The mode key label and list take the place of the trigger ones, as the volume meter ones
    // below take that of the output pins. They start hidden because they would cover each other.
    AddItem(d, IDC_IOSET_MODE_LABEL, WC_STATIC, "Mode Key:", 6, 104, 40, 10, label, true);
    AddItem(d, IDC_IOSET_MODE_KEYS, WC_LISTVIEW, "", 6, 118, 84, 57, list, true);
    AddItem(d, IDC_IOSET_OUTPUT_LABEL, WC_STATIC, "Output Pin:", 106, 104, 53, 10, label);
    Place(d, IDC_PINPAGE_OUTPUT, 160, 102, 30, 100);
    AddItem(d, IDC_IOSET_OUTPUTS, WC_LISTVIEW, "", 94, 118, 126, 57, list);
    AddItem(d, IDC_IOSET_METER_LABEL, WC_STATIC, "Volume Meter:", 106, 104, 53, 10, label, true);
    AddItem(d, IDC_IOSET_METERS, WC_LISTVIEW, "", 94, 118, 126, 57, list, true);
    AddItem(d, IDC_IOSET_DEBOUNCE_GROUP, WC_BUTTON, "Default Debounce Time", 6, 182, 214, 52, BS_GROUPBOX);
    AddItem(d, IDC_IOSET_DEBOUNCE_LIST, WC_LISTVIEW, "", 11, 192, 204, 36, list);
    AddItem(d, IDC_IOSET_MAPPING_GROUP, WC_BUTTON, "Key Mapping", 226, 2, 220, 148, BS_GROUPBOX);
    AddItem(d, IDC_IOSET_MAPPING_GRID, WC_LISTVIEW, "", 231, 13, 210, 57, list);
    static const char* const legends[6] = {"KO: Keypad Output Pin", "KI: Keypad Input Pin", "TG: Direct Trigger",
                                           "MK: Mode Key",          "OUT: Output Pin",      "VM: Volume Meter"};
    // The six lines start at 73, 82 and so on up to 118, and the last ends at 127, one unit above
    // the IR label. The ids are counted up from IDC_IOSET_LEGEND0, in the way DoDataExchange binds
    // them.
    for (int i = 0; i < 6; ++i)
      AddItem(d, IDC_IOSET_LEGEND0 + i, WC_STATIC, legends[i], 231, 73 + 9 * i, 210, 9, label);
    // Room for two lines, should "IR Pins:  Tx=BP0.3,  Rx=BP1.3." wrap after the transmitter; above
    // the group's bottom line, which a label over it would wipe out.
    AddItem(d, IDC_IOSET_IR_LABEL, WC_STATIC, "IR Pins: Disabled.", 231, 128, 210, 17, label);
    AddItem(d, IDC_IOSET_MESSAGE_GROUP, WC_BUTTON, "Setting Message", 226, 154, 220, 57, BS_GROUPBOX);
    AddItem(d, IDC_IOSET_PIN_CHECK, WC_STATIC, "", 231, 165, 210, 42, label);
    AddItem(d, IDC_IOSET_LUMETRA, WC_BUTTON, "Lumetra Setting...", 226, 214, 90, 14, BS_OWNERDRAW | WS_TABSTOP);
    // Has no text because SetUpControls gives it an image.
    AddItem(d, IDC_IOSET_HELP, WC_BUTTON, "", 428, 212, 18, 18, BS_PUSHBUTTON);
    // Kept hidden: the page still writes into them and handles their messages.
    AddItem(d, IDC_IOSET_WARNING, WC_STATIC, "", 6, 232, 100, 8, label, true);
    AddItem(d, IDC_IOSET_OSCILLATOR, WC_STATIC, "", 6, 232, 300, 8, label, true);
    AddItem(d, IDC_IOSET_MASK_OPTION, WC_BUTTON, "MaskOption...", 180, 232, 60, 14, BS_OWNERDRAW, true);
    AddItem(d, IDC_IOSET_SYSTEM_CLOCK, WC_BUTTON, "SystemClock...", 240, 232, 60, 14, BS_OWNERDRAW, true);
    AddItem(d, IDC_IOSET_IO_PIN, WC_BUTTON, "IO Pin...", 180, 232, 40, 14, BS_PUSHBUTTON, true);
    AddItem(d, IDC_IOSET_LMT_PIN, WC_BUTTON, "LMT PIN", 220, 232, 40, 14, BS_PUSHBUTTON, true);
    // The pairs lie on top of each other, which does not show while they are hidden. They still
    // have to exist: SetCountRange stores the limits in them and ShowHint reads the limits back
    // from the spins.
    for (int i = 0; i < 6; ++i) {
      AddItem(d, kEditIds[i], WC_EDIT, "0", 120 + 0 * i, 6, 20, 12, ES_NUMBER | WS_BORDER, true);
      AddItem(d, kSpinIds[i], UPDOWN_CLASS, "", 140, 6, 10, 12, UDS_ARROWKEYS, true);
    }
    AddItem(d, IDC_IOSET_DEBOUNCE_RESET, WC_BUTTON, "Reset", 120, 184, 40, 12, BS_PUSHBUTTON, true);
    static const char* const specials[5] = {"IR", "SIM", "K77F", "SPI", "K779C320"};
    // Position in this array is also the index in m_specialPins, so "IR" has to stay first for
    // EnableIrCheck, which works on entry 0.
    for (int i = 0; i < 5; ++i)
      AddItem(d, IDC_IOSET_CHECK_IR + i, WC_BUTTON, specials[i], 120, 184, 48, 12, BS_AUTOCHECKBOX, true);
    AddItem(d, IDC_IOSET_SPECIAL_PINS, WC_COMBOBOX, "", 120, 184, 50, 80, CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, true);
    AddItem(d, IDC_IOSET_RAM, WC_STATIC, "", 185, 232, 136, 8, label, true);
    AddItem(d, IDC_IOSET_KEYPAD_ACTION, WC_BUTTON, "Keypad Action", 178, 232, 52, 14, WS_DISABLED, true);
    AddItem(d, IDC_IOSET_INPUT_ACTION, WC_BUTTON, "Input Action", 230, 232, 50, 14, WS_DISABLED, true);
    AddItem(d, IDC_IOSET_OUTPUT_STATE, WC_BUTTON, "Output State", 280, 232, 50, 14, WS_DISABLED, true);
    AddItem(d, IDC_IOSET_HINT, WC_STATIC, "", 6, 232, 320, 20, label, true);
    AddItem(d, IDC_IOSET_PAGE_RESET, WC_BUTTON, "Reset", 264, 214, 40, 14, BS_PUSHBUTTON, true);
    return d;
  }();
  return t;
}

}  // namespace

namespace iosetting {

std::string Text(CListCtrl& list, int row, int column) { return list.GetItemText(row, column).GetString(); }

// Asks the header window, because the list has no message of its own for the count. A list without
// a window or without a header counts as 0.
int ColumnCount(CListCtrl& list) {
  HWND header = list.m_hWnd ? reinterpret_cast<HWND>(::SendMessage(list.m_hWnd, LVM_GETHEADER, 0, 0)) : nullptr;
  return header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// Widens each column (widths loaded from the registry too) to its widest text and title as the list
// fits them; never narrower than the minimum, never narrower than it was.
void FitColumnsToText(CSvListCtrl& list, int minimum, int columns) {
  // A negative columns value means all columns; a larger one than the list has is cut to the real
  // count.
  if (!list.m_hWnd) return;
  const int last = columns < 0 ? list.GetColumnCount() : std::min(columns, list.GetColumnCount());
  for (int c = 0; c < last; ++c) {
    // Read before the autosize overwrites it. With a minimum of 38, an old width of 50 and a
    // fitted width of 44, the column goes back to 50; with an old width of 30 it becomes 44.
    const int was = list.GetColumnWidth(c);
    list.SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
    const int w = std::max(minimum, list.GetColumnWidth(c));
    list.SetColumnWidth(c, std::max(w, was));
  }
}

// The debounce value of a text among the names (compared with regard to case); false when none is it.
bool DebounceValue(const std::map<int, std::string>& names, const std::string& text, int* value) {
  // The map is keyed by value, so finding a name takes a walk through it. If two values have the
  // same name the smaller one wins, and on failure *value is left as it was.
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
  // Only the main pair is tested for null and for being the same object; from6 and to6 are passed
  // on as given.
  if (!from || !to || from == to) return;
  CopyScriptProjectInfo(chip, from, from6, to, to6, userPins);
}

}  // namespace iosetting


// ---- the grid ------------------------------------------------------------------------------------------

CString CPinMappingListCtrl::GetCellTipText(int row, int column) {
  // m_tipTitle is a member and keeps its text between tips, so both branches have to set it before
  // they return.
  if (column == 0) {
    m_tipTitle = "Pin";
    return CSvListCtrl::GetCellTipText(row, column);
  }
  // Column 0 holds the title of the row. It is combined with the column's title for the tip's
  // title, while the tip's text is the long form of the kind written in the cell.
  m_tipTitle = iopage::GridTipTitle(GetColumnTitle(column).GetString(), Text(*this, row, 0));
  return iopage::KindLongName(Text(*this, row, column)).c_str();
}

// ---- construction and the wizard's calls -----------------------------------------------------------------

std::string C_TFWIOSetting720::ModuleFolderFile(const char* name) const {
  // Uses the address of a function in this module, so the folder is that of the library holding
  // this code, which may differ from the folder of the running program.
  return sys::ModuleFolder(sys::ModuleFromAddress(reinterpret_cast<const void*>(&IoSettingTemplate))) + "/" + name;
}

// Keeps the parent as a handle, since CreatePage may be called later without a parent and then
// falls back on it.
C_TFWIOSetting720::C_TFWIOSetting720(CWnd* parent)
    : C_TFWPinSelPropertyPageBase(&IoSettingTemplate(), parent ? parent->m_hWnd : nullptr),
      m_hParentWnd(parent ? parent->m_hWnd : nullptr) {}

// The window has to go here and not in the base destructor: while this destructor runs, WM_DESTROY
// still reaches this class's WindowProc, which stops the timer. The RAM module is released after
// that.
C_TFWIOSetting720::~C_TFWIOSetting720() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  if (m_ramModule) ::FreeLibrary(m_ramModule);
}

// Creating the window runs OnInitDialog, which skips the count ranges when the chip ports or the
// checker are not there yet. Initialize therefore belongs before this call.
BOOL C_TFWIOSetting720::CreatePage(CWnd* parent) {
  return CreateIndirect(&IoSettingTemplate(), parent ? parent : CWnd::FromHandle(m_hParentWnd));
}

// Stores plain pointers that the destructor does not free, so the three objects have to outlive
// the page. The result is that of QueryPart, or 0 without a shared manager.
int C_TFWIOSetting720::AttachModels(C_ModuleStatInfoMgr* shared, C_TFPinSelectionChecker* checker, C_TFPinMapping* pins) {
  m_pShared = shared;
  m_pSharedChecker = checker;
  m_pSharedPins = pins;
  void* p = nullptr;
  // p starts as null, so m_pSharedInfo is null too when there is no manager to ask.
  const int result = shared ? shared->QueryPart(kPartKestrulInfo, &p) : 0;
  m_pSharedInfo = static_cast<I_KestrulInfoMgr2*>(p);
  return result;
}

// Copies in one direction, from the host to the shared manager. Returns 1 after the copying and 0
// if AttachModels has not supplied a manager; the base is initialized in either case.
int C_TFWIOSetting720::Initialize(const char* chipName, std::map<std::string, int>* registerMap,
                                  C_ModuleStatInfoMgr* wizard, I_ChipObject* chip, I_ModuleStatInfoMgr* host,
                                  int useDefaults, int extra) {
  // The base keeps the chip, the project informations and the port lists; its own copy, checker and
  // pin model stay unused: this page works on the shared ones.
  C_TFWPinSelPropertyPageBase::Initialize(chipName, registerMap, wizard, chip, host, useDefaults, 0);
  (void)extra;
  if (!m_pShared) return 0;
  // The base's user-pin merge works on the shared copy.
  m_pOwnInfo = ScriptInfo(m_pShared, kPartKestrulInfo);
  m_pOwnInfo6 = ScriptInfo(m_pShared, kPartKestrulInfo2);
  // Without a host the shared manager keeps the user value it had.
  if (host) m_pShared->SetUserValue(host->GetUserValue());
  if (m_pHostInfo && m_pSharedInfo) m_pSharedInfo->SetUnsavedValue(m_pHostInfo->GetUnsavedValue());
  auto* hostLib = Part<I_SynthLibConfigInfoMgr>(host, kPartSynthLibConfig);
  auto* sharedLib = Part<I_SynthLibConfigInfoMgr>(m_pShared, kPartSynthLibConfig);
  // Both parts are needed. If one is missing the library settings are left out as a whole, and the
  // shared part keeps its own.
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
  if (auto* hostMap = Part<I_LumetraPinMapInfoMgr>(host, kPartLumetraPinMap))
    if (auto* sharedMap = Part<I_LumetraPinMapInfoMgr>(m_pShared, kPartLumetraPinMap)) CopyLumetraPinMap(hostMap, sharedMap);
  if (m_pSharedChecker) m_pSharedChecker->Initialize(chipName, host, chip);
  // Loads from the shared manager and so has to follow the copying above; earlier it would pick up
  // the values from before. The checker, by contrast, is set up from the host.
  if (m_pSharedPins) m_pSharedPins->Load(chipName, m_pShared);
  return 1;
}

// The key is one of the names in kHintNames or kEditNames. A second call for a name replaces the
// first, and a null hint is stored as an empty one, which ShowHint still counts as found and shows
// in place of the default text.
void C_TFWIOSetting720::SetControlHint(const char* control, const char* hint) {
  m_hints[control ? control : ""] = hint ? hint : "";
}

// Replaces any earlier callback; the result is 1 whatever is passed.
int C_TFWIOSetting720::SetModifiedCallback(PFN_IoPageModified callback) {
  m_pModified = callback;
  return 1;
}

void C_TFWIOSetting720::ResetPinLists() {
  m_checkMessage.clear();
  ShowCheckMessage(0, "");
  // The cast gives the braced list a single element type, as m_grid is of a class derived from
  // CSvListCtrl.
  for (CSvListCtrl* list : {static_cast<CSvListCtrl*>(&m_grid), &m_keyNames, &m_triggers, &m_modeKeys, &m_outputs, &m_meters})
    list->RemoveAllCellColors();
  // Only a mark; nothing is refilled in this call.
  m_refresh = 1;
}

// Returns whether the box was enabled before the call, so that a caller can put it back. A 0 can
// also mean that the control does not exist.
int C_TFWIOSetting720::EnableIrCheck(int enable, int check) {
  if (!Exists(m_specialPins[0])) return 0;
  m_specialPins[0].SetCheck(check ? BST_CHECKED : BST_UNCHECKED);
  // Has to be read before EnableWindow changes it.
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
  // Pairs each id with its member, so that a single loop can apply the same two tests to all of
  // them.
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
  // Data exchange can run many times in a window's life. Skipping members that already have a
  // window prevents a second attach, and skipping ids that are not in the dialog prevents
  // DDX_Control from failing on them.
  for (const Binding& x : b)
    if (::GetDlgItem(m_hWnd, x.id) && !x.control->m_hWnd) DDX_Control(pDX, x.id, *x.control);
}

// The base call comes first because it runs the data exchange that attaches the controls; before
// it the Exists tests further down would find nothing.
BOOL C_TFWIOSetting720::OnInitDialog() {
  C_TFWPinSelPropertyPageBase::OnInitDialog();
  // The key matrix is chosen as inputs by outputs here, also on chips with a list of keypad sizes.
  ShowControl(m_keyInputCombo, true);
  ShowControl(m_keyOutputCombo, true);
  ShowControl(m_keypadSizeCombo, false);
  ShowControl(m_timesLabel, false);
  // Has to come before the SetCountRange calls, because it sets the first four spins to the range
  // 0 to 0 and would wipe out the real limits.
  SetUpControls();
  if (m_pChipPorts) {
    const int maxIn = m_pChipPorts->GetMaxKeyInputs(), maxOut = m_pChipPorts->GetMaxKeyOutputs();
    // If either maximum is 0 the matrix spins stay at the range 0 to 0 they got in SetUpControls.
    if (maxIn && maxOut) {
      SetCountRange(3, 0, maxIn, 0);
      SetCountRange(4, 0, maxOut, 0);
    }
  }
  if (m_pSharedChecker) {
    int lo = 0, hi = 0;
    m_pSharedChecker->GetRangePerGroup(&lo, &hi);
    SetCountRange(8, lo, hi, 0);
    // Null when the checker has no project information; the trigger and output counts then start
    // at 0.
    C_KestrulInfoMgr* checked = m_pSharedChecker->ProjectInfo() ? &m_pSharedChecker->ProjectInfo()->KestrulInfo() : nullptr;
    // lo and hi are used again for each query, so each SetCountRange has to stand before the next
    // query overwrites them.
    m_pSharedChecker->GetRangeLessReserved(&lo, &hi);
    SetCountRange(5, lo, hi, checked ? checked->GetDirectTriggerNum() : 0);
    m_pSharedChecker->GetOutputRange(&lo, &hi);
    SetCountRange(6, lo, hi, checked ? checked->GetOutputPinNum() : 0);
  }
  SetExtendFromItem(m_pShared);
  KeepHostAgent();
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
  // Without a callback function the ticks arrive as WM_TIMER, which WindowProc passes to
  // OnTimerTick. The returned id is kept for KillTimer at WM_DESTROY.
  m_timerId = SetTimer(m_timerId, kTimerPeriod, nullptr);
  return TRUE;
}

// Takes the mask option bytes of the given manager over into m_extend, under the current chip
// name. If the manager lacks the part, m_extend stays unchanged.
void C_TFWIOSetting720::SetExtendFromItem(I_ModuleStatInfoMgr* mgr) {
  auto* item = Part<I_KestrulExtendInfoMgr>(mgr, kPartKestrulExtendInfo);
  if (!item) return;
  m_extend.SetChipName(GetChipName());
  m_extend.SetMaskOption(item->GetMaskOptionStore(), item->GetOptionBytes());
}

void C_TFWIOSetting720::SetUpControls() {
  // The bars cover the page as laid out; they appear once the window is smaller than that.
  CRect client;
  GetClientRect(&client);
  // Range and page are equal here, so nothing can be scrolled. For a client width of 600 the range
  // is 1 to 600; when the window shrinks to 400 the last position becomes 600 - 400 + 1 = 201,
  // which gives 200 pixels of travel.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 1, client.Width(), static_cast<UINT>(client.Width()), 1, 0};
  ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
  si.nMax = client.Height();
  si.nPage = static_cast<UINT>(client.Height());
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  // Opens OnPageSize and OnPageScroll. Size messages that arrive earlier, while the window is
  // being created, must not touch bars that have no range yet.
  m_barsSet = true;
  LoadPinAliases();
  if (Exists(m_keypadLabel2)) m_keypadLabel2.SetTextColor(kBlueText);
  if (Exists(m_keypadTab)) {
    // The order counts: OnNotify takes index 0 for the names and any other index for the debounce
    // list.
    m_keypadTab.InsertItem(0, "Name");
    m_keypadTab.InsertItem(1, "Debounce");
  }
  // These are the key input, key output, trigger and output spins. The other two, for meters and
  // mode keys, get no buddy and are hidden further down.
  for (int i : {0, 1, 2, 3}) {
    if (!Exists(m_countSpins[i])) continue;
    m_countSpins[i].SetBuddy(&m_countEdits[i]);
    m_countSpins[i].SetRange32(0, 0);
    m_countSpins[i].SetPos32(0);
  }
  const int scrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  for (CSvListCtrl* keys : {&m_keyNames, &m_keyDebounce}) {
    if (!Exists(*keys)) continue;
    // Row 0 and column 0 title the matrix; the list's own header would only show the blank
    // columns' placeholder titles.
    keys->ModifyStyle(0, LVS_NOCOLUMNHEADER);
    if (CHeaderCtrl* header = keys->GetHeaderCtrl()) header->ShowWindow(SW_HIDE);
    keys->SetExtendedStyle(keys->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Matrix cells are read-only; drop-downs exist only in the title row and the title column,
    // except for their common corner. An index of -1 stands for the whole row or column.
    keys->SetDefaultEditKind(CSvListCtrl::kKindReadOnly);
    keys->SetCellEditKind(0, 0, CSvListCtrl::kKindReadOnly);
    keys->SetCellEditKind(0, -1, CSvListCtrl::kKindDropDown);
    keys->SetCellEditKind(-1, 0, CSvListCtrl::kKindDropDown);
    keys->SetEditFlags(CSvListCtrl::kFlagEdit);
    // Widths saved earlier take precedence, and the columns are sized only if none can be loaded.
    // The lists below do the same.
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
    // The default makes the "Init Value" column a drop-down too; the names in column 0 are then
    // taken out of it.
    m_outputs.SetDefaultEditKind(CSvListCtrl::kKindDropDown);
    m_outputs.SetCellEditKind(-1, 0, CSvListCtrl::kKindReadOnly);
    m_outputs.SetCellEditKind(-1, 1, CSvListCtrl::kKindDropDown);
    m_outputs.SetEditFlags(CSvListCtrl::kFlagEdit);
    if (!m_outputs.LoadColumnWidths()) m_outputs.SizeAllColumnsToFit(TRUE, 42);
  }
  // These share their places with the trigger and output controls, so showing them as well would
  // cover those.
  for (CWnd* hidden : {static_cast<CWnd*>(&m_modeKeyLabel), static_cast<CWnd*>(&m_countSpins[5]),
                       static_cast<CWnd*>(&m_modeKeys), static_cast<CWnd*>(&m_meterLabel),
                       static_cast<CWnd*>(&m_countSpins[4]), static_cast<CWnd*>(&m_meters)})
    ShowControl(*hidden, false);
  if (Exists(m_triggerLabel)) m_triggerLabel.SetTextColor(kBlueText);
  if (Exists(m_outputLabel)) m_outputLabel.SetTextColor(kBlueText);

  if (Exists(m_debounceList)) {
    m_debounceList.SetColumns("Options\tDefault");
    // Row 0 is the keypad and row 1 the direct triggers. The choices set further down rely on that
    // order. The default cells start empty.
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
      // emplace leaves an existing entry alone. With the choices 5 "a" and 5 "b" the drop-down
      // offers both texts, while the map names the value 5 "a".
      m_triggerDebounceNames.emplace(value, text ? text : "");
    }
  }
  m_keyDebounceChoices = keyChoices;
  // These two go into the choices but not into the name maps, as they stand for no debounce value
  // of the chip.
  m_keyDebounceChoices.insert(m_keyDebounceChoices.end(), {"-", "Reset"});
  triggerChoices.insert(triggerChoices.end(), {"-", "Reset"});
  if (Exists(m_debounceList)) {
    m_debounceList.SetCellChoices(0, 1, m_keyDebounceChoices);
    m_debounceList.SetCellChoices(1, 1, triggerChoices);
  }
  if (Exists(m_specialCombo)) {
    for (const char* item : {"IR", "SIM", "K77F", "K779C320", "SPI"}) m_specialCombo.AddString(item);
    // The flags go by index: 3 is K779C320 and 4 is SPI, a different order from that of the check
    // boxes. The combo has no sort style, so the items keep the order in which they were added.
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
    // Registers the pictures first, as SetImage below asks for them by id.
    SvRegisterHelpImages(AfxGetResourceHandle());
    m_help.m_nFlatStyle = CMFCButton::BUTTONSTYLE_NOBORDERS;
    m_help.SetImage(IDB_SV_HELP, IDB_SV_HELP_HOT);
    m_help.SetTooltip("Help");
    m_help.SetWindowText("");
  }
}

// Kinds 3 to 8 map to the indexes 0 to 5, so kind 8 sets the mode key pair at index 5; other kinds
// are ignored. The value is written as given, without a check against the limits.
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
  // Combo and edit notifications carry other codes, so they skip the switch and reach the base
  // class, as do clicks on buttons not listed here.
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
        // Without a callback the click still counts as handled.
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
    // For this notification wParam may hold the handle of the control under the mouse; when it is
    // 0 the sender is used. The message then goes on to the base, as the tab change does.
    if (header->code == NM_CONTROL_HOVER) ShowHint(reinterpret_cast<HWND>(wParam) ? reinterpret_cast<HWND>(wParam) : header->hwndFrom);
    if (header->code == TCN_SELCHANGE && static_cast<int>(header->idFrom) == IDC_IOSET_KEYPAD_TAB) {
      const bool names = m_keypadTab.GetCurSel() == 0;
      ShowControl(m_keyNames, names);
      ShowControl(m_keyDebounce, !names);
    }
    // Tests a numeric range, so the spin ids have to stay consecutive, with the key inputs first
    // and the volume meter last.
    if (header->code == UDN_DELTAPOS && header->idFrom >= IDC_IOSET_SPIN_KEY_INPUT && header->idFrom <= IDC_IOSET_SPIN_METER) {
      OnSpinDeltaPos(reinterpret_cast<NMUPDOWN*>(lParam), static_cast<int>(header->idFrom));
      // A result of 0 lets the up-down control carry out its own change of position; any other
      // value would block it.
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return C_TFWPinSelPropertyPageBase::OnNotify(wParam, lParam, pResult);
}

LRESULT C_TFWIOSetting720::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The timer's id is not looked at: any timer set on this window ends up in OnTimerTick, and none
  // reaches the base class.
  if (message == WM_TIMER) {
    OnTimerTick();
    return 0;
  }
  if (message == WM_LIST_CELL_CHANGED) {
    OnListCellChanged(static_cast<int>(wParam));
    return 0;
  }
  // lParam is 0 only for the window's own bars. Spins send the same messages with their handle in
  // it, and without this test a click on one would scroll the page.
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && !lParam) {
    OnPageScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
    return C_TFWPinSelPropertyPageBase::WindowProc(message, wParam, lParam);
  }
  // A minimized window is left out, since its empty client area would give a useless page size.
  // The base handles the message first, so OnPageSize measures the final state.
  if (message == WM_SIZE && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)) {
    const LRESULT result = C_TFWPinSelPropertyPageBase::WindowProc(message, wParam, lParam);
    OnPageSize();
    return result;
  }
  if (message == WM_DESTROY && m_timerId) KillTimer(m_timerId);
  return C_TFWPinSelPropertyPageBase::WindowProc(message, wParam, lParam);
}

// ---- scrolling -----------------------------------------------------------------------------------------

void C_TFWIOSetting720::ScrollPage(int bar, int position) {
  // ScrollWindow takes a distance and not a position, so the last position of each bar is
  // remembered, horizontal first.
  const int index = bar == SB_HORZ ? 0 : 1;
  // Old minus new: going from 1 to 21 gives -20, which moves the contents 20 pixels up or left.
  // With no rectangle given, the child controls move along.
  const int delta = m_lastScroll[index] - position;
  m_lastScroll[index] = position;
  if (delta) ::ScrollWindow(m_hWnd, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr);
}

void C_TFWIOSetting720::OnPageSize() {
  if (!m_hWnd || !m_barsSet) return;
  for (int bar : {SB_HORZ, SB_VERT}) {
    // Showing or hiding one bar resizes the client area again, so the size is read afresh each time.
    CRect client;
    GetClientRect(&client);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, static_cast<UINT>(bar == SB_HORZ ? client.Width() : client.Height()), 0, 0};
    ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
    // Windows may have changed the position to suit the new page, so it is read back. In a range
    // of 1 to 600 at position 201, a page growing from 400 to 500 allows 101 at most, and
    // ScrollPage moves the contents back by 100.
    si.fMask = SIF_POS | SIF_RANGE;
    if (::GetScrollInfo(m_hWnd, bar, &si)) ScrollPage(bar, si.nPos);
  }
}

void C_TFWIOSetting720::OnPageScroll(int bar, UINT code) {
  if (!m_barsSet) return;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWnd, bar, &si)) return;
  const int page = static_cast<int>(si.nPage);
  // The highest position at which the page still ends inside the range: 600 - 400 + 1 = 201 for a
  // range up to 600 and a page of 400.
  const int last = si.nMax - page + 1;
  int target = si.nPos;
  switch (code) {
    case SB_LINEUP: target = std::max(si.nMin, si.nPos - 1); break;
    case SB_LINEDOWN: target = si.nPos < last ? si.nPos + 1 : last; break;
    case SB_PAGEUP: target = std::max(si.nMin, si.nPos - page); break;
    case SB_PAGEDOWN: target = std::min(si.nPos + page, last); break;
    // Taken from GetScrollInfo, which gives the full 32 bits; the message itself has room for only
    // 16.
    case SB_THUMBTRACK: target = si.nTrackPos; break;
    case SB_TOP: target = si.nMin; break;
    case SB_BOTTOM: target = last; break;
    default: return;  // thumb position and end scroll change nothing
  }
  // Narrowed from SIF_ALL so that range and page stay as they are.
  si.fMask = SIF_POS;
  si.nPos = target;
  ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
  ScrollPage(bar, target);
}

// Looks for a stored hint by control name, then for one of the count editors, and falls back on a
// default text made from the id and the window text.
void C_TFWIOSetting720::ShowHint(HWND control) {
  if (!control) return;
  const int id = ::GetDlgCtrlID(control);
  // Hovering repeats the notification, so the same control is skipped until another one has been
  // hinted. A hint stored meanwhile for this control does not show before that.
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
    // The range comes from the spin even when the mouse is over the editor. For the mode keys,
    // index 5, it is not read and both numbers stay 0.
    if (i != 5 && Exists(m_countSpins[i])) m_countSpins[i].GetRange32(lo, hi);
    // The hint is text from the help file: only its number places are filled, it is never a format.
    text = iopage::FillCountHint(it->second, lo, hi);
    found = true;
  }
  if (!found) {
    // A longer window text is cut to 259 characters.
    char window[260] = "";
    ::GetWindowText(control, window, sizeof window);
    text = iopage::DefaultHint(id, window);
  }
  if (Exists(m_hintEdit)) m_hintEdit.SetWindowText(text.c_str());
  m_lastHinted = id;
}

// Turns a click on a spin into a choice in the matching count combo, then runs the same handler
// that a change of that combo would need.
void C_TFWIOSetting720::OnSpinDeltaPos(NMUPDOWN* change, int spinId) {
  if (!change) return;
  CSpinButtonCtrl* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(spinId));
  // The notification comes before the change, so the new value is the current position plus the
  // step.
  int value = change->iPos + change->iDelta;
  if (spin && (spin->GetStyle() & UDS_WRAP)) {
    int lo = 0, hi = 0;
    spin->GetRange32(lo, hi);
    // In a range of 0 to 8, a step down from 0 gives -1 + 9 = 8 and a step up from 8 gives 9 % 9 =
    // 0.
    if (value < lo) value += hi + 1;
    value %= hi + 1;
  } else if (value < 0) {
    return;
  }
  // Indexed by the distance from the first spin id, so the names have to follow the numeric order
  // of the ids. That is not the order of kSpinIds, where the trigger comes third.
  static const char* const names[6] = {"IDC_SPIN_KEYPAD_INPUT",   "IDC_SPIN_KEYPAD_OUTPUT", "IDC_SPIN_MODE_KEY",
                                        "IDC_SPIN_DIRECT_TRIGGER", "IDC_SPIN_OUTPUT_PIN",    "IDC_SPIN_VOLUME_METER"};
  // A selection made by code sends no CBN_SELCHANGE, so the handler has to be called directly
  // after it.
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

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(IoSettingTemplate())};
// Has to stay below the table: objects in one source file are constructed in the order they are
// written. Filling the table calls IoSettingTemplate, so the template is built at load, before a
// page exists.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
