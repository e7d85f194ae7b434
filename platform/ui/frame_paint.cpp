// Frames, edges, captions and the menu bar of windows in the system's colours, and the popup menu window.
#include "platform/ui/frame_paint.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/ui/dc.h"
#include "platform/ui/menu.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/window.h"
#include "platform/ui/work_area.h"

namespace ui {

namespace {

// Paints the parts of a window outside its client area and runs the popup menu window.
// PaintNonClient takes the geometry from non_client_of and draws border, caption, menu bar, scroll
// bars and edges through one window DC. The hot menu-bar item, and the menu and hot item of a
// popup, live in maps keyed by window under one mutex. Setters release it before they repaint,
// because painting reads the maps through getters that take it again. PopupLayout serves sizing,
// painting and hit testing alike, which keeps the three in agreement.
constexpr int kCaption = 22, kPopupItem = 20, kPopupSeparator = 8, kPopupCheck = 20, kPopupArrow = 16;

// Allocated once and never deleted, like the two maps below, so windows that go away during
// program exit still find them.
std::mutex& Lock() {
  static auto* m = new std::mutex();
  return *m;
}
std::map<HWND, int>& BarHot() {
  static auto* m = new std::map<HWND, int>();
  return *m;
}
// State of one open popup: made by CreatePopupMenuWindow, dropped at WM_NCDESTROY. A hot of -1
// means no item is lit.
struct Popup {
  HMENU menu = nullptr;
  int hot = -1;
};
std::map<HWND, Popup>& Popups() {
  static auto* m = new std::map<HWND, Popup>();
  return *m;
}

// The fonts of menus and captions: the dialog face at 8 points, the caption bold.
HFONT MenuFont() {
  // A negative height asks for the character height: 8 points at 96 dots per inch is 10.7, rounded
  // to 11. The font is made once and shared, so callers select it and put the old one back but
  // must not delete it.
  static HFONT f = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
  return f;
}
HFONT CaptionFont() {
  static HFONT f = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
  return f;
}

void Fill(HDC dc, RECT r, int colourIndex) { FillRect(dc, &r, GetSysColorBrush(colourIndex)); }
void FillColour(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Text(HDC dc, RECT r, const std::string& s, COLORREF c, UINT format) {
  if (s.empty()) return;
  SetTextColor(dc, c);
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r, format);
}

int TextWidth(HDC dc, const std::string& s) {
  // The underline marker takes no room.
  std::string shown;
  for (size_t i = 0; i < s.size(); ++i) {
    // Skips a marker and takes the character after it: "&File" measures as "File" and "&&" as one
    // ampersand. A lone ampersand at the very end is measured as itself.
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    shown += s[i];
  }
  SIZE sz{};
  if (shown.empty() || !GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &sz)) return 0;
  return sz.cx;
}

std::string ItemText(HMENU m, int i) {
  // Item text is cut to what fits here, 255 characters and the NUL.
  char buf[256] = {0};
  GetMenuString(m, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

// An arrow of solid rows: a triangle pointing right (submenus) or down.
void Arrow(HDC dc, int cx, int cy, COLORREF c, bool right) {
  for (int i = 0; i < 4; ++i) {
    // Each step is one pixel along the arrow and two narrower: 7, 5, 3, then 1.
    RECT r = right ? RECT{cx - 2 + i, cy - 3 + i, cx - 1 + i, cy + 4 - i} : RECT{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i};
    FillColour(dc, r, c);
  }
}

void Tick(HDC dc, int x, int y, COLORREF c) {
  // Three columns step down, then four step up, each 3 pixels high, which makes a mark 7 pixels
  // wide.
  for (int i = 0; i < 3; ++i) FillColour(dc, RECT{x + i, y + 2 + i, x + 1 + i, y + 5 + i}, c);
  for (int i = 0; i < 4; ++i) FillColour(dc, RECT{x + 3 + i, y + 3 - i, x + 4 + i, y + 6 - i}, c);
}

// A caption button: raised face with its glyph.
void CaptionButton(HDC dc, RECT b, char glyph) {
  RECT e = b;
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  if (glyph == 'x') {
    // Seven rows, each with a 2-pixel piece of both diagonals; they cross in the middle row.
    for (int i = -3; i <= 3; ++i) {
      FillColour(dc, RECT{cx + i - 1, cy + i, cx + i + 1, cy + i + 1}, ink);
      FillColour(dc, RECT{cx - i - 1, cy + i, cx - i + 1, cy + i + 1}, ink);
    }
  } else if (glyph == '_') {
    FillColour(dc, RECT{cx - 4, cy + 2, cx + 2, cy + 4}, ink);
  } else {
    RECT box{cx - 4, cy - 4, cx + 5, cy + 4};
    HBRUSH br = CreateSolidBrush(ink);
    FrameRect(dc, &box, br);
    DeleteObject(br);
    // A second line under the top of the frame gives the maximize box its thick title edge.
    FillColour(dc, RECT{box.left, box.top + 1, box.right, box.top + 2}, ink);
  }
}

// A window's own scroll bar beside its client area: arrow buttons, track and thumb, as the
// scroll-bar control draws them.
void PaintScrollBar(HWND h, HDC dc, RECT r, bool vertical) {
  COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  bool known = GetScrollInfo(h, vertical ? SB_VERT : SB_HORZ, &si) != FALSE;
  int range = si.nMax - si.nMin + 1, room = std::max(1, static_cast<int>(si.nPage));
  // The number of steps the position can take: range 0 to 99 with a page of 10 gives 99 - 9 - 0 =
  // 90. A page as large as the range gives 0, and the bar then shows as disabled.
  int moves = si.nMax - std::max(0, static_cast<int>(si.nPage) - 1) - si.nMin;
  // A bar with nothing to move (kept by LBS_DISABLENOSCROLL / SIF_DISABLENOSCROLL) shows disabled;
  // a disabled window's bars still show where its content stands.
  bool movable = known && range > 0 && moves > 0;
  COLORREF ink = GetSysColor(movable ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  FillColour(dc, r, RGB(224, 224, 224));
  int len = vertical ? r.bottom - r.top : r.right - r.left, thick = vertical ? r.right - r.left : r.bottom - r.top;
  // Turns a stretch along the bar into a rectangle, so the arithmetic below is the same for both
  // directions.
  auto box = [&](int from, int to) {
    return vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
  };
  auto button = [&](const RECT& b) {
    FillColour(dc, b, face);
    HBRUSH br = CreateSolidBrush(shadow);
    FrameRect(dc, &b, br);
    DeleteObject(br);
    FillColour(dc, RECT{b.left + 1, b.top + 1, b.right - 1, b.top + 2}, light);
    FillColour(dc, RECT{b.left + 1, b.top + 1, b.left + 2, b.bottom - 1}, light);
  };
  // On a bar too short for two full buttons each takes half, so they never overlap.
  int arrow = std::min(SCROLLBAR_ARROW, len / 2);
  RECT first = box(0, arrow), second = box(len - arrow, len);
  button(first);
  button(second);
  // Both arrows grow from a 1-pixel tip to 7 pixels. The first starts at its low side and points
  // up or left; the second is built backwards and points down or right.
  for (int i = 0; i < 4; ++i) {
    int cf = vertical ? (first.top + first.bottom) / 2 - 2 + i : (first.left + first.right) / 2 - 2 + i;
    int cs = vertical ? (second.top + second.bottom) / 2 + 1 - i : (second.left + second.right) / 2 + 1 - i;
    int mid = (vertical ? r.left : r.top) + thick / 2;
    if (vertical) {
      FillColour(dc, RECT{mid - i, cf, mid + i + 1, cf + 1}, ink);
      FillColour(dc, RECT{mid - i, cs, mid + i + 1, cs + 1}, ink);
    } else {
      FillColour(dc, RECT{cf, mid - i, cf + 1, mid + i + 1}, ink);
      FillColour(dc, RECT{cs, mid - i, cs + 1, mid + i + 1}, ink);
    }
  }
  // Past this point range and moves are both above zero, which the two divisions below depend on.
  if (!movable) return;
  int track = len - 2 * arrow;
  if (track < 8) return;
  // The thumb is to the track as the page is to the range: track 200, page 10, range 100 gives 20
  // pixels. The product is 64-bit so that large ranges do not overflow, and a bar without a page
  // gets 16 pixels.
  int thumb = si.nPage ? static_cast<int>(track * static_cast<long long>(room) / range) : 16;
  // At least 8 pixels, so that a small page in a long range still leaves a visible thumb.
  thumb = std::clamp(thumb, std::min(8, track), track);
  int pos = std::clamp(si.nPos - si.nMin, 0, moves);
  // The thumb travels over what it leaves free of the track: with a 20-pixel thumb in 200,
  // position 45 of 90 lies 180 * 45 / 90 = 90 pixels after the arrow.
  int a = arrow + static_cast<int>((track - thumb) * static_cast<long long>(pos) / moves);
  button(box(a, a + thumb));
}

void PaintMenuBar(HWND h, HDC dc, const RECT& band) {
  Fill(dc, band, COLOR_MENUBAR);
  HMENU m = GetMenu(h);
  if (!m) return;
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int hot = MenuBarHot(h);
  std::vector<RECT> items = MenuBarItemRects(h);
  for (size_t i = 0; i < items.size(); ++i) {
    UINT st = GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
    // GetMenuState answers -1 for an item that is not there. That value has every bit set and
    // would pass for greyed, so it is ruled out first.
    bool grey = st != static_cast<UINT>(-1) && (st & (MF_GRAYED | MF_DISABLED));
    if (static_cast<int>(i) == hot) {
      RECT e = items[i];
      DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
    RECT t = items[i];
    // The hot item's text moves one pixel down and right to go with its sunken edge.
    if (static_cast<int>(i) == hot) OffsetRect(&t, 1, 1);
    Text(dc, t, ItemText(m, static_cast<int>(i)), GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT),
         DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
}

// Layout of the popup's items in its client area: one rectangle per item.
std::vector<RECT> PopupLayout(HMENU m, HDC dc, int* width) {
  std::vector<RECT> out;
  int n = GetMenuItemCount(m), textW = 0, keyW = 0;
  for (int i = 0; i < n; ++i) {
    std::string t = ItemText(m, i);
    size_t tab = t.find('\t');
    // Text before a tab is the label and text after it the shortcut, each measured for its own
    // column. Without a tab, npos makes substr take the whole string.
    textW = std::max(textW, TextWidth(dc, t.substr(0, tab)));
    if (tab != std::string::npos) keyW = std::max(keyW, TextWidth(dc, t.substr(tab + 1)) + 16);
  }
  // Check column, widest label, widest shortcut with its 16-pixel gap, arrow column and 8 spare:
  // 20 + 60 + 56 + 16 + 8 = 160.
  int w = kPopupCheck + textW + keyW + kPopupArrow + 8;
  int y = 0;
  for (int i = 0; i < n; ++i) {
    UINT st = GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
    int hgt = (st != static_cast<UINT>(-1) && (st & MF_SEPARATOR)) ? kPopupSeparator : kPopupItem;
    out.push_back(RECT{0, y, w, y + hgt});
    y += hgt;
  }
  if (width) *width = w;
  return out;
}

void PaintPopup(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  HMENU m = PopupMenuOf(h);
  int hot = PopupMenuHot(h);
  RECT c;
  GetClientRect(h, &c);
  Fill(dc, c, COLOR_MENU);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  std::vector<RECT> items = m ? PopupLayout(m, dc, nullptr) : std::vector<RECT>{};
  for (size_t i = 0; i < items.size(); ++i) {
    RECT r = items[i];
    // Rows are stretched to the client edge so that the highlight fills the full width whatever
    // the layout measured.
    r.right = c.right;
    UINT st = GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
    if (st == static_cast<UINT>(-1)) continue;
    if (st & MF_SEPARATOR) {
      int y = (r.top + r.bottom) / 2 - 1;
      Fill(dc, RECT{r.left + 1, y, r.right - 1, y + 1}, COLOR_BTNSHADOW);
      Fill(dc, RECT{r.left + 1, y + 1, r.right - 1, y + 2}, COLOR_BTNHIGHLIGHT);
      continue;
    }
    bool grey = (st & (MF_GRAYED | MF_DISABLED)) != 0, lit = static_cast<int>(i) == hot;
    if (lit) Fill(dc, r, COLOR_HIGHLIGHT);
    // Grey wins over lit: a disabled item under the highlight keeps its grey text.
    COLORREF ink = GetSysColor(grey ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (st & MF_CHECKED) Tick(dc, r.left + 6, r.top + 6, ink);
    std::string t = ItemText(m, static_cast<int>(i));
    size_t tab = t.find('\t');
    RECT tr{r.left + kPopupCheck, r.top, r.right - kPopupArrow, r.bottom};
    Text(dc, tr, t.substr(0, tab), ink, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The shortcut shares the label's rectangle but is set to the right; DT_NOPREFIX draws an
    // ampersand in it as it is.
    if (tab != std::string::npos) Text(dc, tr, t.substr(tab + 1), ink, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (st & MF_POPUP) Arrow(dc, r.right - 8, (r.top + r.bottom) / 2, ink, true);
  }
  SelectObject(dc, old);
  EndPaint(h, &ps);
}

LRESULT PopupProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_PAINT: PaintPopup(h); return 0;
    // PaintPopup fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE: the owner keeps the focus
    case WM_NCDESTROY: {
      std::lock_guard<std::mutex> g(Lock());
      Popups().erase(h);
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

constexpr const char* kPopupClass = "#32768";

}  // namespace

void PaintNonClient(HWND h) {
  ui::NonClient nc;
  RECT wr;
  if (!IsWindowVisible(h) || !ui::non_client_of(h, &nc) || !GetWindowRect(h, &wr)) return;
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  // A combo box's scroll style is its drop list's.
  bool combo = ui::class_of(h) == "ComboBox";
  bool vbar = !combo && (style & WS_VSCROLL) != 0, hbar = !combo && (style & WS_HSCROLL) != 0;
  // With no frame, menu bar or scroll bars there is nothing to draw, and no DC is taken.
  if (nc.frame.left == 0 && nc.frame.top == 0 && nc.menu_bar.bottom == 0 && !vbar && !hbar) return;
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  // A window DC has its origin at the window's corner, so the screen rectangle is used only for
  // its size.
  RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  if (nc.border == 1) {
    HBRUSH b = GetSysColorBrush(COLOR_WINDOWFRAME);
    FrameRect(dc, &r, b);
  } else if (nc.border >= 3) {
    RECT e = r;
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
    // The raised edge takes the outer 2 pixels and one-pixel rings fill the rest: a border of 4
    // adds rings at 2 and 3.
    for (int i = 2; i < nc.border; ++i) {
      RECT in{r.left + i, r.top + i, r.right - i, r.bottom - i};
      HBRUSH b = GetSysColorBrush(COLOR_BTNFACE);
      FrameRect(dc, &in, b);
    }
  }
  int b = nc.border;
  if (nc.caption) {
    // One row short of the caption's height; the face-coloured line drawn below the gradient makes
    // up the last row.
    RECT cap{b, b, r.right - b, b + kCaption - 1};
    HWND top = ui::top_level_of(h);
    // Judged by the top-level window, so a captioned child looks active along with the window that
    // holds it.
    bool active = GetActiveWindow() == top;
    COLORREF c1 = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    COLORREF c2 = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    // TRIVERTEX channels are 16 bits wide, so each 8-bit colour value moves to the high byte: 0xFF
    // becomes 0xFF00.
    TRIVERTEX v[2] = {{cap.left, cap.top, static_cast<USHORT>(GetRValue(c1) << 8), static_cast<USHORT>(GetGValue(c1) << 8),
                       static_cast<USHORT>(GetBValue(c1) << 8), 0},
                      {cap.right, cap.bottom, static_cast<USHORT>(GetRValue(c2) << 8), static_cast<USHORT>(GetGValue(c2) << 8),
                       static_cast<USHORT>(GetBValue(c2) << 8), 0}};
    GRADIENT_RECT g{0, 1};
    GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H);
    Fill(dc, RECT{cap.left, cap.bottom, cap.right, cap.bottom + 1}, COLOR_BTNFACE);
    // The boxes where the window layer finds them for the mouse; the title ends before them.
    int right = cap.right - 2;
    // The order runs from right to left, because the last box found sets where the title must end.
    // A box the window lacks comes back empty and is passed over.
    const std::pair<LRESULT, char> boxes[] = {{HTCLOSE, 'x'}, {HTMAXBUTTON, 'o'}, {HTMINBUTTON, '_'}};
    for (const auto& [which, mark] : boxes) {
      RECT box = ui::caption_box(h, which);
      if (IsRectEmpty(&box)) continue;
      CaptionButton(dc, box, mark);
      right = box.left - 2;
    }
    std::string title = ui::text_of(h);
    HGDIOBJ old = SelectObject(dc, CaptionFont());
    Text(dc, RECT{cap.left + 4, cap.top, right - 2, cap.bottom}, title,
         GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT),
         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
  }
  if (nc.menu_bar.bottom > nc.menu_bar.top) PaintMenuBar(h, dc, nc.menu_bar);
  const RECT& c = nc.client;
  // The client rectangle leaves the bars out, so they lie just beyond its right and bottom edges.
  if (vbar) PaintScrollBar(h, dc, RECT{c.right, c.top, c.right + SCROLLBAR_ARROW, c.bottom}, true);
  if (hbar) PaintScrollBar(h, dc, RECT{c.left, c.bottom, c.right, c.bottom + SCROLLBAR_ARROW}, false);
  // With both bars there is a square in the corner that neither covers.
  if (vbar && hbar) FillColour(dc, RECT{c.right, c.bottom, c.right + SCROLLBAR_ARROW, c.bottom + SCROLLBAR_ARROW}, GetSysColor(COLOR_BTNFACE));
  if (nc.edge) {
    int top = nc.frame.top - nc.edge;
    // The edge surrounds the client area and its bars but not the menu bar, so it starts below the
    // menu bar when there is one.
    if (nc.menu_bar.bottom > nc.menu_bar.top) top = nc.menu_bar.bottom;
    RECT e{b, top, r.right - b, r.bottom - b};
    DWORD ex = static_cast<DWORD>(GetWindowLongPtr(h, GWL_EXSTYLE));
    if (ex & WS_EX_CLIENTEDGE) {
      DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
      // The sunken edge is 2 pixels thick; a static edge asked for as well is drawn inside it.
      InflateRect(&e, -2, -2);
    }
    if (ex & WS_EX_STATICEDGE) DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  ReleaseDC(h, dc);
}

// Rectangles are in window coordinates, as for a window DC, not client ones. Without a menu or a
// visible band the list is empty. Each item is its text width plus 14 and starts where the one
// before it ends, so a text of 30 takes 44.
std::vector<RECT> MenuBarItemRects(HWND h) {
  std::vector<RECT> out;
  ui::NonClient nc;
  HMENU m = GetMenu(h);
  if (!m || !ui::non_client_of(h, &nc) || nc.menu_bar.bottom <= nc.menu_bar.top) return out;
  HDC dc = GetWindowDC(h);
  if (!dc) return out;
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int x = nc.menu_bar.left + 1;
  for (int i = 0; i < GetMenuItemCount(m); ++i) {
    int w = TextWidth(dc, ItemText(m, i)) + 14;
    out.push_back(RECT{x, nc.menu_bar.top + 1, x + w, nc.menu_bar.bottom - 1});
    x += w;
  }
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return out;
}

void SetMenuBarHot(HWND h, int index) {
  {
    std::lock_guard<std::mutex> g(Lock());
    if (index < 0) BarHot().erase(h);
    else BarHot()[h] = index;
  }
  // Called with the lock released: PaintMenuBar asks MenuBarHot, which takes the same
  // non-recursive mutex and would otherwise deadlock.
  PaintNonClient(h);
}

int MenuBarHot(HWND h) {
  std::lock_guard<std::mutex> g(Lock());
  auto it = BarHot().find(h);
  return it == BarHot().end() ? -1 : it->second;
}

HWND CreatePopupMenuWindow(HMENU menu, int x, int y, HWND owner) {
  static std::once_flag once;
  // The class is registered on the first popup only, whichever thread opens it.
  std::call_once(once, [] { ui::register_class(kPopupClass, &PopupProc, CS_SAVEBITS | CS_DBLCLKS); });
  if (!IsMenu(menu)) return nullptr;
  // Measured with the menu font on a screen DC.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int w = 0;
  std::vector<RECT> items = PopupLayout(menu, dc, &w);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // A menu without items still gets the height of one row.
  int hgt = items.empty() ? kPopupItem : items.back().bottom;
  // May move x and y, so it has to come before the window is created. The 6 added to each size is
  // the 3-pixel frame on both sides.
  ui::fit_in_work_area(&x, &y, w + 6, hgt + 6, true);
  // A raised 3-pixel frame (WS_DLGFRAME) around the items.
  HWND h = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupClass, "", WS_POPUP | WS_DLGFRAME, x, y, w + 6,
                          hgt + 6, owner, nullptr, nullptr, nullptr);
  if (!h) return nullptr;
  {
    std::lock_guard<std::mutex> g(Lock());
    // Entered once the window exists, as the handle is the key. Until then PopupMenuOf answers
    // null and a paint would fill just the background.
    Popups()[h].menu = menu;
  }
  return h;
}

void SetPopupMenuHot(HWND popup, int index) {
  {
    std::lock_guard<std::mutex> g(Lock());
    auto it = Popups().find(popup);
    // Setting the same item again returns before the repaint, so repeated calls for one item cause
    // no flicker.
    if (it == Popups().end() || it->second.hot == index) return;
    it->second.hot = index;
  }
  InvalidateRect(popup, nullptr, TRUE);
}

int PopupMenuHot(HWND popup) {
  std::lock_guard<std::mutex> g(Lock());
  auto it = Popups().find(popup);
  return it == Popups().end() ? -1 : it->second.hot;
}

HMENU PopupMenuOf(HWND popup) {
  std::lock_guard<std::mutex> g(Lock());
  auto it = Popups().find(popup);
  return it == Popups().end() ? nullptr : it->second.menu;
}

RECT PopupMenuItemRect(HWND popup, int index) {
  HMENU m = PopupMenuOf(popup);
  RECT c{};
  GetClientRect(popup, &c);
  if (!m) return RECT{};
  HDC dc = GetDC(popup);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  std::vector<RECT> items = PopupLayout(m, dc, nullptr);
  SelectObject(dc, old);
  ReleaseDC(popup, dc);
  // An index outside the menu gives an empty rectangle, which no point can hit.
  if (index < 0 || index >= static_cast<int>(items.size())) return RECT{};
  RECT r = items[static_cast<size_t>(index)];
  r.right = c.right;
  return r;
}

int PopupMenuItemAt(HWND popup, POINT p) {
  HMENU m = PopupMenuOf(popup);
  if (!m) return -1;
  for (int i = 0; i < GetMenuItemCount(m); ++i) {
    RECT r = PopupMenuItemRect(popup, i);
    if (PtInRect(&r, p)) {
      UINT st = GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
      // A separator counts as no item. Greyed items are still answered, so the caller has to check
      // their state before acting on one.
      return (st & MF_SEPARATOR) ? -1 : i;
    }
  }
  return -1;
}

}  // namespace ui
