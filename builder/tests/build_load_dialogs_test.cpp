// What loading a program project shows through the shell stand-in: the check list of a project of an
// older development system (dialog 2000) and the mask-option editor of a project whose mask options
// are not set, with the staged builder whose "Qide.cfg" names version 2.0.0.
#include <cstdlib>

#include "base/cu_ini_file.h"
#include "builder/tests/build_fixture.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/capture.h"
#include "platform/ui/propgrid.h"
#include "tests/support/golden.h"
#include "tests/support/uitest.h"

namespace {

constexpr UINT kCheckListDialog = 2000;
constexpr UINT kMaskOptionDialog = 1003;  // of the mask-option module
constexpr int kMaskOptionGrid = 1033;

std::string Golden(const std::string& name) { return TOOLSET_SOURCE_DIR "/builder/tests/testdata/" + name; }

void ExpectMatchesGolden(HWND window, const std::string& name) {
  testsupport::ExpectGoldenWindow(window, Golden(name));
}

// Picks a row's choice in the mask-option editor as a user does.
void Choose(HWND dlg, const std::string& row, const std::string& text) {
  ASSERT_EQ(ui::test::choose_grid_option(GetDlgItem(dlg, kMaskOptionGrid), row, text), text) << row;
}

class LoadDialogs : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    builderPath = StagedBuilderFolder() + "/Build720.dll";
    settings.targetKind = 1;
  }
  int Load(const std::string& projectText) {
    Write("Demo.prj", projectText);
    C_CUIniFile store(projectFile.path.c_str());
    store.Load();
    return build->LoadProjectOptions(&store);
  }
  std::vector<uihost::Record> Dialogs() {
    std::vector<uihost::Record> out;
    for (const auto& r : uihost::records())
      if (r.kind == uihost::Kind::Dialog) out.push_back(r);
    return out;
  }
};

TEST_F(LoadDialogs, OlderProjectShowsTheCheckListAndGoesOnWithOk) {
  Start();
  uihost::ScopedScript script;
  uihost::answer_dialog([](HWND h) {
    ExpectMatchesGolden(h, "check_list_on_load.png");
    return IDOK;
  });
  ASSERT_EQ(Load("[Project]\nOVXVersion=1.17.3\n"), 1);
  EXPECT_TRUE(uihost::errors().empty());
  auto dialogs = Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].style, kCheckListDialog);
  EXPECT_EQ(dialogs[0].caption, "Please Check the Following Items of the Project:");
}

TEST_F(LoadDialogs, ClosingTheCheckListFailsTheLoad) {
  Start();
  uihost::ScopedScript script;
  uihost::answer_dialog(IDCANCEL);
  EXPECT_EQ(Load("[Project]\nOVXVersion=1.5.0\n"), 0);
  ASSERT_EQ(Dialogs().size(), 1u);
}

TEST_F(LoadDialogs, CheckListOnlyForProjectsBeforeVersionTwoDotEighteen) {
  struct Case {
    const char* version;
    bool shown;
  } cases[] = {{"2.0.0", false}, {"1.18.0", false}, {"2.17.0", false}, {"1.17.9", true}, {"0.3.1", true}};
  Start();
  for (const Case& c : cases) {
    uihost::ScopedScript script;
    uihost::answer_dialog(IDOK);
    EXPECT_EQ(Load(std::string("[Project]\nOVXVersion=") + c.version + "\n"), 1) << c.version;
    EXPECT_EQ(Dialogs().size(), c.shown ? 1u : 0u) << c.version;
  }
}

TEST_F(LoadDialogs, UnsetMaskOptionsOpenTheEditorAndTheChoiceIsSaved) {
  settings.maskOptionSet = 0;
  Start();
  uihost::ScopedScript script;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(ui::text_of(h), "Mask Options");
    Choose(h, "IR Output on BP0.3", "Enable");
    return IDOK;
  });
  uihost::answer_message_box(IDOK);  // the K720A050's fixed clock
  ASSERT_EQ(Load("[Project]\n"), 1);
  EXPECT_TRUE(uihost::errors().empty()) << uihost::errors()[0];
  auto dialogs = Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].style, kMaskOptionDialog);
  EXPECT_EQ(settings.maskOptionSet, 1);
  EXPECT_EQ(view.notices, (std::vector<std::pair<int, int>>{{1, 1}}));
  // IR output used (PIRO clear): the IO settings hear it, and the store keeps it.
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  ASSERT_EQ(build->SaveProjectOptions(&store), 1);
  EXPECT_EQ(store.GetInt("MASK OPTION", "PIRO", -1), 0);
}

