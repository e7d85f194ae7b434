// What a person answers at a display: the real message box, file dialog, colour and font forms
// and popup menu, worked by messages posted before they open, as a person's input would come.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/display/person.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/capture.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "tests/support/golden.h"
#include "tests/support/uitest.h"

namespace {

constexpr UINT kAct = 0x8001;

// Runs `act` on the innermost modal dialog once its loop takes the posted message.
class Person : public ::testing::Test {
 protected:
  void SetUp() override { uihost::set_person(&display::AskPerson); }
  void TearDown() override {
    uihost::set_person(nullptr);
    if (helper_) DestroyWindow(helper_);
  }
  void WhenOpen(std::function<void(HWND)> act) {
    act_ = std::move(act);
    helper_ = msg::create_target([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m != kAct) return DefWindowProc(h, m, w, l);
      const auto& modal = ui::modal_dialogs();
      if (!modal.empty()) act_(modal.back());
      return 0;
    });
    PostMessage(helper_, kAct, 0, 0);
  }
  static void ExpectGolden(HWND h, const std::string& name) {
    testsupport::ExpectGoldenWindow(h, testsupport::SourcePath("platform/display/tests/testdata/" + name));
  }
  std::function<void(HWND)> act_;
  HWND helper_ = nullptr;
};

}  // namespace

TEST_F(Person, MessageBoxShowsTextAndButtonsAndGivesTheOneClicked) {
  WhenOpen([](HWND box) {
    ExpectGolden(box, "message_box.png");
    EXPECT_EQ(ui::text_of(box), "Lumetra");
    EXPECT_EQ(GetFocus(), GetDlgItem(box, IDYES)) << "the default button has the focus";
    EXPECT_TRUE(ui::test::press(box, IDNO));
  });
  EXPECT_EQ(MessageBox(nullptr, "Save changes to effect.wio?", "Lumetra", MB_YESNOCANCEL | MB_ICONEXCLAMATION), IDNO);
}

TEST_F(Person, EscapeOnAnOkBoxAnswersOk) {
  WhenOpen([](HWND box) { ui::test::key(VK_ESCAPE); (void)box; });
  EXPECT_EQ(MessageBox(nullptr, "Saved.", "Lumetra", MB_OK), IDOK);
}

TEST_F(Person, FileDialogListsTheFolderAndOpensTheTypedName) {
  // A folder of a fixed name: the dialog shows it.
  const std::string dir = "/tmp/toolset-file-dialog-test";
  std::filesystem::remove_all(dir);
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  std::ofstream(dir + "/voice.wav") << "x";
  std::ofstream(dir + "/effect.wio") << "x";
  std::ofstream(dir + "/notes.txt") << "x";
  char file[512] = {0};
  std::string start = dir + "/effect.wio";
  std::copy(start.begin(), start.end(), file);
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = "Lumetra File (*.wio)\0*.wio\0All Files (*.*)\0*.*\0\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_FILEMUSTEXIST;
  WhenOpen([](HWND dlg) {
    HWND list = GetDlgItem(dlg, 101);
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 1) << "only the files of the first filter";
    char name[64] = "";
    SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(name));
    EXPECT_STREQ(name, "effect.wio");
    ExpectGolden(dlg, "file_dialog.png");
    ui::test::choose(GetDlgItem(dlg, 103), 1);  // all files
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    SetDlgItemText(dlg, 102, "voice.wav");
    EXPECT_TRUE(ui::test::press(dlg, IDOK));
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(std::string(file), dir + "/voice.wav");
  std::filesystem::remove_all(dir);
}

TEST_F(Person, ColourAndFontFormsGiveWhatWasTyped) {
  WhenOpen([](HWND dlg) {
    EXPECT_EQ(ui::text_of(GetDlgItem(dlg, 200)), "1");
    ExpectGolden(dlg, "colour_form.png");
    SetDlgItemText(dlg, 200, "10");
    SetDlgItemText(dlg, 201, "20");
    SetDlgItemText(dlg, 202, "300");
    EXPECT_TRUE(ui::test::press(dlg, IDOK));
  });
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.Flags = CC_RGBINIT;
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 255)) << "parts are kept to 0..255";
  DestroyWindow(helper_);
  WhenOpen([](HWND dlg) { EXPECT_TRUE(ui::test::press(dlg, IDCANCEL)); });
  EXPECT_FALSE(ChooseColor(&cc));
}

TEST_F(Person, PopupMenuFollowsTheKeys) {
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 11, "&Play");
  AppendMenu(m, MF_STRING | MF_GRAYED, 12, "&Record");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, 13, "&Stop");
  HWND owner = msg::create_target([](HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(h, msg, w, l); });
  // Down to the first item, down past the separator-less grey one, down over the separator to Stop.
  for (UINT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) PostMessage(owner, WM_KEYDOWN, vk, 1);
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 20, 20, 0, owner, nullptr), 13);
  PostMessage(owner, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 20, 20, 0, owner, nullptr), 0) << "Escape dismisses it";
  DestroyWindow(owner);
  DestroyMenu(m);
}
