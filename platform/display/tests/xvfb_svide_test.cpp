// The shell stand-in on a real X display (an Xvfb of the test's own): the plug-ins' windows share
// the program's window layer, so the option dialog of SvIDEOptionDlg and the wizard's pages of
// TFWizard720 are real windows that show what the layer paints, a person's clicks answer them, and
// what the person does changes the project as the same answers from a UI script do headless.
#include "platform/display/tests/xvfb_session.h"

#include "options/ideoptions/ide_option_resources.h"
#include "options/maskoption/mask_option_dlg_q720.h"
#include "platform/ui/tabctrl.h"

namespace {

using testsupport::ReadFile;
using xvfb::RunToEnd;

// The option dialog's OK and Cancel are found by their ids in its template, where the layer lays
// them out; the Project page's output name edit (its first row, the whole page wide) at a point
// of its page.
constexpr int kNameX = 120, kNameY = 97;

class XvfbSvIDE : public xvfb::Session {
 protected:
  // A fresh copy of the bundled sample project, all copies with one output folder (the
  // Directories page makes OK wait for an existing one); its project file.
  std::string Project(const std::string& name) {
    const std::string folder = work_ + "/" + name, out = dir_ + "/out";
    RunToEnd({"/bin/cp", "-r", std::string(TOOLSET_SOURCE_DIR) + "/samples/project", folder}, {});
    mkdir(out.c_str(), 0700);
    std::string text = ReadFile(folder + "/Sample.sprj");
    // The sample's own (relative) output folder is made by its first build; these copies are not built.
    const size_t at = text.find("\nOutputFolder = "), settings = text.find("[Settings]\n");
    if (at != std::string::npos)
      text.replace(at + 1, text.find('\n', at + 1) - at - 1, "OutputFolder = " + out);
    else if (settings != std::string::npos)
      text.insert(settings + 11, "OutputFolder = " + out + "\n");
    std::ofstream(folder + "/Sample.sprj", std::ios::binary) << text;
    return folder + "/Sample.sprj";
  }
  std::vector<std::string> Settings(std::vector<std::string> more) const {
    more.push_back("SARVEK_REGISTRY_FILE=" + dir_ + "/registry.ini");
    more.push_back("TOOLSET_CLIPBOARD_DIR=" + dir_ + "/clipboard");
    return more;
  }
  std::vector<std::string> OnDisplay(std::vector<std::string> more) const {
    more.push_back("DISPLAY=" + display_);
    more.push_back("TOOLSET_DISPLAY=sdl");
    more.push_back("TOOLSET_CAPTURE_DIR=" + caps_);
    return Settings(more);
  }
  std::string Script(const std::string& text) {
    const std::string path = dir_ + "/answers.txt";
    std::ofstream(path) << text;
    return path;
  }
  // The person's edit of the output name: a click into it, the old name rubbed out, the new typed.
  void Rename(const std::string& dialog, const std::string& name) {
    ClickIn(dialog, kNameX, kNameY);
    // The keys must reach the field, not the control that had the focus before a slow program took the click.
    std::string window = dialog;
    gdi::Surface settled;
    DumpSettled(&window, "^Project Options$", &settled);
    Tool({"key", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
    Type(name);
  }
  std::string Said() { return Story(dir_ + "/said.txt"); }
  // A click on a dialog's control found by its id in the dialog's template.
  void ClickControl(const std::string& dialog, const ui::DialogTemplate& t, int id) {
    const auto [x, y] = xvfb::ControlMiddle(t, id);
    ASSERT_GE(x, 0) << "no control " << id << " in the template of \"" << t.caption << "\"";
    ClickIn(dialog, x, y);
  }
  // A key's value in a project file's text.
  static std::string Key(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + " = ");
    if (at == std::string::npos) return "<none>";
    const size_t from = at + key.size() + 4;
    return text.substr(from, text.find_first_of("\r\n", from) - from);
  }
  const std::string svide_ = std::string(TOOLSET_BIN_DIR) + "/SvIDE";
};

TEST_F(XvfbSvIDE, APersonsClicksOnTheOptionDialogSaveWhatTheSameAnswersSaveHeadless) {
  const std::string answers = Script("# the output name, then OK\nset 15011 Voice\ndialog ok\n");
  // Headless, the UI script answers the dialog.
  const std::string headless = Project("headless");
  int status = -1;
  std::string out = RunToEnd({svide_, "options", headless},
                             Settings({"TOOLSET_DISPLAY=headless", "TOOLSET_UI_SCRIPT=" + answers}), &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  const std::string saved = ReadFile(headless);
  ASSERT_NE(saved.find("OutputName = Voice"), std::string::npos) << saved;
  // The same script on the display answers the real dialog the same way.
  const std::string scripted = Project("scripted");
  out = RunToEnd({svide_, "options", scripted}, OnDisplay({"TOOLSET_UI_SCRIPT=" + answers}), &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_EQ(ReadFile(scripted), saved);

  // A person: the dialog waits, the name is typed and OK clicked.
  const std::string person = Project("person");
  const pid_t app = Start({svide_, "options", person}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string dialog = WaitWindow("^Project Options$");
  ASSERT_FALSE(dialog.empty()) << "the option dialog never came" << Said();
  // What the real window shows is the layer's own picture of the dialog as it was shown (nothing
  // touched in between).
  gdi::Surface real;
  ASSERT_TRUE(DumpSettled(&dialog, "^Project Options$", &real)) << "no window dump";
  Rename(dialog, "Voice");
  ClickControl(dialog, IdeOptionTemplate(), IDOK);
  ASSERT_TRUE(EndsWell(app)) << "SvIDE did not end well after OK" << Said();
  EXPECT_EQ(ReadFile(person), saved) << "the person's OK saved another project than the script's";
  const std::string shown = CaptureOf("Project_Options", "-shown.png");
  ASSERT_FALSE(shown.empty()) << "no capture of the shown dialog" << Said();
  gdi::Surface layer;
  std::string error;
  ASSERT_TRUE(gdi::ReadPng(shown, &layer, &error)) << error;
  EXPECT_EQ(xvfb::Differences(real, layer), "") << "the real dialog against the layer's picture";
}

TEST_F(XvfbSvIDE, CancelClickedLeavesTheProjectAsItWas) {
  const std::string project = Project("cancelled");
  const std::string before = ReadFile(project);
  const pid_t app = Start({svide_, "options", project}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string dialog = WaitWindow("^Project Options$");
  ASSERT_FALSE(dialog.empty()) << "the option dialog never came" << Said();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Rename(dialog, "Voice");
  ClickControl(dialog, IdeOptionTemplate(), IDCANCEL);
  ASSERT_TRUE(EndsWell(app)) << "SvIDE did not end well after Cancel" << Said();
  EXPECT_EQ(ReadFile(project), before);
}

// A build of a project whose mask options were never confirmed opens the mask-option editor (a
// chip with four ports: 19 rows, more than its grid shows). The grid lies over the dialog's client
// area above the buttons (7 pixels in, 39 above the bottom); rows of 18 pixels under its header.
class XvfbMaskOptions : public XvfbSvIDE {
 protected:
  // A copy of the sample for a chip with mask options and none confirmed.
  std::string Unconfirmed(const std::string& name) {
    const std::string path = Project(name);
    std::string text = ReadFile(path);
    for (auto [from, to] : {std::pair<std::string, std::string>{"BodyName = K720A050", "BodyName = K720A100"},
                            {"MaskOptionSet = 1", "MaskOptionSet = 0"}}) {
      const size_t at = text.find(from);
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The editor, come for real: still there and waiting a second after it showed.
  std::string Editor(pid_t app) {
    std::string dialog = WaitWindow("^Mask Options$");
    if (dialog.empty()) return "";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    int status = 0;
    if (xvfb::Ended(app, &status, 100) || !IsShown("^Mask Options$"))
      return "";
    return dialog;
  }
  gdi::Surface Shown(std::string* dialog) {
    gdi::Surface s;
    EXPECT_TRUE(Dump(dialog, "^Mask Options$", &s)) << "no window dump";
    return s;
  }
  void Wheel(const std::string& dialog, int notches) {
    int w = 0, h = 0;
    Size(dialog, &w, &h);
    Tool({"mousemove", "--window", dialog, std::to_string(w / 2), std::to_string(h / 3)});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < notches; ++i) Tool({"click", "5"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  // The grid's scroll bar: a press on its lower arrow (inside the grid's border, at its right edge,
  // just above the description area of five rows).
  void LowerArrow(const std::string& dialog, int presses) {
    int w = 0, h = 0;
    Size(dialog, &w, &h);
    constexpr int kDescription = 5 * 16 + 6;
    for (int i = 0; i < presses; ++i) ClickIn(dialog, w - 3 - 7 - 1 - 8, h - 3 - 39 - 7 - 1 - kDescription - 8);
  }
  // The last row scrolled into view is the grid's 16th: a double click opens its value, Down takes
  // "Weak(1M)", the next choice. (A choice clicked in the value's drop list sometimes loses the
  // person's next click, on OK or Cancel; the keys are what these tests can rely on.)
  void ChooseWeakOnTheLastRow(std::string* dialog) {
    constexpr int kRowY = 331, kValueX = 260;
    const gdi::Surface before = Shown(dialog);
    Tool({"mousemove", "--window", *dialog, std::to_string(kValueX), std::to_string(kRowY)});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Tool({"click", "--repeat", "2", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Keys("Down");
    // The row shows the choice before the person goes on.
    EXPECT_NE(xvfb::Differences(before, Shown(dialog)), "") << "the choice did not show on the last row";
  }
};

TEST_F(XvfbMaskOptions, TheBuildsEditorScrollsByItsBarAndCancelKeepsTheOptionsAsTheyStood) {
  const std::string project = Unconfirmed("mask_cancel");
  const pid_t app = Start({svide_, "build", project}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string dialog = Editor(app);
  ASSERT_FALSE(dialog.empty()) << "the mask-option editor did not stay" << Said();
  const gdi::Surface first = Shown(&dialog);
  LowerArrow(dialog, 3);
  const gdi::Surface scrolled = Shown(&dialog);
  EXPECT_NE(xvfb::Differences(first, scrolled), "") << "the bar's arrow did not move the rows";
  LowerArrow(dialog, 2);
  EXPECT_EQ(xvfb::Differences(scrolled, Shown(&dialog)), "") << "the rows went on past the last";
  ChooseWeakOnTheLastRow(&dialog);
  ClickControl(dialog, MaskOptionTemplate(), IDCANCEL);
  ASSERT_TRUE(WaitGone("^Mask Options$")) << "Cancel did not end the editor" << Said();
  int status = 0;
  ASSERT_TRUE(xvfb::Ended(app, &status, 20000)) << "the build did not end" << Said();
  const std::string saved = ReadFile(project);
  // The options stay as they stood (the chip's defaults); the module's editor answers that it set them.
  EXPECT_EQ(Key(saved, "BP3UL_WS"), "0") << "a cancelled choice was saved\n" << saved;
}

TEST_F(XvfbMaskOptions, TheBuildsEditorWaitsItsLastRowComesByTheWheelAndOkSavesIt) {
  const std::string project = Unconfirmed("mask_ok");
  const pid_t app = Start({svide_, "build", project}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string dialog = Editor(app);
  ASSERT_FALSE(dialog.empty()) << "the mask-option editor did not stay" << Said();
  const gdi::Surface first = Shown(&dialog);
  Wheel(dialog, 3);
  const gdi::Surface scrolled = Shown(&dialog);
  EXPECT_NE(xvfb::Differences(first, scrolled), "") << "the wheel did not move the rows";
  // Three rows are hidden at first: more notches find the grid at its end.
  Wheel(dialog, 3);
  EXPECT_EQ(xvfb::Differences(scrolled, Shown(&dialog)), "") << "the rows went on past the last";
  ChooseWeakOnTheLastRow(&dialog);
  ClickControl(dialog, MaskOptionTemplate(), IDOK);
  ASSERT_TRUE(WaitGone("^Mask Options$")) << "OK did not end the editor" << Said();
  int status = 0;
  ASSERT_TRUE(xvfb::Ended(app, &status, 20000)) << "the build did not end" << Said();
  const std::string saved = ReadFile(project);
  EXPECT_EQ(Key(saved, "BP3UL_WS"), "1") << "the last row's choice was not saved\n" << saved;
  EXPECT_EQ(Key(saved, "BP2UL_WS"), "0") << saved;
  EXPECT_EQ(Key(saved, "MaskOptionSet"), "1") << "the confirmation was not kept\n" << saved;
}

// Where the option dialog lays out a tab and a control of that tab's page, in pixels of its window:
// measured on a dialog of its template with a tab control of its titles, placed as the dialog places
// its own (the client area above OK, 10 pixels in; the pages 5 pixels inside the tab control, under
// its rows).
std::pair<POINT, POINT> TabAndControl(int index, const ui::DialogTemplate& page, int id) {
  const std::vector<int> v = xvfb::MeasuredApart([index] {
    const ui::DialogTemplate& t = IdeOptionTemplate();
    HWND dialog = ui::create_dialog(t, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    RECT area{}, ok{}, outer{0, 0, 0, 0}, tab{};
    GetClientRect(dialog, &area);
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&ok), 2);
    area.bottom = ok.top;
    InflateRect(&area, -10, -10);
    HWND tabs = CreateWindowEx(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | TCS_MULTILINE | TCS_FORCELABELLEFT,
                               area.left, area.top, area.right - area.left, area.bottom - area.top, dialog, nullptr,
                               nullptr, nullptr);
    SendMessage(tabs, WM_SETFONT, SendMessage(dialog, WM_GETFONT, 0, 0), FALSE);
    for (const char* title : {"Project", "Chip Selection", "Directories"}) {
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<char*>(title);
      TabCtrl_InsertItem(tabs, TabCtrl_GetItemCount(tabs), &item);
    }
    SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
    const int rows = std::max(1, static_cast<int>(SendMessage(tabs, TCM_GETROWCOUNT, 0, 0)));
    AdjustWindowRectEx(&outer, t.style, FALSE, t.ex_style);
    const POINT page{area.left + 5 - outer.left, area.top + rows * (tab.bottom - tab.top) + 5 - outer.top};
    return std::vector<int>{area.left + (tab.left + tab.right) / 2 - outer.left,
                            area.top + (tab.top + tab.bottom) / 2 - outer.top, page.x, page.y};
  });
  const auto [x, y] = xvfb::ControlMiddle(page, id);
  if (v.size() != 4 || x < 0) return {POINT{-1, -1}, POINT{-1, -1}};
  return {POINT{v[0], v[1]}, POINT{v[2] + x, v[3] + y}};
}

// The "Chip Selection" tab and that page's "&Mask Options".
std::pair<POINT, POINT> ChipTabAndMaskButton() { return TabAndControl(1, BodyPageTemplate(), IDC_MASK_OPTIONS); }

// The output folder a person types on the "Directories" page is saved as typed, with the one
// backslash it ends in (a folder typed without one gets one); the keys of brackets, quotes and the
// backslash type their characters as they do headless.
TEST_F(XvfbSvIDE, AnOutputFolderTypedOnTheDirectoriesPageIsSavedAsTyped) {
  const auto [tab, edit] = TabAndControl(2, DirectoryPageTemplate(), IDC_OUTPUT_FOLDER);
  ASSERT_GE(edit.x, 0) << "the option dialog's tab or edit could not be measured";
  struct Case {
    const char* typed;
    const char* saved;
  } const cases[] = {
      {"out [1]\\it's\\", "out [1]\\it's\\"},
      {"out [1]\\it's", "out [1]\\it's\\"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The folder is there, relative to the project's folder (the shell's current folder).
    const std::string name = "typed" + std::to_string(++n);
    const std::string headless = Project(name + "_headless"), person = Project(name + "_person");
    for (const std::string& p : {headless, person}) {
      const std::string folder = p.substr(0, p.rfind('/'));
      mkdir((folder + "/out [1]").c_str(), 0700);
      mkdir((folder + "/out [1]/it's").c_str(), 0700);
    }
    const std::string answers = Script(std::string("set 15024 ") + c.typed + "\ndialog ok\n");
    int status = -1;
    std::string out = RunToEnd({svide_, "options", headless},
                               Settings({"TOOLSET_DISPLAY=headless", "TOOLSET_UI_SCRIPT=" + answers}), &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    const std::string saved = ReadFile(headless);
    EXPECT_EQ(Key(saved, "OutputFolder"), c.saved) << saved;

    const pid_t app = Start({svide_, "options", person}, OnDisplay({}), dir_ + "/said.txt", work_);
    ASSERT_GT(app, 0);
    std::string dialog = WaitWindow("^Project Options$");
    ASSERT_FALSE(dialog.empty()) << "the option dialog never came" << Said();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ClickIn(dialog, tab.x, tab.y);
    ClickIn(dialog, edit.x, edit.y);
    // The folder there is selected and typed over.
    Keys("End");
    Keys("shift+Home");
    Type(c.typed);
    if (std::string(c.typed) == c.saved)
      ExpectShownAsGolden(&dialog, "^Project Options$", "options_directories_typed.png");
    ClickControl(dialog, IdeOptionTemplate(), IDOK);
    ASSERT_TRUE(EndsWell(app)) << "SvIDE did not end well after OK" << Said();
    EXPECT_EQ(ReadFile(person), saved) << "the person's OK saved another project than the script's";
  }
}

// "SvIDE options" as a person uses it: the "Chip Selection" tab, its "&Mask Options" (the options
// never confirmed), the editor's last row reached by the wheel and changed, the editor's OK. The
// option dialog's OK saves the choice and the confirmation; its Cancel keeps the file byte for byte.
TEST_F(XvfbMaskOptions, TheOptionDialogsEditorOpenedByMouseSavesItsLastRowWithOkAndCancelKeepsTheFile) {
  const auto [chipTab, maskButton] = ChipTabAndMaskButton();
  ASSERT_GE(maskButton.x, 0) << "the option dialog's tab or button could not be measured";
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "the option dialog's OK" : "the option dialog's Cancel");
    const std::string project = Unconfirmed(ok ? "options_ok" : "options_cancel"), before = ReadFile(project);
    const pid_t app = Start({svide_, "options", project}, OnDisplay({}), dir_ + "/said.txt", work_);
    ASSERT_GT(app, 0);
    std::string dialog = WaitWindow("^Project Options$");
    ASSERT_FALSE(dialog.empty()) << "the option dialog never came" << Said();
    // The page comes on the tab's click, and the editor on the button's; a click that a loaded
    // machine lost is the person's to give again.
    std::string editor;
    for (int attempt = 0; attempt < 3 && editor.empty(); ++attempt) {
      ClickIn(dialog, chipTab.x, chipTab.y);
      ClickIn(dialog, maskButton.x, maskButton.y);
      editor = WaitWindow("^Mask Options$", attempt == 2 ? 200 : 50);
    }
    ASSERT_FALSE(editor.empty()) << "the mask-option editor never came" << Said();
    // Three rows of the four ports' twelve are hidden at first: the wheel moves the rows, and
    // more notches find the grid at its end.
    const gdi::Surface first = Shown(&editor);
    Wheel(editor, 3);
    const gdi::Surface scrolled = Shown(&editor);
    EXPECT_NE(xvfb::Differences(first, scrolled), "") << "the wheel did not move the rows";
    Wheel(editor, 3);
    EXPECT_EQ(xvfb::Differences(scrolled, Shown(&editor)), "") << "the rows went on past the last";
    if (ok) ExpectShownAsGolden(&editor, "^Mask Options$", "mask_option_last_row.png");
    ChooseWeakOnTheLastRow(&editor);
    ClickControl(editor, MaskOptionTemplate(), IDOK);
    ASSERT_TRUE(WaitGone("^Mask Options$")) << "OK did not end the editor" << Said();
    EXPECT_EQ(ReadFile(project), before) << "the editor's OK wrote the project before the option dialog's";
    ClickControl(dialog, IdeOptionTemplate(), ok ? IDOK : IDCANCEL);
    ASSERT_TRUE(EndsWell(app)) << "SvIDE did not end well after the option dialog" << Said();
    const std::string saved = ReadFile(project);
    if (!ok) {
      EXPECT_EQ(saved, before) << "Cancel changed the project";
      continue;
    }
    const size_t options = saved.find("[MASK OPTION]");
    ASSERT_NE(options, std::string::npos) << saved;
    EXPECT_EQ(Key(saved.substr(options), "BP3UL_WS"), "1") << "the last row's choice was not saved\n" << saved;
    EXPECT_EQ(Key(saved.substr(options), "BP2UL_WS"), "0") << saved;
    EXPECT_EQ(Key(saved, "MaskOptionSet"), "1") << "the confirmation was not kept\n" << saved;
  }
}

// The wizard's pages live in a window of the shell: a real captioned window that stays until the
// person closes it; then the pages are checked and applied.
TEST_F(XvfbSvIDE, TheWizardsPagesStayUntilTheirWindowIsClosed) {
  const std::string project = Project("wizard");
  const std::string png = dir_ + "/wizard.png";
  const pid_t app = Start({svide_, "wizard", project, "--png", png}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string frame = WaitWindow("^Wizard - Sample.sprj$");
  ASSERT_FALSE(frame.empty()) << "the wizard's window never came" << Said();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  int status = 0;
  ASSERT_FALSE(xvfb::Ended(app, &status, 100)) << "the pages did not wait for the person" << Said();
  gdi::Surface real;
  ASSERT_TRUE(Dump(&frame, "^Wizard - Sample.sprj$", &real)) << "no window dump";
  int w = 0, h = 0;
  Size(frame, &w, &h);
  ASSERT_GT(w, 100);
  // Its close box, at the right end of the caption inside the 3-pixel frame.
  ClickIn(frame, w - 3 - 2 - 8, 3 + 10);
  ASSERT_TRUE(EndsWell(app)) << "SvIDE did not end well after the close box" << Said();
  const std::string said = ReadFile(dir_ + "/said.txt");
  EXPECT_NE(said.find("Check: 1"), std::string::npos) << said;
  EXPECT_NE(said.find("Apply: 1"), std::string::npos) << said;
  const std::string closed = CaptureOf("Wizard_-_Sample_sprj", "-closed.png");
  ASSERT_FALSE(closed.empty()) << "no capture of the closed window" << Said();
  gdi::Surface layer;
  std::string error;
  ASSERT_TRUE(gdi::ReadPng(closed, &layer, &error)) << error;
  EXPECT_EQ(xvfb::Differences(real, layer), "") << "the real window against the layer's picture";
}

TEST_F(XvfbSvIDE, AWizardPageLargerThanItsSizedWindowScrollsByItsBars) {
  const std::string project = Project("scroll");
  const std::string png = dir_ + "/scroll.png";
  const pid_t app = Start({svide_, "wizard", project, "--png", png}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string frame = WaitWindow("^Wizard - Sample.sprj$");
  ASSERT_FALSE(frame.empty()) << "the wizard's window never came" << Said();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  Tool({"windowsize", frame, "420", "300"});
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  int w = 0, h = 0;
  Size(frame, &w, &h);
  ASSERT_EQ(w, 420);
  ASSERT_EQ(h, 300);
  gdi::Surface before, after;
  ASSERT_TRUE(Dump(&frame, "^Wizard - Sample.sprj$", &before)) << "no window dump";
  // The page's vertical bar runs down the right edge inside the 4-pixel sizing frame, above the
  // horizontal bar's 17 pixels: a press just above its lower arrow pages down.
  ClickIn(frame, w - 4 - 8, h - 4 - 17 - 17 - 8);
  ClickIn(frame, w - 4 - 8, h - 4 - 17 - 17 - 8);
  ASSERT_TRUE(Dump(&frame, "^Wizard - Sample.sprj$", &after)) << "no window dump";
  EXPECT_NE(xvfb::Differences(before, after), "") << "the page did not move under its bar" << Said();
  ClickIn(frame, w - 4 - 2 - 8, 4 + 10);  // the close box
  ASSERT_TRUE(EndsWell(app)) << "SvIDE did not end well after the close box" << Said();
  const std::string closed = CaptureOf("Wizard_-_Sample_sprj", "-closed.png");
  ASSERT_FALSE(closed.empty()) << "no capture of the closed window" << Said();
  gdi::Surface layer;
  std::string error;
  ASSERT_TRUE(gdi::ReadPng(closed, &layer, &error)) << error;
  EXPECT_EQ(xvfb::Differences(after, layer), "") << "the real window against the layer's picture";
}

// The wizard's four pages as tabs of the shell's frame: a person's click on each tab shows its
// page, and the frame is the layer's own picture of it when it closes.
TEST_F(XvfbSvIDE, APersonsClicksOnTheWizardsTabsShowEachPage) {
  const std::string project = Project("tabs");
  const pid_t app = Start({svide_, "wizard", project, "--png", dir_ + "/tabs.png"}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string frame = WaitWindow("^Wizard - Sample.sprj$");
  ASSERT_FALSE(frame.empty()) << "the wizard's window never came" << Said();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // The tabs, 150 pixels each, below the caption inside the 3-pixel frame.
  gdi::Surface last;
  for (int tab : {0, 2, 3, 1}) {
    ClickIn(frame, 3 + 150 * tab + 75, 3 + 22 + 10);
    const char* const pages[] = {"wizard_synthesizer.png", "wizard_io_settings.png", "wizard_input_action.png",
                                 "wizard_output_state.png"};
    ExpectShownAsGolden(&frame, "^Wizard - Sample.sprj$", pages[tab]);
    gdi::Surface shown;
    ASSERT_TRUE(Dump(&frame, "^Wizard - Sample.sprj$", &shown)) << "no window dump";
    if (last.Width()) { EXPECT_NE(xvfb::Differences(last, shown), "") << "tab " << tab << " showed no other page"; }
    last = std::move(shown);
  }
  int w = 0, h = 0;
  Size(frame, &w, &h);
  ClickIn(frame, w - 3 - 2 - 8, 3 + 10);  // the close box
  ASSERT_TRUE(EndsWell(app)) << "SvIDE did not end well after the close box" << Said();
  const std::string said = ReadFile(dir_ + "/said.txt");
  for (const char* page : {"Page: Audio Synthesizer", "Page: Input Action", "Page: Output State", "Page: IO Settings"})
    EXPECT_NE(said.find(page), std::string::npos) << page << "\n" << said;
  const std::string closed = CaptureOf("Wizard_-_Sample_sprj", "-closed.png");
  ASSERT_FALSE(closed.empty()) << "no capture of the closed window" << Said();
  gdi::Surface layer;
  std::string error;
  ASSERT_TRUE(gdi::ReadPng(closed, &layer, &error)) << error;
  EXPECT_EQ(xvfb::Differences(last, layer), "") << "the real window against the layer's picture";
}

// The project tree on the display: a person's right click on a file opens its menu, a click on
// "Remove" takes the file out of the project, the close box ends it and writes the history.
TEST_F(XvfbSvIDE, APersonsRightClickOnTheTreeRemovesAFile) {
  const std::string project = Project("tree");
  const pid_t app = Start({svide_, "tree", project}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string frame = WaitWindow("^Project - Sample.sprj$");
  ASSERT_FALSE(frame.empty()) << "the tree's window never came" << Said();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // Rows of 16 pixels: the project, "Source Files", main.ksf, sound.asm, "Include Files". A click
  // selects main.ksf, one on the box of "Include Files" folds it, another unfolds it.
  ClickIn(frame, 80, 3 + 22 + 2 * 16 + 8);
  ClickIn(frame, 33, 3 + 22 + 4 * 16 + 8);
  ExpectShownAsGolden(&frame, "^Project - Sample.sprj$", "tree_folded.png");
  ClickIn(frame, 33, 3 + 22 + 4 * 16 + 8);
  Tool({"mousemove", "--window", frame, "80", std::to_string(3 + 22 + 3 * 16 + 8)});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Tool({"click", "3"});
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // "Remove", the menu's third item.
  Keys("Down");
  Keys("Down");
  Keys("Down");
  Keys("Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int w = 0, h = 0;
  Size(frame, &w, &h);
  ClickIn(frame, w - 3 - 2 - 8, 3 + 10);  // the close box
  ASSERT_TRUE(EndsWell(app)) << "SvIDE did not end well after the close box" << Said();
  const std::string said = ReadFile(dir_ + "/said.txt");
  EXPECT_NE(said.find("command: sound.asm: Remove"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(project).find("sound.asm"), std::string::npos) << ReadFile(project);
  EXPECT_FALSE(ReadFile(project.substr(0, project.size() - 5) + ".info").empty());
}

// The breakpoint editor on the display waits for the person; OK keeps the table beside the project.
TEST_F(XvfbSvIDE, TheBreakpointDialogWaitsForThePersonsOk) {
  const std::string project = Project("bp");
  const pid_t app = Start({svide_, "breakpoints", project}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string dialog = WaitWindow("^Breakpoint Dialog$");
  ASSERT_FALSE(dialog.empty()) << "the breakpoint dialog never came" << Said();
  ExpectShownAsGolden(&dialog, "^Breakpoint Dialog$", "breakpoint_dialog.png");
  // The file name edit, then OK at the dialog's upper right (as the dialog's picture shows them).
  ClickIn(dialog, 260, 105);
  Type("main.ksf");
  ExpectShownAsGolden(&dialog, "^Breakpoint Dialog$", "breakpoint_dialog_typed.png");
  ClickIn(dialog, 499, 71);
  ASSERT_TRUE(EndsWell(app)) << "SvIDE did not end well after OK" << Said();
  const std::string said = ReadFile(dir_ + "/said.txt");
  EXPECT_NE(said.find("Dialog: OK"), std::string::npos) << said;
  EXPECT_NE(ReadFile(project.substr(0, project.size() - 5) + ".bpt").find("\tmain.ksf\t"), std::string::npos);
}

// The resource window on the display: a person's clicks on its four tabs (the Resource Directory,
// Sound Resource List, LCD Resource List and Equation List bars, 30 pixels apart below the
// project's combo box, whose window is its field alone) each show another list, and the close box
// ends it.
TEST_F(XvfbSvIDE, APersonsClicksOnTheResourceWindowsTabsShowEachList) {
  const std::string project = Project("res");
  const pid_t app = Start({svide_, "resources", project}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string frame = WaitWindow("^Resources - Sample.sprj$");
  ASSERT_FALSE(frame.empty()) << "the resource window never came" << Said();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  gdi::Surface last;
  ASSERT_TRUE(Dump(&frame, "^Resources - Sample.sprj$", &last)) << "no window dump";
  for (int tab : {1, 2, 3, 0}) {
    ClickIn(frame, 4 + 100, 4 + 22 + 38 + 30 * tab);
    const char* const lists[] = {"resources_directories.png", "resources_sounds.png", "resources_lcd.png",
                                 "resources_equations.png"};
    ExpectShownAsGolden(&frame, "^Resources - Sample.sprj$", lists[tab]);
    gdi::Surface shown;
    ASSERT_TRUE(Dump(&frame, "^Resources - Sample.sprj$", &shown)) << "no window dump";
    EXPECT_NE(xvfb::Differences(last, shown), "") << "tab " << tab << " showed no other list" << Said();
    last = std::move(shown);
  }
  int w = 0, h = 0;
  Size(frame, &w, &h);
  ClickIn(frame, w - 4 - 2 - 8, 4 + 10);  // the close box
  ASSERT_TRUE(EndsWell(app)) << "SvIDE did not end well after the close box" << Said();
}

// A build of a project whose mask options were never confirmed opens the mask-option editor for the
// person: a real window whose rows come into view by the mouse wheel until the last one is shown and
// the rows stop; its close box answers it and the build goes on.
TEST_F(XvfbSvIDE, TheMaskOptionEditorOfABuildShowsForRealAndTheWheelReachesItsLastRow) {
  const std::string project = Project("mask");
  std::string text = ReadFile(project);
  const size_t at = text.find("MaskOptionSet = 1");
  ASSERT_NE(at, std::string::npos) << text;
  text.erase(at, text.find('\n', at) + 1 - at);
  // A chip with more mask-option rows than the editor shows at once.
  const std::string chip = "BodyName = K720A050";
  const size_t body = text.find(chip);
  ASSERT_NE(body, std::string::npos) << text;
  text.replace(body, chip.size(), "BodyName = K720A100");
  std::ofstream(project, std::ios::binary) << text;
  const pid_t app = Start({svide_, "build", project}, OnDisplay({}), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string editor = WaitWindow("^Mask Options$");
  ASSERT_FALSE(editor.empty()) << "the mask-option editor never came" << Said();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  gdi::Surface first;
  ASSERT_TRUE(Dump(&editor, "^Mask Options$", &first)) << "no window dump";
  int w = 0, h = 0;
  Size(editor, &w, &h);
  // Over the rows of the grid, the middle of the window.
  Tool({"mousemove", "--window", editor, std::to_string(w / 2), std::to_string(h / 2)});
  auto wheel = [&](int notches) {
    for (int i = 0; i < notches; ++i) {
      Tool({"click", "5"});
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  };
  wheel(2);
  gdi::Surface moved;
  ASSERT_TRUE(Dump(&editor, "^Mask Options$", &moved)) << "no window dump";
  EXPECT_NE(xvfb::Differences(first, moved), "") << "the wheel brought no other rows" << Said();
  wheel(40);
  gdi::Surface end;
  ASSERT_TRUE(Dump(&editor, "^Mask Options$", &end)) << "no window dump";
  wheel(5);
  gdi::Surface after;
  ASSERT_TRUE(Dump(&editor, "^Mask Options$", &after)) << "no window dump";
  EXPECT_EQ(xvfb::Differences(end, after), "") << "the rows still move: the last row was not reached";
  ClickIn(editor, w - 3 - 2 - 8, 3 + 10);  // the close box
  // The build goes on (the sample's resource file names no item of this chip, so it fails there).
  int status = -1;
  ASSERT_TRUE(xvfb::Ended(app, &status, 60000)) << "SvIDE did not end after the editor closed" << Said();
  EXPECT_NE(ReadFile(dir_ + "/said.txt").find("Chip item K720A100 not support"), std::string::npos) << Said();
}

}  // namespace
