// The progress bar: range, position, step; painted as background, bar and centred text.
#include "platform/ui/progress.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/ui/paint_util.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace {

// Keeps one bar's range, position, colours and text, and answers the messages that read, change or
// draw them. A setter stores its value and, where the picture depends on it, invalidates the
// window; WM_PAINT later draws from the stored fields. Position changes pass through set_pos,
// which holds the position inside the range.
struct ProgressState : ControlState {
  int low = 0, high = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT_PB, bk = CLR_DEFAULT_PB, text_colour = CLR_DEFAULT_PB;
  std::string text;
  int state = 1;  // PBST_NORMAL
  // RGB leaves the top byte zero, so no colour built with it can equal this marker, which WM_PAINT
  // replaces with a system colour.
  static constexpr COLORREF CLR_DEFAULT_PB = 0xFF000000u;
};

ProgressState* pb(HWND h) { return state_of<ProgressState>(h); }

void set_pos(HWND h, ProgressState* s, int p) {
  // std::clamp needs its lower bound not above the upper one, so a reversed range such as 50..10
  // collapses to its low end, 50.
  s->pos = std::clamp(p, s->low, std::max(s->low, s->high));
  InvalidateRect(h, nullptr, FALSE);
}

LRESULT progress_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  ProgressState* s = pb(h);
  switch (m) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // Taken before the limits change; each is cut to 16 bits, so a high of 70000 is reported as
      // 4464.
      LRESULT old = MAKELONG(static_cast<WORD>(s->low), static_cast<WORD>(s->high));
      if (m == PBM_SETRANGE) {
        s->low = static_cast<WORD>(LOWORD(l));
        s->high = static_cast<WORD>(HIWORD(l));
      } else {
        s->low = static_cast<int>(w);
        s->high = static_cast<int>(l);
      }
      // Reapplying the position pulls it into the new range: 80 becomes 50 when the range shrinks
      // to 0..50.
      set_pos(h, s, s->pos);
      return old;
    }
    case PBM_GETRANGE: {
      if (auto* r = reinterpret_cast<PBRANGE*>(l)) *r = PBRANGE{s->low, s->high};
      return w ? s->low : s->high;
    }
    case PBM_SETPOS: {
      int old = s->pos;
      set_pos(h, s, static_cast<int>(w));
      return old;
    }
    case PBM_DELTAPOS: {
      int old = s->pos;
      // The cast gives a negative delta its sign back, so the bar can move down too.
      set_pos(h, s, s->pos + static_cast<int>(w));
      return old;
    }
    case PBM_GETPOS: return s->pos;
    case PBM_SETSTEP: {
      int old = s->step;
      s->step = static_cast<int>(w);
      return old;
    }
    case PBM_GETSTEP: return s->step;
    case PBM_STEPIT: {
      // Past the end it starts again from the low end, as the system's bar does.
      int old = s->pos;
      int next = s->pos + s->step;
      // With range 0..100, position 95 and step 10, 105 wraps to 5. A step longer than the range
      // can still overshoot, and set_pos then clamps it.
      if (next > s->high) next = s->low + (next - s->high);
      // A negative step wraps the other way: 3 with step -10 gives -7, then 93.
      if (next < s->low) next = s->high - (s->low - next);
      set_pos(h, s, next);
      return old;
    }
    case PBM_SETBARCOLOR: {
      COLORREF old = s->bar;
      s->bar = static_cast<COLORREF>(l);
      InvalidateRect(h, nullptr, FALSE);
      return static_cast<LRESULT>(old);
    }
    case PBM_GETBARCOLOR: return static_cast<LRESULT>(s->bar);
    case PBM_SETBKCOLOR: {
      COLORREF old = s->bk;
      s->bk = static_cast<COLORREF>(l);
      InvalidateRect(h, nullptr, FALSE);
      return static_cast<LRESULT>(old);
    }
    case PBM_GETBKCOLOR: return static_cast<LRESULT>(s->bk);
    case PBM_SETTEXT:
      s->text = l ? reinterpret_cast<LPCSTR>(l) : "";
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case PBM_SETTEXTCOLOR: {
      COLORREF old = s->text_colour;
      s->text_colour = static_cast<COLORREF>(l);
      InvalidateRect(h, nullptr, FALSE);
      return static_cast<LRESULT>(old);
    }
    case PBM_SETSTATE: {
      int old = s->state;
      s->state = static_cast<int>(w);
      return old;
    }
    case PBM_GETSTATE: return s->state;
    case PBM_SETMARQUEE: return TRUE;
    // Nonzero says the background is dealt with; WM_PAINT fills the whole client area, so erasing
    // first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = paint::begin(h, &ps);
      if (dc) {
        RECT c{};
        GetClientRect(h, &c);
        COLORREF bk = s->bk == ProgressState::CLR_DEFAULT_PB ? paint::sys_colour(15, RGB(240, 240, 240)) : s->bk;
        COLORREF bar = s->bar == ProgressState::CLR_DEFAULT_PB ? paint::sys_colour(13, RGB(0, 120, 215)) : s->bar;
        COLORREF fg = s->text_colour == ProgressState::CLR_DEFAULT_PB ? paint::sys_colour(8, RGB(0, 0, 0)) : s->text_colour;
        paint::fill(dc, c, bk);
        // Widened because high minus low can exceed an int.
        long long span = static_cast<long long>(s->high) - s->low;
        bool vertical = (GetWindowLongPtr(h, GWL_STYLE) & PBS_VERTICAL) != 0;
        int len = vertical ? c.bottom : c.right;
        // A bar 200 wide at 25 of 0..100 fills 200 * 25 / 100 = 50 pixels; an empty or reversed
        // range fills none.
        int filled = span > 0 ? static_cast<int>(len * (static_cast<long long>(s->pos) - s->low) / span) : 0;
        RECT b = vertical ? RECT{0, c.bottom - filled, c.right, c.bottom} : RECT{0, 0, filled, c.bottom};
        if (filled > 0) paint::fill(dc, b, bar);
        HGDIOBJ old_font = nullptr;
        if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) old_font = paint::select(dc, f);
        // The text takes its colour over the bar and the bar's colour over the rest, so it reads on both.
        const UINT centred = 0x1 | 0x4 | 0x20;  // DT_CENTER | DT_VCENTER | DT_SINGLELINE
        const RECT rest = vertical ? RECT{0, 0, c.right, c.bottom - filled} : RECT{filled, 0, c.right, c.bottom};
        const std::pair<RECT, COLORREF> parts[] = {{b, fg}, {rest, bar}};
        for (const auto& [part, ink] : parts) {
          if (part.right <= part.left || part.bottom <= part.top) continue;
          const int saved = SaveDC(dc);
          // Both passes lay the text out in the full client area and differ only in clip and
          // colour, so a letter crossing the bar's edge changes colour without shifting.
          IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
          paint::text(dc, c, s->text, ink, centred);
          RestoreDC(dc, saved);
        }
        if (old_font) paint::select(dc, old_font);
      }
      paint::end(h, &ps);
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

void register_progress() { register_class(PROGRESS_CLASS, &progress_proc, 0); }

}  // namespace ui
