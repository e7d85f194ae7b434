// Equation commands: moving, removing (with its question), cutting, location and enable state.
#include <gtest/gtest.h>

#include "platform/msg/uihost.h"
#include "platform/ui/window.h"
#include "reseditor/dlg_auto_naming.h"
#include "reseditor/equation_clipboard.h"
#include "reseditor/tests/res_editor_test_support.h"
#include "reseditor/tests/res_wnd_inside.h"
#include "tests/support/uitest.h"

using namespace restest;

namespace {

// Drives the resource window through the commands its menus and keys send, then checks the
// manager's equation and resource lists, the list controls, the modified flag and the notices
// sent. The main fixture attaches four equations that share one speech resource; a test selects
// rows, sends a command and reads the result from the manager. Answers for message boxes, file
// dialogs and dialogs are queued before the command that opens them, because the command runs to
// its end inside the send. Tests that need other settings or data, such as single-entry removal,
// boost levels and the image list, set up their own fixture.
class EquationCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    a = f.dir.File("a.wav");
    WriteWave(a, 8000, 10);
    svresmgr::ModelData d;
    d.resources = {Speech(1, a)};
    // All four equations use resource 1, so that sound counts as used in every test unless
    // equations are removed first.
    d.equations = {Equation(1, "E1", {Entry(1)}), Equation(2, "E2", {Entry(1)}), Equation(3, "E3", {Entry(1)}),
                   Equation(4, "E4", {Entry(1)})};
    f.AddResourceFile("Cmd.qres", d);
    f.Attach();
    // Loading and attaching may already have set the flag and sent notices. Both are cleared so
    // that a later 1 stems from the command under test.
    f.manager()->SetModified(0);
    f.project.changeNotices.clear();
  }
  // Makes the given rows the whole selection. Setting the state of one row leaves the others as
  // they are, so every row is deselected first. Rows count from 0: {1, 3} picks E2 and E4 in the
  // initial order.
  void Select(std::initializer_list<int> rows) {
    for (int r = 0; r < Inside(f.wnd()).EquationList().GetItemCount(); ++r)
      Inside(f.wnd()).EquationList().SetItemState(r, 0, LVIS_SELECTED);
    for (int r : rows) Inside(f.wnd()).EquationList().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  }
  // SendMessage returns only after the window has handled the command, so results can be checked
  // on the next line without pumping messages.
  void Run(int command) { f.wnd()->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0); }
  // Reads the order from the manager, not from the list control, so a move or removal has to reach
  // the model to be seen. Reset rewinds the list's cursor, which the previous walk left at the
  // end.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    auto* list = static_cast<I_EquList*>(f.manager()->GetEquations());
    list->Reset();
    while (I_Equation* e = list->Next()) out.push_back(e->GetName());
    return out;
  }
  // Finds by id, which stays with an equation when its row changes: after a move up, Eq(2) is
  // still E2.
  I_Equation* Eq(int id) { return static_cast<I_EquList*>(f.manager()->GetEquations())->FindById(id); }
  EditorFixture f;
  std::string a;
};

}  // namespace

TEST_F(EquationCommands, MoveUpAndDownKeepTheSelection) {
  Select({1, 3});
  Run(kCmdMoveUp);
  // Each selected equation changes places with the one above: E2 goes from row 1 to 0 and E4 from
  // row 3 to 2.
  EXPECT_EQ(Names(), (std::vector<std::string>{"E2", "E1", "E4", "E3"}));
  // The selection follows the equations, not the row numbers: ids 2 and 4 are now in rows 0 and 2.
  EXPECT_EQ(f.wnd()->EquationCommands().SelectedEquationIds(), (std::vector<int>{2, 4}));
  EXPECT_EQ(f.manager()->IsModified(), 1);
  Select({0});
  Run(kCmdMoveUp);  // the first is at the top: nothing moves
  EXPECT_EQ(Names(), (std::vector<std::string>{"E2", "E1", "E4", "E3"}));
  // Rows 2 and 3 hold E4 and E3 at this point. E3 cannot go lower, while E4 changes places with
  // it, which gives E3, E4.
  Select({2, 3});
  Run(kCmdMoveDown);  // the one in the last row stays, the other moves
  EXPECT_EQ(Names(), (std::vector<std::string>{"E2", "E1", "E3", "E4"}));
}

