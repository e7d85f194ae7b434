// Drawing objects: selection, deletion while selected, object queries, saved states, system tables.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/system_tables.h"
#include "platform/gdi/tests/canvas.h"
#include "tests/support/system_tables_driver.h"

namespace {

// Drives the drawing-object calls against small in-memory canvases and checks handles, queried
// structures and resulting pixels. A typical test creates an object, selects it into a DC while
// keeping the handle that comes back, draws or queries, then selects the old handle again before
// deleting its own. Other tests cover saved DC states, bitmap formats, font queries and region
// arithmetic. The system colours and the screen size are shared beyond a single DC, so the test
// that overrides them has to reset them before it ends.
TEST(Objects, SelectObjectReturnsThePreviousObjectOfTheKind) {
  Canvas cv(4, 4);
  HPEN a = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HPEN b = CreatePen(PS_DASH, 2, RGB(4, 5, 6));
  HGDIOBJ original = SelectObject(cv.dc, a);
  EXPECT_EQ(original, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(cv.dc, b), static_cast<HGDIOBJ>(a));
  EXPECT_EQ(GetCurrentObject(cv.dc, OBJ_PEN), static_cast<HGDIOBJ>(b));
  SelectObject(cv.dc, original);
  LOGPEN lp;
  EXPECT_EQ(GetObject(b, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(lp.lopnWidth.x, 2);
  EXPECT_EQ(lp.lopnColor, RGB(4, 5, 6));
  EXPECT_EQ(GetObjectType(a), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetObjectType(cv.dc), static_cast<DWORD>(OBJ_MEMDC));
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
  // Both pens were out of the DC when deleted, so the handle is already dead and a second delete
  // must report failure.
  EXPECT_FALSE(DeleteObject(a));
}

TEST(Objects, DeletingASelectedPenKeepsItUsableUntilReleased) {
  Canvas cv(6, 2);
  HPEN p = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(cv.dc, p);
  // Deleting succeeds at once although the DC still holds the pen; destruction waits for the
  // SelectObject below that puts the old pen back.
  EXPECT_TRUE(DeleteObject(p));
  MoveToEx(cv.dc, 0, 0, nullptr);
  LineTo(cv.dc, 5, 0);
  EXPECT_EQ(cv.At(2, 0), RGB(255, 0, 0));
  SelectObject(cv.dc, old);
  EXPECT_EQ(GetObjectType(p), 0u);  // gone once no DC holds it
}

TEST(Objects, ABitmapLivesInOneMemoryDCAtATime) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(3, 3, 1, 32, nullptr);
  HGDIOBJ oldA = SelectObject(a, bmp);
  EXPECT_NE(oldA, nullptr);
  // The bitmap is still selected into the first DC, so the second must refuse it with null. After
  // the first DC takes its old bitmap back, the same call succeeds.
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  SelectObject(a, oldA);
  HGDIOBJ oldB = SelectObject(b, bmp);
  EXPECT_NE(oldB, nullptr);
  SelectObject(b, oldB);
  DeleteDC(a);
  DeleteDC(b);
  BITMAP bm;
  ASSERT_EQ(GetObject(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(bmp);
}

// A new memory DC starts out holding a monochrome bitmap, and CreateCompatibleBitmap follows the
// bitmap selected at the time of the call. The same DC therefore yields 1 bit per pixel first and
// 32 once a 32-bit bitmap is in it.
TEST(Objects, CompatibleBitmapOfAFreshMemoryDCIsMonochrome) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(mem, 8, 8);
  BITMAP bm;
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP colour = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, colour);
  HBITMAP compatible = CreateCompatibleBitmap(mem, 8, 8);
  GetObject(compatible, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteObject(compatible);
}

TEST(Objects, BitmapBitsRoundTrip) {
  // Rows of 24-bit bitmaps are padded to 16 bits: 6 bytes here.
  const uint8_t bits24[] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00,   // red, green
                            0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF};  // blue, white
  HBITMAP bmp = CreateBitmap(2, 2, 1, 24, bits24);
  ASSERT_NE(bmp, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  SelectObject(dc, old);
  uint8_t back[16] = {};
  // The count is what the bitmap holds, not the buffer size: 2 rows of 6 bytes give 12 of the 16
  // offered.
  EXPECT_EQ(GetBitmapBits(bmp, sizeof back, back), 12);
  EXPECT_EQ(0, memcmp(back, bits24, 12));
  EXPECT_EQ(GetBitmapBits(bmp, 5, back), 5);  // a short buffer gets only what fits
  DeleteDC(dc);
  DeleteObject(bmp);
  EXPECT_EQ(CreateBitmap(0, 5, 1, 32, nullptr), nullptr);
  // An 8-bit depth is refused with null, like the zero width above.
  EXPECT_EQ(CreateBitmap(5, 5, 1, 8, nullptr), nullptr);
}

TEST(Objects, SaveAndRestoreBringBackAttributesAndObjects) {
  Canvas cv(4, 4);
  HPEN p = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
  int saved = SaveDC(cv.dc);
  EXPECT_EQ(saved, 1);
  SelectObject(cv.dc, p);
  SetTextColor(cv.dc, RGB(1, 1, 1));
  SetBkMode(cv.dc, TRANSPARENT);
  SetWindowOrgEx(cv.dc, 5, 5, nullptr);
  // With the window origin at 5,5 this logical rectangle covers just device pixel 0,0, so a clip
  // that survived the restore would show up in the clip box below.
  IntersectClipRect(cv.dc, 5, 5, 6, 6);
  EXPECT_TRUE(RestoreDC(cv.dc, -1));
  EXPECT_EQ(GetCurrentObject(cv.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetTextColor(cv.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(cv.dc), OPAQUE);
  POINT org;
  GetWindowOrgEx(cv.dc, &org);
  EXPECT_EQ(org.x, 0);
  RECT box;
  GetClipBox(cv.dc, &box);
  EXPECT_EQ(box.right, 4);
  // The single saved state was used up by the first restore, so a relative restore now has nothing
  // to return to.
  EXPECT_FALSE(RestoreDC(cv.dc, -1));
  DeleteObject(p);
}

TEST(Objects, FontObjectKeepsItsLogfont) {
  HFONT f = CreateFont(-11, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
  LOGFONT lf;
  ASSERT_EQ(GetObject(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  // A null buffer asks for the size needed instead of a copy.
  EXPECT_EQ(GetObject(f, 0, nullptr), static_cast<int>(sizeof lf));
  DeleteObject(f);
}

TEST(SystemTables, ColoursMetricsAndTheirOverrides) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  // The brush is fetched before the colour changes, so the fill below shows that it looks the
  // colour up when used.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  INT idx[] = {COLOR_BTNFACE};
  COLORREF val[] = {RGB(1, 2, 3)};
  SetSysColors(1, idx, val);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
  Canvas cv(2, 2);
  RECT r{0, 0, 2, 2};
  FillRect(cv.dc, &r, face);  // the brush follows the table
  EXPECT_EQ(cv.At(1, 1), RGB(1, 2, 3));
  EXPECT_TRUE(DeleteObject(face));  // system brushes survive deletion
  gdi::SetScreenSize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetDeviceCaps(cv.dc, HORZRES), 800);
  // Puts back the default colours and the 1280-wide screen, so that later tests in the same
  // process do not inherit the overrides.
  gdi::test::ResetSystemTables();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetDeviceCaps(cv.dc, LOGPIXELSY), 96);
}

TEST(Regions, CombineAndSelectAsClip) {
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(2, 2, 6, 6);
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  // The squares overlap in 2,2 to 4,4, a single rectangle; their union further down is not a
  // rectangle, hence the complex result.
  EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), SIMPLEREGION);
  RECT box;
  GetRgnBox(d, &box);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(d, 5, 5));
  // Point 5,0 lies inside the union's bounding box but right of the first square and above the
  // second, so a test against the box alone would wrongly accept it.
  EXPECT_FALSE(PtInRegion(d, 5, 0));
  Canvas cv(8, 8);
  SelectClipRgn(cv.dc, d);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 8, 8};
  FillRect(cv.dc, &all, red);
  // Two 4 x 4 squares share a 2 x 2 overlap that must count once, leaving 28 red pixels although
  // the fill covers the whole canvas.
  EXPECT_EQ(cv.Count(RGB(255, 0, 0)), 16 + 16 - 4);
  DeleteObject(red);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(d);
}

}  // namespace
