// The list box: single and multiple selection, sorted and owner-drawn items, LBN_ notifications; also the combo box's drop list.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control_paint.h"
#include "platform/ui/control_util.h"
#include "platform/ui/listbox_model.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/window_impl.h"

namespace ui::ctl {

// Runs a list box as a window procedure over a ListModel, which holds the items, the current item,
// the caret and the first row shown. list_proc answers the LB_ messages and handles mouse, keys,
// scrolling and painting; sync_bar brings the scroll bar in line with the model. Clicks and keys
// select through list_select_by_user, which notifies the parent or, for a drop list, passes the
// choice to the combo box. item_rect gives the row geometry for hit tests, painting and scrolling
// into view. A window needs its ListState before model_of is used, and handlers can destroy it,
// hence the IsWindow checks after some calls.
ListModel& model_of(HWND h) { return *state_of<ListState>(h)->model; }

bool list_multi(HWND h) { return (style_of(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
// An owner-drawn list without LBS_HASSTRINGS keeps only a caller's value per item, so adding and
// reading text work on that value instead.
bool list_has_strings(HWND h) {
  DWORD st = style_of(h);
  return !(st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (st & LBS_HASSTRINGS);
}

int find_prefix(const std::vector<ListItem>& items, int after, const std::string& prefix, bool exact) {
  int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  // The search begins after the given item and wraps round to end with that item: with 5 items and
  // after = 2 the order is 3, 4, 0, 1, 2. A value of -1 or one out of range starts at 0.
  int start = (after < -1 || after >= n) ? 0 : after + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    const auto& t = items[static_cast<size_t>(i)].text;
    if (exact ? lower(t) == lower(prefix) : starts_with_nocase(t, prefix)) return i;
  }
  return -1;
}

int insert_item(ListModel& lm, int at, ListItem item, bool sorted) {
  int n = static_cast<int>(lm.items.size());
  if (sorted) {
    // Walks past equal texts as well, so a duplicate lands behind those already there. The
    // comparison ignores case.
    at = 0;
    while (at < n && lower(lm.items[static_cast<size_t>(at)].text) <= lower(item.text)) ++at;
  } else if (at < 0 || at > n) {
    // A position of -1 or past the end appends.
    at = n;
  }
  lm.items.insert(lm.items.begin() + at, std::move(item));
  // Keeps the current item the same one: with cur = 2, an insert at 1 moves it to 3. With no
  // current item, cur is -1 and stays so, as at is not negative.
  if (lm.cur >= at) lm.cur++;
  return at;
}

// Asks the parent for a height by WM_MEASUREITEM. An index of -1 asks for the height common to all
// rows, otherwise for that item's own.
void measure(HWND h, ListModel& lm, int index, UINT ctl_type) {
  HWND parent = GetParent(h);
  // For a window that is not a child, GetParent gives the owner, which is not the one to ask.
  if (Wnd* w = wnd(h); w && !(w->style & WS_CHILD)) parent = nullptr;
  // Only a drop list has a combo box; a combo box measuring for itself is not a list.
  if (class_of(h) == WC_COMBOLBOX) {
    // A drop list is measured on behalf of its combo box: the message goes to the combo box's
    // parent and carries the combo box's control ID.
    if (auto* s = state_of<ListState>(h); s->combo) {
      parent = GetParent(s->combo);
      h = s->combo;
    }
  }
  if (!parent) return;
  // The present common height is filled in beforehand, so a parent that does not answer leaves it
  // in force.
  MEASUREITEMSTRUCT mis{ctl_type, static_cast<UINT>(GetDlgCtrlID(h)), static_cast<UINT>(index), 0, lm.item_height,
                        index >= 0 ? lm.items[static_cast<size_t>(index)].data : 0};
  SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  if (index >= 0)
    lm.items[static_cast<size_t>(index)].height = mis.itemHeight;
  else
    lm.item_height = mis.itemHeight;
}

RECT item_rect(HWND h, const ListModel& lm, int index) {
  RECT c{};
  GetClientRect(h, &c);
  int y = 0;
  // Adds up the rows from the top one down to the wanted one; an item height of 0 stands for the
  // common height.
  for (int i = lm.top; i < index && i < static_cast<int>(lm.items.size()); ++i)
    y += static_cast<int>(lm.items[static_cast<size_t>(i)].height ? lm.items[static_cast<size_t>(i)].height : lm.item_height);
  int ih = static_cast<int>(index < static_cast<int>(lm.items.size()) && lm.items[static_cast<size_t>(index)].height
                                ? lm.items[static_cast<size_t>(index)].height
                                : lm.item_height);
  // Rows above the top get a negative position reckoned with the common height: top 5, index 3 and
  // height 16 give -32.
  if (index < lm.top) y = -(lm.top - index) * static_cast<int>(lm.item_height);
  return RECT{0, y, c.right, y + ih};
}

// Only the vertical position counts, and the search starts at the top row. A point below the last
// item gives -1.
int item_at(HWND h, const ListModel& lm, POINT p) {
  for (int i = lm.top; i < static_cast<int>(lm.items.size()); ++i) {
    RECT r = item_rect(h, lm, i);
    if (p.y >= r.top && p.y < r.bottom) return i;
  }
  return -1;
}

namespace {

// A dropped list holds the mouse: a press on its bar works the bar, one beside the list closes it
// with the selection as it was. False for a press on the rows.
bool combo_list_press_outside(HWND h, HWND combo, POINT client) {
  RECT c{};
  GetClientRect(h, &c);
  if (PtInRect(&c, client)) return false;
  POINT screen = client;
  ClientToScreen(h, &screen);
  // WM_NCHITTEST and the non-client button messages take screen coordinates, unlike the client
  // point received.
  const LPARAM at = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
  const LRESULT hit = SendMessage(h, WM_NCHITTEST, 0, at);
  if (hit == HTVSCROLL || hit == HTHSCROLL) {
    // With the mouse captured, a press on the bar arrives as a client message, so it is passed on
    // as the non-client press that works the bar.
    DefWindowProc(h, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), at);
    return true;
  }
  RECT wr{};
  GetWindowRect(h, &wr);
  // Only a press outside the whole window closes the list; one on its border is swallowed.
  if (!PtInRect(&wr, screen)) SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  return true;
}

}  // namespace

// The index must be that of an existing item, as it is not checked here.
void list_select_by_user(HWND h, int index) {
  auto* ls = state_of<ListState>(h);
  // The combo box takes over the choice entirely; the model is not changed here.
  if (ls->combo) {
    combo_select_by_user(ls->combo, index);
    return;
  }
  auto& lm = *ls->model;
  // With multiple selection the item is toggled and the caret moves, while cur stays as it is.
  if (list_multi(h)) {
    lm.items[static_cast<size_t>(index)].selected = !lm.items[static_cast<size_t>(index)].selected;
    lm.caret = index;
  } else {
    for (auto& it : lm.items) it.selected = false;
    lm.items[static_cast<size_t>(index)].selected = true;
    lm.cur = index;
    lm.caret = index;
  }
  InvalidateRect(h, nullptr, TRUE);
  // The notification comes last because the parent may change or destroy the list in reply;
  // nothing here is touched afterwards.
  if (style_of(h) & LBS_NOTIFY) notify_parent_command(h, LBN_SELCHANGE);
}

namespace {

UINT height_of(const ListModel& lm, int i) {
  UINT ih = lm.items[static_cast<size_t>(i)].height;
  return ih ? ih : lm.item_height;
}

// Whole rows that fit in the client area from the top item (at least one).
int rows_fit(HWND h, const ListModel& lm) {
  RECT c{};
  GetClientRect(h, &c);
  int n = static_cast<int>(lm.items.size()), y = 0, rows = 0;
  for (int i = std::max(lm.top, 0); i < n; ++i, ++rows) {
    int ih = static_cast<int>(height_of(lm, i));
    // A row cut off at the bottom does not count, but one row is reported even if none fits.
    if (y + ih > c.bottom) return std::max(rows, 1);
    y += ih;
  }
  // Empty space below the last item counts as rows of the common height, so the result is the room
  // available: 100 pixels with 2 items of 16 gives 2 + 68 / 16 = 6.
  if (lm.item_height > 0) rows += (c.bottom - y) / static_cast<int>(lm.item_height);
  return std::max(rows, 1);
}

// Scrolls so that `top` is the first row shown, within the items.
void scroll_to(HWND h, ListModel& lm, int top) {
  int n = static_cast<int>(lm.items.size());
  // The last page stays full: 20 items with 6 rows fitting allow a top of at most 14. The row
  // count is taken from the present top, so it can vary when heights differ.
  int last = std::max(0, n - rows_fit(h, lm));
  top = std::clamp(top, 0, last);
  // Nothing is repainted without a move; list_show_item notices the end of the scroll range by the
  // unchanged top.
  if (top == lm.top) return;
  lm.top = top;
  InvalidateRect(h, nullptr, TRUE);
  sync_bar(h);
}

}  // namespace

int list_rows_shown(HWND h) { return rows_fit(h, model_of(h)); }

void list_show_item(HWND h, int index) {
  auto& lm = model_of(h);
  if (index < 0 || index >= static_cast<int>(lm.items.size())) return;
  if (index < lm.top) {
    scroll_to(h, lm, index);
    return;
  }
  RECT c{};
  GetClientRect(h, &c);
  // Moves a row at a time since heights may differ, and stops once the item is itself the top row,
  // even if it is taller than the window.
  while (lm.top < index && item_rect(h, lm, index).bottom > c.bottom) {
    const int before = lm.top;
    scroll_to(h, lm, lm.top + 1);
    // The clamping in scroll_to can refuse the step; without this exit the loop would not end.
    if (lm.top == before) break;
  }
}

void sync_bar(HWND h) {
  auto* ls = state_of<ListState>(h);
  // The flag is set on WM_CREATE from WS_VSCROLL; a list without that style is left without a bar.
  if (!ls || !ls->vbar) return;
  const ListModel& lm = *ls->model;
  int n = static_cast<int>(lm.items.size());
  int page = rows_fit(h, lm);
  // With this style a bar that has nothing to scroll is shown disabled instead of hidden.
  bool keep = (style_of(h) & LBS_DISABLENOSCROLL) != 0;
  bool movable = n > page;
  // The range runs over item indices, and the page size limits the thumb to n - page, the same
  // last top that scroll_to allows.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | (keep ? SIF_DISABLENOSCROLL : 0u), 0, std::max(n - 1, 0),
                static_cast<UINT>(page), lm.top, 0};
  SetScrollInfo(h, SB_VERT, &si, FALSE);
  ShowScrollBar(h, SB_VERT, movable || keep);
  EnableScrollBar(h, SB_VERT, movable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

LRESULT list_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto& lm = model_of(h);
  DWORD st = style_of(h);
  // The count before the message acts, which is why LB_DELETESTRING returns n - 1 as the new
  // count.
  int n = static_cast<int>(lm.items.size());
  switch (m) {
    case WM_CREATE:
      // A fixed height is asked for once here; variable heights are asked for as each item is
      // inserted.
      if (st & LBS_OWNERDRAWFIXED) measure(h, lm, -1, ODT_LISTBOX);
      state_of<ListState>(h)->vbar = (st & WS_VSCROLL) != 0;
      sync_bar(h);
      return 0;
    case WM_SIZE: {
      // Without LBS_NOINTEGRALHEIGHT a list box is as tall as its whole rows, as the system makes it; a
      // combo box sizes its own drop list.
      auto* ls = state_of<ListState>(h);
      RECT c{};
      GetClientRect(h, &c);
      const int row = static_cast<int>(lm.item_height);
      // Pixels of a cut-off last row: a client height of 100 with rows of 16 leaves 4, and the
      // window shrinks by 4.
      const int partial = row > 0 ? static_cast<int>(c.bottom) % row : 0;
      if (!(st & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) && !ls->combo && class_of(h) != WC_COMBOLBOX &&
          !ls->fitting && partial > 0 && c.bottom > row) {
        RECT w{};
        GetWindowRect(h, &w);
        // Resizing sends WM_SIZE again before SetWindowPos returns; the flag keeps that nested
        // message from fitting once more.
        ls->fitting = true;
        SetWindowPos(h, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - partial,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The state is fetched anew, and only if the window has survived the resizing.
        if (IsWindow(h)) state_of<ListState>(h)->fitting = false;
      }
      if (IsWindow(h)) sync_bar(h);
      return 0;
    }
    case WM_MOUSEWHEEL: scroll_to(h, lm, lm.top + wheel_rows(w)); return 0;
    case WM_VSCROLL: {
      int page = rows_fit(h, lm);
      switch (LOWORD(w)) {
        case SB_LINEUP: scroll_to(h, lm, lm.top - 1); break;
        case SB_LINEDOWN: scroll_to(h, lm, lm.top + 1); break;
        case SB_PAGEUP: scroll_to(h, lm, lm.top - page); break;
        case SB_PAGEDOWN: scroll_to(h, lm, lm.top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scroll_to(h, lm, HIWORD(w)); break;
        case SB_TOP: scroll_to(h, lm, 0); break;
        // One past the last item is fine here, as scroll_to clamps it to the last full page.
        case SB_BOTTOM: scroll_to(h, lm, n); break;
        default: break;
      }
      return 0;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      ListItem it;
      if (list_has_strings(h))
        it.text = l ? reinterpret_cast<LPCSTR>(l) : "";
      else
        it.data = static_cast<ULONG_PTR>(l);
      // Only LB_ADDSTRING sorts; LB_INSERTSTRING puts the item where it is told, even in a sorted
      // list.
      int at = insert_item(lm, m == LB_ADDSTRING ? -1 : static_cast<int>(static_cast<INT_PTR>(w)), std::move(it),
                           m == LB_ADDSTRING && (st & LBS_SORT));
      // Comes after the insertion because measure reads and stores by the item's index.
      if (st & LBS_OWNERDRAWVARIABLE) measure(h, lm, at, ODT_LISTBOX);
      InvalidateRect(h, nullptr, TRUE);
      sync_bar(h);
      return at;
    }
    case LB_DELETESTRING: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return LB_ERR;
      lm.items.erase(lm.items.begin() + i);
      // Deleting the current item leaves none current; deleting one before it moves cur down so
      // that it names the same item.
      if (lm.cur == i) lm.cur = -1;
      else if (lm.cur > i) lm.cur--;
      InvalidateRect(h, nullptr, TRUE);
      sync_bar(h);
      return n - 1;
    }
    case LB_RESETCONTENT:
      lm.items.clear();
      lm.cur = -1;
      lm.top = 0;
      InvalidateRect(h, nullptr, TRUE);
      sync_bar(h);
      return 0;
    case LB_GETCOUNT: return n;
    case LB_GETTEXT: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return LB_ERR;
      if (!list_has_strings(h)) {
        // Without strings the caller receives the item's value, and the result is the size of that
        // value.
        if (l) *reinterpret_cast<ULONG_PTR*>(l) = lm.items[static_cast<size_t>(i)].data;
        return sizeof(ULONG_PTR);
      }
      return copy_text(lm.items[static_cast<size_t>(i)].text, reinterpret_cast<char*>(l));
    }
    case LB_GETTEXTLEN: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return LB_ERR;
      return static_cast<LRESULT>(lm.items[static_cast<size_t>(i)].text.size());
    }
    case LB_GETCURSEL:
      // With multiple selection the caret item is reported, since cur is not moved by user
      // selection there.
      if (list_multi(h)) return lm.caret < n ? lm.caret : LB_ERR;
      return lm.cur;
    case LB_SETCURSEL: {  // no notification
      int i = static_cast<int>(static_cast<INT_PTR>(w));
      if (list_multi(h)) return LB_ERR;
      // An index out of range, usually -1, leaves no current item and also returns LB_ERR.
      if (i < 0 || i >= n) {
        lm.cur = -1;
        return i == -1 ? LB_ERR : LB_ERR;
      }
      lm.cur = i;
      lm.caret = i;
      for (auto& it : lm.items) it.selected = false;
      lm.items[static_cast<size_t>(i)].selected = true;
      InvalidateRect(h, nullptr, TRUE);
      return i;
    }
    case LB_SETSEL: {
      if (!list_multi(h)) return LB_ERR;
      // The index is in lParam and the new state in wParam; -1 applies the state to every item.
      int i = static_cast<int>(static_cast<INT_PTR>(l));
      if (i == -1) {
        for (auto& it : lm.items) it.selected = w != 0;
        return 0;
      }
      if (i < 0 || i >= n) return LB_ERR;
      lm.items[static_cast<size_t>(i)].selected = w != 0;
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return LB_ERR;
      return list_multi(h) ? (lm.items[static_cast<size_t>(i)].selected ? 1 : 0) : (lm.cur == i ? 1 : 0);
    }
    case LB_GETSELCOUNT: {
      if (!list_multi(h)) return LB_ERR;
      return std::count_if(lm.items.begin(), lm.items.end(), [](const ListItem& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!list_multi(h)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(l);
      int k = 0;
      // Stops after as many indices as the caller's array holds, given in wParam.
      for (int i = 0; i < n && k < static_cast<int>(w); ++i)
        if (lm.items[static_cast<size_t>(i)].selected) {
          if (out) out[k] = i;
          ++k;
        }
      return k;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      // wParam names the item to search after, so -1 searches from the first.
      int i = find_prefix(lm.items, static_cast<int>(static_cast<INT_PTR>(w)), l ? reinterpret_cast<LPCSTR>(l) : "",
                          m == LB_FINDSTRINGEXACT);
      if (i < 0) return LB_ERR;
      if (m == LB_SELECTSTRING) SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return i;
    }
    case LB_GETITEMDATA: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return LB_ERR;
      return static_cast<LRESULT>(lm.items[static_cast<size_t>(i)].data);
    }
    case LB_SETITEMDATA: {
      int i = static_cast<int>(static_cast<INT_PTR>(w));
      if (i < 0 || i >= n) return LB_ERR;
      lm.items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(l);
      return 0;
    }
    case LB_GETTOPINDEX: return lm.top;
    case LB_SETTOPINDEX: {
      int i = static_cast<int>(w);
      if (i < 0 || (i >= n && n > 0)) return LB_ERR;
      lm.top = i;
      InvalidateRect(h, nullptr, TRUE);
      sync_bar(h);
      return 0;
    }
    case LB_SETCARETINDEX: lm.caret = static_cast<int>(w); return 0;
    case LB_GETCARETINDEX: return lm.caret;
    case LB_GETITEMHEIGHT: {
      int i = static_cast<int>(w);
      if ((st & LBS_OWNERDRAWVARIABLE) && i >= 0 && i < n) return lm.items[static_cast<size_t>(i)].height;
      return lm.item_height;
    }
    case LB_SETITEMHEIGHT: {
      int i = static_cast<int>(w);
      if ((st & LBS_OWNERDRAWVARIABLE) && i >= 0 && i < n)
        lm.items[static_cast<size_t>(i)].height = LOWORD(l);
      else
        lm.item_height = LOWORD(l);
      sync_bar(h);
      return 0;
    }
    case LB_GETITEMRECT: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n || !l) return LB_ERR;
      *reinterpret_cast<RECT*>(l) = item_rect(h, lm, i);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      int i = item_at(h, lm, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      // The high word is 1 when the point is on no row, and the low word then names the last item:
      // with 5 items the result is 0x10004.
      return i < 0 ? MAKELONG(static_cast<WORD>(n ? n - 1 : 0), 1) : MAKELONG(static_cast<WORD>(i), 0);
    }
    case WM_LBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      // While dropped, the list gets presses from anywhere on the screen, so those off its rows
      // are dealt with first.
      if (HWND combo = state_of<ListState>(h)->combo; combo && combo_list_press_outside(h, combo, p)) return 0;
      // A drop list does not take the focus when clicked.
      if (!state_of<ListState>(h)->combo) SetFocus(h);
      int i = item_at(h, lm, p);
      if (i >= 0) list_select_by_user(h, i);
      return 0;
    }
    case WM_LBUTTONUP: {
      // A dropped list holds the mouse again once a drag of its bar's thumb lets it go.
      const LRESULT r = DefWindowProc(h, m, w, l);
      HWND combo = IsWindow(h) ? state_of<ListState>(h)->combo : nullptr;
      // Asks the combo box whether it is still dropped, so that a list just closed does not take
      // the mouse again.
      if (combo && IsWindowVisible(h) && SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) && GetCapture() != h) SetCapture(h);
      return r;
    }
    case WM_LBUTTONDBLCLK: {
      int i = item_at(h, lm, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      if (i >= 0 && (st & LBS_NOTIFY) && !state_of<ListState>(h)->combo) notify_parent_command(h, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      int i = list_multi(h) ? lm.caret : lm.cur;
      // Paging keeps one row of the old view: with 6 rows fitting it moves by 5.
      const int page = std::max(1, rows_fit(h, lm) - 1);
      if (w == VK_DOWN) i = std::min(i + 1, n - 1);
      else if (w == VK_UP) i = std::max(i - 1, 0);
      else if (w == VK_HOME) i = 0;
      else if (w == VK_END) i = n - 1;
      else if (w == VK_NEXT) i = std::min(std::max(i, 0) + page, n - 1);
      else if (w == VK_PRIOR) i = std::max(i - page, 0);
      else return 0;
      if (i >= 0 && i != lm.cur) list_select_by_user(h, i);
      // The item the keys moved to stays in view.
      if (IsWindow(h)) list_show_item(h, i);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: if (st & LBS_NOTIFY) notify_parent_command(h, LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: if (st & LBS_NOTIFY) notify_parent_command(h, LBN_KILLFOCUS); return 0;
    case WM_PAINT: {
      if (st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
        control_paint::paint_list_background(h);
        if (!IsWindow(h)) return 0;
        RECT c{};
        GetClientRect(h, &c);
        for (int i = lm.top; i < n; ++i) {
          RECT r = item_rect(h, lm, i);
          // Stops at the first row wholly below the window; one that is partly visible is still
          // drawn.
          if (r.top >= c.bottom) break;
          bool sel = list_multi(h) ? lm.items[static_cast<size_t>(i)].selected : lm.cur == i;
          HWND combo = state_of<ListState>(h)->combo;
          // Rows of a drop list are announced as combo box items, with the combo box passed along.
          draw_item(h, combo ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(i), sel ? ODS_SELECTED : 0,
                    lm.items[static_cast<size_t>(i)].data, r, combo);
        }
      } else {
        bool multi = list_multi(h);
        control_paint::paint_list(
            h, n, lm.top, static_cast<int>(lm.item_height), [&](int i) { return lm.items[static_cast<size_t>(i)].text; },
            [&](int i) { return multi ? lm.items[static_cast<size_t>(i)].selected : lm.cur == i; });
      }
      // Painting here does not use BeginPaint, so the area must be validated or WM_PAINT would
      // keep coming.
      ValidateRect(h, nullptr);
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace ui::ctl
