// The "Breakpoint condition" dialog: edits a working copy of a condition's expression and skip count.
#pragma once

#include "bpctrl/dbg_info_condition.h"
#include "bpctrl/dialog_host.h"

class C_DBGInfoBPConditionDlg final : public C_DialogHost {
 public:
  explicit C_DBGInfoBPConditionDlg(C_DBGInfoCondition* condition) : m_pCondition(condition) {}
  // IDOK once the expression passes the evaluator's check, IDCANCEL, or -1.
  INT_PTR Run(HWND owner);

 protected:
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  HWND m_hExpression = nullptr;
  HWND m_hSkip = nullptr;
  C_DBGInfoCondition* m_pCondition;
  bool m_bFilling = false;
};
