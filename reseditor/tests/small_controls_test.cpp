// The numeric edit, the in-place cell editors and the file-name edit.
#include <gtest/gtest.h>

#include "platform/msg/msg.h"
#include "platform/ui/window.h"
#include "reseditor/res_editor_ids.h"
#include "reseditor/small_controls.h"
#include "tests/support/uitest.h"

namespace {

// A window that owns a list (the list's parent), and counts the editors' reports.
struct Owner {
  // Counts each report and passes it on. A window procedure has no object to work on, which is why
  // the counters are static.
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_RES_LABEL_EDIT_DONE) ++edits;
    if (m == WM_RES_LABEL_COMBO_DONE) ++combos;
    return DefWindowProc(h, m, w, l);
  }
  static int edits, combos;
};
int Owner::edits = 0;
int Owner::combos = 0;

class SmallControls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture is built anew for each test, but a window class name can be registered only
    // once, so a local static does it on first use.
    static bool registered = ui::register_class("ResTestOwner", &Owner::Proc);
    (void)registered;
    // Static counters outlive a test and must start again from zero.
    Owner::edits = Owner::combos = 0;
    owner = ui::create_window("ResTestOwner", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0);
    // The editors are created under list, yet their reports are counted at owner, so a report has
    // to reach the parent of the editor's parent.
    list = ui::create_window("Static", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, owner, 1006);
    other = ui::create_window(WC_EDIT, "", WS_CHILD | WS_VISIBLE, RECT{0, 150, 100, 170}, owner, 7);
  }
  // Destroying the owner destroys its child windows too.
  void TearDown() override { DestroyWindow(owner); }
  HWND Make(const char* kind, int id, DWORD style = 0) {
    return ui::create_window(kind, "", WS_CHILD | WS_VISIBLE | style, RECT{10, 10, 210, 30}, list, id);
  }
  HWND owner = nullptr, list = nullptr, other = nullptr;
};

}  // namespace

TEST_F(SmallControls, NumericEditTakesDigitsAndOneDecimalPoint) {
  CMyNumEdit edit;
  ASSERT_TRUE(edit.SubclassWindow(Make(WC_EDIT, 1)));
  // Without a decimal point allowed, the minus, both points and the letter are dropped, which
  // leaves 1234.
  ui::test::type(edit.m_hWnd, "1-2.3.4a");
  CString t;
  edit.GetWindowText(t);
  EXPECT_STREQ(t, "1234");
  edit.SetWindowText("");
  edit.AllowDecimalPoint(true);
  // Now the first point is kept and the second refused: 12.34.
  ui::test::type(edit.m_hWnd, "1-2.3.4");
  edit.GetWindowText(t);
  EXPECT_STREQ(t, "12.34");
}

TEST_F(SmallControls, LabelEditEscapeRestoresAndFocusLossReports) {
  C_LabelEdit edit;
  ASSERT_TRUE(edit.SubclassWindow(Make(WC_EDIT, 2)));
  edit.BeginEdit("voice");
  edit.SetFocus();
  ui::test::retype(edit.m_hWnd, "changed");
  ui::test::key(VK_ESCAPE);
  CString t;
  edit.GetWindowText(t);
  EXPECT_STREQ(t, "voice");
  EXPECT_FALSE(edit.IsWindowVisible());
  // Escape has already restored the text and hidden the edit. Once the focus has left, there is
  // one report, and m_text holds the old text.
  SetFocus(other);
  msg::pump_messages();
  EXPECT_EQ(Owner::edits, 1);
  EXPECT_STREQ(edit.m_text, "voice");
}

TEST_F(SmallControls, LabelEditEnterHidesAndTheTextIsTaken) {
  C_LabelEdit edit;
  ASSERT_TRUE(edit.SubclassWindow(Make(WC_EDIT, 3)));
  edit.BeginEdit("a");
  edit.SetFocus();
  ui::test::retype(edit.m_hWnd, "b_2");
  ui::test::key(VK_RETURN);
  EXPECT_FALSE(edit.IsWindowVisible());
  // Enter and the loss of focus together must give one report, not two.
  SetFocus(other);
  msg::pump_messages();
  EXPECT_STREQ(edit.m_text, "b_2");
  EXPECT_EQ(Owner::edits, 1);
}

TEST_F(SmallControls, LabelComboStoresItsChoiceAndReports) {
  C_LabelComboBox combo;
  ASSERT_TRUE(combo.SubclassWindow(Make(WC_COMBOBOX, 4, CBS_DROPDOWNLIST)));
  combo.AddString("0");
  combo.AddString("3");
  combo.AddString("6");
  // Index 2 is the third string, "6"; both the index and the text must be stored when the focus
  // leaves.
  combo.SetCurSel(2);
  combo.SetFocus();
  SetFocus(other);
  msg::pump_messages();
  EXPECT_EQ(combo.m_selected, 2);
  EXPECT_STREQ(combo.m_selectedText, "6");
  EXPECT_EQ(Owner::combos, 1);
  EXPECT_FALSE(combo.IsWindowVisible());
}

TEST_F(SmallControls, FileNameEditShowsALongPathShortenedAndKeepsItWhole) {
  CFilenameEdit edit;
  ASSERT_TRUE(edit.SubclassWindow(Make(WC_EDIT, 5)));
  EXPECT_TRUE(GetWindowLongPtr(edit.m_hWnd, GWL_STYLE) & ES_READONLY);
  // Too long for the 200-pixel edit that Make creates, so the middle gives way to "..." while the
  // drive and the file name stay readable.
  std::string path = "C:\\Projects\\Speech\\Very Long Folder Name\\Another Folder\\voice_sample_01.wav";
  edit.SetPath(path.c_str());
  CString shown;
  edit.GetWindowText(shown);
  std::string s = static_cast<const char*>(shown);
  EXPECT_NE(s, path);
  EXPECT_NE(s.find("..."), std::string::npos);
  EXPECT_EQ(s.substr(0, 3), "C:\\");
  EXPECT_NE(s.find("voice_sample_01.wav"), std::string::npos);
  EXPECT_STREQ(edit.GetPath(), path.c_str());
  ASSERT_NE(edit.GetToolTip(), nullptr);
  CString tip;
  edit.GetToolTip()->GetText(tip, &edit);
  EXPECT_STREQ(tip, path.c_str());
  // A path that fits is shown unchanged.
  edit.SetPath("C:\\a.wav");
  edit.GetWindowText(shown);
  EXPECT_STREQ(shown, "C:\\a.wav");
}
