// The editable list: cell records, editors, the placeholder row, mouse, menu, keys and row commands.
#include "wizard/pages/sv_list_ctrl.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "base/path_text.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/tooltip.h"
#include "wizard/controls/sv_cell_editors.h"
#include "wizard/controls/sv_option_combo_box.h"
#include "wizard/controls/sv_thin_controls.h"

namespace {

using cu_text::Trimmed;

// Turns the string into a std::string, so that == compares exactly, with case.
std::string Text(const CString& s) { return static_cast<const char*>(s); }

// The header of an editable list draws its column titles itself: a button-face band with each
// title and a line at each column's end. A locked header only takes no clicks: its titles look as
// any other's.
std::map<HWND, WNDPROC>& HeaderProcs() {
  // Made on first use and not deleted, so HeaderProc can still look up a header whose messages
  // arrive while the process is shutting down.
  static auto* procs = new std::map<HWND, WNDPROC>;
  return *procs;
}

void PaintHeader(HWND header) {
  // The header's own paint code does not run, so BeginPaint has to mark the area as painted here;
  // without it Windows would keep sending WM_PAINT.
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(header, &ps);
  RECT client{};
  ::GetClientRect(header, &client);
  HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  ::FillRect(dc, &client, face);
  ::DeleteObject(face);
  // Font and titles are asked from the list, the header's parent, so they follow what was set
  // there.
  HWND list = ::GetParent(header);
  HGDIOBJ oldFont = nullptr;
  if (HFONT font = reinterpret_cast<HFONT>(::SendMessage(list, WM_GETFONT, 0, 0))) oldFont = ::SelectObject(dc, font);
  HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  const int count = static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
  for (int c = 0; c < count; ++c) {
    RECT item{};
    // A column whose place cannot be read is skipped and the rest are still drawn.
    if (!::SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item))) continue;
    char title[260] = {};
    LVCOLUMN col{};
    col.mask = LVCF_TEXT;
    col.pszText = title;
    col.cchTextMax = sizeof title;
    ::SendMessage(list, LVM_GETCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    RECT text = item;
    text.left += 6;
    text.right -= 2;
    text.bottom = client.bottom;
    ::DrawText(dc, title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    ::MoveToEx(dc, item.right - 1, client.top + 2, nullptr);
    ::LineTo(dc, item.right - 1, client.bottom - 2);
  }
  ::MoveToEx(dc, client.left, client.bottom - 1, nullptr);
  ::LineTo(dc, client.right, client.bottom - 1);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  // Null when the list has no font set, in which case none was selected and there is nothing to
  // put back.
  if (oldFont) ::SelectObject(dc, oldFont);
  ::EndPaint(header, &ps);
}

LRESULT HeaderProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = HeaderProcs().find(header);
  if (it == HeaderProcs().end()) return ::DefWindowProc(header, message, wParam, lParam);
  // Copied out of the map, because the entry may be erased below and the procedure is still needed
  // for the final call.
  WNDPROC own = it->second;
  if (message == WM_PAINT) {
    PaintHeader(header);
    return 0;
  }
  // The last message a window gets. The entry must go with it: Windows may give the same handle to
  // a later header, which HookListHeader would then take as hooked already.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtr(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    HeaderProcs().erase(header);
  }
  return ::CallWindowProc(own, header, message, wParam, lParam);
}

}  // namespace

// May be called any number of times, as OnPaint does. Hooking a header twice would store
// HeaderProc as its own predecessor, and the forwarding call would then call itself without end.
void HookListHeader(HWND list) {
  HWND header = list ? reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0)) : nullptr;
  if (!header || HeaderProcs().count(header)) return;
  HeaderProcs()[header] =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtr(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HeaderProc)));
}

// The _EX entries call handlers that return a BOOL: TRUE ends the notification here, FALSE lets it
// go on to the parent.
BEGIN_MESSAGE_MAP(CSvListCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
  ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClick)
  ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClick)
  ON_NOTIFY_REFLECT_EX(NM_RCLICK, OnRightClick)
  ON_NOTIFY_REFLECT_EX(LVN_KEYDOWN, OnKeyDown)
  ON_NOTIFY_REFLECT_EX(LVN_ENDLABELEDIT, OnEndLabelEdit)
END_MESSAGE_MAP()

CSvListCtrl::~CSvListCtrl() {
  // The option editor belongs to the list from EditCell until CloseOptionEditor, so one still open
  // is deleted here.
  delete m_pOptionEditor;
  m_pOptionEditor = nullptr;
  m_values.clear();
}

