// Scroll bars: values of a window's own bars and of the scroll-bar control; the control tells its parent what the user does.
#include "platform/ui/scrollbar.h"

#include <algorithm>

#include "platform/ui/dc.h"
#include "platform/ui/paint_util.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace {

// Keeps range, page, position and drag track for the scroll-bar control and for a window's own two
// bars, and turns mouse and key input into WM_HSCROLL / WM_VSCROLL messages. Both kinds of bar
// reach their BarData through bar_of, and new values pass through SetScrollInfo, which brings them
// into range with fit. User input alone never changes the position: it moves only the track value
// and sends a code, and the receiver answers by setting the bar. The own-bar code works on its
// values under tree_mutex and leaves its locked block before it sends anything, since a handler
// may change the bar or destroy the window.
struct ScrollState : ControlState {
  BarData bar;
  bool dragging = false;
  int grab = 0;  // where in the thumb the mouse took it
};

DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

// The values of a bar, made in range on first use: a window's own bars start at 0..100 when the
// window has the scroll style.
BarData* bar_of(HWND h, int which) {
  // The lock ends with this call, but the returned pointer lives on, so a caller that needs steady
  // values holds tree_mutex itself; the mutex is recursive to allow that.
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  if (!w) return nullptr;
  if (which == SB_CTL) {
    // The class test must come before the cast below, because another class keeps a different type
    // in the same state pointer.
    if (!w->klass || w->klass->name != WC_SCROLLBAR) return nullptr;
    if (!w->state) w->state = std::make_unique<ScrollState>();
    return &static_cast<ScrollState*>(w->state.get())->bar;
  }
  if (which != SB_HORZ && which != SB_VERT) return nullptr;
  BarData* b = &w->bars[which];
  // Until something marks the bar as set, its maximum is worked out again from the style on each
  // call, so it follows a style that is added or removed.
  if (!b->set) {
    DWORD need = which == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    b->max = (w->style & need) ? 100 : 0;
  }
  return b;
}

// Highest position that still shows a full page: 0..100 with page 10 gives 100 - 9 = 91. Pages 0
// and 1 both give the maximum itself, and the result never falls below the minimum.
int max_pos(const BarData& b) {
  int top = b.max - std::max<int>(static_cast<int>(b.page) - 1, 0);
  return std::max(top, b.min);
}

// The order matters: max is raised to min first, then the page is cut to the span, and only then
// are the positions clamped against max_pos. With 0..9 and page 20, the page becomes 10, max_pos
// becomes 0 and so does the position.
void fit(BarData& b) {
  if (b.max < b.min) b.max = b.min;
  UINT span = static_cast<UINT>(static_cast<long long>(b.max) - b.min + 1);
  if (b.page > span) b.page = span;
  b.pos = std::clamp(b.pos, b.min, max_pos(b));
  b.track = std::clamp(b.track, b.min, max_pos(b));
}

// SBS_HORZ is zero, so a horizontal bar can be told only by the missing SBS_VERT bit.
bool vertical_ctl(HWND h) { return (style_of(h) & SBS_VERT) != 0; }

// Thumb extent along the control: arrows at both ends, thumb proportional to the page.
void thumb_span(HWND h, const BarData& b, int pos, int* a, int* z) {
  RECT c{};
  GetClientRect(h, &c);
  int len = vertical_ctl(h) ? c.bottom : c.right;
  int track = std::max(0, len - 2 * SCROLLBAR_ARROW);
  // Products and ranges are taken in 64 bits, as a wide range times a pixel length would not fit
  // an int.
  long long range = static_cast<long long>(b.max) - b.min + 1;
  // With length 134, range 0..99 and page 20, the track is 100 and the thumb 20; position 40 of 80
  // then puts the thumb at 57..77. A page of 0 gives a fixed thumb of 16.
  int thumb = b.page ? static_cast<int>(track * static_cast<long long>(b.page) / std::max<long long>(range, 1)) : 16;
  // The lower bound drops with the track, since clamp needs its low limit not to exceed its high
  // one when the track is under 8.
  thumb = std::clamp(thumb, std::min(8, track), track);
  int room = track - thumb;
  int movable = max_pos(b) - b.min;
  int off = movable > 0 ? static_cast<int>(static_cast<long long>(room) * (pos - b.min) / movable) : 0;
  *a = SCROLLBAR_ARROW + off;
  *z = *a + thumb;
}

