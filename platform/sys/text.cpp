// Code page setting, lead-byte rules, and multi-byte aware case mapping, stepping and comparison.
#include "platform/sys/text.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/sys/environment.h"

namespace {

// Treats text as characters of one or two bytes, according to a process-wide code page kept in
// gCodePage, where 0 means not determined yet. GetACP fills it from the environment at first use,
// and SetCodePage replaces it. CharLen decides where a character ends, and the stepping, searching
// and comparing functions move by it, so a trail byte is not taken for a letter or separator.
// MapInPlace and Compare do the work behind most of the public names, and _mbstok keeps its place
// per thread.
std::atomic<UINT> gCodePage{0};

UINT ReadDefaultCodePage() {
  std::optional<std::string> v = sys::GetEnv("TOOLSET_CODEPAGE");
  if (v && !v->empty()) {
    char* end = nullptr;
    unsigned long cp = std::strtoul(v->c_str(), &end, 10);
    // The whole value has to be a decimal number from 2 to 65535: "932" is taken, while "932x"
    // stops at the x and falls back to 1252. Refusing 0 matters because that value marks the page
    // as not determined.
    if (end && *end == '\0' && cp > 1 && cp < 65536) return static_cast<UINT>(cp);
  }
  return 1252;
}

// A page not listed is treated as single-byte, and values above 0xFF are never lead bytes.
bool LeadIn(UINT cp, unsigned c) {
  switch (cp) {
    // The gap from 0xA0 to 0xDF holds single-byte characters, among them the half-width katakana.
    case 932: return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 950: return c >= 0x81 && c <= 0xFE;
    default: return false;
  }
}

inline bool Lead(unsigned c) { return LeadIn(GetACP(), c); }

// Single-byte case mapping: ASCII everywhere, and the Latin letters of 1252 in that code page.
unsigned char Upper1(unsigned char c, UINT cp) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (cp == 1252) {
    // 0xF7 is the division sign; without the exception it would turn into 0xD7, the multiplication
    // sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    switch (c) {
      case 0x9A: return 0x8A;
      case 0x9C: return 0x8C;
      case 0x9E: return 0x8E;
      // Subtracting 32 would give 0xDF, which is a different letter, so this one is mapped by
      // hand.
      case 0xFF: return 0x9F;
      default: break;
    }
  }
  return c;
}

// The reverse of Upper1 with the same exceptions; a pair added to one has to be added to the
// other, since IsCharAlpha, IsCharUpper and IsCharLower rely on both.
unsigned char Lower1(unsigned char c, UINT cp) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (cp == 1252) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
      case 0x8A: return 0x9A;
      case 0x8C: return 0x9C;
      case 0x8E: return 0x9E;
      case 0x9F: return 0xFF;
      default: break;
    }
  }
  return c;
}

// Length in bytes of the character at p (0 at the terminator); a lead byte before the
// terminator is a character of its own.
inline size_t CharLen(const unsigned char* p, UINT cp) {
  if (*p == 0) return 0;
  // The test of the second byte keeps walks from stepping over the terminator when a text ends in
  // a lead byte.
  if (LeadIn(cp, *p) && p[1] != 0) return 2;
  return 1;
}

// Maps every single-byte character of [s, s+n) (or up to the terminator when n is SIZE_MAX) in place.
template <class Map>
size_t MapInPlace(unsigned char* s, size_t n, Map map) {
  // Read once, so that one call uses one code page from start to end even if another thread
  // changes it.
  UINT cp = GetACP();
  size_t i = 0;
  // A zero byte ends the walk even when a count is given, so a std::string is mapped only up to
  // its first embedded zero.
  while (i < n && s[i] != 0) {
    // Under 932 the bytes 61 82 61 become 41 82 61: the first is mapped, then i goes from 1 to 3.
    // The index is tested before s[i + 1] is read, which keeps the read within n.
    if (LeadIn(cp, s[i]) && i + 1 < n && s[i + 1] != 0) {
      i += 2;
      continue;
    }
    s[i] = map(s[i], cp);
    ++i;
  }
  return i;
}

