// Settings, captures and the real display: each visible top-level window mirrored by an SDL window that presents the layer's raster, and SDL's input turned into the layer's messages.
#include "platform/display/display.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/person.h"
#include "platform/display/ui_script.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/system_tables.h"
#include "platform/shm/clipboard.h"
#include "platform/sys/text.h"
#include "platform/ui/capture.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_paint.h"
#include "platform/ui/menu.h"
#include "platform/ui/scrollbar.h"

#ifdef TOOLSET_HAVE_SDL2
#include <SDL.h>
#include <dlfcn.h>
#include <iconv.h>
#endif

namespace display {

namespace {

struct State {
  std::string program;
  std::string capture_dir;
  bool shown = false;  // SDL is up
  bool scripted = false;
  std::string open_error;  // why a display that the settings named could not be opened
  DWORD thread = 0;
  std::set<HWND> captured;
  int capture_count = 0;
};

State& state() {
  static auto* s = new State;
  return *s;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool MakeFolders(const std::string& path) {
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!part.empty()) mkdir(part.c_str(), 0755);
    }
    if (i < path.size()) part += path[i];
  }
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file name part from the window's caption (or its class): letters, digits, '-' and '_'.
std::string NameOf(HWND h) {
  std::string text = ui::text_of(h), out;
  if (text.empty()) text = ui::class_of(h);
  for (char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (plain) out += c;
    else if (!out.empty() && out.back() != '_') out += '_';
    if (out.size() >= 40) break;
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "window" : out;
}

void Capture(HWND h, const char* when) {
  State& s = state();
  if (s.capture_dir.empty()) return;
  char number[16];
  std::snprintf(number, sizeof number, "%03d", ++s.capture_count);
  std::string path = s.capture_dir + "/" + number + "-" + NameOf(h) + "-" + when + ".png", error;
  if (!ui::CaptureWindowToPng(h, path, &error))
    std::fprintf(stderr, "%s: no capture of \"%s\": %s\n", s.program.c_str(), ui::text_of(h).c_str(), error.c_str());
}

bool IsMenuOrTip(HWND h) {
  std::string c = ui::class_of(h);
  return c == "#32768" || c == "tooltips_class32" || c == WC_COMBOLBOX;
}

#ifdef TOOLSET_HAVE_SDL2

// ---- the SDL side ------------------------------------------------------------------------------------

// SDL2 is opened at run time, the first time a real display is wanted: linked, it and the ~50
// libraries it pulls in would be loaded by every start, batch work and tests included. Each
// pointer bears the name of SDL's function and hides the header's declaration in this namespace,
// so the calls below read as SDL calls; the header gives only the types and constants.
// clang-format off
#define TOOLSET_SDL_FUNCTIONS(X) \
  X(SDL_CaptureMouse) \
  X(SDL_CreateRenderer) \
  X(SDL_CreateTexture) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyRenderer) \
  X(SDL_DestroyTexture) \
  X(SDL_DestroyWindow) \
  X(SDL_GetClipboardText) \
  X(SDL_GetDisplayBounds) \
  X(SDL_GetError) \
  X(SDL_GetGlobalMouseState) \
  X(SDL_GetModState) \
  X(SDL_GetMouseState) \
  X(SDL_GetTicks) \
  X(SDL_GetWindowID) \
  X(SDL_GetWindowPosition) \
  X(SDL_HasClipboardText) \
  X(SDL_Init) \
  X(SDL_MaximizeWindow) \
  X(SDL_MinimizeWindow) \
  X(SDL_PeepEvents) \
  X(SDL_PollEvent) \
  X(SDL_PumpEvents) \
  X(SDL_RaiseWindow) \
  X(SDL_RenderClear) \
  X(SDL_RenderCopy) \
  X(SDL_RenderPresent) \
  X(SDL_RestoreWindow) \
  X(SDL_SetClipboardText) \
  X(SDL_SetHint) \
  X(SDL_SetWindowInputFocus) \
  X(SDL_SetWindowPosition) \
  X(SDL_SetWindowSize) \
  X(SDL_SetWindowTitle) \
  X(SDL_StartTextInput) \
  X(SDL_UpdateTexture) \
  X(SDL_WaitEventTimeout) \
  X(SDL_free)
// clang-format on

#define TOOLSET_SDL_POINTER(name) decltype(&::name) name = nullptr;
TOOLSET_SDL_FUNCTIONS(TOOLSET_SDL_POINTER)
#undef TOOLSET_SDL_POINTER

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Opens the library and finds every function; on failure says what was missing and leaves all
// pointers empty, so nothing half-loaded is ever called. The library stays loaded to the end.
bool LoadSdl(std::string* why) {
  void* lib = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* e = dlerror();
    if (why) *why = std::string("cannot load ") + kSdlLibrary + ": " + (e ? e : "unknown error");
    return false;
  }
  std::string missing;
#define TOOLSET_SDL_FIND(name)                                   \
  name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name)); \
  if (!name) missing += (missing.empty() ? "" : ", ") + std::string(#name);
  TOOLSET_SDL_FUNCTIONS(TOOLSET_SDL_FIND)
#undef TOOLSET_SDL_FIND
  if (missing.empty()) return true;
#define TOOLSET_SDL_CLEAR(name) name = nullptr;
  TOOLSET_SDL_FUNCTIONS(TOOLSET_SDL_CLEAR)
#undef TOOLSET_SDL_CLEAR
  dlclose(lib);
  if (why) *why = std::string(kSdlLibrary) + " lacks " + missing;
  return false;
}

