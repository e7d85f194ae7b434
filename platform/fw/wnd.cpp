// CWnd: handle maps, subclassing, creation, message dispatch with reflection to the child first,
// pre-translation from the focus up; CMenu.
#include "platform/fw/wnd.h"

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/fw/data_exchange.h"
#include "platform/fw/frame_wnd.h"
#include "platform/fw/win_app.h"
#include "platform/gdi/gdi.h"
#include "platform/module/module.h"
#include "platform/module/resources.h"
#include "platform/ui/work_area.h"

namespace {

// The tables that connect handles with objects. A permanent entry is an object attached to its
// window and is not owned here. Temporary, replaced and menu wrappers are owned by the tables. The
// mutex is recursive because functions that hold it call others that lock it again, as FromHandle
// does with FromHandlePermanent.
struct Maps {
  std::recursive_mutex m;
  std::unordered_map<HWND, CWnd*> permanent;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
  // Wrappers replaced by one of another class: callers may still hold them until the window goes.
  std::vector<std::pair<HWND, std::unique_ptr<CWnd>>> replaced;
  std::unordered_map<HMENU, std::unique_ptr<CMenu>> menus;
};

Maps& maps() {
  static Maps* m = new Maps;  // lives for the process: windows may go after static objects
  return *m;
}

// The message being handled on this thread, for Default().
thread_local MSG t_current{};
// The object a CreateEx call is making; attached by AfxWndProc on the first message.
thread_local CWnd* t_creating = nullptr;

void ensure_filter() { fw::ensure_message_filter(); }

// The colour messages have consecutive numbers, so a range test covers them, and the distance from
// WM_CTLCOLORMSGBOX gives the control type passed to OnCtlColor.
bool is_ctlcolor(UINT m) { return m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC; }

// Tears the object off a window that is going away.
void finish_nc_destroy(CWnd* p, HWND h) {
  {
    // Locked only for this block, so PostNcDestroy below runs without the lock and may use the
    // maps or delete the object.
    std::lock_guard<std::recursive_mutex> lock(maps().m);
    auto it = maps().permanent.find(h);
    // The entry is removed only if it is still this object's. A handler may have detached it and
    // attached another one meanwhile.
    if (it != maps().permanent.end() && it->second == p) maps().permanent.erase(it);
  }
  p->m_hWnd = nullptr;
  CWinApp* app = AfxGetApp();
  // Losing the main window ends the program: the posted quit message makes PumpMessage return
  // FALSE.
  if (app && app->m_pMainWnd == p) {
    app->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
  // Must stay last, because an override commonly deletes the object here.
  p->PostNcDestroy();
}

}  // namespace

namespace fw {
namespace {
// The filter runs this module's code: it leaves the shared window layer with the module.
struct ModuleFilter {
  ~ModuleFilter() { ui::remove_message_filters(this); }
} g_moduleFilter;
}  // namespace

// Can be called as often as wanted: the filter is pushed once per module. Its owner key is the
// address of g_moduleFilter, whose destructor uses the same key to remove it.
void ensure_message_filter() {
  static std::once_flag once;
  std::call_once(once, [] {
    ui::push_message_filter([](MSG& m) { return AfxPreTranslateMessage(&m) != FALSE; }, &g_moduleFilter);
  });
}
}  // namespace fw

// ---- the framework's window procedure ---------------------------------------------------------
struct CWndAccess {
  static LRESULT call(CWnd* p, HWND h, UINT m, WPARAM w, LPARAM l) {
    // Handlers can send further messages, which come through here again. Saving and restoring the
    // current message keeps Default() right for the outer handler after the inner one returns.
    MSG saved = t_current;
    t_current = MSG{h, m, w, l, 0, POINT{0, 0}};
    LRESULT r = 0;
    try {
      r = p->WindowProc(m, w, l);
    } catch (const std::exception& e) {
      // A standard exception stops here and is logged, and the message then returns 0. It does not
      // travel on through the window layer that called the procedure.
      std::fprintf(stderr, "window message 0x%04x: %s\n", m, e.what());
    }
    t_current = saved;
    // Done after the handler, so OnNcDestroy still sees a valid m_hWnd. The object may be deleted
    // in this call, which is why only locals are used afterwards.
    if (m == WM_NCDESTROY) finish_nc_destroy(p, h);
    return r;
  }
};

// Finds the object for the handle and lets it handle the message. Windows without an attached
// object get default handling.
LRESULT AfxWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  CWnd* p = CWnd::FromHandlePermanent(h);
  // First contact with a window that CreateEx is making: the object is attached here, so it sees
  // its own WM_NCCREATE and WM_CREATE. Messages that come earlier go to the default procedure.
  if (!p && m == WM_NCCREATE && t_creating && !t_creating->m_hWnd) {
    p = t_creating;
    // Clearing this tells CreateEx that the object was hooked, and keeps a child window made
    // during creation from taking the same object.
    t_creating = nullptr;
    p->Attach(h);
    p->m_pfnSuper = &::DefWindowProc;
  }
  if (!p) return ::DefWindowProc(h, m, w, l);
  return CWndAccess::call(p, h, m, w, l);
}