// Character-wise comparison in byte order (a character's key is its first byte, then its second);
// fold folds single-byte characters. maxBytes / maxChars limit the scan; a double-byte character
// cut by the byte limit is compared by its lead byte alone.
int Compare(const unsigned char* a, const unsigned char* b, bool fold, size_t maxBytes, size_t maxChars) {
  // Null sorts before any text, and two nulls are equal.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  UINT cp = GetACP();
  size_t bytes = 0, chars = 0;
  while (bytes < maxBytes && chars < maxChars) {
    size_t la = CharLen(a, cp), lb = CharLen(b, cp);
    // The text that ends first is the smaller one; if both end here they are equal.
    if (la == 0 || lb == 0) return la == lb ? 0 : (la == 0 ? -1 : 1);
    // Takes the lead byte alone when the limit falls inside the character: with maxBytes 1, 82 61
    // and 82 62 compare equal.
    if (la == 2 && bytes + 2 > maxBytes) la = 1;
    if (lb == 2 && bytes + 2 > maxBytes) lb = 1;
    // A single byte is moved to the high half so that first bytes are compared with first bytes:
    // 'a' gives 0x6100, and the pair 82 61 gives 0x8261. Folding is applied to single bytes alone,
    // so trail bytes 0x61 and 0x41 stay different.
    unsigned ka = la == 2 ? (static_cast<unsigned>(a[0]) << 8) | a[1]
                          : static_cast<unsigned>(fold ? Lower1(a[0], cp) : a[0]) << 8;
    unsigned kb = lb == 2 ? (static_cast<unsigned>(b[0]) << 8) | b[1]
                          : static_cast<unsigned>(fold ? Lower1(b[0], cp) : b[0]) << 8;
    if (ka != kb) return ka < kb ? -1 : 1;
    a += la;
    b += lb;
    // Counting one side is enough. A pair has a non-zero low half and a single byte a zero one, so
    // equal keys mean equal lengths.
    bytes += la;
    ++chars;
  }
  return 0;
}

// Here a single byte stays in the low half, unlike the keys in Compare, because callers pass
// characters in this form: 0x5C for a backslash, 0x955C for the pair 95 5C.
unsigned CharValue(const unsigned char* p, size_t len) {
  return len == 2 ? (static_cast<unsigned>(p[0]) << 8) | p[1] : p[0];
}

// Whether the character c (single or double byte value) appears in set.
bool InSet(unsigned c, const unsigned char* set, UINT cp) {
  // The set is read by characters too, so a double-byte member does not also match its trail byte.
  for (const unsigned char* q = set; *q;) {
    size_t l = CharLen(q, cp);
    if (CharValue(q, l) == c) return true;
    q += l;
  }
  return false;
}

// The place where _mbstok goes on, one per thread. It starts as null, so a continuing call before
// any text was given returns null.
thread_local unsigned char* tTokenPosition = nullptr;

}  // namespace

UINT GetACP() {
  // Relaxed order is enough because the number guards no other data. Two threads that both find 0
  // simply each read the default.
  UINT cp = gCodePage.load(std::memory_order_relaxed);
  if (cp == 0) {
    cp = ReadDefaultCodePage();
    gCodePage.store(cp, std::memory_order_relaxed);
  }
  return cp;
}

BOOL IsDBCSLeadByte(BYTE TestChar) { return Lead(TestChar) ? TRUE : FALSE; }

BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  // Both symbolic values mean the current page here; there is no separate OEM page.
  if (CodePage == CP_ACP || CodePage == CP_OEMCP) CodePage = GetACP();
  return LeadIn(CodePage, TestChar) ? TRUE : FALSE;
}

LPSTR CharUpper(LPSTR lpsz) {
  // Small values are characters packed into the pointer and must not be dereferenced. Null takes
  // this path too: it maps 0 to 0 and comes back as null.
  if (reinterpret_cast<uintptr_t>(lpsz) < 0x10000) {
    auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(lpsz) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(Upper1(c, GetACP())));
  }
  MapInPlace(reinterpret_cast<unsigned char*>(lpsz), SIZE_MAX, Upper1);
  return lpsz;
}

LPSTR CharLower(LPSTR lpsz) {
  if (reinterpret_cast<uintptr_t>(lpsz) < 0x10000) {
    auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(lpsz) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(Lower1(c, GetACP())));
  }
  MapInPlace(reinterpret_cast<unsigned char*>(lpsz), SIZE_MAX, Lower1);
  return lpsz;
}

