// Reading "IOMap.ini" in one pass over its port list.
#include "wizard/model/register_map_file.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include "base/cu_ini_file.h"
#include "base/cu_msg_handler.h"
#include "base/text_utils.h"

namespace {

constexpr const char* kSection = "Register Mapping";

// The port names of the list, split as the base library splits a value list (at "," or ";", blanks,
// tabs and line ends trimmed, ending at the first empty name), in one pass.
std::vector<std::string> SplitPorts(const std::string& text) {
  std::vector<std::string> out;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ',' && text[i] != ';') continue;
    size_t b = start, e = i;
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    if (b == e) break;
    out.emplace_back(text, b, e - b);
    start = i + 1;
  }
  return out;
}

// Whether a missing section of this file is still to be told (true the first time only).
bool FirstReport(const std::string& path) {
  static std::mutex lock;
  static std::set<std::string> told;
  std::lock_guard<std::mutex> hold(lock);
  return told.insert(path).second;
}

}  // namespace

void ReadRegisterMapFile(const char* path, std::map<std::string, int>& map, int& firstRegister) {
  map.clear();
  C_CUIniFile store(path);
  store.Load();
  const std::string name = path ? path : "";
  const bool hasSection = store.FindSection(kSection) >= 0;
  C_CUString ports;
  store.GetValue(kSection, "IOPort", ports, 0,
                 hasSection || FirstReport(name) ? kChannelMessageBox : kChannelNone);
  const std::vector<std::string> list = SplitPorts(ports.str());
  if (list.empty()) return;
  auto parse = [&](const std::string& port, int& address) {
    int v = 0;
    if (ParseNumber(store.GetString(kSection, port.c_str(), 0, kChannelMessageBox), v)) address = v;
  };
  int address = firstRegister;
  parse(list[0], address);
  firstRegister = address;
  map[list[0]] = 0;
  for (size_t i = 1; i < list.size(); ++i) {
    parse(list[i], address);
    map[list[i]] = static_cast<int>(static_cast<uint32_t>(i) * 65536u + static_cast<uint32_t>(address) -
                                    static_cast<uint32_t>(firstRegister));
  }
}
