// The window tree's geometry: positions and sizes, client areas, point mapping, hit tests, scrolling and rectangles.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/gdi/gdi.h"
#include "platform/ui/controls.h"
#include "platform/ui/dc.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/window_tree.h"
#include "platform/ui/work_area.h"

using namespace ui;
using namespace ui::wtree;

// ---- geometry -------------------------------------------------------------------------------

BOOL SetWindowPos(HWND hWnd, HWND after, int X, int Y, int cx, int cy, UINT flags) {
  // The record changes under the tree lock and messages go out after it is released, because
  // handlers may call back into the tree. They follow a fixed order: WM_WINDOWPOSCHANGED, WM_MOVE,
  // size, WM_SHOWWINDOW, then the observer.
  bool moved = false, sized = false;
  // Done before the rectangle is worked out, so that the size comparison below sees the height the
  // combo box really takes.
  if (!(flags & SWP_NOSIZE) && class_of(hWnd) == WC_COMBOBOX) cy = combo_window_height(hWnd, cy);
  // Stays -1 when neither show nor hide was asked for; otherwise it holds the earlier visibility
  // as 0 or 1.
  int old_vis = -1;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    Wnd* w = wnd(hWnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      // Shifts both corners, so the size survives a call that only moves the window.
      OffsetRect(&r, X - r.left, Y - r.top);
      moved = r.left != w->rect.left || r.top != w->rect.top;
    }
    if (!(flags & SWP_NOSIZE)) {
      // Negative sizes count as zero, so right and bottom never fall before left and top.
      r.right = r.left + std::max(cx, 0);
      r.bottom = r.top + std::max(cy, 0);
      sized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    }
    w->rect = r;
    // Only windows with a parent are reordered here; index 0 of the list is the top.
    if (!(flags & SWP_NOZORDER) && w->parent) {
      if (Wnd* p = wnd(w->parent)) {
        auto& c = p->children;
        auto it = std::find(c.begin(), c.end(), hWnd);
        if (it != c.end()) {
          c.erase(it);
          // HWND_TOP is the null handle, so a null after puts the window on top unless
          // SWP_NOZORDER is set.
          if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            c.insert(c.begin(), hWnd);
          } else if (after == HWND_BOTTOM) {
            c.push_back(hWnd);
          } else {
            // The window lands directly below after: with A, B, C, placing C after A gives A, C,
            // B. An after that is no sibling sends it to the bottom.
            auto a = std::find(c.begin(), c.end(), after);
            c.insert(a == c.end() ? c.end() : a + 1, hWnd);
          }
        }
      }
    }
    if (flags & SWP_SHOWWINDOW) { old_vis = (w->style & WS_VISIBLE) ? 1 : 0; w->style |= WS_VISIBLE; }
    if (flags & SWP_HIDEWINDOW) { old_vis = (w->style & WS_VISIBLE) ? 1 : 0; w->style &= ~WS_VISIBLE; }
  }
  if (moved || sized || (flags & SWP_FRAMECHANGED)) {
    WINDOWPOS wp{hWnd, after, X, Y, cx, cy, flags};
    SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  }
  if (moved) {
    RECT c{};
    GetClientRect(hWnd, &c);
    // WM_MOVE carries the client area's corner, not the window's: in screen coordinates for a
    // top-level window, in the parent's client coordinates for a child.
    POINT o{0, 0};
    ClientToScreen(hWnd, &o);
    HWND p = GetParent(hWnd);
    if (p && (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD)) ScreenToClient(p, &o);
    SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
  }
  if (sized || (flags & SWP_FRAMECHANGED)) send_size(hWnd);
  // Asking to show a window that is already visible sends nothing.
  if (old_vis >= 0 && old_vis != ((flags & SWP_SHOWWINDOW) ? 1 : 0))
    SendMessage(hWnd, WM_SHOWWINDOW, (flags & SWP_SHOWWINDOW) ? TRUE : FALSE, 0);
  if (!(flags & SWP_NOREDRAW) && (moved || sized)) InvalidateRect(hWnd, nullptr, TRUE);
  if (moved || sized) notify_top(hWnd, TopEvent::Moved);
  if (old_vis >= 0 && old_vis != ((flags & SWP_SHOWWINDOW) ? 1 : 0))
    notify_top(hWnd, (flags & SWP_SHOWWINDOW) ? TopEvent::Shown : TopEvent::Hidden);
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (!lpRect || !IsWindow(hWnd)) return FALSE;
  *lpRect = screen_rect(hWnd);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  if (!w || !lpRect) return FALSE;
  RECT c = client_in_window(*w);
  *lpRect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

namespace {
// Adds the client offset to the window's screen corner: a window at 100,100 whose client starts at
// 4,26 gives 104,126.
POINT client_origin_on_screen(HWND h) {
  RECT r = screen_rect(h);
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  if (!w) return POINT{0, 0};
  RECT c = client_in_window(*w);
  return POINT{r.left + c.left, r.top + c.top};
}
}  // namespace

