// The grid option pages: default rows in order, typing, options, disabled rows, layout, the path
// property's choices and the path edit dialog, each page against its golden capture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "idewrap/option_pages.h"
#include "idewrap/path_property.h"
#include "idewrap/tests/page_test_support.h"
#include "idewrap/tests/wrap_test_support.h"
#include "platform/gdi/surface.h"
#include "platform/msg/uihost.h"
#include "platform/ui/capture.h"
#include "platform/ui/controls.h"
#include "platform/ui/listview.h"
#include "platform/ui/propgrid.h"
#include "platform/ui/window.h"
#include "tests/support/uitest.h"

namespace {

using pagetest::ExpectMatchesGolden;
using pagetest::Row;
using pagetest::Rows;

// Each test gets its own visible host window, 700 by 500, and creates its pages as children of it.
class PageHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Options", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr));
  }
  void TearDown() override { host.DestroyWindow(); }
  CWnd host;
};

}  // namespace

// Every row of this page is a path row, so the loop expects the same of each: typing allowed and
// two choices in the drop-down.
TEST_F(PageHost, ToolChainPageShowsPathRowsWithBothChoices) {
  C_ToolChainDlg page;
  ASSERT_TRUE(page.CreatePageWindow(&host));
  ASSERT_EQ(page.Properties().size(), 6u);
  std::vector<std::string> labels;
  for (const Row& r : Rows(page)) {
    // The label is added to the message of both checks, because a failure in the loop would not
    // say which row it was.
    labels.push_back(r.label);
    EXPECT_TRUE(r.typing) << r.label;
    EXPECT_EQ(r.options, 2) << r.label;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"ToolChain", "C Compiler", "Assembler", "Linker", "Librarian", "Resource compiler"}));
  EXPECT_EQ(Rows(page)[1].value, "$(ToolChain)\\CTarn.exe");
  EXPECT_STREQ(page.Properties()[2]->GetDescription(), "Assembler");
  ExpectMatchesGolden(page.GetSafeHwnd(), "page_tool_chain.png");
  page.DestroyWindow();
}

