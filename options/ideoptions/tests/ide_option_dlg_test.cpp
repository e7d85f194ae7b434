// The "Project Options" dialog over the shell stand-in's project and the project manager stand-in:
// OK hands the settings over (operation 51), refusing pages keep it open, the Directories and Chip Selection pages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "options/ideoptions/ide_option_body_dlg.h"
#include "options/ideoptions/ide_option_dlg.h"
#include "options/ideoptions/ide_option_module.h"
#include "options/ideoptions/ide_option_resources.h"
#include "options/maskoption/mask_option_dlg_q720.h"
#include "outside/harvel/harvel_log.h"
#include "outside/harvel/harvel_project_manager.h"
#include "outside/svide/host_ice_manager.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_sv_project.h"
#include "platform/module/module.h"
#include "platform/ui/capture.h"
#include "platform/ui/propgrid.h"
#include "platform/ui/tabctrl.h"
#include "tests/support/golden.h"
#include "tests/support/temp_folder.h"
#include "tests/support/uitest.h"

namespace {

using testsupport::ReadFile;

using Lines = std::vector<std::string>;

// Compares whole lines, so an entry that carries arguments is found only with all of them. Checks
// for a missing WriteOptionFile therefore look at the start of each line instead.
bool Has(const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

// A project folder with a project file for the project manager stand-in.
class ProjectFixture : public ::testing::Test {
 protected:
  // Prepares folders and texts only. The project file is not written before the first Run, so a
  // test can still change settings and knobs at its start.
  void SetUp() override {
    // A fixed folder, so that the pictures of the pages that show it stay the same.
    folder = "/tmp/ideopt_fixture";
    // An aborted earlier run may have left the folder behind, and the mkdir below insists on
    // creating it.
    RemoveFixture();
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    mkdir((folder + "/out").c_str(), 0755);
    mkdir((folder + "/inc").c_str(), 0755);
    // BuildTarget 5 is deliberately outside the three targets named in knobs, so the Project page
    // has an index to correct. Flags1 makes the SFR switch visible and checked.
    settings = {
        "OutputName = Demo",
        "BodyName = K720A100",
        "PartNumber = K720A100",
        "MaxErrors = 20",
        "MaxWarnings = 50",
        "BuildTarget = 5",
        "Flags1 = 2",
        "OutputFolder = " + folder + "/out\\",
        "IncludeFolders = " + folder + "/inc\\",
    };
    knobs = {"BuildTargets = Debug,Release,Test"};
    // Many tests assert that a call is absent, so entries from an earlier test must not remain in
    // the log.
    harvel::ClearCallLog();
  }
  void TearDown() override {
    // The project is null when a test ended before opening one.
    if (project) project->Release(nullptr);
    RemoveFixture();
  }
  // Only the fixture's own files and folders are removed.
  void RemoveFixture() {
    std::remove((folder + "/Demo.sprj").c_str());
    // rmdir removes only empty folders, so the deeper ones come first and the fixture folder
    // itself, named by the empty string, comes last. Results are ignored because most tests never
    // create /made.
    for (const char* d : {"/out", "/inc", "/made/deep", "/made", ""}) rmdir((folder + d).c_str());
  }

  // Writes the project file and opens it through the host project object.
  I_SvProject* Open() {
    // Stored in the member because the tests read the same file again after the dialog has ended.
    path = folder + "/Demo.sprj";
    std::ofstream f(path);
    f << "[Settings]\r\n";
    for (const std::string& s : settings) f << s << "\r\n";
    f << "[Harvel]\r\n";
    for (const std::string& k : knobs) f << k << "\r\n";
    // The text must have reached the file before the project object reads it.
    f.close();
    project = new C_HostSvProject(path, TOOLSET_BIN_DIR, &ice, main.GetSafeHwnd());
    project->SetProjectManager(new C_HarvelProjectManager(nullptr, TOOLSET_BIN_DIR));
    EXPECT_EQ(project->Open(), 1);
    return project;
  }

  // Runs ShowOptionDlg with the script step given (it returns the button that ends the dialog).
  void Run(std::function<int(HWND)> act) {
    // ShowOptionDlg returns only after its dialog has ended, so the script step is queued before
    // the call. A project that is already open is used again: a second Run in a test continues
    // with what the first one stored, and later changes to settings or knobs have no effect.
    uihost::answer_dialog([act](HWND h) { return act(h); });
    EXPECT_EQ(ide_options::ShowOptionDlg(project ? project : Open(), main.GetSafeHwnd()), 1);
  }

  // Finds a page by a control that lies on it. Pages are children of the dialog and siblings of
  // the tab control, so one level of children is enough; the result is null if no page has the
  // control.
  static HWND Page(HWND dlg, int controlInPage) {
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, controlInPage)) return c;
    return nullptr;
  }
  static HWND Control(HWND dlg, int id) { return GetDlgItem(Page(dlg, id), id); }
  // Setting the selection by message sends no TCN_SELCHANGE, so the notification is sent by hand.
  // It goes to the dialog, which reflects it to the tab control, where the page is switched. Index
  // 0 is the Project page, 1 Chip Selection and 2 Directories.
  static void ShowTab(HWND dlg, int index) {
    HWND tab = GetDlgItem(dlg, IDC_OPTION_TAB);
    TabCtrl_SetCurSel(tab, index);
    NMHDR n{tab, static_cast<UINT_PTR>(IDC_OPTION_TAB), TCN_SELCHANGE};
    SendMessage(dlg, WM_NOTIFY, IDC_OPTION_TAB, reinterpret_cast<LPARAM>(&n));
  }
  static std::vector<std::string> ComboTexts(HWND combo) {
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[256] = "";
      SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  static std::string ComboText(HWND combo) {
    int i = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL answers -1 when no entry is selected, which becomes an empty text here.
    // Otherwise the text comes from the list entry and not from the edit field.
    if (i < 0) return "";
    char buf[256] = "";
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  static std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[512] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  // Records add up over all Runs of a test, so a count covers every box since the last reset, in
  // the order shown.
  std::vector<uihost::Record> Boxes() const {
    std::vector<uihost::Record> out;
    for (const uihost::Record& r : uihost::records())
      if (r.kind == uihost::Kind::MessageBox) out.push_back(r);
    return out;
  }

  // Declared first, so it is constructed before the host objects below and destroyed after them.
  uihost::ScopedScript script;
  C_HostIceManager ice;
  C_HostMainWindow main;
  // Null makes the next Run write the project file anew and open it.
  C_HostSvProject* project = nullptr;
  std::string folder, path;
  std::vector<std::string> settings, knobs;
};

std::string Golden(const char* name) {
  return std::string(TOOLSET_SOURCE_DIR) + "/options/ideoptions/tests/testdata/" + name;
}

void ExpectMatchesGolden(HWND dlg, const char* name) { testsupport::ExpectGoldenWindow(dlg, Golden(name)); }

}  // namespace

TEST_F(ProjectFixture, TheExportLoadsByNameAndAnswersOne) {
  HMODULE module = LoadLibrary("SvIDEOptionDlg.dll");
  ASSERT_NE(module, nullptr);
  typedef int (*PFN_ShowOptionDlg)(I_SvProject*, HWND);
  auto show = reinterpret_cast<PFN_ShowOptionDlg>(GetProcAddress(module, "ShowOptionDlg"));
  ASSERT_NE(show, nullptr);
  // Without a project the answer is 0 and no dialog needs a script.
  EXPECT_EQ(show(nullptr, nullptr), 0) << "no project";
  // The module's dialogs run in its own window layer, unscripted: the dialog is cancelled.
  uihost::uninstall();
  // A cancelled dialog still answers 1, so the return value doesn't tell whether settings were
  // taken over; the log does.
  EXPECT_EQ(show(Open(), nullptr), 1);
  uihost::install();
  EXPECT_FALSE(Has(harvel::CallLog(), "ApplySettings"));
  FreeLibrary(module);
}

TEST_F(ProjectFixture, OkHandsTheSettingsOverAndCancelHandsNothing) {
  Run([](HWND h) {
    EXPECT_EQ(ui::text_of(h), "Project Options");
    return IDCANCEL;
  });
  EXPECT_FALSE(Has(harvel::CallLog(), "ApplySettings"));
  EXPECT_TRUE(Has(harvel::CallLog(), "settings release")) << "the copy is released";
  // This Run works on the project opened by the first one. The log was not cleared, but
  // ApplySettings was just shown to be absent, so finding it now proves that OK caused it.
  Run([](HWND) { return IDOK; });
  Lines log = harvel::CallLog();
  EXPECT_TRUE(Has(log, "ApplySettings"));
  for (const std::string& l : log) EXPECT_EQ(l.rfind("WriteOptionFile", 0), std::string::npos) << "no part change";
  std::string stored = ReadFile(path);
  EXPECT_NE(stored.find("OutputFolder = " + folder + "/out\\"), std::string::npos) << stored;
  // The script touched no control: the page replaced index 5 by 1 while filling its list, and OK
  // saved that.
  EXPECT_NE(stored.find("BuildTarget = 1"), std::string::npos) << "the corrected index is stored";
}

TEST_F(ProjectFixture, PagesTabsAndTheHiddenChipInformationButton) {
  // Makes the project manager contribute a page of its own, titled Pins.
  knobs.push_back("ExtraPages = 1");
  knobs.push_back("ExtraPageTitles = Pins");
  Run([](HWND h) {
    HWND tab = GetDlgItem(h, IDC_OPTION_TAB);
    EXPECT_TRUE(IsWindow(tab));
    // Three pages of the dialog and one of the manager.
    EXPECT_EQ(TabCtrl_GetItemCount(tab), 4);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_CHIP_INFORMATION)));
    HWND project = Page(h, IDC_OUTPUT_NAME);
    HWND directories = Page(h, IDC_OUTPUT_FOLDER);
    EXPECT_TRUE(IsWindowVisible(project));
    EXPECT_FALSE(IsWindowVisible(directories));
    ShowTab(h, 2);
    EXPECT_TRUE(IsWindowVisible(directories));
    EXPECT_FALSE(IsWindowVisible(project));
    // The picture compared below shows the Project page, so its tab has to be selected again.
    ShowTab(h, 0);
    // Pages start one tab row (20 pixels) and 5 pixels below the tab control's top edge.
    RECT t, p;
    GetWindowRect(tab, &t);
    GetWindowRect(project, &p);
    // Matches DisplayArea: one 20-pixel row plus the margin of 5 gives 25. This holds only while
    // the four tabs fit in one row.
    EXPECT_EQ(p.top - t.top, 20 + 5);
    EXPECT_EQ(p.left - t.left, 5);
    ExpectMatchesGolden(h, "project_options_project.png");
    return IDOK;
  });
  Lines log = harvel::CallLog();
  // The manager's page, control id 33300, is asked to apply as well, and its answer of 1 lets OK
  // go on to ApplySettings.
  EXPECT_TRUE(Has(log, "page 33300 apply -> 1"));
  EXPECT_TRUE(Has(log, "ApplySettings"));
}

