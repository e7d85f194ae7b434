// The enhanced list as the touch-key dialog uses it: a read-only pin column and a sensitivity
// column edited with the parent's choices; remembered texts, clicks beside the cells, modifiers.
#include "wizard/pages/sv_enh_list_ctrl.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/scrollbar.h"
#include "tests/support/uitest.h"
#include "wizard/pages/tests/pages_test_support.h"

namespace {

// Choices 10 to 200 for column 1; an edited text becomes its number limited to that range.
class TouchKeysParent : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ENHLIST_GET_CHOICES) {
      auto* cell = reinterpret_cast<int*>(wParam);
      auto* choices = reinterpret_cast<std::vector<std::string>*>(lParam);
      if (cell[1] == 1)
        for (int v = 10; v <= 200; v += 10) choices->push_back(std::to_string(v));
      return 0;
    }
    if (message == WM_ENHLIST_CELL_EDITED) {
      auto* cell = reinterpret_cast<int*>(wParam);
      auto* text = reinterpret_cast<std::string*>(lParam);
      edits.push_back(std::to_string(cell[0]) + "," + std::to_string(cell[1]) + "=" + *text);
      if (cell[1] == 2) *text = "changed";
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> edits;
};

class EnhList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pagetest::MakeEditableList(parent, "Touch Keys", 240, 150, list, 5121,
                                           {{"Pin", 70}, {"Sensitivity", 80}, {"Note", 60}}));
    for (int i = 0; i < 3; ++i) {
      list.InsertItem(i, ("TK" + std::to_string(i)).c_str());
      list.SetItemText(i, 1, i == 2 ? "" : "100");
    }
    list.SetReadOnlyColumn(0, TRUE);
    list.SetComboColumn(1, TRUE);
    list.SetComboScrollBar(TRUE);  // as the touch-key dialog sets it
  }
  void TearDown() override {
    list.DestroyWindow();
    parent.DestroyWindow();
  }
  POINT CellCentre(int row, int column) { return pagetest::CellCentre(list, row, column); }
  static bool Open(CWnd* editor) { return editor && editor->m_hWnd && ::IsWindow(editor->m_hWnd); }
  // A click on the row's sensitivity opens the combo, one on its arrow drops the list; the list.
  HWND DropList(int row) {
    ui::test::click_at(list.m_hWnd, CellCentre(row, 1));
    C_SvInPlaceCombo* combo = C_SvEnhListCtrl::InPlaceCombo();
    if (!Open(combo)) return nullptr;
    if (!pagetest::DropByArrow(combo->m_hWnd)) return nullptr;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ::GetComboBoxInfo(combo->m_hWnd, &info);
    return info.hwndList;
  }
  // The list's row of the last choice, when all of it is in view.
  static bool LastRowShown(HWND drop, RECT* row) {
    const int last = static_cast<int>(::SendMessage(drop, LB_GETCOUNT, 0, 0)) - 1;
    RECT client{};
    ::GetClientRect(drop, &client);
    return ::SendMessage(drop, LB_GETITEMRECT, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(row)) != LB_ERR &&
           row->top >= 0 && row->bottom <= client.bottom;
  }
  static bool HasBar(HWND drop) {
    RECT window{}, client{};
    ::GetWindowRect(drop, &window);
    ::GetClientRect(drop, &client);
    return (window.right - window.left) - client.right > 2;  // wider than its border
  }
  uihost::ScopedScript script;
  TouchKeysParent parent;
  C_SvEnhListCtrl list;
};

TEST_F(EnhList, ChosenSensitivityIsStoredAndRemembered) {
  ui::test::click_at(list.m_hWnd, CellCentre(0, 1));
  C_SvInPlaceCombo* combo = C_SvEnhListCtrl::InPlaceCombo();
  ASSERT_TRUE(Open(combo));
  EXPECT_EQ(combo->GetCount(), 20);
  EXPECT_EQ(combo->GetCurSel(), 9) << "the entry that begins with the cell text";
  // The editor opens closed; a press on its arrow drops the list, which the picture shows over the list.
  EXPECT_TRUE(pagetest::DropByArrow(combo->m_hWnd));
  pagetest::ExpectGolden(parent.m_hWnd, "enh_list_open.png");
  combo->SetCurSel(14);
  ::SetFocus(list.m_hWnd);
  msg::pump_messages();
  EXPECT_EQ(std::string(list.GetItemText(0, 1)), "150");
  EXPECT_EQ(list.RememberedText(0, 1), "150");
  EXPECT_EQ(parent.edits, (std::vector<std::string>{"0,1=150"}));
  EXPECT_FALSE(Open(combo));
  EXPECT_EQ(C_SvEnhListCtrl::InPlaceCombo(), combo) << "the object stays for the next edit";
}

