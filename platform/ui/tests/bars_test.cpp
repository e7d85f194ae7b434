// Tab control, slider, scroll bars and progress bar: programmatic changes are silent, the user's are told to the parent in order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/capture.h"
#include "platform/ui/progress.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/trackbar.h"
#include "tests/support/uitest.h"
#include "ui_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// Each test gets a fresh LoggingParent. The controls are its children, so what they tell their
// parent ends up in its log. A test clears the log just before the step it checks and then
// compares the whole list, so a missing, extra or misplaced message fails it.
class Bars : public ::testing::Test {
 protected:
  // The rectangle is passed on as given, and the tests rely on exact sizes: a slider 116 long, for
  // instance, leaves 100 pixels of channel.
  HWND make(LPCSTR cls, DWORD style, RECT r, int id) {
    return ui::create_window(cls, "", WS_CHILD | WS_VISIBLE | style, r, parent.hwnd(), id);
  }
  // This is a reference to the parent's own list, so log().clear() really empties it.
  Lines& log() { return parent.log().lines; }
  // Notification codes such as TCN_SELCHANGE are unsigned values counted down from zero. The cast
  // to int prints them as small negative numbers, and the line must match the logged text exactly.
  static std::string note(int id, UINT code) { return std::to_string(id) + " WM_NOTIFY " + std::to_string(static_cast<int>(code)); }
  uitest_support::LoggingParent parent;
};

// Tabs go in at index i in the order given, each with lParam 100 + i. A test can therefore tell by
// that value which tab it has: the third one carries 102.
void add_tabs(HWND tab, const std::vector<const char*>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    TCITEM it{};
    it.mask = TCIF_TEXT | TCIF_PARAM;
    // TCITEM has a non-const text pointer because the same struct also serves for reading an item
    // back, hence the cast.
    it.pszText = const_cast<LPSTR>(names[i]);
    it.lParam = static_cast<LPARAM>(100 + i);
    TabCtrl_InsertItem(tab, static_cast<int>(i), &it);
  }
}


}  // namespace

// A tab is its title as painted in the control's font, with 6 pixels on each side: wide letters
// make a wider tab than more narrow ones, the access-key "&" takes no room, and a font given by
// WM_SETFONT resizes every tab.
TEST_F(Bars, TabsAreAsWideAsTheirTitlesInTheControlsFont) {
  HWND tab = make(WC_TABCONTROL, 0, RECT{0, 0, 400, 100}, 41);
  add_tabs(tab, {"WWWW", "iiiiiiii", "&Save && Go"});
  // The rectangle is asked for anew on each call, so the same lambda shows the layout before and
  // after the font changes.
  auto rect = [tab](int i) {
    RECT r{};
    SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  };
  // This holds up the checks below: four wide letters must measure more than eight narrow ones. A
  // control that sized tabs by the number of characters would make the second tab the wider one
  // and fail.
  ASSERT_GT(uitest_support::width_in_font(tab, "WWWW"), uitest_support::width_in_font(tab, "iiiiiiii"));
  EXPECT_EQ(rect(0).right - rect(0).left, uitest_support::width_in_font(tab, "WWWW") + 12);
  EXPECT_EQ(rect(1).right - rect(1).left, uitest_support::width_in_font(tab, "iiiiiiii") + 12);
  // The tabs touch, each starting at the pixel where the one before ends.
  EXPECT_EQ(rect(1).left, rect(0).right);
  // The single "&" marks the access key and is not drawn, while "&&" draws one "&", so the width
  // is that of "Save & Go".
  EXPECT_EQ(rect(2).right - rect(2).left, uitest_support::width_in_font(tab, "Save & Go") + 12);

  HFONT wide = CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
  // This is measured before WM_SETFONT, so it holds the width in the font the control started
  // with.
  const int plain = rect(0).right - rect(0).left;
  SendMessage(tab, WM_SETFONT, reinterpret_cast<WPARAM>(wide), FALSE);
  EXPECT_GT(rect(0).right - rect(0).left, plain);
  EXPECT_EQ(rect(0).right - rect(0).left, uitest_support::width_in_font(tab, "WWWW") + 12);
  EXPECT_EQ(rect(2).left, rect(1).right);
  // A null font puts the control back on its default. This comes before DeleteObject so that the
  // control no longer uses the font when it is deleted.
  SendMessage(tab, WM_SETFONT, 0, FALSE);
  DeleteObject(wide);
}