struct Mirror {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  int state = 0;  // 0 normal, 1 minimized, 2 maximized: as the real window was last told or reported
};

std::map<HWND, Mirror>& mirrors() {
  static auto* m = new std::map<HWND, Mirror>;
  return *m;
}

HWND g_last_active = nullptr;  // the active window the keyboard was last given to
HWND g_target = nullptr;  // runs what must not run inside the pump (menus from the menu bar)
constexpr UINT kOpenMenuBar = 0x8101;
bool g_dirty = true;
Uint32 g_last_present = 0;
HWND g_drag = nullptr;  // a window moved by its caption
POINT g_drag_offset{};
HWND g_size = nullptr;  // a window sized by its frame: which edges, and where it started
int g_size_edges = 0;   // 1 left, 2 top, 4 right, 8 bottom
RECT g_size_start{};
POINT g_size_from{};
HWND g_box_down = nullptr;  // a caption box pressed (HTCLOSE, HTMAXBUTTON, HTMINBUTTON), and which
LRESULT g_box = 0;

HWND ByWindowId(Uint32 id) {
  for (auto& [h, m] : mirrors())
    if (SDL_GetWindowID(m.window) == id) return h;
  return nullptr;
}

void Drop(HWND h) {
  auto it = mirrors().find(h);
  if (it == mirrors().end()) return;
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  if (it->second.renderer) SDL_DestroyRenderer(it->second.renderer);
  if (it->second.window) SDL_DestroyWindow(it->second.window);
  mirrors().erase(it);
  g_last_active = nullptr;  // the keyboard goes back to the active window at the next present
}

void Make(HWND h) {
  if (mirrors().count(h)) return;
  RECT r{};
  GetWindowRect(h, &r);
  int w = std::max<int>(1, r.right - r.left), hgt = std::max<int>(1, r.bottom - r.top);
  // The layer draws every frame and caption itself, so the real windows have no decoration.
  Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN;
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  bool popup = IsMenuOrTip(h) || ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION);
  if (popup) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
  if (ui::class_of(h) == "#32768") flags |= SDL_WINDOW_POPUP_MENU;
  Mirror m;
  m.window = SDL_CreateWindow(ui::text_of(h).c_str(), r.left, r.top, w, hgt, flags);
  if (!m.window) {
    std::fprintf(stderr, "%s: no window for \"%s\": %s\n", state().program.c_str(), ui::text_of(h).c_str(), SDL_GetError());
    return;
  }
  m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
  m.w = w;
  m.h = hgt;
  if (m.renderer) m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, hgt);
  mirrors()[h] = m;
  g_dirty = true;
}

void Follow(HWND h) {
  auto it = mirrors().find(h);
  if (it == mirrors().end()) return;
  Mirror& m = it->second;
  RECT r{};
  GetWindowRect(h, &r);
  int w = std::max<int>(1, r.right - r.left), hgt = std::max<int>(1, r.bottom - r.top);
  int x = 0, y = 0;
  SDL_GetWindowPosition(m.window, &x, &y);
  if (x != r.left || y != r.top) SDL_SetWindowPosition(m.window, r.left, r.top);
  if (w != m.w || hgt != m.h) {
    SDL_SetWindowSize(m.window, w, hgt);
    if (m.texture) SDL_DestroyTexture(m.texture);
    m.texture = m.renderer ? SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, hgt) : nullptr;
    m.w = w;
    m.h = hgt;
  }
  g_dirty = true;
}

// True when a window of the tree waits to be painted.
bool Pending(HWND h) {
  RECT u{};
  if (GetUpdateRect(h, &u, FALSE)) return true;
  for (HWND c : ui::children_bottom_up(h))
    if (Pending(c)) return true;
  return false;
}