// Takes three pages one after another on the same host; each is destroyed before the next is
// created, and the rows variable is read again for each.
TEST_F(PageHost, BuilderDebuggerAndIcePages) {
  C_BuilderOptionDlg builder;
  ASSERT_TRUE(builder.CreatePageWindow(&host));
  auto rows = Rows(builder);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].label, "Output File Name");
  // Typing and drop-down are independent settings. Row 0 has neither, so its value cannot be
  // changed in the grid, while row 1 can be changed through its two choices but not typed into.
  EXPECT_FALSE(rows[0].typing);
  EXPECT_EQ(rows[0].options, 0);  // no drop-down
  EXPECT_EQ(rows[1].label, "Output File Patth");
  EXPECT_FALSE(rows[1].typing);
  EXPECT_EQ(rows[1].options, 2);
  EXPECT_EQ(rows[6].label + "=" + rows[6].value, "Max Warning=100");
  EXPECT_EQ(builder.Properties()[2]->GetValue().vt, VT_BOOL);
  ExpectMatchesGolden(builder.GetSafeHwnd(), "page_builder.png");
  builder.DestroyWindow();

  C_DebuggerOptionDlg debugger;
  ASSERT_TRUE(debugger.CreatePageWindow(&host));
  rows = Rows(debugger);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4].label, "Download Method");
  EXPECT_EQ(rows[4].options, 3);
  EXPECT_EQ(rows[0].value, "ICE");
  ExpectMatchesGolden(debugger.GetSafeHwnd(), "page_debugger.png");
  debugger.DestroyWindow();

  C_ICEUtilityOptionDlg ice;
  ASSERT_TRUE(ice.CreatePageWindow(&host));
  rows = Rows(ice);
  ASSERT_EQ(rows.size(), 4u);
  // Only the last two rows are disabled. The enabled state is read from the property, and row 3
  // must refuse typing as well.
  EXPECT_FALSE(ice.Properties()[2]->IsEnabled());
  EXPECT_FALSE(ice.Properties()[3]->IsEnabled());
  EXPECT_FALSE(rows[3].typing);
  EXPECT_EQ(ui::text_of(GetDlgItem(ice.GetSafeHwnd(), IDC_ICE_UPDATE)), "Update ICE F/W");
  ExpectMatchesGolden(ice.GetSafeHwnd(), "page_ice_utility.png");
  // Resized: the group box stands on the bottom, the buttons 20 pixels above it with equal gaps.
  ice.MoveWindow(0, 0, 600, 400);
  RECT group, reset, update, diagnose;
  // Reads a control's rectangle by id and maps both corners into the page's client area, so that
  // it can be compared with the client rectangle below.
  auto clientRect = [&](int id, RECT& r) {
    GetWindowRect(GetDlgItem(ice.GetSafeHwnd(), id), &r);
    MapWindowPoints(nullptr, ice.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  };
  clientRect(IDC_ICE_GROUP, group);
  clientRect(IDC_ICE_RESET, reset);
  clientRect(IDC_ICE_UPDATE, update);
  clientRect(IDC_ICE_DIAGNOSE, diagnose);
  RECT client;
  GetClientRect(ice.GetSafeHwnd(), &client);
  // The height is taken from the Reset button, so the expectations hold for whatever height the
  // dialog font gives it.
  const int h = reset.bottom - reset.top;
  EXPECT_EQ(group.bottom, client.bottom);
  // The group box leaves 20 pixels above and 20 below the buttons. With buttons 23 pixels high it
  // would be 63 high, and the button tops would lie 43 above the page's bottom edge.
  EXPECT_EQ(group.bottom - group.top, h + 40);
  EXPECT_EQ(reset.left, 20);
  EXPECT_EQ(reset.top, client.bottom - h - 20);
  // Measured between facing edges, so the gaps are compared and not the distance between the left
  // edges.
  EXPECT_EQ(update.left - reset.right, diagnose.left - update.right);
  ice.DestroyWindow();
}

// Choosing an entry of the combo box would normally make its text the value. The test goes through
// both entries, cancelled and confirmed, and expects the old path or the new one but never
// "<Edit...>" or "<Browse...>" itself.
TEST_F(PageHost, PathChoicesNeverLeaveAnOptionTextAsTheValue) {
  uihost::ScopedScript script;
  C_ToolChainDlg page;
  ASSERT_TRUE(page.CreatePageWindow(&host));
  CMFCPropertyGridProperty* compiler = page.Properties()[1];
  CMFCPropertyGridProperty* folder = page.Properties()[0];
  // Index 0 is "<Edit...>" and 1 is "<Browse...>". The dialog runs while the choice is made, so
  // every call follows the line that queues its answer. The lambda must return nothing, because a
  // failing ASSERT leaves it with a plain return.
  auto choose = [&](CMFCPropertyGridProperty* p, int option) {
    ASSERT_TRUE(page.Grid().EditItem(p));
    HWND combo = page.Grid().GetModel()->GetInPlaceWindow();
    ASSERT_TRUE(IsWindow(combo));
    ui::test::choose(combo, option);
    page.Grid().EndEditItem();
  };
  // "<Edit...>" cancelled: the old value stays.
  uihost::answer_dialog(IDCANCEL);
  choose(compiler, 0);
  // Read from the property after the editor has closed, since closing it is what could write the
  // entry's text into the value.
  EXPECT_EQ(compiler->GetValue().ToText(), "$(ToolChain)\\CTarn.exe");
  // "<Edit...>" with a macro put in by a double click and OK.
  uihost::answer_dialog([](HWND dlg) {
    EXPECT_EQ(ui::text_of(dlg), "Path Editing");
    HWND edit = GetDlgItem(dlg, IDC_PATH_EDIT_TEXT);
    EXPECT_EQ(ui::text_of(edit), "$(ToolChain)\\CTarn.exe");
    HWND list = GetDlgItem(dlg, IDC_PATH_EDIT_MACROS);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 2);
    ExpectMatchesGolden(dlg, "path_edit_dialog.png");
    ui::test::retype(edit, "\\bin\\cc.exe");
    // Puts the caret at the start with nothing selected. The macro goes in at the caret, so it
    // lands before "\bin\cc.exe" and replaces nothing.
    SendMessage(edit, EM_SETSEL, 0, 0);
    RECT row{};
    // The wanted part of the item goes in through the left field and is overwritten by the answer.
    row.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    ui::test::double_click_at(list, POINT{row.left + 5, (row.top + row.bottom) / 2});
    EXPECT_EQ(ui::text_of(edit), "$(OVX)\\bin\\cc.exe");
    return IDOK;
  });
  choose(compiler, 0);
  // The macro stays in the value as text; it is not expanded on OK.
  EXPECT_EQ(compiler->GetValue().ToText(), "$(OVX)\\bin\\cc.exe");
  // "<Browse...>": a file for a file row, a folder for a folder row; cancelled keeps the value.
  const std::string file = TempFolder().Write("x.exe", "");
  // An empty name answers the file dialog as cancelled.
  uihost::answer_file_dialog("");
  choose(compiler, 1);
  EXPECT_EQ(compiler->GetValue().ToText(), "$(OVX)\\bin\\cc.exe");
  // The first row asks for a folder, so a folder answer is queued; the kind of dialog depends on
  // the row, not on the choice's index.
  uihost::answer_folder_dialog("/opt/tools");
  choose(folder, 1);
  EXPECT_EQ(folder->GetValue().ToText(), "/opt/tools");
  EXPECT_TRUE(uihost::errors().empty()) << uihost::errors().front();
  page.DestroyWindow();
}

