// UI script files: each line becomes the answer its kind of window takes, bad lines are refused with their number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/ui_script.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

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
      {"press 1\n", "line 1: unknown answer \"press\""},
      {"set x y\n", "line 1: set needs a control id and a text"},
      {"set 1 a\n", "line 1: set lines without a dialog after them"},
      {"dialog 99999999999999\n", "line 1: \"99999999999999\" is no button"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(display::ParseUiScript(c.text, nullptr, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}