void Present(bool force) {
  // The window the layer made active gets the keyboard (with no window manager nobody else gives it).
  HWND active = GetActiveWindow();
  if (active != g_last_active) {
    g_last_active = active;
    if (auto it = mirrors().find(active); it != mirrors().end()) {
      SDL_RaiseWindow(it->second.window);
      SDL_SetWindowInputFocus(it->second.window);
    }
    g_dirty = true;
  }
  Uint32 now = SDL_GetTicks();
  bool pending = false;
  for (auto& [h, m] : mirrors()) pending = pending || (IsWindow(h) && Pending(h));
  // What the person sees is what the layer's own capture gives: the whole window painted anew
  // (after input, a change, or every half second for drawing done outside painting).
  if (now - g_last_present < 30 || (!force && !g_dirty && !pending && now - g_last_present < 500)) return;
  g_dirty = false;
  g_last_present = now;
  std::vector<HWND> order;
  for (auto& [h, m] : mirrors()) order.push_back(h);
  // The layer's minimized and maximized states reach the real windows (and their window manager).
  for (HWND h : order) {
    auto it = mirrors().find(h);
    if (it == mirrors().end() || !IsWindow(h)) continue;
    const int want = IsIconic(h) ? 1 : IsZoomed(h) ? 2 : 0;
    if (want == it->second.state) continue;
    it->second.state = want;
    if (want == 1)
      SDL_MinimizeWindow(it->second.window);
    else if (want == 2)
      SDL_MaximizeWindow(it->second.window);
    else
      SDL_RestoreWindow(it->second.window);
  }
  for (HWND h : order) {
    if (!IsWindow(h)) {
      Drop(h);
      continue;
    }
    gdi::Surface shot;
    if (!ui::CaptureWindow(h, &shot)) continue;
    auto it = mirrors().find(h);
    if (it == mirrors().end() || !it->second.texture) continue;
    Mirror& m = it->second;
    int w = std::min(m.w, shot.Width()), hgt = std::min(m.h, shot.Height());
    SDL_Rect area{0, 0, w, hgt};
    SDL_UpdateTexture(m.texture, &area, shot.Pixels().data(), shot.Width() * 4);
    SDL_RenderClear(m.renderer);
    SDL_RenderCopy(m.renderer, m.texture, &area, &area);
    SDL_RenderPresent(m.renderer);
  }
}

// The deepest visible child under a screen point (itself when none); transparent statics pass
// the point to what lies beneath.
HWND Deepest(HWND h, POINT screen) {
  std::vector<HWND> kids = ui::children_bottom_up(h);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    RECT r{};
    GetWindowRect(*it, &r);
    if (!PtInRect(&r, screen)) continue;
    if (SendMessage(*it, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == -1) continue;
    return Deepest(*it, screen);
  }
  return h;
}

WPARAM KeysNow() {
  WPARAM k = 0;
  Uint32 b = SDL_GetMouseState(nullptr, nullptr);
  if (b & SDL_BUTTON_LMASK) k |= MK_LBUTTON;
  if (b & SDL_BUTTON_RMASK) k |= MK_RBUTTON;
  if (b & SDL_BUTTON_MMASK) k |= MK_MBUTTON;
  SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) k |= MK_SHIFT;
  if (mod & KMOD_CTRL) k |= MK_CONTROL;
  return k;
}

