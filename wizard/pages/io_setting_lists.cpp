// The IO Settings page: its pin counts and their refill chain, loading from the host and the wizard,
// storing the counts, the pin aliases and edits of the lists.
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

// ---- counts and the chain ------------------------------------------------------------------------------

int C_TFWIOSetting720::ComboValue(CComboBox& combo) {
  int v = 0;
  // A missing combo and one without a readable number both give 0, so callers cannot tell these
  // cases from a chosen count of 0.
  if (!Exists(combo) || !GetComboInt(&combo, &v)) return 0;
  return v;
}

// RefillKeyInputCombo runs the whole chain of counts first, so the store that follows writes the
// counts the combos ended up with. Passing no text to the two debounce fills makes them read the
// shared information.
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

// The refill starts at the next combo in the chain, not at the trigger combo itself, so the user's
// new choice stays and RefillOutputPinCombo can pass it to the checker.
void C_TFWIOSetting720::OnDirectTriggerCountChanged() {
  m_dirty = 1;
  RefillOutputPinCombo();
  StoreToProjectInfo(m_pShared);
  FillKeyDebounce(m_pShared, nullptr);
  ApplyPinChange();
  // RefillOutputPinCombo has already run this once, but before the counts were stored; this second
  // run comes after the store and ApplyPinChange.
  UpdatePinAllocation();
}

// Changing the key inputs can move the limits of every later count, so the refill starts at the
// key outputs and runs on through mode pins, triggers and outputs before anything is stored.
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

