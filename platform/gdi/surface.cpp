// Raster storage and its PNG reader and writer (libpng, opened at first use).
#include "platform/gdi/surface.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/late_library.h"

namespace gdi {

// Keeps a raster as one block of 32-bit pixels and carries it to and from PNG files. Resize sets
// the dimensions and the block together, which is what row and pixel indexing rest on; negative
// sizes become zero and the old picture is dropped. WritePng and ReadPng share one table of libpng
// functions bound at run time, and check that it is complete before calling through it. A libpng
// error passes through PngError, which stores the message and jumps back to the setjmp of the
// running call, where the libpng structures are released.
void Surface::Resize(int width, int height, uint32_t fill) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

RECT Surface::BoundsOf(uint32_t pixel) const {
  // Starts inside out, so the first match sets all four sides. A single match at (3, 2) gives {3,
  // 2, 4, 3}, with right and bottom exclusive. With no match right stays -1, which the return
  // turns into the empty rectangle.
  RECT r{width_, height_, -1, -1};
  for (int y = 0; y < height_; ++y) {
    const uint32_t* row = Row(y);
    for (int x = 0; x < width_; ++x)
      if (row[x] == pixel) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  }
  return r.right < 0 ? RECT{0, 0, 0, 0} : r;
}

Surface Surface::Crop(const RECT& r, uint32_t outside) const {
  // An inverted rectangle gives a negative size, which Resize turns into an empty surface. Every
  // pixel starts as the outside value, so the loops only copy where source and rectangle overlap:
  // with r.left = -1, column 0 keeps the fill and column 1 takes source column 0.
  Surface out(r.right - r.left, r.bottom - r.top, outside);
  for (int y = 0; y < out.Height(); ++y) {
    int sy = r.top + y;
    if (sy < 0 || sy >= height_) continue;
    for (int x = 0; x < out.Width(); ++x) {
      int sx = r.left + x;
      if (sx >= 0 && sx < width_) out.Set(x, y, At(sx, sy));
    }
  }
  return out;
}

namespace {

// Lets unique_ptr close the file on every return path, while reset() still allows closing it
// earlier.
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// libpng, opened at the first picture read or written (a run that makes none never loads it).
// clang-format off
#define LIBPNG_CALLS(X) X(png_create_write_struct) X(png_create_read_struct) X(png_create_info_struct) \
  X(png_destroy_write_struct) X(png_destroy_read_struct) X(png_set_longjmp_fn) X(png_longjmp) X(png_get_error_ptr) \
  X(png_init_io) X(png_set_IHDR) X(png_write_info) X(png_write_row) X(png_write_end) X(png_sig_cmp) \
  X(png_set_sig_bytes) X(png_read_info) X(png_get_image_width) X(png_get_image_height) X(png_set_expand) \
  X(png_set_strip_16) X(png_set_strip_alpha) X(png_set_gray_to_rgb) X(png_read_update_info) X(png_get_channels) \
  X(png_get_rowbytes) X(png_set_interlace_handling) X(png_read_row) X(png_read_end)
// clang-format on

struct Libpng {
// The type comes from the declaration in png.h, so a bound pointer has the exact signature.
// decltype does not evaluate its operand, so this makes no link-time reference to libpng.
#define LIBPNG_POINTER(f) decltype(&::f) f = nullptr;
  LIBPNG_CALLS(LIBPNG_POINTER)
#undef LIBPNG_POINTER
  bool ok = false;
};

const Libpng& Png() {
  // The static local is initialised once, even when threads arrive together. The table is never
  // freed, so the pointers stay usable until the process ends.
  static const Libpng* png = [] {
    auto* p = new Libpng;
    void* lib = sys::OpenLateLibrary({"libpng16.so.16", "libpng16.so"});
    p->ok = true;
// BindLate stands before the && so that it is called for every name, even after one has failed; a
// single failure leaves ok false for good.
#define LIBPNG_BIND(f) p->ok = sys::BindLate(lib, #f, p->f) && p->ok;
    LIBPNG_CALLS(LIBPNG_BIND)
#undef LIBPNG_BIND
    return p;
  }();
  return *png;
}

const char* const kNoLibpng = "libpng (libpng16.so.16) cannot be loaded";

// png_jmpbuf through the late-bound library.
std::jmp_buf& JumpBuffer(png_structp png) { return *Png().png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)); }