// System colour indexes (the window layer does not include the drawing layer's names).
constexpr int kFaceIndex = 15, kShadowIndex = 16, kGrayTextIndex = 17, kButtonTextIndex = 18, kHighlightIndex = 20;

// The control paints its two arrow buttons, the track and the thumb (none when the bar cannot move).
void paint_bar(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = paint::begin(h, &ps);
  if (!dc) return;
  RECT c{};
  GetClientRect(h, &c);
  const bool vertical = vertical_ctl(h);
  const COLORREF face = paint::sys_colour(kFaceIndex, RGB(240, 240, 240));
  const COLORREF shadow = paint::sys_colour(kShadowIndex, RGB(160, 160, 160));
  const COLORREF light = paint::sys_colour(kHighlightIndex, RGB(255, 255, 255));
  // A bar with nothing to move shows its arrows disabled, as the window's own bars do.
  BarData* b = bar_of(h, SB_CTL);
  const bool movable = b && IsWindowEnabled(h) && max_pos(*b) > b->min;
  const COLORREF ink = paint::sys_colour(movable ? kButtonTextIndex : kGrayTextIndex, RGB(0, 0, 0));
  paint::fill(dc, c, RGB(224, 224, 224));
  const int len = vertical ? c.bottom : c.right, thick = vertical ? c.right : c.bottom;
  // Maps a stretch along the bar to a rectangle across its full thickness, so the drawing below is
  // written once for both directions.
  auto box = [&](int from, int to) {
    return vertical ? RECT{0, from, thick, to} : RECT{from, 0, to, thick};
  };
  // The light lines go just inside the top and left of the frame, which makes the box look raised.
  auto button = [&](const RECT& r) {
    paint::fill(dc, r, face);
    paint::frame(dc, r, shadow);
    paint::fill(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.top + 2}, light);
    paint::fill(dc, RECT{r.left + 1, r.top + 1, r.left + 2, r.bottom - 1}, light);
  };
  // On a bar shorter than two arrows each gets half the length, so they meet in the middle and do
  // not overlap: length 20 gives two of 10.
  const int arrow = std::min(SCROLLBAR_ARROW, len / 2);
  const RECT first = box(0, arrow), second = box(len - arrow, len);
  button(first);
  button(second);
  // Small triangles pointing out of the bar, 4 rows deep.
  for (int i = 0; i < 4; ++i) {
    // Row i is 2 * i + 1 pixels wide. For a first button of 0..17 the rows lie at 6 to 9, widening
    // from 1 to 7 away from the bar's end; the second button counts the other way.
    const int cf = vertical ? (first.top + first.bottom) / 2 - 2 + i : (first.left + first.right) / 2 - 2 + i;
    const int cs = vertical ? (second.top + second.bottom) / 2 + 1 - i : (second.left + second.right) / 2 + 1 - i;
    const int mid = thick / 2;
    if (vertical) {
      paint::fill(dc, RECT{mid - i, cf, mid + i + 1, cf + 1}, ink);
      paint::fill(dc, RECT{mid - i, cs, mid + i + 1, cs + 1}, ink);
    } else {
      paint::fill(dc, RECT{cf, mid - i, cf + 1, mid + i + 1}, ink);
      paint::fill(dc, RECT{cs, mid - i, cs + 1, mid + i + 1}, ink);
    }
  }
  // movable is true only when b is not null, so the bar may be dereferenced here.
  if (movable) {
    int a = 0, z = 0;
    thumb_span(h, *b, b->pos, &a, &z);
    // A control too short for any track gets an empty span from thumb_span, and no thumb is drawn.
    if (z > a) button(box(a, z));
  }
  paint::end(h, &ps);
}

