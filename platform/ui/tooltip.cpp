// Tool tips: tools found under the relayed mouse, the tip shown after the initial delay with its text fixed or asked for.
#include "platform/ui/tooltip.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/module/resources.h"
#include "platform/ui/control_paint.h"
#include "platform/ui/tooltip_state.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace {

// Works as a small state machine over the tip's tool list. Mouse messages, relayed by the caller
// or taken from a tool window whose procedure was replaced, choose the current tool; the show
// timer then brings up its tip, and the pop timer, a mouse button or a move elsewhere hides it.
// The state belongs to the tip window and is reached through tt(). Tools are held by index, so the
// current index has to follow deletions. Asking for a text or sending a notification runs the
// owner's code in between, which is why window and state are looked up again afterwards.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;

TipState* tt(HWND h) { return state_of<TipState>(h); }

// The key of a tool is owner window plus id; the same id under two windows names two tools.
bool same(const Tool& t, HWND hwnd, UINT_PTR id) { return t.hwnd == hwnd && t.id == id; }

// Gives -1 for a null info as well as for an unknown tool, so a caller that rejects negative
// results may read ti afterwards.
int find_tool(TipState* s, const TTTOOLINFO* ti) {
  if (!ti) return -1;
  for (size_t i = 0; i < s->tools.size(); ++i)
    if (same(s->tools[i], ti->hwnd, ti->uId)) return static_cast<int>(i);
  return -1;
}

// Clears all three text sources first, so that at most one of callback, res_id and text is in use.
// A null lpszText leaves none, which later reads as an empty text.
void set_text(Tool& t, const TTTOOLINFO* ti) {
  t.callback = false;
  t.res_id = 0;
  t.text.clear();
  // Tested before the other cases because the callback marker is a special pointer value, not an
  // address to read from.
  if (ti->lpszText == LPSTR_TEXTCALLBACK) {
    t.callback = true;
  } else if (ti->lpszText && IS_INTRESOURCE(ti->lpszText)) {
    // The pointer itself is the number: MAKEINTRESOURCE(120) is stored as res_id 120, and the
    // string is loaded only when it is needed.
    t.res_id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti->lpszText));
  } else if (ti->lpszText) {
    t.text = ti->lpszText;
  }
}

Tool from_info(const TTTOOLINFO* ti) {
  Tool t;
  t.flags = ti->uFlags;
  t.hwnd = ti->hwnd;
  t.id = ti->uId;
  t.rect = ti->rect;
  t.hinst = ti->hinst;
  t.data = ti->lParam;
  set_text(t, ti);
  return t;
}

void to_info(const Tool& t, TTTOOLINFO* ti, bool with_text) {
  ti->uFlags = t.flags;
  ti->hwnd = t.hwnd;
  ti->uId = t.id;
  ti->rect = t.rect;
  ti->hinst = t.hinst;
  ti->lParam = t.data;
  // The text is copied only where the caller gave room (TTM_GETTOOLINFO with a buffer).
  if (with_text && ti->lpszText && ti->lpszText != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(ti->lpszText)) {
    // No buffer size comes with the message, so 80 bytes are assumed: a text of 100 characters is
    // cut to 79 plus the terminator.
    size_t n = std::min<size_t>(t.text.size(), 79);
    std::memcpy(ti->lpszText, t.text.data(), n);
    ti->lpszText[n] = 0;
  }
}

// Resolves the text at the moment of need. For a callback tool the owner's WM_NOTIFY handler runs
// inside this call and may change tools or destroy windows, so state read earlier has to be
// fetched again.
std::string text_of_tool(HWND h, const Tool& t) {
  if (t.res_id) return sys::LoadStringText(t.hinst, t.res_id);
  if (!t.callback) return t.text;
  NMTTDISPINFO di{};
  di.hdr.hwndFrom = h;
  di.hdr.idFrom = t.id;
  di.hdr.code = TTN_GETDISPINFO;
  di.uFlags = t.flags;
  di.lParam = t.data;
  // Pointing at the zeroed szText makes an owner that ignores the request yield an empty text, for
  // which show() brings up no tip.
  di.lpszText = di.szText;
  SendMessage(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&di));
  if (di.lpszText == nullptr || di.lpszText == LPSTR_TEXTCALLBACK) return "";
  if (IS_INTRESOURCE(di.lpszText))
    return sys::LoadStringText(di.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(di.lpszText)));
  // strnlen stops at the end of szText if the owner filled it without a terminator. A text
  // elsewhere has to be null-terminated.
  if (di.lpszText == di.szText) return std::string(di.szText, strnlen(di.szText, sizeof di.szText));
  return di.lpszText;
}

