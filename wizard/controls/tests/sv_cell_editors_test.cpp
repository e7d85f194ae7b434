// The in-cell editors: what the text editor accepts, commit and cancel through LVN_ENDLABELEDIT,
// the drop-down cell's values by mode and its separator lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/capture.h"
#include "tests/support/uitest.h"
#include "wizard/controls/sv_cell_editors.h"
#include "wizard/controls/tests/controls_test_support.h"

namespace {

// The list's parent keeps the end-of-edit notices.
class ListParent : public CWnd {
 public:
  // A copy of what the notice carried, since its item and text belong to the sender and the editor
  // may be gone when a test looks. hasText tells a cancelled edit, whose text pointer is null,
  // from an empty text that was committed; both leave text empty.
  struct End {
    UINT_PTR id;
    int row, column;
    bool hasText;
    std::string text;
    UINT mask;
  };
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // The cast is made before the kind of notice is known, so nothing but the common header may be
    // read until the code has matched.
    auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
    if (info->hdr.code == LVN_ENDLABELEDIT) {
      ends.push_back({info->hdr.idFrom, info->item.iItem, info->item.iSubItem, info->item.pszText != nullptr,
                      info->item.pszText ? info->item.pszText : "", info->item.mask});
      // wParam is the id of the list, 3300, while the header's idFrom holds the id of the cell
      // editor; the tests tell the two kinds of editor apart by the latter.
      EXPECT_EQ(static_cast<int>(wParam), 3300);
      return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
  }
  std::vector<End> ends;
};

// Hosts the editors in a report list with three rows. The tests create the cells with new and do
// not delete them; once an editor may have closed they go by its saved window handle, not the
// pointer.
class CellEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 260, 160, nullptr, nullptr));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(5, 5, 255, 155), &parent, 3300));
    list.InsertColumn(0, "Key", LVCFMT_LEFT, 40);
    list.InsertColumn(1, "Name", LVCFMT_LEFT, 120);
    for (int i = 0; i < 3; ++i) {
      list.InsertItem(i, ("K" + std::to_string(i)).c_str());
      list.SetItemText(i, 1, ("name" + std::to_string(i)).c_str());
    }
  }
  void TearDown() override {
    list.DestroyWindow();
    parent.DestroyWindow();
  }
  CSvEditCell* EditCell(const char* text) {
    auto* cell = new CSvEditCell(2, 1, text);
    EXPECT_TRUE(cell->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(40, 20, 90, 38), &list, kEditCellId));
    return cell;
  }
  std::string Text(HWND h) { return ui::text_of(h); }
  uihost::ScopedScript script;
  ListParent parent;
  CListCtrl list;
};

TEST_F(CellEditors, TextEditorTakesNameCharactersOnlyAndCommitsOnFocusLoss) {
  CSvEditCell* cell = EditCell("ab");
  HWND h = cell->m_hWnd;
  EXPECT_EQ(::GetFocus(), h);
  // Beeps are compared with this starting count. The space and the hyphen are refused with one
  // beep each, hence + 2.
  const int beeps = uihost::beeps();
  ui::test::type(h, " -");
  EXPECT_EQ(uihost::beeps(), beeps + 2);
  ui::test::type(h, "X_9.z");
  EXPECT_EQ(Text(h), "X_9.z");  // the initial text was selected, so typing replaced it
  wiztest::ExpectGolden(list.m_hWnd, "edit_cell.png");
  CRect before;
  ::GetWindowRect(h, &before);
  // The box starts 50 pixels wide, too narrow for this text, so it has to grow while the user
  // types.
  ui::test::type(h, "longer_name_than_the_box");
  CRect after;
  ::GetWindowRect(h, &after);
  EXPECT_GT(after.Width(), before.Width());
  // Losing the focus commits and destroys the editor within this call, so no messages need pumping
  // before the checks.
  list.SetFocus();
  EXPECT_FALSE(::IsWindow(h));
  ASSERT_EQ(parent.ends.size(), 1u);
  EXPECT_EQ(parent.ends[0].id, kEditCellId);
  EXPECT_EQ(parent.ends[0].row, 2);
  EXPECT_EQ(parent.ends[0].column, 1);
  EXPECT_TRUE(parent.ends[0].hasText);
  EXPECT_EQ(parent.ends[0].text, "X_9.zlonger_name_than_the_box");
  EXPECT_EQ(parent.ends[0].mask, static_cast<UINT>(LVIF_TEXT));
}

TEST_F(CellEditors, EscapeCancelsAndEnterCommits) {
  CSvEditCell* cell = EditCell("keep");
  HWND h = cell->m_hWnd;
  // The key names no window and goes to the one with the focus, which the editor took when it was
  // created.
  ui::test::key(VK_ESCAPE);
  EXPECT_FALSE(::IsWindow(h));
  ASSERT_EQ(parent.ends.size(), 1u);
  EXPECT_FALSE(parent.ends[0].hasText);
  cell = EditCell("go");
  h = cell->m_hWnd;
  ui::test::key(VK_RETURN);
  EXPECT_FALSE(::IsWindow(h));
  // One notice more and not two: the focus loss that comes with closing must not commit a second
  // time after Enter.
  ASSERT_EQ(parent.ends.size(), 2u);
  EXPECT_EQ(parent.ends[1].text, "go");
}