// Inverse of thumb_span: turns the pixel where the thumb starts into a position.
int pos_at(HWND h, const BarData& b, int thumb_start) {
  RECT c{};
  GetClientRect(h, &c);
  int a = 0, z = 0;
  // The thumb's length does not depend on the position, so measuring it at the minimum is enough.
  thumb_span(h, b, b.min, &a, &z);
  int thumb = z - a;
  int len = vertical_ctl(h) ? c.bottom : c.right;
  int room = std::max(0, len - 2 * SCROLLBAR_ARROW - thumb);
  int movable = max_pos(b) - b.min;
  if (room == 0) return b.min;
  int off = std::clamp(thumb_start - SCROLLBAR_ARROW, 0, room);
  // Adding half of room rounds to the nearest position. With 80 free pixels, 160 positions and a
  // thumb start of 57, the offset is 40 and the result 80. The test above keeps room from being a
  // zero divisor.
  return b.min + static_cast<int>((static_cast<long long>(off) * movable + room / 2) / room);
}

// Only the two thumb codes carry a position, and only its low 16 bits: 70000 arrives as 4464. A
// parent with a larger range reads nTrackPos through GetScrollInfo. The control's handle in lParam
// tells this message from one of the parent's own bars.
void tell(HWND h, UINT code, int pos) {
  HWND p = GetParent(h);
  if (!p) return;
  WPARAM w = MAKEWPARAM(code, (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) ? static_cast<WORD>(pos) : 0);
  SendMessage(p, vertical_ctl(h) ? WM_VSCROLL : WM_HSCROLL, w, reinterpret_cast<LPARAM>(h));
}

