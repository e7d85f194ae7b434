// The property list: row types and their values, the refusals of AddItem, the in-place editors,
// and message 11111 after each change the user makes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/uitest.h"
#include "wizard/controls/property_list_ctrl.h"
#include "wizard/controls/tests/controls_test_support.h"

namespace {

// Works a property list the way a user would and checks the stored values together with the change
// notices. SetUp makes the parent watch WM_PROPERTY_CHANGED before there are any rows; tests then
// add rows, pick one with Select, use the in-place editor or double-click the value half, and
// compare GetItemValue with Changes. The editors belong to the selected row, so a row has to be
// selected before its editor is expected to show. The colour dialog is answered by the scripted
// host, whose answer must be queued first.
class PropertyList : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.watched = {WM_PROPERTY_CHANGED};
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 260, 150, nullptr, nullptr));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                            CRect(5, 5, 255, 145), &parent, 3080));
  }
  void TearDown() override {
    list.DestroyWindow();
    parent.DestroyWindow();
  }
  // The 11111 notes posted so far, as (selection, type).
  std::vector<std::pair<int, int>> Changes() {
    // The notices are posted, not sent, so the queue has to be pumped before the notes are read;
    // without this the latest changes would be missing. The notes are not cleared, so a second
    // call returns the earlier ones again.
    msg::pump_messages();
    std::vector<std::pair<int, int>> got;
    for (const auto& n : parent.notes)
      if (n.message == WM_PROPERTY_CHANGED) got.emplace_back(static_cast<int>(n.wParam), static_cast<int>(n.lParam));
    return got;
  }
  RECT Row(int row) {
    RECT r{};
    list.GetItemRect(row, &r);
    return r;
  }
  void Select(int row) {
    RECT r = Row(row);
    // x = 5 lies in the name column, so the click selects the row without touching its value half.
    ui::test::click_at(list.m_hWnd, POINT{5, (r.top + r.bottom) / 2});
  }
  uihost::ScopedScript script;
  wiztest::Parent parent;
  CPropertyListCtrl list;
};

TEST_F(PropertyList, RowsOfEachTypeShowAndGiveTheirValues) {
  ASSERT_TRUE(list.AddItem("Key0", CPropertyListCtrl::kChoice, "10 ms!20 ms!40 ms", 1));
  // An index of -1 is accepted and means that nothing is chosen yet: the row reads back as -1 with
  // empty text.
  ASSERT_TRUE(list.AddItem("TG0", CPropertyListCtrl::kChoice, "a!b", -1));
  ASSERT_TRUE(list.AddItem("Enabled", CPropertyListCtrl::kTwoState, "No!Yes", 0));
  ASSERT_TRUE(list.AddItem("Name", CPropertyListCtrl::kText, "Demo"));
  ASSERT_TRUE(list.AddItem("Chip", CPropertyListCtrl::kReadOnly, "K720A050"));
  // The colour row gets neither text nor an index that matters; its colour comes through
  // m_pNextBrush, which therefore has to be set before AddItem.
  list.m_pNextBrush = ::CreateSolidBrush(RGB(0, 128, 255));
  ASSERT_TRUE(list.AddItem("Colour", CPropertyListCtrl::kColour, "", 0));
  ASSERT_TRUE(list.AddItem("Nothing", CPropertyListCtrl::kNone, "", 0));
  // Starts at a value that no row here holds, so the checks below prove that GetItemValue wrote
  // it.
  int index = 9;
  CString text;
  ASSERT_TRUE(list.GetItemValue(0, &index, &text));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(std::string(text), "20 ms");
  ASSERT_TRUE(list.GetItemValue(1, &index, &text));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(std::string(text), "");
  EXPECT_TRUE(list.GetItemValue(3, &index, &text));
  EXPECT_EQ(std::string(text), "Demo");
  // The seven rows are 0 to 6, so 7 is the first index past the end and is refused.
  EXPECT_FALSE(list.GetItemValue(7, &index, &text));
  Select(3);
  ASSERT_NE(list.InPlaceEdit(), nullptr);
  EXPECT_TRUE(list.InPlaceEdit()->IsWindowVisible());
  wiztest::ExpectGolden(parent.m_hWnd, "property_list.png");
}

TEST_F(PropertyList, AddItemRefusesWhatItCannotShow) {
  // Each case breaks one rule: the type must be known, a two-state row needs exactly two entries,
  // a file row needs a filter, and index 3 lies beyond the entries of "a!b".
  struct Case {
    const char* name;
    int type;
    const char* value;
    int index;
  } cases[] = {
      {"type 9", 9, "x", 0},
      {"two-state of one entry", CPropertyListCtrl::kTwoState, "Yes", 0},
      {"two-state of three", CPropertyListCtrl::kTwoState, "a!b!c", 0},
      {"file without filter", CPropertyListCtrl::kFile, "a.txt", 0},
      {"index beyond the entries", CPropertyListCtrl::kChoice, "a!b", 3},
  };
  for (const Case& c : cases) EXPECT_FALSE(list.AddItem(c.name, c.type, c.value, c.index)) << c.name;
  // A refusal must leave no half-made row behind.
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.AddItem("ok", CPropertyListCtrl::kChoice, "a!!b!", 2));  // empty parts are skipped
}

