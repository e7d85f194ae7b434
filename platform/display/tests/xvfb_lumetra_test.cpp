// The effect editor on a real X display (an Xvfb of the test's own): its window shows what the
// layer paints, and a person's clicks and keys (xdotool) open menus and dialogs, answer the
// file dialog and a message box, and play on the null device.
#include "platform/display/tests/xvfb_session.h"

#include <functional>

#include "platform/ui/dialog.h"
#include "platform/ui/frame_paint.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "tests/support/temp_folder.h"

namespace {

using xvfb::Ended;
using xvfb::Spawn;

class XvfbLumetra : public xvfb::Session {
 protected:
  void SetUp() override {
    xvfb::Session::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string sample = std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio";
    ASSERT_TRUE(CopyFile(sample.c_str(), (work_ + "/effect.wio").c_str(), FALSE));
    ASSERT_TRUE(CopyFile(sample.c_str(), (work_ + "/other.wio").c_str(), FALSE));
  }
  // Clicks button `index` of the message box on screen (buttons of 56 dialog units in a centred
  // row, 22 units above the bottom of the client area).
  bool ClickBoxButton(int index, int count) {
    std::string box = WaitWindow("^Message$");
    if (box.empty()) return false;
    int bw = 0, bh = 0;
    Size(box, &bw, &bh);
    int cx = (bw - 6) * 4 / 6, cy = (bh - 6 - 22) * 8 / 13;
    int x0 = (cx - count * 56) / 2 + 3;
    ClickIn(box, 3 + (x0 + index * 56 + 25) * 6 / 4, 3 + 22 + (cy - 22 + 7) * 13 / 8);
    for (int i = 0; i < 50; ++i) {
      const std::vector<std::string> shown = ShownWindows("^Message$");
      if (std::find(shown.begin(), shown.end(), box) == shown.end()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  std::string Story() { return xvfb::Session::Story(dir_ + "/said.txt"); }
  static std::string Lumetra() { return std::string(TOOLSET_BIN_DIR) + "/Lumetra"; }
  // The editor's settings in every run: no sound card, a registry and a clipboard of the test's own.
  std::vector<std::string> EditorEnv() const {
    return {"TOOLSET_WAVE_DEVICE=null", "SARVEK_REGISTRY_FILE=" + dir_ + "/registry.ini",
            "TOOLSET_CLIPBOARD_DIR=" + dir_ + "/clipboard"};
  }
  // The same on this display, with the layer's captures of each window when asked.
  std::vector<std::string> ShownEnv(bool captures) const {
    std::vector<std::string> env = EditorEnv();
    env.insert(env.end(), {"DISPLAY=" + display_, "TOOLSET_DISPLAY=sdl"});
    if (captures) env.push_back("TOOLSET_CAPTURE_DIR=" + caps_);
    return env;
  }
  // Where the layer lays out a frame's menu bar titles (window pixels), measured on a frame with
  // the same titles.
  static std::vector<RECT> MenuTitles(const std::vector<std::string>& titles) {
    std::vector<int> v = xvfb::MeasuredApart([&] {
      ui::register_class("XvfbMenuTitles",
                         [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); });
      HWND f = CreateWindowEx(0, "XvfbMenuTitles", "titles", WS_OVERLAPPEDWINDOW, 0, 0, 900, 600, nullptr, nullptr,
                              nullptr, nullptr);
      HMENU bar = CreateMenu();
      for (const auto& t : titles) AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), t.c_str());
      SetMenu(f, bar);
      std::vector<int> out;
      for (const RECT& r : ui::MenuBarItemRects(f)) out.insert(out.end(), {r.left, r.top, r.right, r.bottom});
      return out;
    });
    std::vector<RECT> items;
    for (size_t i = 0; i + 3 < v.size(); i += 4) items.push_back(RECT{v[i], v[i + 1], v[i + 2], v[i + 3]});
    return items;
  }
  // The middle of a dialog's control (dialog units of a 9-point template) in window pixels.
  static POINT DialogPoint(RECT units) {
    std::vector<int> v = xvfb::MeasuredApart([&] {
      RECT px = ui::dialog_units_to_pixels(units, 9), outer{0, 0, 0, 0};
      AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE, 0);
      return std::vector<int>{(px.left + px.right) / 2 - outer.left, (px.top + px.bottom) / 2 - outer.top};
    });
    return v.size() == 2 ? POINT{v[0], v[1]} : POINT{0, 0};
  }
  // Brings a window to the top and gives it the keyboard (there is no window manager to do it).
  void Bring(const std::string& window) {
    Tool({"windowraise", window});
    Tool({"windowfocus", "--sync", window});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
};

}  // namespace