// Empty parts in the middle are kept, so later fields stay in their columns, but an empty last
// part is dropped: "a,,b," gives "a", "" and "b". The result is false when there are no parts. The
// vector is cleared first, whatever it held.
bool CSvListCtrl::SplitText(const std::string& text, char separator, std::vector<std::string>* parts) {
  parts->clear();
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts->push_back(Trimmed(text.substr(start, at - start)));
    start = at + 1;
  }
  std::string rest = Trimmed(text.substr(std::min(start, text.size())));
  if (!rest.empty()) parts->push_back(rest);
  return !parts->empty();
}

// Hands back the former flags, so a caller can change them for a while and restore them.
int CSvListCtrl::SetEditFlags(int flags) {
  int old = m_nEditFlags;
  m_nEditFlags = flags;
  return old;
}

// Null is allowed: GatherChoices then uses the choices stored for the cell.
BOOL CSvListCtrl::SetChoicesCallback(ChoicesCallback callback) {
  m_pfnChoices = callback;
  return TRUE;
}

void CSvListCtrl::SetNewItemText(LPCSTR text) {
  std::string t = Trimmed(text ? text : "");
  // Blank text is ignored, so this call cannot take away a placeholder set earlier.
  if (t.empty()) return;
  m_strNewItem = t.c_str();
  UpdateNewItemRow();
}

// Keeps the placeholder as the last row. Once the user has typed over it, its first cell no longer
// equals the placeholder text and a fresh row is added below; that is how editing it makes a new
// entry. A disabled list is left alone.
void CSvListCtrl::UpdateNewItemRow() {
  if (!m_hWnd || !::IsWindow(m_hWnd) || !IsWindowEnabled()) return;
  const int rows = GetItemCount();
  if (rows == 0) {
    if (HasNewItemText()) InsertItem(0, m_strNewItem);
    return;
  }
  if (HasNewItemText() && Text(GetItemText(rows - 1, 0)) != Text(m_strNewItem))
    InsertItem(GetItemCount(), m_strNewItem);
  // Empty rows at the end go to the parent for deletion, bottom row first.
  const int columns = GetColumnCount();
  // A list with one column or none skips the removal of empty rows.
  if (columns <= 1) return;
  // Going upwards keeps the numbers of the rows still to be checked right while the parent
  // deletes. The first row with any text ends the loop, so with a placeholder at the bottom it
  // stops at once.
  for (int r = GetItemCount() - 1; r >= 0; --r) {
    bool empty = true;
    for (int c = 0; c < columns && empty; ++c) empty = Trimmed(Text(GetItemText(r, c))).empty();
    if (!empty) break;
    // The list does not delete the row itself; it sends the row in the low word and leaves the
    // deletion to the parent.
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_LIST_DELETE_ROW, static_cast<WPARAM>(GetDlgCtrlID() & 0xFFFF), MAKELPARAM(r, 0));
  }
}

// ---- cell records ----------------------------------------------------------------------------------

int CSvListCtrl::SetCellColor(int row, int column, COLORREF background, COLORREF text) {
  // A record that already matches the cell stays as it is, so a second call with other colours
  // changes nothing. The result is the number of records, not an index.
  if (!FindCellColor(row, column, nullptr, nullptr)) m_colors.push_back({row, column, background, text});
  return static_cast<int>(m_colors.size());
}

bool CSvListCtrl::FindCellColor(int row, int column, COLORREF* background, COLORREF* text) const {
  // The first match in order of adding wins. When there is none the outputs are not touched, and
  // OnCustomDraw relies on that to keep its default colours.
  for (const ColorRecord& r : m_colors)
    if (Matches(r.row, r.column, row, column)) {
      if (background) *background = r.background;
      if (text) *text = r.text;
      return true;
    }
  return false;
}

int CSvListCtrl::SetCellEditKind(int row, int column, int kind) {
  // Kind 0 is the answer for a cell without a record, so it cannot serve as a kind of its own;
  // EditCell replaces it with the default kind.
  if (FindCellEditKind(row, column) == 0) m_kinds.push_back({row, column, kind});
  return static_cast<int>(m_kinds.size());
}

int CSvListCtrl::FindCellEditKind(int row, int column) const {
  for (const KindRecord& r : m_kinds)
    if (Matches(r.row, r.column, row, column)) return r.kind;
  return 0;
}

void CSvListCtrl::SetCellChoices(int row, int column, const std::vector<std::string>& choices) {
  if (FindCellChoices(row, column, nullptr)) return;
  std::string joined;
  // Stored as one text with tabs between the choices and split again on reading, so a choice that
  // itself holds a tab would come back as two.
  for (size_t i = 0; i < choices.size(); ++i) joined += (i ? "\t" : "") + choices[i];
  m_choices.push_back({row, column, Trimmed(joined)});
}

