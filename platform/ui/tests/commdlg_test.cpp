// Common dialogs under the UI host script: filters, default extension, must-exist and overwrite checks, multi-select, folder, colour and font.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/ui/accel.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/menu.h"
#include "tests/support/temp_folder.h"
#include "tests/support/uitest.h"

namespace {

// A private folder with one existing file.
class Files : public ::testing::Test {
 protected:
  // The member order matters: tmp is declared before dir and existing, so the folder is there when
  // the file is written into it.
  Files() : existing(tmp.Write("song.wav", "x")) {}
  // The struct points into the fixture's filter, buf and title, so it is good only while the
  // fixture lives, and calls made with it share the same buffers. The filter index counts from 1.
  OPENFILENAME ofn(DWORD flags, const char* def_ext = nullptr) {
    OPENFILENAME o{};
    o.lStructSize = sizeof o;
    o.lpstrFilter = filter.c_str();
    o.nFilterIndex = 1;
    o.lpstrFile = buf;
    o.nMaxFile = sizeof buf;
    o.lpstrFileTitle = title;
    o.nMaxFileTitle = sizeof title;
    o.Flags = flags;
    o.lpstrDefExt = def_ext;
    return o;
  }
  uihost::ScopedScript script;
  testsupport::TempFolder tmp{"uictl_commdlg"};
  std::string dir = tmp.Path(), existing;
  // The "|" signs become nul characters, so this string has nuls inside it, and the dialog reads
  // it through c_str() up to the double nul.
  std::string filter = ui::double_nul_filter("Wave Files (*.wav)|*.wav|All Files|*.*||");
  char buf[512] = {0};
  char title[64] = {0};
};

}  // namespace

TEST(CommonDialogs, FiltersInBothForms) {
  // Each entry is a pair, the label first and the pattern second.
  auto f = ui::parse_filter(ui::double_nul_filter("Wave Files (*.wav)|*.wav|All Files|*.*||").c_str());
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].first, "Wave Files (*.wav)");
  EXPECT_EQ(f[1].second, "*.*");
  // A filter missing its closing pair still parses (the last pattern may be lacking).
  auto odd = ui::parse_filter(ui::double_nul_filter("Execution Files (*.bat;*.exe)|*.bat;*.exe|").c_str());
  // Only one "|" follows the pattern here, yet the pair is kept and no empty second entry appears.
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].second, "*.bat;*.exe");
  EXPECT_TRUE(ui::parse_filter(nullptr).empty());
}

TEST_F(Files, OpenTakesTheScriptedPathAndFillsOffsets) {
  // The answer is queued before the call, because the dialog takes it while GetOpenFileName runs.
  uihost::answer_file_dialog(existing);
  OPENFILENAME o = ofn(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_EQ(std::string(buf), existing);
  EXPECT_STREQ(title, "song.wav");
  // The offset is the index of the file name in the path: the folder's length plus one for the
  // slash. The extension's offset below points past the dot.
  EXPECT_EQ(o.nFileOffset, dir.size() + 1);
  EXPECT_EQ(std::string(buf + o.nFileExtension), "wav");
  auto recs = uihost::records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].kind, uihost::Kind::FileDialog);
  EXPECT_EQ(recs[0].caption, "Open");
  // For a file dialog the record's buttons hold the filter entries, each as label and pattern
  // joined by "|".
  EXPECT_EQ(recs[0].buttons, (std::vector<std::string>{"Wave Files (*.wav)|*.wav", "All Files|*.*"}));
}

