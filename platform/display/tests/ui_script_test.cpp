// UI script files: each line becomes the answer its kind of window takes, bad lines are refused with their number.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/ui_script.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/propgrid.h"
#include "platform/ui/window.h"

TEST(UiScript, EachLineIsTheAnswerOfItsKind) {
  std::vector<uihost::Step> steps;
  std::string error;
  ASSERT_TRUE(display::ParseUiScript("# the effect editor's first run\n"
                                     "box yes\n"
                                     "  box 7\n"
                                     "set 1001 44100\n"
                                     "dialog ok\n"
                                     "file /tmp/a b.wio\n"
                                     "file\n"
                                     "folder /tmp\n"
                                     "colour 255 0 16\n"
                                     "font Courier New 12\n"
                                     "font cancel\n"
                                     "menu 32880\r\n",
                                     &steps, &error))
      << error;
  ASSERT_EQ(steps.size(), 10u);
  EXPECT_EQ(steps[0].kind, uihost::Kind::MessageBox);
  EXPECT_EQ(steps[0].answer, IDYES);
  EXPECT_EQ(steps[1].answer, 7);
  EXPECT_EQ(steps[2].kind, uihost::Kind::Dialog);
  EXPECT_EQ(steps[2].answer, IDOK);
  ASSERT_TRUE(static_cast<bool>(steps[2].act));
  EXPECT_EQ(steps[3].kind, uihost::Kind::FileDialog);
  EXPECT_EQ(steps[3].text, "/tmp/a b.wio") << "the path keeps its spaces";
  EXPECT_EQ(steps[3].answer, 1);
  EXPECT_EQ(steps[4].answer, 0) << "an empty file line cancels";
  EXPECT_EQ(steps[5].kind, uihost::Kind::FolderDialog);
  EXPECT_EQ(steps[6].text, std::to_string(RGB(255, 0, 16)));
  EXPECT_EQ(steps[7].text, "Courier New");
  EXPECT_EQ(steps[7].answer, 12);
  EXPECT_EQ(steps[8].answer, 0);
  EXPECT_EQ(steps[9].kind, uihost::Kind::PopupMenu);
  EXPECT_EQ(steps[9].answer, 32880);
}

