// Drawing objects and device contexts: handle table, creation, selection, attributes, coordinates, clipping.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface_dc.h"

namespace gdi {

namespace {

// Turns opaque handles back into live objects and runs the drawing state behind them. A handle is
// the object's own pointer, accepted when it is found in one of two global sets guarded by one
// recursive lock. Selecting an object into a DC raises its selected count, and deleting a selected
// object waits until that count reaches zero. Clips and regions are lists of half-open rectangles
// that a few helpers intersect, subtract and join. Stock objects have to exist before a DC
// receives its default pen, brush and font, so the code that fills in a DC initialises them first.
std::unordered_set<GdiObject*>& Objects() {
  static auto* set = new std::unordered_set<GdiObject*>();
  return *set;
}
// Device contexts have their own set because they are not GdiObjects. The set is allocated once
// and never destroyed, so lookups still work while other statics are being torn down at exit.
std::unordered_set<DeviceContext*>& Dcs() {
  static auto* set = new std::unordered_set<DeviceContext*>();
  return *set;
}

// Indexed by the stock constants, of which DC_PEN is the highest used here. Indices that
// InitStockObjects does not fill stay null.
GdiObject* g_stock[DC_PEN + 1] = {};

// Callers hold ObjectLock. Erasing before deleting means a lookup cannot find an entry whose
// memory is already gone.
void FreeObject(GdiObject* o) {
  Objects().erase(o);
  delete o;
}

// Bits outside the style mask are dropped, and a remaining style above PS_INSIDEFRAME falls back
// to solid. A width of 0 or less becomes 1, and the top byte of the colour is cleared, so
// 0x020000FF is stored as 0x0000FF.
PenObj* MakePen(int style, int width, COLORREF color) {
  auto* p = new PenObj();
  p->style = style & PS_STYLE_MASK;
  if (p->style > PS_INSIDEFRAME) p->style = PS_SOLID;
  p->width = width < 1 ? 1 : width;
  p->color = color & 0xFFFFFF;
  return p;
}

BrushObj* MakeSolid(COLORREF c) {
  auto* b = new BrushObj();
  b->style = BS_SOLID;
  b->color = c & 0xFFFFFF;
  return b;
}

// The stock flag makes DeleteObject report success without freeing the object, so stock handles
// stay valid however often callers delete them.
template <typename T>
T* Stock(T* o) {
  o->stock = true;
  RegisterObject(o);
  return o;
}

// Builds the DC but does not register it; CreateCompatibleDC does that, and until then LookupDC
// does not recognise it.
DeviceContext* NewMemoryDC() {
  auto* dc = new DeviceContext();
  dc->memory = true;
  // A fresh memory DC holds a 1x1 bitmap, as on the original system.
  auto* bmp = new BitmapObj();
  bmp->surface.Resize(1, 1, 0);
  bmp->bitsPixel = 1;
  RegisterObject(bmp);
  // The DC remembers its default bitmap separately from the selected one, so
  // CreateCompatibleBitmap can tell whether it was replaced and DeleteDC can free it.
  dc->defaultBitmap = bmp;
  dc->st.bitmap = bmp;
  bmp->owner = dc;
  // The bitmap counts as selected from the start, so a DeleteObject call on it is deferred rather
  // than pulling the surface from under the DC.
  AcquireSelected(bmp);
  dc->visible = RECT{0, 0, 1, 1};
  InitStockObjects();
  dc->st.pen = static_cast<PenObj*>(g_stock[BLACK_PEN]);
  dc->st.brush = static_cast<BrushObj*>(g_stock[WHITE_BRUSH]);
  dc->st.font = DefaultFont();
  return dc;
}

}  // namespace

// The lock is recursive because holders call functions that take it again: RegisterDC calls
// InitStockObjects, which calls RegisterObject through Stock.
std::recursive_mutex& ObjectLock() {
  static auto* m = new std::recursive_mutex();
  return *m;
}

// An object must pass through here before its handle is handed out, or LookupObject will treat the
// handle as unknown.
void RegisterObject(GdiObject* o) {
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  Objects().insert(o);
}

GdiObject* LookupObject(HGDIOBJ h) {
  if (!h) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  // The cast pointer is only compared with the set's entries, not dereferenced, so a handle to a
  // freed object yields null instead of a read of dead memory.
  auto* o = static_cast<GdiObject*>(h);
  return Objects().count(o) ? o : nullptr;
}

DeviceContext* LookupDC(HDC h) {
  if (!h) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  auto* dc = reinterpret_cast<DeviceContext*>(h);
  return Dcs().count(dc) ? dc : nullptr;
}

// Fills in whichever default attributes are still null, then makes the DC visible to LookupDC. A
// surface DC gets its pen, brush and font here, while a memory DC arrives with them set.
HDC RegisterDC(DeviceContext* dc) {
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  InitStockObjects();
  if (!dc->st.pen) dc->st.pen = static_cast<PenObj*>(g_stock[BLACK_PEN]);
  if (!dc->st.brush) dc->st.brush = static_cast<BrushObj*>(g_stock[WHITE_BRUSH]);
  if (!dc->st.font) dc->st.font = DefaultFont();
  Dcs().insert(dc);
  return reinterpret_cast<HDC>(dc);
}

// Removes the handle only; the caller still owns the DC and has to release its objects and delete
// it.
void UnregisterDC(DeviceContext* dc) {
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  Dcs().erase(dc);
}

// Takes no lock of its own. One count stands for one reference from a DC's current state or from a
// state pushed by SaveDC.
void AcquireSelected(GdiObject* o) {
  if (o) ++o->selected;
}

void ReleaseSelected(GdiObject* o) {
  if (!o) return;
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  // The count stops at zero because default stock objects are put into a DC without
  // AcquireSelected, yet are released like any other when replaced.
  if (o->selected > 0) --o->selected;
  // This is where a deferred DeleteObject takes effect, so callers must not touch the object after
  // releasing it.
  if (o->selected == 0 && o->deletePending) FreeObject(o);
}

void InitStockObjects() {
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  // The white brush doubles as the "already done" mark. It is the first entry filled, but the lock
  // is held to the end, so another thread cannot see a half-filled table.
  if (g_stock[WHITE_BRUSH]) return;
  g_stock[WHITE_BRUSH] = Stock(MakeSolid(RGB(255, 255, 255)));
  g_stock[LTGRAY_BRUSH] = Stock(MakeSolid(RGB(192, 192, 192)));
  g_stock[GRAY_BRUSH] = Stock(MakeSolid(RGB(128, 128, 128)));
  g_stock[DKGRAY_BRUSH] = Stock(MakeSolid(RGB(64, 64, 64)));
  g_stock[BLACK_BRUSH] = Stock(MakeSolid(RGB(0, 0, 0)));
  auto* nb = new BrushObj();
  // A null brush is a real object, so it can be selected and returned like others, and "no fill"
  // needs no null pointer in the DC.
  nb->style = BS_NULL;
  g_stock[NULL_BRUSH] = Stock(nb);
  g_stock[WHITE_PEN] = Stock(MakePen(PS_SOLID, 1, RGB(255, 255, 255)));
  g_stock[BLACK_PEN] = Stock(MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
  g_stock[NULL_PEN] = Stock(MakePen(PS_NULL, 1, 0));
  auto* dcb = MakeSolid(RGB(255, 255, 255));
  // The flag marks this brush as standing for the DC's own brush colour; GetObject reports 0 for
  // it instead of the stored white.
  dcb->dcBrush = true;
  g_stock[DC_BRUSH] = Stock(dcb);
  auto* dcp = MakePen(PS_SOLID, 1, 0);
  dcp->dcPen = true;
  g_stock[DC_PEN] = Stock(dcp);
  struct FontDef {
    int index;
    int height;
    int pitch;
    const char* face;
  };
  // A positive height is a cell height and a negative one a character height. The -11 of the GUI
  // font corresponds to 8 points at 96 dpi: 8 * 96 / 72 is about 10.7.
  const FontDef fonts[] = {{OEM_FIXED_FONT, 12, FIXED_PITCH | FF_MODERN, "Terminal"},
                           {ANSI_FIXED_FONT, 12, FIXED_PITCH | FF_MODERN, "Courier"},
                           {ANSI_VAR_FONT, 12, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
                           {SYSTEM_FONT, 16, VARIABLE_PITCH | FF_SWISS, "System"},
                           {DEVICE_DEFAULT_FONT, 16, VARIABLE_PITCH | FF_SWISS, "System"},
                           {SYSTEM_FIXED_FONT, 16, FIXED_PITCH | FF_MODERN, "Fixedsys"},
                           {DEFAULT_GUI_FONT, -11, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"}};
  for (const auto& d : fonts) {
    auto* f = new FontObj();
    f->lf.lfHeight = d.height;
    f->lf.lfWeight = FW_NORMAL;
    f->lf.lfPitchAndFamily = static_cast<BYTE>(d.pitch);
    strncpy(f->lf.lfFaceName, d.face, LF_FACESIZE - 1);
    g_stock[d.index] = Stock(f);
  }
}

FontObj* DefaultFont() {
  InitStockObjects();
  return static_cast<FontObj*>(g_stock[SYSTEM_FONT]);
}

// An external surface takes precedence over a selected bitmap. The result is null when the DC has
// neither, and callers must check for that.
Surface* DeviceContext::Target() {
  if (external) return external;
  return st.bitmap ? &st.bitmap->surface : nullptr;
}

// Returns the drawable area in surface pixels. An empty list means nothing may be drawn, whether
// for lack of a surface, an empty visible area or a clip that excludes everything.
std::vector<RECT> DeviceContext::ClipRects() {
  std::vector<RECT> base;
  Surface* s = Target();
  if (!s) return base;
  // Bounding by the surface size keeps a visible rectangle that reaches past the surface from
  // yielding pixels outside it.
  RECT vis = RectAnd(visible, RECT{0, 0, s->Width(), s->Height()});
  if (RectEmpty(vis)) return base;
  base.push_back(vis);
  if (st.hasClip) return RectsAnd(base, st.clip);
  return base;
}

// Intersects every pair. If neither input list overlaps itself, neither does the result; an empty
// list on either side gives an empty result.
std::vector<RECT> RectsAnd(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> out;
  for (const auto& ra : a)
    for (const auto& rb : b) {
      RECT r = RectAnd(ra, rb);
      if (!RectEmpty(r)) out.push_back(r);
    }
  return out;
}

// Cuts b out of each rectangle, leaving up to four pieces that do not overlap. For {0,0,10,10}
// minus {3,3,6,6} they are {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and {6,3,10,6}, whose areas sum to
// 91, which is 100 less 9.
std::vector<RECT> RectsMinus(const std::vector<RECT>& a, const RECT& b) {
  std::vector<RECT> out;
  for (const auto& r : a) {
    RECT i = RectAnd(r, b);
    if (RectEmpty(i)) {
      out.push_back(r);
      continue;
    }
    // The upper and lower bands take the full width, so the side pieces below are limited to the
    // height of the overlap; otherwise the corners would be covered twice.
    if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
  }
  return out;
}

// An empty list gives a zero rectangle, the same value GetClipBox writes for an empty clip.
RECT Bounds(const std::vector<RECT>& rs) {
  if (rs.empty()) return RECT{0, 0, 0, 0};
  RECT b = rs[0];
  for (const auto& r : rs) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

}  // namespace gdi

using namespace gdi;

namespace {

// Keeps a as it is and adds only the parts of b that a does not cover, so no area is listed twice
// if b itself has no overlaps. With a = {0,0,10,10} and b = {5,0,15,10}, the added piece is
// {10,0,15,10}.
std::vector<RECT> Union(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> out = a;
  for (const auto& r : b) {
    std::vector<RECT> chunk{r};
    for (const auto& x : a) chunk = RectsMinus(chunk, x);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

std::vector<RECT> Minus(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> out = a;
  for (const auto& r : b) out = RectsMinus(out, r);
  return out;
}

// The kind follows from the number of rectangles in the list, not from the outline they form
// together.
int RegionKind(const std::vector<RECT>& rs) {
  if (rs.empty()) return NULLREGION;
  return rs.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// ---- device contexts ------------------------------------------------------------------------

namespace gdi {

// The DC borrows the surface: DeleteDC does not free it, so it has to outlive the DC. The visible
// rectangle is in surface pixels, as ClipRects intersects it with the surface bounds.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const RECT& visible) {
  if (!surface) return nullptr;
  auto* dc = new DeviceContext();
  dc->external = surface;
  dc->deviceOrigin = origin;
  dc->visible = visible;
  return RegisterDC(dc);
}

bool ReleaseSurfaceDC(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  // Memory DCs are refused, so this cannot end a DC that came from CreateCompatibleDC.
  if (!dc || dc->memory) return false;
  return DeleteDC(hdc) != FALSE;
}

}  // namespace gdi

HDC CreateCompatibleDC(HDC) {
  DeviceContext* dc = NewMemoryDC();
  return RegisterDC(dc);
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  UnregisterDC(dc);
  // Clearing the owner lets another memory DC select the bitmap afterwards; SelectObject rejects
  // one whose owner is a different DC.
  if (dc->st.bitmap) dc->st.bitmap->owner = nullptr;
  BitmapObj* def = dc->defaultBitmap;
  if (def) def->deletePending = true;
  auto release = [](DcState& s) {
    ReleaseSelected(s.pen);
    ReleaseSelected(s.brush);
    ReleaseSelected(s.font);
    ReleaseSelected(s.bitmap);
  };
  release(dc->st);
  // States pushed by SaveDC hold their own references. Without this pass, objects named in them
  // would stay selected and a pending delete would never happen.
  for (auto& s : dc->saved) release(s);
  // If the default bitmap was still selected, the releases above have freed it, and the set test
  // stops before its count is read. If another bitmap had replaced it, it is freed here.
  if (def && Objects().count(def) && def->selected == 0) FreeObject(def);
  delete dc;
  return TRUE;
}

// The saved copy takes a second reference to each selected object, so something deselected and
// deleted later still exists when RestoreDC brings it back. The result is the new depth, which is
// also the level number RestoreDC accepts.
int SaveDC(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return 0;
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  AcquireSelected(dc->st.pen);
  AcquireSelected(dc->st.brush);
  AcquireSelected(dc->st.font);
  AcquireSelected(dc->st.bitmap);
  dc->saved.push_back(dc->st);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  int n = static_cast<int>(dc->saved.size());
  // Negative values count back from the newest state and positive ones are 1-based levels. With
  // three saved states, -1 gives index 2 and 1 gives index 0; 0 gives -1 and is rejected.
  int index = nSavedDC < 0 ? n + nSavedDC : nSavedDC - 1;
  if (index < 0 || index >= n) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  // A bitmap already selected elsewhere cannot come back.
  DcState target = dc->saved[index];
  // This test comes before anything is released, so a refused restore leaves the DC and its saved
  // states unchanged.
  if (dc->memory && target.bitmap != dc->st.bitmap && target.bitmap && target.bitmap->owner &&
      target.bitmap->owner != dc)
    return FALSE;
  ReleaseSelected(dc->st.pen);
  ReleaseSelected(dc->st.brush);
  ReleaseSelected(dc->st.font);
  if (dc->st.bitmap && dc->st.bitmap != target.bitmap) dc->st.bitmap->owner = nullptr;
  ReleaseSelected(dc->st.bitmap);
  // States above the target are discarded, so their references are dropped. The target's own
  // references are not released, because they pass to the current state below.
  for (int i = n - 1; i > index; --i) {
    ReleaseSelected(dc->saved[i].pen);
    ReleaseSelected(dc->saved[i].brush);
    ReleaseSelected(dc->saved[i].font);
    ReleaseSelected(dc->saved[i].bitmap);
  }
  dc->st = target;
  if (dc->st.bitmap) {
    dc->st.bitmap->owner = dc;
    Surface& s = dc->st.bitmap->surface;
    // The visible area must follow the restored bitmap's size. A DC with no bitmap skips this and
    // keeps the rectangle it was given.
    dc->visible = RECT{0, 0, s.Width(), s.Height()};
  }
  // Drops the restored entry as well, so the same level cannot be restored twice without another
  // SaveDC.
  dc->saved.resize(index);
  return TRUE;
}

int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZRES:
      return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
      return GetSystemMetrics(SM_CYSCREEN);
    case HORZSIZE:
      // Converts pixels to millimetres at 96 dpi, where 254 / 960 equals 25.4 / 96. A width of
      // 1280 gives 338; multiplying first keeps the integer division from losing the fraction
      // early.
      return GetSystemMetrics(SM_CXSCREEN) * 254 / 960;
    case VERTSIZE:
      return GetSystemMetrics(SM_CYSCREEN) * 254 / 960;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return 0x7E99;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    default:
      return 0;
  }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DeviceContext* dc = LookupDC(hdc);
  GdiObject* o = LookupObject(h);
  if (!dc || !o) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  switch (o->kind) {
    case OBJ_PEN: {
      PenObj* old = dc->st.pen;
      dc->st.pen = static_cast<PenObj*>(o);
      // The new object is acquired before the old one is released. When a pen with a pending
      // delete is selected again over itself, the count goes 1, 2, 1 and never reaches the zero
      // that would free it.
      AcquireSelected(o);
      ReleaseSelected(old);
      return old;
    }
    case OBJ_BRUSH: {
      BrushObj* old = dc->st.brush;
      dc->st.brush = static_cast<BrushObj*>(o);
      AcquireSelected(o);
      ReleaseSelected(old);
      return old;
    }
    case OBJ_FONT: {
      FontObj* old = dc->st.font;
      dc->st.font = static_cast<FontObj*>(o);
      AcquireSelected(o);
      ReleaseSelected(old);
      return old;
    }
    case OBJ_BITMAP: {
      if (!dc->memory) return nullptr;
      auto* b = static_cast<BitmapObj*>(o);
      if (b->owner && b->owner != dc) return nullptr;  // a bitmap lives in one memory DC at a time
      BitmapObj* old = dc->st.bitmap;
      // Reselecting the current bitmap returns early, which also leaves the clip in place.
      if (old == b) return old;
      if (old) old->owner = nullptr;
      b->owner = dc;
      dc->st.bitmap = b;
      dc->visible = RECT{0, 0, b->surface.Width(), b->surface.Height()};
      // The old clip described the previous bitmap's area, so it is dropped and the new bitmap
      // starts fully drawable.
      dc->st.hasClip = false;
      dc->st.clip.clear();
      AcquireSelected(b);
      ReleaseSelected(old);
      return old;
    }
    case OBJ_REGION:
      // For a region the result is the clip's kind as a number, not a previous object.
      // SelectClipRgn copies the rectangles, so the region is not counted as selected.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(h))));
    default:
      return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->st.pen;
    case OBJ_BRUSH:
      return dc->st.brush;
    case OBJ_FONT:
      return dc->st.font;
    case OBJ_BITMAP:
      return dc->st.bitmap;
    default:
      return nullptr;
  }
}

DWORD GetObjectType(HGDIOBJ h) {
  // The DC set is tried first because DCs are absent from the object set; a handle in neither
  // gives 0.
  if (DeviceContext* dc = LookupDC(static_cast<HDC>(h))) return dc->memory ? OBJ_MEMDC : OBJ_DC;
  GdiObject* o = LookupObject(h);
  return o ? o->kind : 0;
}

// ---- objects --------------------------------------------------------------------------------

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  PenObj* p = MakePen(iStyle, cWidth, color);
  RegisterObject(p);
  return reinterpret_cast<HPEN>(p);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  BrushObj* b = MakeSolid(color);
  RegisterObject(b);
  return reinterpret_cast<HBRUSH>(b);
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) return nullptr;
  auto* b = new BrushObj();
  b->style = BS_HATCHED;
  b->hatch = iHatch;
  b->color = color & 0xFFFFFF;
  RegisterObject(b);
  return reinterpret_cast<HBRUSH>(b);
}

HFONT CreateFontIndirect(const LOGFONT* lplf) {
  if (!lplf) return nullptr;
  auto* f = new FontObj();
  f->lf = *lplf;
  // The caller's face name may fill the array without a terminator, so the last character is
  // forced to zero.
  f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  RegisterObject(f);
  return reinterpret_cast<HFONT>(f);
}

HFONT CreateFont(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                 DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                 DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONT lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = static_cast<BYTE>(bItalic ? 1 : 0);
  lf.lfUnderline = static_cast<BYTE>(bUnderline ? 1 : 0);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut ? 1 : 0);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  if (pszFaceName) strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  // The product is taken in 64 bits so it cannot overflow before the test. The cap of 2^28 pixels
  // also keeps the byte size within a 32-bit LONG: at 4 bytes a pixel it is 2^30.
  if (cx < 0 || cy < 0 || static_cast<int64_t>(cx) * cy > (int64_t{1} << 28)) return nullptr;
  DeviceContext* dc = LookupDC(hdc);
  auto* b = new BitmapObj();
  // Like the original: a memory DC still holding its 1x1 default bitmap makes monochrome bitmaps.
  b->bitsPixel = (dc && dc->memory && dc->st.bitmap == dc->defaultBitmap) ? 1 : 32;
  // A zero dimension is not an error; it yields a 1x1 monochrome bitmap.
  if (cx == 0 || cy == 0) {
    cx = 1;
    cy = 1;
    b->bitsPixel = 1;
  }
  b->surface.Resize(cx, cy, 0);
  RegisterObject(b);
  return reinterpret_cast<HBITMAP>(b);
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nWidth <= 0 || nHeight <= 0 || nPlanes != 1 || static_cast<int64_t>(nWidth) * nHeight > (int64_t{1} << 28))
    return nullptr;
  if (nBitCount != 1 && nBitCount != 24 && nBitCount != 32) return nullptr;
  auto* b = new BitmapObj();
  b->bitsPixel = static_cast<int>(nBitCount);
  b->surface.Resize(nWidth, nHeight, 0);
  RegisterObject(b);
  // The huge count makes SetBitmapBits cap itself at the bitmap's size, so lpBits must hold
  // WidthBytes times the height in bytes.
  if (lpBits) SetBitmapBits(reinterpret_cast<HBITMAP>(b), 0x7FFFFFFF, lpBits);
  return reinterpret_cast<HBITMAP>(b);
}

namespace {

// Rows are padded to 16-bit boundaries. A monochrome row of 17 pixels takes 4 bytes, and a 24-bit
// row of 3 pixels takes 10 rather than 9.
LONG WidthBytes(const BitmapObj* b) {
  int w = b->surface.Width();
  if (b->bitsPixel == 1) return ((w + 15) / 16) * 2;
  if (b->bitsPixel == 24) return ((w * 3 + 1) / 2) * 2;
  return w * 4;
}

}  // namespace

// Packs the 32-bit surface pixels into the bitmap's nominal depth one row at a time. A null buffer
// asks for the total size, and a short buffer may end partway through a row, unlike in
// SetBitmapBits.
LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits) {
  auto* b = Lookup<BitmapObj>(hbit, OBJ_BITMAP);
  if (!b || cb < 0) return 0;
  LONG stride = WidthBytes(b);
  LONG total = stride * b->surface.Height();
  if (!lpvBits) return total;
  LONG n = std::min(cb, total);
  auto* out = static_cast<uint8_t*>(lpvBits);
  std::vector<uint8_t> row(stride);
  LONG done = 0;
  for (int y = 0; y < b->surface.Height() && done < n; ++y) {
    std::fill(row.begin(), row.end(), 0);
    const uint32_t* src = b->surface.Row(y);
    for (int x = 0; x < b->surface.Width(); ++x) {
      uint32_t p = src[x];
      if (b->bitsPixel == 1) {
        // Only exact white becomes a 1 bit. The leftmost pixel is the highest bit, so x = 9 sets
        // 0x40 in the second byte.
        if (p == 0xFFFFFF) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      } else if (b->bitsPixel == 24) {
        row[x * 3] = p & 0xff;
        row[x * 3 + 1] = (p >> 8) & 0xff;
        row[x * 3 + 2] = (p >> 16) & 0xff;
      } else {
        memcpy(&row[x * 4], &p, 4);
      }
    }
    LONG take = std::min(stride, n - done);
    memcpy(out + done, row.data(), take);
    done += take;
  }
  return done;
}

LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits) {
  auto* b = Lookup<BitmapObj>(hbm, OBJ_BITMAP);
  if (!b || !pvBits) return 0;
  LONG stride = WidthBytes(b);
  int64_t total = static_cast<int64_t>(stride) * b->surface.Height();
  int64_t n = std::min<int64_t>(cb, total);
  const auto* in = static_cast<const uint8_t*>(pvBits);
  // Only whole rows are written. With a stride of 4 and cb of 10, two rows are stored and 8 is
  // returned.
  int rows = static_cast<int>(n / stride);
  for (int y = 0; y < rows; ++y) {
    const uint8_t* row = in + static_cast<size_t>(y) * stride;
    uint32_t* dst = b->surface.Row(y);
    for (int x = 0; x < b->surface.Width(); ++x) {
      if (b->bitsPixel == 1)
        dst[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0;
      else if (b->bitsPixel == 24)
        dst[x] = row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
      else {
        uint32_t p;
        memcpy(&p, row + x * 4, 4);
        // The top byte is cleared so stored pixels keep the 24-bit form that the white test in
        // GetBitmapBits compares with.
        dst[x] = p & 0xFFFFFF;
      }
    }
  }
  return static_cast<LONG>(static_cast<int64_t>(rows) * stride);
}

HGDIOBJ GetStockObject(int i) {
  InitStockObjects();
  if (i < 0 || i > DC_PEN) return nullptr;
  return g_stock[i];
}

BOOL DeleteObject(HGDIOBJ ho) {
  std::lock_guard<std::recursive_mutex> lock(ObjectLock());
  GdiObject* o = LookupObject(ho);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  if (o->selected > 0) {
    // Still selected: freed when the last DC lets it go, so no DC keeps a dangling pointer.
    o->deletePending = true;
    return TRUE;
  }
  FreeObject(o);
  return TRUE;
}

int GetObject(HANDLE h, int c, LPVOID pv) {
  GdiObject* o = LookupObject(h);
  if (!o) return 0;
  // With a null buffer the needed size is returned; otherwise the copy is cut to c bytes, and a c
  // of zero or less copies nothing.
  auto put = [&](const void* src, int size) -> int {
    if (!pv) return size;
    int n = std::min(c, size);
    if (n <= 0) return 0;
    memcpy(pv, src, n);
    return n;
  };
  switch (o->kind) {
    case OBJ_PEN: {
      auto* p = static_cast<PenObj*>(o);
      LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      return put(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<BrushObj*>(o);
      LOGBRUSH lb{static_cast<UINT>(b->style), b->dcBrush ? 0 : b->color, static_cast<ULONG_PTR>(b->hatch)};
      // A system colour brush is resolved at the time of the call, so it reports the current table
      // entry after SetSysColors.
      if (b->sysColorIndex >= 0) lb.lbColor = SysColor(b->sysColorIndex);
      return put(&lb, sizeof lb);
    }
    case OBJ_FONT:
      return put(&static_cast<FontObj*>(o)->lf, sizeof(LOGFONT));
    case OBJ_BITMAP: {
      auto* b = static_cast<BitmapObj*>(o);
      BITMAP bm{0, b->surface.Width(), b->surface.Height(), WidthBytes(b), 1, static_cast<WORD>(b->bitsPixel),
                nullptr};
      return put(&bm, sizeof bm);
    }
    default:
      return 0;
  }
}

// ---- attributes -----------------------------------------------------------------------------

#define DC_OR(ret)                   \
  DeviceContext* dc = LookupDC(hdc); \
  if (!dc) return ret

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  // DC_OR declares the local dc from the parameter named hdc and returns the given value if the
  // lookup fails, so it has to come first and appear once in a function.
  DC_OR(CLR_INVALID);
  COLORREF old = dc->st.textColor;
  dc->st.textColor = color & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC hdc) {
  DC_OR(CLR_INVALID);
  return dc->st.textColor;
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DC_OR(CLR_INVALID);
  COLORREF old = dc->st.bkColor;
  dc->st.bkColor = color & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC hdc) {
  DC_OR(CLR_INVALID);
  return dc->st.bkColor;
}
int SetBkMode(HDC hdc, int mode) {
  DC_OR(0);
  // An invalid mode leaves the state untouched and returns 0, the same result as for an unknown
  // DC.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  int old = dc->st.bkMode;
  dc->st.bkMode = mode;
  return old;
}
int GetBkMode(HDC hdc) {
  DC_OR(0);
  return dc->st.bkMode;
}
int SetROP2(HDC hdc, int rop2) {
  DC_OR(0);
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  int old = dc->st.rop2;
  dc->st.rop2 = rop2;
  return old;
}
int SetStretchBltMode(HDC hdc, int mode) {
  DC_OR(0);
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = dc->st.stretchMode;
  dc->st.stretchMode = mode;
  return old;
}
UINT SetTextAlign(HDC hdc, UINT align) {
  DC_OR(GDI_ERROR);
  UINT old = dc->st.textAlign;
  dc->st.textAlign = align;
  return old;
}
// ---- coordinates ----------------------------------------------------------------------------

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  DC_OR(FALSE);
  // The old origin is written out before the new one is stored, so callers can keep it to restore
  // later.
  if (lppt) *lppt = dc->st.windowOrg;
  dc->st.windowOrg = POINT{x, y};
  return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint) {
  DC_OR(FALSE);
  if (lppoint) *lppoint = dc->st.windowOrg;
  return TRUE;
}
// ---- clipping and regions -------------------------------------------------------------------