TEST_F(EquationCommands, RemoveAsksAndMarksModifiedWhateverTheAnswer) {
  Select({1});
  uihost::answer_message_box(IDNO);
  Run(kCmdRemoveEquations);
  // With No as the answer all four equations stay, yet the modified flag below reads 1.
  EXPECT_EQ(Names().size(), 4u);
  EXPECT_EQ(f.manager()->IsModified(), 1);
  ASSERT_FALSE(uihost::records().empty());
  EXPECT_EQ(uihost::records().back().text, "\nDo you want to remove selected equation(s)?");
  EXPECT_EQ(uihost::records().back().caption, "Remove Equation(s)");
  // The refused removal still sends one convert notice.
  EXPECT_EQ(f.NoticeCount(kResNoticeConvert), 1);
  // The refusal left E2 selected, so the command can be sent again without a new Select.
  uihost::answer_message_box(IDYES);
  Run(kCmdRemoveEquations);
  EXPECT_EQ(Names(), (std::vector<std::string>{"E1", "E3", "E4"}));
  EXPECT_EQ(Inside(f.wnd()).EquationList().GetItemCount(), 3);
}

TEST_F(EquationCommands, CutCopiesThenRemoves) {
  TempDir store;
  // Gives the test a clipboard store of its own. It has to be set before the cut writes the block;
  // the last argument replaces a value that is already there.
  setenv("TOOLSET_CLIPBOARD_DIR", store.File("clip").c_str(), 1);
  Select({0, 2});
  // Cutting asks the same kind of question as removing, so an answer must be waiting.
  uihost::answer_message_box(IDYES);
  Run(kCmdCut);
  EXPECT_EQ(Names(), (std::vector<std::string>{"E2", "E4"}));
  std::vector<S_EquClipEquation> block;
  EXPECT_TRUE(f.wnd()->EquationCommands().ReadEquationClipboard(&block));
  // The block holds E1 and E3, from rows 0 and 2. It can be read after both have left the manager,
  // so it does not depend on the removed objects.
  EXPECT_EQ(block.size(), 2u);
  // The environment belongs to the whole process and would otherwise reach later tests. The checks
  // above are EXPECTs, which do not leave the test, so this line runs even after one fails.
  unsetenv("TOOLSET_CLIPBOARD_DIR");
}

// Location and enable changes report differently. External gives one project notice and no convert
// notice; Disable adds a convert notice but no project notice; Enable brings the project notices
// to two.
TEST_F(EquationCommands, LocationAndEnableStateOnTheEquationTab) {
  Select({0, 1});
  Run(kCmdExternal);
  EXPECT_EQ(Eq(1)->IsExternal(), 1);
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).EquationList(), 1, 2), "V");
  EXPECT_EQ(f.NoticeCount(kResNoticeConvert), 0);  // location changes send no list
  EXPECT_EQ(f.project.changeNotices.size(), 1u);
  // Cleared so that the check after Disable cannot be satisfied by a mark left from the location
  // change.
  f.manager()->SetModified(0);
  Run(kCmdDisable);
  EXPECT_EQ(Eq(2)->IsEnabled(), 0);
  EXPECT_EQ(EditorFixture::Image(Inside(f.wnd()).EquationList(), 1), 6);
  EXPECT_EQ(f.manager()->IsModified(), 1);
  EXPECT_EQ(f.project.changeNotices.size(), 1u);  // disabling tells the project nothing
  EXPECT_EQ(f.NoticeCount(kResNoticeConvert), 1);
  Run(kCmdEnable);
  EXPECT_EQ(Eq(2)->IsEnabled(), 1);
  EXPECT_EQ(f.project.changeNotices.size(), 2u);
  // On another tab the commands do not touch equations.
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  // Rows 0 and 1 of the equation list were selected before the tab changed; that selection must
  // not be acted on here.
  Run(kCmdInternal);
  EXPECT_EQ(Eq(1)->IsExternal(), 1);
}