TEST_F(PropertyList, ValueColumnStartsTenPixelsAfterTheLongestName) {
  list.AddItem("A", CPropertyListCtrl::kText, "1");
  int small = list.NameColumnWidth();
  list.AddItem("A much longer name", CPropertyListCtrl::kText, "2");
  EXPECT_GT(list.NameColumnWidth(), small);
  // A shorter name added later must not narrow the column again; the comparison at the end still
  // expects the longest one.
  list.AddItem("B", CPropertyListCtrl::kText, "3");
  HDC dc = ::GetDC(list.m_hWnd);
  // Measures the name in the font the column width is based on, bold Arial with a cell height of
  // 14; another face or weight would give a different width. The 18 passed below is the length of
  // the longer name.
  LOGFONT lf{};
  lf.lfHeight = 14;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "ARIAL");
  HFONT bold = ::CreateFontIndirect(&lf);
  // Keeps the previous font, because the bold one must be out of the device context before it is
  // deleted.
  HGDIOBJ old = ::SelectObject(dc, bold);
  SIZE size{};
  ::GetTextExtentPoint32(dc, "A much longer name", 18, &size);
  ::SelectObject(dc, old);
  ::DeleteObject(bold);
  ::ReleaseDC(list.m_hWnd, dc);
  EXPECT_EQ(list.NameColumnWidth(), size.cx + 10);
}

TEST_F(PropertyList, DoubleClickOnTheValueHalfTogglesATwoStateRow) {
  list.AddItem("Enabled", CPropertyListCtrl::kTwoState, "No!Yes", 0);
  RECT r = Row(0);
  // The single click selects the row first, so the double-click that follows acts on a row already
  // selected.
  ui::test::click_at(list.m_hWnd, POINT{5, (r.top + r.bottom) / 2});
  ui::test::double_click_at(list.m_hWnd, POINT{5, (r.top + r.bottom) / 2});  // the name half
  int index = -1;
  list.GetItemValue(0, &index);
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(Changes().empty());
  // 20 pixels past the name column is inside the value half, where a double-click moves the row
  // from entry 0 to entry 1. The one notice expected below also shows that the earlier
  // double-click on the name sent none.
  ui::test::double_click_at(list.m_hWnd, POINT{list.NameColumnWidth() + 20, (r.top + r.bottom) / 2});
  list.GetItemValue(0, &index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Changes(), (std::vector<std::pair<int, int>>{{0, CPropertyListCtrl::kTwoState}}));
}

TEST_F(PropertyList, EditedTextIsStoredWhenTheEditLosesTheFocus) {
  list.AddItem("Name", CPropertyListCtrl::kText, "Demo");
  list.AddItem("Other", CPropertyListCtrl::kReadOnly, "x");
  Select(0);
  CEdit* edit = list.InPlaceEdit();
  ASSERT_TRUE(edit && edit->IsWindowVisible());
  ui::test::retype(edit->m_hWnd, "Show");
  // Typing alone stores nothing for this test to read; giving the focus back to the list is what
  // makes the edit hand over its text and post the notice.
  list.SetFocus();
  CString text;
  int index = 0;
  list.GetItemValue(0, &index, &text);
  EXPECT_EQ(std::string(text), "Show");
  EXPECT_EQ(Changes(), (std::vector<std::pair<int, int>>{{0, CPropertyListCtrl::kText}}));
  // Moving to another row hides the editor.
  Select(1);
  EXPECT_FALSE(edit->IsWindowVisible());
}

