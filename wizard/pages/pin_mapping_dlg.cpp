/*
 * Runs the dialog in which a user assigns chip pins to the key matrix, triggers and outputs, and
 * offers the same checks to callers that hold the pins in arrays and show no window. Initialize
 * must come first, since it supplies the project information and chip data used by the rest.
 * Choices are read from the controls, checked against one another, marked in the usage array and,
 * once they pass, tried in a RAM query. That query works on a scratch copy; the wizard's
 * information receives the dialog's pins only on OK, but the array path stores them even after a
 * failed check.
 */
#include "wizard/pages/pin_mapping_dlg.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include <strings.h>

#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/cu_element_list.h"
#include "interfaces/partlore.h"
#include "platform/module/module.h"
#include "platform/ui/dialog_resource.h"
#include "platform/ui/window.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "wizard/pages/project_info_copy.h"

namespace {

const ui::DialogTemplate& PinMappingTemplate() {
  // Built on the first call and kept for the life of the module, so the references held by the
  // constructor and the resource entry stay valid. Being local to the function, it is also ready
  // for the registrar at the end, which runs during static initialization.
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    d.id = IDD_PIN_MAPPING;
    d.caption = "IO Mapping Setting";
    d.font = "MS Shell Dlg";
    d.point_size = 10;
    d.cx = 340;
    d.cy = 261;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    auto add = [&d](int id, const char* kind, const char* text, int x, int y, int cx, int cy, DWORD style,
                    bool hidden = false) {
      d.items.push_back({id, kind, text, static_cast<short>(x), static_cast<short>(y), static_cast<short>(cx),
                         static_cast<short>(cy), WS_CHILD | style, 0, hidden});
    };
    add(-1, WC_BUTTON, "KeyPad", 2, 1, 332, 159, BS_GROUPBOX);
    add(-1, WC_STATIC, "Output", 6, 14, 23, 8, WS_DISABLED);
    // Centred on the group's top line like a second title, and no wider than its text with a gap,
    // so that it breaks the line only where it is written.
    add(-1, WC_STATIC, "Input", 178, 1, 25, 8, SS_CENTER | WS_DISABLED);
    // Static so that the texts outlive this lambda, whatever an item keeps of them. Eight bytes
    // suffice, as "Key64" with its terminator takes six.
    static char cellNames[64][8];
    for (int i = 0; i < 8; ++i)
      add(-1, WC_STATIC, "", 46, 35 + 16 * i, 283, 1, SS_ETCHEDHORZ);
    // The column connectors end below the last row of cells, above the group's bottom line.
    for (int j = 0; j < 8; ++j) add(-1, WC_STATIC, "", 61 + 36 * j, 24, 1, 132, SS_ETCHEDFRAME);
    // All combos begin disabled; InitControls enables those that the configured matrix uses.
    for (int j = 0; j < 8; ++j)
      add(IDC_PINMAP_KEY_INPUT0 + j, WC_COMBOBOX, "", 44 + 36 * j, 12, 35, 100,
          CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | WS_DISABLED);
    for (int i = 0; i < 8; ++i)
      add(IDC_PINMAP_KEY_OUTPUT0 + i, WC_COMBOBOX, "", 7, 30 + 16 * i, 35, 100,
          CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | WS_DISABLED);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j) {
        // Cells are numbered row by row, always eight to a row, whatever the size of the matrix.
        // Row 2, column 3 (from 0) is cell 19, named "Key20". m_keyCells uses the same index.
        std::snprintf(cellNames[8 * i + j], sizeof cellNames[0], "Key%d", 8 * i + j + 1);
        add(IDC_PINMAP_KEY_CELL0 + 8 * i + j, WC_STATIC, cellNames[8 * i + j], 52 + 36 * j, 31 + 16 * i, 22, 10,
            SS_CENTER | WS_DISABLED);
      }
    add(IDC_PINMAP_WARNING, WC_STATIC, "Warning Message:  ", 2, 153, 222, 18, 0);
    add(-1, WC_BUTTON, "Direct Trigger Pin", 2, 163, 108, 58, BS_GROUPBOX);
    add(IDC_PINMAP_TRIGGERS, WC_LISTBOX, "", 8, 172, 96, 44,
        LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP);
    add(-1, WC_BUTTON, "Output Pin Setting", 116, 162, 216, 59, BS_GROUPBOX);
    add(IDC_PINMAP_OUTPUTS, WC_LISTVIEW, "", 121, 171, 205, 45,
        LVS_REPORT | LVS_EDITLABELS | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP);
    // Hidden once the page starts; as the template has it, the box holds its title and its list.
    add(IDC_PINMAP_OLD_GROUP, WC_BUTTON, "Output Pin", 315, 172, 44, 24, BS_GROUPBOX);
    add(IDC_PINMAP_OLD_LIST, WC_LISTBOX, "", 320, 181, 10, 10, WS_BORDER);
    add(IDC_PINMAP_STATUS, WC_STATIC, "RAM", 2, 226, 332, 11, 0);
    add(IDOK, WC_BUTTON, "OK", 228, 240, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    add(IDCANCEL, WC_BUTTON, "Cancel", 279, 240, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return d;
  }();
  return t;
}

// Every pin of every port of the list, "<port>.<bit>", with the port names noted; a pin among the
// reserved ones is walked but not offered.
void AddPins(I_ChipPortList* list, std::vector<std::string>& out, std::set<std::string>& ports, int* lastCount,
             const std::set<std::string>& reserved) {
  for (const pinmap::PortSpan& s : pinmap::SpansOf(list)) {
    // The port is noted even if all its pins turn out to be reserved.
    ports.insert(s.name);
    for (int bit = s.firstBit; bit <= s.lastBit; ++bit) {
      std::string pin = s.name + "." + std::to_string(bit);
      if (!reserved.count(pin)) out.push_back(std::move(pin));
    }
    // Each range overwrites the count, so the caller ends up with that of the last range walked,
    // reserved pins included.
    if (lastCount) *lastCount = s.lastBit - s.firstBit + 1;
  }
  // The order is that of plain text, so "P1.10" comes before "P1.2". Trigger choices are stored as
  // positions in this sorted list, so it must not be reordered after the controls are filled.
  std::sort(out.begin(), out.end());
}

std::string ComboText(CComboBox& combo) {
  const int sel = combo.GetCurSel();
  // No selection becomes an empty text, which the selection check reports as a missing pin.
  if (sel < 0) return "";
  CString text;
  combo.GetLBText(sel, text);
  return text.GetString();
}

// The type must match the library's export exactly: the address from GetProcAddress is cast to it,
// and neither compiler nor loader would notice a difference.
typedef int (*PFN_GetAvailableRamEx)(void* host, const char* chip, int* working, int* bank0, int* bank1,
                                     int* shortfall, int includeLightIo, int script);

}  // namespace