TEST_F(Files, MissingFileShowsTheBoxAndTheDialogTakesTheNextAnswer) {
  // OFN_FILEMUSTEXIST rejects this path, so the script has to answer the message box and then the
  // dialog again, in that order.
  uihost::answer_file_dialog(dir + "/nothing.wav");
  uihost::answer_message_box(IDOK);
  uihost::answer_file_dialog(existing);
  OPENFILENAME o = ofn(OFN_FILEMUSTEXIST);
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_EQ(std::string(buf), existing);
  auto recs = uihost::records();
  // The records are the dialog, the box and the dialog again. The box names only the file, not its
  // folder.
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[1].kind, uihost::Kind::MessageBox);
  EXPECT_EQ(recs[1].text, "nothing.wav\nFile not found.\nCheck the file name and try again.");
  EXPECT_EQ(recs[1].caption, "Open");
  // Out of answers after a failed check: cancelled.
  uihost::reset();
  uihost::answer_file_dialog(dir + "/nothing.wav");
  uihost::answer_message_box(IDOK);
  EXPECT_FALSE(GetOpenFileName(&o));
  // The call returned FALSE, and 0 here is what tells a cancelled dialog from a failed one.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(Files, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing) {
  uihost::answer_file_dialog(dir + "/song");  // becomes song.wav, which exists
  uihost::answer_message_box(IDNO);
  // This becomes other.wav, which does not exist, so no second box is asked for and the records
  // stay at three.
  uihost::answer_file_dialog(dir + "/other");
  OPENFILENAME o = ofn(OFN_OVERWRITEPROMPT, "wav");
  ASSERT_TRUE(GetSaveFileName(&o));
  EXPECT_EQ(std::string(buf), dir + "/other.wav");
  auto recs = uihost::records();
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[1].caption, "Confirm Save As");
  EXPECT_EQ(recs[1].text, "song.wav already exists.\nDo you want to replace it?");
  EXPECT_EQ(recs[1].buttons, (std::vector<std::string>{"Yes", "No"}));
  // The default is No, so that a hasty Enter does not replace the file.
  EXPECT_EQ(recs[1].default_answer, IDNO);
  uihost::reset();
  uihost::answer_file_dialog(existing);
  uihost::answer_message_box(IDYES);
  EXPECT_TRUE(GetSaveFileName(&o));
  EXPECT_EQ(std::string(buf), existing);
}

TEST_F(Files, CancelTooSmallBuffersAndMultiSelect) {
  // An empty path stands for the user pressing Cancel.
  uihost::answer_file_dialog("");
  OPENFILENAME o = ofn(0);
  EXPECT_FALSE(GetOpenFileName(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  uihost::answer_file_dialog(existing);
  // Five characters cannot hold the path, so the call fails with an error code, unlike the cancel
  // above.
  o.nMaxFile = 5;
  EXPECT_FALSE(GetOpenFileName(&o));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  WORD need = 0;
  // On this error the first two bytes of the buffer hold the size needed, closing nul included.
  // They are copied out because buf is a char array, not a WORD.
  std::memcpy(&need, buf, 2);
  EXPECT_EQ(need, existing.size() + 1);

  // A newline separates the paths of a multiple choice in the script.
  uihost::answer_file_dialog(dir + "/a.wav\n" + dir + "/b.wav");
  // The struct is filled anew, which also brings nMaxFile back from 5 to the full buffer.
  o = ofn(OFN_ALLOWMULTISELECT | OFN_EXPLORER);
  ASSERT_TRUE(GetOpenFileName(&o));
  // The buffer holds the folder, then each name, every one ended by a nul. "a.wav" and its nul
  // take 6 characters, so "b.wav" is at 6, and the extra nul that closes the list at 12.
  EXPECT_EQ(std::string(buf), dir);
  EXPECT_STREQ(buf + o.nFileOffset, "a.wav");
  EXPECT_STREQ(buf + o.nFileOffset + 6, "b.wav");
  EXPECT_EQ(buf[o.nFileOffset + 12], 0);
}

TEST(CommonDialogs, WithoutAScriptTheDialogIsCancelledOnStderr) {
  // This test has no ScopedScript, so it first clears whatever answers may be left.
  uihost::reset();
  char buf[64] = "start.txt";
  OPENFILENAME o{};
  o.lStructSize = sizeof o;
  o.lpstrFile = buf;
  o.nMaxFile = sizeof buf;
  o.lpstrTitle = "Pick";
  // Capturing must begin before the call, or the dialog's line goes to the real stderr.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(GetOpenFileName(&o));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[file dialog] Pick"), std::string::npos);
  EXPECT_NE(err.find("cancelled"), std::string::npos);
  // Cancelling leaves the caller's starting name in the buffer.
  EXPECT_STREQ(buf, "start.txt");
}

TEST(CommonDialogs, FolderBrowserCallsBackAndGivesThePath) {
  uihost::ScopedScript script;
  uihost::answer_folder_dialog("/tmp");
  char name[MAX_PATH] = {0};
  BROWSEINFO bi{};
  bi.lpszTitle = "Select Folder";
  bi.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
  bi.pszDisplayName = name;
  // The callback captures nothing, so it can convert to a plain function pointer. It gets its path
  // through data, which is bi.lParam. The TRUE says that the selection is given as a string and
  // not as an item list.
  bi.lpfn = [](HWND w, UINT m, LPARAM, LPARAM data) -> int {
    if (m == BFFM_INITIALIZED) SendMessage(w, BFFM_SETSELECTION, TRUE, data);
    return 0;
  };
  static const char start[] = "/usr";
  bi.lParam = reinterpret_cast<LPARAM>(start);
  LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
  ASSERT_NE(pidl, nullptr);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(pidl, path));
  EXPECT_STREQ(path, "/tmp");
  // The display name is the last part of the path alone.
  EXPECT_STREQ(name, "tmp");
  // The item list belongs to the caller, who must free it.
  ILFree(pidl);
  auto recs = uihost::records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].caption, "Select Folder");
  EXPECT_EQ(recs[0].text, "/usr");  // the initial selection the callback set
  uihost::answer_folder_dialog("");
  EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
  EXPECT_FALSE(SHGetPathFromIDList(nullptr, path));
}

