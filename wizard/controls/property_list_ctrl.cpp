// The property list: row records, drawing in two columns, the shared in-place editors and the
// change message to the parent.
#include "wizard/controls/property_list_ctrl.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/gdi/gdi.h"
#include "platform/ui/commdlg.h"

namespace {

// Cuts the text at each '!' and drops empty parts: "a!!b!" gives "a" and "b". The loop runs while
// start equals the size as well, which is a valid position for substr and yields an empty part.
std::vector<std::string> SplitEntries(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t bang = text.find('!', start);
    std::string part = text.substr(start, bang == std::string::npos ? std::string::npos : bang - start);
    if (!part.empty()) parts.push_back(part);
    if (bang == std::string::npos) break;
    start = bang + 1;
  }
  return parts;
}

// Makes a copy of a font that differs in weight; the caller has to delete it. A null source leaves
// a zeroed description in which just the weight is set.
HFONT MakeFont(HFONT from, int weight) {
  LOGFONT lf{};
  if (from) ::GetObject(from, sizeof lf, &lf);
  lf.lfWeight = weight;
  return ::CreateFontIndirect(&lf);
}

}  // namespace

// The reflected entries are the list box's own notifications, handed back by the parent. The
// entries with ids come from the in-place editors, whose parent is this list.
BEGIN_MESSAGE_MAP(CPropertyListCtrl, CListBox)
  ON_CONTROL_REFLECT(LBN_SELCHANGE, OnSelChange)
  ON_CONTROL_REFLECT(LBN_DBLCLK, OnDblClick)
  ON_EN_CHANGE(kEditId, OnEditChange)
  ON_EN_KILLFOCUS(kEditId, OnEditKillFocus)
  ON_BN_CLICKED(kFontButtonId, OnFontButton)
  ON_BN_CLICKED(kFileButtonId, OnFileButton)
  ON_CBN_SELCHANGE(kComboId, OnComboSelChange)
  ON_CBN_EDITCHANGE(kComboId, OnComboEditChange)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CPropertyListCtrl::~CPropertyListCtrl() {
  DeleteRows();
  // OnDestroy sets these pointers to null after deleting the editors, so this does nothing then.
  // It matters when the list goes away without that message.
  for (CWnd* w : {static_cast<CWnd*>(m_pEdit), static_cast<CWnd*>(m_pFontButton), static_cast<CWnd*>(m_pFileButton),
                  static_cast<CWnd*>(m_pCombo)})
    delete w;
  // A font given through SetFont belongs to the caller and is left alone. The bold font is always
  // made here, so it is always deleted.
  if (m_bOwnFont && m_hFont) ::DeleteObject(m_hFont);
  if (m_hBoldFont) ::DeleteObject(m_hBoldFont);
  if (m_hGridPen) ::DeleteObject(m_hGridPen);
  if (m_hBackBrush) ::DeleteObject(m_hBackBrush);
  if (m_hHighlightBrush) ::DeleteObject(m_hHighlightBrush);
}

void CPropertyListCtrl::CreateResources() {
  // The font doubles as the mark that everything has been made. PreSubclassWindow, OnCreate and
  // AddItem all call this, and whichever comes first does the work.
  if (m_hFont) return;
  LOGFONT lf{};
  lf.lfHeight = 14;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(lf.lfFaceName, "ARIAL");
  m_hFont = ::CreateFontIndirect(&lf);
  lf.lfWeight = FW_BOLD;
  m_hBoldFont = ::CreateFontIndirect(&lf);
  m_hGridPen = ::CreatePen(PS_SOLID, 1, m_crGrid);
  m_hHighlightBrush = ::CreateSolidBrush(m_crHighlight);
  m_hBackBrush = ::CreateSolidBrush(m_crBack);
  if (m_hWnd) SetItemHeight(0, 16);
}

void CPropertyListCtrl::PreSubclassWindow() {
  // A control attached to an existing window gets no OnCreate call of its own, so the drawing
  // objects are prepared here too.
  CreateResources();
  CListBox::PreSubclassWindow();
}

int CPropertyListCtrl::OnCreate(LPCREATESTRUCT cs) {
  int result = CListBox::OnCreate(cs);
  CreateResources();
  // CreateResources may have run before there was a window and skipped the height, so it is set
  // again here.
  SetItemHeight(0, 16);
  return result;
}