TEST_F(CellEditors, DropDownCellStoresTheValueOfTheChosenEntryByMode) {
  for (int mode : {0, 1}) {
    uint64_t stored = 0;
    auto* cell = new CSvComboBoxCell(1, 2, {"A", "B", "C"});
    cell->SetValueMode(mode);
    // The sink holds a reference to stored, which is local to this pass of the loop; the window is
    // checked to be gone before the pass ends.
    cell->SetCellValueSink([&](int row, int column, uint64_t value) {
      EXPECT_EQ(row, 1);
      EXPECT_EQ(column, 2);
      stored = value;
    });
    ASSERT_TRUE(cell->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(40, 20, 120, 120), &list, kComboCellId));
    HWND h = cell->m_hWnd;
    ui::test::click(h);
    ui::test::choose(h, 2);
    // The same entry, index 2, is stored as 4 in mode 0 and as 3 in mode 1, so whoever reads the
    // value has to know the mode.
    EXPECT_EQ(stored, mode == 0 ? 4u : 3u) << "mode " << mode;
    // Unlike the text editor, this cell is checked after pumping, so that a close posted during
    // the choice has been carried out.
    msg::pump_messages();
    EXPECT_FALSE(::IsWindow(h));
  }
  ASSERT_EQ(parent.ends.size(), 2u);
  EXPECT_EQ(parent.ends[0].id, kComboCellId);
  EXPECT_EQ(parent.ends[0].text, "C");
  // The drop-down cell marks the param field as valid besides the text; the text editor marks the
  // text alone.
  EXPECT_EQ(parent.ends[0].mask, static_cast<UINT>(LVIF_TEXT | LVIF_PARAM));
}

TEST_F(CellEditors, LosingTheFocusWithoutAChoiceSendsNothing) {
  auto* cell = new CSvComboBoxCell(0, 0, {"A", "B"});
  ASSERT_TRUE(cell->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(40, 20, 120, 120), &list, kComboCellId));
  HWND h = cell->m_hWnd;
  list.SetFocus();
  msg::pump_messages();
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_TRUE(parent.ends.empty());
}

TEST_F(CellEditors, SeparatorChoicesBecomeLinesUnderTheEntryBefore) {
  auto* plain = new CSvComboBoxCell(0, 0, {"A", "Reset"});
  ASSERT_TRUE(plain->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 20, 120, 120), &list, kComboCellId));
  // Gives the normal entry height to compare with; it has to be read before the window is
  // destroyed.
  const int plainHeight = plain->GetItemHeight(0);
  plain->DestroyWindow();
  auto* cell = new CSvComboBoxCell(0, 0, {"A", "-", "Reset"});
  // Set before Create, so that the option is in force when the entries are put in. The "-" then
  // takes no index: two entries remain, "Reset" moves up to 1, and entry 0 gets 3 more pixels for
  // the line beneath it.
  cell->SetSeparatorOption(1);
  ASSERT_TRUE(cell->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 20, 120, 120), &list, kComboCellId));
  EXPECT_EQ(cell->GetCount(), 2);
  EXPECT_EQ(cell->Separators(), (std::vector<int>{0}));
  EXPECT_EQ(cell->GetItemHeight(0), plainHeight + 3);
  ui::test::click(cell->m_hWnd);
  HWND dropList = cell->DropList();
  ASSERT_NE(dropList, nullptr);
  ::RedrawWindow(dropList, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT first{};
  ::SendMessage(dropList, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  gdi::Surface shot;
  ASSERT_TRUE(ui::CaptureWindow(dropList, &shot));
  RECT window{};
  ::GetWindowRect(dropList, &window);
  POINT origin{0, 0};
  ::ClientToScreen(dropList, &origin);
  // The capture covers the whole window with its frame, but item rectangles count from the client
  // area. A client origin at (101, 201) in a window at (100, 200) gives offsets of 1 and 1.
  const int dx = origin.x - window.left, dy = origin.y - window.top;
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  // The line lies in the entry's last pixel row and runs from left + 2 to right - 3, so the pixel
  // at left + 1 must have another colour.
  EXPECT_EQ(gdi::PixelToColor(shot.At(dx + first.left + 2, dy + first.bottom - 1)), shadow);
  EXPECT_EQ(gdi::PixelToColor(shot.At(dx + first.right - 3, dy + first.bottom - 1)), shadow);
  EXPECT_NE(gdi::PixelToColor(shot.At(dx + first.left + 1, dy + first.bottom - 1)), shadow);
  wiztest::ExpectGolden(dropList, "combo_cell_separator.png");
  cell->ShowDropDown(FALSE);
  cell->DestroyWindow();
}

}  // namespace
