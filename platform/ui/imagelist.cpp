// Image lists: pixels kept per image, read from bitmaps and drawn through the drawing layer when it is linked.
#include "platform/ui/imagelist.h"

#include "platform/ui/imagelist_state.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/gdi/gdi.h"

namespace ui {
namespace {

// Keeps image lists in a process-wide map from handle to shared ImageList, and turns bitmaps into
// per-image pixel arrays that are painted pixel by pixel. Callers' handles are resolved by
// find_imagelist; the shared pointer it returns keeps a list alive even if ImageList_Destroy drops
// it meanwhile. Bitmaps pass through bitmap_pixels, which brings them to one pixel format, and
// then add_cut, which slices them. ImageList_Draw leads through ImageList_DrawEx and
// ImageList_DrawIndirect to draw. The lock covers the map and the handle counter, not the contents
// of a list.
struct Lists {
  std::mutex m;
  std::map<HIMAGELIST, std::shared_ptr<ImageList>> live;
  uintptr_t next = 0x11000;
};

// Allocated once and not freed, so handles can still be looked up while static objects are being
// destroyed at exit.
Lists& lists() {
  static Lists* l = new Lists;
  return *l;
}

// Handles are counter values, not addresses: the first list gets 0x11000, the second 0x11010. The
// counter only grows, so the handle of a destroyed list finds nothing rather than a newer list.
HIMAGELIST add_list(std::shared_ptr<ImageList> l) {
  std::lock_guard<std::mutex> lock(lists().m);
  auto h = reinterpret_cast<HIMAGELIST>(lists().next);
  lists().next += 0x10;
  lists().live[h] = std::move(l);
  return h;
}

// A bitmap's pixels as 0x00RRGGBB rows (any bit depth the drawing layer keeps).
bool bitmap_pixels(HBITMAP hbm, int* w, int* h, std::vector<uint32_t>* out) {
  if (!hbm) return false;
  BITMAP bm{};
  // GetObject returns the number of bytes it filled in; any other size means the handle is not a
  // plain bitmap. The outputs are untouched on each failure.
  if (GetObject(hbm, sizeof bm, &bm) != static_cast<int>(sizeof bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  // Rows may end in padding bytes, so they are addressed by stride and not by width times pixel
  // size.
  LONG stride = bm.bmWidthBytes;
  std::vector<uint8_t> raw(static_cast<size_t>(stride) * bm.bmHeight);
  if (GetBitmapBits(hbm, static_cast<LONG>(raw.size()), raw.data()) <= 0) return false;
  out->assign(static_cast<size_t>(bm.bmWidth) * bm.bmHeight, 0);
  for (int y = 0; y < bm.bmHeight; ++y) {
    const uint8_t* row = raw.data() + static_cast<size_t>(y) * stride;
    for (int x = 0; x < bm.bmWidth; ++x) {
      uint32_t p = 0;
      if (bm.bmBitsPixel == 1) {
        // The leftmost pixel is the highest bit: x = 10 tests byte 1 with 0x20.
        p = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0;
      } else if (bm.bmBitsPixel == 24) {
        p = row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
      } else {
        std::memcpy(&p, row + x * 4, 4);
        // The top byte is dropped so that pixels compare equal to a mask colour or to white,
        // 0xFFFFFF.
        p &= 0xFFFFFF;
      }
      (*out)[static_cast<size_t>(y) * bm.bmWidth + x] = p;
    }
  }
  *w = bm.bmWidth;
  *h = bm.bmHeight;
  return true;
}

// A COLORREF has red in its low byte, a stored pixel has it in the third: RGB(0x12, 0x34, 0x56)
// becomes 0x123456.
uint32_t to_pixel(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
COLORREF to_colour(uint32_t p) { return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff); }

// Cuts images out of the pixels; transparency from a mask (white = transparent) or a colour.
int add_cut(ImageList& l, const std::vector<uint32_t>& px, int w, int h, const std::vector<uint32_t>* mask, int mw,
            int mh, bool by_colour, uint32_t key) {
  // Columns left over on the right are ignored: a bitmap 70 wide cut at 16 gives 4 images and
  // drops 6 columns. One narrower than an image adds nothing.
  int n = w / l.cx;
  if (n <= 0) return -1;
  int first = static_cast<int>(l.images.size());
  for (int k = 0; k < n; ++k) {
    ImagePixels img;
    img.cx = l.cx;
    img.cy = l.cy;
    img.pixels.assign(static_cast<size_t>(l.cx) * l.cy, 0);
    img.transparent.assign(static_cast<size_t>(l.cx) * l.cy, false);
    // Rows below a short bitmap stay black and opaque; rows beyond the list's height are cut off.
    for (int y = 0; y < l.cy && y < h; ++y) {
      for (int x = 0; x < l.cx; ++x) {
        int sx = k * l.cx + x;
        uint32_t p = px[static_cast<size_t>(y) * w + sx];
        bool t = false;
        if (by_colour) t = p == key;
        // Where the mask covers the pixel it overrides the colour test.
        if (mask && sx < mw && y < mh) t = (*mask)[static_cast<size_t>(y) * mw + sx] == 0xFFFFFF;
        size_t at = static_cast<size_t>(y) * l.cx + x;
        img.pixels[at] = t ? 0 : p;
        // Without ILC_MASK the pixel counts as opaque, and is then drawn as the black stored
        // above.
        img.transparent[at] = t && (l.flags & ILC_MASK);
      }
    }
    l.images.push_back(std::move(img));
  }
  return first;
}

// Mixes each channel by percentage, rounding down: 255 with 0 at 25 percent gives 191.
uint32_t blend(uint32_t a, uint32_t b, int percent_b) {
  auto ch = [&](int s) {
    int x = static_cast<int>((a >> s) & 0xff), y = static_cast<int>((b >> s) & 0xff);
    return static_cast<uint32_t>((x * (100 - percent_b) + y * percent_b) / 100) << s;
  };
  return ch(16) | ch(8) | ch(0);
}

// The weights add up to 100, so white stays 255; pure red becomes 76.
uint32_t grey(uint32_t p) {
  int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
  int v = (r * 30 + g * 59 + b * 11) / 100;
  return static_cast<uint32_t>((v << 16) | (v << 8) | v);
}

bool draw(const IMAGELISTDRAWPARAMS& p) {
  auto l = find_imagelist(p.himl);
  if (!l || p.i < 0 || p.i >= static_cast<int>(l->images.size()) || !p.hdcDst) return false;
  const ImagePixels& img = l->images[static_cast<size_t>(p.i)];
  // A size of zero or less means the whole image; a larger one is cut to the image.
  int cx = p.cx > 0 ? std::min(p.cx, img.cx) : img.cx;
  int cy = p.cy > 0 ? std::min(p.cy, img.cy) : img.cy;
  COLORREF bk = p.rgbBk == CLR_DEFAULT ? l->bk : p.rgbBk;
  bool transparent = (p.fStyle & ILD_TRANSPARENT) || bk == CLR_NONE;
  // The 50 percent blend wins when both flags are set.
  int amount = (p.fStyle & ILD_BLEND50) ? 50 : (p.fStyle & ILD_BLEND25) ? 25 : 0;
  uint32_t fg =
      to_pixel(p.rgbFg == CLR_DEFAULT || p.rgbFg == CLR_NONE ? GetSysColor(13 /* COLOR_HIGHLIGHT */) : p.rgbFg);
  for (int y = 0; y < cy; ++y) {
    for (int x = 0; x < cx; ++x) {
      int sx = x + p.xBitmap, sy = y + p.yBitmap;
      // The bitmap offset shifts the source; positions that fall outside the image leave the
      // destination as it was.
      if (sx < 0 || sy < 0 || sx >= img.cx || sy >= img.cy) continue;
      size_t at = static_cast<size_t>(sy) * img.cx + sx;
      bool clear = img.transparent[at];
      uint32_t px = img.pixels[at];
      // Draws the mask itself, white where transparent, and ignores background, greying and
      // blending.
      if (p.fStyle & ILD_MASK) {
        SetPixelV(p.hdcDst, p.x + x, p.y + y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
        continue;
      }
      if (clear) {
        if (transparent) continue;
        px = to_pixel(bk);
      }
      // Greying comes before blending, so the blend colour keeps its hue. Both also apply to the
      // background filled in for transparent pixels.
      if (p.fState & ILS_SATURATE) px = grey(px);
      if (amount) px = blend(px, fg, amount);
      SetPixelV(p.hdcDst, p.x + x, p.y + y, to_colour(px));
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<ImageList> find_imagelist(HIMAGELIST himl) {
  std::lock_guard<std::mutex> lock(lists().m);
  auto it = lists().live.find(himl);
  return it == lists().live.end() ? nullptr : it->second;
}

int imagelist_add_pixels(HIMAGELIST himl, const ImagePixels& image) {
  auto l = find_imagelist(himl);
  if (!l || image.cx != l->cx || image.cy != l->cy ||
      image.pixels.size() != static_cast<size_t>(image.cx) * image.cy)
    return -1;
  // Works on a copy, so a missing or wrongly sized transparency array can be replaced with an
  // opaque one without changing the caller's image.
  ImagePixels img = image;
  if (img.transparent.size() != img.pixels.size()) img.transparent.assign(img.pixels.size(), false);
  l->images.push_back(std::move(img));
  return static_cast<int>(l->images.size()) - 1;
}

bool is_imagelist(HIMAGELIST himl) { return find_imagelist(himl) != nullptr; }

}  // namespace ui

using namespace ui;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  auto l = std::make_shared<ImageList>();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  return add_list(l);
}

// Only the map's reference goes; the pixels are freed when the last call still using the list
// ends.
BOOL ImageList_Destroy(HIMAGELIST himl) {
  std::lock_guard<std::mutex> lock(lists().m);
  return lists().live.erase(himl) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  auto l = find_imagelist(himl);
  return l ? static_cast<int>(l->images.size()) : 0;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  auto l = find_imagelist(himl);
  int w = 0, h = 0, mw = 0, mh = 0;
  std::vector<uint32_t> px, mask;
  if (!l || !bitmap_pixels(hbmImage, &w, &h, &px)) return -1;
  // An unreadable mask is treated like no mask, and the images are added opaque.
  bool has_mask = hbmMask && bitmap_pixels(hbmMask, &mw, &mh, &mask);
  return add_cut(*l, px, w, h, has_mask ? &mask : nullptr, mw, mh, false, 0);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  auto l = find_imagelist(himl);
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  if (!l || !bitmap_pixels(hbmImage, &w, &h, &px)) return -1;
  // A masked add always keeps the transparency, whatever the creation flags said.
  UINT saved = l->flags;
  l->flags |= ILC_MASK;
  // CLR_NONE as the mask colour switches the colour test off, so no pixel becomes transparent.
  int r = add_cut(*l, px, w, h, nullptr, 0, 0, crMask != CLR_NONE, to_pixel(crMask));
  l->flags = saved | ILC_MASK;
  return r;
}

int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON) {
  // Icons are tokens without pixels here: the image is a transparent square.
  auto l = find_imagelist(himl);
  if (!l) return -1;
  ImagePixels img;
  img.cx = l->cx;
  img.cy = l->cy;
  img.pixels.assign(static_cast<size_t>(l->cx) * l->cy, 0);
  img.transparent.assign(img.pixels.size(), true);
  // A negative index appends, which is how ImageList_AddIcon uses this function.
  if (i < 0) {
    l->images.push_back(std::move(img));
    return static_cast<int>(l->images.size()) - 1;
  }
  if (i >= static_cast<int>(l->images.size())) return -1;
  l->images[static_cast<size_t>(i)] = std::move(img);
  return i;
}

int ImageList_AddIcon(HIMAGELIST himl, HICON hicon) { return ImageList_ReplaceIcon(himl, -1, hicon); }

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  auto l = find_imagelist(himl);
  if (!l) return FALSE;
  if (i == -1) {
    l->images.clear();
    return TRUE;
  }
  if (i < 0 || i >= static_cast<int>(l->images.size())) return FALSE;
  // Later images move down by one, so indices kept by callers above i change.
  l->images.erase(l->images.begin() + i);
  return TRUE;
}

BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* p) { return p && draw(*p) ? TRUE : FALSE; }

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdc, int x, int y, int dx, int dy, COLORREF rgbBk, COLORREF rgbFg,
                      UINT fStyle) {
  // Zeroing leaves the bitmap offset and fState at 0: drawing starts at the image's corner,
  // without greying.
  IMAGELISTDRAWPARAMS p{};
  p.cbSize = sizeof p;
  p.himl = himl;
  p.i = i;
  p.hdcDst = hdc;
  p.x = x;
  p.y = y;
  p.cx = dx;
  p.cy = dy;
  p.rgbBk = rgbBk;
  p.rgbFg = rgbFg;
  p.fStyle = fStyle;
  return ImageList_DrawIndirect(&p);
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdc, int x, int y, UINT fStyle) {
  return ImageList_DrawEx(himl, i, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  auto l = find_imagelist(himl);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

// CLR_NONE is returned for an unknown handle and also for a list that had no background.
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  auto l = find_imagelist(himl);
  if (!l) return CLR_NONE;
  COLORREF old = l->bk;
  l->bk = clrBk;
  return old;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST himl) {
  auto l = find_imagelist(himl);
  if (!l) return nullptr;
  // Copies the pixels too, so later changes to either list do not show in the other.
  return add_list(std::make_shared<ImageList>(*l));
}

HIMAGELIST ImageList_LoadBitmap(HINSTANCE hi, LPCSTR lpbmp, int cx, int, COLORREF crMask) {
  HBITMAP bm = LoadBitmap(hi, lpbmp);
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  if (!bm || !bitmap_pixels(bm, &w, &h, &px) || cx <= 0) {
    if (bm) DeleteObject(bm);
    return nullptr;
  }
  // The image height is the bitmap's full height; only the width is chosen by the caller.
  HIMAGELIST himl = ImageList_Create(cx, h, crMask == CLR_NONE ? ILC_COLOR24 : (ILC_COLOR24 | ILC_MASK), 0, 0);
  if (crMask == CLR_NONE)
    ImageList_Add(himl, bm, nullptr);
  else
    ImageList_AddMasked(himl, bm, crMask);
  // The list holds its own copy of the pixels, so the bitmap is no longer needed.
  DeleteObject(bm);
  return himl;
}
