// The list-based option pages: assembler, linker and resource grids, the build-event pages, the
// file extension mapping page, the path list box's browse choices, the path list edit dialog, the
// bound property and the "Project" branch of the option tree, each page against its golden capture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "idewrap/bound_property.h"
#include "idewrap/option_pages.h"
#include "idewrap/path_list_box.h"
#include "idewrap/sv_config.h"
#include "idewrap/sv_page_node.h"
#include "idewrap/tests/page_test_support.h"
#include "idewrap/tests/wrap_test_support.h"
#include "outside/svide/host_event_listener.h"
#include "platform/gdi/surface.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/capture.h"
#include "platform/ui/controls.h"
#include "platform/ui/listview.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/window.h"
#include "tests/support/uitest.h"

namespace {

using pagetest::ExpectMatchesGolden;
using pagetest::Row;
using pagetest::Rows;

// GetWindowRect answers in screen coordinates, so the two corners are mapped into the parent's
// client area. The count of 2 makes MapWindowPoints treat the RECT as two points. The result can
// be compared directly with GetClientRect of the same parent, whose left and top are 0.
RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

HWND BoxList(HWND box) { return GetDlgItem(box, AFX_VSLISTBOX_ID_LIST); }

// Reads the texts from the inner list view, so a test sees what the control shows and not what the
// box object reports. The order is the row order.
std::vector<std::string> Entries(HWND box) {
  std::vector<std::string> out;
  HWND list = BoxList(box);
  const int n = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // Zeroed afresh for each row, so a row without text gives an empty string and not the text of
    // the row before. Texts of 260 characters or more would come back cut to 259.
    char buf[260] = {};
    LVITEM item{};
    item.iSubItem = 0;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    out.push_back(buf);
  }
  return out;
}

// New, then the typed text and Enter.
void AddEntry(HWND box, const std::string& text) {
  // An ASSERT in this helper leaves only the helper; the calling test goes on and fails at its own
  // expectations.
  ui::test::click(GetDlgItem(box, AFX_VSLISTBOX_ID_NEW));
  // The label editor exists only while an entry is being edited, so its handle is asked for after
  // the click on New.
  HWND edit = reinterpret_cast<HWND>(SendMessage(BoxList(box), LVM_GETEDITCONTROL, 0, 0));
  ASSERT_TRUE(edit);
  ui::test::type(edit, text);
  // Enter ends the label edit and commits the text. Without it the next call would click New with
  // the edit still open.
  ui::test::key(VK_RETURN);
}

// Clicks with the mouse instead of setting the selection by message, so the page gets the same
// notifications as from a user.
void ClickRow(HWND list, int row) {
  RECT r{};
  // LVM_GETITEMRECT takes the wanted part of the item in the left field and then overwrites the
  // whole RECT. The value must therefore be set before each call.
  r.left = LVIR_BOUNDS;
  SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  ui::test::click_at(list, POINT{r.left + 5, (r.top + r.bottom) / 2});
}

// Gives each test a visible 700 by 500 popup as the parent for its pages. The tests create their
// pages on it and destroy them before they end, so TearDown only has the host itself to remove.
class ListPageHost : public ::testing::Test {
 protected:
  // When the ASSERT fails here, gtest skips the test body but still runs TearDown.
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Options", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr));
  }
  void TearDown() override { host.DestroyWindow(); }
  // Picks an entry of a property's drop-down the way a user does: open the in-place editor, choose
  // by zero-based index, close the editor. An entry such as "<Edit...>" opens its dialog during
  // the choice, so the answer for that dialog has to be queued before this call.
  void Choose(C_GridPageDlg& page, CMFCPropertyGridProperty* p, int option) {
    ASSERT_TRUE(page.Grid().EditItem(p));
    // The in-place window belongs to the edit that EditItem has just started, so it is fetched
    // anew for each choice.
    HWND combo = page.Grid().GetModel()->GetInPlaceWindow();
    ASSERT_TRUE(IsWindow(combo));
    ui::test::choose(combo, option);
    page.Grid().EndEditItem();
  }
  CWnd host;
};

}  // namespace