TEST_F(Bars, TabSetCurSelIsSilentClicksAndKeysNotify) {
  HWND tab = make(WC_TABCONTROL, 0, RECT{0, 0, 300, 100}, 40);
  add_tabs(tab, {"Compile", "Open", "Preview"});
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 0);  // the first tab is current
  log().clear();
  // The return value is the index that was current before, here 0, not the new one.
  EXPECT_EQ(TabCtrl_SetCurSel(tab, 2), 0);
  EXPECT_TRUE(log().empty());
  RECT r{};
  SendMessage(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  // The second tab starts where "Compile" ends, which shows that the first one starts at 0.
  EXPECT_EQ(r.left, uitest_support::width_in_font(tab, "Compile") + 12);
  EXPECT_EQ(r.right - r.left, uitest_support::width_in_font(tab, "Open") + 12);
  // The click lands in the middle of the second tab, 5 pixels down, so it stays inside the tab
  // whatever width the font gives.
  ui::test::click_at(tab, POINT{(r.left + r.right) / 2, 5});
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
  // The parent is asked first (TCN_SELCHANGING), then told of the change (TCN_SELCHANGE), and the
  // click itself is reported last.
  EXPECT_EQ(log(), (Lines{note(40, TCN_SELCHANGING), note(40, TCN_SELCHANGE), note(40, NM_CLICK)}));
  log().clear();
  // A nonzero answer to TCN_SELCHANGING forbids the change. Every other code gets 0 here, so only
  // the question is refused.
  parent.on_notify = [](NMHDR* nm) -> LRESULT { return nm->code == TCN_SELCHANGING; };  // refused
  // The helper names no window. The key reaches the tab control without a SetFocus here, after the
  // click above.
  ui::test::key(VK_RIGHT);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
  // After the refusal there is no TCN_SELCHANGE, and the current tab stays 1.
  EXPECT_EQ(log(), (Lines{note(40, TCN_KEYDOWN), note(40, TCN_SELCHANGING)}));
  TCITEM it{};
  it.mask = TCIF_PARAM;
  ASSERT_TRUE(SendMessage(tab, TCM_GETITEM, 2, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(it.lParam, 102);
  // Three tabs have the indexes 0 to 2, so 3 is the first that fails.
  EXPECT_FALSE(SendMessage(tab, TCM_GETITEM, 3, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(TabCtrl_SetCurSel(tab, 7), -1);
}

TEST_F(Bars, TabRowsAndDisplayArea) {
  HWND tab = make(WC_TABCONTROL, TCS_MULTILINE, RECT{0, 0, 120, 100}, 41);
  add_tabs(tab, {"Compile", "Open", "Preview"});  // 54 + 36 fit, 54 wraps
  // With the widths noted above, 54 + 36 = 90 fits in 120, but another 54 would make 144, so
  // "Preview" starts a second row.
  EXPECT_EQ(SendMessage(tab, TCM_GETROWCOUNT, 0, 0), 2);
  RECT r{0, 0, 120, 100};
  // FALSE turns the window's rectangle into the display area: both tab rows and 2 pixels come off
  // the top and 4 off each other side, so 120 becomes 116 and 100 becomes 96.
  TabCtrl_AdjustRect(tab, FALSE, &r);
  EXPECT_EQ(r.top, 2 * TC_ITEM_HEIGHT + 2);
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.right, 116);
  EXPECT_EQ(r.bottom, 96);
  // TRUE goes the other way, from display area to window, and must undo the step above exactly: 96
  // + 4 = 100 at the bottom and 0 at the top.
  TabCtrl_AdjustRect(tab, TRUE, &r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 100);
  TCHITTESTINFO hit{};
  // One row height plus 5 pixels down lies in the second row, where the wrapped tab, index 2, is
  // the leftmost.
  hit.pt = POINT{10, TC_ITEM_HEIGHT + 5};
  EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  // Deleting the current tab leaves none current; later tabs move down.
  TabCtrl_SetCurSel(tab, 2);
  // The deleted tab stands before the current one, so the same tab stays current and its index
  // drops from 2 to 1.
  SendMessage(tab, TCM_DELETEITEM, 0, 0);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
  SendMessage(tab, TCM_DELETEITEM, 1, 0);
  EXPECT_EQ(TabCtrl_GetCurSel(tab), -1);
  // One tab is left by now, so index 5 does not exist and the message returns FALSE.
  EXPECT_FALSE(SendMessage(tab, TCM_DELETEITEM, 5, 0));
}

TEST_F(Bars, SliderProgrammaticChangesAreSilent) {
  HWND s = make(TRACKBAR_CLASS, 0, RECT{0, 0, 116, 30}, 50);
  // MAKELONG puts the low end in the low word and the high end in the high word: 0..50.
  SendMessage(s, TBM_SETRANGE, TRUE, MAKELONG(0, 50));
  // 80 is past the end of 0..50, and the next message shrinks the range to 0..40. The position
  // must follow the new end, so 40 is read back.
  SendMessage(s, TBM_SETPOS, TRUE, 80);
  SendMessage(s, TBM_SETRANGEMAX, TRUE, 40);
  EXPECT_EQ(SendMessage(s, TBM_GETPOS, 0, 0), 40);
  SendMessage(s, TBM_SETPOS, TRUE, -5);
  EXPECT_EQ(SendMessage(s, TBM_GETPOS, 0, 0), 0);
  // The range is 0..40 by now and no page size was set, so the page is 40 / 5 = 8.
  EXPECT_EQ(SendMessage(s, TBM_GETPAGESIZE, 0, 0), 8);  // a fifth of the range
  EXPECT_TRUE(log().empty());
}

TEST_F(Bars, SliderKeysSendTheirCodesThenEndTrack) {
  HWND s = make(TRACKBAR_CLASS, 0, RECT{0, 0, 116, 30}, 50);
  SendMessage(s, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
  SendMessage(s, TBM_SETPAGESIZE, 0, 25);
  // Keys are sent without naming a window, so the slider must have the focus first.
  SetFocus(s);
  struct Case {
    UINT vk;
    UINT code;
    int pos;
  };
  // The cases run on from each other, so their order matters: 0 goes to 1, a page of 25 makes 26,
  // left gives 25, End 100. The second VK_NEXT is already at the end: the position stays 100, yet
  // the parent is still told. Then 100 - 25 = 75, and Home gives 0.
  std::vector<Case> cases = {{VK_RIGHT, TB_LINEDOWN, 1},  {VK_NEXT, TB_PAGEDOWN, 26}, {VK_LEFT, TB_LINEUP, 25},
                             {VK_END, TB_BOTTOM, 100},    {VK_NEXT, TB_PAGEDOWN, 100}, {VK_PRIOR, TB_PAGEUP, 75},
                             {VK_HOME, TB_TOP, 0}};
  for (const auto& c : cases) {
    log().clear();
    ui::test::key(c.vk);
    // Each key gives two messages, its own code and then 8, TB_ENDTRACK. The last number is the
    // position word, which is 0 for these codes. Only the thumb codes carry a position.
    EXPECT_EQ(log(), (Lines{"50 WM_HSCROLL " + std::to_string(c.code) + " 0", "50 WM_HSCROLL 8 0"})) << c.vk;
    EXPECT_EQ(SendMessage(s, TBM_GETPOS, 0, 0), c.pos) << c.vk;
  }
}

TEST_F(Bars, SliderDragTracksAndEndsWithThumbPosition) {
  HWND s = make(TRACKBAR_CLASS, TBS_VERT, RECT{0, 0, 30, 116}, 51);  // channel 8..108: one pixel a step
  SendMessage(s, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
  // Position 10 puts the thumb at 8 + 10 = 18, which is where the drag below takes hold of it.
  SendMessage(s, TBM_SETPOS, TRUE, 10);
  log().clear();
  ui::test::drag(s, POINT{15, 18}, POINT{15, 26});
  // The drag reports a point halfway and then its end: 4 pixels down gives 14 and 8 gives 18, both
  // as TB_THUMBTRACK (5). Letting go sends TB_THUMBPOSITION (4) with the final 18, then
  // TB_ENDTRACK (8).
  EXPECT_EQ(log(), (Lines{"51 WM_VSCROLL 5 14", "51 WM_VSCROLL 5 18", "51 WM_VSCROLL 4 18", "51 WM_VSCROLL 8 0"}));
  // The slider holds the mouse capture during a drag and must give it up when the button is
  // released.
  EXPECT_EQ(GetCapture(), nullptr);
  log().clear();
  ui::test::click_at(s, POINT{15, 100});  // below the thumb: a page toward the end
  EXPECT_EQ(log(), (Lines{"51 WM_VSCROLL 3 0", "51 WM_VSCROLL 8 0"}));
  // The page is a fifth of 0..100, so one page on from 18 gives 38. The thumb does not jump to the
  // clicked point, which would be 100 - 8 = 92.
  EXPECT_EQ(SendMessage(s, TBM_GETPOS, 0, 0), 38);
}

TEST_F(Bars, WindowScrollBarsKeepTheirValuesInRange) {
  HWND w = make(WC_STATIC, WS_VSCROLL, RECT{0, 0, 100, 100}, 60);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 100);  // the style gives the usual 0..100
  // After the size and mask come nMin 1, nMax 200, nPage 50 and nPos 500. The position is far past
  // the end, so it is cut to the last one that still shows a full page: 200 - 50 + 1 = 151.
  si = SCROLLINFO{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 1, 200, 50, 500, 0};
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 151);  // nMax - nPage + 1
  // SetScrollPos returns the position before the call, while the new one, -3, is raised to nMin,
  // as the next line shows.
  EXPECT_EQ(SetScrollPos(w, SB_VERT, -3, TRUE), 151);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 1);
  // The mask names only the page, so the range 1..200 stays, and the page of 999 is cut to the 200
  // units it holds.
  si = SCROLLINFO{sizeof si, SIF_PAGE, 0, 0, 999, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, FALSE);
  si.fMask = SIF_PAGE;
  GetScrollInfo(w, SB_VERT, &si);
  EXPECT_EQ(si.nPage, 200u);  // no more than the range
  // Both start at -1, so reading 0 from hi proves that the call wrote it.
  int lo = -1, hi = -1;
  GetScrollRange(w, SB_HORZ, &lo, &hi);
  EXPECT_EQ(hi, 0);  // no horizontal style
  EXPECT_TRUE(log().empty());
  EXPECT_FALSE(GetScrollInfo(w, SB_CTL, &si));  // not a scroll-bar control
}

TEST_F(Bars, UserScrollingGivesTheCodeThenEndScroll) {
  Lines seen;
  // The window procedure refers to the local list, so the window and its class must be gone before
  // the test returns. The parent lives longer than the test body and would otherwise keep the
  // child.
  ui::register_class("ScrollWatcher", [&seen](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_VSCROLL) {
      // The tracked position is asked for while the message is handled, as a real window does when
      // its range is too big for the 16 bits in the message.
      SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(h, SB_VERT, &si);
      seen.push_back(std::to_string(LOWORD(w)) + " " + std::to_string(HIWORD(w)) + " track " + std::to_string(si.nTrackPos));
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  });
  HWND w = ui::create_window("ScrollWatcher", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 100, 100}, parent.hwnd(), 61);
  ui::test::scroll(w, SB_VERT, SB_THUMBTRACK, 40);
  ui::test::scroll(w, SB_VERT, SB_LINEDOWN);
  // The thumb track arrives alone with its position, 40. A line down (1) is followed by
  // SB_ENDSCROLL (8). Neither of these two changes the tracked position, so it still reads 40.
  EXPECT_EQ(seen, (Lines{"5 40 track 40", "1 0 track 40", "8 0 track 40"}));
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);  // the window moves the bar itself
  DestroyWindow(w);
  // MouseOnWindowBarTellsTheWindowItself registers the same class name with its own procedure, so
  // the name must be free again.
  UnregisterClass("ScrollWatcher", nullptr);
}

