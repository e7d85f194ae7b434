// The option combo box: the exclusive and locked rules, the joined text with its separator, the
// value bits, and the drop-down list that stays open while options are toggled.
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/environment.h"
#include "tests/support/uitest.h"
#include "wizard/controls/sv_option_combo_box.h"
#include "wizard/controls/tests/controls_test_support.h"

namespace {

// The fixture puts one option combo box into a visible host window, and the tests change it either
// through its methods or by real clicks in its drop-down list. They then read the result back
// three ways: the check state of an option, the value bits, and the joined window text. A second
// fixture-free test runs the box as a cell editor over a list control, where the value leaves
// through a callback and the text through an end-of-edit notice. The list separator is a
// process-wide setting, so whoever sets it also has to clear it again.
class OptionCombo : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixed before the box exists, so the expected texts do not depend on the regional settings of
    // the machine.
    sys::SetListSeparator(std::string(","));
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 220, 40, nullptr, nullptr));
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 200, 200), &parent, 3215));
  }
  void TearDown() override {
    // The child window goes first, while its parent still exists.
    box.DestroyWindow();
    parent.DestroyWindow();
    sys::SetListSeparator(std::nullopt);
  }
  void Add(std::initializer_list<const char*> options) {
    for (const char* o : options) box.AddString(o);
  }
  std::string Text() {
    // Room for 199 characters and the terminator; a longer joined text would arrive cut.
    char text[200] = {};
    ::GetWindowText(box.m_hWnd, text, sizeof text);
    return text;
  }
  wiztest::Parent parent;
  CSvOptionComboBox box;
};

TEST_F(OptionCombo, TextJoinsTheCheckedOptionsWithTheSeparator) {
  Add({"A", "B", "C"});
  // The result is the index that was addressed, and -1 when there is no such option.
  EXPECT_EQ(box.SetCheck(1, TRUE), 1);
  EXPECT_EQ(Text(), "B");
  box.SetCheck(2, TRUE);
  // The separator is followed by one blank: "," gives "B, C", which is the length of 4 checked
  // next.
  EXPECT_EQ(Text(), "B, C");
  EXPECT_EQ(::GetWindowTextLength(box.m_hWnd), 4);
  // Bit n stands for option n: options 1 and 2 give 2 + 4 = 6.
  EXPECT_EQ(box.GetValue(), 6u);
  // Two blanks after the semicolon still join with just one, as the text "A; B; C" shows.
  sys::SetListSeparator(std::string(";  "));
  box.SetCheck(0, TRUE);
  EXPECT_EQ(Text(), "A; B; C");
  // A separator set on the box itself wins over the system's and is used exactly as given, blanks
  // included.
  box.SetSeparator(" | ");
  box.SetCheck(1, FALSE);
  EXPECT_EQ(Text(), "A | C");
  sys::SetListSeparator(std::string(""));
  box.SetSeparator("");
  EXPECT_EQ(box.GetSeparator(), "; ");
  // Three options have the indexes 0 to 2, so 3 is the first one out of range.
  EXPECT_EQ(box.SetCheck(3, TRUE), -1);
  EXPECT_EQ(box.SetItemFlags(-1, 1), -1);
}

TEST_F(OptionCombo, ExclusiveOptionsUncheckEachOtherAndStayChecked) {
  Add({"o0", "o1", "o2", "o3", "o4"});
  box.SetItemFlags(3, CSvOptionComboBox::kExclusive);
  box.SetItemFlags(4, CSvOptionComboBox::kExclusive);
  box.SetCheck(0, TRUE);
  box.SetCheck(3, TRUE);
  box.SetCheck(4, TRUE);
  EXPECT_FALSE(box.IsChecked(3));
  EXPECT_TRUE(box.IsChecked(4));
  EXPECT_TRUE(box.IsChecked(0));  // plain options are not touched
  // Unchecking the checked exclusive option is refused, so once one of the group is chosen the
  // group is not left without a choice.
  box.SetCheck(4, FALSE);
  EXPECT_TRUE(box.IsChecked(4));
  EXPECT_EQ(Text(), "o0, o4");
}

TEST_F(OptionCombo, LockedOptionsKeepTheirStateAndALockedCheckedExclusiveBlocksTheOthers) {
  Add({"o0", "o1", "o2", "o3"});
  box.SetItemFlags(0, CSvOptionComboBox::kLocked);
  box.SetCheck(0, TRUE);
  EXPECT_FALSE(box.IsChecked(0));
  // The flags are stored directly, so an option can be made checked and locked in one step, which
  // SetCheck on a locked option would refuse.
  box.SetItemFlags(1, CSvOptionComboBox::kExclusive | CSvOptionComboBox::kChecked | CSvOptionComboBox::kLocked);
  box.SetItemFlags(2, CSvOptionComboBox::kExclusive);
  // The index comes back although the check is refused; callers have to ask IsChecked for the
  // outcome.
  EXPECT_EQ(box.SetCheck(2, TRUE), 2);
  EXPECT_FALSE(box.IsChecked(2));
  EXPECT_TRUE(box.IsChecked(1));
  // Only the lock bit is cleared. Option 1 stays exclusive and checked, so checking option 2 can
  // now uncheck it.
  EXPECT_EQ(box.ModifyItemFlags(1, CSvOptionComboBox::kLocked, FALSE), 1);
  box.SetCheck(2, TRUE);
  EXPECT_TRUE(box.IsChecked(2));
  EXPECT_FALSE(box.IsChecked(1));
  // One matching flag is enough: option 2 is exclusive but was never locked.
  EXPECT_TRUE(box.HasItemFlags(2, CSvOptionComboBox::kExclusive | CSvOptionComboBox::kLocked));
  EXPECT_EQ(box.GetItemFlags(3), 0);
}