TEST(CommonDialogs, ColourAndFont) {
  uihost::ScopedScript script;
  COLORREF custom[16] = {};
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(1, 2, 3);
  // ChooseColor needs room for 16 custom colours.
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  uihost::answer_color_dialog(RGB(192, 0, 0));
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(192, 0, 0));
  // With false the dialog is cancelled although it names a colour, so rgbResult must keep the one
  // chosen before.
  uihost::answer_color_dialog(RGB(9, 9, 9), false);
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(192, 0, 0));

  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "Arial");
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
  cf.nSizeMin = 6;
  cf.nSizeMax = 10;
  // 12 points is above nSizeMax, so CF_LIMITSIZE brings it down to 10. iPointSize counts tenths of
  // a point, hence 100, and at 96 dots per inch 10 points are 10 * 96 / 72 = 13 whole pixels,
  // negative for character height.
  uihost::answer_font_dialog("Tahoma", 12);
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  EXPECT_EQ(cf.iPointSize, 100);  // limited to the largest size
  EXPECT_EQ(lf.lfHeight, -13);
  // The two colour dialogs, the cancelled one included, are records 0 and 1. The text is the face
  // the dialog opened with, not the one chosen.
  EXPECT_EQ(uihost::records()[2].text, "Arial");
  uihost::answer_font_dialog("Tahoma", 9, false);
  EXPECT_FALSE(ChooseFont(&cf));
  EXPECT_TRUE(uihost::errors().empty());
}