TEST_F(Bars, WindowBarIsThereWhileItCanMove) {
  Lines sizes;
  ui::register_class("SizeWatcher", [&sizes](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // WM_SIZE carries the client size, which shrinks by 17 pixels for each bar that appears.
    if (m == WM_SIZE) sizes.push_back(std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l)));
    return DefWindowProc(h, m, w, l);
  });
  HWND w = ui::create_window("SizeWatcher", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 120, 80}, parent.hwnd(), 63);
  sizes.clear();
  // Only the two scroll-bar bits are kept, so the comparison ignores WS_CHILD, WS_VISIBLE and the
  // like.
  auto style = [w] { return static_cast<DWORD>(GetWindowLongPtr(w, GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL); };
  struct Case {
    const char* name;
    int bar;
    int min, max;
    UINT page, mask;
    DWORD style;
    const char* size;  // the WM_SIZE it gives, "" for none
  };
  // The cases build on each other, so their order matters. A bar shows when its range is larger
  // than its page: 1..80 with page 80 leaves one position, with page 60 it leaves 1 to 21. The
  // vertical bar takes the width from 120 to 103, the horizontal one the height from 80 to 63.
  // Hiding the vertical bar gives back only the width, hence 120x63.
  const Case cases[] = {
      {"a page of the whole range cannot move", SB_VERT, 1, 80, 80, 0, 0, ""},
      {"a smaller page can", SB_VERT, 1, 80, 60, 0, WS_VSCROLL, "103x80"},
      {"the other bar joins it", SB_HORZ, 1, 200, 103, 0, WS_VSCROLL | WS_HSCROLL, "103x63"},
      {"an empty range hides it", SB_VERT, 0, 0, 0, 0, WS_HSCROLL, "120x63"},
      {"unless it is to stay disabled", SB_VERT, 0, 0, 0, SIF_DISABLENOSCROLL, WS_VSCROLL | WS_HSCROLL, "103x63"},
  };
  for (const Case& c : cases) {
    sizes.clear();
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | c.mask, c.min, c.max, c.page, 0, 0};
    SetScrollInfo(w, c.bar, &si, TRUE);
    EXPECT_EQ(style(), c.style) << c.name;
    // An empty size stands for an empty list: the call must send no WM_SIZE at all. Otherwise
    // exactly one is expected.
    EXPECT_EQ(sizes, *c.size ? Lines{c.size} : Lines{}) << c.name;
  }
  sizes.clear();
  SetScrollPos(w, SB_HORZ, 500, TRUE);  // the position alone never shows or hides a bar
  // 500 is cut to the last position of the horizontal bar: 200 - 103 + 1 = 98.
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 98);
  EXPECT_EQ(style(), WS_VSCROLL | WS_HSCROLL);
  EXPECT_TRUE(sizes.empty());
  EXPECT_TRUE(log().empty());
  DestroyWindow(w);
  UnregisterClass("SizeWatcher", nullptr);
}