// Twenty choices and room for eleven: the wheel turns the open list to the last choice, with the
// bar and without it, and a click there chooses it.
TEST_F(EnhList, TheWheelReachesTheLastChoiceWithOrWithoutTheBar) {
  for (BOOL bar : {TRUE, FALSE}) {
    list.SetComboScrollBar(bar);
    HWND drop = DropList(0);
    ASSERT_NE(drop, nullptr) << bar;
    EXPECT_EQ(HasBar(drop), bar == TRUE);
    RECT row{};
    EXPECT_FALSE(LastRowShown(drop, &row)) << bar;
    // The wheel's turns reach the box that has the focus.
    for (int turn = 0; turn < 4; ++turn)
      ::SendMessage(C_SvEnhListCtrl::InPlaceCombo()->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    ASSERT_TRUE(LastRowShown(drop, &row)) << bar;
    EXPECT_EQ(::SendMessage(drop, LB_GETTOPINDEX, 0, 0), 20 - 11) << "the last row ends the list";
    ui::test::click_at(drop, POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    msg::pump_messages();
    EXPECT_EQ(std::string(list.GetItemText(0, 1)), "200") << bar;
    EXPECT_FALSE(Open(C_SvEnhListCtrl::InPlaceCombo()));
    list.SetItemText(0, 1, "100");
  }
}

// While the open list holds the mouse, presses on its bar's lower arrow scroll it (they do not choose
// the row beside them); a press beside the list closes it and keeps the choice.
TEST_F(EnhList, PressesOnTheOpenListsBarScrollItToTheLastChoice) {
  HWND drop = DropList(0);
  ASSERT_NE(drop, nullptr);
  RECT client{};
  ::GetClientRect(drop, &client);
  const POINT lower_arrow{client.right + 6, client.bottom - 4};
  for (int press = 0; press < 9; ++press) ui::test::click_at(drop, lower_arrow);
  ASSERT_TRUE(::SendMessage(C_SvEnhListCtrl::InPlaceCombo()->m_hWnd, CB_GETDROPPEDSTATE, 0, 0));
  RECT row{};
  ASSERT_TRUE(LastRowShown(drop, &row));
  EXPECT_EQ(C_SvEnhListCtrl::InPlaceCombo()->GetCurSel(), 9) << "the bar chose nothing";
  // The thumb dragged back to the top; the list holds the mouse again after it.
  ui::test::drag_bar(drop, SB_VERT, client.bottom - 20, 10);
  EXPECT_EQ(::SendMessage(drop, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(::GetCapture(), drop);
  ui::test::click_at(drop, POINT{client.right + 40, client.bottom / 2});
  msg::pump_messages();
  EXPECT_EQ(std::string(list.GetItemText(0, 1)), "100");
  EXPECT_FALSE(Open(C_SvEnhListCtrl::InPlaceCombo()));
}

// Keys move through the open list, which stays open and keeps the selection in view; Enter takes it.
TEST_F(EnhList, KeysMoveThroughTheOpenListToTheLastChoice) {
  list.SetComboScrollBar(FALSE);
  HWND drop = DropList(0);
  ASSERT_NE(drop, nullptr);
  EXPECT_FALSE(HasBar(drop));
  for (int step = 0; step < 10; ++step) ui::test::key(VK_DOWN);
  ASSERT_TRUE(Open(C_SvEnhListCtrl::InPlaceCombo()));
  EXPECT_TRUE(::SendMessage(C_SvEnhListCtrl::InPlaceCombo()->m_hWnd, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(C_SvEnhListCtrl::InPlaceCombo()->GetCurSel(), 19);
  RECT row{};
  EXPECT_TRUE(LastRowShown(drop, &row));
  ui::test::key(VK_RETURN);
  msg::pump_messages();
  EXPECT_EQ(std::string(list.GetItemText(0, 1)), "200");
  EXPECT_FALSE(Open(C_SvEnhListCtrl::InPlaceCombo()));
}

TEST_F(EnhList, AnEmptyCellOpensWithItsRememberedTextOrTheFirstChoice) {
  ui::test::click_at(list.m_hWnd, CellCentre(2, 1));
  ASSERT_TRUE(Open(C_SvEnhListCtrl::InPlaceCombo()));
  EXPECT_EQ(C_SvEnhListCtrl::InPlaceCombo()->GetCurSel(), 0);
  ::SetFocus(list.m_hWnd);
  msg::pump_messages();
  list.Remember(2, 1, "70");
  list.SetItemText(2, 1, "");
  ui::test::click_at(list.m_hWnd, CellCentre(2, 1));
  ASSERT_TRUE(Open(C_SvEnhListCtrl::InPlaceCombo()));
  EXPECT_EQ(C_SvEnhListCtrl::InPlaceCombo()->GetCurSel(), 6);
}

TEST_F(EnhList, ClicksBesideTheCellsAndWithModifiersOpenNothing) {
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ui::test::click_at(list.m_hWnd, POINT{100, 130});
  EXPECT_TRUE(list.GetItemState(1, LVIS_SELECTED)) << "the click below the rows is swallowed";
  ui::test::key(VK_SHIFT);  // released again: no effect
  ::SendMessage(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(CellCentre(0, 1).x, CellCentre(0, 1).y));
  EXPECT_FALSE(Open(C_SvEnhListCtrl::InPlaceCombo()));
  list.SetColumnWidth(1, 9);
  EXPECT_EQ(list.OpenInPlaceCombo(0, 1, {"10"}, "10"), nullptr);
}

TEST_F(EnhList, DoubleClickEditsOtherColumnsAndTheParentMayChangeTheText) {
  ui::test::click_at(list.m_hWnd, CellCentre(1, 2));
  ui::test::double_click_at(list.m_hWnd, CellCentre(1, 2));
  C_SvInPlaceEdit* edit = C_SvEnhListCtrl::InPlaceEdit();
  ASSERT_TRUE(Open(edit));
  ui::test::type(edit->m_hWnd, "abc");
  ::SetFocus(list.m_hWnd);
  msg::pump_messages();
  EXPECT_EQ(parent.edits, (std::vector<std::string>{"1,2=abc"}));
  EXPECT_EQ(std::string(list.GetItemText(1, 2)), "changed");
  // The read-only pin column opens nothing and refuses the list view's own editing.
  ui::test::double_click_at(list.m_hWnd, CellCentre(1, 0));
  EXPECT_FALSE(Open(C_SvEnhListCtrl::InPlaceEdit()));
}

}  // namespace
