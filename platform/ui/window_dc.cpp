// Window device contexts over the backing surface of each top-level window, paint records, and window capture.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/surface_dc.h"
#include "platform/ui/capture.h"
#include "platform/ui/controls.h"
#include "platform/ui/dc.h"
#include "platform/ui/frame_paint.h"
#include "platform/ui/window.h"
#include "platform/ui/window_dc.h"

namespace ui {

using gdi::Surface;

namespace {

// Keeps one pixel surface per top-level window and hands out device contexts that draw into it; a
// child shares its top-level's surface through an origin and a visible rectangle. GetDC,
// GetWindowDC and BeginPaint go through MakeWindowDC, which gets the surface from WindowSurface,
// and BeginPaint then narrows the context to the update area. CaptureWindow repaints a window tree
// over the same path and copies the pixels out. The surface map is touched only under SurfaceLock.
// A context has to go back through ReleaseDC or EndPaint, as the destructors of CClientDC and
// CPaintDC do.
std::mutex& SurfaceLock() {
  static auto* m = new std::mutex();
  return *m;
}
// Never destroyed, so the surfaces stay usable while other statics are torn down at exit.
std::map<HWND, std::unique_ptr<Surface>>& Surfaces() {
  static auto* s = new std::map<HWND, std::unique_ptr<Surface>>();
  return *s;
}

Surface& Screen() {
  static auto* s = new Surface();
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  if (s->Width() != w || s->Height() != h) s->Resize(w, h, gdi::ColorToPixel(GetSysColor(COLOR_DESKTOP)));
  return *s;
}

// Keeps the size of r and moves its corner: 100,50..300,200 at origin 4,26 gives 4,26..204,176.
RECT Sized(POINT origin, const RECT& r) {
  return RECT{origin.x, origin.y, origin.x + (r.right - r.left), origin.y + (r.bottom - r.top)};
}

// The client area of the window and of every ancestor up to the top level, in surface coordinates.
RECT VisibleClient(HWND hwnd, HWND top) {
  RECT vis{0, 0, 0, 0};
  bool first = true;
  for (HWND w = hwnd; w; w = (w == top) ? nullptr : GetParent(w)) {
    POINT o;
    RECT c;
    // One ancestor that cannot be measured makes the whole result empty, so nothing is drawn.
    if (!ui::client_origin_in_top_level(w, &o) || !GetClientRect(w, &c)) return RECT{0, 0, 0, 0};
    RECT r = Sized(o, c);
    // The first window has nothing to be cut by; intersecting it with the empty start value would
    // leave every result empty.
    if (!first) IntersectRect(&r, &r, &vis);
    vis = r;
    first = false;
  }
  return vis;
}

HDC MakeWindowDC(HWND hwnd, bool whole) {
  if (!hwnd) return gdi::CreateSurfaceDC(&Screen(), POINT{0, 0}, RECT{0, 0, Screen().Width(), Screen().Height()});
  if (!IsWindow(hwnd)) return nullptr;
  HWND top = ui::top_level_of(hwnd);
  Surface* s = WindowSurface(top);
  if (!s) return nullptr;
  POINT origin;
  RECT vis;
  if (whole) {
    RECT wr;
    if (!ui::window_origin_in_top_level(hwnd, &origin) || !GetWindowRect(hwnd, &wr)) return nullptr;
    vis = Sized(origin, wr);
    // A child's frame lies outside its own client area, so the cut starts at the parent's client
    // area instead.
    if (hwnd != top) {
      HWND parent = GetParent(hwnd);
      if (parent) {
        const RECT client = VisibleClient(parent, top);
        IntersectRect(&vis, &vis, &client);
      }
    }
  } else {
    if (!ui::client_origin_in_top_level(hwnd, &origin)) return nullptr;
    vis = VisibleClient(hwnd, top);
  }
  return gdi::CreateSurfaceDC(s, origin, vis);
}

}  // namespace

// A resize moves new pixels into the existing object, so the returned pointer survives it; the
// pointer dies when a later call finds the window gone.
Surface* WindowSurface(HWND top) {
  if (!top || !IsWindow(top)) return nullptr;
  RECT wr;
  if (!GetWindowRect(top, &wr)) return nullptr;
  // A window of zero width or height still gets a surface of at least one pixel.
  int w = std::max<int>(1, wr.right - wr.left), h = std::max<int>(1, wr.bottom - wr.top);
  std::lock_guard<std::mutex> g(SurfaceLock());
  // Surfaces of windows that went away are dropped here.
  for (auto it = Surfaces().begin(); it != Surfaces().end();)
    it = IsWindow(it->first) ? std::next(it) : Surfaces().erase(it);
  auto& slot = Surfaces()[top];
  if (!slot) slot = std::make_unique<Surface>(w, h, gdi::ColorToPixel(GetSysColor(COLOR_BTNFACE)));
  if (slot->Width() != w || slot->Height() != h) {
    // Keep what was drawn where it still fits.
    Surface grown(w, h, gdi::ColorToPixel(GetSysColor(COLOR_BTNFACE)));
    // Going from 100x80 to 120x60 copies 100 columns of 60 rows and leaves the 20 new columns in
    // the button-face colour.
    for (int y = 0; y < std::min(h, slot->Height()); ++y)
      for (int x = 0; x < std::min(w, slot->Width()); ++x) grown.Set(x, y, slot->At(x, y));
    *slot = std::move(grown);
  }
  return slot.get();
}

namespace {

// Everything is invalidated first, so the whole window is drawn and not just what was pending.
// Children come bottom up, so an upper sibling ends over a lower one.
void PaintTree(HWND w) {
  if (!IsWindowVisible(w)) return;
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  PaintNonClient(w);
  for (HWND c : ui::children_bottom_up(w)) PaintTree(c);
}

// Follows the owner chain, so a list owned by a window that top owns counts too.
bool OwnedBy(HWND w, HWND top) {
  for (HWND o = GetWindow(w, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
    if (o == top) return true;
  return false;
}

// What the screen shows over the captured window: the open drop lists of its combo boxes, popups of
// their own above it. A list that reaches past the window is taken whole: the capture grows to hold it,
// the grown part in the application-workspace colour.
std::vector<HWND> OpenDropLists(HWND top, const RECT& window) {
  std::vector<HWND> lists;
  bool above = false;
  for (HWND w = FindWindowEx(nullptr, nullptr, nullptr, nullptr); w; w = FindWindowEx(nullptr, w, nullptr, nullptr)) {
    if (w == top) {
      above = true;
      continue;
    }
    if (!above || !IsWindowVisible(w) || ui::class_of(w) != WC_COMBOLBOX || !OwnedBy(w, top)) continue;
    RECT pr, common;
    // A list that merely touches the window's edge has an empty intersection and is left out.
    if (!GetWindowRect(w, &pr) || !IntersectRect(&common, &pr, &window)) continue;
    lists.push_back(w);
  }
  return lists;
}

}  // namespace

bool CaptureWindow(HWND hwnd, Surface* out, std::string* error) {
  if (!hwnd || !IsWindow(hwnd)) {
    if (error) *error = "no such window";
    return false;
  }
  HWND top = ui::top_level_of(hwnd);
  if (!WindowSurface(top)) {
    if (error) *error = "the window has no surface";
    return false;
  }
  // Painting runs window procedures that may resize or destroy the window, so its rectangle and
  // surface are fetched again afterwards.
  PaintTree(hwnd);
  POINT o;
  RECT wr;
  if (!ui::window_origin_in_top_level(hwnd, &o) || !GetWindowRect(hwnd, &wr)) {
    if (error) *error = "the window went away while painting";
    return false;
  }
  Surface* s = WindowSurface(top);
  if (!s) return false;
  const Surface window = s->Crop(Sized(o, wr));
  const std::vector<HWND> lists = OpenDropLists(top, wr);
  // A window at 100,100..300,200 with a list at 120,180..260,260 grows to 100,100..300,260, an
  // image of 200x160.
  RECT all = wr;
  for (HWND w : lists) {
    RECT pr{};
    GetWindowRect(w, &pr);
    all = RECT{std::min(all.left, pr.left), std::min(all.top, pr.top), std::max(all.right, pr.right),
               std::max(all.bottom, pr.bottom)};
  }
  *out = Surface(all.right - all.left, all.bottom - all.top, gdi::ColorToPixel(GetSysColor(COLOR_APPWORKSPACE)));
  // The shift is zero unless a list reaches past the left or top edge; a list starting 30 pixels
  // further left moves the window 30 columns right.
  for (int y = 0; y < window.Height(); ++y)
    for (int x = 0; x < window.Width(); ++x) out->Set(x + wr.left - all.left, y + wr.top - all.top, window.At(x, y));
  for (HWND w : lists) {
    RECT pr{};
    if (!GetWindowRect(w, &pr)) continue;
    PaintTree(w);
    Surface* ps = WindowSurface(w);
    if (!ps) continue;
    // The rectangle was read before the list painted, so the loops stop at whichever is smaller,
    // it or the surface.
    for (int y = 0; y < std::min<int>(pr.bottom - pr.top, ps->Height()); ++y)
      for (int x = 0; x < std::min<int>(pr.right - pr.left, ps->Width()); ++x)
        out->Set(x + pr.left - all.left, y + pr.top - all.top, ps->At(x, y));
  }
  return true;
}

bool CaptureWindowToPng(HWND hwnd, const std::string& path, std::string* error) {
  Surface s;
  if (!CaptureWindow(hwnd, &s, error)) return false;
  return gdi::WritePng(s, path, error);
}

}  // namespace ui

using ui::MakeWindowDC;

HDC GetDC(HWND hWnd) { return MakeWindowDC(hWnd, false); }
HDC GetWindowDC(HWND hWnd) { return MakeWindowDC(hWnd, true); }

// The context alone tells what to release; the window is not looked at.
int ReleaseDC(HWND, HDC hDC) { return gdi::ReleaseSurfaceDC(hDC) ? 1 : 0; }

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (!lpPaint) return nullptr;
  *lpPaint = PAINTSTRUCT{};
  HDC hdc = GetDC(hWnd);
  if (!hdc) return nullptr;
  RECT rc{0, 0, 0, 0};
  bool erase = false;
  // The clip is set before WM_ERASEBKGND goes out, so erasing stays inside the update area as
  // well.
  if (ui::take_update(hWnd, &rc, &erase)) {
    IntersectClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom);
  } else {
    // Nothing to paint: drawing goes nowhere, as on the original system.
    IntersectClipRect(hdc, 0, 0, 0, 0);
  }
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = rc;
  lpPaint->fErase = FALSE;
  // A non-zero answer means the handler erased the background, so fErase is TRUE only when the
  // painter still has to do it.
  if (erase) lpPaint->fErase = SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (!lpPaint) return FALSE;
  return ReleaseDC(hWnd, lpPaint->hdc) ? TRUE : FALSE;
}

// ---- window DC classes of the framework -----------------------------------------------------

CClientDC::CClientDC(HWND hwnd) : m_hWnd(hwnd) { Attach(::GetDC(hwnd)); }
// Detaching first keeps the base class from seeing a handle that has been released.
CClientDC::~CClientDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CPaintDC::CPaintDC(HWND hwnd) : m_hWnd(hwnd), m_ps{} { Attach(::BeginPaint(hwnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  if (m_hDC) {
    // EndPaint releases the handle through its copy in m_ps, so the wrapper lets go of its own
    // first.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
  }
}
