// The properties dialog of equation entries and the find-and-replace dialog of resource names.
#include <gtest/gtest.h>

#include "platform/fw/data_exchange.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/drop_files.h"
#include "platform/ui/window.h"
#include "reseditor/dlg_export_xls.h"
#include "reseditor/dlg_find_replace.h"
#include "reseditor/dlg_import_param.h"
#include "reseditor/dlg_res_properties.h"
#include "reseditor/tests/res_editor_test_support.h"
#include "tests/support/uitest.h"

namespace {

// Tests the dialogs for entry properties, find and replace, import options and XLS export. Three
// of them run modally: a queued handler works the controls, and the fields of the dialog are
// checked after DoModal. The find-and-replace dialog is modeless and posts its requests to an
// owner window, so the test pumps messages before it reads them. Settings go to a profile file in
// a temporary directory where a fixture sets one up, and refusals are checked through the recorded
// message boxes.
std::string Text(HWND dlg, int id) {
  char buf[256] = {};
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

std::vector<std::string> MessageTexts() {
  std::vector<std::string> out;
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) out.push_back(r.text);
  return out;
}

class PropertiesDialog : public ::testing::Test {
 protected:
  uihost::ScopedScript script;
  C_DlgResProperties dlg;
};

}  // namespace

TEST_F(PropertiesDialog, MixedVolumeOpensEmptyAndOnlyEditedValuesApply) {
  // Add is called once for each value found among the entries. Two different volumes make the
  // field mixed, and it opens empty.
  dlg.m_volume.Add(3);
  dlg.m_volume.Add(5);
  // A sample rate of 0 is shown as "-".
  dlg.m_sampleRate.Add(0);
  dlg.m_repeat.Add(2);
  dlg.m_channel.Add(1);
  dlg.m_channel.Add(2);
  dlg.m_tempo.Add(120);
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Text(h, IDC_RP_VOLUME), "");
    EXPECT_EQ(Text(h, IDC_RP_SAMPLE_RATE), "-");
    EXPECT_EQ(Text(h, IDC_RP_REPEAT), "2");
    EXPECT_EQ(Text(h, IDC_RP_TEMPO), "120");
    // No silence length was added, so its field is disabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_RP_SILENCE)));
    HWND combo = GetDlgItem(h, IDC_RP_CHANNEL);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 5);  // "Default", "1" to "4"
    // Channels 1 and 2 are mixed, so the combo box falls back to index 0, "Default".
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    restest::ExpectMatchesGolden(h, "properties_dialog_mixed.png");
    // The first OK fails on the empty volume and opens a message box, which needs its answer
    // beforehand; the dialog then stays open for the second try.
    uihost::answer_message_box(IDOK);
    ui::test::press(h, IDOK);  // the empty volume is no integer
    EXPECT_TRUE(IsWindow(h));
    ui::test::retype(GetDlgItem(h, IDC_RP_VOLUME), "4");
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{fw::kParseIntText}));
  EXPECT_EQ(dlg.m_volume.changed, 1);
  EXPECT_EQ(dlg.m_volume.value, 4);
  EXPECT_EQ(dlg.m_repeat.changed, 0);
  EXPECT_EQ(dlg.m_tempo.changed, 0);
  EXPECT_EQ(dlg.m_channel.changed, 0);  // a mixed channel left at "Default" keeps each entry's own
}

TEST_F(PropertiesDialog, OnlySilencesSetTheirLength) {
  dlg.m_silence.Add(100);
  dlg.m_repeat.Add(1);
  uihost::answer_dialog([](HWND h) {
    // With silences alone there are no values for these four fields, so they are disabled; the
    // repeat applies to silences too and is not in the list.
    for (int id : {IDC_RP_VOLUME, IDC_RP_SAMPLE_RATE, IDC_RP_CHANNEL, IDC_RP_TEMPO})
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, id))) << id;
    EXPECT_EQ(Text(h, IDC_RP_SILENCE), "100");
    restest::ExpectMatchesGolden(h, "properties_dialog_silences.png");
    ui::test::retype(GetDlgItem(h, IDC_RP_SILENCE), "250");
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(MessageTexts().empty());  // the disabled volume is not checked
  EXPECT_EQ(dlg.m_silence.changed, 1);
  EXPECT_EQ(dlg.m_silence.value, 250);
  EXPECT_EQ(dlg.m_volume.changed, 0);
}

