// Image lists: images cut from bitmaps, masks and mask colours, removal, drawing normal, blended and greyed, bad handles.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/imagelist.h"
#include "tests/support/imagelist_driver.h"

namespace {

// A 32-bit bitmap of w x h whose pixel (x, y) is f(x, y).
template <typename F>
HBITMAP make_bitmap(int w, int h, F f) {
  // Pixels are stored row by row as 0xRRGGBB, so (x, y) sits at y * w + x.
  std::vector<uint32_t> bits(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bits[static_cast<size_t>(y) * w + x] = f(x, y);
  // CreateBitmap copies the bits, so the vector may end with this function.
  return CreateBitmap(w, h, 1, 32, bits.data());
}

// A memory device context with its own bitmap, filled with white so that a pixel left undrawn can
// be told from a drawn one. It owns the context and the bitmap and frees both.
struct MemDc {
  MemDc(int w, int h) {
    dc = CreateCompatibleDC(nullptr);
    bm = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(dc, bm);
    RECT r{0, 0, w, h};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &r, white);
    DeleteObject(white);
  }
  ~MemDc() {
    // The old bitmap goes back in first, because a bitmap can't be deleted while it is selected
    // into a context.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) { return GetPixel(dc, x, y); }
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
};

}  // namespace

TEST(ImageList, BitmapsAreCutIntoImagesOfTheListWidth) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32, 0, 4);
  // Three 4x4 images side by side: red, green, blue.
  HBITMAP strip = make_bitmap(12, 4, [](int x, int) { return x < 4 ? 0xFF0000u : x < 8 ? 0x00FF00u : 0x0000FFu; });
  // The answer is the index of the first image added. The 12-pixel strip gives three images of
  // width 4, so the second call starts at 3.
  EXPECT_EQ(ImageList_Add(il, strip, nullptr), 0);
  EXPECT_EQ(ImageList_Add(il, strip, nullptr), 3);
  EXPECT_EQ(ImageList_GetImageCount(il), 6);
  ui::ImagePixels img;
  ASSERT_TRUE(ui::test::imagelist_image(il, 4, &img));
  // Image 4 is the middle one of the second strip, hence green. Pixel 5 of a 4-pixel row is (1,
  // 1).
  EXPECT_EQ(img.pixels[5], 0x00FF00u);
  // Removal moves the later images down by one: the green image 1 becomes image 0.
  EXPECT_TRUE(ImageList_Remove(il, 0));
  ASSERT_TRUE(ui::test::imagelist_image(il, 0, &img));
  EXPECT_EQ(img.pixels[0], 0x00FF00u);
  // Five images are left, so the last index is 4.
  EXPECT_FALSE(ImageList_Remove(il, 9));
  EXPECT_TRUE(ImageList_RemoveAll(il));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  HBITMAP narrow = make_bitmap(3, 4, [](int, int) { return 0u; });
  EXPECT_EQ(ImageList_Add(il, narrow, nullptr), -1);  // narrower than one image
  DeleteObject(strip);
  DeleteObject(narrow);
  ImageList_Destroy(il);
}

