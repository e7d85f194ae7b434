// C_HostOptionWindow: the shell's project-options window. It keeps every notification the option
// manager sends it (message 1124: page refreshes, forwarded commands, chip notices, memory-usage
// tables copied during the send), answers whether the chip item is read-only, and shows one
// option page of the manager as the shell's option tab draws it: a row per item with its label
// and value, headings shaded, inactive items grey, items in error red; the grid pages (7 and 9)
// as a row per item and a cell per column, in the cell colour the item gives.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/gdi/gdi.h"
#include "project/sv_option_mgr.h"
#include "project/sv_option_types.h"

class C_HostOptionWindow {
 public:
  struct Notice {
    WPARAM wParam;
    LPARAM lParam;
  };

  C_HostOptionWindow();
  ~C_HostOptionWindow();
  C_HostOptionWindow(const C_HostOptionWindow&) = delete;
  C_HostOptionWindow& operator=(const C_HostOptionWindow&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  const std::vector<Notice>& Notices() const { return m_notices; }
  // The notices with one wParam, in order.
  std::vector<LPARAM> NoticesOf(WPARAM wParam) const;
  const std::vector<tagMemoryUsageTable>& Tables() const { return m_tables; }
  void Clear();
  // The answer to "may the chip item change" (wParam 23): 1 makes the chip item read-only.
  void SetChipReadOnly(int answer) { m_nChipReadOnly = answer; }

  // Shows a page of the manager (sized to its rows) and repaints it.
  void ShowPage(I_SvOptionMgr* manager, int page, const char* title);
  // Shows a grid page with this many columns: rows whose cells all answer 0 are left out.
  void ShowGridPage(I_SvOptionMgr* manager, int page, const char* title, int columns);

  static constexpr int kRowHeight = 18;
  static constexpr int kWidth = 440;
  static constexpr int kGridColumnWidth = 120;  // grid pages wider than kWidth widen the window

 private:
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l);
  void Paint(HDC dc);
  void PaintGrid(HDC dc, HFONT normal, HFONT bold);
  // The rows of the current grid page: items with at least one cell shown.
  std::vector<int> GridRows();

  HWND m_hWnd = nullptr;
  std::vector<Notice> m_notices;
  std::vector<tagMemoryUsageTable> m_tables;
  int m_nChipReadOnly = 0;
  I_SvOptionMgr* m_pManager = nullptr;
  int m_nPage = 0;
  int m_nColumns = 0;  // 0: a list page
  std::string m_title;
};
