// CMaskOptionPropertyGrid: rows from the option tables, the row <-> bit mapping and the row dependencies.
#include "options/maskoption/mask_option_property_grid.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/cu_string.h"
#include "base/file_helpers.h"
#include "base/item_property.h"
#include "base/mb_text.h"
#include "options/maskoption/mask_option_store.h"
#include "options/maskoption/split_text.h"
#include "platform/sys/console.h"
#include "platform/ui/propgrid.h"

namespace {

namespace mo = mask_option;

// Presents a 32-bit option word as rows of fixed choices and reads the choices back into it.
// BuildGrid adds the general rows and those of the chip's ports, ShowOptionBits fills them from
// m_optionWord, and ApplyDependencies greys out rows that another row makes irrelevant.
// ReadOptionBits goes the other way. SetOptionBits therefore comes before BuildGrid, and
// ReadOptionBits before GetOptionBits if edits are to count.
const tagMaskOptionItem kGeneralItems[] = {
    {"WDTEN", "Disable;Enable;", "Enable",
     "Watch Dog Timer Enable/Disable. If enable, program must clear DVTO bit of FXFR before two FXF14 clock periods.",
     CMaskOptionPropertyGrid::kWdtenId},
    {"LVREN", "Disable;Enable;", "Enable",
     "Low Voltage Reset Enable/Disable\r\nIf enable, when chip voltage is lower than 1.9 or 1.7, chip will be reset.",
     CMaskOptionPropertyGrid::kLvrenId},
    {"Reset Voltage", "1.7;1.9", "1.9", "Current Voltage range", CMaskOptionPropertyGrid::kResetVoltageId},
    {"IR Output on BP0.3", "Disable;Enable;", "Disable",
     "IR Transmitter Enable/Disable by BP0.3 pin which is low signal from power-on. If enable, BP0.3 will be as IR "
     "carry output set by IREN of SCON1.",
     CMaskOptionPropertyGrid::kIrOutputId},
    {"IR Carrier", "56KHz;38KHz;", "56KHz",
     "The IR carrier frequency setting, if enable IR BP0.3. There are two options 56KHz, 38KHz.",
     CMaskOptionPropertyGrid::kIrCarrierId},
    {"IR Modulation", "Low;High;", "Low",
     "If enable IR BP0.3, to generate carrier by set BP0.3 high or low signal. There are two options high modulation "
     "and low modulation.",
     CMaskOptionPropertyGrid::kIrModulationId},
};

// These texts are shown in rows and also compared to recover the bits, so each must match its
// spelling in the choice lists below.
constexpr const char kFloating[] = "Floating";
constexpr const char kNonFloating[] = "Non-Floating";
constexpr const char kHigh[] = "High";
constexpr const char kLow[] = "Low";
constexpr const char kWeak[] = "Weak(1M)";
constexpr const char kStrong[] = "Strong(150K)";
constexpr const char kInputTypes[] = "Floating;Non-Floating;";
constexpr const char kPulls[] = "High;Low;";
constexpr const char kStrengths[] = "Strong(150K);Weak(1M);";

// Indexed by port and then by kind: input type, pull, strength. Entry [2][1] is thus the pull row
// of port 2, with id 1062. Ids must differ from one another and from the general ids, because
// m_rows is keyed by them.
const tagMaskOptionItem kPortItems[4][3] = {
    {{"BP0 Input Type", kInputTypes, kNonFloating,
      "The input type when select BP0 as input pins. There are two options for input type non-floating and floating",
      1008},
     {"BP0 Input Pull High/Low", kPulls, kHigh, "The input type when select BP0 as input pins.", 1060},
     {"BP0 Input Pull Weak/Strong", kStrengths, kWeak,
      "The input type when select BP0 as input pins. There are two options for output type Weak and Strong.", 1009}},
    {{"BP1 Input Type", kInputTypes, kNonFloating,
      "The input type when select BP1 as input pins. There are two options for input type non-floating and floating.",
      1011},
     {"BP1 Input Pull High/Low", kPulls, kHigh, "The input type when select BP1 as input pins.", 1061},
     {"BP1 Input Pull Weak/Strong", kStrengths, kWeak,
      "The input type when select BP1 as input pins. There are two options for output type Weak and Strong.", 1012}},
    {{"BP2 Input Type", kInputTypes, kNonFloating,
      "The input type when select BP2 as input pins. There are two options for input type non-floating and floating. "
      "If cap sensor is enabled on any pin of BP0.2, BP0.2 will be forced to be set as Floating.",
      1014},
     {"BP2 Input Pull High/Low", kPulls, kHigh, "The input type when select BP2 as input pins.", 1062},
     {"BP2 Input Pull Weak/Strong", kStrengths, kWeak,
      "The input type when select BP2 as input pins. There are two options for output type Weak and Strong.", 1015}},
    {{"BP3 Input Type", kInputTypes, kNonFloating,
      "The input type when select BP3 as input pins. There are two options for input type non-floating and floating. "
      "If cap sensor is enabled on any pin of BP0.3, BP0.3 will be forced to be set as Floating.",
      1017},
     {"BP3 Input Pull High/Low", kPulls, kHigh, "The input type when select BP3 as input pins.", 1063},
     {"BP3 Input Pull Weak/Strong", kStrengths, kWeak,
      "The input type when select BP3 as input pins. There are two options for output type Weak and Strong.", 1018}},
};

// Links a general row to its bit. Both texts must occur in the row's choices; on reading, whatever
// differs from whenSet clears the bit.
struct GeneralBit {
  int id;
  const char* whenSet;
  const char* whenClear;
  uint32_t bit;
};
// IR output is inverted: the bit set means no IR output.
const GeneralBit kGeneralBits[] = {
    {CMaskOptionPropertyGrid::kWdtenId, "Enable", "Disable", mo::kWTON},
    {CMaskOptionPropertyGrid::kLvrenId, "Enable", "Disable", mo::kLVR},
    {CMaskOptionPropertyGrid::kResetVoltageId, "1.9", "1.7", mo::kLVRLvl},
    {CMaskOptionPropertyGrid::kIrOutputId, "Disable", "Enable", mo::kPIRO},
    {CMaskOptionPropertyGrid::kIrCarrierId, "38KHz", "56KHz", mo::kIR38},
    {CMaskOptionPropertyGrid::kIrModulationId, "High", "Low", mo::kIRHL},
};

}  // namespace

