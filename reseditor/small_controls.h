// The small edit and combo-box controls of the resource editor's windows: a numeric edit, the two
// in-place cell editors that report to the window owning the edited list, and a read-only
// file-name edit that shows a long path shortened.
#pragma once

#include <string>

#include "platform/fw/fw.h"

class CMyNumEdit : public CEdit {
 public:
  void AllowDecimalPoint(bool allow) { m_decimalPoint = allow; }
  void OnChar(UINT ch, UINT repeat, UINT flags) override;

 protected:
  DECLARE_MESSAGE_MAP()
  bool m_decimalPoint = false;
};

class C_LabelEdit : public CEdit {
 public:
  CString m_text;      // taken when editing ends
  CString m_before;    // restored by Esc
  int m_item = -1;     // the edited cell, as the owner of the list keeps it
  int m_subItem = -1;
  int m_extra = 0;
  int m_labelMode = 1;

  // Starts editing: remembers the text Esc restores.
  void BeginEdit(const char* text);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* newWnd) override;
  UINT OnGetDlgCode() override;

 protected:
  DECLARE_MESSAGE_MAP()
  void CtrlLetter(UINT letter);
};

class C_LabelComboBox : public CComboBox {
 public:
  int m_selected = 0;
  int m_labelMode = 1;
  CString m_selectedText;
  CString m_other;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnKillFocus(CWnd* newWnd) override;

 protected:
  DECLARE_MESSAGE_MAP()
  void Finish(HWND newFocus);
};

class CFilenameEdit : public CEdit {
 public:
  // Keeps the full path, shows it shortened to the edit's width and puts it in the tooltip.
  void SetPath(const char* path);
  const CString& GetPath() const { return m_path; }
  CToolTipCtrl* GetToolTip() { return m_tooltip.m_hWnd ? &m_tooltip : nullptr; }
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  CString m_path;
  CToolTipCtrl m_tooltip;
};

// The shortened form of a path that fits the width in the DC's font (at most 520 characters).
std::string CompactPath(CDC* dc, const std::string& path, int width);
// Data exchange of a file-name edit: the full path, never the shortened text.
void DDX_FilenameEdit(CDataExchange* dx, int id, CFilenameEdit& control, CString& path);