BOOL AfxRegisterClass(WNDCLASS* wc) {
  if (!wc) return FALSE;
  WNDCLASS copy = *wc;
  // A class without a procedure of its own gets the framework's, so CreateEx can hook its windows
  // from WM_NCCREATE on. The caller's structure is left unchanged.
  if (!copy.lpfnWndProc || copy.lpfnWndProc == &::DefWindowProc) copy.lpfnWndProc = &AfxWndProc;
  WNDCLASS existing;
  // A class that already exists counts as success, so registering the same one twice does no harm.
  if (GetClassInfo(copy.hInstance, copy.lpszClassName, &existing)) return TRUE;
  return RegisterClass(&copy) != 0;
}

LPCSTR AfxRegisterWndClass(UINT style, HCURSOR cursor, HBRUSH background, HICON icon) {
  // Guards the table of names. The table is never destroyed or emptied, so the returned pointers
  // stay valid for the life of the process.
  static std::mutex m;
  static std::map<std::string, std::string>* names = new std::map<std::string, std::string>;
  char name[96];
  // The module is part of the name: classes are one per process, and each module's framework has
  // its own window procedure.
  std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(sys::CurrentModule()), style,
                static_cast<void*>(cursor), static_cast<void*>(background), static_cast<void*>(icon));
  std::lock_guard<std::mutex> lock(m);
  // The same style, cursor, brush and icon produce the same name, so repeated calls share one
  // class.
  auto it = names->find(name);
  if (it == names->end()) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    RegisterClass(&wc);
    it = names->emplace(name, name).first;
  }
  return it->second.c_str();
}

// ---- CMenu ----------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() {
  // Only a menu taken over through Attach is destroyed. Wrappers made by FromHandle set the handle
  // directly and so do not claim it.
  if (m_owned) DestroyMenu();
}

// Makes this object the owner of the menu. A null handle is refused, which lets the LoadMenu
// functions pass on a failed load.
BOOL CMenu::Attach(HMENU h) {
  if (!h) return FALSE;
  m_hMenu = h;
  m_owned = true;
  return TRUE;
}

// Gives up ownership: the caller must now destroy the menu or hand it on.
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  m_owned = false;
  return h;
}

// Returns the same wrapper for the same handle each time. The table owns it, so callers must not
// delete it.
CMenu* CMenu::FromHandle(HMENU h) {
  if (!h) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(maps().m);
  auto& slot = maps().menus[h];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = h;
  }
  return slot.get();
}

BOOL CMenu::LoadMenu(UINT id) {
  HMENU h = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
  // The second attempt looks in the program itself, for when the module's own resources do not
  // contain the menu.
  if (!h) h = ::LoadMenu(nullptr, MAKEINTRESOURCE(id));
  return Attach(h);
}