TEST_F(ListPageHost, AssemblerAndLinkerRowsInOrderWithTheirChoices) {
  C_AssemblerOptionDlg assembler;
  ASSERT_TRUE(assembler.CreatePageWindow(&host));
  auto rows = Rows(assembler);
  ASSERT_EQ(rows.size(), 5u);
  std::vector<std::string> labels;
  // Comparing the labels as one vector checks names and order together, and a failure prints the
  // whole list.
  for (const Row& r : rows) labels.push_back(r.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Defined Variables", "Create Cross-Reference Table", "Create Listing File",
                                              "Extra Options", "Included File Search Path"}));
  EXPECT_EQ(rows[0].value, "_DEBUG_;_Q751F072_");
  // The type is checked on the property itself, because a Row carries the value only as text.
  EXPECT_EQ(assembler.Properties()[2]->GetValue().vt, VT_BOOL);
  EXPECT_EQ(rows[4].value, "C:\\");
  EXPECT_EQ(rows[4].options, 1);  // "<Edit...>" only
  EXPECT_FALSE(rows[4].typing);
  // The capture comes while the page still has its size from creation; a resize or a changed value
  // before this line would change the picture.
  ExpectMatchesGolden(assembler.GetSafeHwnd(), "page_assembler.png");
  assembler.DestroyWindow();

  C_LinkerOptionDlg linker;
  ASSERT_TRUE(linker.CreatePageWindow(&host));
  rows = Rows(linker);
  ASSERT_EQ(rows.size(), 6u);
  // Label and value are joined so that one expectation covers both and a failure shows both.
  EXPECT_EQ(rows[0].label + "=" + rows[0].value, "Additional Lib=Tonset01.lib");
  EXPECT_EQ(rows[0].options, 1);
  EXPECT_EQ(rows[1].value, "$(OVX)\\K722D_V1_BS0_64M0_FM0.lic");
  EXPECT_EQ(rows[1].options, 2);
  EXPECT_FALSE(rows[1].typing);
  EXPECT_EQ(rows[3].label, "Create Global Symbols Cross Reference Table");
  // Row and property indexes differ on this page: row 3 shows the value of Properties()[2]. Tests
  // that use both must not carry an index over from one to the other.
  EXPECT_EQ(rows[3].value, linker.Properties()[2]->GetValue().ToText());
  EXPECT_EQ(rows[5].label, "Library Search Path");
  ExpectMatchesGolden(linker.GetSafeHwnd(), "page_linker.png");
  linker.DestroyWindow();
}

// Runs the list editor twice on the same property, cancelled first and confirmed second, so the
// second dialog also shows that the first left the value alone.
TEST_F(ListPageHost, ListEditorGivesEveryEntryWithASemicolonAndCancelKeepsTheValue) {
  uihost::ScopedScript script;
  C_LinkerOptionDlg linker;
  ASSERT_TRUE(linker.CreatePageWindow(&host));
  CMFCPropertyGridProperty* libs = linker.Properties()[0];
  // The dialog opens and closes inside Choose, so its answer is queued beforehand.
  uihost::answer_dialog(IDCANCEL);
  Choose(linker, libs, 0);
  EXPECT_EQ(libs->GetValue().ToText(), "Tonset01.lib");
  uihost::answer_dialog([](HWND dlg) {
    EXPECT_EQ(ui::text_of(dlg), "Path List Edit");
    HWND box = GetDlgItem(dlg, IDC_PATH_LIST);
    // The list opens with the value's entries.
    EXPECT_EQ(Entries(box), std::vector<std::string>{"Tonset01.lib"});
    ExpectMatchesGolden(dlg, "path_list_edit_dialog.png");
    // The old entry is selected and deleted first, since Delete works on the selected row.
    // Otherwise the result would begin with Tonset01.lib.
    ClickRow(BoxList(box), 0);
    ui::test::click(GetDlgItem(box, AFX_VSLISTBOX_ID_DELETE));
    AddEntry(box, "a.lib");
    AddEntry(box, "b.lib");
    EXPECT_EQ(Entries(box), (std::vector<std::string>{"a.lib", "b.lib"}));
    // The handler's return value is the button the dialog ends with; with IDCANCEL the edited list
    // would be dropped as in the first run.
    return IDOK;
  });
  Choose(linker, libs, 0);
  // Each entry is followed by a semicolon, the last one too: a.lib and b.lib give "a.lib;b.lib;".
  // The starting value had no closing semicolon and still opened as one entry, so both forms are
  // accepted on input.
  EXPECT_EQ(libs->GetValue().ToText(), "a.lib;b.lib;");
  // gtest evaluates the streamed part only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(uihost::errors().empty()) << uihost::errors().front();
  linker.DestroyWindow();

  // An empty list confirmed gives an empty text.
  uihost::answer_dialog(IDOK);
  C_PathListEditDlg empty("", 1, "All Files|*.*||");
  // Zero entries mean zero semicolons, so the result is an empty text and not a single ";".
  ASSERT_EQ(empty.DoModal(), IDOK);
  EXPECT_EQ(empty.GetResult(), "");
}

