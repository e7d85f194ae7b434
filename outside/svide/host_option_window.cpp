// C_HostOptionWindow: the project-options window of the shell stand-in, with its notice log and
// its drawing of one option page.
#include "outside/svide/host_option_window.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/ui/dc.h"
#include "platform/ui/window.h"

namespace {

// Draws one option page of a manager and logs the notices sent to the window. ShowPage and
// ShowGridPage store the manager, page and column count, size the window to the rows they count
// and force a repaint; Paint then asks the manager for the items again, so the manager must stay
// alive while its page is shown. A column count of 0 selects the label-and-value list, a higher
// one the grid. Proc finds the object through the window's user data, which the destructor clears
// before it destroys the window.
constexpr const char kClass[] = "SvIDEHostOptionWindow";
constexpr int kTitleHeight = 22;
constexpr int kValueColumn = 240;

const COLORREF kTitleBack = RGB(64, 96, 160);
const COLORREF kHeadingBack = RGB(223, 223, 223);
const COLORREF kGridLine = RGB(230, 230, 230);
const COLORREF kText = RGB(0, 0, 0);
const COLORREF kInactive = RGB(150, 150, 150);
const COLORREF kError = RGB(200, 0, 0);

void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// LineTo leaves out the end point, so x1 and y1 are exclusive. The old pen goes back before the
// delete, since a pen must not be deleted while it is selected.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c) {
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Text(HDC dc, RECT r, const char* text, COLORREF c) {
  SetTextColor(dc, c);
  DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

}  // namespace

C_HostOptionWindow::C_HostOptionWindow() {
  // The static makes the class register once, however many windows are built.
  static bool registered = ui::register_class(kClass, &C_HostOptionWindow::Proc);
  (void)registered;
  m_hWnd = ui::create_window(kClass, "Project Options", WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, 120}, nullptr, 0);
  SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

C_HostOptionWindow::~C_HostOptionWindow() {
  if (m_hWnd && IsWindow(m_hWnd)) {
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
  }
}

std::vector<LPARAM> C_HostOptionWindow::NoticesOf(WPARAM wParam) const {
  std::vector<LPARAM> out;
  for (const Notice& n : m_notices) {
    if (n.wParam == wParam) out.push_back(n.lParam);
  }
  return out;
}

void C_HostOptionWindow::Clear() {
  m_notices.clear();
  m_tables.clear();
}

void C_HostOptionWindow::ShowPage(I_SvOptionMgr* manager, int page, const char* title) {
  // Zero columns makes Paint draw the list layout, even after a grid page.
  m_nColumns = 0;
  m_pManager = manager;
  m_nPage = page;
  m_title = title ? title : "";
  // Items a page does not show (inactive and without a label) take no row.
  int rows = 0;
  I_CUElementList<int>* items = nullptr;
  if (manager && manager->GetPageItems(page, &items) && items) {
    std::vector<char> value(kItemValueBufferSize);
    for (int i = 0; i < items->GetCount(); ++i) {
      int item = 0;
      items->GetAt(i, &item);
      tagOptionItemInfo rec{};
      rec.value = value.data();
      // Paint skips rows by this same test; if the two differ, the window height no longer fits
      // the rows drawn.
      if (manager->GetItemInfo(page, item, &rec) || rec.label[0]) ++rows;
    }
  }
  MoveWindow(m_hWnd, 0, 0, kWidth, kTitleHeight + rows * kRowHeight + 1, TRUE);
  InvalidateRect(m_hWnd, nullptr, TRUE);
  UpdateWindow(m_hWnd);
}

void C_HostOptionWindow::ShowGridPage(I_SvOptionMgr* manager, int page, const char* title, int columns) {
  m_pManager = manager;
  m_nPage = page;
  // A count below 1 becomes 1, because 0 would select the list layout.
  m_nColumns = columns > 0 ? columns : 1;
  m_title = title ? title : "";
  // GridRows reads the manager, page and column fields, so they are set first.
  int rows = static_cast<int>(GridRows().size());
  const int width = m_nColumns * kGridColumnWidth > kWidth ? m_nColumns * kGridColumnWidth : kWidth;
  MoveWindow(m_hWnd, 0, 0, width, kTitleHeight + rows * kRowHeight + 1, TRUE);
  InvalidateRect(m_hWnd, nullptr, TRUE);
  UpdateWindow(m_hWnd);
}

// Returns the items that have at least one active column, in the manager's order; an item for
// which GetItemInfo answers 0 in each column takes no row. ShowGridPage sizes the window from this
// list and PaintGrid draws from it, so height and rows agree. Without a manager or an item list
// the result is empty.
std::vector<int> C_HostOptionWindow::GridRows() {
  std::vector<int> rows;
  I_CUElementList<int>* items = nullptr;
  if (!m_pManager || !m_pManager->GetPageItems(m_nPage, &items) || !items) return rows;
  std::vector<char> value(kItemValueBufferSize);
  for (int i = 0; i < items->GetCount(); ++i) {
    int item = 0;
    items->GetAt(i, &item);
    for (int c = 0; c < m_nColumns; ++c) {
      tagOptionItemInfo rec{};
      rec.column = c;
      rec.value = value.data();
      if (m_pManager->GetItemInfo(m_nPage, item, &rec)) {
        rows.push_back(item);
        break;
      }
    }
  }
  return rows;
}

void C_HostOptionWindow::PaintGrid(HDC dc, HFONT normal, HFONT bold) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  // The division needs a column count above 0, which Paint checks before calling.
  const int width = client.right / m_nColumns;
  std::vector<char> value(kItemValueBufferSize), error(kItemValueBufferSize), note(kItemValueBufferSize);
  int shown = 0;
  for (int item : GridRows()) {
    const int top = kTitleHeight + shown++ * kRowHeight;
    for (int c = 0; c < m_nColumns; ++c) {
      tagOptionItemInfo rec{};
      rec.column = c;
      // The buffers are shared by all cells, so they are emptied to keep one cell's text from
      // showing up in the next.
      value[0] = error[0] = note[0] = '\0';
      rec.value = value.data();
      rec.error = error.data();
      rec.note = note.data();
      const int active = m_pManager->GetItemInfo(m_nPage, item, &rec);
      const int left = c * width;
      // The last cell runs to the client edge to take the division's remainder: 400 pixels in 3
      // columns give 133 each, and the last spans 266 to 400.
      RECT cell{left, top, c == m_nColumns - 1 ? client.right : left + width, top + kRowHeight};
      if (active && rec.colourFlag == 1) Fill(dc, cell, static_cast<COLORREF>(rec.colour));
      Line(dc, cell.left, top + kRowHeight - 1, cell.right, top + kRowHeight - 1, kGridLine);
      Line(dc, cell.right - 1, top, cell.right - 1, top + kRowHeight - 1, kGridLine);
      // An inactive cell keeps its grid lines but gets no text.
      if (!active) continue;
      // Header cells show their label, the others their value.
      const bool header = rec.style == kStyleHeading || rec.colourFlag == 1;
      SelectObject(dc, header ? bold : normal);
      const char* text = rec.style == kStyleHeading ? rec.label : value.data();
      Text(dc, RECT{cell.left + 3, top, cell.right - 3, top + kRowHeight}, text, rec.errorFlag == 1 ? kError : kText);
    }
  }
}

