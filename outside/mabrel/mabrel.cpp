// Stand-in of the UID reader module Mabrel.Dll: "CreateUIDReaderInstance" makes a reader that lists
// the UID files a resource-information file brings into a build; with $MABREL_LOG set (not "0") it leaves
// "<file>.uidlog" beside each file it was asked about (one key=value line each: entry, file, listed, result).
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/cu_string_list.h"
#include "base/path_text.h"
#include "interfaces/mabrel.h"
#include "platform/fs/fs.h"

namespace {

// A UID file larger than this is not a UID file.
constexpr size_t kMaxUidFileSize = 4u << 20;
constexpr int kMaxIncludeDepth = 8;

// The name of an `INCLUDE "name"` line, empty for any other line.
std::string IncludedName(const std::string& line) {
  std::string t = cu_text::Trimmed(line);
  if (t.size() < 8 || strncasecmp(t.c_str(), "INCLUDE", 7) != 0) return "";
  std::string rest = cu_text::Trimmed(t.substr(7));
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
  // A NUL byte would cut the name wherever it is passed on, so such a line names no file.
  if (rest.find('\0') != std::string::npos) return "";
  return rest;
}

class C_UIDReader final : public I_UIDReader {
 public:
  void Release() override { delete this; }

  int ListUidFiles(const char* path, I_CUStringList* out) override {
    std::vector<std::string> found;
    std::set<std::string> seen;
    int result = path && *path && Walk(path, 0, found, seen) ? static_cast<int>(found.size()) : -1;
    if (out)
      for (const std::string& f : found) out->Add(f.c_str());
    const char* asked = std::getenv("MABREL_LOG");
    if (path && *path && asked && *asked && std::strcmp(asked, "0") != 0) {
      std::string log = "entry=ListUidFiles\nfile=" + std::string(path) + "\n";
      for (const std::string& f : found) log += "listed=" + f + "\n";
      log += "result=" + std::to_string(result) + "\n";
      pfs::WriteTextFileAtomic(std::string(path) + ".uidlog", log);
    }
    return result;
  }

 private:
  bool Walk(const std::string& path, int depth, std::vector<std::string>& found, std::set<std::string>& seen) {
    std::string key = path;
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!seen.insert(key).second) return true;
    std::string text;
    if (!pfs::IsRegularFile(path) || pfs::GetFileLength(path) > kMaxUidFileSize ||
        !pfs::ReadTextFile(path, text))
      return false;
    found.push_back(path);
    if (depth >= kMaxIncludeDepth) return true;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::string name = IncludedName(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (!name.empty()) {
        std::string included =
            name.find_first_of("/\\") == std::string::npos ? cu_path::FolderWithSeparatorOf(path) + name : name;
        // A named file that is missing is left out; the rest of the list still counts.
        if (pfs::IsRegularFile(included)) Walk(included, depth + 1, found, seen);
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return true;
  }
};

}  // namespace

TOOLSET_EXPORT int CreateUIDReaderInstance(I_UIDReader** out, HWND) {
  if (!out) return 0;
  *out = new C_UIDReader();
  return 1;
}
