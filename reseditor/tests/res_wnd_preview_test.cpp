// Preview through the preview module (played on the null wave device), LED-event files in private
// temp files, the hand-over of images and files to the shell, and the copy with sound files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "outside/svresmgr/res_model.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/window.h"
#include "reseditor/dlg_export_xls.h"
#include "reseditor/dlg_import_param.h"
#include "reseditor/tests/res_editor_test_support.h"
#include "reseditor/tests/res_wnd_inside.h"
#include "tests/support/uitest.h"

using namespace restest;

namespace {

// Reads a module's call log. The tests pass 1 where the log should start afresh afterwards and 0
// where it is read again.
typedef const char* (*PFN_Log)(int);

// Resources 1 and 2 have different lengths, 10 and 30 frames, so the byte count in the play log
// tells which of them was heard: 20, 60, or 80 for both.
class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    a = f.dir.File("a.wav");
    WriteWave(a, 8000, 10);
    b = f.dir.File("b.wav");
    WriteWave(b, 8000, 30);
    logo = f.dir.File("logo.bmp");
    WriteText(logo, "BM");
    svresmgr::ModelData d;
    d.resources = {Speech(1, a), Speech(2, b), Silence(3, 100), Image(4, logo)};
    tagEquEntry fast = Entry(2);
    // Twice the rate of b.wav itself, so the log shows whether the entry's rate or the file's was
    // used.
    fast.rate = 16000;
    d.equations = {Equation(1, "GREET", {Entry(1), Entry(3), Entry(2)}), Equation(2, "FAST", {fast})};
    file = f.AddResourceFile("Voice.qres", d);
    f.Attach();
    // The fixture holds its own reference to both modules, which keeps them and their logs loaded
    // between commands. The function pointers taken from them are good only until TearDown.
    qualmor = LoadLibrary("Qualmor.dll");
    led = LoadLibrary("SvLEDEventConvert.dll");
    ASSERT_TRUE(qualmor && led);
    previewLog = reinterpret_cast<PFN_Log>(GetProcAddress(qualmor, "QualmorCallLog"));
    ledLog = reinterpret_cast<PFN_Log>(GetProcAddress(led, "QueryLedConvertLog"));
    ASSERT_TRUE(previewLog && ledLog);
    // The logs live in the modules and can outlast a test, so both are emptied before the test
    // body runs.
    previewLog(1);
    ledLog(1);
  }
  void TearDown() override {
    FreeLibrary(led);
    FreeLibrary(qualmor);
  }
  void Tab(int id) { ui::test::click(GetDlgItem(f.wnd()->m_hWnd, id)); }
  // Clears all rows before setting one, so that a preview acts on a single item even after an
  // earlier selection.
  void Select(CListCtrl& list, int row) {
    for (int r = 0; r < list.GetItemCount(); ++r) list.SetItemState(r, 0, LVIS_SELECTED);
    list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  void Run(int command) { f.wnd()->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0); }
  // The LED-event targets the converter was asked to write.
  std::vector<std::string> Targets() {
    // A log line reads "Convert", a source, the target and a last field. The search for the blank
    // after the source starts at 8, just past "Convert ", and the target runs from there to the
    // last blank. For "Convert S T N" the blanks are at 9 and 11, which gives "T". A blank in the
    // target does no harm, but one in the source would shift the result.
    std::vector<std::string> out;
    std::string log = ledLog(0);
    for (size_t at = 0; (at = log.find("Convert ", at)) != std::string::npos; ++at) {
      size_t end = log.find('\n', at);
      std::string line = log.substr(at, end - at);
      size_t first = line.find(' ', 8);
      out.push_back(line.substr(first + 1, line.rfind(' ') - first - 1));
    }
    return out;
  }
  std::vector<std::string> Posted(WPARAM wParam) {
    // The notices are posted, not sent, so they reach the host only when the queue is pumped. The
    // list is not emptied here, and a later call can return earlier notices again.
    msg::pump_messages();
    std::vector<std::string> out;
    for (const auto& m : f.host.Messages())
      if (m.message == WM_RES_OUTPUT && m.wParam == wParam) out.push_back(reinterpret_cast<const char*>(m.lParam));
    return out;
  }
  EditorFixture f;
  std::string a, b, logo, file;
  HMODULE qualmor = nullptr, led = nullptr;
  PFN_Log previewLog = nullptr, ledLog = nullptr;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(Preview, SoundPlaysItsFileWithoutLedEvents) {
  Tab(IDC_TAB_SOUND);
  // Row 1 is resource 2, the 30-frame file.
  Select(Inside(f.wnd()).SoundList(), 1);
  Run(kCmdPreview);
  std::string log = previewLog(1);
  // The first number is 0 for a single resource and 1 for an equation, as the equation tests show;
  // the second is the id.
  EXPECT_TRUE(Has(log, "DoPreview 0 2\n")) << log;
  // 30 frames at 8000 Hz last 3.75 ms, which the log gives as 3.
  EXPECT_TRUE(Has(log, "Play 60 bytes at 8000 Hz, 3 ms")) << log;  // 30 frames of 16 bits
  EXPECT_EQ(std::string(ledLog(0)).find("Convert"), std::string::npos);
}

