// The IO Settings page: the timer's rebuild of the lists and the Key Mapping grid, the pin checks,
// check and apply, the pin assignments, the RAM display and the tools it opens.
#include "wizard/pages/io_setting_dlg.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/cu_element_list.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "base/item_property.h"
#include "base/module_helpers.h"
#include "base/path_text.h"
#include "interfaces/lumetrautil.h"
#include "interfaces/partlore.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/sys/console.h"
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

// ---- the timer and the grid ----------------------------------------------------------------------------

void C_TFWIOSetting720::OnTimerTick() {
  // One tick serves one request. m_refresh checks and recolours what the lists show now and
  // returns; m_dirty rebuilds the lists from the stored project. With both set, the rebuild waits
  // for the next tick.
  if (m_refresh) {
    std::string pin;
    // Only the offending pin is carried over from this check, as the grid's highlight.
    // RefreshKeyMapping clears m_conflict and m_checkMessage and sets them again from its own
    // scan.
    CheckPinConflicts(m_pWizard, pin, 0);
    RefreshKeyMapping(pin);
    CopyKeypadHeaders();
    // The availability check runs only when the grid scan found nothing, so its message cannot
    // replace the grid's. Zeroing m_lastRam makes the RAM display below treat any non-zero amount
    // as a change and notify the owner again.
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
  // A failed keypad check also ends the request. Otherwise the same failure would come back on
  // every tick; a later change has to set m_dirty again.
  if (!CheckKeypad()) {
    m_dirty = 0;
    return;
  }
  RebuildPinLists();
  RefreshKeyMapping("");
  m_lastRam = 0;
  m_dirty = 0;
}

// Refills every list from m_pWizardInfo, so pins edited in the cells but not yet stored there are
// replaced. The local mapping page never opens a window; it only supplies the candidate pins, port
// names and pin count.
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
    // Column 0 holds the output pins, so 3 inputs need 4 columns.
    m_keyNames.InsertBlankColumns(inputs + 1);
    m_keyNames.SetContentText(t.keyText.c_str(), FALSE);
    ApplyKeyAliases();
    // Row 0 carries the input pins and column 0 the output pins, so each gets its own candidates.
    // The inner cells hold key names and get no pin choices.
    m_keyNames.ReplaceCellChoices(0, -1, t.keyInputChoices, FALSE);
    m_keyNames.ReplaceCellChoices(-1, 0, t.keyOutputChoices, FALSE);
    m_keyNames.SizeAllColumnsToFit(TRUE, scrollWidth + 42);
  }
  if (Exists(m_keyDebounce)) {
    m_keyDebounce.DeleteAllItems();
    m_keyDebounce.DeleteAllColumns();
    m_keyDebounce.InsertBlankColumns(inputs + 1);
    m_keyDebounce.SetContentText(t.keyCopy.c_str(), FALSE);
    // Row 0, column 1 of the debounce list is the keypad's default time. It overwrites the KEY
    // names that came with the copied text; when it is empty, the names stay.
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
    // Column 0 lists the bit numbers, so port i sits in column i + 1. RefreshKeyMapping relies on
    // the same shift.
    for (size_t i = 0; i < m_portNames.size(); ++i)
      m_grid.InsertColumn(static_cast<int>(i + 1), m_portNames[i].c_str(), LVCFMT_CENTER, 36);
    for (int r = 0; r < m_pinsPerPort; ++r) m_grid.InsertItem(r, std::to_string(r).c_str());
  }
}

// Reads the pins as the lists show them, not as they are stored. Blank cells are kept as empty
// strings, so a position still leads back to its cell: key input n is column n + 1, and trigger n
// is row n.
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

