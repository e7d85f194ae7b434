// Modify (32822): a sound's file replaced by one of the same kind or of the other kind, and an LCD
// image's file replaced.
#include <gtest/gtest.h>

#include "platform/msg/uihost.h"
#include "platform/ui/window.h"
#include "reseditor/tests/res_editor_test_support.h"
#include "reseditor/tests/res_wnd_inside.h"
#include "tests/support/uitest.h"

using namespace restest;

namespace {

// Only message boxes are kept, in the order they were recorded; file dialogs land in the same
// records and would spoil the comparisons.
std::vector<std::string> MessageTexts() {
  std::vector<std::string> out;
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) out.push_back(r.text);
  return out;
}

class ModifyCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"a.wav", "b.wav", "c.wav", "d.wav", "new.wav", "other.wav"}) WriteWave(f.dir.File(n), 8000, 4);
    // The bare signatures are enough here: the tests look at path, kind and format, and play or
    // draw nothing.
    WriteText(f.dir.File("tune.mid"), "MThd");
    WriteText(f.dir.File("pic.bmp"), "BM");
    WriteText(f.dir.File("pic2.bmp"), "BM");
    svresmgr::ModelData d;
    d.resources = {Speech(1, f.dir.File("a.wav")), Speech(2, f.dir.File("b.wav")), Speech(3, f.dir.File("c.wav")),
                   Speech(4, f.dir.File("d.wav")), Image(5, f.dir.File("pic.bmp"))};
    // This entry has a rate of its own, so the change of resource 2 to a melody has something to
    // clear. Entry 0 names resource 1 and serves as the control.
    tagEquEntry timed = Entry(2, 1, 8, 2);
    timed.rate = 16000;
    d.equations = {Equation(1, "USES_B", {Entry(1), timed})};
    f.AddResourceFile("Mod.qres", d);
    f.Attach();
    // Starts from unmodified, so IsModified in a test speaks only for the command under test.
    f.manager()->SetModified(0);
  }
  // Rows 0 to 3 hold ids 1 to 4. Every row's state is set, not just the wanted one, so a selection
  // left by an earlier call cannot add a second item.
  void SelectSound(int row) {
    ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_SOUND));
    CListCtrl& list = Inside(f.wnd()).SoundList();
    for (int r = 0; r < list.GetItemCount(); ++r) list.SetItemState(r, r == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
  // SendMessage returns once the command is done, so answers to its dialogs must be queued before
  // this call.
  void Run(int command) { f.wnd()->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0); }
  I_ResList* Resources() { return static_cast<I_ResList*>(f.manager()->GetResources()); }
  // The list keeps its own cursor. Without Reset the walk would begin wherever the last one
  // stopped.
  std::vector<int> Order() {
    std::vector<int> ids;
    Resources()->Reset();
    while (I_Resource* r = Resources()->Next()) ids.push_back(r->GetId());
    return ids;
  }
  EditorFixture f;
};

}  // namespace

TEST_F(ModifyCommand, SameKindTakesTheNewPathAndClearsTheStateFlags) {
  // Both flags are raised by hand first, otherwise the checks for 0 would pass without the command
  // clearing anything.
  Resources()->FindById(1)->SetFlag(1, 1);
  Resources()->FindById(1)->SetFlag(2, 1);
  SelectSound(0);
  uihost::answer_file_dialog(f.dir.File("new.wav"));
  Run(kCmdModify);
  I_Resource* r = Resources()->FindById(1);
  EXPECT_EQ(std::string(r->GetFile()->GetPath()), f.dir.File("new.wav"));
  EXPECT_EQ(r->GetFlag(1), 0);
  EXPECT_EQ(r->GetFlag(2), 0);
  EXPECT_EQ(f.manager()->IsModified(), 1);
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).SoundList(), 0, 1), "new.wav");
  EXPECT_TRUE(MessageTexts().empty());
  // The open dialog preselected the current file.
  bool seen = false;
  for (const uihost::Record& rec : uihost::records())
    if (rec.kind == uihost::Kind::FileDialog) seen = rec.text.find("a.wav") != std::string::npos || seen;
  EXPECT_TRUE(seen);
}