// Outputs are the last count of the chain, so there is no later combo to refill; only the closing
// hook of the refill is run.
void C_TFWIOSetting720::OnOutputPinCountChanged() {
  m_dirty = 1;
  int lo = 0, hi = 0;
  // The spin's present range is read back and handed in again, so SetCountRange changes the value
  // and leaves the limits as they are. Kind 6 belongs to spin 3.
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

// This page fills no ADC combo; the step only runs the start hook and goes on to the key inputs.
// The handlers of single counts enter the chain further down, so OnPinRefillEnd also runs without
// a preceding OnPinRefillStart.
void C_TFWIOSetting720::RefillAdcCombo() {
  OnPinRefillStart();
  RefillKeyInputCombo();
}

// The chain runs key inputs, key outputs, mode pins, direct triggers, outputs. Each step passes
// the count chosen before it to the checker, asks the checker for its own range, refills its combo
// and calls the next step. The order must stay, because each range is asked for after the earlier
// counts are set.
void C_TFWIOSetting720::RefillKeyInputCombo() {
  // The ADC count is set to 0 before the first range is asked for, matching the 0 that
  // StoreToProjectInfo writes.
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
  // Kinds and spin indexes do not run in parallel: kind 3 uses spin 0, kind 4 spin 1, kind 5 spin
  // 2, kind 6 spin 3 and kind 8 spin 5. A wrong pair would give one count the limits of another.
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
  // Both limits still hold the range of the key outputs here. Without the reset, a chip without
  // mode pins would offer that range in the mode combo.
  lo = hi = 0;
  if (HasModePins()) {
    if (m_pSharedChecker) m_pSharedChecker->GetRangePerGroup(&lo, &hi);
  } else {
    // The controls are only hidden. The mode combo is still refilled with the range 0 to 0 below,
    // so the next step reads a mode count that fits a chip without mode pins.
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
  // The mode count has to reach the checker before GetRangeLessReserved is asked for the trigger
  // limits.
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

// This is the end of the chain: any refill that starts further up arrives here, so the closing
// hook and UpdatePinAllocation run once per pass.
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
  // The result is true even when a combo is missing; that count is then 0.
  return true;
}

// Returns 0 before any pin count is written when there is no script information or the event and
// instrument counts cannot be stored. Otherwise it writes the counts, the mode pin debounce and
// the call level, and returns 1.
int C_TFWIOSetting720::StoreToProjectInfo(I_ModuleStatInfoMgr* mgr) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  if (!info || !StoreEventAndInstrumentCounts(info)) return 0;
  // This page sets the key matrix with its two count combos whatever sizes the chip lists.
  int inputs = 0, outputs = 0;
  KeyCounts(&inputs, &outputs);
  info->SetKeyMatrixInputPinNum(inputs);
  info->SetKeyMatrixOutputPinNum(outputs);
  // Without a window the ADC, mode, trigger and output counts in the project information stay as
  // they are.
  if (m_hWnd) {
    info->SetADCPinNum(0);
    // Each count below is written only if its combo gives a number, so an unreadable combo leaves
    // the stored count alone instead of setting it to 0.
    int v = 0;
    if (Exists(m_modeCombo) && GetComboInt(&m_modeCombo, &v)) info->SetModePinNum(v);
    if (Exists(m_triggerCombo) && GetComboInt(&m_triggerCombo, &v)) info->SetDirectTriggerNum(v);
    if (Exists(m_outputCombo) && GetComboInt(&m_outputCombo, &v)) info->SetOutputPinNum(v);
  }
  // Row 1 is the row that FillTriggerDebounce fills; its text is stored as the debounce time of
  // the mode pins. A text that is not among the names writes nothing.
  if (Exists(m_debounceList) && m_debounceList.GetItemCount() > 1) {
    const std::string text = Text(m_debounceList, 1, 1);
    int value = 0;
    if (DebounceValue(m_triggerDebounceNames, text, &value)) info->SetModePinDebounceTime(text.c_str(), &value);
  }
  if (I_KestrulInfoMgr2* info6 = ScriptInfo(mgr, kPartKestrulInfo2)) info6->SetUserFunctionCallLevel(0);
  return 1;
}

// The text is chosen in this order: the caller's text, then the time stored for trigger 0, then
// the default. An empty text counts as none. The base gets no information object, only the
// finished text, so combo and list row 1 are given the same value.
void C_TFWIOSetting720::FillTriggerDebounce(I_ModuleStatInfoMgr* mgr, const char* text) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
  std::string wanted = text ? text : "";
  if (wanted.empty()) {
    int value = 0;
    const char* stored = info ? info->GetDirectTriggerDebounceTime(0, &value) : nullptr;
    wanted = stored ? stored : kDefaultDebounce;
  }
  C_TFWPinSelPropertyPageBase::FillTriggerDebounce(nullptr, wanted.c_str());
  if (Exists(m_debounceList) && m_debounceList.GetItemCount() > 1) m_debounceList.SetItemText(1, 1, wanted.c_str());
}

