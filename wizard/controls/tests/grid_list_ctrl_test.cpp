// The grid list: its grid, the cell tips, the row menu that empties the second column, column
// fitting; the colour button's caption colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/capture.h"
#include "platform/ui/tooltip.h"
#include "tests/support/uitest.h"
#include "wizard/controls/grid_list_ctrl.h"
#include "wizard/controls/tests/controls_test_support.h"

namespace {

// Drives a grid list inside a recording parent window and checks what it draws, stores and
// reports. The fixture starts with two columns and no rows; the list tests add rows with Fill,
// then send mouse input or messages and read the cells back. Popup menus are answered by the
// scripted host, so an answer has to be queued before the click that opens the menu. The colour
// button test stands apart and builds its own parent.
class GridList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 230, 150, nullptr, nullptr));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(5, 5, 225, 145), &parent, 3201));
    list.InsertColumn(0, "Rate", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "File", LVCFMT_LEFT, 100);
  }
  void TearDown() override {
    list.DestroyWindow();
    parent.DestroyWindow();
  }
  // Inserts at positions 0 to rows - 1, so on a list that already has rows the new ones land in
  // front: Fill(2) and then Fill(12) leave 14 rows. Row 1 gets an empty second column, which the
  // menu test needs for its grey entry.
  void Fill(int rows) {
    for (int i = 0; i < rows; ++i) {
      list.InsertItem(i, ("8000 " + std::to_string(i)).c_str());
      list.SetItemText(i, 1, i == 1 ? "" : ("env" + std::to_string(i) + ".evp").c_str());
    }
  }
  POINT CellCentre(int row, int column) {
    CRect r;
    list.GetSubItemRect(row, column, LVIR_BOUNDS, r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  uihost::ScopedScript script;
  wiztest::Parent parent;
  C_GridListCtrl list;
};

int ShadowPixels(HWND window) {
  gdi::Surface shot;
  EXPECT_TRUE(ui::CaptureWindow(window, &shot));
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  int n = 0;
  // Starts at 30 to leave out the top strip with the column header, whose own shadow-coloured
  // pixels would otherwise be counted as grid lines.
  for (int y = 30; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if (gdi::PixelToColor(shot.At(x, y)) == shadow) ++n;
  return n;
}

TEST_F(GridList, GridLinesOnlyUnderRows) {
  EXPECT_EQ(ShadowPixels(list.m_hWnd), 0);
  Fill(4);
  EXPECT_GT(ShadowPixels(list.m_hWnd), 0);
  wiztest::ExpectGolden(parent.m_hWnd, "grid_list.png");
}

TEST_F(GridList, MenuOfARowEmptiesItsSecondColumn) {
  Fill(5);
  POINT p = CellCentre(3, 0);
  // The menu id of a row is kRemoveRow plus the row number; row 3 gives 103, as the recorded menu
  // text below shows.
  uihost::answer_popup_menu(C_GridListCtrl::kRemoveRow + 3);
  ui::test::right_click_at(list.m_hWnd, p);
  msg::pump_messages();
  EXPECT_EQ(std::string(list.GetItemText(3, 1)), "");
  EXPECT_EQ(std::string(list.GetItemText(2, 1)), "env2.evp");
  std::vector<uihost::Record> shown = uihost::records();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text, "Remove # 3\t103\nRemove All\t99");

  // A row whose second column is empty offers "&Remove" grey.
  uihost::answer_popup_menu(0);
  ui::test::right_click_at(list.m_hWnd, CellCentre(1, 1));
  EXPECT_EQ(uihost::records().back().text, "&Remove\t101\tgrey\nRemove All\t99");

  // Entries of rows 16 and up do nothing; Remove All empties every row.
  ::SendMessage(list.m_hWnd, WM_COMMAND, 116, 0);
  EXPECT_EQ(std::string(list.GetItemText(4, 1)), "env4.evp");
  ::SendMessage(list.m_hWnd, WM_COMMAND, C_GridListCtrl::kRemoveAll, 0);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(std::string(list.GetItemText(row, 1)), "") << row;
  // Below the rows there is no menu.
  size_t before = uihost::records().size();
  ui::test::right_click_at(list.m_hWnd, POINT{10, 130});
  EXPECT_EQ(uihost::records().size(), before);
}

TEST_F(GridList, TipsGiveTheTextOfTheCellUnderThePointer) {
  Fill(3);
  POINT p = CellCentre(2, 1);
  POINT screen = p;
  ::ClientToScreen(list.m_hWnd, &screen);
  // A tip request carries no point, so the list has to look at the cursor, which must stand over
  // cell (2, 1) in screen coordinates before the request is sent.
  ui::set_cursor_pos(screen);
  NMTTDISPINFO narrow{};
  narrow.hdr.hwndFrom = nullptr;
  narrow.hdr.code = TTN_NEEDTEXT;
  ::SendMessage(list.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&narrow));
  ASSERT_NE(narrow.lpszText, nullptr);
  EXPECT_EQ(std::string(narrow.lpszText), "env2.evp");
  NMTTDISPINFOW wide{};
  wide.hdr.code = TTN_NEEDTEXTW;
  ::SendMessage(list.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide));
  ASSERT_NE(wide.lpszText, nullptr);
  EXPECT_EQ(std::u16string(wide.lpszText), u"env2.evp");
  // The hit code packs the cell as row * 256 + column, 513 for row 2 and column 1; a point below
  // the rows gives -1.
  EXPECT_EQ(list.ToolHitTest(p), 2 * 256 + 1);
  EXPECT_EQ(list.ToolHitTest(POINT{10, 130}), -1);
  parent.notes.clear();
  ui::test::hover(list.m_hWnd, p);
  EXPECT_EQ(parent.Count(WM_NOTIFY, 1025), 1);
}

