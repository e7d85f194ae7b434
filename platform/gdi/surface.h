// A 32-bit raster (0x00RRGGBB per pixel, rows top-down) that bitmaps and window back buffers draw into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace gdi {

inline uint32_t ColorToPixel(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF PixelToColor(uint32_t p) { return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff); }

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, uint32_t fill = 0) { Resize(width, height, fill); }

  void Resize(int width, int height, uint32_t fill = 0);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  uint32_t At(int x, int y) const { return Row(y)[x]; }
  void Set(int x, int y, uint32_t p) { Row(y)[x] = p; }
  std::vector<uint32_t>& Pixels() { return pixels_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  // Copy of a rectangle (clipped to the surface; parts outside come out as `outside`).
  Surface Crop(const RECT& r, uint32_t outside = 0) const;
  // The smallest rectangle holding every pixel of that value; empty (0,0,0,0) when there is none.
  RECT BoundsOf(uint32_t pixel) const;
  bool operator==(const Surface& o) const {
    return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

// PNG files for captures and golden images (8-bit RGB). Errors come back as text in *error.
bool WritePng(const Surface& s, const std::string& path, std::string* error = nullptr);
bool ReadPng(const std::string& path, Surface* out, std::string* error = nullptr);

}  // namespace gdi
