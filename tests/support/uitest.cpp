// Test driver: input through the loops' own path, so filters, dialog keys and notifications run as for a person.
#include "tests/support/uitest.h"

#include <algorithm>

#include "platform/ui/dc.h"
#include "platform/ui/propgrid.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/tooltip_state.h"
#include "platform/ui/window_impl.h"

namespace ui {
// Turns a test's calls into window messages and runs them synchronously. Mouse helpers go through
// mouse, which places the cursor and respects capture, and keyboard helpers address the focus
// window; both end in deliver, which handles a message and then drains the queue. Posted
// consequences have therefore normally run by the time a helper returns. Any handler may have
// destroyed the window by then, so multi-step helpers test IsWindow before they send it more
// input.
void set_scroll_track(HWND h, int which, int track);
}

namespace ui::test {
namespace {

void pump() {
  MSG m;
  // The bound keeps a handler that posts a new message for each one it gets from hanging the test.
  for (int guard = 0; guard < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    deliver(m);
  }
}

// The cut to 16 bits keeps negative coordinates: -3 travels as 0xFFFD and reads back as -3 when
// the receiver takes the half as signed.
LPARAM point_param(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

POINT centre(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return POINT{r.right / 2, r.bottom / 2};
}

void mouse(HWND h, UINT msg, POINT client, WPARAM keys) {
  POINT s = client;
  ClientToScreen(h, &s);
  set_cursor_pos(s);
  // A window holding the capture gets the message in place of h, so the same screen point is
  // converted again into that window's client coordinates.
  HWND target = GetCapture() ? GetCapture() : h;
  POINT local = s;
  ScreenToClient(target, &local);
  MSG m{target, msg, keys, point_param(local), static_cast<DWORD>(msg::clock::now_ms()), s};
  deliver(m);
}

}  // namespace

void deliver(MSG m) {
  if (!run_message_filters(m)) {
    const auto& modal = modal_dialogs();
    HWND dlg = modal.empty() ? nullptr : modal.back();
    // When IsDialogMessage answers true it has already processed the message; dispatching it as
    // well would make a dialog key act twice.
    if (!dlg || !IsDialogMessage(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  MSG next;
  // Whatever the message posted (WM_CHAR from a key, posted notifications) follows it.
  for (int guard = 0; guard < 10000 && PeekMessage(&next, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (next.message == WM_QUIT) {
      // Posting the quit again lets every enclosing deliver meet it and stop too, and leaves it
      // queued for the loop that is meant to end.
      PostQuitMessage(static_cast<int>(next.wParam));
      break;
    }
    deliver(next);
  }
}

void key(UINT vk, bool shift, bool ctrl) {
  if (shift) set_key_state(VK_SHIFT, true);
  if (ctrl) set_key_state(VK_CONTROL, true);
  HWND f = GetFocus();
  deliver(MSG{f, WM_KEYDOWN, vk, 1, 0, {0, 0}});
  // The key press may have moved the focus, as Tab does, and the release belongs to the window
  // that has it now.
  f = GetFocus();
  deliver(MSG{f, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u), 0, {0, 0}});
  if (shift) set_key_state(VK_SHIFT, false);
  if (ctrl) set_key_state(VK_CONTROL, false);
}

void type(HWND hwnd, const std::string& text) {
  if (hwnd && GetFocus() != hwnd) SetFocus(hwnd);
  // The focus is asked for at each character because typing can move it. The unsigned char cast
  // keeps bytes above 0x7F from sign-extending in WPARAM.
  for (char c : text) deliver(MSG{GetFocus(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1, 0, {0, 0}});
}

void retype(HWND edit, const std::string& text) {
  if (GetFocus() != edit) SetFocus(edit);
  HWND target = GetFocus();
  SendMessage(target, EM_SETSEL, 0, -1);
  if (text.empty()) {
    // Typing nothing would leave the selected text in place, so a backspace character (8) deletes
    // the selection.
    deliver(MSG{target, WM_CHAR, 8, 1, 0, {0, 0}});
    return;
  }
  type(target, text);
}

void click_at(HWND h, POINT p) {
  mouse(h, WM_LBUTTONDOWN, p, MK_LBUTTON);
  if (IsWindow(h)) mouse(h, WM_LBUTTONUP, p, 0);
}

void click(HWND h) { click_at(h, centre(h)); }

namespace {

// A point on a window's own bar, `along` pixels from its start, in client coordinates (the bar
// lies beside the client area) and on the screen.
bool bar_point(HWND h, int bar, int along, POINT* client, POINT* screen) {
  NonClient nc;
  RECT wr{};
  if (!non_client_of(h, &nc) || !GetWindowRect(h, &wr)) return false;
  const RECT& c = nc.client;
  // The point is first taken relative to the window's corner. With the client area starting at y =
  // 20 and along = 30, p.y is 50, which becomes client y 30 and screen y wr.top + 50.
  POINT p = bar == SB_VERT ? POINT{c.right + SCROLLBAR_ARROW / 2, c.top + along}
                           : POINT{c.left + along, c.bottom + SCROLLBAR_ARROW / 2};
  *client = POINT{p.x - c.left, p.y - c.top};
  *screen = POINT{wr.left + p.x, wr.top + p.y};
  return true;
}

// The press a person makes on the bar: the window names the part under the mouse, then hears the press.
void press_bar(HWND h, POINT screen) {
  set_cursor_pos(screen);
  LRESULT hit = SendMessage(h, WM_NCHITTEST, 0, point_param(screen));
  deliver(MSG{h, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), point_param(screen),
              static_cast<DWORD>(msg::clock::now_ms()), screen});
}

}  // namespace

void click_bar(HWND h, int bar, int along) {
  POINT client{}, screen{};
  if (!bar_point(h, bar, along, &client, &screen)) return;
  press_bar(h, screen);
  if (!IsWindow(h)) return;
  // A press on the thumb holds the mouse until it is let go; elsewhere the release stays on the bar.
  if (GetCapture() == h) mouse(h, WM_LBUTTONUP, client, 0);
  else deliver(MSG{h, WM_NCLBUTTONUP, static_cast<WPARAM>(SendMessage(h, WM_NCHITTEST, 0, point_param(screen))),
                   point_param(screen), static_cast<DWORD>(msg::clock::now_ms()), screen});
}

bool click_caption_box(HWND h, LRESULT box) {
  RECT r = caption_box(h, box), wr{};
  if (IsRectEmpty(&r) || !GetWindowRect(h, &wr)) return false;
  POINT screen{wr.left + (r.left + r.right) / 2, wr.top + (r.top + r.bottom) / 2};
  set_cursor_pos(screen);
  // The window itself names the part under the cursor, so its hit testing is exercised instead of
  // box being passed on as the answer.
  LRESULT hit = SendMessage(h, WM_NCHITTEST, 0, point_param(screen));
  deliver(MSG{h, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), point_param(screen),
              static_cast<DWORD>(msg::clock::now_ms()), screen});
  if (IsWindow(h))
    deliver(MSG{h, WM_NCLBUTTONUP, static_cast<WPARAM>(hit), point_param(screen),
                static_cast<DWORD>(msg::clock::now_ms()), screen});
  return true;
}

void drag_bar(HWND h, int bar, int from, int to) {
  POINT client{}, screen{};
  if (!bar_point(h, bar, from, &client, &screen)) return;
  press_bar(h, screen);
  const int step = to > from ? 4 : -4;
  for (int at = from; IsWindow(h) && at != to;) {
    // Clamping to the target makes the loop end: from 10 to 17 the stops are 14 and 17, while bare
    // steps of 4 would pass 17 and never equal it.
    at = (step > 0) ? std::min(at + step, to) : std::max(at + step, to);
    bar_point(h, bar, at, &client, &screen);
    mouse(h, WM_MOUSEMOVE, client, MK_LBUTTON);
  }
  if (IsWindow(h)) mouse(h, WM_LBUTTONUP, client, 0);
}

void double_click_at(HWND h, POINT p) {
  click_at(h, p);
  if (!IsWindow(h)) return;
  // The second press arrives as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN, so the window
  // sees down, up, double click, up.
  mouse(h, WM_LBUTTONDBLCLK, p, MK_LBUTTON);
  if (IsWindow(h)) mouse(h, WM_LBUTTONUP, p, 0);
}

void right_click_at(HWND h, POINT p) {
  mouse(h, WM_RBUTTONDOWN, p, MK_RBUTTON);
  if (!IsWindow(h)) return;
  mouse(h, WM_RBUTTONUP, p, 0);
  POINT s = p;
  ClientToScreen(h, &s);
  // Unlike the button messages, WM_CONTEXTMENU carries screen coordinates.
  if (IsWindow(h)) deliver(MSG{h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), point_param(s), 0, s});
}

bool press(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  if (!b || !IsWindowEnabled(b) || !IsWindowVisible(b)) return false;
  click(b);
  return true;
}

void choose(HWND w, int index) {
  std::string cls = class_of(w);
  HWND list = w;
  if (cls == WC_COMBOBOX) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(w, &info);
    // A person's click leaves the focus where it is when it is already in the combo (its edit).
    HWND f = GetFocus();
    if (f != w && !IsChild(w, f)) SetFocus(w);
    SendMessage(w, CB_SHOWDROPDOWN, TRUE, 0);
    list = info.hwndList;
  }
  RECT r{};
  if (SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR) {
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  }
  // A row out of view is scrolled to first: a press beside an open drop list closes it.
  RECT client{};
  GetClientRect(list, &client);
  if (r.top < 0 || r.bottom <= r.top || r.bottom > client.bottom) {
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  }
  click_at(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  pump();
}

void hover(HWND h, POINT p) { mouse(h, WM_MOUSEMOVE, p, 0); }

void drag(HWND h, POINT from, POINT to) {
  mouse(h, WM_LBUTTONDOWN, from, MK_LBUTTON);
  POINT p = from;
  while (IsWindow(h) && (p.x != to.x || p.y != to.y)) {
    // Each axis closes its own distance and then rests: from (0,0) to (10,3) the moves are (4,3),
    // (8,3) and (10,3). Equal end points give a press and a release with no move.
    p.x += std::clamp<LONG>(to.x - p.x, -4, 4);
    p.y += std::clamp<LONG>(to.y - p.y, -4, 4);
    mouse(h, WM_MOUSEMOVE, p, MK_LBUTTON);
  }
  if (IsWindow(h)) mouse(h, WM_LBUTTONUP, to, 0);
}

void scroll(HWND h, int bar, UINT code, int pos) {
  UINT msg = bar == 0 ? WM_HSCROLL : WM_VSCROLL;
  bool thumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
  // The track position is set before the message goes out, so the handler can already read it. It
  // keeps the full value, while the message holds 16 bits: 70000 arrives there as 4464.
  if (thumb) set_scroll_track(h, bar, pos);
  deliver(MSG{h, msg, MAKEWPARAM(code, thumb ? static_cast<WORD>(pos) : 0), 0, 0, {0, 0}});
  // SB_THUMBTRACK gets no end message because the drag is still going on; the caller sends
  // SB_ENDSCROLL when it is over.
  if (IsWindow(h) && code != SB_ENDSCROLL && code != SB_THUMBTRACK)
    deliver(MSG{h, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0, 0, {0, 0}});
}

void spin(HWND updown, int steps) {
  RECT c{};
  GetClientRect(updown, &c);
  bool horz = (GetWindowLongPtr(updown, GWL_STYLE) & UDS_HORZ) != 0;
  // The quarter points fall in the middle of each half: a vertical control of 16 by 20 is clicked
  // at (8,5) for up and (8,15) for down.
  POINT up = horz ? POINT{c.right * 3 / 4, c.bottom / 2} : POINT{c.right / 2, c.bottom / 4};
  POINT down = horz ? POINT{c.right / 4, c.bottom / 2} : POINT{c.right / 2, c.bottom * 3 / 4};
  for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) click_at(updown, steps > 0 ? up : down);
}

std::string choose_grid_option(HWND grid_window, const std::string& row, const std::string& text) {
  ui::PropertyGrid* grid = ui::property_grid(grid_window);
  if (!grid) return "";
  ui::GridProperty* r = nullptr;
  // The search does not stop at a match, so among rows of the same name the last one is used.
  for (int i = 0; i < grid->GetPropertyCount(); ++i)
    if (grid->GetProperty(i)->GetName() == row) r = grid->GetProperty(i);
  if (!r) return "";
  // Scrolling comes before the rectangle is asked for, so the click lands where the row then
  // stands.
  grid->EnsureVisible(r);
  RECT value{};
  if (!grid->GetRowRect(r, nullptr, &value)) return "";
  click_at(grid->GetSafeHwnd(), POINT{value.left + 10, (value.top + value.bottom) / 2});
  HWND combo = grid->GetInPlaceWindow();
  if (!IsWindow(combo)) return "";
  // A text that matches no option chooses nothing, and the row's current value is returned.
  for (int i = 0; i < r->GetOptionCount(); ++i)
    if (r->GetOption(i) == text) choose(combo, i);
  return r->GetValue();
}

namespace {
const TipState* tip_state(HWND tooltip) {
  Wnd* w = wnd(tooltip);
  // The class is checked before the cast, since another class's state would be read as a TipState.
  // The pointer is to be used only while the caller holds tree_mutex.
  if (!w || !w->state || class_of(tooltip) != TOOLTIPS_CLASS) return nullptr;
  return static_cast<const TipState*>(w->state.get());
}
}  // namespace

std::string tip_text(HWND tooltip) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  const TipState* s = tip_state(tooltip);
  // The returned string is copied while the lock is still held, so later changes to the tip do not
  // touch it.
  return s && s->shown ? s->shown_text : "";
}

std::string tip_title(HWND tooltip) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  const TipState* s = tip_state(tooltip);
  return s ? s->title : "";
}

}  // namespace ui::test