// Both measuring and painting take their look from here, so the window's size matches what is
// drawn in it.
control_paint::TipLook look_of(TipState* s) { return {s->title, s->shown_text, s->bk, s->fg, s->margin}; }

// Sizes the tip to its text and puts it below the mouse (a tracking tip at its track position), kept on the screen.
void place(HWND h, const Tool& t) {
  TipState* s = tt(h);
  SIZE size = control_paint::tooltip_size(h, look_of(s));
  POINT at = s->track;
  if (!(t.flags & TTF_TRACK)) {
    GetCursorPos(&at);
    at.y += 20;  // below the pointer's arrow
  }
  const int cx = ::GetSystemMetrics(0), cy = ::GetSystemMetrics(1);
  // Without a usable screen size the clamping below would push the tip into the top left corner.
  const LONG right = cx > 0 ? cx : 1280, bottom = cy > 0 ? cy : 1024;
  // The lower bound is applied last, so a tip wider than the screen starts at 0. On a screen 1280
  // wide, a tip of 200 at x 1200 moves to 1080.
  at.x = std::max<LONG>(0, std::min<LONG>(at.x, right - size.cx));
  at.y = std::max<LONG>(0, std::min<LONG>(at.y, bottom - size.cy));
  SetWindowPos(h, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(h, nullptr, TRUE);
}

void notify_tool(HWND h, const Tool& t, UINT code) {
  NMHDR nm{h, t.id, code};
  SendMessage(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm));
}

// Also cancels a tip that is still waiting for its timer. TTN_POP goes out only if a tip was up,
// and last, when the state already says hidden. The current tool is left alone; callers change it
// where needed.
void hide(HWND h) {
  TipState* s = tt(h);
  KillTimer(h, kShowTimer);
  KillTimer(h, kPopTimer);
  if (!s->shown) return;
  s->shown = false;
  s->shown_text.clear();
  ShowWindow(h, SW_HIDE);
  if (s->current >= 0 && s->current < static_cast<int>(s->tools.size())) notify_tool(h, s->tools[static_cast<size_t>(s->current)], TTN_POP);
}

void show(HWND h) {
  TipState* s = tt(h);
  // A window timer repeats until killed, so it is ended even when no tip comes up.
  KillTimer(h, kShowTimer);
  if (!s->active || s->current < 0 || s->current >= static_cast<int>(s->tools.size())) return;
  // A copy, because the owner's handlers called below may change the tool list and leave a
  // reference dangling.
  Tool t = s->tools[static_cast<size_t>(s->current)];
  std::string text = text_of_tool(h, t);
  if (!IsWindow(h)) return;
  s = tt(h);
  if (text.empty()) return;  // nothing to say: no tip
  notify_tool(h, t, TTN_SHOW);
  if (!IsWindow(h)) return;
  s = tt(h);
  s->shown = true;
  s->shown_text = text;
  SetWindowText(h, text.c_str());
  place(h, t);
  ShowWindow(h, SW_SHOWNOACTIVATE);
  if (s->delay_autopop > 0) SetTimer(h, kPopTimer, static_cast<UINT>(s->delay_autopop), nullptr);
}

// The first match in list order wins, so of two overlapping rectangles the tool added earlier is
// taken. Tracking tools are passed over; TTM_TRACKACTIVATE shows them.
int tool_at(TipState* s, HWND target, POINT client) {
  for (size_t i = 0; i < s->tools.size(); ++i) {
    const Tool& t = s->tools[i];
    if (t.flags & TTF_TRACK) continue;
    // With this flag the id is a window handle and the whole window is the tool. Otherwise the
    // rectangle is compared in client coordinates of the owner.
    if (t.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(t.id) == target) return static_cast<int>(i);
    } else if (t.hwnd == target && PtInRect(&t.rect, client)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void relay(HWND h, const MSG& m) {
  TipState* s = tt(h);
  switch (m.message) {
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      int i = tool_at(s, m.hwnd, p);
      // A move inside the current tool never restarts the show timer, so the delay counts from
      // entering the tool.
      if (i == s->current && (s->shown || i < 0)) return;
      if (i != s->current) {
        // Read before hide() clears it. Going from a visible tip straight to another tool waits
        // for the reshow delay, by default 100 ms instead of 500. hide() also has to precede the
        // change of current, so that TTN_POP reaches the old tool's owner.
        bool was_shown = s->shown;
        hide(h);
        s = tt(h);
        s->current = i;
        if (i < 0) return;
        SetTimer(h, kShowTimer, static_cast<UINT>(std::max(1, was_shown ? s->delay_reshow : s->delay_initial)), nullptr);
      }
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // The tool stays current, so further moves inside it do not bring the tip back after a
      // click.
      hide(h);
      return;
    case WM_MOUSELEAVE:
      hide(h);
      // Forgetting the tool makes the next move over it count as a new entry, which starts the
      // timer again.
      tt(h)->current = -1;
      return;
    default: return;
  }
}

// Windows whose tools asked for TTF_SUBCLASS: their mouse messages reach the tips first.
struct Subclass {
  WNDPROC prev = nullptr;
  std::vector<HWND> tips;
};
// Allocated once and not freed, so the map outlives static destruction and can still serve windows
// destroyed at exit.
std::map<HWND, Subclass>& subclassed() {
  static std::map<HWND, Subclass>* m = new std::map<HWND, Subclass>;
  return *m;
}

LRESULT subclass_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto it = subclassed().find(h);
  if (it == subclassed().end()) return DefWindowProc(h, m, w, l);
  // Copied out, as is the tip list below: a relay can run owner code that changes the map, and
  // WM_NCDESTROY erases the entry before the last call.
  WNDPROC prev = it->second.prev;
  if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_MOUSELEAVE) {
    MSG msg{h, m, w, l, 0, {0, 0}};
    std::vector<HWND> tips = it->second.tips;
    for (HWND tip : tips)
      if (IsWindow(tip)) relay(tip, msg);
  }
  // This is the last message a window gets. Dropping the entry keeps a later window with the same
  // handle value from being taken as already subclassed.
  if (m == WM_NCDESTROY) subclassed().erase(h);
  return CallWindowProc(prev, h, m, w, l);
}

