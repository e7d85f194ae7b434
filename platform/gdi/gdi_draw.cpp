// Raster primitives: raster operations, lines, shapes, fills, edges, blits, gradients and pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

// Combines a pen pixel p with a destination pixel d, bit by bit, on 24-bit pixel values. The four
// cases up front are shortcuts for what the general path below also yields.
uint32_t ApplyRop2(int rop2, uint32_t p, uint32_t d) {
  switch (rop2) {
    case R2_COPYPEN:
      return p;
    case R2_NOT:
      return ~d & 0xFFFFFF;
    case R2_XORPEN:
      return (p ^ d) & 0xFFFFFF;
    case R2_NOP:
      return d;
    default:
      break;
  }
  // The code minus one is the truth table over (pen bit, destination bit).
  unsigned f = static_cast<unsigned>(rop2 - 1) & 0xF;
  // Each set bit of f adds the positions where pen and destination have one combination of values.
  // R2_MASKPEN is 9, so f is 8 and the result is p & d. R2_XORPEN is 7, so f is 6 = 4 + 2, which
  // gives (p & ~d) | (~p & d).
  uint32_t r = 0;
  if (f & 8) r |= p & d;
  if (f & 4) r |= p & ~d;
  if (f & 2) r |= ~p & d;
  if (f & 1) r |= ~p & ~d;
  // The complements set the unused top byte, so it is cut off again.
  return r & 0xFFFFFF;
}

// Combines pattern p, source s and destination d. Bits 16 to 23 of the code are the truth table,
// and the remaining bits are ignored. The cases listed are common tables done in one operation.
// The loop handles the rest.
uint32_t ApplyRop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  unsigned f = (rop >> 16) & 0xFF;
  switch (f) {
    case 0xCC:
      return s;
    case 0xF0:
      return p;
    case 0x55:
      return ~d & 0xFFFFFF;
    case 0x00:
      return 0;
    case 0xFF:
      return 0xFFFFFF;
    case 0x66:
      return s ^ d;
    case 0x88:
      return s & d;
    case 0xEE:
      return s | d;
    default:
      break;
  }
  // Truth table indexed by (pattern, source, destination) bits.
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(f & (1u << i))) continue;
    // Selects the bit positions where pattern, source and destination match the bits of i. For
    // MERGEPAINT the table is 0xBB: only entries 2 and 6 are clear, the ones with source 1 and
    // destination 0, so the result is ~s | d.
    uint32_t m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= m;
  }
  return r & 0xFFFFFF;
}

namespace {

// Indexed by the brush's hatch number, then by the row of the 8 by 8 tile. The highest bit is the
// leftmost pixel, which is why BrushPixel tests 0x80 >> px. The hatch number is not range checked
// there, so it must lie in 0 to 5.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Keeps tile indexes in range left of and above the origin, where % gives a negative result: -3 %
// 8 is -3, which becomes 5. m must be positive.
int Mod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

// Tested before BrushPixel is called, because that function reads through the pointer without a
// check.
bool BrushIsNull(const BrushObj* b) { return !b || b->style == BS_NULL; }

BrushObj* BrushFromHandle(HBRUSH hbr) {
  auto v = reinterpret_cast<uintptr_t>(hbr);
  // Window code may pass a system colour index plus one in place of a brush handle. The plus one
  // keeps index 0 apart from a null handle: COLOR_WINDOW is 5, arrives as 6 and is looked up as 5
  // again.
  if (v >= 1 && v <= COLOR_MENUBAR + 1) return Lookup<BrushObj>(GetSysColorBrush(static_cast<int>(v) - 1), OBJ_BRUSH);
  return Lookup<BrushObj>(hbr, OBJ_BRUSH);
}

// Finds the brush colour for one pixel in surface coordinates. False means that the pixel must be
// left alone, and *out is then not written.
bool BrushPixel(const DeviceContext* dc, const BrushObj* b, int x, int y, uint32_t* out) {
  switch (b->style) {
    case BS_SOLID:
      // The DC brush and the system colour brushes are resolved at each call, so they follow later
      // colour changes. A negative sysColorIndex marks a brush with a colour of its own.
      if (b->dcBrush)
        *out = ColorToPixel(dc->st.dcBrushColor);
      else if (b->sysColorIndex >= 0)
        *out = ColorToPixel(SysColor(b->sysColorIndex));
      else
        *out = ColorToPixel(b->color);
      return true;
    case BS_HATCHED: {
      // The tile is anchored to the brush origin plus the DC's device origin, not to the surface,
      // so a pattern moves along with the area the DC draws in.
      int px = Mod(x - dc->st.brushOrg.x - dc->deviceOrigin.x, 8);
      int py = Mod(y - dc->st.brushOrg.y - dc->deviceOrigin.y, 8);
      if (kHatch[b->hatch][py] & (0x80 >> px)) {
        *out = ColorToPixel(b->color);
        return true;
      }
      // The gaps between hatch lines are painted only in OPAQUE mode. In transparent mode the old
      // picture shows through.
      if (dc->st.bkMode == OPAQUE) {
        *out = ColorToPixel(dc->st.bkColor);
        return true;
      }
      return false;
    }
    case BS_PATTERN: {
      // Pattern width and height must not be zero, as Mod divides by them.
      int px = Mod(x - dc->st.brushOrg.x - dc->deviceOrigin.x, b->pattern.Width());
      int py = Mod(y - dc->st.brushOrg.y - dc->deviceOrigin.y, b->pattern.Height());
      *out = b->pattern.At(px, py);
      return true;
    }
    default:
      return false;
  }
}

// Fills columns x0 up to but not including x1 on row y, cut to each clip rectangle. The rectangles
// must not overlap, or an operation such as XOR would hit the shared pixels twice.
void FillSpan(DeviceContext* dc, const std::vector<RECT>& clip, int y, int x0, int x1, const BrushObj* b, int rop2) {
  if (BrushIsNull(b) || x1 <= x0) return;
  Surface* s = dc->Target();
  if (!s) return;
  for (const auto& r : clip) {
    if (y < r.top || y >= r.bottom) continue;
    int a = std::max<int>(x0, r.left), e = std::min<int>(x1, r.right);
    if (a >= e) continue;
    uint32_t* row = s->Row(y);
    // A solid brush has the same colour everywhere and a plain copy ignores the old pixel, so one
    // lookup serves the whole span.
    if (b->style == BS_SOLID && rop2 == R2_COPYPEN) {
      uint32_t c;
      BrushPixel(dc, b, a, y, &c);
      std::fill(row + a, row + e, c);
      continue;
    }
    for (int x = a; x < e; ++x) {
      uint32_t c;
      if (BrushPixel(dc, b, x, y, &c)) row[x] = ApplyRop2(rop2, c, row[x]);
    }
  }
}

// Draws through the first clip rectangle that holds the point and then returns, so a pixel is
// changed at most once per call.
void PutPixel(DeviceContext* dc, const std::vector<RECT>& clip, int x, int y, uint32_t color, int rop2) {
  Surface* s = dc->Target();
  if (!s) return;
  for (const auto& r : clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      uint32_t& d = s->Row(y)[x];
      d = ApplyRop2(rop2, color, d);
      return;
    }
}

}  // namespace gdi

