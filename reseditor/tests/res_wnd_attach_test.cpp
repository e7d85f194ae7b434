// The resource window made, attached to a project and switched between resource files.
#include <gtest/gtest.h>

#include "base/cu_string_list.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/window.h"
#include "reseditor/tests/res_editor_test_support.h"
#include "reseditor/tests/res_wnd_inside.h"
#include "tests/support/uitest.h"

using namespace restest;

namespace {

// Two speech files (one missing and disabled), a melody, a silence, an image and two equations.
class Attached : public ::testing::Test {
 protected:
  // The settings text goes straight to EditorFixture, so a derived fixture such as
  // WithoutMemoryBar can run the same set-up with settings of its own.
  explicit Attached(const std::string& settings = std::string()) : f(settings) {}
  // Stops short of f.Attach(), so that a test can still change the chip capabilities, the body
  // name or the project options before the editor reads them.
  void SetUp() override {
    hello = f.dir.File("hello.wav");
    WriteWave(hello, 8000, 800);
    tune = f.dir.File("tune.mid");
    WriteText(tune, "MThd");
    logo = f.dir.File("logo.bmp");
    WriteText(logo, "BM");
    svresmgr::ModelData d;
    d.totalSize = 1000;
    d.usedSize = 500;
    d.addedSize = 100;
    d.usedPercent = 50;
    d.folders = {"C:\\proj\\sounds\\"};
    // bye.wav is never written, which makes resource 2 the missing file. The wave is a real one,
    // while the melody and the image hold just their first few bytes.
    d.resources = {Speech(1, hello), Speech(2, f.dir.File("bye.wav")), Melody(3, tune), Silence(4, 100),
                   Image(5, logo)};
    d.resources[1].enabled = 0;
    // GREET plays resource 1, resource 2 twice and silence 4, which is the text "hello + 2*bye +
    // [100 MSEC]" expected from the equation list.
    d.equations = {Equation(1, "GREET", {Entry(1), Entry(2, 2), Entry(4)}), Equation(2, "TUNE", {Entry(3)})};
    d.equations[1].enabled = 0;
    file = f.AddResourceFile("Voice.qres", d);
    // These flags decide which columns the sound list shows: clearing nscAllowed and
    // externalAllowed later takes away NSC, EXT and R-Size.
    tagResMgrCapabilities* c = f.caps();
    c->nscAllowed = 1;
    c->externalAllowed = 1;
    c->velAllowed = 1;
    c->melodyAllowed = 1;
  }
  EditorFixture f;
  std::string hello, tune, logo, file;
};

}  // namespace

TEST(CreateResWnd, ParentThatIsNotAWindowGivesZeroAndNull) {
  // A junk value that is not null, so the check below can tell that a failed call overwrites the
  // pointer.
  I_IDEResourceWndEx* face = reinterpret_cast<I_IDEResourceWndEx*>(1);
  EXPECT_EQ(CreateResourceWindow(nullptr, reinterpret_cast<HWND>(0x7777), &face), 0);
  EXPECT_EQ(face, nullptr);
  // face is null already after the first call, so here the return value alone is tested.
  EXPECT_EQ(CreateResourceWindow(nullptr, nullptr, &face), 0);
}