TEST_F(ProjectFixture, AManagerPageThatRefusesMakesOkImpossible) {
  knobs.push_back("ExtraPages = 1");
  knobs.push_back("ExtraPageTitles = Pins");
  // The page now answers 0 to apply, which counts as a refusal.
  knobs.push_back("ExtraPageAnswer = 0");
  Run([](HWND h) {
    // OK is pressed from inside the script instead of being returned, because returning it would
    // end the dialog. The script can then look at the open dialog and leave it by Cancel.
    EXPECT_TRUE(ui::test::press(h, IDOK));
    EXPECT_TRUE(IsWindow(h)) << "the dialog stays open";
    HWND extra = GetDlgItem(h, 33300);
    EXPECT_TRUE(IsWindowVisible(extra)) << "the refusing page is shown";
    return IDCANCEL;
  });
  EXPECT_FALSE(Has(harvel::CallLog(), "ApplySettings"));
}

TEST_F(ProjectFixture, ARefusingPageBecomesTheVisibleOneAndTheDialogStaysOpen) {
  Run([&](HWND h) {
    // An empty output name is what the Project page refuses.
    ui::test::retype(Control(h, IDC_OUTPUT_NAME), "");
    // Another page is brought to the front first; otherwise the Project page would be visible
    // already and the switch back could not be seen.
    ShowTab(h, 1);
    // The box opens and closes within the press below, so its answer must be waiting beforehand.
    uihost::answer_message_box(IDOK);
    EXPECT_TRUE(ui::test::press(h, IDOK));
    EXPECT_TRUE(IsWindowVisible(Page(h, IDC_OUTPUT_NAME)));
    EXPECT_FALSE(IsWindowVisible(Page(h, IDC_PART_NUMBER)));
    // The refusing page is shown by its window, which moves no tab: page 0 is visible while tab 1
    // stays selected.
    EXPECT_EQ(TabCtrl_GetCurSel(GetDlgItem(h, IDC_OPTION_TAB)), 1) << "the tab selection is not changed";
    return IDCANCEL;
  });
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The output target file name must not be empty.");
  EXPECT_EQ(boxes[0].caption, "Project Options");
  EXPECT_FALSE(Has(harvel::CallLog(), "ApplySettings"));
}

