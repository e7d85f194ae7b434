// A dialog object over the window layer: its procedure is a member, run modally or as a child.
#pragma once

#include "platform/ui/dialog.h"

class C_DialogHost {
 public:
  C_DialogHost() = default;
  C_DialogHost(const C_DialogHost&) = delete;
  C_DialogHost& operator=(const C_DialogHost&) = delete;
  virtual ~C_DialogHost();

  // EndDialog's value, or -1 when the window cannot be made.
  INT_PTR DoModal(const ui::DialogTemplate& tmpl, HWND owner);
  HWND Create(const ui::DialogTemplate& tmpl, HWND parent);
  HWND GetHwnd() const { return m_hWnd; }
  HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }

 protected:
  // TRUE when the message was handled (WM_INITDIALOG: TRUE gives the first control the focus).
  virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  HWND m_hWnd = nullptr;

 private:
  ui::DialogProc Proc();
};

// The text of a window, at most `limit` characters (as a fixed buffer would take it).
std::string WindowText(HWND hwnd, int limit);
