// The window tree's state: visibility, enabling, focus, capture, activation, invalid areas and input state.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/sys/console.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/window_tree.h"

using namespace ui;
using namespace ui::wtree;

// ---- state ----------------------------------------------------------------------------------

namespace {

// Tracks whether windows are shown, maximized, enabled, focused, capturing or active, and which
// area of them waits for painting. Style bits and update areas live in each window's record under
// the tree lock, while focus, capture, activation, keys and cursor live in the shared input state.
// Messages are sent once the lock is released and the new state is stored, because handlers may
// call straight back in. ShowWindow hands its new rectangle to SetWindowPos; InvalidateRect
// gathers the area that UpdateWindow later turns into WM_PAINT.
RECT maximized_rect(const Wnd& w) {
  // A child fills its parent's client area and starts at 0,0, since a child's rectangle is kept in
  // the parent's client coordinates.
  if ((w.style & WS_CHILD) && w.parent) {
    if (Wnd* p = wnd(w.parent)) {
      RECT c = client_in_window(*p);
      return RECT{0, 0, c.right - c.left, c.bottom - c.top};
    }
  }
  // Screen metrics that are not positive fall back to 1280x1024, so a maximized window never ends
  // up empty.
  int cx = ::GetSystemMetrics(0), cy = ::GetSystemMetrics(1);
  return RECT{0, 0, cx > 0 ? cx : 1280, cy > 0 ? cy : 1024};
}

// Minimize has no target rectangle: the window keeps its own and only hears about the new size
// state.
enum class Placement { Same, Maximize, Minimize, Normal };

}  // namespace

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  // Every command but SW_HIDE makes the window visible, minimizing included.
  bool was = false, now = nCmdShow != SW_HIDE;
  Placement change = Placement::Same;
  RECT target{};
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    Wnd* w = wnd(hWnd);
    if (!w) return FALSE;
    was = (w->style & WS_VISIBLE) != 0;
    if (now) w->style |= WS_VISIBLE; else w->style &= ~WS_VISIBLE;
    const bool maxed = (w->style & WS_MAXIMIZE) != 0, mined = (w->style & WS_MINIMIZE) != 0;
    // A window at 50,50..450,350 that is maximized and then minimized comes back maximized on the
    // first SW_RESTORE and returns to 50,50..450,350 on the second. SW_SHOWNORMAL skips the middle
    // step.
    const bool to_max = nCmdShow == SW_SHOWMAXIMIZED || (nCmdShow == SW_RESTORE && mined && w->restore_to_max);
    const bool to_min = nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE;
    const bool to_normal = (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL) && !to_max;
    if (to_max && !maxed) {
      // A minimized window already stored its normal rectangle on the way down, so it is not
      // stored again.
      if (!mined) w->normal = w->rect;
      w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      w->restore_to_max = false;
      target = maximized_rect(*w);
      change = Placement::Maximize;
    } else if (to_min && !mined) {
      // The rectangle of a maximized window is the filled one; storing it would lose the place to
      // go back to.
      if (!maxed) w->normal = w->rect;
      w->restore_to_max = maxed;
      w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
      change = Placement::Minimize;
    } else if (to_normal && (maxed || mined)) {
      // A window minimized from normal kept its rectangle; one maximized goes back to the kept one.
      w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
      w->restore_to_max = false;
      // A window that got its minimized style some other way may have no stored rectangle; it then
      // stays where it is.
      target = maxed || !IsRectEmpty(&w->normal) ? w->normal : w->rect;
      change = Placement::Normal;
    }
  }
  if (was != now) {
    SendMessage(hWnd, WM_SHOWWINDOW, now ? TRUE : FALSE, 0);
    if (now) InvalidateRect(hWnd, nullptr, TRUE);
    // A hidden window gives up the focus.
    HWND f = GetFocus();
    // The focus may sit in a descendant, which disappears along with this window. A child passes
    // it to its parent; other windows leave it with nobody.
    if (!now && f && (f == hWnd || IsChild(hWnd, f))) {
      HWND p = GetParent(hWnd);
      SetFocus(p && (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD) ? p : nullptr);
    }
    notify_top(hWnd, now ? TopEvent::Shown : TopEvent::Hidden);
  }
  // The new state reaches the window as one WM_SIZE (with its SIZE_ code), moved or not.
  if (change == Placement::Minimize)
    send_size(hWnd);
  else if (change != Placement::Same)
    SetWindowPos(hWnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Reports whether the window was visible before the call, not whether the call worked.
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  if (!w) return FALSE;
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    // The climb stops at the first window that is not a child, so a hidden owner does not hide its
    // popups.
    if (!(w->style & WS_CHILD)) break;
    w = wnd(w->parent);
  }
  return TRUE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  bool was_disabled = false;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    Wnd* w = wnd(hWnd);
    if (!w) return FALSE;
    // The earlier state is what the caller gets back, and it decides below whether anything
    // changed.
    was_disabled = (w->style & WS_DISABLED) != 0;
    if (bEnable) w->style &= ~WS_DISABLED; else w->style |= WS_DISABLED;
  }
  // True exactly when the state changes: disabled and now enabled, or enabled and now disabled. A
  // repeated call sends no messages.
  if (was_disabled == (bEnable != 0)) {
    if (!bEnable) {
      HWND f = GetFocus();
      // A disabled window must not keep receiving keys, so it or its descendant drops the focus
      // before WM_ENABLE arrives.
      if (f && (f == hWnd || IsChild(hWnd, f))) SetFocus(nullptr);
    }
    SendMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    InvalidateRect(hWnd, nullptr, TRUE);
  }
  return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) { return (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE; }
BOOL IsZoomed(HWND hWnd) { return (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE; }

// While a modal dialog runs, the windows it disabled take neither the focus nor activation: keys
// go to the dialog, and the dialog stays in front.
static bool refused_by_modal(HWND hWnd) {
  // A null window is never refused, so the focus can still be cleared while a dialog runs.
  if (!hWnd || ui::modal_dialogs().empty()) return false;
  HWND top = GetAncestor(hWnd, GA_ROOT);
  // Asks about the top-level window, because a control inside a disabled window is usually still
  // enabled itself.
  return top && !IsWindowEnabled(top);
}

HWND SetFocus(HWND hWnd) {
  if (hWnd && !IsWindow(hWnd)) return nullptr;
  if (refused_by_modal(hWnd)) return nullptr;
  HWND old = input().focus;
  if (old == hWnd) return old;
  // As on the system, the focus has moved when the old window hears WM_KILLFOCUS: a handler that
  // gives it to the same window again changes nothing (and so is not told twice).
  input().focus = hWnd;
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  // The old focus may have moved the focus elsewhere while committing; that newer request stands.
  if (input().focus != hWnd) return old;
  if (hWnd) {
    // The window that holds the focus makes its top-level window the active one; this is set
    // directly, without WM_ACTIVATE.
    HWND top = GetAncestor(hWnd, GA_ROOT);
    if (top) input().active = top;
    SendMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

// A handle whose window has died is reported as no focus.
HWND GetFocus() {
  HWND f = input().focus;
  return IsWindow(f) ? f : nullptr;
}

HWND SetCapture(HWND hWnd) {
  HWND old = input().capture;
  if (old == hWnd) return old;
  // Stored before the message, so a handler that asks for the capture sees the new holder.
  input().capture = hWnd;
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = input().capture;
  // Cleared first, so a WM_CAPTURECHANGED handler that releases again finds nothing and does not
  // loop.
  input().capture = nullptr;
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  HWND c = input().capture;
  return IsWindow(c) ? c : nullptr;
}

HWND SetActiveWindow(HWND hWnd) {
  HWND old = input().active;
  if (old == hWnd) return old;
  // Refusal returns null and leaves the active window unchanged; the old window hears nothing.
  if (refused_by_modal(hWnd)) return nullptr;
  input().active = hWnd;
  // The old window is told before the new one, and each message names the other window.
  if (old && IsWindow(old)) SendMessage(old, WM_ACTIVATE, 0 /* WA_INACTIVE */, reinterpret_cast<LPARAM>(hWnd));
  if (hWnd) SendMessage(hWnd, WM_ACTIVATE, 1 /* WA_ACTIVE */, reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() {
  HWND a = input().active;
  return IsWindow(a) ? a : nullptr;
}
// ---- painting -------------------------------------------------------------------------------

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  if (!w) return FALSE;
  RECT c = client_in_window(*w);
  RECT all{0, 0, c.right - c.left, c.bottom - c.top};
  RECT r = lpRect ? *lpRect : all;
  IntersectRect(&r, &r, &all);
  // A given rectangle wholly outside the client area changes nothing. A null rectangle still marks
  // the window, even when its client area is empty.
  if (IsRectEmpty(&r) && lpRect) return TRUE;
  // The update area is one bounding rectangle: 0,0..10,10 joined with 50,50..60,60 gives
  // 0,0..60,60.
  if (w->update_pending)
    UnionRect(&w->update, &w->update, &r);
  else
    w->update = r;
  w->update_pending = true;
  // Only ever switched on here, so a later call without erasing does not cancel an earlier request
  // to erase.
  if (bErase) w->erase_pending = true;
  return TRUE;
}

// Clears the whole pending area, whichever rectangle is passed.
BOOL ValidateRect(HWND hWnd, const RECT*) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  if (!w) return FALSE;
  w->update_pending = false;
  w->erase_pending = false;
  w->update = RECT{};
  return TRUE;
}

// Only looks: the area stays pending after the call.
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  if (!w) return FALSE;
  if (lpRect) *lpRect = w->update_pending ? w->update : RECT{};
  return w->update_pending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hWnd) {
  if (!IsWindow(hWnd)) return FALSE;
  bool pending = false;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    Wnd* w = wnd(hWnd);
    // Noted under the lock and acted on after it, since a paint handler must not run with the tree
    // locked.
    pending = w && w->update_pending;
  }
  if (pending && IsWindowVisible(hWnd)) SendMessage(hWnd, WM_PAINT, 0, 0);
  // Children paint after their parent, so its background does not cover them. The list is a copy
  // because paint handlers may create or destroy children.
  for (HWND c : children_copy(hWnd)) UpdateWindow(c);
  return TRUE;
}

namespace ui::wtree {

// Reports a class just once, however many windows of it reach the default painting.
void note_unpainted(HWND h) {
  std::string name;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    Wnd* w = wnd(h);
    // Validated already: the window painted (or chose to paint nothing) before passing the message on.
    if (!w || !w->update_pending || !w->klass) return;
    name = w->klass->name;
  }
  static std::mutex seen_lock;
  static auto* seen = new std::set<std::string>;
  std::string key = name;
  // Lower-cased so that two spellings of a class name differing only in case count as one; the
  // message keeps the original spelling.
  for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  {
    std::lock_guard<std::mutex> lock(seen_lock);
    if (!seen->insert(key).second) return;
  }
  std::string line = "window layer: class \"" + name +
                     "\" has no painting of its own (WM_PAINT reached the default procedure); its windows draw nothing\n";
  OutputDebugString(line.c_str());
}

}  // namespace ui::wtree

BOOL RedrawWindow(HWND hWnd, const RECT* rc, void*, UINT flags) {
  if (!IsWindow(hWnd)) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(hWnd, rc, (flags & RDW_ERASE) ? TRUE : FALSE);
  // Runs after the invalidation, so with both flags set the window ends up validated.
  if (flags & RDW_VALIDATE) ValidateRect(hWnd, rc);
  // Children are marked whole. Without RDW_UPDATENOW they wait, and the update below paints the
  // parent first and then them.
  if (flags & RDW_ALLCHILDREN)
    for (HWND c : children_copy(hWnd)) RedrawWindow(c, nullptr, nullptr, flags & ~RDW_UPDATENOW);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hWnd);
  return TRUE;
}

