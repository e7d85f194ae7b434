// The new-silence dialog: the rate spin's opening value, the limits and their "Warnning" box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumetra/app/lumetra_resource.h"
#include "lumetra/app/new_silence_dlg.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "platform/msg/uihost.h"
#include "platform/ui/uitest.h"

namespace {

std::string Text(HWND dlg, int id) {
  char buffer[64] = "";
  ::GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

TEST(NewSilenceDlg, ConfirmedAtOnceItGivesFourSecondsAtTheLowestRate) {
  uihost::ScopedScript script;
  LMTRegisterResources();
  C_NewSilenceDlg d;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Text(h, IDC_SILENCE_MS), "4000");
    EXPECT_EQ(Text(h, IDC_SILENCE_RATE), "4000");
    lmtui::ExpectGolden(lmtui::Capture(h), "new_silence_dlg");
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
    ui::test::retype(::GetDlgItem(h, IDC_SILENCE_MS), "0");
    ui::test::retype(::GetDlgItem(h, IDC_SILENCE_RATE), "44200");
    ui::test::press(h, IDOK);
    EXPECT_TRUE(::IsWindow(h));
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
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Warnning");
  EXPECT_EQ(boxes[0].text, "Length must be 1 ~ 1000000.\nSample rate must be 4000 ~ 44100.\n");
  EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONWARNING));
}

}  // namespace
