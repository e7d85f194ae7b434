// The select-only file dialog takes a listed file and refuses a typed name that lists nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/select_only_file_dialog.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

// Drives the select-only file dialog with scripted answers in place of a user. Each test starts
// with a fresh private folder that holds one real file, listed.wio; the script host is installed
// after that and removed before the folder is deleted. Answers are used up in the order they were
// queued, so a test lists them as the user would meet them.
class SelectOnlyFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("sofd", folder_));
    listed_ = folder_ + "/listed.wio";
    FILE* f = std::fopen(listed_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    uihost::install();
  }
  void TearDown() override {
    uihost::uninstall();
    pfs::RemoveTree(folder_);
  }
  std::string folder_;
  std::string listed_;
};

TEST_F(SelectOnlyFileDialogTest, ListedFileIsTaken) {
  uihost::answer_file_dialog(listed_);
  C_SelectOnlyFileDialog dialog(TRUE, "wio", nullptr, OFN_HIDEREADONLY, "Lumetra File (*.wio)|*.wio||");
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::string(dialog.GetPathName()), listed_);
}

TEST_F(SelectOnlyFileDialogTest, TypedNameIsRefusedAndTheDialogAsksAgain) {
  // The file typed.wio is never created, so the dialog refuses the name, shows a box that takes
  // the second answer, and asks again for the third.
  uihost::answer_file_dialog(folder_ + "/typed.wio");
  uihost::answer_message_box(IDOK);
  uihost::answer_file_dialog(listed_);
  // Even a caller that asked for no validation gets only listed files.
  C_SelectOnlyFileDialog dialog(TRUE, "wio", nullptr, OFN_HIDEREADONLY | OFN_NOVALIDATE, "Lumetra File (*.wio)|*.wio||");
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::string(dialog.GetPathName()), listed_);
  int boxes = 0;
  for (const auto& shown : uihost::records())
    if (shown.kind == uihost::Kind::MessageBox) ++boxes;
  // One box means that the first name was refused and the listed file was accepted without
  // complaint.
  EXPECT_EQ(boxes, 1);
}

TEST_F(SelectOnlyFileDialogTest, CancelGivesCancel) {
  uihost::answer_file_dialog("");
  C_SelectOnlyFileDialog dialog(TRUE, "wio");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
