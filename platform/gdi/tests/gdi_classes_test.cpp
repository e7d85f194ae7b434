// Framework drawing classes and BMP images: composite calls, wrappers, point fonts, the memory-DC pattern.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/bitmap_file.h"
#include "platform/gdi/gdi_classes.h"
#include "platform/gdi/tests/canvas.h"

namespace {

// Exercises the drawing classes on a Canvas and feeds hand-built BMP bytes to the bitmap loader. A
// CDC borrows the canvas DC between Attach and Detach, so what the wrapper draws can be read back
// through the canvas. Bmp24 builds the 24-bit images, which later tests load whole, cut short or
// with a changed header byte.
TEST(DrawingClasses, Draw3dRectPaintsTopLeftAndBottomRightEdges) {
  Canvas cv(6, 5);
  CDC dc;
  dc.Attach(cv.dc);
  // A colour unlike both edges, so the background check at the end shows that drawing changed it.
  dc.SetBkColor(RGB(1, 1, 1));
  const COLORREF tl = RGB(255, 0, 0), br = RGB(0, 0, 255);
  dc.Draw3dRect(0, 0, 6, 5, tl, br);
  // The top-left colour stops one pixel short at the right and at the bottom; the other colour
  // owns both of those corners.
  EXPECT_EQ(cv.Mask(tl),
            "#####.\n"
            "#.....\n"
            "#.....\n"
            "#.....\n"
            "......\n");
  EXPECT_EQ(cv.Mask(br),
            ".....#\n"
            ".....#\n"
            ".....#\n"
            ".....#\n"
            "######\n");
  EXPECT_EQ(dc.GetBkColor(), br);  // the fills go through the background colour
  dc.Detach();
}

TEST(DrawingClasses, SelectObjectHandsBackWrappersOfThePreviousHandles) {
  Canvas cv(4, 4);
  CDC dc;
  dc.Attach(cv.dc);
  CPen pen(PS_SOLID, 1, RGB(9, 8, 7));
  CPen* old = dc.SelectObject(&pen);
  ASSERT_NE(old, nullptr);
  // A fresh DC holds the stock black pen, so that is the handle the first selection returns.
  EXPECT_EQ(old->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.GetCurrentPen()->m_hObject, pen.m_hObject);
  // Puts the stock pen back so that the DC no longer uses pen when its destructor runs.
  dc.SelectObject(old);
  CBrush brush(RGB(0, 200, 0));
  RECT r{1, 1, 3, 3};
  dc.FillRect(&r, &brush);
  EXPECT_EQ(cv.At(2, 2), RGB(0, 200, 0));
  // Asking twice for one handle must give the same wrapper object, not two equal ones.
  EXPECT_EQ(CDC::FromHandle(cv.dc), CDC::FromHandle(cv.dc));
  dc.Detach();  // the canvas owns the DC
}

TEST(DrawingClasses, PointFontsAreTenthsOfAPointAtNinetySixDpi) {
  CFont f;
  ASSERT_TRUE(f.CreatePointFont(90, "Tahoma"));
  LOGFONT lf;
  f.GetLogFont(&lf);
  // 90 tenths are 9 points, and 9 * 96 / 72 = 12 pixels. The minus sign marks a character height
  // as opposed to a cell height.
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  CFont g;
  g.CreatePointFont(80, "MS Shell Dlg");
  g.GetLogFont(&lf);
  // 8 * 96 / 72 is 10.67, so this case shows that the height is rounded and not cut off.
  EXPECT_EQ(lf.lfHeight, -11);
}

TEST(DrawingClasses, MemoryDcShiftedToTheClipBoxCopiesBackInPlace) {
  // The flicker-free pattern: draw into a buffer the size of the clip box, at its origin.
  Canvas target(20, 20);
  CDC out;
  out.Attach(target.dc);
  out.IntersectClipRect(5, 6, 15, 12);
  RECT clip;
  out.GetClipBox(&clip);
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(&out));
  CBitmap bmp;
  // The clip box is (5, 6) to (15, 12), so the buffer is only 10 by 6 pixels.
  ASSERT_TRUE(bmp.CreateBitmap(clip.right - clip.left, clip.bottom - clip.top, 1, 32, nullptr));
  CBitmap* oldBmp = mem.SelectObject(&bmp);
  // After the shift the buffer takes the target's coordinates: logical (7, 8) lands on buffer
  // pixel (2, 2). BitBlt can then name the same point on both sides.
  mem.SetWindowOrg(clip.left, clip.top);
  mem.FillSolidRect(&clip, RGB(10, 20, 30));
  mem.SetPixel(7, 8, RGB(255, 0, 0));
  out.BitBlt(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, &mem, clip.left, clip.top, SRCCOPY);
  // The bitmap has to leave the DC before the two wrappers are destroyed.
  mem.SelectObject(oldBmp);
  EXPECT_EQ(target.At(7, 8), RGB(255, 0, 0));
  EXPECT_EQ(target.At(5, 6), RGB(10, 20, 30));
  EXPECT_EQ(target.At(14, 11), RGB(10, 20, 30));
  // GetPixel reports CLR_INVALID outside the clip, so it is lifted before the neighbours at x = 15
  // and x = 4 are read.
  out.SelectClipRgn(nullptr);
  EXPECT_EQ(target.At(15, 11), RGB(255, 255, 255));
  EXPECT_EQ(target.At(4, 6), RGB(255, 255, 255));
  out.Detach();
}

