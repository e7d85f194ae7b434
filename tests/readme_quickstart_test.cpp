// The README's quick start, run in its exact words: the walk-through block under "## Quick start" runs
// in bash with the programs of this build on the PATH and SAMPLES naming the bundled samples, as the
// block before it sets them up, and must make a packed image with no error and no warning.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::ReadFile;

namespace fs = std::filesystem;

// The ```sh blocks of a section, in order (or its blocks of another kind).
std::vector<std::string> ShellBlocks(const std::string& readme, const std::string& heading,
                                     const std::string& kind = "```sh") {
  std::istringstream in(readme);
  std::vector<std::string> blocks;
  bool inSection = false, inBlock = false;
  for (std::string line; std::getline(in, line);) {
    if (!inBlock && line.rfind("## ", 0) == 0) inSection = line == heading;
    if (!inSection) continue;
    if (line.rfind("```", 0) == 0) {
      if (inBlock) {
        inBlock = false;
      } else if (line == kind) {
        inBlock = true;
        blocks.emplace_back();
      }
      continue;
    }
    if (inBlock) blocks.back() += line + "\n";
  }
  return blocks;
}

TEST(ReadmeQuickStart, WalkThroughBuildsAProjectOfOnesOwn) {
  const std::vector<std::string> blocks =
      ShellBlocks(ReadFile(fs::path(TOOLSET_SOURCE_DIR) / "README.md"), "## Quick start");
  ASSERT_EQ(blocks.size(), 2u) << "the set-up block and the walk-through";
  EXPECT_NE(blocks[0].find("PATH="), std::string::npos);
  EXPECT_NE(blocks[0].find("SAMPLES="), std::string::npos);

  testsupport::TempFolder tmp("quickstart");
  ASSERT_FALSE(tmp.Path().empty());
  const fs::path script = tmp.Path("walk.sh");
  // The set-up the first block gives, for this build; mktemp makes its folder inside the scratch one.
  std::ofstream(script) << "set -e\nexport PATH=\"" << TOOLSET_BIN_DIR << ":$PATH\" SAMPLES=\"" << TOOLSET_SOURCE_DIR
                        << "/samples\" TMPDIR=\"" << tmp.Path() << "\"\n"
                        << blocks[1] << "ls Demo/Code_Release/Demo.obj\n";
  const fs::path log = tmp.Path("walk.log");
  const int rc = testsupport::RunProgramToFiles({"/bin/bash", script.string()}, log, "", tmp.Path());
  const std::string out = ReadFile(log);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("Demo.obj - 0 error(s), 0 warning(s)"), std::string::npos) << out;
  EXPECT_EQ(out.find("System clock is changed"), std::string::npos) << out;
  EXPECT_NE(out.find("Save to Demo/lights.wio"), std::string::npos) << out;

  // What the README says the walk-through prints is what it printed: every line, in order, but the
  // empty "1 : " records and the last line (the listing above), with the scratch folder the README's.
  const std::vector<std::string> printed =
      ShellBlocks(ReadFile(fs::path(TOOLSET_SOURCE_DIR) / "README.md"), "## Quick start", "```text");
  ASSERT_FALSE(printed.empty()) << "no printed output in the quick start";
  std::istringstream lines(out);
  std::string shown, scratch;
  for (std::string line; std::getline(lines, line);) {
    if (line == "1 : ") continue;
    const size_t project = line.find("/Demo/Demo.sprj");
    if (scratch.empty() && project != std::string::npos) scratch = line.substr(0, project);
    shown += line + "\n";
  }
  shown.erase(shown.rfind("Demo/Code_Release/Demo.obj\n"));
  ASSERT_FALSE(scratch.empty()) << out;
  for (size_t at = shown.find(scratch); at != std::string::npos; at = shown.find(scratch, at))
    shown.replace(at, scratch.size(), "/tmp/tmp.Xq3vLr0wYk");
  EXPECT_EQ(shown, printed[0]);
}

}  // namespace