// ---- input state ----------------------------------------------------------------------------

SHORT GetKeyState(int vk) {
  if (vk == 0x01) vk = 0x01;
  auto it = input().keys.find(vk & 0xFF);
  // Only the pressed state is reported, in the top bit, so the result is negative while the key is
  // down.
  return it != input().keys.end() && it->second ? static_cast<SHORT>(0x8000) : 0;
}
BOOL GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = input().cursor;
  return TRUE;
}
// Changes the stored position only; no mouse message follows.
BOOL SetCursorPos(int x, int y) {
  input().cursor = POINT{x, y};
  return TRUE;
}
HCURSOR SetCursor(HCURSOR c) {
  HCURSOR old = input().cursor_shape;
  input().cursor_shape = c;
  return old;
}
HCURSOR GetCursor() { return input().cursor_shape; }
// The added high bit keeps a token from being null and apart from the bare number: 32512, or
// 0x7F00, becomes 0x100007F00.
HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  // Cursors are tokens: the resource number (system or module) stands for the shape.
  return reinterpret_cast<HCURSOR>(reinterpret_cast<ULONG_PTR>(name) | (static_cast<ULONG_PTR>(1) << 32));
}
namespace {
// One window at most is tracked; a new request replaces the one before.
struct MouseTrack {
  HWND hwnd = nullptr;
};
MouseTrack& tracking() {
  static MouseTrack t;
  return t;
}
}  // namespace

BOOL TrackMouseEvent(TRACKMOUSEEVENT* e) {
  if (!e) return FALSE;
  // Cancel wins when both flags are set, and it clears the tracked window whichever one the caller
  // names.
  if (e->dwFlags & TME_CANCEL)
    tracking().hwnd = nullptr;
  else if (e->dwFlags & TME_LEAVE)
    tracking().hwnd = e->hwndTrack;
  return TRUE;
}

namespace ui {
void remember_top_level(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  auto& t = top_levels();
  // Dead windows are dropped on each addition, which keeps the list from growing. The new window
  // goes last, where WindowFromPoint takes it as the topmost.
  t.erase(std::remove_if(t.begin(), t.end(), [](HWND x) { return !wnd(x); }), t.end());
  t.push_back(h);
}
}  // namespace ui
