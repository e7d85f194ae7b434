// The window tree: classes, creation and destruction, the tree's walks, text and long values.
// Geometry is in window_geometry.cpp, visibility, focus, capture and painting state in window_state.cpp.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/ui/controls.h"
#include "platform/ui/dc.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/window_tree.h"

namespace ui {
using namespace wtree;
namespace {

std::string lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 127 would be where char is signed.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct Registry {
  std::map<std::string, std::shared_ptr<ClassInfo>> classes;  // by lower-case name
  // Atoms are handed out in order and not taken back when a class is unregistered, so an old atom
  // does not come to name a newer class while the counter climbs.
  ATOM next_atom = 0xC000;
};

Registry& registry() {
  // Allocated once and deliberately kept for the life of the process, so code that runs while
  // static objects are being destroyed can still use it. The other shared state below is held the
  // same way.
  static Registry* r = new Registry;
  return *r;
}

}  // namespace
namespace wtree {

InputState& input() {
  static InputState* s = new InputState;
  return *s;
}

}  // namespace wtree
namespace {

// The returned shared pointer keeps the class alive after the lock is released, even if another
// thread unregisters it meanwhile.
std::shared_ptr<ClassInfo> find_class(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  auto it = registry().classes.find(lower(name));
  return it == registry().classes.end() ? nullptr : it->second;
}

std::string class_name_of(LPCSTR name) {
  if (!name) return "";
  // A class can be named by an atom packed into the pointer value, which must not be read as a
  // string. It is looked up among the registered classes, and an unknown atom gives an empty name.
  // add_class refuses empty names, so a later lookup fails cleanly.
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    for (auto& [k, c] : registry().classes)
      if (c->atom == atom) return c->name;
    return "";
  }
  return name;
}

ATOM add_class(std::shared_ptr<ClassInfo> c) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  auto key = lower(c->name);
  // The test and the insertion share one lock, so two threads cannot both register the same name.
  // The key is in lower case, so "Button" and "BUTTON" collide.
  if (c->name.empty() || registry().classes.count(key)) return 0;  // ERROR_CLASS_ALREADY_EXISTS
  c->atom = registry().next_atom++;
  registry().classes[key] = c;
  return c->atom;
}

// Destroys a window and its children: WM_DESTROY parent first, then children; WM_NCDESTROY last.
void destroy_tree(HWND h);

}  // namespace
namespace wtree {

// Returns a copy because callers send messages or run callbacks while they walk it, and those may
// create, destroy or reorder children. A handle in the copy can therefore be dead by the time it
// is reached.
std::vector<HWND> children_copy(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  return w ? w->children : std::vector<HWND>{};
}

}  // namespace wtree
namespace {

void unlink(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  if (!w) return;
  if (w->parent) {
    if (Wnd* p = wnd(w->parent)) {
      auto& c = p->children;
      c.erase(std::remove(c.begin(), c.end(), h), c.end());
    }
  }
}

void destroy_tree(HWND h) {
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    Wnd* w = wnd(h);
    // The flag stops a second pass when a WM_DESTROY handler calls DestroyWindow on the same
    // window, which would otherwise free the record twice.
    if (!w || w->destroying) return;
    w->destroying = true;
  }
  // Owned popups go first.
  std::vector<HWND> owned;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    for (HWND t : top_levels())
      if (Wnd* tw = wnd(t); tw && tw->owner == h) owned.push_back(t);
  }
  // The owned windows were collected under the lock but are destroyed outside it, because each
  // call sends messages and may change the top-level list.
  for (HWND o : owned) destroy_tree(o);
  if (GetCapture() == h) ReleaseCapture();
  // The observer hears of it before WM_DESTROY, while the window, its text and its children can
  // still be queried.
  notify_top(h, TopEvent::Destroying);
  SendMessage(h, WM_DESTROY, 0, 0);
  for (HWND c : children_copy(h)) destroy_tree(c);
  // Runs after the children are gone, so it also clears a focus that was left on one of their dead
  // handles.
  if (input().focus == h || (input().focus && !IsWindow(input().focus))) input().focus = nullptr;
  if (input().active == h) input().active = nullptr;
  // The last message, sent while the record still exists and the window is still in its parent's
  // list, so a handler can read its own state here.
  SendMessage(h, WM_NCDESTROY, 0, 0);
  unlink(h);
  Wnd* record = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    // The record pointer is taken before release_window gives up the handle, since wnd finds
    // records by handle. It is deleted last, so the core does not hold a freed record.
    record = wnd(h);
  }
  msg::core::release_window(h);
  delete record;
}

