// The equation list's commands: move, remove, location, enable state, auto rename and the equation clipboard.
#pragma once

#include <vector>

#include "platform/fw/fw.h"

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndEquationCommands {
 public:
  C_ResWndEquationCommands(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndEquationCommands(const C_ResWndEquationCommands&) = delete;
  C_ResWndEquationCommands& operator=(const C_ResWndEquationCommands&) = delete;

  // ---- equation clipboard (Copy 57634) ----
  void CopyEquations();
  // Paste (57637): the equations of a sound block go before the first selected one (or at the end).
  void PasteEquations();
  // Equation commands: 32786/32787 move, 32784 remove (asks), 57635 cut, 32795/32796 location,
  // 32823/32824 enable state (equation tab).
  void MoveEquations(int up);
  void RemoveEquations();
  void SetEquationLocation(int external);
  void SetEquationsEnabled(int enabled);
  std::vector<int> SelectedEquationIds();
  void SelectEquations(const std::vector<int>& ids);
  // Auto Rename (32789): the auto-naming dialog, then every or the selected equations renamed.
  void AutoRename();
  // The editor's block on the clipboard, checked; false when there is none or it is damaged.
  bool ReadEquationClipboard(std::vector<struct S_EquClipEquation>* out);
  UINT m_clipboardFormat = 0;

 private:
  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
