// The lists' context menus as they open, the column popups of header clicks and double clicks,
// and in-place cell editing (names, reserved size, resample rate, volume boost).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/shm/clipboard.h"
#include "platform/ui/frame_paint.h"
#include "platform/ui/menu.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"
#include "reseditor/tests/res_editor_test_support.h"
#include "reseditor/tests/res_wnd_inside.h"
#include "tests/support/golden.h"
#include "tests/support/uitest.h"

using namespace restest;

namespace {

// A menu with its popups, one item a line, popups indented under their entry.
std::string Describe(HMENU m, const std::string& indent = "") {
  std::string out;
  std::vector<std::string> lines = ui::describe_menu(m);
  // Item positions and lines must match, since the index of a line is used to fetch the popup.
  // GetSubMenu returns null for an ordinary item, which ends the recursion.
  for (size_t i = 0; i < lines.size(); ++i) {
    out += indent + lines[i] + "\n";
    if (HMENU sub = GetSubMenu(m, static_cast<int>(i))) out += Describe(sub, indent + "  ");
  }
  return out;
}

// Menu states are kept as text beside the captures; TOOLSET_UPDATE_GOLDEN rewrites them.
void ExpectMenuMatchesGolden(const std::string& text, const char* name) {
  testsupport::ExpectGoldenText(text, testsupport::SourcePath(std::string("reseditor/tests/testdata/") + name));
}

// The last popup shown (its top level, as the UI host recorded it).
std::string LastPopup() {
  std::string text;
  // Each popup overwrites the one before, so the last remains. The result is empty if none was
  // shown.
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::PopupMenu) text = r.text + "\n";
  return text;
}

int PopupCount() {
  int n = 0;
  // The records also hold other kinds, such as message boxes, so only popups are counted.
  for (const uihost::Record& r : uihost::records()) n += r.kind == uihost::Kind::PopupMenu ? 1 : 0;
  return n;
}