BOOL destroy_hook(HWND h) {
  // A focused descendant loses the focus (silently, the window is going away).
  HWND f = input().focus;
  // Must run before destroy_tree, because IsChild climbs the parent links that the destruction
  // takes apart.
  if (f && (f == h || IsChild(h, f))) input().focus = nullptr;
  destroy_tree(h);
  return TRUE;
}

// ---- WM_PAINT from the message loop ------------------------------------------------------------

std::atomic<bool>& paint_generation() {
  static std::atomic<bool> on{true};
  return on;
}

// Works on raw records, so the caller must hold tree_mutex. A hidden window ends the search of its
// whole branch, even if a child is marked visible. A filter matches that one window and not its
// children, though the search still passes through others to find it.
HWND first_invalid(HWND h, HWND filter) {
  Wnd* w = wnd(h);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (w->update_pending && (!filter || filter == h)) return h;
  for (HWND c : w->children)
    if (HWND found = first_invalid(c, filter)) return found;
  return nullptr;
}

// The loops ask for this when nothing is posted: the first visible window of the calling thread
// with a pending update, parents before children.
bool find_paint(HWND filter, UINT lo, UINT hi, MSG* out) {
  if (!paint_generation()) return false;
  // Zero for both ends means no message filter. Otherwise WM_PAINT, 0x000F, must lie in the range:
  // a loop asking for 0x0100 to 0x0109 gets no paint.
  if ((lo || hi) && (WM_PAINT < lo || WM_PAINT > hi)) return false;
  // A window handle of -1 asks for messages posted to the thread itself, and a paint belongs to a
  // window.
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return false;
  DWORD me = GetCurrentThreadId();
  std::vector<HWND> tops;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    tops = top_levels();
  }
  for (HWND t : tops) {
    // The list is a copy, so a window may have died since. Windows of other threads are skipped
    // because their own loops must paint them.
    if (!IsWindow(t) || GetWindowThreadProcessId(t, nullptr) != me) continue;
    HWND found = nullptr;
    {
      std::lock_guard<std::recursive_mutex> lock(tree_mutex());
      found = first_invalid(t, filter);
    }
    // The update is only reported here, not cleared. The same window comes back until take_update
    // or after_paint clears its pending flag.
    if (found) {
      *out = MSG{found, WM_PAINT, 0, 0, static_cast<DWORD>(msg::clock::now_ms()), input().cursor};
      return true;
    }
  }
  return false;
}

// A window that answered WM_PAINT without validating counts as painted, so loops move on.
void after_paint(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  if (Wnd* w = wnd(h)) {
    w->update_pending = false;
    w->erase_pending = false;
    w->update = RECT{};
  }
}

LRESULT default_proc(HWND h, UINT m, WPARAM w, LPARAM l);