TEST(ImageList, MaskColourAndMaskBitmapMakePixelsTransparent) {
  HIMAGELIST il = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 0, 1);
  HBITMAP magenta_corner = make_bitmap(2, 2, [](int x, int y) { return x == 0 && y == 0 ? 0xFF00FFu : 0x123456u; });
  ASSERT_EQ(ImageList_AddMasked(il, magenta_corner, RGB(255, 0, 255)), 0);
  HBITMAP mask = make_bitmap(2, 2, [](int x, int) { return x == 1 ? 0xFFFFFFu : 0u; });
  // Here the mask alone decides: white pixels are transparent, and the magenta corner, black in
  // the mask, stays opaque.
  ASSERT_EQ(ImageList_Add(il, magenta_corner, mask), 1);
  ui::ImagePixels a, b;
  ui::test::imagelist_image(il, 0, &a);
  ui::test::imagelist_image(il, 1, &b);
  // The flags run row by row: (0, 0), (1, 0), (0, 1), (1, 1). The mask's white column x = 1
  // therefore gives entries 1 and 3 of the second image.
  EXPECT_EQ(a.transparent, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(b.transparent, (std::vector<bool>{false, true, false, true}));

  MemDc dc(4, 4);
  // The image lands at (1, 1), so its transparent corner is read at (1, 1) and its next pixel at
  // (2, 1).
  ASSERT_TRUE(ImageList_Draw(il, 0, dc.dc, 1, 1, ILD_TRANSPARENT));
  EXPECT_EQ(dc.at(1, 1), RGB(255, 255, 255));  // transparent: the background stays
  EXPECT_EQ(dc.at(2, 1), RGB(0x12, 0x34, 0x56));
  ImageList_SetBkColor(il, RGB(0, 0, 0));
  ASSERT_TRUE(ImageList_Draw(il, 0, dc.dc, 1, 1, ILD_NORMAL));
  EXPECT_EQ(dc.at(1, 1), RGB(0, 0, 0));  // drawn over the list's background colour
  DeleteObject(magenta_corner);
  DeleteObject(mask);
  ImageList_Destroy(il);
}

TEST(ImageList, GreyedAndBlendedDrawing) {
  HIMAGELIST il = ImageList_Create(1, 1, ILC_COLOR24, 0, 1);
  HBITMAP red = make_bitmap(1, 1, [](int, int) { return 0xC80000u; });
  ImageList_Add(il, red, nullptr);
  MemDc dc(3, 1);
  IMAGELISTDRAWPARAMS p{};
  p.cbSize = sizeof p;
  p.himl = il;
  p.i = 0;
  p.hdcDst = dc.dc;
  // CLR_NONE draws without a background colour.
  p.rgbBk = CLR_NONE;
  p.rgbFg = CLR_DEFAULT;
  p.fState = ILS_SATURATE;
  ASSERT_TRUE(ImageList_DrawIndirect(&p));
  COLORREF g = dc.at(0, 0);
  EXPECT_EQ(GetRValue(g), GetGValue(g));
  EXPECT_EQ(GetGValue(g), GetBValue(g));
  // Grey is made from weighted channels, red counting 30 percent: 0xC8 is 200, and 200 * 30 / 100
  // = 60 in all three.
  EXPECT_EQ(GetRValue(g), 0xC8 * 30 / 100);
  // Width and height 0 stand for the image's full size. Half of red 200 and half of the given blue
  // 200 make (100, 0, 100).
  ASSERT_TRUE(ImageList_DrawEx(il, 0, dc.dc, 1, 0, 0, 0, CLR_NONE, RGB(0, 0, 200), ILD_BLEND50));
  EXPECT_EQ(dc.at(1, 0), RGB(100, 0, 100));
  DeleteObject(red);
  ImageList_Destroy(il);
}

TEST(ImageList, DeadHandlesAndBadIndexesAreRefused) {
  HIMAGELIST il = ImageList_Create(2, 2, ILC_COLOR24, 0, 1);
  MemDc dc(2, 2);
  EXPECT_FALSE(ImageList_Draw(il, 0, dc.dc, 0, 0, ILD_NORMAL));  // no image 0
  // The copy is taken while the list lives and has to outlast it, as the size query further down
  // shows.
  HIMAGELIST copy = ImageList_Duplicate(il);
  EXPECT_TRUE(ImageList_Destroy(il));
  // A second destroy fails instead of freeing twice, and the dead handle then answers like an
  // empty list: count 0, add -1, no size.
  EXPECT_FALSE(ImageList_Destroy(il));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  EXPECT_EQ(ImageList_Add(il, nullptr, nullptr), -1);
  int cx = 0, cy = 0;
  EXPECT_FALSE(ImageList_GetIconSize(il, &cx, &cy));
  EXPECT_TRUE(ImageList_GetIconSize(copy, &cx, &cy));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR24, 0, 0), nullptr);
  EXPECT_EQ(ImageList_AddIcon(copy, nullptr), 0);
  ImageList_Destroy(copy);
}
