// SplitText: a text cut at a separator into trimmed parts.
#include "options/maskoption/split_text.h"

#include <cstring>
#include <string>

namespace {

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

}  // namespace

bool SplitText(const char* text, const char* separator, C_CUStringList& parts) {
  std::string t = text ? text : "";
  std::string sep = separator ? separator : "";
  if (!sep.empty()) {
    size_t start = 0;
    for (;;) {
      size_t at = t.find(sep, start);
      if (at == std::string::npos) break;
      parts.Add(Trim(t.substr(start, at - start)).c_str());
      start = at + sep.size();
    }
    t = t.substr(start);
  }
  std::string last = Trim(t);
  if (!last.empty()) parts.Add(last.c_str());
  return parts.GetCount() > 0;
}
