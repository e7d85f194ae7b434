// Option manager: page lists, ranges, the adjustment report with its alternating group kinds,
// notifications to the shell and the command table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cu_ini_file.h"
#include "platform/msg/msg.h"
#include "project/tests/options/option_builder_helpers.h"

namespace {

// Copies one page's item ids into a vector. EXPECT_EQ does not stop the test, so when the manager
// leaves the out value alone list stays null; the loop condition then yields an empty vector
// instead of a crash.
std::vector<int> PageItems(C_SvOptionMgr& m, int page) {
  I_CUElementList<int>* list = nullptr;
  EXPECT_EQ(m.GetPageItems(page, &list), 1);
  std::vector<int> out;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    int v = 0;
    list->GetAt(i, &v);
    out.push_back(v);
  }
  return out;
}

TEST(OptionManager, PageListsInTheirOrder) {
  C_OptionTestBuilder b;
  EXPECT_EQ(PageItems(*b.manager, 1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Compared as a whole because the order is not numeric: 305 stands before 304. Items 253 and 301
  // are missing from this list, although the page tests can still read them one by one.
  EXPECT_EQ(PageItems(*b.manager, 2), (std::vector<int>{200, 201, 250, 251, 252, 254, 255, 300, 302, 303, 305, 304}));
  std::vector<int> p3 = PageItems(*b.manager, 3);
  // ASSERT rather than EXPECT, since front() and end() - 3 below need a vector of known length.
  ASSERT_EQ(p3.size(), 18u);
  EXPECT_EQ(p3.front(), 400);
  EXPECT_EQ(std::vector<int>(p3.end() - 3, p3.end()), (std::vector<int>{416, 417, 415}));
  // Without MIDI page 4 ends at 723; asking twice rebuilds the list, never appends to it.
  std::vector<int> p4 = PageItems(*b.manager, 4);
  EXPECT_EQ(p4.back(), 723);
  EXPECT_EQ(PageItems(*b.manager, 4), p4);
  // Switched on the same builder after page 4 was already read, so the manager has to consult it
  // on each call and not keep the earlier page.
  b.midiOverride = 1;
  std::vector<int> midi = PageItems(*b.manager, 4);
  // The 17 additional entries are 734 to 750 (750 - 734 + 1): the Envelop heading and its sixteen
  // file rows. The next line indexes at p4.size(), so a shorter list must stop the test here.
  ASSERT_EQ(midi.size(), p4.size() + 17);
  EXPECT_EQ(midi[p4.size()], 734);
  EXPECT_EQ(midi.back(), 750);
  std::vector<int> p5 = PageItems(*b.manager, 5);
  EXPECT_EQ(std::vector<int>(p5.begin(), p5.begin() + 4), (std::vector<int>{600, 603, 602, 612}));
  EXPECT_EQ(p5.back(), 643);
  // Page 9 follows the chip's 16 pins and the key matrix.
  std::vector<int> p9 = PageItems(*b.manager, 9);
  // One heading plus 16 rows for the triggers, the same for the outputs, and the lone heading of
  // the matrix. A matrix of 2 inputs and 3 outputs then adds 2 * 3 = 6 key rows, which turns the
  // last 1 into 7.
  EXPECT_EQ(p9.size(), 17u + 17u + 1u);
  b.Script()->SetKeyMatrixInputPinNum(2);
  b.Script()->SetKeyMatrixOutputPinNum(3);
  EXPECT_EQ(PageItems(*b.manager, 9).size(), 17u + 17u + 7u);

  // A non-null marker that is only compared and never dereferenced. Starting from null would not
  // tell "left alone" apart from "set to null".
  I_CUElementList<int>* list = reinterpret_cast<I_CUElementList<int>*>(&b);
  EXPECT_EQ(b.manager->GetPageItems(11, &list), 0);
  EXPECT_EQ(list, reinterpret_cast<I_CUElementList<int>*>(&b)) << "an unknown page leaves the out value";
  EXPECT_EQ(b.manager->GetPageItems(0, nullptr), 0);
}

TEST(OptionManager, PagesSixEightAndTenHaveNoContents) {
  C_OptionTestBuilder b;
  for (int page : {6, 8, 10}) {
    I_CUElementList<int>* list = nullptr;
    // The list itself exists and has entries; only the items behind it are inactive. Without an
    // entry GetAt(0) would leave first at 0 and the check below would look at the wrong item.
    ASSERT_EQ(b.manager->GetPageItems(page, &list), 1);
    ASSERT_GT(list->GetCount(), 0);
    int first = 0;
    list->GetAt(0, &first);
    EXPECT_EQ(b.Get(page, first).active, 0) << page;
  }
  EXPECT_EQ(b.manager->GetItemInfo(1, 0, nullptr), 0);
}

TEST(OptionManager, PageAvailability) {
  C_OptionTestBuilder b;
  // Availability is independent of contents: pages 6 and 8 answer 1 although their first item is
  // inactive, while page 9 answers 0 although its list can be read.
  for (int page = 1; page <= 8; ++page) EXPECT_EQ(b.manager->IsPageAvailable(page), 1) << page;
  EXPECT_EQ(b.manager->IsPageAvailable(9), 0);
  EXPECT_EQ(b.manager->IsPageAvailable(10), 0);
  EXPECT_EQ(b.manager->IsPageAvailable(11), 0);
  b.midiOverride = 1;
  EXPECT_EQ(b.manager->IsPageAvailable(10), 1);
}

TEST(OptionManager, RangesOnlyForTheTwoLimits) {
  C_OptionTestBuilder b;
  // Different from the 100 expected for item 252, so mixing up the two limits would show.
  b.project.maxErrors = 25;
  tagOptionItemInfo key{};
  key.page = 2;
  key.item = 251;
  int lo = -1, hi = -1, value = -1;
  EXPECT_EQ(b.manager->GetItemRange(&key, &lo, &hi, &value), 1);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 1000);
  EXPECT_EQ(value, 25);
  key.item = 252;
  EXPECT_EQ(b.manager->GetItemRange(&key, &lo, &hi, &value), 1);
  EXPECT_EQ(value, 100);
  key.item = 201;
  // Marks the outputs with a value that no range uses; a refused item must leave them as they
  // were.
  lo = hi = value = -7;
  EXPECT_EQ(b.manager->GetItemRange(&key, &lo, &hi, &value), 0);
  EXPECT_EQ(lo, -7);
  EXPECT_EQ(b.manager->GetItemRange(nullptr, &lo, &hi, &value), 0);
}

TEST(OptionManager, NullKeyStillHandsOutTheEmptiedChoiceList) {
  C_OptionTestBuilder b;
  // Fills the choice list first, so that the count of 0 below proves that the null call emptied
  // it.
  b.Choices(1, 7);
  I_CUStringList* list = nullptr;
  EXPECT_EQ(b.manager->GetItemChoices(nullptr, &list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(b.manager->SetItemValue(nullptr, "x"), 0);
}

TEST(OptionManager, AdjustmentGroupsAlternateTheirKinds) {
  C_OptionTestBuilder b;
  b.ClearMessages();
  // The fourth argument makes a heading with 1 and a detail with 0. D below also sets the last
  // argument and appears in the records although no detail follows it. The leading number changes
  // with each reported heading, 21, 20, 21, and details repeat the number of their heading.
  b.manager->ReportAutoAdjust("A", "1", "2", 1, 0);
  EXPECT_TRUE(b.Records().empty()) << "a heading waits for its first detail";
  b.manager->ReportAutoAdjust("B", "3", "4", 0, 0);
  b.manager->ReportAutoAdjust("C", "5", "6", 0, 0);
  b.manager->ReportAutoAdjust("D", "7", "8", 1, 1);
  b.manager->ReportAutoAdjustText("Text heading", 1, 0);
  b.manager->ReportAutoAdjustText("detail", 0, 0);
  EXPECT_EQ(b.Records(), (std::vector<std::string>{
                             "21: Modify 'A' from '1' to '2'", "21:  - Auto adjust 'B' from '3' to '4'",
                             "21:  - Auto adjust 'C' from '5' to '6'", "20: Modify 'D' from '7' to '8'",
                             "21: Text heading", "21:  - detail"}));
  // A user change whose rules adjust nothing reports nothing.
  b.ClearMessages();
  b.manager->ReportAutoAdjust("E", "1", "2", 1, 0);
  b.manager->ReportAutoAdjust("F", "1", "2", 1, 0);
  EXPECT_TRUE(b.Records().empty());
  // Nothing is reported while the builder has no host window.
  b.withHostWindow = false;
  // Sent as a detail on purpose: a heading would stay silent anyway while it waits, and the empty
  // result would prove nothing.
  b.manager->ReportAutoAdjust("G", "1", "2", 0, 0);
  b.withHostWindow = true;
  EXPECT_TRUE(b.Records().empty());
}

TEST(OptionManager, TwoAdjustedSettingsGiveTwoGroups) {
  C_OptionTestBuilder b;
  b.midiOverride = 1;
  // 0x100 is Change Tempo and 0x200 is Global Tempo. Both must be set, or switching item 720 off
  // would adjust nothing further and its heading would never be released.
  b.Script()->SetOptionalFunctionFlag(0x100 | 0x200);
  b.ClearMessages();
  ASSERT_EQ(b.Set(4, 720, "UnChecked"), 1);
  // Restored directly in the script instead of through Set, so the same edit is a real change
  // again and the restoring adds no records. Two edits with a heading and a detail each give the
  // four records below.
  b.Script()->SetOptionalFunctionFlag(0x100 | 0x200);
  ASSERT_EQ(b.Set(4, 720, "UnChecked"), 1);
  std::vector<std::string> r = b.Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], "21: Modify 'Change Tempo' from 'Enable' to 'Disable'");
  EXPECT_EQ(r[1], "21:  - Auto adjust 'Global Tempo' from 'Enable' to 'Disable'");
  EXPECT_EQ(r[2].substr(0, 3), "20:");
  EXPECT_EQ(r[3].substr(0, 3), "20:");
}

TEST(OptionManager, AChangeNotifiesTheShellAndMarksTheProject) {
  C_OptionTestBuilder b;
  b.ClearMessages();
  ASSERT_EQ(b.Set(2, 255, "Checked"), 1);
  EXPECT_EQ(b.options.m_bAsmListFileWithRefTable, 1);
  EXPECT_EQ(b.HostNotices(), std::vector<WPARAM>{kNotifyOptionsChanged});
  EXPECT_EQ(b.project.modifiedMarks, 1);
  EXPECT_EQ(b.Set(2, 255, "Checked"), 0) << "no change, no notification";
  EXPECT_EQ(b.project.modifiedMarks, 1);
  // Pages 3-5 regenerate the wizard's files only while no option dialog is open.
  b.ClearMessages();
  ASSERT_EQ(b.Set(3, 400, "Checked"), 1);
  EXPECT_EQ(b.calls, std::vector<std::string>{"RunWizardGeneration"});
  b.OpenDialog();
  // Emptied after the dialog is opened, so the log can only hold what the following edit causes.
  b.calls.clear();
  ASSERT_EQ(b.Set(3, 400, "UnChecked"), 1);
  EXPECT_TRUE(b.calls.empty());
}

TEST(OptionManager, Commands) {
  C_OptionTestBuilder b;
  b.ClearMessages();
  EXPECT_EQ(b.Command(0, 0), 1);
  EXPECT_EQ(b.calls, std::vector<std::string>{"RegenerateFiles 4"});
  EXPECT_EQ(b.HostNotices(), std::vector<WPARAM>{kNotifyOptionsChanged});

  b.ClearMessages();
  EXPECT_EQ(b.Command(7, 0), 1);
  // Delivers the queued messages before the window's record of them is read.
  msg::pump_messages();
  ASSERT_EQ(b.host.Messages().size(), 1u);
  EXPECT_EQ(b.host.Messages()[0].message, kOptionSettingMessage);
  EXPECT_EQ(b.host.Messages()[0].wParam, 5u);
  EXPECT_EQ(b.Command(8, 0), 0);

  b.OpenDialog();
  b.ClearMessages();
  // The answer 0 does not mean that nothing happened: the argument 1234 still reaches the option
  // window as the notice's LPARAM.
  EXPECT_EQ(b.Command(9, 1234), 0);
  msg::pump_messages();
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyForwardCommand), std::vector<LPARAM>{1234});
  for (int c : {15, 16, 19, 21, 99}) EXPECT_EQ(b.Command(c, 1), 0) << c;

  // Deleting a row remembers its page; command 11 asks for that page once.
  b.midiOverride = 1;
  b.extend.SetEvpFile(2, "a.evp");
  b.ClearMessages();
  // Command 12 asks whether the row can be deleted and command 10 deletes it. Item 737 is envelope
  // file 2, since the rows start at 735, and once that file name is empty command 12 answers 0.
  EXPECT_EQ(b.Command(12, 0, 4, 737), 1);
  EXPECT_EQ(b.Command(10, 0, 4, 737), 1);
  EXPECT_STREQ(b.extend.GetEvpFile(2), "");
  EXPECT_EQ(b.Command(12, 0, 4, 737), 0);
  // Asked twice on purpose; the single notice expected below shows that the first call used up the
  // remembered page 4.
  EXPECT_EQ(b.Command(11, 1), 0);
  EXPECT_EQ(b.Command(11, 1), 0);
  msg::pump_messages();
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), std::vector<LPARAM>{4});
}