const tagMaskOptionItem* CMaskOptionPropertyGrid::GeneralItems(int* count) {
  if (count) *count = static_cast<int>(sizeof(kGeneralItems) / sizeof(kGeneralItems[0]));
  return kGeneralItems;
}

const tagMaskOptionItem* CMaskOptionPropertyGrid::PortItem(int port, int kind) {
  if (port < 0 || port >= kTablePorts || kind < 0 || kind >= kPortKinds) return nullptr;
  return &kPortItems[port][kind];
}

void CMaskOptionPropertyGrid::SetOptionBits(const unsigned char* buffer) {
  // A null buffer leaves the current word as it is.
  if (buffer) m_optionWord = mo::GetBits(buffer);
}

void CMaskOptionPropertyGrid::GetOptionBits(unsigned char* buffer) const {
  // Writes the stored word, not the rows, so edits made since the last ReadOptionBits are missing
  // from it.
  if (buffer) mo::SetBits(buffer, m_optionWord);
}

CMFCPropertyGridProperty* CMaskOptionPropertyGrid::AddOptionProperty(const tagMaskOptionItem& item) {
  auto* row = new CMFCPropertyGridProperty(item.name, COleVariant(item.defaultValue), item.help,
                                           static_cast<DWORD_PTR>(item.id));
  // The chip name row has an empty list and so gets no choices.
  if (item.values && *item.values) {
    C_CUStringList options;
    SplitText(item.values, ";", options);
    for (int i = 0; i < options.GetCount(); ++i) row->AddOption(options.GetAt(i));
  }
  AddProperty(row, TRUE, TRUE);
  // Typing is switched off because rows are read by comparing their text with the known choices.
  row->AllowEdit(FALSE);
  m_rows[item.id] = row;
  return row;
}

