// The up-down control: a position in a range, stepped by its arrows or keys, shown in its buddy.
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

struct UpDownState : ControlState {
  // The range starts out reversed, with lower above upper. Under the rule in updown_step this
  // makes the up arrow decrease the position until a range is set.
  int lower = 100, upper = 0;  // the control's own default range
  int pos = 0;
  HWND buddy = nullptr;
  UINT base = 10;
};

void updown_show_buddy(HWND h, UpDownState* s) {
  if (!s->buddy || !(style_of(h) & UDS_SETBUDDYINT)) return;
  std::string t = s->base == 16 ? ([&] {
    char b[32];
    // Pads to at least four digits, so 255 shows as 0x00FF. The prefix can be read back, since
    // strtol accepts it in base 16.
    std::snprintf(b, sizeof b, "0x%04X", s->pos);
    return std::string(b);
  })()
                                : std::to_string(s->pos);
  SetWindowText(s->buddy, t.c_str());
}

int updown_clamp(const UpDownState* s, int v) {
  // A reversed range is legal here, but std::clamp needs its low bound first, so the ends are
  // sorted before the call.
  int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
  return std::clamp(v, lo, hi);
}

// Reads the buddy's number back, as the control does before stepping.
void updown_read_buddy(HWND h, UpDownState* s) {
  if (!s->buddy || !(style_of(h) & UDS_SETBUDDYINT)) return;
  std::string t = text_of(s->buddy);
  // Thousands separators are dropped, so "1,234" reads as 1234.
  t.erase(std::remove(t.begin(), t.end(), ','), t.end());
  if (t.empty()) return;
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, s->base == 16 ? 16 : 10);
  // The whole text must be a number. "12a" stops the parse early and an empty text returns above,
  // and in both cases the last good position stays.
  if (end && *end == 0) s->pos = updown_clamp(s, static_cast<int>(v));
}

void updown_step(HWND h, int direction) {
  auto* s = state_of<UpDownState>(h);
  updown_read_buddy(h, s);
  // Up means towards upper, not towards larger numbers: with 0 to 10 it gives +1, with 100 to 0 it
  // gives -1.
  int delta = (s->upper >= s->lower ? 1 : -1) * direction;
  NMUPDOWN nm{};
  nm.iPos = s->pos;
  nm.iDelta = delta;
  // The parent gets the address of nm, so it can change iDelta as well as veto. That is why the
  // next position is worked out from nm.iDelta afterwards and not from delta.
  if (notify_parent(h, UDN_DELTAPOS, &nm.hdr)) return;  // vetoed
  int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
  int next = s->pos + nm.iDelta;
  // In the range 0 to 10, a step from 10 gives 11, which becomes 0 with UDS_WRAP and stays 10
  // without. However large the overshoot, wrapping lands exactly on the opposite end.
  if (next > hi) next = (style_of(h) & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (style_of(h) & UDS_WRAP) ? hi : lo;
  s->pos = next;
  updown_show_buddy(h, s);
  HWND p = GetParent(h);
  // Sent after the buddy is updated, so a handler that reads the buddy sees the new number. The
  // message carries only the low 16 bits of the position.
  if (p) SendMessage(p, (style_of(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, s->pos),
                     reinterpret_cast<LPARAM>(h));
}

}  // namespace

LRESULT updown_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* s = state_of<UpDownState>(h);
  switch (m) {
    case WM_CREATE:
      if (style_of(h) & UDS_AUTOBUDDY) {
        // CreateWindowEx appends a child to its parent's list before it sends WM_CREATE, so the
        // previous sibling is normally the control created just before this one.
        HWND prev = GetWindow(h, GW_HWNDPREV);
        if (prev) SendMessage(h, UDM_SETBUDDY, reinterpret_cast<WPARAM>(prev), 0);
      }
      return 0;
    // The low word is upper and the high word lower. The SHORT casts keep the sign, so 0xFFFB is
    // -5 and not 65531.
    case UDM_SETRANGE: s->upper = static_cast<SHORT>(LOWORD(l)); s->lower = static_cast<SHORT>(HIWORD(l)); return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32: s->lower = static_cast<int>(w); s->upper = static_cast<int>(l); return 0;
    case UDM_GETRANGE32:
      if (w) *reinterpret_cast<int*>(w) = s->lower;
      if (l) *reinterpret_cast<int*>(l) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {  // no notification
      int old = s->pos;
      s->pos = updown_clamp(s, m == UDM_SETPOS ? static_cast<SHORT>(LOWORD(l)) : static_cast<int>(l));
      updown_show_buddy(h, s);
      // The 16-bit form returns the old position without its sign, so -1 comes back as 65535; the
      // 32-bit form keeps it.
      return m == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(old)) : old;
    }
    case UDM_GETPOS: {
      // A number typed into the buddy has not reached pos yet, so it is read before answering.
      updown_read_buddy(h, s);
      return MAKELONG(static_cast<WORD>(s->pos), 0);
    }
    case UDM_GETPOS32:
      updown_read_buddy(h, s);
      if (l) *reinterpret_cast<BOOL*>(l) = FALSE;
      return s->pos;
    case UDM_SETBUDDY: {
      HWND old = s->buddy;
      s->buddy = reinterpret_cast<HWND>(w);
      DWORD st = style_of(h);
      if (s->buddy && (st & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
        // Sits beside the buddy, which gives up the room.
        RECT b{};
        GetWindowRect(s->buddy, &b);
        HWND p = GetParent(h);
        POINT tl{b.left, b.top};
        // MoveWindow takes the parent's client coordinates. A buddy at x 10 and 100 wide, aligned
        // right, shrinks to 84 and the arrows go to x 94.
        ScreenToClient(p, &tl);
        int bw = b.right - b.left, bh = b.bottom - b.top, uw = 16;
        if (st & UDS_ALIGNRIGHT) {
          MoveWindow(s->buddy, tl.x, tl.y, bw - uw, bh, TRUE);
          MoveWindow(h, tl.x + bw - uw, tl.y, uw, bh, TRUE);
        } else {
          MoveWindow(s->buddy, tl.x + uw, tl.y, bw - uw, bh, TRUE);
          MoveWindow(h, tl.x, tl.y, uw, bh, TRUE);
        }
      }
      updown_show_buddy(h, s);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETBASE: {
      UINT old = s->base;
      // Another base is refused with 0 and the current one stays in force.
      if (w != 10 && w != 16) return 0;
      s->base = static_cast<UINT>(w);
      updown_show_buddy(h, s);
      return old;
    }
    case UDM_GETBASE: return s->base;
    case UDM_SETACCEL: return TRUE;
    case WM_LBUTTONDOWN: {
      RECT c{};
      GetClientRect(h, &c);
      bool horz = (style_of(h) & UDS_HORZ) != 0;
      // The right half of a horizontal control and the top half of a vertical one step up. With a
      // height of 20, y 9 is up and y 10 is down.
      bool up = horz ? GET_X_LPARAM(l) >= c.right / 2 : GET_Y_LPARAM(l) < c.bottom / 2;
      updown_step(h, up ? 1 : -1);
      return 0;
    }
    case WM_PAINT:
      control_paint::paint_updown(h, (style_of(h) & UDS_HORZ) != 0);
      ValidateRect(h, nullptr);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN:
      if (w == VK_UP || w == VK_RIGHT) updown_step(h, 1);
      if (w == VK_DOWN || w == VK_LEFT) updown_step(h, -1);
      return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace ui::ctl
