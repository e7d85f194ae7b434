// The image window: the destination rectangle of each fit mode and alignment, the background
// without a bitmap, taking a static's place, and a golden image of all eight modes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lumetra/ui/image_wnd.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "platform/gdi/bitmap_file.h"

namespace {

// 16 x 10: a red frame around a blue-to-green ramp with a yellow corner mark.
HBITMAP MakeBitmap() {
  gdi::Surface s(16, 10, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 16; ++x) {
      // Green rises and blue falls by 16 per column, so x = 5 gives green 80 and blue 175. Any
      // shift or mirroring of the picture therefore changes its colours.
      uint32_t p = static_cast<uint32_t>((x * 16) << 8 | (255 - x * 16));
      if (x == 0 || y == 0 || x == 15 || y == 9) p = 0xFF0000;
      if (x < 4 && y < 3 && x > 0 && y > 0) p = 0xFFFF00;
      s.Set(x, y, p);
    }
  const std::vector<uint8_t> bmp = gdi::EncodeBmp(s);
  return gdi::CreateBitmapFromBmp(bmp.data(), bmp.size());
}

// Lays out 40 x 30 windows in a grid of four columns and two rows with 4 pixels between them,
// which makes the host 180 x 72.
class ImageWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap = MakeBitmap();
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 4 * 44 + 4, 2 * 34 + 4, nullptr,
                                nullptr));
  }
  void TearDown() override {
    // The image windows go before their parent, and the bitmap goes last because the windows were
    // given its handle.
    windows.clear();
    parent.DestroyWindow();
    DeleteObject(bitmap);
  }
  C_ImageWnd* Add(int mode, int slot) {
    windows.push_back(std::make_unique<C_ImageWnd>());
    // The vector owns the window. The raw pointer stays good when the vector grows, since only the
    // unique_ptr moves, and it ends with windows.clear().
    C_ImageWnd* w = windows.back().get();
    const int x = 4 + (slot % 4) * 44, y = 4 + (slot / 4) * 34;
    EXPECT_TRUE(w->Create(CRect(x, y, x + 40, y + 30), static_cast<UINT>(200 + slot), &parent));
    w->SetBitmap(bitmap);
    w->SetFitMode(mode);
    return w;
  }
  CWnd parent;
  HBITMAP bitmap = nullptr;
  std::vector<std::unique_ptr<C_ImageWnd>> windows;
};

TEST_F(ImageWndTest, EachFitModeGivesItsDestination) {
  struct Case {
    const char* name;
    int mode;
    RECT dest;
  };
  // Worked from 16 x 10 in 40 x 30: fitting the width scales by 2.5 and gives a height of 25,
  // fitting the height scales by 3 and gives a width of 48. Mode 6 takes the smaller scale and
  // mode 7 the larger, so its right edge passes the client area.
  const Case cases[] = {
      {"scale 1.0", 1, {0, 0, 16, 10}},       {"natural size", 2, {0, 0, 16, 10}},
      {"stretch", 3, {0, 0, 40, 30}},         {"fit width", 4, {0, 0, 40, 25}},
      {"fit height", 5, {0, 0, 48, 30}},      {"inside keeps the aspect", 6, {0, 0, 40, 25}},
      {"cover fills and clips", 7, {0, 0, 48, 30}}, {"tile is the client area", 8, {0, 0, 40, 30}},
      {"unknown mode is natural size", 9, {0, 0, 16, 10}},
  };
  int slot = 0;
  for (const Case& c : cases) {
    // The ninth case wraps round to slot 0 and lies over the first window, which does no harm as
    // just the rectangle is read here.
    C_ImageWnd* w = Add(c.mode, slot++ % 8);
    const RECT& d = w->GetDestRect();
    EXPECT_EQ(d.left, c.dest.left) << c.name;
    EXPECT_EQ(d.top, c.dest.top) << c.name;
    EXPECT_EQ(d.right, c.dest.right) << c.name;
    EXPECT_EQ(d.bottom, c.dest.bottom) << c.name;
  }
  // The last window was given mode 9 and reports 2, so an unknown mode is replaced when it is set,
  // not merely drawn as natural size.
  EXPECT_EQ(windows.back()->GetFitMode(), 2);
}

