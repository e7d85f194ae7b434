// The user event, repeat events, silence condition and pin enable dialogs: captures, checks, the user
// event defaults kept in the application profile, and the pin dialog that never closes with no pin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "lumetra/ui/event_condition_dlgs.h"
#include "lumetra/ui/event_setting_dlgs.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "platform/fs/fs.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

std::string Text(HWND dlg, int id) {
  // Starts empty, so a control without text compares equal to "".
  char buffer[256] = "";
  ::GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

std::vector<uihost::Record> Boxes() {
  std::vector<uihost::Record> out;
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) out.push_back(r);
  return out;
}

// Each test gets its own folder and registry file. Event defaults stored by one test therefore
// cannot reach another, nor the profile of the user who runs the tests.
class EventDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("lmtevdlg", m_dir));
    // Set before the application object is created, so that its profile is directed to the
    // temporary file from the start.
    setenv("SARVEK_REGISTRY_FILE", (m_dir + "/registry.ini").c_str(), 1);
    m_app = std::make_unique<CWinApp>("Lumetra");
    m_app->SetRegistryKey("Lumetra Applications V1.0");
  }
  void TearDown() override {
    // Undone in reverse: the application object goes first, while its registry file still exists,
    // and the folder last. The variable is cleared so that it does not outlive the folder it
    // points into.
    m_app.reset();
    unsetenv("SARVEK_REGISTRY_FILE");
    pfs::RemoveTree(m_dir);
  }
  INT_PTR RunDialog(CDialog& d, const std::function<int(HWND)>& act) {
    uihost::answer_dialog([&](HWND h) {
      const int button = act(h);
      // act returns the button to press at the end, or 0 for none. A script may also press OK
      // itself beforehand, to see a refusal, and then return the button that closes the dialog.
      if (button) ui::test::press(h, button);
      return 0;
    });
    return d.DoModal();
  }
  std::string m_dir;
  std::unique_ptr<CWinApp> m_app;
  uihost::ScopedScript m_script;
};

TEST_F(EventDialogs, ANewUserEventShowsTheIndexesConfirmedOrCancelledLast) {
  C_UserEventDlg first;
  first.m_nPosition = 100;
  first.m_nHighestPos = 7999;
  ASSERT_EQ(RunDialog(first, [](HWND h) {
              // The registry file is new, so there is no stored default and the index starts at 0.
              EXPECT_EQ(Text(h, IDC_EVENT_MAIN_INDEX), "0");
              EXPECT_EQ(Text(h, IDC_EVENT_POSITION_RANGE), "(0 ~ 7999) Sample\n");
              ui::test::retype(::GetDlgItem(h, IDC_EVENT_MAIN_INDEX), "12");
              ui::test::retype(::GetDlgItem(h, IDC_EVENT_SUB_INDEX), "3");
              return IDOK;
            }),
            IDOK);
  EXPECT_EQ(first.m_nMainIndex, 12);
  EXPECT_EQ(m_app->GetProfileString(LMT_DEFAULT_EVENT_SECTION, LMT_DEFAULT_MAIN_INDEX_KEY).str(), "12");
  C_UserEventDlg second;
  second.m_nHighestPos = 7999;
  // No index is set on this dialog. The 12 and 3 it shows were stored by the first one, so the
  // order of these blocks matters: each one below builds on the profile left by the one before.
  RunDialog(second, [](HWND h) {
    EXPECT_EQ(Text(h, IDC_EVENT_MAIN_INDEX), "12");
    EXPECT_EQ(Text(h, IDC_EVENT_SUB_INDEX), "3");
    lmtui::ExpectGolden(lmtui::Capture(h), "user_event_dlg");
    ui::test::retype(::GetDlgItem(h, IDC_EVENT_MAIN_INDEX), "20");
    return IDCANCEL;
  });
  EXPECT_EQ(m_app->GetProfileString(LMT_DEFAULT_EVENT_SECTION, LMT_DEFAULT_MAIN_INDEX_KEY).str(), "20") << "cancel keeps them too";
  // A segment event's fixed index is never a default; its index edits are off and their ranges hidden.
  C_UserEventDlg segment;
  // The index is fixed at 207, far above the usual limit of 127, so storing it would offer the
  // next new event an index that its own check refuses.
  segment.m_nMainIndex = kSegmentEventIndex;
  segment.m_bIndexFixed = 1;
  segment.m_nHighestPos = 7999;
  ASSERT_EQ(RunDialog(segment, [](HWND h) {
              EXPECT_EQ(Text(h, IDC_EVENT_MAIN_INDEX), "207");
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_EVENT_MAIN_INDEX)));
              EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_EVENT_MAIN_RANGE)));
              return IDOK;
            }),
            IDOK);
  // Still the 20 from the cancelled dialog, although this one was closed with OK on 207.
  EXPECT_EQ(m_app->GetProfileString(LMT_DEFAULT_EVENT_SECTION, LMT_DEFAULT_MAIN_INDEX_KEY).str(), "20");
  // Editing an existing event leaves the defaults alone as well.
  C_UserEventDlg edit;
  // Must come before the dialog opens: it then shows its own index 5 instead of the stored 20, and
  // OK does not store the 5.
  edit.SetEditExisting(1);
  edit.m_nMainIndex = 5;
  edit.m_nHighestPos = 7999;
  RunDialog(edit, [](HWND h) {
    EXPECT_EQ(Text(h, IDC_EVENT_MAIN_INDEX), "5");
    return IDOK;
  });
  EXPECT_EQ(m_app->GetProfileString(LMT_DEFAULT_EVENT_SECTION, LMT_DEFAULT_MAIN_INDEX_KEY).str(), "20");
}

