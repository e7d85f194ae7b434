// The combo list: cells opened by a click, the parent's choices, the end of an edit, the editors'
// sizes and keys, read-only and narrow columns.
#include "wizard/pages/lmt_combo_list_ctrl.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/shm/clipboard.h"
#include "tests/support/uitest.h"
#include "wizard/pages/tests/pages_test_support.h"

namespace {

// Parent window that plays the dialog's part: it supplies the choices when the list asks for them
// and records each finished edit, so the tests can check both sides of the exchange.
class ChoicesParent : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The message carries a pointer to the asker's vector, which must be filled before returning
    // because the list reads it right after the call.
    if (message == WM_COMBOLIST_GET_CHOICES) {
      ++asked;
      *reinterpret_cast<std::vector<std::string>*>(lParam) = choices;
      return 0;
    }
    if (message == WM_COMBOLIST_CELL_EDITED) {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
      // Recorded as row,column=text, for example 1,1=BP1.3. A null text is written as <null> to
      // keep it apart from an empty one.
      edits.push_back(std::to_string(info->item.iItem) + "," + std::to_string(info->item.iSubItem) + "=" +
                      (info->item.pszText ? info->item.pszText : "<null>"));
      return 0;
    }
    // Other messages must reach the base class; the label-edit test gets its WM_NOTIFY answer
    // along this path.
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> choices{"BP0.0", "BP0.1", "BP1.3"};
  std::vector<std::string> edits;
  int asked = 0;
};

class ComboList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The id 3125 has to match the one sent with WM_NOTIFY in the label-edit test.
    ASSERT_TRUE(pagetest::MakeEditableList(parent, "IO Mapping Setting", 260, 200, list, 3125,
                                           {{"Pin", 60}, {"Port", 80}, {"Init", 60}}));
    for (int i = 0; i < 3; ++i) {
      list.InsertItem(i, ("OUT" + std::to_string(i + 1)).c_str());
      // Equals the second of the parent's choices, which is why a freshly opened combo has
      // selection 1.
      list.SetItemText(i, 1, "BP0.1");
      list.SetItemText(i, 2, "0");
    }
    // Leaves one column of each sort: 0 read-only, 1 with a combo, 2 with a plain edit box.
    list.SetComboColumn(1, TRUE);
    list.SetReadOnlyColumn(0, TRUE);
  }
  void TearDown() override {
    list.DestroyWindow();
    parent.DestroyWindow();
  }
  POINT CellCentre(int row, int column) { return pagetest::CellCentre(list, row, column); }
  // The click selects and focuses the row first, then opens the cell's editor.
  void ClickCell(int row, int column) { ui::test::click_at(list.m_hWnd, CellCentre(row, column)); }
  // Declared before the windows so that both outlive them on destruction.
  uihost::ScopedScript script;
  pagetest::ScopedRegistry registry;
  ChoicesParent parent;
  C_LMTComboListCtrl list;
};

TEST_F(ComboList, ComboCellsTakeTheParentsChoicesAndReportTheEdit) {
  ClickCell(1, 1);
  C_LMTInPlaceCombo* combo = GetInPlaceCombo();
  ASSERT_TRUE(combo->m_hWnd && ::IsWindow(combo->m_hWnd));
  // At least once, since the test does not fix how often the list may ask.
  EXPECT_GE(parent.asked, 1);
  EXPECT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetCurSel(), 1) << "the first choice that begins with the cell text";
  // The editor opens closed; a press on its arrow drops the list, which the picture shows over the list.
  EXPECT_TRUE(pagetest::DropByArrow(combo->m_hWnd));
  // The picture has to be taken while the list is dropped and before the selection changes.
  pagetest::ExpectGolden(parent.m_hWnd, "combo_list_open.png");
  // Choosing an entry does not yet change the cell. The text is written and reported when the
  // focus leaves the editor.
  combo->SetCurSel(2);
  ::SetFocus(list.m_hWnd);
  msg::pump_messages();
  EXPECT_EQ(std::string(list.GetItemText(1, 1)), "BP1.3");
  EXPECT_EQ(parent.edits, (std::vector<std::string>{"1,1=BP1.3"}));
  EXPECT_FALSE(combo->m_hWnd && ::IsWindow(combo->m_hWnd)) << "the window closes; the object waits";
  EXPECT_EQ(GetInPlaceCombo(), combo);
}

TEST_F(ComboList, EscapeWritesTheEarlierTextBackAndStillReports) {
  ClickCell(0, 1);
  C_LMTInPlaceCombo* combo = GetInPlaceCombo();
  ASSERT_TRUE(combo->m_hWnd);
  // Picks BP0.0 first, so finding BP0.1 in the cell afterwards proves that the old text was
  // restored and not merely left alone.
  combo->SetCurSel(0);
  ::SendMessage(combo->m_hWnd, WM_CHAR, VK_ESCAPE, 0);
  msg::pump_messages();
  EXPECT_EQ(std::string(list.GetItemText(0, 1)), "BP0.1");
  EXPECT_EQ(parent.edits, (std::vector<std::string>{"0,1=BP0.1"}));
}

