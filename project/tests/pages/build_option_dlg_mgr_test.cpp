// Build option pages under the shell stand-in's window: what DetectChanges marks stale, page rules, PNG captures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "outside/svide/host_main_window.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/capture.h"
#include "platform/ui/window.h"
#include "project/build_option_dlg_mgr.h"
#include "project/build_option_templates.h"
#include "tests/support/golden.h"
#include "tests/support/uitest.h"

namespace {

// The builder side of the pages: only the configuration and version lookups matter here.
class TestBuilder final : public I_BuildHost {
 public:
  HWND GetHostWindow() override { return nullptr; }
  bool GetChipItemName(C_CUString*) override { return false; }
  bool SetChipItemName(const char*) override { return false; }
  int GetProjectType() override { return 2; }
  int GetMaxErrorCount() override { return 0; }
  void SetMaxErrorCount(int) override {}
  int GetMaxWarningCount() override { return 0; }
  void SetMaxWarningCount(int) override {}
  bool GetIncludeFolders(C_CUStringList*) override { return false; }
  bool SetIncludeFolders(I_CUStringList*) override { return false; }
  bool GetProjectFilePath(C_CUString*) override { return false; }
  int GetMaskOptionRequired() override { return 0; }
  void SetMaskOptionRequired(int) override {}
  void SetProjectNodeModified() override {}
  C_BuildOptionsK720* GetBuildOptions() override { return nullptr; }
  I_ModuleStatInfoMgr* GetStatInfoMgr() override { return nullptr; }
  I_ExtendInterface* GetKestrulExtendInfo() override { return nullptr; }
  BYTE* GetMaskOptionBuffer() override { return nullptr; }
  int CommitMaskOption(int, const char*) override { return 2; }
  bool IsOptionDialogConfirmed() override { return false; }
  bool IsMidiSupported() override { return false; }
  bool ReadSynthLibInfo(const char*, C_CUString*) override { return false; }
  void AddOptionSymbolDefines(C_CUStringList*, const BYTE*) override {}
  void SetResourceManagerChip() override {}
  void RunWizardGeneration() override {}
  void GenerateWordColorFile() override {}
  int RegenerateFiles(int) override { return 1; }
  bool IsBuildNeeded() override { return false; }
  bool GetTargetFileName(C_CUString*) override { return false; }
  // The output is cleared first, so a chip without a configured library hands back an empty path
  // along with false. Only names that start with Q720 are known: Q720H120 gets the q720.oc path,
  // while K745J010 gets nothing.
  bool LookupBuildConfig(const char* chip, C_CUString* out) override {
    out->Clear();
    if (std::string(chip).rfind("Q720", 0) == 0) {
      out->Assign("C:\\lib\\q720.oc");
      return true;
    }
    return false;
  }
  // A path containing "nover" plays the library whose version cannot be read, and the three
  // outputs are then left untouched. Any other path yields 1, 0A and 3, which the linker page
  // joins as 1.0A.3.
  bool GetLibVersionTexts(const char* path, C_CUString* a, C_CUString* b, C_CUString* c) override {
    if (std::string(path).find("nover") != std::string::npos) return false;
    a->Assign("1");
    b->Assign("0A");
    c->Assign("3");
    return true;
  }
};

class Notifier final : public I_RebuildNotifier {
 public:
  // The flag is added, not stored, so an expected total of 1 also catches a second marking, which
  // would give 2. A call with flag 0 leaves no trace.
  void MarkAllForReassembly(int flag) override { reassemble += flag; }
  void MarkForRelink(int flag) override { relink += flag; }
  int reassemble = 0, relink = 0;
};

class PagesTest : public ::testing::Test {
 public:
  void SetUp() override {
    // IsWindowVisible is true only if every parent window is visible too, so the shell has to be
    // shown before any test asks about a control's visibility.
    ShowWindow(shell.GetSafeHwnd(), SW_SHOW);
    options.ResetDefaults("demo");
    // Two entries are the least that can show a change of order; the cases with "a;b" and "B,A"
    // are measured against this list.
    options.m_asmDefines.Add("A");
    options.m_asmDefines.Add("B");
    options.m_lnkSynthLibFile.Assign("C:\\lib\\k720.oc");
    options.m_lnkLibraries.Add("math.lib");
  }
  // Builds the three pages from the current options, so a test that wants other starting values
  // must set them before calling this. A failed ASSERT here leaves only this helper, and the
  // calling test carries on. Calling it again overwrites the handles in pages.
  void Create(const char* chip = "K720A050") {
    ASSERT_EQ(mgr.CreatePages(shell.GetSafeHwnd(), pages, titles, sizeof titles, options, chip, &builder), 1);
    for (HWND p : pages) ASSERT_NE(p, nullptr);
  }
  // Command 0 makes a page write its controls into the manager's copy of the options.
  // DetectChanges and PageCopy work on that copy, so edits made in the controls count only after
  // this call.
  void ApplyAll() {
    for (HWND p : pages) EXPECT_EQ(SendMessage(p, kPageCommandMessage, 0, 0), 1);
  }
  // Page indexes follow the order of the titles: 0 assembler, 1 linker, 2 builder.
  HWND Item(int page, int id) { return GetDlgItem(pages[page], id); }

