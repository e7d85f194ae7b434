// The synthesis-library setting dialogs: their lists, the values a choice stores, the clock range
// check with its "Warnning" box, and their captures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumetra/emulation/fw_lib_setting_dlgs.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

// Drives each setting dialog as a user would and then reads what it stored. A test fills the
// dialog's members, queues a callback with answer_dialog, and calls DoModal, which blocks until
// the callback has pressed OK with acceptable values; the callback must therefore be queued first.
// Inside it, Entries and Selected read the combo boxes through window messages, while Boxes later
// picks the message boxes out of the host's records. Members hold ids but the controls work with
// list positions, so most checks concern the mapping between the two.
std::vector<std::string> Entries(HWND dlg, int id) {
  HWND box = ::GetDlgItem(dlg, id);
  std::vector<std::string> out;
  const int n = static_cast<int>(::SendMessage(box, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // CB_GETLBTEXT is given no buffer size, so every entry must fit in 64 characters including the
    // terminator.
    char text[64] = "";
    ::SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// Gives the zero-based list position, not the stored id, and CB_ERR (-1) when nothing is selected.
int Selected(HWND dlg, int id) { return static_cast<int>(::SendMessage(::GetDlgItem(dlg, id), CB_GETCURSEL, 0, 0)); }

// The host records other kinds of calls too; only message boxes are copied out, in the order they
// were shown.
std::vector<uihost::Record> Boxes() {
  std::vector<uihost::Record> boxes;
  for (const auto& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) boxes.push_back(r);
  return boxes;
}

TEST(FWLibSettingDlg, GeneralChipListsAndChoicesAndTheClockRange) {
  uihost::ScopedScript script;
  FWLibRegisterDialogs();
  C_FWLibSettingDlg d;
  // Format ids do not follow list order: MD4 is id 4 at position 0, while ids 1, 2 and 3 sit at
  // positions 1, 2 and 3. Id 2 therefore selects position 2, and choosing position 0 later stores
  // 4.
  d.m_nFormat = 2;
  d.m_nAudioOutput = 3;
  d.m_nClockKHz = 6144;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Entries(h, IDC_FWLIB_FORMAT), (std::vector<std::string>{"MD4", "MDM", "APM", "EVO"}));
    EXPECT_EQ(Entries(h, IDC_FWLIB_OUTPUT), (std::vector<std::string>{"PWM", "DAC_3mA", "DAC_5mA"}));
    EXPECT_EQ(Selected(h, IDC_FWLIB_FORMAT), 2);
    EXPECT_EQ(Selected(h, IDC_FWLIB_OUTPUT), 2);
    // Captured before any control is touched, so the golden image shows the dialog as it opens.
    lmtui::ExpectGolden(lmtui::Capture(h), "fw_lib_setting_dlg");
    ui::test::choose(::GetDlgItem(h, IDC_FWLIB_FORMAT), 0);
    ui::test::choose(::GetDlgItem(h, IDC_FWLIB_OUTPUT), 1);
    // One above the inclusive maximum. OK must show the warning and leave the dialog open, which
    // lets the same callback type 12000 and press OK again.
    ui::test::retype(::GetDlgItem(h, IDC_FWLIB_CLOCK), "12001");
    ui::test::press(h, IDOK);
    EXPECT_TRUE(::IsWindow(h));
    ui::test::retype(::GetDlgItem(h, IDC_FWLIB_CLOCK), "12000");
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nFormat, 4);
  EXPECT_EQ(d.m_nAudioOutput, 2);
  EXPECT_EQ(d.m_nClockKHz, 12000);
  const auto boxes = Boxes();
  // Exactly one box: 12001 raised it and 12000 raised none.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Warnning");
  EXPECT_EQ(boxes[0].text, "System Clock must be 1000 ~ 12000 KHz.\n");
  EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONWARNING));
}

