// The "Input Action" page: its key list, the key rows stored under their state, and generation.
#include "wizard/pages/input_action_dlg.h"

#include "base/cu_string_list.h"
#include "interfaces/svide.h"
#include "platform/gdi/gdi.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "wizard/model/input_action_720.h"

C_InputActionDlg::C_InputActionDlg(CWnd* parent) : C_StateDlgBase(parent, 0) {}

C_StateCodeGen* C_InputActionDlg::Generator() const { return m_pGenerator; }

int C_InputActionDlg::AttachInputAction(C_InputAction720* generator) {
  m_pGenerator = generator;
  // A null generator is accepted and gives 0; the page is then without one.
  return generator && generator->LoadSettings() ? 1 : 0;
}

int C_InputActionDlg::SetModuleStatInfo(I_ModuleStatInfoMgr* info) {
  TakeModuleStatInfo(info);
  return RefreshKeys();
}

int C_InputActionDlg::CheckSettings() { return m_pGenerator ? m_pGenerator->CheckSettings() : 0; }

void C_InputActionDlg::SetOutputStatesAvailable(int flag) {
  if (m_pGenerator) m_pGenerator->SetOutputStatesAvailable(flag);
}

int C_InputActionDlg::RefreshKeys() {
  // Until both the I/O information and the generator are there, nothing is refreshed and the
  // result is 0.
  if (!m_pIoInfo || !m_pGenerator) return 0;
  // Matrix keys are inputs times outputs, so 4 inputs and 3 outputs make 12 keys; direct triggers
  // are passed as a separate count. The counts go in before the rows are shown again.
  m_pGenerator->SetKeyCounts(m_pIoInfo->GetKeyMatrixInputPinNum() * m_pIoInfo->GetKeyMatrixOutputPinNum(),
                             m_pIoInfo->GetDirectTriggerNum());
  ShowStateKeys(m_nCurrentState);
  return 1;
}

void C_InputActionDlg::SetUpEntryList() {
  m_entryList.InsertColumn(0, "Input Key", LVCFMT_LEFT);
  m_entryList.InsertColumn(1, "Falling Action", LVCFMT_LEFT);
  m_entryList.InsertColumn(2, "Raising Action", LVCFMT_LEFT);
  // Columns are fitted to the list only when no saved widths could be loaded.
  if (!m_entryList.LoadColumnWidths()) m_entryList.SizeAllColumnsToFit(TRUE, 90);
  m_entryList.SetEditFlags(30);
  m_entryList.SetDefaultEditKind(CSvListCtrl::kKindDropDown);
  m_entryList.SetChoiceValueMode(0);
  m_entryList.SetCellEditKind(-1, 1, CSvListCtrl::kKindDropDown);
  m_entryList.SetCellEditKind(-1, 2, CSvListCtrl::kKindDropDown);
  m_entryList.EnableWindow(FALSE);
  m_entryList.SetNewItemText("...");
  ServeChoices();
  m_entryList.SetHeaderBitmap(3014, 16, RGB(192, 192, 192));
}

void C_InputActionDlg::LoadStates() {
  // The state list is filled from the generator, so its settings have to be loaded first.
  m_pGenerator->LoadSettings();
  m_pGenerator->FillStateListCtrl(m_stateList);
}

int C_InputActionDlg::ShowStateRows(int state) {
  if (state < 0 || !m_pGenerator) {
    RefreshKeyList();
    return 0;
  }
  BeginEntryRows();
  KeySettings* entry = nullptr;
  // Rows are added in the order in which FindEntry counts the state's entries. StoreRow and
  // RemoveEntry pass the row number back to the generator, so sorting or skipping rows here would
  // make them act on another entry.
  for (int n = 0; m_pGenerator->FindEntry(state, n, &entry) && entry; ++n) {
    const int row = m_entryList.InsertItem(m_entryList.GetItemCount(), m_pGenerator->GetKeyComboText(entry).c_str());
    // The whole combination: the generator's single-key mask would turn a combination into its
    // first key when the row is stored again.
    m_entryList.SetCellValue(row, 0, entry->mask ? entry->mask : m_pGenerator->GetKeyMask(entry));
    m_entryList.SetItemText(row, 1, m_pGenerator->GetFallingActionText(entry).c_str());
    m_entryList.SetItemText(row, 2, m_pGenerator->GetRisingActionText(entry).c_str());
  }
  RefreshKeyList();
  return 1;
}