TEST_F(OptionCombo, SetValueChecksTheSetBitsAndLeavesTheOthers) {
  // 41 options reach bit 40, past the range of a 32-bit value.
  for (int i = 0; i < 41; ++i) box.AddString(("opt" + std::to_string(i)).c_str());
  box.SetCheck(5, TRUE);
  // The 64-bit literal is needed, since shifting a plain int by 40 is undefined.
  box.SetValue((uint64_t{1} << 40) | 1u);
  EXPECT_TRUE(box.IsChecked(0));
  EXPECT_TRUE(box.IsChecked(40));
  EXPECT_TRUE(box.IsChecked(5));
  EXPECT_FALSE(box.IsChecked(1));
  // Option 5 was checked earlier and its bit was not in the value set, so it is added to bits 40
  // and 0.
  EXPECT_EQ(box.GetValue(), (uint64_t{1} << 40) | (1u << 5) | 1u);
}

TEST_F(OptionCombo, AClickInTheOpenListTogglesAndTheListStaysOpen) {
  Add({"Pull High", "Pull Low", "Wake Up"});
  box.SetItemFlags(0, CSvOptionComboBox::kExclusive);
  box.SetItemFlags(1, CSvOptionComboBox::kExclusive);
  box.SetItemFlags(2, CSvOptionComboBox::kLocked);
  box.SetCheck(0, TRUE);
  ui::test::click(box.m_hWnd);
  ASSERT_TRUE(box.GetDroppedState());
  HWND list = box.GetDropList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), -1);
  RECT item{};
  ::SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  // Drops the notices from opening the list, so the count below covers the toggle alone.
  parent.notes.clear();
  ui::test::click_at(list, POINT{item.left + 30, (item.top + item.bottom) / 2});
  EXPECT_TRUE(box.GetDroppedState());
  EXPECT_TRUE(box.IsChecked(1));
  EXPECT_FALSE(box.IsChecked(0));
  // Two options changed state, 1 on and 0 off, yet the parent hears of one selection change.
  EXPECT_EQ(parent.Count(WM_COMMAND, CBN_SELCHANGE), 1);
  wiztest::ExpectGolden(list, "option_combo_list.png");
  box.ShowDropDown(FALSE);
  EXPECT_EQ(Text(), "Pull Low");
  wiztest::ExpectGolden(parent.m_hWnd, "option_combo_closed.png");
}

}  // namespace

namespace {

// The list's parent keeps the end-of-edit notices of the cell editor.
class CellParent : public CWnd {
 public:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
    if (info->hdr.code == LVN_ENDLABELEDIT) {
      texts.push_back(info->item.pszText ? info->item.pszText : "<none>");
      rows.push_back(info->item.iItem);
      columns.push_back(info->item.iSubItem);
      list_id = static_cast<int>(wParam);
      return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
  }
  std::vector<std::string> texts;
  std::vector<int> rows, columns;
  int list_id = 0;
};

TEST(OptionComboCell, CloseUpStoresTheValueAndLosingTheFocusReportsTheText) {
  sys::SetListSeparator(std::string(","));
  CellParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 240, 120, nullptr, nullptr));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 240, 120), &parent, 3400));
  // The row and column given here make the box a cell editor and come back in both the callback
  // and the notice.
  CSvOptionComboBox box(2, 1);
  uint64_t stored = 0;
  box.SetCellValueSink([&](int row, int column, uint64_t value) {
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 1);
    stored = value;
  });
  ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 200, 100), &list, 4662));
  for (const char* o : {"In", "Out", "Pull"}) box.AddString(o);
  EXPECT_TRUE(box.IsCellEditor());
  // The box must own the focus first, or moving it to the list later would not count as losing it.
  box.SetFocus();
  ui::test::click(box.m_hWnd);
  HWND dropList = box.GetDropList();
  ASSERT_NE(dropList, nullptr);
  RECT item{};
  ::SendMessage(dropList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  ui::test::click_at(dropList, POINT{item.left + 30, (item.top + item.bottom) / 2});
  ::SendMessage(dropList, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  ui::test::click_at(dropList, POINT{item.left + 30, (item.top + item.bottom) / 2});
  box.ShowDropDown(FALSE);
  // Options 2 and 0 were clicked: 4 + 1 = 5. The value is delivered by closing the list, before
  // the focus moves.
  EXPECT_EQ(stored, 5u);
  EXPECT_FALSE(box.IsWindowVisible());
  list.SetFocus();
  ASSERT_EQ(parent.texts.size(), 1u);
  // The text follows the option order, not the order of the clicks.
  EXPECT_EQ(parent.texts[0], "In, Pull");
  EXPECT_EQ(parent.rows[0], 2);
  EXPECT_EQ(parent.columns[0], 1);
  // The notice carries the id of the list control, not the box's own 4662, so it looks like the
  // list's own label edit.
  EXPECT_EQ(parent.list_id, 3400);
  // Pumped while the box object and its window still exist, so the posted message finds its
  // target.
  msg::pump_messages();  // its own WM_CLOSE
  box.DestroyWindow();
  list.DestroyWindow();
  parent.DestroyWindow();
  sys::SetListSeparator(std::nullopt);
}

}  // namespace
