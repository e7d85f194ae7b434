// The tab control: tabs laid out in rows, TCN_SELCHANGING / TCN_SELCHANGE for the user's changes only.
#include "platform/ui/tabctrl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/paint_util.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace {

// Holds a list of tabs with a current and a focused index, and lays them out, paints them and
// answers the TCM_ messages. Rectangles are not stored: painting, hit tests and size queries each
// call layout, so they agree with the present tabs, style and client width. Changes by mouse or
// keys go through user_select, which asks the parent first and tells it afterwards, while
// TCM_SETCURSEL changes the tab silently. The parent may change the tabs or destroy the window
// during a notification, so code that goes on afterwards checks the window and fetches the state
// again.
struct Tab {
  std::string text;
  int image = -1;
  LPARAM data = 0;
  DWORD state = 0;
};

// For cur and focus, -1 means none. A fixed_cx of 0 means that widths come from the titles.
struct TabState : ControlState {
  std::vector<Tab> tabs;
  int cur = -1;
  int focus = -1;
  int fixed_cx = 0, item_cy = TC_ITEM_HEIGHT;
  int min_cx = 0;
  HIMAGELIST images = nullptr;
  HWND tooltips = nullptr;
  DWORD ex = 0;
};

TabState* tc(HWND h) { return state_of<TabState>(h); }
DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

// The title as painted: "&&" is one ampersand, a single "&" marks the access key and takes no room.
std::string shown(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the marker and keeps what follows it: "&File" gives "File" and "A&&B" gives "A&B". An
    // ampersand at the very end has nothing to mark and stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

int tab_width(HWND h, TabState* s, const Tab& t) {
  // A fixed width overrides title, image and minimum width alike.
  if ((style_of(h) & TCS_FIXEDWIDTH) && s->fixed_cx > 0) return s->fixed_cx;
  // The title as painted, in the control's font, with 6 pixels on each side.
  int w = paint::text_widths_in_font(h, {shown(t.text)})[0] + 12;
  int cx = 0, cy = 0;
  // A 40 pixel title with a 16 pixel icon gives 40 + 12 + 16 + 3 = 71. The icon counts only if the
  // tab has an index and the control a list.
  if (t.image >= 0 && s->images && ImageList_GetIconSize(s->images, &cx, &cy)) w += cx + 3;
  return std::max(w, s->min_cx);
}

// Tab rectangles in client coordinates; multi-line controls wrap at the client width.
std::vector<RECT> layout(HWND h, TabState* s, int* rows) {
  RECT c{};
  GetClientRect(h, &c);
  bool multi = (style_of(h) & TCS_MULTILINE) != 0;
  std::vector<RECT> out;
  int x = 0, row = 0;
  for (const Tab& t : s->tabs) {
    int w = tab_width(h, s, t);
    // The test for x > 0 keeps a tab wider than the client from leaving an empty row before it. In
    // a width of 100, tabs of 60, 50 and 30 give the first its own row and put the others on the
    // second.
    if (multi && x > 0 && x + w > c.right) {
      x = 0;
      ++row;
    }
    out.push_back(RECT{x, row * s->item_cy, x + w, (row + 1) * s->item_cy});
    x += w;
  }
  // A control without tabs still counts one row, so its display area starts below an empty strip.
  if (rows) *rows = s->tabs.empty() ? 1 : row + 1;
  return out;
}

int hit(HWND h, TabState* s, POINT p, UINT* flags) {
  auto rects = layout(h, s, nullptr);
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], p)) {
      if (flags) *flags = TCHT_ONITEMLABEL;
      return static_cast<int>(i);
    }
  if (flags) *flags = TCHT_NOWHERE;
  return -1;
}

// A change the user makes: TCN_SELCHANGING may refuse it, TCN_SELCHANGE follows.
void user_select(HWND h, int i) {
  TabState* s = tc(h);
  // This also takes in the -1 of a missed hit, and choosing the current tab again notifies nobody.
  if (i < 0 || i >= static_cast<int>(s->tabs.size()) || i == s->cur) return;
  NMHDR nm{};
  // A nonzero answer refuses the change. During this call the parent still reads the old tab as
  // current.
  if (notify_parent(h, TCN_SELCHANGING, &nm) || !IsWindow(h)) return;
  s = tc(h);
  // The handler may have removed tabs, so the index is checked against the list as it is now.
  if (i >= static_cast<int>(s->tabs.size())) return;
  // Set before TCN_SELCHANGE goes out, so a parent that asks for the current tab gets the new one.
  s->cur = s->focus = i;
  InvalidateRect(h, nullptr, TRUE);
  NMHDR done{};
  notify_parent(h, TCN_SELCHANGE, &done);
}

bool copy_out(const std::string& t, LPSTR buf, int cap) {
  if (!buf || cap <= 0) return false;
  // Leaves a byte for the closing zero: "Tabs" into a buffer of 4 becomes "Tab".
  size_t n = std::min(t.size(), static_cast<size_t>(cap - 1));
  std::memcpy(buf, t.data(), n);
  buf[n] = 0;
  return true;
}

