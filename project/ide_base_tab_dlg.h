// C_IDEBaseTabDlg: the common base of the tabbed option pages that the shell places in its own window.
#pragma once

#include "platform/fw/dialog.h"

class C_IDEBaseTabDlg : public CDialog {
 public:
  C_IDEBaseTabDlg(const ui::DialogTemplate* tmpl, HWND parent);
  ~C_IDEBaseTabDlg() override;

  // Stores the page's values.
  virtual int Apply() = 0;
  virtual int OnChipChanged(const char* chipName);
  virtual int OnPageNotify(int code);

  // Makes the page as a modeless child of the window given at construction.
  BOOL CreatePage();

  // Enter and Escape do not close the page: they go to the parent as IDOK and IDCANCEL.
  void OnOK() override;
  void OnCancel() override;

 protected:
  LRESULT OnPageCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnPageNotice(WPARAM wParam, LPARAM lParam);
  // The window handle is kept, not a wrapper object: the shell's window outlives any wrapper.
  HWND m_hParent;
  DECLARE_MESSAGE_MAP()
};
