// The colour toggle button: a click flips its state and still reaches the parent; its faces,
// frames and captions in every state match a golden image.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lumetra/ui/color_button.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "tests/support/uitest.h"

namespace {

class Parent : public CWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED) clicks.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
  std::vector<int> clicks;
};

class ColorButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 72, nullptr, nullptr));
  }
  void TearDown() override {
    buttons.clear();
    parent.DestroyWindow();
  }
  C_ColorButton* Add(const char* caption, int x, int y, int w, int h, DWORD style = 0) {
    buttons.push_back(std::make_unique<C_ColorButton>());
    C_ColorButton* b = buttons.back().get();
    EXPECT_TRUE(b->Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | style, CRect(x, y, x + w, y + h), &parent,
                          static_cast<UINT>(100 + buttons.size())));
    b->SetColors(RGB(255, 255, 255), RGB(64, 64, 64));
    b->m_crChecked = RGB(0, 255, 255);
    return b;
  }
  Parent parent;
  std::vector<std::unique_ptr<C_ColorButton>> buttons;
};

TEST_F(ColorButtonTest, AClickTogglesTheStateAndTheParentStillGetsIt) {
  C_ColorButton* b = Add("01", 4, 4, 24, 18);
  EXPECT_EQ(b->m_nChecked, 0);
  ui::test::click(b->m_hWnd);
  EXPECT_EQ(b->m_nChecked, 1);
  ui::test::click(b->m_hWnd);
  EXPECT_EQ(b->m_nChecked, 0);
  EXPECT_EQ(parent.clicks, (std::vector<int>{101, 101}));
  // Without the toggle look the state still flips.
  b->m_bToggle = 0;
  ui::test::click(b->m_hWnd);
  EXPECT_EQ(b->m_nChecked, 1);
}

TEST_F(ColorButtonTest, StatesMatchTheGoldenImage) {
  // Row 1: off, on, disabled, focused off, focused on, on without the toggle look, empty caption on.
  Add("01", 4, 4, 24, 18);
  Add("02", 32, 4, 24, 18)->SetCheck(1);
  C_ColorButton* off = Add("03", 60, 4, 24, 18);
  off->SetCheck(1);
  off->EnableWindow(FALSE);
  C_ColorButton* focused = Add("04", 88, 4, 24, 18);
  C_ColorButton* focusedOn = Add("05", 116, 4, 24, 18);
  focusedOn->SetCheck(1);
  C_ColorButton* plain = Add("06", 144, 4, 24, 18);
  plain->m_bToggle = 0;
  plain->SetCheck(1);
  Add("", 172, 4, 24, 18)->SetCheck(1);
  // Row 2: multi-line captions aligned top, bottom and centred (tall enough for their two lines); left and
  // right aligned single lines.
  Add("A\nB", 4, 26, 40, 42, BS_MULTILINE | BS_TOP | BS_CENTER);
  Add("A\nB", 48, 26, 40, 42, BS_MULTILINE | BS_BOTTOM | BS_CENTER);
  Add("A\nB", 92, 26, 40, 42, BS_MULTILINE | BS_VCENTER | BS_CENTER);
  Add("Left", 136, 26, 50, 30, BS_LEFT);
  Add("Right", 190, 26, 50, 30, BS_RIGHT);
  focused->SetFocus();
  gdi::Surface first = lmtui::Capture(parent.m_hWnd);
  focusedOn->SetFocus();
  gdi::Surface second = lmtui::Capture(parent.m_hWnd);
  // Only the two focus frames differ between the captures: on shows no black outline.
  EXPECT_FALSE(first == second);
  lmtui::ExpectGolden(first, "color_button_states");
  const gdi::Surface onFocused = second.Crop(RECT{116, 4, 140, 22}), onUnfocused = first.Crop(RECT{116, 4, 140, 22});
  EXPECT_TRUE(onFocused == onUnfocused) << "an on button with the focus keeps the sunken frame";
  EXPECT_EQ(gdi::PixelToColor(first.At(88, 4)), RGB(0, 0, 0)) << "focused off button: black outline";
  EXPECT_EQ(gdi::PixelToColor(first.At(7, 7)), RGB(64, 64, 64)) << "off face";
  EXPECT_EQ(gdi::PixelToColor(first.At(35, 7)), RGB(0, 255, 255)) << "on face";
  EXPECT_EQ(gdi::PixelToColor(first.At(147, 7)), RGB(64, 64, 64)) << "no toggle look: off face";
  // The white caption stays on the dark face; on the light face of a pressed pin it turns black.
  auto has = [](const gdi::Surface& s, uint32_t pixel) { return s.BoundsOf(pixel).right > 0; };
  const gdi::Surface offCaption = first.Crop(RECT{6, 6, 26, 20}), onCaption = first.Crop(RECT{34, 6, 54, 20});
  EXPECT_TRUE(has(offCaption, 0xFFFFFF));
  EXPECT_FALSE(has(onCaption, 0xFFFFFF));
  EXPECT_TRUE(has(onCaption, 0x000000));
}

}  // namespace