TEST_F(Preview, SpeechGoesThroughAPrivateLedEventFileThatIsDeletedAfterwards) {
  // With a parameter set, the same command on the same tab goes through the converter. The test
  // above sets none and sees no conversion.
  f.face()->SetLEDEventParam(5);
  Tab(IDC_TAB_SOUND);
  Select(Inside(f.wnd()).SoundList(), 0);
  Run(kCmdPreview);
  // Run twice on one selection, so that two target names can be compared.
  Run(kCmdPreview);
  std::string log = previewLog(1);
  EXPECT_TRUE(Has(log, "PreviewMultiple 1\n  file ")) << log;
  EXPECT_TRUE(Has(log, "Play 20 bytes at 8000 Hz")) << log;
  EXPECT_TRUE(Has(ledLog(0), "SetParam 5\n"));
  std::vector<std::string> targets = Targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_NE(targets[0], targets[1]);  // a new name each time, never "a_LEDEvent.wio"
  for (const std::string& t : targets) {
    // rfind with position 0 looks at the start only, so this is a prefix test: the temp folder,
    // then the sound's title "a" and an underscore.
    EXPECT_EQ(t.rfind(pfs::TempFolder() + "/a_", 0), 0u) << t;
    EXPECT_NE(t, pfs::TempFolder() + "/a_LEDEvent.wio");
    EXPECT_EQ(t.substr(t.size() - 13), "_LEDEvent.wio");
    // The file must be gone by the time the command returns, not at some later clean-up.
    EXPECT_FALSE(pfs::FileExists(t)) << t;
  }
}

TEST_F(Preview, EquationWithLedEventsGivesOneRecordPerEntry) {
  f.face()->SetLEDEventParam(1);
  Select(Inside(f.wnd()).EquationList(), 0);
  Run(kCmdPreview);
  std::string log = previewLog(1);
  // Two speech entries through LED-event files, the silence as itself.
  EXPECT_TRUE(Has(log, "PreviewMultiple 3\n  file ")) << log;
  // The silence is followed by another file record, so it sits between the two sounds, as entry 3
  // does in the equation's order 1, 3, 2.
  EXPECT_TRUE(Has(log, "  resource 3\n  file ")) << log;
  // 20 bytes from a.wav and 60 from b.wav. The silence adds no bytes to the count.
  EXPECT_TRUE(Has(log, "Play 80 bytes at 8000 Hz")) << log;
  for (const std::string& t : Targets()) EXPECT_FALSE(pfs::FileExists(t)) << t;
}

TEST_F(Preview, EquationPlaysAtItsEntryRateAndAtTheFileRateWhenNoneIsSet) {
  Select(Inside(f.wnd()).EquationList(), 1);
  Run(kCmdPreview);
  std::string log = previewLog(1);
  EXPECT_TRUE(Has(log, "DoPreview 1 2\n")) << log;
  // The same 30 frames at the entry's 16000 Hz take 1.875 ms, logged as 1.
  EXPECT_TRUE(Has(log, "Play 60 bytes at 16000 Hz, 1 ms")) << log;
  Select(Inside(f.wnd()).EquationList(), 0);  // every entry's rate is 0: not set
  Run(kCmdPreview);
  log = previewLog(1);
  EXPECT_TRUE(Has(log, "DoPreview 1 1\n")) << log;
  // 10 and 30 frames make 40, which is 80 bytes and exactly 5 ms at the files' 8000 Hz.
  EXPECT_TRUE(Has(log, "Play 80 bytes at 8000 Hz, 5 ms")) << log;
}

