// Tool tips: shown after the initial delay for the tool under the mouse, with fixed, callback or resource texts; hidden on a click or when the mouse leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/msg/clock.h"
#include "platform/ui/tooltip.h"
#include "tests/support/golden.h"
#include "tests/support/uitest.h"
#include "ui_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// Test fixture holding one tip window, one button and a parent that logs its notes. The clock and
// the parent are members, so they exist before the constructor body makes any window, and they
// outlive the tip, which the destructor body destroys first.
class Tips : public ::testing::Test {
 protected:
  Tips() {
    tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, parent.hwnd(), nullptr,
                         nullptr, nullptr);
    button = ui::create_window(WC_BUTTON, "Go", WS_CHILD | WS_VISIBLE, RECT{200, 10, 260, 30}, parent.hwnd(), 5);
  }
  ~Tips() override { DestroyWindow(tip); }
  // The tool is keyed by the parent window plus the id. With flags 0 the id is a plain number and
  // the rectangle is in the parent's client coordinates; with TTF_IDISHWND the id is a window
  // handle. ASSERT_TRUE leaves just this helper, so the calling test runs on after a failed add.
  void add(UINT flags, UINT_PTR id, RECT r, LPSTR text) {
    TTTOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = flags;
    ti.hwnd = parent.hwnd();
    ti.uId = id;
    ti.rect = r;
    ti.lpszText = text;
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  }
  // Tools added with flags 0 do not watch the mouse themselves, so the move is built by hand and
  // passed to the tip. The point is in client coordinates of the given window.
  void relay_move(HWND over, POINT p) {
    MSG m{over, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y), 0, {0, 0}};
    SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  msg::clock::ScopedVirtualClock clock;
  uitest_support::LoggingParent parent;
  HWND tip = nullptr;
  HWND button = nullptr;
};

}  // namespace

TEST_F(Tips, RelayedMouseShowsTheToolUnderItAfterTheInitialDelay) {
  add(0, 1, RECT{0, 0, 100, 50}, const_cast<LPSTR>("first area"));
  add(0, 2, RECT{0, 50, 100, 100}, const_cast<LPSTR>("second area"));
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  relay_move(parent.hwnd(), POINT{10, 10});
  // 499 ms and then 1 ms more pin the initial delay to exactly 500 ms of virtual time.
  msg::advance_and_pump(499);
  EXPECT_EQ(ui::test::tip_text(tip), "");
  msg::advance_and_pump(1);
  EXPECT_EQ(ui::test::tip_text(tip), "first area");
  EXPECT_TRUE(IsWindowVisible(tip));
  relay_move(parent.hwnd(), POINT{10, 60});  // another tool: the tip goes, then returns quickly
  EXPECT_EQ(ui::test::tip_text(tip), "");
  // 100 ms is enough for the second tool, against 500 ms for the first, because a tip was showing
  // just before.
  msg::advance_and_pump(100);
  EXPECT_EQ(ui::test::tip_text(tip), "second area");
  TTTOOLINFO cur{};
  cur.cbSize = sizeof cur;
  ASSERT_TRUE(SendMessage(tip, TTM_GETCURRENTTOOL, 0, reinterpret_cast<LPARAM>(&cur)));
  EXPECT_EQ(cur.uId, 2u);
  MSG click{parent.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 60), 0, {0, 0}};
  SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&click));
  EXPECT_FALSE(IsWindowVisible(tip));
  // Two pairs of show and pop: the first area is shown and then popped by the move to y = 60, the
  // second is shown and then popped by the click. The cast to int gives the signed form of each
  // code.
  EXPECT_EQ(parent.log().lines, (Lines{"0 WM_NOTIFY " + std::to_string(static_cast<int>(TTN_SHOW)),
                                       "0 WM_NOTIFY " + std::to_string(static_cast<int>(TTN_POP)),
                                       "0 WM_NOTIFY " + std::to_string(static_cast<int>(TTN_SHOW)),
                                       "0 WM_NOTIFY " + std::to_string(static_cast<int>(TTN_POP))}));
}

TEST_F(Tips, CallbackTextsAreAskedForWhenShown) {
  // The button's handle serves as the tool id, so the rectangle stays empty. LPSTR_TEXTCALLBACK is
  // a marker value, not a string to read.
  add(TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(button), RECT{}, LPSTR_TEXTCALLBACK);
  int asked = 0;
  parent.on_notify = [&](NMHDR* nm) -> LRESULT {
    if (nm->code == TTN_GETDISPINFO) {
      ++asked;
      auto* di = reinterpret_cast<NMTTDISPINFO*>(nm);
      // For a tool identified by its window, idFrom carries that window's handle and not a control
      // id.
      EXPECT_EQ(reinterpret_cast<HWND>(nm->idFrom), button);
      std::strcpy(di->szText, "Press to go");
    }
    return 0;
  };
  ui::test::hover(button, POINT{5, 5});  // the subclassed button relays its own mouse
  // Hovering just starts the delay. The text is requested when the tip is about to appear, so the
  // count is still 0 here and 1 after 500 ms.
  EXPECT_EQ(asked, 0);
  msg::advance_and_pump(500);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ui::test::tip_text(tip), "Press to go");
  char buf[80] = {0};
  TTTOOLINFO ti{};
  ti.cbSize = sizeof ti;
  // Window and id together pick out the tool, so both must match what add() registered.
  ti.hwnd = parent.hwnd();
  ti.uId = reinterpret_cast<UINT_PTR>(button);
  ti.lpszText = buf;
  SendMessage(tip, TTM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(buf, "Press to go");
  msg::advance_and_pump(5000);  // the automatic pop
  EXPECT_EQ(ui::test::tip_text(tip), "");
}

