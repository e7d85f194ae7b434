// Name comparison of the statistics model: multibyte-aware, without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/mb_text.h"

namespace prj_stat {

// <0, 0, >0 like _mbsicmp; null taken as empty.
inline int CompareNames(const char* a, const char* b) { return cu_mb::CompareNoCase(a ? a : "", b ? b : ""); }
// Names of one project are mostly spelt alike, so equal bytes are tried first.
inline bool NamesEqual(const char* a, const char* b) {
  a = a ? a : "";
  b = b ? b : "";
  return std::strcmp(a, b) == 0 || cu_mb::CompareNoCase(a, b) == 0;
}
// True when a sorts strictly after b.
inline bool NameAfter(const char* a, const char* b) { return CompareNames(a, b) > 0; }

// Calls f with each byte of the name's folded form: equal for exactly the names CompareNames calls equal.
template <class F>
void ForEachFoldedByte(const char* name, F f) {
  if (!name) return;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  while (*p) {
    if (cu_mb::IsLeadByte(*p) && p[1]) {
      f(p[0]);
      f(p[1]);
      p += 2;
      continue;
    }
    unsigned char c = *p++;
    f(c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c);
  }
}

// The folded form as a key of lookup tables.
std::string FoldName(const char* name);
// Appends the folded form to out; byte-wise order of folded forms is the order of CompareNames.
void AppendFolded(const char* name, std::string& out);

// FNV-1a over the folded bytes: equal for names that CompareNames calls equal.
inline uint64_t FoldedHash64(const char* name) {
  uint64_t h = 1469598103934665603ull;
  if (!name) return h;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  for (unsigned char c = *p; c; c = *p) {
    if (c < 0x80) {
      h = (h ^ (c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c)) * 1099511628211ull;
      ++p;
    } else if (cu_mb::IsHighLeadByte(c) && p[1]) {
      h = (h ^ c) * 1099511628211ull;
      h = (h ^ p[1]) * 1099511628211ull;
      p += 2;
    } else {
      h = (h ^ c) * 1099511628211ull;
      ++p;
    }
  }
  return h;
}

// A name not yet folded, for looking up folded keys without making one.
struct RawName {
  const char* text;
};

struct FoldedHash {
  using is_transparent = void;
  size_t operator()(const std::string& folded) const {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : folded) h = (h ^ c) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
  size_t operator()(RawName raw) const {
    uint64_t h = 1469598103934665603ull;
    ForEachFoldedByte(raw.text, [&](unsigned char c) { h = (h ^ c) * 1099511628211ull; });
    return static_cast<size_t>(h);
  }
};

struct FoldedEqual {
  using is_transparent = void;
  bool operator()(const std::string& a, const std::string& b) const { return a == b; }
  bool operator()(const std::string& folded, RawName raw) const {
    size_t i = 0;
    bool same = true;
    ForEachFoldedByte(raw.text, [&](unsigned char c) {
      if (!same) return;
      if (i >= folded.size() || static_cast<unsigned char>(folded[i]) != c) same = false;
      ++i;
    });
    return same && i == folded.size();
  }
  bool operator()(RawName raw, const std::string& folded) const { return (*this)(folded, raw); }
};

}  // namespace prj_stat