// The control never moves itself on a click or key: the parent answers by setting the position.
LRESULT scroll_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_NCCREATE: {
      LRESULT r = DefWindowProc(h, m, w, l);
      // Called after the default handling; bar_of makes the ScrollState here if the window has
      // none yet.
      BarData* b = bar_of(h, SB_CTL);
      if (b) b->set = true;
      return r;
    }
    case SBM_SETPOS: return SetScrollPos(h, SB_CTL, static_cast<int>(w), static_cast<BOOL>(l));
    case SBM_GETPOS: return GetScrollPos(h, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      BarData* b = bar_of(h, SB_CTL);
      // Read before the new range is applied, because fit may move the position, and the message
      // answers with the old one.
      int old = b->pos;
      SetScrollRange(h, SB_CTL, static_cast<int>(w), static_cast<int>(l), m == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE: return GetScrollRange(h, SB_CTL, reinterpret_cast<LPINT>(w), reinterpret_cast<LPINT>(l));
    case SBM_SETSCROLLINFO: return SetScrollInfo(h, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(l), static_cast<BOOL>(w));
    case SBM_GETSCROLLINFO: return GetScrollInfo(h, SB_CTL, reinterpret_cast<LPSCROLLINFO>(l));
    case SBM_ENABLE_ARROWS: return EnableScrollBar(h, SB_CTL, static_cast<UINT>(w));
    case WM_KEYDOWN: {
      UINT code;
      // Both arrow pairs give the same codes whatever the bar's direction; tell picks the message
      // from the style. Other keys are swallowed.
      switch (w) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      tell(h, code, 0);
      return 0;
    }
    case WM_KEYUP:
      // This must list the same keys as WM_KEYDOWN, so that each scroll code from a key is closed
      // by SB_ENDSCROLL on release.
      if (w == VK_UP || w == VK_DOWN || w == VK_LEFT || w == VK_RIGHT || w == VK_PRIOR || w == VK_NEXT ||
          w == VK_HOME || w == VK_END)
        tell(h, SB_ENDSCROLL, 0);
      return 0;
    case WM_LBUTTONDOWN: {
      auto* s = state_of<ScrollState>(h);
      RECT c{};
      GetClientRect(h, &c);
      int at = vertical_ctl(h) ? GET_Y_LPARAM(l) : GET_X_LPARAM(l);
      int len = vertical_ctl(h) ? c.bottom : c.right;
      int a = 0, z = 0;
      thumb_span(h, s->bar, s->bar.pos, &a, &z);
      // The arrows are tested before the thumb, so a press there never starts a drag. The
      // SB_ENDSCROLL for these codes follows from WM_LBUTTONUP.
      if (at < SCROLLBAR_ARROW) tell(h, SB_LINEUP, 0);
      else if (at >= len - SCROLLBAR_ARROW) tell(h, SB_LINEDOWN, 0);
      else if (at < a) tell(h, SB_PAGEUP, 0);
      else if (at >= z) tell(h, SB_PAGEDOWN, 0);
      else {
        s->dragging = true;
        // Keeping the offset inside the thumb stops it from jumping to the mouse: a press at 60 on
        // a thumb starting at 57 stores 3, and a move to 70 then asks for a start of 67.
        s->grab = at - a;
        // A release without any move thus reports the present position.
        s->bar.track = s->bar.pos;
        SetCapture(h);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      auto* s = state_of<ScrollState>(h);
      if (!s->dragging) return 0;
      int at = vertical_ctl(h) ? GET_Y_LPARAM(l) : GET_X_LPARAM(l);
      // Only the track value moves. The thumb is painted from pos, so it stays put until the
      // parent sets the position.
      s->bar.track = pos_at(h, s->bar, at - s->grab);
      tell(h, SB_THUMBTRACK, s->bar.track);
      return 0;
    }
    case WM_LBUTTONUP: {
      auto* s = state_of<ScrollState>(h);
      if (s->dragging) {
        // The flag is cleared and the track copied before ReleaseCapture, which brings
        // WM_CAPTURECHANGED, and before the parent is told, as it may reset the bar or destroy the
        // control. The state is not touched after that.
        s->dragging = false;
        int track = s->bar.track;
        ReleaseCapture();
        tell(h, SB_THUMBPOSITION, track);
      }
      if (IsWindow(h)) tell(h, SB_ENDSCROLL, 0);
      return 0;
    }
    // Losing the capture ends the drag without SB_THUMBPOSITION.
    case WM_CAPTURECHANGED: state_of<ScrollState>(h)->dragging = false; return 0;
    // Without this a dialog would take the arrow keys to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: paint_bar(h); return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// bar_of compares against the same class name, so the two must stay equal.
void register_scrollbar() { register_class(WC_SCROLLBAR, &scroll_proc, CS_DBLCLKS | CS_PARENTDC); }

// The track position a user's drag shows (ui::test::scroll sets it for a window's own bars).
void set_scroll_track(HWND h, int which, int track) {
  if (BarData* b = bar_of(h, which)) {
    // Only the track value is replaced; fit pulls it into range, and no message is sent.
    b->track = track;
    fit(*b);
  }
}

// ---- a window's own bars under the mouse ----------------------------------------------------

namespace {

// The bar in window coordinates, empty when the window has not got it (a combo box's scroll
// style is its drop list's).
RECT own_bar_rect(HWND h, int which) {
  NonClient nc;
  if (!non_client_of(h, &nc) || class_of(h) == "ComboBox") return RECT{};
  const RECT& c = nc.client;
  DWORD st = style_of(h);
  // The bars lie just outside the client area, at its right and bottom edges. The square where
  // both would meet belongs to neither.
  if (which == SB_VERT && (st & WS_VSCROLL)) return RECT{c.right, c.top, c.right + SCROLLBAR_ARROW, c.bottom};
  if (which == SB_HORZ && (st & WS_HSCROLL)) return RECT{c.left, c.bottom, c.right, c.bottom + SCROLLBAR_ARROW};
  return RECT{};
}

// The thumb along a bar of that length, as the frame painter draws it (a == z: no thumb).
void own_thumb(const BarData& b, int len, int* a, int* z) {
  // The arrows shrink on a short bar, unlike in thumb_span; own_pos_at and own_bar_press use the
  // same formula and must agree with this one.
  int arrow = std::min(SCROLLBAR_ARROW, len / 2), track = len - 2 * arrow;
  int range = b.max - b.min + 1, moves = max_pos(b) - b.min;
  *a = *z = arrow;
  if (range <= 0 || moves <= 0 || track < 8) return;
  // Here room is the page, not the free part of the track as in the other functions.
  int room = std::max(1, static_cast<int>(b.page));
  int thumb = b.page ? static_cast<int>(track * static_cast<long long>(room) / range) : 16;
  thumb = std::clamp(thumb, std::min(8, track), track);
  int pos = std::clamp(b.pos - b.min, 0, moves);
  *a = arrow + static_cast<int>((track - thumb) * static_cast<long long>(pos) / moves);
  *z = *a + thumb;
}

// The position whose thumb starts at that offset along the bar.
int own_pos_at(const BarData& b, int len, int thumb_start) {
  int a = 0, z = 0;
  // Works on a copy placed at the minimum, since only the thumb's length is wanted and the
  // caller's bar must stay as it is.
  BarData top = b;
  top.pos = b.min;
  own_thumb(top, len, &a, &z);
  int arrow = std::min(SCROLLBAR_ARROW, len / 2);
  int room = std::max(0, len - 2 * arrow - (z - a)), movable = max_pos(b) - b.min;
  if (room == 0 || movable <= 0) return b.min;
  int off = std::clamp(thumb_start - arrow, 0, room);
  return b.min + static_cast<int>((static_cast<long long>(off) * movable + room / 2) / room);
}

// Gives the point the same origin as own_bar_rect, the window's top left corner.
POINT window_point(HWND h, POINT screen) {
  RECT wr{};
  GetWindowRect(h, &wr);
  return POINT{screen.x - wr.left, screen.y - wr.top};
}

// An lParam of 0 marks the window's own bar, where tell passes the control's handle.
void tell_self(HWND h, int which, UINT code, int pos) {
  WPARAM w = MAKEWPARAM(code, (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) ? static_cast<WORD>(pos) : 0);
  SendMessage(h, which == SB_VERT ? WM_VSCROLL : WM_HSCROLL, w, 0);
}

// The bar being dragged, with its offset along the bar for a client point (-1 when none).
int dragged_bar(HWND h, LPARAM client, int* along, int* len) {
  for (int which : {SB_HORZ, SB_VERT}) {
    {
      std::lock_guard<std::recursive_mutex> lock(tree_mutex());
      Wnd* w = wnd(h);
      if (!w || !w->bars[which].dragging) continue;
    }
    NonClient nc;
    non_client_of(h, &nc);
    RECT r = own_bar_rect(h, which);
    // Drag messages carry client coordinates, so the client origin is added to get window
    // coordinates; a press comes in screen coordinates and goes through window_point.
    POINT p{GET_X_LPARAM(client) + nc.client.left, GET_Y_LPARAM(client) + nc.client.top};
    *along = which == SB_VERT ? p.y - r.top : p.x - r.left;
    *len = which == SB_VERT ? r.bottom - r.top : r.right - r.left;
    return which;
  }
  return -1;
}

}  // namespace

LRESULT own_bar_hit(HWND h, POINT screen) {
  POINT p = window_point(h, screen);
  for (int which : {SB_VERT, SB_HORZ}) {
    RECT r = own_bar_rect(h, which);
    if (PtInRect(&r, p)) return which == SB_VERT ? HTVSCROLL : HTHSCROLL;
  }
  return HTCLIENT;
}

void own_bar_press(HWND h, LRESULT hit, POINT screen) {
  if (hit != HTVSCROLL && hit != HTHSCROLL) return;
  const int which = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
  RECT r = own_bar_rect(h, which);
  POINT p = window_point(h, screen);
  // The hit code alone is not enough: the point must lie in the bar as it is now, and a disabled
  // window ignores the press.
  if (!PtInRect(&r, p) || !IsWindowEnabled(h)) return;
  int at = which == SB_VERT ? p.y - r.top : p.x - r.left;
  int len = which == SB_VERT ? r.bottom - r.top : r.right - r.left;
  int arrow = std::min(SCROLLBAR_ARROW, len / 2), a = 0, z = 0;
  // Stands for a drag having begun: each other branch below assigns its own code or returns.
  UINT code = SB_ENDSCROLL;
  {
    // Held from reading the thumb to starting the drag, so both see the same values, and let go
    // before the capture or any message.
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    BarData* b = bar_of(h, which);
    if (!b) return;
    own_thumb(*b, len, &a, &z);
    if (at < arrow) code = SB_LINEUP;
    else if (at >= len - arrow) code = SB_LINEDOWN;
    else if (a == z) return;  // nothing to move
    else if (at < a) code = SB_PAGEUP;
    else if (at >= z) code = SB_PAGEDOWN;
    else {
      b->dragging = true;
      b->grab = at - a;
      b->track = b->pos;
    }
  }
  if (code == SB_ENDSCROLL) {
    SetCapture(h);
    return;
  }
  // Unlike the control, which waits for the release, an own bar closes an arrow or page press at
  // once. The handler may destroy the window, hence the check before the second message.
  tell_self(h, which, code, 0);
  if (IsWindow(h)) tell_self(h, which, SB_ENDSCROLL, 0);
}

// Returns true when the message belonged to a drag and is dealt with; false leaves it to the
// caller.
bool own_bar_drag(HWND h, UINT m, LPARAM l) {
  int along = 0, len = 0;
  const int which = dragged_bar(h, l, &along, &len);
  if (which < 0) return false;
  if (m == WM_CAPTURECHANGED) {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    if (BarData* b = bar_of(h, which)) b->dragging = false;
    return true;
  }
  int track = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    BarData* b = bar_of(h, which);
    if (!b) return false;
    if (m == WM_MOUSEMOVE) b->track = own_pos_at(*b, len, along - b->grab);
    // Cleared before ReleaseCapture below, so the WM_CAPTURECHANGED it brings finds no drag in
    // progress.
    if (m == WM_LBUTTONUP) b->dragging = false;
    // Copied under the lock because the bar's pointer is not used once messages go out.
    track = b->track;
  }
  if (m == WM_MOUSEMOVE) {
    tell_self(h, which, SB_THUMBTRACK, track);
  } else if (m == WM_LBUTTONUP) {
    ReleaseCapture();
    tell_self(h, which, SB_THUMBPOSITION, track);
    if (IsWindow(h)) tell_self(h, which, SB_ENDSCROLL, 0);
  }
  return m == WM_MOUSEMOVE || m == WM_LBUTTONUP;
}

}  // namespace ui

using namespace ui;

// Returns the position after clamping, not the old one, and 0 when there is no such bar or no
// data.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO si, BOOL redraw) {
  if (!si) return 0;
  int pos = 0;
  bool movable = false;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    BarData* b = bar_of(hwnd, nBar);
    if (!b) return 0;
    // From here on bar_of leaves the range alone; without the mark its next call would overwrite
    // the maximum from the style.
    b->set = true;
    if (si->fMask & SIF_RANGE) {
      b->min = si->nMin;
      b->max = si->nMax;
    }
    if (si->fMask & SIF_PAGE) b->page = si->nPage;
    if (si->fMask & SIF_POS) b->pos = si->nPos;
    // Runs once all fields are in, so a new position is judged against the new range and page.
    fit(*b);
    // The track follows the position unless SIF_TRACKPOS is given, which leaves it as it was,
    // within range; nTrackPos itself is not read.
    if (!(si->fMask & SIF_TRACKPOS)) b->track = b->pos;
    pos = b->pos;
    movable = max_pos(*b) > b->min;
  }
  // A window's own bar is there while it can move; a combo box's scroll style is its drop list's.
  if ((nBar == SB_HORZ || nBar == SB_VERT) && (si->fMask & (SIF_RANGE | SIF_PAGE)) && class_of(hwnd) != "ComboBox")
    ShowScrollBar(hwnd, nBar, movable || (si->fMask & SIF_DISABLENOSCROLL));
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO si) {
  if (!si) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  BarData* b = bar_of(hwnd, nBar);
  if (!b) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = b->min;
    si->nMax = b->max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = b->page;
  if (si->fMask & SIF_POS) si->nPos = b->pos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b->track;
  // TRUE needs at least one field that can be read: a mask of SIF_DISABLENOSCROLL alone gives
  // FALSE.
  return (si->fMask & SIF_ALL) ? TRUE : FALSE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  int old = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    BarData* b = bar_of(hWnd, nBar);
    if (!b) return 0;
    // Saved first, as SetScrollInfo returns the new position and this function the old one.
    old = b->pos;
  }
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return old;
}

