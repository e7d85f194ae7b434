// BMP images to bitmaps, and bitmap resources looked up in the module's resource table.
#include "platform/gdi/bitmap_file.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/module/module.h"
#include "platform/module/resources.h"

namespace gdi {

namespace {

// The top byte is widened to uint32_t before its shift because a promoted int would overflow into
// the sign bit for values of 0x80 and up. The lower three shifts fit in an int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

HBITMAP Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return nullptr;
}

}  // namespace

HBITMAP CreateBitmapFromBmp(const void* data, size_t size, std::string* error) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (!p) return Fail(error, "no image");
  size_t base = 0;
  // The 14-byte file header is optional. Offsets taken from h count from the info header, while
  // those taken from p count from the start of the data.
  if (size >= 14 && p[0] == 'B' && p[1] == 'M') base = 14;
  if (size < base + 40) return Fail(error, "the bitmap is truncated");
  const uint8_t* h = p + base;
  uint32_t hsize = Le32(h);
  int32_t width = static_cast<int32_t>(Le32(h + 4));
  int32_t height = static_cast<int32_t>(Le32(h + 8));
  uint16_t bpp = Le16(h + 14);
  uint32_t compression = Le32(h + 16);
  uint32_t used = Le32(h + 32);
  // The check above guarantees size >= base + 40, so this subtraction cannot wrap.
  if (hsize < 40 || hsize > size - base) return Fail(error, "the bitmap header is damaged");
  // A negative height marks rows stored top-down. The lower bound also keeps the negation below
  // from overflowing.
  if (width <= 0 || height == 0 || width > 16384 || height > 16384 || height < -16384)
    return Fail(error, "the bitmap size is not supported");
  if (!(compression == 0 || (compression == 3 && bpp == 32)))
    return Fail(error, "compressed bitmaps are not supported");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return Fail(error, "the bitmap depth is not supported");
  bool topDown = height < 0;
  int rows = topDown ? -height : height;
  // Zero colours used means a full palette for the depth, so 4 bits gives 16 entries. Depths above
  // 8 carry no indexes and get none.
  size_t palCount = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
  if (palCount > 256) return Fail(error, "the bitmap palette is damaged");
  size_t palPos = base + hsize + (compression == 3 ? 12 : 0);
  if (palPos + palCount * 4 > size) return Fail(error, "the bitmap is truncated");
  std::vector<uint32_t> palette(palCount);
  for (size_t i = 0; i < palCount; ++i) {
    const uint8_t* e = p + palPos + i * 4;
    // Entries are stored blue, green, red, reserved: bytes 10 20 30 00 (hex) become 0x302010, the
    // surface's 0xRRGGBB order.
    palette[i] = (e[2] << 16) | (e[1] << 8) | e[0];
  }
  // Rows are padded to 32 bits: 3 pixels at 24 bits is 72 bits, which rounds up to 96, or 12
  // bytes.
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  size_t bits = palPos + palCount * 4;
  if (base == 14) {
    uint32_t off = Le32(p + 10);
    // The header's pixel offset is used only when it lies past the palette and inside the data;
    // otherwise the pixels are taken to follow the palette directly.
    if (off >= bits && off < size) bits = off;
  }
  // The size limits keep stride * rows at 2^30 or less, so the product cannot wrap.
  if (bits + stride * rows > size) return Fail(error, "the bitmap is truncated");
  HBITMAP bmp = CreateBitmap(width, rows, 1, 32, nullptr);
  auto* obj = Lookup<BitmapObj>(bmp, OBJ_BITMAP);
  if (!obj) return Fail(error, "out of memory");
  for (int y = 0; y < rows; ++y) {
    // The surface is top-down, so a bottom-up image is read from its last row: with 4 rows, y = 0
    // reads stored row 3.
    const uint8_t* src = p + bits + stride * static_cast<size_t>(topDown ? y : rows - 1 - y);
    uint32_t* dst = obj->surface.Row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t v = 0;
      switch (bpp) {
        case 1: {
          // A palette may list fewer colours than the depth allows (one, even).
          size_t idx = (src[x / 8] >> (7 - x % 8)) & 1;
          v = idx < palCount ? palette[idx] : 0;
          break;
        }
        case 4: {
          // The left pixel of a pair is in the high nibble: byte 0xA3 gives index 10, then 3.
          size_t idx = (src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
          v = idx < palCount ? palette[idx] : 0;
          break;
        }
        case 8:
          v = src[x] < palCount ? palette[src[x]] : 0;
          break;
        case 24:
          v = (src[x * 3 + 2] << 16) | (src[x * 3 + 1] << 8) | src[x * 3];
          break;
        default:
          // The fourth byte is dropped, so no alpha reaches the surface.
          v = Le32(src + x * 4) & 0xFFFFFF;
          break;
      }
      dst[x] = v;
    }
  }
  return bmp;
}