bool CSvListCtrl::FindCellChoices(int row, int column, std::vector<std::string>* choices) const {
  for (const ChoicesRecord& r : m_choices)
    if (Matches(r.row, r.column, row, column)) {
      // Callers that just want to know whether there is a record pass null.
      if (choices) SplitText(r.text, '\t', choices);
      return true;
    }
  return false;
}

void CSvListCtrl::ReplaceCellChoices(int row, int column, const std::vector<std::string>& choices, BOOL fixText) {
  if (FindCellChoices(row, column, nullptr)) {
    // Compares by plain equality and not through Matches, so the record erased is one stored for
    // this very row and column.
    auto exact = std::find_if(m_choices.begin(), m_choices.end(),
                              [&](const ChoicesRecord& r) { return r.row == row && r.column == column; });
    if (exact != m_choices.end()) m_choices.erase(exact);
  }
  std::string text;
  // The tab after the last choice does no harm, since SplitText drops an empty last part: "a\tb\t"
  // reads back as "a" and "b".
  for (const std::string& c : choices) text += c + "\t";
  m_choices.push_back({row, column, text});
  if (!fixText || choices.empty()) return;
  CString cell = GetItemText(row, column);
  // Case does not count here: a cell holding "yes" stays as it is when "Yes" is among the choices.
  // A text that fits none of them is replaced by the first choice.
  for (const std::string& c : choices)
    if (cell.CompareNoCase(c.c_str()) == 0) return;
  SetItemText(row, column, choices.front().c_str());
}

void CSvListCtrl::SetCellValue(int row, int column, uint64_t value) {
  // Zero stands for no value, which is also what GetCellValue gives for an unknown cell, so the
  // entry is dropped instead of stored.
  if (value == 0) m_values.erase(CellKey(row, column));
  else m_values[CellKey(row, column)] = value;
}

// Looking up an unknown cell adds an entry of 0 to the map, which is why the method is not const.
uint64_t CSvListCtrl::GetCellValue(int row, int column) { return m_values[CellKey(row, column)]; }

BOOL CSvListCtrl::RemoveAllCellValues() {
  m_values.clear();
  return TRUE;
}

BOOL CSvListCtrl::ClearItemData() {
  for (int r = 0; r < GetItemCount(); ++r) SetItemData(r, 0);
  return TRUE;
}

void CSvListCtrl::SelectRow(int row, BOOL exclusive) {
  if (exclusive) {
    // Each search starts after the row just cleared, so the loop passes every selected row once.
    for (int r = GetNextItem(-1, LVNI_SELECTED); r >= 0; r = GetNextItem(r, LVNI_SELECTED)) SetItemState(r, 0, LVIS_SELECTED);
  }
  SetItemState(row, LVIS_SELECTED, LVIS_SELECTED | LVIS_FOCUSED);
  // RunRowCommand and OnKeyDown take their row from the selection mark, so it has to move together
  // with the selection.
  SetSelectionMark(row);
}

CString CSvListCtrl::GetCellTipText(int row, int column) {
  if (row == -1 || column == -1) return CString();
  return GetItemText(row, column);
}

// ---- window set-up, drawing -----------------------------------------------------------------------

BOOL CSvListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  // LVS_SHOWSELALWAYS keeps the selected row visible while an editor has the focus. These styles
  // apply when the list is made through Create; a control attached from a dialog keeps the styles
  // of its template.
  cs.style |= WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  return CListCtrl::PreCreateWindow(cs);
}

void CSvListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  // Runs for created and for attached lists alike, and adds to the extended styles already set.
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_DOUBLEBUFFER);
}

void CSvListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  SetBkColor(::GetSysColor(COLOR_WINDOW));
  switch (cd->nmcd.dwDrawStage) {
    // The control asks in stages: this answer brings a call for each row, and the next one a call
    // for each cell. Without them the colours set for single cells would never be asked for.
    case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; return;
    case CDDS_ITEMPREPAINT: *pResult = CDRF_NOTIFYSUBITEMDRAW; return;
    case CDDS_SUBITEM | CDDS_ITEMPREPAINT: {
      COLORREF back = ::GetSysColor(COLOR_WINDOW), text = ::GetSysColor(COLOR_WINDOWTEXT);
      // Finds no record for most plain cells; back and text then keep the system colours given
      // above.
      FindCellColor(static_cast<int>(cd->nmcd.dwItemSpec), cd->iSubItem, &back, &text);
      cd->clrTextBk = back;
      cd->clrText = text;
      *pResult = CDRF_DODEFAULT;
      return;
    }
    default: *pResult = CDRF_DODEFAULT;
  }
}