void install_hooks() {
  static std::once_flag once;
  // Runs once, before the first class lookup. register_controls is inside the same call, so it
  // must not create a window or call GetClassInfo: both call install_hooks, and entering call_once
  // again from its own function would deadlock.
  std::call_once(once, [] {
    msg::core::set_destroy_hook(&destroy_hook);
    // The handle is already gone from the core, so the record is only freed: no messages.
    msg::core::set_forget_hook([](HWND h, void* ext) {
      std::lock_guard<std::recursive_mutex> lock(tree_mutex());
      auto& t = top_levels();
      // The handle has to leave the top-level list before the record is freed, so a walk of the
      // list under the lock does not meet it.
      t.erase(std::remove(t.begin(), t.end(), h), t.end());
      delete static_cast<Wnd*>(ext);
    });
    msg::core::set_default_proc_hook(&default_proc);
    msg::core::set_paint_hooks(&find_paint, &after_paint);
    register_controls();
  });
}

}  // namespace
namespace wtree {

RECT screen_rect(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  if (!w) return RECT{};
  RECT r = w->rect;
  HWND p = w->parent;
  while (p) {
    Wnd* pw = wnd(p);
    if (!pw) break;
    RECT cf = client_in_window(*pw);
    // A child's rectangle is relative to its parent's client area, so each step adds the parent's
    // position and its frame. A child at 10,10 in a captioned, sizable window at 100,50 has frame
    // offsets 4 and 26, which gives 114,86.
    OffsetRect(&r, pw->rect.left + cf.left, pw->rect.top + cf.top);
    p = pw->parent;
  }
  return r;
}

}  // namespace wtree
namespace {

// The caption box under a screen point, for the boxes the styles make work (0 elsewhere).
LRESULT caption_hit(HWND h, POINT screen) {
  RECT wr{};
  if (!GetWindowRect(h, &wr)) return 0;
  // The boxes are laid out relative to the window's own corner, so the screen point is moved to
  // that origin before the test.
  POINT p{screen.x - wr.left, screen.y - wr.top};
  const DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  for (LRESULT box : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
    if (box == HTMAXBUTTON && !(style & WS_MAXIMIZEBOX)) continue;
    if (box == HTMINBUTTON && !(style & WS_MINIMIZEBOX)) continue;
    RECT r = caption_box(h, box);
    if (PtInRect(&r, p)) return box;
  }
  return 0;
}

// The end of the line for any message a window procedure does not handle itself. It keeps the text
// and font in the window's record, turns caption clicks into system commands, and passes some
// input up to the parent.
LRESULT default_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
      // The name may be a resource number packed into the pointer, which must not be read as text.
      // The text is stored here and not in CreateWindowEx, so a procedure that keeps WM_NCCREATE
      // to itself starts with an empty text.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        if (Wnd* wr = wnd(h)) wr->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_SETTEXT: {
      std::lock_guard<std::recursive_mutex> lock(tree_mutex());
      Wnd* wr = wnd(h);
      if (!wr) return FALSE;
      wr->text = l ? reinterpret_cast<LPCSTR>(l) : "";
      return TRUE;
    }
    case WM_GETTEXT: {
      std::string t = text_of(h);
      auto* buf = reinterpret_cast<char*>(l);
      if (!buf || w == 0) return 0;
      // The count in w includes the terminator. With "hello" and w of 4, three characters are
      // copied and 3 is returned. The zero count was turned away above, since w - 1 would wrap.
      size_t n = std::min(t.size(), static_cast<size_t>(w - 1));
      std::memcpy(buf, t.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text_of(h).size());
    case WM_SETFONT: {
      std::lock_guard<std::recursive_mutex> lock(tree_mutex());
      if (Wnd* wr = wnd(h)) wr->font = reinterpret_cast<HFONT>(w);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard<std::recursive_mutex> lock(tree_mutex());
      Wnd* wr = wnd(h);
      return wr ? reinterpret_cast<LRESULT>(wr->font) : 0;
    }
    // Closing means destroying unless a procedure handles WM_CLOSE itself and does not pass it on,
    // which is how a window refuses to close.
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_PAINT: note_unpainted(h); ValidateRect(h, nullptr); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return 0;
    case WM_SETCURSOR: return FALSE;
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_NCHITTEST: {
      POINT screen{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      // The caption boxes are tried first; what they do not claim is left to the window's own
      // scroll bars.
      if (LRESULT box = caption_hit(h, screen)) return box;
      return own_bar_hit(h, screen);
    }
    case WM_NCLBUTTONUP: {
      WPARAM command = w == static_cast<WPARAM>(HTCLOSE)       ? SC_CLOSE
                       : w == static_cast<WPARAM>(HTMAXBUTTON) ? (IsZoomed(h) ? SC_RESTORE : SC_MAXIMIZE)
                       : w == static_cast<WPARAM>(HTMINBUTTON) ? SC_MINIMIZE
                                                                : 0;
      // Let go over the box it was pressed on, as a person's click on it ends.
      if (command && caption_hit(h, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}) == static_cast<LRESULT>(w))
        SendMessage(h, WM_SYSCOMMAND, command, l);
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used internally by the system, so they are
      // masked off before comparing: 0xF032 counts as SC_MAXIMIZE, 0xF030.
      switch (w & 0xFFF0) {
        case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); break;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
        case SC_CLOSE: SendMessage(h, WM_CLOSE, 0, 0); break;
        default: break;
      }
      return 0;
    case WM_NCLBUTTONDOWN: own_bar_press(h, static_cast<LRESULT>(w), POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: own_bar_drag(h, m, l); return 0;
    case WM_CONTEXTMENU: {
      // Children pass it to their parent.
      HWND p = GetParent(h);
      if (p && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) return SendMessage(p, m, w, l);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      HWND p = GetParent(h);
      // The wheel climbs one parent at a time until a procedure handles it, so a control that does
      // not scroll leaves it to the pane around it. A window without WS_CHILD stops the climb, so
      // a popup does not scroll its owner.
      if (p && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) return SendMessage(p, m, w, l);
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return 0;
    default: return 0;
  }
}

}  // namespace
namespace wtree {

void send_size(HWND h) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  // A minimized window has no useful client area, so it reports size 0 by 0 and its rectangle is
  // not measured.
  if (style & WS_MINIMIZE) {
    SendMessage(h, WM_SIZE, SIZE_MINIMIZED, 0);
    return;
  }
  RECT c{};
  GetClientRect(h, &c);
  SendMessage(h, WM_SIZE, (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
}

}  // namespace wtree

namespace {
std::function<void(HWND, TopEvent)>& top_observer() {
  static auto* o = new std::function<void(HWND, TopEvent)>;
  return *o;
}
}  // namespace

void set_top_observer(std::function<void(HWND, TopEvent)> observer) { top_observer() = std::move(observer); }

void notify_top(HWND h, TopEvent e) {
  // An empty observer is the normal state when nothing has been set, and calling an empty
  // std::function would throw.
  if (!top_observer()) return;
  // The style is read through the handle, and a dead handle reads as 0, which would pass for a
  // top-level window. Callers therefore have to notify while the window still exists.
  if (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) return;
  top_observer()(h, e);
}

std::vector<HWND>& top_levels() {
  static std::vector<HWND>* v = new std::vector<HWND>;
  return *v;
}

// Recursive because functions that hold it call others that take it again, as GetAncestor does
// with top_level_of. Release it before sending a message: a handler can run any code, and one
// waiting on another thread that needs the lock would hang.
std::recursive_mutex& tree_mutex() {
  static std::recursive_mutex* m = new std::recursive_mutex;
  return *m;
}

// The record is freed when its window is destroyed, so a pointer from here must not be used after
// a message is sent unless the window is known to be alive still.
Wnd* wnd(HWND h) {
  if (!h) return nullptr;
  return static_cast<Wnd*>(msg::core::window_ext(h));
}

// Returns the thickness of each side, not a position. WS_CAPTION is made of two bits, one of them
// WS_BORDER, so it needs the full comparison, or a plain border would count as a caption. A
// caption with a client edge gives 3 + 2 = 5 on the sides and 5 + 22 = 27 on top.
RECT frame_of(DWORD style, DWORD ex_style) {
  int f = 0;
  if (style & WS_THICKFRAME)
    f = 4;
  else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
    f = 3;
  else if (style & WS_BORDER)
    f = 1;
  if (ex_style & WS_EX_CLIENTEDGE) f += 2;
  if (ex_style & WS_EX_STATICEDGE) f += 1;
  int top = f + ((style & WS_CAPTION) == WS_CAPTION ? 22 : 0);
  return RECT{f, top, f, f};
}

RECT client_in_window(const Wnd& w) {
  RECT f = frame_of(w.style, w.ex_style);
  // The result is in the window's own coordinates, with 0,0 at its outer corner. A 200 by 100
  // window with a thin border and a vertical scroll bar gives left 1, top 1, right 199 - 17 = 182
  // and bottom 99.
  LONG cx = w.rect.right - w.rect.left, cy = w.rect.bottom - w.rect.top;
  RECT r{f.left, f.top, cx - f.right, cy - f.bottom};
  if (w.menu_bar && !(w.style & WS_CHILD)) r.top += kMenuBarHeight;
  // A combo box's scroll style is its drop list's; the closed box keeps its width.
  bool combo = w.klass && w.klass->name == WC_COMBOBOX;
  if ((w.style & WS_VSCROLL) && !combo) r.right -= 17;
  if ((w.style & WS_HSCROLL) && !combo) r.bottom -= 17;
  // A window smaller than its frame would get a negative size here, so the area collapses to empty
  // instead.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

HWND create_window(LPCSTR class_name, LPCSTR text, DWORD style, const RECT& rect, HWND parent, int id, DWORD ex_style,
                   LPVOID param) {
  // The rectangle holds edges while CreateWindowEx wants width and height. The id travels in the
  // menu argument, which is read as an id only when the style has WS_CHILD.
  return CreateWindowEx(ex_style, class_name, text, style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, param);
}

bool register_class(const std::string& name, msg::Proc proc, UINT style, HCURSOR cursor, HBRUSH background) {
  auto c = std::make_shared<ClassInfo>();
  c->name = name;
  // Fills proc and leaves raw unset. CreateWindowEx looks at raw to decide which kind of procedure
  // the core is given.
  c->proc = std::move(proc);
  c->style = style;
  c->cursor = cursor;
  c->background = background;
  return add_class(c) != 0;
}

LRESULT notify_parent_command(HWND control, UINT code) {
  HWND p = GetParent(control);
  if (!p) return 0;
  // The id goes in the low word and the notification code in the high word. GetParent also returns
  // an owner, so a popup's command goes to the window that owns it.
  return SendMessage(p, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT notify_parent(HWND control, UINT code, NMHDR* header) {
  HWND p = GetParent(control);
  if (!p) return 0;
  NMHDR local{};
  // Codes with nothing to add may pass a null header. A caller with a larger structure passes its
  // first member, and since the send is synchronous it can read the parent's changes from that
  // structure afterwards.
  if (!header) header = &local;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  return SendMessage(p, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

std::string class_of(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  return w && w->klass ? w->klass->name : "";
}

// Reads the stored text without sending WM_GETTEXT. The default handler of that message relies on
// this, as sending it here would recurse without end.
std::string text_of(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  return w ? w->text : "";
}

void push_message_filter(MessageFilter filter, const void* owner) {
  input().filters.emplace_back(owner, std::move(filter));
}
void remove_message_filters(const void* owner) {
  // A null owner is ignored, so filters that were pushed without one are not swept out together;
  // they leave through pop_message_filter.
  if (!owner) return;
  auto& f = input().filters;
  f.erase(std::remove_if(f.begin(), f.end(), [owner](const auto& e) { return e.first == owner; }), f.end());
}
void pop_message_filter() {
  if (!input().filters.empty()) input().filters.pop_back();
}
bool run_message_filters(MSG& m) {
  // Walks a copy because a filter may push or remove filters while it runs, which would invalidate
  // the iterators. The newest goes first and the first to return true ends the search.
  auto filters = input().filters;
  for (auto it = filters.rbegin(); it != filters.rend(); ++it)
    if (it->second(m)) return true;
  return false;
}

void set_key_state(int vk, bool down) { input().keys[vk & 0xFF] = down; }
void set_cursor_pos(POINT screen) { input().cursor = screen; }

HWND top_level_of(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  // Stops at the first window without WS_CHILD, even if that one has a parent. A window that is
  // already top level returns itself.
  while (w && w->parent && (w->style & WS_CHILD)) {
    Wnd* p = wnd(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->h : nullptr;
}

bool window_origin_in_top_level(HWND h, POINT* origin) {
  if (!IsWindow(h) || !origin) return false;
  RECT r = screen_rect(h);
  // Both rectangles are in screen coordinates, so their difference does not depend on where the
  // top-level window stands.
  RECT t = screen_rect(top_level_of(h));
  *origin = POINT{r.left - t.left, r.top - t.top};
  return true;
}

bool client_origin_in_top_level(HWND h, POINT* origin) {
  POINT o{};
  if (!window_origin_in_top_level(h, &o)) return false;
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  if (!w) return false;
  RECT c = client_in_window(*w);
  *origin = POINT{o.x + c.left, o.y + c.top};
  return true;
}

bool take_update(HWND h, RECT* rc, bool* erase) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  if (!w || !w->update_pending) return false;
  if (rc) *rc = w->update;
  if (erase) *erase = w->erase_pending;
  // Reading and clearing happen under one lock, so an area invalidated right after this call
  // starts a new pending update and is not lost with the old one.
  w->update_pending = false;
  w->erase_pending = false;
  w->update = RECT{};
  return true;
}

bool non_client_of(HWND h, NonClient* out) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(h);
  if (!w || !out) return false;
  *out = NonClient{};
  out->frame = frame_of(w->style, w->ex_style);
  out->edge = ((w->ex_style & WS_EX_CLIENTEDGE) ? 2 : 0) + ((w->ex_style & WS_EX_STATICEDGE) ? 1 : 0);
  // frame_of adds the edge styles into its total, so the border is what remains: a sizable frame
  // with a client edge has 4 + 2 = 6, less an edge of 2, which leaves 4.
  out->border = out->frame.left - out->edge;
  out->caption = (w->style & WS_CAPTION) == WS_CAPTION;
  out->client = client_in_window(*w);
  if (w->menu_bar && !(w->style & WS_CHILD)) {
    LONG cx = w->rect.right - w->rect.left;
    // The bar sits inside the border and below the caption. For a captioned, sizable window the
    // top is 4 + 22 = 26.
    int top = out->border + (out->caption ? 22 : 0);
    out->menu_bar = RECT{out->border, top, cx - out->border, top + kMenuBarHeight};
  }
  return true;
}

void set_menu_bar(HWND h, bool on) {
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    Wnd* w = wnd(h);
    // Setting the same value again returns early, so no needless WM_SIZE is sent. Children are
    // refused because they do not have menu bars.
    if (!w || w->menu_bar == on || (w->style & WS_CHILD)) return;
    w->menu_bar = on;
  }
  // The bar changes the height of the client area, so the window must lay itself out again. The
  // lock is released before the message goes out.
  send_size(h);
}

std::vector<HWND> children_bottom_up(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  std::vector<HWND> out;
  Wnd* w = wnd(h);
  if (!w) return out;
  // The front of the child list is the topmost window, so walking it backwards lets each child be
  // drawn over those beneath it. Hidden children are left out.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Wnd* c = wnd(*it);
    if (c && (c->style & WS_VISIBLE)) out.push_back(*it);
  }
  return out;
}

}  // namespace ui

using namespace ui;

// ---- classes --------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName) return 0;
  auto c = std::make_shared<ClassInfo>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->raw = wc->lpfnWndProc;
  c->cb_wnd_extra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A menu name can be a resource number, which cannot be copied as a string, so only real names
  // are kept.
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menu_name = wc->lpszMenuName;
  return add_class(c);
}

BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE) {
  std::string name = class_name_of(lpClassName);
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  // Windows already created hold their own reference to the class and go on working; only new
  // lookups fail.
  return registry().classes.erase(lower(name)) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR lpClassName, LPWNDCLASS out) {
  // The built-in controls are registered by this call, so without it a query made before the first
  // window would not find them.
  install_hooks();
  auto c = find_class(class_name_of(lpClassName));
  if (!c) return FALSE;
  if (out) {
    *out = WNDCLASS{};
    out->style = c->style;
    out->lpfnWndProc = c->raw;
    out->cbWndExtra = c->cb_wnd_extra;
    out->hInstance = c->instance;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    // Hands back the caller's own pointer, which may be an atom, so it lasts only as long as the
    // caller's string does.
    out->lpszClassName = lpClassName;
  }
  return TRUE;
}

int GetClassName(HWND hWnd, LPSTR buf, int n) {
  std::string name = class_of(hWnd);
  if (!buf || n <= 0 || name.empty()) return 0;
  // The terminator takes one place, so a buffer of 4 receives "But" from "Button" and 3 is
  // returned.
  int len = std::min<int>(static_cast<int>(name.size()), n - 1);
  std::memcpy(buf, name.data(), static_cast<size_t>(len));
  buf[len] = 0;
  return len;
}

// ---- creation -------------------------------------------------------------------------------

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  install_hooks();
  auto klass = find_class(class_name_of(lpClassName));
  if (!klass) return nullptr;
  if ((dwStyle & WS_CHILD) && !IsWindow(hWndParent)) return nullptr;
  if (hWndParent && !IsWindow(hWndParent)) return nullptr;
  // The default marker in X makes Y meaningless, and the one in the width does the same to the
  // height, so each pair is replaced together.
  if (X == CW_USEDEFAULT) X = 0, Y = 0;
  if (nWidth == CW_USEDEFAULT) nWidth = 640, nHeight = 480;
  if (nWidth < 0) nWidth = 0;
  if (nHeight < 0) nHeight = 0;