int GetClipBox(HDC hdc, LPRECT lprect) {
  DC_OR(RGN_ERROR);
  if (!lprect) return RGN_ERROR;
  std::vector<RECT> rs = dc->ClipRects();
  if (rs.empty()) {
    *lprect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // ClipRects works in surface pixels, so the bounds are converted to the DC's logical coordinates
  // before being returned.
  RECT b = Bounds(rs);
  *lprect = RECT{dc->ToLogX(b.left), dc->ToLogY(b.top), dc->ToLogX(b.right), dc->ToLogY(b.bottom)};
  return RegionKind(rs);
}

namespace {

// Normalising puts the edges in order, so callers may pass corners in either order.
RECT DevRect(DeviceContext* dc, int left, int top, int right, int bottom) {
  return Normalized(RECT{dc->ToDevX(left), dc->ToDevY(top), dc->ToDevX(right), dc->ToDevY(bottom)});
}

// Without a clip, the whole visible area is the starting point for narrowing. An empty list with
// hasClip set is different: it means everything is clipped away.
std::vector<RECT> CurrentClip(DeviceContext* dc) {
  if (dc->st.hasClip) return dc->st.clip;
  Surface* s = dc->Target();
  RECT all = s ? RectAnd(dc->visible, RECT{0, 0, s->Width(), s->Height()}) : RECT{0, 0, 0, 0};
  return RectEmpty(all) ? std::vector<RECT>{} : std::vector<RECT>{all};
}

}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DC_OR(RGN_ERROR);
  dc->st.clip = RectsAnd(CurrentClip(dc), {DevRect(dc, left, top, right, bottom)});
  dc->st.hasClip = true;
  return RegionKind(dc->ClipRects());
}