TEST_F(GridList, FitColumnsSharesTheRoom) {
  Fill(2);
  CRect w;
  list.GetWindowRect(&w);
  const int bar = ::GetSystemMetrics(SM_CYHSCROLL);
  // The window is 220 wide. With a bar of 17 the room is 220 - 22 = 198: sharing gives 99 and 99 +
  // 17 = 116, and with the first column held at 50 the last gets 165, or 148 once the rows need a
  // scroll bar.
  const int room = w.Width() - (bar + 5);
  list.FitColumns(TRUE);
  EXPECT_EQ(list.GetColumnWidth(0), room / 2);
  EXPECT_EQ(list.GetColumnWidth(1), room / 2 + bar);
  list.SetColumnWidth(0, 50);
  list.FitColumns(FALSE);
  EXPECT_EQ(list.GetColumnWidth(1), room - 50 + bar);
  Fill(12);  // now taller than the window: the last column leaves room for the scroll bar
  list.FitColumns(FALSE);
  EXPECT_EQ(list.GetColumnWidth(1), room - 50);
}

TEST(ColorButton, CaptionColoursAndTheGreyOfADisabledButton) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 240, 30, nullptr, nullptr));
  CColorButton red, plain, off;
  ASSERT_TRUE(red.Create("Red", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(5, 5, 75, 25), &parent, 1));
  ASSERT_TRUE(plain.Create("Plain", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(85, 5, 155, 25), &parent, 2));
  ASSERT_TRUE(off.Create("Off", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | WS_DISABLED, CRect(165, 5, 235, 25), &parent, 3));
  red.SetTextColor(RGB(192, 0, 0));
  // A colour of -1 stands for the system's button text colour, which GetTextColor then returns in
  // its place.
  plain.SetTextColor(static_cast<COLORREF>(-1));
  // The disabled button gets a colour of its own, so the image would show it if the grey did not
  // win.
  off.SetTextColor(RGB(0, 192, 0));
  EXPECT_EQ(plain.GetTextColor(), ::GetSysColor(COLOR_BTNTEXT));
  wiztest::ExpectGolden(parent.m_hWnd, "color_buttons.png");
  red.DestroyWindow();
  plain.DestroyWindow();
  off.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