  auto* w = new Wnd;
  w->klass = klass;
  w->style = dwStyle;
  w->ex_style = dwExStyle;
  w->instance = hInstance;
  w->rect = RECT{X, Y, X + nWidth, Y + nHeight};
  if (dwStyle & WS_CHILD) {
    w->parent = hWndParent;
    // One argument serves two purposes: for a child it is the control id, for other windows a menu
    // handle. GetWindowLongPtr makes the same distinction for GWLP_ID.
    w->id = static_cast<int>(reinterpret_cast<intptr_t>(hMenu));
  } else {
    // The owner is raised to its top-level window, so a dialog opened with a button as its parent
    // belongs to the window that holds the button.
    w->owner = hWndParent ? GetAncestor(hWndParent, GA_ROOT) : nullptr;
    w->menu = hMenu;
  }
  // The record goes in with the call, so wnd(h) can find it from here on. The window is also put
  // into the tree before any message is sent, so handlers can already reach its parent and
  // siblings.
  HWND h = klass->raw ? msg::core::create_window_raw(klass->raw, w)
                      : msg::core::create_window(klass->proc, w);
  w->h = h;
  if (!w->parent) remember_top_level(h);
  if (w->parent) {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    if (Wnd* p = wnd(w->parent)) p->children.push_back(h);  // new children go to the bottom
  }
  CREATESTRUCT cs{lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, Y, X,
                  static_cast<LONG>(dwStyle), lpWindowName, lpClassName, dwExStyle};
  // A zero answer here, or -1 from WM_CREATE below, cancels the creation, and the half-built
  // window is destroyed before null is returned.
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // A handler may have destroyed the window during creation, which also frees w. This check must
  // stay ahead of the reads of w->parent and w->id below.
  if (!IsWindow(h)) return nullptr;
  send_size(h);
  if (w->parent && !(dwExStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), reinterpret_cast<LPARAM>(h));
  if (dwStyle & WS_VISIBLE) InvalidateRect(h, nullptr, TRUE);
  return h;
}