TEST_F(Bars, MouseOnWindowBarTellsTheWindowItself) {
  Lines seen;
  ui::register_class("ScrollWatcher", [&seen](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_VSCROLL || m == WM_HSCROLL) {
      // The letter tells the two messages apart. For a window's own bar lParam is 0, and a
      // control's handle there would add the suffix and fail the comparison.
      seen.push_back(std::string(m == WM_VSCROLL ? "V " : "H ") + std::to_string(LOWORD(w)) + " " +
                     std::to_string(HIWORD(w)) + (l ? " from a control" : ""));
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  });
  // Client 100x100 with both bars 17 thick beside it: each bar 100 long, arrows 0..16 and 83..99,
  // track 17..82 (66 px).
  HWND w = ui::create_window("ScrollWatcher", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                             RECT{10, 10, 127, 127}, parent.hwnd(), 64);
  // The range 0..99 has 100 units and the page 25, so the thumb takes a quarter of the 66-pixel
  // track, 16 whole pixels. The last position is 99 - 25 + 1 = 75.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, FALSE);  // thumb 16 px at 17..32 for position 0
  SetScrollInfo(w, SB_HORZ, &si, FALSE);
  POINT onBar{100, 50};  // client 100 wide: the vertical bar begins at x 100
  ClientToScreen(w, &onBar);
  POINT inside{50, 50};
  ClientToScreen(w, &inside);
  // WM_NCHITTEST takes screen coordinates, hence the conversions above. 5 pixels past the client's
  // right edge is well within the 17-pixel bar.
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(onBar.x + 5, onBar.y)), HTVSCROLL);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
  struct Case {
    const char* name;
    int bar, along;
    const char* code;
  };
  // The second number is the distance along the bar from its start. The watcher never moves the
  // bar, so the thumb stays at 17..32 for every case, and 60 and 80 lie past it but before the
  // arrow at 83.
  const Case cases[] = {
      {"upper arrow", SB_VERT, 5, "V 0 0"},   {"lower arrow", SB_VERT, 90, "V 1 0"},
      {"below the thumb", SB_VERT, 60, "V 3 0"}, {"left arrow", SB_HORZ, 3, "H 0 0"},
      {"right of the thumb", SB_HORZ, 80, "H 3 0"},
  };
  for (const Case& c : cases) {
    seen.clear();
    ui::test::click_bar(w, c.bar, c.along);
    // The first two characters, "V " or "H ", are kept, so the closing SB_ENDSCROLL (8) must come
    // from the same bar.
    EXPECT_EQ(seen, (Lines{c.code, std::string(c.code).substr(0, 2) + "8 0"})) << c.name;
  }
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0) << "the window moves the bar itself";
  seen.clear();
  // The drag starts at 20, inside the thumb. The thumb has 66 - 16 = 50 pixels of room for 75
  // positions, 1.5 each, so 4 pixels give 6 and 8 give 12.
  ui::test::drag_bar(w, SB_VERT, 20, 28);  // the thumb 4 and 8 px down: of 50 pixels for 75 positions
  EXPECT_EQ(seen, (Lines{"V 5 6", "V 5 12", "V 4 12", "V 8 0"}));
  EXPECT_EQ(GetCapture(), nullptr);
  seen.clear();
  EnableWindow(w, FALSE);
  // The same spot gave "V 3 0" while the window was enabled, so the silence comes from
  // EnableWindow alone.
  ui::test::click_bar(w, SB_VERT, 60);
  EXPECT_TRUE(seen.empty()) << "a disabled window's bar does nothing";
  EXPECT_TRUE(log().empty()) << "the parent hears nothing of a window's own bar";
  DestroyWindow(w);
  UnregisterClass("ScrollWatcher", nullptr);
}