// Fixture for menus, header clicks and cell editors. Its three speech sounds differ in NSC, SPC,
// boost and location, so selections of equal and of mixed values are both possible; a melody, an
// image and two equations fill the remaining cases. Capabilities and data are set before Attach,
// and the modified flag is cleared after it.
class ListMenus : public ::testing::Test {
 protected:
  ListMenus() : f("[SVKResEditorConfig]\nHideVolumeBoost=0\nHideReSampling=0\n") {}
  void SetUp() override {
    // Paste follows the clipboard, which outlives other tests: it starts empty here.
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) WriteWave(f.dir.File(n), 8000, 4);
    WriteText(f.dir.File("tune.mid"), "MThd");
    WriteText(f.dir.File("pic.bmp"), "BM");
    tagResMgrCapabilities* c = f.caps();
    c->nscAllowed = 1;
    c->externalAllowed = 1;
    c->velAllowed = 1;
    c->volumeBoost = 1;
    c->boostLevels = "0,3,6";
    svresmgr::ModelData d;
    d.resources = {Speech(1, f.dir.File("a.wav")), Speech(2, f.dir.File("b.wav")), Speech(3, f.dir.File("c.wav")),
                   Melody(4, f.dir.File("tune.mid")), Image(5, f.dir.File("pic.bmp"))};
    // Index 1 is resource 2, which gets NSC level 2, SPC level 1 and boost 3. Index 2 is resource
    // 3, the only external one. Resource 1 keeps the defaults.
    d.resources[1].nscOn = 1;
    d.resources[1].nscLevel = 2;
    d.resources[1].spcLevel = 1;
    d.resources[1].volumeBoost = 3.0f;
    d.resources[2].location = kResLocationExternal;
    d.equations = {Equation(1, "FIRST", {Entry(1)}), Equation(2, "SECOND", {Entry(2), Entry(3)})};
    f.AddResourceFile("Menus.qres", d);
    // Wide enough for every sound column, so the cell editors show in the captures.
    ::SetWindowPos(f.parent, nullptr, 0, 0, 960, 300, SWP_NOZORDER);
    ::SetWindowPos(f.wnd()->m_hWnd, nullptr, 0, 0, 960, 300, SWP_NOZORDER);
    f.Attach();
    f.manager()->SetModified(0);
  }
  void Tab(int id) { ui::test::click(GetDlgItem(f.wnd()->m_hWnd, id)); }
  static void SelectRows(CListCtrl& list, std::initializer_list<int> rows) {
    // Old selections are cleared first, since setting one row does not deselect the others.
    for (int r = 0; r < list.GetItemCount(); ++r) list.SetItemState(r, 0, LVIS_SELECTED);
    for (int r : rows) list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  }
  // The menu as it opens; with a picture name, also its window (and that of the submenu at a
  // position) compared with a golden capture.
  std::string Prepared(UINT menuId, const char* picture = nullptr, int subPosition = -1) {
    // The loaded menu is a bar whose first entry is the popup to be shown. That popup belongs to
    // the bar, so only the bar is destroyed at the end.
    HMENU bar = LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(menuId));
    HMENU action = GetSubMenu(bar, 0);
    if (menuId == 134)
      Inside(f.wnd()).Menus().PrepareSoundMenu(action);
    else if (menuId == 135)
      Inside(f.wnd()).Menus().PrepareEquationMenu(action);
    else
      Inside(f.wnd()).Menus().PrepareLcdMenu(action);
    // The text is taken after the preparation and before the menu is destroyed; the returned
    // string is a copy and stays valid.
    std::string text = Describe(action);
    if (picture) {
      // Makes the popup's window directly instead of tracking the menu, so no answer is needed and
      // the window can be captured.
      HWND shown = ui::CreatePopupMenuWindow(action, 0, 0, nullptr);
      ShowWindow(shown, SW_SHOWNOACTIVATE);
      ExpectMatchesGolden(shown, (std::string(picture) + ".png").c_str());
      DestroyWindow(shown);
      // The default position -1 skips the submenu, as does a position whose item has no popup.
      if (HMENU sub = subPosition >= 0 ? GetSubMenu(action, subPosition) : nullptr) {
        shown = ui::CreatePopupMenuWindow(sub, 0, 0, nullptr);
        ShowWindow(shown, SW_SHOWNOACTIVATE);
        ExpectMatchesGolden(shown, (std::string(picture) + "_submenu.png").c_str());
        DestroyWindow(shown);
      }
    }
    DestroyMenu(bar);
    return text;
  }
  // A column popup's window compared with its golden capture; the menu is destroyed.
  static void CapturePopup(HMENU menu, const char* name) {
    // ASSERT leaves only this function, which is why it returns void; the calling test goes on
    // with its next capture.
    ASSERT_NE(menu, nullptr);
    HWND shown = ui::CreatePopupMenuWindow(menu, 0, 0, nullptr);
    ShowWindow(shown, SW_SHOWNOACTIVATE);
    ExpectMatchesGolden(shown, name);
    DestroyWindow(shown);
    DestroyMenu(menu);
  }
  I_Resource* Res(int id) { return static_cast<I_ResList*>(f.manager()->GetResources())->FindById(id); }
  POINT CellCentre(CListCtrl& list, int row, int column) {
    CRect r;
    list.GetSubItemRect(row, column, LVIR_BOUNDS, r);
    // For column 0 the bounds cover the whole row, so the right edge is limited to the column's
    // width. With left 0, right 960 and width 40 the centre is x = 20, not 480.
    return POINT{(r.left + std::min(r.right, r.left + list.GetColumnWidth(column))) / 2, (r.top + r.bottom) / 2};
  }
  void ClickHeader(CListCtrl& list, int column) {
    HWND header = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER));
    ASSERT_NE(header, nullptr);
    RECT r{};
    ::SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    // The rectangle comes from the header itself, so the click hits the column at its current
    // width and position. Pumping afterwards lets posted work finish before the caller checks.
    ui::test::click_at(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    msg::pump_messages();
  }
  EditorFixture f;
};

}  // namespace

TEST_F(ListMenus, SoundMenuStates) {
  Tab(IDC_TAB_SOUND);
  CListCtrl& sounds = Inside(f.wnd()).SoundList();
  ExpectMenuMatchesGolden(Prepared(134), "sound_menu_nothing_selected.txt");
  // Rows 0 and 1 are resources 1 and 2.
  SelectRows(sounds, {0, 1});  // NSC off and NSC level 2, boost 3 on the last
  ExpectMenuMatchesGolden(Prepared(134, "sound_menu_two_speech", 9), "sound_menu_two_speech.txt");
  SelectRows(sounds, {3});  // the melody: melody formats only
  ExpectMenuMatchesGolden(Prepared(134), "sound_menu_melody.txt");
  // The menu is prepared anew for each call and reads the capabilities then, so no column sync is
  // needed here.
  f.caps()->nscAllowed = 0;  // no NSC: "Volume Boost(db)" follows "Modify" after one separator
  f.caps()->velAllowed = 0;
  f.caps()->externalAllowed = 0;
  ExpectMenuMatchesGolden(Prepared(134, "sound_menu_no_nsc_spc"), "sound_menu_no_nsc_spc.txt");
}