BOOL CMenu::LoadMenu(LPCSTR name) {
  // A name can be a number in disguise, as made by MAKEINTRESOURCE. Such a name goes to the
  // numeric version and so also gets its second attempt.
  if (IS_INTRESOURCE(name)) return LoadMenu(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  return Attach(::LoadMenu(AfxGetResourceHandle(), name));
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detached before it is destroyed, so the destructor does not destroy the same menu a second
  // time.
  HMENU h = Detach();
  return ::DestroyMenu(h);
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
  // Menu texts are read into this fixed buffer, so they are limited to 511 characters plus the
  // terminator.
  char buf[512];
  int n = ::GetMenuString(m_hMenu, id, buf, sizeof buf, flags);
  text = n > 0 ? CString(buf, n) : CString();
  return n;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* pWnd, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, rect);
}

// ---- CWnd: maps ------------------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  // An object without a window has nothing to undo.
  if (!m_hWnd) return;
  HWND h = m_hWnd;
  // A temporary wrapper only borrows its handle, so its end must not destroy the window.
  if (FromHandlePermanent(h) != this) return;
  // The object goes first: the window's own procedure sees it out.
  if (m_subclassed) UnsubclassWindow();
  else Detach();
  // The window may have gone while the object was being taken off it, so it is checked again.
  if (::IsWindow(h)) ::DestroyWindow(h);
}

// Finds only objects that were really attached. Null means that the window has no object of this
// module's framework, and no wrapper is made.
CWnd* CWnd::FromHandlePermanent(HWND h) {
  if (!h) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(maps().m);
  auto it = maps().permanent.find(h);
  return it == maps().permanent.end() ? nullptr : it->second;
}

// Gives a non-null result for every non-null handle: the attached object if there is one, else a
// wrapper owned by the table. Do not keep a wrapper, since Attach or DeleteTempMap can delete it.
CWnd* CWnd::FromHandle(HWND h) {
  if (!h) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(maps().m);
  if (CWnd* p = FromHandlePermanent(h)) return p;
  auto& slot = maps().temporary[h];
  if (!slot) slot = std::make_unique<CWnd>(h);
  return slot.get();
}

// Like FromHandle, but the wrapper has the class that the caller wants. It looks only in the
// temporary map. isClass tests the present wrapper, and make creates a new one when it does not
// fit.
CWnd* CWnd::TemporaryOfClass(HWND h, bool (*isClass)(CWnd*), CWnd* (*make)()) {
  if (!h) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(maps().m);
  auto& slot = maps().temporary[h];
  if (slot && isClass(slot.get())) return slot.get();
  // Moved aside and not deleted, so pointers handed out earlier stay usable. DeleteTempMap frees
  // it once the window is gone.
  if (slot) maps().replaced.emplace_back(h, std::move(slot));
  slot.reset(make());
  slot->m_hWnd = h;
  return slot.get();
}

void CWnd::DeleteTempMap() {
  // Declared outside the locked block: the wrappers are moved here and destroyed when the function
  // returns, after the lock has been released.
  std::unordered_map<HWND, std::unique_ptr<CWnd>> gone;
  std::vector<std::pair<HWND, std::unique_ptr<CWnd>>> goneReplaced;
  {
    std::lock_guard<std::recursive_mutex> lock(maps().m);
    auto& replaced = maps().replaced;
    for (auto it = replaced.begin(); it != replaced.end();) {
      // Wrappers of living windows are kept, so a pointer from FromHandle can survive idle time as
      // long as its window does.
      if (!::IsWindow(it->first)) {
        // Cleared first so that the wrapper's destructor returns at once.
        it->second->m_hWnd = nullptr;
        goneReplaced.push_back(std::move(*it));
        it = replaced.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = maps().temporary.begin(); it != maps().temporary.end();) {
      if (!::IsWindow(it->first)) {
        it->second->m_hWnd = nullptr;  // a wrapper never destroys its window
        gone.emplace(it->first, std::move(it->second));
        it = maps().temporary.erase(it);
      } else {
        ++it;
      }
    }
  }
}

// Ties the object to the window for good. It fails when the object already has a window or the
// window already has an object, so each map entry stays one to one.
BOOL CWnd::Attach(HWND h) {
  if (!h || m_hWnd) return FALSE;
  // The first attached window is the point from which messages need pre-translation.
  ensure_filter();
  std::lock_guard<std::recursive_mutex> lock(maps().m);
  if (maps().permanent.count(h)) return FALSE;
  m_hWnd = h;
  maps().permanent[h] = this;
  auto t = maps().temporary.find(h);
  if (t != maps().temporary.end()) {
    // The wrapper must forget the handle before it is deleted. By now the map finds this object
    // for it, and pointers to the old wrapper become invalid.
    t->second->m_hWnd = nullptr;
    maps().temporary.erase(t);
  }
  return TRUE;
}

// Separates object and window without destroying either. A wrapper has no permanent entry of its
// own, so it just forgets its handle.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) {
    std::lock_guard<std::recursive_mutex> lock(maps().m);
    auto it = maps().permanent.find(h);
    if (it != maps().permanent.end() && it->second == this) maps().permanent.erase(it);
  }
  m_hWnd = nullptr;
  return h;
}

