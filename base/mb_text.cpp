// Multi-byte aware text primitives over the process code page.
#include "base/mb_text.h"

#include <cstring>

#include "platform/sys/text.h"

namespace cu_mb {

bool IsHighLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != 0; }

static inline unsigned char UpperAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

void MakeUpper(std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < text.size()) {
      ++i;  // keep the trail byte as it is
      continue;
    }
    text[i] = static_cast<char>(UpperAscii(c));
  }
}

int Compare(const char* a, const char* b) {
  int r = std::strcmp(a ? a : "", b ? b : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareNoCase(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
  while (*p && *q) {
    // Equal ASCII bytes need no folding; names of one project share long prefixes.
    if (*p == *q && *p < 0x80) {
      ++p;
      ++q;
      continue;
    }
    if ((*p | *q) < 0x80) {  // two different ASCII bytes
      unsigned char x = UpperAscii(*p), y = UpperAscii(*q);
      if (x != y) return x < y ? -1 : 1;
      ++p;
      ++q;
      continue;
    }
    if (IsLeadByte(*p) && p[1] && IsLeadByte(*q) && q[1]) {
      if (p[0] != q[0]) return p[0] < q[0] ? -1 : 1;
      if (p[1] != q[1]) return p[1] < q[1] ? -1 : 1;
      p += 2;
      q += 2;
      continue;
    }
    unsigned char x = UpperAscii(*p), y = UpperAscii(*q);
    if (x != y) return x < y ? -1 : 1;
    ++p;
    ++q;
  }
  if (*p == *q) return 0;
  return *p ? 1 : -1;
}

}  // namespace cu_mb
