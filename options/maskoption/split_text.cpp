// SplitText: a text cut at a separator into trimmed parts.
#include "base/path_text.h"
#include "options/maskoption/split_text.h"

#include <cstring>
#include <string>

namespace {

}  // namespace

// Cuts the text from left to right, adding inner parts even when they are empty, and treats what
// remains as the last part. A null text counts as empty.
bool SplitText(const char* text, const char* separator, C_CUStringList& parts) {
  std::string t = text ? text : "";
  std::string sep = separator ? separator : "";
  // An empty separator would be found at the same place forever, so the whole text is then one
  // part.
  if (!sep.empty()) {
    size_t start = 0;
    for (;;) {
      size_t at = t.find(sep, start);
      if (at == std::string::npos) break;
      parts.Add(cu_text::Trimmed(t.substr(start, at - start)).c_str());
      start = at + sep.size();
    }
    t = t.substr(start);
  }
  std::string last = cu_text::Trimmed(t);
  if (!last.empty()) parts.Add(last.c_str());
  return parts.GetCount() > 0;
}