TEST_F(Tips, EmptyTextsInactiveTipsAndDeletedToolsShowNothing) {
  add(0, 1, RECT{0, 0, 100, 100}, const_cast<LPSTR>(""));
  relay_move(parent.hwnd(), POINT{10, 10});
  // 600 ms is well past the 500 ms delay, so the tip stays hidden because of the empty text and
  // not for lack of time.
  msg::advance_and_pump(600);
  EXPECT_FALSE(IsWindowVisible(tip));
  TTTOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = parent.hwnd();
  ti.uId = 1;
  ti.lpszText = const_cast<LPSTR>("now");
  // The text is replaced before the tip is switched off, so the next hidden result can come from
  // TTM_ACTIVATE alone.
  SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessage(tip, TTM_ACTIVATE, FALSE, 0);
  // (200, 200) lies outside the 100 by 100 tool. Leaving and coming back makes the next move a
  // fresh entry that can start a new delay.
  relay_move(parent.hwnd(), POINT{200, 200});
  relay_move(parent.hwnd(), POINT{10, 10});
  msg::advance_and_pump(600);
  EXPECT_FALSE(IsWindowVisible(tip));
  SendMessage(tip, TTM_ACTIVATE, TRUE, 0);
  relay_move(parent.hwnd(), POINT{200, 200});
  relay_move(parent.hwnd(), POINT{10, 10});
  msg::advance_and_pump(500);
  EXPECT_EQ(ui::test::tip_text(tip), "now");
  // The tool info from the text update is reused, since its window and id still name the tool.
  // Deleting the tool hides the tip at once, with no clock step.
  SendMessage(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  // A null lParam asks just whether there is a current tool, without copying one out.
  EXPECT_FALSE(SendMessage(tip, TTM_GETCURRENTTOOL, 0, 0));
}

TEST_F(Tips, AShownTipIsSizedToItsTitleAndLinesBelowThePointerAndPaintsThem) {
  add(0, 1, RECT{0, 0, 100, 100}, const_cast<LPSTR>("Input pin\r\nA much longer second line"));
  SendMessage(tip, TTM_SETTITLE, 0, reinterpret_cast<LPARAM>("BP1.2\r\n"));
  // The relayed point (10, 10) picks the tool, while the cursor position places the tip: left is
  // 120 and top is 80 + 20 = 100.
  ui::set_cursor_pos(POINT{120, 80});
  relay_move(parent.hwnd(), POINT{10, 10});
  msg::advance_and_pump(500);
  ASSERT_TRUE(IsWindowVisible(tip));
  RECT r{};
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 100) << "just below the pointer";
  const int two_lines_wide = r.right - r.left, three_lines_high = r.bottom - r.top;
  testsupport::ExpectGoldenWindow(tip, std::string(TOOLSET_SOURCE_DIR) + "/platform/ui/tests/testdata/tooltip_titled.png");

  // A shorter text shrinks the shown tip; without a title it loses a line.
  TTTOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = parent.hwnd();
  ti.uId = 1;
  ti.lpszText = const_cast<LPSTR>("Pin");
  SendMessage(tip, TTM_SETTITLE, 0, 0);
  SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
  GetWindowRect(tip, &r);
  EXPECT_LT(r.right - r.left, two_lines_wide);
  // One line now stands against the title and two text lines before, about a third of the height,
  // so half leaves room for borders.
  EXPECT_LT(r.bottom - r.top, three_lines_high / 2);

  // Near the screen's corner the tip stays on the screen.
  SendMessage(tip, TTM_POP, 0, 0);
  const RECT screen{0, 0, GetSystemMetrics(0), GetSystemMetrics(1)};
  // With the pointer 2 pixels from the corner, a tip placed 20 pixels below it would start past
  // the bottom edge, so it has to be moved back.
  ui::set_cursor_pos(POINT{screen.right - 2, screen.bottom - 2});
  relay_move(parent.hwnd(), POINT{200, 200});
  relay_move(parent.hwnd(), POINT{10, 10});
  msg::advance_and_pump(500);
  ASSERT_TRUE(IsWindowVisible(tip));
  GetWindowRect(tip, &r);
  EXPECT_LE(r.right, screen.right);
  EXPECT_LE(r.bottom, screen.bottom);
}