TEST_F(Bars, ScrollBarControlTellsWithoutMovingItself) {
  // Of the 134 pixels the two arrows take 17 each, which leaves the 100 of the track.
  HWND sb = make(WC_SCROLLBAR, SBS_HORZ, RECT{0, 0, 134, 17}, 62);  // track 100 pixels
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 0, 0};
  SetScrollInfo(sb, SB_CTL, &si, TRUE);
  EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 0);
  struct Case {
    const char* name;
    int x;
    UINT code;
  };
  // Thumb: 20 pixels at 17..37.
  std::vector<Case> cases = {{"left arrow", 5, SB_LINELEFT}, {"right arrow", 130, SB_LINERIGHT}, {"page right", 80, SB_PAGERIGHT}};
  for (const auto& c : cases) {
    log().clear();
    ui::test::click_at(sb, POINT{c.x, 8});
    EXPECT_EQ(log(), (Lines{"62 WM_HSCROLL " + std::to_string(c.code) + " 0", "62 WM_HSCROLL 8 0"})) << c.name;
  }
  // Three clicks told the parent, but the position is still 0: moving the bar is left to whoever
  // gets the message.
  EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 0);
  log().clear();
  ui::test::drag(sb, POINT{20, 8}, POINT{28, 8});  // 80 pixels of room for 80 positions
  // The last position is 99 - 20 + 1 = 80 and the thumb has 100 - 20 = 80 pixels of room, so one
  // pixel is one position: 4 halfway, 8 at the end.
  EXPECT_EQ(log(), (Lines{"62 WM_HSCROLL 5 4", "62 WM_HSCROLL 5 8", "62 WM_HSCROLL 4 8", "62 WM_HSCROLL 8 0"}));
  SendMessage(sb, SBM_SETPOS, 300, TRUE);
  // 300 is cut to the last position, 80.
  EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 80);
}