// Works like FillTriggerDebounce, with the time stored for key 0 and row 0 of the debounce list.
void C_TFWIOSetting720::FillKeyDebounce(I_ModuleStatInfoMgr* mgr, const char* text) {
  I_KestrulInfoMgr2* info = ScriptInfo(mgr);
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
  KeepHostAgent();
  TakeMidiSetting(m_pHost);
  static const std::map<std::string, int> none;
  // An empty map takes the place of a missing register map, so the lambda below can hold a
  // reference in both cases.
  const std::map<std::string, int>& map = m_pRegisterMap ? *m_pRegisterMap : none;
  auto pin = [&map](int port, int bit) {
    std::string text;
    pinmap::PortPinName(map, port, bit, text);
    return text;
  };

  // Runs before the host is tested, so the combos get their ranges even when there is no project
  // to load from.
  RefillAdcCombo();
  if (!host) return;
  RefillKeyInputCombo();
  // Each count is selected before the next refill, because that refill reads the combo and passes
  // the count to the checker. Selecting all counts at the end would leave the later ranges worked
  // out from old counts.
  SelectComboInt(&m_keyInputCombo, host->GetKeyMatrixInputPinNum());
  const int inputs = ComboValue(m_keyInputCombo);
  RefillKeyOutputCombo();
  SelectComboInt(&m_keyOutputCombo, host->GetKeyMatrixOutputPinNum());
  const int outputs = ComboValue(m_keyOutputCombo);
  // The sizes come from the combos, not from the host, so the table matches what the page shows.
  // If either count is 0, the list is left untouched.
  if (inputs && outputs && Exists(m_keyNames)) {
    m_keyNames.DeleteAllItems();
    m_keyNames.DeleteAllColumns();
    // One column more than there are inputs, because column 0 names the output pin of each row.
    m_keyNames.InsertBlankColumns(inputs + 1);
    std::string first = kOutIn;
    for (int c = 0; c < inputs; ++c) {
      int key = 0, ports = 0, bits = 0;
      host->GetUserDefinedKeyMatrixInfo(c, &key, &ports, &bits);
      // The low 16 bits of both words name the input pin and the high 16 bits the output pin. With
      // ports 0x00020001 and bits 0x00030004, the input is port 1 bit 4 and the output port 2 bit
      // 3. The keys of the first row are enough to name all columns.
      first += "\t" + pin(ports & 0xFFFF, bits & 0xFFFF);
    }
    std::string text = first + "\n";
    for (int r = 0; r < outputs; ++r) {
      int key = 0, ports = 0, bits = 0;
      // Keys are stored row by row, so the first key of a row gives its output pin. With 4 inputs,
      // row 2 starts at index 8 and its column 1 is index 9.
      host->GetUserDefinedKeyMatrixInfo(r * inputs, &key, &ports, &bits);
      text += pin((ports >> 16) & 0xFFFF, (bits >> 16) & 0xFFFF);
      for (int c = 0; c < inputs; ++c) {
        host->GetUserDefinedKeyMatrixInfo(r * inputs + c, &key, &ports, &bits);
        text += "\tKey" + std::to_string(key);
      }
      text += "\n";
    }
    m_keyNames.SetContentText(text.c_str(), FALSE);
    // Saved column widths win; the columns are fitted only when none could be loaded.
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
      // A trigger the project holds no pin for has none yet (not port 0, bit 0).
      const bool stored = host->GetUserDefinedDirectTriggerInfo(i, &port, &bit) != 0;
      text += "TG" + std::to_string(i + 1) + "\t" + (stored ? pin(port, bit) : std::string()) + "\n";
    }
    m_triggers.DeleteAllItems();
    m_triggers.SetContentText(text.c_str(), FALSE);
    // The refill has just put the plain TG names back, so the user's aliases must be laid over
    // them again.
    ApplyListAliases(IDC_IOSET_TRIGGERS);
  }
  RefillOutputPinCombo();
  SelectComboInt(&m_outputCombo, host->GetOutputPinNum());
  if (Exists(m_outputs) && ColumnCount(m_outputs) > 0) {
    std::string text;
    for (int i = 0; i < ComboValue(m_outputCombo); ++i) {
      int flag = 0, port = 0, bit = 0;
      const bool stored = host->GetUserDefinedOutputPinInfoWithKeyOrder(i, &flag, &port, &bit) != 0;
      const std::string p = stored ? pin(port, bit) : std::string();
      // The last field is the reverse of the flag: flag 0 is shown as "1", any other value as "0".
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
    // The selection is cleared first, so a stored time that is missing or not in the list shows as
    // no choice rather than as the previous one.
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
  auto* sourceLib = Part<I_SynthLibConfigInfoMgr>(source, kPartSynthLibConfig);
  auto* sharedLib = Part<I_SynthLibConfigInfoMgr>(m_pShared, kPartSynthLibConfig);
  // The copy must come before m_midi is worked out, since that reads the shared side. It is
  // skipped when both sides are the same object.
  if (sourceLib && sharedLib && sourceLib != sharedLib) sharedLib->SetMultiMidiNums(sourceLib->GetMultiMidiNums());
  // A count of 1 means no MIDI. On a MIDI chip a shared count of 3 gives m_midi 1 and a count of 1
  // gives 0; on other chips, or without the shared configuration, it is 0.
  m_midi = midiChip && sharedLib && sharedLib->GetMultiMidiNums() != 1 ? 1 : 0;
  if (!midiChip) {
    // The source says "no MIDI" too: loading from the wizard's information leaves the host alone.
    if (sourceLib) sourceLib->SetMultiMidiNums(1);
    if (sharedLib) sharedLib->SetMultiMidiNums(1);
  }
}

void C_TFWIOSetting720::KeepHostAgent() {
  // The host's IR settings (its external storage answers query 257) stay in the page's extended
  // information.
  auto* agent = Part<I_SvExtendInfoAgent>(Part<I_ExtStorageInfoMgr>(m_pHost, kPartExtStorage), kPartSvExtendInfoAgent);
  if (!agent) return;
  // Only these three settings are taken, and one the agent cannot supply keeps the value the page
  // already had.
  for (int item : {kAgentIrTransmitter, kAgentIrReceiver, kAgentIrReceiverPin}) {
    int value = 0;
    if (agent->GetValue(item, &value, 0, 0)) m_extend.SetValue(item, value, 0);
  }
}

// Without wizard information nothing is touched, not even the ranges. Unlike LoadFromProject, this
// takes over counts and debounce times but writes no rows to the key, trigger or output lists
// itself.
void C_TFWIOSetting720::LoadFromWizardInfo() {
  I_KestrulInfoMgr2* wizard = m_pWizardInfo;
  if (!wizard) return;
  SetExtendFromItem(m_pWizard);
  if (m_pSharedInfo) m_pSharedInfo->SetSystemClockFrequency(wizard->GetSystemClockFrequency());
  TakeMidiSetting(m_pWizard);
  auto* wizardLib = Part<I_SynthLibConfigInfoMgr>(m_pWizard, kPartSynthLibConfig);
  auto* sharedLib = Part<I_SynthLibConfigInfoMgr>(m_pShared, kPartSynthLibConfig);
  if (wizardLib && sharedLib && wizardLib != sharedLib) {
    sharedLib->SetSpeakerSwitch(wizardLib->GetSpeakerSwitch());
    sharedLib->SetSilenceConditionFlag(wizardLib->GetSilenceConditionFlag());
  }
  // Kept outside the copy above, so the switch is remembered even when the wizard and the page
  // share one configuration or there is no shared one.
  if (wizardLib) m_speakerSwitch = wizardLib->GetSpeakerSwitch();
  static const char* const fixed[] = {"K720A050", "K720A060", "K720B050", "K720B060"};
  // These chips run at a fixed clock. The loop must come after the wizard's frequency was copied,
  // or that copy would overwrite the fixed value. Names are compared without regard to case.
  for (const char* chip : fixed)
    if (strcasecmp(chip, GetChipName()) == 0 && m_pSharedInfo) {
      m_pSharedInfo->SetSystemClockFrequency(4096000);
      // Clears bit 6 of the first option byte and keeps the others, so 0xC1 becomes 0x81.
      m_extend.GetOptionBytes()[0] &= static_cast<unsigned char>(~0x40);
    }
  RefillAdcCombo();
  RefillKeyInputCombo();
  // Follows the same refill-then-select order as LoadFromProject, for the same reason.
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
  // A default instrument count of -1 makes the host's instrument number win over the wizard's,
  // provided there is host information.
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
  // Saving needs full mode, while LoadPinAliases needs only a project folder, so outside full mode
  // aliases can be read but the file is not written.
  if (!m_fullMode || !m_pAppWizard || !m_pAppWizard->GetProjectFolder()) return;
  m_aliases.Save(m_pAppWizard->GetProjectFolder());
}

void C_TFWIOSetting720::StoreKeyAliases() {
  if (m_fullMode && Exists(m_keyNames)) m_aliases.StoreKeys(m_keyNames);
}

void C_TFWIOSetting720::StoreListAliases(int listId) {
  // Each list has an alias kind and a name prefix. TG and OUT are the prefixes LoadFromProject
  // numbers its rows with, as in TG1 or OUT1, so a change there must be made here too.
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
  // ApplyKeys changes only the names list; this brings the pin names of the other keypad list into
  // line.
  CopyKeypadHeaders();
}

void C_TFWIOSetting720::ApplyListAliases(int listId) {
  static const std::map<int, int> codes = {{IDC_IOSET_TRIGGERS, iopage::kAliasTrigger},
                                           {IDC_IOSET_OUTPUTS, iopage::kAliasOutput},
                                           {IDC_IOSET_METERS, iopage::kAliasMeter},
                                           {IDC_IOSET_MODE_KEYS, iopage::kAliasMode}};
  CSvListCtrl* list = ListOf(listId);
  auto it = codes.find(listId);
  // The key lists are known to ListOf but have no code here, so they end at this test; their
  // aliases go through ApplyKeyAliases.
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
    // The aliases must be taken from the list before SavePinAliases, which writes only what
    // m_aliases holds.
    StoreKeyAliases();
    m_refresh = 1;
    if (Exists(m_keyNames)) m_keyNames.SizeAllColumnsToFit(TRUE, ::GetSystemMetrics(SM_CXVSCROLL) + 42);
    SavePinAliases();
  } else if (listId >= IDC_IOSET_MODE_KEYS && listId <= IDC_IOSET_METERS) {
    // The range test above relies on the ids of mode keys, triggers, outputs and meters being
    // consecutive, 3182 to 3185. Another list id placed between them would end up in this branch.
    StoreListAliases(listId);
    m_refresh = 1;
    SavePinAliases();
  } else if (listId == IDC_IOSET_DEBOUNCE_LIST) {
    OnDebounceListChanged();
  }
}

