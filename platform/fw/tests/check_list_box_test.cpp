// The check-list box keeps a check and an enabled state per entry.
#include <gtest/gtest.h>

#include "platform/fw/fw.h"

// Checks that an entry's check mark and enabled flag are kept apart and by index: entry 1 is
// checked while entry 0 is disabled. Index 5 lies past the two entries, so setting it is ignored
// and it reads as unchecked and disabled.
TEST(CheckListBox, ChecksAndEnabledStatesPerEntry) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  CCheckListBox box;
  ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 150, 80), &parent, 1010));
  box.AddString("User Timer");
  box.AddString("Delay");
  EXPECT_EQ(box.GetCheck(1), 0);
  EXPECT_TRUE(box.IsEnabled(1));
  box.SetCheck(1, 1);
  box.Enable(0, FALSE);
  EXPECT_EQ(box.GetCheck(1), 1);
  EXPECT_EQ(box.GetCheck(0), 0);
  EXPECT_FALSE(box.IsEnabled(0));
  box.SetCheck(5, 1);  // no such entry
  EXPECT_EQ(box.GetCheck(5), 0);
  EXPECT_FALSE(box.IsEnabled(5));
  box.DestroyWindow();
  parent.DestroyWindow();
}
