// Field, number and string-list helpers for configuration values.
#include "base/text_utils.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/mb_text.h"

// Cuts configuration text into fields at commas and semicolons, turns number text into 32-bit
// values, and searches, joins, splits and compares string lists. Splitting asks GetToken for one
// field after another, and ParseNumber tries the decimal, hexadecimal and binary parsers in turn.
// The two join functions are meant to be called twice: with a null buffer they return the size
// needed, terminators included, and then they fill a buffer of at least that size.
// StringListsDiffer uses them in just this way.
C_CUString GetToken(const char* text, int n) {
  C_CUString out;
  if (!text) return out;
  if (n <= 0) {
    out.Assign(text);
  } else {
    // Fields count from 1. For "a, b ;c" and n = 2, start moves past the comma and the scan stops
    // at the semicolon, which gives " b " before trimming.
    int field = 1;
    const char* p = text;
    const char* start = text;
    while (true) {
      // The end of the text closes a field just as a separator does, otherwise the last field
      // would never be returned.
      if (*p == '\0' || *p == ',' || *p == ';') {
        if (field == n) {
          out.str().assign(start, static_cast<size_t>(p - start));
          break;
        }
        if (*p == '\0') break;  // fewer fields: empty
        ++field;
        start = p + 1;
      }
      ++p;
    }
  }
  out.TrimLeft(" \t\n");
  out.TrimRight(" \t\n");
  return out;
}

void GetToken(C_CUString& out, const char* text, int n) { out = GetToken(text, n); }

void SplitToStringList(const char* text, C_CUStringList& list) {
  if (!text) return;
  list.RemoveAll();
  for (int i = 1;; ++i) {
    C_CUString t = GetToken(text, i);
    // GetToken returns an empty string both for an empty field and past the last one, so either
    // ends the list: "a,,b" yields just "a".
    if (t.IsEmpty()) break;
    list.Add(t.GetString());
  }
}

bool ParseDecimal(const char* text, int& value) {
  if (!text || !*text) return false;
  uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10u + static_cast<uint64_t>(*p - '0');
    // Checking after each digit also keeps v small enough that the next multiplication cannot
    // overflow 64 bits.
    if (v > 0xFFFFFFFFu) return false;  // beyond 32 bits: refused, not wrapped
  }
  // The upper half of the range comes out negative: 4294967295 is stored as -1.
  value = static_cast<int>(static_cast<uint32_t>(v));
  return true;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// With n = 0 the loop is skipped and the result is 0, so "0x" and "h" are accepted. The value is
// written only on success.
static bool HexDigits(const char* p, size_t n, int& value) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    int d = HexDigit(p[i]);
    if (d < 0) return false;
    v = v * 16u + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFu) return false;
  }
  value = static_cast<int>(static_cast<uint32_t>(v));
  return true;
}

bool ParseHex(const char* text, int& value) {
  if (!text) return false;
  size_t len = std::strlen(text);
  // Once the prefix matches, the suffix is not tried: "0x1h" fails on its h.
  if (len >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return HexDigits(text + 2, len - 2, value);
  if (len >= 1 && (text[len - 1] == 'h' || text[len - 1] == 'H')) return HexDigits(text, len - 1, value);
  return false;
}

bool ParseBinary(const char* text, int& value) {
  if (!text) return false;
  size_t len = std::strlen(text);
  if (len < 1 || (text[len - 1] != 'b' && text[len - 1] != 'B')) return false;
  uint64_t v = 0;
  // The loop stops one short of the end to leave out the suffix; "10b" runs through 1 and 2.
  for (size_t i = 0; i + 1 < len; ++i) {
    if (text[i] != '0' && text[i] != '1') return false;
    v = v * 2u + static_cast<uint64_t>(text[i] - '0');
    if (v > 0xFFFFFFFFu) return false;
  }
  value = static_cast<int>(static_cast<uint32_t>(v));
  return true;
}

bool ParseNumber(const char* text, int& value) {
  // A parser that fails leaves value alone, so the next can start afresh. "1b" fails as decimal at
  // the b, has no hexadecimal mark, and is read as binary 1.
  return ParseDecimal(text, value) || ParseHex(text, value) || ParseBinary(text, value);
}

int FindInStringList(const char* text, I_CUStringList* list) {
  if (!list || !text) return -1;
  int n = list->GetCount();
  for (int i = 0; i < n; ++i) {
    const char* s = list->GetAt(i);
    // The comparison ignores case, null items are skipped, and the first match wins.
    if (s && cu_mb::CompareNoCase(s, text) == 0) return i;
  }
  return -1;
}

bool IsInStringList(const char* text, I_CUStringList* list) { return FindInStringList(text, list) >= 0; }
bool IsInStringList(I_CUStringList* list, const char* text) { return FindInStringList(text, list) >= 0; }
bool StringListContains(const char* text, I_CUStringList* list) { return FindInStringList(text, list) >= 0; }

int JoinStringList(I_CUStringList* list, char* buffer) {
  // The buffer is ended before the empty check, so it holds a valid string even when 0 is
  // returned.
  if (buffer) buffer[0] = '\0';
  if (!list || list->GetCount() == 0) return 0;
  std::string joined;
  int n = list->GetCount();
  for (int i = 0; i < n; ++i) {
    if (i) joined.push_back(',');
    const char* s = list->GetAt(i);
    joined += s ? s : "";
  }
  if (buffer) std::memcpy(buffer, joined.c_str(), joined.size() + 1);
  // The terminator is counted, so a list holding one empty string returns 1, distinct from the 0
  // of an empty list.
  return static_cast<int>(joined.size() + 1);
}

int JoinStringListToMultiString(I_CUStringList* list, char* buffer) {
  if (!list || list->GetCount() == 0) return 0;
  // The total starts at 1 for the closing zero, so the next string goes to total - 1. For "a" and
  // "bc" the offsets are 0 and 2, the total grows to 3 and then 6, and the closing zero lands at
  // 5.
  size_t total = 1;
  int n = list->GetCount();
  for (int i = 0; i < n; ++i) {
    const char* s = list->GetAt(i);
    size_t len = s ? std::strlen(s) : 0;
    if (buffer) {
      std::memcpy(buffer + total - 1, s ? s : "", len);
      buffer[total - 1 + len] = '\0';
    }
    total += len + 1;
  }
  if (buffer) buffer[total - 1] = '\0';
  return static_cast<int>(total);
}

bool MultiStringToList(const char* block, C_CUStringList& list) {
  list.RemoveAll();
  if (!block) return true;
  // An empty string marks the end of the block, so the block must close with a second zero.
  for (const char* p = block; *p; p += std::strlen(p) + 1) list.Add(p);
  return list.GetCount() > 0;
}

int StringListsDiffer(I_CUStringList* a, I_CUStringList* b) {
  int na = JoinStringList(a, nullptr);
  int nb = JoinStringList(b, nullptr);
  // A null list and an empty one both join to size 0 and count as equal.
  if (na == 0 && nb == 0) return 0;
  if (na == 0 || nb == 0) return 1;
  std::vector<char> ba(static_cast<size_t>(na)), bb(static_cast<size_t>(nb));
  JoinStringList(a, ba.data());
  JoinStringList(b, bb.data());
  std::string sa(ba.data()), sb(bb.data());
  // Both sides are put in upper case, so case does not count as a difference, but the order of the
  // items does.
  cu_mb::MakeUpper(sa);
  cu_mb::MakeUpper(sb);
  return sa == sb ? 0 : 1;
}