// Redraws the port and bit grid from the lists and returns 1 without a conflict, 0 with one. It
// begins by clearing m_conflict and m_checkMessage, so a caller that needs an earlier result must
// save it first. Without a grid window nothing is scanned and the answer is 1.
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
  // The port names are taken from the titles of columns 1 and up, so column 0 of the scan is grid
  // column 1. That is why 1 is added when codes and colours go back into the grid, while cells of
  // the other lists are used unshifted.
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
  // Every column shows its whole title, whatever widths were stored.
  FitColumnsToText(m_grid, 38);
  for (CSvListCtrl* list : {static_cast<CSvListCtrl*>(&m_grid), &m_keyNames, &m_triggers, &m_modeKeys, &m_outputs, &m_meters})
    if (Exists(*list)) list->RedrawWindow();
  return scan.conflict ? 0 : 1;
}

// Fills three parallel vectors with one entry per key, output by output: 2 outputs and 3 inputs
// give 6 entries, the fourth being output 2 with input 1. This is the order of the stored key
// matrix. Entries are appended, so the key vectors must arrive empty.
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
  // Bit 0x10 of the first option byte switches IR off: 0x00 gives 1 and 0x10 gives 0. Outside full
  // mode, or without the shared item, IR counts as off.
  if (!m_fullMode) return 0;
  auto* item = Part<I_KestrulExtendInfoMgr>(m_pShared, kPartKestrulExtendInfo);
  return item && !(item->GetOptionBytes()[0] & 0x10) ? 1 : 0;
}

// Lets a windowless mapping page judge the pins now in the lists, and leaves the verdict in
// m_conflict, m_checkMessage and pin. It returns 1 for a pass. With apply set, a pass is also
// stored in mgr and sent to the host.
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
  I_KestrulInfoMgr2* info6 = ScriptInfo(mgr, kPartKestrulInfo2);
  block.irFlags = m_pChipFeatures && info6 ? iopage::IrPinFlags(info6->GetOptionalFunctionFlag()) : 0;
  block.irOutputOption = IsIrEnabled();
  const int result = mapping.ApplyMappingArrays(block);
  pin = block.offending;
  m_conflict = result != 1;
  m_checkMessage = block.message;
  ShowCheckMessage(m_conflict, m_checkMessage);
  static const std::map<std::string, int> none;
  // Storing comes before the copy below, so that the copy can pass the new pins on.
  if (apply && result == 1) pinmap::StoreMapping(info6, m_pRegisterMap ? *m_pRegisterMap : none, block.rows);
  // The host hears of the user pins only through an apply that passed; a refresh or a refused
  // check leaves it as it is.
  CopyUserPinsFromWizard(apply && result == 1);
  return result;
}