// Takes over a window that already exists. Afterwards messages reach the object first, and those
// it does not handle go to the former procedure through m_pfnSuper.
BOOL CWnd::SubclassWindow(HWND h) {
  if (!::IsWindow(h) || !Attach(h)) return FALSE;
  // Runs with m_hWnd already valid but before the procedure is exchanged, so messages sent to the
  // window from inside it may still go to the old procedure.
  PreSubclassWindow();
  WNDPROC old = msg::core::get_wndproc(h);
  // Storing AfxWndProc as its own predecessor would make DefWindowProc call straight back into
  // this object without end.
  if (old == &AfxWndProc) {
    m_pfnSuper = &::DefWindowProc;  // a framework class: nothing below us but the default
  } else {
    m_pfnSuper = msg::core::set_wndproc(h, &AfxWndProc);
  }
  m_subclassed = true;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND h = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  // A template without a control of this id gives FALSE and leaves the object unattached.
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  // The old procedure is put back only while ours is still the one installed. If other code has
  // subclassed the window since, putting it back would cut that code out.
  if (m_subclassed && m_pfnSuper && m_pfnSuper != &::DefWindowProc &&
      msg::core::get_wndproc(m_hWnd) == &AfxWndProc)
    msg::core::set_wndproc(m_hWnd, m_pfnSuper);
  m_pfnSuper = nullptr;
  m_subclassed = false;
  return Detach();
}