TEST_F(ListMenus, EquationAndLcdMenuStates) {
  CListCtrl& equations = Inside(f.wnd()).EquationList();
  // Has to come before the copy below: SetUp emptied the clipboard, so this is the state without
  // anything to paste.
  ExpectMenuMatchesGolden(Prepared(135), "equation_menu_nothing_selected.txt");
  SelectRows(equations, {0, 1});
  f.wnd()->SendMessage(WM_COMMAND, kCmdCopy, 0);  // the block makes Paste available
  ExpectMenuMatchesGolden(Prepared(135, "equation_menu_copied"), "equation_menu_copied.txt");
  Tab(IDC_TAB_LCD);
  ExpectMenuMatchesGolden(Prepared(153, "lcd_menu_nothing_selected"), "lcd_menu_nothing_selected.txt");
  SelectRows(Inside(f.wnd()).LcdList(), {0});
  ExpectMenuMatchesGolden(Prepared(153), "lcd_menu_bitmap.txt");
}

TEST_F(ListMenus, ARightClickShowsTheListsMenuAndRunsTheChoice) {
  Tab(IDC_TAB_SOUND);
  CListCtrl& sounds = Inside(f.wnd()).SoundList();
  // The answer is the command chosen in the popup and must be queued before the click that opens
  // it.
  uihost::answer_popup_menu(kCmdSelectAll);
  ui::test::right_click_at(sounds.m_hWnd, CellCentre(sounds, 0, 1));
  msg::pump_messages();
  EXPECT_EQ(sounds.GetSelectedCount(), 5u - 1u);  // the image is on its own list
  EXPECT_NE(LastPopup().find("Noise Shaping Compensation \t>"), std::string::npos);
  // Outside the three lists nothing is shown; without a manager neither.
  int shown = PopupCount();
  // The first parameter names the clicked window. Here it is the resource window itself and not
  // one of its lists.
  f.wnd()->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.wnd()->m_hWnd), 0);
  f.Detach();
  ui::test::right_click_at(sounds.m_hWnd, POINT{5, 30});
  EXPECT_EQ(PopupCount(), shown);
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(ListMenus, HeaderClicksOpenTheColumnMenus) {
  CListCtrl& equations = Inside(f.wnd()).EquationList();
  SelectRows(equations, {1});
  struct Case {
    int column;
    const char* golden;
  } cases[] = {{0, "equation_enable_menu.txt"}, {1, "equation_name_menu.txt"},
               {2, "equation_location_menu.txt"}, {3, "equation_edit_menu.txt"}};
  for (const Case& c : cases) {
    // The answer 0 closes the popup without a choice, so the data stays the same for the next
    // header.
    uihost::answer_popup_menu(0);
    ClickHeader(equations, c.column);
    ExpectMenuMatchesGolden(LastPopup(), c.golden);
  }
  Tab(IDC_TAB_SOUND);
  CListCtrl& sounds = Inside(f.wnd()).SoundList();
  SelectRows(sounds, {1, 2});  // NSC level 2 and NSC off: no level checked
  uihost::answer_popup_menu(0);
  ClickHeader(sounds, Inside(f.wnd()).Column(5).index);
  ExpectMenuMatchesGolden(LastPopup(), "sound_nsc_menu_mixed.txt");
  // Brings resource 3 to the NSC state of resource 2. With equal values in the whole selection the
  // menu can check a level, which it could not do for the mixed one.
  Res(3)->GetSettings()->SetNscOn(1);
  Res(3)->GetSettings()->SetLevel(kResLevelNsc, 2);
  uihost::answer_popup_menu(kCmdNscLevelFirst + 2);  // both at level 2: "Level 2" checked; choose 3
  ClickHeader(sounds, Inside(f.wnd()).Column(5).index);
  EXPECT_NE(LastPopup().find("Level 2\t32827\tchecked"), std::string::npos);
  // The choice reaches every selected sound: offset 2 is level 3, and both go from 2 to 3.
  EXPECT_EQ(Res(2)->GetSettings()->GetLevel(kResLevelNsc), 3);
  EXPECT_EQ(Res(3)->GetSettings()->GetLevel(kResLevelNsc), 3);
  // Runs through four more column popups; only the text of the last one, record 6, is compared
  // below.
  for (int record : {2, 3, 4, 6}) {
    uihost::answer_popup_menu(0);
    ClickHeader(sounds, Inside(f.wnd()).Column(record).index);
  }
  ExpectMenuMatchesGolden(LastPopup(), "sound_spc_menu.txt");
  // Four equation headers, two NSC clicks and four more sound headers give 10 popups.
  EXPECT_EQ(PopupCount(), 10);
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(ListMenus, TypeHeadersToggleTheirProfileFlagAndAskTheManagerToSort) {
  CWinApp app;
  std::string profile = f.dir.File("profile.ini");
  // Sends the profile reads and writes to a file in the test's own directory. The pointer refers
  // to the string's buffer, so the string must not change while it is in use.
  app.m_pszProfileName = profile.c_str();
  Tab(IDC_TAB_LCD);
  int32_t last[7] = {};
  // Each click flips the stored flag and passes its former value on: the first reports 0 and
  // stores 1, the second reports 1 and stores 0.
  for (int previous : {0, 1}) {
    ClickHeader(Inside(f.wnd()).LcdList(), 3);
    f.manager()->Query(0x5F01, nullptr, last);
    EXPECT_EQ(last[0], 5);
    EXPECT_EQ(last[1], 1);
    EXPECT_EQ(last[2], 1);
    EXPECT_EQ(last[4], 5);
    EXPECT_EQ(last[6], previous);
  }
  Tab(IDC_TAB_SOUND);
  ClickHeader(Inside(f.wnd()).SoundList(), Inside(f.wnd()).Column(7).index);
  f.manager()->Query(0x5F01, nullptr, last);
  EXPECT_EQ(last[2], 0);
  EXPECT_EQ(last[6], 0);
  // The sound header was clicked once, so its flag is 1. The image list's header was clicked
  // twice, so its flag is back at 0.
  EXPECT_EQ(app.GetProfileInt("ResList", "ColType", 0), 1);
  EXPECT_EQ(app.GetProfileInt("LCDList", "ColType", 0), 0);
  // Locals are destroyed in reverse order, so the string goes before the application object, which
  // would be left with a pointer to a freed buffer.
  app.m_pszProfileName = nullptr;
}

TEST_F(ListMenus, DoubleClicksOnCellsRunTheirColumnsAction) {
  Tab(IDC_TAB_SOUND);
  CListCtrl& sounds = Inside(f.wnd()).SoundList();
  SelectRows(sounds, {0});
  // The cell's popup is closed without a choice, so the sound keeps its format.
  uihost::answer_popup_menu(0);
  ui::test::double_click_at(sounds.m_hWnd, CellCentre(sounds, 0, Inside(f.wnd()).Column(2).index));  // Format
  msg::pump_messages();
  ExpectMenuMatchesGolden(LastPopup(), "sound_format_popup.txt");
  ui::test::double_click_at(sounds.m_hWnd, CellCentre(sounds, 0, Inside(f.wnd()).Column(4).index));  // R-Size
  msg::pump_messages();
  ASSERT_NE(Inside(f.wnd()).LabelEdit(), nullptr);
  EXPECT_TRUE(Inside(f.wnd()).LabelEdit()->IsWindowVisible());
  // The edit is a child of the list, so it sits over the cell in the list's own coordinates.
  EXPECT_EQ(::GetParent(Inside(f.wnd()).LabelEdit()->m_hWnd), sounds.m_hWnd);
  ExpectMatchesGolden(f.wnd()->m_hWnd, "resource_window_reserved_size_edit.png");
  // Select All waits while the editor is open.
  f.wnd()->SelectAllOfActiveList();
  // Still the one row selected at the start, not the four of the sound list.
  EXPECT_EQ(sounds.GetSelectedCount(), 1u);
  ui::test::retype(Inside(f.wnd()).LabelEdit()->m_hWnd, "12kb");
  // Moving the focus away ends the editing and stores the value. The unit typed after the number
  // is dropped: "12kb" becomes 12.
  sounds.SetFocus();
  msg::pump_messages();
  EXPECT_EQ(Res(1)->GetReservedSize(), 12);
  EXPECT_EQ(EditorFixture::Cell(sounds, 0, Inside(f.wnd()).Column(4).index), "12");
  EXPECT_EQ(f.manager()->IsModified(), 1);
  // Name column: Modify with its file dialog (cancelled here).
  uihost::answer_file_dialog("");
  ui::test::double_click_at(sounds.m_hWnd, CellCentre(sounds, 0, Inside(f.wnd()).Column(1).index));
  msg::pump_messages();
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(ListMenus, RenamingAnEquationInItsCell) {
  CListCtrl& equations = Inside(f.wnd()).EquationList();
  // The first three names are refused: "SECOND" belongs to the other equation, "1ST" starts with a
  // digit and "A-B" has a hyphen. "FIRST" is unchanged, so it does not mark the file modified.
  // "OPENING" comes last because it is stored, and the earlier cases expect the old name.
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"SECOND", "FIRST"}, {"1ST", "FIRST"}, {"A-B", "FIRST"}, {"FIRST", "FIRST"}, {"OPENING", "OPENING"}};
  for (const Case& c : cases) {
    // Cleared for each case, so that the flag tells about this name alone.
    f.manager()->SetModified(0);
    SelectRows(equations, {0});
    ui::test::double_click_at(equations.m_hWnd, CellCentre(equations, 0, 1));
    msg::pump_messages();
    ASSERT_NE(Inside(f.wnd()).LabelEdit(), nullptr);
    ui::test::retype(Inside(f.wnd()).LabelEdit()->m_hWnd, c.typed);
    equations.SetFocus();
    msg::pump_messages();
    auto* e = static_cast<I_EquList*>(f.manager()->GetEquations())->FindById(1);
    EXPECT_EQ(std::string(e->GetName()), c.stored) << c.typed;
    EXPECT_EQ(EditorFixture::Cell(equations, 0, 1), c.stored) << c.typed;
    EXPECT_EQ(f.manager()->IsModified(), std::string(c.stored) == "OPENING" ? 1 : 0) << c.typed;
  }
  // Opening the reserved-size editor after a rename moves the edit over the sound list.
  Tab(IDC_TAB_SOUND);
  SelectRows(Inside(f.wnd()).SoundList(), {0});
  f.wnd()->SendMessage(WM_COMMAND, kCmdModifyReservedSize, 0);
  // The parent is now the sound list, so one edit window serves both lists and is moved between
  // them.
  EXPECT_EQ(::GetParent(Inside(f.wnd()).LabelEdit()->m_hWnd), Inside(f.wnd()).SoundList().m_hWnd);
}

