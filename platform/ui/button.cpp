// The button: push buttons, check boxes, radio buttons in their groups, group boxes, owner-drawn buttons.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control_paint.h"
#include "platform/ui/control_util.h"
#include "platform/ui/window_impl.h"

namespace ui::ctl {
namespace {

// Runs a button window from its messages, with the check, press, focus and image kept in
// per-window state. A mouse press or Space sets the pushed flag, and the matching release clears
// it and may click. These releases, BM_CLICK and most double clicks meet in button_click, which
// updates the check by button type and then sends BN_CLICKED. Mouse capture tells a mouse press
// from a Space press, so neither ends the other.
struct ButtonState : ControlState {
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  HANDLE image = nullptr;
};

DWORD button_type(HWND h) { return style_of(h) & BS_TYPEMASK; }

bool is_radio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// Siblings in the same group: from the previous WS_GROUP item (inclusive) to the next one (exclusive).
std::vector<HWND> group_of(HWND h) {
  std::vector<HWND> out;
  HWND p = GetParent(h);
  if (!p) return {h};
  std::vector<HWND> all;
  for (HWND c = GetWindow(p, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  auto it = std::find(all.begin(), all.end(), h);
  if (it == all.end()) return {h};
  // Walks back to the nearest WS_GROUP item, or to the first child if there is none. For siblings
  // A (group), B, C, D (group), asking for C gives A, B and C.
  size_t start = static_cast<size_t>(it - all.begin());
  while (start > 0 && !(style_of(all[start]) & WS_GROUP)) --start;
  for (size_t i = start; i < all.size(); ++i) {
    // The starting item usually has WS_GROUP itself, so only later ones end the group.
    if (i > start && (style_of(all[i]) & WS_GROUP)) break;
    out.push_back(all[i]);
  }
  return out;
}

// Types without an automatic check only notify; their owner sets the check through BM_SETCHECK.
void button_click(HWND h) {
  if (!IsWindowEnabled(h)) return;
  DWORD t = button_type(h);
  auto* s = state_of<ButtonState>(h);
  if (t == BS_AUTOCHECKBOX) {
    s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    InvalidateRect(h, nullptr, FALSE);
  } else if (t == BS_AUTO3STATE) {
    // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    s->check = (s->check + 1) % 3;
    InvalidateRect(h, nullptr, FALSE);
  } else if (t == BS_AUTORADIOBUTTON) {
    // Clears only automatic radio buttons, so a check box in the same group keeps its mark.
    // BM_SETCHECK does not notify, so the parent hears one BN_CLICKED, for the new choice.
    for (HWND o : group_of(h))
      if (o != h && button_type(o) == BS_AUTORADIOBUTTON) SendMessage(o, BM_SETCHECK, BST_UNCHECKED, 0);
    s->check = BST_CHECKED;
    InvalidateRect(h, nullptr, FALSE);
  }
  // Comes last, so the parent's handler reads the new check, and no state is touched afterwards if
  // it destroys the button.
  notify_parent_command(h, BN_CLICKED);
}

}  // namespace

LRESULT button_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case BM_GETCHECK: return static_cast<LRESULT>(state_of<ButtonState>(h)->check);
    case BM_SETCHECK: {  // no notification
      DWORD t = button_type(h);
      if (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_GROUPBOX || t == BS_OWNERDRAW) {
        if (!(style_of(h) & BS_PUSHLIKE)) return 0;
      }
      state_of<ButtonState>(h)->check = w;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case BM_GETSTATE: {
      auto* s = state_of<ButtonState>(h);
      // The check value fills the low bits and the flags lie above it: checked with focus gives 1
      // | 8 = 9.
      return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0));
    }
    case BM_SETSTATE: state_of<ButtonState>(h)->pushed = w != 0; InvalidateRect(h, nullptr, FALSE); return 0;
    case BM_SETSTYLE: {
      // Replaces only the low word, which holds the button type and BS_ flags; WS_ styles in the
      // high word stay. 0x50010000 with w = 1 becomes 0x50010001.
      DWORD st = (style_of(h) & ~0xFFFFu) | (static_cast<DWORD>(w) & 0xFFFF);
      SetWindowLongPtr(h, GWL_STYLE, st);
      if (LOWORD(l)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK: button_click(h); return 0;
    case BM_SETIMAGE: {
      auto* s = state_of<ButtonState>(h);
      // The previous image goes back to the caller and is not freed here.
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(l);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(state_of<ButtonState>(h)->image);
    case WM_NCHITTEST: return button_type(h) == BS_GROUPBOX ? -1 : 1;  // a group box lets the mouse through
    case WM_GETDLGCODE: {
      DWORD t = button_type(h);
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      if (is_radio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (t == BS_PUSHBUTTON || t == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    case WM_LBUTTONDOWN:
      if (button_type(h) == BS_GROUPBOX) return 0;
      SetFocus(h);
      // Capture brings the release here even when the mouse has left the button.
      SetCapture(h);
      state_of<ButtonState>(h)->pushed = true;
      return 0;
    case WM_LBUTTONUP: {
      auto* s = state_of<ButtonState>(h);
      bool was = s->pushed;
      s->pushed = false;
      // Capture and the pushed flag are both cleared before the click, since its handler may open
      // a dialog or destroy the button.
      if (GetCapture() == h) ReleaseCapture();
      RECT rc{};
      GetClientRect(h, &rc);
      POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      // Releasing outside the client area cancels the click.
      if (was && PtInRect(&rc, p)) button_click(h);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      // Other types treat the second press as another click, so quick clicks on a check box toggle
      // it each time. Pushed is not set here, so the release that follows does not click again.
      if (is_radio(button_type(h)) || button_type(h) == BS_OWNERDRAW || (style_of(h) & BS_NOTIFY))
        notify_parent_command(h, BN_DBLCLK);
      else
        button_click(h);
      return 0;
    case WM_KEYDOWN:
      // Space pushes the button; its release clicks only a button it pushed, so the release of a
      // key that opened a dialog does not answer the dialog; nor do its repeats (bit 30 set).
      if (w == VK_SPACE && !(l & 0x40000000) && button_type(h) != BS_GROUPBOX) state_of<ButtonState>(h)->pushed = true;
      return 0;
    case WM_KEYUP:
      if (w == VK_SPACE) {
        auto* s = state_of<ButtonState>(h);
        // While the mouse holds the button, releasing Space neither clicks nor ends the press.
        const bool was = s->pushed && GetCapture() != h;
        if (GetCapture() != h) s->pushed = false;
        if (was) button_click(h);
      }
      return 0;
    case WM_SETFOCUS:
      state_of<ButtonState>(h)->focused = true;
      if (style_of(h) & BS_NOTIFY) notify_parent_command(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state_of<ButtonState>(h)->focused = false;
      // Losing focus cancels a Space press, so a later key release does not click; a mouse press
      // lasts as long as its capture.
      if (GetCapture() != h) state_of<ButtonState>(h)->pushed = false;
      if (style_of(h) & BS_NOTIFY) notify_parent_command(h, BN_KILLFOCUS);
      return 0;
    case WM_SETTEXT: {
      // The default procedure handles the text first, so the repaint shows the new caption.
      LRESULT r = DefWindowProc(h, m, w, l);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_PAINT: {
      if (button_type(h) == BS_OWNERDRAW) {
        auto* s = state_of<ButtonState>(h);
        RECT rc{};
        GetClientRect(h, &rc);
        UINT st = (s->pushed ? ODS_SELECTED : 0) | (s->focused ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
        draw_item(h, ODT_BUTTON, 0, st, 0, rc);
      } else {
        auto* s = state_of<ButtonState>(h);
        control_paint::paint_button(h, button_type(h), s->check, s->pushed, s->focused);
      }
      // Marks the window as painted; while it stays invalid, WM_PAINT would keep coming.
      ValidateRect(h, nullptr);
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace ui::ctl
