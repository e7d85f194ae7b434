// The thin controls: the hover notice every one of them sends, and CSvEdit's number range.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/uitest.h"
#include "wizard/controls/sv_thin_controls.h"
#include "wizard/controls/tests/controls_test_support.h"

namespace {

// These tests create the thin controls under a parent that records its messages, then move the
// mouse, type and shift the focus as a user would. The hover test checks the notice for each
// control type in turn. The others work on the fixture's one edit, whose range is enforced twice:
// keys that would leave it are refused while typing, and text that got in another way is corrected
// when the focus leaves.
class ThinControls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  }
  void TearDown() override {
    edit.DestroyWindow();
    parent.DestroyWindow();
  }
  // The window has to exist first, as the range is set after creation. Without ES_NUMBER in the
  // style the range is not applied to the text.
  CSvEdit* MakeEdit(double lo, double hi, const char* format = "%d", DWORD style = ES_NUMBER) {
    EXPECT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, CRect(10, 10, 110, 30), &parent, 50));
    edit.SetRange(lo, hi, format);
    return &edit;
  }
  std::string Text(CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return static_cast<const char*>(s);
  }
  wiztest::Parent parent;
  CSvEdit edit;
};

TEST_F(ThinControls, EveryOneSendsTheHoverNoticeWithItsHandleAndId) {
  CSvButton button;
  CSvComboBox combo;
  CSvSpinButtonCtrl spin;
  CSvTabCtrl tabs;
  CSvSliderCtrl slider;
  ASSERT_TRUE(button.Create("b", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &parent, 11));
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 80, 120), &parent, 12));
  ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(90, 0, 106, 20), &parent, 13));
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 130, 120, 170), &parent, 14));
  ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(130, 130, 230, 160), &parent, 15));
  MakeEdit(0, 10);
  struct Case {
    CWnd* control;
    int id;
  } cases[] = {{&button, 11}, {&combo, 12}, {&spin, 13}, {&tabs, 14}, {&slider, 15}, {&edit, 50}};
  for (const Case& c : cases) {
    // Cleared for each control, so that exactly one hover notice can be expected.
    parent.notes.clear();
    ui::test::hover(c.control->m_hWnd, POINT{3, 3});
    ASSERT_EQ(parent.Count(WM_NOTIFY, NM_CONTROL_HOVER), 1) << c.id;
    for (const auto& n : parent.notes)
      if (n.message == WM_NOTIFY) {
        EXPECT_EQ(n.id, c.id);
        // wParam holds the window handle here, where WM_NOTIFY usually carries the control id.
        EXPECT_EQ(reinterpret_cast<HWND>(n.wParam), c.control->m_hWnd);
      }
  }
}

TEST_F(ThinControls, TypedDigitsStayInsideTheRange) {
  MakeEdit(100, 1);  // the smaller bound is the minimum
  EXPECT_EQ(edit.GetMin(), 1);
  EXPECT_EQ(edit.GetMax(), 100);
  ui::test::type(edit.m_hWnd, "0");  // 0 is below 1
  EXPECT_EQ(Text(edit), "");
  ui::test::type(edit.m_hWnd, "150");  // 1, 15, then 150 is above 100
  EXPECT_EQ(Text(edit), "15");
  edit.SetWindowText("5");
  // Puts the caret behind the 5, so that the backspace has a character to remove.
  edit.SetSel(1, 1);
  ui::test::type(edit.m_hWnd, "\b");  // an empty field reads as 0
  EXPECT_EQ(Text(edit), "5");
  // Neither the accepted digits nor SetWindowText reached the parent as a change.
  EXPECT_EQ(parent.Count(WM_COMMAND, EN_CHANGE), 0);  // the edit keeps its change notices
}

TEST_F(ThinControls, LosingTheFocusPutsTheTextInsideTheRange) {
  struct Case {
    double lo, hi;
    const char* format;
    const char* text;
    const char* after;
  } cases[] = {
      {1, 100, "%d", "", "1"},
      {0, 32767, "%d", "40000", "32767"},
      {0, 32767, "", "40000", "32767"},
      {2.5, 9, "%.1f", "1", "2.5"},
      {1, 100, "%d", "42", "42"},
  };
  CButton other;
  ASSERT_TRUE(other.Create("o", WS_CHILD | WS_VISIBLE, CRect(150, 10, 190, 30), &parent, 60));
  for (const Case& c : cases) {
    MakeEdit(c.lo, c.hi, c.format);
    // Set as a whole, the text passes the key check, so it can start out of range: 40000 with a
    // maximum of 32767.
    edit.SetWindowText(c.text);
    edit.SetFocus();
    // Moving the focus away triggers the correction; with the range 2.5 to 9 and "%.1f", "1"
    // becomes "2.5".
    other.SetFocus();
    EXPECT_EQ(Text(edit), c.after) << c.text << " in " << c.lo << ".." << c.hi;
    // The next round creates its window on the same edit object, which must be free by then.
    edit.DestroyWindow();
  }
}

TEST_F(ThinControls, WithoutTheNumberStyleAnyTextStays) {
  MakeEdit(1, 2, "%d", 0);
  ui::test::type(edit.m_hWnd, "abc 99");
  EXPECT_EQ(Text(edit), "abc 99");
}

}  // namespace