LRESULT C_HostOptionWindow::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<C_HostOptionWindow*>(GetWindowLongPtr(h, GWLP_USERDATA));
  if (self && m == kOptionHostMessage) {
    self->m_notices.push_back(Notice{w, l});
    if (w == kNotifyMemoryTable && l) {
      // The notice log holds only the address, so the table itself is copied while the sender
      // still holds it.
      tagMemoryUsageTable table;
      std::memcpy(&table, reinterpret_cast<const void*>(l), sizeof table);
      self->m_tables.push_back(table);
    }
    // The question is answered through the caller's int, before the send returns.
    if (w == kNotifyAskChipReadOnly && l) *reinterpret_cast<int*>(l) = self->m_nChipReadOnly;
    return 1;
  }
  // Paint fills the whole client area itself, so erasing first would only add flicker.
  if (m == WM_ERASEBKGND) return 1;
  if (self && m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    self->Paint(dc);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

void C_HostOptionWindow::Paint(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  Fill(dc, client, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  HFONT normal = CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
  HFONT bold = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
  HGDIOBJ oldFont = SelectObject(dc, bold);
  Fill(dc, RECT{0, 0, client.right, kTitleHeight}, kTitleBack);
  Text(dc, RECT{6, 0, client.right - 6, kTitleHeight}, m_title.c_str(), RGB(255, 255, 255));

  I_CUElementList<int>* items = nullptr;
  if (m_nColumns > 0) {
    PaintGrid(dc, normal, bold);
  } else if (m_pManager && m_pManager->GetPageItems(m_nPage, &items) && items) {
    std::vector<char> value(kItemValueBufferSize), error(kItemValueBufferSize), note(kItemValueBufferSize);
    int shown = 0;
    for (int i = 0; i < items->GetCount(); ++i) {
      int item = 0;
      items->GetAt(i, &item);
      tagOptionItemInfo rec{};
      value[0] = error[0] = note[0] = '\0';
      rec.value = value.data();
      rec.error = error.data();
      rec.note = note.data();
      int active = m_pManager->GetItemInfo(m_nPage, item, &rec);
      if (!active && !rec.label[0]) continue;
      const int top = kTitleHeight + shown++ * kRowHeight;
      RECT row{0, top, client.right, top + kRowHeight};
      // Inactive wins over the error colour, and only the value or check box takes this colour:
      // the label of an item in error stays black.
      COLORREF colour = !active ? kInactive : rec.errorFlag == 1 ? kError : kText;
      if (rec.style == kStyleHeading) {
        Fill(dc, row, kHeadingBack);
        SelectObject(dc, bold);
        Text(dc, RECT{6, top, client.right - 6, top + kRowHeight}, rec.label, active ? kText : kInactive);
        continue;
      }
      SelectObject(dc, normal);
      Line(dc, 0, top + kRowHeight - 1, client.right, top + kRowHeight - 1, kGridLine);
      Line(dc, kValueColumn - 4, top, kValueColumn - 4, top + kRowHeight - 1, kGridLine);
      Text(dc, RECT{6, top, kValueColumn - 8, top + kRowHeight}, rec.label, active ? kText : kInactive);
      int x = kValueColumn;
      if (rec.style == kStyleCheck) {
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Rectangle(dc, x, top + 3, x + 12, top + 15);
        // Only the exact text "Checked" gets a tick. With x at 240 it goes from 242 down to 245
        // and up to 250, inside the box of 240 to 252.
        if (std::strcmp(value.data(), "Checked") == 0) {
          MoveToEx(dc, x + 2, top + 9, nullptr);
          LineTo(dc, x + 5, top + 12);
          LineTo(dc, x + 10, top + 5);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        continue;
      }
      bool drop = rec.style == kStyleDropList || rec.style == kStyleDropEdit || rec.style == kStyleChipItems;
      // A drop-down value ends 20 pixels before the edge, clear of the arrow, which spans 15 to 7
      // pixels from it.
      int right = drop ? client.right - 20 : client.right - 4;
      Text(dc, RECT{x, top, right, top + kRowHeight}, value.data(), colour);
      if (drop && active) {
        POINT arrow[3] = {{client.right - 15, top + 7}, {client.right - 7, top + 7}, {client.right - 11, top + 11}};
        HBRUSH b = CreateSolidBrush(kText);
        HGDIOBJ oldBrush = SelectObject(dc, b);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Polygon(dc, arrow, 3);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(b);
      }
    }
  }
  // Both fonts have been selected in turn, so the original goes back before they are deleted.
  SelectObject(dc, oldFont);
  DeleteObject(normal);
  DeleteObject(bold);
}
