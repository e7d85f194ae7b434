// Tab buttons: background, caption colour by state, icon and text position.
#include <gtest/gtest.h>

#include "platform/ui/capture.h"
#include "platform/ui/window.h"
#include "reseditor/res_editor_ids.h"
#include "reseditor/res_wnd.h"
#include "reseditor/tab_button.h"
#include "reseditor/tests/res_editor_test_support.h"

namespace {

class TabButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterResEditorResources();
    parent = ui::create_window("Static", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 120}, nullptr, 0);
    host.SubclassWindow(parent);  // a framework parent reflects WM_DRAWITEM to the buttons
    for (int i = 0; i < 4; ++i) {
      HWND h = ui::create_window(WC_BUTTON, i == 0 ? "Resource Directory" : i == 1 ? "Sound Resource List" : i == 2 ? "No Icon" : "Disabled",
                                 WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, i * 30, 200, i * 30 + 30}, parent, 1001 + i);
      buttons[i].SubclassWindow(h);
    }
    buttons[0].SetIcon(IDB_TAB_DIRECTORY);
    buttons[1].SetIcon(IDB_TAB_SOUND);
    buttons[1].SetSelected(1);
    buttons[3].SetIcon(IDB_TAB_LCD);
    buttons[3].SetSelected(1);
    buttons[3].EnableWindow(FALSE);
  }
  void TearDown() override {
    host.UnsubclassWindow();
    DestroyWindow(parent);
  }
  struct Resources {
    Resources() { RegisterResEditorResources(); }
  } resources;  // before the buttons, which load their backgrounds when made
  HWND parent = nullptr;
  CWnd host;
  C_TabButton buttons[4];
};

}  // namespace

TEST_F(TabButtons, StatesDrawAsTheyShould) {
  gdi::Surface s;
  ASSERT_TRUE(ui::CaptureWindow(parent, &s));
  // The selected caption is dark red, a disabled selected one grey.
  auto hasColour = [&](int y0, int y1, int x0, int x1, uint32_t colour) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (s.At(x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(hasColour(30, 60, 36, 200, 0xA00000u));
  EXPECT_FALSE(hasColour(90, 120, 0, 200, 0xA00000u));
  EXPECT_TRUE(hasColour(90, 120, 36, 200, 0x808080u));
  // The caption is black, and its first text pixel (any pixel far darker than the light background,
  // whatever the font's smoothing) lies within the first glyph's bearing of x 5.
  EXPECT_TRUE(hasColour(60, 90, 5, 200, 0x000000u));
  auto dark = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 128; };
  int left = -1;
  for (int y = 60; y < 90; ++y)
    for (int x = 0; x < 200; ++x)
      if (dark(s.At(x, y))) {
        if (left < 0 || x < left) left = x;
        break;
      }
  EXPECT_GE(left, 5);
  EXPECT_LE(left, 7);
  restest::ExpectMatchesGolden(parent, "tab_buttons.png");
}