// The buffer forms run over exactly cchLength bytes, terminators included.
DWORD CharUpperBuff(LPSTR lpsz, DWORD cchLength) {
  if (lpsz == nullptr) return 0;
  auto* s = reinterpret_cast<unsigned char*>(lpsz);
  UINT cp = GetACP();
  // Zero bytes do not end this loop, unlike the one in MapInPlace, so several strings in one
  // buffer are all converted.
  for (DWORD i = 0; i < cchLength;) {
    // A lead byte in the last place has no partner within the count and goes to Upper1, which
    // leaves it alone because only ASCII letters change in the double-byte pages.
    if (LeadIn(cp, s[i]) && i + 1 < cchLength) {
      i += 2;
      continue;
    }
    s[i] = Upper1(s[i], cp);
    ++i;
  }
  return cchLength;
}

LPSTR CharNext(LPCSTR lpsz) {
  if (lpsz == nullptr) return nullptr;
  auto* p = reinterpret_cast<const unsigned char*>(lpsz);
  // At the terminator the length is 0 and the pointer stays, so repeated calls cannot run off the
  // end.
  return const_cast<LPSTR>(lpsz + CharLen(p, GetACP()));
}

LPSTR CharPrev(LPCSTR lpszStart, LPCSTR lpszCurrent) {
  if (lpszStart == nullptr || lpszCurrent == nullptr || lpszCurrent <= lpszStart) return const_cast<LPSTR>(lpszStart);
  UINT cp = GetACP();
  // A byte does not show whether it is a trail byte, so the walk starts at the beginning and the
  // cost grows with the distance. In "a", 95 5C, "b" with lpszCurrent at offset 3, p goes from 0
  // to 1, and 1 + 2 reaches 3, so offset 1 is returned.
  const char* p = lpszStart;
  for (;;) {
    size_t l = CharLen(reinterpret_cast<const unsigned char*>(p), cp);
    if (l == 0) l = 1;  // stepping over an embedded terminator
    // The >= also covers a pointer into the middle of a character, for which the start of that
    // character is returned.
    if (p + l >= lpszCurrent) return const_cast<LPSTR>(p);
    p += l;
  }
}

BOOL IsCharAlpha(CHAR ch) {
  auto c = static_cast<unsigned char>(ch);
  UINT cp = GetACP();
  // A byte is a letter when its two cases differ. The four values listed are letters of 1252 that
  // have no partner in that page, so they are named one by one.
  return Upper1(c, cp) != Lower1(c, cp) || (cp == 1252 && (c == 0xDF || c == 0xAA || c == 0xBA || c == 0xB5))
             ? TRUE
             : FALSE;
}

BOOL IsCharAlphaNumeric(CHAR ch) { return (ch >= '0' && ch <= '9') || IsCharAlpha(ch) ? TRUE : FALSE; }

BOOL IsCharUpper(CHAR ch) {
  auto c = static_cast<unsigned char>(ch);
  UINT cp = GetACP();
  // Defined by whether the other case exists, so digits and signs are neither upper nor lower.
  return Lower1(c, cp) != c ? TRUE : FALSE;
}

BOOL IsCharLower(CHAR ch) {
  auto c = static_cast<unsigned char>(ch);
  UINT cp = GetACP();
  return Upper1(c, cp) != c ? TRUE : FALSE;
}

int lstrcmp(LPCSTR a, LPCSTR b) {
  return Compare(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b), false,
                 SIZE_MAX, SIZE_MAX);
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
  return Compare(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b), true,
                 SIZE_MAX, SIZE_MAX);
}

int lstrlen(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

int _ismbblead(unsigned int c) { return c <= 0xFF && Lead(c) ? 1 : 0; }

int _ismbslead(const unsigned char* start, const unsigned char* current) {
  if (start == nullptr || current == nullptr || current < start) return 0;
  UINT cp = GetACP();
  const unsigned char* p = start;
  // Walks from the start for the same reason as CharPrev. If current is a trail byte, p jumps past
  // it and the test at the end gives 0.
  while (p < current) {
    size_t l = CharLen(p, cp);
    if (l == 0) return 0;
    p += l;
  }
  return p == current && CharLen(p, cp) == 2 ? -1 : 0;
}

int _ismbcprint(unsigned int c) {
  UINT cp = GetACP();
  // A two-byte value counts when its high half is a lead byte and its low half can be a trail
  // byte: 0x8260 passes, while 0x8220 fails the 0x40 limit.
  if (c > 0xFF) return LeadIn(cp, c >> 8) && (c & 0xFF) >= 0x40 && (c & 0xFF) != 0x7F ? 1 : 0;
  if (c >= 0x20 && c <= 0x7E) return 1;
  if (cp == 1252) return c >= 0xA0 ? 1 : 0;
  if (cp == 932) return c >= 0xA1 && c <= 0xDF ? 1 : 0;  // half-width katakana
  return 0;
}

// 0xA0 is the no-break space of 1252, printable but with no mark, like 0x20.
int _ismbcgraph(unsigned int c) { return c != 0x20 && c != 0xA0 && _ismbcprint(c) ? 1 : 0; }

int _ismbcspace(unsigned int c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D) ? 1 : 0; }

