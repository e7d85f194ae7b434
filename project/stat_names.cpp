// Name folding that matches the statistics model's case-blind comparison.
#include "project/stat_names.h"

namespace prj_stat {

std::string FoldName(const char* name) {
  std::string out;
  ForEachFoldedByte(name, [&](unsigned char c) { out.push_back(static_cast<char>(c)); });
  return out;
}

void AppendFolded(const char* name, std::string& out) {
  ForEachFoldedByte(name, [&](unsigned char c) { out.push_back(static_cast<char>(c)); });
}

}  // namespace prj_stat
