// The feature pack's image button: its own face (image left of the text, or centred alone), image
// ownership, the hover state and the tool tip.
#include <gtest/gtest.h>

#include "platform/fw/mfc_button.h"
#include "platform/gdi/bitmap_file.h"
#include "platform/ui/capture.h"
#include "tests/support/uitest.h"

namespace {

// Checks an image button by the pixels it paints and the state it reports. Each test makes buttons
// as children of the fixture's popup window, which must exist first. Solid 8 by 8 bitmaps serve as
// images, so a captured button can be searched for the image's colour to learn where it was drawn.
HBITMAP Square(const char* name, COLORREF c) {
  // Static, so the encoded bytes last beyond the call. When the outer vector grows it moves the
  // inner ones, and their data pointers stay valid.
  static std::vector<std::vector<uint8_t>> keep;
  keep.push_back(gdi::EncodeBmp(gdi::Surface(8, 8, gdi::ColorToPixel(c))));
  gdi::RegisterNamedBitmap(nullptr, name, keep.back().data(), keep.back().size());
  return ::LoadBitmap(nullptr, name);
}

class MfcButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, nullptr, nullptr));
  }
  void TearDown() override { parent.DestroyWindow(); }
  RECT Where(CWnd& w, COLORREF c) {
    gdi::Surface shot;
    // EXPECT rather than ASSERT, because an ASSERT macro cannot return from a function with a
    // result.
    EXPECT_TRUE(ui::CaptureWindow(w.m_hWnd, &shot));
    return shot.BoundsOf(gdi::ColorToPixel(c));
  }
  CWnd parent;
};

TEST_F(MfcButtonTest, ImageAloneIsCentredAndBesideATextIsAtTheLeft) {
  CMFCButton alone, beside;
  ASSERT_TRUE(alone.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 30), &parent, 1));
  ASSERT_TRUE(beside.Create("Go", WS_CHILD | WS_VISIBLE, CRect(50, 0, 150, 30), &parent, 2));
  alone.SetImage(Square("MB1", RGB(0, 0, 200)));
  beside.SetImage(Square("MB2", RGB(0, 0, 200)));
  EXPECT_EQ(alone.GetImageSize().cx, 8);
  const RECT a = Where(alone, RGB(0, 0, 200));
  // An inset of 2 on each side leaves 36 of the 40 pixels, so the image starts at 2 + 14 = 16;
  // downwards it is 2 + 9 = 11.
  EXPECT_EQ(a.left, 2 + (36 - 8) / 2);
  EXPECT_EQ(a.top, 2 + (26 - 8) / 2);
  const RECT b = Where(beside, RGB(0, 0, 200));
  EXPECT_EQ(b.left, 2 + CMFCButton::kImageHorzMargin / 2);
}

TEST_F(MfcButtonTest, ABitmapNotHandedOverOutlivesTheButton) {
  HBITMAP kept = Square("MB3", RGB(10, 20, 30));
  {
    CMFCButton b;
    ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 30), &parent, 3));
    // FALSE leaves the bitmap with the caller, so the button's end at the closing brace must not
    // delete it.
    b.SetImage(kept, FALSE);
  }
  BITMAP bm{};
  EXPECT_NE(::GetObject(kept, sizeof bm, &bm), 0);
  ::DeleteObject(kept);
}

TEST_F(MfcButtonTest, HoverAndToolTip) {
  CMFCButton b;
  ASSERT_TRUE(b.Create("Go", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 30), &parent, 4));
  ui::test::hover(b.m_hWnd, POINT{3, 3});
  EXPECT_TRUE(b.IsHighlighted());
  ::SendMessage(b.m_hWnd, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(b.IsHighlighted());
  b.SetTooltip("Opens the help");
  EXPECT_EQ(std::string(b.GetTooltip()), "Opens the help");
  b.SetTooltip(nullptr);
  // The getter has to return a real empty string after a null tip, since std::string cannot be
  // built from a null pointer.
  EXPECT_EQ(std::string(b.GetTooltip()), "");
}

TEST_F(MfcButtonTest, FrameByFlatStyle) {
  // The top-left pixel is the frame's when there is one, the face's otherwise.
  struct Case {
    CMFCButton::FlatStyle style;
    bool hot;
    bool framed;
  } cases[] = {{CMFCButton::BUTTONSTYLE_3D, false, true},       {CMFCButton::BUTTONSTYLE_NOBORDERS, true, false},
               {CMFCButton::BUTTONSTYLE_FLAT, false, false},    {CMFCButton::BUTTONSTYLE_FLAT, true, true},
               {CMFCButton::BUTTONSTYLE_SEMIFLAT, false, true}};
  int id = 10;
  for (const Case& c : cases) {
    CMFCButton b;
    ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 20), &parent, id++));
    b.m_nFlatStyle = c.style;
    // Sets the hover state directly, so no mouse message is needed before the capture.
    b.SetHighlighted(c.hot);
    gdi::Surface shot;
    ASSERT_TRUE(ui::CaptureWindow(b.m_hWnd, &shot));
    const bool framed = gdi::PixelToColor(shot.At(0, 0)) != ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(framed, c.framed) << c.style << c.hot;
  }
}

}  // namespace
