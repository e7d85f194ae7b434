// The include graph of the tree: the system's code takes the outside modules' contracts from
// interfaces/ only, no two folders include each other (directly or round a longer loop), and the
// lower layers (platform, base, audio) include nothing of the layers above them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

// The top folders whose sources are scanned.
const char* const kTopFolders[] = {"platform", "base",    "audio",  "interfaces", "project", "lumetra",   "resources",
                                   "melody",   "options", "wizard", "backend",    "builder", "reseditor", "idewrap",
                                   "bpctrl",   "outside", "tests",  "bench",      "fuzz"};

struct Include {
  std::string from;  // the including file, relative to the root
  std::string to;    // the included file as written (relative to the root)
};

// Every quoted include of the tree's sources that names a file of the tree.
std::vector<Include> IncludesOf(const fs::path& root) {
  static const std::regex kInclude(R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re");
  std::vector<Include> all;
  for (const char* top : kTopFolders) {
    if (!fs::is_directory(root / top)) continue;
    for (auto it = fs::recursive_directory_iterator(root / top); it != fs::recursive_directory_iterator(); ++it) {
      const std::string name = it->path().filename().string();
      if (it->is_directory()) {
        if (name == "testdata" || name == "corpus" || name[0] == '.') it.disable_recursion_pending();
        continue;
      }
      const std::string ext = it->path().extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".c" && ext != ".inc") continue;
      const std::string from = fs::relative(it->path(), root).generic_string();
      std::istringstream text(ReadFile(it->path().string()));
      std::smatch m;
      for (std::string line; std::getline(text, line);)
        if (line.find("include") != std::string::npos && std::regex_search(line, m, kInclude) &&
            fs::exists(root / m[1].str()))
          all.push_back({from, m[1].str()});
    }
  }
  return all;
}

std::string FolderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

std::string TopOf(const std::string& file) { return file.substr(0, file.find('/')); }

// Tests, fuzz entry points and benchmarks may reach into the stand-ins (to make their host objects);
// the system's own code may not.
bool IsProductSource(const std::string& file) {
  const std::string top = TopOf(file);
  if (top == "outside" || top == "tests" || top == "fuzz" || top == "bench") return false;
  return ("/" + file).find("/tests/") == std::string::npos;
}

// "from -> to" for each include of a product source that names a header of the stand-ins, and of
// an interface header that reaches past the platform's types and the other interfaces.
std::vector<std::string> InterfaceRuleBreaks(const std::vector<Include>& includes) {
  std::vector<std::string> breaks;
  for (const Include& i : includes) {
    const std::string to = TopOf(i.to);
    if ((IsProductSource(i.from) && to == "outside") ||
        (TopOf(i.from) == "interfaces" && to != "interfaces" && i.to.rfind("platform/core/", 0) != 0))
      breaks.push_back(i.from + " -> " + i.to);
  }
  return breaks;
}

// The sets of folders that include each other round a loop (strongly connected parts of the folder
// graph with more than one folder), each with the includes that close it.
struct Cycle {
  std::set<std::string> folders;
  std::vector<std::string> includes;  // one example per pair of folders
};

std::vector<Cycle> FolderCycles(const std::vector<Include>& includes) {
  std::map<std::string, std::map<std::string, std::string>> edges;  // folder -> folder -> an example
  for (const Include& i : includes) {
    const std::string a = FolderOf(i.from), b = FolderOf(i.to);
    if (a != b && !edges[a].count(b)) edges[a][b] = i.from + " -> " + i.to;
  }
  // Tarjan's strongly connected components.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<Cycle> cycles;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    for (const auto& [w, example] : edges[v]) {
      if (!index.count(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack.count(w)) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] != index[v]) return;
    Cycle c;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      c.folders.insert(w);
    } while (w != v);
    if (c.folders.size() < 2) return;
    for (const std::string& a : c.folders)
      for (const auto& [b, example] : edges[a])
        if (c.folders.count(b)) c.includes.push_back(example);
    cycles.push_back(c);
  };
  std::vector<std::string> folders;
  for (const auto& [a, to] : edges) folders.push_back(a);
  for (const std::string& v : folders)
    if (!index.count(v)) visit(v);
  return cycles;
}

// Each lower layer and what its product sources may include.
const std::map<std::string, std::set<std::string>>& LowerLayers() {
  static const std::map<std::string, std::set<std::string>> layers = {
      {"platform", {"platform"}},
      {"interfaces", {"interfaces", "platform"}},
      {"base", {"base", "interfaces", "platform"}},
      {"audio", {"audio", "base", "interfaces", "platform"}},
  };
  return layers;
}