unsigned char* _mbsupr(unsigned char* s) {
  if (s) MapInPlace(s, SIZE_MAX, Upper1);
  return s;
}

unsigned char* _mbslwr(unsigned char* s) {
  if (s) MapInPlace(s, SIZE_MAX, Lower1);
  return s;
}

int _mbscmp(const unsigned char* a, const unsigned char* b) { return Compare(a, b, false, SIZE_MAX, SIZE_MAX); }
int _mbsicmp(const unsigned char* a, const unsigned char* b) { return Compare(a, b, true, SIZE_MAX, SIZE_MAX); }
// The limit n is in bytes here and in the next function.
int _mbsnbcmp(const unsigned char* a, const unsigned char* b, size_t n) { return Compare(a, b, false, n, SIZE_MAX); }
int _mbsnbicmp(const unsigned char* a, const unsigned char* b, size_t n) { return Compare(a, b, true, n, SIZE_MAX); }
// The limit n is in characters, so 1 can cover two bytes.
int _mbsnicmp(const unsigned char* a, const unsigned char* b, size_t n) { return Compare(a, b, true, SIZE_MAX, n); }

unsigned char* _mbsinc(const unsigned char* current) {
  if (current == nullptr) return nullptr;
  UINT cp = GetACP();
  size_t l = CharLen(current, cp);
  // Moves one byte even at the terminator, where CharNext stays, so a loop has to test for the end
  // before it steps.
  return const_cast<unsigned char*>(current + (l == 0 ? 1 : l));
}

unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current) {
  // Null says there is nothing before the start; CharPrev alone would return the start itself.
  if (start == nullptr || current == nullptr || current <= start) return nullptr;
  return reinterpret_cast<unsigned char*>(
      CharPrev(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(current)));
}

size_t _mbslen(const unsigned char* s) {
  if (s == nullptr) return 0;
  UINT cp = GetACP();
  size_t n = 0;
  for (size_t l; (l = CharLen(s, cp)) != 0; s += l) ++n;
  return n;
}

unsigned char* _mbschr(const unsigned char* s, unsigned int c) {
  if (s == nullptr) return nullptr;
  UINT cp = GetACP();
  for (;;) {
    size_t l = CharLen(s, cp);
    // Searching for 0 finds the terminator, as strchr does.
    if (l == 0) return c == 0 ? const_cast<unsigned char*>(s) : nullptr;
    if (CharValue(s, l) == c) return const_cast<unsigned char*>(s);
    s += l;
  }
}

unsigned char* _mbsrchr(const unsigned char* s, unsigned int c) {
  if (s == nullptr) return nullptr;
  UINT cp = GetACP();
  const unsigned char* found = nullptr;
  for (;;) {
    size_t l = CharLen(s, cp);
    if (l == 0) return const_cast<unsigned char*>(c == 0 ? s : found);
    // No early exit: the last match is known only when the end is reached.
    if (CharValue(s, l) == c) found = s;
    s += l;
  }
}

unsigned char* _mbsstr(const unsigned char* s, const unsigned char* sub) {
  if (s == nullptr || sub == nullptr) return nullptr;
  size_t n = std::strlen(reinterpret_cast<const char*>(sub));
  // An empty text is found at the very start.
  if (n == 0) return const_cast<unsigned char*>(s);
  UINT cp = GetACP();
  for (size_t l; *s; s += l) {
    if (std::memcmp(s, sub, n) == 0) return const_cast<unsigned char*>(s);
    // Tries only positions where a character starts, so a match cannot begin at a trail byte.
    l = CharLen(s, cp);
  }
  return nullptr;
}

unsigned char* _mbspbrk(const unsigned char* s, const unsigned char* set) {
  if (s == nullptr || set == nullptr) return nullptr;
  UINT cp = GetACP();
  for (size_t l; (l = CharLen(s, cp)) != 0; s += l)
    if (InSet(CharValue(s, l), set, cp)) return const_cast<unsigned char*>(s);
  return nullptr;
}

