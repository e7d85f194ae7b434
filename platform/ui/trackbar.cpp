// The slider: programmatic changes are silent; keys, clicks and drags send WM_HSCROLL / WM_VSCROLL with TB_* codes to the parent.
#include "platform/ui/trackbar.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/ui/paint_util.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace {

// Holds a slider's range, position and steps and converts between positions and pixels along its
// channel. Messages that set range or position pass through clamp_pos(), which keeps the position
// inside the range. Keys and clicks go through user_move() and drags through the mouse messages;
// both store the new position before telling the parent, so a handler that asks with TBM_GETPOS
// gets the new value. Painting, hit tests and drags rest on the same channel geometry, so
// pixel_of() and pos_of() have to change together.
struct TrackState : ControlState {
  int min = 0, max = 100, pos = 0;
  int line = 1, page = 20;
  // Once TBM_SETPAGESIZE has set this, range changes leave the page size alone.
  bool page_set = false;
  int sel_start = 0, sel_end = 0;
  // Sorted and without duplicates: setting a tick twice keeps one, and tick indexes follow
  // ascending position, not the order of setting.
  std::set<int> tics;
  int tic_freq = 1;
  int thumb_len = 20;
  bool dragging = false;
  HWND tooltips = nullptr;
  HWND buddy[2] = {nullptr, nullptr};
};

TrackState* tb(HWND h) { return state_of<TrackState>(h); }
DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
bool vertical(HWND h) { return (style_of(h) & TBS_VERT) != 0; }

// An inverted range collapses to min first, because std::clamp requires its low bound not to
// exceed the high one. An unset page becomes a fifth of the range but at least 1: 20 for 0..100, 1
// for 0..3.
void clamp_pos(TrackState* s) {
  if (s->max < s->min) s->max = s->min;
  s->pos = std::clamp(s->pos, s->min, s->max);
  if (!s->page_set) s->page = std::max(1, (s->max - s->min) / 5);
}

// Channel ends along the slider's axis.
void channel(HWND h, int* a, int* b) {
  RECT c{};
  GetClientRect(h, &c);
  // A length of 116 gives a channel from 8 to 108. Below 16 pixels the channel is empty, with both
  // ends at 8, instead of inverted.
  int len = vertical(h) ? c.bottom : c.right;
  *a = TRACKBAR_MARGIN;
  *b = std::max(*a, len - TRACKBAR_MARGIN);
}

// Linear mapping, rounded down. With a channel of 8..108 and a range of 0..50, position 10 lies at
// pixel 28; with TBS_REVERSED it is mirrored to 40 and lies at 88.
int pixel_of(HWND h, TrackState* s, int pos) {
  int a = 0, b = 0;
  channel(h, &a, &b);
  // An empty range would divide by zero below.
  if (s->max == s->min) return a;
  int v = (style_of(h) & TBS_REVERSED) ? s->max - (pos - s->min) : pos;
  return a + static_cast<int>(static_cast<long long>(v - s->min) * (b - a) / (s->max - s->min));
}

// Inverse of pixel_of(), rounded to the nearest position by adding half the channel before
// dividing. With a channel of 8..108 and a range of 0..50, pixel 59 gives (51 * 50 + 50) / 100 =
// 26. Pixels outside the channel count as its ends, so a drag beyond them holds the end position.
int pos_of(HWND h, TrackState* s, int pixel) {
  int a = 0, b = 0;
  channel(h, &a, &b);
  if (b == a) return s->min;
  long long span = s->max - s->min;
  int v = s->min + static_cast<int>(((std::clamp(pixel, a, b) - a) * span + (b - a) / 2) / (b - a));
  if (style_of(h) & TBS_REVERSED) v = s->max - (v - s->min);
  return std::clamp(v, s->min, s->max);
}

RECT thumb_rect(HWND h, TrackState* s) {
  RECT c{};
  GetClientRect(h, &c);
  int p = pixel_of(h, s, s->pos);
  // Half of 11 is 5, so the thumb runs from p - 5 up to, not including, p + 6, with p as its
  // middle pixel.
  int half = TRACKBAR_THUMB / 2;
  if (vertical(h)) return RECT{0, p - half, c.right, p + half + 1};
  return RECT{p - half, 0, p + half + 1, c.bottom};
}