// Measures once and keeps the result. An empty list has no row to measure, so a temporary one is
// put in and taken out again. A failed measurement leaves 0 and is tried again on the next call.
int CSvListCtrl::MeasureRowHeight() {
  if (m_nRowHeight > 0) return m_nRowHeight;
  bool added = false;
  if (GetItemCount() == 0) {
    InsertItem(0, ".");
    added = true;
  }
  CRect r;
  if (GetItemRect(0, &r, LVIR_BOUNDS)) m_nRowHeight = r.Height();
  if (added) DeleteItem(0);
  return m_nRowHeight;
}

int CSvListCtrl::HeaderHeight() const {
  HWND h = HeaderWindow();
  // A hidden header takes no space, so it counts as 0 and the grid starts at the top.
  if (!h || !(::GetWindowLong(h, GWL_STYLE) & WS_VISIBLE)) return 0;
  CRect r;
  ::GetWindowRect(h, &r);
  return r.Height();
}

int CSvListCtrl::WholeRowsHeight(int height) {
  const int rowHeight = m_hWnd ? MeasureRowHeight() : 0;
  if (rowHeight <= 0) return height;
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // Frame, header and the grid's line under the last row, as the grid painting places them.
  const int fixed = window.Height() - client.Height() + HeaderHeight() + 2;
  // Rounds down to whole rows, but to no fewer than one. With fixed parts of 26, rows of 18 and a
  // height of 200, 174 / 18 gives 9 rows and a result of 188.
  const int rows = std::max(1, (height - fixed) / rowHeight);
  return fixed + rows * rowHeight;
}