TEST(Settings, MissingFileGivesDefaultsAndNineColumns) {
  EditorFixture f;
  const S_ResEditorSettings& s = Inside(f.wnd()).Settings();
  EXPECT_EQ(s.hideReSampling, 1);
  EXPECT_EQ(s.hideVolumeBoost, 1);
  EXPECT_EQ(s.autoConvert, 1);
  EXPECT_EQ(s.showUsedResourceSize, 1);
  EXPECT_EQ(s.defaultSpeechFormat, "eRES_TYPE_UNKNOWN");
  std::vector<std::string> expected = {"Index", "Name", "Format", "EXT", "R-Size", "NSC", "SPC", "Type", "Encoded Size"};
  EXPECT_EQ(EditorFixture::Headers(Inside(f.wnd()).SoundList()), expected);
  // Column takes a record number and gives the display index, or -1 for a hidden column. With
  // records 9 and 10 hidden, record 11 (Encoded Size) moves up to index 8, the last of the nine.
  for (int rec : {0, 1, 2, 3, 4, 5, 6, 7, 11}) EXPECT_GE(Inside(f.wnd()).Column(rec).index, 0) << rec;
  EXPECT_EQ(Inside(f.wnd()).Column(11).index, 8);
  EXPECT_EQ(Inside(f.wnd()).Column(9).index, -1);
  EXPECT_EQ(Inside(f.wnd()).Column(10).index, -1);
  EXPECT_EQ(Inside(f.wnd()).GetActiveTab(), kTabEquations);
  EXPECT_EQ(Inside(f.wnd()).IsTimerRunning(), 1);
  EXPECT_NE(Inside(f.wnd()).PreviewModule(), nullptr);
  EXPECT_NE(Inside(f.wnd()).LedConverter(), nullptr);
}

TEST(Settings, ShownBoostAndResampleGiveElevenColumnsAndOtherKeysApply) {
  EditorFixture f("[SVKResEditorConfig]\nHideReSampling=0\nHideVolumeBoost=0\nHideEquationList=1\nAutoConvert=0\n");
  std::vector<std::string> expected = {"Index", "Name", "Format",           "EXT",      "R-Size",      "NSC",
                                       "SPC",   "Type", "Volume Boost(db)", "ReSample", "Encoded Size"};
  EXPECT_EQ(EditorFixture::Headers(Inside(f.wnd()).SoundList()), expected);
  // The settings text does not name a speech format, so the default must survive beside the keys
  // that are set.
  EXPECT_EQ(Inside(f.wnd()).Settings().defaultSpeechFormat, "eRES_TYPE_UNKNOWN");
  EXPECT_EQ(Inside(f.wnd()).Settings().autoConvert, 0);
  // HideEquationList=1 takes away the tab that is active by default, so the editor starts on the
  // sounds.
  EXPECT_EQ(Inside(f.wnd()).GetActiveTab(), kTabSounds);
}

