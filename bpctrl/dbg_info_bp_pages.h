// The two location pages of the list dialog: source line (file and line) and address (bank and offset).
#pragma once

#include "bpctrl/dbg_info_logic_break_point.h"
#include "bpctrl/dialog_host.h"

class C_DBGInfoBPDlg2;

class C_DBGInfoBPPage : public C_DialogHost {
 public:
  void SetOwner(C_DBGInfoBPDlg2* owner) { m_pOwner = owner; }
  // The breakpoint the page edits from now on; Fill shows it.
  void SetBreakPoint(C_DBGInfoLogicBreakPoint* bp) { m_pBreakPoint = bp; }
  C_DBGInfoLogicBreakPoint* BreakPoint() const { return m_pBreakPoint; }
  virtual void Fill() = 0;

 protected:
  // Sets an edit's text without running the page's own change handling.
  void PutText(int id, const char* text);
  void EnableCondition(bool on) { EnableWindow(Item(225), on ? TRUE : FALSE); }
  bool HandleCondition(WPARAM wParam);
  bool PaintBackground();

  C_DBGInfoBPDlg2* m_pOwner = nullptr;
  C_DBGInfoLogicBreakPoint* m_pBreakPoint = nullptr;
  bool m_bUpdating = false;
};

class C_DBGInfoBPSourceDlg final : public C_DBGInfoBPPage {
 public:
  void Fill() override;

 protected:
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class C_DBGInfoBPAddressDlg final : public C_DBGInfoBPPage {
 public:
  void Fill() override;

 protected:
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// "0x" + digits, or digits + "h"; the value accumulates in 32 bits until the first non-digit.
// False for a text of neither form (value untouched) and at a non-digit (value so far kept).
bool ParseHexNumber(const char* text, int* result);