TEST_F(Preview, PreviewFileSkipsImagesAndOtherModes) {
  // The extension is in capitals, so the image check has to ignore case. A miss would reach the
  // module and leave a line in its log.
  std::string upper = f.dir.File("LOGO.BMP");
  WriteText(upper, "BM");
  EXPECT_EQ(f.face()->PreviewFile(0, upper.c_str()), 0);
  // The file is playable, so only the mode can be the reason for the 0.
  EXPECT_EQ(f.face()->PreviewFile(1, a.c_str()), 0);
  EXPECT_EQ(std::string(previewLog(0)), "");  // the module was not asked
  EXPECT_EQ(f.face()->PreviewFile(0, a.c_str()), 1);
  std::string broken = f.dir.File("broken.wav");
  WriteText(broken, "RIFF\x10\0\0\0WAVEfmt ");
  // An unplayable sound, unlike an image, does reach the module, and its failure comes back as 0
  // with a line in the log.
  EXPECT_EQ(f.face()->PreviewFile(0, broken.c_str()), 0);
  EXPECT_TRUE(Has(previewLog(1), "Cannot play " + broken));
}

TEST_F(Preview, ImagesAndFilesGoToTheShellAndTheLastPathIsKept) {
  Tab(IDC_TAB_LCD);
  Select(Inside(f.wnd()).LcdList(), 0);
  // Both commands act on the same selected image. The shell tells them apart by wParam alone, and
  // each notice must arrive exactly once.
  Run(kCmdPreview);
  Run(kCmdEditFile);
  EXPECT_EQ(Posted(kResNoticeShowImage), (std::vector<std::string>{logo}));
  EXPECT_EQ(Posted(kResNoticeEditFile), (std::vector<std::string>{logo}));
  Tab(IDC_TAB_SOUND);
  Select(Inside(f.wnd()).SoundList(), 0);
  Run(kCmdEditFile);
  // Only the last notice is compared, since the one for the logo was posted in the same test and
  // nothing has cleared the list.
  EXPECT_EQ(Posted(kResNoticeEditFile).back(), a);
}

namespace {

// Two of the three sounds are called x.wav and X.wav, names that would collide in one folder where
// case does not count. They come from different folders and differ in length, so a copy written
// over the other shows up in the bytes.
class SaveWithSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    pfs::CreateFolderTree(f.dir.File("one"));
    pfs::CreateFolderTree(f.dir.File("two"));
    x1 = f.dir.File("one/x.wav");
    WriteWave(x1, 8000, 10);
    x2 = f.dir.File("two/X.wav");
    WriteWave(x2, 8000, 40);
    c = f.dir.File("c.wav");
    WriteWave(c, 8000, 20);
    svresmgr::ModelData d;
    d.folders = {f.dir.File("one") + "/"};
    d.resources = {Speech(1, x1), Speech(2, x2), Speech(3, c)};
    // Index 1 is resource 2. The odd size is there to be found again in ResInfo.txt.
    d.resources[1].encodedSize = 77;
    // Marks resource 1, so the check that the copy has lost the flag means something.
    d.resources[0].flags = 2;
    file = f.AddResourceFile("Voice.qres", d);
    f.Attach();
  }
  void Run() { f.wnd()->SendMessage(WM_COMMAND, static_cast<WPARAM>(kCmdSaveWithSoundFiles), 0); }
  EditorFixture f;
  std::string x1, x2, c, file;
};

}  // namespace

