// The main job's and the benchmarks' builds leave the test suites out: the tree must configure that way too,
// or ./run.sh fails before it builds anything.
#include <gtest/gtest.h>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(TreeConfigure, WithoutTestsAsTheMainJobBuildsIt) {
  testsupport::TempFolder tmp("configure");
  ASSERT_FALSE(tmp.Path().empty());
  const fs::path dir = tmp.Path();
  fs::path log = dir / "configure.log";
  int rc = testsupport::RunProgramToFiles(
      {TOOLSET_CMAKE_COMMAND, "-S", TOOLSET_SOURCE_DIR, "-B", (dir / "build").string(), "-G", "Ninja",
       "-DBUILD_TESTS=OFF", "-DBUILD_BENCH=ON", "-DFUZZ=OFF", "-DSANITIZE="},
      log);
  EXPECT_EQ(rc, 0) << testsupport::ReadFile(log);
}

}  // namespace