// The position has only the high word, so 70000 arrives as 4464; the full value comes from
// TBM_GETPOS. Codes other than the two thumb codes carry 0.
void tell(HWND h, UINT code, int pos) {
  HWND p = GetParent(h);
  if (!p) return;
  WPARAM w = MAKEWPARAM(code, (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? static_cast<WORD>(pos) : 0);
  SendMessage(p, vertical(h) ? WM_VSCROLL : WM_HSCROLL, w, reinterpret_cast<LPARAM>(h));
}

// Moves by a user's step and tells the parent with that step's code.
void user_move(HWND h, UINT code) {
  TrackState* s = tb(h);
  int p = s->pos;
  switch (code) {
    case TB_LINEUP: p -= s->line; break;
    case TB_LINEDOWN: p += s->line; break;
    case TB_PAGEUP: p -= s->page; break;
    case TB_PAGEDOWN: p += s->page; break;
    case TB_TOP: p = s->min; break;
    case TB_BOTTOM: p = s->max; break;
    default: break;
  }
  // A step may overshoot: from 95 with a page of 20 and a maximum of 100 it ends at 100. The
  // parent is told even if the position stayed the same.
  s->pos = std::clamp(p, s->min, s->max);
  InvalidateRect(h, nullptr, TRUE);
  tell(h, code, s->pos);
}

// The channel, the ticks of the set positions and the thumb.
void paint_track(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = paint::begin(h, &ps);
  if (!dc) {
    paint::end(h, &ps);
    return;
  }
  TrackState* s = tb(h);
  RECT c{};
  GetClientRect(h, &c);
  COLORREF face = paint::sys_colour(15, RGB(240, 240, 240));
  COLORREF shadow = paint::sys_colour(16, RGB(160, 160, 160));
  COLORREF thumb = paint::sys_colour(13, RGB(0, 120, 215));
  paint::fill(dc, c, face);
  RECT ch{};
  // Asks through the window's own message, so the drawn channel and the reported one are the same
  // rectangle.
  SendMessage(h, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&ch));
  paint::fill(dc, ch, RGB(255, 255, 255));
  paint::frame(dc, ch, shadow);
  if (!(GetWindowLongPtr(h, GWL_STYLE) & TBS_NOTICKS)) {
    for (int t : s->tics) {
      int p = pixel_of(h, s, t);
      if (vertical(h)) paint::fill(dc, RECT{c.right - 4, p, c.right - 1, p + 1}, shadow);
      else paint::fill(dc, RECT{p, c.bottom - 4, p + 1, c.bottom - 1}, shadow);
    }
  }
  if (!(GetWindowLongPtr(h, GWL_STYLE) & TBS_NOTHUMB)) {
    // Drawn 2 pixels short at both ends across the axis, while the area that takes a click keeps
    // its full size.
    RECT t = thumb_rect(h, s);
    if (vertical(h)) InflateRect(&t, -2, 0);
    else InflateRect(&t, 0, -2);
    paint::fill(dc, t, thumb);
  }
  paint::end(h, &ps);
}