using namespace gdi;

namespace {

// Run lengths in steps, alternating dash and gap and starting with a dash. A count of 0 means an
// unbroken line.
struct PenPattern {
  const int* dashes = nullptr;
  int count = 0;
};

// The arrays are static because the result points into them. Styles not listed, PS_SOLID and
// PS_INSIDEFRAME among them, give the empty pattern.
PenPattern PatternOf(int style) {
  static const int dash[] = {18, 6};
  static const int dot[] = {3, 3};
  static const int dashdot[] = {9, 6, 3, 6};
  static const int dashdotdot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH:
      return {dash, 2};
    case PS_DOT:
      return {dot, 2};
    case PS_DASHDOT:
      return {dashdot, 4};
    case PS_DASHDOTDOT:
      return {dashdotdot, 6};
    default:
      return {};
  }
}

uint32_t PenColor(const DeviceContext* dc, const PenObj* p) {
  return ColorToPixel(p->dcPen ? dc->st.dcPenColor : p->color);
}

// Whether step i (0-based from the line start) falls on a dash; patterns scale with the pen width.
bool OnDash(const PenPattern& pat, int width, int i) {
  // For PS_DASH with width 1 the total is 24: steps 0 to 17 are on, 18 to 23 are a gap, and step
  // 24 starts the next dash. The width must be at least 1 for a dashed style, because i % total
  // divides by it.
  if (!pat.count) return true;
  int total = 0;
  for (int k = 0; k < pat.count; ++k) total += pat.dashes[k] * width;
  int pos = i % total;
  for (int k = 0; k < pat.count; ++k) {
    int len = pat.dashes[k] * width;
    // Even entries are dashes, odd ones gaps.
    if (pos < len) return (k % 2) == 0;
    pos -= len;
  }
  return true;
}

// Fill a w x w square per point, one span per row (the union along a straight run is convex).
void StampRun(DeviceContext* dc, const std::vector<RECT>& clip, const std::vector<POINT>& pts, int w, uint32_t color,
              int rop2) {
  if (pts.empty()) return;
  // Pixels of the square to the left of and above the point. Width 3 covers -1 to +1, width 4
  // covers -1 to +2.
  int off = (w - 1) / 2;
  int ymin = pts[0].y, ymax = pts[0].y;
  for (const auto& p : pts) {
    ymin = std::min<int>(ymin, p.y);
    ymax = std::max<int>(ymax, p.y);
  }
  int rows = ymax - ymin + w;
  // Collects one span per row before anything is drawn. Neighbouring squares overlap, and stamping
  // them one by one would apply an XOR pen several times to the same pixel. The starting values
  // make an untouched row an empty span.
  std::vector<int> lo(rows, INT32_MAX), hi(rows, INT32_MIN);
  for (const auto& p : pts)
    for (int k = 0; k < w; ++k) {
      int r = p.y - ymin + k;
      lo[r] = std::min<int>(lo[r], p.x - off);
      hi[r] = std::max<int>(hi[r], p.x - off + w);
    }
  for (int r = 0; r < rows; ++r)
    for (int x = lo[r]; x < hi[r]; ++x) PutPixel(dc, clip, x, ymin - off + r, color, rop2);
}