// Frees the records and the colour brushes they own. The list box strings are not touched, so a
// caller that keeps the window must reset them too, as RemoveAllItems does.
void CPropertyListCtrl::DeleteRows() {
  for (Row* r : m_rows) {
    if (r->brush) ::DeleteObject(r->brush);
    delete r;
  }
  m_rows.clear();
}

void CPropertyListCtrl::SortEntries(std::vector<std::string>& entries) {
  // Bubble passes until nothing moves, comparing without regard to case.
  for (bool swapped = true; swapped;) {
    swapped = false;
    // Only a strictly greater neighbour is swapped. Entries equal but for case therefore keep
    // their order, and the passes are sure to end.
    for (size_t i = 1; i < entries.size(); ++i)
      if (strcasecmp(entries[i - 1].c_str(), entries[i].c_str()) > 0) {
        std::swap(entries[i - 1], entries[i]);
        swapped = true;
      }
  }
}

// Adds one row. A colour row takes the brush waiting in m_pNextBrush and a font row copies the
// font in m_pNextFont; both pointers are cleared, so they serve one row. FALSE means that no row
// was added.
BOOL CPropertyListCtrl::AddItem(LPCSTR name, int type, LPCSTR value, int index, UINT nameFormat, BOOL editable,
                                BOOL sorted) {
  if (type < kText || type > kChoice) return FALSE;
  CreateResources();
  auto* row = new Row;
  row->type = type;
  row->nameFormat = nameFormat;
  row->editable = editable;
  row->sorted = sorted;
  const std::string text = value ? value : "";
  {
    HDC dc = ::GetDC(m_hWnd);
    // The name is measured in bold because a selected row may be drawn so. The extra 10 are the
    // margins of 5 on each side that DrawItem leaves. The column grows to the widest name and does
    // not shrink when rows are removed.
    HGDIOBJ old = ::SelectObject(dc, m_hBoldFont);
    SIZE size{};
    ::GetTextExtentPoint32(dc, name ? name : "", static_cast<int>(std::strlen(name ? name : "")), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    row->nameWidth = size.cx;
    m_nNameWidth = std::max(m_nNameWidth, static_cast<int>(size.cx) + 10);
  }
  row->index = index;
  bool ok = true;
  switch (type) {
    case kText:
    case kReadOnly:
      row->values.push_back(text);
      break;
    case kTwoState:
    case kFile:
      row->values = SplitEntries(text);
      // Both types need exactly two entries: the two states, or the path and the dialog's filter.
      // Empty parts are dropped by SplitEntries, so "!x" counts as one entry and is refused.
      ok = row->values.size() == 2;
      break;
    case kChoice:
      row->values = SplitEntries(text);
      if (sorted) SortEntries(row->values);
      break;
    case kColour:
      // The row now owns the brush. Clearing the pointer keeps a second row from holding, and
      // later deleting, the same handle.
      row->brush = m_pNextBrush;
      m_pNextBrush = nullptr;
      break;
    case kFont:
      if (m_pNextFont) row->font = *m_pNextFont;
      m_pNextFont = nullptr;
      break;
    default:
      break;
  }
  // Colour and font rows have no values, so an index above 0 is refused for them.
  if (!ok || index > static_cast<int>(row->values.size())) {
    if (row->brush) ::DeleteObject(row->brush);  // it was handed over
    delete row;
    return FALSE;
  }
  // Record and string are both appended, because a row is found by its list box position in
  // m_rows.
  m_rows.push_back(row);
  AddString(name ? name : "");
  auto give_font = [this](CWnd* w) { w->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), 0); };
  // Editors are made when the first row that needs them arrives, and are then shared by all rows
  // of that type. They start hidden at a token size; OnSelChange places them. Choice rows need the
  // edit as well, for the editable kind.
  if ((type == kText || type == kChoice) && !m_pEdit) {
    m_pEdit = new CEdit;
    m_pEdit->Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), this, kEditId);
    give_font(m_pEdit);
  }
  if (type == kFont && !m_pFontButton) {
    m_pFontButton = new CButton;
    m_pFontButton->Create("...", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 10, 10), this, kFontButtonId);
    give_font(m_pFontButton);
  }
  if (type == kFile && !m_pFileButton) {
    m_pFileButton = new CButton;
    m_pFileButton->Create("...", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 10, 10), this, kFileButtonId);
    give_font(m_pFileButton);
  }
  if (type == kChoice && !m_pCombo) {
    m_pCombo = new CComboBox;
    m_pCombo->Create(WS_CHILD | WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(0, 0, 10, 100), this,
                     kComboId);
    give_font(m_pCombo);
  }
  return TRUE;
}