std::vector<std::string> UpwardIncludes(const std::vector<Include>& includes) {
  std::vector<std::string> up;
  for (const Include& i : includes) {
    auto layer = LowerLayers().find(TopOf(i.from));
    if (layer != LowerLayers().end() && IsProductSource(i.from) && !layer->second.count(TopOf(i.to)))
      up.push_back(i.from + " -> " + i.to);
  }
  return up;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "\n  " + l;
  return text;
}

std::string Describe(const Cycle& c) {
  std::string text;
  for (const std::string& f : c.folders) text += (text.empty() ? "" : " ") + f;
  return text + ":" + Lines(c.includes);
}

// Loops that need more than moving files to break, each with why it stands for now.
const std::vector<std::set<std::string>>& KnownCycles() {
  static const std::vector<std::set<std::string>> known = {};
  return known;
}

const std::vector<Include>& Tree() {
  static const std::vector<Include> tree = IncludesOf(TOOLSET_SOURCE_DIR);
  return tree;
}

TEST(IncludeRules, SystemCodeTakesTheOutsideContractsFromInterfacesOnly) {
  const std::vector<std::string> breaks = InterfaceRuleBreaks(Tree());
  EXPECT_TRUE(breaks.empty()) << "product sources including a stand-in's header, or interface headers "
                                 "including more than the platform's types:"
                              << Lines(breaks);
}

TEST(IncludeRules, NoFoldersIncludeEachOtherOutsideTheKnownLoops) {
  std::vector<std::set<std::string>> seen;
  for (const Cycle& c : FolderCycles(Tree())) {
    seen.push_back(c.folders);
    const auto& known = KnownCycles();
    EXPECT_NE(std::find(known.begin(), known.end(), c.folders), known.end())
        << "folders including each other: " << Describe(c);
  }
  // A known loop that is mended (or grows) leaves the list.
  for (const std::set<std::string>& k : KnownCycles())
    EXPECT_NE(std::find(seen.begin(), seen.end(), k), seen.end())
        << "a listed loop is gone or changed: " << *k.begin() << " ...; take it off the list";
}

TEST(IncludeRules, LowerLayersIncludeNothingAboveThem) {
  const std::vector<std::string> up = UpwardIncludes(Tree());
  EXPECT_TRUE(up.empty()) << "includes from platform, base or audio up to a higher layer:" << Lines(up);
}

// The checks themselves, on a small tree.
TEST(IncludeRules, FindTheBreaksInASmallTree) {
  testsupport::TempFolder folder("include-rules");
  auto file = [&](const std::string& name, const std::string& includes) { folder.Write(name, includes + "\n"); };
  file("outside/shell/host.h", "");
  file("outside/shell/host.cpp", "#include \"outside/shell/host.h\"\n#include \"interfaces/shell.h\"");
  file("interfaces/shell.h", "#include \"platform/core/types.h\"");
  file("interfaces/bad.h", "#include \"base/list.h\"");
  file("platform/core/types.h", "");
  file("platform/ui/window.h", "#include \"platform/gdi/dc.h\"");
  file("platform/gdi/dc.h", "#include \"platform/ui/window.h\"");
  file("base/list.h", "#include \"platform/core/types.h\"\n  #  include \"project/up.h\"");
  file("base/tests/list_test.cpp", "#include \"outside/shell/host.h\"\n#include \"project/up.h\"");
  file("project/up.h", "#include \"base/list.h\"\n#include \"interfaces/shell.h\"\n#include \"missing/x.h\"");
  file("project/uses_host.cpp", "#include \"outside/shell/host.h\"");
  file("project/testdata/skipped.cpp", "#include \"outside/shell/host.h\"");
  const std::vector<Include> includes = IncludesOf(folder.Path());

  std::vector<std::string> breaks = InterfaceRuleBreaks(includes);
  std::sort(breaks.begin(), breaks.end());
  EXPECT_EQ(breaks, (std::vector<std::string>{"interfaces/bad.h -> base/list.h",
                                              "project/uses_host.cpp -> outside/shell/host.h"}));

  // base -> project -> outside/shell -> interfaces -> base closes a loop of four folders.
  std::vector<std::set<std::string>> cycles;
  for (const Cycle& c : FolderCycles(includes)) cycles.push_back(c.folders);
  std::sort(cycles.begin(), cycles.end());
  EXPECT_EQ(cycles, (std::vector<std::set<std::string>>{{"base", "interfaces", "outside/shell", "project"},
                                                        {"platform/gdi", "platform/ui"}}));

  std::vector<std::string> up = UpwardIncludes(includes);
  std::sort(up.begin(), up.end());
  EXPECT_EQ(up, (std::vector<std::string>{"base/list.h -> project/up.h", "interfaces/bad.h -> base/list.h"}));
}

}  // namespace