// libpng reports through these instead of printing; the reason lands in the caller's error text.
void PngError(png_structp png, png_const_charp msg) {
  // The error pointer is the pngMessage string given when the struct was created. libpng requires
  // that its error handler does not return, hence the jump.
  if (auto* e = static_cast<std::string*>(Png().png_get_error_ptr(png))) *e = msg;
  Png().png_longjmp(png, 1);
}
// Warnings are dropped, so they neither print nor make a read or write fail.
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const Surface& s, const std::string& path, std::string* error) {
  if (s.Width() <= 0 || s.Height() <= 0) {
    SetError(error, "empty image");
    return false;
  }
  if (!Png().ok) {
    SetError(error, kNoLibpng);
    return false;
  }
  // Written beside the target and renamed over it, so a failed write leaves no half file.
  std::string tmp = path + ".tmpXXXXXX";
  // mkstemp replaces the six X characters in place, so it needs a writable, null-terminated buffer
  // of its own.
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    SetError(error, "cannot create " + path);
    return false;
  }
  // Captures are for people to look at: readable like any file the user writes.
  fchmod(fd, 0644);
  // From here the FILE owns the descriptor. Only when fdopen fails is it still ours to close by
  // hand.
  std::unique_ptr<FILE, FileCloser> f(fdopen(fd, "wb"));
  if (!f) {
    close(fd);
    unlink(name.data());
    SetError(error, "cannot create " + path);
    return false;
  }
  std::string pngMessage;
  png_structp png = Png().png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngMessage, PngError, PngWarning);
  png_infop info = png ? Png().png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // Either pointer may be null here; libpng's destroy call accepts that and frees what was
    // created.
    Png().png_destroy_write_struct(&png, &info);
    f.reset();
    unlink(name.data());
    SetError(error, "out of memory");
    return false;
  }
  // Three bytes per pixel. Allocated ahead of setjmp, because a jump out of libpng would skip the
  // destructor of a vector made after it.
  std::vector<png_byte> row(static_cast<size_t>(s.Width()) * 3);
  if (setjmp(JumpBuffer(png))) {
    Png().png_destroy_write_struct(&png, &info);
    f.reset();
    unlink(name.data());
    SetError(error, "cannot write " + path);
    return false;
  }
  Png().png_init_io(png, f.get());
  Png().png_set_IHDR(png, info, s.Width(), s.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  Png().png_write_info(png, info);
  for (int y = 0; y < s.Height(); ++y) {
    const uint32_t* src = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      // Splits 0x00RRGGBB into the byte order PNG wants: 0x00112233 becomes 11, 22, 33 in hex.
      row[x * 3] = (src[x] >> 16) & 0xff;
      row[x * 3 + 1] = (src[x] >> 8) & 0xff;
      row[x * 3 + 2] = src[x] & 0xff;
    }
    Png().png_write_row(png, row.data());
  }
  Png().png_write_end(png, nullptr);
  Png().png_destroy_write_struct(&png, &info);
  // Flushing brings out write errors still held in the buffer, such as a full disk, while the old
  // target is untouched. The rename is tried only if this succeeded.
  bool ok = fflush(f.get()) == 0;
  f.reset();
  if (!ok || rename(name.data(), path.c_str()) != 0) {
    unlink(name.data());
    SetError(error, "cannot write " + path);
    return false;
  }
  return true;
}

// Reads into a local surface and moves it to *out as the last step, so a failed read leaves the
// caller's surface as it was.
bool ReadPng(const std::string& path, Surface* out, std::string* error) {
  if (!Png().ok) {
    SetError(error, kNoLibpng);
    return false;
  }
  std::unique_ptr<FILE, FileCloser> f(fopen(path.c_str(), "rb"));
  if (!f) {
    SetError(error, "cannot open " + path);
    return false;
  }
  png_byte sig[8];
  if (fread(sig, 1, 8, f.get()) != 8 || Png().png_sig_cmp(sig, 0, 8) != 0) {
    SetError(error, "not a PNG file: " + path);
    return false;
  }
  std::string pngMessage;
  png_structp png = Png().png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngMessage, PngError, PngWarning);
  png_infop info = png ? Png().png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    Png().png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, "out of memory");
    return false;
  }
  // Everything that owns memory lives outside the setjmp scope: a libpng error jumps back over any
  // object made after it without running its destructor.
  std::vector<png_byte> row;
  Surface s;
  if (setjmp(JumpBuffer(png))) {
    Png().png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, "damaged PNG file: " + path + (pngMessage.empty() ? "" : " (" + pngMessage + ")"));
    return false;
  }
  Png().png_init_io(png, f.get());
  // The signature check has already consumed eight bytes of the file, and libpng must be told or
  // it would look for them again.
  Png().png_set_sig_bytes(png, 8);
  Png().png_read_info(png, info);
  png_uint_32 w = Png().png_get_image_width(png, info);
  png_uint_32 h = Png().png_get_image_height(png, info);
  // Checked before the pixels are allocated and before the sizes are cast to int. The largest
  // accepted picture, 16384 by 16384, takes 1 GiB at four bytes per pixel.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) {
    Png().png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, "unsupported PNG size: " + path);
    return false;
  }
  // Everything becomes 8-bit RGB; alpha is dropped.
  Png().png_set_expand(png);
  Png().png_set_strip_16(png);
  Png().png_set_strip_alpha(png);
  Png().png_set_gray_to_rgb(png);
  // Applies the conversions above to info, so the channel count and row size read next describe
  // the converted rows and not those in the file.
  Png().png_read_update_info(png, info);
  if (Png().png_get_channels(png, info) != 3) {
    Png().png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, "unsupported PNG layout: " + path);
    return false;
  }
  s.Resize(static_cast<int>(w), static_cast<int>(h));
  row.resize(Png().png_get_rowbytes(png, info));
  int passes = Png().png_set_interlace_handling(png);
  for (int p = 0; p < passes; ++p) {
    for (png_uint_32 y = 0; y < h; ++y) {
      if (p > 0) {
        // Later passes refine the row read before.
        uint32_t* d = s.Row(y);
        for (png_uint_32 x = 0; x < w; ++x) {
          row[x * 3] = (d[x] >> 16) & 0xff;
          row[x * 3 + 1] = (d[x] >> 8) & 0xff;
          row[x * 3 + 2] = d[x] & 0xff;
        }
      }
      Png().png_read_row(png, row.data(), nullptr);
      uint32_t* d = s.Row(y);
      for (png_uint_32 x = 0; x < w; ++x)
        d[x] = (static_cast<uint32_t>(row[x * 3]) << 16) | (static_cast<uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
  }
  // Reads the chunks after the picture data; an error there still takes the setjmp path and fails
  // the read.
  Png().png_read_end(png, nullptr);
  Png().png_destroy_read_struct(&png, &info, nullptr);
  *out = std::move(s);
  return true;
}

}  // namespace gdi