TEST_F(Attached, SetProjectFillsTheFourListsWithCellsAndIcons) {
  f.Attach();
  C_IDEResourceWndEx* w = f.wnd();
  // Three of the five resources land here: the image goes to the LCD list, and the silence shows
  // up in the text of GREET instead.
  ASSERT_EQ(Inside(w).SoundList().GetItemCount(), 3);
  auto row = [&](int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < 9; ++c) cells.push_back(EditorFixture::Cell(Inside(w).SoundList(), r, c));
    return cells;
  };
  EXPECT_EQ(row(0), (std::vector<std::string>{"0", "hello.wav", "WAV", "X", "-", "Off", "Off", "Speech", "100"}));
  EXPECT_EQ(row(1), (std::vector<std::string>{"1", "bye.wav", "WAV", "X", "-", "Off", "Off", "Speech", "100"}));
  // A melody has no NSC or SPC state, so those cells show a dash and not Off. Its R-Size dash has
  // a space on each side, unlike the one in a speech row.
  EXPECT_EQ(row(2), (std::vector<std::string>{"2", "tune.mid", "MIDI", "X", " - ", "-", "-", "Melody", "100"}));
  EXPECT_EQ(EditorFixture::Image(Inside(w).SoundList(), 0), 0);
  // bye.wav was disabled, but the enabled GREET uses it: opening the file enables it (missing: 1).
  EXPECT_EQ(EditorFixture::Image(Inside(w).SoundList(), 1), 1);
  // The item data is the resource ID, not the row number: row 2 leads to resource 3.
  EXPECT_EQ(Inside(w).SoundList().GetItemData(2), 3u);

  ASSERT_EQ(Inside(w).EquationList().GetItemCount(), 2);
  EXPECT_EQ(EditorFixture::Cell(Inside(w).EquationList(), 0, 1), "GREET");
  EXPECT_EQ(EditorFixture::Cell(Inside(w).EquationList(), 0, 2), "X");
  EXPECT_EQ(EditorFixture::Cell(Inside(w).EquationList(), 0, 3), "hello + 2*bye + [100 MSEC]");
  EXPECT_EQ(EditorFixture::Image(Inside(w).EquationList(), 0), 5);  // enabled, a file missing
  EXPECT_EQ(EditorFixture::Image(Inside(w).EquationList(), 1), 6);  // disabled, complete

  ASSERT_EQ(Inside(w).LcdList().GetItemCount(), 1);
  EXPECT_EQ(EditorFixture::Cell(Inside(w).LcdList(), 0, 1), "logo.bmp");
  EXPECT_EQ(EditorFixture::Cell(Inside(w).LcdList(), 0, 3), "Image");
  EXPECT_EQ(Inside(w).HasLcdTab(), 1);

  CListBox* dirs = Inside(w).DirectoryEditor().GetListBox();
  // The file names one folder, yet the box has two rows, so its count must not be taken for the
  // number of directories.
  ASSERT_EQ(dirs->GetCount(), 2);
  CString first;
  dirs->GetText(0, first);
  EXPECT_STREQ(first, "C:\\proj\\sounds\\");

  // The chip's extensions carry their dots; the formats offered follow them.
  EXPECT_STREQ(Inside(w).SoundExtensions().GetAt(0), ".wav");
  EXPECT_STREQ(Inside(w).LcdExtensions().GetAt(0), ".bmp");
  ASSERT_GE(Inside(w).FormatChoices().size(), 3u);
  // 2 is also the code that the type-name table gives for eRES_TYPE_WAV; the name offered to the
  // user is the short one.
  EXPECT_EQ(Inside(w).FormatChoices()[0].format, 2);
  EXPECT_EQ(Inside(w).FormatChoices()[0].name, "WAV");
  EXPECT_EQ(Inside(w).VolumeMax(), 15);
  EXPECT_EQ(Inside(w).DefaultVolume(), 1);
  EXPECT_EQ(f.project.activeFile, file);
  // Attaching is quiet: no active-file notice to the shell.
  EXPECT_EQ(f.NoticeCount(kResNoticeActiveFile), 0);
}

TEST_F(Attached, NscLevelsAndReservedSizesShowForAChipThatHasThem) {
  f.manager();  // the file is rewritten with levels before attaching
  svresmgr::ModelData d;
  std::string text = ReadText(file);
  // The file from SetUp is parsed and written back with changes to resource 1 only, so the other
  // rows and the equations stay as the fixture made them.
  ASSERT_TRUE(svresmgr::ParseQres(text, &d));
  d.resources[0].nscOn = 1;
  d.resources[0].nscLevel = 0;
  d.resources[0].spcLevel = 2;
  d.resources[0].reservedSize = 64;
  d.resources[0].location = kResLocationExternal;
  WriteText(file, svresmgr::WriteQres(d));
  f.Attach();
  CListCtrl& l = Inside(f.wnd()).SoundList();
  // An external location turns the EXT cell from X to V, and the reserved size then takes the
  // place of the dash in R-Size.
  EXPECT_EQ(EditorFixture::Cell(l, 0, 3), "V");
  EXPECT_EQ(EditorFixture::Cell(l, 0, 4), "64");
  EXPECT_EQ(EditorFixture::Cell(l, 0, 5), "L1");  // level 0 shows and is stored as 1
  EXPECT_EQ(EditorFixture::Cell(l, 0, 6), "L2");
  I_Resource* r = static_cast<I_ResList*>(f.manager()->GetResources())->FindById(1);
  EXPECT_EQ(r->GetSettings()->GetLevel(kResLevelNsc), 1);
}

