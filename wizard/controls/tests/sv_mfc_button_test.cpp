// The help button's face: where text and image go for each image position and alignment, the
// looks by state, and the tool tip that follows a text too long for the button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/bitmap_file.h"
#include "platform/ui/capture.h"
#include "tests/support/uitest.h"
#include "wizard/controls/sv_mfc_button.h"
#include "wizard/controls/tests/controls_test_support.h"

namespace {

// A 12 x 12 image on white with a filled square of the colour in its middle.
HBITMAP Glyph(const char* name, COLORREF ink) {
  static std::vector<std::vector<uint8_t>> keep;
  gdi::Surface s(12, 12, gdi::ColorToPixel(RGB(255, 255, 255)));
  for (int y = 2; y < 10; ++y)
    for (int x = 2; x < 10; ++x) s.Set(x, y, gdi::ColorToPixel(ink));
  keep.push_back(gdi::EncodeBmp(s));
  gdi::RegisterNamedBitmap(nullptr, name, keep.back().data(), keep.back().size());
  return ::LoadBitmap(nullptr, name);
}

class Button : public CSvMFCButton {
 public:
  using CSvMFCButton::m_bDelayFullTextTooltipSet;
};

class SvMfcButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 256, 184, nullptr, nullptr));
  }
  void TearDown() override { parent.DestroyWindow(); }
  Button& Make(const char* text, int width = 110, int height = 40) {
    buttons.emplace_back(new Button);
    Button& b = *buttons.back();
    const int n = static_cast<int>(buttons.size()) - 1;  // two a row, each in its own place
    const int x = 4 + 124 * (n % 2), y = 4 + 44 * (n / 2);
    EXPECT_TRUE(b.Create(text, WS_CHILD | WS_VISIBLE, CRect(x, y, x + width, y + height), &parent, 100 + static_cast<int>(buttons.size())));
    return b;
  }
  // Bounds of the pixels of one colour in the button's capture.
  RECT Where(HWND h, COLORREF c) {
    gdi::Surface shot;
    EXPECT_TRUE(ui::CaptureWindow(h, &shot));
    return shot.BoundsOf(gdi::ColorToPixel(c));
  }
  CWnd parent;
  std::vector<std::unique_ptr<Button>> buttons;
};

const COLORREF kBlue = RGB(0, 0, 200), kRed = RGB(200, 0, 0), kGreen = RGB(0, 160, 0);

TEST_F(SvMfcButtonTest, ImageWithoutTextIsCentredInTheWholeContent) {
  Button& b = Make("", 60, 40);
  b.SetImage(Glyph("G1", kBlue));
  const RECT r = Where(b.m_hWnd, kBlue);
  // Content 56 x 36 inside the 2-pixel border, image 12 x 12 centred: the square is at 2..10 of it.
  EXPECT_EQ(r.left, 2 + (56 - 12) / 2 + 2);
  EXPECT_EQ(r.top, 2 + (36 - 12) / 2 + 2);
}

TEST_F(SvMfcButtonTest, ImageGoesLeftRightOrOnTopOfTheText) {
  struct Case {
    BOOL top, right;
    int left, topEdge;  // where the image's square starts
  };
  // Content rectangle of a 110 x 40 button: (2,2)-(108,38).
  const Case cases[] = {
      {FALSE, FALSE, 2 + 5 + 2, 2 + (36 - 12) / 2 + 2},                  // left: half the margin in
      {FALSE, TRUE, 108 - 5 - 12 + 2, 2 + (36 - 12) / 2 + 2},            // right: half the margin from the edge
      {TRUE, FALSE, 2 + (106 - 12) / 2 + 2, 2 + (12 + 5 - 12) / 2 + 2},  // top: in a band of image + margin
  };
  for (const Case& c : cases) {
    Button& b = Make("Help");
    b.m_bTopImage = c.top;
    b.m_bRightImage = c.right;
    b.SetImage(Glyph(c.top ? "GT" : c.right ? "GR" : "GL", kBlue));
    const RECT r = Where(b.m_hWnd, kBlue);
    EXPECT_EQ(r.left, c.left) << c.top << c.right;
    EXPECT_EQ(r.top, c.topEdge) << c.top << c.right;
  }
}

