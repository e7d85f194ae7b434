/*
 * Lets the user choose which touch-capable pins of a chip act as pads and how sensitive each is,
 * and turns the stored choice into mask-option bits. One signed number per key carries the choice:
 * positive for a used pad, negative for an unused one that keeps its sensitivity. The outer dialog
 * hands the configuration's thresholds to the embedded list before that list has a window, and
 * writes them back on OK. The buffer functions need neither dialog, only the configuration and the
 * chip's pins. Throughout, key k is the k-th set bit of the chip's mask.
 */
#include "wizard/pages/cap_sensor_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/chip_prop_loader.h"
#include "base/item_property.h"
#include "platform/ui/dialog_resource.h"
#include "project/synth_lib_config_info_mgr.h"

namespace {

// The template is built on the first call and then lives until the program ends. The dialogs and
// the resource table refer to this one object, so it must not become a temporary.
const ui::DialogTemplate& CapSensorTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    d.id = IDD_CAP_SENSOR;
    d.caption = "Cap Sensor Setting";
    d.point_size = 10;
    d.cx = 207;
    d.cy = 233;
    d.items = {
        {IDC_CAP_NOTE1, WC_STATIC,
         "When to set any pin of BP2/BP3 as cap pad, BP2/3 will be set as floating type in Maskoption.", 4, 172, 199,
         18, WS_CHILD | WS_VISIBLE},
        {IDC_CAP_NOTE2, WC_STATIC,
         "Other pins of BP2/3 as input pad, please add extra pull-high resistor in application circuit.", 4, 192, 199,
         18, WS_CHILD | WS_VISIBLE},
        {IDOK, WC_BUTTON, "OK", 94, 214, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WC_BUTTON, "Cancel", 150, 214, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    };
    return d;
  }();
  return t;
}

const ui::DialogTemplate& TouchKeysTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    d.id = IDD_TOUCH_KEYS;
    d.caption = "";
    d.point_size = 10;
    d.cx = 204;
    d.cy = 170;
    // WS_CHILD and DS_CONTROL let this template sit inside another dialog as a part of it, with
    // keyboard navigation running through both.
    d.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    d.items = {{IDC_TOUCH_LIST, WC_LISTVIEW, "", 4, 4, 196, 162,
                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS}};
    return d;
  }();
  return t;
}

// Reads hexadecimal with or without a leading 0x and stops at the first other character. Null or
// empty text gives 0, which means no pins.
unsigned long long ParseMask(const char* text) {
  if (!text || !*text) return 0;
  return std::strtoull(text, nullptr, 16);
}

// Each used pad's port, once; ports past the layout are left out.
std::vector<int> UsedPadPorts(const TouchPins& pins, I_SynthLibConfigInfoMgr* config) {
  std::vector<int> ports;
  if (!config || pins.pinPerPort < 1) return ports;
  // A threshold above zero marks a used pad; zero and negative ones are skipped. The loop ends at
  // the keys the configuration keeps, even if the mask names more pins.
  for (size_t k = 0; k < pins.pins.size() && k < static_cast<size_t>(kTouchKeyCount); ++k)
    if (config->GetTouchKeyThreshold(static_cast<int>(k), 0) > 0) ports.push_back(pins.Port(k));
  return ports;
}

}  // namespace

// With 8 pins per port, pin 17 is bit 1 of port 2, so its name is the third port name followed by
// ".1". A port without a name leaves only the dot and the bit.
std::string TouchPins::Name(size_t key) const {
  if (key >= pins.size() || pinPerPort < 1) return "";
  const size_t port = static_cast<size_t>(pins[key] / pinPerPort);
  const std::string name = port < portNames.size() ? portNames[port] : "";
  return name + "." + std::to_string(pins[key] % pinPerPort);
}

int TouchPins::Port(size_t key) const {
  if (key >= pins.size() || pinPerPort < 1) return -1;
  return pins[key] / pinPerPort;
}

TouchPins ReadTouchPins(const char* chipName) {
  TouchPins t;
  I_ItemProperty* item = chipName && *chipName ? GetChipItemProperty(chipName) : nullptr;
  if (!item) return t;
  const char* maskText = item->GetString("TouchKeyMask");
  t.hasMask = maskText && *maskText;
  const unsigned long long mask = ParseMask(maskText);
  // Pins are collected from bit 0 upwards, and this order defines the key numbers. Mask 0x30005
  // gives pins 0, 2, 16 and 17 as keys 0 to 3. Changing the order would attach stored thresholds
  // to other pins.
  for (int n = 0; n < 64; ++n)
    if (mask & (1ULL << n)) t.pins.push_back(n);
  int found = 0;
  t.pinPerPort = item->GetInt("PinPerPort", &found);
  // Zero marks a missing layout. Name and Port test for it before they divide.
  if (!found) t.pinPerPort = 0;
  int count = 0;
  if (const char** names = item->GetStringArray("PortName", &count))
    for (int i = 0; i < count; ++i) t.portNames.emplace_back(names[i] ? names[i] : "");
  found = 0;
  t.defaultThreshold = item->GetInt("TouchKeyDefaultTh", &found);
  if (!found) t.defaultThreshold = 0;
  return t;
}

