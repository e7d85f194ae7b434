// The README's list of settings against the settings the code reads: every environment variable passed by
// name to a reader (getenv and the tree's wrappers over it), every TOOLSET_/SARVEK_ name the sources
// spell, and every ${NAME:-default} of the scripts, each listed in the README's settings table and no more.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

using testsupport::ReadFile;

namespace fs = std::filesystem;

// Folders whose code never runs in a deliverable or a script: test suites, fuzz entry points, build output.
bool Skipped(const fs::path& dir) {
  const std::string name = dir.filename().string();
  return name == "tests" || name == "fuzz" || name == "testdata" || name.rfind("build", 0) == 0 ||
         (!name.empty() && name[0] == '.' && name != ".ci");
}

void AddMatches(const std::string& text, const std::regex& re, std::set<std::string>& out) {
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) out.insert((*it)[1].str());
}

std::set<std::string> SettingsTheCodeReads(const fs::path& top) {
  // The readers: the C library's, the platform's, and the small wrappers of the cipher settings and stand-in logs.
  static const std::regex reader(
      R"re(\b(?:getenv|secure_getenv|GetEnv|Env|GetEnvironmentVariable|AppendLog|Log)\s*\(\s*"([A-Z][A-Z0-9_]*[A-Z0-9])")re");
  // Names kept in constants before they reach a reader.
  static const std::regex ownName(R"re("((?:TOOLSET|SARVEK)_[A-Z0-9_]+)")re");
  static const std::regex scriptDefault(R"re(\$\{([A-Z][A-Z0-9_]*):-)re");
  std::set<std::string> names;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory()) {
      if (Skipped(it->path())) it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc") {
      const std::string text = ReadFile(it->path());
      AddMatches(text, reader, names);
      AddMatches(text, ownName, names);
    } else if (ext == ".sh" || it->path().parent_path().filename() == ".ci") {
      AddMatches(ReadFile(it->path()), scriptDefault, names);
    }
  }
  return names;
}

// Every `NAME` in the first cell of the table rows under "## Settings".
std::set<std::string> SettingsTheReadmeLists(const fs::path& readme) {
  std::istringstream in(ReadFile(readme));
  static const std::regex name(R"re(`([A-Za-z_][A-Za-z0-9_]*)`)re");
  std::set<std::string> names;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inSection = line.rfind("## Settings", 0) == 0;
    if (!inSection || line.empty() || line[0] != '|') continue;
    const size_t end = line.find('|', 1);
    AddMatches(line.substr(1, end == std::string::npos ? std::string::npos : end - 1), name, names);
  }
  return names;
}

std::string Join(const std::set<std::string>& s) {
  std::string out;
  for (const auto& n : s) out += (out.empty() ? "" : ", ") + n;
  return out;
}

TEST(ReadmeSettings, ListEveryEnvironmentVariableTheCodeReadsAndNoOther) {
  const fs::path top = TOOLSET_SOURCE_DIR;
  const std::set<std::string> read = SettingsTheCodeReads(top);
  // The programs' settings in the README, the scripts', suites' and stand-ins' in the developers' guide.
  std::set<std::string> listed = SettingsTheReadmeLists(top / "README.md");
  ASSERT_FALSE(listed.empty()) << "no settings table under \"## Settings\" in README.md";
  const std::set<std::string> developing = SettingsTheReadmeLists(top / "docs" / "DEVELOPING.md");
  ASSERT_FALSE(developing.empty()) << "no settings table under \"## Settings\" in docs/DEVELOPING.md";
  listed.insert(developing.begin(), developing.end());
  ASSERT_FALSE(read.empty());
  std::set<std::string> unlisted, stale;
  for (const auto& n : read)
    if (!listed.count(n)) unlisted.insert(n);
  for (const auto& n : listed)
    if (!read.count(n)) stale.insert(n);
  EXPECT_TRUE(unlisted.empty()) << "read by the code, missing from the settings of README.md and docs/DEVELOPING.md: " << Join(unlisted);
  EXPECT_TRUE(stale.empty()) << "in the settings of README.md or docs/DEVELOPING.md, read nowhere: " << Join(stale);
}

// The scan itself: a reader call, a constant and a script default are found; test folders are not looked at.
TEST(ReadmeSettings, ScanFindsEachFormOfRead) {
  testsupport::TempFolder tmp("readme_settings");
  ASSERT_FALSE(tmp.Path().empty());
  const fs::path dir = tmp.Path();
  fs::create_directories(dir / "lib" / "tests");
  std::ofstream(dir / "lib" / "a.cpp") << "const char* v = std::getenv(\"ONE_SETTING\");\n"
                                          "constexpr const char* kName = \"TOOLSET_TWO\";\n"
                                          "std::printf(\"NOT_READ\");\n";
  std::ofstream(dir / "lib" / "tests" / "t.cpp") << "getenv(\"TEST_ONLY\");\n";
  std::ofstream(dir / "run.sh") << "B=${THREE_DIR:-build}\n";
  std::ofstream(dir / "README.md") << "## Settings\n\n| setting | default |\n|---|---|\n| `ONE_SETTING`, `TWO` | `x` |\n"
                                      "## Other\n| `NOT_A_SETTING` | y |\n";
  EXPECT_EQ(SettingsTheCodeReads(dir), (std::set<std::string>{"ONE_SETTING", "THREE_DIR", "TOOLSET_TWO"}));
  EXPECT_EQ(SettingsTheReadmeLists(dir / "README.md"), (std::set<std::string>{"ONE_SETTING", "TWO"}));
}

}  // namespace