// Device-space line from (x0, y0) to (x1, y1); the end point is left out for thin pens.
void DrawLine(DeviceContext* dc, int x0, int y0, int x1, int y1) {
  // Walks the line with an integer error term and gathers points into runs, which are drawn
  // whenever the pen changes between dash and gap.
  PenObj* pen = dc->st.pen;
  if (!pen || pen->style == PS_NULL) return;
  std::vector<RECT> clip = dc->ClipRects();
  if (clip.empty()) return;
  uint32_t color = PenColor(dc, pen);
  uint32_t bk = ColorToPixel(dc->st.bkColor);
  PenPattern pat = PatternOf(pen->style);
  int w = pen->width;
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // One step along the longer axis per pixel. From (0, 0) to (5, 2) this gives 5 steps, on columns
  // 0 to 4, so joined thin segments do not draw the shared point twice.
  int steps = std::max(dx, dy);
  if (w > 1) steps += 1;  // wide pens cover their end point
  std::vector<POINT> on, off;
  int err = dx - dy;
  int x = x0, y = y0;
  // Draws a finished run and empties it. Wide pens need the whole run at once, so that StampRun
  // can merge its overlapping squares.
  auto flush = [&](std::vector<POINT>& run, uint32_t c) {
    if (run.empty()) return;
    if (w == 1)
      for (const auto& p : run) PutPixel(dc, clip, p.x, p.y, c, dc->st.rop2);
    else
      StampRun(dc, clip, run, w, c, dc->st.rop2);
    run.clear();
  };
  bool prevOn = true;
  for (int i = 0; i < steps; ++i) {
    bool d = OnDash(pat, w, i);
    if (d != prevOn) {
      // The finished run takes its own colour, so this must happen before prevOn changes. Drawing
      // here also keeps separate dashes from being merged into one stamp.
      flush(prevOn ? on : off, prevOn ? color : bk);
      prevOn = d;
    }
    if (d)
      on.push_back(POINT{x, y});
    else if (dc->st.bkMode == OPAQUE)
      off.push_back(POINT{x, y});
    // Both tests can pass in one step, which moves diagonally. With dx = 5 and dy = 2, err starts
    // at 3 and the points are (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2). Both tests use the e2
    // taken before err is changed.
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
  // At most one of the two runs still holds points, since the other was emptied at the last
  // change. Flushing an empty run does nothing.
  flush(on, color);
  flush(off, bk);
}

// Scanline fill of a polygon in device coordinates: pixel rows sample at their top edge and
// columns from ceil(left crossing) to before ceil(right crossing), so right and bottom edges stay out.
void FillPolygonDev(DeviceContext* dc, const std::vector<POINT>& pts, const BrushObj* brush) {
  if (BrushIsNull(brush) || pts.size() < 3) return;
  std::vector<RECT> clip = dc->ClipRects();
  if (clip.empty()) return;
  int ymin = pts[0].y, ymax = pts[0].y;
  for (const auto& p : pts) {
    ymin = std::min<int>(ymin, p.y);
    ymax = std::max<int>(ymax, p.y);
  }
  // Limits the rows to the clip bounds, so a shape reaching far outside costs no time there.
  RECT cb = Bounds(clip);
  ymin = std::max<int>(ymin, cb.top);
  ymax = std::min<int>(ymax, cb.bottom);
  size_t n = pts.size();
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  for (int y = ymin; y < ymax; ++y) {
    xs.clear();
    for (size_t i = 0; i < n; ++i) {
      POINT a = pts[i], b = pts[(i + 1) % n];
      // A horizontal edge crosses no row, and the division by the height below would fail on it.
      if (a.y == b.y) continue;
      // The direction has to be read before the swap, which orders the end points from top to
      // bottom.
      int dir = a.y < b.y ? 1 : -1;
      if (a.y > b.y) std::swap(a, b);
      // An edge owns its top row but not its bottom row, so a vertex shared by an upper and a
      // lower edge counts as one crossing.
      if (y < a.y || y >= b.y) continue;
      // For an edge from (0, 0) to (10, 4), row 1 crosses at 0 + 1 * 10 / 4 = 2.5, and the span
      // begins or ends at column 3.
      double x = a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y);
      xs.push_back({x, dir});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
    if (dc->st.polyFillMode == WINDING) {
      // Fills between two crossings while the sum of directions is not zero. Two nested squares
      // drawn the same way give sums 1, 2, 1, 0, so the inner one is filled too. The alternate
      // mode below pairs the crossings and leaves it open.
      int wind = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        wind += xs[i].dir;
        if (wind != 0)
          FillSpan(dc, clip, y, static_cast<int>(std::ceil(xs[i].x)), static_cast<int>(std::ceil(xs[i + 1].x)), brush,
                   dc->st.rop2);
      }
    } else {
      for (size_t i = 0; i + 1 < xs.size(); i += 2)
        FillSpan(dc, clip, y, static_cast<int>(std::ceil(xs[i].x)), static_cast<int>(std::ceil(xs[i + 1].x)), brush,
                 dc->st.rop2);
    }
  }
}

// Span [x0, x1) of a rounded shape for pixel row y: an ellipse (rx, ry as half the box) or a
// rounded rectangle whose corners are quarter ellipses.
bool ShapeSpan(double l, double t, double r, double b, double rx, double ry, int y, int* x0, int* x1) {
  // Rows are sampled at their centre, not at their top edge as in FillPolygonDev.
  double py = y + 0.5;
  if (py < t || py > b || r <= l) return false;
  double inset = 0;
  // dy is the distance from the corner ellipse's centre line as a fraction of ry. It stays 0
  // between the corners, where the side is straight and the inset is 0.
  if (rx > 0 && ry > 0) {
    double dy = 0;
    if (py < t + ry)
      dy = (t + ry - py) / ry;
    else if (py > b - ry)
      dy = (py - (b - ry)) / ry;
    if (dy > 1) return false;
    inset = rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy));
  }
  // Keeps the columns whose centres lie inside. For a 10 by 10 ellipse and y = 0, dy is 0.9 and
  // the inset about 2.82, which gives x0 = 3 and x1 = 7, columns 3 to 6.
  double a = l + inset, e = r - inset;
  *x0 = static_cast<int>(std::ceil(a - 0.5));
  *x1 = static_cast<int>(std::floor(e - 0.5)) + 1;
  return *x1 > *x0;
}

// Ellipse or rounded rectangle: interior with the brush, outline with the pen.
void DrawRounded(DeviceContext* dc, RECT box, double rx, double ry, bool ellipse) {
  std::vector<RECT> clip = dc->ClipRects();
  if (clip.empty() || RectEmpty(box)) return;
  PenObj* pen = dc->st.pen;
  bool hasPen = pen && pen->style != PS_NULL;
  int w = hasPen ? pen->width : 0;
  double l = box.left, t = box.top, r = box.right, b = box.bottom;
  // Without a pen the shape loses a pixel at the right and at the bottom, as Rectangle does.
  if (!hasPen) {
    r -= 1;
    b -= 1;
  }
  // For an ellipse the radii passed in are ignored and taken from the box. Otherwise rx and ry are
  // full corner sizes, so they are halved and then capped at half the box.
  if (ellipse) {
    rx = (r - l) / 2;
    ry = (b - t) / 2;
  } else {
    rx = std::min(rx / 2, (r - l) / 2);
    ry = std::min(ry / 2, (b - t) / 2);
  }
  uint32_t pc = hasPen ? PenColor(dc, pen) : 0;
  for (int y = box.top; y < box.bottom; ++y) {
    int o0, o1;
    if (!ShapeSpan(l, t, r, b, rx, ry, y, &o0, &o1)) continue;
    int i0 = 0, i1 = 0;
    // The interior is the same shape pulled in by the pen width on each side. It returns false on
    // rows that lie wholly inside the pen, such as the top and bottom of the ring.
    bool inner = ShapeSpan(l + w, t + w, r - w, b - w, std::max(0.0, rx - w), std::max(0.0, ry - w), y, &i0, &i1);
    if (!hasPen) {
      FillSpan(dc, clip, y, o0, o1, dc->st.brush, dc->st.rop2);
      continue;
    }
    if (inner) {
      FillSpan(dc, clip, y, i0, i1, dc->st.brush, dc->st.rop2);
      // The limits keep pen and brush pixels apart, so each pixel gets one raster operation.
      for (int x = o0; x < std::min(i0, o1); ++x) PutPixel(dc, clip, x, y, pc, dc->st.rop2);
      for (int x = std::max(i1, o0); x < o1; ++x) PutPixel(dc, clip, x, y, pc, dc->st.rop2);
    } else {
      for (int x = o0; x < o1; ++x) PutPixel(dc, clip, x, y, pc, dc->st.rop2);
    }
  }
}