TEST_F(SaveWithSounds, SameNamedFilesAreKeptApartAndTheEditorStaysOnItsFile) {
  std::string out = f.dir.File("set.qres");
  // Answers are queued in the order the command asks: first the target path, then the closing box
  // that names it.
  uihost::answer_file_dialog(out);
  uihost::answer_message_box(IDOK);
  Run();
  // The sounds go into a folder beside the new file, named like it without ".qres".
  std::string folder = f.dir.File("set") + "/";
  std::string bytes, original;
  ASSERT_TRUE(pfs::ReadFileBytes(folder + "x.wav", bytes));
  ASSERT_TRUE(pfs::ReadFileBytes(x1, original));
  EXPECT_EQ(bytes, original);
  ASSERT_TRUE(pfs::ReadFileBytes(folder + "2/X.wav", bytes));  // not over the first x.wav
  ASSERT_TRUE(pfs::ReadFileBytes(x2, original));
  EXPECT_EQ(bytes, original);
  EXPECT_TRUE(pfs::FileExists(folder + "c.wav"));
  std::string info = ReadText(folder + "ResInfo.txt");
  // ResInfo.txt names the sound by the place it was copied from, while the copied resource file
  // uses the new place.
  EXPECT_TRUE(Has(info, x2 + "\t")) << info;
  EXPECT_TRUE(Has(info, x2 + "\tWAV\t77")) << info;
  // The copy lists its folder only, the moved file by its new place, and no resource is marked.
  svresmgr::ModelData copy;
  // Reads the written file back from disk; the manager cannot be asked, because it stays on the
  // original.
  ASSERT_TRUE(svresmgr::ParseQres(ReadText(out), &copy));
  EXPECT_EQ(copy.folders, (std::vector<std::string>{folder}));
  ASSERT_EQ(copy.resources.size(), 3u);
  EXPECT_EQ(copy.resources[1].path, folder + "2/X.wav");
  EXPECT_EQ(copy.resources[0].flags & 2, 0);
  EXPECT_EQ(std::string(f.manager()->GetFileName()), file);
  ASSERT_FALSE(uihost::records().empty());
  EXPECT_EQ(uihost::records().back().text, out);
}

TEST_F(SaveWithSounds, APathWithoutQresLeavesTheEditorOnItsOwnFile) {
  // Another extension still gets its file written, but no folder of sounds is made beside it.
  std::string out = f.dir.File("plain.res");
  uihost::answer_file_dialog(out);
  uihost::answer_message_box(IDOK);
  Run();
  EXPECT_TRUE(pfs::FileExists(out));
  EXPECT_EQ(std::string(f.manager()->GetFileName()), file);
  EXPECT_FALSE(pfs::FileExists(f.dir.File("plain")));
}

TEST_F(SaveWithSounds, TheFileInUseIsRefused) {
  uihost::answer_file_dialog(file);
  // The target exists, so the overwrite question comes first and takes the Yes; the OK is for the
  // error box after it.
  uihost::answer_message_box(IDYES);  // the overwrite question
  uihost::answer_message_box(IDOK);
  Run();
  ASSERT_FALSE(uihost::records().empty());
  EXPECT_EQ(uihost::records().back().text, file + " is currently in-used");
  EXPECT_EQ(uihost::records().back().caption, "Error");
  // The refusal comes before anything is created, so no folder is left behind.
  EXPECT_FALSE(pfs::FileExists(f.dir.File("Voice")));
}

TEST_F(SaveWithSounds, ExportWithResourcesMakesOneFolderAndOneDirectoryAndNamesFilesItCouldNotCopy) {
  // Removed after the editor has loaded the resource file, so resource 3 now points at a missing
  // sound and its copy must fail.
  pfs::RemoveTree(f.dir.File("c.wav"));
  std::string out = f.dir.File("set.qres");
  uihost::answer_file_dialog(out);
  uihost::answer_message_box(IDOK);
  f.wnd()->SendMessage(WM_COMMAND, static_cast<WPARAM>(kCmdExportQresWithResources), 0);
  std::string folder = f.dir.File("set") + "/";
  EXPECT_TRUE(pfs::FileExists(folder + "x.wav"));
  EXPECT_TRUE(pfs::FileExists(folder + "2/X.wav"));
  // The folder is laid out as in the save command above, but the export writes no ResInfo.txt.
  EXPECT_FALSE(pfs::FileExists(folder + "ResInfo.txt"));
  svresmgr::ModelData copy;
  ASSERT_TRUE(svresmgr::ParseQres(ReadText(out), &copy));
  EXPECT_EQ(copy.folders, (std::vector<std::string>{folder}));
  // The output window holds other lines too, so all are searched for the one that names c.wav.
  bool named = false;
  for (const std::string& line : f.RecordTexts()) named = named || Has(line, "(" + c + ") Cannot copy the file");
  EXPECT_TRUE(named);
  EXPECT_EQ(std::string(f.manager()->GetFileName()), file);
  // The box says the export is not whole.
  EXPECT_EQ(uihost::records().back().text, out + "\n1 file(s) could not be copied; the output window names them.");
}