// Blank action cells get the text "X", the mark for no action, and those cells are greyed. The
// second test reads the cell again so that it also catches an "X" just filled in; a typed "x"
// counts too.
void C_InputActionDlg::MarkEntryCells() {
  for (int r = 0; r < m_entryList.GetItemCount(); ++r) {
    for (int c = 1; c <= 2; ++c) {
      CString text = m_entryList.GetItemText(r, c);
      text.Trim();
      if (text.IsEmpty()) m_entryList.SetItemText(r, c, "X");
      if (m_entryList.GetItemText(r, c).CompareNoCase("X") == 0)
        m_entryList.SetCellColor(r, c, ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_GRAYTEXT));
    }
  }
}

void C_InputActionDlg::StoreRow(int state, int row) {
  if (!m_pGenerator) return;
  // The value behind column 0 holds the key mask, one 64-bit number. Zero means that no key has
  // been chosen yet, and such a row is not stored.
  const uint64_t mask = m_entryList.GetCellValue(row, 0);
  if (mask == 0) return;
  // The mask is passed as low half and high half: with only bit 33 set they are 0 and 2.
  m_pGenerator->SetKeyAction(state, row, static_cast<uint32_t>(mask), static_cast<uint32_t>(mask >> 32),
                             CellText(row, 1).c_str(), CellText(row, 2).c_str());
}

// The cell texts are put right before the row is stored, so the generator receives the "X" and not
// a leftover action. A combination is recognised by the " + " between its key names.
void C_InputActionDlg::OnEntryCellChanged(int row) {
  const std::string keys = CellText(row, 0);
  // A combination of keys has no raising action.
  if (keys.find(" + ") != std::string::npos) m_entryList.SetItemText(row, 2, "X");
  if (keys.empty()) m_entryList.SetItemText(row, 0, m_entryList.GetNewItemText());
  StoreCurrentRow(row);
  RefreshKeyList();
}

bool C_InputActionDlg::RemoveEntry(int state, int row) {
  return m_pGenerator && m_pGenerator->RemoveKeyAction(state, row) == 1;
}

// Returns 1 for columns 0 to 2, even if the list stays empty, and 0 for later columns. A negative
// row or column also gives 1 but leaves the caller's choices untouched.
int C_InputActionDlg::FillChoices(int row, int column, std::vector<std::string>& choices) {
  if (row < 0 || column < 0) return 1;
  choices.clear();
  if (column == 0) {
    if (m_pGenerator) {
      C_CUStringList names;
      m_pGenerator->GetKeyNames(names);
      for (int i = 0; i < names.GetCount(); ++i) choices.push_back(names.GetAt(i));
    }
    return 1;
  }
  if (column == 1 || column == 2) {
    choices.push_back("X");
    // For a key combination "X" is the only choice here, in line with OnEntryCellChanged, which
    // resets this cell to "X".
    if (column == 2 && CellText(row, 0).find(" + ") != std::string::npos) return 1;
    if (m_pSymbols) {
      if (I_SymbolList* names = m_pSymbols->QueryItems(3, 2))
        for (I_SymbolItem* item = names->First(); item; item = names->Next())
          if (const char* name = item->GetText()) choices.push_back(name);
    }
    return 1;
  }
  return 0;
}

int C_InputActionDlg::ApplyAndGenerate(std::string& errorText) {
  if (!m_pGenerator) return 0;
  // The rows go to the generator first, so that what stands on the page is what gets generated.
  // The key counts are then brought up to date before generation; without I/O information the
  // earlier counts stay in use.
  TakeAllRows();
  if (m_pIoInfo)
    m_pGenerator->SetKeyCounts(m_pIoInfo->GetKeyMatrixInputPinNum() * m_pIoInfo->GetKeyMatrixOutputPinNum(),
                               m_pIoInfo->GetDirectTriggerNum());
  return GenerateAndSave(m_pGenerator, errorText);
}