TEST_F(ListMenus, ResampleRateAndVolumeBoostCells) {
  Tab(IDC_TAB_SOUND);
  CListCtrl& sounds = Inside(f.wnd()).SoundList();
  Res(1)->GetSettings()->SetResampleRate(8000);
  // Set so that the two outcomes can be told apart: entering the same rate clears the flag but
  // sends no notice, while a new rate sends one.
  Res(1)->SetFlag(2, 1);
  f.wnd()->RefreshSoundList();
  SelectRows(sounds, {0});
  // Later checks count from here, so notices sent during the setup do not matter.
  int before = f.NoticeCount(kResNoticeConvert);
  f.wnd()->CellEdit().EditResampleRate();
  ui::test::retype(Inside(f.wnd()).LabelEdit()->m_hWnd, "8000");  // the same rate
  sounds.SetFocus();
  msg::pump_messages();
  EXPECT_EQ(Res(1)->GetFlag(2), 0);
  EXPECT_EQ(f.NoticeCount(kResNoticeConvert), before);  // nothing handed over
  f.wnd()->CellEdit().EditResampleRate();
  ui::test::retype(Inside(f.wnd()).LabelEdit()->m_hWnd, "11025");
  sounds.SetFocus();
  msg::pump_messages();
  EXPECT_EQ(Res(1)->GetSettings()->GetResampleRate(), 11025);
  EXPECT_EQ(f.NoticeCount(kResNoticeConvert), before + 1);
  // The boost drop-down opens on "0" for a cell showing "-", and offers the chip's levels.
  EXPECT_EQ(Inside(f.wnd()).BoostLevels(), (std::vector<float>{0.0f, 3.0f, 6.0f}));
  ui::test::double_click_at(sounds.m_hWnd, CellCentre(sounds, 0, Inside(f.wnd()).Column(9).index));
  msg::pump_messages();
  C_LabelComboBox* combo = Inside(f.wnd()).LevelCombo();
  // An ASSERT, since the checks that follow use the pointer.
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetCurSel(), 0);
  ExpectMatchesGolden(f.wnd()->m_hWnd, "resource_window_boost_dropdown.png");
  // Choosing an entry stores it at once, without a change of focus: index 2 of 0, 3, 6 is 6. The
  // drop-down is hidden afterwards.
  ui::test::choose(combo->m_hWnd, 2);
  msg::pump_messages();
  EXPECT_EQ(Res(1)->GetSettings()->GetVolumeBoost(), 6.0f);
  EXPECT_EQ(EditorFixture::Cell(sounds, 0, Inside(f.wnd()).Column(9).index), "6");
  // One notice from the new rate and one from the boost, both counted from the start value.
  EXPECT_EQ(f.NoticeCount(kResNoticeConvert), before + 2);
  EXPECT_FALSE(combo->IsWindowVisible());
}