TEST_F(Attached, ChipWithoutNscOrReservedSizeHidesThoseColumns) {
  f.caps()->nscAllowed = 0;
  f.caps()->externalAllowed = 0;
  f.Attach();
  std::vector<std::string> expected = {"Index", "Name", "Format", "SPC", "Type", "Encoded Size"};
  EXPECT_EQ(EditorFixture::Headers(Inside(f.wnd()).SoundList()), expected);
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).SoundList(), 0, 1), "hello.wav");
  // With EXT, R-Size and NSC gone, Type moves from index 7 to 4. Cells are read by display index,
  // so code that uses fixed positions would read the wrong column.
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).SoundList(), 0, 4), "Speech");
  // A chip that has them again shows them at their record positions.
  f.caps()->nscAllowed = 1;
  f.caps()->externalAllowed = 1;
  // Brings the header in line with the changed flags without a new Attach: six columns become nine
  // again.
  f.wnd()->SyncSoundColumns();
  EXPECT_EQ(EditorFixture::Headers(Inside(f.wnd()).SoundList()).size(), 9u);
  // A column put back at the end of the header, not in its old place, would give a higher index
  // here.
  EXPECT_EQ(Inside(f.wnd()).Column(4).index, 4);
}

TEST_F(Attached, ChipWithoutLcdExtensionsHidesTheLcdTab) {
  // The body name selects the chip. This one has no LCD extensions, and that is enough to hide the
  // tab although the file holds an image.
  f.project.bodyName = "K745A020";
  f.Attach();
  EXPECT_EQ(Inside(f.wnd()).HasLcdTab(), 0);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_LCD)));
  EXPECT_EQ(Inside(f.wnd()).LcdExtensions().GetCount(), 0);
  EXPECT_STREQ(Inside(f.wnd()).MelodyExtensions().GetAt(1), ".kcm");
}

TEST_F(Attached, SampleRatesFollowTheSystemClock) {
  f.project.options.systemClock = 12000000;
  f.Attach();
  const std::vector<unsigned>& rates = Inside(f.wnd()).SampleRates();
  ASSERT_EQ(rates.size(), 22u);
  // The rates fit clock / 128 / n, rounded down, for n from 2 to 23: 12000000 / 128 / 2 is 46875,
  // n = 4 gives 23437.5 and so 23437, and n = 23 gives 4076. The next step, n = 24, would be 3906
  // and is not in the list.
  EXPECT_EQ(rates.front(), 46875u);
  EXPECT_EQ(rates[1], 31250u);
  EXPECT_EQ(rates[2], 23437u);
  EXPECT_EQ(rates[20], 4261u);
  EXPECT_EQ(rates.back(), 4076u);
  // The highest rate for this clock would be 1000000 / 128 / 2 = 3906, which the 12 MHz list
  // leaves out as well. The list ends up empty, but the call still answers 1.
  EXPECT_EQ(f.wnd()->UpdateSampleRates(1000000, 0), 1);
  EXPECT_TRUE(Inside(f.wnd()).SampleRates().empty());
  f.project.bodyName = "Q720H001";
  f.wnd()->UpdateSampleRates(4096000, 1);
  // For this body, with 1 as the second argument, the clock counts double: 4096000 becomes 8192000
  // and the first rate is 32000, not 16000.
  EXPECT_EQ(Inside(f.wnd()).SampleRates().front(), 8192000u / 128 / 2);
}