// Checks one name and one value in each of the two lists, then the layout after a resize.
TEST_F(PageHost, EnvironmentPageListsTheMacros) {
  C_EnvVarsDlg page;
  ASSERT_TRUE(page.CreatePageWindow(&host));
  // GetItemText takes the row first and the column second; column 0 holds the macro's name and
  // column 1 its value.
  EXPECT_EQ(page.UserList().GetItemText(0, 0), "%(UserMacro00)%");
  EXPECT_EQ(page.UserList().GetItemText(1, 1), "C:\\SvIDE\\User01");
  EXPECT_EQ(page.SystemList().GetItemText(0, 0), "%(ToolChain)%");
  EXPECT_EQ(page.SystemList().GetItemText(1, 1), "C:\\SvIDE");
  ExpectMatchesGolden(page.GetSafeHwnd(), "page_environment.png");
  // "New" and "Delete" change nothing.
  ui::test::click(GetDlgItem(page.GetSafeHwnd(), IDC_ENV_NEW));
  EXPECT_EQ(page.UserList().GetItemCount(), 2);
  page.MoveWindow(0, 0, 600, 400);
  RECT client, group;
  GetClientRect(page.GetSafeHwnd(), &client);
  GetWindowRect(GetDlgItem(page.GetSafeHwnd(), IDC_ENV_SYSTEM_GROUP), &group);
  MapWindowPoints(nullptr, page.GetSafeHwnd(), reinterpret_cast<POINT*>(&group), 2);
  // The system group starts at half the client height, rounded down.
  EXPECT_EQ(group.top, client.bottom / 2);
  // The columns share the list's client width, so the list has no horizontal bar.
  for (CListCtrl* list : {&page.UserList(), &page.SystemList()}) {
    // The list's own client width is used, because it leaves out the border and a vertical scroll
    // bar.
    RECT inside;
    list->GetClientRect(&inside);
    EXPECT_EQ(list->GetColumnWidth(0) + list->GetColumnWidth(1), inside.right);
    // An odd width cannot be halved evenly: 201 pixels give columns of 100 and 101, so a
    // difference of 1 is allowed.
    EXPECT_LE(std::abs(list->GetColumnWidth(0) - list->GetColumnWidth(1)), 1);
  }
  page.DestroyWindow();
}