TEST(Accelerators, KeysWithModifiersBecomeCommands) {
  std::vector<WPARAM> commands;
  ui::register_class("AccelHost", [&commands](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // The whole wParam is kept, since its high word is 1 for an accelerator, which the expected
    // values check along with the command.
    if (m == WM_COMMAND) commands.push_back(w);
    return DefWindowProc(h, m, w, l);
  });
  HWND frame = ui::create_window("AccelHost", "", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0);
  // VK_DELETE is in the table twice, with Shift and alone, so the modifiers decide which command
  // comes. The last entry lacks FVIRTKEY and so matches the character of WM_CHAR, not a key.
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'S', 57603},  {FVIRTKEY | FSHIFT, VK_DELETE, 57635},
                   {FVIRTKEY | FALT, VK_BACK, 57643},  {FVIRTKEY, VK_DELETE, 57632},
                   {FVIRTKEY | FSHIFT, 'H', 32801},    {0, 'q', 32900}};
  HACCEL acc = CreateAcceleratorTable(table, 6);
  ASSERT_NE(acc, nullptr);
  // Without a buffer the call returns the number of entries.
  EXPECT_EQ(CopyAcceleratorTable(acc, nullptr, 0), 6);
  struct Case {
    const char* name;
    UINT msg;
    WPARAM key;
    bool shift, ctrl;
    WPARAM expected;  // 0: not translated
  };
  // Modifiers must match exactly: Ctrl+Del has no entry and must not fall back to plain Del. Alt
  // is never set as a key state here, its case differs by arriving as WM_SYSKEYDOWN.
  std::vector<Case> cases = {
      {"Ctrl+S", WM_KEYDOWN, 'S', false, true, MAKEWPARAM(57603, 1)},
      {"S alone", WM_KEYDOWN, 'S', false, false, 0},
      {"Shift+Del", WM_KEYDOWN, VK_DELETE, true, false, MAKEWPARAM(57635, 1)},
      {"Del", WM_KEYDOWN, VK_DELETE, false, false, MAKEWPARAM(57632, 1)},
      {"Ctrl+Del", WM_KEYDOWN, VK_DELETE, false, true, 0},
      {"Alt+Backspace", WM_SYSKEYDOWN, VK_BACK, false, false, MAKEWPARAM(57643, 1)},
      {"Shift+H", WM_KEYDOWN, 'H', true, false, MAKEWPARAM(32801, 1)},
      {"character q", WM_CHAR, 'q', false, false, MAKEWPARAM(32900, 1)},
      {"key up", WM_KEYUP, VK_DELETE, false, false, 0},
  };
  for (const auto& c : cases) {
    commands.clear();
    // Both states are set for every case, so none carries over from the one before.
    ui::set_key_state(VK_SHIFT, c.shift);
    ui::set_key_state(VK_CONTROL, c.ctrl);
    MSG m{frame, c.msg, c.key, 1, 0, {0, 0}};
    int r = TranslateAccelerator(frame, acc, &m);
    EXPECT_EQ(r != 0, c.expected != 0) << c.name;
    EXPECT_EQ(commands, c.expected ? std::vector<WPARAM>{c.expected} : std::vector<WPARAM>{}) << c.name;
  }
  // The key state belongs to no window, so it is released here for the tests that follow.
  ui::set_key_state(VK_SHIFT, false);
  ui::set_key_state(VK_CONTROL, false);

  // A grey menu item swallows its key without a command.
  HMENU bar = CreateMenu();
  HMENU edit = CreatePopupMenu();
  // The grey item has the same command number as plain Del in the table, which is how the key and
  // the item are linked.
  AppendMenu(edit, MF_STRING | MF_GRAYED, 57632, "Delete");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "Edit");
  SetMenu(frame, bar);
  commands.clear();
  MSG del{frame, WM_KEYDOWN, VK_DELETE, 1, 0, {0, 0}};
  // The key counts as translated, so a message loop would not pass it on, though no WM_COMMAND was
  // sent.
  EXPECT_TRUE(TranslateAccelerator(frame, acc, &del));
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(DestroyAcceleratorTable(acc));
  EXPECT_FALSE(TranslateAccelerator(frame, acc, &del));  // a dead table translates nothing
  DestroyWindow(frame);
  // The procedure refers to the local command list, so the class must not outlast the test.
  UnregisterClass("AccelHost", nullptr);
}

TEST(Accelerators, TablesFromModuleResources) {
  static const ACCEL table[] = {{FVIRTKEY | FCONTROL, 'Z', 57643}, {FVIRTKEY | FCONTROL, 'Y', 57644}};
  ui::register_accelerators(nullptr, 128, table, 2);
  // The table is found by the module and number it was registered under, here the null module and
  // 128.
  HACCEL acc = LoadAccelerators(nullptr, MAKEINTRESOURCE(128));
  ASSERT_NE(acc, nullptr);
  ACCEL out[4] = {};
  // There is room for 4, but the result is the 2 entries copied, in their registered order.
  EXPECT_EQ(CopyAcceleratorTable(acc, out, 4), 2);
  EXPECT_EQ(out[1].key, 'Y');
  EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(129)), nullptr);
  DestroyAcceleratorTable(acc);
}
