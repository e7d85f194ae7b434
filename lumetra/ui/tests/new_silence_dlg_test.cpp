// The new-silence dialog: the rate spin's opening value, the limits and their "Warnning" box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumetra/app/lumetra_resource.h"
#include "lumetra/app/new_silence_dlg.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

// Reads a control's text through a 64-byte buffer, so anything past 63 characters is cut off. The
// buffer starts empty, so a failed read compares as an empty string.
std::string Text(HWND dlg, int id) {
  char buffer[64] = "";
  ::GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

TEST(NewSilenceDlg, ConfirmedAtOnceItGivesFourSecondsAtTheLowestRate) {
  uihost::ScopedScript script;
  LMTRegisterResources();
  C_NewSilenceDlg d;
  // The handler has to be set before DoModal, which returns only once the dialog has closed. Its
  // checks run while the window is open, and the OK press, not the returned 0, gives DoModal its
  // result.
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Text(h, IDC_SILENCE_MS), "4000");
    EXPECT_EQ(Text(h, IDC_SILENCE_RATE), "4000");
    lmtui::ExpectGolden(lmtui::Capture(h), "new_silence_dlg");
    // Three steps up take 4000 to 4300, which is 100 a step. The three steps down restore 4000,
    // which the rate check after closing relies on.
    ui::test::spin(::GetDlgItem(h, IDC_SILENCE_RATE_SPIN), 3);
    EXPECT_EQ(Text(h, IDC_SILENCE_RATE), "4300");
    ui::test::spin(::GetDlgItem(h, IDC_SILENCE_RATE_SPIN), -3);
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nMsec, 4000u);
  EXPECT_EQ(d.m_nSampleRate, 4000);
}

TEST(NewSilenceDlg, LengthAndRateOutsideTheirLimitsAreRefused) {
  uihost::ScopedScript script;
  LMTRegisterResources();
  C_NewSilenceDlg d;
  uihost::answer_dialog([](HWND h) {
    // Both fields are wrong at once, 0 being under 1 and 44200 over 44100, so one press of OK has
    // to report both limits.
    ui::test::retype(::GetDlgItem(h, IDC_SILENCE_MS), "0");
    ui::test::retype(::GetDlgItem(h, IDC_SILENCE_RATE), "44200");
    ui::test::press(h, IDOK);
    EXPECT_TRUE(::IsWindow(h));
    // These are the upper limits themselves. The second OK must accept them, which shows that the
    // limits are inclusive.
    ui::test::retype(::GetDlgItem(h, IDC_SILENCE_MS), "1000000");
    ui::test::retype(::GetDlgItem(h, IDC_SILENCE_RATE), "44100");
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nMsec, 1000000u);
  std::vector<uihost::Record> boxes;
  for (const auto& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) boxes.push_back(r);
  // Two presses of OK leave one box, from the refused press. The assert also stops the test before
  // boxes[0] could index an empty vector.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Warnning");
  EXPECT_EQ(boxes[0].text, "Length must be 1 ~ 1000000.\nSample rate must be 4000 ~ 44100.\n");
  EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONWARNING));
}

}  // namespace

#include "lumetra/app/import_option_dlg.h"

namespace {

TEST(ImportOptionDlg, TheMaskEnablesItsBoxes) {
  uihost::ScopedScript script;
  LMTRegisterResources();
  C_ImportOptionDlg d;
  d.m_nEnableMask = LMT_IMPORT_SCALE_CURVES | LMT_IMPORT_SCALE_EVENTS | LMT_IMPORT_APPEND_REGIONS;
  d.m_bScaleCurves = 1;
  // Set although the mask has no flag for it, so that OK has something to clear. m_bScaleCurves is
  // in the mask and must come back as 1.
  d.m_bAppendEvents = 1;
  uihost::answer_dialog([](HWND h) {
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, 1117)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, 1118)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, 1119)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, 1212)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, 1213)));
    lmtui::ExpectGolden(lmtui::Capture(h), "import_option_dlg");
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_bScaleCurves, 1);
  EXPECT_EQ(d.m_bAppendEvents, 0) << "an option the mask leaves out is never chosen";
}

}  // namespace

#include "lumetra/app/open_midi_dlg.h"
#include "tests/support/golden.h"

namespace {

// The .wio export box holds its text as its two lines; the user-event box shows under it while the
// export is chosen.
TEST(OpenMidiDlg, OpensWithTheExportBoxTextOnItsTwoLines) {
  uihost::ScopedScript script;
  LMTRegisterResources();
  C_OpenMidiDlg d;
  // Must be set before DoModal, because the user-event box is expected to be visible as soon as
  // the dialog opens.
  d.m_bExportWio = 1;
  uihost::answer_dialog([](HWND h) {
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, IDC_EXPORT_UE_TO_WIO)));
    testsupport::ExpectGoldenWindow(h, lmtui::TestData("open_midi_dlg.png"));
    // No button is pressed here, so the returned IDCANCEL is what closes the dialog and becomes
    // DoModal's result.
    return IDCANCEL;
  });
  EXPECT_EQ(d.DoModal(), IDCANCEL);
}

}  // namespace
