// In-place cell editing: an equation's name, a sound's reserved size and resample rate in one edit
// over the cell, and the volume boost in a drop-down of the chip's levels.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "interfaces/svresmgr.h"
#include "reseditor/res_wnd.h"

namespace {

// Lays an edit control or a drop-down over a list cell and writes the finished value back to the
// equation or sound behind that row. An open command checks the chip and column state, picks a
// selected row and stores row, column and list id: in the edit control itself, or in the m_combo
// fields for the drop-down. The done handlers use those stored values, not the current selection,
// to find the target. They then change the model, mark the file modified and rewrite only the one
// cell.
constexpr int kLabelEditId = 1;
constexpr int kLevelComboId = 3;

// Both 0 and -1 count as no value and show as "-". Typing "-" back into the cell reads as 0, so
// the round trip holds.
std::string SizeText(int value) {
  if (value == 0 || value == -1) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

// The "%.f" format rounds to a whole number, so 2.6 becomes "3". Combo entries and the wanted
// value both pass through here, which lets EditVolumeBoost match them as text instead of comparing
// floats.
std::string LevelText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.f", static_cast<double>(value));
  return text;
}

}  // namespace

// Each control is made on first use, so the pointer and the window handle are tested before the
// window is asked whether it shows.
bool C_ResWndCellEdit::IsCellEditorVisible() const {
  return (m_labelEdit && m_labelEdit->m_hWnd && m_labelEdit->IsWindowVisible()) ||
         (m_levelCombo && m_levelCombo->m_hWnd && m_levelCombo->IsWindowVisible());
}

// One edit control serves both lists. It is created on the first call, later moved to whichever
// list asks, and remembers its cell so that OnLabelEditDone can find it again.
void C_ResWndCellEdit::OpenLabelEdit(CListCtrl& list, int row, int column) {
  if (!m_labelEdit) m_labelEdit = new C_LabelEdit;
  if (!m_labelEdit->m_hWnd) {
    m_labelEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, CRect(0, 0, 10, 10), &list,
                        kLabelEditId);
    m_labelEdit->SetFont(list.GetFont());
  } else if (m_labelEdit->GetParent() != &list) {
    // The cell rectangle below is in the client coordinates of the list, so the edit must be a
    // child of that same list or it would land in the wrong place.
    m_labelEdit->SetParent(&list);
  }
  CString text = list.GetItemText(row, column);
  m_labelEdit->BeginEdit(text);
  m_labelEdit->m_item = row;
  m_labelEdit->m_subItem = column;
  // The list's control id is what tells OnLabelEditDone whether the row belongs to the sound list
  // or the equation list.
  m_labelEdit->m_extra = list.GetDlgCtrlID();
  CRect cell;
  list.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
  // For column 0 the list control returns the bounds of the whole row, so the right edge is cut
  // back to the width of the first column.
  if (column == 0) cell.right = cell.left + list.GetColumnWidth(0);
  m_labelEdit->MoveWindow(&cell);
  m_labelEdit->ShowWindow(SW_SHOW);
  // Selecting the whole text lets the first keystroke replace the old value.
  m_labelEdit->SetSel(0, -1);
  m_labelEdit->SendMessage(EM_SCROLLCARET);
  m_labelEdit->SetFocus();
}

// Returns -1 when the list has no window or nothing is selected; callers must handle that before
// using the row.
int C_ResWndCellEdit::FirstSelectedRow(CListCtrl& list) {
  if (!list.m_hWnd) return -1;
  POSITION pos = list.GetFirstSelectedItemPosition();
  return pos ? list.GetNextSelectedItem(pos) : -1;
}

// The item data of a sound row holds the resource id, so the lookup does not depend on the sort
// order. A row outside the list, including the -1 of FirstSelectedRow, gives null.
I_Resource* C_ResWndCellEdit::SoundOfRow(int row) {
  I_ResList* resources = m_state.ResourceList();
  if (!resources || row < 0 || row >= m_state.m_soundList.GetItemCount()) return nullptr;
  return resources->FindById(static_cast<int>(m_state.m_soundList.GetItemData(row)));
}