// ---- CWnd: creation ----------------------------------------------------------------------------------
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Without a class name the window gets a framework class with an arrow cursor, double clicks and
  // no background brush.
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  // Turns the rectangle into position and size and forces WS_CHILD: left 10, top 20, right 110,
  // bottom 70 becomes a child at 10,20 of 100 by 50. The menu argument carries the child's id.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  // An object holds one window at a time and must be detached or destroyed before it can create
  // another.
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs{lpParam, AfxGetInstanceHandle(), nIDorHMenu, hWndParent, nHeight, nWidth, y, x,
                  static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
  // An override may change the structure or refuse. PostNcDestroy runs on refusal too, so an
  // object that deletes itself there is freed, and the caller must not touch it afterwards.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  ensure_filter();
  // Creations can nest when a handler makes windows. The outer object is put back when the inner
  // call is done.
  CWnd* saved = t_creating;
  t_creating = this;
  HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                            cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  bool hooked = t_creating != this;  // AfxWndProc took us on WM_NCCREATE
  t_creating = saved;
  if (!h) {
    // When hooked, WM_NCDESTROY has run PostNcDestroy already; a failure in every case runs it once.
    if (!hooked) PostNcDestroy();
    return FALSE;
  }
  // Windows of framework classes are complete at this point, since they saw all their creation
  // messages themselves.
  if (hooked) return TRUE;
  // A class with a procedure of its own: subclass now. A plain class (default procedure) never
  // saw us, so it gets its WM_CREATE and WM_SIZE again through the object.
  WNDCLASS wc{};
  // Plain means that the class has just the default procedure, so nothing has acted on WM_CREATE
  // yet. A control with its own procedure has, and must not get it twice.
  bool plain = GetClassInfo(cs.hInstance, cs.lpszClass, &wc) && wc.lpfnWndProc == &::DefWindowProc;
  if (!SubclassWindow(h)) return FALSE;
  if (plain) {
    // OnCreate returns -1 to refuse. The window is then destroyed, and WM_NCDESTROY leads to
    // PostNcDestroy as in the other failures.
    if (::SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
      ::DestroyWindow(h);
      return FALSE;
    }
    // WM_SIZE carries the client area, not the outer size that was passed to CreateWindowEx.
    RECT rc;
    ::GetClientRect(h, &rc);
    ::SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  // Asked beforehand and kept in a local, since members can no longer be read once the window has
  // been destroyed.
  bool permanent = FromHandlePermanent(h) == this;
  BOOL r = ::DestroyWindow(h);
  // A wrapper (not attached) forgets the handle itself; an attached object did in WM_NCDESTROY,
  // and may be gone already (PostNcDestroy).
  if (!permanent) m_hWnd = nullptr;
  return r;
}

void CWnd::CalcWindowRect(LPRECT r, UINT) {
  ::AdjustWindowRectEx(r, GetStyle(), FALSE, GetExStyle());
}

// ---- CWnd: dispatch ---------------------------------------------------------------------------------
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Stays 0 for handlers that return nothing. OnWndMsg answers FALSE for what it did not handle,
  // and that goes to the procedure below.
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed control is handled by its original procedure, which is what keeps an edit or a
  // list working as such.
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the message as it arrived, not with values that a handler changed. It makes sense only
// while a message is being handled on this thread.
LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

// Looks for a handler in a fixed order: commands and notifications, then the class's message map,
// then the child itself for colour messages, then the virtual handlers. TRUE means handled, with
// the result in pResult.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    // Commands do not reach the message lookup below; OnCommand routes them by id. An unhandled
    // one falls through to the default procedure.
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // A null header is refused here, because OnNotify reads it without a test.
    if (!hdr || !OnNotify(wParam, lParam, &r)) return FALSE;
    *pResult = r;
    return TRUE;
  }
  // A map entry wins over the virtual handler of the same message: with both present, the virtual
  // one is reached only if the mapped function calls it.
  if (const fw::MapEntry* e = fw::find_message_entry(GetMessageMap(), message)) {
    fw::Call call;
    call.wParam = wParam;
    call.lParam = lParam;
    call.result = &r;
    e->fn(this, call);
    *pResult = r;
    return TRUE;
  }
  // Controls see their own notifications first.
  if (is_ctlcolor(message)) {
    HWND child = reinterpret_cast<HWND>(lParam);
    // A dialog's own colour message carries its own handle. Without this test it would be
    // reflected to itself.
    if (child != m_hWnd && ReflectLastMsg(child, message, wParam, lParam, &r)) {
      *pResult = r;
      return TRUE;
    }
    *pResult = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                    FromHandle(child), message - WM_CTLCOLORMSGBOX));
    return TRUE;
  }
  // The virtual handlers call Default() unless overridden, so returning TRUE here still leaves the
  // standard behaviour in place.
  switch (message) {
    case WM_CREATE: *pResult = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_NCDESTROY: OnNcDestroy(); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    // The signed macros matter for positions: a point left of or above the origin has negative
    // coordinates, which LOWORD would turn into large positive ones.
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return TRUE;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return TRUE;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
      return TRUE;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_ERASEBKGND: *pResult = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return TRUE;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return TRUE;
    case WM_MOUSEWHEEL:
      *pResult = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam));
      return TRUE;
    case WM_MOUSELEAVE: OnMouseLeave(); return TRUE;
    // For this message wParam is the hit-test code and the point is in screen coordinates.
    case 0x00A1 /* WM_NCLBUTTONDOWN */: OnNcLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return TRUE;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_SETCURSOR:
      *pResult = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      HWND bar = reinterpret_cast<HWND>(lParam);
      // The handle is null for scroll bars that belong to the window itself, so only a separate
      // scroll bar control gets the message first.
      if (bar && ReflectLastMsg(bar, message, wParam, lParam, &r)) {
        *pResult = r;
        return TRUE;
      }
      auto* sb = reinterpret_cast<CScrollBar*>(FromHandle(bar));
      if (message == WM_HSCROLL) OnHScroll(LOWORD(wParam), HIWORD(wParam), sb);
      else OnVScroll(LOWORD(wParam), HIWORD(wParam), sb);
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
      // Menu items have no child window to ask, so their drawing goes straight to OnDrawItem.
      if (d && d->CtlType != ODT_MENU && ReflectLastMsg(d->hwndItem, message, wParam, lParam, &r)) {
        *pResult = r;
        return TRUE;
      }
      OnDrawItem(static_cast<int>(wParam), d);
      *pResult = TRUE;
      return TRUE;
    }
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
      // This message names the control by id only, so the child must be looked up. Controls ask
      // for it while they are being created, and an object attached later does not see that
      // request.
      if (mi && mi->CtlType != ODT_MENU &&
          ReflectLastMsg(::GetDlgItem(m_hWnd, static_cast<int>(mi->CtlID)), message, wParam, lParam, &r)) {
        *pResult = r;
        return TRUE;
      }
      OnMeasureItem(static_cast<int>(wParam), mi);
      *pResult = TRUE;
      return TRUE;
    }
    // The point is in screen coordinates. It is -1,-1 when the menu was asked for from the
    // keyboard.
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam)); return TRUE;
    case WM_GETDLGCODE: *pResult = OnGetDlgCode(); return TRUE;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return TRUE;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return TRUE;
    case WM_INITMENUPOPUP:
      OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return TRUE;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;
    // All other messages are left to WindowProc, which passes them to the procedure below.
    default: return FALSE;
  }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the command id and the high word the notification code. lParam is the
  // control's handle, or 0 for menus and accelerators.
  UINT nID = LOWORD(wParam);
  HWND hCtl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hCtl) {
    // The control's object gets its own notification first. If it handles it, the parent's map is
    // not asked.
    if (hCtl != m_hWnd && ReflectLastMsg(hCtl, WM_COMMAND, wParam, lParam)) return TRUE;
  } else {
    if (nID == 0) return FALSE;
    // A menu or accelerator command that has become disabled is not run.
    struct Probe : CCmdUI {
      // Starts enabled, so a command without an update handler runs. The other overrides do
      // nothing because the probe has no menu item to change.
      BOOL enabled = TRUE;
      void Enable(BOOL on) override { enabled = on, m_bEnableChanged = TRUE; }
      void SetCheck(int) override {}
      void SetText(LPCSTR) override {}
    } probe;
    probe.m_nID = nID;
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    // Reported as handled, so a disabled command is swallowed and does not move on to the default
    // procedure.
    if (!probe.enabled) return TRUE;
    // An accelerator arrives with 1 in the high word and a menu with 0. Both are brought to the
    // one code that ON_COMMAND entries use.
    nCode = CN_COMMAND;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  // The child comes first, and only if it declines is this window's map searched by control id and
  // code. A header that names this window itself is not reflected.
  if (hdr->hwndFrom && hdr->hwndFrom != m_hWnd &&
      ReflectLastMsg(hdr->hwndFrom, WM_NOTIFY, static_cast<WPARAM>(hdr->idFrom), lParam, pResult))
    return TRUE;
  fw::Call call;
  call.extra = hdr;
  call.result = pResult;
  UINT id = static_cast<UINT>(hdr->idFrom);
  return fw::dispatch(this, GetMessageMap(), fw::EntryKind::Notify, id, static_cast<int>(hdr->code), call, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Only attached objects can have handlers of their own, so a child without one gives FALSE and
  // the parent goes on. No temporary wrapper is made.
  CWnd* child = FromHandlePermanent(hWndChild);
  if (!child) return FALSE;
  LRESULT dummy = 0;
  return child->OnChildNotify(message, wParam, lParam, pResult ? pResult : &dummy);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Override OnChildNotify to catch reflected messages in code. This version looks them up in the
  // child's message map.
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Searches the child's own map for reflect entries. The id is 0 for commands and notifications,
// because the child is the sender and only the code tells them apart.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  fw::Call call;
  call.wParam = wParam;
  call.lParam = lParam;
  call.result = pResult;
  const fw::MessageMap* map = GetMessageMap();
  if (message == WM_COMMAND)
    return fw::dispatch(this, map, fw::EntryKind::ReflectCommand, 0, HIWORD(wParam), call, nullptr);
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    call.extra = hdr;
    return fw::dispatch(this, map, fw::EntryKind::ReflectNotify, 0, static_cast<int>(hdr->code), call, nullptr);
  }
  if (is_ctlcolor(message)) {
    // The seven colour messages share one WM_CTLCOLOR entry, and the code tells which it was:
    // WM_CTLCOLORMSGBOX gives 0 and WM_CTLCOLORSTATIC gives 6.
    call.code = static_cast<int>(message - WM_CTLCOLORMSGBOX);
    return fw::dispatch(this, map, fw::EntryKind::ReflectMessage, WM_CTLCOLOR, call.code, call, nullptr);
  }
  if (message == WM_HSCROLL || message == WM_VSCROLL || message == WM_DRAWITEM || message == WM_MEASUREITEM)
    return fw::dispatch(this, map, fw::EntryKind::ReflectMessage, message, 0, call, nullptr);
  return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Asks the message's window first, then its parents. The stop window is still asked before the
// walk ends. TRUE means the message has been used up.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* p = FromHandlePermanent(h);
    if (p && p->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
    // For a popup GetParent gives the owner, so without this test the walk would leave a dialog
    // and enter the window behind it.
    if (!(::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) break;  // top of this window's tree
  }
  return FALSE;
}

// TRUE moves data from the controls to the members, FALSE the other way. A failed validation is
// thrown out of DoDataExchange and becomes FALSE here. Members already set by then keep their new
// values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const fw::DataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pTarget || !m_hWnd) return;
  CCmdUI state;
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    UINT id = static_cast<UINT>(::GetDlgCtrlID(h));
    // An id of -1 appears as 0xFFFF in the low word. Such controls share the id and cannot have a
    // handler of their own.
    if (id == 0 || LOWORD(id) == 0xFFFF) continue;  // statics without an id of their own
    state.m_pOther = FromHandle(h);
    state.m_nID = id;
    state.m_nIndex = 0;
    // Buttons that check themselves work without a handler.
    BOOL disable = bDisableIfNoHndler;
    // Asks the control itself whether it is a button, so this also works for subclassed or renamed
    // button classes.
    if (disable && (::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) {
      DWORD kind = static_cast<DWORD>(::GetWindowLongPtr(h, GWL_STYLE)) & BS_TYPEMASK;
      if (kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE || kind == BS_GROUPBOX || kind == BS_AUTORADIOBUTTON)
        disable = FALSE;
    }
    // Enables, checks or names the control through the target's update handlers. With disable set,
    // a control without any handler is greyed.
    state.DoUpdate(pTarget, disable);
  }
}