// ---- tree -----------------------------------------------------------------------------------

HWND GetParent(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  if (!w) return nullptr;
  // For a popup or an overlapped window this returns the owner, so a caller that wants the real
  // parent must use GetAncestor with GA_PARENT.
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWndChild);
  if (!w) return nullptr;
  if (hWndNewParent && !wnd(hWndNewParent)) return nullptr;
  HWND old = w->parent;
  if (old)
    if (Wnd* p = wnd(old)) p->children.erase(std::remove(p->children.begin(), p->children.end(), hWndChild),
                                             p->children.end());
  w->parent = hWndNewParent;
  // The child goes to the front, on top of its new siblings, whereas a newly created child goes to
  // the bottom. Its style and rectangle are unchanged, so its position is now read against the new
  // parent.
  if (hWndNewParent) wnd(hWndNewParent)->children.insert(wnd(hWndNewParent)->children.begin(), hWndChild);
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hwnd);
  if (!w) return nullptr;
  if (flags == GA_PARENT) return w->parent;
  HWND root = top_level_of(hwnd);
  if (flags == GA_ROOTOWNER) {
    // Climbs from owner to owner: for a message box owned by a dialog that the main window owns,
    // the result is the main window. It stops when an owner no longer exists.
    Wnd* r = wnd(root);
    while (r && r->owner && wnd(r->owner)) r = wnd(r->owner);
    return r ? r->h : nullptr;
  }
  return root;
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  if (!w) return nullptr;
  if (uCmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (uCmd == GW_OWNER) return w->owner;
  Wnd* p = wnd(w->parent);
  // A window without a parent has no sibling list here, so it is its own first and last and has no
  // next or previous.
  if (!p) return uCmd == GW_HWNDFIRST || uCmd == GW_HWNDLAST ? hWnd : nullptr;
  auto& c = p->children;
  auto it = std::find(c.begin(), c.end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST: return c.front();
    case GW_HWNDLAST: return c.back();
    case GW_HWNDNEXT: return (it == c.end() || it + 1 == c.end()) ? nullptr : *(it + 1);
    // The list runs from top to bottom, so the previous window is the one above this one and the
    // next is the one below.
    case GW_HWNDPREV: return (it == c.end() || it == c.begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  // A window is not its own child, since the first comparison is already with its parent. The
  // climb ends at a window without WS_CHILD, so owned popups do not count as children.
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == hWndParent) return TRUE;
    w = wnd(w->parent);
  }
  return FALSE;
}

