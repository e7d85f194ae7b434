// Where saves land (name as written or case-blind, links followed), which files they may replace, and
// readers refusing files that are not regular.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/fs/fs.h"

namespace {

// Checks where a save ends up and what it may overwrite, using a private temp folder per test.
// SaveTarget gives the final path and ReplaceableMode says whether that file may be replaced and
// with which mode; WriteFileAtomic is then run to show that it behaves the same way. The last test
// turns to the readers.
class SaveTargetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pfs::MakePrivateTempFolder("savetarget", root_)); }
  void TearDown() override {
    ::chmod(P("ro.bin").c_str(), 0644);
    // ro.bin gets its write permission back first, as one test leaves it read-only.
    pfs::RemoveTree(root_);
  }
  std::string P(const std::string& rel) const { return root_ + "/" + rel; }
  std::string Read(const std::string& rel) const {
    std::string s;
    EXPECT_TRUE(pfs::ReadFileBytes(P(rel), s)) << rel;
    return s;
  }
  std::string root_;
};

TEST_F(SaveTargetTest, NameAsWrittenNeverReplacesAFileDifferingInCase) {
  ASSERT_TRUE(pfs::CreateFolderTree(P("Out")));
  ASSERT_TRUE(pfs::WriteFileAtomic(P("Out/Notes.WIO"), "other"));
  // The folder is found whatever its case; the file is the one asked for.
  EXPECT_EQ(pfs::SaveTarget(P("out/notes.wio"), pfs::NameRule::AsWritten), P("Out/notes.wio"));
  EXPECT_EQ(pfs::SaveTarget(P("out/Notes.WIO"), pfs::NameRule::AsWritten), P("Out/Notes.WIO"));
  // Only the last part depends on the rule: CaseBlind picks the existing Notes.WIO, where
  // AsWritten gave a new notes.wio beside it.
  EXPECT_EQ(pfs::SaveTarget(P("out/notes.wio"), pfs::NameRule::CaseBlind), P("Out/Notes.WIO"));
  ASSERT_TRUE(pfs::WriteFileAtomic(P("out/notes.wio"), "mine", pfs::NameRule::AsWritten));
  EXPECT_EQ(Read("Out/Notes.WIO"), "other");
  EXPECT_EQ(Read("Out/notes.wio"), "mine");
  // A path ending in a separator names no file, so the answer is empty.
  EXPECT_EQ(pfs::SaveTarget(P("out/"), pfs::NameRule::AsWritten), "");
}

TEST_F(SaveTargetTest, LinksAreFollowedEvenToAFileNotYetMade) {
  // The link text is relative and counts from the link's own folder. real.bin does not exist yet,
  // so the target cannot be found by asking for an existing file.
  ASSERT_EQ(::symlink("real.bin", P("link.bin").c_str()), 0);
  EXPECT_EQ(pfs::SaveTarget(P("link.bin"), pfs::NameRule::AsWritten), P("real.bin"));
  ASSERT_TRUE(pfs::WriteFileAtomic(P("link.bin"), "new", pfs::NameRule::AsWritten));
  EXPECT_EQ(Read("real.bin"), "new");
  struct stat st;
  ASSERT_EQ(::lstat(P("link.bin").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(SaveTargetTest, ReadOnlyAndNonRegularTargetsAreKeptAndModesCarriedOver) {
  unsigned mode = 0;
  // A missing file counts as replaceable, since nothing would be lost.
  EXPECT_TRUE(pfs::ReplaceableMode(P("new.bin"), mode));
  ASSERT_TRUE(pfs::WriteFileAtomic(P("ro.bin"), "keep"));
  ::chmod(P("ro.bin").c_str(), 0444);
  EXPECT_FALSE(pfs::ReplaceableMode(P("ro.bin"), mode));  // also for root
  EXPECT_FALSE(pfs::WriteFileAtomic(P("ro.bin"), "new"));
  EXPECT_EQ(Read("ro.bin"), "keep");
  ASSERT_TRUE(pfs::CreateFolderTree(P("dir")));
  EXPECT_FALSE(pfs::ReplaceableMode(P("dir"), mode));
  ASSERT_TRUE(pfs::WriteFileAtomic(P("shared.bin"), "old"));
  ::chmod(P("shared.bin").c_str(), 0640);
  ASSERT_TRUE(pfs::ReplaceableMode(P("shared.bin"), mode));
  EXPECT_EQ(mode, 0640u);
  ASSERT_TRUE(pfs::WriteFileAtomic(P("shared.bin"), "new", pfs::NameRule::AsWritten));
  struct stat st;
  ASSERT_EQ(::stat(P("shared.bin").c_str(), &st), 0);
  // The wider mask also shows that no set-id or sticky bit was added.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Opening a FIFO for reading normally waits for a writer. None comes here, so a reader that did
// not check the kind of file first would hang the test.
TEST_F(SaveTargetTest, ReadersRefuseAFifoInsteadOfBlocking) {
  ASSERT_EQ(::mkfifo(P("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(pfs::IsReadableRegularFile(P("pipe")));
  EXPECT_EQ(pfs::OpenFile(P("pipe"), "rb"), nullptr);
  EXPECT_EQ(pfs::OpenFile(P("PIPE"), "r"), nullptr);
  std::string bytes;
  EXPECT_FALSE(pfs::ReadFileBytes(P("pipe"), bytes));
  ASSERT_TRUE(pfs::WriteFileAtomic(P("plain.txt"), "x"));
  EXPECT_TRUE(pfs::IsReadableRegularFile(P("plain.txt")));
  FILE* f = pfs::OpenFile(P("plain.txt"), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

}  // namespace
