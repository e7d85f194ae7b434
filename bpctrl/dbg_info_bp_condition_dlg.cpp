// The condition dialog.
#include "bpctrl/dbg_info_bp_condition_dlg.h"

#include <cstdlib>
#include <string>

#include "bpctrl/bp_dialog_templates.h"

// Shows a condition's expression and skip count and writes changes straight back into the
// C_DBGInfoCondition given to the constructor. Run() blocks until EndDialog, and OK closes the
// dialog only when IsSyntaxValid() accepts the expression. Cancel undoes nothing, so the caller
// should pass a copy and keep it only on IDOK, as C_DBGInfoBPDlg2::EditCondition does.
INT_PTR C_DBGInfoBPConditionDlg::Run(HWND owner) { return DoModal(ConditionDialogTemplate(), owner); }

INT_PTR C_DBGInfoBPConditionDlg::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      m_hExpression = Item(IDC_COND_EXPRESSION);
      m_hSkip = Item(IDC_COND_SKIP);
      // The edits' own change notes would cut a long expression to the edit's limit.
      m_bFilling = true;
      SetWindowText(m_hExpression, m_pCondition->Expression().c_str());
      SetWindowText(m_hSkip, std::to_string(m_pCondition->SkipCount()).c_str());
      m_bFilling = false;
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      UINT code = HIWORD(wParam);
      if (code == EN_CHANGE && !m_bFilling) {
        if (id == IDC_COND_EXPRESSION) {
          m_pCondition->SetExpression(WindowText(m_hExpression, 259).c_str());
        } else if (id == IDC_COND_SKIP) {
          std::string text = WindowText(m_hSkip, 31);
          // Clearing the field stores 0, so the old count does not linger.
          m_pCondition->SetSkipCount(text.empty() ? 0 : std::atoi(text.c_str()));
        }
        return TRUE;
      }
      if (id == IDOK && code == BN_CLICKED) {
        // A rejected expression leaves the dialog open for correction.
        if (m_pCondition->IsSyntaxValid()) EndDialog(m_hWnd, IDOK);
        else MessageBox(m_hWnd, "Syntax error!", "Syntax Error", MB_OK | MB_ICONERROR);
        return TRUE;
      }
      if (id == IDCANCEL && code == BN_CLICKED) {
        EndDialog(m_hWnd, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}