// Checks the default rows and the picture at creation size first, then resizes the page and
// measures how the grid and the folder list share the height.
TEST_F(ListPageHost, ResourcePageSplitsGridAndFolderList) {
  C_ResourceOptionDlg page;
  ASSERT_TRUE(page.CreatePageWindow(&host));
  auto rows = Rows(page);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].options, 10);
  EXPECT_EQ(rows[0].value, "QM4");
  EXPECT_EQ(rows[1].value, "Noise Shaping Compensation Off");
  EXPECT_EQ(rows[2].label + "=" + rows[2].value, "Default Reserved-Size=0");
  EXPECT_EQ(page.Properties()[3]->GetValue().vt, VT_BOOL);
  EXPECT_EQ(page.Folders().GetCount(), 0);
  // The folder list must run in another mode than the program lists of the build-event pages,
  // which report mode 1.
  EXPECT_NE(page.Folders().Mode(), 1);
  ExpectMatchesGolden(page.GetSafeHwnd(), "page_resource.png");
  // The resize makes the page lay out its children again, so the rectangles are read only after
  // it.
  page.MoveWindow(0, 0, 500, 400);
  RECT client, grid, folders;
  GetClientRect(page.GetSafeHwnd(), &client);
  grid = ChildRect(page.GetSafeHwnd(), page.Grid().GetSafeHwnd());
  folders = ChildRect(page.GetSafeHwnd(), page.Folders().GetSafeHwnd());
  // The grid gets half the client height, rounded down, and the list takes the rest. With a client
  // height of 401 the grid would be 200 pixels high and the list 201, so no odd pixel stays
  // uncovered at the bottom.
  EXPECT_EQ(grid.bottom - grid.top, client.bottom / 2);
  EXPECT_EQ(folders.top, grid.bottom);
  EXPECT_EQ(folders.bottom, client.bottom);
  page.DestroyWindow();
}

// The three pages share one base class, so one table and one loop check them all. Only the check
// box id, the browse filter and the golden picture differ between them.
TEST_F(ListPageHost, BuildEventPagesKeepTheListThirtyPixelsBelowTheTop) {
  C_PreBuildOptionDlg pre;
  C_PreLinkOptionDlg link;
  C_PostBuildOptionDlg post;
  // The table holds plain pointers to the pages above, which must stay alive until the loop has
  // ended.
  const struct {
    C_BuildEventDlg* page;
    UINT check;
    const char* filter;
    const char* golden;
  } cases[] = {
      {&pre, IDC_PRE_BUILD_ENABLE, "Execution Files (*.bat;*.exe)|*.bat;*.exe|", "page_pre_build.png"},
      {&link, IDC_PRE_LINK_ENABLE, "All Files|*.*||", "page_pre_link.png"},
      {&post, IDC_POST_BUILD_ENABLE, "Execution Files (*.bat;*.exe)|*.bat;*.exe|", "page_post_build.png"},
  };
  for (const auto& c : cases) {
    // The golden name in the message tells which of the three cases failed, and the ASSERT ends
    // the loop for the later ones.
    ASSERT_TRUE(c.page->CreatePageWindow(&host)) << c.golden;
    HWND page = c.page->GetSafeHwnd();
    EXPECT_EQ(ui::text_of(GetDlgItem(page, static_cast<int>(c.check))), "Enable In Build");
    EXPECT_EQ(c.page->Programs().GetCount(), 0);
    EXPECT_EQ(c.page->Programs().Mode(), 1);
    EXPECT_EQ(c.page->Programs().Filter(), c.filter);
    ExpectMatchesGolden(page, c.golden);
    // Measured before the resize, to show below that the check box keeps its top edge while the
    // list grows.
    const RECT checkBefore = ChildRect(page, GetDlgItem(page, static_cast<int>(c.check)));
    c.page->MoveWindow(0, 0, 500, 450);
    RECT client;
    GetClientRect(page, &client);
    const RECT list = ChildRect(page, c.page->Programs().GetSafeHwnd());
    // The 30 is in client pixels, not dialog units, so the list's top does not depend on the
    // dialog font. From there the list reaches down to the bottom of the client area.
    EXPECT_EQ(list.top, 30);
    EXPECT_EQ(list.bottom, client.bottom);
    EXPECT_EQ(ChildRect(page, GetDlgItem(page, static_cast<int>(c.check))).top, checkBefore.top);
    c.page->DestroyWindow();
  }
}

