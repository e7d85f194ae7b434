// The modal "Breakpoint Dialog": the list of the caller's breakpoints in a working copy of the
// host's table, the pending row for a new one, the location pages and the list commands.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bpctrl/dbg_info_bp_pages.h"
#include "bpctrl/dbg_info_logic_break_point_table.h"
#include "bpctrl/dialog_host.h"
#include "platform/ui/listview.h"

// The list text of a breakpoint: "" when it has no location, else "at, {" location "} " condition.
std::string BreakPointRowText(I_DBGInfoLogicBreakPoint* bp);

class C_DBGInfoBPDlg2 final : public C_DialogHost {
 public:
  C_DBGInfoBPDlg2() = default;
  ~C_DBGInfoBPDlg2() override;

  HRESULT GetTable(I_DBGInfoBreakPointTable** out);
  HRESULT SetEvaluator(I_DBGInfoEvaluator* evaluator);
  // Both answer E_FAIL when the path cannot be converted, the file cannot be written or read, or
  // (LoadTable) the text is damaged; a damaged file adds nothing.
  HRESULT SaveTable(const char16_t* path);
  HRESULT LoadTable(const char16_t* path);
  HRESULT CopyTableFrom(I_DBGInfoBreakPointTable* table);
  HRESULT FillList();

  // What Initial gives; the held table becomes the working table when the dialog ends with OK.
  void SetHeld(I_DBGInfoBreakPointTable* table, I_DBGInfoEvaluator* evaluator);
  I_DBGInfoBreakPointTable* HeldTable() const { return m_pHeldTable; }
  I_DBGInfoEvaluator* HeldEvaluator() const { return m_pHeldEvaluator; }
  // The list dialog run modally (owned by the active window): IDOK, IDCANCEL, or -1.
  INT_PTR Run();

  C_DBGInfoLogicBreakPointTable& WorkingTable() { return m_table; }
  C_DBGInfoLogicBreakPoint& Pending() { return m_pending; }
  int CurrentRow() const { return m_nCurrentRow; }
  const std::vector<std::pair<int, int>>& RowMap() const { return m_rowMap; }

  // Used by the pages.
  void UpdateCurrentRow();
  HRESULT EditCondition(C_DBGInfoLogicBreakPoint* bp);

 protected:
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool OnInitDialog();
  void OnItemChanged(const NMLISTVIEW* change);
  HRESULT OnDelete();
  void OnDeleteAll();
  void CheckAll(bool check);
  void OnTabChanged();

  int RowCount() const;
  int LastRow() const { return RowCount() - 1; }
  int TableIndexOfRow(int row) const;  // -1 when the row has no entry
  int RowOfTableIndex(int index) const;
  C_DBGInfoLogicBreakPoint* BreakPointOfRow(int row);
  bool InsertRow(int row, C_DBGInfoLogicBreakPoint* bp);
  void SetRowCheck(int row, bool checked);
  void SelectRow(int row);
  bool CommitPending();
  bool DeleteRow(int row);
  void DeleteEntry(int index);
  void SetEnabledByRow(int row, bool enabled);
  // Entries at the same source location: the file name without regard to case and, unless the
  // line is -1, the same line. Only the caller's own (listed) entries count.
  bool SameSourceLocation(C_DBGInfoLogicBreakPoint* entry, const std::string& file, int line) const;

  HWND m_hTab = nullptr;
  HWND m_hList = nullptr;
  HWND m_hDelete = nullptr;
  HWND m_hDeleteAll = nullptr;
  HWND m_hNew = nullptr;
  C_DBGInfoBPSourceDlg m_sourcePage;
  C_DBGInfoBPAddressDlg m_addressPage;
  C_DBGInfoLogicBreakPointTable m_table;
  C_DBGInfoLogicBreakPoint m_pending;
  int m_nCurrentRow = 0;
  std::vector<std::pair<int, int>> m_rowMap;  // (row, table index)
  I_DBGInfoBreakPointTable* m_pHeldTable = nullptr;
  I_DBGInfoEvaluator* m_pHeldEvaluator = nullptr;
  bool m_bFilling = false;  // rows being made: their check states are not user changes
};