// Replaces the target's procedure once, however many tools or tips ask for it; later calls only
// add a tip that is not listed yet.
void watch(HWND tip, const Tool& t) {
  HWND target = (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd;
  if (!IsWindow(target)) return;
  auto it = subclassed().find(target);
  if (it == subclassed().end()) {
    Subclass sc;
    sc.tips.push_back(tip);
    subclassed()[target] = sc;
    subclassed()[target].prev = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclass_proc)));
  } else if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end()) {
    it->second.tips.push_back(tip);
  }
}

bool copy_text(const std::string& t, LPSTR buf, size_t cap) {
  if (!buf || cap == 0) return false;
  size_t n = std::min(t.size(), cap - 1);
  std::memcpy(buf, t.data(), n);
  buf[n] = 0;
  return true;
}

LRESULT tip_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  TipState* s = tt(h);
  auto* ti = reinterpret_cast<TTTOOLINFO*>(l);
  switch (m) {
    case TTM_ADDTOOL: {
      if (!ti) return FALSE;
      Tool t = from_info(ti);
      // Adding a known tool overwrites it in place, so indexes, the current one included, stay
      // valid.
      int at = find_tool(s, ti);
      if (at >= 0) s->tools[static_cast<size_t>(at)] = t;
      else s->tools.push_back(t);
      if (t.flags & TTF_SUBCLASS) watch(h, t);
      return TRUE;
    }
    case TTM_DELTOOL: {
      int at = find_tool(s, ti);
      if (at < 0) return 0;
      // Hiding comes before the erase because TTN_POP still needs the tool's entry to find its
      // owner.
      if (at == s->current) {
        hide(h);
        s = tt(h);
        s->current = -1;
      } else if (at < s->current) {
        // Later tools move down by one: with current 4, deleting tool 2 puts the same tool at 3.
        --s->current;
      }
      s->tools.erase(s->tools.begin() + at);
      return 0;
    }
    case TTM_NEWTOOLRECT: {
      int at = find_tool(s, ti);
      if (at >= 0) s->tools[static_cast<size_t>(at)].rect = ti->rect;
      return 0;
    }
    case TTM_GETTOOLINFO: {
      int at = find_tool(s, ti);
      if (at < 0) return FALSE;
      to_info(s->tools[static_cast<size_t>(at)], ti, true);
      return TRUE;
    }
    case TTM_SETTOOLINFO: {
      int at = find_tool(s, ti);
      if (at < 0) return 0;
      s->tools[static_cast<size_t>(at)] = from_info(ti);
      return 0;
    }
    case TTM_UPDATETIPTEXT: {
      int at = find_tool(s, ti);
      if (at < 0) return 0;
      set_text(s->tools[static_cast<size_t>(at)], ti);
      if (at == s->current && s->shown) {
        s->shown_text = text_of_tool(h, tt(h)->tools[static_cast<size_t>(at)]);
        SetWindowText(h, tt(h)->shown_text.c_str());
        place(h, tt(h)->tools[static_cast<size_t>(at)]);
      }
      return 0;
    }
    case TTM_GETTEXT: {
      int at = find_tool(s, ti);
      if (at < 0 || !ti->lpszText) return 0;
      std::string t = text_of_tool(h, tt(h)->tools[static_cast<size_t>(at)]);
      // A w of 0 stands for 80 bytes. The result counts the copied characters without the
      // terminator: 30 characters with w 20 give 19.
      copy_text(t, ti->lpszText, w ? static_cast<size_t>(w) : 80);
      return static_cast<LRESULT>(std::min(t.size(), (w ? static_cast<size_t>(w) : 80) - 1));
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s->tools.size());
    case TTM_ENUMTOOLS: {
      if (!ti || w >= s->tools.size()) return FALSE;
      to_info(s->tools[w], ti, true);
      return TRUE;
    }
    case TTM_GETCURRENTTOOL: {
      if (s->current < 0 || s->current >= static_cast<int>(s->tools.size())) return FALSE;
      if (ti) to_info(s->tools[static_cast<size_t>(s->current)], ti, true);
      return TRUE;
    }
    case TTM_HITTEST: {
      auto* hi = reinterpret_cast<TTHITTESTINFO*>(l);
      if (!hi) return FALSE;
      int at = tool_at(s, hi->hwnd, hi->pt);
      if (at < 0) return FALSE;
      to_info(s->tools[static_cast<size_t>(at)], &hi->ti, true);
      return TRUE;
    }
    case TTM_RELAYEVENT:
      if (l) relay(h, *reinterpret_cast<MSG*>(l));
      return 0;
    case TTM_ACTIVATE:
      s->active = w != 0;
      if (!s->active) hide(h);
      return 0;
    case TTM_SETDELAYTIME: {
      // The time is the signed low word, so 32767 ms is the longest delay and a negative value
      // restores a default.
      int v = static_cast<int>(static_cast<short>(LOWORD(l)));
      // All three times follow from one: 500 gives 500 initial, 5000 autopop and 100 reshow, the
      // same as the defaults.
      if (w == TTDT_AUTOMATIC) {
        int base = v < 0 ? 500 : v;
        s->delay_initial = base;
        s->delay_autopop = base * 10;
        s->delay_reshow = base / 5;
      } else if (w == TTDT_INITIAL) {
        s->delay_initial = v < 0 ? 500 : v;
      } else if (w == TTDT_AUTOPOP) {
        s->delay_autopop = v < 0 ? 5000 : v;
      } else if (w == TTDT_RESHOW) {
        s->delay_reshow = v < 0 ? 100 : v;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return w == TTDT_AUTOPOP ? s->delay_autopop : w == TTDT_RESHOW ? s->delay_reshow : s->delay_initial;
    case TTM_SETMAXTIPWIDTH: {
      int old = s->max_width;
      s->max_width = static_cast<int>(l);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return s->max_width;
    case TTM_SETTIPBKCOLOR: s->bk = static_cast<COLORREF>(w); return 0;
    case TTM_GETTIPBKCOLOR: return static_cast<LRESULT>(s->bk);
    case TTM_SETTIPTEXTCOLOR: s->fg = static_cast<COLORREF>(w); return 0;
    case TTM_GETTIPTEXTCOLOR: return static_cast<LRESULT>(s->fg);
    case TTM_SETMARGIN:
      if (l) s->margin = *reinterpret_cast<RECT*>(l);
      return 0;
    case TTM_GETMARGIN:
      if (l) *reinterpret_cast<RECT*>(l) = s->margin;
      return 0;
    case TTM_SETTITLE:
      s->title = l ? reinterpret_cast<LPCSTR>(l) : "";
      if (s->shown && s->current >= 0 && s->current < static_cast<int>(s->tools.size()))
        place(h, s->tools[static_cast<size_t>(s->current)]);
      return TRUE;
    case TTM_POP: hide(h); return 0;
    case TTM_POPUP:
      if (s->current >= 0) show(h);
      return 0;
    case TTM_UPDATE:
      // Goes through show() again, which asks for the text anew and restarts the autopop time.
      if (s->shown) show(h);
      return 0;
    case TTM_TRACKPOSITION: s->track = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; return 0;
    case TTM_TRACKACTIVATE: {
      int at = find_tool(s, ti);
      if (!w) {
        hide(h);
        return 0;
      }
      if (at < 0) return 0;
      // Set directly, since tool_at() does not find tracking tools.
      s->current = at;
      show(h);
      return 0;
    }
    case WM_TIMER:
      if (w == kShowTimer) show(h);
      else if (w == kPopTimer) hide(h);
      return 0;
    case WM_NCHITTEST: return -1;  // HTTRANSPARENT: the mouse goes through the tip
    case WM_PAINT: control_paint::paint_tooltip(h, look_of(s)); return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

void register_tooltip() { register_class(TOOLTIPS_CLASS, &tip_proc, CS_SAVEBITS); }

}  // namespace ui
