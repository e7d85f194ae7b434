// C_IDEBaseTabDlg: base of the option pages; message 1126 becomes ApplyPage / QueryPartChange.
#pragma once

#include "platform/fw/fw.h"

// In its own namespace: the project library has a page base of the same name for the shell's pages.
namespace ide_options {

class C_IDEBaseTabDlg : public CDialog {
 public:
  C_IDEBaseTabDlg(const ui::DialogTemplate* pTemplate, CWnd* pParent);

  // Validates the page, stores its values and answers nonzero; 0 keeps the dialog open.
  virtual int ApplyPage() = 0;
  // The part number is about to change to partNumber; 0 refuses.
  virtual int QueryPartChange(const char* partNumber);
  // A notice the page's owner sends it (code 8 of message 1128); 1 in the base.
  virtual int OnPageNotify(int code);

  BOOL Create(CWnd* pParent) { return CreateIndirect(GetTemplate(), pParent); }

 protected:
  void OnOK() override;
  void OnCancel() override;
  void OnPaint() override;
  afx_msg LRESULT OnPageMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPageNotice(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

}  // namespace ide_options
