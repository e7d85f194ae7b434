// Controls of the option pages. The type-ahead combo: completion of typed text from the
// entries with the completed part highlighted, the remembered entry for text no entry starts with,
// the commit on Enter and on focus loss, and Enter kept from the dialog. The folder picker's start.
#include "options/ideoptions/dir_dialog.h"
#include "options/ideoptions/type_ahead_combo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/uitest.h"

namespace {

// The combo's parent: it reflects the combo's notifications and records the ones it is told.
class Parent : public CWnd {
 public:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND && LOWORD(wParam) == kComboId) codes.push_back(HIWORD(wParam));
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
  }
  static constexpr int kComboId = 15030;
  std::vector<int> codes;
};

class TypeAheadComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 160, nullptr, nullptr));
    HWND h = ::CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, 4, 4, 150, 120,
                              parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Parent::kComboId)), nullptr,
                              nullptr);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(combo.SubclassWindow(h));
    for (const char* part : {"K720A050", "K721B100", "Q720H001"}) combo.AddString(part);
    edit = ::GetDlgItem(combo.m_hWnd, CTypeAheadCombo::kEditId);
    ASSERT_NE(edit, nullptr);
  }
  void TearDown() override {
    combo.UnsubclassWindow();
    parent.DestroyWindow();
  }
  std::string EditText() {
    char text[64] = "";
    ::GetWindowText(edit, text, sizeof text);
    return text;
  }
  std::pair<int, int> EditSelection() {
    DWORD from = 0, to = 0;
    ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {static_cast<int>(from), static_cast<int>(to)};
  }
  Parent parent;
  CTypeAheadCombo combo;
  HWND edit = nullptr;
};

TEST_F(TypeAheadComboTest, TheLongestCommonStartWinsAndItsRestIsHighlighted) {
  // Two entries agree in their first three characters: the first five of the second, in lower case.
  EXPECT_EQ(combo.AutoComplete(-1, "k721b"), 1);
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(EditText(), "K721B100");
  EXPECT_EQ(EditSelection(), std::make_pair(5, 8)) << "the completed part is highlighted";
  EXPECT_EQ(combo.GetRememberedIndex(), 1);
  ASSERT_FALSE(parent.codes.empty());
  EXPECT_EQ(parent.codes.back(), CBN_SELCHANGE) << "the parent is told of the new selection";
  // A tie goes to the earlier entry; an empty text changes nothing.
  EXPECT_EQ(combo.AutoComplete(-1, "k72"), 1);
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.AutoComplete(-1, ""), 0);
  EXPECT_EQ(combo.GetCurSel(), 0);
}

TEST_F(TypeAheadComboTest, TypedKeysCompleteAndEditingKeysDoNot) {
  ::SetFocus(edit);
  for (char c : std::string("K721")) ui::test::key(static_cast<UINT>(c));
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(EditText(), "K721B100");
  EXPECT_EQ(EditSelection(), std::make_pair(4, 8));
  // Backspace takes the highlighted rest away and completes nothing.
  ui::test::key(VK_BACK);
  EXPECT_EQ(EditText(), "K721");
}

// The keys are taken as the keyboard maps them: the keypad's digits and the punctuation keys type
// characters that complete too.
TEST_F(TypeAheadComboTest, KeypadDigitsAndPunctuationComplete) {
  combo.AddString("Q720H001-S");
  struct Case {
    const char* name;
    UINT vk;
    const char* before;
    const char* typed;
    int selected;
    const char* shown;
  } cases[] = {{"keypad 1", 0x61, "K72", "1", 1, "K721B100"}, {"minus", 0xBD, "Q720H001", "-", 3, "Q720H001-S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    combo.SetCurSel(-1);
    ::SetFocus(edit);
    ::SetWindowText(edit, c.before);
    ::SendMessage(edit, EM_SETSEL, 0x7FFF, 0x7FFF);
    MSG down{edit, WM_KEYDOWN, c.vk, 1, 0, {0, 0}};
    combo.PreTranslateMessage(&down);
    ui::test::type(edit, c.typed);
    EXPECT_EQ(combo.GetCurSel(), c.selected);
    EXPECT_EQ(EditText(), c.shown);
  }
}

TEST_F(TypeAheadComboTest, TextThatNoEntryStartsWithKeepsTheRememberedEntry) {
  combo.AutoComplete(-1, "q7");
  ASSERT_EQ(combo.GetRememberedIndex(), 2);
  EXPECT_EQ(combo.AutoComplete(-1, "zz"), 1);
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(EditText(), "Q720H001");
  // The commit: the first entry beginning with the text, else the remembered one.
  ::SetWindowText(edit, "k721");
  combo.CommitText();
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(combo.GetRememberedIndex(), 1);
  ::SetWindowText(edit, "x");
  combo.CommitText();
  EXPECT_EQ(combo.GetCurSel(), 1);
}

TEST_F(TypeAheadComboTest, EnterCommitsTheTextAndIsTakenByTheCombo) {
  ::SetWindowText(edit, "q720");
  MSG enter{edit, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
  EXPECT_TRUE(combo.PreTranslateMessage(&enter)) << "the dialog's default button does not see Enter";
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(combo.GetRememberedIndex(), 2);
  MSG other{edit, WM_KEYDOWN, 'K', 1, 0, {0, 0}};
  EXPECT_FALSE(combo.PreTranslateMessage(&other));
}

TEST_F(TypeAheadComboTest, TheEditLosingTheFocusCommits) {
  ::SetFocus(edit);
  ::SetWindowText(edit, "K721");
  ::SetFocus(parent.m_hWnd);
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(combo.GetRememberedIndex(), 1);
}

TEST(DirDialog, StartsOnTheFolderWithOrWithoutItsBackslash) {
  EXPECT_EQ(C_DirDialog("C:\\work\\").GetFileName(), "C:\\work\\*..*");
  EXPECT_EQ(C_DirDialog("C:\\work").GetFileName(), "C:\\work\\*..*");
  EXPECT_EQ(C_DirDialog("C:\\work").GetFolder(), "C:\\work") << "the result folder starts as the initial one";
}

}  // namespace