LPARAM Point(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

void MouseButton(HWND top, int wx, int wy, UINT message) {
  RECT tr{};
  GetWindowRect(top, &tr);
  POINT screen{tr.left + wx, tr.top + wy};
  ui::set_cursor_pos(screen);
  bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
              message == WM_LBUTTONDBLCLK;
  if (!IsWindowEnabled(top)) {
    if (down) MessageBeep(0);
    return;
  }
  HWND target = GetCapture();
  if (!target) {
    ui::NonClient nc;
    ui::non_client_of(top, &nc);
    POINT at{wx, wy};
    if (!PtInRect(&nc.client, at)) {
      // The frame: the caption moves the window, its boxes close, maximize (or restore) and
      // minimize it, a double click on it maximizes or restores, the menu bar opens a menu.
      const LRESULT hit = SendMessage(top, WM_NCHITTEST, 0, Point(screen));
      const bool box = hit == HTCLOSE || hit == HTMAXBUTTON || hit == HTMINBUTTON;
      RECT wr{};
      GetWindowRect(top, &wr);
      int edges = 0;
      if (GetWindowLongPtr(top, GWL_STYLE) & WS_THICKFRAME) {
        int cx = wr.right - wr.left, cy = wr.bottom - wr.top, b = std::max(nc.border, 4);
        edges = (wx < b ? 1 : 0) | (wy < b ? 2 : 0) | (wx >= cx - b ? 4 : 0) | (wy >= cy - b ? 8 : 0);
      }
      if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && (hit == HTVSCROLL || hit == HTHSCROLL)) {
        // The window's own scroll bars.
        PostMessage(top, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), Point(screen));
        SDL_CaptureMouse(SDL_TRUE);
      } else if (message == WM_LBUTTONDOWN && edges) {
        // The sizing frame: the window follows the mouse until the button is let go.
        g_size = top;
        g_size_edges = edges;
        g_size_start = wr;
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        g_size_from = POINT{gx, gy};
        SDL_CaptureMouse(SDL_TRUE);
      } else if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && box) {
        // The layer carries out a box let go over the box it was pressed on.
        g_box_down = top;
        g_box = hit;
        PostMessage(top, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), Point(screen));
      } else if (message == WM_LBUTTONUP && g_box_down == top) {
        g_box_down = nullptr;
        PostMessage(top, WM_NCLBUTTONUP, static_cast<WPARAM>(g_box), Point(screen));
      } else if (message == WM_LBUTTONDBLCLK && nc.caption && wy < nc.border + 22) {
        if (GetWindowLongPtr(top, GWL_STYLE) & WS_MAXIMIZEBOX)
          PostMessage(top, WM_SYSCOMMAND, IsZoomed(top) ? SC_RESTORE : SC_MAXIMIZE, Point(screen));
      } else if (message == WM_LBUTTONDOWN && nc.caption && wy < nc.border + 22) {
        g_drag = top;
        g_drag_offset = POINT{wx, wy};
        SDL_CaptureMouse(SDL_TRUE);
        if (GetActiveWindow() != top) SetActiveWindow(top);
      } else if (message == WM_LBUTTONDOWN && PtInRect(&nc.menu_bar, at)) {
        std::vector<RECT> items = ui::MenuBarItemRects(top);
        for (size_t i = 0; i < items.size(); ++i)
          if (PtInRect(&items[i], at)) PostMessage(g_target, kOpenMenuBar, reinterpret_cast<WPARAM>(top), static_cast<LPARAM>(i));
      }
      if (message == WM_LBUTTONUP && (g_drag || g_size)) {
        g_drag = g_size = nullptr;
        SDL_CaptureMouse(SDL_FALSE);
      }
      return;
    }
    target = Deepest(top, screen);
    // A press on a child window's own scroll bar works the bar, as on the frame.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
      const LRESULT hit = target != top ? SendMessage(target, WM_NCHITTEST, 0, Point(screen)) : HTCLIENT;
      if ((hit == HTVSCROLL || hit == HTHSCROLL) && IsWindowEnabled(target)) {
        if (!IsMenuOrTip(top) && GetActiveWindow() != top) SetActiveWindow(top);
        PostMessage(target, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), Point(screen));
        SDL_CaptureMouse(SDL_TRUE);
        return;
      }
    }
  }
  if (down && !IsMenuOrTip(top) && GetActiveWindow() != top) SetActiveWindow(top);
  if (!IsWindowEnabled(target)) return;
  POINT local = screen;
  ScreenToClient(target, &local);
  PostMessage(target, message, KeysNow(), Point(local));
  // The context menu follows the right button's release.
  if (message == WM_RBUTTONUP) PostMessage(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), Point(screen));
  if (down) SDL_CaptureMouse(SDL_TRUE);
  else if (!(SDL_GetMouseState(nullptr, nullptr) & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)))
    SDL_CaptureMouse(SDL_FALSE);
}