// Either output may be null. For a choice row the text is the chosen entry, or empty when the
// index is out of range. Other types give their first stored string, so for a two-state row the
// index tells the state, not the text. Colour and font rows have no string and leave the text
// unchanged.
BOOL CPropertyListCtrl::GetItemValue(int row, int* index, CString* text) const {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return FALSE;
  const Row* r = m_rows[static_cast<size_t>(row)];
  if (index) *index = r->index;
  if (text && r->type == kChoice) *text = (r->index >= 0 && r->index < static_cast<int>(r->values.size()))
                                              ? r->values[static_cast<size_t>(r->index)].c_str()
                                              : "";
  else if (text && !r->values.empty()) *text = r->values[0].c_str();
  return TRUE;
}

void CPropertyListCtrl::RemoveAllItems() {
  DeleteRows();
  if (m_hWnd) ResetContent();
  // The editor on show belongs to a row that no longer exists.
  HideInPlace();
}

void CPropertyListCtrl::SetFont(HFONT font) {
  if (m_bOwnFont && m_hFont) ::DeleteObject(m_hFont);
  if (m_hBoldFont) ::DeleteObject(m_hBoldFont);
  m_hFont = font;
  // The caller keeps ownership from here on, so neither the destructor nor the next SetFont
  // deletes this font. It must outlive its use by the list.
  m_bOwnFont = 0;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  m_hBoldFont = MakeFont(font, FW_BOLD);
  LOGFONT lf{};
  ::GetObject(font, sizeof lf, &lf);
  // The height in a LOGFONT may be negative, hence abs: -12 gives rows of 22.
  SetItemHeight(0, static_cast<UINT>(std::abs(lf.lfHeight) + 10));
}

void CPropertyListCtrl::SetGridPen(COLORREF colour, int style) {
  if (m_hGridPen) ::DeleteObject(m_hGridPen);
  m_hGridPen = ::CreatePen(style, 1, colour);
  m_crGrid = colour;
}

void CPropertyListCtrl::MeasureItem(LPMEASUREITEMSTRUCT item) {
  TEXTMETRIC tm{};
  HDC dc = ::GetDC(m_hWnd);
  ::GetTextMetrics(dc, &tm);
  ::ReleaseDC(m_hWnd, dc);
  item->itemHeight = static_cast<UINT>(2 * tm.tmHeight);
}

// The text for the value column. Two-state and choice rows show the entry at their index, blank
// when it is out of range. A font with height 0 counts as not set. Colour rows have no text;
// DrawItem fills their cell with the brush.
std::string CPropertyListCtrl::ShownValue(const Row& row) const {
  switch (row.type) {
    case kText:
    case kFile:
    case kReadOnly:
      return row.values.empty() ? "" : row.values[0];
    case kTwoState:
    case kChoice:
      return row.index >= 0 && row.index < static_cast<int>(row.values.size()) ? row.values[static_cast<size_t>(row.index)]
                                                                               : "";
    case kFont:
      return row.font.lfHeight != 0 ? row.font.lfFaceName : "";
    default:
      return "";
  }
}

// The value cell in client coordinates, reaching one pixel past the row at the top, left and right
// so that neighbouring frames share their lines. DrawItem computes the same rectangle from its own
// item, and the two must stay in step or the editors will sit beside their cells.
RECT CPropertyListCtrl::ValueRect(int row) const {
  RECT r{};
  GetItemRect(row, &r);
  return RECT{m_nNameWidth - 1, r.top - 1, r.right + 1, r.bottom};
}

void CPropertyListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  const int index = static_cast<int>(item->itemID);
  // An empty list can ask for item -1, for example to draw the focus, and a row may be asked for
  // when its record is not there.
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
  const Row& row = *m_rows[static_cast<size_t>(index)];
  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const int w = m_nNameWidth;
  RECT value{w - 1, r.top - 1, r.right + 1, r.bottom};
  ::FillRect(dc, &value, row.type == kColour && row.brush ? row.brush : m_hBackBrush);
  HGDIOBJ oldPen = ::SelectObject(dc, m_hGridPen);
  // Rectangle also fills with the current brush; the null brush leaves just the frame, so the fill
  // beneath it survives.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, value.left, value.top, value.right, value.bottom);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  int mode = ::SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = ::SelectObject(dc, m_hFont);
  COLORREF oldInk = ::SetTextColor(dc, m_crText);
  RECT valueText = value;
  valueText.left += 5;
  valueText.right += 5;
  std::string shown = ShownValue(row);
  ::DrawText(dc, shown.c_str(), -1, &valueText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The name cell stops short of the value cell's frame, so the column divider stays in view.
  RECT name{-1, r.top - 1, w - 1, r.bottom};
  ::FillRect(dc, &name, selected ? m_hHighlightBrush : m_hBackBrush);
  // Selection shows in the name cell alone; the value has already been drawn in its normal
  // colours. The font saved earlier is put back at the end whether or not bold was selected.
  if (selected) {
    if (m_bBoldSelection) ::SelectObject(dc, m_hBoldFont);
    ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  CString label;
  GetText(index, label);
  RECT nameText{5, r.top, w - 5, r.bottom};
  ::DrawText(dc, label, -1, &nameText, row.nameFormat | DT_SINGLELINE | DT_VCENTER);
  ::SetTextColor(dc, oldInk);
  ::SelectObject(dc, oldFont);
  ::SetBkMode(dc, mode);
}

// The record of the selected row, or null when nothing is selected, since GetCurSel is then
// negative. The pointer is valid until the rows are deleted.
CPropertyListCtrl::Row* CPropertyListCtrl::Selected() {
  int cur = GetCurSel();
  return cur >= 0 && cur < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(cur)] : nullptr;
}

void CPropertyListCtrl::HideInPlace() {
  for (CWnd* w : {static_cast<CWnd*>(m_pEdit), static_cast<CWnd*>(m_pFontButton), static_cast<CWnd*>(m_pFileButton),
                  static_cast<CWnd*>(m_pCombo)})
    if (w && w->m_hWnd) w->ShowWindow(SW_HIDE);
  if (m_pCombo && m_pCombo->m_hWnd) m_pCombo->ShowDropDown(FALSE);
}

// The message is posted, not sent, so the parent handles it after the current handler has
// finished. The row number comes from the selection, so the row passed in has to be the selected
// one.
void CPropertyListCtrl::Changed(const Row& row) {
  ::PostMessage(::GetParent(m_hWnd), WM_PROPERTY_CHANGED, static_cast<WPARAM>(GetCurSel()), row.type);
}

void CPropertyListCtrl::OnSelChange() {
  // The editors are shared, so the one still standing on the previous row has to go before the new
  // row is looked at. A row without an editor then simply shows none.
  HideInPlace();
  Row* row = Selected();
  if (!row) return;
  RECT r = ValueRect(GetCurSel());
  ::InflateRect(&r, -1, -1);
  switch (row->type) {
    case kText:
      m_pEdit->SetWindowText(row->values.empty() ? "" : row->values[0].c_str());
      // Filling the edit raises its own change notification, so the mark is cleared after the text
      // is set. Cleared before, the fill could pass for the user's typing.
      m_bModified = 0;
      m_pEdit->MoveWindow(r.left + 1, r.top, r.right - r.left - 1, r.bottom - r.top, TRUE);
      m_pEdit->ShowWindow(SW_SHOW);
      break;
    case kFont:
    case kFile: {
      CButton* button = row->type == kFont ? m_pFontButton : m_pFileButton;
      // The button takes the last 17 pixels of the cell and leaves the rest of the value visible.
      button->MoveWindow(r.right - 17, r.top, 17, r.bottom - r.top, TRUE);
      button->ShowWindow(SW_SHOW);
      break;
    }
    case kChoice: {
      // For an editable choice the edit covers the closed combo and leaves its arrow free. With a
      // cell from 100 to 300 the edit spans 102 to 283 and the combo 100 to 301.
      const int left = r.left + 2, right = r.right - 17;
      if (row->editable) {
        m_pEdit->SetWindowText(ShownValue(*row).c_str());
        m_bModified = 0;
        m_pEdit->MoveWindow(left, r.top, right - left, r.bottom - r.top, TRUE);
        m_pEdit->ShowWindow(SW_SHOW);
      }
      // The height of 120 includes the list that drops down, not just the closed field.
      m_pCombo->MoveWindow(left - 2, r.top - 1, right + 18 - (left - 2), 120, TRUE);
      // Item -1 is the combo's closed field. It is made 6 lower than the row, so rows of 22 give
      // 16, and at least 1.
      m_pCombo->SetItemHeight(-1, static_cast<UINT>(std::max(1, GetItemHeight(0) - 6)));
      // One combo serves all choice rows, so it is refilled from the row's entries at each
      // selection.
      m_pCombo->ResetContent();
      for (const std::string& entry : row->values) m_pCombo->AddString(entry.c_str());
      m_pCombo->SetCurSel(row->index);
      m_pCombo->SetTopIndex(0);
      m_pCombo->ShowWindow(SW_SHOW);
      m_pCombo->ShowDropDown(TRUE);
      break;
    }
    default:
      break;
  }
}