HWND GetDlgItem(HWND hDlg, int id) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hDlg);
  if (!w) return nullptr;
  // Searches direct children only, from the top down. If two share an id, the upper one is
  // returned and the other cannot be reached this way.
  for (HWND c : w->children)
    if (Wnd* cw = wnd(c); cw && cw->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  return w && (w->style & WS_CHILD) ? w->id : 0;
}

namespace {
bool matches(HWND h, LPCSTR cls, LPCSTR text) {
  // Null for either argument matches everything. The class is compared without regard to case and
  // may be an atom, while the text must match exactly.
  if (cls && lower(class_name_of(cls)) != lower(class_of(h))) return false;
  if (text && text_of(h) != text) return false;
  return true;
}
}  // namespace

HWND FindWindowEx(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow) {
  std::vector<HWND> list;
  if (hWndParent) {
    list = children_copy(hWndParent);
  } else {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    auto& t = top_levels();
    // Dead handles are cleared out here before the list is copied, so the search below meets only
    // windows that existed a moment ago.
    t.erase(std::remove_if(t.begin(), t.end(), [](HWND h) { return !wnd(h); }), t.end());
    list = t;
  }
  // The search begins after the given window, so passing each result back finds the next match. If
  // that window is not in the list, nothing is ever past it and the result is null.
  bool past = hWndChildAfter == nullptr;
  for (HWND h : list) {
    if (!past) {
      past = h == hWndChildAfter;
      continue;
    }
    if (matches(h, lpszClass, lpszWindow)) return h;
  }
  return nullptr;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC fn, LPARAM lParam) {
  if (!fn) return FALSE;
  for (HWND c : children_copy(hWndParent)) {
    // The callback may destroy windows that are still in the copied list, so each is checked
    // before it is reported.
    if (!IsWindow(c)) continue;
    if (!fn(c, lParam)) return FALSE;
    // Goes down into each child before the next sibling. A FALSE from the callback is passed up
    // through every level, so it ends the whole walk and not just the current branch.
    if (!EnumChildWindows(c, fn, lParam)) return FALSE;
  }
  return TRUE;
}