void CSvListCtrl::OnPaint() {
  // Done at every paint, so a header made after the list is caught too; one already hooked is
  // passed over.
  HookListHeader(m_hWnd);
  // The control paints first, since the grid lines have to lie on top of its rows. That call also
  // ends the paint cycle, so the lines are drawn through GetDC.
  CListCtrl::OnPaint();
  if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT || !IsWindowEnabled()) return;
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  SetBkColor(window);
  const int hi = std::max({GetRValue(window), GetGValue(window), GetBValue(window)});
  const int lo = std::min({GetRValue(window), GetGValue(window), GetBValue(window)});
  // Lightness in percent, halfway between the strongest and weakest colour part. White gives 100
  // and the lighter line; a window colour of 212, 212, 212 gives 83 and the darker one, as the
  // lighter would hardly show on it.
  const int lightness = static_cast<int>((hi + lo) / 2.0 / 255.0 * 100.0);
  const COLORREF colour = lightness >= 81 && lightness <= 85 ? RGB(177, 181, 186) : RGB(210, 212, 213);
  CRect client;
  GetClientRect(&client);
  const int header = HeaderHeight();
  const int rowHeight = MeasureRowHeight();
  HDC dc = ::GetDC(m_hWnd);
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  // Starts left of the window by the scrolled distance, so the lines stay at the column ends. x
  // only grows, so the loop can stop at the first line beyond the right edge.
  int x = -::GetScrollPos(m_hWnd, SB_HORZ);
  for (int c = 0, n = GetColumnCount(); c < n; ++c) {
    x += GetColumnWidth(c);
    if (x >= client.right) break;
    ::MoveToEx(dc, x, header, nullptr);
    ::LineTo(dc, x, client.bottom);
  }
  if (rowHeight > 0) {
    // Counts the rows that fit in the window, not the items, so the grid goes on below the last
    // item. With a header of 20 and rows of 18 the lines lie at 39, 57 and so on.
    const int fit = (client.bottom - header) / rowHeight;
    for (int k = 1; k <= fit; ++k) {
      const int y = header + 1 + k * rowHeight;
      ::MoveToEx(dc, 0, y, nullptr);
      ::LineTo(dc, client.right, y);
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  ::ReleaseDC(m_hWnd, dc);
}

void CSvListCtrl::RedrawNow() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

// ---- editors ---------------------------------------------------------------------------------------

void CSvListCtrl::CloseOptionEditor() {
  if (!m_pOptionEditor) return;
  CSvOptionComboBox* editor = m_pOptionEditor;
  // Cleared before the window is destroyed: if that brings a message which leads back here, the
  // second call finds null and returns, and the editor is not deleted twice.
  m_pOptionEditor = nullptr;
  if (editor->m_hWnd) editor->DestroyWindow();
  delete editor;
  SetFocus();
  Invalidate();
}

bool CSvListCtrl::EditorRect(int row, int column, CRect* rect) {
  // The row is scrolled into view first, because the rectangle read next depends on the scroll
  // position.
  if (!EnsureVisible(row, TRUE)) return false;
  CRect cell;
  if (!GetSubItemRect(row, column, LVIR_BOUNDS, cell)) return false;
  CRect client;
  GetClientRect(&client);
  // A cell that starts outside the view is scrolled to the left edge and its rectangle moved by
  // the same distance: a left of -40 scrolls by -40 and becomes 0.
  if (cell.left < 0 || cell.left > client.right) {
    Scroll(CSize(cell.left, 0));
    cell.OffsetRect(-cell.left, 0);
  }
  // For column 0 the bounds cover the whole row, so the right edge comes from the column width,
  // cut at the edge of the client area.
  cell.right = std::min<int>(cell.left + GetColumnWidth(column), client.right);
  *rect = cell;
  return true;
}

bool CSvListCtrl::GatherChoices(int row, int column, std::vector<std::string>* choices) {
  choices->clear();
  // A callback that returns 1 has the last word, even with an empty list. After any other answer,
  // whatever it filled in is thrown away and the stored choices are used.
  if (m_pfnChoices && m_pfnChoices(row, column, *choices) == 1) return !choices->empty();
  choices->clear();
  FindCellChoices(row, column, choices);
  return !choices->empty();
}

BOOL CSvListCtrl::EditCell(int row, int column) {
  // Comes before the checks, so an open option editor closes even when the new edit is then
  // refused.
  CloseOptionEditor();
  if (!(m_nEditFlags & kFlagEdit) || row < 0 || column < 0) return FALSE;
  int kind = FindCellEditKind(row, column);
  // A kind recorded for the cell goes before the list's default.
  if (kind == 0) kind = m_nDefaultKind;
  if (kind != kKindDropDown && kind != kKindText && kind != kKindOptions) return FALSE;
  CRect r;
  if (!EditorRect(row, column, &r)) return FALSE;
  const CString text = GetItemText(row, column);
  if (kind == kKindText) {
    LVCOLUMN col{};
    col.mask = LVCF_FMT;
    GetColumn(column, &col);
    // The text box takes over the column's alignment, so the text does not jump when editing
    // starts.
    DWORD align = (col.fmt & 0x0003) == LVCFMT_RIGHT    ? ES_RIGHT
                  : (col.fmt & 0x0003) == LVCFMT_CENTER ? ES_CENTER
                                                                    : ES_LEFT;
    // Leaves the check box uncovered; it is taken to be as wide as a row is high.
    if (column == 0 && (GetExtendedStyle() & LVS_EX_CHECKBOXES)) r.left += MeasureRowHeight();
    auto* edit = new CSvEditCell(row, column, text);
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | align, r, this, kEditCellId)) {
      // The object is deleted here just when its window could not be made. After success the list
      // keeps no pointer to it.
      delete edit;
      return FALSE;
    }
    return TRUE;
  }
  std::vector<std::string> choices;
  if (!GatherChoices(row, column, &choices)) {
    MessageBox("No item for selection.", nullptr, MB_OK | MB_ICONWARNING);
    return FALSE;
  }
  // The height given to a combo box includes its drop-down part, so this is room for the open list
  // and not the size of the closed box.
  r.bottom = r.top + 17 * MeasureRowHeight();
  if (kind == kKindDropDown) {
    auto* combo = new CSvComboBoxCell(row, column, choices);
    combo->SetValueMode(m_nChoiceValueMode);
    combo->SetSeparatorOption(m_bSeparator);
    // The editor passes the chosen value with its own row and column. The callback holds this
    // list's pointer, so it must not be called after the list is gone.
    combo->SetCellValueSink([this](int r2, int c2, uint64_t v) { SetCellValue(r2, c2, v); });
    if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, r, this, kComboCellId)) {
      delete combo;
      return FALSE;
    }
    combo->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    // An empty cell starts with the first choice selected. A text that equals none of the choices
    // leaves -1, so nothing is selected and no choice looks as if it had been set.
    int selected = 0;
    if (!text.IsEmpty()) {
      selected = -1;
      for (const std::string& c : choices)
        if (c == Text(text)) selected = combo->FindString(-1, text);
    }
    if (selected >= 0) combo->SetCurSel(selected);
    combo->ShowDropDown(TRUE);
    return TRUE;
  }
  // The option editor stays the list's until the next edit.
  auto* options = new CSvOptionComboBox(row, column);
  r.OffsetRect(-1, -2);
  if (!options->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, r, this, kComboCellId)) {
    delete options;
    return FALSE;
  }
  options->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  options->SendMessage(WM_SETFONT, SendMessage(WM_GETFONT), FALSE);
  for (const std::string& c : choices) options->AddString(c.c_str());
  // The cell's stored number goes in after the choices have been added.
  options->SetValue(GetCellValue(row, column));
  options->SetSeparator(" + ");
  options->SetCellValueSink([this](int r2, int c2, uint64_t v) { SetCellValue(r2, c2, v); });
  // Set before the list drops down, so that CloseOptionEditor can already find the editor from
  // here on.
  m_pOptionEditor = options;
  options->ShowDropDown(TRUE);
  options->SelectString(-1, text);
  return FALSE;
}

