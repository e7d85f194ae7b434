// The "Input Action" page: states made in the "<New>" row, key rows stored under their state, the
// choices of each column, generation through the generator, keys, the file buttons and its look.
#include "wizard/pages/input_action_dlg.h"

#include "platform/fs/fs.h"
#include "wizard/pages/tests/state_pages_fixture.h"

namespace {

class InputPage : public StatePage<C_InputActionDlg> {
 protected:
  void AttachGenerator(C_InputActionDlg& dlg) override { dlg.AttachInputAction(m_wizard->GetInputAction()); }
  C_InputAction720& Gen() { return *m_wizard->GetInputAction(); }
  CSvListCtrl& Keys() { return page->EntryList(); }
};

TEST_F(InputPage, TypingIntoTheNewRowMakesAState) {
  Open();
  ASSERT_EQ(Column0(States()), (std::vector<std::string>{"<New>"}));
  EXPECT_FALSE(Keys().IsWindowEnabled());
  TypeInto(States(), 0, "Idle");
  ASSERT_EQ(Gen().GetStateCount(), 1);
  const StateInfo& s = Gen().States()[0];
  EXPECT_EQ(s.name, "Idle");
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(States().GetItemData(0), static_cast<DWORD_PTR>(s.id));
  EXPECT_TRUE(States().GetCheck(0));
  EXPECT_EQ(page->GetCurrentState(), 0);
  EXPECT_EQ(Column0(States()), (std::vector<std::string>{"Idle", "<New>"}));
  EXPECT_TRUE(Keys().IsWindowEnabled());
  EXPECT_EQ(Column0(Keys()), (std::vector<std::string>{"..."}));

  // A rename keeps the id; the enabled flag follows the check mark.
  const int id = s.id;
  States().SetCheck(0, FALSE);
  TypeInto(States(), 0, "Rest");
  ASSERT_EQ(Gen().GetStateCount(), 1);
  EXPECT_EQ(Gen().States()[0].name, "Rest");
  EXPECT_EQ(Gen().States()[0].id, id);
  EXPECT_FALSE(Gen().States()[0].enabled);

  // A row whose item data names no state is stored again as a new, enabled state.
  States().SetItemData(0, 4242);
  TypeInto(States(), 0, "Rest");
  EXPECT_NE(States().GetItemData(0), 4242u);
  EXPECT_TRUE(States().GetCheck(0));
}

TEST_F(InputPage, ThePlaceholderRowIsNeverCheckedAndEmptiesTheKeys) {
  Open();
  TypeInto(States(), 0, "Idle");
  States().SetCheck(1, TRUE);
  EXPECT_FALSE(States().GetCheck(1));
  States().SelectRow(1, TRUE);
  EXPECT_EQ(page->GetCurrentState(), -1);
  EXPECT_FALSE(Keys().IsWindowEnabled());
  EXPECT_EQ(Keys().GetItemCount(), 0);
  States().SelectRow(0, TRUE);
  EXPECT_EQ(page->GetCurrentState(), 0);
  EXPECT_TRUE(Keys().IsWindowEnabled());
}

TEST_F(InputPage, KeyRowsAreStoredUnderTheStateThatWasLeft) {
  Open();
  TypeInto(States(), 0, "Idle");
  TypeInto(States(), 1, "Play");
  States().SelectRow(0, TRUE);
  ASSERT_EQ(page->GetCurrentState(), 0);
  Choose(Keys(), 0, 0, 1);  // the second key
  KeySettings* entry = nullptr;
  ASSERT_TRUE(Gen().FindEntry(0, 0, &entry));
  EXPECT_EQ(entry->mask, 0x2u) << "value mode 0: the bit of the chosen key";
  EXPECT_EQ(Column0(Keys()).size(), 2u) << "a new \"...\" row follows";
  EXPECT_EQ(std::string(Keys().GetItemText(0, 1)), "X");
  COLORREF back = 0, text = 0;
  ASSERT_TRUE(Keys().FindCellColor(0, 2, &back, &text));
  EXPECT_EQ(text, ::GetSysColor(COLOR_GRAYTEXT)) << "an empty action shows a grey X";

  // A falling action typed in after the key: moving to "Play" stores it under "Idle".
  Choose(Keys(), 0, 1, 1);
  EXPECT_EQ(std::string(Keys().GetItemText(0, 1)), "PlaySong");
  States().SelectRow(1, TRUE);
  ASSERT_TRUE(Gen().FindEntry(0, 0, &entry));
  EXPECT_EQ(Gen().GetFallingActionText(entry), "PlaySong");
  EXPECT_FALSE(Gen().FindEntry(1, 0, &entry));
  EXPECT_EQ(Column0(Keys()), (std::vector<std::string>{"..."}));

  // Back on "Idle", its key shows again.
  States().SelectRow(0, TRUE);
  EXPECT_EQ(std::string(Keys().GetItemText(0, 1)), "PlaySong");
  EXPECT_EQ(Keys().GetCellValue(0, 0), 0x2u);
}

TEST_F(InputPage, ChoicesOfEachColumn) {
  Open();
  TypeInto(States(), 0, "Idle");
  C_CUStringList names;
  Gen().GetKeyNames(names);
  ASSERT_EQ(names.GetCount(), 3);
  std::vector<std::string> keys;
  for (int i = 0; i < names.GetCount(); ++i) keys.push_back(names.GetAt(i));
  EXPECT_EQ(ChoicesOf(Keys(), 0, 0), keys);
  EXPECT_EQ(ChoicesOf(Keys(), 0, 1), (std::vector<std::string>{"X", "PlaySong", "StopSong"}));

  // A combination of keys gets "X" as raising action, and only "X" is offered there.
  Keys().SetItemText(0, 0, (keys[0] + " + " + keys[1]).c_str());
  Keys().SetCellValue(0, 0, 0x3);
  Keys().SetItemText(0, 2, "StopSong");
  ::SendMessage(page->m_hWnd, WM_LIST_CELL_CHANGED, IDC_ENTRY_LIST, MAKELPARAM(0, 0));
  EXPECT_EQ(std::string(Keys().GetItemText(0, 2)), "X");
  EXPECT_EQ(ChoicesOf(Keys(), 0, 2), (std::vector<std::string>{"X"}));
}

TEST_F(InputPage, RowsTheGeneratorRemovesGoAndOthersStay) {
  Open();
  TypeInto(States(), 0, "Idle");
  TypeInto(States(), 1, "Play");
  States().SelectRow(1, TRUE);
  Choose(Keys(), 0, 0, 0);
  // Deleting the shown state: its keys go, and no later key lands under the state that moves up.
  ::SendMessage(page->m_hWnd, WM_LIST_DELETE_ROW, IDC_STATE_LIST, MAKELPARAM(1, 0));
  EXPECT_EQ(Column0(States()), (std::vector<std::string>{"Idle", "<New>"}));
  EXPECT_EQ(Gen().GetStateCount(), 1);
  EXPECT_EQ(page->GetCurrentState(), -1);
  EXPECT_FALSE(Keys().IsWindowEnabled());
  // A row the generator does not know stays.
  ::SendMessage(page->m_hWnd, WM_LIST_DELETE_ROW, IDC_STATE_LIST, MAKELPARAM(7, 0));
  EXPECT_EQ(States().GetItemCount(), 2);
}

TEST_F(InputPage, ApplyWritesTheIncludeThroughTheGenerator) {
  Open();
  TypeInto(States(), 0, "Idle");
  Choose(Keys(), 0, 0, 0);
  Choose(Keys(), 0, 1, 1);
  std::string error;
  ASSERT_EQ(page->ApplyAndGenerate(error), 1) << error;
  const std::string inc = Bytes(Path("InputActionDefine.inc"));
  EXPECT_NE(inc.find("Idle"), std::string::npos);
  EXPECT_NE(inc.find("PlaySong"), std::string::npos);
  EXPECT_TRUE(pfs::IsRegularFile(Path("UserSettings.cfg"))) << "the settings are saved after a generation";

  // A duplicate state name comes back as the error text; the page is left as it was.
  TypeInto(States(), 1, "Idle");
  error.clear();
  EXPECT_NE(page->ApplyAndGenerate(error), 1);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Column0(States()), (std::vector<std::string>{"Idle", "Idle", "<New>"}));
}