// Cuts the rectangle out of the current clip. If logical and device coordinates coincide, a clip
// of {10,10,50,50} minus {10,10,50,20} leaves {10,20,50,50}, one rectangle and so SIMPLEREGION.
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DC_OR(RGN_ERROR);
  dc->st.clip = RectsMinus(CurrentClip(dc), DevRect(dc, left, top, right, bottom));
  dc->st.hasClip = true;
  return RegionKind(dc->ClipRects());
}

int SelectClipRgn(HDC hdc, HRGN hrgn) {
  DC_OR(RGN_ERROR);
  if (!hrgn) {
    dc->st.hasClip = false;
    dc->st.clip.clear();
    return RegionKind(dc->ClipRects());
  }
  auto* r = Lookup<RegionObj>(hrgn, OBJ_REGION);
  if (!r) return RGN_ERROR;
  // Region coordinates are device coordinates of the DC (relative to its own origin).
  std::vector<RECT> rs;
  for (const auto& x : r->rects)
    rs.push_back(RECT{x.left + dc->deviceOrigin.x, x.top + dc->deviceOrigin.y, x.right + dc->deviceOrigin.x,
                      x.bottom + dc->deviceOrigin.y});
  dc->st.clip = rs;
  dc->st.hasClip = true;
  // The kind is taken after cutting by the visible area, so a non-empty region lying wholly
  // outside it reports NULLREGION.
  return RegionKind(dc->ClipRects());
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto* r = new RegionObj();
  RECT rc = Normalized(RECT{x1, y1, x2, y2});
  // An empty rectangle still gives a valid handle, to a region with no rectangles, which can serve
  // as a destination for CombineRgn.
  if (!RectEmpty(rc)) r->rects.push_back(rc);
  RegisterObject(r);
  return reinterpret_cast<HRGN>(r);
}