void C_ResWndCellEdit::RenameEquation() {
  if (!m_state.m_manager) return;
  int row = FirstSelectedRow(m_state.m_equationList);
  if (row < 0) return;
  m_wnd.SetFocus();
  // Column 1 holds the equation name; OnLabelEditDone tests for the same number.
  OpenLabelEdit(m_state.m_equationList, row, 1);
}

void C_ResWndCellEdit::EditReservedSize() {
  tagResMgrCapabilities* caps = m_state.m_manager ? m_state.m_manager->GetCapabilities() : nullptr;
  // A reserved size is offered only when the chip allows external resources, matching
  // RunSettingsCheck, which resets the size otherwise. A hidden column has no cell to edit.
  if (!caps || !caps->externalAllowed || m_state.m_columns[4].hidden || m_state.m_columns[4].index < 0) return;
  int row = FirstSelectedRow(m_state.m_soundList);
  if (row < 0 || !SoundOfRow(row)) return;
  OpenLabelEdit(m_state.m_soundList, row, m_state.m_columns[4].index);
}

void C_ResWndCellEdit::EditResampleRate() {
  if (!m_state.m_manager || m_state.m_columns[10].hidden || m_state.m_columns[10].index < 0) return;
  int row = FirstSelectedRow(m_state.m_soundList);
  // No separate test for an empty selection is needed, because SoundOfRow answers null for row -1.
  I_Resource* r = SoundOfRow(row);
  if (!r || r->GetKind() != kResSpeech) return;
  OpenLabelEdit(m_state.m_soundList, row, m_state.m_columns[10].index);
}

// Unlike the other commands this one searches the selection for the first speech row: with a
// melody in row 2 and speech in row 5 selected, row 5 is edited.
void C_ResWndCellEdit::EditVolumeBoost() {
  if (!m_state.m_manager || m_state.m_columns[9].hidden || m_state.m_columns[9].index < 0) return;
  int row = -1;
  POSITION pos = m_state.m_soundList.m_hWnd ? m_state.m_soundList.GetFirstSelectedItemPosition() : nullptr;
  while (pos) {
    int r = m_state.m_soundList.GetNextSelectedItem(pos);
    I_Resource* res = SoundOfRow(r);
    if (res && res->GetKind() == kResSpeech) {
      row = r;
      break;
    }
  }
  if (row < 0) return;
  int column = m_state.m_columns[9].index;
  CRect cell;
  m_state.m_soundList.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
  if (!m_levelCombo) m_levelCombo = new C_LabelComboBox;
  if (!m_levelCombo->m_hWnd) {
    m_levelCombo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, cell, &m_state.m_soundList, kLevelComboId);
    m_levelCombo->SetFont(m_state.m_soundList.GetFont());
    // The entries are added once, together with the window; later calls reuse them.
    for (float level : m_wnd.ResourceCommands().m_boostLevels) m_levelCombo->AddString(LevelText(level).c_str());
  }
  float value = static_cast<float>(std::atof(m_state.m_soundList.GetItemText(row, column)));
  m_wnd.ResourceCommands().IsOtherThanLevels(&value, 1);
  std::string wanted = LevelText(value);
  // Entry 0 stays chosen when no level matches the cell's text.
  int select = 0;
  for (int i = 0; i < m_levelCombo->GetCount(); ++i) {
    CString entry;
    m_levelCombo->GetLBText(i, entry);
    if (strcasecmp(entry, wanted.c_str()) == 0) {
      select = i;
      break;
    }
  }
  CString before;
  if (m_levelCombo->GetCount() > 0) m_levelCombo->GetLBText(select, before);
  m_levelCombo->m_other = before;
  m_levelCombo->SetWindowText(before);
  // The combo's target is kept here because OnLevelComboDone runs later, when the selection may
  // have changed.
  m_comboRow = row;
  m_comboColumn = column;
  m_comboList = IDC_SOUND_LIST;
  int entryHeight = m_levelCombo->GetItemHeight(0);
  // The height of a drop-down combo includes its opened list. With 5 levels and entries 16 pixels
  // high this gives 16 * 7 = 112 pixels, two rows more than the levels need.
  cell.bottom = cell.top + entryHeight * (static_cast<int>(m_wnd.ResourceCommands().m_boostLevels.size()) + 2);
  m_levelCombo->MoveWindow(&cell);
  m_levelCombo->ShowWindow(SW_SHOW);
  m_levelCombo->SetCurSel(select);
  m_levelCombo->SetFocus();
}