// Goes through the browse button with one program list: a new entry cancelled, a new entry filled,
// an existing entry cancelled in both ways and an existing entry edited. Each step starts from the
// entries the step before left, so their order matters.
TEST_F(ListPageHost, PathListBoxBrowseChoicesLeaveNoEmptyEntry) {
  uihost::ScopedScript script;
  C_PostBuildOptionDlg page;
  ASSERT_TRUE(page.CreatePageWindow(&host));
  C_SvPathListBox& box = page.Programs();
  HWND browse = GetDlgItem(box.GetSafeHwnd(), AFX_VSLISTBOX_ID_BROWSE);
  // Script steps are taken in order: the menu first, then the dialog it opens.
  auto pressBrowse = [&](UINT command, const std::function<void()>& then) {
    // Queues the menu choice, lets the caller queue the dialog's answer behind it, and only then
    // clicks. A click before both are queued would find no answer waiting.
    uihost::answer_popup_menu(command);
    then();
    ui::test::click(browse);
    // Dispatches whatever the click has posted, so the caller sees the box in its final state.
    msg::pump_messages();
  };
  // New, browse, "<Browse...>" cancelled: the new entry is gone.
  ui::test::click(GetDlgItem(box.GetSafeHwnd(), AFX_VSLISTBOX_ID_NEW));
  // The browse button must be showing once New has put an entry into editing; the clicks below
  // rely on that.
  ASSERT_TRUE(IsWindowVisible(browse));
  pressBrowse(ID_PATH_LIST_BROWSE, [] { uihost::answer_file_dialog(""); });
  // The empty file name stands for a cancelled dialog. The entry made by New had no text yet, so
  // it is removed and not kept as a blank row.
  EXPECT_EQ(box.GetCount(), 0);
  // New, browse, a chosen program: the entry names it.
  TempFolder dir;
  const std::string program = dir.Write("post.bat", "");
  ui::test::click(GetDlgItem(box.GetSafeHwnd(), AFX_VSLISTBOX_ID_NEW));
  pressBrowse(ID_PATH_LIST_BROWSE, [&] { uihost::answer_file_dialog(program); });
  ASSERT_EQ(box.GetCount(), 1);
  EXPECT_EQ(box.GetItemText(0), program.c_str());
  // An existing entry: "<Edit...>" cancelled and "<Browse...>" cancelled keep it.
  ASSERT_TRUE(box.EditItem(0));
  // EditItem comes before each press because the browse choice applies to the entry being edited.
  // Here the entry already has a text, so cancelling brings that text back instead of removing the
  // row.
  pressBrowse(ID_PATH_LIST_EDIT, [] { uihost::answer_dialog(IDCANCEL); });
  ASSERT_TRUE(box.EditItem(0));
  pressBrowse(ID_PATH_LIST_BROWSE, [] { uihost::answer_file_dialog(""); });
  ASSERT_EQ(box.GetCount(), 1);
  EXPECT_EQ(box.GetItemText(0), program.c_str());
  // "<Edit...>" with OK takes the edited path.
  ASSERT_TRUE(box.EditItem(0));
  // Two handlers are nested: the outer one queues the answer, and the inner one runs later, when
  // the dialog is open and its edit control exists.
  pressBrowse(ID_PATH_LIST_EDIT, [] {
    uihost::answer_dialog([](HWND dlg) {
      ui::test::retype(GetDlgItem(dlg, IDC_PATH_EDIT_TEXT), "$(OVX)\\post.bat");
      return IDOK;
    });
  });
  // The entry is replaced at its own index and the macro is stored as typed, not expanded.
  EXPECT_EQ(box.GetItemText(0), "$(OVX)\\post.bat");
  // The menu offers the two choices.
  std::string menu;
  // Each browse press has recorded a menu, and the loop keeps the text of the last one.
  for (const auto& r : uihost::records())
    if (r.kind == uihost::Kind::PopupMenu) menu = r.text;
  EXPECT_NE(menu.find("<Edit...>"), std::string::npos);
  EXPECT_NE(menu.find("<Browse...>"), std::string::npos);
  EXPECT_TRUE(uihost::errors().empty()) << uihost::errors().front();
  page.DestroyWindow();
}