void MouseMove(HWND top, int wx, int wy) {
  RECT tr{};
  GetWindowRect(top, &tr);
  POINT screen{tr.left + wx, tr.top + wy};
  if (g_drag) {
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    MoveWindow(g_drag, gx - g_drag_offset.x, gy - g_drag_offset.y, tr.right - tr.left, tr.bottom - tr.top, FALSE);
    return;
  }
  if (g_size) {
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    RECT r = g_size_start;
    int dx = gx - g_size_from.x, dy = gy - g_size_from.y;
    if (g_size_edges & 1) r.left = std::min<LONG>(r.left + dx, r.right - 120);
    if (g_size_edges & 2) r.top = std::min<LONG>(r.top + dy, r.bottom - 60);
    if (g_size_edges & 4) r.right = std::max<LONG>(r.right + dx, r.left + 120);
    if (g_size_edges & 8) r.bottom = std::max<LONG>(r.bottom + dy, r.top + 60);
    MoveWindow(g_size, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    return;
  }
  ui::set_cursor_pos(screen);
  // A disabled window (the owner of a modal dialog) takes no mouse input.
  if (!IsWindowEnabled(top)) return;
  HWND target = GetCapture();
  if (!target) {
    ui::NonClient nc;
    ui::non_client_of(top, &nc);
    POINT at{wx, wy};
    if (!PtInRect(&nc.client, at)) return;
    target = Deepest(top, screen);
  }
  POINT local = screen;
  ScreenToClient(target, &local);
  PostMessage(target, WM_MOUSEMOVE, KeysNow(), Point(local));
}

UINT VirtualKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<UINT>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<UINT>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<UINT>(k - SDLK_F1);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 0x61 + static_cast<UINT>(k - SDLK_KP_1);
  switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_KP_0: return 0x60;
    case SDLK_MINUS: return 0xBD;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    case SDLK_LESS: return 0xE2;  // the key beside the left shift of a 102-key keyboard
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    default: return 0;
  }
}

// Whether the X server holds a key down (1), not (0), or cannot tell (-1: no X display, or a key
// that types no ASCII character, whose key symbol is not its code). SDL lets go of every held key
// when the keyboard leaves one of its windows for another, as when a box opens, though the key is
// still held; Windows' key state does not follow the focus, so such a let-go is no release, and the
// key's autorepeat into the box then comes as a repeat (bit 30), which does not push its button.
std::vector<SDL_KeyboardEvent> g_heldOver;  // let go by SDL, held at the X server

int XKeyHeld(SDL_Keycode k) {
  if (k <= 0 || k >= 0x7F) return -1;
  struct Xlib {
    void* display = nullptr;
    int (*query)(void*, char*) = nullptr;
    unsigned char (*code)(void*, unsigned long) = nullptr;
    bool tried = false;
  };
  static Xlib x;
  if (!x.tried) {
    x.tried = true;
    const char* name = getenv("DISPLAY");
    void* lib = name && *name ? dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL) : nullptr;
    auto open = lib ? reinterpret_cast<void* (*)(const char*)>(dlsym(lib, "XOpenDisplay")) : nullptr;
    if (lib) {
      x.query = reinterpret_cast<int (*)(void*, char*)>(dlsym(lib, "XQueryKeymap"));
      x.code = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(lib, "XKeysymToKeycode"));
    }
    if (open && x.query && x.code) x.display = open(nullptr);
  }
  if (!x.display) return -1;
  const unsigned code = x.code(x.display, static_cast<unsigned long>(k));
  if (!code) return -1;
  char keys[32] = {};
  x.query(x.display, keys);
  return (keys[code / 8] >> (code % 8)) & 1;
}

