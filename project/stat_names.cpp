// Name folding that matches the statistics model's case-blind comparison.
#include "project/stat_names.h"

namespace prj_stat {

std::string FoldName(const char* name) {
  std::string out;
  if (!name) return out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  while (*p) {
    if (cu_mb::IsLeadByte(*p) && p[1]) {
      out.push_back(static_cast<char>(p[0]));
      out.push_back(static_cast<char>(p[1]));
      p += 2;
      continue;
    }
    unsigned char c = *p++;
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace prj_stat
