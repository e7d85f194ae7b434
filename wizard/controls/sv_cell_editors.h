// The two short-lived editors a list places over a cell: a one-line text editor and a drop-down
// list. Each tells the list's parent the result with LVN_ENDLABELEDIT when it loses the focus,
// then destroys its window and frees itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fw/fw.h"

constexpr UINT kEditCellId = 4660;
constexpr UINT kComboCellId = 4661;

class CSvEditCell : public CEdit {
 public:
  CSvEditCell(int row, int column, const char* text) : m_nRow(row), m_nColumn(column), m_strInitial(text ? text : "") {}
  int IsCancelled() const { return m_bCancelled; }
  // Makes the window over the cell (a child of the list) and starts the edit.
  BOOL Create(DWORD style, const RECT& rect, CWnd* list, UINT id);

  UINT OnGetDlgCode() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  void PostNcDestroy() override { delete this; }

 private:
  void FitWidth();
  int m_nRow;
  int m_nColumn;
  std::string m_strInitial;
  int m_bCancelled = 0;
};

class CSvComboBoxCell : public CComboBox {
  DECLARE_MESSAGE_MAP()
 public:
  // Where the chosen value goes (the list's cell store): row, column, value.
  using CellValueSink = std::function<void(int, int, uint64_t)>;

  CSvComboBoxCell(int row, int column, const std::vector<std::string>& choices)
      : m_choices(choices), m_nColumn(column), m_nRow(row) {}
  // 1: the value of entry i is i + 1; 0: it is 1 shifted left by i.
  void SetValueMode(int mode) { m_nValueMode = mode; }
  // With the separator option a choice "-" becomes a line under the entry before it.
  void SetSeparatorOption(int on) { m_bSeparator = on; }
  void SetCellValueSink(CellValueSink sink) { m_sink = std::move(sink); }
  const std::vector<int>& Separators() const { return m_separators; }
  uint64_t ValueOf(int index) const;
  HWND DropList() const { return m_hList; }
  // Makes the window over the cell (a child of the list) with the choices, and takes the focus.
  BOOL Create(DWORD style, const RECT& rect, CWnd* list, UINT id);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  void PostNcDestroy() override;

 protected:
  afx_msg BOOL OnDropDown();
  afx_msg BOOL OnCloseUp();

 private:
  friend LRESULT SeparatorListProc(HWND, UINT, WPARAM, LPARAM);
  void DrawSeparators(HWND list);

  std::vector<std::string> m_choices;
  int m_nColumn;
  int m_nRow;
  int m_nValueMode = 1;
  int m_bCancelled = 0;
  int m_bSeparator = 0;
  std::vector<int> m_separators;
  int m_nMarginLeft = 2;
  int m_nMarginRight = 2;
  int m_nPenWidth = 1;
  CellValueSink m_sink;
  HWND m_hList = nullptr;
  WNDPROC m_pfnListProc = nullptr;
};

// The drop list's procedure while a combo cell with separators owns it.
LRESULT SeparatorListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
