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

namespace detail {
// Upper-cases the ASCII letters of eight bytes that are all below 0x80.
inline uint64_t UpperAscii8(uint64_t w) {
  uint64_t fromA = w + 0x1F1F1F1F1F1F1F1Full;  // top bit set for bytes from 'a' on
  uint64_t pastZ = w + 0x0505050505050505ull;  // top bit set for bytes past 'z'
  return w - (((fromA & ~pastZ) & 0x8080808080808080ull) >> 2);
}
inline uint64_t MixWord(uint64_t h, uint64_t w) {
  h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}
}  // namespace detail

// A hash of the folded bytes: equal for names that CompareNames calls equal. Eight ASCII bytes
// are taken at a time; from the first byte of 0x80 or above on, byte by byte with the lead-byte
// rule (the bytes before it lead nothing, so the steps stay in line).
inline uint64_t FoldedHash64(const char* name) {
  uint64_t h = 1469598103934665603ull;
  if (!name) return h;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  const size_t n = std::strlen(name);
  h ^= n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) break;
    h = detail::MixWord(h, detail::UpperAscii8(w));
  }
  if (i + 8 > n) {
    uint64_t w = 0;
    std::memcpy(&w, p + i, n - i);
    if (!(w & 0x8080808080808080ull)) {
      h = detail::MixWord(h, detail::UpperAscii8(w));
      i = n;
    }
  }
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      h = (h ^ (c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c)) * 1099511628211ull;
      ++i;
    } else if (cu_mb::IsHighLeadByte(c) && p[i + 1]) {
      h = (h ^ c) * 1099511628211ull;
      h = (h ^ p[i + 1]) * 1099511628211ull;
      i += 2;
    } else {
      h = (h ^ c) * 1099511628211ull;
      ++i;
    }
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 33);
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

// A record's fixed name. Names of a project are short, so nearly all stay inside the record: the
// record and its name come in one allocation and one cache fetch. Never null (null is taken as empty).
class C_StatNameText {
 public:
  explicit C_StatNameText(const char* text) { Set(text ? text : ""); }
  C_StatNameText(const C_StatNameText& other) { Set(other.c_str()); }
  C_StatNameText& operator=(const C_StatNameText&) = delete;
  ~C_StatNameText() { delete[] m_heap; }

  const char* c_str() const { return m_heap ? m_heap : m_inline; }

 private:
  void Set(const char* text) {
    size_t n = std::strlen(text) + 1;
    char* to = m_inline;
    if (n > sizeof m_inline) to = m_heap = new char[n];
    std::memcpy(to, text, n);
  }

  char* m_heap = nullptr;
  char m_inline[56];
};
