// tools/format_check.sh holds the lines a change adds to .clang-format and leaves the others alone: run
// on a small repository of its own with the tree's .clang-format.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunProgram;

class FormatCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    git = testsupport::FindProgram("git");
    if (git.empty() || testsupport::FindProgram("clang-format").empty() ||
        (testsupport::FindProgram("clang-format-diff").empty() &&
         testsupport::FindProgram("clang-format-diff-14").empty()))
      GTEST_SKIP() << "git and clang-format are needed";
    fs::create_directories(repo.Path("tools"));
    fs::copy_file(std::string(TOOLSET_SOURCE_DIR) + "/.clang-format", repo.Path(".clang-format"));
    fs::copy_file(std::string(TOOLSET_SOURCE_DIR) + "/tools/format_check.sh", repo.Path("tools/format_check.sh"));
    fs::permissions(repo.Path("tools/format_check.sh"), fs::perms::owner_all);
    ASSERT_EQ(Git({"init", "-q"}), 0);
    // Badly laid out from the start: lines no change touches are not the change's business.
    repo.Write("old.cpp", "int  old_one=1;\nint old_two = 2;\n");
    ASSERT_EQ(Git({"add", "."}), 0);
    ASSERT_EQ(Git({"commit", "-q", "-m", "start"}), 0);
  }
  int Git(std::vector<std::string> args) {
    args.insert(args.begin(), {git, "-C", repo.Path(), "-c", "user.name=t", "-c", "user.email=t@example.com"});
    std::string out;
    const int rc = RunProgram(args, &out);
    EXPECT_EQ(rc, 0) << out;
    return rc;
  }
  int Check(std::string* out, const std::string& base = "") {
    std::vector<std::string> argv{repo.Path("tools/format_check.sh")};
    if (!base.empty()) argv.push_back(base);
    return RunProgram(argv, out);
  }
  std::string git;
  testsupport::TempFolder repo{"format-check"};
};

TEST_F(FormatCheck, PassesAChangeThatFollowsTheStyleBesideOldLinesThatDoNot) {
  repo.Write("old.cpp", "int  old_one=1;\nint old_two = 2;\nint added = 3;\n");
  std::string out;
  EXPECT_EQ(Check(&out), 0) << out;
}

TEST_F(FormatCheck, FailsOnAChangedLineAndShowsOnlyThatLine) {
  repo.Write("old.cpp", "int  old_one=1;\nint old_two  =  2;\n");
  std::string out;
  EXPECT_EQ(Check(&out), 1);
  EXPECT_NE(out.find("+int old_two = 2;"), std::string::npos) << out;
  EXPECT_EQ(out.find("old_one = 1"), std::string::npos) << "an untouched line is left alone:\n" << out;
}

TEST_F(FormatCheck, CountsFilesGitDoesNotTrackYetAndChangesSinceAnOlderBase) {
  repo.Write("fresh.h", "int  fresh=1;\n");
  std::string out;
  EXPECT_EQ(Check(&out), 1);
  EXPECT_NE(out.find("fresh.h"), std::string::npos) << out;
  // Committed, it is still part of the change since the first commit, though not since HEAD.
  ASSERT_EQ(Git({"add", "fresh.h"}), 0);
  ASSERT_EQ(Git({"commit", "-q", "-m", "fresh"}), 0);
  EXPECT_EQ(Check(&out), 0) << out;
  EXPECT_EQ(Check(&out, "HEAD~1"), 1);
  EXPECT_NE(out.find("+int fresh = 1;"), std::string::npos) << out;
  // Text that is not C++ is not checked.
  repo.Write("notes.txt", "int  x=1;\n");
  EXPECT_EQ(Check(&out), 0) << out;
}

TEST_F(FormatCheck, RefusesABaseThatIsNotACommit) {
  std::string out;
  EXPECT_EQ(Check(&out, "no-such-commit"), 2);
  EXPECT_NE(out.find("is not a commit"), std::string::npos) << out;
}

}  // namespace