TEST_F(ListMenus, EveryCellOfTheSoundListHasItsTextAsTip) {
  Tab(IDC_TAB_SOUND);
  C_ResourceListCtrlWnd& sounds = Inside(f.wnd()).SoundList();
  CToolTipCtrl* tip = sounds.GetCellTip();
  ASSERT_NE(tip, nullptr);
  ui::test::hover(sounds.m_hWnd, CellCentre(sounds, 1, 1));
  // The tool number is row times 256 plus column, so row 1, column 1 gives 257.
  EXPECT_EQ(sounds.GetCurrentTool(), 1 * 256 + 1);
  // The tip appears after a delay, so the test's clock is moved on before its text is read.
  msg::advance_and_pump(600);
  EXPECT_EQ(ui::test::tip_text(tip->m_hWnd), "b.wav");
  ui::test::hover(sounds.m_hWnd, CellCentre(sounds, 3, Inside(f.wnd()).Column(7).index));
  EXPECT_EQ(sounds.GetCurrentTool(), 3 * 256 + Inside(f.wnd()).Column(7).index);
  msg::advance_and_pump(600);
  EXPECT_EQ(ui::test::tip_text(tip->m_hWnd), "Melody");
  CRect client;
  sounds.GetClientRect(&client);
  // Three pixels above the lower edge lies below the last of the four rows. The former cell's tool
  // must be removed there, or its tip could still appear.
  ui::test::hover(sounds.m_hWnd, POINT{5, client.bottom - 3});  // below the rows: no cell, no tool
  EXPECT_EQ(sounds.GetCurrentTool(), -1);
  EXPECT_EQ(tip->GetToolCount(), 0);
}