void PostCharacters(const std::string& codePageText) {
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target) return;
  for (char c : codePageText) PostMessage(target, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void Key(const SDL_KeyboardEvent& e, int ch) {
  UINT vk = VirtualKey(e.keysym.sym);
  if (!vk) {
    // A key of another keyboard layout that has no virtual key here still types its character
    // (the key event took it from the text input).
    if (e.type == SDL_KEYDOWN && ch > 0) PostCharacters(std::string(1, static_cast<char>(ch)));
    return;
  }
  PostKey(vk, e.type == SDL_KEYDOWN, (e.keysym.mod & KMOD_ALT) != 0, ch, ByWindowId(e.windowID));
}

// Text typed as UTF-8 in the active code page's bytes (a double-byte character gives its lead and
// trail bytes, as the system's own character messages do); characters the code page lacks are left out.
std::string ToCodePage(const char* utf8) {
  std::string out;
  char name[16];
  std::snprintf(name, sizeof name, "CP%u", GetACP());
  iconv_t cd = iconv_open(name, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  std::string in = utf8;
  char* from = in.data();
  size_t left = in.size();
  while (left > 0) {
    char buffer[16];
    char* to = buffer;
    size_t room = sizeof buffer;
    size_t n = iconv(cd, &from, &left, &to, &room);
    out.append(buffer, static_cast<size_t>(to - buffer));
    if (n == static_cast<size_t>(-1) && errno != E2BIG) {
      // A character the code page does not have: skip its UTF-8 bytes.
      do {
        ++from;
        --left;
      } while (left > 0 && (static_cast<unsigned char>(*from) & 0xC0) == 0x80);
    }
  }
  iconv_close(cd);
  return out;
}

// Text the key events did not carry (characters beyond ASCII, composed ones) reaches the focus as
// character messages.
void Text(const char* utf8) { PostCharacters(ToCodePage(utf8)); }

void Window(const SDL_WindowEvent& e) {
  HWND h = ByWindowId(e.windowID);
  if (!h) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: PostMessage(h, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_EXPOSED: g_dirty = true; break;
    case SDL_WINDOWEVENT_MOVED: {
      RECT r{};
      GetWindowRect(h, &r);
      if (!g_drag && (r.left != e.data1 || r.top != e.data2))
        SetWindowPos(h, nullptr, e.data1, e.data2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      RECT r{};
      GetWindowRect(h, &r);
      if (r.right - r.left != e.data1 || r.bottom - r.top != e.data2)
        SetWindowPos(h, nullptr, 0, 0, e.data1, e.data2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    // A window manager's minimize, maximize and restore reach the layer, which sends WM_SIZE.
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      const int now = e.event == SDL_WINDOWEVENT_MINIMIZED ? 1 : e.event == SDL_WINDOWEVENT_MAXIMIZED ? 2 : 0;
      if (auto it = mirrors().find(h); it != mirrors().end()) it->second.state = now;
      const int was = IsIconic(h) ? 1 : IsZoomed(h) ? 2 : 0;
      if (now != was) ShowWindow(h, now == 1 ? SW_MINIMIZE : now == 2 ? SW_MAXIMIZE : SW_RESTORE);
      break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!IsMenuOrTip(h) && IsWindowEnabled(h) && GetActiveWindow() != h) SetActiveWindow(h);
      // A window that a modal dialog disabled: the dialog comes back in front of it.
      if (!IsWindowEnabled(h)) g_last_active = nullptr;
      g_dirty = true;
      break;
    default: break;
  }
}

void Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (HWND h = ByWindowId(e.motion.windowID)) MouseMove(h, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND h = ByWindowId(e.button.windowID);
      if (!h) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN, twice = down && e.button.clicks >= 2;
      UINT m = 0;
      if (e.button.button == SDL_BUTTON_LEFT) m = down ? (twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
      if (e.button.button == SDL_BUTTON_RIGHT) m = down ? (twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
      if (e.button.button == SDL_BUTTON_MIDDLE) m = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      if (m) MouseButton(h, e.button.x, e.button.y, m);
      break;
    }
    case SDL_MOUSEWHEEL: {
      HWND h = ByWindowId(e.wheel.windowID);
      if (!h) break;
      int gx = 0, gy = 0;
      SDL_GetGlobalMouseState(&gx, &gy);
      // The wheel turns what is under the mouse (a list of another window than the focus too).
      HWND target = WindowFromPoint(POINT{gx, gy});
      if (!target || !IsWindowEnabled(target)) target = GetFocus() ? GetFocus() : h;
      int delta = e.wheel.y * 120;
      PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(KeysNow()), static_cast<WORD>(delta)),
                  MAKELPARAM(static_cast<WORD>(gx), static_cast<WORD>(gy)));
      break;
    }
    case SDL_KEYDOWN: {
      // The character of the key follows it at once as text input: take it along with the key. Only the very
      // next event: keys typed ahead queue up, and a later key's character must not go with this one.
      int ch = 0;
      SDL_Event next;
      SDL_PumpEvents();
      if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT &&
          next.text.text[0] && !next.text.text[1]) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        ch = static_cast<unsigned char>(next.text.text[0]);
      }
      SDL_Keycode k = e.key.keysym.sym;
      if (!ch && (k == SDLK_RETURN || k == SDLK_KP_ENTER)) ch = '\r';
      if (!ch && k == SDLK_BACKSPACE) ch = 8;
      if (!ch && k == SDLK_TAB) ch = 9;
      if (!ch && k == SDLK_ESCAPE) ch = 27;
      if (!ch && (e.key.keysym.mod & KMOD_CTRL) && k >= SDLK_a && k <= SDLK_z) ch = 1 + (k - SDLK_a);
      Key(e.key, ch);
      break;
    }
    case SDL_KEYUP: {
      // Let go at a change of focus while still held: the release is sent when the X server has it
      // (Pump asks), as SDL sends none for a key it has let go.
      if (XKeyHeld(e.key.keysym.sym) == 1) {
        g_heldOver.push_back(e.key);
        break;
      }
      const SDL_Keycode k = e.key.keysym.sym;
      g_heldOver.erase(std::remove_if(g_heldOver.begin(), g_heldOver.end(),
                                      [k](const SDL_KeyboardEvent& h) { return h.keysym.sym == k; }),
                       g_heldOver.end());
      Key(e.key, 0);
      break;
    }
    case SDL_TEXTINPUT: Text(e.text.text); break;
    case SDL_WINDOWEVENT: Window(e.window); break;
    default: break;
  }
}

