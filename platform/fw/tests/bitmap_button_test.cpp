// The four-image button: it takes its up image's size and paints the image of its state.
#include <gtest/gtest.h>

#include "platform/fw/bitmap_button.h"
#include "platform/gdi/bitmap_file.h"
#include "platform/ui/capture.h"
#include "tests/support/uitest.h"

namespace {

// Checks which of four solid-colour bitmaps a button paints, by capturing its window and reading
// the centre pixel. The fixture encodes the bitmaps in memory, registers them by name and creates
// a 50 by 30 button in a popup host. The tests then load images by those names, size the button to
// them and compare the colour after state changes.
std::vector<uint8_t> Solid(int w, int h, COLORREF c) { return gdi::EncodeBmp(gdi::Surface(w, h, gdi::ColorToPixel(c))); }

class BitmapButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Function statics, so the images are encoded once and the bytes handed to RegisterNamedBitmap
    // stay valid through later tests.
    static const std::vector<uint8_t> up = Solid(15, 12, RGB(255, 0, 0)), down = Solid(15, 12, RGB(0, 255, 0)),
                                      focus = Solid(15, 12, RGB(0, 0, 255)), off = Solid(15, 12, RGB(90, 90, 90));
    gdi::RegisterNamedBitmap(nullptr, "TESTU", up.data(), up.size());
    gdi::RegisterNamedBitmap(nullptr, "TESTD", down.data(), down.size());
    gdi::RegisterNamedBitmap(nullptr, "TESTF", focus.data(), focus.size());
    gdi::RegisterNamedBitmap(nullptr, "TESTX", off.data(), off.size());
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr));
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &parent, 7));
  }
  void TearDown() override { parent.DestroyWindow(); }
  COLORREF Centre() {
    gdi::Surface shot;
    EXPECT_TRUE(ui::CaptureWindow(button.m_hWnd, &shot));
    // One pixel is enough because the images are a single colour; in a 15 by 12 capture it is (7,
    // 6).
    return gdi::PixelToColor(shot.At(shot.Width() / 2, shot.Height() / 2));
  }
  CWnd parent;
  CBitmapButton button;
};

TEST_F(BitmapButtonTest, SizesToTheUpImageAndShowsTheImageOfItsState) {
  ASSERT_TRUE(button.LoadBitmaps("TESTU", "TESTD", "TESTF", "TESTX"));
  button.SizeToContent();
  RECT r;
  button.GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 15);
  EXPECT_EQ(r.bottom - r.top, 12);
  EXPECT_EQ(Centre(), RGB(255, 0, 0));
  button.EnableWindow(FALSE);
  EXPECT_EQ(Centre(), RGB(90, 90, 90));
  button.EnableWindow(TRUE);
  button.SetFocus();
  EXPECT_EQ(Centre(), RGB(0, 0, 255));
  button.SetState(TRUE);
  EXPECT_EQ(Centre(), RGB(0, 255, 0)) << "pressed wins over focused";
}

TEST_F(BitmapButtonTest, MissingUpImageFailsAndMissingOthersFallBackToIt) {
  EXPECT_FALSE(button.LoadBitmaps("NOSUCH"));
  ASSERT_TRUE(button.LoadBitmaps("TESTU"));
  button.SizeToContent();
  button.SetState(TRUE);
  // No down image was given, so the pressed button is still red.
  EXPECT_EQ(Centre(), RGB(255, 0, 0));
}

}  // namespace
