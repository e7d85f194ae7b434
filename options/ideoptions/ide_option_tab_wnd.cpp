// C_IDEOptionTabWnd: pages placed under the tab rows, one shown at a time.
#include "options/ideoptions/ide_option_tab_wnd.h"

#include <algorithm>

// Keeps a list of page windows next to the tab items and shows one of them at a time over the area
// below the tab row. Adding a page appends a tab and lays out the whole list again. A selection
// change picks the page by its index, so tabs and list must stay in the same order.
BEGIN_MESSAGE_MAP(C_IDEOptionTabWnd, CTabCtrl)
  ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

RECT C_IDEOptionTabWnd::DisplayArea() const {
  RECT tab;
  ::GetWindowRect(m_hWnd, &tab);
  HWND parent = ::GetParent(m_hWnd);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&tab), 2);
  // Without a tab the row count can be 0; one row is still reserved.
  int rows = std::max(1, GetRowCount());
  RECT item{};
  int itemHeight = GetItemRect(0, &item) ? item.bottom - item.top : TC_ITEM_HEIGHT;
  // One row of 20 pixels puts the pages 25 pixels below the top.
  return RECT{tab.left + 5, tab.top + rows * itemHeight + 5, tab.right - 5, tab.bottom - 5};
}

void C_IDEOptionTabWnd::AddPage(CWnd* page, const char* title) {
  if (!page) return;
  m_pages.push_back(Page{page->GetDlgCtrlID(), page, title ? title : ""});
  // A page lies above the tab control, as a window made after it does on the original system.
  ::SetWindowPos(page->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  InsertItem(GetItemCount(), title ? title : "");
  RECT area = DisplayArea();
  // An added tab can start another row, which moves the area for the earlier pages too.
  for (const Page& p : m_pages)
    ::SetWindowPos(p.window->m_hWnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  ShowPage(0);
}

void C_IDEOptionTabWnd::ShowPage(int index) {
  for (size_t i = 0; i < m_pages.size(); ++i)
    m_pages[i].window->ShowWindow(static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
}

// Leaves the selected tab alone; an unknown page changes nothing.
void C_IDEOptionTabWnd::ShowPage(CWnd* page) {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i].window == page) {
      ShowPage(static_cast<int>(i));
      return;
    }
}

BOOL C_IDEOptionTabWnd::OnSelChange(NMHDR*, LRESULT* result) {
  ShowPage(GetCurSel());
  if (result) *result = 0;
  return FALSE;
}

BOOL C_IDEOptionTabWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (id == IDOK || id == IDCANCEL) {
    ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return CTabCtrl::OnCommand(wParam, lParam);
}