void CMaskOptionPropertyGrid::AddPortProperty(int port, int kind, const tagMaskOptionItem& item) {
  AddOptionProperty(item);
  // The key packs port and kind into one number: port 2, kind 1 gives 3 * 2 + 1 = 7. With kinds 0
  // to 2, no two pairs share a key.
  m_portRows[kPortKinds * port + kind] = item.id;
}

CMFCPropertyGridProperty* CMaskOptionPropertyGrid::GetRow(int id) const {
  auto it = m_rows.find(id);
  return it == m_rows.end() ? nullptr : it->second;
}

// Looks up the property id first and then the row. A port that was given no rows yields null,
// which callers test for.
CMFCPropertyGridProperty* CMaskOptionPropertyGrid::GetPortProperty(int port, int kind) const {
  auto it = m_portRows.find(kPortKinds * port + kind);
  if (it == m_portRows.end()) return nullptr;
  return GetRow(it->second);
}

int CMaskOptionPropertyGrid::GetPortAt(int position) const {
  // The 0 returned for a bad position is also a real port number, so callers must check the
  // position against GetPortCount themselves.
  if (position < 0 || position >= static_cast<int>(m_ports.size())) return 0;
  return m_ports[static_cast<size_t>(position)];
}

// Any failure on the way to the chip gives 0, and BuildGrid then adds no port rows.
unsigned CMaskOptionPropertyGrid::FindChipPorts(const char* chipName) {
  unsigned mask = 0;
  C_ChipInfoLoader loader;
  if (!loader.LoadFromModuleDirectory(m_hWnd)) return 0;
  I_ChipInfoService* service = loader.GetService();
  if (!service) return 0;
  I_ChipObject* chip = service->GetChip(chipName);
  if (!chip) return 0;
  I_ChipFeatureInfo* io = C_ChipInfoLoader::GetChipInterface4(chip);
  I_ChipPortList* ports = io ? io->GetOutputPorts() : nullptr;
  for (int i = 0; ports && i < ports->GetCount(); ++i) {
    I_ChipPortRange* range = ports->GetAt(i);
    if (!range) break;
    // Ports are four pins wide and only a range's first pin is looked at: first pin 9 gives port 2
    // and sets mask bit 0x04.
    unsigned port = range->GetFirstPin() / 4u;
    // The limit keeps the shift within the low eight bits of the mask.
    if (port < 8) mask |= 1u << port;
  }
  // The early returns above happen before a chip is held, so this is the one place that has to
  // release it. The port list is not used afterwards.
  chip->Release();
  return mask;
}

bool CMaskOptionPropertyGrid::BuildGrid(const char* chipName) {
  // Rows need the grid's window, so this does nothing before the control is attached.
  if (!m_hWnd) return false;
  std::string chip = chipName ? chipName : "";
  if (!chip.empty()) {
    C_CUString description;
    description.Format("Current chip name is %s.", chip.c_str());
    // The item points into the local strings chip and description, so it must not be kept beyond
    // this block.
    tagMaskOptionItem item{"Chip Name", "", chip.c_str(), description.GetString(), kChipNameId};
    // Shown for information only; the row has no option bit and is disabled.
    AddOptionProperty(item)->Enable(FALSE);
  }
  int generalCount = 0;
  const tagMaskOptionItem* general = GeneralItems(&generalCount);
  // The rows start with the table defaults, which ShowOptionBits replaces further down on both the
  // success and the failure path.
  for (int i = 0; i < generalCount; ++i) AddOptionProperty(general[i]);
  SetVSDotNetLook(TRUE);
  MarkModifiedProperties(FALSE);

  // The chip property is read straight from the file so that a chip without an entry gives the
  // debugger line and no message box.
  C_CUString propertyPath = JoinPath(GetModuleDirectory(0).GetString(), kChipPropertyFileName, nullptr);
  std::unique_ptr<C_ItemProperty> property;
  if (FileExists(propertyPath.GetString())) property.reset(new C_ItemProperty(propertyPath.GetString(), chip.c_str()));
  // Emptied before the failure path, so that ShowOptionBits there handles the general rows alone.
  m_ports.clear();
  if (!property || !property->Exists()) {
    char line[256];
    std::snprintf(line, sizeof(line), "Error: Cannot find chip property from ChipProperty.cfg.(%s:%d)",
                  "MaskOptionPropertyGrid", 63);
    OutputDebugString(line);
    // The general rows still show the buffer's bits, so that OK gives back the user's options
    // rather than the table defaults; the ports keep their bits.
    ShowOptionBits();
    ApplyDependencies(GetRow(kLvrenId));
    ApplyDependencies(GetRow(kIrOutputId));
    return false;
  }
  unsigned mask = FindChipPorts(chip.c_str());
  int portCount = property->GetInt("PortNumber");
  // Only ports 0 to 3 have rows and option bits; a larger count stops there.
  if (portCount > kTablePorts) portCount = kTablePorts;
  for (int port = 0; port < portCount; ++port) {
    // A port needs both to lie below the count and to have its mask bit set. With PortNumber 3 and
    // mask 0x0D, ports 0 and 2 get rows: port 1 lacks its bit and port 3 is past the count.
    if (!(mask & (1u << port))) continue;
    // PortItem cannot return null here, since both indexes stay inside the tables.
    for (int kind = 0; kind < kPortKinds; ++kind) AddPortProperty(port, kind, *PortItem(port, kind));
    m_ports.push_back(port);
  }
  SetVSDotNetLook(TRUE);
  MarkModifiedProperties(FALSE);
  // The values go in first because ApplyDependencies decides from the text the rows hold.
  ShowOptionBits();
  // The type row drives the other two rows of its port; this also enforces the forced-floating
  // marks.
  for (int port : m_ports) ApplyDependencies(GetPortProperty(port, 0));
  ApplyDependencies(GetRow(kLvrenId));
  ApplyDependencies(GetRow(kIrOutputId));
  return true;
}