namespace {

// The lock guards the map. Keys hold a resolved module and an upper-case name, so registration and
// lookup must build them the same way.
struct NamedBitmaps {
  std::mutex lock;
  std::map<std::pair<HMODULE, std::string>, sys::ResourceBlob> blobs;
};

NamedBitmaps& TheNamedBitmaps() {
  static NamedBitmaps* table = new NamedBitmaps;  // never destroyed: used by static destructors at exit
  return *table;
}

std::string UpperName(const char* name) {
  std::string s = name ? name : "";
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// Resolving null to the program's handle makes a null module and the explicit handle share one
// key.
HMODULE ProgramOr(HMODULE module) { return module ? module : GetModuleHandle(nullptr); }

// Writes in place without growing the vector, so the caller must have sized it to at least at + 2
// bytes.
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  Put16(v, at, x & 0xFFFF);
  Put16(v, at + 2, x >> 16);
}

}  // namespace

// Registering a name again for the same module replaces its entry. A null or empty name is
// ignored.
void RegisterNamedBitmap(HMODULE module, const char* name, const void* data, size_t size) {
  if (!name || !*name) return;
  NamedBitmaps& t = TheNamedBitmaps();
  std::lock_guard<std::mutex> guard(t.lock);
  t.blobs[{ProgramOr(module), UpperName(name)}] = sys::ResourceBlob{data, size};
}

// A null out turns the call into a plain test for existence.
bool FindNamedBitmap(HMODULE module, const char* name, sys::ResourceBlob* out) {
  NamedBitmaps& t = TheNamedBitmaps();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.blobs.find({ProgramOr(module), UpperName(name)});
  if (it == t.blobs.end()) return false;
  if (out) *out = it->second;
  return true;
}

std::vector<uint8_t> EncodeBmp(const Surface& image) {
  const int w = image.Width(), h = image.Height();
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
  const size_t bits = stride * static_cast<size_t>(h);
  // The zero fill supplies the row padding and the header fields not set below, among them
  // compression 0.
  std::vector<uint8_t> out(14 + 40 + bits, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  Put32(out, 10, 14 + 40);
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<uint32_t>(w));
  Put32(out, 22, static_cast<uint32_t>(h));  // bottom-up rows
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 34, static_cast<uint32_t>(bits));
  for (int y = 0; y < h; ++y) {
    // Rows go out bottom-up to match the positive height, so image row 0 lands last, and 54 skips
    // both headers.
    uint8_t* row = out.data() + 54 + stride * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = image.At(x, y);
      row[3 * x] = static_cast<uint8_t>(p);
      row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
    }
  }
  return out;
}

}  // namespace gdi

HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  // Values up to 0xFFFF are resource numbers carried in the pointer and must not be read as text.
  // Larger values are real strings, looked up only among the registered names.
  auto id = reinterpret_cast<uintptr_t>(lpBitmapName);
  if (!lpBitmapName) return nullptr;
  if (id > 0xFFFF) {
    sys::ResourceBlob named;
    if (!gdi::FindNamedBitmap(reinterpret_cast<HMODULE>(hInstance), lpBitmapName, &named)) return nullptr;
    return gdi::CreateBitmapFromBmp(named.data, named.size);
  }
  sys::ResourceBlob blob;
  if (!sys::FindResourceBlob(reinterpret_cast<HMODULE>(hInstance), RT_BITMAP, static_cast<UINT>(id), &blob))
    return nullptr;
  return gdi::CreateBitmapFromBmp(blob.data, blob.size);
}