  // Members are destroyed in reverse order, so the manager goes before the options, the builder
  // and the shell window it was given, and the script outlives them all. Keep this order.
  uihost::ScopedScript script;
  C_HostMainWindow shell;
  TestBuilder builder;
  Notifier notifier;
  C_BuildOptionsK720 options;
  C_BuildOptionDlgMgr mgr;
  HWND pages[3] = {};
  char titles[64] = {};
};

TEST_F(PagesTest, TitlesAndUnchangedApplyMarkNothing) {
  Create();
  EXPECT_STREQ(titles, "Assembler,Linker,Builder");
  ApplyAll();
  // DetectChanges also writes the page copy back into options, so the two checks on options below
  // prove that the values survive the trip through the controls and back.
  mgr.DetectChanges(options, &notifier);
  EXPECT_EQ(notifier.reassemble, 0);
  EXPECT_EQ(notifier.relink, 0);
  EXPECT_EQ(options.m_asmDefines.GetCount(), 2);
  EXPECT_STREQ(options.m_lnkSynthLibFile.GetString(), "C:\\lib\\k720.oc");
  // Eight bytes leave room for seven characters and the terminator, hence "Assembl".
  char small[8];
  C_BuildOptionDlgMgr other;
  HWND more[3];
  other.CreatePages(shell.GetSafeHwnd(), more, small, sizeof small, options, "K720A050", &builder);
  EXPECT_STREQ(small, "Assembl") << "the titles are cut to the buffer";
}

// Every case starts from the same options, makes one edit in the controls, applies the pages and
// compares the two totals. Definitions are compared without regard to case but with regard to
// order: "a;b" equals A,B, while "B,A" asks for reassembly.
TEST_F(PagesTest, WhatEachChangeMarks) {
  struct Case {
    const char* name;
    std::function<void(PagesTest&)> change;
    int reassemble, relink;
  } cases[] = {
      {"map cross-reference only",
       [](PagesTest& t) {
         // The cross-reference box is disabled until the map file is on, so the map is switched
         // on, the box clicked, and the map switched off again. What may still differ is the
         // cross-reference setting, which without a map file must not cause a relink.
         ui::test::click(t.Item(1, IDC_LNK_MAP_FILE));
         ui::test::click(t.Item(1, IDC_LNK_MAP_REF_TABLE));
         ui::test::click(t.Item(1, IDC_LNK_MAP_FILE));
       },
       0, 0},
      {"definitions in other case", [](PagesTest& t) { ui::test::retype(t.Item(0, IDC_ASM_DEFINES), "a;b"); }, 0, 0},
      {"definitions reordered", [](PagesTest& t) { ui::test::retype(t.Item(0, IDC_ASM_DEFINES), "B,A"); }, 1, 0},
      {"cross-reference table", [](PagesTest& t) { ui::test::click(t.Item(0, IDC_ASM_REF_TABLE)); }, 1, 0},
      {"map file", [](PagesTest& t) { ui::test::click(t.Item(1, IDC_LNK_MAP_FILE)); }, 0, 1},
      {"library modules", [](PagesTest& t) { ui::test::retype(t.Item(1, IDC_LNK_LIBRARIES), "math.lib, io.lib"); }, 0, 1},
      {"kernel disclosure with reload on", [](PagesTest& t) { ui::test::click(t.Item(2, IDC_BLD_KERNEL_DISCLOSURE)); }, 1, 0},
      {"reload turned off", [](PagesTest& t) { ui::test::click(t.Item(2, IDC_BLD_RELOAD_KERNEL)); }, 0, 0},
  };
  for (const Case& c : cases) {
    C_BuildOptionsK720 before;
    // DetectChanges overwrites options with the edited page copy, so the starting values are kept
    // here and put back at the end of the round. Without that, each case would be compared with
    // the edits of the one before.
    before.Copy(options);
    Notifier n;
    // The pages are made anew each round so that their controls show the restored options.
    Create();
    c.change(*this);
    ApplyAll();
    mgr.DetectChanges(options, &n);
    EXPECT_EQ(n.reassemble, c.reassemble) << c.name;
    EXPECT_EQ(n.relink, c.relink) << c.name;
    options.Copy(before);
  }
}

TEST_F(PagesTest, ChangesOutsideThePagesStillCount) {
  Create();
  ApplyAll();
  C_BuildOptionsK720 copy;
  copy.Copy(mgr.PageCopy());
  // These edits come after the pages were applied, so they reach only the caller's options. The
  // page copy still holds 4096000, and that difference alone has to trigger the reassembly.
  options.m_nSysClockFreq = 2048000;
  options.m_bLnkUseSynthLib = 1;
  options.m_lnkSynthLibFile.Assign("c:\\LIB\\K720.OC");
  mgr.DetectChanges(options, &notifier);
  EXPECT_EQ(notifier.reassemble, 1) << "the clock differs";
  EXPECT_EQ(notifier.relink, 0) << "library paths compare without regard to case";
  EXPECT_EQ(options.m_nSysClockFreq, 4096000) << "the builder's store takes the page copy";
}

TEST_F(PagesTest, AssemblerAndBuilderPageRules) {
  Create();
  EXPECT_FALSE(IsWindowEnabled(Item(0, IDC_ASM_LIST_FILE)));
  EXPECT_TRUE(IsWindowEnabled(Item(0, IDC_ASM_REF_TABLE)));
  EXPECT_EQ(ui::text_of(Item(0, IDC_ASM_DEFINES)), "A,B");
  EXPECT_TRUE(IsWindowEnabled(Item(2, IDC_BLD_KERNEL_DISCLOSURE)));
  // Reload starts ticked, so this click turns it off, and the disclosure box that depends on it is
  // disabled.
  ui::test::click(Item(2, IDC_BLD_RELOAD_KERNEL));
  EXPECT_FALSE(IsWindowEnabled(Item(2, IDC_BLD_KERNEL_DISCLOSURE)));
  // Both semicolon and comma separate entries. The tokens are X, Y, an empty one and Z; reading
  // stops at the empty one, so Z is lost and two entries remain.
  ui::test::retype(Item(0, IDC_ASM_DEFINES), " X ; Y,, Z");
  ApplyAll();
  EXPECT_EQ(mgr.PageCopy().m_asmDefines.GetCount(), 2) << "the first empty token ends the list";
  EXPECT_EQ(mgr.PageCopy().m_bReloadKSFKernelFromTemplate, 0);
}

TEST_F(PagesTest, LinkerPageRules) {
  Create();
  // The visibility checks below need the page itself on screen; under a hidden page every control
  // reports as not visible and the negative checks would prove nothing.
  ShowWindow(pages[1], SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(Item(1, IDC_LNK_OUTPUT_NAME)));
  EXPECT_FALSE(IsWindowEnabled(Item(1, IDC_LNK_MAP_REF_TABLE)));
  EXPECT_FALSE(IsWindowEnabled(Item(1, IDC_LNK_USE_SYNTH_LIB)));
  EXPECT_FALSE(IsWindowEnabled(Item(1, IDC_LNK_BROWSE)));
  EXPECT_EQ(ui::text_of(Item(1, IDC_LNK_VERSION)), "1.0A.3");
  EXPECT_TRUE(IsWindowVisible(Item(1, IDC_LNK_MULTI_CODE)));
  // A name with an extension is refused.
  HWND out = Item(1, IDC_LNK_OUTPUT_NAME);
  // A valid name goes in first, so that a refused edit has something to fall back to. The refusal
  // is then tried both ways text can arrive: set as a whole, and typed as a single dot.
  ui::test::retype(out, "out");
  SetWindowText(out, "out.bin");
  EXPECT_EQ(ui::text_of(out), "out");
  ui::test::type(out, ".");
  EXPECT_EQ(ui::text_of(out), "out") << "a typed dot is refused too";
  // Same family: the library path stays; another family takes the configured one.
  EXPECT_EQ(SendMessage(pages[1], kPageCommandMessage, 1, reinterpret_cast<LPARAM>("K720A060")), 1);
  EXPECT_EQ(ui::text_of(Item(1, IDC_LNK_SYNTH_LIB_PATH)), "C:\\lib\\k720.oc");
  EXPECT_FALSE(IsWindowVisible(Item(1, IDC_LNK_MULTI_CODE)));
  // Command 1 carries the new chip name in lParam. The family changes from K720 to Q720, so the
  // page asks the builder for the configured path and replaces the old one.
  SendMessage(pages[1], kPageCommandMessage, 1, reinterpret_cast<LPARAM>("Q720H120"));
  EXPECT_EQ(ui::text_of(Item(1, IDC_LNK_SYNTH_LIB_PATH)), "C:\\lib\\q720.oc");
  SendMessage(pages[1], kPageCommandMessage, 1, reinterpret_cast<LPARAM>("K745J010"));
  EXPECT_EQ(ui::text_of(Item(1, IDC_LNK_SYNTH_LIB_PATH)), "") << "no configured library";
  EXPECT_EQ(ui::text_of(Item(1, IDC_LNK_VERSION)), "");
  ApplyAll();
  EXPECT_STREQ(mgr.PageCopy().m_lnkOutFileName.GetString(), "out");
  EXPECT_EQ(mgr.PageCopy().m_bEnableMultiCode, 0);
  // A command number the page does not know is answered with 0, unlike the 1 of a handled one.
  EXPECT_EQ(SendMessage(pages[1], kPageCommandMessage, 5, 0), 0);
}

TEST_F(PagesTest, MultiCodeChipsAndVersionWithoutNumbers) {
  struct Case {
    const char* chip;
    bool allowed;
  } cases[] = {{"K720A050", true}, {"k720a151", false}, {"K720C010", false}, {"Q720L100", false}, {"K720B340", false}};
  for (const Case& c : cases) EXPECT_EQ(C_LinkerOptionK720Dlg::IsMultiCodeAllowed(c.chip), c.allowed) << c.chip;
  // This must precede Create, because the page reads the library path and looks up its version
  // when it is made.
  options.m_lnkSynthLibFile.Assign("C:\\lib\\nover.oc");
  Create("K720C010");
  EXPECT_EQ(ui::text_of(Item(1, IDC_LNK_VERSION)), "X.XX.X");
  EXPECT_FALSE(IsWindowVisible(Item(1, IDC_LNK_MULTI_CODE)));
}

TEST_F(PagesTest, NoticesGoToTheShellAndKeysDoNotClose) {
  Create();
  EXPECT_EQ(SendMessage(pages[0], kPageNoticeMessage, 2, 77), 0);
  EXPECT_EQ(SendMessage(pages[0], kPageNoticeMessage, 8, 0), 1);
  EXPECT_EQ(SendMessage(pages[0], kPageNoticeMessage, 4, 0), 0);
  // Pending messages are run before the shell's record is read, so a notice that was posted and
  // not sent is counted as well.
  msg::pump_messages();
  int seen = 0;
  for (const auto& m : shell.Messages())
    if (m.message == C_HostMainWindow::kNoticeMessage && m.wParam == 2 && m.lParam == 77) ++seen;
  EXPECT_EQ(seen, 1);
  // IDOK is the command a dialog receives for Enter, and the usual dialog handling would close the
  // window on it.
  SendMessage(pages[0], WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(IsWindow(pages[0])) << "Enter does not close a page";
}

std::string Golden(const char* name) { return std::string(TOOLSET_SOURCE_DIR) + "/project/tests/testdata/pages/" + name; }

void ExpectPng(HWND w, const char* name) { testsupport::ExpectGoldenWindow(w, Golden(name)); }

TEST_F(PagesTest, PagesMatchTheirGoldenImages) {
  // Each picture is taken in a fresh shell window with only that page shown.
  struct Shot {
    int page;
    bool clickMap;
    const char* name;
  } shots[] = {{0, false, "asm_page.png"},
               {1, false, "linker_page.png"},
               {2, false, "builder_page.png"},
               {1, true, "linker_page_map.png"}};
  for (const Shot& s : shots) {
    // The shell is declared before the manager, so the manager is destroyed first, while the
    // parent window of its pages still exists.
    C_HostMainWindow own;
    ShowWindow(own.GetSafeHwnd(), SW_SHOW);
    C_BuildOptionDlgMgr m;
    HWND made[3] = {};
    // The three titles with their commas take 24 characters and a terminator, so 32 bytes hold
    // them uncut.
    char t[32];
    ASSERT_EQ(m.CreatePages(own.GetSafeHwnd(), made, t, sizeof t, options, "K720A050", &builder), 1);
    ShowWindow(made[s.page], SW_SHOW);
    if (s.clickMap) ui::test::click(GetDlgItem(made[s.page], IDC_LNK_MAP_FILE));
    ExpectPng(made[s.page], s.name);
  }
}

TEST_F(PagesTest, CheckListShowsItsItemsInRed) {
  C_ProjectCheckItemsK720Dlg dlg;
  bool captured = false;
  // The answer has to be registered before DoModal, which does not return until the dialog is
  // closed. The handler runs while the dialog is open, and its IDOK becomes the result of DoModal.
  // The captured flag proves that it ran at all.
  uihost::answer_dialog([&](HWND h) {
    EXPECT_EQ(dlg.m_items[0].GetTextColor(), RGB(240, 0, 0));
    ExpectPng(h, "check_items.png");
    captured = true;
    return IDOK;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(captured);
}

}  // namespace
