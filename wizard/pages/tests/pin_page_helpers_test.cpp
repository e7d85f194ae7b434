// The pin pages' control helpers: the count chain's refill, the keypad size and the range error.
#include "wizard/pages/pin_page_helpers.h"

#include <gtest/gtest.h>

#include "platform/msg/uihost.h"

namespace {

class PinPageHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Audio Synthesizer", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(m_combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 80, 100), &m_parent, 1002));
    ASSERT_TRUE(m_edit.Create(WS_CHILD, CRect(0, 0, 80, 20), &m_parent, 1012));
  }
  void TearDown() override { m_parent.DestroyWindow(); }
  int Selected() {
    int v = -1;
    return GetComboInt(&m_combo, &v) ? v : -1;
  }
  uihost::ScopedScript m_script;
  CWnd m_parent;
  CComboBox m_combo;
  CEdit m_edit;
};

TEST_F(PinPageHelpers, RefillKeepsTheChoiceInRangeElseTheMaximum) {
  struct Step {
    int min, max, expected;
  } steps[] = {
      {0, 4, 4},  // nothing chosen yet: the maximum
      {0, 6, 4},  // still in range
      {0, 3, 3},  // out of range: the new maximum
      {2, 5, 3},
      {4, 5, 5},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(RefillCountCombo(&m_combo, s.min, s.max), s.expected);
    EXPECT_EQ(Selected(), s.expected);
    EXPECT_EQ(m_combo.GetCount(), s.max - s.min + 1);
  }
  SelectComboInt(&m_combo, 9);  // not offered: the selection stays
  EXPECT_EQ(Selected(), 5);
}

TEST_F(PinPageHelpers, NumbersInWindows) {
  SetWindowInt(&m_edit, -5);
  EXPECT_EQ(GetWindowInt(&m_edit), -5);
  m_edit.SetWindowText("abc");
  EXPECT_EQ(GetWindowInt(&m_edit), 0);
  m_combo.ResetContent();
  int v = 7;
  EXPECT_FALSE(GetComboInt(&m_combo, &v));
  EXPECT_EQ(v, 7);
}

TEST_F(PinPageHelpers, KeypadSizeComesBackFromTheProject) {
  m_combo.ResetContent();
  for (const char* t : {"None", "4*4", "8*8", "4*8"}) m_combo.AddString(t);
  int in = -1, out = -1;
  ReadKeypadSize(&m_combo, &in, &out);  // no selection: untouched
  EXPECT_EQ(in, -1);
  // The project's 8x8 matrix is selected so that the next store keeps it instead of writing 0x0.
  EXPECT_TRUE(SelectKeypadSize(&m_combo, 8, 8));
  in = out = 0;
  ReadKeypadSize(&m_combo, &in, &out);
  EXPECT_EQ(in, 8);
  EXPECT_EQ(out, 8);
  EXPECT_TRUE(SelectKeypadSize(&m_combo, 0, 0));
  in = out = 0;
  ReadKeypadSize(&m_combo, &in, &out);
  EXPECT_EQ(in, 0);
  EXPECT_EQ(out, 0);
  EXPECT_FALSE(SelectKeypadSize(&m_combo, 3, 5));
}

TEST_F(PinPageHelpers, RangeErrorBox) {
  ShowRangeError("# of Events", 0, 64, &m_parent);
  const auto records = uihost::records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].caption, "Invalid Value");
  EXPECT_EQ(records[0].text, "'# of Events' must be in range between 0 to 64");
  EXPECT_EQ(records[0].icon, static_cast<UINT>(MB_ICONERROR));
}

}  // namespace
