// What the drawing handles point to, shared by the parts of the drawing library (not for callers).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace gdi {

class FontFace;

struct GdiObject {
  explicit GdiObject(DWORD k) : kind(k) {}
  virtual ~GdiObject() = default;
  DWORD kind;
  bool stock = false;
  int selected = 0;             // number of device contexts holding it
  bool deletePending = false;   // DeleteObject while selected: freed once released
};

struct PenObj : GdiObject {
  PenObj() : GdiObject(OBJ_PEN) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: takes the DC's pen colour
};

struct BitmapObj;

struct BrushObj : GdiObject {
  BrushObj() : GdiObject(OBJ_BRUSH) {}
  int style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  Surface pattern;  // BS_PATTERN: copy of the bitmap taken at creation
  bool dcBrush = false;
  int sysColorIndex = -1;  // brushes of GetSysColorBrush follow SetSysColors
};

struct FontObj : GdiObject {
  FontObj() : GdiObject(OBJ_FONT) {}
  LOGFONT lf{};
  std::shared_ptr<FontFace> face;  // resolved on first use
};

struct BitmapObj : GdiObject {
  BitmapObj() : GdiObject(OBJ_BITMAP) {}
  Surface surface;
  int bitsPixel = 32;
  struct DeviceContext* owner = nullptr;  // memory DC it is selected into
};

struct RegionObj : GdiObject {
  RegionObj() : GdiObject(OBJ_REGION) {}
  std::vector<RECT> rects;  // disjoint rectangles; empty = null region
};

// Attributes saved and restored by SaveDC/RestoreDC.
struct DcState {
  PenObj* pen = nullptr;
  BrushObj* brush = nullptr;
  FontObj* font = nullptr;
  BitmapObj* bitmap = nullptr;
  POINT cur{0, 0};
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  POINT brushOrg{0, 0};
  bool hasClip = false;
  std::vector<RECT> clip;  // device coordinates, valid when hasClip
};

struct DeviceContext {
  uint32_t magic = 0x44435844;  // checked on every call
  bool memory = false;
  // Window DCs draw into a surface they do not own, at an origin, inside a visible box.
  Surface* external = nullptr;
  POINT deviceOrigin{0, 0};
  RECT visible{0, 0, 0, 0};  // surface coordinates; for memory DCs the bitmap bounds
  BitmapObj* defaultBitmap = nullptr;
  DcState st;
  std::vector<DcState> saved;

  Surface* Target();
  // Effective clip in surface coordinates: visible box cut by the selected clip region.
  std::vector<RECT> ClipRects();
  int ToDevX(int x) const { return x - st.windowOrg.x + st.viewportOrg.x + deviceOrigin.x; }
  int ToDevY(int y) const { return y - st.windowOrg.y + st.viewportOrg.y + deviceOrigin.y; }
  int ToLogX(int x) const { return x + st.windowOrg.x - st.viewportOrg.x - deviceOrigin.x; }
  int ToLogY(int y) const { return y + st.windowOrg.y - st.viewportOrg.y - deviceOrigin.y; }
};

// Handle table: every handle given out is checked before use.
std::recursive_mutex& ObjectLock();
void RegisterObject(GdiObject* o);
GdiObject* LookupObject(HGDIOBJ h);
template <typename T>
T* Lookup(HGDIOBJ h, DWORD kind) {
  GdiObject* o = LookupObject(h);
  return (o && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
DeviceContext* LookupDC(HDC h);
HDC RegisterDC(DeviceContext* dc);
void UnregisterDC(DeviceContext* dc);
void ReleaseSelected(GdiObject* o);
void AcquireSelected(GdiObject* o);

// Rectangle helpers.
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT RectAnd(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
         a.bottom < b.bottom ? a.bottom : b.bottom};
  if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}
inline RECT Normalized(const RECT& r) {
  RECT n = r;
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  return n;
}
std::vector<RECT> RectsAnd(const std::vector<RECT>& a, const std::vector<RECT>& b);
std::vector<RECT> RectsMinus(const std::vector<RECT>& a, const RECT& b);
RECT Bounds(const std::vector<RECT>& rs);

// Binary raster operations on pixel values.
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t ApplyRop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst);
// Brush colour at a surface position (patterns and hatches follow the brush origin); false where a
// transparent hatch leaves the destination alone.
bool BrushPixel(const DeviceContext* dc, const BrushObj* b, int x, int y, uint32_t* out);
BrushObj* BrushFromHandle(HBRUSH hbr);  // also accepts a system colour index + 1
bool BrushIsNull(const BrushObj* b);
// Fill device-space span [x0, x1) of row y through the clip with the brush and a binary op.
void FillSpan(DeviceContext* dc, const std::vector<RECT>& clip, int y, int x0, int x1, const BrushObj* b, int rop2);
void PutPixel(DeviceContext* dc, const std::vector<RECT>& clip, int x, int y, uint32_t color, int rop2);

// System colour brushes and stock objects.
void InitStockObjects();
COLORREF SysColor(int index);
FontObj* DefaultFont();

// Text engine (FreeType).
struct GlyphBitmap {
  int width = 0, rows = 0, left = 0, top = 0, advance = 0;
  std::vector<uint8_t> alpha;
};
class FontFace {
 public:
  virtual ~FontFace() = default;
  virtual const TEXTMETRIC& Metrics() const = 0;
  virtual const GlyphBitmap& Glyph(unsigned codepoint) = 0;
  virtual int UnderlinePos() const = 0;    // pixels below the baseline
  virtual int LineThickness() const = 0;
  virtual std::string FaceName() const = 0;
};
std::shared_ptr<FontFace> ResolveFace(const LOGFONT& lf);
FontFace* FaceOf(DeviceContext* dc);
unsigned ByteToCodepoint(unsigned char c);

}  // namespace gdi