int GetRgnBox(HRGN hrgn, LPRECT lprc) {
  auto* r = Lookup<RegionObj>(hrgn, OBJ_REGION);
  if (!r || !lprc) return RGN_ERROR;
  *lprc = Bounds(r->rects);
  return RegionKind(r->rects);
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  auto* d = Lookup<RegionObj>(hrgnDst, OBJ_REGION);
  auto* a = Lookup<RegionObj>(hrgnSrc1, OBJ_REGION);
  auto* b = Lookup<RegionObj>(hrgnSrc2, OBJ_REGION);
  // The second source is needed in every mode except RGN_COPY, which ignores it.
  if (!d || !a || (iMode != RGN_COPY && !b)) return RGN_ERROR;
  std::vector<RECT> out;
  switch (iMode) {
    case RGN_AND:
      out = RectsAnd(a->rects, b->rects);
      break;
    case RGN_OR:
      out = Union(a->rects, b->rects);
      break;
    case RGN_DIFF:
      out = Minus(a->rects, b->rects);
      break;
    case RGN_XOR:
      // The two differences share no area, so Union merely joins them. For {0,0,10,10} and
      // {5,0,15,10} the result is {0,0,5,10} and {10,0,15,10}.
      out = Union(Minus(a->rects, b->rects), Minus(b->rects, a->rects));
      break;
    case RGN_COPY:
      out = a->rects;
      break;
    default:
      return RGN_ERROR;
  }
  // The result is stored only once complete, so the destination may also be a source, and an
  // unknown mode leaves it unchanged.
  d->rects = out;
  return RegionKind(out);
}

// Right and bottom edges are outside, so {0,0,10,10} contains (9,9) but not (10,9).
BOOL PtInRegion(HRGN hrgn, int x, int y) {
  auto* r = Lookup<RegionObj>(hrgn, OBJ_REGION);
  if (!r) return FALSE;
  for (const auto& rc : r->rects)
    if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return TRUE;
  return FALSE;
}