void CMaskOptionPropertyGrid::FitNameColumn() {
  ui::PropertyGrid* model = GetModel();
  if (!model) return;
  const int widest = model->GetNameColumnFit();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // Caps the name column at two thirds: a 300-pixel client allows 200, so a fit of 250 is cut to
  // 200. A column that is already wide enough is left alone.
  const int most = client.right * 2 / 3;
  if (widest > model->GetLeftColumnWidth()) SetLeftColumnWidth(std::min(widest, most));
}

// Ignores case. A missing row also answers false, so a caller for whom absence differs from
// another choice must check GetRow first.
bool CMaskOptionPropertyGrid::RowIs(int id, const char* text) const {
  CMFCPropertyGridProperty* row = GetRow(id);
  if (!row) return false;
  return cu_mb::CompareNoCase(row->GetValue().ToText().c_str(), text) == 0;
}

void CMaskOptionPropertyGrid::SetRow(int id, const char* text) {
  if (CMFCPropertyGridProperty* row = GetRow(id)) row->SetValue(COleVariant(text));
}

void CMaskOptionPropertyGrid::ShowOptionBits() {
  // With the inverted IR output bit set, for example, the row shows "Disable".
  for (const GeneralBit& g : kGeneralBits) SetRow(g.id, (m_optionWord & g.bit) ? g.whenSet : g.whenClear);
  for (int port : m_ports) {
    CMFCPropertyGridProperty* type = GetPortProperty(port, 0);
    CMFCPropertyGridProperty* pull = GetPortProperty(port, 1);
    CMFCPropertyGridProperty* strength = GetPortProperty(port, 2);
    if (!type || !pull || !strength) continue;
    // A clear type bit means floating, and the pull and strength bits are then not consulted. The
    // Low and Strong shown in that case are replaced by High and Weak once ApplyDependencies runs
    // on the type row.
    if (m_optionWord & mo::InputTypeBit(port)) {
      type->SetValue(COleVariant(kNonFloating));
      pull->SetValue(COleVariant((m_optionWord & mo::PullBit(port)) ? kHigh : kLow));
      strength->SetValue(COleVariant((m_optionWord & mo::StrengthBit(port)) ? kWeak : kStrong));
    } else {
      type->SetValue(COleVariant(kFloating));
      pull->SetValue(COleVariant(kLow));
      strength->SetValue(COleVariant(kStrong));
    }
  }
}

