// Message boxes through the UI host: scripted answers steer the caller; without a script, stderr and the default.
#include <gtest/gtest.h>

#include "platform/msg/msg.h"

namespace {

// A caller whose path depends on the answer.
std::string save_or_discard() {
  int r = MessageBox(nullptr, "Save changes?", "Lumetra", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (r == IDYES) return "saved";
  if (r == IDNO) return "discarded";
  // IDCANCEL ends here, and so does any answer other than IDYES or IDNO.
  return "cancelled";
}

}  // namespace

TEST(MessageBoxScript, AnswerSteersTheCallAndTheBoxIsRecorded) {
  uihost::ScopedScript script;
  // Steps are used first in, first out: IDNO goes to the box in save_or_discard(), IDYES to the
  // "Overwrite?" box.
  uihost::answer_message_box(IDNO);
  uihost::answer_message_box(IDYES);
  HWND owner = msg::create_target(&DefWindowProc);
  EXPECT_EQ(save_or_discard(), "discarded");
  // MB_DEFBUTTON2 makes No the default, but the scripted IDYES decides the result. The record
  // keeps the default apart from the answer, hence IDNO in default_answer below.
  EXPECT_EQ(MessageBox(owner, "Overwrite?", "Import", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), IDYES);
  EXPECT_EQ(uihost::pending(), 0u);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Lumetra");
  EXPECT_EQ(shown[0].text, "Save changes?");
  EXPECT_EQ(shown[0].icon, MB_ICONQUESTION);
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
  EXPECT_EQ(shown[0].default_answer, IDYES);
  EXPECT_TRUE(shown[0].scripted);
  EXPECT_EQ(shown[1].owner, owner);
  EXPECT_EQ(shown[1].icon, MB_ICONWARNING);
  EXPECT_EQ(shown[1].default_answer, IDNO);
  EXPECT_TRUE(uihost::errors().empty());
  DestroyWindow(owner);
}

TEST(MessageBoxScript, MissingMismatchedOrInvalidStepsAreErrorsAndTakeTheDefault) {
  uihost::ScopedScript script;
  // No step is queued, so the box takes its default, and the second button of OK/Cancel is Cancel.
  EXPECT_EQ(MessageBox(nullptr, "a", "One", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  uihost::answer_popup_menu(5);
  EXPECT_EQ(MessageBox(nullptr, "b", "Two", MB_OK), IDOK);
  EXPECT_EQ(uihost::pending(), 1u);  // the menu step is kept for the menu
  // Drops the leftover menu step and the errors logged so far, so the single error counted below
  // belongs to the third box. The script stays installed.
  uihost::reset();
  uihost::answer_message_box(IDYES);
  // IDYES is not a button of an OK/Cancel box, so the step is refused with an error naming the
  // caption, and the first button is the default.
  EXPECT_EQ(MessageBox(nullptr, "c", "Three", MB_OKCANCEL), IDOK);
  auto errors = uihost::errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Three"), std::string::npos);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of characters that googletest accepts there.
struct DefaultCase {
  const char* name;
  UINT style;
  int expected;
};

class MessageBoxDefaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(MessageBoxDefaults, UnscriptedBoxGoesToStderrWithItsDefault) {
  // With a script installed the box would look for a step instead of writing to stderr.
  ASSERT_FALSE(uihost::installed());
  // The host is shared by the whole process, so records left by earlier tests would upset the
  // count of one below.
  uihost::reset();
  testing::internal::CaptureStderr();
  int r = MessageBox(nullptr, "The file could not be read.", "Import", GetParam().style);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, GetParam().expected);
  EXPECT_NE(err.find("Import"), std::string::npos);
  EXPECT_NE(err.find("The file could not be read."), std::string::npos);
  ASSERT_EQ(uihost::records().size(), 1u);
  EXPECT_FALSE(uihost::records()[0].scripted);
  uihost::reset();
}

// DefaultPastLastButton asks for a third button on a box that has two; the default then falls back
// to the first, IDYES.
INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxDefaults,
                         ::testing::Values(DefaultCase{"Ok", MB_OK | MB_ICONERROR, IDOK},
                                           DefaultCase{"OkCancelSecond", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                                           DefaultCase{"YesNo", MB_YESNO | MB_ICONQUESTION, IDYES},
                                           DefaultCase{"YesNoCancelThird", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                                           DefaultCase{"DefaultPastLastButton", MB_YESNO | MB_DEFBUTTON3, IDYES},
                                           DefaultCase{"RetryCancel", MB_RETRYCANCEL, IDRETRY}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxStderr, ShowsIconCaptionTextAndTheChosenButton) {
  testing::internal::CaptureStderr();
  MessageBox(nullptr, "Disk full", "Build", MB_OKCANCEL | MB_ICONSTOP);
  std::string err = testing::internal::GetCapturedStderr();
  // The icon becomes the bracketed word, parentheses mark the default button, and the arrow leads
  // to the answer returned.
  EXPECT_EQ(err, "[error] Build\nDisk full\n(OK) Cancel -> OK\n");
  uihost::reset();
}

TEST(MessageBeep, IsCounted) {
  // Beeps add up across tests until a reset, so the count must start from zero here.
  uihost::reset();
  MessageBeep(MB_ICONASTERISK);
  EXPECT_EQ(uihost::beeps(), 1);
}
