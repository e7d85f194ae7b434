// CCheckListBox: a list box whose entries carry a check box and an enabled state.
#pragma once

#include <vector>

#include "platform/fw/control_wrappers.h"

class CCheckListBox : public CListBox {
 public:
  // 0 unchecked, 1 checked, 2 indeterminate. Out-of-range entries are ignored.
  void SetCheck(int index, int check);
  int GetCheck(int index) const;
  void Enable(int index, BOOL enabled = TRUE);
  BOOL IsEnabled(int index) const;

  // Owner drawing: the box, then the entry's text (grey when the entry is disabled).
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  struct State {
    int check = 0;
    bool enabled = true;
  };
  State* At(int index);
  const State* At(int index) const;
  mutable std::vector<State> m_states;  // by entry index
};