TEST_F(ProjectFixture, ProjectPageChecksAndValues) {
  // The first case has both numbers at 0 and still expects a single box, which shows that the
  // errors are checked first and that the first refusal ends the check.
  struct Case {
    const char* name;
    const char* errors;
    const char* warnings;
    const char* box;
  } cases[] = {
      {"errors 0 refused before the warnings", "0", "0", "Max Error must be at least 1."},
      {"warnings 0", "5", "0", "Max Warning must be at least 1."},
  };
  for (const Case& c : cases) {
    // Drops the records of the previous case, so that exactly one box is counted for each.
    uihost::reset();
    Run([&](HWND h) {
      ui::test::retype(Control(h, IDC_MAX_ERROR), c.errors);
      ui::test::retype(Control(h, IDC_MAX_WARNING), c.warnings);
      uihost::answer_message_box(IDOK);
      EXPECT_TRUE(ui::test::press(h, IDOK));
      return IDCANCEL;
    });
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, c.box) << c.name;
  }
  Run([](HWND h) {
    HWND name = Control(h, IDC_OUTPUT_NAME);
    EXPECT_EQ(ui::text_of(name), "Demo");
    ui::test::retype(name, "a");
    // The name field takes no dot; the text and the caret must stay as they were.
    ui::test::type(name, ".");
    EXPECT_EQ(ui::text_of(name), "a");
    // EM_GETSEL packs the start into the low word and the end into the high word. Both being 1
    // means a caret behind the "a" with nothing selected.
    DWORD sel = static_cast<DWORD>(SendMessage(name, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(sel), 1);
    EXPECT_EQ(HIWORD(sel), 1);
    HWND targets = Control(h, IDC_BUILD_TARGET);
    EXPECT_EQ(ComboTexts(targets), (Lines{"Debug", "Release", "Test"}));
    EXPECT_EQ(ComboText(targets), "Release") << "index 5 of 3 targets becomes the second";
    EXPECT_TRUE(IsWindowVisible(Control(h, IDC_CHECK_SFR)));
    EXPECT_EQ(IsDlgButtonChecked(Page(h, IDC_CHECK_SFR), IDC_CHECK_SFR), static_cast<UINT>(BST_CHECKED));
    // Clearing the switch turns the stored Flags1 from 2 into 0, as checked after the Run.
    CheckDlgButton(Page(h, IDC_CHECK_SFR), IDC_CHECK_SFR, BST_UNCHECKED);
    ui::test::retype(Control(h, IDC_MAX_ERROR), "7");
    return IDOK;
  });
  std::string stored = ReadFile(path);
  EXPECT_NE(stored.find("OutputName = a"), std::string::npos) << stored;
  EXPECT_NE(stored.find("MaxErrors = 7"), std::string::npos);
  EXPECT_NE(stored.find("Flags1 = 0"), std::string::npos);
}