TEST_F(PropertyList, ChoosingAndTypingDropDownEntries) {
  list.AddItem("Pin", CPropertyListCtrl::kChoice, "PA1!PA0!PB0", 0, 0, TRUE, TRUE);
  CString text;
  int index = 0;
  list.GetItemValue(0, &index, &text);
  // The index given to AddItem counts in the sorted entries: they become PA0, PA1, PB0, so index 0
  // is PA0 and not the PA1 that was listed first.
  EXPECT_EQ(std::string(text), "PA0");  // sorted
  Select(0);
  CComboBox* combo = list.InPlaceCombo();
  ASSERT_TRUE(combo && combo->IsWindowVisible());
  // Selecting a choice row opens its list at once, with no further click.
  EXPECT_TRUE(combo->GetDroppedState());
  ui::test::choose(combo->m_hWnd, 2);
  list.GetItemValue(0, &index, &text);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(std::string(text), "PB0");
  EXPECT_FALSE(combo->IsWindowVisible());
  // A new entry typed into the edit of an editable row joins the sorted entries and is chosen.
  CEdit* edit = list.InPlaceEdit();
  // Selecting the row brought up the combo box, so the test shows the edit itself before typing
  // into it.
  edit->ShowWindow(SW_SHOW);
  ui::test::retype(edit->m_hWnd, "PA5");
  list.SetFocus();
  list.GetItemValue(0, &index, &text);
  EXPECT_EQ(std::string(text), "PA5");
  // The entries are now PA0, PA1, PA5, PB0, so the new one sits at 2, the index PB0 had before. A
  // kept index can thus mean another entry once one has been added.
  EXPECT_EQ(index, 2);
  // One notice for the entry chosen in the list and one for the entry typed.
  EXPECT_EQ(Changes().size(), 2u);
}

TEST_F(PropertyList, ColourRowTakesTheColourDialogsChoice) {
  list.m_pNextBrush = ::CreateSolidBrush(RGB(255, 0, 0));
  list.AddItem("Colour", CPropertyListCtrl::kColour, "", 0);
  Select(0);
  // Queued before the double-click, because the dialog takes its answer as soon as it opens.
  uihost::answer_color_dialog(RGB(0, 255, 0));
  RECT r = Row(0);
  ui::test::double_click_at(list.m_hWnd, POINT{list.NameColumnWidth() + 20, (r.top + r.bottom) / 2});
  EXPECT_EQ(Changes(), (std::vector<std::pair<int, int>>{{0, CPropertyListCtrl::kColour}}));
  list.RemoveAllItems();
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace

TEST_F(PropertyList, ColoursOfTheListAndOfItsEditComeFromItsMembers) {
  list.m_crBack = RGB(255, 250, 230);
  list.m_crText = RGB(0, 0, 160);
  list.m_crEditBack = RGB(230, 255, 230);
  list.m_crEditText = RGB(160, 0, 0);
  HBRUSH editBrush = ::CreateSolidBrush(RGB(230, 255, 230));
  // The test makes this brush and deletes it at the end; the list is merely lent it.
  list.m_pEditBrush = editBrush;
  ASSERT_TRUE(list.AddItem("Name", CPropertyListCtrl::kText, "Demo"));
  ASSERT_TRUE(list.AddItem("Chip", CPropertyListCtrl::kReadOnly, "K720A050"));
  Select(0);
  ASSERT_NE(list.InPlaceEdit(), nullptr);
  // The list answers its own WM_CTLCOLOR with a brush of its background colour, made anew each time.
  HDC dc = ::GetDC(list.m_hWnd);
  // Sent to the parent, as Windows does for a child control; the framework passes it back to the
  // list, whose brush comes out as the result.
  auto brush = reinterpret_cast<HBRUSH>(parent.SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(list.m_hWnd)));
  ASSERT_NE(brush, nullptr);
  LOGBRUSH lb{};
  ::GetObject(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(255, 250, 230));
  // Its edit gets the edit colours and the owner's brush.
  HWND edit = list.InPlaceEdit()->m_hWnd;
  // The list is the parent of its edit, so this request goes to the list directly. Besides
  // returning the brush, the handler sets the text and background colours on the device context,
  // which is why they are read from there.
  EXPECT_EQ(reinterpret_cast<HBRUSH>(list.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(edit))),
            editBrush);
  EXPECT_EQ(::GetTextColor(dc), RGB(160, 0, 0));
  EXPECT_EQ(::GetBkColor(dc), RGB(230, 255, 230));
  ::ReleaseDC(list.m_hWnd, dc);
  wiztest::ExpectGolden(parent.m_hWnd, "property_list_colours.png");

  // Disabled in the plain window colour, the list turns to the face colour; another colour stays.
  list.m_crBack = ::GetSysColor(COLOR_WINDOW);
  list.EnableWindow(FALSE);
  dc = ::GetDC(list.m_hWnd);
  // The state is read when the brush is asked for, so a new request is needed after each change;
  // the brush from the earlier request still has the old colour.
  brush = reinterpret_cast<HBRUSH>(parent.SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(list.m_hWnd)));
  ::GetObject(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, ::GetSysColor(COLOR_BTNFACE));
  list.m_crBack = RGB(255, 250, 230);
  brush = reinterpret_cast<HBRUSH>(parent.SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(list.m_hWnd)));
  ::GetObject(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(255, 250, 230));
  ::ReleaseDC(list.m_hWnd, dc);
  list.EnableWindow(TRUE);
  // Taken back before it is deleted, so that the list does not keep the handle of a deleted brush.
  list.m_pEditBrush = nullptr;
  ::DeleteObject(editBrush);
}