TEST(OptionManager, UsedRomAndIrSettingsGoToTheProjectStore) {
  C_OptionTestBuilder b;
  b.manager->SetUsedRom(1234);
  b.manager->GetIROptions().SetReceiver(true);
  C_CUIniFile store;
  ASSERT_TRUE(b.manager->SaveToIni(&store));
  EXPECT_EQ(store.GetInt("ProgramInfo", "UsedROM", 0), 1234);
  EXPECT_EQ(store.GetInt("SvIROptions", "IRReceiver", 0), 1);
  // A second builder, so the receiver flag can only have come from the store and not from the
  // state set above.
  C_OptionTestBuilder other;
  ASSERT_TRUE(other.manager->LoadFromIni(&store));
  EXPECT_TRUE(other.manager->GetIROptions().IsReceiverOn());
  EXPECT_FALSE(b.manager->SaveToIni(nullptr));
}

}  // namespace

namespace {

TEST(OptionManager, WithoutABuilderEverythingAnswersZero) {
  // The manager must accept a null builder. The key names a real item, page 1 item 3, so the zeros
  // below cannot be blamed on an unknown item. ShowMemoryUsage has no result to compare; it only
  // has to return.
  C_SvOptionMgr m(nullptr);
  tagOptionItemInfo key{};
  key.page = 1;
  key.item = 3;
  EXPECT_EQ(m.GetItemInfo(1, 3, &key), 0);
  EXPECT_EQ(m.SetItemValue(&key, "K720A050"), 0);
  EXPECT_EQ(m.ExecuteCommand(20, 1, &key), 0);
  EXPECT_EQ(m.CheckOptions(), 0);
  EXPECT_EQ(m.GetProjectType(), 0);
  C_CUStringList free;
  EXPECT_EQ(m.GetFreePins(true, &free, -1, -1), 0);
  m.ShowMemoryUsage(1, 1);
  EXPECT_EQ(m.GetIROptions().GetOptionalFuncSize(nullptr), 0);
}

}  // namespace
