// CString: formatting, searching, trimming and buffers.
#include "platform/fw/string_class.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/fw/win_app.h"
#include "platform/module/resources.h"
#include "platform/sys/text.h"

namespace {
// Does the searching, slicing, formatting and in-place editing of one narrow string held in a
// std::string. Positions and lengths pass in and out as int and are range-checked before the cast
// to size_t; -1 means not found or finished. Null text counts as empty when comparing or trimming
// and as no match when searching. Left, Right, Mid and Tokenize return new strings, while the
// other editing methods change the object itself. GetBuffer hands out the string's own storage, so
// ReleaseBuffer must follow to settle the length.
const char kBlanks[] = " \t\r\n\v\f";
}

int CString::Compare(LPCSTR s) const { return std::strcmp(m_s.c_str(), s ? s : ""); }

int CString::CompareNoCase(LPCSTR s) const {
  return _mbsicmp(reinterpret_cast<const unsigned char*>(m_s.c_str()),
                  reinterpret_cast<const unsigned char*>(s ? s : ""));
}

void CString::FormatV(LPCSTR format, va_list args) {
  if (!format) {
    m_s.clear();
    return;
  }
  va_list copy;
  // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the writing pass.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    m_s.clear();
    return;
  }
  // The extra byte holds the terminator: "abc" needs 4 bytes, of which 3 are assigned. Because m_s
  // changes only afterwards, an argument may point into this string's own text.
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  m_s.assign(buf.data(), static_cast<size_t>(n));
}

void CString::Format(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(LPCSTR format, ...) {
  // FormatV replaces the text of its object, so it works on a second string; a failed format then
  // appends nothing.
  CString more;
  va_list args;
  va_start(args, format);
  more.FormatV(format, args);
  va_end(args);
  m_s += more.m_s;
}

BOOL CString::LoadString(UINT id) {
  std::string text;
  // The resource module is asked first, then the null module.
  if (sys::FindString(AfxGetResourceHandle(), id, &text) || sys::FindString(nullptr, id, &text)) {
    m_s = text;
    return TRUE;
  }
  m_s.clear();
  return FALSE;
}

CString CString::Left(int n) const {
  if (n <= 0) return CString();
  return CString(m_s.substr(0, static_cast<size_t>(n)));
}

CString CString::Right(int n) const {
  if (n <= 0) return CString();
  // Must precede the subtraction below: with 3 characters and n = 5 it would wrap and substr would
  // throw.
  if (n >= GetLength()) return *this;
  return CString(m_s.substr(m_s.size() - static_cast<size_t>(n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int n) const {
  // A negative start moves to 0 without shortening n: Mid(-2, 3) of "abcdef" is "abc".
  if (first < 0) first = 0;
  if (n < 0 || first >= GetLength()) return CString();
  return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(n)));
}

CString& CString::MakeUpper() {
  if (!m_s.empty()) CharUpperBuff(m_s.data(), static_cast<DWORD>(m_s.size()));
  return *this;
}

CString& CString::TrimLeft(LPCSTR set) {
  size_t a = m_s.find_first_not_of(set ? set : "");
  // No character outside the set means the whole text goes; a null set removes nothing.
  m_s.erase(0, a == std::string::npos ? m_s.size() : a);
  return *this;
}

CString& CString::TrimRight(LPCSTR set) {
  size_t b = m_s.find_last_not_of(set ? set : "");
  m_s.erase(b == std::string::npos ? 0 : b + 1);
  return *this;
}

CString& CString::TrimLeft() { return TrimLeft(kBlanks); }
CString& CString::TrimRight() { return TrimRight(kBlanks); }
CString& CString::Trim() { return TrimLeft().TrimRight(); }
int CString::Replace(LPCSTR old, LPCSTR with) {
  // An empty search text would match at each step and the loop would never end.
  if (!old || !*old) return 0;
  std::string from(old), to(with ? with : "");
  int count = 0;
  // Resumes behind the inserted text, so it is not replaced again: "a" to "aa" turns "aba" into
  // "aabaa" and counts 2.
  for (size_t pos = m_s.find(from); pos != std::string::npos; pos = m_s.find(from, pos + to.size())) {
    m_s.replace(pos, from.size(), to);
    ++count;
  }
  return count;
}

int CString::Remove(char c) {
  size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
  return static_cast<int>(before - m_s.size());
}

int CString::Find(LPCSTR sub, int start) const {
  // A start equal to the length is allowed here, where only an empty sub can match.
  if (start < 0 || start > GetLength() || !sub) return -1;
  size_t p = m_s.find(sub, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(char c, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t p = m_s.find(c, static_cast<size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char c) const {
  size_t p = m_s.rfind(c);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString CString::Tokenize(LPCSTR set, int& pos) const {
  std::string delims(set ? set : "");
  if (pos < 0 || pos >= GetLength()) {
    pos = -1;
    return CString();
  }
  size_t a = m_s.find_first_not_of(delims, static_cast<size_t>(pos));
  if (a == std::string::npos) {
    pos = -1;
    return CString();
  }
  size_t b = m_s.find_first_of(delims, a);
  if (b == std::string::npos) b = m_s.size();
  // Steps over the delimiter. For "a,b" pos goes 0, 2, 4, and the next call sets -1; the last
  // token itself still leaves pos non-negative.
  pos = static_cast<int>(b) + 1;
  return CString(m_s.substr(a, b - a));
}

LPSTR CString::GetBuffer(int minLength) {
  // Only grows, and with zeros, so a release with -1 can find the end of shorter text.
  if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength), '\0');
  return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_s.resize(std::strlen(m_s.c_str()));
  } else if (static_cast<size_t>(newLength) <= m_s.size()) {
    m_s.resize(static_cast<size_t>(newLength));
  }
}