TEST_F(ProjectFixture, WithoutFlagWordTheSfrSwitchIsHidden) {
  // A project without the Flags1 line differs from one that holds 0: the switch is hidden instead
  // of unchecked.
  settings.erase(std::remove(settings.begin(), settings.end(), std::string("Flags1 = 2")), settings.end());
  Run([](HWND h) {
    EXPECT_FALSE(IsWindowVisible(Control(h, IDC_CHECK_SFR)));
    return IDOK;
  });
  // OK must not add the line for a switch that the user could not see.
  EXPECT_EQ(ReadFile(path).find("Flags1"), std::string::npos);
}

TEST_F(ProjectFixture, DirectoriesPageFolders) {
  Run([&](HWND h) {
    ShowTab(h, 2);
    HWND list = Control(h, IDC_DIR_LIST);
    // The closing empty entry belongs to the list shown only, so one stored folder gives two
    // entries.
    EXPECT_EQ(ListTexts(list), (Lines{folder + "/inc\\", ""})) << "the list ends with an empty entry";
    EXPECT_EQ(ComboText(Control(h, IDC_DIR_LIST_KIND)), "Include files");
    // A folder that does not exist: Cancel keeps the list shown, No drops it.
    SendMessage(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>((folder + "/missing").c_str()));
    uihost::answer_message_box(IDCANCEL);
    // Choosing another kind first checks the folders of the list being left. The missing folder is
    // still there after Cancel, so the second attempt asks again, which makes the two boxes
    // counted below.
    ui::test::choose(Control(h, IDC_DIR_LIST_KIND), 1);
    EXPECT_EQ(ComboText(Control(h, IDC_DIR_LIST_KIND)), "Include files");
    uihost::answer_message_box(IDNO);
    ui::test::choose(Control(h, IDC_DIR_LIST_KIND), 1);
    EXPECT_EQ(ComboText(Control(h, IDC_DIR_LIST_KIND)), "Library files");
    // The settings name no library folders, which leaves just the closing empty entry.
    EXPECT_EQ(ListTexts(list), (Lines{""}));
    // Typed without the closing backslash; the file must have it. The folder exists, so no third
    // question comes up.
    ui::test::retype(Control(h, IDC_OUTPUT_FOLDER), folder + "/out");
    ExpectMatchesGolden(h, "project_options_directories.png");
    return IDOK;
  });
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Project Options - Question");
  EXPECT_NE(boxes[0].text.find("/missing\" does not exist"), std::string::npos) << boxes[0].text;
  std::string stored = ReadFile(path);
  EXPECT_NE(stored.find("OutputFolder = " + folder + "/out\\"), std::string::npos) << "stored with a backslash";
  // The line break right after the folder shows that neither the dropped folder nor the empty
  // entry was stored.
  EXPECT_NE(stored.find("IncludeFolders = " + folder + "/inc\\\r\n"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("missing"), std::string::npos);
}

TEST_F(ProjectFixture, AMissingOutputFolderIsCreatedOnOk) {
  Run([&](HWND h) {
    // Neither of the two levels exists, so the parent has to be created along with the last
    // folder.
    ui::test::retype(Control(h, IDC_OUTPUT_FOLDER), folder + "/made/deep");
    // Waits for the question that appears only after the script has returned and OK applies the
    // pages.
    uihost::answer_message_box(IDOK);
    return IDOK;
  });
  struct stat st {};
  EXPECT_EQ(stat((folder + "/made/deep").c_str(), &st), 0);
  EXPECT_NE(ReadFile(path).find("OutputFolder = " + folder + "/made/deep\\"), std::string::npos);
}

TEST_F(ProjectFixture, ChipSelectionListsPartsModulesAndTheMaskButton) {
  // The text is stored for one part and becomes the last line of that part's module list below.
  ice.SetModuleText("K720A100", "ICE board 3.2");
  Run([](HWND h) {
    // The button opens the chip's mask-option editor; options never confirmed start from the defaults.
    uihost::answer_dialog([](HWND editor) {
      EXPECT_EQ(ui::text_of(editor), "Mask Options");
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, IDCANCEL))) << "no Cancel before a first confirmation";
      return IDOK;
    });
    ShowTab(h, 1);
    HWND parts = Control(h, IDC_PART_NUMBER);
    EXPECT_EQ(ComboTexts(parts), (Lines{"K720A050", "K720A100", "K720B200", "Q720H001"}));
    EXPECT_EQ(ComboText(parts), "K720A100");
    EXPECT_EQ(ui::text_of(Control(h, IDC_MODULES)),
              "K720A100 core 2.0\r\nSpeech library 4.1\r\nTouch library 1.0\r\nICE board 3.2");
    HWND mask = Control(h, IDC_MASK_OPTIONS);
    EXPECT_TRUE(IsWindowVisible(mask));
    EXPECT_TRUE(IsWindowEnabled(mask));
    // The press goes to the page, since the button is a child of the page and not of the dialog.
    EXPECT_TRUE(ui::test::press(Page(h, IDC_MASK_OPTIONS), IDC_MASK_OPTIONS));
    ExpectMatchesGolden(h, "project_options_chip_selection.png");
    return IDOK;
  });
  EXPECT_TRUE(Has(harvel::CallLog(), "EditMaskOptions K720A100"));
  EXPECT_TRUE(uihost::errors().empty()) << uihost::errors()[0];
  const std::string stored = ReadFile(path);
  // Confirming the editor marks the options as set. With this entry present, the next test finds
  // Cancel enabled in the editor.
  EXPECT_NE(stored.find("MaskOptionSet = 1"), std::string::npos) << stored;
  EXPECT_NE(stored.find("[MASK OPTION]"), std::string::npos) << stored;
}