TEST(UiScript, TheDialogStepFillsItsControlsAndEndsWithItsButton) {
  std::vector<uihost::Step> steps;
  ASSERT_TRUE(display::ParseUiScript("set 10 voice\nset 11 \ndialog 2\n", &steps, nullptr));
  ASSERT_EQ(steps.size(), 1u);
  const ui::DialogTemplate t{0, "Name", "MS Shell Dlg", 8, 0, 0, 100, 40, WS_POPUP | WS_CAPTION, 0,
                             {{10, WC_EDIT, "old", 5, 5, 60, 12}, {11, WC_EDIT, "x", 5, 20, 60, 12}}};
  HWND dlg = ui::create_dialog(t, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(steps[0].act(dlg), IDCANCEL);
  EXPECT_EQ(ui::text_of(GetDlgItem(dlg, 10)), "voice");
  EXPECT_EQ(ui::text_of(GetDlgItem(dlg, 11)), "");
  DestroyWindow(dlg);
}

// A tabbed dialog keeps its controls on page dialogs inside it: the dialog's own control wins, a
// page's is found otherwise.
TEST(UiScript, TheDialogStepFillsControlsOnItsPages) {
  std::vector<uihost::Step> steps;
  ASSERT_TRUE(display::ParseUiScript("set 20 Voice\nset 10 top\ndialog ok\n", &steps, nullptr));
  const ui::DialogTemplate outer{
      0, "Options", "MS Shell Dlg", 8, 0, 0, 160, 80, WS_POPUP | WS_CAPTION, 0, {{10, WC_EDIT, "old", 5, 60, 60, 12}}};
  const ui::DialogTemplate page{0,
                                "",
                                "MS Shell Dlg",
                                8,
                                0,
                                0,
                                150,
                                50,
                                WS_CHILD | WS_VISIBLE,
                                WS_EX_CONTROLPARENT,
                                {{10, WC_EDIT, "page's", 5, 20, 60, 12}, {20, WC_EDIT, "Sample", 5, 5, 60, 12}}};
  auto none = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; };
  HWND dlg = ui::create_dialog(outer, nullptr, none, 0);
  ASSERT_NE(dlg, nullptr);
  HWND inner = ui::create_dialog(page, dlg, none, 0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(steps[0].act(dlg), IDOK);
  EXPECT_EQ(ui::text_of(GetDlgItem(inner, 20)), "Voice");
  EXPECT_EQ(ui::text_of(GetDlgItem(dlg, 10)), "top");
  EXPECT_EQ(ui::text_of(GetDlgItem(inner, 10)), "page's");
  DestroyWindow(dlg);
}

// A property grid's rows are no windows: a set line whose id no control has picks the value of the
// grid row of that id as a person does in its editor, and the grid's owner hears of the change.
TEST(UiScript, TheDialogStepSetsPropertyGridRowsByTheirId) {
  std::vector<uihost::Step> steps;
  ASSERT_TRUE(display::ParseUiScript("set 1025 enable\nset 1026 fast\nset 1027 Sometimes\nset 1028 x\ndialog ok\n",
                                     &steps, nullptr));
  const ui::DialogTemplate t{0,  "Options", "MS Shell Dlg", 8, 0, 0, 160, 100, WS_POPUP | WS_CAPTION, 0,
                             {{30, WC_PROPERTYGRID, "", 5, 5, 150, 90}}};
  static int notes = 0;
  notes = 0;
  HWND dlg = ui::create_dialog(
      t, nullptr,
      [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == ui::property_changed_message()) ++notes;
        return 0;
      },
      0);
  ASSERT_NE(dlg, nullptr);
  ui::PropertyGrid* grid = ui::property_grid(GetDlgItem(dlg, 30));
  ASSERT_NE(grid, nullptr);
  auto* choice = new ui::GridProperty("IR Output", "Disable", "", 1025);
  choice->AddOption("Disable");
  choice->AddOption("Enable");
  choice->AllowEdit(false);
  auto* typed = new ui::GridProperty("Speed", "slow", "", 1026);
  auto* fixed = new ui::GridProperty("Mode", "Always", "", 1027);
  fixed->AddOption("Always");
  fixed->AllowEdit(false);
  grid->AddProperty(choice);
  grid->AddProperty(typed);
  grid->AddProperty(fixed);
  EXPECT_EQ(steps[0].act(dlg), IDOK);
  EXPECT_EQ(choice->GetValue(), "Enable") << "the option's own text, whatever case the line had";
  EXPECT_EQ(typed->GetValue(), "fast");
  EXPECT_EQ(fixed->GetValue(), "Always") << "a text that is none of the options is refused";
  EXPECT_EQ(notes, 2);
  EXPECT_EQ(grid->GetInPlaceWindow(), nullptr) << "every editor is closed again";
  DestroyWindow(dlg);
}

// Press lines click buttons of the next dialog after its sets, in their order, wherever the button is;
// a missing or disabled one is a script error.
TEST(UiScript, TheDialogStepPressesItsButtonsAfterTheSets) {
  std::vector<uihost::Step> steps;
  ASSERT_TRUE(display::ParseUiScript("press 12\nset 10 new\npress 11\npress 13\ndialog ok\n", &steps, nullptr));
  const ui::DialogTemplate t{0,
                             "Pressed",
                             "MS Shell Dlg",
                             8,
                             0,
                             0,
                             160,
                             80,
                             WS_POPUP | WS_CAPTION,
                             0,
                             {{10, WC_EDIT, "old", 5, 5, 60, 12},
                              {11, WC_BUTTON, "One", 5, 20, 40, 14, BS_PUSHBUTTON | WS_TABSTOP, 0, true},
                              {12, WC_BUTTON, "Two", 50, 20, 40, 14, BS_PUSHBUTTON | WS_TABSTOP}}};
  std::vector<std::string> seen;
  HWND dlg = ui::create_dialog(
      t, nullptr,
      [&seen](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED)
          seen.push_back(std::to_string(LOWORD(w)) + " " + ui::text_of(GetDlgItem(h, 10)));
        return 0;
      },
      0);
  ASSERT_NE(dlg, nullptr);
  EnableWindow(GetDlgItem(dlg, 12), FALSE);
  uihost::ScopedScript script;
  EXPECT_EQ(steps[0].act(dlg), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"11 new"})) << "the hidden one is pressed, the disabled one is not";
  EXPECT_EQ(uihost::errors(), (std::vector<std::string>{"press 12: no enabled control of that id",
                                                        "press 13: no enabled control of that id"}));
  DestroyWindow(dlg);
}