// Copies the wizard's user pins to the shared project and, when toHost is set, to the host.
// Everything is read into lists first, so both targets receive the same values.
void C_TFWIOSetting720::CopyUserPinsFromWizard(bool toHost) {
  I_KestrulInfoMgr2* from = m_pWizardInfo;
  if (!from) return;
  std::vector<I_KestrulInfoMgr2*> targets;
  if (m_pSharedInfo) targets.push_back(m_pSharedInfo);
  if (toHost && m_pHostInfo) targets.push_back(m_pHostInfo);
  // The port and bit words go over whole, input pin in the low half and output pin in the high
  // half, so nothing is unpacked here. The first entry that cannot be read ends its loop, and the
  // targets get the entries before it.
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
  // Volume meter pins continue the numbering of the output pins: 4 outputs and 2 meters use
  // indexes 0 to 5.
  const int outputs = from->GetOutputPinNum() + static_cast<int>(from->GetVolumeMeterPinNum());
  for (int o = 0; o < outputs; ++o) {
    int flag = 0, port = 0, bit = 0;
    // An entry without key-order data is read again through the plain getter, with flag 0. Only
    // when that fails as well does the loop stop.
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

// Returns 1 when the chip has every chosen pin and the mapping page accepts the arrays. Otherwise
// message and pin describe the problem, and the caller has to record it, because m_conflict is not
// touched here. Mode and meter pins are not part of this check.
int C_TFWIOSetting720::CheckPinAvailability(std::string& message, std::string& pin) {
  const iopage::ListPins p = CollectPins();
  std::vector<std::string> chosen;
  for (const auto* list : {&p.keyInputs, &p.keyOutputs, &p.triggers, &p.outputs})
    for (const std::string& s : *list)
      if (!s.empty()) chosen.push_back(s);
  // With several missing pins, the one reported is the first by name, not the first on the page.
  std::sort(chosen.begin(), chosen.end());
  if (!chosen.empty()) {
    std::vector<std::string> all;
    CollectAllChipPins(GetChipName(), m_pChip, all);
    for (const std::string& chipPin : all) {
      // Each chip pin strikes out one use. If P1.0, P1.0 and P9.9 are chosen and the chip has only
      // P1.0, then P1.0 and P9.9 remain; the next step removes the repeated P1.0 and leaves P9.9
      // to report.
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
  I_KestrulInfoMgr2* info6 = ScriptInfo(m_pWizard, kPartKestrulInfo2);
  const int flags = m_pChipFeatures && info6 ? iopage::IrPinFlags(info6->GetOptionalFunctionFlag()) : 0;
  const int third = m_pChipPorts ? m_pChipPorts->GetPortPinCount2() : 0;
  // This point is reached only when no chosen pin is missing from the chip; after a missing pin
  // the IR label keeps its former text. The label takes the default pins, 1 asking for tx and 2
  // for rx.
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

// Changes only the label, and does nothing before the label exists. Callers keep m_conflict and
// m_checkMessage in step themselves.
void C_TFWIOSetting720::ShowCheckMessage(int problem, const std::string& text) {
  if (!Exists(m_pinCheck)) return;
  m_pinCheck.SetTextColor(problem ? kProblem : kGood);
  m_pinCheck.SetWindowText(cu_text::Trimmed(text).c_str());
}

// ---- check and apply -----------------------------------------------------------------------------------

bool C_TFWIOSetting720::HostNeedsRebuild(bool irCheck) {
  // Decides whether the stored pin assignments must be made anew. The host library's flag is
  // enough by itself; the later tests need both the shared and the wizard information, and without
  // them the answer is no.
  auto* hostLib = Part<I_SynthLibConfigInfoMgr>(m_pHost, kPartSynthLibConfig);
  if (hostLib && hostLib->GetRuntimeFlagA()) return true;
  if (!m_pSharedInfo || !m_pWizardInfo) return false;
  if (!IsSameIoConfiguration(m_pSharedInfo, m_pWizardInfo)) return true;
  // CheckKeypad compares the shared value with the wizard's, ApplyPage with the host's.
  // OnMaskOption keeps the IR state in this value, so switching IR alone is enough to force a
  // rebuild.
  I_KestrulInfoMgr2* other = irCheck ? m_pWizardInfo : m_pHostInfo;
  if (other && other->GetUnsavedValue() != m_pSharedInfo->GetUnsavedValue()) return true;
  // User pins that do not cover the counts (a count raised outside the wizard) are no assignment to keep.
  return m_pWizardInfo->GetUserDefinedPinInfo() == 0 || !HasWholeUserPins(m_pWizardInfo);
}

// More than a check: once the key counts are accepted, it stores the page in the shared project,
// rebuilds the pin assignments if needed and brings the wizard's information into line. It returns
// 0 when the counts do not fit or the store fails.
int C_TFWIOSetting720::CheckKeypad() {
  m_conflict = 0;
  m_lastRam = 0;
  m_checkMessage.clear();
  // The label shows the emptied message too: an old keypad error must not stay once the counts are right.
  ShowCheckMessage(0, m_checkMessage);
  int inputs = 0, outputs = 0;
  KeyCounts(&inputs, &outputs);
  // Inputs and outputs must both be zero or both be non-zero. 0 and 0 means no keypad and passes,
  // 3 and 4 passes, 0 and 4 fails. On failure the key list shrinks to its single corner cell.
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
  // Asked before the copies below, because they make the wizard's information match the shared one
  // and would hide the difference.
  const bool rebuild = HostNeedsRebuild(true);
  m_pSharedInfo->SetUserDefinedPinInfo(1);
  if (rebuild) {
    // Flag 1 is tried first and flag 0 is the fallback when that returns 0.
    if (!BuildPinAssignments(m_pShared, 1)) BuildPinAssignments(m_pShared, 0);
    m_pSharedInfo->SetUserDefinedPinInfo(1);
    CheckUserDefinedPins();
    CopyScript(GetChipName(), m_pSharedInfo, m_pSharedInfo, m_pWizardInfo, m_pWizardInfo6, 1);
  } else {
    CopyScript(GetChipName(), m_pSharedInfo, m_pSharedInfo, m_pWizardInfo, m_pWizardInfo6, 0);
  }
  return 1;
}

// Returns both amounts in one number, working RAM times 1024 plus normal RAM: 300 and 200 give
// 307400. LoadRamService has to run first; without its entry point, or without a shared project,
// both amounts stay 0.
int C_TFWIOSetting720::QueryAvailableRam() {
  int working = 0, normal = 0;
  if (m_ramEntry && m_pShared) {
    typedef int (*PFN_GetAvailableRam)(void*, const char*, int*, int*, int, int);
    // The parameter is a void pointer, so the cast fixes which base class address the library
    // receives.
    reinterpret_cast<PFN_GetAvailableRam>(m_ramEntry)(static_cast<I_ModuleStatInfoMgr*>(m_pShared), GetChipName(), &working,
                                                      &normal, 1, m_fullMode);
  }
  return iopage::PackAvailableRam(working, normal);
}

// Stores the page in the shared project, allocates pins, checks the RAM and then passes the result
// to the host. The host writes are collected at the end, so a return of 0 comes before any of
// them.
int C_TFWIOSetting720::ApplyPage() {
  auto* hostItem = Part<I_KestrulExtendInfoMgr>(m_pHost, kPartKestrulExtendInfo);
  auto* sharedItem = Part<I_KestrulExtendInfoMgr>(m_pShared, kPartKestrulExtendInfo);
  auto writeItem = [&] {
    if (!hostItem || !sharedItem) return;
    hostItem->SetChipName(GetChipName());
    hostItem->SetOptionBytes(sharedItem->GetOptionBytes());
  };
  auto* wizardMap = Part<I_LumetraPinMapInfoMgr>(m_pWizard, kPartLumetraPinMap);
  auto* hostMap = Part<I_LumetraPinMapInfoMgr>(m_pHost, kPartLumetraPinMap);
  // If the page was never opened there are no edits to read or check. The option bytes and the pin
  // map are passed on as they stand.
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
  // The allocation comes first because BuildPinAssignments takes its pins from m_pSharedPins, and
  // the RAM query then works on the updated shared project.
  if (m_pSharedPins) m_pSharedPins->AllocatePins(1, 1, 0, 1);
  if (m_pSharedInfo && m_pWizardInfo && !IsSameIoConfiguration(m_pSharedInfo, m_pWizardInfo)) BuildPinAssignments(m_pShared, 0);
  const int ram = QueryAvailableRam();
  // 1023 in either half marks an overflow. A value of 1047752 splits into 1023 working and 200
  // normal, so it is refused here for the working RAM.
  if (ram / 1024 == 1023) {
    MessageBox("Error: Library required Working RAM size overflow. ", "Error", MB_ICONERROR);
    return 0;
  }
  if (ram % 1024 == 1023) {
    MessageBox("Error: Library required Normal RAM size overflow. ", "Error", MB_ICONERROR);
    return 0;
  }
  // The host is filled from whichever side holds the final pins. After a rebuild that is the
  // shared information; otherwise it is the wizard's, once the shared settings have been copied
  // into it.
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
  // Runs first because it stores the key counts and settles the assignments that the pin check and
  // the apply then work on.
  if (!CheckKeypad()) return 0;
  // The pin check comes before the apply, so that a refused check leaves the host untouched.
  std::string pin;
  if (CheckPinConflicts(m_pWizard, pin, 0) != 1) {
    MessageBox(pin.c_str(), "Pin Mapping Conflicted.", MB_ICONWARNING);
    // A conflict can be solved in the mapping dialog; any answer but OK refuses the page. After OK
    // the wizard's information holds the chosen pins, so it is copied to the host after ApplyPage,
    // followed by the pin map.
    if (ShowPinMappingDialog() != IDOK) return 0;
    if (!ApplyPage()) return 0;
    if (m_pWizardInfo && m_pHostInfo)
      CopyScript(GetChipName(), m_pWizardInfo, m_pWizardInfo6, m_pHostInfo, m_pHostInfo6, 1);
    RunLumetraUtil(m_pWizard, m_pHost, 0);
    return 1;
  }
  if (!ApplyPage()) return 0;
  // The pins have passed with apply 0. This second call, with apply 1, stores the rows and sends
  // the user pins on to the shared project and the host.
  CheckPinConflicts(m_pWizard, pin, 1);
  return 1;
}

// Writes the page's counts and debounce times into mgr, but only while no pin problem is known. It
// returns 1 on success; otherwise message holds the text to show. A null mgr asks for the pin
// checks alone.
int C_TFWIOSetting720::StorePageSettings(I_ModuleStatInfoMgr* mgr, std::string& message) {
  std::string pin, text;
  if (!CheckPinAvailability(text, pin)) {
    m_checkMessage = text;
    m_conflict = 1;
    ShowCheckMessage(1, text);
    message = text;
    return 0;
  }
  // The flag comes from the last refresh or check, since CheckPinAvailability does not set it. A
  // conflict seen in the grid therefore blocks storing too.
  if (m_conflict) {
    message = m_checkMessage;
    ShowCheckMessage(1, m_checkMessage);
    return 0;
  }
  ShowCheckMessage(0, "");
  if (!mgr) return 1;
  if (I_KestrulInfoMgr2* info = ScriptInfo(mgr)) {
    info->SetADCPinNum(0);
    // The edits are addressed by position: 0 key inputs, 1 key outputs, 2 direct triggers, 3
    // outputs, 5 mode pins. A new order of the edits must be followed here.
    info->SetModePinNum(GetWindowInt(&m_countEdits[5]));
    info->SetKeyMatrixInputPinNum(GetWindowInt(&m_countEdits[0]));
    info->SetKeyMatrixOutputPinNum(GetWindowInt(&m_countEdits[1]));
    info->SetDirectTriggerNum(GetWindowInt(&m_countEdits[2]));
    info->SetOutputPinNum(GetWindowInt(&m_countEdits[3]));
    // Row 0 holds the keypad time and row 1 the trigger time, so both rows must exist before
    // either is stored.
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
  // The key counts are judged last, after they have been written to mgr, so a return of 0 here
  // does not mean that mgr is unchanged.
  const int result = CheckKeypad();
  if (result != 1) message = m_checkMessage;
  return result;
}

// ---- pins, RAM and tools -------------------------------------------------------------------------------

int C_TFWIOSetting720::BuildPinAssignments(I_ModuleStatInfoMgr* mgr, int flag) {
  // The pins come from the shared allocator and are written into mgr's information. After a change
  // of counts, AllocatePins must run before this, or the former allocation is stored.
  if (!m_pSharedPins) return 0;
  return StorePinAssignments(ScriptInfo(mgr, kPartKestrulInfo2), *m_pSharedPins, flag, PinStore::IoPage);
}

// Builds the assignments whatever the comparison with the wizard says, unlike UpdatePinAllocation.
// The closing utility run carries the pin map from the shared project to the wizard and, when the
// utility starts, refreshes the RAM display as well.
void C_TFWIOSetting720::ApplyPinChange() {
  StoreToProjectInfo(m_pShared);
  if (m_pSharedPins) m_pSharedPins->AllocatePins(1, 1, 0, 1);
  BuildPinAssignments(m_pShared, 0);
  if (m_pSharedInfo && m_pWizardInfo && !IsSameIoConfiguration(m_pSharedInfo, m_pWizardInfo)) BuildPinAssignments(m_pShared, 0);
  if (Exists(m_warning)) m_warning.ShowWindow(SW_HIDE);
  CheckUserDefinedPins();
  RunLumetraUtil(m_pShared, m_pWizard, 0);
}

// The order matters: the page is stored in the shared project, pins are allocated, and only then
// is the RAM of that project queried. If the store fails, the displayed amount stays as it was.
void C_TFWIOSetting720::UpdatePinAllocation() {
  LoadRamService();
  if (!StoreToProjectInfo(m_pShared)) return;
  if (m_pSharedPins) m_pSharedPins->AllocatePins(1, 1, 0, 1);
  if (m_pSharedInfo && m_pWizardInfo && !IsSameIoConfiguration(m_pSharedInfo, m_pWizardInfo)) BuildPinAssignments(m_pShared, 0);
  CheckUserDefinedPins();
  ShowAvailableRam(QueryAvailableRam());
}

// Shows the RAM of the shared project as it stands, without storing the page or allocating pins.
// The timer can call it without changing the project.
void C_TFWIOSetting720::RefreshAvailableRam() {
  LoadRamService();
  ShowAvailableRam(QueryAvailableRam());
}

void C_TFWIOSetting720::ShowAvailableRam(int value) {
  const iopage::RamText r = iopage::FormatAvailableRam(value);
  // An error text also goes into m_checkMessage, but m_conflict stays as it is. An empty text
  // without an error leaves the label alone.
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
  // The owner is told only when the shown amount changes. m_lastRam is updated before the call, so
  // a callback that leads back here with the same amount does not trigger another one.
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
  // The library is loaded once and kept, because m_ramEntry points into it. A failed load leaves
  // the handle null and is tried again on the next call.
  if (m_ramModule) return;
  I_ItemProperty* item = GetChipItemProperty(GetChipName());
  // Q720 is tested first, so a chip that answers to both names gets the Q720 library. Any other
  // chip gets none, and its RAM query reports zeros.
  const char* name = item && item->IsA("Q720") ? "GenRamVarQ720H.dll" : item && item->IsA("K720") ? "GenRamVar720.dll" : nullptr;
  if (!name) return;
  m_ramModule = LoadLibraryWithMessage(ModuleFolderFile(name).c_str(), "Synthesis Library Wizard", m_hWnd, 1);
  if (m_ramModule)
    m_ramEntry = GetProcAddressWithMessage(m_ramModule, "GetAvailableRam", "Synthesis Library Wizard", m_hWnd, 1);
}

void C_TFWIOSetting720::ShowOscillatorText() {
  if (!Exists(m_oscillator) || !m_pSharedInfo) return;
  // Bit 0x40 means that the system clock is half the oscillator: a stored 4096000 is then shown as
  // 8192000.
  const bool half = (m_extend.GetOptionBytes()[0] & 0x40) != 0;
  const unsigned clock = static_cast<unsigned>(m_pSharedInfo->GetSystemClockFrequency());
  m_oscillator.SetTextColor(RGB(0, 128, 0));
  m_oscillator.SetWindowText(iopage::FormatOscillatorText(half ? 2 * clock : clock, half).c_str());
}

INT_PTR C_TFWIOSetting720::ShowPinMappingDialog() {
  // 2 is the value of IDCANCEL, so a refused keypad looks to the caller like a cancelled dialog.
  if (!CheckKeypad()) return 2;
  C_TFWPinMappingPropertyPage720 dialog;
  dialog.Initialize(GetChipName(), m_pRegisterMap, m_pWizard, m_pChip, m_pHost, 1, 0);
  dialog.SetFullMode(m_fullMode);
  const INT_PTR result = dialog.DoModal();
  // The accepted pins go from the wizard to the shared project before the lists are reloaded, so
  // that both agree. The allocation and RAM update below also runs after a cancel.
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
  // Passes 1 for show, where the other calls on this page pass 0 and only want the pin map brought
  // up to date.
  RunLumetraUtil(m_pWizard, m_pShared, 1);
}

void C_TFWIOSetting720::RunLumetraUtil(I_ModuleStatInfoMgr* source, I_ModuleStatInfoMgr* target, int show) {
  const std::string path = ModuleFolderFile("LumetraUtil.dll");
  // The utility is optional: without its file the method returns silently, and neither the pin map
  // copy nor the RAM update takes place.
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
  // The map is copied even if the service did not accept the chip; target then receives source's
  // map as it stands.
  auto* from = Part<I_LumetraPinMapInfoMgr>(source, kPartLumetraPinMap);
  auto* to = Part<I_LumetraPinMapInfoMgr>(target, kPartLumetraPinMap);
  if (from && to) CopyLumetraPinMap(from, to);
  // The service's code lives in the module, so it must be released before the library is freed.
  service->Release();
  ::FreeLibrary(module);
  UpdatePinAllocation();
}

void C_TFWIOSetting720::OnMaskOption() {
  auto* item = Part<I_KestrulExtendInfoMgr>(m_pShared, kPartKestrulExtendInfo);
  if (!item || !m_pSharedInfo) return;
  // The chip's mask-option editor edits the shared project item's option bytes.
  if (HMODULE module = LoadLibraryWithMessage(ModuleFolderFile("MaskOptionK720.dll").c_str(), "Mask Option", m_hWnd, 1)) {
    typedef int (*PFN_SetOption)(HWND, const char*, unsigned char*);
    if (auto set = reinterpret_cast<PFN_SetOption>(GetProcAddressWithMessage(module, "SetOption", "Mask Option", m_hWnd, 0)))
      set(m_hWnd, GetChipName(), item->GetOptionBytes());
    ::FreeLibrary(module);
  }
  const int ir = (item->GetOptionBytes()[0] & 0x10) ? 0 : 1;
  // Compared with the stored value before that is overwritten. If the IR state is the same as
  // before, the clock and the pin lists need no update.
  const bool changed = ir != m_pSharedInfo->GetUnsavedValue();
  m_pSharedInfo->SetUnsavedValue(ir);
  if (m_pSharedChecker && m_pSharedChecker->ProjectInfo()) m_pSharedChecker->ProjectInfo()->KestrulInfo().SetUnsavedValue(ir);
  if (!changed) return;
  if (!m_midi) {
    unsigned char& b = m_extend.GetOptionBytes()[0];
    // With IR on, a clock above 4096000 is brought down to it and bit 0x40 marks the halving:
    // 8192000 becomes 4096000 with the bit set. Switching IR off doubles the clock back to 8192000
    // and clears the bit. With m_midi set, neither happens.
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
  // Names starting with K720C, in any case, skip the rules below: their oscillator equals the
  // system clock and is never fixed.
  const bool k720c = strncasecmp(GetChipName(), "K720C", 5) == 0;
  unsigned fosc = clock;
  bool fixed = false;
  if (!k720c) {
    for (const char* chip : {"K720A050", "K720A060", "K720B050", "K720B060"})
      if (strcasecmp(chip, GetChipName()) == 0) {
        // For these four chips the clock and the bit are reset before the dialog opens, so this
        // stays even if the dialog is cancelled.
        m_pSharedInfo->SetSystemClockFrequency(4096000);
        b &= static_cast<unsigned char>(~0x40);
      }
    fosc = (b & 0x40) ? 2 * clock : clock;
    fixed = m_pSharedInfo->GetUnsavedValue() != 0 || m_midi != 0;
  }
  // With IR or m_midi on, the system clock is tied to 4096000 and only the oscillator can vary.
  // 8192000 is kept with bit 0x40 set; any other value falls back to 4096000 with the bit clear.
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
    // A free clock is stored as chosen, without halving. A fixed one keeps 4096000, and the choice
    // of 8192000 or not is recorded in bit 0x40 alone.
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