// A file where the export's folder would go: the export fails and says so, no success box.
TEST_F(SaveWithSounds, ExportWithResourcesWhereAFileHasTheFoldersName) {
  std::string out = f.dir.File("set.qres");
  // A plain file now has the very name the export needs for its folder.
  WriteText(f.dir.File("set"), "in the way");
  uihost::answer_file_dialog(out);
  uihost::answer_message_box(IDOK);
  f.wnd()->SendMessage(WM_COMMAND, static_cast<WPARAM>(kCmdExportQresWithResources), 0);
  std::string folder = f.dir.File("set") + "/";
  EXPECT_EQ(uihost::records().back().text, "Cannot make the folder " + folder + " for the resources.");
  EXPECT_EQ(f.RecordTexts().back(), "Error: (" + folder + ") Cannot make the folder for the resources.");
  // The file in the way must keep its content; the export may not clear it to make room.
  EXPECT_EQ(ReadText(f.dir.File("set")), "in the way");
  EXPECT_EQ(std::string(f.manager()->GetFileName()), file);
}

TEST_F(SaveWithSounds, ExportOfTheFileAloneLeavesTheEditorOnItsFile) {
  std::string out = f.dir.File("alone.qres");
  uihost::answer_file_dialog(out);
  uihost::answer_message_box(IDOK);
  f.wnd()->SendMessage(WM_COMMAND, static_cast<WPARAM>(kCmdExportQres), 0);
  svresmgr::ModelData copy;
  ASSERT_TRUE(svresmgr::ParseQres(ReadText(out), &copy));
  EXPECT_EQ(copy.resources.size(), 3u);
  // No folder is made, which is what sets this command apart from the export with resources.
  EXPECT_FALSE(pfs::FileExists(f.dir.File("alone")));
  EXPECT_EQ(std::string(f.manager()->GetFileName()), file);
  EXPECT_EQ(uihost::records().back().text, out);
}

namespace {

class FindReplaceInLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // One exact name, one without "hello", one with an underscore after it and one with letters
    // before it: together they separate plain from whole-word matching.
    for (const char* n : {"hello.wav", "bye.wav", "hello_2.wav", "othello.wav"}) WriteWave(f.dir.File(n), 8000, 4);
    svresmgr::ModelData d;
    d.resources = {Speech(1, f.dir.File("hello.wav")), Speech(2, f.dir.File("bye.wav")),
                   Speech(3, f.dir.File("hello_2.wav")), Speech(4, f.dir.File("othello.wav"))};
    f.AddResourceFile("Names.qres", d);
    f.Attach();
    // Find and replace are meant for the sound list here, so its tab is opened before any test
    // sends a request.
    ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
  }
  // Fills the dialog's members directly and sends the request its buttons would lead to. The
  // members must be set before the message, which is handled at once. Mode 0 finds the next item,
  // 1 replaces in the selection and 2 replaces in all. Case is ignored throughout.
  void Ask(const char* find, const char* replace, int wholeWord, int mode) {
    C_DlgFindReplace& dlg = Inside(f.wnd()).FindReplaceDialog();
    dlg.m_find = find;
    dlg.m_replace = replace;
    dlg.m_wholeWord = wholeWord;
    dlg.m_matchCase = 0;
    f.wnd()->SendMessage(WM_RES_FIND_REPLACE, static_cast<WPARAM>(mode), 0);
  }
  std::vector<int> Selected() {
    std::vector<int> out;
    CListCtrl& list = Inside(f.wnd()).SoundList();
    for (int r = 0; r < list.GetItemCount(); ++r)
      if (list.GetItemState(r, LVIS_SELECTED)) out.push_back(r);
    return out;
  }
  // The id must exist, as the result of FindById is used unchecked.
  std::string Path(int id) {
    return static_cast<I_ResList*>(f.manager()->GetResources())->FindById(id)->GetFile()->GetPath();
  }
  EditorFixture f;
};

}  // namespace

TEST_F(FindReplaceInLists, FindNextGoesOnFromTheSelectionAndWraps) {
  // Rows 0 to 3 are hello, bye, hello_2 and othello. Each search below starts after the row the
  // one before it selected, so the order of the calls matters.
  Inside(f.wnd()).SoundList().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  Ask("HELLO", "", 0, 0);
  EXPECT_EQ(Selected(), (std::vector<int>{3}));  // othello, case ignored
  Ask("HELLO", "", 0, 0);
  EXPECT_EQ(Selected(), (std::vector<int>{0}));  // from the top again
  Ask("hello", "", 1, 0);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));  // whole word: "_" is no letter or digit
  Ask("hello", "", 1, 0);
  EXPECT_EQ(Selected(), (std::vector<int>{0}));  // "othello" is passed over
  // Only the search without a hit shows a box, so only this one needs an answer.
  uihost::answer_message_box(IDOK);
  Ask("zzz", "", 0, 0);
  EXPECT_EQ(uihost::records().back().text, "Search string complete!");
}