void C_TFWIOSetting720::OnDebounceListChanged() {
  // Both rows, keypad and trigger, must exist before either is looked at.
  if (!Exists(m_debounceList) || m_debounceList.GetItemCount() < 2) return;
  auto reset = [this](int row, const std::map<int, std::string>& names, bool keys) {
    // Only a cell where "Reset" was chosen is replaced; any other choice stays as the user set it.
    if (Text(m_debounceList, row, 1) != "Reset") return;
    int value = 0;
    if (m_pHostInfo) {
      if (keys)
        m_pHostInfo->GetKeyMatrixDebounceTime(0, &value);
      else
        m_pHostInfo->GetDirectTriggerDebounceTime(0, &value);
    }
    auto it = names.find(value);
    // The host's time is turned back into its listed name. A time of 0, which is also the result
    // without a host, and a time with no name both give the default.
    const std::string text = value && it != names.end() ? it->second : kDefaultDebounce;
    m_debounceList.SetItemText(row, 1, text.c_str());
  };
  reset(0, m_keypadDebounceNames, true);
  reset(1, m_triggerDebounceNames, false);
}

void C_TFWIOSetting720::CopyKeypadHeaders() {
  if (!Exists(m_keyNames) || !Exists(m_keyDebounce)) return;
  // The visible list is the source. IsWindowVisible is also false while a parent window is hidden,
  // so on a hidden page the names list is the source, which is the one LoadFromProject fills.
  const bool namesShown = !m_keyDebounce.IsWindowVisible();
  CSvListCtrl& from = namesShown ? m_keyNames : m_keyDebounce;
  CSvListCtrl& to = namesShown ? m_keyDebounce : m_keyNames;
  // The lists may differ in size, so only the rows and columns both have are copied.
  const int columns = std::min(ColumnCount(from), ColumnCount(to));
  const int rows = std::min(from.GetItemCount(), to.GetItemCount());
  // Row 0 holds the input pins and column 0 the output pins, and the corner cell is not copied.
  // For 4 inputs and 3 outputs this copies columns 1 to 4 of row 0, then rows 1 to 3 of column 0.
  for (int c = 1; c < columns; ++c)
    if (rows > 0) to.SetItemText(0, c, from.GetItemText(0, c));
  for (int r = 1; r < rows; ++r) to.SetItemText(r, 0, from.GetItemText(r, 0));
}