TEST_F(SvMfcButtonTest, LooksFollowCheckedHotAndDisabled) {
  Button& b = Make("Help");
  b.SetImage(Glyph("N", kBlue), TRUE, Glyph("H", kRed));
  b.SetCheckedImage(Glyph("C", kGreen));
  EXPECT_GT(Where(b.m_hWnd, kBlue).right, 0);
  b.SetHighlighted(TRUE);
  EXPECT_GT(Where(b.m_hWnd, kRed).right, 0) << "hot image under the mouse";
  b.SetChecked(TRUE);
  EXPECT_GT(Where(b.m_hWnd, kGreen).right, 0) << "checked set wins; its hot set is empty";
  b.SetChecked(FALSE);
  b.SetHighlighted(FALSE);
  b.EnableWindow(FALSE);
  EXPECT_EQ(Where(b.m_hWnd, kBlue).right, 0) << "no disabled set: the normal image is greyed";
  EXPECT_GT(Where(b.m_hWnd, ::GetSysColor(COLOR_GRAYTEXT)).right, 0);
}

TEST_F(SvMfcButtonTest, MouseOverHighlightsAndLeavingEndsIt) {
  Button& b = Make("Help");
  ui::test::hover(b.m_hWnd, POINT{5, 5});
  EXPECT_TRUE(b.IsHighlighted());
  ::SendMessage(b.m_hWnd, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(b.IsHighlighted());
}

TEST_F(SvMfcButtonTest, FullTextTooltipOnlyForASingleLineThatDoesNotFit) {
  struct Case {
    const char* text;
    bool tip;
  } cases[] = {{"A help text far too long for it", true}, {"Help", false}, {"Help\nmore text that is long", false}};
  for (const Case& c : cases) {
    Button& b = Make(c.text, 80, 40);
    b.SetTooltip("old");
    b.EnableFullTextTooltip();
    b.UpdateWindow();
    gdi::Surface shot;
    ASSERT_TRUE(ui::CaptureWindow(b.m_hWnd, &shot));  // draws, which settles the request
    EXPECT_FALSE(b.m_bDelayFullTextTooltipSet);
    EXPECT_EQ(std::string(b.GetTooltip()), c.tip ? std::string(c.text) : std::string()) << c.text;
  }
}

TEST_F(SvMfcButtonTest, GoldenLooks) {
  Button& left = Make("Help");
  left.SetImage(Glyph("Q1", kBlue));
  left.m_nAlignStyle = CMFCButton::ALIGN_LEFT;
  Button& twoLines = Make("Input\nAction");
  twoLines.SetImage(Glyph("Q2", kBlue));
  Button& top = Make("Output State");
  top.m_bTopImage = TRUE;
  top.SetImage(Glyph("Q3", kRed));
  Button& off = Make("Help");
  off.SetImage(Glyph("Q4", kGreen));
  off.SetTextColor(RGB(0, 0, 160));
  off.EnableWindow(FALSE);
  wiztest::ExpectGolden(parent.m_hWnd, "sv_mfc_button_looks.png");
}

TEST_F(SvMfcButtonTest, HelpButtonsOfThePagesShowTheRegisteredImagesWithoutAFrame) {
  SvRegisterHelpImages(AfxGetResourceHandle());
  Button& normal = Make("", 23, 23);
  Button& hot = Make("", 23, 23);
  for (Button* b : {&normal, &hot}) {
    b->m_nFlatStyle = CMFCButton::BUTTONSTYLE_NOBORDERS;
    b->SetImage(IDB_SV_HELP, IDB_SV_HELP_HOT);
    b->SetTooltip("Help");
    EXPECT_EQ(b->GetImageSize().cx, 16);
  }
  hot.SetHighlighted(TRUE);
  wiztest::ExpectGolden(parent.m_hWnd, "sv_mfc_button_help.png");
}

}  // namespace