// The list id and the column together select the branch; a column that is hidden by now matches
// none of the sound branches.
void C_ResWndCellEdit::OnLabelEditDone() {
  if (!m_state.m_manager || !m_labelEdit || !m_labelEdit->m_hWnd) return;
  int row = m_labelEdit->m_item, column = m_labelEdit->m_subItem, listId = m_labelEdit->m_extra;
  std::string text = static_cast<const char*>(m_labelEdit->m_text);
  if (listId == IDC_SOUND_LIST && !m_state.m_columns[4].hidden && column == m_state.m_columns[4].index) {
    I_Resource* r = SoundOfRow(row);
    if (!r) return;
    // The text is read as a number and cut to a whole one: "12.9" gives 12, and text without a
    // leading number gives 0.
    int value = static_cast<int>(std::atof(text.c_str()));
    r->SetReservedSize(value);
    r->SetFlag(1, 0);
    // RunSettingsCheck skips resources whose flag 2 is set, so clearing it brings the edited sound
    // back into the check.
    r->SetFlag(2, 0);
    m_wnd.MarkModified(1);
    m_state.m_soundList.SetItemText(row, column, SizeText(value).c_str());
    m_state.m_soundList.SetFocus();
  } else if (listId == IDC_EQUATION_LIST && column == 1) {
    I_EquList* equations = m_state.EquationListModel();
    // The row was stored when the edit opened, so it is tested against the present list before its
    // id is read.
    if (equations && row >= 0 && row < m_state.m_equationList.GetItemCount()) {
      int id = static_cast<int>(m_state.m_equationList.GetItemData(row));
      I_Equation* edited = equations->FindById(id);
      I_Equation* same = equations->FindByName(text.c_str());
      // A name held by another equation is refused, while a match with the same id is the edited
      // equation itself. A refused or unchanged name leaves the model, the cell and the modified
      // state as they were.
      if (edited && IsValidResourceName(text.c_str(), 0) && (!same || same->GetId() == id) &&
          text != edited->GetName()) {
        edited->SetName(text.c_str());
        m_state.m_equationList.SetItemText(row, column, text.c_str());
        m_wnd.MarkModified(1);
      }
    }
    m_state.m_equationList.SetFocus();
  } else if (listId == IDC_SOUND_LIST && !m_state.m_columns[10].hidden && column == m_state.m_columns[10].index) {
    I_Resource* r = SoundOfRow(row);
    if (!r) return;
    int value = static_cast<int>(std::atof(text.c_str()));
    r->SetFlag(2, 0);
    // The old rate must be compared before the new one is set, or the comparison would never see a
    // change.
    bool changed = r->GetSettings()->GetResampleRate() != value;
    r->GetSettings()->SetResampleRate(value);
    m_wnd.MarkModified(1);
    m_state.m_soundList.SetItemText(row, column, SizeText(value).c_str());
    m_state.m_soundList.SetFocus();
    if (changed) m_wnd.ResourceCommands().HandOverChangedFiles();
  }
}

void C_ResWndCellEdit::OnLevelComboDone() {
  if (!m_levelCombo || !m_levelCombo->m_hWnd || !m_state.m_manager || m_comboList != IDC_SOUND_LIST ||
      m_state.m_columns[9].hidden || m_comboColumn != m_state.m_columns[9].index)
    return;
  float v = static_cast<float>(std::atof(m_levelCombo->m_selectedText));
  if (I_Resource* r = SoundOfRow(m_comboRow)) {
    r->SetFlag(2, 0);
    bool changed = r->GetSettings()->GetVolumeBoost() != v;
    r->GetSettings()->SetVolumeBoost(v);
    m_wnd.MarkModified(1);
    // The value is read back so that the cell shows what the settings really hold, not what was
    // typed.
    float stored = r->GetSettings()->GetVolumeBoost();
    // The temporary string from LevelText lives until the end of the full statement, so its
    // pointer is still valid inside SetItemText.
    m_state.m_soundList.SetItemText(m_comboRow, m_comboColumn, stored == 0.0f ? "-" : LevelText(stored).c_str());
    m_state.m_soundList.SetFocus();
    if (changed) m_wnd.ResourceCommands().HandOverChangedFiles();
  }
}