TEST_F(ComboList, EditCellsFilterCharactersAndPastes) {
  // A clipboard of the test's own.
  setenv("TOOLSET_CLIPBOARD_DIR", (registry.Folder() + "/clipboard").c_str(), 1);
  list.SetAllowedCharacters("01");
  ClickCell(2, 2);
  C_LMTInPlaceEdit* edit = GetInPlaceEdit();
  ASSERT_TRUE(edit->m_hWnd && ::IsWindow(edit->m_hWnd));
  // The cell held 0, yet the result is 10 and not 010: typing replaces the old text. The x is
  // refused with a beep.
  ui::test::type(edit->m_hWnd, "1x0");
  CString text;
  edit->GetWindowText(text);
  EXPECT_EQ(std::string(text), "10");
  EXPECT_GE(uihost::beeps(), 1);
  // The 2 is not among the allowed characters 01, so the paste is refused as a whole.
  ASSERT_TRUE(sys::SetClipboardText("2"));
  edit->SendMessage(WM_PASTE);
  edit->GetWindowText(text);
  EXPECT_EQ(std::string(text), "10") << "a text with other characters is not pasted";
  ::SetFocus(list.m_hWnd);
  msg::pump_messages();
  EXPECT_EQ(parent.edits, (std::vector<std::string>{"2,2=10"}));
  unsetenv("TOOLSET_CLIPBOARD_DIR");
}

TEST_F(ComboList, ModifiersReadOnlyAndNarrowColumnsOpenNothing) {
  ::SendMessage(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(CellCentre(0, 1).x, CellCentre(0, 1).y));
  EXPECT_FALSE(GetInPlaceCombo()->m_hWnd && ::IsWindow(GetInPlaceCombo()->m_hWnd));
  EXPECT_TRUE(list.GetItemState(0, LVIS_SELECTED)) << "the row is selected all the same";
  ClickCell(0, 0);
  EXPECT_FALSE(GetInPlaceEdit()->m_hWnd && ::IsWindow(GetInPlaceEdit()->m_hWnd));
  EXPECT_FALSE(GetInPlaceCombo()->m_hWnd && ::IsWindow(GetInPlaceCombo()->m_hWnd));
  // At 9 pixels the column is too narrow for an editor, and the call answers with a null pointer
  // that callers must expect.
  list.SetColumnWidth(1, 9);
  EXPECT_EQ(list.OpenInPlaceCombo(0, 1, parent.choices, "BP0.1"), nullptr);
  // The list view's own label editing is refused for a read-only column.
  NMLVDISPINFO info{};
  info.hdr.hwndFrom = list.m_hWnd;
  info.hdr.code = LVN_BEGINLABELEDIT;
  info.item.iSubItem = 0;
  // For LVN_BEGINLABELEDIT a nonzero answer forbids the edit. Column 2 is not read-only and gets
  // 0, which allows it.
  EXPECT_EQ(::SendMessage(parent.m_hWnd, WM_NOTIFY, 3125, reinterpret_cast<LPARAM>(&info)), 1);
  info.item.iSubItem = 2;
  EXPECT_EQ(::SendMessage(parent.m_hWnd, WM_NOTIFY, 3125, reinterpret_cast<LPARAM>(&info)), 0);
}

TEST_F(ComboList, ColumnsAndTheScrollBarStyle) {
  // SetUp already made column 1 a combo column; setting it again must not switch it off.
  list.SetComboColumn(1, TRUE);
  list.SetComboColumn(2, TRUE);
  list.SetComboColumn(2, FALSE);
  EXPECT_TRUE(list.IsComboColumn(1));
  EXPECT_FALSE(list.IsComboColumn(2));
  EXPECT_EQ(list.GetComboStyle() & WS_VSCROLL, 0u);
  list.SetComboScrollBar(TRUE);
  // The scroll bar bit is added to the default style and the other bits stay as they were.
  EXPECT_EQ(list.GetComboStyle(), 0x508008C3u | WS_VSCROLL);
  int row = -1, column = -1;
  ASSERT_TRUE(list.HitTestCell(CellCentre(2, 2), &row, &column));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 2);
  // The columns are 60 + 80 + 60 = 200 wide, so x = 240 lies to the right of the last one and hits
  // no cell.
  EXPECT_FALSE(list.HitTestCell(POINT{240, 5}, &row, &column));
}

}  // namespace
