// The grid list's grid, tips, menu and column fitting; the colour button's drawing.
#include "wizard/controls/grid_list_ctrl.h"

#include <cstdio>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/tooltip.h"
#include "wizard/controls/sv_thin_controls.h"

namespace {

// The tip text of the last request, shared by every grid list of the process.
char g_tipText[260];
// A tip request is answered with a pointer that is read after the handler returns, so the text has
// to live in static storage and not on the stack. The next request overwrites it.
char16_t g_tipTextWide[260];

}  // namespace

// Both outputs are written on success alone; on a miss they keep what the caller put there.
bool C_GridListCtrl::CellAt(POINT client, int* row, int* column) {
  LVHITTESTINFO info{};
  info.pt = client;
  if (SubItemHitTest(&info) < 0 || info.iItem < 0) return false;
  *row = info.iItem;
  *column = info.iSubItem;
  return true;
}

bool C_GridListCtrl::CellTextAt(POINT client, CString* text) {
  int row = 0, column = 0;
  if (!CellAt(client, &row, &column)) return false;
  *text = GetItemText(row, column);
  return true;
}

// Row 2, column 1 gives 2 x 256 + 1 = 513. The first cell gives 0, a valid id, which is why a miss
// is -1. Ids stay distinct while columns are below 256.
int C_GridListCtrl::ToolHitTest(POINT client) {
  int row = 0, column = 0;
  if (!CellAt(client, &row, &column)) return -1;
  return row * 256 + column;
}

// The list paints itself first and the grid goes on top through a separate DC, since the base call
// has already used up the paint request.
void C_GridListCtrl::OnPaint() {
  CListCtrl::OnPaint();
  if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return;
  int header = 0, columns = 0;
  if (HWND h = HeaderWindow()) {
    CRect hr;
    ::GetClientRect(h, &hr);
    header = hr.bottom;
    columns = static_cast<int>(::SendMessage(h, HDM_GETITEMCOUNT, 0, 0));
  }
  const int rows = GetItemCount();
  CRect last;
  // Leaving here, before the DC and the pen are obtained, means that nothing has to be released.
  if (rows == 0 || !GetItemRect(rows - 1, &last, LVIR_BOUNDS)) return;
  const int rowHeight = last.Height();
  CRect client;
  GetClientRect(&client);
  HDC dc = ::GetDC(m_hWnd);
  HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = ::SelectObject(dc, pen);
  // Starting at minus the scroll position keeps the lines on the scrolled columns. With widths 100
  // and 50 and a scroll of 30, x runs -30, 70, 120 and the lines stand at 69 and 119.
  int x = -::GetScrollPos(m_hWnd, SB_HORZ);
  for (int i = 0; i < columns; ++i) {
    x += GetColumnWidth(i);
    // x is then at or past the right edge, so the row lines below still cross the whole visible
    // width.
    if (x >= client.right) break;
    ::MoveToEx(dc, x - 1, header, nullptr);
    ::LineTo(dc, x - 1, header + rows * rowHeight);
  }
  // One line under each row: with a header of 20 and rows of 16 the first is at 36.
  for (int k = 1; k <= rows; ++k) {
    ::MoveToEx(dc, 0, header + k * rowHeight, nullptr);
    ::LineTo(dc, x - 1, header + k * rowHeight);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  ::ReleaseDC(m_hWnd, dc);
}

void C_GridListCtrl::OnContextMenu(CWnd*, CPoint pos) {
  // The menu needs the screen position later, so a copy is converted for the hit test.
  POINT client = pos;
  ScreenToClient(&client);
  int row = 0, column = 0;
  if (!CellAt(client, &row, &column)) return;
  CMenu menu;
  menu.CreatePopupMenu();
  // Removing empties the second column, so a row where it is already empty gets a greyed item.
  if (!GetItemText(row, 1).IsEmpty()) {
    char text[32];
    std::snprintf(text, sizeof text, "Remove # %d", row);
    menu.AppendMenu(MF_STRING, kRemoveRow + static_cast<UINT>(row), text);
  } else {
    menu.AppendMenu(MF_STRING | MF_GRAYED, kRemoveRow + static_cast<UINT>(row), "&Remove");
  }
  menu.AppendMenu(MF_STRING, kRemoveAll, "Remove All");
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, pos.x, pos.y, this);
}

void C_GridListCtrl::EmptySecondColumn(int row) {
  // The menu id may name a row that the list does not have, so the range is checked here.
  if (row >= 0 && row < GetItemCount()) SetItemText(row, 1, "");
}