LRESULT track_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  TrackState* s = tb(h);
  switch (m) {
    case TBM_GETPOS: return s->pos;
    case TBM_GETRANGEMIN: return s->min;
    case TBM_GETRANGEMAX: return s->max;
    case TBM_SETPOS:  // no notification
      s->pos = static_cast<int>(l);
      clamp_pos(s);
      if (w) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETPOSNOTIFY:
      s->pos = static_cast<int>(l);
      clamp_pos(s);
      tell(h, TB_THUMBPOSITION, s->pos);
      return 0;
    case TBM_SETRANGE:
      // Both ends are signed 16-bit values; a wider range needs TBM_SETRANGEMIN and
      // TBM_SETRANGEMAX.
      s->min = static_cast<SHORT>(LOWORD(l));
      s->max = static_cast<SHORT>(HIWORD(l));
      clamp_pos(s);
      if (w) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN: s->min = static_cast<int>(l); clamp_pos(s); return 0;
    // A maximum below the minimum pulls the minimum down before clamp_pos() could raise the
    // maximum again: 50..100 with a new maximum of 20 becomes 20..20.
    case TBM_SETRANGEMAX: s->max = static_cast<int>(l); if (s->max < s->min) s->min = s->max; clamp_pos(s); return 0;
    case TBM_SETPAGESIZE: {
      int old = s->page;
      s->page = static_cast<int>(l);
      s->page_set = true;
      return old;
    }
    case TBM_GETPAGESIZE: return s->page;
    case TBM_SETLINESIZE: {
      int old = s->line;
      s->line = static_cast<int>(l);
      return old;
    }
    case TBM_GETLINESIZE: return s->line;
    case TBM_SETTIC:
      if (static_cast<int>(l) < s->min || static_cast<int>(l) > s->max) return FALSE;
      s->tics.insert(static_cast<int>(l));
      return TRUE;
    case TBM_GETTIC: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= static_cast<int>(s->tics.size())) return -1;
      return *std::next(s->tics.begin(), i);
    }
    case TBM_GETNUMTICS: {
      // The first and last ticks count, plus the set ones (or one per frequency step with auto ticks).
      if (style_of(h) & TBS_NOTICKS) return 0;
      if (style_of(h) & TBS_AUTOTICKS) {
        int f = std::max(1, s->tic_freq);
        // Range 0..10 with frequency 3 gives 3 + 1 + 1 = 5, for 0, 3, 6, 9 and the end at 10,
        // which is off the steps.
        return (s->max - s->min) / f + 1 + (((s->max - s->min) % f) ? 1 : 0);
      }
      return static_cast<LRESULT>(s->tics.size()) + 2;
    }
    case TBM_CLEARTICS: s->tics.clear(); return 0;
    case TBM_SETTICFREQ: s->tic_freq = std::max(1, static_cast<int>(w)); return 0;
    case TBM_GETTICPOS: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= static_cast<int>(s->tics.size())) return -1;
      return pixel_of(h, s, *std::next(s->tics.begin(), i));
    }
    case TBM_SETSEL:
      s->sel_start = static_cast<SHORT>(LOWORD(l));
      s->sel_end = static_cast<SHORT>(HIWORD(l));
      return 0;
    case TBM_SETSELSTART: s->sel_start = static_cast<int>(l); return 0;
    case TBM_SETSELEND: s->sel_end = static_cast<int>(l); return 0;
    case TBM_GETSELSTART: return s->sel_start;
    case TBM_GETSELEND: return s->sel_end;
    case TBM_CLEARSEL: s->sel_start = s->sel_end = 0; return 0;
    case TBM_GETTHUMBRECT: {
      auto* r = reinterpret_cast<RECT*>(l);
      if (r) *r = thumb_rect(h, s);
      return 0;
    }
    case TBM_GETCHANNELRECT: {
      auto* r = reinterpret_cast<RECT*>(l);
      if (!r) return 0;
      int a = 0, b = 0;
      channel(h, &a, &b);
      RECT c{};
      GetClientRect(h, &c);
      if (vertical(h)) *r = RECT{c.right / 2 - 2, a, c.right / 2 + 2, b};
      else *r = RECT{a, c.bottom / 2 - 2, b, c.bottom / 2 + 2};
      return 0;
    }
    case TBM_SETTHUMBLENGTH: s->thumb_len = static_cast<int>(w); return 0;
    case TBM_GETTHUMBLENGTH: return s->thumb_len;
    case TBM_SETTOOLTIPS: s->tooltips = reinterpret_cast<HWND>(w); return 0;
    case TBM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s->tooltips);
    case TBM_SETBUDDY: {
      int side = w ? 0 : 1;
      HWND old = s->buddy[side];
      s->buddy[side] = reinterpret_cast<HWND>(l);
      return reinterpret_cast<LRESULT>(old);
    }
    case TBM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy[w ? 0 : 1]);
    case WM_KEYDOWN: {
      // Swaps the arrow keys only; the page, Home and End keys keep their direction.
      bool rev = (style_of(h) & TBS_DOWNISLEFT) != 0;
      switch (w) {
        case VK_LEFT:
        case VK_UP: user_move(h, rev ? TB_LINEDOWN : TB_LINEUP); return 0;
        case VK_RIGHT:
        case VK_DOWN: user_move(h, rev ? TB_LINEUP : TB_LINEDOWN); return 0;
        case VK_PRIOR: user_move(h, TB_PAGEUP); return 0;
        case VK_NEXT: user_move(h, TB_PAGEDOWN); return 0;
        case VK_HOME: user_move(h, TB_TOP); return 0;
        case VK_END: user_move(h, TB_BOTTOM); return 0;
        default: return 0;
      }
    }
    case WM_KEYUP:
      if (w == VK_LEFT || w == VK_RIGHT || w == VK_UP || w == VK_DOWN || w == VK_PRIOR || w == VK_NEXT ||
          w == VK_HOME || w == VK_END)
        tell(h, TB_ENDTRACK, 0);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(h);
      // Taking the focus sends messages whose handlers may destroy the slider, so window and state
      // are checked anew.
      if (!IsWindow(h)) return 0;
      s = tb(h);
      POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      RECT t = thumb_rect(h, s);
      if (PtInRect(&t, p)) {
        s->dragging = true;
        // Capture keeps the moves and the button release coming here when the pointer leaves the
        // slider.
        SetCapture(h);
        return 0;
      }
      // A click beside the thumb pages toward the click.
      int at = vertical(h) ? p.y : p.x;
      int thumb = pixel_of(h, s, s->pos);
      // The outer != acts as an exclusive or: on a reversed slider, larger pixels mean smaller
      // positions.
      bool towards_max = (at > thumb) != ((style_of(h) & TBS_REVERSED) != 0);
      user_move(h, towards_max ? TB_PAGEDOWN : TB_PAGEUP);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging) {
        int at = vertical(h) ? GET_Y_LPARAM(l) : GET_X_LPARAM(l);
        int p = pos_of(h, s, at);
        if (p != s->pos) {
          s->pos = p;
          InvalidateRect(h, nullptr, TRUE);
        }
        tell(h, TB_THUMBTRACK, s->pos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        // Cleared before ReleaseCapture(), which itself causes a WM_CAPTURECHANGED to this window.
        s->dragging = false;
        ReleaseCapture();
        tell(h, TB_THUMBPOSITION, tb(h)->pos);
      }
      // The parent's handler may have destroyed the slider. The end code also closes a page click,
      // which starts no drag.
      if (IsWindow(h)) tell(h, TB_ENDTRACK, 0);
      return 0;
    // Losing the capture ends the drag and leaves the position where the last move put it.
    case WM_CAPTURECHANGED: s->dragging = false; return 0;
    // Keeps a dialog from using the arrow keys to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: paint_track(h); return 0;
    // Reports the background as erased, since paint_track() fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

void register_trackbar() { register_class(TRACKBAR_CLASS, &track_proc, CS_PARENTDC); }

}  // namespace ui
