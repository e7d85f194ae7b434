// The link static: its colours as the mouse comes and goes and after a click, the parent's notice
// or the opening of the target, the hand cursor and the notify style; a golden image of its states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumetra/ui/hyper_link_static.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "tests/support/uitest.h"

namespace {

// Drives three link controls in one popup host through window messages and checks what came of it.
// The host records the control id carried by each click notice, and the links' open callback
// records the target, so a test can tell which of the two ways a click took. Colours are judged
// from captured pixels, which covers the painting along with the state. The host must exist before
// the links, because they are created as its children and then subclassed.
class Parent : public CWnd {
 public:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_LMT_HYPERLINK_CLICKED) notices.push_back(static_cast<int>(wParam));
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
  }
  std::vector<int> notices;
};

// One exactly matching pixel is enough, so blended glyph edges do no harm. Pixels are converted
// first because a surface stores red in the high byte and a COLORREF in the low one.
bool Shows(const gdi::Surface& s, COLORREF c) {
  for (uint32_t p : s.Pixels())
    if (gdi::PixelToColor(p) == c) return true;
  return false;
}

class HyperLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 330, 30, nullptr, nullptr));
    for (int i = 0; i < 3; ++i) {
      HWND h = ::CreateWindowEx(0, WC_STATIC, "Sarvek home", WS_CHILD | WS_VISIBLE, 4 + 108 * i, 6, 104, 18,
                                parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(700 + i)), nullptr, nullptr);
      ASSERT_NE(h, nullptr);
      // The static is created without SS_NOTIFY, so finding that style later shows that
      // subclassing added it.
      ASSERT_TRUE(links[i].SubclassWindow(h));
      links[i].m_open = [this](const std::string& t) { opened.push_back(t); };
    }
  }
  // Destroying the host also destroys the child windows, while the links' C++ objects live on
  // until the fixture goes.
  void TearDown() override { parent.DestroyWindow(); }
  Parent parent;
  C_HyperLinkStatic links[3];
  std::vector<std::string> opened;
};

TEST_F(HyperLinkTest, ColoursFollowTheMouseAndTheVisit) {
  C_HyperLinkStatic& link = links[0];
  EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
  EXPECT_TRUE(Shows(lmtui::Capture(link.m_hWnd), RGB(0, 0, 255))) << "link colour";
  link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));
  EXPECT_TRUE(link.IsHovered());
  EXPECT_EQ(GetCapture(), link.m_hWnd);
  EXPECT_TRUE(Shows(lmtui::Capture(link.m_hWnd), RGB(255, 0, 0))) << "hover colour";
  // The link is 104 wide, so x = 200 lies outside. The link can still get such a move because it
  // holds the capture.
  link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 5));
  EXPECT_FALSE(link.IsHovered());
  EXPECT_NE(GetCapture(), link.m_hWnd);
  EXPECT_TRUE(Shows(lmtui::Capture(link.m_hWnd), RGB(0, 0, 255))) << "the link colour comes back at once";
  EXPECT_EQ(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.m_hWnd), 0), TRUE);
}

TEST_F(HyperLinkTest, AClickOpensTheTargetOrTellsTheParentAndMarksTheLinkVisited) {
  links[0].SetURL("https://example.org/");
  links[1].SetNotifyParent(1);
  ui::test::click(links[0].m_hWnd);
  ui::test::click(links[1].m_hWnd);
  ui::test::click(links[2].m_hWnd);  // no target, no notice: nothing visible but the visit
  // Three clicks give two entries: the link that notifies its parent does not call m_open.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/", ""}));
  EXPECT_EQ(parent.notices, (std::vector<int>{701}));
  for (auto& l : links) EXPECT_TRUE(l.IsVisited());
  EXPECT_TRUE(Shows(lmtui::Capture(links[2].m_hWnd), RGB(5, 34, 143))) << "visited colour";
}

TEST_F(HyperLinkTest, StatesMatchTheGoldenImage) {
  ui::test::click(links[2].m_hWnd);
  links[1].SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));  // the hovered link holds the mouse
  lmtui::ExpectGolden(lmtui::Capture(parent.m_hWnd), "hyper_link_states");
}

}  // namespace
