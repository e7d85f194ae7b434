// The editable list: record lookup, the placeholder row, editors and their end, row commands, keys,
// cell values, the column widths in the registry, sizing and its drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/registry/registry.h"
#include "tests/support/uitest.h"
#include "wizard/controls/sv_cell_editors.h"
#include "wizard/controls/sv_option_combo_box.h"
#include "wizard/pages/sv_list_ctrl.h"
#include "wizard/pages/tests/pages_test_support.h"

namespace {

// The tests drive a real list window inside a visible popup parent, mostly through simulated
// clicks and keys, and read the results from the cells, the registry and the messages the parent
// notes. The fixture creates an empty report list, so a test adds its own columns before it relies
// on them. Edits end when the focus moves back to the list, after which the message queue is
// pumped and the parent's notes are checked. The list asks the parent to delete rows rather than
// doing so itself, so those tests count requests as well as rows. Two tests at the start check the
// static text parsers without any window.
class SvList : public ::testing::Test {
 protected:
  // The caption "Lists" and the control id 5565 matter beyond creation: together they form the
  // registry value name "Lists_5565", and the id comes back as wParam of the change message.
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Lists", WS_POPUP | WS_VISIBLE, 0, 0, 300, 160, nullptr, nullptr));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(5, 5, 295, 155), &parent, 5565));
  }
  // One test destroys the list itself, hence the check of the handle. The child goes before its
  // parent so that it is destroyed through its own object.
  void TearDown() override {
    if (list.m_hWnd) list.DestroyWindow();
    parent.DestroyWindow();
  }
  // Only three titles exist, so n must not exceed 3. The columns are 80 pixels wide until a test
  // resizes them.
  void Columns(int n) {
    static const char* titles[] = {"Input Key", "Falling Action", "Raising Action"};
    for (int i = 0; i < n; ++i) list.InsertColumn(i, titles[i], LVCFMT_LEFT, 80);
  }
  std::vector<std::string> Column0() {
    std::vector<std::string> out;
    for (int r = 0; r < list.GetItemCount(); ++r) out.push_back(static_cast<const char*>(list.GetItemText(r, 0)));
    return out;
  }
  POINT CellCentre(int row, int column) { return pagetest::CellCentre(list, row, column); }
  // Types into the open text editor and ends the edit by moving the focus to the list.
  void TypeAndCommit(const std::string& text) {
    // A failed ASSERT here leaves only this helper, not the calling test, so the caller's later
    // checks still run.
    HWND edit = ::GetDlgItem(list.m_hWnd, kEditCellId);
    ASSERT_NE(edit, nullptr);
    ui::test::type(edit, text);
    ::SetFocus(list.m_hWnd);
    // Pumping delivers whatever the focus change has posted, so the caller can check the cell and
    // the parent's notes straight away.
    msg::pump_messages();
  }
  uihost::ScopedScript script;
  // Members are destroyed in reverse order, so the registry scope outlives the list and the
  // parent. That matters because destroying the list window writes its column widths.
  pagetest::ScopedRegistry registry;
  pagetest::ListParent parent;
  CSvListCtrl list;
};