TEST_F(PropertiesDialog, VolumeZeroWithSilencesIsRaisedToTheMinimumAndASpunRepeatApplies) {
  dlg.m_volumeMin = 2;
  dlg.m_volume.Add(5);
  dlg.m_silence.Add(50);
  dlg.m_repeat.Add(3);
  uihost::answer_dialog([](HWND h) {
    // Zero is below the minimum of 2, but with a silence among the entries it is accepted without
    // a message and stored as 2.
    ui::test::retype(GetDlgItem(h, IDC_RP_VOLUME), "0");
    // One step up and one down bring the text back to 3. The repeat still counts as changed, so
    // the mark records that the field was edited, not that its value differs.
    ui::test::spin(GetDlgItem(h, IDC_RP_REPEAT_SPIN), 1);
    ui::test::spin(GetDlgItem(h, IDC_RP_REPEAT_SPIN), -1);
    EXPECT_EQ(Text(h, IDC_RP_REPEAT), "3");
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_EQ(dlg.m_volume.value, 2);
  EXPECT_EQ(dlg.m_repeat.changed, 1);
  EXPECT_EQ(dlg.m_repeat.value, 3);
}

TEST_F(PropertiesDialog, RangesAndChannels) {
  // One channel offers "Default" alone; four channels give five items, with channel 3 at index 3.
  // With two channels, channel 5 is out of range, so the last item, 2, is selected and the value
  // counts as changed even though the dialog is cancelled.
  struct Case {
    int channelCount, channel;
    int items, selected, changed;
  } cases[] = {{1, 0, 1, 0, 0}, {4, 3, 5, 3, 0}, {2, 5, 3, 2, 1}};
  for (const Case& c : cases) {
    // A new dialog for each case, because Add would otherwise mix the channel with those of the
    // earlier cases.
    C_DlgResProperties d;
    d.m_channelCount = c.channelCount;
    d.m_channel.Add(c.channel);
    d.m_repeat.Add(1);
    uihost::answer_dialog([&](HWND h) {
      HWND combo = GetDlgItem(h, IDC_RP_CHANNEL);
      EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), c.items);
      EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.selected);
      // One above the upper limit of 100, so OK is refused in each case.
      ui::test::retype(GetDlgItem(h, IDC_RP_REPEAT), "101");
      uihost::answer_message_box(IDOK);
      ui::test::press(h, IDOK);
      EXPECT_TRUE(IsWindow(h));
      return IDCANCEL;
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.m_channel.changed, c.changed) << c.channelCount << " " << c.channel;
  }
  // The records are not reset between the cases, so the last message is compared.
  EXPECT_EQ(MessageTexts().back(), "Please enter an integer between 0 and 100.");
}

namespace {

// Kept outside the fixture because the window procedure has no access to it; SetUp empties it.
std::vector<WPARAM> g_requests;

// Notes the number carried by each request, in order of arrival, and leaves the rest of the
// handling to the default procedure.
LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_FIND_REPLACE_REQUEST) g_requests.push_back(w);
  return DefWindowProc(h, m, w, l);
}

class FindReplaceDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = dir.File("FindReplace.ini");
    // The application holds a plain pointer into this string, so profile must not change
    // afterwards. It is declared before app and is therefore destroyed after it.
    app.m_pszProfileName = profile.c_str();
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "FindReplaceOwner";
    RegisterClass(&wc);
    owner = CreateWindowEx(0, "FindReplaceOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_requests.clear();
  }
  void TearDown() override { DestroyWindow(owner); }
  // The requests are posted, so they reach OwnerProc when the queue is pumped; reading g_requests
  // without that would miss them.
  std::vector<WPARAM> Requests() {
    msg::pump_messages();
    return g_requests;
  }
  uihost::ScopedScript script;
  restest::TempDir dir;
  std::string profile;
  CWinApp app;
  HWND owner = nullptr;
};

}  // namespace

