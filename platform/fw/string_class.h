// CString: the framework's narrow text value (bytes in the active code page) over std::string.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/core/wintypes.h"

class CString {
 public:
  CString() = default;
  CString(LPCSTR s) : m_s(s ? s : "") {}
  CString(LPCSTR s, int n) : m_s(s ? std::string(s, static_cast<size_t>(n < 0 ? 0 : n)) : std::string()) {}
  CString(const std::string& s) : m_s(s) {}
  CString(char c, int repeat = 1) : m_s(static_cast<size_t>(repeat < 0 ? 0 : repeat), c) {}

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int i) const { return i >= 0 && i < GetLength() ? m_s[static_cast<size_t>(i)] : '\0'; }
  void SetAt(int i, char c) { if (i >= 0 && i < GetLength()) m_s[static_cast<size_t>(i)] = c; }
  char operator[](int i) const { return GetAt(i); }
  operator LPCSTR() const { return m_s.c_str(); }
  LPCSTR GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }

  CString& operator=(LPCSTR s) { m_s = s ? s : ""; return *this; }
  CString& operator=(const std::string& s) { m_s = s; return *this; }
  CString& operator=(char c) { m_s.assign(1, c); return *this; }
  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(LPCSTR s) { if (s) m_s += s; return *this; }
  CString& operator+=(char c) { m_s += c; return *this; }
  void Append(LPCSTR s) { *this += s; }
  void AppendChar(char c) { m_s += c; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, LPCSTR b) { return CString(a.m_s + (b ? b : "")); }
  friend CString operator+(LPCSTR a, const CString& b) { return CString((a ? a : "") + b.m_s); }
  friend CString operator+(const CString& a, char c) { return CString(a.m_s + c); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, LPCSTR b) { return a.m_s == (b ? b : ""); }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
  friend bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

  int Compare(LPCSTR s) const;
  int CompareNoCase(LPCSTR s) const;  // code-page aware, double-byte characters are kept whole

  // Formatting with printf rules; the text may be any length.
  void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCSTR format, va_list args);
  // Text from the string table of the resource module (false and empty when missing).
  BOOL LoadString(UINT id);

  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int n) const;
  CString& MakeUpper();
  CString& Trim();
  CString& TrimLeft();
  CString& TrimLeft(LPCSTR set);
  CString& TrimRight();
  CString& TrimRight(LPCSTR set);
  int Replace(LPCSTR old, LPCSTR with);
  int Remove(char c);
  // -1 when not found.
  int Find(LPCSTR sub, int start = 0) const;
  int Find(char c, int start = 0) const;
  int ReverseFind(char c) const;
  CString Tokenize(LPCSTR set, int& pos) const;

  // A writable buffer of at least minLength characters; ReleaseBuffer takes the length back
  // (-1: up to the first terminator).
  LPSTR GetBuffer(int minLength = 0);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string m_s;
};

namespace std {
template <>
struct hash<CString> {
  size_t operator()(const CString& s) const { return hash<string>()(s.str()); }
};
}  // namespace std
