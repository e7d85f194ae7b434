// What the wizard's two editable lists share: the column count through the header's handle, the sets
// of combo and read-only columns, the cell under a point and the rectangle of a cell's editor.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/fw/fw.h"
#include "platform/ui/listview.h"

namespace listcells {

// Through the header's handle: the list's header wrapper is only a plain window here.
inline int ColumnCount(HWND list) {
  HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

inline bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Adds x to the set (flag nonzero) or takes it out; each column stands once.
inline void SetMember(std::vector<int>& v, int x, BOOL flag) {
  auto it = std::find(v.begin(), v.end(), x);
  if (flag && it == v.end()) v.push_back(x);
  if (!flag && it != v.end()) v.erase(it);
}

// The row and column of a report-view list under a point (client coordinates); false outside the rows.
inline bool HitTestCell(CListCtrl& list, POINT point, int* row, int* column) {
  if ((list.GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return false;
  LVHITTESTINFO info{};
  info.pt = point;
  const int r = list.HitTest(&info);
  if (r < 0) return false;
  CRect bounds;
  if (!list.GetItemRect(r, &bounds, LVIR_BOUNDS) || !bounds.PtInRect(point)) return false;
  int left = bounds.left;
  for (int c = 0, n = ColumnCount(list.m_hWnd); c < n; ++c) {
    const int width = list.GetColumnWidth(c);
    if (point.x >= left && point.x <= left + width) {
      *row = r;
      *column = c;
      return true;
    }
    left += width;
  }
  return false;
}

// Scrolls a column starting at x (client coordinates) into view: by x when it starts outside the
// client area, else by what it reaches past the right edge; the amount scrolled.
inline int ScrollColumnIntoView(CListCtrl& list, int column, int x) {
  CRect client;
  list.GetClientRect(&client);
  const int width = list.GetColumnWidth(column);
  int amount = 0;
  if (x < client.left || x > client.right)
    amount = x;
  else if (x + width > client.right)
    amount = x + width - client.right;
  if (amount) list.Scroll(CSize(amount, 0));
  return amount;
}

// The rectangle of a cell's editor, after its column was scrolled into view.
inline void CellEditRect(CListCtrl& list, int row, int column, CRect* rect) {
  CRect bounds;
  list.GetItemRect(row, &bounds, LVIR_BOUNDS);
  CRect client;
  list.GetClientRect(&client);
  bounds.right = std::min<int>(bounds.right, client.right);
  int x = bounds.left;
  for (int c = 0; c < column; ++c) x += list.GetColumnWidth(c);
  const int amount = ScrollColumnIntoView(list, column, x);
  *rect = bounds;
  rect->left = x - amount;
  rect->right = rect->left + list.GetColumnWidth(column);
}

}  // namespace listcells