TEST_F(Bars, ProgressRangePositionAndStepWrap) {
  HWND p = make(PROGRESS_CLASS, 0, RECT{0, 0, 100, 20}, 70);
  // The return value is the range before the call, low end in the low word: a new bar starts with
  // 0..100.
  EXPECT_EQ(SendMessage(p, PBM_SETRANGE32, 10, 50), MAKELONG(0, 100));
  PBRANGE r{};
  SendMessage(p, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.iLow, 10);
  EXPECT_EQ(r.iHigh, 50);
  EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 10);  // clamped into the range
  SendMessage(p, PBM_SETSTEP, 15, 0);
  SendMessage(p, PBM_STEPIT, 0, 0);
  SendMessage(p, PBM_STEPIT, 0, 0);
  // Two steps of 15 from 10 go through 25 to 40.
  EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 40);
  // PBM_STEPIT returns the position before the step. The step itself would reach 55, which is 5
  // past the end at 50, and those 5 count on from 10, giving 15.
  EXPECT_EQ(SendMessage(p, PBM_STEPIT, 0, 0), 40);
  EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 15);  // past the end starts again from the low end
  // Unlike a step, a delta does not wrap: 15 + 100 is cut to 50. It too returns the position
  // before.
  EXPECT_EQ(SendMessage(p, PBM_DELTAPOS, 100, 0), 15);
  EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 50);
  EXPECT_TRUE(log().empty());
}

