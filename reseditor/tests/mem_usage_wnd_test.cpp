// The memory-usage bar's texts and pixels.
#include <gtest/gtest.h>

#include "platform/ui/capture.h"
#include "platform/ui/window.h"
#include "reseditor/mem_usage_wnd.h"
#include "reseditor/tests/res_editor_test_support.h"

namespace {

// Puts the memory bar on a 240 by 40 child window, sets its figures directly and checks the two
// text lines, single pixels of a capture and a golden picture. The bar subclasses a window that
// already exists, so it needs that window before anything is drawn. Destroying the parent takes
// the child with it.
class MemoryBar : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = ui::create_window("Static", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 240, 40}, nullptr, 0);
    HWND h = ui::create_window("Static", "Memory Info", WS_CHILD | WS_VISIBLE, RECT{0, 0, 240, 40}, parent, 1008);
    bar.SubclassWindow(h);
  }
  void TearDown() override { DestroyWindow(parent); }
  void Set(int percent, int used, int total, int added, int show) {
    bar.m_usedPercent = percent;
    bar.m_usedSize = used;
    bar.m_totalSize = total;
    bar.m_addedSize = added;
    bar.m_showUsed = show;
  }
  uint32_t Pixel(int x, int y) {
    gdi::Surface s;
    EXPECT_TRUE(ui::CaptureWindow(bar.m_hWnd, &s));
    return s.At(x, y);
  }
  HWND parent = nullptr;
  C_MemUsageWnd bar;
};

}  // namespace

// The window is 240 wide, so x = 60 lies in the used half and x = 180 in the rest.
TEST_F(MemoryBar, HalfUsedNothingAdded) {
  Set(50, 500, 1000, 0, 1);
  EXPECT_EQ(bar.Line1(), "Resource Used: 50% [500/1000]");
  EXPECT_EQ(bar.Line2(), "Resource Added: 0% [0/1000]");
  EXPECT_EQ(Pixel(60, 36), 0xFF80C0u & 0xFFFFFF);   // pink used half
  EXPECT_EQ(Pixel(180, 36), 0x00FF80u);             // green rest
  restest::ExpectMatchesGolden(bar.m_hWnd, "memory_bar_half.png");
}

// At 120% the used colour must reach the right end, here x = 230, and the first line changes its
// wording.
TEST_F(MemoryBar, OverflowFillsTheWholeBar) {
  Set(120, 1200, 1000, 300, 1);
  EXPECT_EQ(bar.Line1(), "Overflow!! (120% [1200/1000])");
  EXPECT_EQ(bar.Line2(), "Resource Added: 30% [300/1000]");
  EXPECT_EQ(Pixel(230, 36), 0xFF80C0u);
  restest::ExpectMatchesGolden(bar.m_hWnd, "memory_bar_overflow.png");
}

// With a total of 0 the added share is given as 0%, not divided.
TEST_F(MemoryBar, HiddenUsedLineAndAZeroTotal) {
  Set(0, 0, 0, 40, 0);
  EXPECT_EQ(bar.Line2(), "Resource Added: 0% [40/0]");
  restest::ExpectMatchesGolden(bar.m_hWnd, "memory_bar_added_only.png");
}