void CPropertyListCtrl::OnDblClick() {
  Row* row = Selected();
  if (!row) return;
  POINT p{};
  ::GetCursorPos(&p);
  // The cell is converted to screen coordinates to match the cursor position; a double click on
  // the name does not flip the state.
  RECT r = ValueRect(GetCurSel());
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  switch (row->type) {
    case kTwoState:
      if (::PtInRect(&r, p)) {
        // Swaps 0 and 1.
        row->index = 1 - row->index;
        Invalidate(TRUE);
        UpdateWindow();
        Changed(*row);
      }
      break;
    case kColour: {
      LOGBRUSH lb{};
      // Without a brush the structure stays zeroed and the dialog starts at black.
      if (row->brush) ::GetObject(row->brush, sizeof lb, &lb);
      CColorDialog dialog(lb.lbColor, 0, GetParent());
      if (dialog.DoModal() == IDOK) {
        // The old brush is deleted after the dialog is accepted, so cancelling keeps the row's
        // colour.
        if (row->brush) ::DeleteObject(row->brush);
        row->brush = ::CreateSolidBrush(dialog.GetColor());
        Invalidate(TRUE);
        Changed(*row);
      }
      break;
    }
    case kFont:
      // The button exists because AddItem made it with the first font row.
      m_pFontButton->SetFocus();
      OnFontButton();
      break;
    case kFile:
      m_pFileButton->SetFocus();
      OnFileButton();
      break;
    default:
      break;
  }
}

void CPropertyListCtrl::OnFontButton() {
  Row* row = Selected();
  // Reached from the button and from OnDblClick; both act on the selected row, so its type is
  // checked here.
  if (!row || row->type != kFont) return;
  CFontDialog dialog(&row->font, CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
  if (dialog.DoModal() == IDOK) {
    dialog.GetCurrentFont(&row->font);
    Invalidate(TRUE);
    Changed(*row);
  }
}

void CPropertyListCtrl::OnFileButton() {
  Row* row = Selected();
  if (!row || row->type != kFile || row->values.size() < 2) return;
  const std::string& path = row->values[0];
  size_t dot = path.find_last_of('.');
  // Offers files of the same kind: "a.wav" gives "*.wav". A path without a dot, or with its last
  // one in first place, gives "*.*".
  std::string pattern = dot != std::string::npos && dot > 0 ? "*." + path.substr(dot + 1) : "*.*";
  CFileDialog dialog(TRUE, "*", pattern.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, row->values[1].c_str(), this);
  std::string folder = path;
  // The dialog structure holds a bare pointer, so the string behind it has to live until DoModal
  // returns.
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() == IDOK) {
    // Entry 0 becomes the full path chosen; entry 1, the filter, stays for the next time.
    row->values[0] = static_cast<const char*>(dialog.GetPathName());
    Invalidate(TRUE);
    Changed(*row);
  }
}