// ---- text and long values ---------------------------------------------------------------------

BOOL SetWindowText(HWND hWnd, LPCSTR lpString) {
  if (!IsWindow(hWnd)) return FALSE;
  BOOL r = static_cast<BOOL>(SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : "")));
  // A WM_SETTEXT handler may destroy the window, and notify_top needs a living one to tell
  // children from top-level windows.
  if (IsWindow(hWnd)) notify_top(hWnd, TopEvent::Renamed);
  return r;
}

int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  // The buffer is ended first, so the caller gets an empty string and not leftover bytes if the
  // window procedure writes nothing.
  lpString[0] = 0;
  return static_cast<int>(SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd) { return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) {
  // The procedure and the user data are kept by the message core and not in the window record, so
  // they are answered before the record is looked up.
  if (nIndex == GWLP_WNDPROC) return reinterpret_cast<LONG_PTR>(msg::core::get_wndproc(hWnd));
  if (nIndex == GWLP_USERDATA) return msg::core::get_user_data(hWnd);
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hWnd);
  if (!w) return 0;
  switch (nIndex) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
    case GWLP_ID: return (w->style & WS_CHILD) ? w->id : reinterpret_cast<LONG_PTR>(w->menu);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    default: {
      // Extra values live in a map by exact index, so slots 0 and 4 cannot overlap as bytes would.
      // A slot that was never set reads as 0.
      auto it = w->longs.find(nIndex);
      return it == w->longs.end() ? 0 : it->second;
    }
  }
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR v) {
  if (nIndex == GWLP_WNDPROC) return reinterpret_cast<LONG_PTR>(msg::core::set_wndproc(hWnd, reinterpret_cast<WNDPROC>(v)));
  if (nIndex == GWLP_USERDATA) return msg::core::set_user_data(hWnd, v);
  LONG_PTR old = 0;
  bool style_changed = false;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    Wnd* w = wnd(hWnd);
    if (!w) return 0;
    switch (nIndex) {
      case GWL_STYLE: old = w->style; w->style = static_cast<DWORD>(v); style_changed = true; break;
      case GWL_EXSTYLE: old = w->ex_style; w->ex_style = static_cast<DWORD>(v); style_changed = true; break;
      case GWLP_ID:
        if (w->style & WS_CHILD) { old = w->id; w->id = static_cast<int>(v); }
        else { old = reinterpret_cast<LONG_PTR>(w->menu); w->menu = reinterpret_cast<HMENU>(v); }
        break;
      case GWLP_HINSTANCE: old = reinterpret_cast<LONG_PTR>(w->instance); w->instance = reinterpret_cast<HINSTANCE>(v); break;
      case GWLP_HWNDPARENT: old = reinterpret_cast<LONG_PTR>(w->owner); w->owner = reinterpret_cast<HWND>(v); break;
      default: old = w->longs[nIndex]; w->longs[nIndex] = v; break;
    }
  }
  // Sent after the lock is released and the new style is stored, so a handler reads the new value.
  // The last argument is 0, so there is no structure with the old and new styles to read.
  if (style_changed) SendMessage(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(nIndex), 0);
  return old;
}

// LONG has 32 bits, so a value from the pointer-sized form is cut to its low half here. Pointers
// and handles need GetWindowLongPtr and SetWindowLongPtr.
LONG GetWindowLong(HWND hWnd, int nIndex) { return static_cast<LONG>(GetWindowLongPtr(hWnd, nIndex)); }
LONG SetWindowLong(HWND hWnd, int nIndex, LONG v) { return static_cast<LONG>(SetWindowLongPtr(hWnd, nIndex, v)); }