BOOL C_GridListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // A menu command comes with a zero lParam, while a control sends its window handle; this keeps a
  // child control with the same id from emptying cells.
  if (lParam == 0 && id == kRemoveAll) {
    for (int row = 0; row < GetItemCount(); ++row) EmptySecondColumn(row);
    return TRUE;
  }
  // Ids 100 to 115 stand for rows 0 to 15, so 103 empties row 3. Other ids go to the base class.
  if (lParam == 0 && id >= kRemoveRow && id < kRemoveRow + 16) {
    EmptySecondColumn(static_cast<int>(id - kRemoveRow));
    return TRUE;
  }
  return CListCtrl::OnCommand(wParam, lParam);
}

BOOL C_GridListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && (header->code == TTN_NEEDTEXT || header->code == TTN_NEEDTEXTW)) {
    const UINT flags = header->code == TTN_NEEDTEXT ? reinterpret_cast<NMTTDISPINFO*>(lParam)->uFlags
                                                    : reinterpret_cast<NMTTDISPINFOW*>(lParam)->uFlags;
    // A tool named by the list's own handle is not a cell.
    if (header->hwndFrom == m_hWnd && (flags & TTF_IDISHWND)) return FALSE;
    // The request does not carry the pointer's position, so it is asked for and converted to
    // client coordinates.
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    CString text;
    if (!CellTextAt(p, &text)) return FALSE;
    // Text longer than 259 characters is cut, leaving room for the terminator.
    std::snprintf(g_tipText, sizeof g_tipText, "%s", static_cast<const char*>(text));
    if (header->code == TTN_NEEDTEXT) {
      reinterpret_cast<NMTTDISPINFO*>(lParam)->lpszText = g_tipText;
    } else {
      // The narrow text is single-byte here: each byte is one UTF-16 unit of the code page's Latin range.
      size_t n = 0;
      // The cast to unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
      for (; g_tipText[n] && n + 1 < sizeof g_tipTextWide / sizeof g_tipTextWide[0]; ++n)
        g_tipTextWide[n] = static_cast<unsigned char>(g_tipText[n]);
      g_tipTextWide[n] = 0;
      reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = g_tipTextWide;
    }
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CListCtrl::OnNotify(wParam, lParam, pResult);
}

void C_GridListCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  SendHoverNotify(this);
  CListCtrl::OnMouseMove(nFlags, point);
}

void C_GridListCtrl::FitColumns(BOOL equal) {
  HWND header = HeaderWindow();
  const int n = header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  if (n == 0) return;
  // Drawing is off while the widths change, so the list repaints once at the end.
  SetRedraw(FALSE);
  CRect window;
  GetWindowRect(&window);
  const int bar = ::GetSystemMetrics(SM_CYHSCROLL);
  // Example: a window 300 wide with a bar of 17 leaves 278. Three equal columns get 92 each, and
  // the last grows to 109 when the rows fit without scrolling.
  const int room = window.Width() - (bar + 5);
  bool tall = false;
  if (GetItemCount() > 0) {
    CRect row;
    GetItemRect(0, &row, LVIR_BOUNDS);
    tall = GetItemCount() * row.Height() > window.Height();
  }
  int share;
  if (equal) {
    for (int i = 0; i < n - 1; ++i) SetColumnWidth(i, room / n);
    share = room / n;
  } else {
    int others = 0;
    for (int i = 0; i < n - 1; ++i) others += GetColumnWidth(i);
    share = room - others;
  }
  if (!tall) share += bar;
  SetColumnWidth(n - 1, share);
  SetRedraw(TRUE);
}

void CColorButton::SetTextColor(COLORREF colour) {
  // The special value is resolved now, so GetTextColor returns a real colour and a later change of
  // the system colours is not followed.
  m_crText = colour == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_BTNTEXT) : colour;
  if (m_hWnd) Invalidate(TRUE);
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item) {
  RECT r = item->rcItem;
  UINT state = DFCS_BUTTONPUSH | ((item->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0);
  ::DrawFrameControl(item->hDC, &r, DFC_BUTTON, state);
  CString caption;
  GetWindowText(caption);
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  // A disabled button ignores the owner's colour. The DC is borrowed, so its colour and background
  // mode are put back afterwards.
  COLORREF old = ::SetTextColor(item->hDC, disabled ? ::GetSysColor(COLOR_GRAYTEXT) : m_crText);
  int mode = ::SetBkMode(item->hDC, TRANSPARENT);
  ::DrawText(item->hDC, caption, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  ::SetBkMode(item->hDC, mode);
  ::SetTextColor(item->hDC, old);
}