BOOL CSvListCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  const int row = info->item.iItem, column = info->item.iSubItem;
  // A null text means that the edit was cancelled; then neither the cell nor the parent is
  // touched.
  if (row != -1 && info->item.pszText) {
    SetItemText(row, column, info->item.pszText);
    if (column != 0) {
      char first[261] = {};
      GetItemText(row, 0, first, 260);
      SetItemText(row, 0, first);
    }
    // Runs before the parent is told, so if the edited row was the placeholder, the new one
    // already stands below it when the parent looks at the list.
    UpdateNewItemRow();
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_LIST_CELL_CHANGED, static_cast<WPARAM>(GetDlgCtrlID() & 0xFFFF), MAKELPARAM(row, column));
  }
  // The parent may have destroyed the list while handling the message, so the window is checked
  // again before drawing.
  if (::IsWindow(m_hWnd)) RedrawNow();
  *pResult = 0;
  return TRUE;
}

// ---- mouse, menu, keys -------------------------------------------------------------------------------

BOOL CSvListCtrl::OnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  if (::GetFocus() != m_hWnd) SetFocus();
  // A single click in the first column just selects the row; its cell is opened by a double click,
  // F2 or the menu.
  if (item->iItem >= 0 && item->iSubItem != 0) EditCell(item->iItem, item->iSubItem);
  *pResult = 0;
  return TRUE;
}

BOOL CSvListCtrl::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  SetFocus();
  // A double click below the rows edits the placeholder if there is one, and otherwise inserts a
  // row where inserting is allowed.
  if (item->iItem >= 0) EditCell(item->iItem, item->iSubItem);
  else if (HasNewItemText()) EditCell(GetItemCount() - 1, 0);
  else if (m_nEditFlags & kFlagInsert) InsertRow();
  *pResult = 0;
  return TRUE;
}

BOOL CSvListCtrl::OnRightClick(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  // The notification gives the point in client coordinates, while the menu needs screen
  // coordinates.
  CPoint screen = item->ptAction;
  ClientToScreen(&screen);
  ShowRowMenu(item->iItem, screen);
  *pResult = 1;
  return TRUE;
}

void CSvListCtrl::ShowRowMenu(int clickedRow, CPoint screen) {
  CMenu menu;
  menu.CreatePopupMenu();
  // Edit, Delete, the moves and Duplicate are greyed unless exactly one row is selected, and also
  // on the placeholder. Insert stays open, since it needs no row.
  const bool locked = GetSelectedCount() != 1 || (HasNewItemText() && IsLastRow(clickedRow));
  const UINT grey = locked ? MF_GRAYED : 0;
  if (m_nEditFlags & kFlagEdit) menu.AppendMenu(MF_STRING | grey, kCmdEdit, "&Edit\tF2");
  if (m_nEditFlags & (kFlagInsert | kFlagDelete)) {
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    if (m_nEditFlags & kFlagInsert) menu.AppendMenu(MF_STRING, kCmdInsert, "&Insert...\tInsert");
    if (m_nEditFlags & kFlagDelete) menu.AppendMenu(MF_STRING | grey, kCmdDelete, "&Delete\tDelete");
  }
  if (m_nEditFlags & kFlagMove) {
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    // Also greys the command for -1, a click beside the rows.
    const UINT up = grey | (clickedRow <= 0 ? MF_GRAYED : 0);
    const UINT down = grey | (clickedRow > 0 && IsLastRow(clickedRow) ? MF_GRAYED : 0);
    menu.AppendMenu(MF_STRING | up, kCmdMoveUp, "Move &Up\tCtrl+Up");
    menu.AppendMenu(MF_STRING | down, kCmdMoveDown, "Move Dow&n\tCtrl+Down");
  }
  if (m_nEditFlags & kFlagDuplicate) {
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING | grey, kCmdDuplicate, "Duplicate");
  }
  // Returns the chosen command directly, or 0 when the menu is dismissed, so nothing arrives
  // through OnCommand in this case.
  const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, this));
  if (chosen) RunRowCommand(chosen);
}