TEST_F(Attached, ComboSwitchSavesOpensAndPostsTheActiveFileNotice) {
  svresmgr::ModelData other;
  other.resources = {Speech(1, hello)};
  std::string second = f.AddResourceFile("Music.qres", other);
  f.Attach();
  HWND combo = GetDlgItem(f.wnd()->m_hWnd, IDC_RESOURCE_FILE_COMBO);
  ui::test::choose(combo, 1);
  // The active-file notice is posted, not sent, so it can be counted only after the queue has been
  // pumped.
  msg::pump_messages();
  EXPECT_STREQ(f.manager()->GetFileName(), second.c_str());
  EXPECT_EQ(f.NoticeCount(kResNoticeActiveFile), 1);
  EXPECT_EQ(f.project.activeFile, second);
  // Music.qres has no equations, so an empty list shows that the rows of the first file were
  // cleared on the switch.
  EXPECT_EQ(Inside(f.wnd()).EquationList().GetItemCount(), 0);
  // The same file again, in other letter case, is not reopened.
  std::string upper = second;
  // Only the last 10 characters, the length of Music.qres, change case; the folder part of the
  // path stays as it was.
  for (char& c : upper.replace(upper.size() - 10, 10, "MUSIC.QRES")) (void)c;
  f.face()->SelectResourceFile(upper.c_str());
  msg::pump_messages();
  EXPECT_EQ(f.NoticeCount(kResNoticeActiveFile), 1);
  // A path that is not listed changes nothing.
  f.face()->SelectResourceFile("/nowhere/else.qres");
  EXPECT_STREQ(f.face()->GetSelectedResourceFile(), second.c_str());
}

// Edits to a file that cannot be written are neither dropped nor silently lost: the user is told and
// the editor stays on the file.
TEST_F(Attached, UnwritableFileKeepsTheEditsAndTellsTheUser) {
  svresmgr::ModelData other;
  other.resources = {Speech(1, hello)};
  std::string second = f.AddResourceFile("Music.qres", other);
  f.Attach();
  auto* list = static_cast<I_ResList*>(f.manager()->GetResources());
  ASSERT_NE(list->FindById(1), nullptr);
  list->FindById(1)->SetEnabled(0);
  // The resource was changed directly, so the manager is told here that there is something to
  // save. Without unsaved edits the failing save would not be put to the test.
  f.manager()->SetModified(1);
  // The file's place is taken by a folder: no save can replace it.
  ASSERT_TRUE(pfs::RemoveTree(file));
  ASSERT_TRUE(pfs::CreateFolderTree(file));
  // The answer has to be waiting before the switch, because the message box opens inside the code
  // under test.
  uihost::answer_message_box(IDOK);
  HWND combo = GetDlgItem(f.wnd()->m_hWnd, IDC_RESOURCE_FILE_COMBO);
  ui::test::choose(combo, 1);
  msg::pump_messages();
  int boxes = 0;
  for (const auto& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) {
      ++boxes;
      EXPECT_NE(r.text.find("Cannot save the resource file " + file), std::string::npos) << r.text;
    }
  // Exactly one box: a second would mean that the same failed save was reported twice.
  EXPECT_EQ(boxes, 1);
  EXPECT_STREQ(f.manager()->GetFileName(), file.c_str());
  // The combo was set to entry 1, yet after the failed save the selected file must agree with the
  // manager's file again.
  EXPECT_STREQ(f.face()->GetSelectedResourceFile(), file.c_str());
  EXPECT_EQ(f.manager()->IsModified(), 1);
  EXPECT_EQ(list->FindById(1)->IsEnabled(), 0);
  EXPECT_EQ(f.RecordTexts().back(), "Error: (" + file + ") Cannot save the resource file.");
  // Writable again: the switch goes ahead and the edits are in the file.
  ASSERT_TRUE(pfs::RemoveTree(file));
  ui::test::choose(combo, 1);
  msg::pump_messages();
  EXPECT_STREQ(f.manager()->GetFileName(), second.c_str());
  EXPECT_TRUE(pfs::IsRegularFile(file));
}

