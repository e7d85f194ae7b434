// Tab buttons: background, caption colour by state, icon and text position.
#include <gtest/gtest.h>

#include "platform/gdi/capture.h"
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

TEST_F(TabButtons, DISABLED_StatesDrawAsTheyShould) {
  gdi::Surface s;
  ASSERT_TRUE(gdi::CaptureWindow(parent, &s));
  // The selected caption is dark red, a disabled selected one grey; the text without icon starts at x 5.
  auto hasColour = [&](int y0, int y1, int x0, int x1, uint32_t colour) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (s.At(x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(hasColour(30, 60, 36, 200, 0xA00000u));
  EXPECT_FALSE(hasColour(90, 120, 0, 200, 0xA00000u));
  EXPECT_TRUE(hasColour(90, 120, 36, 200, 0x808080u));
  EXPECT_TRUE(hasColour(60, 90, 5, 9, 0x000000u));
  EXPECT_FALSE(hasColour(60, 90, 0, 5, 0x000000u));
  restest::ExpectMatchesGolden(parent, "tab_buttons.png");
}