TEST_F(ImageWndTest, AlignmentMovesTheDestination) {
  C_ImageWnd* w = Add(2, 0);
  w->SetAlignment(C_ImageWnd::ALIGN_CENTER, C_ImageWnd::ALIGN_BOTTOM);
  // The free space is 40 - 16 = 24 across and 30 - 10 = 20 down: centre takes half of the 24,
  // bottom takes the whole 20.
  EXPECT_EQ(w->GetDestRect().left, 12);
  EXPECT_EQ(w->GetDestRect().top, 20);
  w->SetAlignment(C_ImageWnd::ALIGN_RIGHT, C_ImageWnd::ALIGN_MIDDLE);
  EXPECT_EQ(w->GetDestRect().left, 24);
  EXPECT_EQ(w->GetDestRect().top, 10);
  w->SetAlignment(7, 7);  // other values keep the last offsets
  EXPECT_EQ(w->GetDestRect().left, 24);
  EXPECT_EQ(w->GetDestRect().top, 10);
}

TEST_F(ImageWndTest, AllModesMatchTheGoldenImage) {
  // Mode and slot differ by one, so windows[7] below is the tiling window.
  for (int mode = 1; mode <= 8; ++mode) Add(mode, mode - 1);
  windows[7]->SetAlignment(C_ImageWnd::ALIGN_CENTER, C_ImageWnd::ALIGN_MIDDLE);  // tiles start off the corner
  const gdi::Surface shot = lmtui::Capture(parent.m_hWnd);
  lmtui::ExpectGolden(shot, "image_wnd_fit_modes");
  // Inside (mode 6, slot 5): the band below the image is background.
  EXPECT_EQ(shot.At(4 + 44 + 20, 4 + 34 + 28), gdi::ColorToPixel(GetSysColor(COLOR_BTNFACE)));
  // Stretch (mode 3, slot 2): the red frame reaches the window's corners.
  EXPECT_EQ(shot.At(4 + 88, 4), 0xFF0000u);
  EXPECT_EQ(shot.At(4 + 88 + 39, 4 + 29), 0xFF0000u);
}

TEST_F(ImageWndTest, WithoutABitmapOnlyTheBackgroundShows) {
  windows.push_back(std::make_unique<C_ImageWnd>());
  ASSERT_TRUE(windows.back()->Create(CRect(4, 4, 44, 34), 300, &parent));
  const gdi::Surface shot = lmtui::Capture(windows.back()->m_hWnd);
  // ASSERT stops at the first wrong pixel instead of reporting up to 1200 of them.
  for (uint32_t p : shot.Pixels()) ASSERT_EQ(p, gdi::ColorToPixel(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(ImageWndTest, ReplacingAStaticTakesItsPlaceIdAndBitmap) {
  CStatic placeholder;
  ASSERT_TRUE(placeholder.Create("W", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(10, 12, 50, 42), &parent, 1078));
  placeholder.SetBitmap(bitmap);
  C_ImageWnd w;
  ASSERT_TRUE(w.ReplaceControl(&placeholder));
  EXPECT_EQ(placeholder.m_hWnd, nullptr);
  EXPECT_EQ(w.GetDlgCtrlID(), 1078);
  RECT r;
  w.GetWindowRect(&r);
  // GetWindowRect answers in screen coordinates, but the placeholder was placed in the parent's.
  parent.ScreenToClient(&r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 12);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 42);
  EXPECT_EQ(w.GetFitMode(), 6);
  // A right edge of 40 is the 16 pixel bitmap scaled by 2.5, which shows that the static's bitmap
  // came along; w was never given one here.
  EXPECT_EQ(w.GetDestRect().right, 40);
  w.DestroyWindow();
}

}  // namespace
