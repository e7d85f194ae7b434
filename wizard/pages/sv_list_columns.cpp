// The editable list's columns: titles, content from text, sizing to fit, header images and the
// column widths kept in the registry between runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/module/module.h"
#include "platform/registry/registry.h"
#include "wizard/pages/sv_list_ctrl.h"

namespace {

// The application name of the module that holds the list: its file name without extension.
std::string ModuleAppName() {
  // The function passes its own address, so the name is that of the module this code is linked
  // into, which can be a DLL and not the running program. A path ending in "\tools\wiz.dll" gives
  // "wiz".
  std::string path = sys::ModuleFileName(sys::ModuleFromAddress(reinterpret_cast<const void*>(&ModuleAppName)));
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  // A dot in first place is not taken as the start of an extension, which would leave an empty
  // name.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

// A disabled header window gets no mouse input, so its columns can be neither clicked nor dragged.
// Without a header the call does nothing.
void CSvListCtrl::LockHeader(BOOL lock) {
  if (HWND header = HeaderWindow()) ::EnableWindow(header, !lock);
}

int CSvListCtrl::GetColumnCount() const {
  // Answers 0 before the window exists and after it is gone, so loops over the columns simply do
  // not run then.
  if (!m_hWnd || !::IsWindow(m_hWnd)) return 0;
  HWND header = HeaderWindow();
  return header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

CString CSvListCtrl::GetColumnTitle(int column) const {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return CString();
  char buffer[260] = {};
  LVCOLUMN col{};
  col.mask = LVCF_TEXT;
  col.pszText = buffer;
  // Room for 259 characters and the closing zero; a longer title comes back cut.
  col.cchTextMax = sizeof buffer;
  if (!GetColumn(column, &col)) return CString();
  return CString(buffer);
}

void CSvListCtrl::DeleteAllColumns() {
  // Column 0 goes each time because the others move down to fill its place. A refused deletion
  // ends the loop, which would otherwise run forever.
  while (GetColumnCount() > 0)
    if (!DeleteColumn(0)) break;
}

BOOL CSvListCtrl::AppendColumns(const std::vector<std::string>& titles) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return FALSE;
  // TRUE says that at least one title got a column, not that each of them did.
  BOOL added = FALSE;
  for (const std::string& t : titles)
    if (InsertColumn(GetColumnCount(), t.c_str(), LVCFMT_CENTER, 36) >= 0) added = TRUE;
  return added;
}

int CSvListCtrl::InsertBlankColumns(int count) {
  // The index counts from 0, so the new columns stand before those already there. With 2 columns
  // present and a count of 3, the result is 5.
  for (int i = 0; i < count; ++i) InsertColumn(i, ".", LVCFMT_LEFT);
  return GetColumnCount();
}

int CSvListCtrl::SetColumns(LPCSTR titles) {
  std::vector<std::string> parts;
  SplitText(titles ? titles : "", '\t', &parts);
  int last = -1;
  // Columns already present are not removed but pushed to the right. The result is the index of
  // the last new column, or -1 when the text has no titles.
  for (size_t i = 0; i < parts.size(); ++i) last = InsertColumn(static_cast<int>(i), parts[i].c_str(), LVCFMT_LEFT);
  return last;
}

int CSvListCtrl::AddRow(LPCSTR line) {
  std::vector<std::string> parts;
  if (!SplitText(line ? line : "", '\t', &parts)) return -1;
  // The first field makes the row, because the other cells can be set only on a row that exists.
  // Fields beyond the last column are dropped.
  const int row = InsertItem(GetItemCount(), parts[0].c_str());
  const int columns = GetColumnCount();
  for (size_t c = 1; c < parts.size() && static_cast<int>(c) < columns; ++c)
    SetItemText(row, static_cast<int>(c), parts[c].c_str());
  return row;
}

void CSvListCtrl::SetContentLines(const std::vector<std::string>& lines, BOOL withTitles) {
  for (size_t i = 0; i < lines.size(); ++i) {
    // Just the first line can hold titles; with withTitles off it becomes a row like the others.
    // Rows already in the list stay.
    if (i == 0 && withTitles) {
      SetColumns(lines[i].c_str());
      continue;
    }
    std::vector<std::string> probe;
    // An empty line has no parts and adds no row, while a line holding a single tab between
    // nothing still has one empty part and does add one.
    if (SplitText(lines[i], '\t', &probe)) AddRow(lines[i].c_str());
  }
}

void CSvListCtrl::SetContentText(LPCSTR text, BOOL withTitles) {
  std::vector<std::string> lines;
  // SplitText leaves out an empty last part, so a newline at the end of the text adds no row.
  SplitText(text ? text : "", '\n', &lines);
  SetContentLines(lines, withTitles);
}

void CSvListCtrl::InsertFirstCells(const std::vector<std::string>& cells) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  // Rows go in from index 0, so they come above existing rows and keep the order of the vector.
  for (size_t i = 0; i < cells.size(); ++i) InsertItem(static_cast<int>(i), cells[i].c_str());
}

void CSvListCtrl::ClearCells(int firstRow, int firstColumn) {
  const int columns = GetColumnCount();
  // Negative starts count as 0. The rows themselves stay; just their texts are emptied.
  for (int r = std::max(0, firstRow); r < GetItemCount(); ++r)
    for (int c = std::max(0, firstColumn); c < columns; ++c) SetItemText(r, c, "");
}

void CSvListCtrl::SizeColumnToFit(int column) {
  SetRedraw(FALSE);
  // The list offers no call that merely measures both fits, so each is applied and read back, and
  // the larger one is set last. With content at 80 and header at 55 the column ends at 80.
  // Redrawing is off meanwhile, so the steps are not seen.
  SetColumnWidth(column, LVSCW_AUTOSIZE);
  const int content = GetColumnWidth(column);
  SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
  const int withHeader = GetColumnWidth(column);
  SetColumnWidth(column, std::max(content, withHeader));
  SetRedraw(TRUE);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CSvListCtrl::SizeAllColumnsToFit(BOOL spareColumn, int minimumWidth) {
  const int real = GetColumnCount();
  if (real == 0) return;
  SetRedraw(FALSE);
  // The spare column takes the index just after the real ones, so the last real column is no
  // longer the last in the list. It is deleted again under the same index below.
  if (spareColumn) InsertColumn(real, ".", LVCFMT_LEFT);
  CRect window;
  GetWindowRect(&window);
  const int rowHeight = MeasureRowHeight();
  // Rows as high as the window or higher mean that a vertical scroll bar is to be expected: 20
  // rows of 18 make 360, which fills a window 350 high.
  const bool full = rowHeight > 0 && GetItemCount() * rowHeight >= window.Height();
  for (int c = 0; c < real; ++c) {
    SetColumnWidth(c, LVSCW_AUTOSIZE);
    const int content = GetColumnWidth(c);
    SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
    int width = std::max(content, GetColumnWidth(c));
    if (spareColumn && c == real - 1 && full) width -= ::GetSystemMetrics(SM_CXHSCROLL) + 3;
    // Fitting the last column to its header stretches it to the list's edge; the spare column
    // is there to prevent exactly that.
    if (!spareColumn && c == real - 1) {
      CRect client;
      GetClientRect(&client);
      int others = 0;
      // The loop runs from left to right, so the columns before this one already have their final
      // widths. With a client width of 400 and 250 taken by the others, the last column gets at
      // least 150.
      for (int k = 0; k < c; ++k) others += GetColumnWidth(k);
      width = std::max(width, static_cast<int>(client.Width()) - others);
    }
    if (!spareColumn && real == 1) width -= 3;
    // Comes after the reductions above, so the minimum wins over them. Zero or less switches it
    // off.
    if (minimumWidth > 0 && width < minimumWidth) width = minimumWidth;
    SetColumnWidth(c, width);
  }
  if (spareColumn) DeleteColumn(real);
  SetRedraw(TRUE);
}

std::string CSvListCtrl::WidthsKey() const { return "Software\\Sarvek\\" + ModuleAppName(); }

// The parent's caption and the control's ID make the name, for example "Pages_1005", so lists in
// differently titled windows keep separate widths. A changed caption means that the earlier widths
// are no longer found.
std::string CSvListCtrl::WidthsValueName() const {
  CString caption;
  if (CWnd* parent = GetParent()) parent->GetWindowText(caption);
  char name[300];
  std::snprintf(name, sizeof name, "%s_%d", static_cast<const char*>(caption), GetDlgCtrlID());
  return name;
}

BOOL CSvListCtrl::SaveColumnWidths() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return FALSE;
  std::string widths;
  // Gives text such as "120,80,60", in column order, as ParseColumnWidths reads it.
  for (int c = 0, n = GetColumnCount(); c < n; ++c) widths += (c ? "," : "") + std::to_string(GetColumnWidth(c));
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, WidthsKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return FALSE;
  // The size counts the closing zero, as the registry expects for REG_SZ.
  LSTATUS status = RegSetValueEx(key, WidthsValueName().c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(widths.c_str()),
                                 static_cast<DWORD>(widths.size() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

BOOL CSvListCtrl::LoadColumnWidths() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, WidthsKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  char buffer[1024] = {};
  // One byte is held back, so the zero-filled buffer stays terminated even if the stored data has
  // no closing zero. A value too long for it makes the query fail, and the widths stay as they
  // are.
  DWORD size = sizeof buffer - 1, type = 0;
  LSTATUS status =
      RegQueryValueEx(key, WidthsValueName().c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || buffer[0] == 0) return FALSE;
  const std::vector<int> widths = ParseColumnWidths(buffer, GetColumnCount());
  // The stored text is fully read before the first width is set, because a width change makes the
  // header send HDN_ITEMCHANGED, on which OnNotify writes the same registry value again.
  for (size_t c = 0; c < widths.size(); ++c) SetColumnWidth(static_cast<int>(c), widths[c]);
  return TRUE;
}

std::vector<int> CSvListCtrl::ParseColumnWidths(const std::string& text, int columns) {
  std::vector<std::string> parts;
  SplitText(text, ',', &parts);
  std::vector<int> widths;
  // Surplus stored numbers are ignored, and columns without a number keep their width. For three
  // columns "120,abc,99999" gives 120, 3 and 32767, as text that is no number reads as 0 and is
  // raised to the lower limit.
  for (int c = 0; c < columns && c < static_cast<int>(parts.size()); ++c) {
    // atoi without its overflow: a stored value is outside input.
    long value = std::strtol(parts[static_cast<size_t>(c)].c_str(), nullptr, 10);
    value = std::clamp<long>(value, 3, 32767);
    widths.push_back(static_cast<int>(value));
  }
  return widths;
}

// The header here draws no images: the image list is made and kept for the columns it names.
BOOL CSvListCtrl::SetHeaderBitmap(UINT bitmapId, int imageSize, COLORREF mask) {
  if (!HeaderWindow()) return FALSE;
  // The earlier image list has to go before Create can make a new one in the same object, so the
  // call can be repeated.
  m_headerImages.DeleteImageList();
  return m_headerImages.Create(bitmapId, imageSize, 0, mask);
}

BOOL CSvListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Asked first, because the tip window sends its request for text to this list as a notification
  // of its own.
  if (AnswerCellTip(reinterpret_cast<NMHDR*>(lParam))) {
    if (pResult) *pResult = 0;
    return TRUE;
  }
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  HWND header = HeaderWindow();
  if (nm && header && nm->hwndFrom == header) {
    if (nm->code == HDN_ITEMCHANGED) {
      // The base class handles the change before the widths are read and saved. Widths set by code
      // bring this notification as well, so sizing to fit is also saved.
      BOOL r = CListCtrl::OnNotify(wParam, lParam, pResult);
      SaveColumnWidths();
      RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      return r;
    }
    if (nm->code == NM_RCLICK) {
      CMenu menu;
      menu.CreatePopupMenu();
      menu.AppendMenu(MF_STRING, ID_LIST_SIZE_ALL_COLUMNS, "Size All Columns to Fit");
      POINT p{};
      ::GetCursorPos(&p);
      // TPM_RETURNCMD makes the call return the chosen ID, or 0 if the menu is dismissed, instead
      // of posting a command.
      if (menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, p.x, p.y, this) == static_cast<BOOL>(ID_LIST_SIZE_ALL_COLUMNS))
        SizeAllColumnsToFit(TRUE, 0);
      // A nonzero result tells the header to skip its default handling of the right click.
      if (pResult) *pResult = 1;
      return TRUE;
    }
  }
  return CListCtrl::OnNotify(wParam, lParam, pResult);
}