TEST_F(EventDialogs, UserEventChecks) {
  struct Row {
    int main, sub;
    // Wider than the dialog's unsigned field, so that -1 can stand in the braces; in a uint32_t
    // member it would be a narrowing error.
    int64_t position;
    const char* expected;
  } rows[] = {
      {207, 0, 10, ""},
      {127, 63, 10, ""},
      {128, 0, 10, "Index Value out of range (0,127)\n"},
      {-1, 64, 10, "Index Value out of range (0,127)\nSub Index Value out of range (0,63)\n"},
      {0, 0, -1, "Position out of range (0,7999) Sample\n"},
      {0, 0, 8000, "Position out of range (0,7999) Sample\n"},
  };
  for (const Row& r : rows) {
    C_UserEventDlg d;
    d.m_nHighestPos = 7999;
    d.m_nMainIndex = r.main;
    d.m_nSubIndex = r.sub;
    // -1 becomes 4294967295 here, which is far above 7999, so the position line is expected just
    // as for 8000.
    d.m_nPosition = static_cast<uint32_t>(r.position);
    EXPECT_EQ(d.CollectErrors(), r.expected) << r.main << " " << r.sub << " " << r.position;
  }
}

TEST_F(EventDialogs, RepeatEventsLimitTheIntervalAndTheCount) {
  C_RepeatUserEventsDlg d;
  // 1 selects the marked region, 2000 to 3000. Its 1000 samples at interval 10 hold 1000 / 10 + 1
  // = 101 events, one above the limit of 100. Interval 11 gives 90 + 1 = 91 and passes.
  d.m_nWhere = 1;
  d.m_nRegionStart = 2000;
  d.m_nRegionEnd = 3000;
  d.m_nWholeLength = 8000;
  d.m_nInterval = 10;
  uihost::answer_dialog([&](HWND h) {
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_REPEAT_MARK)));
    lmtui::ExpectGolden(lmtui::Capture(h), "repeat_events_dlg");
    ui::test::press(h, IDOK);  // 101 events: refused
    EXPECT_TRUE(::IsWindow(h));
    ui::test::retype(::GetDlgItem(h, IDC_REPEAT_INTERVAL), "11");
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nInterval, 11);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Repeat User Events out of range (1,100), please Update Interval value\n");
  EXPECT_EQ(boxes[0].caption, "Check Value Range");
  // The largest interval is the length of the chosen stretch: 3000 - 2000 = 1000 for the region,
  // 8000 for the whole. The smallest is one more than the floor, so floor 99 refuses 99 and
  // accepts 100. Intervals of 0 and below give the range line alone, with no line about the number
  // of events, which could not be worked out for 0.
  struct Row {
    int where, interval, floor, main;
    const char* expected;
  } rows[] = {
      {1, 0, 0, 0, "Interval out of range (1,1000)\n"},
      {1, 0, -5, 0, "Interval out of range (1,1000)\n"},  // never an interval of 0
      {0, 9000, 0, 0, "Interval out of range (1,8000)\n"},
      {0, 99, 99, 0, "Interval out of range (100,8000)\n"},
      {0, 100, 99, 0, ""},
      {0, 100, 0, 128, "Index Value out of range (0,127)\n"},
  };
  for (const Row& r : rows) {
    C_RepeatUserEventsDlg c;
    c.m_nWhere = r.where;
    c.m_nRegionStart = 2000;
    c.m_nRegionEnd = 3000;
    c.m_nWholeLength = 8000;
    c.m_nInterval = r.interval;
    c.m_nIntervalFloor = r.floor;
    c.m_nMainIndex = r.main;
    EXPECT_EQ(c.CollectErrors(), r.expected) << r.where << " " << r.interval << " " << r.floor;
  }
  // m_nWhere and the region keep their initial values, so there is no region to choose.
  C_RepeatUserEventsDlg all;
  RunDialog(all, [](HWND h) {
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_REPEAT_MARK))) << "no marked region";
    return IDCANCEL;
  });
}