TEST_F(EquationCommands, AddEquationsNamesThemAndRefusesBadFileNames) {
  std::string b = f.dir.File("b.wav"), bad = f.dir.File("my-voice.wav");
  WriteWave(b, 8000, 10);
  WriteWave(bad, 8000, 10);
  // Set before the command because an added file takes its format from this setting.
  f.project.options.record7.channelCount = 0;
  // The dialog's answer holds one path a line: a new file, one with a hyphen in its name, and one
  // that is resource 1 already.
  uihost::answer_file_dialog(b + "\n" + bad + "\n" + a);
  uihost::answer_message_box(IDOK);
  Run(kCmdAddEquations);
  // Only accepted files use up a number: b.wav gives EQU0000, the refused file gives nothing, and
  // a.wav gives EQU0001. The existing E1 to E4 do not shift the numbering.
  EXPECT_EQ(Names(), (std::vector<std::string>{"E1", "E2", "E3", "E4", "EQU0000", "EQU0001"}));
  auto* list = static_cast<I_ResList*>(f.manager()->GetResources());
  I_Resource* added = list->Find(b.c_str());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetFile()->GetFormat(), 0);  // the setting names no format: eRES_TYPE_UNKNOWN
  EXPECT_EQ(added->GetFileTime(), FileTime(b));
  EXPECT_EQ(list->GetCount(), 2);  // a.wav was known already
  tagEquEntry entry{};
  // The new equations take ids 5 and 6, so id 6 is the one made from a.wav. Its entry points to
  // resource 1, which shows that the known sound is reused.
  ASSERT_TRUE(Eq(6)->GetEntry(0, &entry));
  EXPECT_EQ(entry.resourceId, 1);
  EXPECT_EQ(entry.volume, Inside(f.wnd()).DefaultVolume());
  EXPECT_EQ(uihost::records().back().text,
            "Following files cannot be added since filenames are unsupported.\n" + bad);
  // One notice covers the whole batch, although two equations were added.
  EXPECT_EQ(f.NoticeCount(kResNoticeConvert), 1);
  EXPECT_EQ(f.manager()->IsModified(), 1);
}

TEST_F(EquationCommands, SoundTabLocationEnableAndFormat) {
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  f.caps()->externalAllowed = 1;
  // The capability changed after Attach, so the columns have to be brought in line before a cell
  // of the new column can be read.
  f.wnd()->SyncSoundColumns();  // the chip now has EXT and R-Size
  CListCtrl& sounds = Inside(f.wnd()).SoundList();
  sounds.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  auto* list = static_cast<I_ResList*>(f.manager()->GetResources());
  // Raised by hand so that the command's clearing of it can be seen.
  list->FindById(1)->SetFlag(2, 1);
  Run(kCmdExternal);
  EXPECT_EQ(list->FindById(1)->GetLocation(), kResLocationExternal);
  EXPECT_EQ(list->FindById(1)->GetFlag(2), 0);
  EXPECT_EQ(EditorFixture::Cell(sounds, 0, 3), "V");
  // Unlike a location change on the equation tab, one on the sound tab does send a convert notice.
  EXPECT_EQ(f.NoticeCount(kResNoticeConvert), 1);
  Run(kCmdDisable);
  EXPECT_EQ(list->FindById(1)->IsEnabled(), 0);
  EXPECT_EQ(EditorFixture::Image(sounds, 0), 2);
  // "Change Format": the choices of the chip, speech ones for a speech resource.
  const auto& choices = Inside(f.wnd()).FormatChoices();
  // An ASSERT, because the next check reads index 1 and would run past a shorter list.
  ASSERT_GE(choices.size(), 2u);
  EXPECT_EQ(choices[1].name, "KAM");
  // The offset from the first command is an index into the format choices, not a format value:
  // offset 1 picks "KAM", whose stored format is 3.
  Run(kCmdChangeFormatFirst + 1);
  EXPECT_EQ(list->FindById(1)->GetFile()->GetFormat(), 3);
  EXPECT_EQ(EditorFixture::Cell(sounds, 0, 2), "KAM");
  Run(kCmdChangeFormatFirst + 99);  // beyond the choices: only the conversion request
  EXPECT_EQ(list->FindById(1)->GetFile()->GetFormat(), 3);
}