// The buffer must hold at least four bytes, since the tables reach byte 3. Only bits are cleared
// here, none is set.
void FloatCapPadPorts(const TouchPins& pins, I_SynthLibConfigInfoMgr* config, unsigned char* buffer) {
  if (!buffer) return;
  // Input type, pull and pull strength of ports 0 to 3 as (byte, bit).
  static const int kType[4][2] = {{0, 7}, {1, 1}, {1, 3}, {1, 5}};
  static const int kPull[4][2] = {{1, 0}, {1, 2}, {1, 4}, {1, 6}};
  static const int kStrength[4][2] = {{3, 2}, {3, 3}, {3, 4}, {3, 5}};
  // A port with several used pads may turn up more than once; clearing the same bits again changes
  // nothing.
  for (int port : UsedPadPorts(pins, config)) {
    if (port < 0 || port > 3) continue;
    for (const int(*bits)[2] : {kType, kPull, kStrength})
      buffer[bits[port][0]] = static_cast<unsigned char>(buffer[bits[port][0]] & ~(1u << bits[port][1]));
  }
}

void BuildCapPadPortMask(const TouchPins& pins, I_SynthLibConfigInfoMgr* config, unsigned char* buffer) {
  if (!buffer) return;
  // The byte is cleared before the configuration is looked at, so a missing configuration or one
  // without touch keys leaves no port marked. The buffer needs at least nine bytes.
  buffer[8] = 0;
  if (!config || config->CountTouchKeys(0) < 1) return;
  for (int port : UsedPadPorts(pins, config))
    if (port >= 0 && port < 8) buffer[8] = static_cast<unsigned char>(buffer[8] | (1u << port));
}

// ---- touch-key list ------------------------------------------------------------------------------------

C_TouchKeysDlg::C_TouchKeysDlg(const char* chipName)
    : CDialog(&TouchKeysTemplate()), m_chipName(chipName ? chipName : ""), m_pins(ReadTouchPins(chipName)) {}

// The count is worked out once: -1 means not yet asked, -2 means no mask. Callers therefore test
// for less than 1, not for 0.
int C_TouchKeysDlg::GetKeyCount() {
  if (m_keyCount == -1) m_keyCount = m_pins.hasMask ? static_cast<int>(m_pins.pins.size()) : -2;
  return m_keyCount;
}

void C_TouchKeysDlg::SetKeyValue(int index, int value) {
  if (GetKeyCount() < 1) return;
  // The first call sizes the table for all keys. The zeros are replaced by the chip's default when
  // the rows are filled.
  if (m_values.empty()) m_values.assign(static_cast<size_t>(GetKeyCount()), 0);
  // Keys past the chip's pins are ignored, so the outer dialog can pass every configured key
  // without knowing how many this chip has.
  if (index >= 0 && index < static_cast<int>(m_values.size())) m_values[static_cast<size_t>(index)] = value;
}

int C_TouchKeysDlg::GetKeyValue(int index) const {
  return index >= 0 && index < static_cast<int>(m_values.size()) ? m_values[static_cast<size_t>(index)] : -1;
}

BOOL C_TouchKeysDlg::CreateChild(CWnd* parent) { return CreateIndirect(&TouchKeysTemplate(), parent); }

BOOL C_TouchKeysDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_TOUCH_LIST, this);
  m_list.SetComboScrollBar(TRUE);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  m_list.InsertColumn(0, "Pin", LVCFMT_CENTER, 90);
  m_list.InsertColumn(1, "Sensitivity", LVCFMT_CENTER, 100);
  m_list.SetReadOnlyColumn(0, TRUE);
  m_list.SetComboColumn(1, TRUE);
  for (size_t k = 0; k < m_pins.pins.size(); ++k) {
    int v = k < m_values.size() ? m_values[k] : 0;
    // Magnitudes below 10 are not valid sensitivities, so the row shows the default and stays
    // unchecked. With a default of 60, a stored 0 or 5 shows 60 without a check, while -45 shows
    // 45 without a check and 45 shows 45 checked.
    if (v > -10 && v < 10) v = -m_pins.defaultThreshold;
    const int row = m_list.InsertItem(static_cast<int>(k), m_pins.Name(k).c_str());
    m_list.SetItemText(row, 1, std::to_string(v < 0 ? -v : v).c_str());
    m_list.SetCheck(row, v > 0);
  }
  m_list.SetFocus();
  m_ready = 1;
  return result;
}