C_TFWPinMappingPropertyPage720::C_TFWPinMappingPropertyPage720(CWnd* parent) : CDialog(&PinMappingTemplate(), parent) {}

C_TFWPinMappingPropertyPage720::~C_TFWPinMappingPropertyPage720() = default;

// Must run before the dialog is shown or the array checks are used. The pointers are kept as
// passed in, so the objects behind them must outlive this one; only the chip name is copied. A
// null wizard, chip or host is accepted and leaves the matching interfaces empty.
int C_TFWPinMappingPropertyPage720::Initialize(const char* chipName, std::map<std::string, int>* registerMap,
                                               C_ModuleStatInfoMgr* wizard, I_ChipObject* chip,
                                               I_ModuleStatInfoMgr* host, int useDefaults, int readOnly) {
  m_chipName.Assign(chipName ? chipName : "");
  m_pHost = host;
  m_pRegisterMap = registerMap;
  m_pWizard = wizard;
  m_pChip = chip;
  m_useDefaults = useDefaults;
  m_readOnly = readOnly;
  m_pChipPorts = chip ? C_ChipInfoLoader::GetChipInterface3(chip) : nullptr;
  m_pChipFeatures = chip ? C_ChipInfoLoader::GetChipInterface4(chip) : nullptr;
  const int pins = m_pChipPorts ? m_pChipPorts->GetPortPinCount0() + m_pChipPorts->GetPortPinCount1() +
                                      m_pChipPorts->GetPortPinCount2()
                                : 0;
  // One element for each pin of the chip's three groups. Without port data the array is empty, and
  // MarkPinUsage then refuses any chosen pin.
  m_pinUsage.assign(static_cast<size_t>(std::max(pins, 0)), 0);
  // Three sets of project information are in play: the host's, the wizard's working copy, which
  // the dialog loads from and saves to, and a scratch copy that the RAM query may use without
  // touching the other two.
  m_pHostInfo = Part<I_KestrulInfoMgr2>(host, kPartKestrulInfo);
  m_pWizardInfo = Part<I_KestrulInfoMgr2>(wizard, kPartKestrulInfo);
  m_pScratchInfo = Part<I_KestrulInfoMgr2>(&m_scratch, kPartKestrulInfo);
  // The RAM query needs the wizard's library settings; the scratch copy keeps its own sound
  // extras (EVOSR, dB adjustment, mixing, touch keys).
  if (wizard)
    CopySynthLibConfig(&wizard->SynthLibConfig(), &m_scratch.SynthLibConfig(),
                       kSynthKeepEvoRate | kSynthKeepSpeechDB | kSynthKeepMixing | kSynthKeepTouchThresholds);
  return 1;
}