TEST_F(EquationCommands, KeysOfTheEquationListRunTheirCommands) {
  // Keys go to the window with the focus, so the list needs it before each key is sent.
  Inside(f.wnd()).EquationList().SetFocus();
  ui::test::key('A', false, true);  // Ctrl+A selects all
  EXPECT_EQ(Inside(f.wnd()).EquationList().GetSelectedCount(), 4u);
  Select({1});
  Inside(f.wnd()).EquationList().SetFocus();
  ui::test::key(VK_UP, false, true);  // Ctrl+Up moves up
  EXPECT_EQ(Names(), (std::vector<std::string>{"E2", "E1", "E3", "E4"}));
  uihost::answer_message_box(IDYES);
  // The selection moved with E2 to row 0, so Delete removes E2 and leaves E1, E3, E4.
  ui::test::key(VK_DELETE);  // Delete removes after the question
  EXPECT_EQ(Names(), (std::vector<std::string>{"E1", "E3", "E4"}));
  // The command depends on the list as well as the key; 0 means that the key runs nothing there.
  EXPECT_EQ(f.wnd()->CommandOfListKey(IDC_SOUND_LIST, VK_INSERT), kCmdAddFiles);
  ui::set_key_state(VK_SHIFT, true);
  EXPECT_EQ(f.wnd()->CommandOfListKey(IDC_EQUATION_LIST, VK_DELETE), 0);
  // Released again so that the pressed Shift does not change how later keys are read.
  ui::set_key_state(VK_SHIFT, false);
  EXPECT_TRUE(uihost::errors().empty());
}