TEST(FWLibSettingDlg, K728CChipsOfferMdmAndEvoOnPwm) {
  uihost::ScopedScript script;
  FWLibRegisterDialogs();
  C_FWLibSettingDlg d;
  // The lower-case name still selects the K728C lists, so the prefix is matched without regard to
  // case. It has to be set before DoModal, as the lists are already filled when the callback runs.
  d.m_strChipName = "k728c01";
  d.m_nFormat = 3;
  d.m_nClockKHz = 6144;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Entries(h, IDC_FWLIB_FORMAT), (std::vector<std::string>{"MDM", "EVO"}));
    // With one output offered, position 0 stores id 1.
    EXPECT_EQ(Entries(h, IDC_FWLIB_OUTPUT), (std::vector<std::string>{"PWM"}));
    EXPECT_EQ(Selected(h, IDC_FWLIB_FORMAT), 1);
    ui::test::choose(::GetDlgItem(h, IDC_FWLIB_FORMAT), 0);
    ui::test::choose(::GetDlgItem(h, IDC_FWLIB_OUTPUT), 0);
    // Just under the lower limit, so this press is refused with the one box counted at the end;
    // 1000 is then accepted.
    ui::test::retype(::GetDlgItem(h, IDC_FWLIB_CLOCK), "999");
    ui::test::press(h, IDOK);
    ui::test::retype(::GetDlgItem(h, IDC_FWLIB_CLOCK), "1000");
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nFormat, 1);
  EXPECT_EQ(d.m_nAudioOutput, 1);
  EXPECT_EQ(d.m_nClockKHz, 1000);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST(FWLibSettingDlg, K720OffersMpmAndPcmUpToTenMegahertz) {
  uihost::ScopedScript script;
  FWLibRegisterDialogs();
  C_FWLibSettingDlgK720 d;
  // On this dialog MPM is id 17 and PCM is id 18, so 18 opens at position 1 and choosing position
  // 0 stores 17.
  d.m_nFormat = 18;
  d.m_nAudioOutput = 1;
  d.m_nClockKHz = 8192;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Entries(h, IDC_FWLIB_FORMAT), (std::vector<std::string>{"MPM", "PCM"}));
    EXPECT_EQ(Selected(h, IDC_FWLIB_FORMAT), 1);
    // The K720 takes a typed clock; the K720C dialog does the reverse, hiding the edit box and
    // showing the list.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_FWLIB_CLOCK_LIST)));
    lmtui::ExpectGolden(lmtui::Capture(h), "fw_lib_setting_dlg_k720");
    ui::test::choose(::GetDlgItem(h, IDC_FWLIB_FORMAT), 0);
    // The upper limit is 10000 here, not the general dialog's 12000, and the warning text has to
    // carry the same number.
    ui::test::retype(::GetDlgItem(h, IDC_FWLIB_CLOCK), "10001");
    ui::test::press(h, IDOK);
    ui::test::retype(::GetDlgItem(h, IDC_FWLIB_CLOCK), "10000");
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nFormat, 17);
  EXPECT_EQ(d.m_nClockKHz, 10000);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "System Clock must be 1000 ~ 10000 KHz.\n");
}

TEST(FWLibSettingDlg, K720COffersThreeClocksAndFixedLists) {
  uihost::ScopedScript script;
  FWLibRegisterDialogs();
  C_FWLibSettingDlgK720C d;
  d.m_nClockKHz = 4000;  // not one of the three: shown as 4096
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Entries(h, IDC_FWLIB_CLOCK_LIST), (std::vector<std::string>{"3584", "4096", "8192"}));
    EXPECT_EQ(Selected(h, IDC_FWLIB_CLOCK_LIST), 1);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_FWLIB_CLOCK)));
    EXPECT_EQ(Entries(h, IDC_FWLIB_FORMAT), (std::vector<std::string>{"MPM"}));
    // Format and output are fixed for this chip, which leaves the clock list as the only choice to
    // make.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_FWLIB_FORMAT)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_FWLIB_OUTPUT)));
    lmtui::ExpectGolden(lmtui::Capture(h), "fw_lib_setting_dlg_k720c");
    ui::test::choose(::GetDlgItem(h, IDC_FWLIB_CLOCK_LIST), 0);
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nClockKHz, 3584);  // passes the range check
  EXPECT_TRUE(Boxes().empty());
}

TEST(FWLibSettingDlg, DirectWayChoosesACodecById) {
  uihost::ScopedScript script;
  FWLibRegisterDialogs();
  C_FWLibSettingDlgM0 d;
  // The caller supplies the codec names and ids, and their order becomes the list order. Id 4 is
  // found at position 1; choosing position 0 stores id 3.
  d.m_codecs = {{"ADPCM", 3}, {"MDPCM", 4}};
  d.m_nCodecId = 4;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Entries(h, IDC_FWLIB_CODEC), (std::vector<std::string>{"ADPCM", "MDPCM"}));
    EXPECT_EQ(Selected(h, IDC_FWLIB_CODEC), 1);
    lmtui::ExpectGolden(lmtui::Capture(h), "fw_lib_setting_dlg_m0");
    ui::test::choose(::GetDlgItem(h, IDC_FWLIB_CODEC), 0);
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nCodecId, 3);

  C_FWLibSettingDlgM0 none;
  none.m_codecs = {{"ADPCM", 3}, {"MDPCM", 4}};
  // Pressing OK without touching the list replaces the unknown 33 with the first codec's id, so an
  // id that is not offered does not survive the dialog.
  none.m_nCodecId = 33;  // no entry: the first
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Selected(h, IDC_FWLIB_CODEC), 0);
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(none.DoModal(), IDOK);
  EXPECT_EQ(none.m_nCodecId, 3);
}

}  // namespace