// Chooses a text from a mask-option row's drop-down as a person does.
void ChooseMaskOption(HWND editor, const std::string& row, const std::string& text) {
  EXPECT_EQ(ui::test::choose_grid_option(GetDlgItem(editor, IDC_MASK_OPTION_GRID), row, text), text) << row;
}

// What the person confirms in the editor goes into the project with the dialog's OK, and only then;
// a second edit starts from the first one's choices.
TEST_F(ProjectFixture, MaskOptionsConfirmedInTheEditorAreSavedWithTheDialog) {
  settings.push_back("MaskOptionSet = 1");
  // The same edits run under both endings, so the only difference in the stored file can come from
  // how the outer dialog ends.
  for (int ending : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(ending == IDOK ? "dialog OK" : "dialog cancelled");
    // Releasing and clearing the project makes Run open a fresh one and rewrite the file, so
    // nothing from the first pass reaches the second.
    if (project) project->Release(nullptr);
    project = nullptr;
    Run([ending](HWND h) {
      uihost::answer_dialog([](HWND editor) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, IDCANCEL)));
        ChooseMaskOption(editor, "WDTEN", "Disable");
        return IDOK;
      });
      // Answers the second press of the button. Finding "Disable" here, before anything is saved,
      // shows that the dialog keeps the first edit in between.
      uihost::answer_dialog([](HWND editor) {
        ui::PropertyGrid* grid = ui::property_grid(GetDlgItem(editor, IDC_MASK_OPTION_GRID));
        for (int i = 0; grid && i < grid->GetPropertyCount(); ++i)
          if (grid->GetProperty(i)->GetName() == "WDTEN") {
            EXPECT_EQ(grid->GetProperty(i)->GetValue(), "Disable");
          }
        ChooseMaskOption(editor, "Reset Voltage", "1.7");
        return IDOK;
      });
      ShowTab(h, 1);
      // The two presses use up the two queued editor scripts in their order.
      for (int i = 0; i < 2; ++i) EXPECT_TRUE(ui::test::press(Page(h, IDC_MASK_OPTIONS), IDC_MASK_OPTIONS));
      return ending;
    });
    EXPECT_TRUE(uihost::errors().empty()) << uihost::errors()[0];
    const std::string stored = ReadFile(path);
    // Both editors were confirmed, yet cancelling the outer dialog must leave the file without the
    // section.
    if (ending == IDCANCEL) {
      EXPECT_EQ(stored.find("[MASK OPTION]"), std::string::npos) << stored;
    } else {
      // The file uses other keys than the grid's row names and holds numbers: the choices
      // "Disable" and "1.7" are both expected as 0.
      EXPECT_NE(stored.find("WTON = 0"), std::string::npos) << stored;
      EXPECT_NE(stored.find("LVRLvl = 0"), std::string::npos) << stored;
    }
  }
}

