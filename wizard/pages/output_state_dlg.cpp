// The "Output State" page: its output list, the output rows stored under their state, and generation.
#include "wizard/pages/output_state_dlg.h"

#include "platform/gdi/gdi.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "wizard/model/output_state_720.h"

C_OutputStateDlg::C_OutputStateDlg(CWnd* parent) : C_StateDlgBase(parent, 1) {}

C_StateCodeGen* C_OutputStateDlg::Generator() const { return m_pGenerator; }

// The pointer is kept even when LoadSettings fails, so a result of 0 does not mean that the page
// has no generator. A null argument detaches the generator and gives 0 as well.
int C_OutputStateDlg::AttachOutputState(C_OutputState720* generator) {
  m_pGenerator = generator;
  return generator && generator->LoadSettings() ? 1 : 0;
}

int C_OutputStateDlg::SetModuleStatInfo(I_ModuleStatInfoMgr* info) {
  TakeModuleStatInfo(info);
  return RefreshOutputs();
}

// Needs both the module information and the generator; while either is missing it returns 0 and
// leaves the list alone. The generator gets the pin count before the rows are shown, so the rows
// are read after it knows the current number of outputs.
int C_OutputStateDlg::RefreshOutputs() {
  if (!m_pIoInfo || !m_pGenerator) return 0;
  m_pGenerator->SetOutputCount(m_pIoInfo->GetOutputPinNum(), 0);
  ShowStateOutputs(m_nCurrentState);
  return 1;
}

void C_OutputStateDlg::SetUpEntryList() {
  m_entryList.InsertColumn(0, "Output Key", LVCFMT_LEFT);
  m_entryList.InsertColumn(1, "Value", LVCFMT_LEFT);
  if (!m_entryList.LoadColumnWidths()) m_entryList.SizeAllColumnsToFit(TRUE, 90);
  m_entryList.SetEditFlags(14);
  m_entryList.SetDefaultEditKind(CSvListCtrl::kKindDropDown);
  m_entryList.EnableWindow(FALSE);
  m_entryList.SetNewItemText("...");
  ServeChoices();
}

void C_OutputStateDlg::LoadStates() {
  m_pGenerator->LoadSettings();
  m_pGenerator->FillStateListCtrl(m_stateList);
}

int C_OutputStateDlg::ShowStateRows(int state) {
  if (state < 0 || !m_pGenerator) {
    RefreshOutputList();
    return 0;
  }
  BeginEntryRows();
  KeySettings* entry = nullptr;
  // Rows are appended in the order of n. StoreRow and RemoveEntry hand a row number back to the
  // generator, so the list must keep the generator's order.
  for (int n = 0; m_pGenerator->FindEntry(state, n, &entry) && entry; ++n) {
    const int row = m_entryList.InsertItem(m_entryList.GetItemCount(), m_pGenerator->GetEntryText(entry).c_str());
    // The cell holds the output number counted from 1, so index 0 becomes 1 and 0 is left to mean
    // no output. StoreRow takes the 1 off again.
    m_entryList.SetCellValue(row, 0, static_cast<uint64_t>(m_pGenerator->GetHighestOutputIndex(entry) + 1));
    m_entryList.SetItemText(row, 1, m_pGenerator->GetFallingActionText(entry).c_str());
  }
  RefreshOutputList();
  return 1;
}

void C_OutputStateDlg::MarkEntryCells() {
  for (int r = 0; r < m_entryList.GetItemCount(); ++r) {
    CString text = m_entryList.GetItemText(r, 1);
    text.Trim();
    if (text.IsEmpty()) m_entryList.SetItemText(r, 1, "X");
  }
}

void C_OutputStateDlg::StoreRow(int state, int row) {
  if (!m_pGenerator) return;
  const uint64_t output = m_entryList.GetCellValue(row, 0);
  // The number must lie in 1 to 64: 0 would wrap in the subtraction below, and a shift by 64 or
  // more is undefined.
  if (output == 0 || output > 64) return;
  const uint64_t mask = uint64_t{1} << (output - 1);
  // The 64-bit mask travels as two halves. Output 35 sets bit 34, which gives a low word of 0 and
  // a high word of 4.
  m_pGenerator->SetStateOutput(state, row, static_cast<uint32_t>(mask), static_cast<uint32_t>(mask >> 32),
                               CellText(row, 1).c_str());
}

void C_OutputStateDlg::OnEntryCellChanged(int row) {
  StoreCurrentRow(row);
  RefreshOutputList();
}

bool C_OutputStateDlg::RemoveEntry(int state, int row) {
  return m_pGenerator && m_pGenerator->RemoveStateOutput(state, row);
}

// A negative row or column returns 1 with the choices untouched; a column other than 0 and 1
// returns 0 with them emptied.
int C_OutputStateDlg::FillChoices(int row, int column, std::vector<std::string>& choices) {
  if (row < 0 || column < 0) return 1;
  choices.clear();
  if (column == 0) {
    if (m_pGenerator) {
      C_CUStringList names;
      m_pGenerator->GetOutputNames(names);
      for (int i = 0; i < names.GetCount(); ++i) choices.push_back(names.GetAt(i));
    }
    return 1;
  }
  if (column == 1) {
    choices = {"X", "0", "1"};
    return 1;
  }
  return 0;
}

int C_OutputStateDlg::HasOutputStates() {
  if (!m_pGenerator) return 0;
  TakeAllRows();
  return m_pGenerator->HasOutputStates() ? 1 : 0;
}

int C_OutputStateDlg::ApplyAndGenerate(std::string& errorText) {
  if (!m_pGenerator) return 0;
  TakeAllRows();
  return GenerateAndSave(m_pGenerator, errorText);
}
