// Find and replace over the lists' cells.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "reseditor/dlg_find_replace.h"

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndFind {
 public:
  C_ResWndFind(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndFind(const C_ResWndFind&) = delete;
  C_ResWndFind& operator=(const C_ResWndFind&) = delete;

  void ReportRefusedNames(const std::vector<std::string>& refused);
  // Message 1026 of the Find & Replace dialog: 0 find next, 1 replace, 2 replace all.
  void OnFindReplace(int mode);
  // The cell matcher: the first occurrence of the find text in the columns from firstColumn to
  // lastColumn of the row; result is the cell text with it replaced. 1 found (firstColumn is set).
  int MatchAndReplaceCell(CListCtrl& list, int row, int& firstColumn, int lastColumn, std::string& result);
  C_DlgFindReplace m_findReplace;

 private:
  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