// Takes device coordinates with exclusive right and bottom edges. A reversed rectangle draws
// nothing, because the row loop or FillSpan finds an empty range.
void FillDevRect(DeviceContext* dc, const RECT& r, const BrushObj* b, int rop2) {
  std::vector<RECT> clip = dc->ClipRects();
  for (int y = r.top; y < r.bottom; ++y) FillSpan(dc, clip, y, r.left, r.right, b, rop2);
}

// Writes the pixel value directly, without brush or raster operation. The caller passes the clip
// list, so several fills in a row fetch it once.
void SolidDevRect(DeviceContext* dc, const std::vector<RECT>& clip, const RECT& r, uint32_t c) {
  Surface* s = dc->Target();
  if (!s) return;
  for (const auto& cr : clip) {
    RECT i = RectAnd(cr, r);
    for (int y = i.top; y < i.bottom; ++y) std::fill(s->Row(y) + i.left, s->Row(y) + i.right, c);
  }
}

// Maps the corners one by one and does not sort them, so reversed input stays reversed. Callers
// that accept it apply Normalized to the result.
RECT LogToDev(DeviceContext* dc, const RECT& r) {
  return RECT{dc->ToDevX(r.left), dc->ToDevY(r.top), dc->ToDevX(r.right), dc->ToDevY(r.bottom)};
}

}  // namespace

// ---- lines and shapes -----------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // The old position must be handed out before it is overwritten. lppt may be null.
  if (lppt) *lppt = dc->st.cur;
  dc->st.cur = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->st.cur;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // The current position is kept in logical units and converted only here, so a mapping change
  // between two calls applies to both ends.
  DrawLine(dc, dc->ToDevX(dc->st.cur.x), dc->ToDevY(dc->st.cur.y), dc->ToDevX(x), dc->ToDevY(y));
  // Moves on even when nothing was drawn, for example with a null pen.
  dc->st.cur = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  // Neither reads nor changes the current position. DrawLine counts its steps from zero, so a dash
  // pattern starts afresh at each point.
  for (int i = 0; i + 1 < cpt; ++i)
    DrawLine(dc, dc->ToDevX(apt[i].x), dc->ToDevY(apt[i].y), dc->ToDevX(apt[i + 1].x), dc->ToDevY(apt[i + 1].y));
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  std::vector<POINT> dev(cpt);
  for (int i = 0; i < cpt; ++i) dev[i] = POINT{dc->ToDevX(apt[i].x), dc->ToDevY(apt[i].y)};
  // The fill comes first so that the outline lies on top. Two points pass the check above, but the
  // fill needs three, so only the line there and back is drawn.
  FillPolygonDev(dc, dev, dc->st.brush);
  for (int i = 0; i < cpt; ++i) {
    const POINT& a = dev[i];
    const POINT& b = dev[(i + 1) % cpt];
    DrawLine(dc, a.x, a.y, b.x, b.y);
  }
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  RECT r = Normalized(LogToDev(dc, RECT{left, top, right, bottom}));
  if (RectEmpty(r)) return TRUE;
  PenObj* pen = dc->st.pen;
  if (!pen || pen->style == PS_NULL) {
    // Without a pen the filled area is one pixel smaller in both directions.
    FillDevRect(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, dc->st.brush, dc->st.rop2);
    return TRUE;
  }
  int w = pen->width;
  // Solid and wide pens are painted as a frame of rectangles. Only a thin dashed pen goes on to
  // DrawLine at the end.
  if (pen->style == PS_SOLID || pen->style == PS_INSIDEFRAME || w > 1) {
    RECT outer = r;
    // A wide pen is centred on the border pixels. With w = 3 and r from 10 to 20, off is 1 and
    // outer runs from 9 to 21, so the left side covers columns 9 to 11 and the right side 18 to
    // 20. PS_INSIDEFRAME stays within r.
    if (pen->style != PS_INSIDEFRAME && w > 1) {
      int off = (w - 1) / 2;
      outer = RECT{r.left - off, r.top - off, r.right - 1 - off + w, r.bottom - 1 - off + w};
    }
    RECT inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
    if (!RectEmpty(inner)) FillDevRect(dc, inner, dc->st.brush, dc->st.rop2);
    std::vector<RECT> clip = dc->ClipRects();
    uint32_t c = PenColor(dc, pen);
    // Cutting the interior out of the outer rectangle paints each frame pixel once, corners
    // included, which matters for XOR pens. With no interior left, the whole rectangle is pen.
    std::vector<RECT> frame{outer};
    if (!RectEmpty(inner)) frame = RectsMinus(frame, inner);
    for (const auto& f : frame)
      for (int y = f.top; y < f.bottom; ++y)
        for (int x = f.left; x < f.right; ++x) PutPixel(dc, clip, x, y, c, dc->st.rop2);
    return TRUE;
  }
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (!RectEmpty(inner)) FillDevRect(dc, inner, dc->st.brush, dc->st.rop2);
  // The edges are exclusive, so the last column and row are right - 1 and bottom - 1. Each side
  // leaves out its end point and the next side starts there, so corners are drawn once.
  POINT p[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  for (int i = 0; i < 4; ++i) DrawLine(dc, p[i].x, p[i].y, p[(i + 1) % 4].x, p[(i + 1) % 4].y);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  DrawRounded(dc, Normalized(LogToDev(dc, RECT{left, top, right, bottom})), 0, 0, true);
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  int dx = dc->ToDevX(x), dy = dc->ToDevY(y);
  for (const auto& r : dc->ClipRects())
    if (dx >= r.left && dx < r.right && dy >= r.top && dy < r.bottom) {
      // Stores the colour directly; the DC's raster operation has no part in it.
      dc->Target()->Set(dx, dy, ColorToPixel(color));
      return color & 0xFFFFFF;
    }
  return CLR_INVALID;
}

// SetPixel returns its colour cut to 24 bits, so a successful call cannot be mistaken for
// CLR_INVALID.
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  int dx = dc->ToDevX(x), dy = dc->ToDevY(y);
  // A point outside the clip area gives CLR_INVALID, even where the surface has a pixel.
  for (const auto& r : dc->ClipRects())
    if (dx >= r.left && dx < r.right && dy >= r.top && dy < r.bottom) return PixelToColor(dc->Target()->At(dx, dy));
  return CLR_INVALID;
}

