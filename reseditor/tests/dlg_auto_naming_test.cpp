// The auto-naming dialog run modally under the script.
#include <gtest/gtest.h>

#include "platform/msg/uihost.h"
#include "platform/ui/window.h"
#include "reseditor/dlg_auto_naming.h"
#include "reseditor/tests/res_editor_test_support.h"
#include "tests/support/uitest.h"

namespace {

// Runs the auto-naming dialog with scripted answers and checks its preview, its refusal of bad
// prefixes and the names it makes. Each test queues a handler, then calls DoModal; the handler
// works the controls of the open dialog and returns the button that ends it. The fields of the
// dialog object are read after DoModal has returned, and message boxes are read back from the
// host's records.
std::string Text(HWND dlg, int id) {
  char buf[256] = {};
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

std::vector<std::string> MessageTexts() {
  std::vector<std::string> out;
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) out.push_back(r.text);
  return out;
}

class AutoNamingDialog : public ::testing::Test {
 protected:
  uihost::ScopedScript script;
};

}  // namespace

TEST_F(AutoNamingDialog, DefaultsPreviewAndOk) {
  C_DlgAutoNaming dlg;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Text(h, IDC_AN_PREFIX), "EQU");
    EXPECT_EQ(Text(h, IDC_AN_START), "0");
    EXPECT_EQ(Text(h, IDC_AN_DIGITS), "4");
    EXPECT_EQ(Text(h, IDC_AN_PREVIEW), "EQU0000 , EQU0001 , EQU0002 , ...");
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_AN_ASCENDING), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_AN_ALL_ITEMS), BST_CHECKED);
    restest::ExpectMatchesGolden(h, "auto_naming_dialog.png");
    // Retyping the postfix must refresh the preview at once, before OK is pressed.
    ui::test::retype(GetDlgItem(h, IDC_AN_POSTFIX), "_S");
    EXPECT_EQ(Text(h, IDC_AN_PREVIEW), "EQU0000_S , EQU0001_S , EQU0002_S , ...");
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_rule.postfix, "_S");
  // NextName counts on from m_counter, so it is set to 0 here to make the first name EQU0000_S and
  // the second EQU0001_S.
  dlg.m_counter = 0;
  EXPECT_EQ(dlg.NextName(), "EQU0000_S");
  EXPECT_EQ(dlg.NextName(), "EQU0001_S");
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(AutoNamingDialog, DescendingStartsAt5000AndCountsDownPastZero) {
  C_DlgAutoNaming dlg;
  dlg.m_allItems = 0;
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_AN_SELECTED_ITEMS), BST_CHECKED);
    // The click on Descending also replaces the start value: 0 becomes 5000, and the preview
    // counts down from there.
    ui::test::click(GetDlgItem(h, IDC_AN_DESCENDING));
    EXPECT_EQ(Text(h, IDC_AN_START), "5000");
    EXPECT_EQ(Text(h, IDC_AN_PREVIEW), "EQU5000 , EQU4999 , EQU4998 , ...");
    ui::test::retype(GetDlgItem(h, IDC_AN_START), "1");
    ui::test::retype(GetDlgItem(h, IDC_AN_DIGITS), "3");
    // From 1 with three digits the numbers are 1, 0 and -1. The minus sign is written as an
    // underscore in front of the padded digits, so -1 becomes _001.
    EXPECT_EQ(Text(h, IDC_AN_PREVIEW), "EQU001 , EQU000 , EQU_001 , ...");
    restest::ExpectMatchesGolden(h, "auto_naming_dialog_descending.png");
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_rule.ascending, 0);
  EXPECT_EQ(dlg.m_allItems, 0);
}

TEST_F(AutoNamingDialog, ABadCharacterTypedSelectsThePrefix) {
  C_DlgAutoNaming dlg;
  uihost::answer_dialog([](HWND h) {
    ui::test::retype(GetDlgItem(h, IDC_AN_PREFIX), "9A");  // "9" is refused and selected, "A" replaces it
    EXPECT_EQ(Text(h, IDC_AN_PREFIX), "A");
    EXPECT_EQ(Text(h, IDC_AN_PREVIEW), "A0000 , A0001 , A0002 , ...");
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The refused "9" was handled while typing, without a message box.
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(AutoNamingDialog, BadPrefixesKeepTheDialogOpen) {
  C_DlgAutoNaming dlg;
  uihost::answer_dialog([](HWND h) {
    ui::test::retype(GetDlgItem(h, IDC_AN_PREFIX), "");
    EXPECT_TRUE(MessageTexts().empty());  // typing shows no message
    EXPECT_EQ(GetFocus(), GetDlgItem(h, IDC_AN_PREFIX));
    // The answer is queued before the press, because the message box opens while OK is being
    // handled.
    uihost::answer_message_box(IDOK);
    ui::test::press(h, IDOK);
    EXPECT_TRUE(IsWindow(h));
    // Set as a whole: typing selects the prefix again after each bad character.
    SetDlgItemText(h, IDC_AN_PREFIX, "9A");
    uihost::answer_message_box(IDOK);
    ui::test::press(h, IDOK);
    EXPECT_TRUE(IsWindow(h));
    SetDlgItemText(h, IDC_AN_PREFIX, "my-eq");
    uihost::answer_message_box(IDOK);
    ui::test::press(h, IDOK);
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Prefix chars cannot be empty!", "Prefix chars cannot be digit!",
                                                       "Prefix chars cannot be digit!"}));
}