// ---- CWnd: helpers ---------------------------------------------------------------------------------
void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

// A RECT is laid out as two points, left/top and right/bottom, so each corner can be converted as
// a POINT.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

BOOL CWnd::ModifyStyle(HWND h, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = static_cast<DWORD>(::GetWindowLongPtr(h, GWL_STYLE));
  // Bits are removed first and added second, so a bit named in both ends up set. Style 0x6 with
  // 0x2 removed and 0x1 added gives 0x5.
  DWORD now = (style & ~dwRemove) | dwAdd;
  if (now == style) return FALSE;
  ::SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(now));
  // Flags such as SWP_FRAMECHANGED make the window take notice of the new style. Position, size,
  // order and activation stay as they are.
  if (nFlags) ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND h, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = static_cast<DWORD>(::GetWindowLongPtr(h, GWL_EXSTYLE));
  DWORD now = (style & ~dwRemove) | dwAdd;
  // As in ModifyStyle, FALSE means that nothing had to change, not that the call failed.
  if (now == style) return FALSE;
  ::SetWindowLongPtr(h, GWL_EXSTYLE, static_cast<LONG_PTR>(now));
  if (nFlags) ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

void CWnd::GetWindowText(CString& s) const { s = ui::text_of(m_hWnd); }

int CWnd::GetDlgItemText(int nID, CString& s) const {
  s = ui::text_of(::GetDlgItem(m_hWnd, nID));
  return s.GetLength();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  // A null font gives the control the system font. The control does not own the font it is given,
  // so the CFont must live as long as it is in use.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const {
  auto h = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  // A control that uses the system font answers null, and null is then passed on.
  return h ? CFont::FromHandle(h) : nullptr;
}