TEST_F(ProjectFixture, LeavingAChipWithAnExternalFolderAsksFirst) {
  Run([](HWND h) {
    HWND parts = Control(h, IDC_PART_NUMBER);
    // The fixture's part has an external folder, so every attempt to leave it asks again. No,
    // Cancel and Yes are tried in turn, and only Yes changes the part.
    uihost::answer_message_box(IDNO);
    ui::test::choose(parts, 0);  // K720A050 keeps no external folder
    EXPECT_EQ(ComboText(parts), "K720A100") << "No returns to the old part";
    uihost::answer_message_box(IDCANCEL);
    ui::test::choose(parts, 0);
    EXPECT_EQ(ComboText(parts), "K720A100");
    uihost::answer_message_box(IDYES);
    ui::test::choose(parts, 0);
    EXPECT_EQ(ComboText(parts), "K720A050");
    // No ICE text was set in this test, so the list ends with the line break after the last
    // library.
    EXPECT_EQ(ui::text_of(Control(h, IDC_MODULES)), "K720A050 core 1.2\r\nSpeech library 4.0\r\n");
    EXPECT_TRUE(IsWindowEnabled(Control(h, IDC_MASK_OPTIONS))) << "K720A050 has mask options";
    ui::test::choose(parts, 2);  // K720B200: no question from a chip without an external folder
    EXPECT_EQ(ComboText(parts), "K720B200");
    EXPECT_FALSE(IsWindowEnabled(Control(h, IDC_MASK_OPTIONS))) << "K720B200 has no mask options";
    return IDOK;
  });
  auto boxes = Boxes();
  // Four choices but three boxes: the last one leaves K720A050, which has no external folder to
  // lose.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "Builder");
  EXPECT_EQ(boxes[0].text, "Change K720A100 to K720A050.\nThe external folder will be clean.\nDo you want to change it ?");
  EXPECT_EQ(boxes[0].buttons, (Lines{"Yes", "No", "Cancel"}));
  Lines log = harvel::CallLog();
  EXPECT_TRUE(Has(log, "WriteOptionFile Demo .opt 5"));
  EXPECT_TRUE(Has(log, "ApplySettings"));
  std::string stored = ReadFile(path);
  EXPECT_NE(stored.find("PartNumber = K720B200"), std::string::npos) << stored;
  // The body name follows the part number, although the script chose only the part.
  EXPECT_NE(stored.find("BodyName = K720B200"), std::string::npos);
}