// ---- fills ----------------------------------------------------------------------------------

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  DeviceContext* dc = LookupDC(hDC);
  BrushObj* b = BrushFromHandle(hbr);
  if (!dc || !lprc || !b) return 0;
  // Copies the brush whatever raster operation the DC has set. The rectangle is not normalised, so
  // a reversed one fills nothing and still returns 1.
  FillDevRect(dc, LogToDev(dc, *lprc), b, R2_COPYPEN);
  return 1;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  DeviceContext* dc = LookupDC(hDC);
  BrushObj* b = BrushFromHandle(hbr);
  if (!dc || !lprc || !b) return 0;
  RECT r = LogToDev(dc, *lprc);
  if (RectEmpty(r)) return 1;
  // The border is one device pixel thick under any mapping, because the inner rectangle is taken
  // after the conversion.
  std::vector<RECT> frame = RectsMinus({r}, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
  for (const auto& f : frame) FillDevRect(dc, f, b, R2_COPYPEN);
  return 1;
}

BOOL InvertRect(HDC hDC, const RECT* lprc) {
  DeviceContext* dc = LookupDC(hDC);
  if (!dc || !lprc) return FALSE;
  RECT r = LogToDev(dc, *lprc);
  Surface* s = dc->Target();
  // Flips the 24 colour bits, so a second call with the same rectangle and clipping restores the
  // picture.
  for (const auto& c : dc->ClipRects()) {
    RECT i = RectAnd(c, r);
    for (int y = i.top; y < i.bottom; ++y)
      for (int x = i.left; x < i.right; ++x) s->Row(y)[x] ^= 0xFFFFFF;
  }
  return TRUE;
}