// Typed text is stored when the edit loses focus, not at each key, so the parent gets one message
// per edit. Without a change since the edit was filled, nothing is stored or posted.
void CPropertyListCtrl::OnEditKillFocus() {
  Row* row = Selected();
  if (!row || !m_pEdit) return;
  CString text;
  m_pEdit->GetWindowText(text);
  if (row->type == kText) {
    if (m_bModified) {
      row->values[0] = static_cast<const char*>(text);
      Changed(*row);
    }
  } else if (row->type == kChoice && m_pCombo && m_pCombo->GetCount() > 0 && m_bModified) {
    // The message is queued, so the new entry is in place before the parent's message loop can
    // deliver it.
    Changed(*row);
    m_bModified = 0;
    const std::string typed = static_cast<const char*>(text);
    if (m_pCombo->FindStringExact(-1, typed.c_str()) < 0) {
      row->values.push_back(typed);
      // The new entry is last for now. Sorting can move it, so its index is looked up again:
      // "beta" added to "alpha" and "gamma" starts at 2 and ends at 1.
      row->index = static_cast<int>(row->values.size()) - 1;
      if (row->sorted) {
        SortEntries(row->values);
        for (size_t i = 0; i < row->values.size(); ++i)
          if (strcasecmp(row->values[i].c_str(), typed.c_str()) == 0) row->index = static_cast<int>(i);
      }
    }
  }
}

void CPropertyListCtrl::OnComboSelChange() {
  Row* row = Selected();
  if (!row || !m_pCombo) return;
  row->index = m_pCombo->GetCurSel();
  m_pCombo->ShowWindow(SW_HIDE);
  // An editable row shows the choice in the edit that lies over the cell; otherwise the cell
  // itself has to be repainted.
  if (row->editable) m_pEdit->SetWindowText(ShownValue(*row).c_str());
  else Invalidate(TRUE);
  Changed(*row);
  m_pCombo->SetFocus();
}

void CPropertyListCtrl::OnComboEditChange() {
  if (m_pCombo) m_pCombo->ShowWindow(SW_HIDE);
}

void CPropertyListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  const int count = GetCount();
  RECT last{};
  // A click on an empty list or below the last row closes the editor and is not passed on, so the
  // list box cannot change the selection because of it.
  if (count == 0 || (GetItemRect(count - 1, &last) != LB_ERR && point.y >= last.bottom)) {
    HideInPlace();
    return;
  }
  CListBox::OnLButtonDown(nFlags, point);
}

void CPropertyListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Editors are placed once, in client coordinates, and do not follow their row, so they are
  // hidden before the rows move.
  HideInPlace();
  CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CPropertyListCtrl::OnKillFocus(CWnd* pNewWnd) {
  CListBox::OnKillFocus(pNewWnd);
  // Focus going to an editor inside the list must not hide that editor; a window elsewhere does.
  // When no new window is named, the editors stay.
  if (pNewWnd && pNewWnd->m_hWnd && !::IsChild(m_hWnd, pNewWnd->m_hWnd)) HideInPlace();
}

void CPropertyListCtrl::OnDestroy() {
  CListBox::OnDestroy();
  for (CWnd** w : {reinterpret_cast<CWnd**>(&m_pEdit), reinterpret_cast<CWnd**>(&m_pFontButton),
                   reinterpret_cast<CWnd**>(&m_pFileButton), reinterpret_cast<CWnd**>(&m_pCombo)}) {
    // The window is destroyed before its object is deleted, and the pointer is cleared so that the
    // destructor does not delete it again.
    if (*w && (*w)->m_hWnd) (*w)->DestroyWindow();
    delete *w;
    *w = nullptr;
  }
}

HBRUSH CPropertyListCtrl::CtlColor(CDC*, UINT) {
  // A disabled list in the plain window colour turns to the face colour, as a disabled list box does.
  COLORREF colour = m_crBack;
  if (m_hWnd && !IsWindowEnabled() && m_crBack == ::GetSysColor(COLOR_WINDOW)) colour = ::GetSysColor(COLOR_BTNFACE);
  if (m_hBackBrush) ::DeleteObject(m_hBackBrush);
  // The brush is made anew at each request, because the enabled state may have changed. DrawItem
  // fills its cells with the same member, so the rows follow the list's background. The list keeps
  // ownership; the receiver must not delete it.
  m_hBackBrush = ::CreateSolidBrush(colour);
  return m_hBackBrush;
}

HBRUSH CPropertyListCtrl::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH framework = CListBox::OnCtlColor(pDC, pWnd, nCtlColor);
  // The edit alone gets its own colours; the other child controls keep what the base class chose.
  // Without a brush of its own the edit uses the base brush behind the text.
  if (nCtlColor != CTLCOLOR_EDIT || !pDC) return framework;
  pDC->SetBkColor(m_crEditBack);
  pDC->SetTextColor(m_crEditText);
  return m_pEditBrush ? m_pEditBrush : framework;
}