TEST_F(FindReplaceDialog, ButtonsPostOneRequestEachAndCloseKeepsTheTexts) {
  C_DlgFindReplace dlg;
  // The requests go to this window and not to a parent, which is null in the call below.
  dlg.m_owner = owner;
  ASSERT_TRUE(dlg.Create(nullptr));
  dlg.ShowWindow(SW_SHOW);
  HWND h = dlg.m_hWnd;
  EXPECT_EQ(Text(h, IDC_FR_FIND), "");
  ui::test::retype(GetDlgItem(h, IDC_FR_FIND), "WAV");
  ui::test::retype(GetDlgItem(h, IDC_FR_REPLACE), "VOX");
  ui::test::click(GetDlgItem(h, IDC_FR_MATCH_CASE));
  restest::ExpectMatchesGolden(h, "find_replace_dialog.png");
  ui::test::press(h, IDC_FR_FIND_NEXT);
  ui::test::press(h, IDC_FR_REPLACE_ONE);
  ui::test::press(h, IDC_FR_REPLACE_ALL);
  // Find next sends 0, replace one sends 1 and replace all sends 2.
  EXPECT_EQ(Requests(), (std::vector<WPARAM>{0, 1, 2}));
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(std::string(dlg.m_find), "WAV");
  EXPECT_EQ(std::string(dlg.m_replace), "VOX");
  EXPECT_EQ(dlg.m_matchCase, 1);
  EXPECT_EQ(dlg.m_wholeWord, 0);
  ui::test::press(h, IDOK);  // Close
  EXPECT_TRUE(IsWindow(h));  // only hidden: its owner keeps it for its whole life
  EXPECT_FALSE(IsWindowVisible(h));
  ui::test::retype(GetDlgItem(h, IDC_FR_FIND), "typed while hidden");
  // Reopen shows the same window again and writes the kept texts back, which discards what was
  // typed while it was hidden.
  dlg.Reopen(nullptr);
  EXPECT_EQ(dlg.m_hWnd, h);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(Text(dlg.m_hWnd, IDC_FR_FIND), "WAV");
  EXPECT_EQ(Text(dlg.m_hWnd, IDC_FR_REPLACE), "VOX");
  EXPECT_EQ(IsDlgButtonChecked(dlg.m_hWnd, IDC_FR_MATCH_CASE), BST_CHECKED);
  // Esc closes without keeping what was typed.
  ui::test::retype(GetDlgItem(dlg.m_hWnd, IDC_FR_FIND), "MID");
  // Cancel hides the window without reading the controls, so "MID" is lost and "WAV" comes back.
  dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(h));
  dlg.Reopen(nullptr);
  EXPECT_EQ(Text(dlg.m_hWnd, IDC_FR_FIND), "WAV");
  // Closing merely hides the window, so it has to be destroyed before dlg goes out of scope.
  dlg.DestroyWindow();
}

namespace {

class ImportOptionsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The new directory holds no stored choices, so the first dialog of a test shows the defaults.
    profile = dir.File("Import.ini");
    app.m_pszProfileName = profile.c_str();
  }
  uihost::ScopedScript script;
  restest::TempDir dir;
  std::string profile;
  CWinApp app;
};

}  // namespace