TEST_F(ProjectFixture, AStoredPartInOtherLettersIsNoChange) {
  // The differently written line replaces the fixture's own, which is erased next, so the file
  // holds a single PartNumber.
  settings.push_back("PartNumber = k720a100");
  settings.erase(std::find(settings.begin(), settings.end(), std::string("PartNumber = K720A100")));
  Run([](HWND h) {
    EXPECT_EQ(ComboText(Control(h, IDC_PART_NUMBER)), "K720A100");
    return IDOK;
  });
  // The list shows its own spelling, K720A100, while the project holds k720a100. Treating the two
  // as different would count as a part change and write an option file.
  for (const std::string& l : harvel::CallLog()) EXPECT_EQ(l.rfind("WriteOptionFile", 0), std::string::npos);
}

TEST_F(ProjectFixture, ABusyIceDisablesThePartListAndTheMaskButton) {
  // Set before the dialog opens; the project was given this same object, so the pages see the busy
  // state when they are built.
  ice.SetBusy(true);
  Run([](HWND h) {
    EXPECT_FALSE(IsWindowEnabled(Control(h, IDC_PART_NUMBER)));
    EXPECT_FALSE(IsWindowEnabled(Control(h, IDC_MASK_OPTIONS)));
    // This button is hidden in any case, so its enabled state is checked separately from its
    // visibility.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_CHIP_INFORMATION)));
    return IDCANCEL;
  });
}