// Enter pressed in the equation list opens the equation editor of the selection, as Modify does.
TEST_F(EquationCommands, EnterInTheEquationListModifiesTheEquation) {
  Select({1});
  Inside(f.wnd()).EquationList().SetFocus();
  int shown = 0;
  // Runs in place of the user when the dialog opens. Counting the calls tells an opened dialog
  // from an ignored key, and IDCANCEL closes it again at once.
  uihost::answer_dialog([&](HWND) {
    ++shown;
    return IDCANCEL;
  });
  ui::test::key(VK_RETURN);
  EXPECT_EQ(shown, 1);
  // Elsewhere Enter runs nothing.
  Inside(f.wnd()).SoundList().SetFocus();
  ui::test::key(VK_RETURN);
  // The count is still 1, so the second Enter opened nothing even though row 1 of the equation
  // list had been selected.
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(EquationCommands, AddFilesAddsSoundsOnceAndQueuesThem) {
  std::string tune = f.dir.File("tune.mid"), b = f.dir.File("b.wav");
  // These four bytes are enough for the file to be accepted as a melody.
  WriteText(tune, "MThd");
  WriteWave(b, 8000, 10);
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  Inside(f.wnd()).SoundList().SetFocus();
  uihost::answer_file_dialog(b + "\n" + tune + "\n" + a);
  ui::test::key(VK_INSERT);  // Insert in the sound list adds files
  auto* list = static_cast<I_ResList*>(f.manager()->GetResources());
  // a.wav was there already, so three chosen files add only two resources: 1 + 2 = 3.
  EXPECT_EQ(list->GetCount(), 3);
  ASSERT_NE(list->Find(tune.c_str()), nullptr);
  EXPECT_EQ(list->Find(tune.c_str())->GetKind(), kResMelody);
  EXPECT_EQ(list->Find(tune.c_str())->GetFile()->GetFormat(), 9);
  EXPECT_EQ(Inside(f.wnd()).SoundList().GetItemCount(), 3);
  EXPECT_EQ(Inside(f.wnd()).ChangeList().GetCount(), 3);  // every chosen file, the known one too
  EXPECT_EQ(f.NoticeCount(kResNoticeConvert), 1);
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(EquationCommands, MoveSoundsUpAndDown) {
  std::string b = f.dir.File("b.wav"), c = f.dir.File("c.wav");
  WriteWave(b, 8000, 10);
  WriteWave(c, 8000, 10);
  // Calls the add step directly, so no file dialog answer is needed. The sound rows are then
  // a.wav, b.wav, c.wav.
  f.wnd()->AddCommands().AddResourceFiles({b, c});
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  CListCtrl& sounds = Inside(f.wnd()).SoundList();
  ASSERT_EQ(sounds.GetItemCount(), 3);
  sounds.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  Run(kCmdMoveResourceUp);
  EXPECT_EQ(EditorFixture::Cell(sounds, 1, 1), "c.wav");
  EXPECT_EQ(EditorFixture::Cell(sounds, 2, 1), "b.wav");
  // The selection went with c.wav to row 1, which is why the next commands need no new selection.
  EXPECT_EQ(sounds.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
  Run(kCmdMoveResourceDown);
  EXPECT_EQ(EditorFixture::Cell(sounds, 2, 1), "c.wav");
  Run(kCmdMoveResourceDown);  // in the last row: stays
  EXPECT_EQ(EditorFixture::Cell(sounds, 2, 1), "c.wav");
}

TEST_F(EquationCommands, RemoveKeepsSoundsThatEquationsUse) {
  std::string b = f.dir.File("b.wav");
  WriteWave(b, 8000, 10);
  f.wnd()->AddCommands().AddResourceFiles({b});
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  // Works on the list of the active tab, so the sound tab must be open first. It selects the used
  // a.wav together with the unused b.wav.
  f.wnd()->SelectAllOfActiveList();
  uihost::answer_message_box(IDOK);
  Run(kCmdRemoveResources);
  auto* list = static_cast<I_ResList*>(f.manager()->GetResources());
  // The command handles each sound by itself: a used one does not keep the unused one from being
  // removed.
  EXPECT_EQ(list->GetCount(), 1);  // a.wav stays: four equations use it
  EXPECT_EQ(Inside(f.wnd()).SoundList().GetItemCount(), 1);
  EXPECT_EQ(uihost::records().back().text, "Some resource used in equation.\nCannot remove it!");
}

namespace {
class RemoveWithSingleEquations : public ::testing::Test {
 protected:
  // The configuration text goes to the constructor, so the option is in place before the test
  // attaches the window.
  RemoveWithSingleEquations() : f("[SVKResEditorConfig]\nDeleteSingleContainedEquation=1\n") {}
  EditorFixture f;
};
}  // namespace

TEST_F(RemoveWithSingleEquations, AOneEntryEquationGoesWithItsSound) {
  std::string a = f.dir.File("a.wav"), b = f.dir.File("b.wav");
  WriteWave(a, 8000, 10);
  WriteWave(b, 8000, 10);
  svresmgr::ModelData d;
  d.resources = {Speech(1, a), Speech(2, b)};
  // Sound 1 is used by one equation with a single entry, so both go. Sound 2 is used by "BOTH",
  // which has two entries, and by "B_AGAIN", so it stays with both of them.
  d.equations = {Equation(1, "ONLY_A", {Entry(1)}), Equation(2, "BOTH", {Entry(2), Entry(2)}),
                 Equation(3, "B_AGAIN", {Entry(2)})};
  f.AddResourceFile("Rm.qres", d);
  f.Attach();
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  f.wnd()->SelectAllOfActiveList();
  uihost::answer_message_box(IDOK);
  f.wnd()->SendMessage(WM_COMMAND, kCmdRemoveResources, 0);
  auto* list = static_cast<I_ResList*>(f.manager()->GetResources());
  EXPECT_EQ(list->FindById(1), nullptr);
  EXPECT_NE(list->FindById(2), nullptr);  // two equations use b.wav
  EXPECT_EQ(Inside(f.wnd()).EquationList().GetItemCount(), 2);
}

TEST_F(EquationCommands, ShowFiltersHideRowsButTheMemoryBarStillUpdates) {
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  // The command is a toggle: this run hides the internal sounds and the third run shows them
  // again. The only sound here is internal, so the count goes from 1 to 0 and back.
  Run(kCmdShowInternal);
  EXPECT_EQ(Inside(f.wnd()).ViewFlag(0), 0);
  EXPECT_EQ(Inside(f.wnd()).SoundList().GetItemCount(), 0);
  Run(kCmdShowExternal);
  EXPECT_EQ(Inside(f.wnd()).SoundList().GetItemCount(), 0);  // both filters off: empty
  EXPECT_EQ(Inside(f.wnd()).MemoryBar().m_showUsed, 1);
  Run(kCmdShowInternal);
  EXPECT_EQ(Inside(f.wnd()).SoundList().GetItemCount(), 1);
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_EQUATION));
  Run(kCmdShowInternal);
  EXPECT_EQ(Inside(f.wnd()).EquationList().GetItemCount(), 0);
  // The equation tab has its own flag: index 2 drops to 0 while index 0, which the sound tab uses,
  // keeps its 1.
  EXPECT_EQ(Inside(f.wnd()).ViewFlag(2), 0);
  EXPECT_EQ(Inside(f.wnd()).ViewFlag(0), 1);
}

TEST_F(EquationCommands, NscAndSpcLevelsOfSelectedSpeech) {
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  f.caps()->nscAllowed = 1;
  f.caps()->velAllowed = 1;
  f.wnd()->SyncSoundColumns();
  Inside(f.wnd()).SoundList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  auto* r = static_cast<I_ResList*>(f.manager()->GetResources())->FindById(1);
  r->SetFlag(2, 1);
  // The two level ranges start differently. NSC starts at level 1, so offset 2 gives level 3; SPC
  // starts at level 0, so the same offset further down gives level 2.
  Run(kCmdNscLevelFirst + 2);  // level 3
  EXPECT_EQ(r->GetSettings()->IsNscOn(), 1);
  EXPECT_EQ(r->GetSettings()->GetLevel(kResLevelNsc), 3);
  EXPECT_EQ(r->GetFlag(2), 0);
  Run(kCmdNscOff);
  EXPECT_EQ(r->GetSettings()->IsNscOn(), 0);
  // Switching NSC off also sets its level to 0, so the earlier 3 is not kept for switching it on
  // again.
  EXPECT_EQ(r->GetSettings()->GetLevel(kResLevelNsc), 0);
  Run(kCmdSpcLevelFirst + 2);
  EXPECT_EQ(r->GetSettings()->GetLevel(kResLevelSpc), 2);
  // No column sync follows, so the command itself looks at the capability when it runs.
  f.caps()->velAllowed = 0;
  Run(kCmdSpcLevelFirst + 3);  // without SPC support the level goes to 0
  EXPECT_EQ(r->GetSettings()->GetLevel(kResLevelSpc), 0);
  uihost::answer_message_box(IDOK);
  Run(kCmdNotImplemented1);
  EXPECT_EQ(uihost::records().back().text, "Not implement yet!");
}

TEST_F(EquationCommands, AutoRenameNamesTheSelectedEquationsInRowOrder) {
  Select({1, 3});
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_AN_SELECTED_ITEMS), BST_CHECKED);
    // Prefix "SND" with two digits gives SND00 and SND01. Counting starts at 0 and runs over the
    // selected rows only, so E1 and E3 use up no number.
    SetDlgItemText(h, IDC_AN_PREFIX, "SND");
    SetDlgItemText(h, IDC_AN_DIGITS, "2");
    return IDOK;
  });
  Run(kCmdAutoRename);
  EXPECT_EQ(Names(), (std::vector<std::string>{"E1", "SND00", "E3", "SND01"}));
  EXPECT_EQ(f.manager()->IsModified(), 1);
}