TEST_F(ImportOptionsDialog, FirstRunTakesBothAndReplacesAndOkStoresTheChoices) {
  C_DlgImportParam dlg;
  // The field is still 0 here although the box opens checked: the defaults are set when the dialog
  // opens, not when the object is made.
  EXPECT_EQ(dlg.m_internal, 0);
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_IO_INTERNAL), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_IO_EXTERNAL), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_IO_REPLACE), BST_CHECKED);
    restest::ExpectMatchesGolden(h, "import_options_dialog.png");
    // Both boxes start checked, so a click clears them; the click on Append takes the choice away
    // from Replace.
    ui::test::click(GetDlgItem(h, IDC_IO_INTERNAL));
    ui::test::click(GetDlgItem(h, IDC_IO_EXTERNAL));
    ui::test::click(GetDlgItem(h, IDC_IO_APPEND));
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_internal, 0);
  EXPECT_EQ(dlg.m_external, 0);
  EXPECT_EQ(dlg.m_replace, 0);
  // The next run shows what OK stored; Cancel stores nothing.
  C_DlgImportParam again;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_IO_INTERNAL), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_IO_APPEND), BST_CHECKED);
    restest::ExpectMatchesGolden(h, "import_options_dialog_append.png");
    // Changes the box and then cancels, so that the third dialog can show that the stored choice
    // is still the unchecked one.
    ui::test::click(GetDlgItem(h, IDC_IO_INTERNAL));
    return IDCANCEL;
  });
  ASSERT_EQ(again.DoModal(), IDCANCEL);
  C_DlgImportParam third;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_IO_INTERNAL), BST_UNCHECKED);
    return IDCANCEL;
  });
  third.DoModal();
}

TEST(ExportXlsDialog, TheReferencedFileMustExistAndTheButtonsChooseThePaths) {
  uihost::ScopedScript script;
  restest::TempDir dir;
  std::string reference = dir.File("layout.xls");
  CDlgExportXls dlg(nullptr, "/nowhere/missing.xls");  // fixed paths keep the captures the same
  uihost::answer_dialog([&](HWND h) {
    restest::ExpectMatchesGolden(h, "export_xls_dialog.png");
    ui::test::press(h, IDOK);  // the referenced file is missing: stays open, no message
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(MessageTexts().empty());
    uihost::answer_file_dialog("/nowhere/layout.xls");
    ui::test::press(h, IDC_XLS_REFERENCE_BROWSE);
    uihost::answer_file_dialog("/nowhere/out.xls");
    ui::test::press(h, IDC_XLS_OUTPUT_BROWSE);
    restest::ExpectMatchesGolden(h, "export_xls_dialog_chosen.png");
    // An empty answer stands for a cancelled file dialog.
    uihost::answer_file_dialog("");
    ui::test::press(h, IDC_XLS_OUTPUT_BROWSE);  // cancelled: the path stays
    // The file has to exist before OK is pressed, since that is what OK checks.
    restest::WriteText(reference, "layout");
    uihost::answer_file_dialog(reference);
    ui::test::press(h, IDC_XLS_REFERENCE_BROWSE);
    ui::test::press(h, IDOK);
    // OK has already ended the dialog, so this result is not used and DoModal gives IDOK. Had OK
    // been refused, it would close the dialog and fail the check below.
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(dlg.m_output), "/nowhere/out.xls");
  EXPECT_EQ(std::string(dlg.m_reference), reference);
  CDlgExportXls again("", reference.c_str());
  uihost::answer_dialog([](HWND h) {
    ui::test::press(h, IDOK);  // an empty output path is not checked
    return IDCANCEL;
  });
  EXPECT_EQ(again.DoModal(), IDOK);
  EXPECT_EQ(std::string(again.m_output), "");
}

TEST(ExportXlsDialog, AFileDroppedOnANameTakesItsPlace) {
  uihost::ScopedScript script;
  CDlgExportXls dlg("/nowhere/out.xls", "/nowhere/layout.xls");
  uihost::answer_dialog([&](HWND h) {
    HWND output = GetDlgItem(h, IDC_XLS_OUTPUT), reference = GetDlgItem(h, IDC_XLS_REFERENCE);
    // Of several dropped files the first is taken, and the other name keeps its path.
    EXPECT_TRUE(ui::drop_files(reference, {"/dropped/first.xls", "/dropped/second.xls"}));
    EXPECT_EQ(std::string(dlg.m_reference), "/dropped/first.xls");  // the dialog's field follows at once
    EXPECT_EQ(std::string(dlg.m_output), "/nowhere/out.xls");
    restest::ExpectMatchesGolden(h, "export_xls_dialog_dropped.png");
    EXPECT_TRUE(ui::drop_files(output, {}));  // an empty drop clears the name
    EXPECT_EQ(std::string(dlg.m_output), "");
    EXPECT_EQ(Text(h, IDC_XLS_OUTPUT), "");
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
