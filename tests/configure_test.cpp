// The main job's and the benchmarks' builds leave the test suites out: the tree must configure that way too,
// or ./run.sh fails before it builds anything.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int RunProgram(const std::vector<std::string>& argv, const fs::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(TreeConfigure, WithoutTestsAsTheMainJobBuildsIt) {
  testsupport::TempFolder tmp("configure");
  ASSERT_FALSE(tmp.Path().empty());
  const fs::path dir = tmp.Path();
  fs::path log = dir / "configure.log";
  int rc = RunProgram({TOOLSET_CMAKE_COMMAND, "-S", TOOLSET_SOURCE_DIR, "-B", (dir / "build").string(), "-G", "Ninja",
                "-DBUILD_TESTS=OFF", "-DBUILD_BENCH=ON", "-DFUZZ=OFF", "-DSANITIZE="},
                      log);
  std::string text;
  if (rc != 0) {
    std::ifstream in(log);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(rc, 0) << text;
}

}  // namespace