TEST_F(Attached, UnreadableResourceFileIsReportedAndNeverOverwritten) {
  std::string broken = f.dir.File("Broken.qres");
  WriteText(broken, "this is not a resource file\n");
  f.project.AddResourceFile(broken);
  std::string fresh = f.dir.File("Fresh.qres");
  // Registered but never written, unlike Broken.qres, so the test sees a missing file and an
  // unreadable one handled differently.
  f.project.AddResourceFile(fresh);
  f.Attach();
  HWND combo = GetDlgItem(f.wnd()->m_hWnd, IDC_RESOURCE_FILE_COMBO);
  // The entries follow the order of adding: 0 is Voice.qres from SetUp, 1 is Broken.qres and 2 is
  // Fresh.qres.
  ui::test::choose(combo, 1);
  msg::pump_messages();
  EXPECT_EQ(ReadText(broken), "this is not a resource file\n");
  std::vector<std::string> texts = f.RecordTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Error: (" + broken + ") Cannot open the resource file; it was left unchanged.");
  // Kind 3 goes with an error line; the start and summary lines of the settings check have kind 1.
  EXPECT_EQ(f.RecordKinds().back(), 3);
  // A file that does not exist yet is made.
  ui::test::choose(combo, 2);
  msg::pump_messages();
  EXPECT_TRUE(pfs::IsRegularFile(fresh));
  EXPECT_STREQ(f.manager()->GetFileName(), fresh.c_str());
  // Read once more after the next switch, because a switch can save the file being left and that
  // would be another chance to overwrite it.
  EXPECT_EQ(ReadText(broken), "this is not a resource file\n");
}

TEST_F(Attached, InterfaceAnswersAroundSuspendAndResume) {
  f.Attach();
  I_IDEResourceWndEx* w = f.face();
  EXPECT_EQ(w->Reserved17(), 0);
  EXPECT_EQ(w->IsEditorChild(nullptr), 0);
  EXPECT_EQ(w->IsEditorChild(GetDlgItem(f.wnd()->m_hWnd, IDC_SOUND_LIST)), 1);
  // The window that holds the editor is not part of it; only windows inside count.
  EXPECT_EQ(w->IsEditorChild(f.parent), 0);
  EXPECT_EQ(w->CanCopy(), 0);  // nothing selected
  Inside(f.wnd()).EquationList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(w->CanCopy(), 1);
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  EXPECT_EQ(Inside(f.wnd()).GetActiveTab(), kTabSounds);
  // The equation is still selected, but CanCopy goes by the list on the active tab, and no sound
  // is selected.
  EXPECT_EQ(w->CanCopy(), 0);
  EXPECT_EQ(w->Suspend(), 1);
  EXPECT_EQ(Inside(f.wnd()).IsTimerRunning(), 0);
  EXPECT_FALSE(IsWindowEnabled(Inside(f.wnd()).SoundList().m_hWnd));
  EXPECT_EQ(f.project.buildTexts, std::vector<std::string>{"|"});
  // Resume answers what the manager answers to clearing its modified state: the state it had.
  f.manager()->SetModified(1);
  EXPECT_EQ(w->Resume(), 1);
  EXPECT_EQ(f.manager()->IsModified(), 0);
  w->Suspend();
  // The first Resume cleared the modified state, so this one has 0 to hand back. That is no sign
  // of failure: the timer runs and the list is enabled again.
  EXPECT_EQ(w->Resume(), 0);
  EXPECT_EQ(Inside(f.wnd()).IsTimerRunning(), 1);
  EXPECT_TRUE(IsWindowEnabled(Inside(f.wnd()).SoundList().m_hWnd));
  f.Detach();
  // Without an attached project Resume must still return, with 0, and the sound list is empty.
  EXPECT_EQ(w->Resume(), 0);
  EXPECT_EQ(Inside(f.wnd()).SoundList().GetItemCount(), 0);
}

TEST_F(Attached, DetachingAModifiedFileTellsTheProject) {
  f.Attach();
  f.manager()->SetModified(1);
  f.Detach();
  // Asserted, not just expected, because the next line reads element 0.
  ASSERT_EQ(f.project.changeNotices.size(), 1u);
  EXPECT_EQ(f.project.changeNotices[0], (std::vector<int>{1, 0, 0}));
}