TEST_F(FindReplaceInLists, ReplaceAndReplaceAll) {
  Inside(f.wnd()).SoundList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  // Only the matched part changes; ".wav" stays, and bye.wav becomes ciao.wav.
  Ask("bye", "ciao", 0, 1);
  EXPECT_EQ(Path(2), f.dir.File("ciao.wav"));
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).SoundList(), 1, Inside(f.wnd()).Column(1).index), "ciao.wav");
  uihost::answer_message_box(IDOK);
  Ask("hello", "", 0, 2);  // an empty replacement removes the first occurrence; ".wav" has no title
  EXPECT_EQ(uihost::records().back().text, "Following names cannot be used since filenames are unsupported.\n.wav");
  // One refused name does not stop the rest: hello.wav stays as it is, while hello_2.wav and
  // othello.wav are renamed.
  EXPECT_EQ(Path(1), f.dir.File("hello.wav"));
  EXPECT_EQ(Path(3), f.dir.File("_2.wav"));
  EXPECT_EQ(Path(4), f.dir.File("ot.wav"));
  // The rows that were changed end up selected; the refused row 0 does not.
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
  EXPECT_EQ(f.manager()->IsModified(), 0);  // renames do not mark the file
  // hello.wav is now the last name with "hello" in it, and with a usable replacement it goes
  // through.
  Ask("hello", "x", 0, 2);
  EXPECT_EQ(Path(1), f.dir.File("x.wav"));
  uihost::answer_message_box(IDOK);
  Ask("nothing", "x", 0, 2);
  EXPECT_EQ(uihost::records().back().text, "No item replaced!");
}

// Replace refuses what adding a file refuses: blanks, folders, "..", another kind of file.
TEST_F(FindReplaceInLists, ReplacementsThatAddingRefusesChangeNothing) {
  // The first four hit only bye.wav. The last one matches the extension of all four files and
  // would turn sounds into melodies.
  struct Case {
    const char* find;
    const char* replace;
  } cases[] = {{"bye", "he llo"}, {"bye", "../up"}, {"bye", "sub/dir"}, {"bye", "sub\\dir"}, {"wav", "mid"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replace);
    uihost::answer_message_box(IDOK);
    uihost::answer_message_box(IDOK);
    // Records pile up over the cases and the refusal need not be the last box, so the search below
    // covers all that was added from this point.
    size_t before = uihost::records().size();
    Ask(c.find, c.replace, 0, 2);
    EXPECT_EQ(Path(2), f.dir.File("bye.wav"));
    EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).SoundList(), 1, Inside(f.wnd()).Column(1).index), "bye.wav");
    bool told = false;
    for (size_t i = before; i < uihost::records().size(); ++i)
      told = told || uihost::records()[i].text.find("cannot be used") != std::string::npos;
    EXPECT_TRUE(told);
  }
  // A single replace is refused alike.
  Inside(f.wnd()).SoundList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  uihost::answer_message_box(IDOK);
  // The result would be "...wav", refused for the single replace as for the others.
  Ask("bye", "..", 0, 1);
  EXPECT_EQ(Path(2), f.dir.File("bye.wav"));
}

namespace {

// Asks the manager for its latest import or export as text, the operation and then its paths, and
// has the options of that call filled into params.
std::string LastCall(I_ResourceMgr* m, tagImportParams* params) {
  std::string call;
  m->Query(0x5F00, &call, params);
  return call;
}

}  // namespace