namespace {
// Prepares the data and the capabilities but leaves Attach to the test, so the boost text is in
// place before the window reads it.
class Boost : public ::testing::Test {
 protected:
  void SetUp() override {
    a = f.dir.File("a.wav");
    WriteWave(a, 8000, 10);
    svresmgr::ModelData d;
    d.resources = {Speech(1, a)};
    f.AddResourceFile("Boost.qres", d);
    f.caps()->volumeBoost = 1;
    f.caps()->boostLevels = "0,,3,6.5,";
  }
  EditorFixture f{"[SVKResEditorConfig]\nHideVolumeBoost=0\n"};
  std::string a;
};
}  // namespace

TEST_F(Boost, LevelsComeFromTheCapabilityTextAndApplyToSpeech) {
  f.Attach();
  // Empty fields are skipped, not read as 0: "0,,3,6.5," has five fields and yields three levels.
  EXPECT_EQ(Inside(f.wnd()).BoostLevels(), (std::vector<float>{0.0f, 3.0f, 6.5f}));
  float v = 4.0f;
  // The value is both input and output: 4 is not among 0, 3 and 6.5, so the call returns 1 and
  // sets it to 0. For 3, which is a level, it returns 0.
  EXPECT_EQ(f.wnd()->ResourceCommands().IsOtherThanLevels(&v, 1), 1);
  EXPECT_EQ(v, 0.0f);
  v = 3.0f;
  EXPECT_EQ(f.wnd()->ResourceCommands().IsOtherThanLevels(&v, 1), 0);
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  Inside(f.wnd()).SoundList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  // The offset counts parsed levels, not text fields, so offset 1 is 3 and not the empty field.
  f.wnd()->SendMessage(WM_COMMAND, kCmdBoostLevelFirst + 1, 0);
  auto* r = static_cast<I_ResList*>(f.manager()->GetResources())->FindById(1);
  EXPECT_FLOAT_EQ(r->GetSettings()->GetVolumeBoost(), 3.0f);
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).SoundList(), 0, Inside(f.wnd()).Column(9).index), "3");
  EXPECT_EQ(Inside(f.wnd()).ChangeList().GetCount(), 1);
  f.wnd()->SendMessage(WM_COMMAND, kCmdBoostLevelFirst + 5, 0);  // beyond the levels: nothing
  EXPECT_FLOAT_EQ(r->GetSettings()->GetVolumeBoost(), 3.0f);
}