TEST_F(Attached, DirectoryEditsGoBackToTheManager) {
  f.Attach();
  C_ListBoxDirEx& ed = Inside(f.wnd()).DirectoryEditor();
  EXPECT_EQ(ed.AddEntry("  D:\\more  "), 1);
  // The edited directories reach the manager by message, so it still has to be pumped. The entry
  // arrives trimmed and closed with a backslash.
  msg::pump_messages();
  ASSERT_EQ(f.manager()->GetDirectoryCount(), 2);
  EXPECT_STREQ(f.manager()->GetDirectory(1), "D:\\more\\");
  EXPECT_EQ(f.manager()->IsModified(), 1);
  f.wnd()->AddResourceDirectory("C:\\PROJ\\SOUNDS\\x.wav");  // known, case ignored
  // Only the folder part of the path counts, and it matches the entry from SetUp, so no second
  // copy is added.
  EXPECT_EQ(f.manager()->GetDirectoryCount(), 2);
  f.wnd()->AddResourceDirectory("E:\\new\\y.wav");
  // A folder taken from a file path goes in front, at index 0, whereas the entry typed into the
  // editor went to the end.
  EXPECT_STREQ(f.manager()->GetDirectory(0), "E:\\new\\");
}

TEST_F(Attached, ResourceWindowCaptures) {
  f.Attach();
  // The equations tab is active after attaching, so the first capture needs no click.
  ExpectMatchesGolden(f.wnd()->m_hWnd, "resource_window_equations.png");
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  ExpectMatchesGolden(f.wnd()->m_hWnd, "resource_window_sounds.png");
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_DIRECTORY));
  ExpectMatchesGolden(f.wnd()->m_hWnd, "resource_window_directories.png");
}

TEST_F(Attached, RefillKeepsLeadingRowsAndDeletesTheRest) {
  f.Attach();
  CListCtrl& l = Inside(f.wnd()).SoundList();
  ASSERT_EQ(l.GetItemCount(), 3);
  I_ResList* list = static_cast<I_ResList*>(f.manager()->GetResources());
  // Remove takes a resource ID, not a position: with 1 and 2 gone, the melody with ID 3 is the one
  // sound left.
  list->Remove(1);
  list->Remove(2);
  f.wnd()->RefreshSoundList();
  ASSERT_EQ(l.GetItemCount(), 1);
  // Row 0 held hello.wav before. Old text here would mean that the refill kept the row without
  // rewriting its cells.
  EXPECT_EQ(EditorFixture::Cell(l, 0, 1), "tune.mid");
  EXPECT_EQ(EditorFixture::Cell(l, 0, 0), "0");
  // A melody's info tip has no sampling lines; a speech's has them.
  std::string tip = f.wnd()->BuildInfoTip(0);
  // A result of 0 means that the tip starts with the full path of the file.
  EXPECT_EQ(tip.find(tune), 0u);
  EXPECT_NE(tip.find("\n\nModified:\t"), std::string::npos);
  EXPECT_EQ(tip.find("Sampling rate"), std::string::npos);
}

TEST_F(Attached, DirectoryToolWindowTakesTheHighestFreeId) {
  EXPECT_TRUE(IsWindow(GetDlgItem(f.wnd()->m_hWnd, 32767)));
  // The directory tool window already has 32767, so the next free number below it is given. No
  // project is attached, as the tool window exists without one.
  EXPECT_EQ(f.wnd()->FindFreeControlId(), 32766);
  EXPECT_EQ(f.face()->IsEditorChild(GetDlgItem(f.wnd()->m_hWnd, 32767)), 1);
}

TEST_F(Attached, ColourSchemeColoursTheListsButNotTheLcdList) {
  f.Attach();
  C_HostColourScheme scheme;
  // The cast to the interface comes first because a base pointer can differ from the derived one,
  // and WPARAM carries no type that would let the receiver correct it.
  SendMessage(f.wnd()->m_hWnd, WM_RES_COLOUR_SCHEME, reinterpret_cast<WPARAM>(static_cast<svide::I_ColourScheme*>(&scheme)), 0);
  EXPECT_EQ(scheme.attached, 1);
  // The comparison fixes the order as well: the equation list first, then the sound list, and no
  // LCD list.
  EXPECT_EQ(scheme.adopted,
            (std::vector<HWND>{Inside(f.wnd()).EquationList().m_hWnd, Inside(f.wnd()).SoundList().m_hWnd}));
  EXPECT_EQ(Inside(f.wnd()).SoundList().HasCustomColours(), 1);
  EXPECT_EQ(Inside(f.wnd()).SoundList().GetBkColor(), scheme.background);
  EXPECT_EQ(Inside(f.wnd()).LcdList().HasCustomColours(), 0);
  SendMessage(f.wnd()->m_hWnd, WM_RES_COLOUR_SCHEME, 0, 0);  // null changes nothing
  EXPECT_EQ(scheme.attached, 1);
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  ExpectMatchesGolden(f.wnd()->m_hWnd, "resource_window_scheme.png");
}

