// Name folding that matches the statistics model's case-blind comparison.
#include "project/stat_names.h"

namespace prj_stat {

std::string FoldName(const char* name) {
  std::string out;
  AppendFolded(name, out);
  return out;
}

void AppendFolded(const char* name, std::string& out) {
  if (!name) return;
  // Folding keeps every byte in its place, so the form has the name's length.
  const size_t n = std::strlen(name), at = out.size();
  out.resize(at + n);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  char* to = out.data() + at;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) break;
    w = detail::UpperAscii8(w);
    std::memcpy(to + i, &w, 8);
  }
  ForEachFoldedByte(name + i, [&](unsigned char c) { to[i++] = static_cast<char>(c); });
}

}  // namespace prj_stat
