// The optional-function check list: hint and note texts, the infrared notes, locked rows.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/uitest.h"
#include "wizard/controls/sv_check_list_ctrl.h"
#include "wizard/controls/sv_thin_controls.h"
#include "wizard/controls/tests/controls_test_support.h"

namespace {

// Checks the texts, locked rows and check forwarding of the optional-function list. SetUp inserts
// five named rows, and the names decide which hint and notes a row gets; the tests address rows by
// position, so the order in SetUp matters. Notices go to the recording parent, whose notes are
// cleared before a count. Locking is tried by mouse and by keyboard, then undone to show that the
// same click works again.
class CheckList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 220, 130, nullptr, nullptr));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL,
                            CRect(5, 5, 215, 125), &parent, 3219));
    list.InsertColumn(0, "", LVCFMT_LEFT, 180);
    for (const char* name : {"User Timer", "IR", "Normal IR_RX", "Against Noise IR_TX", "Custom"})
      list.InsertItem(list.GetItemCount(), name);
  }
  void TearDown() override {
    list.DestroyWindow();
    parent.DestroyWindow();
  }
  RECT RowRect(int row) {
    RECT r{};
    list.GetItemRect(row, &r, LVIR_BOUNDS);
    return r;
  }
  wiztest::Parent parent;
  CSvCheckListCtrl list;
};

TEST_F(CheckList, TipsCarryTheHintAndTheInfraredNotes) {
  const std::string rx = "Support \"Normal IR RX\". For 4-pins chip, it occupied BP0.0. For the others, it occupied "
                         "BP1.3 to use this function. ";
  // The chip name is read when the tip is built, so changing it between calls is enough. With SOP8
  // in the name the package note comes between the hint and the infrared note.
  list.m_strChipName = "K720A050_SOP8";
  EXPECT_EQ(list.GetItemTip(2, 0), "Normal IR_RX:\r\n\r\n" + rx + kSop8Note + kIrNote);
  list.m_strChipName = "K720A050";
  EXPECT_EQ(list.GetItemTip(2, 0), "Normal IR_RX:\r\n\r\n" + rx + kIrNote);
  std::string tx = list.GetItemTip(3, 0);
  EXPECT_EQ(tx.find(kSop8Note), std::string::npos);
  EXPECT_EQ(tx.substr(tx.size() - std::string(kIrNote).size()), kIrNote);
  // The plain "IR" row gets no infrared note, although its name is part of the two names that do.
  std::string ir = list.GetItemTip(1, 0);
  EXPECT_EQ(ir.find(kIrNote), std::string::npos);
  // A name without a hint still gives its heading, while a row of -1 gives an empty text.
  EXPECT_EQ(list.GetItemTip(4, 0), "Custom:\r\n\r\n");
  EXPECT_EQ(list.GetItemTip(-1, 0), "");
}

TEST_F(CheckList, SelectingARowGivesTheNoteWithoutTheColonAndTellsTheParent) {
  parent.notes.clear();
  list.ShowItemNote(0);
  EXPECT_EQ(list.GetNoteText(),
            "User Timer\r\n\r\nThis timer is a down counter and will execute timer interrupt subroutine calls if  "
            "\"User Timer\" is selected.\r\nIts range is from 5 msec ~ 16.7 sec.");
  EXPECT_EQ(parent.Count(WM_NOTIFY, NM_CONTROL_HOVER), 1);
  // The hover over a cell gives its tip the same way.
  parent.notes.clear();
  NMLISTVIEW track{};
  track.hdr.hwndFrom = list.m_hWnd;
  track.hdr.idFrom = 3219;
  track.hdr.code = LVN_HOTTRACK;
  // Sent to the parent as the list itself would do; the framework hands it back to the list, which
  // sets the note for row 1.
  track.iItem = 1;
  ::SendMessage(parent.m_hWnd, WM_NOTIFY, 3219, reinterpret_cast<LPARAM>(&track));
  // Searching backwards from position 0 can match at the start alone, so this tests the prefix.
  // The colon is present here, unlike in the ShowItemNote text.
  EXPECT_EQ(list.GetNoteText().rfind("IR:\r\n\r\n", 0), 0u);
  EXPECT_EQ(parent.Count(WM_NOTIFY, NM_CONTROL_HOVER), 1);
}

TEST_F(CheckList, DisabledRowsKeepTheirCheckAndAreDrawnGrey) {
  list.SetCheck(0, TRUE);
  list.SetItemEnabled(1, 0);
  list.SetItemEnabled(2, 5);  // anything but 1 disables
  EXPECT_EQ(list.IsItemEnabled(1), 0);
  EXPECT_EQ(list.IsItemEnabled(2), 0);
  RECT r = RowRect(1);
  // 6 pixels in hits the check box; the double-click at 40 falls on the label, another way to
  // change a check.
  ui::test::click_at(list.m_hWnd, POINT{r.left + 6, (r.top + r.bottom) / 2});
  EXPECT_FALSE(list.GetCheck(1));
  ui::test::double_click_at(list.m_hWnd, POINT{r.left + 40, (r.top + r.bottom) / 2});
  EXPECT_FALSE(list.GetCheck(1));
  // Row 1 needs the mark, the selection and the focus, or the space key would not be aimed at the
  // locked row and the check would prove nothing.
  list.SetSelectionMark(1);
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetFocus();
  ui::test::key(VK_SPACE);
  EXPECT_FALSE(list.GetCheck(1));
  wiztest::ExpectGolden(parent.m_hWnd, "check_list.png");
  list.EnableAllItems();
  ui::test::click_at(list.m_hWnd, POINT{r.left + 6, (r.top + r.bottom) / 2});
  EXPECT_TRUE(list.GetCheck(1));
}

TEST_F(CheckList, CheckChangesReachTheLinkedBoxAndTheColumnStretches) {
  CCheckListBox box;
  ASSERT_TRUE(box.Create(WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 50, 50), &parent, 1010));
  for (int i = 0; i < 5; ++i) box.AddString("x");
  list.OnItemChecked(3, 1, 0);  // without a linked box nothing else happens
  EXPECT_EQ(box.GetCheck(3), 0);
  list.SetLinkedCheckListBox(&box);
  list.OnItemChecked(3, 1, 0);
  EXPECT_EQ(box.GetCheck(3), 1);
  list.StretchColumn(0);
  CRect w;
  list.GetWindowRect(&w);
  // The list is 210 wide; with a scroll bar of 17 the column becomes 210 - 17 - 6 = 187, more than
  // the 180 it started with.
  EXPECT_EQ(list.GetColumnWidth(0), w.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 6);
  list.SetColumnWidth(0, 500);
  list.StretchColumn(0);  // never narrower
  EXPECT_EQ(list.GetColumnWidth(0), 500);
  box.DestroyWindow();
}

}  // namespace