TEST_F(EventDialogs, SilenceConditionRanges) {
  C_SilenceConditionDlg d;
  RunDialog(d, [](HWND h) {
    EXPECT_EQ(Text(h, IDC_SILENCE_LIMIT), "10");
    lmtui::ExpectGolden(lmtui::Capture(h), "silence_condition_dlg");
    // 40000 and 0 each lie outside their range, and the refused OK must name both in a single box.
    // The values typed afterwards, 32767 and 100, are the upper limits themselves, so they also
    // show that the limits are included.
    ui::test::retype(::GetDlgItem(h, IDC_SILENCE_PCM_RANGE), "40000");
    ui::test::retype(::GetDlgItem(h, IDC_SILENCE_LIMIT), "0");
    ui::test::press(h, IDOK);
    EXPECT_TRUE(::IsWindow(h));
    ui::test::retype(::GetDlgItem(h, IDC_SILENCE_PCM_RANGE), "32767");
    ui::test::retype(::GetDlgItem(h, IDC_SILENCE_LIMIT), "100");
    // The helper presses this second OK after the script has corrected both fields.
    return IDOK;
  });
  EXPECT_EQ(d.m_nPcmRange, 32767);
  EXPECT_EQ(d.m_nLimitLength, 100);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Silence PCM Range out of range (0 ~ 32767)\nSilence Limit Length out of range (1 ~ 100)\n");
}

TEST_F(EventDialogs, ThePinDialogNeverClosesWithoutAPin) {
  C_OptionalDlg d;
  // 0x105 has bits 0, 2 and 8 set. The check boxes have consecutive ids, so bit n belongs to
  // IDC_PIN_ENABLE_FIRST + n; box 1 is looked at because its bit is clear.
  d.m_nPinMask = 0x00000105u;
  uihost::answer_dialog([&](HWND h) {
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_PIN_ENABLE_FIRST), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_PIN_ENABLE_FIRST + 1), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_PIN_ENABLE_FIRST + 8), static_cast<UINT>(BST_CHECKED));
    lmtui::ExpectGolden(lmtui::Capture(h), "pin_enable_dlg");
    ui::test::press(h, IDC_PIN_DISABLE_ALL);
    // The answer is given before OK is pressed, because the message box opens and closes inside
    // that press.
    uihost::answer_message_box(IDCANCEL);
    ui::test::press(h, IDOK);
    EXPECT_TRUE(::IsWindow(h)) << "Cancel goes back to the dialog";
    // Accepting the box this time closes the dialog with pin 0 switched on, which is why the mask
    // reads 1 although each pin had been disabled.
    uihost::answer_message_box(IDOK);
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nPinMask, 1u);
  const auto boxes = Boxes();
  // One box for each OK pressed without a pin.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Please enable at least 1 Pin.");
  EXPECT_EQ(boxes[0].caption, "Pin Enable Setting Error");
  C_OptionalDlg all;
  all.m_nPinMask = 0;
  RunDialog(all, [](HWND h) {
    ui::test::press(h, IDC_PIN_ENABLE_ALL);
    return IDOK;
  });
  EXPECT_EQ(all.m_nPinMask, 0xFFFFFFFFu);
}