int GetScrollPos(HWND hWnd, int nBar) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  BarData* b = bar_of(hWnd, nBar);
  return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  // Checked separately because a 0 from SetScrollInfo may also be a valid position.
  if (!bar_of(hWnd, nBar)) return FALSE;
  // The page stays, and the position is pulled into the new range: position 50 without a page
  // becomes 20 in 0..20.
  SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  BarData* b = bar_of(hWnd, nBar);
  if (!b) return FALSE;
  if (lpMinPos) *lpMinPos = b->min;
  if (lpMaxPos) *lpMaxPos = b->max;
  return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  if (!IsWindow(hWnd)) return FALSE;
  // ShowWindow tells whether the window was visible before, so its result is dropped in favour of
  // TRUE.
  if (wBar == SB_CTL) return ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE), TRUE;
  DWORD bits = wBar == SB_HORZ ? WS_HSCROLL : wBar == SB_VERT ? WS_VSCROLL : (WS_HSCROLL | WS_VSCROLL);
  DWORD st = static_cast<DWORD>(GetWindowLongPtr(hWnd, GWL_STYLE));
  DWORD now = bShow ? (st | bits) : (st & ~bits);
  // An unchanged style sends nothing, which also stops a WM_SIZE handler that sets the same bar
  // again from going round for ever.
  if (now != st) {
    // The style change moves the client edge; the window hears WM_SIZE as for any resize.
    SetWindowLongPtr(hWnd, GWL_STYLE, static_cast<LONG_PTR>(now));
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  int which = static_cast<int>(wSBflags);
  if (which == SB_BOTH) {
    BarData* a = bar_of(hWnd, SB_HORZ);
    BarData* b = bar_of(hWnd, SB_VERT);
    // Both bars are checked before either is written, so a failure changes nothing.
    if (!a || !b) return FALSE;
    a->disabled = b->disabled = wArrows;
    return TRUE;
  }
  BarData* b = bar_of(hWnd, which);
  if (!b) return FALSE;
  b->disabled = wArrows;
  return TRUE;
}

namespace ui {

// Shows a list of count rows, per of them visible, starting at row top. With 30 rows and 10
// visible the range is 0..29 and the last top row 20, so a top of 25 becomes 20.
void sync_row_bar(HWND h, int count, int per, int top) {
  per = std::max(per, 1);
  const bool movable = count > per;
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(count - 1, 0), static_cast<UINT>(per), top, 0};
  SetScrollInfo(h, SB_VERT, &si, FALSE);
  // SetScrollInfo reaches the same answer itself, except for a ComboBox, whose style it leaves
  // alone.
  ShowScrollBar(h, SB_VERT, movable);
}

int wheel_rows(WPARAM w) {
  // The high word is signed: turning the wheel away from the user is positive and gives negative
  // rows, that is, upwards.
  const int delta = static_cast<short>(HIWORD(w));
  // A turn of less than 120 still counts as one notch: 30 gives -3 rows, 240 gives -6 and 0 gives
  // 0.
  const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : delta < 0 ? -1 : 0);
  return -3 * notches;
}

}  // namespace ui