// Follows the page from its first state through the group list and the tabs to its layout. The
// picture of the first state is taken before any click, and the size checks come last because they
// move the controls.
TEST_F(ListPageHost, MappingPageNamesTheClickedGroupAndShowsOneToolPage) {
  C_FileExtensionMappingOptionDlg page;
  ASSERT_TRUE(page.CreatePageWindow(&host));
  HWND h = page.GetSafeHwnd();
  HWND text = GetDlgItem(h, IDC_MAPPING_EXTENSIONS);
  EXPECT_EQ(ui::text_of(text), "WAV;APM;MD4");
  EXPECT_EQ(ui::text_of(GetDlgItem(h, IDC_MAPPING_SECOND)), "");
  ASSERT_EQ(page.Mappings().size(), 1u);
  EXPECT_EQ(page.Mappings()[0].extensions, std::vector<std::string>{".apm"});
  EXPECT_EQ(page.Mappings()[0].preview.front().program, "Sondrel.exe");
  EXPECT_EQ(page.Mappings()[0].open.front().arguments, "-a");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(page.ToolPage(i).Programs().GetCount(), 0);
    // IsWindowVisible returns a BOOL, so it is turned into a bool before the comparison. Exactly
    // one of the three tool pages may show, at first the one with index 0.
    EXPECT_EQ(page.ToolPage(i).IsWindowVisible() != 0, i == 0);
  }
  ExpectMatchesGolden(h, "page_file_ext_mapping.png");
  // "New" and "Delete" change nothing.
  ui::test::click(GetDlgItem(h, IDC_MAPPING_NEW));
  ui::test::click(GetDlgItem(h, IDC_MAPPING_DELETE));
  // The group list has two rows although Mappings() holds one element, so both numbers are checked
  // after the clicks.
  EXPECT_EQ(page.Extensions().GetItemCount(), 2);
  EXPECT_EQ(page.Mappings().size(), 1u);

  ClickRow(page.Extensions().GetSafeHwnd(), 1);
  EXPECT_EQ(ui::text_of(text), "WIO");
  // The text serves as a marker: if a second click on the selected row filled the edit again,
  // "typed" would be replaced by "WIO". Going to row 0 afterwards shows that a real change of
  // selection still overwrites it.
  SetWindowText(text, "typed");
  ClickRow(page.Extensions().GetSafeHwnd(), 1);  // the same row again sends nothing
  EXPECT_EQ(ui::text_of(text), "typed");
  ClickRow(page.Extensions().GetSafeHwnd(), 0);
  EXPECT_EQ(ui::text_of(text), "WAV;APM;MD4");

  HWND tabs = GetDlgItem(h, IDC_MAPPING_TABS);
  RECT tab{};
  // The tab's rectangle is asked from the control and its middle is clicked, so the test does not
  // depend on the width of the tab labels. Index 2 is the third tab, which must show ToolPage(2)
  // and hide the other two.
  SendMessage(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab));
  ui::test::click_at(tabs, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(page.ToolPage(i).IsWindowVisible() != 0, i == 2) << i;
  ExpectMatchesGolden(h, "page_file_ext_mapping_preview.png");
  SendMessage(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
  ui::test::click_at(tabs, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(page.ToolPage(i).IsWindowVisible() != 0, i == 1) << i;
  ExpectMatchesGolden(page.ToolPage(1).GetSafeHwnd(), "tool_page_open.png");

  // Too small: nothing moves. Large enough: the list leaves room for the edits on the right.
  const RECT before = ChildRect(h, page.Extensions().GetSafeHwnd());
  // At 200 by 150 the layout is skipped as a whole, so the list keeps the right edge it had
  // before.
  page.MoveWindow(0, 0, 200, 150);
  EXPECT_EQ(ChildRect(h, page.Extensions().GetSafeHwnd()).right, before.right);
  page.MoveWindow(0, 0, 600, 400);
  RECT client;
  GetClientRect(h, &client);
  // The 7s are dialog units. MapDialogRect turns them into pixels for this dialog's font, after
  // which right holds the horizontal margin and bottom the vertical one; the two can differ.
  RECT margin{0, 0, 7, 7};
  MapDialogRect(h, &margin);
  const RECT edit = ChildRect(h, text);
  const RECT list = ChildRect(h, page.Extensions().GetSafeHwnd());
  EXPECT_EQ(list.left, margin.right);
  EXPECT_EQ(list.top, margin.bottom);
  EXPECT_EQ(edit.right, client.right - margin.right);
  // Unlike the outer margins, the gap between list and edit is a fixed 10 pixels. The list is what
  // takes up the spare width, and the Delete button follows its right edge.
  EXPECT_EQ(list.right, edit.left - 10);
  EXPECT_EQ(ChildRect(h, GetDlgItem(h, IDC_MAPPING_DELETE)).right, list.right);
  // The buttons keep the template's margin to the bottom border.
  EXPECT_EQ(ChildRect(h, GetDlgItem(h, IDC_MAPPING_NEW)).bottom, client.bottom - margin.bottom);
  page.DestroyWindow();
}

namespace {

// Writes down every value it is given as text, and counts its own deletion if a counter is passed.
// This lets a test see both when a value is applied and when the property gives up a binder.
class RecordingBinder : public I_PropertyValueBinder {
 public:
  explicit RecordingBinder(std::vector<std::string>* seen, int* deleted = nullptr) : m_seen(seen), m_deleted(deleted) {}
  ~RecordingBinder() override {
    if (m_deleted) ++*m_deleted;
  }
  void SetValue(COleVariant value) override { m_seen->push_back(value.ToText()); }

 private:
  // Neither pointer is owned. Both targets must outlive the binder, and so also the property that
  // holds it.
  std::vector<std::string>* m_seen;
  int* m_deleted;
};

}  // namespace

// Builds a group with one bound and one plain sub-property, outside any grid, and checks that
// applying values and adding listeners both reach down from the group.
TEST(BoundProperty, ApplyValueReachesBoundSubPropertiesAndTheBinder) {
  std::vector<std::string> seen;
  int deleted = 0;
  auto* group = new C_SvPropertyGridProperty("Group");
  auto* bound = new C_SvPropertyGridProperty("Depth", COleVariant(3), "Depth");
  group->AddSubItem(bound);
  group->AddSubItem(new CMFCPropertyGridProperty("Plain", COleVariant("x"), "Plain"));
  EXPECT_EQ(bound->SetBinder(new RecordingBinder(&seen, &deleted)), 1);
  // Without a binder of its own the group still applies its bound sub-property.
  EXPECT_EQ(group->ApplyValue(), 0);
  EXPECT_EQ(seen, std::vector<std::string>{"3"});
  // Setting a second binder deletes the first, which raises the counter to 1. The new one gets no
  // counter, so its own deletion is not counted.
  EXPECT_EQ(bound->SetBinder(new RecordingBinder(&seen)), 1);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(group->SetBinder(new RecordingBinder(&seen)), 1);
  EXPECT_EQ(group->ApplyValue(), 1);
  // One value came from the first call; the second call adds the group's own and the
  // sub-property's, which makes 1 + 2 = 3.
  EXPECT_EQ(seen.size(), 3u);

  C_HostEventListener listener;
  // One call on the group registers the listener for event 0 on the bound sub-property as well, so
  // an event fired there is noted too.
  EXPECT_EQ(group->AddListener(0, &listener), 0);
  EXPECT_EQ(group->Events().ListenerCount(0), 1);
  EXPECT_EQ(bound->Events().ListenerCount(0), 1);
  bound->Fire(0, 5, 0);
  EXPECT_EQ(listener.Notes().size(), 1u);
  // Removal reaches down in the same way. No reference to the listener may be left, since it is a
  // local object and the properties are deleted by hand below.
  EXPECT_EQ(group->RemoveListeners(0), 0);
  EXPECT_EQ(bound->Events().ListenerCount(0), 0);
  EXPECT_EQ(listener.References(), 0);
  // The group was never put into a grid, so the test deletes it; its sub-properties go with it.
  delete group;
}

// Drives a real edit in a grid with a separate listener for each event: number 0 for the changed
// value and number 1 for the end of the editor.
TEST(BoundProperty, EditingFiresTheChangeAndTheEditorEnd) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Grid", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  CMFCPropertyGridCtrl grid;
  ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 7));
  auto* p = new C_SvPropertyGridProperty("Name", COleVariant("old"), "Name");
  grid.AddProperty(p);
  C_HostEventListener changed, ended;
  p->AddListener(0, &changed);
  p->AddListener(1, &ended);
  ASSERT_TRUE(grid.EditItem(p));
  HWND edit = grid.GetModel()->GetInPlaceWindow();
  ASSERT_TRUE(IsWindow(edit));
  ui::test::retype(edit, "new");
  // Closing the editor commits the typed text, so both events are expected only after this call.
  grid.EndEditItem();
  EXPECT_EQ(p->GetValue().ToText(), "new");
  ASSERT_FALSE(changed.Notes().empty());
  // The change passes the property's own address as its first argument, while the end of the
  // editor passes 0.
  EXPECT_EQ(changed.Notes().front().first, reinterpret_cast<intptr_t>(p));
  ASSERT_FALSE(ended.Notes().empty());
  EXPECT_EQ(ended.Notes().front().first, 0);
  // The listeners are local objects and the grid owns the property, so they are taken off while
  // the property is still there.
  p->RemoveListeners(0);
  p->RemoveListeners(1);
  grid.DestroyWindow();
  host.DestroyWindow();
}

