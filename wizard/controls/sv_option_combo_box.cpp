// The option combo box: flags per option, the exclusive and locked rules, the joined text, drawing
// and the drop-down list that stays open while options are toggled.
#include "wizard/controls/sv_option_combo_box.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/sys/environment.h"

namespace {

// One drop-down list is open at a time: the box it belongs to and the list's own procedure.
CSvOptionComboBox* g_pCurrentBox = nullptr;
// Stored when the first list is hooked in OnDropDown and reused for later lists of other boxes.
WNDPROC g_pfnListProc = nullptr;

}  // namespace

BEGIN_MESSAGE_MAP(CSvOptionComboBox, CComboBox)
  ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnDropDown)
  ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, OnCloseUp)
END_MESSAGE_MAP()

CSvOptionComboBox::~CSvOptionComboBox() {
  // OptionListProc reads this pointer on each message, so it must not outlive the box.
  if (g_pCurrentBox == this) g_pCurrentBox = nullptr;
}

BOOL CSvOptionComboBox::PreCreateWindow(CREATESTRUCT& cs) {
  // CBS_DROPDOWNLIST is made of the CBS_SIMPLE and CBS_DROPDOWN bits, so the old type is cleared
  // before the new one is set. CBS_HASSTRINGS makes the owner-drawn box keep the option texts that
  // GetLBText reads.
  cs.style &= ~static_cast<LONG>(CBS_SIMPLE | CBS_DROPDOWN | CBS_OWNERDRAWFIXED | 4 | 8);
  cs.style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
  return CComboBox::PreCreateWindow(cs);
}

void CSvOptionComboBox::PreSubclassWindow() { CComboBox::PreSubclassWindow(); }

// Returns -1 for an index without an option, so options must be added before their flags. It
// neither repaints nor drops the cached text; ModifyItemFlags and SetCheck do that themselves.
int CSvOptionComboBox::SetItemFlags(int index, int flags) {
  if (index < 0 || index >= GetCount()) return -1;
  m_flags[index] = flags;
  return index;
}

// Looking up an index that has no entry yet adds one with flags 0, which is why this is not const.
int CSvOptionComboBox::GetItemFlags(int index) { return m_flags[index]; }

void CSvOptionComboBox::Invalidate() {
  m_bDisplayValid = 0;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Changes the bits directly, without the locked and exclusive rules of SetCheck, so it can also
// alter an option that is locked.
int CSvOptionComboBox::ModifyItemFlags(int index, int bits, BOOL set) {
  int flags = GetItemFlags(index);
  flags = set ? (flags | bits) : (flags & ~bits);
  if (SetItemFlags(index, flags) < 0) return -1;
  Invalidate();
  return index;
}

// Applies the rules for locked and exclusive options. A refused change still returns the index;
// only an index outside the list gives -1. Example: options 0 and 1 are exclusive and 0 is checked
// (flags 3). Checking 1 turns the flags of 0 into 2 and those of 1 into 3. Were 0 locked as well
// (flags 11), nothing would change.
int CSvOptionComboBox::SetCheck(int index, BOOL check) {
  int flags = GetItemFlags(index);
  if (flags & kLocked) return index;
  const bool exclusive = (flags & kExclusive) != 0;
  if (check && exclusive) {
    if (flags & kChecked) return index;
    // Looks for a locked, checked rival before clearing any, so a refusal leaves all the flags as
    // they were.
    for (const auto& [i, f] : m_flags)
      if (i != index && (f & kExclusive) && (f & kChecked) && (f & kLocked)) return index;
    for (auto& [i, f] : m_flags)
      if (i != index && (f & kExclusive) && (f & kChecked)) f &= ~kChecked;
  }
  // An exclusive option cannot be unchecked directly; it loses its check when another exclusive
  // one is checked.
  if (check) flags |= kChecked;
  else if (!exclusive) flags &= ~kChecked;
  if (SetItemFlags(index, flags) < 0) return -1;
  m_bDisplayValid = 0;
  // Checking an exclusive option may have cleared another row, so the whole list is repainted and
  // not just the one row.
  if (exclusive && m_hListWnd) ::InvalidateRect(m_hListWnd, nullptr, TRUE);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return index;
}

void CSvOptionComboBox::SetValue(uint64_t value) {
  m_nValue = value;
  // Bit i stands for option i, so the options must already be in the box; SetCheck refuses the
  // others. The bits are taken upwards: if two unlocked exclusive options are both set, the higher
  // one ends up checked.
  for (int i = 0; i < 64; ++i)
    if (value & (uint64_t{1} << i)) SetCheck(i, TRUE);
}

uint64_t CSvOptionComboBox::GetValue() {
  // Called for its side effect: a rebuild of the text also brings m_nValue up to date.
  GetDisplayText();
  return m_nValue;
}

std::string CSvOptionComboBox::GetSeparator() const {
  if (!m_strSeparator.empty()) return m_strSeparator;
  char list[11] = {};
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, list, static_cast<int>(sizeof list - 1));
  // Trailing white space of the locale's separator is stripped before one blank is added, so both
  // ";" and "; " give "; ". A separator set by the owner is returned as it is.
  std::string s = list[0] ? list : ";";
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s + " ";
}