TEST(UiScript, BadLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"box maybe\n", "line 1: \"maybe\" is no button"},
      {"\n# c\nmenu\n", "line 3: menu needs a command id (0 dismisses)"},
      {"colour 1 2\n", "line 1: colour needs red, green and blue from 0 to 255"},
      {"colour 1 2 300\n", "line 1: colour needs red, green and blue from 0 to 255"},
      {"font Arial\n", "line 1: font needs a face and a height"},
      {"click 1\n", "line 1: unknown answer \"click\""},
      {"press x\n", "line 1: press needs a control id"},
      {"press 1\n", "line 1: press lines without a dialog after them"},
      {"set x y\n", "line 1: set needs a control id and a text"},
      {"set 1 a\n", "line 1: set lines without a dialog after them"},
      {"dialog 99999999999999\n", "line 1: \"99999999999999\" is no button"},
      {"key ctrl+\n", "line 1: \"ctrl+\" is no key"},
      {"key meta+s\n", "line 1: \"meta+s\" is no key"},
      {"key F13\n", "line 1: \"F13\" is no key"},
      {"key ctrl+shift+Ctrl+s\n", "line 1: \"ctrl+shift+Ctrl+s\" is no key"},
      {"command\n", "line 1: command needs a command id"},
      {"command 0\n", "line 1: command needs a command id"},
      {"wait\n", "line 1: wait needs milliseconds (1 to 600000)"},
      {"wait -5\n", "line 1: wait needs milliseconds (1 to 600000)"},
      {"set 1 a\nkey space\ndialog ok\n", "line 2: set lines must be followed by their dialog line"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(display::ParseUiScript(c.text, nullptr, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A key line is its strokes (modifiers down, the key down and up, modifiers up), each with the
// character the key types; keys and commands wait for the answers above them.
TEST(UiScript, KeysAndCommandsBecomeStrokesInTheScriptsOrder) {
  std::vector<uihost::Step> steps;
  std::vector<display::Input> input;
  std::string error;
  ASSERT_TRUE(
      display::ParseUiScript("key space\ncommand 32807\nset 1121 1000\ndialog ok\nkey ctrl+s\nbox no\n"
                             "key shift+a\nkey alt+F4\nkey Return\n",
                             &steps, &error, &input))
      << error;
  ASSERT_EQ(steps.size(), 2u) << "keys and commands are no answers";
  struct Stroke {
    size_t after;
    UINT command, key;
    bool down, alt;
    int ch;
  } want[] = {
      {0, 0, VK_SPACE, true, false, ' '},   {0, 0, VK_SPACE, false, false, 0},  {0, 32807, 0, false, false, 0},
      {1, 0, VK_CONTROL, true, false, 0},   {1, 0, 'S', true, false, 19},       {1, 0, 'S', false, false, 0},
      {1, 0, VK_CONTROL, false, false, 0},  {2, 0, VK_SHIFT, true, false, 0},   {2, 0, 'A', true, false, 'A'},
      {2, 0, 'A', false, false, 0},         {2, 0, VK_SHIFT, false, false, 0},  {2, 0, VK_MENU, true, false, 0},
      {2, 0, VK_F1 + 3, true, true, 0},     {2, 0, VK_F1 + 3, false, true, 0},  {2, 0, VK_MENU, false, false, 0},
      {2, 0, VK_RETURN, true, false, '\r'}, {2, 0, VK_RETURN, false, false, 0},
  };
  ASSERT_EQ(input.size(), std::size(want));
  for (size_t i = 0; i < input.size(); ++i) {
    const auto& got = input[i];
    const auto& w = want[i];
    EXPECT_EQ(got.after, w.after) << i;
    EXPECT_EQ(got.command, w.command) << i;
    EXPECT_EQ(got.key, w.key) << i;
    EXPECT_EQ(got.down, w.down) << i;
    EXPECT_EQ(got.alt, w.alt) << i;
    EXPECT_EQ(got.ch, w.ch) << i;
  }
}

// Loaded from a file, the script's keys reach the focused window with the key state held, and a
// command after a dialog's answer waits until that dialog has taken it.
TEST(UiScript, LoadedInputIsGivenWhenTheAnswersBeforeItAreTaken) {
  char name[] = "/tmp/ui_script_XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  const std::string text = "key ctrl+q\ndialog ok\nwait 30\ncommand 40001\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  static std::vector<MSG> seen;
  seen.clear();
  static bool once = ui::register_class("UiScriptInput", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_COMMAND || m == WM_CHAR) {
      MSG got{};
      got.message = m;
      got.wParam = w;
      got.lParam = l;
      got.time = (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : 0;  // Ctrl held while it is handled
      seen.push_back(got);
    }
    return DefWindowProc(h, m, w, l);
  });
  (void)once;
  HWND w = CreateWindowEx(0, "UiScriptInput", "input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                          nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  SetActiveWindow(w);
  SetFocus(w);
  std::string error;
  ASSERT_TRUE(display::LoadUiScript(name, &error)) << error;
  unlink(name);
  auto run = [] {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  };
  int given = 0;
  while (display::GiveScriptedInput()) {
    ++given;
    run();
  }
  EXPECT_EQ(given, 4) << "Ctrl and Q down and up; the command waits for the dialog";
  EXPECT_TRUE(display::HasScriptedInput());
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>(VK_CONTROL));
  EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>('Q'));
  EXPECT_EQ(seen[1].time, 1u) << "Ctrl is down while Q is handled";
  EXPECT_EQ(display::KeyCharacter(seen[1]), 17);
  EXPECT_EQ(display::KeyCharacter(seen[0]), -1) << "Ctrl types nothing";
  EXPECT_EQ(seen.back().message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0) << "Ctrl is let go";
  // The dialog takes its answer; then the command comes.
  uihost::Record about;
  about.kind = uihost::Kind::Dialog;
  ASSERT_TRUE(uihost::take(uihost::Kind::Dialog, about).has_value());
  seen.clear();
  // Then the pause: nothing for 30 ms.
  EXPECT_FALSE(display::GiveScriptedInput());
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_TRUE(display::GiveScriptedInput()) << "the pause has ended";
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(display::GiveScriptedInput());
  run();
  EXPECT_FALSE(display::HasScriptedInput());
  EXPECT_FALSE(display::GiveScriptedInput());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(LOWORD(seen[0].wParam), 40001);
  DestroyWindow(w);
  uihost::uninstall();
  uihost::reset();
}

// A key that goes down again while held (the display's autorepeat) comes with bit 30 set, as on
// Windows, so a button does not take the repeat of the key that opened its box as a fresh press.
TEST(UiScript, AKeyDownWhileHeldIsMarkedAsARepeat) {
  static std::vector<LPARAM> downs;
  downs.clear();
  static bool once = ui::register_class("UiScriptRepeat", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_KEYDOWN) downs.push_back(l);
    return DefWindowProc(h, m, w, l);
  });
  (void)once;
  HWND w = CreateWindowEx(0, "UiScriptRepeat", "repeat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                          nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  SetActiveWindow(w);
  SetFocus(w);
  display::PostKey(VK_SPACE, true, false, ' ');
  display::PostKey(VK_SPACE, true, false, ' ');
  display::PostKey(VK_SPACE, false, false, 0);
  display::PostKey(VK_SPACE, true, false, ' ');
  display::PostKey(VK_SPACE, false, false, 0);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0] & 0x40000000, 0) << "the first press";
  EXPECT_NE(downs[1] & 0x40000000, 0) << "its repeat";
  EXPECT_EQ(downs[2] & 0x40000000, 0) << "a press after the release";
  DestroyWindow(w);
}