// Reads the pin counts from the wizard's information and the offered pins from the chip. The lists
// are cleared first, so it may be called again after a setting has changed. Without wizard
// information all counts are 0.
int C_TFWPinMappingPropertyPage720::BuildCandidateLists(int* pinCount, std::vector<std::string>* portNames) {
  m_keyInputCount = m_pWizardInfo ? m_pWizardInfo->GetKeyMatrixInputPinNum() : 0;
  m_keyOutputCount = m_pWizardInfo ? m_pWizardInfo->GetKeyMatrixOutputPinNum() : 0;
  m_triggerCount = m_pWizardInfo ? m_pWizardInfo->GetDirectTriggerNum() : 0;
  m_outputCount = m_pWizardInfo ? m_pWizardInfo->GetOutputPinNum() : 0;
  m_keyInputCandidates.clear();
  m_keyOutputCandidates.clear();
  m_triggerCandidates.clear();
  m_outputCandidates.clear();
  std::set<std::string> ports;
  int last = 0;
  std::set<std::string> reserved;
  // IR pins are held back only while GetUnsavedValue is nonzero; otherwise the set stays empty and
  // all pins are offered.
  if (m_pWizardInfo && m_pWizardInfo->GetUnsavedValue()) reserved = IrReservations();
  if (m_pChipFeatures) {
    AddPins(m_pChipFeatures->GetKeyInputPorts(), m_keyInputCandidates, ports, &last, reserved);
    AddPins(m_pChipFeatures->GetKeyOutputPorts(), m_keyOutputCandidates, ports, &last, reserved);
    // Triggers are offered the pin model's trigger ports and output pins its output ports.
    AddPins(m_pChipFeatures->GetTriggerPorts(), m_triggerCandidates, ports, &last, reserved);
    AddPins(m_pChipFeatures->GetOutputPorts(), m_outputCandidates, ports, &last, reserved);
  }
  m_candidatesBuilt = true;
  if (pinCount) *pinCount = last;
  // The set has already removed duplicates, so a port that serves several roles appears once, in
  // alphabetical order.
  if (portNames) portNames->assign(ports.begin(), ports.end());
  return 1;
}

// Collects the pins that the IR receiver and transmitter occupy, so that they are not offered for
// another role. It is not a pure query: when the stored receiver pin names no port, it writes a
// replacement to the agent.
std::set<std::string> C_TFWPinMappingPropertyPage720::IrReservations() {
  std::set<std::string> reserved;
  auto* agent = Part<I_SvExtendInfoAgent>(Part<I_ExtStorageInfoMgr>(m_pHost, kPartExtStorage), kPartSvExtendInfoAgent);
  // Without the agent the transmitter counts as on and the receiver as off.
  int transmitter = 1, receiver = 0, receiverPin = 0;
  if (agent) {
    agent->GetValue(kAgentIrTransmitter, &transmitter, 0, 0);
    agent->GetValue(kAgentIrReceiver, &receiver, 0, 0);
    if (receiver) agent->GetValue(kAgentIrReceiverPin, &receiverPin, 0, 0);
  }
  auto name = [](I_ChipPortRange* r) { return std::string(r && r->GetName() ? r->GetName() : ""); };
  if (receiver) {
    I_ChipPortList* triggers = m_pChipFeatures ? m_pChipFeatures->GetTriggerPorts() : nullptr;
    // The receiver pin packs a position in the trigger port list into its upper 16 bits and the
    // bit number into its lower 16.
    I_ChipPortRange* port = triggers ? triggers->GetAt(static_cast<unsigned>(receiverPin) >> 16) : nullptr;
    if (port) {
      reserved.insert(name(port) + "." + std::to_string(receiverPin & 0xFFFF));
    } else {
      // Falls back to bit 3 of the second trigger port. The value written back says the same:
      // 65539 is 1 << 16 | 3. The fixed name is used when the chip has no second trigger port.
      I_ChipPortRange* second = triggers ? triggers->GetAt(1) : nullptr;
      if (agent) agent->SetValue(kAgentIrReceiverPin, 65539, 0);
      reserved.insert(second ? name(second) + ".3" : std::string("BP1.3"));
    }
  }
  if (transmitter && m_pChipFeatures)
    if (I_ChipPortRange* tx = m_pChipFeatures->GetIrTxPort()) {
      // The smaller end is taken as the start, so a range given in descending order is covered
      // too.
      const int a = tx->GetFirstBit(), b = tx->GetLastBit();
      for (int bit = std::min(a, b); bit <= std::max(a, b); ++bit) reserved.insert(name(tx) + "." + std::to_string(bit));
    }
  return reserved;
}