// Twelve is the nine children of the root plus the three below "Builder Option", which is a page
// itself and also a parent.
TEST(ProjectBranch, TwelvePagesInOrderEachShownAsItsWindow) {
  C_SvConfig config;
  auto* root = static_cast<I_SvPageNode*>(config.CreatePageTree());
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetName(), "Project");
  std::vector<std::string> names;
  for (int i = 0; i < root->GetChildCount(); ++i) names.push_back(root->GetChild(static_cast<unsigned>(i))->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"ToolChain", "Assembler Option", "Linker Option", "Resource", "Builder Option",
                                             "Debugger", "File Extension Mapping", "Environment Variable", "ICE Utility"}));
  I_SvPageNode* builder = root->GetChild(4);
  ASSERT_EQ(builder->GetChildCount(), 3);
  EXPECT_STREQ(builder->GetChild(0)->GetName(), "PreBuild Option");
  EXPECT_STREQ(builder->GetChild(1)->GetName(), "PreLink Option");
  EXPECT_STREQ(builder->GetChild(2)->GetName(), "PostBuild Option");
  EXPECT_EQ(builder->GetChild(2)->GetParentNode(), builder);
  EXPECT_EQ(root->GetChild(0)->GetParentNode(), root);
  EXPECT_EQ(root->ShowPage(nullptr), nullptr);

  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Options", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr));
  // Listed in the order of the root's children, which is not the numeric order: "Resource" has
  // 3105 and stands before "Builder Option" with 3104. A page inserted in the tree needs its id at
  // the same index here.
  const UINT templates[] = {3101, 3102, 3103, 3105, 3104, 3113, 3109, 3115, 3114};
  for (int i = 0; i < root->GetChildCount(); ++i) {
    CWnd* page = root->GetChild(static_cast<unsigned>(i))->ShowPage(&host);
    ASSERT_NE(page, nullptr) << names[static_cast<size_t>(i)];
    EXPECT_TRUE(page->IsWindowVisible());
    // ShowPage gives only a CWnd; the cast reaches the template id and gives null for a window
    // that is not a dialog page.
    auto* dialog = dynamic_cast<C_PageNodeBaseDialog*>(page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTemplateId(), templates[i]);
    // Each page is hidden before the next is shown, but its window stays as a child of the host.
    EXPECT_EQ(root->GetChild(static_cast<unsigned>(i))->HidePage(), 1);
  }
  for (int i = 0; i < 3; ++i) {
    auto* dialog = dynamic_cast<C_PageNodeBaseDialog*>(builder->GetChild(static_cast<unsigned>(i))->ShowPage(&host));
    ASSERT_NE(dialog, nullptr);
    // The ids follow the child order: 3106 for PreBuild, 3107 for PreLink and 3108 for PostBuild.
    EXPECT_EQ(dialog->GetTemplateId(), 3106u + static_cast<UINT>(i));
  }
  // Deleting the root takes every page window with it.
  delete root;
  // The host must still exist here: having no child left shows that the page windows went with the
  // tree and not with their parent.
  EXPECT_EQ(GetWindow(host.GetSafeHwnd(), GW_CHILD), nullptr);
  host.DestroyWindow();
}
