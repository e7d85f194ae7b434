// Bitmap resources made at run time: a raster written as BMP reads back pixel for pixel, and named
// resources are found by name without regard to case, per module.
#include <gtest/gtest.h>

#include "platform/gdi/bitmap_file.h"
#include "platform/gdi/gdi.h"
#include "platform/module/module.h"

namespace {

// Checks BMP encoding and named bitmap lookup by comparing whole surfaces. Pattern makes a picture
// whose pixels differ by position, EncodeBmp turns it into bytes, and Read draws the resulting
// bitmap back out through a DC. Surface equality covers the dimensions as well as the pixels.
gdi::Surface Pattern(int w, int h) {
  gdi::Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.Set(x, y, static_cast<uint32_t>((x * 40) << 16 | (y * 30) << 8 | (x + y)));
  return s;
}

// A bitmap's pixels are read through a DC, so it is selected into a temporary one and taken out
// again before that DC goes. The caller still owns the bitmap.
gdi::Surface Read(HBITMAP b) {
  BITMAP bm{};
  GetObject(b, sizeof bm, &bm);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  gdi::Surface s(bm.bmWidth, bm.bmHeight);
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x) s.Set(x, y, gdi::ColorToPixel(GetPixel(dc, x, y)));
  SelectObject(dc, old);
  DeleteDC(dc);
  return s;
}

TEST(BitmapFile, EncodedRasterReadsBackWithOddWidthPadding) {
  // Row data of 3, 9, 12 and 15 bytes pads to 4, 12, 12 and 16, so widths with and without padding
  // are covered.
  for (int w : {1, 3, 4, 5}) {
    const gdi::Surface s = Pattern(w, 3);
    const std::vector<uint8_t> bmp = gdi::EncodeBmp(s);
    EXPECT_EQ(bmp.size(), 54u + ((w * 3 + 3) & ~3) * 3u) << w;
    HBITMAP b = gdi::CreateBitmapFromBmp(bmp.data(), bmp.size());
    ASSERT_NE(b, nullptr) << w;
    EXPECT_TRUE(Read(b) == s) << "width " << w;
    DeleteObject(b);
  }
}

TEST(BitmapFile, NamedBitmapsAreFoundByNameInAnyCaseAndOnlyForTheirModule) {
  // Registration gets a bare pointer and nothing here removes the name again, so the bytes are
  // static to outlive the test.
  static const std::vector<uint8_t> bmp = gdi::EncodeBmp(Pattern(6, 4));
  gdi::RegisterNamedBitmap(nullptr, "PlayU", bmp.data(), bmp.size());
  HBITMAP b = LoadBitmap(nullptr, "PLAYU");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(Read(b) == Pattern(6, 4));
  DeleteObject(b);
  HBITMAP same = LoadBitmap(reinterpret_cast<HINSTANCE>(GetModuleHandle(nullptr)), "playu");
  EXPECT_NE(same, nullptr) << "null stands for the program";
  DeleteObject(same);
  EXPECT_EQ(LoadBitmap(nullptr, "PLAYD"), nullptr);
  // The name is registered, but under another module, so the made-up handle finds nothing.
  EXPECT_EQ(LoadBitmap(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x1234)), "PLAYU"), nullptr);
  // A later registration of the name replaces the image.
  static const std::vector<uint8_t> other = gdi::EncodeBmp(Pattern(2, 2));
  gdi::RegisterNamedBitmap(nullptr, "PLAYU", other.data(), other.size());
  HBITMAP b2 = LoadBitmap(nullptr, "PlayU");
  ASSERT_NE(b2, nullptr);
  EXPECT_TRUE(Read(b2) == Pattern(2, 2));
  DeleteObject(b2);
}

}  // namespace
