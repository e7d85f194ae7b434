// K720Link: the linker stand-in. RunLink and RunLib join the input files (objects, then libraries
// found in the library folders) into the linked file and write a map file beside it whose
// "Total size of used memory" line gives the words used; "<linked>.lnklog" keeps the record's
// fields for the tests to read.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/messages.h"
#include "builder/tool_records.h"
#include "platform/fs/fs.h"
#include "project/build_options_k720.h"

namespace {

std::atomic<int> g_stop{0};

std::vector<std::string> Multi(const char* block) {
  std::vector<std::string> out;
  for (const char* p = block; p && *p; p += std::strlen(p) + 1) out.emplace_back(p);
  return out;
}

std::vector<std::string> Commas(const char* text) {
  std::vector<std::string> out;
  std::string t = text ? text : "";
  size_t at = 0;
  while (!t.empty() && at <= t.size()) {
    size_t end = t.find(',', at);
    out.push_back(t.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

std::string Resolve(const std::string& input, const std::vector<std::string>& folders) {
  if (pfs::IsRegularFile(input)) return input;
  for (std::string f : folders) {
    if (!f.empty() && f.back() != '/' && f.back() != '\\') f += "/";
    if (pfs::IsRegularFile(f + input)) return f + input;
  }
  return "";
}

int Link(tagLinkParam* r, const char* entry) {
  g_stop = 0;
  std::vector<std::string> inputs = Multi(r->inputFiles);
  std::vector<std::string> names = Multi(r->linkedName);
  std::vector<std::string> folders = Commas(r->libraryFolders);
  std::string linked = names.empty() ? "" : names[0];
  std::string log = std::string("entry=") + entry + "\n";
  log += "chip=" + std::string(r->chip, strnlen(r->chip, sizeof(r->chip))) + "\n";
  for (const std::string& i : inputs) log += "input=" + i + "\n";
  log += "input_count=" + std::to_string(r->inputCount) + "\n";
  log += "linked=" + linked + "\n";
  log += std::string("library_folders=") + (r->libraryFolders ? r->libraryFolders : "") + "\n";
  log += "errors_allowed=" + std::to_string(r->errorsAllowed) + "\n";
  log += "warnings_allowed=" + std::to_string(r->warningsAllowed) + "\n";
  log += "map_flag=" + std::to_string(r->family.mapFile) + "\n";
  log += "target_type=" + std::to_string(r->family.targetType) + "\n";
  if (r->family.linkSettings)
    log += std::string("synth_lib=") + (r->family.linkSettings->synthLibPath ? r->family.linkSettings->synthLibPath : "") +
           "\n";
  if (linked.empty()) return 0;
  std::string image;
  int errors = 0;
  for (const std::string& i : inputs) {
    std::string path = Resolve(i, folders);
    std::string bytes;
    if (path.empty() || !pfs::ReadFileBytes(path, bytes)) {
      std::string text = "cannot open input " + i;
      if (r->hOutputWnd) PostToMessageWindow(r->hOutputWnd, kOutputError, text.c_str(), linked.c_str(), 0);
      ++errors;
      continue;
    }
    image += bytes;
  }
  if (g_stop || errors) {
    pfs::WriteTextFileAtomic(linked + ".lnklog", log + "result=0\n");
    return 0;
  }
  pfs::WriteFileAtomic(linked, image);
  char line[128];
  std::snprintf(line, sizeof(line), "Memory summary      Total size of used memory ( %zu) words\n", image.size() / 2);
  std::string map = linked;
  size_t slash = map.find_last_of('/');
  size_t dot = map.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) map.erase(dot);
  pfs::WriteTextFileAtomic(map + ".map", std::string("Map of ") + linked + "\n" + line);
  pfs::WriteTextFileAtomic(linked + ".lnklog", log + "result=1\n");
  return 1;
}

}  // namespace

TOOLSET_EXPORT int RunLink(tagLinkParam* record) { return record ? Link(record, "RunLink") : 0; }
TOOLSET_EXPORT int RunLib(tagLinkParam* record) { return record ? Link(record, "RunLib") : 0; }
TOOLSET_EXPORT void Stop() { g_stop = 1; }