TEST_F(ModifyCommand, AMelodyFileMakesANewResourceUnderTheSameIdInTheSamePlace) {
  Resources()->FindById(2)->SetEnabled(0);
  SelectSound(1);
  uihost::answer_file_dialog(f.dir.File("tune.mid"));
  Run(kCmdModify);
  // Looked up again after the command, because a change of kind puts a new object under id 2.
  I_Resource* r = Resources()->FindById(2);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetKind(), kResMelody);
  EXPECT_EQ(r->GetFile()->GetFormat(), 9);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));  // the others keep their order
  // Enabling follows the equations: the one entry that names id 2 lost its channel and rate.
  tagEquEntry entry{};
  auto* eq = static_cast<I_EquList*>(f.manager()->GetEquations())->FindById(1);
  ASSERT_TRUE(eq->GetEntry(1, &entry));
  EXPECT_EQ(entry.resourceId, 2);
  EXPECT_EQ(entry.channel, 0);
  EXPECT_EQ(entry.rate, 0);
  ASSERT_TRUE(eq->GetEntry(0, &entry));
  EXPECT_EQ(entry.channel, 1);  // entries of other resources stay
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).SoundList(), 1, 1), "tune.mid");
}

TEST_F(ModifyCommand, RefusedNamesConflictsAndOtherExtensions) {
  // A null message means that no box may appear. Otherwise the path takes the place of "%s", or
  // follows the text if there is none.
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"bad name.wav", "Following files cannot be added since filenames are unsupported.\n"},
      {"c.wav", "This files %s conflict with existed resource.\nCannot replaced with it."},
      {"pic2.bmp", nullptr},  // an image extension is neither a sound nor a melody: nothing, silently
  };
  for (const Case& c : cases) {
    // Drops the records of the case before, so the texts compared below come from this one alone.
    uihost::reset();
    std::string path = f.dir.File(c.file);
    // Every case gets real wave data, pic2.bmp too, so it is the name that refuses it and not the
    // content. c.wav is already the file of resource 3, hence the conflict.
    WriteWave(path, 8000, 4);
    SelectSound(0);
    uihost::answer_file_dialog(path);
    if (c.message) uihost::answer_message_box(IDOK);
    Run(kCmdModify);
    EXPECT_TRUE(uihost::errors().empty()) << c.file;
    EXPECT_EQ(std::string(Resources()->FindById(1)->GetFile()->GetPath()), f.dir.File("a.wav")) << c.file;
    std::vector<std::string> texts = MessageTexts();
    if (!c.message) {
      EXPECT_TRUE(texts.empty()) << c.file;
      continue;
    }
    std::string expected = c.message;
    // In the conflict text "%s" stands at offset 11, and its two characters give way to the path.
    size_t at = expected.find("%s");
    if (at != std::string::npos) expected.replace(at, 2, path);
    else expected += path;
    EXPECT_EQ(texts, (std::vector<std::string>{expected})) << c.file;
  }
  EXPECT_EQ(f.manager()->IsModified(), 0);
}

TEST_F(ModifyCommand, TheLcdTabReplacesTheImageFile) {
  ui::test::click(GetDlgItem(f.wnd()->m_hWnd, IDC_TAB_LCD));
  CListCtrl& lcd = Inside(f.wnd()).LcdList();
  ASSERT_EQ(lcd.GetItemCount(), 1);
  lcd.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  uihost::answer_file_dialog(f.dir.File("other.wav"));  // not an image: nothing changes
  Run(kCmdModify);
  EXPECT_EQ(std::string(Resources()->FindById(5)->GetFile()->GetPath()), f.dir.File("pic.bmp"));
  uihost::answer_file_dialog(f.dir.File("pic2.bmp"));
  // The row is not selected again, so this also needs the selection to outlive the refused
  // attempt.
  Run(kCmdModify);
  EXPECT_EQ(std::string(Resources()->FindById(5)->GetFile()->GetPath()), f.dir.File("pic2.bmp"));
  EXPECT_EQ(Resources()->FindById(5)->GetFile()->GetFormat(), 130);
  EXPECT_EQ(EditorFixture::Cell(lcd, 0, 1), "pic2.bmp");
  EXPECT_EQ(f.manager()->IsModified(), 1);
}