void CMaskOptionPropertyGrid::ReadOptionBits() {
  // Starting from the current word preserves the bits of ports that have no rows.
  uint32_t w = m_optionWord;
  for (const GeneralBit& g : kGeneralBits) {
    // Without this check, RowIs would report false for an absent row and its bit would be cleared.
    if (!GetRow(g.id)) continue;
    w = RowIs(g.id, g.whenSet) ? (w | g.bit) : (w & ~g.bit);
  }
  // No row represents this bit; it is switched on whatever the user chose.
  w |= mo::kPWMCK;
  for (int port : m_ports) {
    CMFCPropertyGridProperty* type = GetPortProperty(port, 0);
    if (!type) continue;
    uint32_t bits = mo::InputTypeBit(port) | mo::PullBit(port) | mo::StrengthBit(port);
    // All three bits are cleared first, so the steps below only have to set some. Non-Floating,
    // High and Strong ends with the type and pull bits set and the strength bit clear.
    w &= ~bits;
    // A floating port keeps all three bits clear, even though its greyed rows display High and
    // Weak.
    if (cu_mb::CompareNoCase(type->GetValue().ToText().c_str(), kFloating) == 0) continue;
    w |= mo::InputTypeBit(port);
    CMFCPropertyGridProperty* pull = GetPortProperty(port, 1);
    CMFCPropertyGridProperty* strength = GetPortProperty(port, 2);
    if (pull && cu_mb::CompareNoCase(pull->GetValue().ToText().c_str(), kHigh) == 0) w |= mo::PullBit(port);
    if (strength && cu_mb::CompareNoCase(strength->GetValue().ToText().c_str(), kWeak) == 0) w |= mo::StrengthBit(port);
  }
  // Drops any bits outside the used set that came in with the buffer.
  m_optionWord = w & mo::kUsedBits;
}

// Recognises the changed row by its pointer and adjusts just the rows that hang on it. A row that
// controls nothing, or null, has no effect.
void CMaskOptionPropertyGrid::ApplyDependencies(CMFCPropertyGridProperty* changed) {
  if (!changed) return;
  for (int port : m_ports) {
    if (GetPortProperty(port, 0) != changed) continue;
    // Membership in the map is what counts, not the stored value. Forcing the text before the test
    // below makes a marked port follow the ordinary floating path, so reading it back clears its
    // three bits.
    if (m_forcedFloating.count(port)) {
      changed->SetValue(COleVariant(kFloating));
      changed->Enable(FALSE);
    }
    bool floating = cu_mb::CompareNoCase(changed->GetValue().ToText().c_str(), kFloating) == 0;
    CMFCPropertyGridProperty* pull = GetPortProperty(port, 1);
    CMFCPropertyGridProperty* strength = GetPortProperty(port, 2);
    if (pull) pull->Enable(!floating);
    if (strength) strength->Enable(!floating);
    if (floating) {
      // For display only, as ReadOptionBits skips both rows while the port is floating.
      if (pull) pull->SetValue(COleVariant(kHigh));
      if (strength) strength->SetValue(COleVariant(kWeak));
    }
    return;
  }
  if (changed == GetRow(kLvrenId)) {
    // The voltage row is greyed but keeps its value, and ReadOptionBits still stores it.
    if (CMFCPropertyGridProperty* voltage = GetRow(kResetVoltageId)) voltage->Enable(RowIs(kLvrenId, "Enable"));
    return;
  }
  if (changed == GetRow(kIrOutputId)) {
    bool on = RowIs(kIrOutputId, "Enable");
    // As with the voltage, carrier and modulation keep their choices and bits while IR output is
    // off.
    if (CMFCPropertyGridProperty* carrier = GetRow(kIrCarrierId)) carrier->Enable(on);
    if (CMFCPropertyGridProperty* modulation = GetRow(kIrModulationId)) modulation->Enable(on);
  }
}

// Returning FALSE leaves the message unconsumed, so a mouse move is still dispatched to its
// window.
BOOL CMaskOptionPropertyGrid::PreTranslateMessage(MSG* pMsg) {
  // Mouse moves skip the grid's own pre-translation (its tool tips), as the original control did.
  if (pMsg && pMsg->message == WM_MOUSEMOVE) return FALSE;
  return CMFCPropertyGridCtrl::PreTranslateMessage(pMsg);
}