size_t _mbsspn(const unsigned char* s, const unsigned char* set) {
  if (s == nullptr || set == nullptr) return 0;
  UINT cp = GetACP();
  const unsigned char* p = s;
  for (size_t l; (l = CharLen(p, cp)) != 0 && InSet(CharValue(p, l), set, cp); p += l) {
  }
  // The span is a number of bytes, so callers can add it to the pointer, as MbsTok does.
  return static_cast<size_t>(p - s);
}

size_t _mbscspn(const unsigned char* s, const unsigned char* set) {
  if (s == nullptr) return 0;
  // With no set nothing can stop the span, so it covers the whole text.
  if (set == nullptr) return std::strlen(reinterpret_cast<const char*>(s));
  UINT cp = GetACP();
  const unsigned char* p = s;
  for (size_t l; (l = CharLen(p, cp)) != 0 && !InSet(CharValue(p, l), set, cp); p += l) {
  }
  return static_cast<size_t>(p - s);
}

unsigned char* _mbstok(unsigned char* s, const unsigned char* delimiters) {
  return sys::MbsTok(s, delimiters, &tTokenPosition);
}

namespace sys {

// 0 is not stored but replaced at once by the default, so the environment is read again at each
// such call.
void SetCodePage(UINT codePage) { gCodePage.store(codePage == 0 ? ReadDefaultCodePage() : codePage); }

unsigned char* MbsTok(unsigned char* s, const unsigned char* delimiters, unsigned char** context) {
  if (context == nullptr || delimiters == nullptr) return nullptr;
  // A text starts a new run and null goes on from the saved place. The context belongs to the
  // caller, so several runs can be active at once.
  unsigned char* p = s ? s : *context;
  if (p == nullptr) return nullptr;
  // Skips all leading separators, which is why runs of them give no empty tokens. For ",a;b" the
  // token starts at a, the ';' becomes 0, and the context is left at b.
  p += _mbsspn(p, delimiters);
  if (*p == 0) {
    *context = p;
    // The context now rests on the terminator, so further calls keep returning null.
    return nullptr;
  }
  unsigned char* token = p;
  p += _mbscspn(p, delimiters);
  // If the token ends at the terminator there is nothing to clear, and p must not move past it.
  if (*p) {
    UINT cp = GetACP();
    size_t l = CharLen(p, cp);
    std::memset(p, 0, l);  // a double-byte delimiter is cleared whole
    p += l;
  }
  *context = p;
  return token;
}

std::string ToUpper(const std::string& text) {
  std::string s = text;
  // Works on the copy's own buffer. The mapping replaces byte for byte, so the length stays the
  // same.
  MapInPlace(reinterpret_cast<unsigned char*>(s.data()), s.size(), Upper1);
  return s;
}

std::string ToLower(const std::string& text) {
  std::string s = text;
  MapInPlace(reinterpret_cast<unsigned char*>(s.data()), s.size(), Lower1);
  return s;
}

int CompareNoCase(const std::string& a, const std::string& b) {
  // Takes the texts as C strings, so anything after an embedded zero has no influence.
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()), reinterpret_cast<const unsigned char*>(b.c_str()));
}

// Folding never changes a length, so texts of different size cannot be equal, and the size test
// also catches a difference that hides behind an embedded zero.
bool EqualNoCase(const std::string& a, const std::string& b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  // The byte limit is the length of the prefix, so the rest of the text is ignored: "q785abc" and
  // "Q785" are compared over four bytes.
  return _mbsnbicmp(reinterpret_cast<const unsigned char*>(text.c_str()),
                    reinterpret_cast<const unsigned char*>(prefix.c_str()), prefix.size()) == 0;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (suffix.size() > text.size()) return false;
  // The tail must start on a character, not on the trail byte of a double-byte one.
  const size_t at = text.size() - suffix.size();
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.c_str());
  // Walks by characters up to the offset where the suffix would begin. For 83 41 and the suffix
  // "a" that offset is 1, but the first step lands on 2.
  const unsigned char* p = s;
  while (static_cast<size_t>(p - s) < at && *p) p = _mbsinc(p);
  // p equals the offset only if a character starts there; having passed it means the tail begins
  // inside a pair.
  return static_cast<size_t>(p - s) == at && EqualNoCase(text.substr(at), suffix);
}

std::string Trimmed(const std::string& text) {
  constexpr const char* kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  // A text of nothing but blanks has to leave here, since substr throws when its start lies beyond
  // the end.
  if (first == std::string::npos) return std::string();
  // Both positions are inclusive, hence the + 1: in " a b " they are 1 and 3, which gives three
  // characters.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace sys