void CSvListCtrl::RunRowCommand(UINT command) {
  // Commands act on the selection mark, not on the clicked row, so menu and OnCommand share this
  // path without passing a row.
  const int row = GetSelectionMark();
  switch (command) {
    case kCmdEdit: EditCell(row, 0); break;
    case kCmdInsert: InsertRow(); break;
    case kCmdDelete:
      if (CWnd* parent = GetParent())
        parent->SendMessage(WM_LIST_DELETE_ROW, static_cast<WPARAM>(GetDlgCtrlID() & 0xFFFF), MAKELPARAM(row, 0));
      break;
    case kCmdMoveUp: MoveRowUp(row); break;
    case kCmdMoveDown: MoveRowDown(row); break;
    case kCmdDuplicate: DuplicateRow(row); break;
    default: break;
  }
}

BOOL CSvListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // lParam is 0 for menus and accelerators but holds the window handle for messages from child
  // controls, so notifications of the cell editors go past these tests. The range test needs the
  // row commands to keep consecutive IDs, with kCmdEdit first and kCmdDuplicate last.
  if (lParam == 0 && id >= kCmdEdit && id <= kCmdDuplicate) {
    RunRowCommand(id);
    return TRUE;
  }
  if (lParam == 0 && id == ID_LIST_SIZE_ALL_COLUMNS) {
    SizeAllColumnsToFit(TRUE, 0);
    return TRUE;
  }
  if (lParam == 0 && id == ID_LIST_SIZE_COLUMN) {
    if (!HeaderWindow()) return TRUE;
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    // Adding the scrolled distance gives the place along the full width of the columns. Each width
    // is then taken off until the rest is negative: 150 with widths of 100 and 80 goes to 50, then
    // -30, so column 1 is meant.
    int x = p.x + ::GetScrollPos(m_hWnd, SB_HORZ);
    for (int c = 0, n = GetColumnCount(); c < n; ++c) {
      x -= GetColumnWidth(c);
      if (x < 0) {
        SizeColumnToFit(c);
        break;
      }
    }
    return TRUE;
  }
  return CListCtrl::OnCommand(wParam, lParam);
}

BOOL CSvListCtrl::OnKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* key = reinterpret_cast<NMLVKEYDOWN*>(pNMHDR);
  *pResult = 0;
  const int row = GetSelectionMark();
  // The last row, where a placeholder stands, takes none of these keys: of 5 rows, 0 to 3 pass.
  // FALSE lets the notification go on to the parent.
  if (row < 0 || row >= GetItemCount() - 1) return FALSE;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  switch (key->wVKey) {
    case VK_UP:
      // Plain arrow keys are left to the list for moving the selection; with Ctrl they move the
      // row.
      if (!ctrl) return FALSE;
      MoveRowUp(row);
      return TRUE;
    case VK_DOWN:
      if (!ctrl) return FALSE;
      MoveRowDown(row);
      return TRUE;
    case VK_INSERT: InsertRow(); return TRUE;
    case VK_DELETE:
      if (CWnd* parent = GetParent())
        parent->SendMessage(WM_LIST_DELETE_ROW, static_cast<WPARAM>(GetDlgCtrlID() & 0xFFFF), MAKELPARAM(row, 0));
      return TRUE;
    case VK_F2: EditCell(row, 0); return TRUE;
    default: return FALSE;
  }
}

void CSvListCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  SendHoverNotify(this);
  TrackCellTip(point);
  CListCtrl::OnMouseMove(nFlags, point);
}

void CSvListCtrl::OnDestroy() {
  // Must come while the window and its header still exist; afterwards GetColumnCount gives 0 and
  // there are no widths to read.
  SaveColumnWidths();
  if (m_tip && ::IsWindow(m_tip)) ::DestroyWindow(m_tip);
  // Reset together with the cell, so that TrackCellTip makes a new tip window if the list gets a
  // window again.
  m_tip = nullptr;
  m_tipCell = 0;
  CListCtrl::OnDestroy();
}

// ---- cell tips ----------------------------------------------------------------------------------------