BOOL DrawFocusRect(HDC hDC, const RECT* lprc) {
  DeviceContext* dc = LookupDC(hDC);
  if (!dc || !lprc) return FALSE;
  RECT r = Normalized(LogToDev(dc, *lprc));
  if (RectEmpty(r)) return TRUE;
  std::vector<RECT> clip = dc->ClipRects();
  // Every other pixel of the border is inverted, so a second call takes the rectangle away.
  auto dot = [&](int x, int y) {
    // Parity is counted from the rectangle's own corner, so the same rectangle always picks the
    // same pixels.
    if (((x - r.left) + (y - r.top)) % 2 == 0) PutPixel(dc, clip, x, y, 0xFFFFFF, R2_XORPEN);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // In a rectangle one row high, top and bottom are the same line. Drawing it twice would undo
    // the XOR. The test for the right column guards narrow rectangles in the same way.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

namespace {

// Paints one ring, one pixel wide, and then shrinks r by the sides it drew, so the next call lands
// just inside.
void EdgeLines(DeviceContext* dc, const std::vector<RECT>& clip, RECT& r, UINT flags, COLORREF tl, COLORREF br) {
  uint32_t a = ColorToPixel(tl), b = ColorToPixel(br);
  if (flags & BF_LEFT) SolidDevRect(dc, clip, RECT{r.left, r.top, r.left + 1, r.bottom}, a);
  if (flags & BF_TOP) SolidDevRect(dc, clip, RECT{r.left, r.top, r.right, r.top + 1}, a);
  // Right and bottom come after left and top, so the top right and bottom left corners take the br
  // colour.
  if (flags & BF_RIGHT) SolidDevRect(dc, clip, RECT{r.right - 1, r.top, r.right, r.bottom}, b);
  if (flags & BF_BOTTOM) SolidDevRect(dc, clip, RECT{r.left, r.bottom - 1, r.right, r.bottom}, b);
  if (flags & BF_LEFT) r.left += 1;
  if (flags & BF_TOP) r.top += 1;
  if (flags & BF_RIGHT) r.right -= 1;
  if (flags & BF_BOTTOM) r.bottom -= 1;
}

}  // namespace

BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !qrc) return FALSE;
  std::vector<RECT> clip = dc->ClipRects();
  RECT r = LogToDev(dc, *qrc);
  if (grfFlags & (BF_FLAT | BF_MONO)) {
    COLORREF c = (grfFlags & BF_MONO) ? SysColor(COLOR_WINDOWFRAME) : SysColor(COLOR_BTNSHADOW);
    if (edge & BDR_OUTER) EdgeLines(dc, clip, r, grfFlags, c, c);
    if (edge & BDR_INNER) {
      COLORREF f = (grfFlags & BF_MONO) ? SysColor(COLOR_WINDOW) : SysColor(COLOR_BTNFACE);
      EdgeLines(dc, clip, r, grfFlags, f, f);
    }
  } else {
    // The outer ring must precede the inner one, because each call shrinks r. If both raised and
    // sunken bits are set, raised wins. EDGE_RAISED draws two rings, which leaves 16 by 16 of a 20
    // by 20 rectangle.
    if (edge & BDR_RAISEDOUTER)
      EdgeLines(dc, clip, r, grfFlags, SysColor(COLOR_3DLIGHT), SysColor(COLOR_3DDKSHADOW));
    else if (edge & BDR_SUNKENOUTER)
      EdgeLines(dc, clip, r, grfFlags, SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNHIGHLIGHT));
    if (edge & BDR_RAISEDINNER)
      EdgeLines(dc, clip, r, grfFlags, SysColor(COLOR_BTNHIGHLIGHT), SysColor(COLOR_BTNSHADOW));
    else if (edge & BDR_SUNKENINNER)
      EdgeLines(dc, clip, r, grfFlags, SysColor(COLOR_3DDKSHADOW), SysColor(COLOR_3DLIGHT));
  }
  if (grfFlags & BF_MIDDLE) SolidDevRect(dc, clip, r, ColorToPixel(SysColor(COLOR_BTNFACE)));
  // The caller's rectangle changes only on request. It gets what is left inside the rings, turned
  // back into logical units.
  if (grfFlags & BF_ADJUST) {
    *qrc = RECT{dc->ToLogX(r.left), dc->ToLogY(r.top), dc->ToLogX(r.right), dc->ToLogY(r.bottom)};
  }
  return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !lprc) return FALSE;
  std::vector<RECT> clip = dc->ClipRects();
  // Works on a copy, so BF_ADJUST below does not reach the caller unless DFCS_ADJUSTRECT asks for
  // it.
  RECT r = *lprc;
  if (uType == DFC_BUTTON && (uState & 0xFF) == DFCS_BUTTONPUSH) {
    UINT edge = (uState & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
    DrawEdge(hdc, &r, edge, BF_RECT | BF_MIDDLE | ((uState & DFCS_FLAT) ? BF_FLAT : 0) | BF_ADJUST);
    if (uState & DFCS_ADJUSTRECT) *lprc = r;
    return TRUE;
  }
  if (uType == DFC_BUTTON) {
    // Check and radio marks: a 13-pixel box in the middle of the left edge.
    RECT d = LogToDev(dc, r);
    // The box shrinks to fit a smaller rectangle. In one 16 pixels high, size is 13 and the box
    // starts (16 - 13) / 2 = 1 pixel down.
    int size = std::min<int>(13, std::min<int>(d.right - d.left, d.bottom - d.top));
    RECT box{d.left, d.top + (d.bottom - d.top - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    uint32_t face = ColorToPixel(SysColor((uState & DFCS_INACTIVE) ? COLOR_BTNFACE : COLOR_WINDOW));
    uint32_t mark = ColorToPixel(SysColor((uState & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    bool radio = (uState & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE)) != 0;
    if (radio) {
      // The radio mark is drawn with the public calls, which take logical coordinates, so the
      // device box is converted back for each of them.
      HBRUSH fb = CreateSolidBrush(PixelToColor(face));
      HPEN sp = CreatePen(PS_SOLID, 1, SysColor(COLOR_BTNSHADOW));
      HGDIOBJ ob = SelectObject(hdc, fb), op = SelectObject(hdc, sp);
      Ellipse(hdc, dc->ToLogX(box.left), dc->ToLogY(box.top), dc->ToLogX(box.right), dc->ToLogY(box.bottom));
      if (uState & DFCS_CHECKED) {
        HBRUSH mb = CreateSolidBrush(PixelToColor(mark));
        SelectObject(hdc, mb);
        SelectObject(hdc, GetStockObject(NULL_PEN));
        int c = size / 2;
        Ellipse(hdc, dc->ToLogX(box.left + c - 2), dc->ToLogY(box.top + c - 2), dc->ToLogX(box.left + c + 3),
                dc->ToLogY(box.top + c + 3));
        // The mark's brush is swapped out before it is deleted, so the DC does not keep a deleted
        // object. The original brush and pen are put back below for the same reason.
        SelectObject(hdc, fb);
        DeleteObject(mb);
      }
      SelectObject(hdc, ob);
      SelectObject(hdc, op);
      DeleteObject(fb);
      DeleteObject(sp);
      return TRUE;
    }
    // DrawEdge takes logical units and shrinks lr to the inside of its rings. The result goes back
    // to device units for the direct fill.
    RECT lr{dc->ToLogX(box.left), dc->ToLogY(box.top), dc->ToLogX(box.right), dc->ToLogY(box.bottom)};
    DrawEdge(hdc, &lr, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((uState & DFCS_FLAT) ? BF_FLAT : 0));
    RECT in = LogToDev(dc, lr);
    SolidDevRect(dc, clip, in, face);
    if (uState & DFCS_CHECKED) {
      // The 7x7 tick of three-pixel strokes in the middle of the box, cut where the box is smaller.
      static const int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
      // Centres the tick: a 13-pixel box leaves 9 inside its two rings, so the tick starts (9 - 7)
      // / 2 = 1 pixel in. In a smaller box it starts at the edge, and the loops stop at the far
      // sides.
      int x0 = in.left + std::max<int>(0, (in.right - in.left - 7) / 2);
      int y0 = in.top + std::max<int>(0, (in.bottom - in.top - 7) / 2);
      for (int i = 0; i < 7 && x0 + i < in.right; ++i)
        for (int k = 0; k < 3; ++k)
          if (y0 + kTop[i] + k < in.bottom) PutPixel(dc, clip, x0 + i, y0 + kTop[i] + k, mark, R2_COPYPEN);
    }
    return TRUE;
  }
  // Other control types get a plain raised or sunken box without a symbol, and the caller's
  // rectangle is left unchanged.
  DrawEdge(hdc, &r, (uState & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
  return TRUE;
}

// ---- blits ----------------------------------------------------------------------------------

namespace {

// Compares the table entries that differ only in the source bit, which lie two apart. For SRCCOPY,
// 0xCC, the sides are 0x33 and 0, so the source matters. For PATCOPY, 0xF0, both are 0x30, so it
// does not.
bool UsesSource(DWORD rop) {
  unsigned f = (rop >> 16) & 0xFF;
  return ((f >> 2) & 0x33) != (f & 0x33);
}
// The same test for the pattern bit, whose entries lie four apart: 0xF0 gives 0xF against 0, while
// 0xCC gives 0xC on both sides.
bool UsesPattern(DWORD rop) {
  unsigned f = (rop >> 16) & 0xFF;
  return ((f >> 4) & 0x0F) != (f & 0x0F);
}

// Source pixel lookup shared by BitBlt and StretchBlt: a snapshot of the source area so that
// overlapping copies inside one surface read the picture as it was.
struct SourceView {
  Surface snap;
  const Surface* live = nullptr;  // the source itself when it is not the target: no copy needed
  int originX = 0, originY = 0;   // surface coordinates of snap(0, 0)
  RECT valid{0, 0, 0, 0};         // surface coordinates that hold real pixels
  // Takes surface coordinates of the source. False means that there is no pixel, and the blits
  // then leave the destination as it is.
  bool Get(int sx, int sy, uint32_t* out) const {
    if (sx < valid.left || sx >= valid.right || sy < valid.top || sy >= valid.bottom) return false;
    *out = live ? live->At(sx, sy) : snap.At(sx - originX, sy - originY);
    return true;
  }
};

bool MakeSource(DeviceContext* src, const RECT& devArea, SourceView* v, const Surface* target) {
  Surface* s = src->Target();
  if (!s) return false;
  // For an external DC only the visible part counts as source. Otherwise the whole surface does.
  RECT bounds = RectAnd(RECT{0, 0, s->Width(), s->Height()}, src->external ? src->visible : RECT{0, 0, s->Width(), s->Height()});
  v->valid = RectAnd(bounds, devArea);
  // An empty source area is not an error: each Get then returns false, so the blit draws nothing
  // and still reports success.
  if (RectEmpty(v->valid)) return true;
  v->originX = v->valid.left;
  v->originY = v->valid.top;
  // Only a copy inside one surface can overlap; from another surface the pixels are read in place.
  if (s != target)
    v->live = s;
  else
    v->snap = s->Crop(v->valid);
  return true;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  RECT r = Normalized(LogToDev(dc, RECT{x, y, x + w, y + h}));
  Surface* s = dc->Target();
  BrushObj* b = dc->st.brush;
  for (const auto& c : dc->ClipRects()) {
    RECT i = RectAnd(c, r);
    for (int yy = i.top; yy < i.bottom; ++yy) {
      uint32_t* row = s->Row(yy);
      for (int xx = i.left; xx < i.right; ++xx) {
        uint32_t p = 0;
        // The brush is consulted only if the operation reads a pattern, so BLACKNESS works without
        // one.
        if (UsesPattern(rop) && (BrushIsNull(b) || !BrushPixel(dc, b, xx, yy, &p))) continue;
        row[xx] = ApplyRop3(rop, p, 0, row[xx]);
      }
    }
  }
  return TRUE;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  // Must come before the source lookup, since such calls may pass a null source DC.
  if (!UsesSource(rop)) return PatBlt(hdc, x, y, cx, cy, rop);
  DeviceContext* dc = LookupDC(hdc);
  DeviceContext* src = LookupDC(hdcSrc);
  if (!dc || !src) return FALSE;
  // A negative size only moves the start, on both sides alike, and does not mirror: x = 10, x1 =
  // 20 and cx = -4 become 6, 16 and 4.
  if (cx < 0) {
    x += cx;
    x1 += cx;
    cx = -cx;
  }
  if (cy < 0) {
    y += cy;
    y1 += cy;
    cy = -cy;
  }
  int sx0 = src->ToDevX(x1), sy0 = src->ToDevY(y1);
  SourceView view;
  Surface* s = dc->Target();
  if (!MakeSource(src, RECT{sx0, sy0, sx0 + cx, sy0 + cy}, &view, s)) return FALSE;
  RECT r = LogToDev(dc, RECT{x, y, x + cx, y + cy});
  BrushObj* b = dc->st.brush;
  bool pat = UsesPattern(rop);
  for (const auto& c : dc->ClipRects()) {
    RECT i = RectAnd(c, r);
    // live is set only when the two surfaces differ, so the row copies below cannot overlap.
    if (rop == SRCCOPY && view.live && s) {
      // A plain copy from another surface: whole rows of the part that has source pixels.
      RECT d = RectAnd(i, RECT{view.valid.left - sx0 + r.left, view.valid.top - sy0 + r.top,
                               view.valid.right - sx0 + r.left, view.valid.bottom - sy0 + r.top});
      // d is the destination part backed by source pixels. With sx0 = -2, valid.left = 0 and
      // r.left = 10 it starts at column 12, which reads source column -2 + 2 = 0.
      for (int yy = d.top; yy < d.bottom; ++yy)
        std::memcpy(s->Row(yy) + d.left, view.live->Row(sy0 + (yy - r.top)) + sx0 + (d.left - r.left),
                    static_cast<size_t>(d.right - d.left) * sizeof(uint32_t));
      continue;
    }
    for (int yy = i.top; yy < i.bottom; ++yy) {
      uint32_t* row = s->Row(yy);
      for (int xx = i.left; xx < i.right; ++xx) {
        uint32_t sp;
        if (!view.Get(sx0 + (xx - r.left), sy0 + (yy - r.top), &sp)) continue;
        uint32_t p = 0;
        if (pat && (BrushIsNull(b) || !BrushPixel(dc, b, xx, yy, &p))) continue;
        row[xx] = ApplyRop3(rop, p, sp, row[xx]);
      }
    }
  }
  return TRUE;
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  if (!UsesSource(rop)) return PatBlt(hdcDest, xDest, yDest, wDest, hDest, rop);
  DeviceContext* dc = LookupDC(hdcDest);
  DeviceContext* src = LookupDC(hdcSrc);
  if (!dc || !src) return FALSE;
  // The scaling below divides by the destination size, so zero extents are refused.
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return FALSE;
  // Opposite signs mirror the picture.
  // A negative extent runs back from the given pixel: (x + w - 1, -w) mirrors a picture w wide onto itself.
  bool flipX = (wDest < 0) != (wSrc < 0), flipY = (hDest < 0) != (hSrc < 0);
  if (wDest < 0) {
    // The given pixel is the last one of the area: xDest = 9 with wDest = -10 becomes 0 with width
    // 10. BitBlt treats negative sizes differently.
    xDest += wDest + 1;
    wDest = -wDest;
  }
  if (hDest < 0) {
    yDest += hDest + 1;
    hDest = -hDest;
  }
  if (wSrc < 0) {
    xSrc += wSrc + 1;
    wSrc = -wSrc;
  }
  if (hSrc < 0) {
    ySrc += hSrc + 1;
    hSrc = -hSrc;
  }
  int sx0 = src->ToDevX(xSrc), sy0 = src->ToDevY(ySrc);
  SourceView view;
  if (!MakeSource(src, RECT{sx0, sy0, sx0 + wSrc, sy0 + hSrc}, &view, dc->Target())) return FALSE;
  RECT r = LogToDev(dc, RECT{xDest, yDest, xDest + wDest, yDest + hDest});
  Surface* s = dc->Target();
  BrushObj* b = dc->st.brush;
  bool pat = UsesPattern(rop);
  bool halftone = dc->st.stretchMode == HALFTONE;
  for (const auto& c : dc->ClipRects()) {
    RECT i = RectAnd(c, r);
    for (int yy = i.top; yy < i.bottom; ++yy) {
      int dy = yy - r.top;
      if (flipY) dy = hDest - 1 - dy;
      // Source rows covered by this destination row, end exclusive. Shrinking 4 rows to 2 gives
      // rows 0 and 1 for dy = 0. When enlarging, the max keeps at least one row. The 64-bit
      // product avoids overflow.
      int syA = static_cast<int>(static_cast<int64_t>(dy) * hSrc / hDest);
      int syB = std::max(syA + 1, static_cast<int>(static_cast<int64_t>(dy + 1) * hSrc / hDest));
      uint32_t* row = s->Row(yy);
      for (int xx = i.left; xx < i.right; ++xx) {
        int dx = xx - r.left;
        if (flipX) dx = wDest - 1 - dx;
        uint32_t sp = 0;
        if (halftone) {
          // Shrinking averages every source pixel the destination pixel covers.
          int sxA = static_cast<int>(static_cast<int64_t>(dx) * wSrc / wDest);
          int sxB = std::max(sxA + 1, static_cast<int>(static_cast<int64_t>(dx + 1) * wSrc / wDest));
          uint32_t sr = 0, sg = 0, sb = 0, n = 0;
          for (int py = syA; py < syB; ++py)
            for (int px = sxA; px < sxB; ++px) {
              uint32_t v;
              // Pixels outside the source are left out of both the sums and n, so they do not
              // darken the average at the border.
              if (!view.Get(sx0 + px, sy0 + py, &v)) continue;
              sr += (v >> 16) & 0xff;
              sg += (v >> 8) & 0xff;
              sb += v & 0xff;
              ++n;
            }
          if (!n) continue;
          // Adding n / 2 rounds each channel to the nearest value.
          sp = (((sr + n / 2) / n) << 16) | (((sg + n / 2) / n) << 8) | ((sb + n / 2) / n);
        } else {
          // Samples at the centre of the destination pixel. Shrinking 4 columns to 2 reads column
          // 1 for dx = 0 and column 3 for dx = 1.
          int sxp = static_cast<int>((static_cast<int64_t>(dx) * 2 + 1) * wSrc / (2 * static_cast<int64_t>(wDest)));
          int syp = static_cast<int>((static_cast<int64_t>(dy) * 2 + 1) * hSrc / (2 * static_cast<int64_t>(hDest)));
          if (!view.Get(sx0 + sxp, sy0 + syp, &sp)) continue;
        }
        uint32_t p = 0;
        if (pat && (BrushIsNull(b) || !BrushPixel(dc, b, xx, yy, &p))) continue;
        row[xx] = ApplyRop3(rop, p, sp, row[xx]);
      }
    }
  }
  return TRUE;
}

// ---- gradients ------------------------------------------------------------------------------

BOOL GradientFill(HDC hdc, TRIVERTEX* pVertex, ULONG nVertex, void* pMesh, ULONG nMesh, ULONG ulMode) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !pVertex || !pMesh) return FALSE;
  std::vector<RECT> clip = dc->ClipRects();
  Surface* s = dc->Target();
  auto put = [&](int x, int y, double r, double g, double b) {
    for (const auto& c : clip)
      if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
        // Vertex colours have 16 bits per channel and the surface keeps the upper 8, so 0x8000
        // becomes 0x80. The clamp comes first because the added rounding can pass 65535.
        auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 65535.0)) >> 8; };
        s->Set(x, y, (ch(r) << 16) | (ch(g) << 8) | ch(b));
        return;
      }
  };
  if (ulMode == GRADIENT_FILL_RECT_H || ulMode == GRADIENT_FILL_RECT_V) {
    auto* mesh = static_cast<GRADIENT_RECT*>(pMesh);
    for (ULONG m = 0; m < nMesh; ++m) {
      // Indexes are checked entry by entry, so rectangles before a bad one have already been drawn
      // when this returns FALSE.
      if (mesh[m].UpperLeft >= nVertex || mesh[m].LowerRight >= nVertex) return FALSE;
      TRIVERTEX a = pVertex[mesh[m].UpperLeft], b = pVertex[mesh[m].LowerRight];
      if (a.x > b.x) {
        // Along the gradient the whole vertices swap, so each colour stays at its own end. Across
        // it only the coordinates swap, or the gradient would run backwards.
        if (ulMode == GRADIENT_FILL_RECT_H) std::swap(a, b);
        else std::swap(a.x, b.x);
      }
      if (a.y > b.y) {
        if (ulMode == GRADIENT_FILL_RECT_V) std::swap(a, b);
        else std::swap(a.y, b.y);
      }
      RECT r = LogToDev(dc, RECT{a.x, a.y, b.x, b.y});
      bool horiz = ulMode == GRADIENT_FILL_RECT_H;
      int n = horiz ? r.right - r.left : r.bottom - r.top;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          // Position along the gradient axis. In a rectangle 5 pixels wide, i = 2 gives t = 0.5,
          // an even mix. A single pixel takes the first colour.
          int i = horiz ? x - r.left : y - r.top;
          // The first and the last pixel carry the two vertex colours exactly.
          double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
          put(x, y, a.Red + (b.Red - a.Red) * t + 0.5, a.Green + (b.Green - a.Green) * t + 0.5,
              a.Blue + (b.Blue - a.Blue) * t + 0.5);
        }
    }
    return TRUE;
  }
  if (ulMode == GRADIENT_FILL_TRIANGLE) {
    auto* mesh = static_cast<GRADIENT_TRIANGLE*>(pMesh);
    for (ULONG m = 0; m < nMesh; ++m) {
      ULONG id[3] = {mesh[m].Vertex1, mesh[m].Vertex2, mesh[m].Vertex3};
      TRIVERTEX v[3];
      for (int k = 0; k < 3; ++k) {
        if (id[k] >= nVertex) return FALSE;
        // Works on copies, so the conversion to device units does not change the caller's
        // vertices.
        v[k] = pVertex[id[k]];
        v[k].x = dc->ToDevX(v[k].x);
        v[k].y = dc->ToDevY(v[k].y);
      }
      double den = static_cast<double>(v[1].y - v[2].y) * (v[0].x - v[2].x) +
                   static_cast<double>(v[2].x - v[1].x) * (v[0].y - v[2].y);
      // Twice the signed area. Zero means that the corners lie on one line, so there is nothing to
      // fill and the weights could not be computed.
      if (den == 0) continue;
      int x0 = std::min({v[0].x, v[1].x, v[2].x}), x1 = std::max({v[0].x, v[1].x, v[2].x});
      int y0 = std::min({v[0].y, v[1].y, v[2].y}), y1 = std::max({v[0].y, v[1].y, v[2].y});
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          // Each weight is 1 at its own corner and 0 on the opposite side. Dividing by the signed
          // den makes the weights positive inside for either order of the corners.
          double w0 = ((v[1].y - v[2].y) * (x - v[2].x) + (v[2].x - v[1].x) * (y - v[2].y)) / den;
          double w1 = ((v[2].y - v[0].y) * (x - v[2].x) + (v[0].x - v[2].x) * (y - v[2].y)) / den;
          double w2 = 1 - w0 - w1;
          // A negative weight means that the point is outside. Zero is accepted, so border pixels
          // are drawn, and where triangles share a side the later one wins.
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          put(x, y, w0 * v[0].Red + w1 * v[1].Red + w2 * v[2].Red + 0.5,
              w0 * v[0].Green + w1 * v[1].Green + w2 * v[2].Green + 0.5,
              w0 * v[0].Blue + w1 * v[1].Blue + w2 * v[2].Blue + 0.5);
        }
    }
    return TRUE;
  }
  return FALSE;
}

// ---- regions drawn --------------------------------------------------------------------------