TEST_F(EventDialogs, EventsByConditionOffersItsConditionsAndChecksTheIndexes) {
  C_UserEventsConditionDlg d;
  // As in the repeat dialog, 1 stands for the marked region, and the choice for it is enabled.
  d.m_nWhere = 1;
  uihost::answer_dialog([&](HWND h) {
    HWND list = ::GetDlgItem(h, IDC_CONDITION_LIST);
    EXPECT_EQ(::SendMessage(list, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(::SendMessage(list, CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_REPEAT_MARK)));
    lmtui::ExpectGolden(lmtui::Capture(h), "events_by_condition_dlg");
    // 128 and 64 are one above their limits. The OK that follows is refused, and the limits 127
    // and 63 are accepted by the next one.
    ui::test::retype(::GetDlgItem(h, IDC_EVENT_MAIN_INDEX), "128");
    ui::test::retype(::GetDlgItem(h, IDC_EVENT_SUB_INDEX), "64");
    ui::test::press(h, IDOK);
    ui::test::retype(::GetDlgItem(h, IDC_EVENT_MAIN_INDEX), "127");
    ui::test::retype(::GetDlgItem(h, IDC_EVENT_SUB_INDEX), "63");
    // Entries count from 0, so 2 is the last of the three, and m_nCondition must come back with
    // that same index.
    ui::test::choose(list, 2);
    ui::test::press(h, IDOK);
    return 0;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_nMainIndex, 127);
  EXPECT_EQ(d.m_nSubIndex, 63);
  EXPECT_EQ(d.m_nCondition, 2);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Index Value out of range (0,127)\nSub Index Value out of range (0,63)\n");
  C_UserEventsConditionDlg whole;
  RunDialog(whole, [](HWND h) {
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_REPEAT_MARK)));
    return IDCANCEL;
  });
}

TEST_F(EventDialogs, SilenceRegionChecks) {
  C_UserSilenceRegionDlg d;
  d.m_nStartPos = 10;
  d.m_nEndPos = 500;
  // Unit 1 gives the msec wording, both in the range text on the dialog and in the check lines
  // further down.
  d.m_nUnit = 1;
  d.m_nHighestPos = 999;
  RunDialog(d, [](HWND h) {
    EXPECT_EQ(Text(h, IDC_CURVE_END_RANGE), "(0 ~ 999) msec\n");
    lmtui::ExpectGolden(lmtui::Capture(h), "silence_region_dlg");
    return IDOK;
  });
  struct Row {
    int start, end;
    const char* expected;
  } rows[] = {
      {40, 40, "End Position must be larger than Start Position\n"},
      {-1, 1000, "Start Position out of range (0,999) msec\nEnd Position out of range (0,999) msec\n"},
      {0, 999, ""},
  };
  // The same dialog object is used again after it has closed. The unit and the upper limit stay as
  // set above, so a row needs only its two positions. For -1 and 1000 both bounds are broken but
  // the end is larger, so no order line is added; 0 and 999 are the limits and pass.
  for (const Row& r : rows) {
    d.m_nStartPos = r.start;
    d.m_nEndPos = r.end;
    EXPECT_EQ(d.CollectErrors(), r.expected) << r.start << " " << r.end;
  }
}

}  // namespace