TEST_F(Bars, ProgressPaintsBarAndBackground) {
  HWND p = make(PROGRESS_CLASS, 0, RECT{0, 0, 100, 20}, 71);
  // At 25 of the default 0..100, a bar 100 pixels wide is filled from x 0 to 24, so 24 and 25
  // below are the two sides of the edge.
  SendMessage(p, PBM_SETPOS, 25, 0);
  SendMessage(p, PBM_SETBARCOLOR, 0, RGB(0, 192, 0));
  SendMessage(p, PBM_SETBKCOLOR, 0, RGB(255, 255, 255));
  gdi::Surface shot;
  std::string error;
  ASSERT_TRUE(ui::CaptureWindow(p, &shot, &error)) << error;
  EXPECT_EQ(shot.At(10, 10), 0x00C000u);
  EXPECT_EQ(shot.At(24, 2), 0x00C000u);
  EXPECT_EQ(shot.At(25, 2), 0xFFFFFFu);
  EXPECT_EQ(shot.At(90, 10), 0xFFFFFFu);
}

// A white text over a half-filled dark bar: white over the bar, the bar's colour over the light rest.
TEST_F(Bars, ProgressTextReadsOverTheBarAndBesideIt) {
  HWND p = make(PROGRESS_CLASS, 0, RECT{0, 0, 100, 20}, 72);
  SendMessage(p, PBM_SETPOS, 50, 0);
  SendMessage(p, PBM_SETBARCOLOR, 0, RGB(0, 0, 128));
  SendMessage(p, PBM_SETTEXTCOLOR, 0, RGB(255, 255, 255));
  // The text must reach across x 50, where the filled half ends, or one of the two counts below
  // stays 0.
  SendMessage(p, PBM_SETTEXT, 0, reinterpret_cast<LPARAM>("MMMMMM"));
  gdi::Surface shot;
  std::string error;
  ASSERT_TRUE(ui::CaptureWindow(p, &shot, &error)) << error;
  const uint32_t face = gdi::ColorToPixel(GetSysColor(COLOR_BTNFACE));
  // Only exact colours are counted, so a pixel of some mixed shade at a letter's edge counts for
  // nothing.
  int white_on_bar = 0, dark_on_rest = 0, white_on_rest = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) {
      const uint32_t px = shot.At(x, y);
      if (x < 50 && px == 0xFFFFFFu) ++white_on_bar;
      // Pixels have red in the high byte, the reverse of COLORREF, so RGB(0, 0, 128) is read as
      // 0x000080.
      if (x >= 50 && px == 0x000080u) ++dark_on_rest;
      if (x >= 50 && px == 0xFFFFFFu) ++white_on_rest;
    }
  EXPECT_GT(white_on_bar, 0);
  EXPECT_GT(dark_on_rest, 0);
  // White beside the bar would mean the text kept its own colour there instead of taking the
  // bar's.
  EXPECT_EQ(white_on_rest, 0);
  // No background colour was set, so the unfilled part has the button face. The top right corner
  // lies clear of the text.
  EXPECT_EQ(shot.At(99, 1), face);
}