namespace {
// Repeats the Attached set-up with the memory bar hidden through the settings text.
class WithoutMemoryBar : public Attached {
 protected:
  WithoutMemoryBar() : Attached("[SVKResEditorConfig]\nHideMemoryWnd=1\n") {}
};
}  // namespace

TEST_F(WithoutMemoryBar, ListsReachTheBottom) {
  f.Attach();
  RECT list{}, client{};
  GetWindowRect(Inside(f.wnd()).EquationList().m_hWnd, &list);
  GetWindowRect(f.wnd()->m_hWnd, &client);
  // GetWindowRect gives screen coordinates for both windows, so the bottoms compare directly.
  // Equal values mean that no strip is kept free for the hidden bar.
  EXPECT_EQ(list.bottom, client.bottom);
  EXPECT_FALSE(IsWindowVisible(Inside(f.wnd()).MemoryBar().m_hWnd));
}

TEST_F(Attached, PreviewGoesToThePreviewModule) {
  f.Attach();
  // Loading a module that is already loaded gives the same instance, so this log is the one the
  // editor's calls went to. FreeLibrary at the end gives back only the reference taken here.
  HMODULE q = LoadLibrary("Qualmor.dll");
  ASSERT_NE(q, nullptr);
  auto log = reinterpret_cast<const char* (*)(int)>(GetProcAddress(q, "QualmorCallLog"));
  ASSERT_NE(log, nullptr);
  std::string before = log(0);
  // This entry is there before any preview is asked for, so it comes from setting up the window.
  EXPECT_NE(before.find("InitialPlayers window"), std::string::npos);
  EXPECT_EQ(f.face()->PreviewFile(0, hello.c_str()), 1);
  EXPECT_NE(std::string(log(0)).find("Preview " + hello + " 0"), std::string::npos);
  EXPECT_EQ(f.face()->PreviewFile(0, nullptr), 0);
  FreeLibrary(q);
}

TEST_F(Attached, BrowseStartsInTheCurrentFolderWhenTheEditTextIsNoFolder) {
  // Browse changes the current folder of the whole process, as checked below, so the old one is
  // kept here and put back at the end for the tests that follow.
  char cwd[MAX_PATH] = {};
  GetCurrentDirectory(MAX_PATH, cwd);
  C_ListBoxDirEx& ed = Inside(f.wnd()).DirectoryEditor();
  ed.SetEditText(f.dir.File("missing"));
  uihost::answer_folder_dialog(f.dir.path());
  EXPECT_EQ(ed.Browse(), 1);
  EXPECT_EQ(ed.GetEditText(), f.dir.path());
  char now[MAX_PATH] = {};
  GetCurrentDirectory(MAX_PATH, now);
  EXPECT_TRUE(pfs::SamePathNoCase(now, f.dir.path()));
  bool sawTitle = false;
  // The title may be recorded as the caption or as the text, so a match in either counts.
  for (const uihost::Record& r : uihost::records())
    if (r.caption == "Select folder" || r.text == "Select folder") sawTitle = true;
  EXPECT_TRUE(sawTitle);
  uihost::answer_folder_dialog("");
  EXPECT_EQ(ed.Browse(), 0);
  // When Browse gives 0, the edit text must keep the folder chosen before.
  EXPECT_EQ(ed.GetEditText(), f.dir.path());
  SetCurrentDirectory(cwd);
}