// Rebuilds text and value together when the cache was dropped. With options A, B and C, A and C
// checked and ";" as list separator, the text is "A; C" and the value 1 + 4 = 5.
const std::string& CSvOptionComboBox::GetDisplayText() {
  if (m_bDisplayValid) return m_strDisplay;
  std::string text;
  const std::string separator = GetSeparator();
  // Without a window there are no options to read, so the text is empty and m_nValue keeps its
  // bits.
  const int count = m_hWnd ? GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    // An option from index 64 on has no bit: it shows up in the text but not in the value.
    const uint64_t bit = i < 64 ? uint64_t{1} << i : 0;
    if (IsChecked(i)) {
      if (!text.empty()) text += separator;
      CString option;
      GetLBText(i, option);
      text += static_cast<const char*>(option);
      m_nValue |= bit;
    } else {
      m_nValue &= ~bit;
    }
  }
  m_strDisplay = text;
  m_bDisplayValid = 1;
  return m_strDisplay;
}

LRESULT CSvOptionComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window text of the box is always the joined checked options.
  if (message == WM_GETTEXT) {
    const std::string& text = GetDisplayText();
    if (wParam == 0 || !lParam) return 0;
    // wParam counts the terminator too. A text of 10 characters and a buffer of 5 copies 4, adds
    // the terminator and returns 4.
    size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
    std::copy_n(text.data(), n, reinterpret_cast<char*>(lParam));
    reinterpret_cast<char*>(lParam)[n] = '\0';
    return static_cast<LRESULT>(n);
  }
  if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(GetDisplayText().size());

  return CComboBox::WindowProc(message, wParam, lParam);
}

void CSvOptionComboBox::OnMouseMove(UINT nFlags, CPoint point) {
  NMHDR header{};
  header.hwndFrom = m_hWnd;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  header.code = 1025;  // the hover notice
  ::SendMessage(::GetParent(m_hWnd), WM_NOTIFY, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&header));
  CComboBox::OnMouseMove(nFlags, point);
}

int CSvOptionComboBox::OptionHeight() {
  TEXTMETRIC tm{};
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = nullptr;
  // The metrics are those of the font selected into the context, so the box's own font goes in
  // first; the old one is put back before the context is released.
  if (HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) old = ::SelectObject(dc, font);
  ::GetTextMetrics(dc, &tm);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return tm.tmHeight + tm.tmExternalLeading;
}

void CSvOptionComboBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
  item->itemHeight = static_cast<UINT>(OptionHeight() + 2);
  // The first measurement also sets the height of the closed box (index -1). The flag is set
  // before the call so that a measurement caused by it does not repeat it.
  if (!m_bItemHeightSet) {
    m_bItemHeightSet = 1;
    SetItemHeight(-1, item->itemHeight);
  }
}

void CSvOptionComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  COLORREF ink = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  // The closed box, or an item without an index, shows the joined text of the checked options
  // instead of a single one.
  if (static_cast<int>(item->itemID) < 0 || (item->itemState & ODS_COMBOBOXEDIT)) {
    HBRUSH brush = ::CreateSolidBrush(back);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    COLORREF oldInk = ::SetTextColor(dc, ink);
    std::string text = " " + GetDisplayText();
    ::DrawText(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    ::SetTextColor(dc, oldInk);
    ::SetBkMode(dc, oldMode);
    return;
  }
  const int index = static_cast<int>(item->itemID);
  const int flags = GetItemFlags(index);
  const int square = OptionHeight() + 6;
  RECT box{r.left, r.top + 1, r.left + square, r.bottom - 1};
  HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
  ::FillRect(dc, &box, face);
  // As wide as it is high: in a row from 0 to 20 the box runs from 1 to 19 and the mark from 2 to
  // 18, 16 pixels each way.
  RECT mark{box.left + 3, box.top + 1, box.left + 3 + (box.bottom - box.top) - 2, box.bottom - 1};
  UINT state = (flags & kExclusive) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
  if (flags & kChecked) state |= DFCS_CHECKED;
  ::DrawFrameControl(dc, &mark, DFC_BUTTON, state);
  RECT textRect{box.right, r.top, r.right, r.bottom};
  HBRUSH brush = ::CreateSolidBrush(back);
  ::FillRect(dc, &textRect, brush);
  ::DeleteObject(brush);
  // Set after the selection colours, so a locked option stays grey even when highlighted.
  if (flags & kLocked) ink = ::GetSysColor(COLOR_GRAYTEXT);
  COLORREF oldInk = ::SetTextColor(dc, ink);
  CString option;
  GetLBText(index, option);
  std::string text = std::string(" ") + static_cast<const char*>(option);
  ::DrawText(dc, text.c_str(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  ::SetTextColor(dc, oldInk);
  if (selected && (item->itemState & ODS_FOCUS)) ::DrawFocusRect(dc, &textRect);
  ::SetBkMode(dc, oldMode);
}

BOOL CSvOptionComboBox::OnDropDown() {
  // Must be set before the list handles input, as OptionListProc works on this box.
  g_pCurrentBox = this;
  // Widest option plus a scroll bar plus "000".
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = nullptr;
  if (HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) old = ::SelectObject(dc, font);
  int widest = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CString option;
    GetLBText(i, option);
    SIZE size{};
    ::GetTextExtentPoint32(dc, option, option.GetLength(), &size);
    widest = std::max<int>(widest, size.cx);
  }
  SIZE zeros{};
  ::GetTextExtentPoint32(dc, "000", 3, &zeros);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  SetDroppedWidth(static_cast<UINT>(widest + ::GetSystemMetrics(SM_CXVSCROLL) + zeros.cx));
  // The list is hooked once per box; a second time would make OptionListProc its own predecessor.
  if (!m_hListWnd) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(&info) && info.hwndList) {
      m_hListWnd = info.hwndList;
      WNDPROC previous = reinterpret_cast<WNDPROC>(
          ::SetWindowLongPtr(m_hListWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OptionListProc)));
      if (!g_pfnListProc) g_pfnListProc = previous;
    }
  }
  return FALSE;  // the parent hears of the drop-down too
}

BOOL CSvOptionComboBox::OnCloseUp() {
  if (!IsCellEditor()) return FALSE;
  ShowWindow(SW_HIDE);
  // The value goes out before the focus moves, because losing the focus ends the edit in
  // OnKillFocus.
  if (m_sink) m_sink(m_nRow, m_nColumn, GetValue());
  HWND list = ::GetParent(m_hWnd);
  ::SetFocus(list);
  ::InvalidateRect(list, nullptr, TRUE);
  return FALSE;
}