// Every configured pin gets an entry, with an empty text where nothing is chosen. The entries must
// not be skipped, because the checks number their messages by position. The matrix is limited to
// the dialog's eight rows and eight columns.
pinmap::PinSelection C_TFWPinMappingPropertyPage720::CurrentSelection() {
  pinmap::PinSelection s;
  for (int j = 0; j < std::min(m_keyInputCount, 8); ++j) s.keyInputs.push_back(ComboText(m_keyInputs[j]));
  for (int i = 0; i < std::min(m_keyOutputCount, 8); ++i) s.keyOutputs.push_back(ComboText(m_keyOutputs[i]));
  for (int t = 0; t < m_triggerCount; ++t) {
    CString text;
    int index = -1;
    // A negative index means that no choice is made, so whatever text comes with it is ignored.
    if (m_triggerList.m_hWnd && m_triggerList.GetItemValue(t, &index, &text) && index >= 0)
      s.triggers.push_back(text.GetString());
    else
      s.triggers.push_back("");
  }
  for (int k = 0; k < m_outputCount; ++k)
    s.outputs.push_back(m_outputList.m_hWnd ? m_outputList.GetItemText(k, 1).GetString() : "");
  return s;
}

// The ranges come from the same port lists as the offered pins. If the two used different lists, a
// pin could be offered and then refused by the usage check.
pinmap::RolePorts C_TFWPinMappingPropertyPage720::Ports() {
  pinmap::RolePorts r;
  if (!m_pChipFeatures) return r;
  r.keyInputs = pinmap::SpansOf(m_pChipFeatures->GetKeyInputPorts());
  r.keyOutputs = pinmap::SpansOf(m_pChipFeatures->GetKeyOutputPorts());
  r.triggers = pinmap::SpansOf(m_pChipFeatures->GetTriggerPorts());
  r.outputs = pinmap::SpansOf(m_pChipFeatures->GetOutputPorts());
  return r;
}

// The answer leaves through the references, which stay as passed in for a kind other than 1 or 2.
int GetIrPinDefault(const char* chipName, int thirdPinCount, int kind, std::string& name, std::string& port, int& bit) {
  const std::string chip = chipName ? chipName : "";
  if (kind == 1) {
    name = "Tx";
    port = "BP0";
    bit = 3;
  } else if (kind == 2) {
    name = "Rx";
    const size_t sop8 = chip.find("_SOP8");
    // The pin count decides before the name does: with at most 4 pins in the third group the
    // receiver is on BP0.0 whatever the chip is called. Above that, a name containing "Q720P" and,
    // not at its very start, "_SOP8" gives BP0.1, and all others give BP1.3.
    if (thirdPinCount <= 4) {
      port = "BP0";
      bit = 0;
    } else if (chip.find("Q720P") != std::string::npos && sop8 != std::string::npos && sop8 > 0) {
      port = "BP0";
      bit = 1;
    } else {
      port = "BP1";
      bit = 3;
    }
  }
  return 0;
}

int CheckIrPinConflict(int maskOption, int kind, const std::string& pin, std::string& message,
                       const pinmap::PinSelection& pins, std::string& offending) {
  std::string role;
  const std::pair<const std::vector<std::string>*, const char*> roles[] = {
      {&pins.keyInputs, "KI"}, {&pins.keyOutputs, "KO"}, {&pins.triggers, "TG"}, {&pins.outputs, "OUT"}};
  // The roles are searched in this order and the first hit ends the search. The position is
  // counted from 1, so a match with the second key output is reported as "KO2".
  for (const auto& [list, prefix] : roles) {
    auto it = std::find(list->begin(), list->end(), pin);
    if (it != list->end()) {
      role = prefix + std::to_string(it - list->begin() + 1);
      break;
    }
  }
  message.clear();
  if (!role.empty()) {
    offending = pin;
    // The mask option is named as the cause only when it is on and the pin is BP0.3, compared
    // without regard to case. Otherwise the kind decides the name.
    const std::string ir = maskOption == 1 && strcasecmp(pin.c_str(), "BP0.3") == 0 ? "IR Output on BP03"
                           : kind == 1                                               ? "IR_TX"
                                                                                     : "IR_RX";
    message += "Pin [" + pin + "] is assigned to [" + ir + "] and [" + role + "] at the same time.\n";
    return 0;
  }
  // Reached only when no role uses the pin: a transmitter still needs its mask option switched on.
  // The offending pin is not set here, since no pin choice is at fault.
  if (kind == 1 && maskOption != 1) {
    message += "Set MaskOption [IR Output on BP03] to \"Enable\" for [IR_TX].\n";
    return 0;
  }
  return 1;
}