// Builds an uncompressed 24-bit BMP, with or without the 14-byte file header. Rows pad to four
// bytes: width 3 needs 9 bytes and takes 12.
std::vector<uint8_t> Bmp24(int w, int h, bool fileHeader) {
  size_t stride = ((w * 3 + 3) / 4) * 4;
  std::vector<uint8_t> v;
  auto le32 = [&](uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  auto le16 = [&](uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  };
  if (fileHeader) {
    v.push_back('B');
    v.push_back('M');
    // File size, a reserved field, then the offset of the pixels: 14 bytes of file header plus 40
    // of info header.
    le32(static_cast<uint32_t>(54 + stride * h));
    le32(0);
    le32(54);
  }
  le32(40);
  le32(w);
  le32(h);  // bottom-up
  le16(1);
  le16(24);
  le32(0);
  le32(static_cast<uint32_t>(stride * h));
  le32(0);
  le32(0);
  le32(0);
  le32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Bottom row first: the last stored row is the top of the picture, drawn red.
      bool top = y == h - 1;
      // Bytes go blue, green, red, so the top row comes out red and the others blue.
      v.push_back(top ? 0 : 255);
      v.push_back(0);
      v.push_back(top ? 255 : 0);
    }
    for (size_t p = w * 3; p < stride; ++p) v.push_back(0);
  }
  return v;
}

TEST(BitmapImages, BottomUpBmpComesOutTheRightWayUp) {
  // The loader must accept both forms: a whole file, and resource data that starts at the info
  // header.
  for (bool withHeader : {true, false}) {
    std::vector<uint8_t> img = Bmp24(3, 2, withHeader);
    std::string err;
    HBITMAP b = gdi::CreateBitmapFromBmp(img.data(), img.size(), &err);
    ASSERT_NE(b, nullptr) << err;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
  }
}

TEST(BitmapImages, DamagedImagesAreRefused) {
  std::vector<uint8_t> img = Bmp24(4, 4, true);
  std::string err;
  // The full image has 102 bytes. Without the last three the headers are intact and only the final
  // row is short.
  EXPECT_EQ(gdi::CreateBitmapFromBmp(img.data(), img.size() - 3, &err), nullptr);
  EXPECT_NE(err.find("truncated"), std::string::npos);
  // Twenty bytes end six bytes into the info header.
  EXPECT_EQ(gdi::CreateBitmapFromBmp(img.data(), 20, &err), nullptr);
  // The bit count sits 14 bytes into the info header, which itself follows 14 bytes of file
  // header.
  img[14 + 14] = 7;  // 7 bits per pixel
  EXPECT_EQ(gdi::CreateBitmapFromBmp(img.data(), img.size(), &err), nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(4711))), nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, "PLAYU"), nullptr);
}

// A 1-bit image whose palette lists one colour: pixels of the missing colour come out black, nothing is read
// past the palette.
TEST(BitmapImages, OneBitImageWithAOneColourPalette) {
  std::vector<uint8_t> v = {40, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};  // 8 x 1, 1 bit, 1 colour used
  // The highest bit is the leftmost pixel, so 0xF0 gives pixels 0 to 3 index 1, which the palette
  // lacks, and pixels 4 to 7 index 0, white. The row is padded to four bytes.
  const uint8_t white[4] = {255, 255, 255, 0}, row[4] = {0xF0, 0, 0, 0};
  v.insert(v.end(), white, white + 4);
  v.insert(v.end(), row, row + 4);
  std::string err;
  HBITMAP b = gdi::CreateBitmapFromBmp(v.data(), v.size(), &err);
  ASSERT_NE(b, nullptr) << err;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 0), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(b);
}

}  // namespace