// Fields outside the mask keep their values, and a null text empties the title. In the state only
// bits in dwStateMask change: state 3 with mask 1 and value 0 becomes 2.
void apply(Tab& t, const TCITEM* it) {
  if (it->mask & TCIF_TEXT) t.text = it->pszText ? it->pszText : "";
  if (it->mask & TCIF_IMAGE) t.image = it->iImage;
  if (it->mask & TCIF_PARAM) t.data = it->lParam;
  if (it->mask & TCIF_STATE) t.state = (t.state & ~it->dwStateMask) | (it->dwState & it->dwStateMask);
}

// Tabs as framed cells (the current one in the window colour, joined to the display area),
// the display area framed below them.
void paint_tabs(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = paint::begin(h, &ps);
  if (!dc) {
    paint::end(h, &ps);
    return;
  }
  TabState* s = tc(h);
  RECT c{};
  GetClientRect(h, &c);
  COLORREF face = paint::sys_colour(15, RGB(240, 240, 240));
  COLORREF window = paint::sys_colour(5, RGB(255, 255, 255));
  COLORREF shadow = paint::sys_colour(16, RGB(160, 160, 160));
  COLORREF text = paint::sys_colour(18, RGB(0, 0, 0));
  // Covers the whole client area, which is needed because WM_ERASEBKGND paints nothing.
  paint::fill(dc, c, face);
  int rows = 1;
  auto rects = layout(h, s, &rows);
  RECT area{0, rows * s->item_cy, c.right, c.bottom};
  paint::fill(dc, area, window);
  paint::frame(dc, area, shadow);
  HGDIOBJ old_font = nullptr;
  // Without a font set, the one already in the device context is used; a replaced font is put back
  // before painting ends.
  if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) old_font = paint::select(dc, f);
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    bool cur = static_cast<int>(i) == s->cur;
    if (cur) r.bottom += 1;  // the current tab opens onto the display area
    paint::fill(dc, r, cur ? window : face);
    paint::frame(dc, RECT{r.left, r.top, r.right, cur ? r.bottom - 1 : r.bottom}, shadow);
    if (cur) paint::fill(dc, RECT{r.left + 1, r.bottom - 2, r.right - 1, r.bottom}, window);
    // Uses the unextended rectangle, so the current tab's title sits level with the rest.
    paint::text(dc, rects[i], s->tabs[i].text, text, 0x1 | 0x4 | 0x20 | 0x100 /* DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP */);
  }
  if (old_font) paint::select(dc, old_font);
  paint::end(h, &ps);
}

