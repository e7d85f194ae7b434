// Every module exports its C functions and nothing else: no C++ symbol of its own code, of the
// static libraries it links or of the standard library's templates, so that each module keeps its
// own objects and every call of the platform reaches the one shared platform library.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/text_list.h"

extern char** environ;

namespace {

// The defined dynamic symbols of a shared object as nm lists them: "address type name".
bool DynamicSymbols(const std::string& file, std::vector<std::pair<char, std::string>>* out, std::string* error) {
  char name[] = "/tmp/nm_XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fd, 1);
  std::vector<std::string> args{"nm", "-D", "--defined-only", file};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "nm", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fd);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  std::ifstream in(name);
  for (std::string line; std::getline(in, line);) {
    std::stringstream fields(line);
    std::string address, type, symbol;
    fields >> address >> type >> symbol;
    if (symbol.empty()) symbol = type, type = address;  // an absolute symbol has no address column
    if (!type.empty()) out->emplace_back(type[0], symbol);
  }
  unlink(name);
  if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "nm failed on " + file;
    return false;
  }
  return true;
}

// What the linker itself puts into every shared object's table.
const std::set<std::string> kLinkerSymbols = {"_init", "_fini", "_edata", "_end", "__bss_start"};

TEST(ModuleExports, EveryModuleExportsOnlyItsCFunctions) {
  const std::vector<std::string> modules = testsupport::SplitCommaList(TOOLSET_MODULE_FILES);
  ASSERT_GT(modules.size(), 20u);
  std::string faults;
  for (const std::string& file : modules) {
    std::vector<std::pair<char, std::string>> symbols;
    std::string error;
    ASSERT_TRUE(DynamicSymbols(file, &symbols, &error)) << error;
    int shown = 0;
    for (const auto& [type, symbol] : symbols) {
      if (kLinkerSymbols.count(symbol)) continue;
      const bool cFunction = type == 'T' && symbol.rfind("_Z", 0) != 0;
      if (cFunction) continue;
      if (shown++ < 5) faults += file + ": " + type + " " + symbol + "\n";
    }
    if (shown > 5) faults += file + ": ... " + std::to_string(shown - 5) + " more\n";
  }
  EXPECT_EQ(faults, "");
}

// The platform library is the one that exports the system's interfaces, C++ names and all.
TEST(ModuleExports, ThePlatformLibraryExportsTheWindowLayer) {
  std::vector<std::pair<char, std::string>> symbols;
  std::string error;
  ASSERT_TRUE(DynamicSymbols(TOOLSET_PLATFORM_FILE, &symbols, &error)) << error;
  std::set<std::string> names;
  for (const auto& s : symbols) names.insert(s.second);
  for (const char* wanted :
       {"_Z14CreateWindowExjPKcS0_jiiiiP6HWND__P7HMENU__P11HINSTANCE__Pv", "_Z10BeginPaintP6HWND__P11PAINTSTRUCT"})
    EXPECT_TRUE(names.count(wanted)) << wanted;
}

}  // namespace
