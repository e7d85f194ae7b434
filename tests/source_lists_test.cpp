// Every source file of the tree's folders is named in a build list, and every folder with a build list is
// added by the one above it: a file or folder no list names is never compiled, and its tests never run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using testsupport::ReadFile;

namespace fs = std::filesystem;

// The folders the top CMakeLists.txt builds, from its TOOLSET_FOLDERS list.
std::vector<std::string> BuiltFolders(const fs::path& root) {
  std::smatch m;
  std::string top = ReadFile(root / "CMakeLists.txt");
  std::vector<std::string> folders;
  if (!std::regex_search(top, m, std::regex(R"(set\(TOOLSET_FOLDERS([^)]*)\))"))) return folders;
  std::istringstream words(m[1].str());
  for (std::string w; words >> w;) folders.push_back(w);
  return folders;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'; }

// Whether text names rel as a word of its own (after a space, a bracket or "..._DIR}/"), not followed by
// more of a name or path.
bool Names(const std::string& text, const std::string& rel) {
  for (size_t at = text.find(rel); at != std::string::npos; at = text.find(rel, at + 1)) {
    size_t end = at + rel.size();
    if (end < text.size() && (IsNameChar(text[end]) || text[end] == '/')) continue;
    if (at == 0 || !(IsNameChar(text[at - 1]) || text[at - 1] == '/')) return true;
    if (at >= 6 && text.compare(at - 6, 6, "_DIR}/") == 0) return true;
  }
  return false;
}

// The .cpp files and the folders with a CMakeLists.txt below root's built folders that no build file
// above them names, relative to root.
std::vector<std::string> UnlistedSources(const fs::path& root) {
  std::map<fs::path, std::string> listsOf;  // folder -> its build files' text
  std::vector<fs::path> sources;
  for (const std::string& folder : BuiltFolders(root)) {
    if (!fs::is_directory(root / folder)) continue;
    for (auto it = fs::recursive_directory_iterator(root / folder); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path& p = it->path();
      std::string name = p.filename().string();
      if (it->is_directory()) {
        // Fixtures and seed files are data, not sources.
        if (name == "testdata" || name == "corpus" || name[0] == '.') it.disable_recursion_pending();
        continue;
      }
      if (name == "CMakeLists.txt" || p.extension() == ".cmake") listsOf[p.parent_path()] += ReadFile(p) + "\n";
      // A folder with a build list of its own is built only when a list above it adds it.
      if (name == "CMakeLists.txt" && p.parent_path() != root / folder) sources.push_back(p.parent_path());
      if (p.extension() == ".cpp") sources.push_back(p);
    }
  }
  std::vector<std::string> unlisted;
  for (const fs::path& source : sources) {
    bool listed = false;
    for (fs::path folder = source.parent_path(); !listed; folder = folder.parent_path()) {
      auto lists = listsOf.find(folder);
      if (lists != listsOf.end()) listed = Names(lists->second, fs::relative(source, folder).string());
      if (folder == root || !folder.has_relative_path()) break;
    }
    // A list anywhere may name it from the top: ${PROJECT_SOURCE_DIR}/folder/name.cpp.
    std::string fromTop = "${PROJECT_SOURCE_DIR}/" + fs::relative(source, root).string();
    for (auto lists = listsOf.begin(); !listed && lists != listsOf.end(); ++lists)
      listed = lists->second.find(fromTop) != std::string::npos && Names(lists->second, fromTop);
    if (!listed) unlisted.push_back(fs::relative(source, root).string());
  }
  return unlisted;
}

TEST(SourceLists, EverySourceOfTheTreeIsNamedInABuildList) {
  std::vector<std::string> unlisted = UnlistedSources(TOOLSET_SOURCE_DIR);
  std::string names;
  for (const std::string& n : unlisted) names += "\n  " + n;
  EXPECT_TRUE(unlisted.empty()) << "sources and folders named in no CMakeLists.txt or .cmake file above them:" << names;
}

// The check itself, on a small tree: files listed by their own folder, by a parent, through a folder
// variable and from the top; one named only as part of a longer name, one whose name is listed for
// another folder, and data and other folders left alone.
TEST(SourceLists, FindsTheSourceNoListNames) {
  testsupport::TempFolder folder("source-lists");
  const fs::path root = folder.Path();
  fs::create_directories(root / "lib" / "sub");
  fs::create_directories(root / "lib" / "testdata");
  fs::create_directories(root / "other");
  std::ofstream(root / "CMakeLists.txt") << "set(TOOLSET_FOLDERS\n  lib)\n";
  std::ofstream(root / "lib" / "CMakeLists.txt")
      << "add_static_lib(lib SOURCES a.cpp sub/b.cpp ${CMAKE_CURRENT_SOURCE_DIR}/c.cpp old_d.cpp)\n";
  std::ofstream(root / "lib" / "sub" / "e.cmake") << "add_bench(e SOURCES ${PROJECT_SOURCE_DIR}/lib/sub/e.cpp)\n";
  for (const char* f :
       {"a.cpp", "sub/b.cpp", "c.cpp", "d.cpp", "sub/a.cpp", "sub/c.cpp", "sub/e.cpp", "testdata/t.cpp"})
    std::ofstream(root / "lib" / f) << "\n";
  std::ofstream(root / "other" / "x.cpp") << "\n";  // not a built folder
  // Folders with lists of their own: one added through a loop over names, one added by nothing.
  std::ofstream(root / "lib" / "CMakeLists.txt", std::ios::app)
      << "foreach(d\n    sub)\n  add_subdirectory(${d})\nendforeach()\n";
  fs::create_directories(root / "lib" / "forgotten");
  std::ofstream(root / "lib" / "sub" / "CMakeLists.txt") << "add_static_lib(sub SOURCES a.cpp)\n";
  std::ofstream(root / "lib" / "forgotten" / "CMakeLists.txt") << "add_static_lib(f SOURCES f.cpp)\n";
  std::ofstream(root / "lib" / "forgotten" / "f.cpp") << "\n";
  std::vector<std::string> unlisted = UnlistedSources(root);
  std::sort(unlisted.begin(), unlisted.end());
  EXPECT_EQ(unlisted, (std::vector<std::string>{"lib/d.cpp", "lib/forgotten", "lib/sub/c.cpp"}));
}

}  // namespace