TEST_F(LoadDialogs, SameVersionOrMaskOptionsSetShowNothing) {
  Start();
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);  // the K720A050's fixed clock
  ASSERT_EQ(Load("[Project]\nOVXVersion=2.0.0\n"), 1);
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_TRUE(uihost::errors().empty()) << uihost::errors()[0];
}

TEST_F(LoadDialogs, Q720AndK720CChipsAreNeitherCheckedNorAsked) {
  settings.maskOptionSet = 0;
  for (const char* chip : {"Q720H001", "K720C010"}) {
    settings.chip = chip;
    Start();
    uihost::ScopedScript script;
    EXPECT_EQ(Load("[Project]\nOVXVersion=1.2.3\n"), 1) << chip;
    EXPECT_TRUE(Dialogs().empty()) << chip;
    build->Release();
    build = nullptr;
    FreeLibrary(module);
    module = nullptr;
  }
}

TEST_F(LoadDialogs, LibraryProjectNeedsNoMaskOptions) {
  settings.maskOptionSet = 0;
  settings.targetKind = 3;
  Start();
  EXPECT_EQ(build->NeedSetMask("K720A050"), 0);
  EXPECT_EQ(build->IsMaskOptionDone(), 1);
  uihost::ScopedScript script;
  ASSERT_EQ(Load("[Project]\n"), 1);
  EXPECT_TRUE(Dialogs().empty());
}

// The editor through the shell's own operations: a second edit before the commit works on the same
// pending buffer, and only a commit with keep makes it current.
TEST_F(LoadDialogs, EditTwiceThenCommitKeepsTheFirstChoice) {
  Start();
  uihost::ScopedScript script;
  uihost::answer_dialog([](HWND h) {
    Choose(h, "WDTEN", "Disable");
    return IDOK;
  });
  uihost::answer_dialog([](HWND h) {
    // The pending buffer, not the current one, is shown again.
    ui::PropertyGrid* grid = ui::property_grid(GetDlgItem(h, kMaskOptionGrid));
    for (int i = 0; grid && i < grid->GetPropertyCount(); ++i)
      if (grid->GetProperty(i)->GetName() == "WDTEN") { EXPECT_EQ(grid->GetProperty(i)->GetValue(), "Disable"); }
    return IDOK;
  });
  EXPECT_EQ(build->EditMaskOption("K720A050"), 1);
  EXPECT_EQ(build->EditMaskOption("K720A050"), 1);
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  ASSERT_EQ(build->SaveProjectOptions(&store), 1);
  EXPECT_EQ(store.GetInt("MASK OPTION", "WTON", -1), 1);
  build->CommitMaskOption(1);
  ASSERT_EQ(build->SaveProjectOptions(&store), 1);
  EXPECT_EQ(store.GetInt("MASK OPTION", "WTON", -1), 0);
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(LoadDialogs, CommitWithoutKeepDropsTheEdit) {
  Start();
  uihost::ScopedScript script;
  uihost::answer_dialog([](HWND h) {
    Choose(h, "WDTEN", "Disable");
    return IDOK;
  });
  EXPECT_EQ(build->EditMaskOption("K720A050"), 1);
  build->CommitMaskOption(0);
  // Nothing pending: a commit with keep has only the current buffer.
  build->CommitMaskOption(1);
  EXPECT_EQ(settings.maskOptionSet, 1);
  C_CUIniFile store(projectFile.path.c_str());
  store.Load();
  ASSERT_EQ(build->SaveProjectOptions(&store), 1);
  EXPECT_EQ(store.GetInt("MASK OPTION", "WTON", -1), 1);
  EXPECT_TRUE(view.notices.empty());
}

}  // namespace