TEST_F(XvfbLumetra, APersonOpensMenusAndDialogsAnswersBoxesAndTheWindowShowsWhatTheLayerPaints) {
  const pid_t app = Start({Lumetra(), "effect.wio"}, ShownEnv(true), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string main = WaitWindow("effect.wio");
  ASSERT_FALSE(main.empty()) << "the main window never came";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // Space plays the effect on the null device and returns to rest.
  Keys("space");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // A change (Ctrl+Q adds the default event at the cursor).
  Keys("ctrl+q");
  ASSERT_FALSE(WaitWindow("effect.wio\\*").empty()) << "the change did not mark the document" << Story();

  // The menu bar's "File" (its titles start 5 pixels in, below the 4-pixel frame and the 22-pixel
  // caption) opens its menu under the title; its second item is "Open...".
  // The changed document first asks to be saved: a real message box, answered "No".
  ASSERT_FALSE(ChooseMenuItem(main, POINT{15, 36}, POINT{5 + 40, 45 + 3 + 20 + 10}, "^Message$").empty())
      << "no save question" << Story();
  ASSERT_TRUE(ClickBoxButton(1, 2)) << "no save question" << Story();
  // The real file dialog lists the work folder; a name typed and a click on its Open button.
  std::string open = WaitWindow("^Open$");
  ASSERT_FALSE(open.empty()) << "no file dialog" << Story();
  Type("other.wio");
  // The Open button: 202,138 dialog units, 50 x 14 (1.5 x 1.625 pixels each), inside the frame.
  ClickIn(open, 3 + (202 + 25) * 6 / 4, 3 + 22 + (138 + 7) * 13 / 8);
  ASSERT_TRUE(WaitGone("^Open$")) << "the file dialog stayed";
  std::string other = WaitWindow("other.wio");
  ASSERT_FALSE(other.empty()) << "other.wio was not opened" << Story();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));

  // The real window's pixels are the layer's own picture of it (taken as it closes, nothing
  // having changed in between).
  gdi::Surface real;
  ASSERT_TRUE(Dump(&other, "other.wio", &real)) << "no window dump";
  // Its close box ends the program (nothing to save).
  int w = 0, h = 0;
  Size(other, &w, &h);
  ASSERT_GT(w, 40);
  ClickIn(other, w - 4 - 2 - 8, 4 + 10);
  EXPECT_TRUE(EndsWell(app)) << "Lumetra did not end well by its close box" << Story();

  // The capture of the main window as it closed.
  std::string closed = CaptureOf("other_wio", "-closed.png");
  ASSERT_FALSE(closed.empty()) << "no capture of the closed main window";
  gdi::Surface layer;
  std::string error;
  ASSERT_TRUE(gdi::ReadPng(closed, &layer, &error)) << error;
  EXPECT_EQ(xvfb::Differences(real, layer), "") << "the real window against the layer's picture";
  // The changed document was not saved ("No").
  EXPECT_EQ(pfs::GetFileLength64(work_ + "/effect.wio"),
            pfs::GetFileLength64(std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio"));
}

// A person's menu, dialog, OK and Ctrl+S change the document exactly as the same steps in a UI
// script change it headless.
TEST_F(XvfbLumetra, WhatAPersonsClicksSaveIsWhatTheSameScriptSavesHeadless) {
  const std::string lumetra = Lumetra();
  const std::string original = testsupport::ReadFile(std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio");
  ASSERT_FALSE(original.empty());
  // Headless: Space plays (and the sound of a quarter second is let end, as the person does),
  // "User Event" > "Add Event..." (32807) opens the event dialog, its position and indexes are
  // filled, OK, Ctrl+S saves, "Exit" (57665) ends the program.
  const std::string script = dir_ + "/answers.txt";
  std::ofstream(script) << "key space\nwait 800\ncommand 32807\nset 1121 1000\nset 1122 5\nset 1124 6\n"
                           "dialog ok\nkey ctrl+s\ncommand 57665\n";
  ASSERT_TRUE(CopyFile((work_ + "/effect.wio").c_str(), (work_ + "/headless.wio").c_str(), FALSE));
  std::vector<std::string> headless = EditorEnv();
  headless.insert(headless.end(), {"TOOLSET_DISPLAY=headless", "TOOLSET_UI_SCRIPT=" + script});
  int status = -1;
  std::string said = xvfb::RunToEnd({lumetra, "headless.wio"}, headless, &status, work_);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << said;
  const std::string scripted = testsupport::ReadFile(work_ + "/headless.wio");
  ASSERT_NE(scripted, original) << "the script did not change the document";

  // The same by hand on the real window.
  const pid_t app = Start({lumetra, "effect.wio"}, ShownEnv(true), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string main = WaitWindow("^effect.wio");
  ASSERT_FALSE(main.empty()) << "the main window never came" << Story();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Keys("space");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const std::vector<RECT> titles = MenuTitles({"&File", "&Edit", "&View", "User Event"});
  ASSERT_EQ(titles.size(), 4u);
  const RECT& events = titles[3];
  // "Add Event..." is the first item of the menu that opens under the title.
  std::string dialog =
      ChooseMenuItem(main, POINT{(events.left + events.right) / 2, (events.top + events.bottom) / 2},
                     POINT{events.left + 40, events.bottom + 3 + 10}, "^User Event Dialog$");
  ASSERT_FALSE(dialog.empty()) << "no event dialog" << Story();
  // The position has the focus with its text selected; Tab goes to each index in turn. Typed with no pause, as
  // a quick typist does: the keys queue up before the program takes them, and each character must still
  // reach the field that has the focus when it comes.
  Tool({"type", "--delay", "0", "1000\t5\t6"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const POINT ok = DialogPoint(RECT{122, 90, 172, 104});
  ClickIn(dialog, ok.x, ok.y);
  ASSERT_TRUE(WaitGone("^User Event Dialog$")) << "OK did not end the dialog" << Story();
  ASSERT_FALSE(WaitWindow("effect.wio\\*").empty()) << "the new event did not mark the document" << Story();
  Keys("ctrl+s");
  ASSERT_TRUE(WaitGone("effect.wio\\*")) << "Ctrl+S did not save" << Story();
  int w = 0, h = 0;
  Size(main, &w, &h);
  ClickIn(main, w - 4 - 2 - 8, 4 + 10);
  EXPECT_TRUE(EndsWell(app)) << "Lumetra did not end by its close box" << Story();
  EXPECT_EQ(testsupport::ReadFile(work_ + "/effect.wio"), scripted)
      << "the person saved another document than the script";
}

// With the ALSA device and no card, Space opens "Please confirm Sound Card is OK":
// the release of that Space does not answer the box; a later press does.
TEST_F(XvfbLumetra, TheSpaceThatOpensTheSoundCardBoxDoesNotAnswerIt) {
  std::vector<std::string> env = ShownEnv(false);
  for (std::string& e : env)
    if (e.rfind("TOOLSET_WAVE_DEVICE=", 0) == 0) e = "TOOLSET_WAVE_DEVICE=alsa";
  const pid_t app = Start({Lumetra(), "effect.wio"}, env, dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  const std::string main = WaitWindow("^effect.wio");
  ASSERT_FALSE(main.empty()) << "the main window never came";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (int round = 0; round < 2; ++round) {  // twice: the box answered, Space opens it again
    Bring(main);
    Tool({"keydown", "space"});
    const bool box = !WaitWindow("^Device Error$").empty();  // the key still held
    Tool({"keyup", "space"});
    if (!box && round == 0) GTEST_SKIP() << "a sound card played: no box to answer";
    ASSERT_TRUE(box) << "the second Space opened no box" << Story();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(IsShown("^Device Error$"))
        << "the release of the Space that opened the box answered it" << Story();
    Keys("space");
    EXPECT_TRUE(WaitGone("^Device Error$")) << "a press of Space did not answer the box" << Story();
  }
  int w = 0, h = 0;
  Size(main, &w, &h);
  ClickIn(main, w - 4 - 2 - 8, 4 + 10);
  EXPECT_TRUE(EndsWell(app)) << "Lumetra did not end by its close box" << Story();
}

// The caption's maximize box gives the real window the whole screen, and pressed again the size it
// had (the box sits 32 pixels from the right edge, 14 down, inside the 4-pixel sizing frame).
TEST_F(XvfbLumetra, TheMaximizeBoxFillsTheScreenAndPressedAgainGivesTheSizeBack) {
  ASSERT_GT(Start({Lumetra(), "effect.wio"}, ShownEnv(false), dir_ + "/said.txt", work_), 0);
  const std::string main = WaitWindow("^effect.wio");
  ASSERT_FALSE(main.empty()) << "the main window never came" << Story();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int w = 0, h = 0;
  Size(main, &w, &h);
  ASSERT_GT(w, 100);
  auto sized = [&](int want_w, int want_h) {
    int now_w = 0, now_h = 0;
    for (int i = 0; i < 50; ++i) {
      Size(main, &now_w, &now_h);
      if (now_w == want_w && now_h == want_h) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << now_w << "x" << now_h << " instead of " << want_w << "x" << want_h;
    return false;
  };
  ClickIn(main, w - 32, 14);
  ASSERT_TRUE(sized(1280, 1024)) << "the maximize box did not fill the screen" << Story();
  ClickIn(main, 1280 - 32, 14);
  EXPECT_TRUE(sized(w, h)) << "the restore did not give the size back" << Story();
}

// Minimizing is the window manager's work (an Xvfb has none): under twm, the caption's minimize
// box and the manager's own minimize both take the window off the screen and the layer keeps it
// minimized, and mapped again it is back with the layer's picture of it.
TEST_F(XvfbLumetra, UnderAWindowManagerItMinimizesAndComesBackWhenMappedAgain) {
  const std::string twm = xvfb::Which("twm");
  if (twm.empty()) GTEST_SKIP() << "twm is not installed (Debian: twm); minimizing needs a window manager";
  // No decoration of its own (the layer draws the frame), windows where they ask to be, and no
  // icons: a minimized window is only unmapped.
  const std::string rc = dir_ + "/twmrc";
  std::ofstream(rc) << "NoTitle\nBorderWidth 0\nUsePPosition \"on\"\nRandomPlacement\nIconifyByUnmapping\n"
                       "NoDefaults\nTitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                       "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n";
  ASSERT_GT(Start({twm, "-f", rc}, {"DISPLAY=" + display_, "LANG=C", "LC_ALL=C"}, dir_ + "/twm.txt", dir_), 0);
  const pid_t app = Start({Lumetra(), "effect.wio"}, ShownEnv(true), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string main = WaitWindow("^effect.wio");
  ASSERT_FALSE(main.empty()) << "the main window never came" << Story() << testsupport::ReadFile(dir_ + "/twm.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int w = 0, h = 0;
  Size(main, &w, &h);
  ASSERT_GT(w, 100) << Story();
  // Off the screen (or on it), and still so a second later: a layer that had not taken the
  // minimize would restore the real window at its next paint pass. A step that never took (on a
  // loaded machine the manager may not be up yet) is one a person does again; a window that went
  // and came back is the fault.
  auto comes = [&](bool shown, const std::function<void()>& step) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      step();
      for (int i = 0; i < 50 && IsShown("^effect.wio") != shown; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (IsShown("^effect.wio") != shown) continue;
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      return IsShown("^effect.wio") == shown;
    }
    return false;
  };
  struct Way {
    const char* name;
    std::function<void()> minimize;
  } ways[] = {
      {"the caption's minimize box", [&] { ClickIn(main, w - 50, 14); }},
      {"the window manager", [&] { Tool({"windowminimize", main}); }},
  };
  for (const auto& way : ways) {
    EXPECT_TRUE(comes(false, way.minimize)) << way.name << " did not keep the window minimized" << Story();
    EXPECT_TRUE(comes(true, [&] { Tool({"windowmap", main}); }))
        << "mapped again after " << way.name << ", the window did not stay" << Story();
    int now_w = 0, now_h = 0;
    Size(main, &now_w, &now_h);
    EXPECT_EQ(now_w, w) << way.name;
    EXPECT_EQ(now_h, h) << way.name;
  }
  // Back on the screen it shows what the layer paints (its picture as it closes).
  gdi::Surface real;
  ASSERT_TRUE(Dump(&main, "^effect.wio", &real)) << "no window dump";
  ClickIn(main, w - 4 - 2 - 8, 4 + 10);
  EXPECT_TRUE(EndsWell(app)) << "Lumetra did not end by its close box" << Story();
  const std::string closed = CaptureOf("effect_wio", "-closed.png");
  ASSERT_FALSE(closed.empty()) << "no capture of the closed main window" << Story();
  gdi::Surface layer;
  std::string error;
  ASSERT_TRUE(gdi::ReadPng(closed, &layer, &error)) << error;
  EXPECT_EQ(xvfb::Differences(real, layer), "") << "the restored window against the layer's picture";
}

// Two editors on one display: a range copied in one is pasted in the other (their clipboard is the
// user's, not the process's).
TEST_F(XvfbLumetra, ARangeCopiedInOneEditorPastesInAnother) {
  const std::string lumetra = Lumetra();
  const std::vector<std::string> env = ShownEnv(false);
  ASSERT_GT(Start({lumetra, "effect.wio"}, env, dir_ + "/said.txt", work_), 0);
  const std::string first = WaitWindow("^effect.wio");
  ASSERT_FALSE(first.empty()) << "the first editor never came" << Story();
  ASSERT_GT(Start({lumetra, "other.wio"}, env, dir_ + "/said_other.txt", work_), 0);
  const std::string second = WaitWindow("^other.wio");
  ASSERT_FALSE(second.empty()) << "the second editor never came" << Story();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  // With nothing copied yet, Ctrl+V in the second changes nothing.
  Bring(second);
  Keys("ctrl+v");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(IsShown("other.wio\\*")) << "a paste from nowhere";
  // The whole range copied in the first (a click on its wave makes the wave and the events the
  // active area, so the sample's events go with the copy) pastes at the cursor of the second and
  // changes its document. A loaded machine may hand the keys to a window before it has the focus:
  // the person then does it again.
  std::string pasted;
  for (int attempt = 0; attempt < 3 && pasted.empty(); ++attempt) {
    Bring(first);
    ClickIn(first, 300, 190);
    Keys("ctrl+a");
    Keys("ctrl+c");
    Bring(second);
    ClickIn(second, 300, 190);
    Keys("ctrl+v");
    pasted = WaitWindow("other.wio\\*", attempt == 2 ? 200 : 60);
  }
  EXPECT_FALSE(pasted.empty()) << "the copy did not paste in the other editor" << Story();
  // The first is untouched by its copy.
  EXPECT_FALSE(IsShown("effect.wio\\*"));
}

TEST(HeadlessLumetra, WithoutDisplayOrScriptItSaysSoAndEndsWithOne) {
  testsupport::TempFolder tmp("headless_lumetra");
  ASSERT_FALSE(tmp.Path().empty());
  const std::string dir = tmp.Path(), said = dir + "/said.txt";
  pid_t pid = Spawn({std::string(TOOLSET_BIN_DIR) + "/Lumetra"},
                    {"TOOLSET_DISPLAY=headless", "TOOLSET_UI_SCRIPT=", "SARVEK_REGISTRY_FILE=" + dir + "/registry.ini"}, said);
  ASSERT_GT(pid, 0);
  int status = -1;
  bool ended = Ended(pid, &status, 20000);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "Lumetra waited for nobody";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::string text = testsupport::ReadFile(said);
  EXPECT_NE(text.find("no display found"), std::string::npos) << text;
  EXPECT_NE(text.find("batch mode"), std::string::npos) << text;
}

TEST(HeadlessLumetra, AScriptAndACaptureFolderPictureTheMainWindowWithoutADisplay) {
  testsupport::TempFolder tmp("headless_lumetra");
  ASSERT_FALSE(tmp.Path().empty());
  const std::string dir = tmp.Path(), script = dir + "/answers.txt", caps = dir + "/pictures/new";
  std::ofstream(script) << "# nothing to answer\n";
  const std::string sample = std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio";
  pid_t pid = Spawn({std::string(TOOLSET_BIN_DIR) + "/Lumetra", sample},
                    {"TOOLSET_DISPLAY=headless", "TOOLSET_UI_SCRIPT=" + script, "TOOLSET_CAPTURE_DIR=" + caps,
                     "TOOLSET_WAVE_DEVICE=null", "SARVEK_REGISTRY_FILE=" + dir + "/registry.ini"},
                    dir + "/said.txt");
  ASSERT_GT(pid, 0);
  std::string shown;
  for (int i = 0; i < 200 && shown.empty(); ++i) {
    for (const auto& e : pfs::ListFolder(caps, "*-shown.png"))
      if (e.name.find("Lumetra") != std::string::npos) shown = caps + "/" + e.name;
    if (shown.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  EXPECT_FALSE(Ended(pid, &status, 100)) << "the scripted program keeps running its loop";
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ASSERT_FALSE(shown.empty()) << "no picture of the main window in " << caps;
  gdi::Surface picture;
  std::string error;
  ASSERT_TRUE(gdi::ReadPng(shown, &picture, &error)) << error;
  EXPECT_GT(picture.Width(), 400);
  EXPECT_GT(picture.Height(), 300);
}

// Where SDL2 cannot be loaded (a file that is no library, or a library without SDL's functions)
// a program asked for a real display says why and ends; one that only would have liked one says
// why and does its batch work as without a display.
TEST(HeadlessLumetra, WithoutAUsableSdlLibraryItSaysWhatFailedAndWorksWithoutADisplay) {
  testsupport::TempFolder tmp("headless_lumetra");
  ASSERT_FALSE(tmp.Path().empty());
  const std::string dir = tmp.Path();
  ASSERT_TRUE(pfs::CreateFolderTree(dir + "/not_a_library"));
  std::ofstream(dir + "/not_a_library/libSDL2-2.0.so.0") << "not a shared object\n";
  struct Case {
    std::string folder, why;
  } cases[] = {
      {dir + "/not_a_library", "cannot load libSDL2-2.0.so.0"},
      {TOOLSET_SDL_LACKING_DIR, "libSDL2-2.0.so.0 lacks SDL_CaptureMouse, SDL_CreateRenderer"},
  };
  const std::string lumetra = std::string(TOOLSET_BIN_DIR) + "/Lumetra";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::vector<std::string> env = {
        "LD_LIBRARY_PATH=" + c.folder, "DISPLAY=:97",        "WAYLAND_DISPLAY=",
        "DASHBOARD_TEST_FROM_CTEST=",  "TOOLSET_UI_SCRIPT=", "SARVEK_REGISTRY_FILE=" + dir + "/registry.ini"};
    std::vector<std::string> asked = env;
    asked.push_back("TOOLSET_DISPLAY=sdl");
    int status = -1;
    std::string said = xvfb::RunToEnd({lumetra}, asked, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << said;
    EXPECT_NE(said.find("no display could be opened: " + c.why), std::string::npos) << said;

    const std::string effect = dir + "/effect.wio", out = dir + "/imported.wio";
    std::ofstream(effect, std::ios::binary)
        << testsupport::ReadFile(std::string(TOOLSET_SOURCE_DIR) + "/samples/effect.wio");
    std::remove(out.c_str());
    std::vector<std::string> liked = env;
    liked.push_back("TOOLSET_DISPLAY=");
    said =
        xvfb::RunToEnd({lumetra, "-t", effect, "-i", std::string(TOOLSET_SOURCE_DIR) + "/samples/voice.wav", "-o", out},
                       liked, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << said;
    EXPECT_NE(said.find("Lumetra: no real display: " + c.why), std::string::npos) << said;
    EXPECT_GT(testsupport::ReadFile(out).size(), 1000u) << "the batch import wrote nothing";
  }
}

namespace {

// The windows of the display from the top of the stack down (xwininfo lists the root's children so).
std::vector<std::string> Stack(const std::string& xwininfo, const std::vector<std::string>& env) {
  std::istringstream in(xvfb::RunToEnd({xwininfo, "-root", "-children"}, env));
  std::vector<std::string> ids;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("0x");
    if (at != std::string::npos && line.find('"') != std::string::npos)
      ids.push_back(std::to_string(std::stoul(line.substr(at), nullptr, 16)));
  }
  return ids;
}

// Run > Simulation on a chip item: the dialog's own player plays the effect to its end, and the
// dialog stays above its (disabled) main window and its close box ends it.
TEST_F(XvfbLumetra, TheSimulationDialogStaysOnTopAfterAPlayAndItsCloseBoxEndsIt) {
  const std::string xwininfo = xvfb::Which("xwininfo");
  if (xwininfo.empty()) GTEST_SKIP() << "xwininfo is not installed (Debian: x11-utils); no stacking order to read";
  const pid_t app = Start({Lumetra(), "-c", "K720A050", "effect.wio"}, ShownEnv(true), dir_ + "/said.txt", work_);
  ASSERT_GT(app, 0);
  std::string main = WaitWindow("^effect.wio");
  ASSERT_FALSE(main.empty()) << "the main window never came" << Story();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const std::vector<RECT> titles =
      MenuTitles({"&File", "&Edit", "&View", "User Event", "User Silence", "&Curve", "&Options", "&Run"});
  ASSERT_EQ(titles.size(), 8u);
  const RECT& run = titles[7];
  // "Simulation...", the menu's first item.
  const std::string dialog = ChooseMenuItem(main, POINT{(run.left + run.right) / 2, (run.top + run.bottom) / 2},
                                            POINT{run.left + 40, run.bottom + 3 + 10}, "^Simulation Dialog$");
  ASSERT_FALSE(dialog.empty()) << "no simulation dialog" << Story();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  auto onTop = [&] {
    const std::vector<std::string> stack = Stack(xwininfo, XEnv());
    auto d = std::find(stack.begin(), stack.end(), dialog), m = std::find(stack.begin(), stack.end(), main);
    return d != stack.end() && m != stack.end() && d < m;
  };
  ASSERT_TRUE(onTop()) << "the dialog came up behind its main window";
  // Its player's play button (the effect lasts a quarter of a second).
  const POINT play = DialogPoint(RECT{14, 164, 29, 176});
  ClickIn(dialog, play.x, play.y);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(onTop()) << "after the play the dialog went behind its main window" << Story();
  // Its player back at rest (a loaded machine plays late).
  std::string shown = dialog;
  ExpectShownAsGolden(&shown, "^Simulation Dialog$", "simulation_after_play.png");
  // A click on the disabled main window leaves the dialog in front, and Space (the dialog's own
  // play key) leaves it there too.
  int w = 0, h = 0;
  Size(main, &w, &h);
  ClickIn(main, w - 60, h - 60);
  EXPECT_TRUE(onTop()) << "a click on the main window put the dialog behind it" << Story();
  Keys("space");
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(onTop()) << "after Space the dialog went behind its main window" << Story();
  ASSERT_TRUE(IsShown("^Simulation Dialog$"))
      << "the dialog did not stay" << Story();
  int dw = 0, dh = 0;
  Size(dialog, &dw, &dh);
  ClickIn(dialog, dw - 3 - 2 - 8, 3 + 10);  // its close box
  EXPECT_TRUE(WaitGone("^Simulation Dialog$")) << "the close box did not end the dialog" << Story();
  ClickIn(main, w - 4 - 2 - 8, 4 + 10);
  EXPECT_TRUE(EndsWell(app)) << "Lumetra did not end by its close box after the simulation" << Story();
}

}  // namespace