// Sends the release of each key SDL let go of while held, once the X server has it.
void ReleaseHeldOver() {
  for (size_t i = 0; i < g_heldOver.size();) {
    if (XKeyHeld(g_heldOver[i].keysym.sym) == 1) {
      ++i;
      continue;
    }
    Key(g_heldOver[i], 0);
    g_heldOver.erase(g_heldOver.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void Pump(int timeout_ms) {
  Present(false);
  if (!g_heldOver.empty()) {
    ReleaseHeldOver();
    if (!g_heldOver.empty() && timeout_ms > 10) timeout_ms = 10;
  }
  SDL_Event e;
  int got = timeout_ms > 0 ? SDL_WaitEventTimeout(&e, timeout_ms) : SDL_PollEvent(&e);
  while (got) {
    g_dirty = true;
    Handle(e);
    // Key and button states are the layer's at the time their message is handled: the loop runs
    // the messages of this event before the next one is taken.
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) break;
    got = SDL_PollEvent(&e);
  }
}

void Observe(HWND h, ui::TopEvent what) {
  if (GetWindowThreadProcessId(h, nullptr) != state().thread) return;
  switch (what) {
    case ui::TopEvent::Shown: Make(h); break;
    case ui::TopEvent::Hidden:
    case ui::TopEvent::Destroying: Drop(h); break;
    case ui::TopEvent::Moved: Follow(h); break;
    case ui::TopEvent::Renamed:
      if (auto it = mirrors().find(h); it != mirrors().end()) SDL_SetWindowTitle(it->second.window, ui::text_of(h).c_str());
      break;
  }
}

// An X error (a window another client destroyed, a request the server refused) is reported and
// the program goes on: the default handler would end it and lose the person's unsaved work.
int OnXError(void*, void* event) {
  struct ErrorEvent {  // the head of Xlib's XErrorEvent
    int type;
    void* display;
    unsigned long resourceid;
    unsigned long serial;
    unsigned char error_code, request_code, minor_code;
  };
  const auto* e = static_cast<const ErrorEvent*>(event);
  static int reported = 0;
  if (e && reported < 20) {
    ++reported;
    std::fprintf(stderr, "%s: X error %u (request %u.%u, resource 0x%lx) ignored\n", state().program.c_str(),
                 e->error_code, e->request_code, e->minor_code, e->resourceid);
  }
  return 0;
}

void KeepXErrorsFromEnding() {
  // SDL has loaded Xlib for its X11 driver; the handler is the process's own.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using Handler = int (*)(void*, void*);
  auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetErrorHandler"));
  if (set) set(&OnXError);
}

bool OpenSdl(std::string* why, bool* loaded) {
  *loaded = LoadSdl(why);
  if (!*loaded) return false;
  // SIGINT and SIGTERM end the program as they do headless (SDL would only queue a quit event).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only the desktop's own server is tried (SDL would go on to other drivers when it cannot be
  // reached); SDL_VIDEODRIVER still overrides this.
  if (!Env("DISPLAY").empty())
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  else if (!Env("WAYLAND_DISPLAY").empty())
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  KeepXErrorsFromEnding();
  SDL_StartTextInput();
  // The layer's screen is the real one (where maximized windows go).
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) gdi::SetScreenSize(screen.w, screen.h);
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  state().thread = GetCurrentThreadId();
  g_target = msg::create_target([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != kOpenMenuBar) return DefWindowProc(h, m, w, l);
    // A menu of the menu bar, opened under its title and waited for.
    HWND frame = reinterpret_cast<HWND>(w);
    HMENU bar = IsWindow(frame) ? GetMenu(frame) : nullptr;
    HMENU sub = bar ? GetSubMenu(bar, static_cast<int>(l)) : nullptr;
    if (!sub) return 0;
    std::vector<RECT> items = ui::MenuBarItemRects(frame);
    RECT wr{};
    GetWindowRect(frame, &wr);
    RECT item = static_cast<size_t>(l) < items.size() ? items[static_cast<size_t>(l)] : RECT{};
    ui::SetMenuBarHot(frame, static_cast<int>(l));
    g_dirty = true;
    TrackPopupMenu(sub, TPM_LEFTALIGN, wr.left + item.left, wr.top + item.bottom, 0, frame, nullptr);
    if (IsWindow(frame)) ui::SetMenuBarHot(frame, -1);
    g_dirty = true;
    return 0;
  });
  // Text copied here reaches the other programs of the desktop, and theirs reaches us; the
  // editor's own formats stay in the user's store, which every process of the user shares.
  sys::SetClipboardDesktop({[](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                            [](std::string* text) {
                              if (!SDL_HasClipboardText()) return false;
                              char* got = SDL_GetClipboardText();
                              if (!got) return false;
                              *text = got;
                              SDL_free(got);
                              return !text->empty();
                            }});
  return true;
}

#endif  // TOOLSET_HAVE_SDL2

// What the loop runs while it waits: the script's keys and commands as they fall due (only in a
// real wait, not in a dialog's own pass over its messages), then the display's events.
void Wait(int timeout_ms) {
  if (timeout_ms > 0 && GiveScriptedInput()) return;
#ifdef TOOLSET_HAVE_SDL2
  if (state().shown) {
    Pump(timeout_ms);
    return;
  }
#endif
  if (!HasScriptedInput()) {
    // Nothing left to give: the loop sleeps until a message comes, as without a script.
    msg::core::set_wait_hook(state().thread, nullptr);
    return;
  }
  if (timeout_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeout_ms, 10)));
}