TEST_F(InputPage, GenerateCheckBoxReachesTheGeneratorOnlyOnApply) {
  Open();
  EXPECT_EQ(page->GetGenerateFlag(), 1);
  EXPECT_TRUE(ui::test::press(page->m_hWnd, IDC_STATE_GENERATE));
  EXPECT_EQ(page->GetGenerateFlag(), 0);
  TypeInto(States(), 0, "Idle");
  Choose(Keys(), 0, 0, 0);
  std::string error;
  page->ApplyAndGenerate(error);
  EXPECT_EQ(Gen().GetGenerateFlag(), 0);
  EXPECT_FALSE(pfs::IsRegularFile(Path("InputActionDefine.inc")));
}

TEST_F(InputPage, ReturnAndEscapeNeverCloseThePage) {
  Open();
  ::SetFocus(States().m_hWnd);
  ui::test::key(VK_RETURN);
  ui::test::key(VK_ESCAPE);
  msg::pump_messages();
  EXPECT_TRUE(::IsWindow(page->m_hWnd));
  EXPECT_TRUE(page->IsWindowVisible());

  // In an editor they end the edit, Escape without a change.
  TypeInto(States(), 0, "Idle");
  ASSERT_TRUE(States().EditCell(0, 0));
  HWND edit = ::GetDlgItem(States().m_hWnd, kEditCellId);
  ui::test::type(edit, "Zzz");
  ui::test::key(VK_ESCAPE);
  msg::pump_messages();
  EXPECT_EQ(std::string(States().GetItemText(0, 0)), "Idle");
  EXPECT_TRUE(::IsWindow(page->m_hWnd));
}

