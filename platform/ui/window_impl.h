// The window layer's own record of a window, shared by the tree, the dialogs and the controls.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

struct ClassInfo {
  std::string name;
  UINT style = 0;
  WNDPROC raw = nullptr;
  msg::Proc proc;
  int cb_wnd_extra = 0;
  HINSTANCE instance = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menu_name;
  ATOM atom = 0;
};

// Per-control state objects (list items, edit text, ...) derive from this.
struct ControlState {
  virtual ~ControlState() = default;
};

// A scroll bar's values (a window's own bars; the scroll-bar control keeps one too).
struct BarData {
  int min = 0, max = 0;
  UINT page = 0;
  int pos = 0, track = 0;
  bool set = false;      // touched by SetScrollInfo / SetScrollRange (otherwise the style decides)
  bool shown = true;
  UINT disabled = 0;     // ESB_DISABLE_* arrows
  bool dragging = false;  // a window's own bar: the user holds its thumb
  int grab = 0;           // where in the thumb the mouse took it
};

struct Wnd {
  HWND h = nullptr;
  std::shared_ptr<ClassInfo> klass;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // popups and top-level windows
  std::vector<HWND> children;  // z-order, top first
  int id = 0;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  std::string text;
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT rect{};  // window rectangle: parent's client coordinates for children, screen otherwise
  std::map<int, LONG_PTR> longs;  // DWLP_* slots and window extra bytes by offset
  std::map<std::string, HANDLE> props;
  HFONT font = nullptr;
  RECT update{};
  bool update_pending = false;
  bool erase_pending = false;
  bool destroying = false;
  bool menu_bar = false;  // a top-level window with a menu: the bar sits between caption and client
  std::unique_ptr<ControlState> state;
  BarData bars[2];  // SB_HORZ, SB_VERT
  RECT normal{};            // the rectangle a maximized or minimized window is restored to
  bool restore_to_max = false;  // minimized from maximized: a restore maximizes again
};

// A window's own bars under the mouse (scrollbar.cpp), for DefWindowProc: the hit code of a
// screen point (HTCLIENT off the bars), a press there, and the thumb drag that follows (true
// when the message belonged to a drag).
LRESULT own_bar_hit(HWND h, POINT screen);
void own_bar_press(HWND h, LRESULT hit, POINT screen);
bool own_bar_drag(HWND h, UINT m, LPARAM l);

// The tree lock: held only while reading or changing records, never while a message is sent.
std::recursive_mutex& tree_mutex();
// The record of a live window (nullptr when dead). Use under the tree lock or on the owner thread.
Wnd* wnd(HWND h);
// The frame thickness the styles give: left, top, right, bottom.
RECT frame_of(DWORD style, DWORD ex_style);
// Client rectangle of the window in its own window coordinates.
RECT client_in_window(const Wnd& w);
// Height of the menu bar band of a top-level window with a menu.
constexpr int kMenuBarHeight = 20;
// Gives a top-level window its menu bar band or takes it away; WM_SIZE when the client changed.
void set_menu_bar(HWND h, bool on);
// Tells the real display's observer about a top-level window.
void notify_top(HWND h, TopEvent e);

// Controls keep their state object here; created on WM_NCCREATE.
template <typename T>
T* state_of(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  if (!w) return nullptr;
  if (!w->state) w->state = std::make_unique<T>();
  return static_cast<T*>(w->state.get());
}

// Registers the built-in control classes once (called by CreateWindowEx).
void register_controls();

// The height a combo box's window takes when sized to `requested`: a drop-down kind stays its
// selection field, and the rest of the height becomes the height of its drop list.
int combo_window_height(HWND h, int requested);

// A control that shows rows: its vertical scroll bar shows while `count` rows do not fit `per`,
// positioned at `top`.
void sync_row_bar(HWND h, int count, int per, int top);
// Rows to move for a WM_MOUSEWHEEL's wParam (three a notch, down positive).
int wheel_rows(WPARAM w);

// Top-level windows in creation order (tree lock); kept for FindWindow and WindowFromPoint.
std::vector<HWND>& top_levels();
void remember_top_level(HWND h);

}  // namespace ui