// The IR pins are checked before the ordinary rules. Both IR checks run even if the first fails,
// so their lines are collected in one message; the ordinary check follows only when they pass.
int C_TFWPinMappingPropertyPage720::CheckMappingArrays(PinArrayCheck& b) {
  b.message.clear();
  const int third = m_pChipPorts ? m_pChipPorts->GetPortPinCount2() : 0;
  bool ran = false, failed = false;
  auto irCheck = [&](int kind, int maskOption) {
    std::string name, port, text;
    int bit = 0;
    GetIrPinDefault(m_chipName.GetString(), third, kind, name, port, bit);
    std::string line;
    ran = true;
    if (!CheckIrPinConflict(maskOption, kind, port + "." + std::to_string(bit), line, b.pins, b.offending)) {
      b.message += line;
      failed = true;
    }
  };
  // The transmitter is checked when its option is on or bit 0 of the flags is set, the receiver
  // when bit 1 is set. Flags of 3 therefore run both.
  if (b.irOutputOption == 1 || (b.irFlags & 1)) irCheck(1, b.irOutputOption);
  if (b.irFlags & 2) irCheck(2, 0);
  if (ran && failed) return 0;
  // This call empties the message first, which loses nothing because no IR line was added if this
  // point is reached.
  return pinmap::CheckSelection(b.pins, pinmap::SharedPortText::IoPage, b.message, &b.offending);
}

int C_TFWPinMappingPropertyPage720::MarkPinUsageFromArrays(std::string& message, const pinmap::PinSelection& pins) {
  // A windowless object has never built its lists; without them every count is 0 and the usage
  // check would pass whatever the arrays hold.
  if (!m_candidatesBuilt) BuildCandidateLists();
  return pinmap::MarkPinUsage(pins, Ports(), m_pinUsage, message);
}

// The result tells whether the checks passed, not whether storing worked. A usage failure is
// reported with a general text in place of the one naming the pin.
int C_TFWPinMappingPropertyPage720::ApplyMappingArrays(PinArrayApply& b) {
  int result = CheckMappingArrays(b);
  if (result) {
    std::string usage;
    if (MarkPinUsageFromArrays(usage, b.pins)) {
      // The success text appears only if all four roles have at least one pin; otherwise a passed
      // check leaves the message empty.
      const bool all = !b.pins.keyInputs.empty() && !b.pins.keyOutputs.empty() && !b.pins.triggers.empty() &&
                       !b.pins.outputs.empty();
      b.message = all ? "Allocate pins successfully. " : "";
    } else {
      b.message = "Allocate pins unsuccessfully. ";
      result = 0;
    }
  }
  // The working copy always holds what the user entered; the page decides whether to commit it.
  static const std::map<std::string, int> none;
  pinmap::StoreMapping(m_pWizardInfo, m_pRegisterMap ? *m_pRegisterMap : none, b.rows);
  return result;
}

int C_TFWPinMappingPropertyPage720::CheckSelection(std::string& message) {
  return pinmap::CheckSelection(CurrentSelection(), pinmap::SharedPortText::Dialog, message);
}

int C_TFWPinMappingPropertyPage720::MarkPinUsage(std::string& message) {
  return pinmap::MarkPinUsage(CurrentSelection(), Ports(), m_pinUsage, message);
}

std::string C_TFWPinMappingPropertyPage720::GeneratorModule() const {
  I_ItemProperty* item = GetChipItemProperty(m_chipName.GetString());
  // The first match decides, so an item that answers to both names uses the Q720 library. An empty
  // result makes RefreshRamSummary report failure without trying to load anything.
  if (item && item->IsA("Q720")) return "GenRamVarQ720H.dll";
  if (item && item->IsA("K720")) return "GenRamVar720.dll";
  return "";
}

int C_TFWPinMappingPropertyPage720::RefreshRamSummary(std::string& message) {
  const std::string name = GeneratorModule();
  HMODULE module = name.empty() ? nullptr : sys::LoadLibraryFrom(name.c_str(), reinterpret_cast<const void*>(&PinMappingTemplate));
  if (!module) {
    message = "GenRanVar720.dll not found. ";
    return 0;
  }
  auto query = reinterpret_cast<PFN_GetAvailableRamEx>(GetProcAddress(module, "GetAvailableRamEx"));
  // The scratch copy is filled from the wizard first and the pins on screen are stored over it.
  // The query thus judges the current choices while the wizard's information keeps its old pins.
  CopyScriptProjectInfo(m_chipName.GetString(), m_pWizardInfo, m_pWizardInfo, m_pScratchInfo, m_pScratchInfo, 0);
  SaveSelection(m_pScratchInfo);
  C_KestrulExtendInfoMgr extend;
  if (auto* wizardExtend = Part<I_KestrulExtendInfoMgr>(m_pWizard, kPartKestrulExtendInfo))
    extend.SetMiddleCOctave(wizardExtend->GetMiddleCOctave());
  m_scratch.SetExtendInfoAgent(&extend);
  pinmap::RamFigures f;
  if (query) {
    int bank0 = 0, bank1 = 0;
    f.queried = true;
    f.laidOut = query(static_cast<I_ModuleStatInfoMgr*>(&m_scratch), m_chipName.GetString(), &f.working, &bank0, &bank1,
                      &f.shortfall, 1, m_fullMode);
    // The two banks are reported as one amount: 100 free bytes in one and 28 in the other count as
    // 128.
    f.normal = bank0 + bank1;
  }
  // The extend object lives on this function's stack, so it must be detached before returning;
  // otherwise the scratch copy would keep a pointer to a dead object.
  m_scratch.SetExtendInfoAgent(nullptr);
  const bool anyPins = m_keyInputCount > 0 || m_keyOutputCount > 0 || m_triggerCount > 0 || m_outputCount > 0;
  std::string status;
  unsigned colour = 0;
  const int ok = pinmap::FormatRamSummary(anyPins, f, status, colour, message);
  ShowStatus(status, colour);
  return ok;
}