void CSvOptionComboBox::OnKillFocus(CWnd* pNewWnd) {
  // Read before the base class handles the loss of focus; the flags of this option travel in
  // lParam below.
  const int noted = GetCurSel();
  CComboBox::OnKillFocus(pNewWnd);
  if (!IsCellEditor() || m_bEnding) return;
  m_bEnding = 1;  // giving the focus to the list takes it from the box once more
  HWND list = ::GetParent(m_hWnd);
  if (!pNewWnd || pNewWnd->m_hWnd != list) ::SetFocus(list);
  // A local copy, since pszText needs a writable buffer that lasts until SendMessage returns.
  std::string text = GetDisplayText();
  NMLVDISPINFO info{};
  info.hdr.hwndFrom = list;
  info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  info.hdr.code = LVN_ENDLABELEDIT;
  info.item.mask = LVIF_TEXT | LVIF_PARAM;
  info.item.iItem = m_nRow;
  info.item.iSubItem = m_nColumn;
  info.item.pszText = text.data();
  info.item.cchTextMax = static_cast<int>(text.size());
  info.item.lParam = noted >= 0 ? GetItemFlags(noted) : 0;
  ::SendMessage(::GetParent(list), WM_NOTIFY, static_cast<WPARAM>(::GetDlgCtrlID(list)), reinterpret_cast<LPARAM>(&info));
  // Posted, not sent, so this handler finishes before the window closes.
  PostMessage(WM_CLOSE);  // the list deletes the object later
}

void CSvOptionComboBox::ToggleAndNotify(int index) {
  // The parent is notified even when SetCheck refuses the change, so it should read the state and
  // not assume a toggle.
  SetCheck(index, IsChecked(index) ? FALSE : TRUE);
  ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT OptionListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CSvOptionComboBox* box = g_pCurrentBox;
  WNDPROC own = g_pfnListProc;
  // A list that does not belong to the current box gets its ordinary behaviour.
  if (!box || box->m_hListWnd != hwnd || !own) return own ? ::CallWindowProc(own, hwnd, message, wParam, lParam) : 0;
  switch (message) {
    case WM_LBUTTONDOWN: {
      RECT client{};
      ::GetClientRect(hwnd, &client);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (::PtInRect(&client, p)) {
        int height = static_cast<int>(::CallWindowProc(own, hwnd, LB_GETITEMHEIGHT, 0, 0));
        int top = static_cast<int>(::CallWindowProc(own, hwnd, LB_GETTOPINDEX, 0, 0));
        // Estimates the row from the height of the first one: top row 3, y = 45 and height 20 give
        // 3 + 2 = 5. The item rectangle below confirms it, so a click under the last option
        // toggles nothing.
        int index = top + (height > 0 ? p.y / height : 0);
        RECT item{};
        if (::CallWindowProc(own, hwnd, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) !=
                LB_ERR &&
            ::PtInRect(&item, p)) {
          ::InvalidateRect(hwnd, &item, TRUE);
          box->ToggleAndNotify(index);
        }
      }
      // The list keeps its capture and stays open; the button-down is its own as well.
      return 0;
    }
    case WM_LBUTTONUP:
      return 0;  // swallowed, so the list stays open after a click
    case WM_CHAR:
      if (wParam == VK_SPACE) {
        // The caret row is asked for because LB_GETCURSEL is answered with -1 here.
        int current = static_cast<int>(::CallWindowProc(own, hwnd, LB_GETCARETINDEX, 0, 0));
        if (current >= 0) {
          ::InvalidateRect(hwnd, nullptr, TRUE);
          box->ToggleAndNotify(current);
        }
        return 0;
      }
      break;
    case LB_GETCURSEL:
      return -1;  // the box never takes a selection from the list
    default:
      break;
  }
  return ::CallWindowProc(own, hwnd, message, wParam, lParam);
}