void C_TouchKeysDlg::OnOK() {
  CollectValues();
  CDialog::OnOK();
}

int C_TouchKeysDlg::CollectValues() {
  // Every key starts as unused with the default sensitivity, and the rows then overwrite it.
  // Without a list window this remains the result.
  for (int& v : m_values) v = -m_pins.defaultThreshold;
  if (!m_list.m_hWnd) return 1;
  for (int k = 0; k < m_list.GetItemCount() && k < static_cast<int>(m_values.size()); ++k) {
    const int s = std::atoi(m_list.GetItemText(k, 1).GetString());
    // The check mark becomes the sign: 45 checked gives 45, unchecked gives -45, so the
    // sensitivity survives while the pad is off.
    m_values[static_cast<size_t>(k)] = m_list.GetCheck(k) ? s : -s;
  }
  return 1;
}

BOOL C_TouchKeysDlg::PreTranslateMessage(MSG* pMsg) {
  // The embedded list never closes itself.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

// Answers the list's two requests through the pointers in the message: wParam points to the cell,
// whose second number is the column, and lParam to the object to fill or correct. Only column 1,
// the sensitivity, is handled.
LRESULT C_TouchKeysDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENHLIST_GET_CHOICES) {
    const int* cell = reinterpret_cast<const int*>(wParam);
    auto* choices = reinterpret_cast<std::vector<std::string>*>(lParam);
    if (choices) choices->clear();
    if (cell && choices && cell[1] == 1)
      for (int v = 10; v <= 200; ++v) choices->push_back(std::to_string(v));
    return 0;
  }
  if (message == WM_ENHLIST_CELL_EDITED) {
    const int* cell = reinterpret_cast<const int*>(wParam);
    auto* text = reinterpret_cast<std::string*>(lParam);
    if (cell && text && cell[1] == 1) {
      char* end = nullptr;
      const long v = std::strtol(text->c_str(), &end, 10);
      // Text without a leading number becomes "0", which counts as unused even when checked.
      // Otherwise the number is held within 10 to 200: "5" becomes "10" and "300" becomes "200".
      if (end == text->c_str())
        *text = "0";
      else
        *text = std::to_string(v < 10 ? 10 : v > 200 ? 200 : v);
    }
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// ---- cap-sensor dialog -------------------------------------------------------------------------------

C_CapSensorDlg::C_CapSensorDlg(I_SynthLibConfigInfoMgr* config, const char* chipName, CWnd* parent)
    : CDialogEx(&CapSensorTemplate(), parent), m_chipName(chipName ? chipName : ""), m_pConfig(config) {}

C_CapSensorDlg::~C_CapSensorDlg() { delete m_pTouchKeys; }

// The base OnInitDialog runs this exchange, so both notes are bound to their controls before their
// text colour is set.
void C_CapSensorDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CAP_NOTE1, m_note1);
  DDX_Control(pDX, IDC_CAP_NOTE2, m_note2);
}

BOOL C_CapSensorDlg::OnInitDialog() {
  if (!CDialogEx::OnInitDialog()) return FALSE;
  m_pTouchKeys = new C_TouchKeysDlg(m_chipName.c_str());
  // Every threshold the configuration keeps, not only the first eight.
  for (int key = 0; key < kTouchKeyCount; ++key)
    m_pTouchKeys->SetKeyValue(key, m_pConfig ? m_pConfig->GetTouchKeyThreshold(key, 0) : 0);
  // The thresholds must be set before this call, because creating the window runs the child's
  // OnInitDialog, which fills the rows from them.
  if (!m_pTouchKeys->CreateChild(this)) {
    delete m_pTouchKeys;
    // Cleared so that OnOK skips the list and the destructor does not delete it a second time.
    m_pTouchKeys = nullptr;
    return FALSE;
  }
  m_pTouchKeys->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_note1.SetTextColor(0x1414EA);
  m_note2.SetTextColor(0x1414EA);
  return TRUE;
}

void C_CapSensorDlg::OnOK() {
  if (m_pTouchKeys) {
    // The values must be collected first, since GetKeyValue returns the stored table and not the
    // cells. For keys the chip does not have it returns -1, which is saved as an unused pad.
    m_pTouchKeys->CollectValues();
    if (m_pConfig)
      for (int key = 0; key < kTouchKeyCount; ++key)
        m_pConfig->SetTouchKeyThreshold(key, m_pTouchKeys->GetKeyValue(key), 0);
  }
  CDialogEx::OnOK();
}

namespace {

// The templates are among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(CapSensorTemplate()),
                                               ui::dialog_resource(TouchKeysTemplate())};
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