TEST_F(Bars, TabsAndSliderPaint) {
  HWND tab = make(WC_TABCONTROL, 0, RECT{0, 0, 200, 80}, 42);
  add_tabs(tab, {"One", "Two"});
  gdi::Surface shot;
  std::string error;
  ASSERT_TRUE(ui::CaptureWindow(tab, &shot, &error)) << error;
  uint32_t window = gdi::ColorToPixel(GetSysColor(COLOR_WINDOW)), face = gdi::ColorToPixel(GetSysColor(COLOR_BTNFACE));
  RECT r0{}, r1{};
  SendMessage(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
  SendMessage(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
  // The points are 2 and 3 pixels in from the sides, within the 6-pixel margin, so the titles
  // cannot cover them.
  EXPECT_EQ(shot.At(r0.left + 2, r0.top + 2), window);  // the current tab
  EXPECT_EQ(shot.At(r1.right - 3, r1.top + 2), face);
  EXPECT_EQ(shot.At(100, 50), window);                  // the display area

  HWND s = make(TRACKBAR_CLASS, 0, RECT{0, 100, 116, 130}, 52);
  SendMessage(s, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
  SendMessage(s, TBM_SETPOS, TRUE, 50);
  ASSERT_TRUE(ui::CaptureWindow(s, &shot, &error)) << error;
  uint32_t thumb = gdi::ColorToPixel(GetSysColor(COLOR_HIGHLIGHT));
  // The slider is 116 wide with its channel from 8 to 108, one pixel per step, so position 50
  // stands at x 58, and x 30 is clear of the thumb.
  EXPECT_EQ(shot.At(58, 15), thumb);  // 8 + 50 pixels in
  EXPECT_NE(shot.At(30, 15), thumb);
}

// A window's own bar shows where its content stands whether or not the window takes input: a
// disabled list that holds more rows than it shows keeps its thumb.
TEST_F(Bars, DisabledWindowsBarKeepsItsThumb) {
  // No scroll style is given: the bar appears because SetScrollInfo below leaves it room to move,
  // 20 rows with 5 shown.
  HWND w = make("Static", 0, RECT{0, 0, 120, 100}, 64);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 19, 5, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), track = RGB(224, 224, 224);
  for (bool enabled : {true, false}) {
    EnableWindow(w, enabled);
    gdi::Surface shot;
    ASSERT_TRUE(ui::CaptureWindow(w, &shot));
    // The shot covers the whole window, bar included, so half an arrow in from the right edge is
    // the middle of the vertical bar. Going down it, 8 is in the up arrow, 8 past the arrow is in
    // the thumb, which starts there at position 0, and 80 is in the track below.
    const int x = shot.Width() - SCROLLBAR_ARROW / 2;
    EXPECT_EQ(gdi::PixelToColor(shot.At(x, SCROLLBAR_ARROW + 8)), face) << "the thumb, enabled " << enabled;
    EXPECT_EQ(gdi::PixelToColor(shot.At(x, 80)), track) << "the track below it, enabled " << enabled;
    EXPECT_EQ(gdi::PixelToColor(shot.At(x, 8)), GetSysColor(COLOR_BTNTEXT)) << "the up arrow, enabled " << enabled;
  }
  DestroyWindow(w);
}