void Watch(HWND h, ui::TopEvent what) {
  State& s = state();
  if (what == ui::TopEvent::Shown && !IsMenuOrTip(h)) {
    if (!s.shown && !s.scripted && !s.open_error.empty()) {
      std::fprintf(stderr, "%s: %s\n", s.program.c_str(), s.open_error.c_str());
      std::fflush(stderr);
      std::_Exit(1);
    }
    if (!s.shown && !s.scripted) {
      // Nobody could see or answer this window.
      std::fprintf(stderr,
                   "%s: no display found (DISPLAY and WAYLAND_DISPLAY are not set, or TOOLSET_DISPLAY is "
                   "\"headless\"). Run it on a desktop, use batch mode for headless work (%s --help), or name a "
                   "UI script in TOOLSET_UI_SCRIPT.\n",
                   s.program.c_str(), s.program.c_str());
      std::fflush(stderr);
      std::_Exit(1);
    }
    if (s.captured.insert(h).second) Capture(h, "shown");
  }
  if (what == ui::TopEvent::Destroying && s.captured.erase(h)) Capture(h, "closed");
#ifdef TOOLSET_HAVE_SDL2
  if (s.shown) Observe(h, what);
#endif
}

}  // namespace

bool Start(const std::string& program, std::string* error) {
  State& s = state();
  s.program = program;
  std::string mode = Env("TOOLSET_DISPLAY");
  std::string script = Env("TOOLSET_UI_SCRIPT");
  if (!script.empty()) {
    if (!LoadUiScript(script, error)) return false;
    s.scripted = true;
  }
  s.capture_dir = Env("TOOLSET_CAPTURE_DIR");
  while (s.capture_dir.size() > 1 && s.capture_dir.back() == '/') s.capture_dir.pop_back();
  if (!s.capture_dir.empty() && !MakeFolders(s.capture_dir)) {
    if (error) *error = "cannot make the capture folder " + s.capture_dir;
    return false;
  }
  bool want = false;
  if (mode == "sdl") want = true;
  else if (mode != "headless")
    want = (!Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty()) && Env("DASHBOARD_TEST_FROM_CTEST").empty();
  if (want) {
#ifdef TOOLSET_HAVE_SDL2
    std::string why;
    bool loaded = false;
    s.shown = OpenSdl(&why, &loaded);
    if (!s.shown && loaded) {
      const std::string named = !Env("DISPLAY").empty() ? Env("DISPLAY") : Env("WAYLAND_DISPLAY");
      s.open_error = "cannot open the display \"" + named + "\": " + why +
                     ". Start it on a running desktop, use batch mode for headless work, or set "
                     "TOOLSET_DISPLAY=headless.";
    }
    if (!s.shown && mode == "sdl") {
      if (error) *error = "no display could be opened: " + why;
      return false;
    }
    // Without the library the program goes on as a build without display support would.
    if (!loaded) {
      std::fprintf(stderr, "%s: no real display: %s\n", program.c_str(), why.c_str());
      std::fflush(stderr);
    }
#else
    if (mode == "sdl") {
      if (error) *error = "this build has no display support (SDL2 was not found)";
      return false;
    }
#endif
  }
  if (s.shown || HasScriptedInput()) {
    s.thread = GetCurrentThreadId();
    msg::core::set_wait_hook(s.thread, &Wait);
    msg::core::set_translate_hook(&KeyCharacter);
  }
  // A person answers what no script does.
  if (s.shown && !s.scripted) uihost::set_person(&AskPerson);
  ui::set_top_observer(&Watch);
  return true;
}

void AnswersItself() { state().scripted = true; }

bool Shown() { return state().shown; }

}  // namespace display
