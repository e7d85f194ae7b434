// In-place editing of list cells: the label editor and the level combo box.
#pragma once

#include "platform/fw/fw.h"

// Declares the cell editor that puts an edit or a drop-down over a list cell and later applies the
// result to the stored cell.
class I_Resource;
class C_LabelEdit;
class C_LabelComboBox;

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndCellEdit {
 public:
  C_ResWndCellEdit(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndCellEdit(const C_ResWndCellEdit&) = delete;
  C_ResWndCellEdit& operator=(const C_ResWndCellEdit&) = delete;

  // ---- in-place cell editing ----
  void RenameEquation();    // 32788
  void EditReservedSize();  // 57643
  void EditResampleRate();
  void EditVolumeBoost();
  void OnLabelEditDone();   // message 1027
  void OnLevelComboDone();  // message 1028
  bool IsCellEditorVisible() const;
  void OpenLabelEdit(CListCtrl& list, int row, int column);
  int FirstSelectedRow(CListCtrl& list);
  I_Resource* SoundOfRow(int row);
  C_LabelEdit* m_labelEdit = nullptr;
  C_LabelComboBox* m_levelCombo = nullptr;
  // Target cell of the level combo, set by EditVolumeBoost and read by OnLevelComboDone; the label
  // edit carries its own target.
  int m_comboRow = -1, m_comboColumn = -1, m_comboList = 0;

 private:
  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
