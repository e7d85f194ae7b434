// The system's headers carry no test hooks: no member or function named ...ForTest or ...ForTesting
// and nothing commented as being there "for (the) test(s)". A test that needs inner state reaches it
// from a header of its own (through one friend) or checks the behaviour through the public operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

// The folders of the system's own code (the stand-ins, tests, benchmarks and fuzz entry points are not).
const char* const kProductFolders[] = {"platform", "base",      "audio",     "interfaces", "project",
                                       "lumetra",  "resources", "melody",    "options",    "wizard",
                                       "backend",  "builder",   "reseditor", "idewrap",    "bpctrl"};

// "file:line: text" for each test hook in the product headers under root.
std::vector<std::string> TestHooksIn(const fs::path& root) {
  static const std::regex kName(R"(\b\w+ForTest(ing)?\b)");
  static const std::regex kRemark(R"(\bfor\s+(the\s+)?tests?\b)", std::regex::icase);
  std::vector<std::string> hooks;
  for (const char* top : kProductFolders) {
    if (!fs::is_directory(root / top)) continue;
    for (auto it = fs::recursive_directory_iterator(root / top); it != fs::recursive_directory_iterator(); ++it) {
      const std::string name = it->path().filename().string();
      if (it->is_directory()) {
        if (name == "tests" || name == "testdata" || name[0] == '.') it.disable_recursion_pending();
        continue;
      }
      if (it->path().extension() != ".h") continue;
      const std::string file = fs::relative(it->path(), root).generic_string();
      std::istringstream text(ReadFile(it->path().string()));
      int number = 0;
      bool inBlock = false;  // inside a /* */ comment
      for (std::string line; std::getline(text, line);) {
        ++number;
        std::string code, remark;
        for (size_t i = 0; i < line.size(); ++i) {
          if (inBlock) {
            if (line.compare(i, 2, "*/") == 0) {
              inBlock = false;
              ++i;
            } else {
              remark += line[i];
            }
          } else if (line.compare(i, 2, "//") == 0) {
            remark += line.substr(i + 2);
            break;
          } else if (line.compare(i, 2, "/*") == 0) {
            inBlock = true;
            ++i;
          } else {
            code += line[i];
          }
        }
        std::smatch m;
        if (std::regex_search(code, m, kName))
          hooks.push_back(file + ":" + std::to_string(number) + ": " + m[0].str());
        else if (std::regex_search(remark, m, kRemark))
          hooks.push_back(file + ":" + std::to_string(number) + ": \"" + m[0].str() + "\"");
      }
    }
  }
  std::sort(hooks.begin(), hooks.end());
  return hooks;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "\n  " + l;
  return text;
}

TEST(TestHooks, NoProductHeaderDeclaresOne) {
  const std::vector<std::string> hooks = TestHooksIn(TOOLSET_SOURCE_DIR);
  EXPECT_TRUE(hooks.empty()) << "test hooks in product headers (move them to a test-side header):" << Lines(hooks);
}

// The check itself, on a small tree.
TEST(TestHooks, FoundByNameAndByRemarkOnlyInProductHeaders) {
  testsupport::TempFolder folder("test-hooks");
  folder.Write("base/named.h", "class C {\n public:\n  void SetFolderForTest(const char* f);\n};\n");
  folder.Write("base/long_named.h", "bool UseFakeClockForTesting();\n");
  folder.Write("wizard/pages/remarked.h",
               "struct P {\n  // For the tests that look inside.\n  int Count() const;\n};\n");
  folder.Write("project/block.h", "/* The state\n   read for the test. */\nint g_state;\n");
  folder.Write("platform/hooked.h", "// Hooks for tests and for a virtual clock.\nvoid SetTimeSource();\n");
  // Allowed: the tests' own headers, sources, stand-ins, other words and names that only begin alike.
  folder.Write("base/tests/inside.h", "// for the tests\nvoid SetFolderForTest();\n");
  folder.Write("base/named.cpp", "void SetFolderForTest(const char*) {}  // for the tests\n");
  folder.Write("outside/shell/shell.h", "// for the tests\nvoid ResetForTest();\n");
  folder.Write("audio/clean.h", "// Tests of a chip name; the test for a bank.\nint ForTesla();\nbool RunTests();\n");
  folder.Write("lumetra/quoted.h", "const char* kText = \"for the tests\";  // shown to the user\n");

  EXPECT_EQ(TestHooksIn(folder.Path()), (std::vector<std::string>{
                                            "base/long_named.h:1: UseFakeClockForTesting",
                                            "base/named.h:3: SetFolderForTest",
                                            "platform/hooked.h:1: \"for tests\"",
                                            "project/block.h:2: \"for the test\"",
                                            "wizard/pages/remarked.h:2: \"For the tests\"",
                                        }));
}

}  // namespace