TEST_F(InputPage, WithoutAGeneratorThePageOnlyShowsItsLists) {
  Open(false);
  EXPECT_EQ(page->CheckSettings(), 0);
  EXPECT_EQ(page->RefreshKeys(), 0);
  std::string error;
  EXPECT_EQ(page->ApplyAndGenerate(error), 0);
  EXPECT_EQ(Column0(States()), (std::vector<std::string>{"<New>"}));
}

TEST_F(InputPage, HelpButtonNotifiesKind16) {
  Open();
  EXPECT_EQ(PressHelp(), 16);
}

TEST_F(InputPage, HiddenFileButtonsWorkOnTheGeneratedFileOnly) {
  std::vector<std::string> launched;
  std::string folder;
  SetFileBrowserLauncher([&](const std::vector<std::string>& argv, const std::string& f) {
    launched = argv;
    folder = f;
  });
  // A project folder whose name holds quotes.
  const std::string project = Path("my \"demo\" project");
  ASSERT_TRUE(pfs::CreateFolderTree(project));
  m_wizard->SetProjectFolder(project.c_str());
  const std::string inc = project + "/InputActionDefine.inc";
  Open();
  // Missing file: the error box names the path.
  ::SendMessage(page->m_hWnd, WM_COMMAND, IDC_STATE_LOCATE, 0);
  ASSERT_FALSE(uihost::records().empty());
  EXPECT_EQ(uihost::records().back().text, "File not found.\r\n" + inc);
  EXPECT_EQ(uihost::records().back().icon, static_cast<UINT>(MB_ICONERROR));
  EXPECT_TRUE(launched.empty());

  // The path with its quotes stays one argument of the browser.
  ASSERT_TRUE(pfs::WriteFileAtomic(inc, "x"));
  ASSERT_TRUE(pfs::WriteFileAtomic(project + "/UserSettings.cfg", "[PinAlias]\r\n"));
  ::SendMessage(page->m_hWnd, WM_COMMAND, IDC_STATE_LOCATE, 0);
  EXPECT_EQ(launched, (std::vector<std::string>{"explorer.exe", "/select," + inc}));
  EXPECT_EQ(folder, project);

  // Delete removes the generated file and keeps the settings of both pages.
  ::SendMessage(page->m_hWnd, WM_COMMAND, IDC_STATE_DELETE, 0);
  EXPECT_FALSE(pfs::IsRegularFile(inc));
  EXPECT_TRUE(pfs::IsRegularFile(project + "/UserSettings.cfg"));
  SetFileBrowserLauncher([](const std::vector<std::string>&, const std::string&) {});
}

TEST_F(InputPage, EnableAndDisableAllLeaveThePlaceholder) {
  Open();
  TypeInto(States(), 0, "Idle");
  TypeInto(States(), 1, "Play");
  ::SendMessage(page->m_hWnd, WM_COMMAND, IDC_STATE_DISABLE_ALL, 0);
  EXPECT_FALSE(States().GetCheck(0));
  EXPECT_FALSE(States().GetCheck(1));
  ::SendMessage(page->m_hWnd, WM_COMMAND, IDC_STATE_ENABLE_ALL, 0);
  EXPECT_TRUE(States().GetCheck(0));
  EXPECT_TRUE(States().GetCheck(1));
  EXPECT_FALSE(States().GetCheck(2));
}

TEST_F(InputPage, StoredStatesLoadAndDrawAsCaptured) {
  Gen().SetKeyCounts(2, 1);
  Gen().SetState(0, "Idle", true);
  Gen().SetState(1, "Play", false);
  Gen().SetKeyAction(0, 0, 0x1, 0, "PlaySong", "");
  Gen().SetKeyAction(0, 1, 0x3, 0, "StopSong", "X");
  ASSERT_TRUE(Gen().SaveSettings());
  Gen().Reset();
  Open();
  EXPECT_EQ(Column0(States()), (std::vector<std::string>{"Idle", "Play", "<New>"}));
  EXPECT_FALSE(States().GetCheck(1));
  EXPECT_EQ(page->GetCurrentState(), 0);
  ASSERT_EQ(Keys().GetItemCount(), 3);
  EXPECT_EQ(Keys().GetCellValue(1, 0), 0x3u) << "a combination keeps all its keys";
  // Leaving the state and coming back stores and shows the combination unchanged.
  States().SelectRow(1, TRUE);
  States().SelectRow(0, TRUE);
  KeySettings* entry = nullptr;
  ASSERT_TRUE(Gen().FindEntry(0, 1, &entry));
  EXPECT_EQ(entry->mask, 0x3u);
  pagetest::ExpectGolden(m_host.m_hWnd, "input_action_page.png");
  States().SelectRow(2, TRUE);
  pagetest::ExpectGolden(m_host.m_hWnd, "input_action_page_new_row.png");
}

}  // namespace