TEST_F(SaveWithSounds, ImportHandsTheChosenFileAndOptionsToTheManager) {
  // The extension picks the operation, in capitals too, and .uid goes the same way as .qres. The
  // file is written in every case; a false "exists" means that it is empty and the import fails.
  struct Case {
    const char* name;
    const char* operation;
    bool exists;
  } cases[] = {{"more.qres", "ImportFile", true}, {"list.PRN", "ImportText", true}, {"book.xls", "ImportSpreadsheet", true},
               {"empty.uid", "ImportFile", false}};
  for (const Case& c : cases) {
    std::string path = f.dir.File(c.name);
    // Readable files of each kind, each without resources.
    std::string content = std::string(c.operation) == "ImportFile" ? "SVQRES\t1\n"
                          : std::string(c.operation) == "ImportText" ? "Kind\tName\tPath\n"
                                                                     : "Kind,Name,Path\n";
    WriteText(path, c.exists ? content : "");
    uihost::answer_file_dialog(path);
    uihost::answer_dialog([](HWND h) {
      // This click switches externals off, as the checks below show: importExternal comes back 0,
      // while importInternal, left alone, is 1. The append choice gives replace 0.
      ui::test::click(GetDlgItem(h, IDC_IO_EXTERNAL));
      ui::test::click(GetDlgItem(h, IDC_IO_APPEND));
      return IDOK;
    });
    if (!c.exists) uihost::answer_message_box(IDOK);
    // Cleared in each round, so the 1 below belongs to this import. It is expected after the
    // failed one as well.
    f.manager()->SetModified(0);
    f.wnd()->SendMessage(WM_COMMAND, static_cast<WPARAM>(kCmdImport), 0);
    tagImportParams p{};
    EXPECT_EQ(LastCall(f.manager(), &p), std::string(c.operation) + " " + path);
    EXPECT_EQ(p.importInternal, 1) << c.name;
    EXPECT_EQ(p.importExternal, 0) << c.name;
    EXPECT_EQ(p.replace, 0) << c.name;
    EXPECT_EQ(p.melodyFormat, 9);
    EXPECT_EQ(p.volumeMax, Inside(f.wnd()).VolumeMax());
    EXPECT_EQ(f.manager()->IsModified(), 1);
  }
  // The failing case is last in the table, so its box is the last record.
  EXPECT_EQ(uihost::records().back().text, "Fail to import completely. Please check error message from Output window");
  EXPECT_TRUE(uihost::errors().empty());
  bool announced = false;
  for (const std::string& line : f.RecordTexts())
    announced = announced || line == "****************** Import resource from \"" + f.dir.File("more.qres") + "\".******************";
  EXPECT_TRUE(announced);
}

TEST_F(SaveWithSounds, TheShellsSpreadsheetRequestsAndTheExportCommand) {
  std::string reference = f.dir.File("layout.xls");
  WriteText(reference, "layout");
  // Two paths parted by a semicolon, with a blank, a tab and a line break around them that must be
  // stripped. What follows the bar is not used.
  std::string fields = " " + f.dir.File("out.xls") + " ;\t" + reference + "\n| ignored";
  f.wnd()->SendMessage(WM_RES_SPREADSHEET, 0, reinterpret_cast<LPARAM>(fields.c_str()));
  tagImportParams p{};
  EXPECT_EQ(LastCall(f.manager(), &p), "ExportSpreadsheet " + f.dir.File("out.xls") + " " + reference);
  EXPECT_EQ(p.replace, 0);
  // With wParam 1 the text is a single path to import.
  f.wnd()->SendMessage(WM_RES_SPREADSHEET, 1, reinterpret_cast<LPARAM>(reference.c_str()));
  EXPECT_EQ(LastCall(f.manager(), &p), "ImportSpreadsheet " + reference);
  // A sum of 3 stands for all three options switched on; no dialog asks for them on this route.
  EXPECT_EQ(p.importInternal + p.importExternal + p.replace, 3);
  // The export command opens with the last paths.
  uihost::answer_dialog([&](HWND h) {
    EXPECT_EQ(std::string(static_cast<CFilenameEdit*>(CWnd::FromHandle(GetDlgItem(h, IDC_XLS_REFERENCE)))->GetPath()).empty(),
              false);
    // The pressed OK decides: the export runs although the handler itself returns IDCANCEL.
    ui::test::press(h, IDOK);
    return IDCANCEL;
  });
  f.wnd()->SendMessage(WM_COMMAND, static_cast<WPARAM>(kCmdExportSpreadsheet), 0);
  // The latest call before this was an import, so the text proves that the command ran, with both
  // paths remembered from the shell's request.
  EXPECT_EQ(LastCall(f.manager(), &p), "ExportSpreadsheet " + f.dir.File("out.xls") + " " + reference);
  EXPECT_EQ(p.volumeMax, 0);  // this export tells the manager only the format, externals, chip and options
}