BOOL ClientToScreen(HWND hWnd, LPPOINT p) {
  if (!p) return FALSE;
  // A null window stands for the screen, so the point is already right.
  if (!hWnd) return TRUE;
  if (!IsWindow(hWnd)) return FALSE;
  POINT o = client_origin_on_screen(hWnd);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT p) {
  if (!p) return FALSE;
  if (!hWnd) return TRUE;
  if (!IsWindow(hWnd)) return FALSE;
  POINT o = client_origin_on_screen(hWnd);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// With client corners at 104,126 and 50,60 the shift is 54,66, so the point 10,10 becomes 64,76.
// The shift is also returned, x in the low word and y in the high one.
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT n) {
  POINT a = from ? client_origin_on_screen(from) : POINT{0, 0};
  POINT b = to ? client_origin_on_screen(to) : POINT{0, 0};
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < n; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Grows a client rectangle outward to the window around it. With a frame of 4,26,4,4 and a menu,
// 0,0..200,100 becomes -4,-46..204,104.
BOOL AdjustWindowRectEx(LPRECT r, DWORD style, BOOL bMenu, DWORD ex) {
  if (!r) return FALSE;
  RECT f = frame_of(style, ex);
  r->left -= f.left;
  r->top -= f.top + (bMenu ? 20 : 0);
  r->right += f.right;
  r->bottom += f.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT r, DWORD style, BOOL bMenu) { return AdjustWindowRectEx(r, style, bMenu, 0); }

namespace {
// Descends to the deepest child under the point. A child is searched only when it contains the
// point itself, so a grandchild sticking out of it is not hit there.
HWND child_at(HWND parent, POINT screen, bool visible_only) {
  for (HWND c : children_copy(parent)) {
    if (visible_only && !IsWindowVisible(c)) continue;
    RECT r = screen_rect(c);
    if (PtInRect(&r, screen)) {
      HWND deeper = child_at(c, screen, visible_only);
      return deeper ? deeper : c;
    }
  }
  return nullptr;
}
}  // namespace

HWND WindowFromPoint(POINT pt) {
  std::vector<HWND> tops;
  {
    // The walk below uses a copy, so the lock need not be held through the hit tests.
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    tops = top_levels();
  }
  // Later windows are above earlier ones.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (!IsWindowVisible(*it)) continue;
    RECT r = screen_rect(*it);
    if (!PtInRect(&r, pt)) continue;
    HWND c = child_at(*it, pt, true);
    return c ? c : *it;
  }
  return nullptr;
}

// Looks at direct children only and counts hidden ones too. A point over no child gives the parent
// if it is in the client area, otherwise null.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  if (!IsWindow(parent)) return nullptr;
  POINT s = pt;
  ClientToScreen(parent, &s);
  for (HWND c : children_copy(parent)) {
    RECT r = screen_rect(c);
    if (PtInRect(&r, s)) return c;
  }
  RECT cr{};
  GetClientRect(parent, &cr);
  return PtInRect(&cr, pt) ? parent : nullptr;
}

// No pixels are shifted: the children's rectangles move and the whole client area is repainted.
BOOL ScrollWindow(HWND hWnd, int dx, int dy, const RECT*, const RECT*) {
  for (HWND c : children_copy(hWnd)) {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    if (Wnd* w = wnd(c)) OffsetRect(&w->rect, dx, dy);
  }
  InvalidateRect(hWnd, nullptr, TRUE);
  return TRUE;
}

// ---- rectangles -----------------------------------------------------------------------------

BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// Right and bottom are outside: 0,0..10,10 holds 9,9 but not 10,10, so windows side by side never
// share a point.
BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx; r->right += dx; r->top += dy; r->bottom += dy;
  return TRUE;
}
// Negative amounts shrink the rectangle: -2,-2 turns 0,0..10,10 into 2,2..8,8.
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx; r->right += dx; r->top -= dy; r->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // Built in a local, so the destination may be one of the sources, as callers do.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *d = RECT{};
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // An empty rectangle adds nothing; otherwise a zeroed one would stretch the union to the origin.
  if (IsRectEmpty(a)) { *d = *b; return !IsRectEmpty(b); }
  if (IsRectEmpty(b)) { *d = *a; return TRUE; }
  *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  return TRUE;
}
// ---- caption boxes --------------------------------------------------------------------------

RECT ui::caption_box(HWND h, LRESULT which) {
  NonClient nc;
  RECT wr{};
  if (!non_client_of(h, &nc) || !nc.caption || !GetWindowRect(h, &wr)) return RECT{};
  const DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  if (!(style & WS_SYSMENU)) return RECT{};
  constexpr int kCaption = 22, kBoxWidth = 16, kBoxHeight = 14;
  // Boxes are in window coordinates. With width 300 and border 4, right is 294 and y is 7, so
  // close is 278..294, maximize 260..276 and minimize 244..260.
  int right = (wr.right - wr.left) - nc.border - 2, y = nc.border + (kCaption - 1 - kBoxHeight) / 2;
  if (which == HTCLOSE) return RECT{right - kBoxWidth, y, right, y + kBoxHeight};
  right -= kBoxWidth + 2;
  // Either style is enough for both boxes to have a place, so the minimize box does not shift when
  // maximize is absent.
  if (!(style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) return RECT{};
  if (which == HTMAXBUTTON) return RECT{right - kBoxWidth, y, right, y + kBoxHeight};
  if (which == HTMINBUTTON) return RECT{right - 2 * kBoxWidth, y, right - kBoxWidth, y + kBoxHeight};
  return RECT{};
}

namespace ui {

RECT work_area() {
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  return cx > 0 && cy > 0 ? RECT{0, 0, cx, cy} : RECT{};
}

void fit_in_work_area(int* x, int* y, int w, int h, bool flip) {
  const RECT area = work_area();
  const int cx = area.right, cy = area.bottom;
  if (cx <= 0 || cy <= 0) return;
  // Flips to the other side only if that fits: on a screen 1000 wide, x 900 with width 200 becomes
  // 700, while without flip the clamp below gives 800. A box larger than the screen ends at 0.
  if (flip && *x + w > cx && *x - w >= 0) *x -= w;
  if (flip && *y + h > cy && *y - h >= 0) *y -= h;
  *x = std::max(0, std::min(*x, cx - w));
  *y = std::max(0, std::min(*y, cy - h));
}

}  // namespace ui