// Each call needs a matching ReleaseDC on the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

CWnd* CWnd::GetOwner() const {
  // An owner that was set explicitly comes before the parent.
  if (m_hWndOwner) return FromHandle(m_hWndOwner);
  return GetParent();
}

CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  // Climbs while the window is a child, so an owned popup counts as its own top and its owner is
  // not returned.
  while (h && (::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) {
    HWND p = ::GetParent(h);
    if (!p) break;
    h = p;
  }
  return FromHandle(h);
}

CFrameWnd* CWnd::GetParentFrame() const {
  // Starts at the parent, so a frame does not find itself. The walk ends at the first window that
  // is not a child, after that window has been tested.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* p = FromHandlePermanent(h);
    if (p && p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
    if (!(::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* top = nullptr;
  if (IsKindOf(RUNTIME_CLASS(CFrameWnd))) top = static_cast<CFrameWnd*>(const_cast<CWnd*>(this));
  // Follows frames outwards and keeps the last one, so a view in a nested frame gets the
  // outermost. A frame without an enclosing frame gives itself.
  for (CFrameWnd* f = GetParentFrame(); f; f = f->GetParentFrame()) top = f;
  return top;
}

// Searches depth first: a child's whole subtree comes before the child's next sibling, and the
// first match wins.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(c) == nID) {
      // With bOnlyPerm a matching window without an attached object is passed over, and the search
      // goes on below it and behind it.
      CWnd* p = bOnlyPerm ? FromHandlePermanent(c) : FromHandle(c);
      if (p) return p;
    }
    CWnd tmp(c);
    CWnd* deeper = tmp.GetDescendantWindow(nID, bOnlyPerm);
    // The local object only lends its methods for the recursion. It forgets the handle before it
    // goes out of scope.
    tmp.m_hWnd = nullptr;
    if (deeper) return deeper;
  }
  return nullptr;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  // The children are collected first, because a handler may destroy or reorder windows and so
  // break a walk along the sibling chain.
  std::vector<HWND> children;
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (HWND c : children) {
    // An earlier child's handler may have destroyed this one.
    if (!::IsWindow(c)) continue;
    if (!bOnlyPerm) ::SendMessage(c, message, wParam, lParam);
    else if (CWnd* p = FromHandlePermanent(c)) p->SendMessage(message, wParam, lParam);
    // Checked again, since the message just sent may have closed the window itself.
    if (bDeep && ::IsWindow(c)) {
      CWnd tmp(c);
      tmp.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
      tmp.m_hWnd = nullptr;
    }
  }
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  // A null caption becomes the application's name. The local copy keeps the text in place while
  // the box is open.
  std::string cap = caption ? caption : AfxGetAppName();
  return ::MessageBox(m_hWnd, text, cap.c_str(), type);
}

// ---- standard handlers -------------------------------------------------------------------------------
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// This and the handlers below pass the original message on to the procedure underneath. An
// override that does not call its base version takes the standard behaviour away.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
// The default procedure answers WM_CLOSE by destroying the window, so an override that returns
// without calling this keeps it open.
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
// An override must validate the area itself, normally with a CPaintDC, or the system keeps sending
// WM_PAINT.
void CWnd::OnPaint() { Default(); }
// A non-zero result says that the background has been erased.
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
// The returned brush paints the control's background and stays with whoever made it, so it must
// outlive the painting.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// The answer tells a dialog which keys the control wants for itself. UpdateDialogControls also
// uses it to recognise buttons.
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
