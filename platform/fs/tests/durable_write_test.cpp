// Saves that a kill leaves whole: the old file or the new one at every system call of the save, and temp
// files of killed saves removed when the folder is next written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "tests/support/kill_points.h"

namespace {

class DurableWriteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pfs::MakePrivateTempFolder("durable", root_)); }
  void TearDown() override { pfs::RemoveTree(root_); }
  std::string P(const std::string& rel) const { return root_ + "/" + rel; }
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (const pfs::FindEntry& e : pfs::ListFolder(root_)) names.push_back(e.name);
    return names;
  }
  void Age(const std::string& rel, int seconds) const {
    struct utimbuf t;
    t.actime = t.modtime = std::time(nullptr) - seconds;
    ASSERT_EQ(::utime(P(rel).c_str(), &t), 0);
  }
  std::string root_;
};

TEST(OwnTempNames, OnlyTheNamesOfOurSaves) {
  struct Case {
    const char* name;
    bool own;
  } cases[] = {{".riffAb12Cd.tmp", true}, {".notes.wio.x9YzQ1.part", true}, {".a.Ab12Cd.part", true},
               {".riffAb12C.tmp", false}, {"riffAb12Cd.tmp", false},        {".riffAb-2Cd.tmp", false},
               {"notes.part", false},     {".notes.part", false},           {".Ab12Cd.part", false},
               {"a.Ab12Cd.part", false},  {".a.Ab12Cd.parts", false},       {".a.Ab1_Cd.part", false}};
  for (const Case& c : cases) EXPECT_EQ(pfs::IsOwnTempName(c.name), c.own) << c.name;
}

TEST_F(DurableWriteTest, StaleTempsGoWhenTheFolderIsNextWritten) {
  const char* names[] = {".riffAb12Cd.tmp", ".song.wio.x9YzQ1.part", ".fresh.bin.Qq11Ww.part", ".held.bin.Ee22Rr.part",
                         "notes.part",      ".keep.AbCdEf"};
  for (const char* name : names) ASSERT_TRUE(pfs::WriteFileAtomic(P(name), "partial"));
  for (const char* name : names)
    if (std::string(name) != ".fresh.bin.Qq11Ww.part") Age(name, 3600);
  // A save still going on in another process holds its temp file.
  int held = ::open(P(".held.bin.Ee22Rr.part").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_TRUE(pfs::WriteFileAtomic(P("out.txt"), "new"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{".fresh.bin.Qq11Ww.part", ".held.bin.Ee22Rr.part", ".keep.AbCdEf",
                                                "notes.part", "out.txt"}));
  ::close(held);
  EXPECT_EQ(pfs::RemoveStaleTemps(root_), 1);
  EXPECT_EQ(pfs::RemoveStaleTemps(root_, 0), 1) << "the fresh one, once old enough";
}

// A save killed at any of its system calls leaves the old file whole or the new one, synced or not; what it
// leaves of its temp file goes with the next save.
TEST_F(DurableWriteTest, AKilledSaveLeavesTheOldFileOrTheNew) {
  for (pfs::Durability durability : {pfs::Durability::Synced, pfs::Durability::Regenerable}) {
    SCOPED_TRACE(durability == pfs::Durability::Synced ? "synced" : "regenerable");
    const std::string old = "old contents\n", fresh = std::string(100000, 'n');
    ASSERT_TRUE(pfs::WriteFileAtomic(P("doc.txt"), old));
    const auto save = [&] { pfs::WriteFileAtomic(P("doc.txt"), fresh, pfs::NameRule::CaseBlind, durability); };
    const int calls = testsupport::CountFileChanges(save);
    ASSERT_GT(calls, 2);
    for (int n = 1; n <= calls; ++n) {
      ASSERT_TRUE(pfs::WriteFileAtomic(P("doc.txt"), old));
      ASSERT_TRUE(testsupport::RunKilledAtFileChange(save, n)) << n;
      std::string now;
      ASSERT_TRUE(pfs::ReadFileBytes(P("doc.txt"), now)) << n;
      EXPECT_TRUE(now == old || now == fresh) << "killed at call " << n << ": " << now.size() << " bytes";
      for (const std::string& name : Listed())
        if (name != "doc.txt") Age(name, 3600);
    }
    ASSERT_TRUE(pfs::WriteFileAtomic(P("doc.txt"), old));
    EXPECT_EQ(Listed(), std::vector<std::string>{"doc.txt"});
  }
}

// A person's documents are synced (the file before the rename, the folder after); a build's outputs skip
// exactly those two waits, and keep the replaced file's mode like any save.
TEST_F(DurableWriteTest, OnlyRegenerableOutputsSkipTheSyncs) {
  ASSERT_TRUE(pfs::WriteFileAtomic(P("out.bin"), "old"));
  ASSERT_EQ(::chmod(P("out.bin").c_str(), 0640), 0);
  const auto write = [&](pfs::Durability d) {
    return [this, d] { pfs::WriteFileAtomic(P("out.bin"), "new", pfs::NameRule::CaseBlind, d); };
  };
  const int synced = testsupport::CountFileChanges(write(pfs::Durability::Synced));
  const int regenerable = testsupport::CountFileChanges(write(pfs::Durability::Regenerable));
  ASSERT_GT(regenerable, 0);
  EXPECT_EQ(synced - regenerable, 2);
  // The text variant and the default are the synced kind.
  const int byDefault = testsupport::CountFileChanges([this] { pfs::WriteFileAtomic(P("out.bin"), "new"); });
  EXPECT_EQ(byDefault, synced);
  const int text = testsupport::CountFileChanges(
      [this] { pfs::WriteTextFileAtomic(P("out.bin"), "new\n", pfs::Durability::Regenerable); });
  EXPECT_EQ(text, regenerable);
  ASSERT_TRUE(pfs::WriteFileAtomic(P("out.bin"), "made again", pfs::NameRule::CaseBlind, pfs::Durability::Regenerable));
  struct stat st;
  ASSERT_EQ(::stat(P("out.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::string now;
  ASSERT_TRUE(pfs::ReadFileBytes(P("out.bin"), now));
  EXPECT_EQ(now, "made again");
  EXPECT_EQ(Listed(), std::vector<std::string>{"out.bin"});
}

}  // namespace