LRESULT tab_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Taken once for the message; both this and the count may be out of date after a notification.
  TabState* s = tc(h);
  int n = static_cast<int>(s->tabs.size());
  switch (m) {
    case TCM_GETITEMCOUNT: return n;
    case TCM_INSERTITEM: {
      auto* it = reinterpret_cast<const TCITEM*>(l);
      if (!it) return -1;
      // An index past the end appends, and a negative one inserts at the front.
      int at = std::clamp(static_cast<int>(w), 0, n);
      Tab t;
      apply(t, it);
      s->tabs.insert(s->tabs.begin() + at, t);
      // Whenever no tab is current, an insertion makes index 0 current, wherever the new tab went.
      // Otherwise the index moves along with its tab: with tab 2 current, inserting at 1 makes it
      // 3.
      if (s->cur < 0) s->cur = 0;  // the first tab is the current one
      else if (at <= s->cur) ++s->cur;
      if (s->focus < 0) s->focus = s->cur;
      else if (at <= s->focus) ++s->focus;
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case TCM_SETITEM:
    case TCM_GETITEM: {
      auto* it = reinterpret_cast<TCITEM*>(l);
      int i = static_cast<int>(w);
      if (!it || i < 0 || i >= n) return FALSE;
      Tab& t = s->tabs[static_cast<size_t>(i)];
      if (m == TCM_SETITEM) {
        apply(t, it);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
      }
      if (it->mask & TCIF_TEXT) copy_out(t.text, it->pszText, it->cchTextMax);
      if (it->mask & TCIF_IMAGE) it->iImage = t.image;
      if (it->mask & TCIF_PARAM) it->lParam = t.data;
      if (it->mask & TCIF_STATE) it->dwState = t.state & it->dwStateMask;
      return TRUE;
    }
    case TCM_DELETEITEM: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return FALSE;
      // The parent gets no notification of a removal, even when the current tab goes.
      s->tabs.erase(s->tabs.begin() + i);
      // The current tab going leaves no current tab; later ones move down.
      if (s->cur == i) s->cur = -1;
      else if (s->cur > i) --s->cur;
      if (s->focus == i) s->focus = -1;
      else if (s->focus > i) --s->focus;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->cur = s->focus = -1;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_GETCURSEL: return s->cur;
    case TCM_SETCURSEL: {  // no notification
      int i = static_cast<int>(w);
      // -1 is allowed and clears the selection; the focus then stays where it was.
      if (i < -1 || i >= n) return -1;
      int old = s->cur;
      s->cur = i;
      if (i >= 0) s->focus = i;
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_GETCURFOCUS: return s->focus;
    case TCM_SETCURFOCUS: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return 0;
      // Without the button style the focus is the selection, as if the user had moved it.
      if (!(style_of(h) & TCS_BUTTONS)) user_select(h, i);
      else s->focus = i;
      return 0;
    }
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(l);
      int i = static_cast<int>(w);
      if (!r || i < 0 || i >= n) return FALSE;
      *r = layout(h, s, nullptr)[static_cast<size_t>(i)];
      return TRUE;
    }
    case TCM_GETROWCOUNT: {
      int rows = 1;
      layout(h, s, &rows);
      return rows;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(l);
      if (!info) return -1;
      return hit(h, s, info->pt, &info->flags);
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(l);
      if (!r) return 0;
      int rows = 1;
      layout(h, s, &rows);
      // Both directions use the same margins and so undo each other. With two rows of 20 the top
      // is 42, and a window area of 0, 0, 300, 200 gives a display area of 4, 42, 296, 196.
      int top = rows * s->item_cy + 2;
      if (w) {  // display area -> window area
        r->left -= 4;
        r->right += 4;
        r->bottom += 4;
        r->top -= top;
      } else {
        r->left += 4;
        r->right -= 4;
        r->bottom -= 4;
        r->top += top;
      }
      return 0;
    }
    case TCM_SETITEMSIZE: {
      // The old size is packed as it comes in, width in the low word and height in the high one.
      LRESULT old = MAKELONG(static_cast<WORD>(s->fixed_cx), static_cast<WORD>(s->item_cy));
      // A width of 0 goes back to widths taken from the titles, while a height of 0 keeps the
      // present height.
      s->fixed_cx = LOWORD(l);
      if (HIWORD(l)) s->item_cy = HIWORD(l);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_SETMINTABWIDTH: {
      int old = s->min_cx;
      s->min_cx = std::max(0, static_cast<int>(l));
      return old;
    }
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      // The former list is handed back to the caller and not freed.
      s->images = reinterpret_cast<HIMAGELIST>(l);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images);
    case TCM_SETTOOLTIPS: s->tooltips = reinterpret_cast<HWND>(w); return 0;
    case TCM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s->tooltips);
    case TCM_SETPADDING:
    case TCM_SETITEMEXTRA:
    case TCM_REMOVEIMAGE: return TRUE;
    case TCM_DESELECTALL: return 0;
    case TCM_HIGHLIGHTITEM: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return FALSE;
      if (LOWORD(l)) s->tabs[static_cast<size_t>(i)].state |= TCIS_HIGHLIGHTED;
      else s->tabs[static_cast<size_t>(i)].state &= ~TCIS_HIGHLIGHTED;
      return TRUE;
    }
    case TCM_SETEXTENDEDSTYLE: {
      DWORD old = s->ex;
      // A mask of 0 means that all bits are replaced. With style 1, mask 2 and value 2 the result
      // is 3.
      DWORD mask = w ? static_cast<DWORD>(w) : 0xFFFFFFFF;
      s->ex = (s->ex & ~mask) | (static_cast<DWORD>(l) & mask);
      return old;
    }
    case TCM_GETEXTENDEDSTYLE: return s->ex;
    case WM_LBUTTONDOWN: {
      UINT flags = 0;
      int i = hit(h, s, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &flags);
      if (!(style_of(h) & TCS_FOCUSNEVER) && i >= 0) SetFocus(h);
      // SetFocus runs other handlers, which may destroy the window.
      if (IsWindow(h)) user_select(h, i);
      return 0;
    }
    case WM_LBUTTONUP: {
      NMHDR nm{};
      notify_parent(h, NM_CLICK, &nm);
      return 0;
    }
    case WM_RBUTTONUP: {
      NMHDR nm{};
      notify_parent(h, NM_RCLICK, &nm);
      return 0;
    }
    case WM_KEYDOWN: {
      NMTCKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(w);
      // The parent hears of the key before the selection moves.
      notify_parent(h, TCN_KEYDOWN, &kd.hdr);
      if (!IsWindow(h)) return 0;
      s = tc(h);
      // The selection stops at either end without wrapping. With no current tab, the arrow keys
      // all lead to the first one; with no tabs, user_select turns every index down.
      if (w == VK_LEFT || w == VK_UP) user_select(h, std::max(0, s->cur - 1));
      else if (w == VK_RIGHT || w == VK_DOWN) user_select(h, std::min(static_cast<int>(s->tabs.size()) - 1, s->cur + 1));
      else if (w == VK_HOME) user_select(h, 0);
      else if (w == VK_END) user_select(h, static_cast<int>(s->tabs.size()) - 1);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: paint_tabs(h); return 0;
    // Reports the background as done, which avoids flicker since paint_tabs fills it anyway.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

void register_tabctrl() { register_class(WC_TABCONTROL, &tab_proc, CS_DBLCLKS | CS_PARENTDC); }

}  // namespace ui