// The remainder after the last separator counts only if something is left in it: "a\t\tb\t" gives
// "a", "" and "b", while "," gives the one empty part before the comma. Only the empty text
// returns false here; a text without a separator is one part and returns true.
TEST(SvListSplit, PartsAreTrimmedAndATrailingEmptyRemainderDropped) {
  struct Case {
    const char* name;
    std::string text;
    char separator;
    std::vector<std::string> parts;
    bool found;
  } cases[] = {
      {"empty middle part kept", "a\t\tb\t", '\t', {"a", "", "b"}, true},
      {"blank parts trimmed", " x , y ", ',', {"x", "y"}, true},
      {"no separator", "abc", ',', {"abc"}, true},
      {"nothing", "", ',', {}, false},
      {"only a separator", ",", ',', {""}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> parts;
    EXPECT_EQ(CSvListCtrl::SplitText(c.text, c.separator, &parts), c.found) << c.name;
    EXPECT_EQ(parts, c.parts) << c.name;
  }
}

// Reading stops at the column count, and each number is brought into 3 to 32767. For two columns
// "5,2,300" gives 5 and 3, and the 300 is ignored; "abc" and "-7" both end at 3. Too few stored
// numbers give a shorter result, not padding.
TEST(SvListWidths, StoredWidthsAreReadForTheColumnsThereAre) {
  struct Case {
    const char* name;
    std::string text;
    int columns;
    std::vector<int> widths;
  } cases[] = {
      {"more widths than columns", "5,2,300", 2, {5, 3}},
      {"fewer widths than columns", "40", 3, {40}},
      {"no number", "abc,-7", 2, {3, 3}},
      {"beyond any width", "99999999999999999999", 1, {32767}},
      {"empty", "", 2, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CSvListCtrl::ParseColumnWidths(c.text, c.columns), c.widths) << c.name;
}

TEST_F(SvList, RecordsMatchInTheOrderAddedAndWildcardsOnlyOneWay) {
  Columns(2);
  // A record with -1 in both places is found only by asking for exactly (-1, -1). It is no default
  // for the whole list.
  list.SetCellColor(-1, -1, RGB(1, 1, 1), RGB(2, 2, 2));
  COLORREF back = 0, text = 0;
  EXPECT_FALSE(list.FindCellColor(0, 0, &back, &text)) << "(-1, -1) names no cell";
  EXPECT_TRUE(list.FindCellColor(-1, -1, &back, &text));

  list.RemoveAllCellColors();
  list.SetCellColor(-1, 1, RGB(10, 0, 0), RGB(0, 10, 0));
  // The record for all rows of column 1 was added first, so the lookup for (3, 1) still gives its
  // colours and not the newer ones. Special records therefore have to be added before the general
  // ones that would cover them.
  EXPECT_EQ(list.SetCellColor(3, 1, RGB(20, 0, 0), RGB(0, 20, 0)), 1) << "a matching record is there already";
  ASSERT_TRUE(list.FindCellColor(3, 1, &back, &text));
  EXPECT_EQ(back, RGB(10, 0, 0));
  EXPECT_FALSE(list.FindCellColor(3, 0, &back, &text));

  // Cell (2, 1) fits both records and takes the read-only kind because that one was added first.
  // Cell (5, 1) fits only the column record, and (5, 0) fits neither, which gives 0.
  list.SetCellEditKind(2, -1, CSvListCtrl::kKindReadOnly);
  list.SetCellEditKind(-1, 1, CSvListCtrl::kKindDropDown);
  EXPECT_EQ(list.FindCellEditKind(2, 1), CSvListCtrl::kKindReadOnly);
  EXPECT_EQ(list.FindCellEditKind(5, 1), CSvListCtrl::kKindDropDown);
  EXPECT_EQ(list.FindCellEditKind(5, 0), 0);

  // Blanks around the choices are trimmed, so " X" is found as "X". The one record serves every
  // row of column 1.
  list.SetCellChoices(-1, 1, {" X", "KEY1 ", "KEY2 "});
  std::vector<std::string> choices;
  ASSERT_TRUE(list.FindCellChoices(4, 1, &choices));
  EXPECT_EQ(choices, (std::vector<std::string>{"X", "KEY1", "KEY2"}));
}

// Replacing the choices puts the new list in place of the old one and then compares the cell text
// with it. "key2" equals "KEY2" when case is ignored and keeps its own spelling; "other" is no
// entry and becomes the first choice, "KEY1".
TEST_F(SvList, ReplacedChoicesFixTheCellText) {
  Columns(2);
  list.InsertItem(0, "a");
  list.SetItemText(0, 1, "key2");
  list.SetCellChoices(0, 1, {"old"});
  list.ReplaceCellChoices(0, 1, {"KEY1", "KEY2"}, TRUE);
  std::vector<std::string> choices;
  ASSERT_TRUE(list.FindCellChoices(0, 1, &choices));
  EXPECT_EQ(choices, (std::vector<std::string>{"KEY1", "KEY2"}));
  EXPECT_EQ(std::string(list.GetItemText(0, 1)), "key2") << "an entry ignoring case stays";
  list.SetItemText(0, 1, "other");
  list.ReplaceCellChoices(0, 1, {"KEY1", "KEY2"}, TRUE);
  EXPECT_EQ(std::string(list.GetItemText(0, 1)), "KEY1");
}

TEST_F(SvList, CellValuesAreMadeOnReadAndRemovedAtZero) {
  EXPECT_EQ(list.GetCellValue(3, 2), 0u);
  // Bit 40 lies beyond 32 bits, so a value cut to 32 bits would come back as 0. The shift needs
  // the 64-bit operand, as shifting a plain int that far is undefined.
  list.SetCellValue(1, 0, uint64_t{1} << 40);
  EXPECT_EQ(list.GetCellValue(1, 0), uint64_t{1} << 40);
  EXPECT_EQ(list.GetCellValue(1, 1), 0u) << "row and column make the key";
  list.SetCellValue(1, 0, 0);
  EXPECT_EQ(list.GetCellValue(1, 0), 0u);
}

TEST_F(SvList, PlaceholderRowFollowsTheLastRow) {
  Columns(1);
  list.SetNewItemText("   ");
  EXPECT_FALSE(list.HasNewItemText()) << "a blank text changes nothing";
  EXPECT_EQ(list.GetItemCount(), 0);
  // A text with content is trimmed and its row appears at once, without a call to
  // UpdateNewItemRow.
  list.SetNewItemText(" <New> ");
  EXPECT_EQ(Column0(), (std::vector<std::string>{"<New>"}));

  // Editing the placeholder's first cell keeps the name and adds a new placeholder below.
  ASSERT_TRUE(list.EditCell(0, 0));
  // Row 0 is the placeholder itself. Once its text differs from "<New>" it counts as an ordinary
  // row, and the list adds a fresh placeholder as row 1.
  TypeAndCommit("Idle");
  EXPECT_EQ(Column0(), (std::vector<std::string>{"Idle", "<New>"}));
  ASSERT_EQ(parent.Count(WM_LIST_CELL_CHANGED), 1);
  EXPECT_EQ(parent.notes.back().wParam, 5565u);
  // The message packs the row in the low word and the column in the high word.
  EXPECT_EQ(parent.notes.back().lParam, MAKELPARAM(0, 0));

  // A disabled list keeps its rows as they are.
  list.EnableWindow(FALSE);
  // Overwriting the placeholder's text would normally bring a new placeholder below it, making
  // three rows. While the window is disabled the update adds nothing.
  list.SetItemText(1, 0, "Busy");
  list.UpdateNewItemRow();
  EXPECT_EQ(list.GetItemCount(), 2);
}

// After Escape the focus still moves to the list, the same step that stores the text in
// TypeAndCommit. The test thus shows that a cancelled editor does not store its text late.
TEST_F(SvList, CancelledEditSendsNothing) {
  Columns(2);
  list.InsertItem(0, "KEY1");
  ASSERT_TRUE(list.EditCell(0, 1));
  HWND edit = ::GetDlgItem(list.m_hWnd, kEditCellId);
  ASSERT_NE(edit, nullptr);
  ui::test::type(edit, "Play");
  ui::test::key(VK_ESCAPE);
  ::SetFocus(list.m_hWnd);
  msg::pump_messages();
  EXPECT_EQ(parent.Count(WM_LIST_CELL_CHANGED), 0);
  EXPECT_EQ(std::string(list.GetItemText(0, 1)), "");
}

TEST_F(SvList, EditorsOpenByKindAndFlags) {
  Columns(2);
  list.InsertItem(0, "KEY1");
  list.SetCellEditKind(-1, 1, CSvListCtrl::kKindDropDown);
  list.SetCellChoices(-1, 1, {"X", "Play", "Stop"});

  // A click in column 0 opens nothing; one on a drop-down cell opens it dropped down.
  ui::test::click_at(list.m_hWnd, CellCentre(0, 0));
  EXPECT_EQ(::GetDlgItem(list.m_hWnd, kEditCellId), nullptr);
  EXPECT_EQ(::GetDlgItem(list.m_hWnd, kComboCellId), nullptr);
  ui::test::click_at(list.m_hWnd, CellCentre(0, 1));
  HWND combo = ::GetDlgItem(list.m_hWnd, kComboCellId);
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(::SendMessage(combo, CB_GETCURSEL, 0, 0), 0) << "an empty cell selects the first entry";
  ui::test::choose(combo, 2);
  msg::pump_messages();
  EXPECT_EQ(std::string(list.GetItemText(0, 1)), "Stop");
  // The chosen entry has index 2, so the stored value is 3. Counting from 1 keeps the first entry
  // apart from 0, which is what a cell without a value reads as.
  EXPECT_EQ(list.GetCellValue(0, 1), 3u) << "value mode 1: index + 1";
  EXPECT_EQ(parent.Count(WM_LIST_CELL_CHANGED), 1);

  // Without choices: the warning, and no editor.
  list.SetCellEditKind(0, 0, CSvListCtrl::kKindDropDown);
  EXPECT_FALSE(list.EditCell(0, 0));
  ASSERT_FALSE(uihost::records().empty());
  EXPECT_EQ(uihost::records().back().text, "No item for selection.");
  EXPECT_EQ(uihost::records().back().icon, static_cast<UINT>(MB_ICONWARNING));

  // Read-only cells and a list without the edit flag open nothing.
  list.SetCellEditKind(-1, -1, CSvListCtrl::kKindReadOnly);
  list.SetEditFlags(CSvListCtrl::kFlagDelete);
  EXPECT_FALSE(list.EditCell(0, 1));
}

TEST_F(SvList, OptionEditorStaysTheListsUntilTheNextEdit) {
  Columns(2);
  list.InsertItem(0, "KEY1");
  list.SetCellEditKind(0, 1, CSvListCtrl::kKindOptions);
  list.SetCellChoices(0, 1, {"Loop", "Fade"});
  list.SetCellValue(0, 1, 2);
  // False does not mean that nothing opened: for this kind the caller has to ask OpenOptionEditor.
  // The cell value is set beforehand because the editor takes its checks from it when it opens.
  EXPECT_FALSE(list.EditCell(0, 1)) << "the option editor is not a drop-down or text editor";
  ASSERT_NE(list.OpenOptionEditor(), nullptr);
  EXPECT_EQ(list.OpenOptionEditor()->GetCount(), 2);
  EXPECT_EQ(list.OpenOptionEditor()->GetValue(), 2u) << "checked options from the cell value";
  EXPECT_TRUE(list.EditCell(0, 0));
  EXPECT_EQ(list.OpenOptionEditor(), nullptr) << "the next edit closes it";
}

TEST_F(SvList, DoubleClickBelowTheRowsEditsThePlaceholder) {
  Columns(1);
  list.SetNewItemText("...");
  // The point lies far below the only row but still inside the 150-pixel-high list, so the click
  // hits no item.
  ui::test::double_click_at(list.m_hWnd, POINT{20, 140});
  HWND edit = ::GetDlgItem(list.m_hWnd, kEditCellId);
  ASSERT_NE(edit, nullptr);
  CString text;
  CWnd::FromHandle(edit)->GetWindowText(text);
  EXPECT_EQ(std::string(text), "...");
}

TEST_F(SvList, RowsMoveAndDuplicateButThePlaceholderStays) {
  Columns(2);
  list.SetEditFlags(30);
  list.SetNewItemText("...");
  // Row 0 is the placeholder at this point; writing "A" into it makes it an ordinary row. The list
  // then has no placeholder until UpdateNewItemRow adds one behind "C".
  list.SetItemText(0, 0, "A");
  for (const char* t : {"B", "C"}) list.InsertItem(list.GetItemCount(), t);
  list.UpdateNewItemRow();
  ASSERT_EQ(Column0(), (std::vector<std::string>{"A", "B", "C", "..."}));
  // The mark sits on row "A", which the cases carry down to row 2 and back up to row 0, where it
  // is looked up at the end.
  list.SetItemData(0, 77);

  // The cases are steps of one sequence: each starts from the rows the one before left, so they
  // cannot be reordered or run alone.
  struct Case {
    const char* name;
    int row;
    bool down;
    std::vector<std::string> after;
  } cases[] = {
      {"row 0 down", 0, true, {"B", "A", "C", "..."}},
      {"row 1 down", 1, true, {"B", "C", "A", "..."}},
      {"row 2 does not move down", 2, true, {"B", "C", "A", "..."}},
      {"row 2 up", 2, false, {"B", "A", "C", "..."}},
      {"row 1 up", 1, false, {"A", "B", "C", "..."}},
      {"row 0 does not move up", 0, false, {"A", "B", "C", "..."}},
      {"the placeholder does not move up", 3, false, {"A", "B", "C", "..."}},
  };
  for (const Case& c : cases) {
    list.SelectRow(c.row, TRUE);
    if (c.down) list.MoveRowDown(c.row);
    else list.MoveRowUp(c.row);
    EXPECT_EQ(Column0(), c.after) << c.name;
  }
  EXPECT_EQ(list.GetItemData(0), 77u) << "the item data moves with the row";

  list.SelectRow(3, TRUE);
  list.DuplicateRow(3);
  EXPECT_EQ(list.GetItemCount(), 4) << "the placeholder is never duplicated";
  list.SelectRow(1, TRUE);
  list.DuplicateRow(1);
  EXPECT_EQ(Column0(), (std::vector<std::string>{"A", "B", "B", "C", "..."}));
  // The copy goes directly below its source, so duplicating row 1 selects row 2.
  EXPECT_EQ(list.GetSelectionMark(), 2);
}

TEST_F(SvList, DeleteKeyAsksTheParentExceptOnTheLastRow) {
  Columns(2);
  list.SetEditFlags(CSvListCtrl::kFlagEdit);  // no delete flag: the key asks all the same
  list.SetNewItemText("...");
  list.SetItemText(0, 0, "KEY1");
  // Without this update "KEY1" would still be the last row, and the key does not ask for that one.
  // With the placeholder back, row 0 can be deleted and row 1 cannot.
  list.UpdateNewItemRow();
  ::SetFocus(list.m_hWnd);
  list.SelectRow(1, TRUE);
  ui::test::key(VK_DELETE);
  EXPECT_EQ(parent.Count(WM_LIST_DELETE_ROW), 0);
  list.SelectRow(0, TRUE);
  ui::test::key(VK_DELETE);
  ASSERT_EQ(parent.Count(WM_LIST_DELETE_ROW), 1);
  EXPECT_EQ(parent.notes.back().lParam, MAKELPARAM(0, 0));
  EXPECT_EQ(list.GetItemCount(), 2) << "the list never deletes by itself";
}

// A text of blanks counts as empty, so rows 2 and 1 are reported and "KEY1" ends the run. Going
// from the bottom up keeps the remaining row numbers valid if the parent deletes each row as it is
// told.
TEST_F(SvList, EmptyTrailingRowsAreReportedBottomFirst) {
  Columns(2);
  list.InsertItem(0, "KEY1");
  list.InsertItem(1, "");
  list.InsertItem(2, "  ");
  list.UpdateNewItemRow();
  ASSERT_EQ(parent.Count(WM_LIST_DELETE_ROW), 2);
  EXPECT_EQ(LOWORD(parent.notes[0].lParam), 2);
  EXPECT_EQ(LOWORD(parent.notes[1].lParam), 1);
}

TEST_F(SvList, ContextMenuFollowsTheFlagsAndTheRow) {
  Columns(2);
  list.SetEditFlags(30);
  list.SetNewItemText("...");
  list.SetItemText(0, 0, "A");
  list.UpdateNewItemRow();
  list.SelectRow(0, TRUE);
  // The answer must be set before the right click, because the menu asks for it while the click is
  // still being handled. "Move Up" is grey since row 0 has nothing above it.
  uihost::answer_popup_menu(CSvListCtrl::kCmdDelete);
  ui::test::right_click_at(list.m_hWnd, CellCentre(0, 0));
  msg::pump_messages();
  EXPECT_EQ(uihost::records().back().text,
            "&Edit\tF2\t1\n-\n&Delete\tDelete\t3\n-\nMove &Up\tCtrl+Up\t4\tgrey\nMove Dow&n\tCtrl+Down\t5\n-\nDuplicate\t6");
  EXPECT_EQ(parent.Count(WM_LIST_DELETE_ROW), 1);
}

TEST_F(SvList, ColumnWidthsRoundTripThroughTheRegistry) {
  Columns(3);
  list.SetColumnWidth(0, 120);
  list.SetColumnWidth(1, 80);
  list.SetColumnWidth(2, 60);
  ASSERT_TRUE(list.SaveColumnWidths());
  std::string stored;
  ASSERT_TRUE(preg::ReadString(HKEY_CURRENT_USER, list.WidthsKey(), "Lists_5565", stored));
  EXPECT_EQ(stored, "120,80,60");
  EXPECT_EQ(list.WidthsKey().rfind("Software\\Sarvek\\", 0), 0u);

  // Widths 5, 2 and 300 on a list of two columns: 5 and at least 3.
  ASSERT_TRUE(preg::WriteString(HKEY_CURRENT_USER, list.WidthsKey(), "Lists_5565", "5,2,300"));
  // With the third column gone the list takes only the first two stored widths and the 300 has no
  // column to go to.
  list.DeleteColumn(2);
  ASSERT_TRUE(list.LoadColumnWidths());
  EXPECT_EQ(list.GetColumnWidth(0), 5);
  EXPECT_EQ(list.GetColumnWidth(1), 3);

  // Another caption finds nothing.
  parent.SetWindowText("Other");
  // The caption is part of the value name, so after the rename the list looks for a value that was
  // not stored.
  EXPECT_FALSE(list.LoadColumnWidths());

  // No columns: an empty text, which loads as nothing.
  list.DeleteAllColumns();
  ASSERT_TRUE(list.SaveColumnWidths());
  EXPECT_FALSE(list.LoadColumnWidths());
}

TEST_F(SvList, OneColumnSavesOneWidthAndDestroySaves) {
  Columns(1);
  list.SetColumnWidth(0, 77);
  list.DestroyWindow();
  std::string stored;
  // The list window is gone by now; a fresh object without a window gives the same key.
  ASSERT_TRUE(preg::ReadString(HKEY_CURRENT_USER, CSvListCtrl().WidthsKey(), "Lists_5565", stored));
  EXPECT_EQ(stored, "77");
}

TEST_F(SvList, SizingToFitRaisesNarrowColumnsToTheMinimum) {
  list.InsertColumn(0, "A", LVCFMT_LEFT, 10);
  list.InsertColumn(1, "B", LVCFMT_LEFT, 10);
  list.InsertItem(0, "x");
  // Both titles and the one short text need less than 90 pixels, so the minimum decides the width
  // of both columns.
  list.SizeAllColumnsToFit(TRUE, 90);
  EXPECT_EQ(list.GetColumnCount(), 2) << "the spare column is gone again";
  EXPECT_EQ(list.GetColumnWidth(0), 90);
  EXPECT_EQ(list.GetColumnWidth(1), 90);
}

TEST_F(SvList, ContentFromTabbedText) {
  // The first line becomes the column titles and each further line a row. Cells are trimmed, the
  // blank line makes no row, and the third field of the last line is dropped because there are
  // only two columns.
  list.SetContentText("Pin\tAlias\n KEY1 \tUp\n\n KEY2\tDown\tignored\n", TRUE);
  EXPECT_EQ(list.GetColumnCount(), 2);
  EXPECT_EQ(std::string(list.GetColumnTitle(1)), "Alias");
  EXPECT_EQ(Column0(), (std::vector<std::string>{"KEY1", "KEY2"}));
  EXPECT_EQ(std::string(list.GetItemText(1, 1)), "Down");
  list.ClearCells(1, 1);
  EXPECT_EQ(std::string(list.GetItemText(1, 1)), "");
  EXPECT_EQ(std::string(list.GetItemText(0, 1)), "Up");
}

// Sized by WholeRowsHeight, a list ends on a whole row and its grid line, with or without its header.
TEST_F(SvList, WholeRowsHeightEndsOnAWholeRow) {
  Columns(1);
  // Twenty rows overflow every height tried below, so the visible count depends on the height and
  // not on the number of rows.
  for (int r = 0; r < 20; ++r) list.InsertItem(r, "KEY");
  for (bool header : {true, false}) {
    if (!header) {
      list.ModifyStyle(0, LVS_NOCOLUMNHEADER);
      list.GetHeaderCtrl()->ShowWindow(SW_HIDE);
    }
    EXPECT_EQ(list.HeaderHeight() > 0, header);
    for (int wanted : {45, 61, 100, 139}) {
      const int height = list.WholeRowsHeight(wanted);
      EXPECT_LE(height, wanted) << wanted;
      list.MoveWindow(5, 5, 290, height);
      CRect client, row;
      list.GetClientRect(&client);
      const int shown = list.GetCountPerPage();
      ASSERT_GE(shown, 1) << wanted;
      ASSERT_TRUE(list.GetItemRect(shown - 1, &row, LVIR_BOUNDS));
      // The last row shown is whole and its grid line (one below its bottom) inside the client.
      EXPECT_EQ(row.bottom + 2, client.bottom) << wanted << (header ? " with header" : " without");
      // One more row would go past the wanted height, so the result is the largest that fits and
      // not merely a smaller one.
      EXPECT_GT(height + row.Height(), wanted) << wanted;
    }
  }
}

TEST_F(SvList, DrawsCellColoursAndItsGrid) {
  Columns(3);
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  list.SetNewItemText("...");
  list.SetItemText(0, 0, "KEY1");
  list.SetItemText(0, 1, "X");
  list.SetItemText(0, 2, "Play");
  list.UpdateNewItemRow();
  // These records colour single cells of row 0; the placeholder row below keeps the list's
  // ordinary colours in the picture.
  list.SetCellColor(0, 1, ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_GRAYTEXT));
  list.SetCellColor(0, 2, RGB(192, 0, 0), RGB(255, 255, 255));
  // Sized as the pages size their lists: every title shows whole in the list's font.
  list.SizeAllColumnsToFit(TRUE, 0);
  pagetest::ExpectGolden(parent.m_hWnd, "sv_list.png");
}

}  // namespace