// Writes one row per key, outputs in the outer loop and inputs in the inner one. With 3 inputs,
// row 4 belongs to output 1 and input 1 (from 0), while its cell on screen is number 9.
// LoadFromProjectInfo counts on this order.
void C_TFWPinMappingPropertyPage720::CollectSelection(pinmap::MappingRows& rows) {
  const pinmap::PinSelection s = CurrentSelection();
  for (int i = 0; i < std::min(m_keyOutputCount, 8); ++i)
    for (int j = 0; j < std::min(m_keyInputCount, 8); ++j) {
      CString name;
      m_keyCells[8 * i + j].GetWindowText(name);
      rows.keyNames.push_back(name.GetString());
      rows.keyOutputs.push_back(s.keyOutputs[static_cast<size_t>(i)]);
      rows.keyInputs.push_back(s.keyInputs[static_cast<size_t>(j)]);
    }
  rows.triggers = s.triggers;
  rows.outputs = s.outputs;
  for (int k = 0; k < m_outputCount; ++k)
    rows.initValues.push_back(m_outputList.m_hWnd ? m_outputList.GetItemText(k, 2).GetString() : "");
}

int C_TFWPinMappingPropertyPage720::SaveSelection(I_KestrulInfoMgr2* info) {
  pinmap::MappingRows rows;
  CollectSelection(rows);
  static const std::map<std::string, int> none;
  return pinmap::StoreMapping(info, m_pRegisterMap ? *m_pRegisterMap : none, rows);
}

// An empty text stands for a port index that the register map does not know, and for a missing
// map.
std::string C_TFWPinMappingPropertyPage720::PinText(int port, int bit) {
  std::string text;
  if (m_pRegisterMap && pinmap::PortPinName(*m_pRegisterMap, port, bit, text)) return text;
  return "";
}

BOOL C_TFWPinMappingPropertyPage720::OnInitDialog() {
  CDialog::OnInitDialog();
  // The grid's lines run between the key cells: beneath them, so that a cell's text hides them.
  std::vector<HWND> lines;
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    const DWORD type = static_cast<DWORD>(::GetWindowLongPtr(c, GWL_STYLE)) & SS_TYPEMASK;
    if (ui::class_of(c) == WC_STATIC && (type == SS_ETCHEDHORZ || type == SS_ETCHEDFRAME)) lines.push_back(c);
  }
  for (HWND line : lines) ::SetWindowPos(line, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // These three steps must keep their order: the controls are set up from the counts and
  // candidates, and saved pins can be selected only in combos that already hold their entries.
  BuildCandidateLists();
  InitControls();
  LoadFromProjectInfo();
  if (m_pWizardInfo && m_pScratchInfo) m_pScratchInfo->SetUserDefinedPinInfo(m_pWizardInfo->GetUserDefinedPinInfo());
  std::string message;
  if (CheckSelection(message)) {
    RefreshRamSummary(message);
    m_warning.ShowWindow(SW_HIDE);
  } else {
    // A refused selection is an error, shown in the error colour.
    ShowStatus(message, pinmap::kBadColour);
  }
  return TRUE;
}