TEST_F(ListMenus, DirectoriesAreEditedInPlaceWithABrowseButton) {
  ::SetWindowPos(f.parent, nullptr, 0, 0, 360, 420, SWP_NOZORDER);
  ::SetWindowPos(f.wnd()->m_hWnd, nullptr, 0, 0, 360, 420, SWP_NOZORDER);
  Tab(IDC_TAB_DIRECTORY);
  C_ListBoxDirEx& ed = Inside(f.wnd()).DirectoryEditor();
  CListBox* box = ed.GetListBox();
  ASSERT_EQ(box->GetCount(), 1);  // only the empty row for new entries
  // Measured again on each call, because the rows change as entries are added and removed.
  auto rowCentre = [&](int row) {
    CRect r;
    box->GetItemRect(row, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  ui::test::double_click_at(box->m_hWnd, rowCentre(0));
  ASSERT_NE(ed.GetEditWindow(), nullptr);
  ui::test::type(ed.GetEditWindow()->m_hWnd, "C:\\Sounds");
  ui::test::key(VK_RETURN);
  msg::pump_messages();
  ASSERT_EQ(f.manager()->GetDirectoryCount(), 1);
  // The stored directory ends in a backslash, which is added when the typed text has none.
  EXPECT_STREQ(f.manager()->GetDirectory(0), "C:\\Sounds\\");
  // Enter ended the editing, so there is no edit window; opening a row again brings one back.
  EXPECT_EQ(ed.GetEditWindow(), nullptr);
  // The browse button fills the edit with the chosen folder; Enter keeps it.
  ui::test::double_click_at(box->m_hWnd, rowCentre(0));
  ASSERT_NE(ed.GetEditWindow(), nullptr);
  ExpectMatchesGolden(f.wnd()->m_hWnd, "resource_window_directory_edit.png");
  uihost::answer_folder_dialog(f.dir.path());
  ui::test::click(ed.GetBrowseButton()->m_hWnd);
  ASSERT_NE(ed.GetEditWindow(), nullptr);  // still editing
  // The focus has to return from the browse button to the edit, or the Enter below would not reach
  // it.
  EXPECT_EQ(::GetFocus(), ed.GetEditWindow()->m_hWnd);
  ui::test::key(VK_RETURN);
  msg::pump_messages();
  EXPECT_EQ(std::string(f.manager()->GetDirectory(0)), f.dir.path() + "\\");
  // Esc drops what was typed; Delete removes the entry.
  ui::test::double_click_at(box->m_hWnd, rowCentre(0));
  ui::test::retype(ed.GetEditWindow()->m_hWnd, "D:\\elsewhere");
  ui::test::key(VK_ESCAPE);
  msg::pump_messages();
  // The entry still holds the folder chosen before, not the text typed and dropped.
  EXPECT_EQ(std::string(f.manager()->GetDirectory(0)), f.dir.path() + "\\");
  box->SetCurSel(0);
  // With the editor closed, the list box needs the focus for Delete to remove the entry and not a
  // character.
  box->SetFocus();
  ui::test::key(VK_DELETE);
  msg::pump_messages();
  EXPECT_EQ(f.manager()->GetDirectoryCount(), 0);
  // The tool window's buttons: New edits the empty row, Up, Down and Delete the selected entry.
  HWND tool = ed.GetToolWindow()->m_hWnd;
  // New always opens the empty row, so the folders are appended in this order: A in row 0, B in
  // row 1.
  for (const char* folder : {"A:\\one", "B:\\two"}) {
    ui::test::press(tool, C_ListBoxDirEx::kNewButton);
    ASSERT_NE(ed.GetEditWindow(), nullptr);
    ui::test::type(ed.GetEditWindow()->m_hWnd, folder);
    ui::test::key(VK_RETURN);
  }
  msg::pump_messages();
  ASSERT_EQ(f.manager()->GetDirectoryCount(), 2);
  box->SetCurSel(1);
  ui::test::press(tool, C_ListBoxDirEx::kUpButton);
  msg::pump_messages();
  EXPECT_STREQ(f.manager()->GetDirectory(0), "B:\\two\\");
  // The selection goes up with the entry, so the buttons pressed next still act on B.
  EXPECT_EQ(box->GetCurSel(), 0);
  // Down takes B back to row 1 and Delete then removes it there, which leaves A alone.
  ui::test::press(tool, C_ListBoxDirEx::kDownButton);
  ui::test::press(tool, C_ListBoxDirEx::kDeleteButton);
  msg::pump_messages();
  ASSERT_EQ(f.manager()->GetDirectoryCount(), 1);
  EXPECT_STREQ(f.manager()->GetDirectory(0), "A:\\one\\");
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(ListMenus, ColumnPopupCaptures) {
  CListCtrl& equations = Inside(f.wnd()).EquationList();
  // The popups are built from the current selection, so each list's rows are chosen before its
  // captures. CapturePopup destroys each menu it is given.
  SelectRows(equations, {1});
  CapturePopup(Inside(f.wnd()).Menus().BuildEquationEditMenu(), "equation_edit_popup.png");
  CapturePopup(Inside(f.wnd()).Menus().BuildLocationMenu(equations, 2, true, true), "equation_location_popup.png");
  Tab(IDC_TAB_SOUND);
  CListCtrl& sounds = Inside(f.wnd()).SoundList();
  SelectRows(sounds, {1});
  CapturePopup(Inside(f.wnd()).Menus().BuildLevelMenu(true), "sound_nsc_popup.png");
  CapturePopup(Inside(f.wnd()).Menus().BuildFormatPopup(), "sound_format_popup.png");
  CapturePopup(Inside(f.wnd()).Menus().BuildEditMenu(sounds), "sound_edit_popup.png");
  Tab(IDC_TAB_LCD);
  // No image row is selected here on purpose, so the capture shows the popup's state without a
  // selection.
  CapturePopup(Inside(f.wnd()).Menus().BuildEnableMenu(Inside(f.wnd()).LcdList(), false),
               "lcd_enable_popup_nothing_selected.png");
}