void CSvListCtrl::TrackCellTip(CPoint point) {
  if (!m_hWnd) return;
  // The tip window is made at the first mouse move. If that fails, the next move tries again.
  if (!m_tip) {
    m_tip = ::CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hWnd, nullptr, nullptr, nullptr);
    if (!m_tip) return;
  }
  LVHITTESTINFO hit{};
  hit.pt = point;
  const int row = SubItemHitTest(&hit);
  const int column = row >= 0 ? hit.iSubItem : -1;
  // One is added so that 0 can mean no cell, even if a cell's key is itself 0.
  const UINT_PTR cell = row >= 0 && column >= 0 ? static_cast<UINT_PTR>(CellKey(row, column)) + 1 : 0;
  if (cell != m_tipCell) {
    // A tool per cell: moving to another cell takes the tip down and shows the new cell's after the delay.
    TTTOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_hWnd;
    // The old tool is removed under its old number, so this has to happen before m_tipCell takes
    // the new one.
    ti.uId = m_tipCell;
    if (m_tipCell) ::SendMessage(m_tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    m_tipCell = cell;
    // Kept for AnswerCellTip, which is called later and is given no cell.
    m_tipRow = row;
    m_tipColumn = column;
    CRect r;
    // For column 0 the bounds would cover the whole row, so the label rectangle is used there.
    if (cell && GetSubItemRect(row, column, column == 0 ? LVIR_LABEL : LVIR_BOUNDS, r)) {
      ti.uId = cell;
      ti.rect = r;
      // The text is not given now but asked for when the tip is about to show, through
      // TTN_GETDISPINFO, so the tip has the cell's text of that moment.
      ti.lpszText = LPSTR_TEXTCALLBACK;
      ::SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }
  // The tip window does not see the list's mouse messages by itself; it needs each move passed on
  // to time its appearance.
  MSG m{m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y), 0, {point.x, point.y}};
  ::SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

bool CSvListCtrl::AnswerCellTip(NMHDR* header) {
  if (!m_tip || !header || header->hwndFrom != m_tip || header->code != TTN_GETDISPINFO) return false;
  auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
  m_tipTitle.clear();
  m_tipText = GetCellTipText(m_tipRow, m_tipColumn).GetString();
  ::SendMessage(m_tip, TTM_SETTITLE, 0, reinterpret_cast<LPARAM>(m_tipTitle.c_str()));
  // Points into a member and not a local, because the tip window reads the text after this method
  // has returned.
  info->lpszText = m_tipText.data();
  return true;
}

// ---- row commands -----------------------------------------------------------------------------------

void CSvListCtrl::CopyRow(int from, int to) {
  // At least one pass, so the item's own text is copied even when the list has no columns. Texts
  // and item data are copied; the colour, kind, choice and value records go by row number and are
  // not touched here.
  for (int c = 0, n = std::max(1, GetColumnCount()); c < n; ++c) SetItemText(to, c, GetItemText(from, c));
  SetItemData(to, GetItemData(from));
}

void CSvListCtrl::InsertRow() {
  if (!(m_nEditFlags & kFlagInsert)) return;
  const int selected = GetNextItem(-1, LVNI_SELECTED);
  // The new row goes below the selected one, or to the end when none is selected.
  const int at = selected >= 0 ? selected + 1 : GetItemCount();
  const int row = InsertItem(at, "");
  if (row < 0) return;
  SelectRow(row, TRUE);
  // Opens the first cell at once; EditCell refuses if editing is not allowed, and the empty row
  // then just stays selected.
  EditCell(row, 0);
}

void CSvListCtrl::MoveRowUp(int row) {
  if (!(m_nEditFlags & kFlagMove) || GetSelectedCount() != 1 || row <= 0 || row >= GetItemCount()) return;
  if (HasNewItemText() && IsLastRow(row)) return;
  // The insertion pushes the moved row from row to row + 1, hence the source of the copy. For A,
  // B, C with row 2: A, ., B, C, then A, C, B, C, and after deleting row 3, A, C, B.
  InsertItem(row - 1, ".");
  CopyRow(row + 1, row - 1);
  SelectRow(row - 1, TRUE);
  DeleteItem(row + 1);
}

void CSvListCtrl::MoveRowDown(int row) {
  // The last two rows cannot move down, so nothing gets below the last row, where the placeholder
  // stands. Of 4 rows, row 1 passes and row 2 does not.
  if (!(m_nEditFlags & kFlagMove) || GetSelectedCount() != 1 || row < 0 || row + 2 >= GetItemCount()) return;
  // Inserting at row + 2 leaves the source in its place, so it is copied and deleted under its old
  // number. For A, B, C with row 0: A, B, A, C, and then B, A, C.
  InsertItem(row + 2, ".");
  CopyRow(row, row + 2);
  SelectRow(row + 2, TRUE);
  DeleteItem(row);
}

void CSvListCtrl::DuplicateRow(int row) {
  if (!(m_nEditFlags & kFlagDuplicate) || GetSelectedCount() != 1 || row < 0 || row >= GetItemCount()) return;
  // The placeholder is not duplicated, as its copy would look like a second one.
  if (HasNewItemText() && IsLastRow(row)) return;
  InsertItem(row + 1, ".");
  // The copy goes below the original, whose number therefore does not change, and becomes the
  // selected row.
  CopyRow(row, row + 1);
  SelectRow(row + 1, TRUE);
}