void C_TFWPinMappingPropertyPage720::InitControls() {
  // Each member must be attached to its window before anything below uses it.
  m_triggerList.SubclassDlgItem(IDC_PINMAP_TRIGGERS, this);
  m_outputList.SubclassDlgItem(IDC_PINMAP_OUTPUTS, this);
  m_status.SubclassDlgItem(IDC_PINMAP_STATUS, this);
  m_warning.SubclassDlgItem(IDC_PINMAP_WARNING, this);
  for (int j = 0; j < 8; ++j) m_keyInputs[j].SubclassDlgItem(IDC_PINMAP_KEY_INPUT0 + j, this);
  for (int i = 0; i < 8; ++i) m_keyOutputs[i].SubclassDlgItem(IDC_PINMAP_KEY_OUTPUT0 + i, this);
  for (int c = 0; c < 64; ++c) m_keyCells[c].SubclassDlgItem(IDC_PINMAP_KEY_CELL0 + c, this);

  m_warning.SetTextColor(0x8000);
  m_warning.ShowWindow(SW_HIDE);
  m_triggerList.m_bBoldSelection = 1;
  m_triggerList.SetGridPen(RGB(74, 109, 132), PS_SOLID);
  m_triggerList.SetFont(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
  ::SendMessage(m_triggerList.m_hWnd, LB_SETITEMHEIGHT, 0, 24);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      CColorStaticST& cell = m_keyCells[8 * i + j];
      cell.SetTextColor(0x12);
      // Cells outside the configured matrix are crossed out; the others get their key names in
      // LoadFromProjectInfo.
      if (i >= m_keyOutputCount || j >= m_keyInputCount) cell.SetWindowText("X");
      cell.EnableWindow(FALSE);
    }
  // One loop serves both sides because each has eight combos. Those beyond the configured count
  // stay empty and disabled, as the template made them.
  for (int j = 0; j < 8; ++j) {
    m_keyInputs[j].ResetContent();
    if (j < m_keyInputCount) {
      m_keyInputs[j].EnableWindow(TRUE);
      for (const std::string& c : m_keyInputCandidates) m_keyInputs[j].AddString(c.c_str());
    }
    m_keyOutputs[j].ResetContent();
    if (j < m_keyOutputCount) {
      m_keyOutputs[j].EnableWindow(TRUE);
      for (const std::string& c : m_keyOutputCandidates) m_keyOutputs[j].AddString(c.c_str());
    }
  }
  m_outputList.InsertColumn(0, "Index", LVCFMT_CENTER, 100);
  m_outputList.InsertColumn(1, "Pin Name", LVCFMT_CENTER, 140);
  m_outputList.InsertColumn(2, "Init Value", LVCFMT_CENTER, 140);
  m_outputList.SetReadOnlyColumn(0, TRUE);
  // The choices of both combo columns are not stored in the list. It asks for them with
  // WM_COMBOLIST_GET_CHOICES, which FillChoices answers.
  m_outputList.SetComboColumn(1, TRUE);
  m_outputList.SetComboColumn(2, TRUE);
  m_outputList.SetComboScrollBar(TRUE);
  m_outputList.SetExtendedStyle(m_outputList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  if (CWnd* w = GetDlgItem(IDC_PINMAP_OLD_LIST)) w->ShowWindow(SW_HIDE);
  if (CWnd* w = GetDlgItem(IDC_PINMAP_OLD_GROUP)) w->ShowWindow(SW_HIDE);
  m_status.SetWindowText("");
  m_warning.SetWindowText("");
}

void C_TFWPinMappingPropertyPage720::LoadFromProjectInfo() {
  I_KestrulInfoMgr2* info = m_pWizardInfo;
  if (!info) return;
  for (int j = 0; j < std::min(m_keyInputCount, 8); ++j) {
    int key = 0, port = 0, bit = 0;
    if (!info->GetUserDefinedKeyMatrixInfo(j, &key, &port, &bit)) continue;
    // The first row of the matrix holds each input once, so entry j is enough for column j. The
    // input is in the lower half of both values.
    const std::string text = PinText(port & 0xFFFF, bit & 0xFFFF);
    if (!text.empty()) m_keyInputs[j].SelectString(-1, text.c_str());
  }
  for (int i = 0; i < std::min(m_keyOutputCount, 8); ++i) {
    int key = 0, port = 0, bit = 0;
    // Entries lie row by row at the configured width, so with 3 inputs output 2 is read from entry
    // 6. The output is in the upper half of both values.
    if (!info->GetUserDefinedKeyMatrixInfo(i * m_keyInputCount, &key, &port, &bit)) continue;
    const std::string text = PinText((port >> 16) & 0xFFFF, (bit >> 16) & 0xFFFF);
    if (!text.empty()) m_keyOutputs[i].SelectString(-1, text.c_str());
  }
  for (int i = 0; i < std::min(m_keyOutputCount, 8); ++i)
    for (int j = 0; j < std::min(m_keyInputCount, 8); ++j) {
      int key = 0, port = 0, bit = 0;
      info->GetUserDefinedKeyMatrixInfo(j + i * m_keyInputCount, &key, &port, &bit);
      // The name must keep its three letters before the number, because StoreMapping reads the key
      // number from the fourth character on.
      m_keyCells[8 * i + j].SetWindowText(("KEY" + std::to_string(key)).c_str());
    }
  std::string choices;
  // Each choice is preceded by "!", so two candidates give a text like "!P1.0!P1.1". Their order
  // must stay that of the candidate list, since the index below is a position in it.
  for (const std::string& c : m_triggerCandidates) choices += "!" + c;
  for (int t = 0; t < m_triggerCount; ++t) {
    int port = 0, bit = 0;
    std::string text;
    if (info->GetUserDefinedDirectTriggerInfo(t, &port, &bit)) text = PinText(port, bit);
    auto it = std::find(m_triggerCandidates.begin(), m_triggerCandidates.end(), text);
    // A saved pin that is no longer offered, for example because it is now reserved, shows as not
    // chosen, and the check then asks for a new one.
    const int index = text.empty() || it == m_triggerCandidates.end()
                          ? -1
                          : static_cast<int>(it - m_triggerCandidates.begin());
    m_triggerList.AddItem(("TG" + std::to_string(t + 1)).c_str(), CPropertyListCtrl::kChoice, choices.c_str(), index, 2,
                          FALSE, FALSE);
  }
  for (int k = 0; k < m_outputCount; ++k) {
    int flag = 0, port = 0, bit = 0;
    std::string text;
    if (info->GetUserDefinedOutputPinInfoWithKeyOrder(k, &flag, &port, &bit)) text = PinText(port, bit);
    m_outputList.InsertItem(k, ("OUT" + std::to_string(k + 1)).c_str());
    m_outputList.SetItemText(k, 1, text.c_str());
    // The stored flag is the reverse of the level shown: 1 means "0". StoreMapping turns it back
    // when saving.
    m_outputList.SetItemText(k, 2, flag == 1 ? "0" : "1");
  }
}

void C_TFWPinMappingPropertyPage720::ShowStatus(const std::string& text, COLORREF colour, bool keepColour) {
  if (!m_status.m_hWnd) return;
  // With keepColour the colour argument is ignored and the line keeps the one it last had.
  if (!keepColour) m_status.SetTextColor(colour);
  m_status.SetWindowText(text.c_str());
}

void C_TFWPinMappingPropertyPage720::Recheck(bool keepColour) {
  std::string message;
  // The second check must not run after the first has failed, because it would clear the message.
  // The RAM query follows only when both have passed.
  if (!CheckSelection(message) || !MarkPinUsage(message))
    // Both refusals are errors: they show in the error colour, never in the "good" green.
    ShowStatus(message, pinmap::kBadColour, keepColour);
  else
    RefreshRamSummary(message);
  m_warning.ShowWindow(SW_HIDE);
  m_warning.SetWindowText("");
}

// The list is emptied first, so a refused request or a column other than 1 and 2 gets no choices.
void C_TFWPinMappingPropertyPage720::FillChoices(int column, std::vector<std::string>& choices) {
  choices.clear();
  HWND focus = ::GetFocus();
  if (!focus || !m_outputList.m_hWnd) return;
  // Only requests of the page's own list (or its in-place editor) are answered.
  if (focus != m_outputList.m_hWnd && ::GetParent(focus) != m_outputList.m_hWnd) return;
  if (column == 1) choices = m_outputCandidates;
  if (column == 2) choices = {"0", "1"};
}

BOOL C_TFWPinMappingPropertyPage720::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // A single range covers both groups of combos, so the ids must stay arranged with the first
  // output combo at its lower end and the last input combo at its upper end.
  if (HIWORD(wParam) == CBN_SELCHANGE && id >= IDC_PINMAP_KEY_OUTPUT0 && id <= IDC_PINMAP_KEY_INPUT0 + 7) {
    Recheck(false);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT C_TFWPinMappingPropertyPage720::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PROPERTY_CHANGED) {
    Recheck(false);
    return 0;
  }
  if (message == WM_COMBOLIST_CELL_EDITED) {
    // An edit in the output list keeps the present status colour for a refused choice, whereas
    // changes to combos and triggers set it anew.
    Recheck(true);
    return 1;
  }
  if (message == WM_COMBOLIST_GET_CHOICES) {
    // The column comes in wParam, and the vector belongs to the sender, so it is filled before
    // returning and its address is not kept. A null pointer is ignored.
    if (auto* choices = reinterpret_cast<std::vector<std::string>*>(lParam)) FillChoices(static_cast<int>(wParam), *choices);
    return 1;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// Repeats all the checks on the current controls, since the dialog may still show a refused
// choice. Any failure returns early and leaves the dialog open, with nothing stored in the
// wizard's information.
void C_TFWPinMappingPropertyPage720::OnOK() {
  std::string message;
  if (!CheckSelection(message) || !MarkPinUsage(message)) {
    MessageBox(message.c_str(), "Pin Mapping Conflicted", MB_ICONEXCLAMATION);
    return;
  }
  if (!RefreshRamSummary(message)) {
    MessageBox(message.c_str(), "Error", MB_ICONERROR);
    return;
  }
  // The wizard's information takes the pins; the host gets them when the caller's page applies.
  if (!SaveSelection(m_pWizardInfo)) return;
  EndDialog(IDOK);
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(PinMappingTemplate())};
// Must stay below the table it registers: objects in one source file are initialized from top to
// bottom.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