TEST(LcdList, DoubleClickOnEnableAndLocationColumns) {
  EditorFixture f;
  svresmgr::ModelData d;
  std::string logo = f.dir.File("logo.bmp");
  WriteText(logo, "BM");
  d.resources = {Image(1, logo)};
  f.AddResourceFile("Lcd.qres", d);
  // Set before Attach, so no separate column sync is needed.
  f.caps()->externalAllowed = 1;
  f.Attach();
  // Sends the notification a list control gives its parent on a double click, always for row 0.
  // This tests the column handling without depending on where the cells are drawn.
  auto click = [&](int column) {
    NMITEMACTIVATE nm{};
    nm.hdr.hwndFrom = Inside(f.wnd()).LcdList().m_hWnd;
    nm.hdr.idFrom = IDC_LCD_LIST;
    nm.hdr.code = NM_DBLCLK;
    nm.iItem = 0;
    nm.iSubItem = column;
    f.wnd()->SendMessage(WM_NOTIFY, IDC_LCD_LIST, reinterpret_cast<LPARAM>(&nm));
  };
  auto* r = static_cast<I_ResList*>(f.manager()->GetResources())->FindById(1);
  click(0);
  EXPECT_EQ(r->IsEnabled(), 0);
  EXPECT_EQ(EditorFixture::Image(Inside(f.wnd()).LcdList(), 0), 2);
  click(2);
  EXPECT_EQ(r->GetLocation(), kResLocationExternal);
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).LcdList(), 0, 2), "V");
  // The double click toggles, so a second one on the same column brings the location back to
  // internal. The modified flag stays set although the location is as before.
  click(2);
  EXPECT_EQ(r->GetLocation(), kResLocationInternal);
  EXPECT_EQ(f.manager()->IsModified(), 1);
}

TEST_F(EquationCommands, AddAsOneEquationTakesEveryAcceptedFile) {
  std::string b = f.dir.File("b.wav");
  WriteWave(b, 8000, 10);
  f.wnd()->AddCommands().AddAsOneEquationFromFiles({b, a});
  EXPECT_EQ(Names().back(), "EQU0000");
  // The four existing equations take rows 0 to 3, so the new one is in row 4. Its text keeps the
  // order in which the files were passed.
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).EquationList(), 4, 3), "b + a");
  // Only refused names: no equation is left, but the file is marked modified.
  f.manager()->SetModified(0);
  uihost::answer_message_box(IDOK);
  f.wnd()->AddCommands().AddAsOneEquationFromFiles({f.dir.File("bad name.wav")});
  // Still the five from before, four from the fixture and EQU0000.
  EXPECT_EQ(Names().size(), 5u);
  EXPECT_EQ(f.manager()->IsModified(), 1);
}
